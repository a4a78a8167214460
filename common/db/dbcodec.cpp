#include "common/db/dbcodec.h"

#include "common/db/archivesettings.h"
#include "platform/base/debuglog.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace tn::db {

namespace {

constexpr int64_t kBlock = 16;
// Below this many blocks (1 MiB) the data is ciphered on one thread: AES-NI takes some
// microseconds for a page (64 KiB at most), less than starting the team, whose idle
// workers then spin on the other cores. Only whole-file passes go parallel.
constexpr int64_t kParallelBlocks = 65536;

const char* const kDecryptError = "SQLite3 Decrypt Error: AES Context Cannot Created";
const char* const kEncryptError = "SQLite3 Encrypt Error: AES Context Cannot Created";
const char* const kBeginRekeyError =
    "Error beginning rekey transaction. Make sure that the current encryption key is correct.";
const char* const kRekeyPageError = "Error while rekeying database page. Transaction Canceled.";
const char* const kRekeyCommitError = "Could not commit rekey transaction.";

void Wipe(std::vector<uint8_t>& v) {
    if (!v.empty()) OPENSSL_cleanse(v.data(), v.size());
    v.clear();
}

// A page key with its two cipher contexts, made once for a database key: a page read then
// costs the cipher alone, not a digest and a key schedule.
struct PageCipher {
    std::vector<uint8_t> key; // the database key it was derived from
    uint8_t pageKey[kPageKeySize] = {};
    EVP_CIPHER_CTX* encrypt = nullptr;
    EVP_CIPHER_CTX* decrypt = nullptr;

    PageCipher() = default;
    PageCipher(const PageCipher&) = delete;
    PageCipher& operator=(const PageCipher&) = delete;
    ~PageCipher() {
        Wipe(key);
        OPENSSL_cleanse(pageKey, sizeof pageKey);
        EVP_CIPHER_CTX_free(encrypt);
        EVP_CIPHER_CTX_free(decrypt);
    }

    bool Init(const std::vector<uint8_t>& databaseKey, const std::string& salt) {
        key = databaseKey;
        encrypt = EVP_CIPHER_CTX_new();
        decrypt = EVP_CIPHER_CTX_new();
        return encrypt && decrypt && DerivePageKey(key.data(), key.size(), salt, pageKey) &&
               EVP_CipherInit_ex(encrypt, EVP_aes_256_ecb(), nullptr, pageKey, nullptr, 1) == 1 &&
               EVP_CIPHER_CTX_set_padding(encrypt, 0) == 1 &&
               EVP_CipherInit_ex(decrypt, EVP_aes_256_ecb(), nullptr, pageKey, nullptr, 0) == 1 &&
               EVP_CIPHER_CTX_set_padding(decrypt, 0) == 1;
    }
};

// One per keyed database file; owned by the file object of the cipher layer.
struct CodecContext {
    bool hasReadKey = false;
    bool hasWriteKey = false;
    std::vector<uint8_t> readKey;
    std::vector<uint8_t> writeKey;
    std::shared_ptr<const InstallationData> installation; // its salt table, shared
    sqlite3* db = nullptr;
    std::string lastError;
    // The ciphers of the last two keys used (read and write key differ during a rekey);
    // found by key, so a changed key simply misses. Not carried over by a copy.
    std::array<std::shared_ptr<PageCipher>, 2> ciphers;
    int nextCipher = 0;

    ~CodecContext() {
        Wipe(readKey);
        Wipe(writeKey);
    }

