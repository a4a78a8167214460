/*
 * Checks the page cipher at three levels: the bare block and key functions, whole SQLite files
 * written through the cipher VFS, and interrupted or refused writes and key changes. The file
 * tests fill a table with rows that carry a known marker, then search the raw bytes for it or hand
 * a deciphered copy to the openssl and sqlite3 programs, which know nothing of this cipher layer.
 * A connection is keyed straight after opening, before a statement touches its file. Both programs
 * must be installed, and the temporary-file test needs Linux's /proc.
 */
#include "common/db/dbcodec.h"

#include "common/db/archivesettings.h"
#include "platform/base/fileio.h"
#include "platform/base/process.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

using namespace tn::db;
namespace fs = std::filesystem;

namespace {

// Takes two digits at a time, so "0f" gives the byte 15; an odd last digit is dropped by the loop
// bound.
std::vector<uint8_t> FromHex(std::string_view hex) {
    std::vector<uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}

std::string ToHex(const uint8_t* p, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += digits[p[i] >> 4], s += digits[p[i] & 15];
    return s;
}

// Reads past SQLite, so the caller sees the bytes as they lie on disk, still enciphered.
std::vector<uint8_t> FileBytes(const fs::path& file) {
    std::vector<uint8_t> bytes;
    tn::ReadFileBytes(file, bytes);
    return bytes;
}

// Compares uint8_t with char, which agree for ASCII text only: where char is signed, a text byte
// of 0x80 or more is negative and would not match.
bool Contains(const std::vector<uint8_t>& bytes, std::string_view text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// The literal has 15 characters; comparing 16 bytes takes in its ending zero, which is part of the
// SQLite header too.
bool StartsWithSqliteHeader(const fs::path& file) {
    const auto bytes = FileBytes(file);
    return bytes.size() >= 16 && std::memcmp(bytes.data(), "SQLite format 3", 16) == 0;
}

// Goes unescaped into SQL literals, so it must hold no quote. The temporary-file test also spells
// its beginning out in a LIKE pattern, which has to change with it.
constexpr std::string_view kMarker = "PLAIN-MARKER-7f3a";

// Gives each test its own folder and closes whatever connections the test leaves open. The process
// id in the folder name keeps test processes running side by side apart.
class CodecFile : public ::testing::Test {
protected:
    // One flat folder per test: a parameterised test's name holds '/', which must not make a
    // nested folder that the clean-up would leave behind.
    static std::string FolderName() {
        std::string name = "tn_dbcodec_" + std::to_string(getpid()) + "_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        return name;
    }
    void SetUp() override {
        dir_ = fs::temp_directory_path() / FolderName();
        // An earlier process with the same id may have died and left its folder; old content would
        // be opened as the database.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "materials.tdb";
    }
    void TearDown() override {
        // Connections are closed before their files are removed. The v2 call also accepts a
        // connection whose statements were not finalized, as happens when an assertion ends a test
        // early.
        for (sqlite3* db : open_)
            sqlite3_close_v2(db);
        fs::remove_all(dir_);
        // Nothing of this test stays in the temporary folder, not even a parent folder.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // For a test named "X/0" this is the path ending in "_X", the parent folder that an
        // unreplaced slash would have made. For a name without a slash it is dir_ itself, just
        // removed.
        const fs::path stem = fs::temp_directory_path() / ("tn_dbcodec_" + std::to_string(getpid()) + "_" +
                                                           name.substr(0, name.find('/')));
        EXPECT_FALSE(fs::exists(stem)) << stem;
    }

    // Opens whatever file_ names at the moment of the call. SQLite does not read the file on
    // opening, so a wrong key passes here and shows at the first statement. An empty key attaches
    // no cipher, and the file is read and written plain.
    sqlite3* Open(std::string_view key) {
        sqlite3* db = nullptr;
        EXPECT_EQ(
            sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, CodecVfsName()),
            SQLITE_OK);
        if (!key.empty()) {
            EXPECT_EQ(CodecAttach(db, 0, key.data(), static_cast<int>(key.size())), SQLITE_OK);
        }
        open_.push_back(db);
        return db;
    }
    void Close(sqlite3* db) {
        // Taken off the list first, so that TearDown does not close the handle a second time.
        open_.erase(std::remove(open_.begin(), open_.end(), db), open_.end());
        // Unlike the v2 call, this one fails with SQLITE_BUSY while a statement is unfinalized, so
        // it also checks that the test left none behind.
        EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
    }
    static int Exec(sqlite3* db, const std::string& sql) {
        return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    // Returns the first column of the first row as text. Errors, and a query without rows, come
    // back as text with a "prepare: " or "step: " prefix, so a failed comparison prints the
    // engine's message. The query must not yield NULL, since the text pointer is assigned
    // directly.
    static std::string Scalar(sqlite3* db, const char* sql) {
        sqlite3_stmt* st = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            return "prepare: " + std::string(sqlite3_errmsg(db));
        if (sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        else
            out = "step: " + std::string(sqlite3_errmsg(db));
        sqlite3_finalize(st);
        return out;
    }
    // Rows whose memo holds the marker, spread over many pages.
    void Fill(sqlite3* db, int rows, int pageSize = 0) {
        // The page size has to be set before the first table is created, because it is fixed once
        // the database has content.
        if (pageSize) {
            ASSERT_EQ(Exec(db, "PRAGMA page_size=" + std::to_string(pageSize)), SQLITE_OK);
        }
        ASSERT_EQ(Exec(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, memo TEXT)"), SQLITE_OK);
        ASSERT_EQ(Exec(db, "BEGIN"), SQLITE_OK);
        // Each memo is 170 characters or a little more, so 300 rows make about 50 KB. A failed
        // ASSERT leaves only this helper, and the calling test goes on.
        for (int i = 0; i < rows; ++i)
            ASSERT_EQ(Exec(db, "INSERT INTO t(memo) VALUES('" + std::string(kMarker) + "-" +
                                   std::to_string(i) + "-" + std::string(150, 'x') + "')"),
                      SQLITE_OK);
        ASSERT_EQ(Exec(db, "COMMIT"), SQLITE_OK);
    }
    // Deciphers the raw file block by block with the `openssl` tool into a plain copy.
    fs::path DecipherWithOpenssl(std::string_view key) {
        // The page key comes from the code under test, but the AES step is openssl's own, so a
        // wrong mode or block order would show. Call it after Close, when the file is complete.
        const auto data = GetInstallationData();
        uint8_t pageKey[kPageKeySize];
        EXPECT_TRUE(DerivePageKey(reinterpret_cast<const uint8_t*>(key.data()), key.size(),
                                  data->salts[SaltIndexForKeyLength(key.size())], pageKey));
        const fs::path plain = dir_ / "plain.db";
        auto r = tn::RunProcess("openssl",
                                {"enc", "-d", "-aes-256-ecb", "-nopad", "-K", ToHex(pageKey, sizeof pageKey),
                                 "-in", file_.string(), "-out", plain.string()},
                                std::chrono::seconds(30));
        EXPECT_TRUE(r.started && r.exitCode == 0) << r.err;
        return plain;
    }
    static std::string Sqlite3Cli(const fs::path& db, const std::string& sql) {
        // Error output is appended to the result, so a complaint from the tool breaks the exact
        // comparisons of the callers.
        auto r = tn::RunProcess("sqlite3", {db.string(), sql}, std::chrono::seconds(30));
        EXPECT_TRUE(r.started) << r.error;
        return r.out + r.err;
    }

    fs::path dir_, file_;
    std::vector<sqlite3*> open_;
};

} // namespace

TEST(PageCipher, Aes256KnownAnswerOfFips197) {
    const auto key = FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    const auto plain = FromHex("00112233445566778899aabbccddeeff");
    uint8_t out[16];
    ASSERT_TRUE(CipherBlocks(key.data(), plain.data(), out, 16, true));
    EXPECT_EQ(ToHex(out, 16), "8ea2b7ca516745bfeafc49904b496089");
    // Input and output are the same buffer here, which checks that deciphering in place works.
    ASSERT_TRUE(CipherBlocks(key.data(), out, out, 16, false));
    EXPECT_EQ(ToHex(out, 16), "00112233445566778899aabbccddeeff");
}

TEST(PageCipher, BlocksAreIndependentAlsoOnTheParallelPath) {
    const auto key = FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    std::vector<uint8_t> page(4 << 20); // past the size where the team starts
    // The pattern rises by 7 per block modulo 256, so it repeats after 256 blocks, that is 4096
    // bytes.
    for (std::size_t i = 0; i < page.size(); ++i)
        page[i] = static_cast<uint8_t>(i * 7 / 16);
    // Copies block 1 over block 3000 (48000 / 16), far enough apart to fall to different threads.
    std::memcpy(page.data() + 48000, page.data() + 16, 16); // two equal plain blocks
    std::vector<uint8_t> whole(page.size());
    ASSERT_TRUE(CipherBlocks(key.data(), page.data(), whole.data(), page.size(), true));
    // The extra 16 bytes move each sample on by 257 blocks. A step of 4096 would meet the same
    // plain block each time and miss a block put in the wrong place.
    for (std::size_t off = 0; off < page.size(); off += 4096 + 16) {
        uint8_t one[16];
        ASSERT_TRUE(CipherBlocks(key.data(), page.data() + off, one, 16, true));
        ASSERT_EQ(std::memcmp(one, whole.data() + off, 16), 0) << off;
    }
    EXPECT_EQ(std::memcmp(whole.data() + 16, whole.data() + 48000, 16), 0)
        << "ECB: equal blocks, equal cipher";
    EXPECT_FALSE(CipherBlocks(key.data(), page.data(), whole.data(), 20, true)) << "not whole blocks";
}

TEST(PageCipher, PageKeyIsSha256OfKeyAndSaltWithSaltByKeyLength) {
    uint8_t out[kPageKeySize];
    // Key "ab" and salt "c" must hash as "abc", whose digest is the well-known SHA-256 example;
    // salt first would hash "cab".
    ASSERT_TRUE(DerivePageKey(reinterpret_cast<const uint8_t*>("ab"), 2, "c", out));
    EXPECT_EQ(ToHex(out, kPageKeySize), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(SaltIndexForKeyLength(4), 4);
    EXPECT_EQ(SaltIndexForKeyLength(36), 4);
    EXPECT_EQ(SaltIndexForKeyLength(32), 0);
    // A key far beyond the old 1024-byte working buffer is hashed whole.
    const std::string longKey(5000, 'k');
    uint8_t a[kPageKeySize], b[kPageKeySize];
    ASSERT_TRUE(DerivePageKey(reinterpret_cast<const uint8_t*>(longKey.data()), longKey.size(), "S", a));
    // 988 is 1024 less the 36 bytes of a salt text: the length to which a key would be cut to fit
    // such a buffer. Equal digests would mean the rest of the long key was ignored.
    ASSERT_TRUE(DerivePageKey(reinterpret_cast<const uint8_t*>(longKey.data()), 988, "S", b));
    EXPECT_NE(std::memcmp(a, b, kPageKeySize), 0);
}

class CodecPageSize : public CodecFile, public ::testing::WithParamInterface<int> {};

TEST_P(CodecPageSize, FileIsEncipheredBlockByBlockAndReopensWithTheKey) {
    const int pageSize = GetParam();
    sqlite3* db = Open("first key");
    Fill(db, 300, pageSize);
    Close(db);
    EXPECT_FALSE(StartsWithSqliteHeader(file_));
    EXPECT_FALSE(Contains(FileBytes(file_), kMarker));

    db = Open("first key");
    EXPECT_EQ(Scalar(db, "SELECT count(*) FROM t"), "300");
    // The page size stands in the enciphered header, so the right value shows that page 1 was
    // deciphered.
    EXPECT_EQ(Scalar(db, "PRAGMA page_size"), std::to_string(pageSize));
    Close(db);

    const fs::path plain = DecipherWithOpenssl("first key");
    EXPECT_TRUE(StartsWithSqliteHeader(plain));
    EXPECT_EQ(Sqlite3Cli(plain, "PRAGMA integrity_check; SELECT count(*) FROM t; PRAGMA page_size;"),
              "ok\n300\n" + std::to_string(pageSize) + "\n");
}

INSTANTIATE_TEST_SUITE_P(PageSizes, CodecPageSize, ::testing::Values(1024, 4096));

TEST_F(CodecFile, WrongKeyIsReportedAtTheFirstStatement) {
    sqlite3* db = Open("right key");
    Fill(db, 10);
    Close(db);
    db = Open("wrong key");
    sqlite3_stmt* st = nullptr;
    // Preparing needs the schema, so this is the first read of page 1; the wrong key turns its
    // header into noise. The statement stays null, which sqlite3_finalize accepts.
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &st, nullptr), SQLITE_NOTADB);
    sqlite3_finalize(st);
}

TEST_F(CodecFile, JournalHoldsNoPlainPageAndRollsBackAfterACrash) {
    sqlite3* db = Open("journal key");
    Fill(db, 400);
    Close(db);
    // A writer dies in the middle of its transaction after dirty pages went to the file.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child opens its own connection, because an SQLite connection must not be carried
        // across a fork; the parent closed its own before.
        sqlite3* c = nullptr;
        sqlite3_open_v2(file_.c_str(), &c, SQLITE_OPEN_READWRITE, CodecVfsName());
        CodecAttach(c, 0, "journal key", 11);
        // With room for only 5 pages, the update of 400 rows must write changed pages to the
        // database before any commit, and the old images must be in the journal by then.
        sqlite3_exec(c, "PRAGMA cache_size=5; BEGIN; UPDATE t SET memo = 'changed-' || id;", nullptr, nullptr,
                     nullptr);
        // Leaves without closing the connection, which would roll back and delete the journal, and
        // without running the parent's test clean-up.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const fs::path journal = file_.string() + "-journal";
    ASSERT_TRUE(fs::exists(journal)) << "the crash must leave a hot journal";
    const auto journalBytes = FileBytes(journal);
    // Keeps the marker search below from passing on an empty or header-only journal.
    EXPECT_GT(journalBytes.size(), 4096u);
    EXPECT_FALSE(Contains(journalBytes, kMarker)) << "journal page images must be enciphered";
    EXPECT_FALSE(Contains(FileBytes(file_), kMarker));

    db = Open("journal key");
    // This first read finds the hot journal and plays it back, which works only if its page images
    // are deciphered with the right key.
    EXPECT_EQ(Scalar(db, "SELECT count(*) FROM t WHERE memo LIKE 'changed-%'"), "0");
    EXPECT_EQ(Scalar(db, "PRAGMA integrity_check"), "ok");
    Close(db);
    EXPECT_FALSE(fs::exists(journal));
}

TEST_F(CodecFile, TemporaryFilesOfTheConnectionHoldNoPlainText) {
    sqlite3* db = Open("temp key");
    Fill(db, 50);
    // Temporary tables spill into temporary files; their blocks are enciphered too.
    ASSERT_EQ(Exec(db, "PRAGMA temp_store=FILE; CREATE TEMP TABLE tt(id, memo); PRAGMA temp.cache_size=2;"
                       "INSERT INTO tt SELECT * FROM t; INSERT INTO tt SELECT * FROM tt;"
                       "INSERT INTO tt SELECT * FROM tt;"),
              SQLITE_OK);
    // 50 rows are copied in and then doubled twice: 50, 100, 200.
    EXPECT_EQ(Scalar(db, "SELECT count(*) FROM tt WHERE memo LIKE 'PLAIN-MARKER%'"), "200");
    EXPECT_EQ(Scalar(db, "SELECT memo FROM tt ORDER BY id DESC, memo LIMIT 1").substr(0, kMarker.size()),
              kMarker);
    // The engine unlinks its temporary files at once; read them through our descriptors.
    int tempFiles = 0;
    // Must run while the connection is open, since the unlinked files vanish with their last
    // descriptor. The link target still shows the engine's "etilqs_" prefix, and opening the /proc
    // entry reaches the content.
    for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string target = fs::read_symlink(fd.path(), ec).string();
        if (ec || target.find("etilqs_") == std::string::npos) continue;
        ++tempFiles;
        const auto bytes = FileBytes(fd.path());
        EXPECT_GT(bytes.size(), 0u);
        EXPECT_FALSE(Contains(bytes, kMarker)) << target;
    }
    EXPECT_GT(tempFiles, 0) << "the temporary table must have spilled to a file";
}

TEST_F(CodecFile, WriteAheadLogIsRefused) {
    sqlite3* db = Open("wal key");
    Fill(db, 5);
    EXPECT_EQ(Scalar(db, "PRAGMA journal_mode=WAL"), "delete");
}

TEST_F(CodecFile, RekeyToNewKeyToPlainAndBack) {
    sqlite3* db = Open("old key");
    Fill(db, 2000, 1024);
    // About 340 KB of rows against 20 cached pages of 1024 bytes, so the rewrite cannot stay in
    // memory until the commit.
    Exec(db, "PRAGMA cache_size=20");
    ASSERT_EQ(RekeyDatabase(db, "main", "new key!", 8), SQLITE_OK) << sqlite3_errmsg(db);
    EXPECT_EQ(Scalar(db, "SELECT count(*) FROM t"), "2000") << "the connection goes on under the new key";
    Close(db);

    db = Open("old key");
    EXPECT_NE(Scalar(db, "SELECT count(*) FROM t"), "2000");
    Close(db);
    db = Open("new key!");
    EXPECT_EQ(Scalar(db, "SELECT count(*) FROM t"), "2000");
    Close(db);
    EXPECT_EQ(Sqlite3Cli(DecipherWithOpenssl("new key!"), "PRAGMA integrity_check; PRAGMA page_size;"),
              "ok\n1024\n");

    db = Open("new key!");
    // A null name stands for "main", and no key bytes turn the file plain.
    ASSERT_EQ(RekeyDatabase(db, nullptr, nullptr, 0), SQLITE_OK) << sqlite3_errmsg(db);
    Close(db);
    ASSERT_TRUE(StartsWithSqliteHeader(file_));
    EXPECT_EQ(Sqlite3Cli(file_, "PRAGMA integrity_check; SELECT count(*) FROM t;"), "ok\n2000\n");

    db = Open("");
    ASSERT_EQ(RekeyDatabase(db, "main", "third", 5), SQLITE_OK) << sqlite3_errmsg(db);
    Close(db);
    EXPECT_FALSE(StartsWithSqliteHeader(file_));
    EXPECT_FALSE(Contains(FileBytes(file_), kMarker));
    db = Open("third");
    EXPECT_EQ(Scalar(db, "SELECT count(*) FROM t"), "2000");
    EXPECT_EQ(Scalar(db, "PRAGMA integrity_check"), "ok");
}

TEST_F(CodecFile, RekeyWithWrongCurrentKeyFailsAndLeavesTheFile) {
    sqlite3* db = Open("right");
    Fill(db, 20);
    Close(db);
    const auto before = FileBytes(file_);
    db = Open("wrong");
    const int rc = RekeyDatabase(db, "main", "next", 4);
    EXPECT_EQ(rc, SQLITE_NOTADB);
    EXPECT_STREQ(sqlite3_errmsg(db),
                 "Error beginning rekey transaction. Make sure that the current encryption key is correct.");
    Close(db);
    // Compared byte for byte: a wrong current key must be noticed before anything is written.
    EXPECT_EQ(FileBytes(file_), before);
    db = Open("right");
    EXPECT_EQ(Scalar(db, "SELECT count(*) FROM t"), "20");
}

TEST_F(CodecFile, FailedRekeyKeepsTheOldKey) {
    sqlite3* db = Open("kept key");
    Fill(db, 20);
    // A statement still running keeps the engine from rewriting the pages.
    sqlite3_stmt* reading = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT id FROM t", -1, &reading, nullptr), SQLITE_OK);
    // Stopping on a row keeps the statement active, and SQLite refuses VACUUM while another
    // statement runs.
    ASSERT_EQ(sqlite3_step(reading), SQLITE_ROW);
    EXPECT_NE(RekeyDatabase(db, "main", "lost key", 8), SQLITE_OK);
    EXPECT_STREQ(sqlite3_errmsg(db), "Error while rekeying database page. Transaction Canceled.");
    sqlite3_finalize(reading);
    EXPECT_EQ(Scalar(db, "SELECT count(*) FROM t"), "20");
    // Writing after the failure checks the write key as well: had the new one stayed, this page
    // would be unreadable on reopening.
    Exec(db, "INSERT INTO t(memo) VALUES('after')");
    Close(db);
    db = Open("kept key");
    EXPECT_EQ(Scalar(db, "SELECT count(*) FROM t"), "21");
    EXPECT_EQ(Scalar(db, "PRAGMA integrity_check"), "ok");
}

TEST_F(CodecFile, RekeyFailingInTheMiddleOfItsWritesLeavesTheOldDatabase) {
    // The nth page write of the rekey's commit fails: the pages written before it under the
    // new key must come back under the old one.
    for (int nth : {1, 2, 7, 30, 90}) {
        SCOPED_TRACE(nth);
        // All rounds share one fixture and folder, so each must start from a new file.
        fs::remove(file_);
        sqlite3* db = Open("before");
        Fill(db, 600, 1024);
        // Armed only after Fill, whose own writes would be counted. 600 rows take over 100 pages
        // of 1024 bytes, so even the 90th write comes before the rewrite is done.
        InjectMainWriteFault(nth);
        EXPECT_NE(RekeyDatabase(db, "main", "after", 5), SQLITE_OK);
        InjectMainWriteFault(0);
        EXPECT_STREQ(sqlite3_errmsg(db), "Could not commit rekey transaction.");
        Close(db);
        db = Open("before");
        EXPECT_EQ(Scalar(db, "SELECT count(*) FROM t"), "600");
        EXPECT_EQ(Scalar(db, "PRAGMA integrity_check"), "ok");
        Close(db);
        EXPECT_FALSE(fs::exists(file_.string() + "-journal"));
    }
}

TEST_F(CodecFile, SchemaNamesAndAttachedDatabases) {
    sqlite3* db = Open("main key");
    Fill(db, 3);
    EXPECT_EQ(KeyDatabase(db, "nosuch", "k", 1), SQLITE_EMPTY);
    EXPECT_EQ(RekeyDatabase(db, "Main", "k", 1), SQLITE_EMPTY) << "names match case-sensitively";
    // An attached database without a key stays plain.
    const fs::path other = dir_ / "other.db";
    ASSERT_EQ(Exec(db, "ATTACH '" + other.string() +
                           "' AS aux; CREATE TABLE aux.u(x); INSERT INTO aux.u VALUES(1);"),
              SQLITE_OK);
    Exec(db, "DETACH aux");
    EXPECT_TRUE(StartsWithSqliteHeader(other));
    // Attached with no key bytes and length -1, it takes a copy of the main database's key.
    const fs::path third = dir_ / "third.db";
    ASSERT_EQ(Exec(db, "ATTACH '" + third.string() + "' AS aux2"), SQLITE_OK);
    // Index 0 is main and 1 is temp, so the first attached database is 2; "aux" was detached
    // before and freed that place. The key must be in place before the first table is written.
    ASSERT_EQ(CodecAttach(db, 2, nullptr, -1), SQLITE_OK);
    ASSERT_EQ(Exec(db, "CREATE TABLE aux2.v(x); INSERT INTO aux2.v VALUES('" + std::string(kMarker) + "');"),
              SQLITE_OK);
    Exec(db, "DETACH aux2");
    EXPECT_FALSE(StartsWithSqliteHeader(third));
    EXPECT_FALSE(Contains(FileBytes(third), kMarker));
    // Open follows file_, so the next connection reads the attached file by itself, with the main
    // key given outright.
    file_ = third;
    sqlite3* reader = Open("main key");
    EXPECT_EQ(Scalar(reader, "SELECT x FROM v"), kMarker);
    EXPECT_EQ(Scalar(db, "SELECT count(*) FROM t"), "3");
}