    // The cipher of `key`, made on first use; null when no cipher context can be made.
    PageCipher* CipherFor(const std::vector<uint8_t>& key) {
        for (const auto& c : ciphers)
            if (c && c->key == key) return c.get();
        auto made = std::make_shared<PageCipher>();
        if (!made->Init(key, installation->salts[std::size_t(SaltIndexForKeyLength(key.size()))]))
            return nullptr;
        auto& slot = ciphers[std::size_t(nextCipher)];
        nextCipher = 1 - nextCipher;
        slot = std::move(made);
        return slot.get();
    }
};

enum class FileKind { MainDb, MainJournal, Temp, Other };

// The file object of the cipher layer; the engine allocates szOsFile bytes and the real
// file of the default VFS lives right behind this struct.
struct CodecFile {
    sqlite3_file base; // must stay first: the engine sees only this
    sqlite3_file* real = nullptr;
    FileKind kind = FileKind::Other;
    std::string name;                  // main database and journal: the full path
    std::unique_ptr<CodecContext> ctx; // main database: null while the file is plain
    int lockLevel = SQLITE_LOCK_NONE;
    std::vector<uint8_t> buffer; // enciphered blocks on their way to the file
    // During a rekey: ranges [first, second) written under the new key state, which must be
    // read back that way until the keys are swapped.
    bool tracking = false;
    std::map<int64_t, int64_t> written;
    // Set by the first write or truncation of the file during a rekey: with the cache kept
    // from spilling, the engine changes the file only when it commits.
    bool committing = false;
    // Temporary files: a random key and the size the engine believes the file has (the
    // physical file is padded to whole blocks).
    uint8_t tempKey[kPageKeySize] = {};
    int64_t logicalSize = 0;
};

sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;
std::once_flag g_once;

std::atomic<int> g_writeFault{0}; // writes left until the injected failure; 0 none

std::mutex g_registryMutex;
std::vector<CodecFile*> g_mainFiles; // open main database files, for their journals

CodecFile* AsCodec(sqlite3_file* f) {
    return reinterpret_cast<CodecFile*>(f);
}

// ---- block cipher helpers -----------------------------------------------------------

bool KeyedCipher(CodecContext& c, const std::vector<uint8_t>& key, const uint8_t* in, uint8_t* out,
                 std::size_t size, bool encrypt) {
    PageCipher* cipher = c.CipherFor(key);
    if (!cipher) return false;
    if (size % kBlock != 0) return false;
    // Whole-file passes (a rekey's restore) share the work among the threads.
    if (static_cast<int64_t>(size) / kBlock >= kParallelBlocks)
        return CipherBlocks(cipher->pageKey, in, out, size, encrypt);
    // ECB over whole blocks without padding keeps nothing between calls: the context is
    // used again as it is.
    int len = 0;
    return size == 0 || (EVP_CipherUpdate(encrypt ? cipher->encrypt : cipher->decrypt, out, &len, in,
                                          static_cast<int>(size)) == 1 &&
                         len == static_cast<int>(size));
}

// Deciphers whole blocks in place with the page key of `key`; the bytes stay as read when
// no cipher context can be made.
bool DecryptPage(CodecContext& c, const std::vector<uint8_t>& key, uint8_t* data, std::size_t size) {
    return KeyedCipher(c, key, data, data, size, false);
}

// Enciphers whole blocks into `out` with the page key of `key`; the source is not changed.
bool EncryptPage(CodecContext& c, const std::vector<uint8_t>& key, const uint8_t* data, uint8_t* out,
                 std::size_t size) {
    return KeyedCipher(c, key, data, out, size, true);
}

// Merges [from, to) into the written ranges.
void AddRange(std::map<int64_t, int64_t>& ranges, int64_t from, int64_t to) {
    auto it = ranges.upper_bound(from);
    if (it != ranges.begin()) {
        auto prev = std::prev(it);
        if (prev->second >= from) {
            from = prev->first;
            to = std::max(to, prev->second);
            it = ranges.erase(prev);
        }
    }
    while (it != ranges.end() && it->first <= to) {
        to = std::max(to, it->second);
        it = ranges.erase(it);
    }
    ranges.emplace(from, to);
}

bool InRanges(const std::map<int64_t, int64_t>& ranges, int64_t offset) {
    auto it = ranges.upper_bound(offset);
    if (it == ranges.begin()) return false;
    --it;
    return offset < it->second;
}

// Which key a block of the main database file is stored under: the write state for blocks
// written during a rekey, the read state for all others. Null: stored plain.
const std::vector<uint8_t>* StoredKeyAt(const CodecFile* f, int64_t offset) {
    const CodecContext* c = f->ctx.get();
    if (!c) return nullptr;
    if (f->tracking && InRanges(f->written, offset)) return c->hasWriteKey ? &c->writeKey : nullptr;
    return c->hasReadKey ? &c->readKey : nullptr;
}

// Deciphers buf (covering file offsets [start, start + size), whole blocks) block run by
// block run, each run under the key it is stored with. False when a cipher context could
// not be made (the blocks stay as read then).
bool DecipherMainBlocks(CodecFile* f, uint8_t* buf, int64_t start, int64_t size) {
    bool ok = true;
    int64_t runStart = 0;
    while (runStart < size) {
        const std::vector<uint8_t>* key = StoredKeyAt(f, start + runStart);
        int64_t runEnd = runStart + kBlock;
        while (runEnd < size && StoredKeyAt(f, start + runEnd) == key)
            runEnd += kBlock;
        if (key && !DecryptPage(*f->ctx, *key, buf + runStart, static_cast<std::size_t>(runEnd - runStart)))
            ok = false;
        runStart = runEnd;
    }
    return ok;
}

// Reads the whole blocks covering [start, end) from the real file; blocks beyond its end
// come back as zero. Returns the engine code and, in `valid`, how many bytes were there.
int ReadRaw(CodecFile* f, uint8_t* buf, int64_t start, int64_t end, int64_t& valid) {
    const int amount = static_cast<int>(end - start);
    int rc = f->real->pMethods->xRead(f->real, buf, amount, start);
    valid = amount;
    if (rc == SQLITE_IOERR_SHORT_READ) {
        sqlite3_int64 size = 0;
        if (f->real->pMethods->xFileSize(f->real, &size) != SQLITE_OK) return SQLITE_IOERR_READ;
        // A partial block at the end of the file cannot be deciphered: it counts as absent.
        valid = std::clamp<int64_t>((size - start) / kBlock * kBlock, 0, amount);
        std::memset(buf + valid, 0, static_cast<std::size_t>(amount - valid));
        rc = SQLITE_OK;
    }
    return rc;
}

// ---- io methods ---------------------------------------------------------------------

int ioClose(sqlite3_file* file) {
    CodecFile* f = AsCodec(file);
    int rc = SQLITE_OK;
    if (f->real->pMethods) rc = f->real->pMethods->xClose(f->real);
    if (f->kind == FileKind::MainDb) {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        g_mainFiles.erase(std::remove(g_mainFiles.begin(), g_mainFiles.end(), f), g_mainFiles.end());
    }
    OPENSSL_cleanse(f->tempKey, sizeof f->tempKey);
    f->~CodecFile();
    return rc;
}

int MainRead(CodecFile* f, void* out, int amount, sqlite3_int64 offset) {
    const bool anyKey = f->ctx && (f->ctx->hasReadKey || (f->tracking && !f->written.empty()));
    if (!anyKey) return f->real->pMethods->xRead(f->real, out, amount, offset);
    const int64_t start = offset / kBlock * kBlock;
    const int64_t end = (offset + amount + kBlock - 1) / kBlock * kBlock;
    // Pages are whole blocks at whole-block offsets: they are read and deciphered in place.
    // Only the odd piece (the header's fields, read at every new lock) goes through a
    // buffer, on the stack when it is small.
    const bool aligned = start == offset && end == offset + amount;
    uint8_t small[256];
    std::vector<uint8_t> large;
    uint8_t* blocks = static_cast<uint8_t*>(out);
    if (!aligned) {
        if (end - start > static_cast<int64_t>(sizeof small))
            large.resize(static_cast<std::size_t>(end - start));
        blocks = large.empty() ? small : large.data();
    }
    int64_t valid = 0;
    int rc = ReadRaw(f, blocks, start, end, valid);
    if (rc != SQLITE_OK) return rc;
    if (valid > 0 && !DecipherMainBlocks(f, blocks, start, valid)) {
        // The page stays as read; the engine will find it damaged.
        f->ctx->lastError = kDecryptError;
        tn::DebugOut(std::string(kDecryptError) + "\n");
    }
    if (!aligned) std::memcpy(out, blocks + (offset - start), static_cast<std::size_t>(amount));
    if (start + valid < offset + amount) {
        const int64_t have = std::max<int64_t>(0, start + valid - offset);
        std::memset(static_cast<uint8_t*>(out) + have, 0, static_cast<std::size_t>(amount - have));
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int MainWrite(CodecFile* f, const void* data, int amount, sqlite3_int64 offset) {
    if (f->tracking) f->committing = true;
    if (g_writeFault.load() > 0 && g_writeFault.fetch_sub(1) == 1) return SQLITE_IOERR_WRITE;
    CodecContext* c = f->ctx.get();
    if (!c || (!c->hasWriteKey && !f->tracking))
        return f->real->pMethods->xWrite(f->real, data, amount, offset);
    const int64_t start = offset / kBlock * kBlock;
    const int64_t end = (offset + amount + kBlock - 1) / kBlock * kBlock;
    std::vector<uint8_t> plain;
    const uint8_t* src = static_cast<const uint8_t*>(data);
    if (start != offset || end != offset + amount) {
        // The engine writes whole pages; a partial block is merged with what is stored.
        plain.resize(static_cast<std::size_t>(end - start));
        int rc = MainRead(f, plain.data(), static_cast<int>(end - start), start);
        if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return rc;
        std::memcpy(plain.data() + (offset - start), data, static_cast<std::size_t>(amount));
        src = plain.data();
    }
    const std::size_t size = static_cast<std::size_t>(end - start);
    f->buffer.assign(size, 0); // the previous step's blocks are dropped here
    if (c->hasWriteKey) {
        if (!EncryptPage(*c, c->writeKey, src, f->buffer.data(), size)) {
            c->lastError = kEncryptError;
            tn::DebugOut(std::string(kEncryptError) + "\n");
            return SQLITE_NOMEM;
        }
    } else {
        std::memcpy(f->buffer.data(), src, size);
    }
    int rc = f->real->pMethods->xWrite(f->real, f->buffer.data(), static_cast<int>(size), start);
    if (rc == SQLITE_OK && f->tracking) AddRange(f->written, start, end);
    return rc;
}

// The main database file whose journal this is: the one connection of this process that
// holds at least a RESERVED lock on it (the engine writes or plays back a journal only
// then). Null when there is none.
CodecFile* JournalOwner(const CodecFile* journal) {
    static const std::string suffix = "-journal";
    const std::string& n = journal->name;
    if (n.size() <= suffix.size()) return nullptr;
    const std::string dbName = n.substr(0, n.size() - suffix.size());
    std::lock_guard<std::mutex> lock(g_registryMutex);
    for (CodecFile* m : g_mainFiles)
        if (m->name == dbName && m->lockLevel >= SQLITE_LOCK_RESERVED) return m;
    return nullptr;
}

// A page image inside the journal: records start on multiples of 8 (the header fills
// whole sectors and a record is 4 + page + 4 bytes), so the image follows its 4-byte page
// number at an offset of 4 modulo 8. Everything else there is the engine's framing.
bool IsJournalPageImage(int amount, sqlite3_int64 offset) {
    return amount >= 512 && amount % kBlock == 0 && offset % 8 == 4;
}

int JournalIo(CodecFile* f, void* data, int amount, sqlite3_int64 offset, bool write) {
    auto pass = [&] {
        return write ? f->real->pMethods->xWrite(f->real, data, amount, offset)
                     : f->real->pMethods->xRead(f->real, data, amount, offset);
    };
    if (!IsJournalPageImage(amount, offset)) return pass();
    CodecFile* owner = JournalOwner(f);
    if (!owner) {
        // Not knowing the key, the image could leave or enter the page cache in the wrong
        // form; refuse rather than risk a plain page on disk or a damaged rollback.
        bool registered = false;
        {
            std::lock_guard<std::mutex> lock(g_registryMutex);
            for (CodecFile* m : g_mainFiles)
                if (f->name == m->name + "-journal") registered = true;
        }
        if (registered) return write ? SQLITE_IOERR_WRITE : SQLITE_IOERR_READ;
        return pass();
    }
    CodecContext* c = owner->ctx.get();
    if (!c || !c->hasReadKey) return pass();
    if (write) {
        f->buffer.assign(static_cast<std::size_t>(amount), 0);
        if (!EncryptPage(*c, c->readKey, static_cast<const uint8_t*>(data), f->buffer.data(),
                         f->buffer.size())) {
            c->lastError = kEncryptError;
            return SQLITE_NOMEM;
        }
        return f->real->pMethods->xWrite(f->real, f->buffer.data(), amount, offset);
    }
    int rc = f->real->pMethods->xRead(f->real, data, amount, offset);
    if (rc != SQLITE_OK) return rc; // a short journal is the engine's to judge; zeros stay zeros
    uint8_t* p = static_cast<uint8_t*>(data);
    if (!DecryptPage(*c, c->readKey, p, static_cast<std::size_t>(amount))) c->lastError = kDecryptError;
    return SQLITE_OK;
}

int TempRead(CodecFile* f, void* out, int amount, sqlite3_int64 offset) {
    const int64_t start = offset / kBlock * kBlock;
    const int64_t end = (offset + amount + kBlock - 1) / kBlock * kBlock;
    std::vector<uint8_t> buf(static_cast<std::size_t>(end - start));
    int64_t valid = 0;
    int rc = ReadRaw(f, buf.data(), start, end, valid);
    if (rc != SQLITE_OK) return rc;
    if (valid > 0 &&
        !CipherBlocks(f->tempKey, buf.data(), buf.data(), static_cast<std::size_t>(valid), false))
        return SQLITE_IOERR_READ;
    const int64_t have = std::clamp<int64_t>(std::min(start + valid, f->logicalSize) - offset, 0, amount);
    std::memcpy(out, buf.data() + (offset - start), static_cast<std::size_t>(have));
    if (have < amount) {
        std::memset(static_cast<uint8_t*>(out) + have, 0, static_cast<std::size_t>(amount - have));
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int TempWrite(CodecFile* f, const void* data, int amount, sqlite3_int64 offset) {
    const int64_t start = offset / kBlock * kBlock;
    const int64_t end = (offset + amount + kBlock - 1) / kBlock * kBlock;
    std::vector<uint8_t> buf(static_cast<std::size_t>(end - start), 0);
    if (start != offset || end != offset + amount) {
        int rc = TempRead(f, buf.data(), static_cast<int>(end - start), start);
        if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return rc;
    }
    std::memcpy(buf.data() + (offset - start), data, static_cast<std::size_t>(amount));
    if (!CipherBlocks(f->tempKey, buf.data(), buf.data(), buf.size(), true)) return SQLITE_NOMEM;
    int rc = f->real->pMethods->xWrite(f->real, buf.data(), static_cast<int>(buf.size()), start);
    if (rc == SQLITE_OK) f->logicalSize = std::max<int64_t>(f->logicalSize, offset + amount);
    return rc;
}

int ioRead(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
    CodecFile* f = AsCodec(file);
    switch (f->kind) {
    case FileKind::MainDb:
        return MainRead(f, out, amount, offset);
    case FileKind::MainJournal:
        return JournalIo(f, out, amount, offset, false);
    case FileKind::Temp:
        return TempRead(f, out, amount, offset);
    case FileKind::Other:
        break;
    }
    return f->real->pMethods->xRead(f->real, out, amount, offset);
}

int ioWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    CodecFile* f = AsCodec(file);
    switch (f->kind) {
    case FileKind::MainDb:
        return MainWrite(f, data, amount, offset);
    case FileKind::MainJournal:
        return JournalIo(f, const_cast<void*>(data), amount, offset, true);
    case FileKind::Temp:
        return TempWrite(f, data, amount, offset);
    case FileKind::Other:
        break;
    }
    return f->real->pMethods->xWrite(f->real, data, amount, offset);
}

int ioTruncate(sqlite3_file* file, sqlite3_int64 size) {
    CodecFile* f = AsCodec(file);
    if (f->kind == FileKind::Temp) {
        int rc = f->real->pMethods->xTruncate(f->real, (size + kBlock - 1) / kBlock * kBlock);
        if (rc == SQLITE_OK) f->logicalSize = std::min<int64_t>(f->logicalSize, size);
        return rc;
    }
    if (f->tracking) f->committing = true;
    int rc = f->real->pMethods->xTruncate(f->real, size);
    if (rc == SQLITE_OK && f->tracking) {
        // Blocks cut off are gone; rewritten later they are tracked again.
        for (auto it = f->written.begin(); it != f->written.end();) {
            if (it->first >= size) {
                it = f->written.erase(it);
            } else {
                it->second = std::min<int64_t>(it->second, size);
                ++it;
            }
        }
    }
    return rc;
}

int ioSync(sqlite3_file* file, int flags) {
    CodecFile* f = AsCodec(file);
    return f->real->pMethods->xSync(f->real, flags);
}

int ioFileSize(sqlite3_file* file, sqlite3_int64* size) {
    CodecFile* f = AsCodec(file);
    if (f->kind == FileKind::Temp) {
        *size = f->logicalSize;
        return SQLITE_OK;
    }
    return f->real->pMethods->xFileSize(f->real, size);
}

int ioLock(sqlite3_file* file, int level) {
    CodecFile* f = AsCodec(file);
    int rc = f->real->pMethods->xLock(f->real, level);
    if (rc == SQLITE_OK) {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        f->lockLevel = std::max(f->lockLevel, level);
    }
    return rc;
}

int ioUnlock(sqlite3_file* file, int level) {
    CodecFile* f = AsCodec(file);
    int rc = f->real->pMethods->xUnlock(f->real, level);
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        f->lockLevel = std::min(f->lockLevel, level);
    }
    return rc;
}

int ioCheckReservedLock(sqlite3_file* file, int* out) {
    CodecFile* f = AsCodec(file);
    return f->real->pMethods->xCheckReservedLock(f->real, out);
}

int ioFileControl(sqlite3_file* file, int op, void* arg) {
    CodecFile* f = AsCodec(file);
    if (op == SQLITE_FCNTL_VFSNAME && arg) {
        // Name the layer in front of the real one, as shims do.
        char* below = nullptr;
        f->real->pMethods->xFileControl(f->real, op, &below);
        *static_cast<char**>(arg) = below ? sqlite3_mprintf("tncodec/%z", below) : sqlite3_mprintf("tncodec");
        return SQLITE_OK;
    }
    return f->real->pMethods->xFileControl(f->real, op, arg);
}

int ioSectorSize(sqlite3_file* file) {
    CodecFile* f = AsCodec(file);
    return f->real->pMethods->xSectorSize(f->real);
}

int ioDeviceCharacteristics(sqlite3_file* file) {
    CodecFile* f = AsCodec(file);
    // Batch-atomic writes would let the engine skip the rollback journal; keep it.
    return f->real->pMethods->xDeviceCharacteristics(f->real) & ~SQLITE_IOCAP_BATCH_ATOMIC;
}

// ---- vfs methods --------------------------------------------------------------------

constexpr std::size_t kRealOffset = (sizeof(CodecFile) + 7) / 8 * 8;

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    if (flags & SQLITE_OPEN_WAL) {
        // The log's frames would carry plain pages; keyed databases keep a rollback journal.
        file->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    CodecFile* f = new (file) CodecFile();
    f->base.pMethods = nullptr;
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kRealOffset);
    f->real->pMethods = nullptr;
    if (flags & SQLITE_OPEN_MAIN_DB) {
        f->kind = FileKind::MainDb;
    } else if (flags & SQLITE_OPEN_MAIN_JOURNAL) {
        f->kind = FileKind::MainJournal;
    } else if (flags & (SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_SUBJOURNAL |
                        SQLITE_OPEN_TRANSIENT_DB)) {
        f->kind = FileKind::Temp;
        if (RAND_bytes(f->tempKey, sizeof f->tempKey) != 1) {
            f->~CodecFile();
            file->pMethods = nullptr;
            return SQLITE_CANTOPEN;
        }
    }
    if (name) f->name = name;
    int rc = g_real->xOpen(g_real, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (f->real->pMethods) f->real->pMethods->xClose(f->real);
        f->~CodecFile();
        file->pMethods = nullptr;
        return rc;
    }
    f->base.pMethods = &g_methods;
    if (f->kind == FileKind::MainDb) {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        g_mainFiles.push_back(f);
    }
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return g_real->xDelete(g_real, name, syncDir);
}
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return g_real->xAccess(g_real, name, flags, out);
}
int vfsFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_real->xFullPathname(g_real, name, n, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* name) {
    return g_real->xDlOpen(g_real, name);
}
void vfsDlError(sqlite3_vfs*, int n, char* msg) {
    g_real->xDlError(g_real, n, msg);
}
void (*vfsDlSym(sqlite3_vfs*, void* h, const char* sym))(void) {
    return g_real->xDlSym(g_real, h, sym);
}
void vfsDlClose(sqlite3_vfs*, void* h) {
    g_real->xDlClose(g_real, h);
}
int vfsRandomness(sqlite3_vfs*, int n, char* out) {
    return g_real->xRandomness(g_real, n, out);
}
int vfsSleep(sqlite3_vfs*, int us) {
    return g_real->xSleep(g_real, us);
}
int vfsCurrentTime(sqlite3_vfs*, double* t) {
    return g_real->xCurrentTime(g_real, t);
}
int vfsGetLastError(sqlite3_vfs*, int n, char* msg) {
    return g_real->xGetLastError ? g_real->xGetLastError(g_real, n, msg) : 0;
}
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) {
    return g_real->xCurrentTimeInt64(g_real, t);
}

void RegisterVfs() {
    g_real = sqlite3_vfs_find(nullptr);
    if (!g_real) return;
    std::memset(&g_vfs, 0, sizeof g_vfs);
    g_vfs.iVersion = 2;
    g_vfs.szOsFile = static_cast<int>(kRealOffset) + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "tncodec";
    g_vfs.xOpen = vfsOpen;
    g_vfs.xDelete = vfsDelete;
    g_vfs.xAccess = vfsAccess;
    g_vfs.xFullPathname = vfsFullPathname;
    g_vfs.xDlOpen = vfsDlOpen;
    g_vfs.xDlError = vfsDlError;
    g_vfs.xDlSym = vfsDlSym;
    g_vfs.xDlClose = vfsDlClose;
    g_vfs.xRandomness = vfsRandomness;
    g_vfs.xSleep = vfsSleep;
    g_vfs.xCurrentTime = vfsCurrentTime;
    g_vfs.xGetLastError = vfsGetLastError;
    g_vfs.xCurrentTimeInt64 =
        g_real->iVersion >= 2 && g_real->xCurrentTimeInt64 ? vfsCurrentTimeInt64 : nullptr;

    std::memset(&g_methods, 0, sizeof g_methods);
    // Version 1: no shared memory (so no write-ahead log) and no memory-mapped reads, which
    // would hand enciphered pages to the engine past this layer.
    g_methods.iVersion = 1;
    g_methods.xClose = ioClose;
    g_methods.xRead = ioRead;
    g_methods.xWrite = ioWrite;
    g_methods.xTruncate = ioTruncate;
    g_methods.xSync = ioSync;
    g_methods.xFileSize = ioFileSize;
    g_methods.xLock = ioLock;
    g_methods.xUnlock = ioUnlock;
    g_methods.xCheckReservedLock = ioCheckReservedLock;
    g_methods.xFileControl = ioFileControl;
    g_methods.xSectorSize = ioSectorSize;
    g_methods.xDeviceCharacteristics = ioDeviceCharacteristics;
    if (sqlite3_vfs_register(&g_vfs, 0) != SQLITE_OK) g_real = nullptr;
}

// ---- connection-level helpers -------------------------------------------------------

// The cipher layer's file of a schema; null when the schema is not under the layer.
CodecFile* FileOf(sqlite3* db, const char* schema) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, schema, SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file)
        return nullptr;
    if (file->pMethods != &g_methods) return nullptr;
    return AsCodec(file);
}

bool IsInMemory(sqlite3* db, const char* schema) {
    const char* fn = sqlite3_db_filename(db, schema);
    return !fn || !*fn;
}

std::unique_ptr<CodecContext> MakeContext(sqlite3* db) {
    const auto data = GetInstallationData();
    if (!data) return nullptr;
    auto ctx = std::make_unique<CodecContext>();
    ctx->installation = data;
    ctx->db = db;
    return ctx;
}

// Index of a schema by exact name; -1 when there is none.
int SchemaIndex(sqlite3* db, const char* name) {
    if (!name) name = "main";
    for (int i = 0;; ++i) {
        const char* n = sqlite3_db_name(db, i);
        if (!n) return -1;
        if (std::strcmp(n, name) == 0) return i;
    }
}

int Exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

std::string QuoteIdentifier(const char* name) {
    std::string q = "\"";
    for (const char* p = name; *p; ++p) {
        if (*p == '"') q += '"';
        q += *p;
    }
    return q + "\"";
}

// After a failed rekey: the blocks written under the new key state are brought back under
// the old one, so the file reads with the old keys again.
void RestoreWrittenBlocks(CodecFile* f) {
    CodecContext* c = f->ctx.get();
    for (const auto& [from, to] : f->written) {
        std::vector<uint8_t> buf(static_cast<std::size_t>(to - from));
        int64_t valid = 0;
        if (ReadRaw(f, buf.data(), from, to, valid) != SQLITE_OK || valid == 0) continue;
        const std::size_t n = static_cast<std::size_t>(valid);
        if (c->hasWriteKey && !KeyedCipher(*c, c->writeKey, buf.data(), buf.data(), n, false)) continue;
        if (c->hasReadKey && !KeyedCipher(*c, c->readKey, buf.data(), buf.data(), n, true)) continue;
        f->real->pMethods->xWrite(f->real, buf.data(), static_cast<int>(n), from);
    }
    f->written.clear();
}

void ErrorFunction(sqlite3_context* context, int, sqlite3_value** args) {
    sqlite3_result_error(context, reinterpret_cast<const char*>(sqlite3_value_text(args[1])), -1);
    sqlite3_result_error_code(context, sqlite3_value_int(args[0]));
}

} // namespace

const char* CodecVfsName() {
    std::call_once(g_once, RegisterVfs);
    return g_real ? g_vfs.zName : nullptr;
}

bool DerivePageKey(const uint8_t* key, std::size_t keyLength, const std::string& saltText,
                   uint8_t pageKey[kPageKeySize]) {
    // Hashed in two updates: the digest equals that of key + salt in one buffer, with no
    // bound on the key's length.
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    if (!md) return false;
    unsigned int len = 0;
    const bool ok = EVP_DigestInit_ex(md, EVP_sha256(), nullptr) == 1 &&
                    (keyLength == 0 || EVP_DigestUpdate(md, key, keyLength) == 1) &&
                    EVP_DigestUpdate(md, saltText.data(), saltText.size()) == 1 &&
                    EVP_DigestFinal_ex(md, pageKey, &len) == 1 && len == kPageKeySize;
    EVP_MD_CTX_free(md);
    return ok;
}

bool CipherBlocks(const uint8_t pageKey[kPageKeySize], const uint8_t* in, uint8_t* out, std::size_t size,
                  bool encrypt) {
    if (size % kBlock != 0) return false;
    const int64_t blocks = static_cast<int64_t>(size) / kBlock;
    if (blocks == 0) return true;
    bool ok = true;
    // Blocks are independent (ECB): each thread takes a contiguous share (a static
    // schedule) with a cipher context of its own over the shared page key.
#pragma omp parallel if (blocks >= kParallelBlocks) reduction(&& : ok)
    {
        int64_t first = 0, last = blocks;
#ifdef _OPENMP
        const int64_t threads = omp_get_num_threads(), me = omp_get_thread_num();
        first = blocks * me / threads;
        last = blocks * (me + 1) / threads;
#endif
        if (first < last) {
            EVP_CIPHER_CTX* cipher = EVP_CIPHER_CTX_new();
            int len = 0;
            const int bytes = static_cast<int>((last - first) * kBlock);
            ok = cipher &&
                 EVP_CipherInit_ex(cipher, EVP_aes_256_ecb(), nullptr, pageKey, nullptr, encrypt ? 1 : 0) ==
                     1 &&
                 EVP_CIPHER_CTX_set_padding(cipher, 0) == 1 &&
                 EVP_CipherUpdate(cipher, out + first * kBlock, &len, in + first * kBlock, bytes) == 1 &&
                 len == bytes;
            EVP_CIPHER_CTX_free(cipher);
        }
    }
    return ok;
}

int CodecAttach(sqlite3* db, int dbIndex, const void* key, int keyLength) {
    CodecVfsName();
    const char* schema = sqlite3_db_name(db, dbIndex);
    if (!schema) return SQLITE_OK;
    CodecFile* f = FileOf(db, schema);
    if (key && keyLength > 0) {
        if (!f) return IsInMemory(db, schema) ? SQLITE_OK : SQLITE_ERROR;
        auto ctx = MakeContext(db);
        if (!ctx) return SQLITE_ERROR;
        const uint8_t* k = static_cast<const uint8_t*>(key);
        ctx->readKey.assign(k, k + keyLength);
        ctx->writeKey = ctx->readKey;
        ctx->hasReadKey = ctx->hasWriteKey = true;
        f->ctx = std::move(ctx); // a context installed before is released here
    } else if (dbIndex > 0 && keyLength < 0 && f) {
        CodecFile* mainFile = FileOf(db, "main");
        if (mainFile && mainFile->ctx) {
            auto copy = std::make_unique<CodecContext>(*mainFile->ctx);
            copy->lastError.clear();
            copy->ciphers = {};
            f->ctx = std::move(copy);
        }
    }
    return SQLITE_OK;
}

int KeyDatabase(sqlite3* db, const char* dbName, const void* key, int keyLength) {
    const int index = SchemaIndex(db, dbName);
    if (index < 0) return SQLITE_EMPTY;
    return CodecAttach(db, index, key, keyLength);
}

int RekeyDatabase(sqlite3* db, const char* dbName, const void* key, int keyLength) {
    CodecVfsName();
    const int index = SchemaIndex(db, dbName);
    if (index < 0) return SQLITE_EMPTY;
    const char* schema = sqlite3_db_name(db, index);
    CodecFile* f = FileOf(db, schema);
    const bool haveNewKey = key && keyLength > 0;
    if (!f) {
        if (IsInMemory(db, schema)) return SQLITE_OK;
        return haveNewKey ? SQLITE_ERROR : SQLITE_OK;
    }
    // 1.-2. The new key becomes the write key; the read key stays until the commit.
    if (!f->ctx) {
        if (!haveNewKey) return SQLITE_OK;
        f->ctx = MakeContext(db);
        if (!f->ctx) return SQLITE_ERROR;
    }
    CodecContext* c = f->ctx.get();
    Wipe(c->writeKey);
    c->hasWriteKey = haveNewKey;
    if (haveNewKey) {
        const uint8_t* k = static_cast<const uint8_t*>(key);
        c->writeKey.assign(k, k + keyLength);
    }
    auto restoreKeys = [&] {
        if (c->hasReadKey) {
            c->writeKey = c->readKey;
            c->hasWriteKey = true;
        } else {
            f->ctx.reset(); // the database was plain and stays so
        }
    };
    // 3. A write transaction proves the current key (page 1 must decipher into a header).
    int rc = Exec(db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = Exec(db, "COMMIT");
    if (rc != SQLITE_OK) {
        restoreKeys();
        SetConnectionError(db, rc, kBeginRekeyError);
        return rc;
    }
    // 4.-5. Every page rewritten in one transaction, journalled under the old key. Dirty
    // pages stay in memory until the commit, so the file changes only there.
    int spill = 1;
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA cache_spill", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            spill = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    Exec(db, "PRAGMA cache_spill=OFF");
    f->written.clear();
    f->committing = false;
    f->tracking = true;
    rc = Exec(db, "VACUUM " + QuoteIdentifier(schema));
    f->tracking = false;
    Exec(db, spill ? "PRAGMA cache_spill=ON" : "PRAGMA cache_spill=OFF");
    if (rc != SQLITE_OK) {
        // 6. The engine rolled the transaction back; bring back what it wrote meanwhile.
        const bool committing = f->committing;
        RestoreWrittenBlocks(f);
        restoreKeys();
        SetConnectionError(db, rc, committing ? kRekeyCommitError : kRekeyPageError);
        return rc;
    }
    f->written.clear();
    if (c->hasWriteKey) {
        c->readKey = c->writeKey;
        c->hasReadKey = true;
    } else {
        f->ctx.reset(); // deciphered to plain: the codec is gone
    }
    return SQLITE_OK;
}

std::string CodecLastError(sqlite3* db, const char* dbName) {
    CodecFile* f = FileOf(db, dbName ? dbName : "main");
    return f && f->ctx ? f->ctx->lastError : std::string();
}

void InjectMainWriteFault(int nth) {
    g_writeFault.store(std::max(0, nth));
}

void SetConnectionError(sqlite3* db, int code, const char* text) {
    // The stock engine has no call that sets a connection's error; a function that fails
    // with the wanted code and text leaves exactly that behind.
    sqlite3_create_function_v2(db, "tn_codec_error", 2, SQLITE_UTF8, nullptr, ErrorFunction, nullptr, nullptr,
                               nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT tn_codec_error(?1, ?2)", -1, &st, nullptr) != SQLITE_OK) return;
    sqlite3_bind_int(st, 1, code);
    sqlite3_bind_text(st, 2, text, -1, SQLITE_STATIC);
    sqlite3_step(st);
    sqlite3_finalize(st);
}

} // namespace tn::db
