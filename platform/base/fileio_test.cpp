#include "platform/base/fileio.h"

#include "platform/base/numfmt.h"
#include "platform/base/otheruser_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class FileIo : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tn_fileio_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        tn::fault::Reset();
        fs::remove_all(dir_);
    }
    static std::string Slurp(const fs::path& p) {
        std::vector<uint8_t> b;
        if (!tn::ReadFileBytes(p, b)) return "<unreadable>";
        return std::string(b.begin(), b.end());
    }
    // Files in the folder besides `keep`: a failed save must not leave its temporary behind.
    std::vector<std::string> Others(const std::string& keep) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename() != keep) out.push_back(e.path().filename().string());
        return out;
    }
    fs::path dir_;
};

// Saves in several writes, as the real savers do, so injection can hit any step.
bool SaveInPieces(const fs::path& target, const std::string& content, std::string* error) {
    tn::AtomicFile file(target);
    if (!file.open(error)) return false;
    for (std::size_t i = 0; i < content.size(); i += 7) {
        const std::size_t n = std::min<std::size_t>(7, content.size() - i);
        if (tn::Write(file.file(), content.data() + i, n) != n) return false; // destructor cleans up
    }
    if (tn::FPrintfC(file.file(), "|%.2f", 0.5) < 0) return false;
    return file.commit(error);
}

TEST_F(FileIo, EveryInjectedFailureLeavesOldOrNewFile) {
    const fs::path target = dir_ / "project.dat";
    const std::string oldText = "old content that must survive";
    const std::string newText = "the complete new content, written in several pieces";
    for (tn::fault::Op op : {tn::fault::Op::Write, tn::fault::Op::Flush, tn::fault::Op::Rename}) {
        for (bool sticky : {false, true}) {
            for (int nth = 1; nth <= 12; ++nth) {
                ASSERT_TRUE(tn::WriteFileAtomic(target, oldText.data(), oldText.size()));
                tn::fault::Inject(op, nth, sticky);
                std::string error;
                const bool saved = SaveInPieces(target, newText, &error);
                tn::fault::Reset();
                const std::string now = Slurp(target);
                SCOPED_TRACE(::testing::Message()
                             << "op " << int(op) << " nth " << nth << " sticky " << sticky);
                if (saved) {
                    EXPECT_EQ(now, newText + "|0.50");
                } else {
                    EXPECT_EQ(now, oldText);
                }
                EXPECT_TRUE(Others("project.dat").empty());
            }
        }
    }
}

TEST_F(FileIo, FailedCommitExplainsAndKeepsOldFile) {
    const fs::path target = dir_ / "a.txt";
    ASSERT_TRUE(tn::WriteFileAtomic(target, "old", 3));
    tn::fault::Inject(tn::fault::Op::Rename, 1);
    std::string error;
    EXPECT_FALSE(tn::WriteFileAtomic(target, "new", 3, &error));
    EXPECT_NE(error.find("a.txt"), std::string::npos) << error;
    EXPECT_EQ(Slurp(target), "old");
    // One-shot: the next save goes through.
    EXPECT_TRUE(tn::WriteFileAtomic(target, "new", 3, &error));
    EXPECT_EQ(Slurp(target), "new");
}

// Regression: a saver that ignores a failed write must not get a short file committed.
TEST_F(FileIo, CommitRefusesStreamWithFailedWrite) {
    const fs::path target = dir_ / "r.txt";
    ASSERT_TRUE(tn::WriteFileAtomic(target, "old", 3));
    tn::AtomicFile f(target);
    ASSERT_TRUE(f.open());
    tn::fault::Inject(tn::fault::Op::Write, 2);
    tn::Write(f.file(), "ne", 2);
    tn::Write(f.file(), "w!", 2); // fails, result ignored
    std::string error;
    EXPECT_FALSE(f.commit(&error));
    EXPECT_EQ(Slurp(target), "old");
    EXPECT_TRUE(Others("r.txt").empty());
}

TEST_F(FileIo, AbandonAndDestructorLeaveTargetUntouched) {
    const fs::path target = dir_ / "b.txt";
    ASSERT_TRUE(tn::WriteFileAtomic(target, "keep", 4));
    {
        tn::AtomicFile f(target);
        ASSERT_TRUE(f.open());
        tn::Write(f.file(), "partial", 7);
    }
    EXPECT_EQ(Slurp(target), "keep");
    EXPECT_TRUE(Others("b.txt").empty());
}

TEST_F(FileIo, ReplaceKeepsPermissionsAndFailsInMissingFolder) {
    const fs::path target = dir_ / "c.txt";
    ASSERT_TRUE(tn::WriteFileAtomic(target, "1", 1));
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(tn::WriteFileAtomic(target, "2", 1));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    std::string error;
    EXPECT_FALSE(tn::WriteFileAtomic(dir_ / "missing" / "d.txt", "x", 1, &error));
    EXPECT_FALSE(error.empty());
    std::vector<uint8_t> bytes{9};
    EXPECT_FALSE(tn::ReadFileBytes(dir_ / "nope", bytes, &error));
    EXPECT_EQ(bytes.size(), 1u);
}

// Another user plants links in a folder shared with the victim: to a private file of the
// victim's, and to a file that does not exist yet. No save goes through either link; with the
// user's option the link itself is replaced and what it points to stays as it was.
TEST_F(FileIo, PlantedLinkIsNeverWrittenThrough) {
    const fs::path home = dir_ / "home", shared = dir_ / "shared";
    fs::create_directories(home);
    fs::create_directories(shared);
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(shared, fs::perms::all); // a project folder others may write
    const fs::path victim = home / ".bashrc", absent = home / "authorized_keys";
    ASSERT_TRUE(tn::WriteFileAtomic(victim, "private", 7));
    ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
    auto plant = [&](const fs::path& to, const fs::path& at) {
        if (!tn::test::CanActAsOtherUser()) return ::symlink(to.c_str(), at.c_str()) == 0;
        return tn::test::AsOtherUser([&] { return ::symlink(to.c_str(), at.c_str()) == 0; });
    };
    ASSERT_TRUE(plant(victim, shared / "image001.jpg"));
    ASSERT_TRUE(plant(absent, shared / "image002.jpg"));

    for (const char* name : {"image001.jpg", "image002.jpg"}) {
        std::string error;
        EXPECT_FALSE(tn::WriteFileAtomic(shared / name, "JPEG", 4, &error)) << name;
        EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
        EXPECT_NE(error.find(name), std::string::npos) << error;
        EXPECT_TRUE(fs::is_symlink(shared / name)) << name;
    }
    EXPECT_EQ(Slurp(victim), "private");
    EXPECT_FALSE(fs::exists(absent));
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 2); // no temporaries

    // Asked for, the save replaces the link by the file; the victim's file stays as it was.
    tn::SetSaveLinkPolicy(tn::LinkPolicy::ReplaceLink);
    const bool replaced = tn::WriteFileAtomic(shared / "image001.jpg", "JPEG", 4);
    tn::SetSaveLinkPolicy(tn::LinkPolicy::Refuse);
    ASSERT_TRUE(replaced);
    EXPECT_FALSE(fs::is_symlink(shared / "image001.jpg"));
    EXPECT_EQ(Slurp(shared / "image001.jpg"), "JPEG");
    EXPECT_EQ(Slurp(victim), "private");

    // A link planted while the new file is being written: the rename replaces the name, so
    // the link goes and the victim's file stays.
    tn::AtomicFile late(shared / "report.xml");
    ASSERT_TRUE(late.open());
    tn::Write(late.file(), "<r/>", 4);
    ASSERT_TRUE(plant(victim, shared / "report.xml"));
    ASSERT_TRUE(late.commit());
    EXPECT_FALSE(fs::is_symlink(shared / "report.xml"));
    EXPECT_EQ(Slurp(shared / "report.xml"), "<r/>");
    EXPECT_EQ(Slurp(victim), "private");
}

// A drop folder others may write into but not list (mode 0733): their saves go through.
TEST_F(FileIo, SavesIntoAFolderTheUserMayWriteButNotList) {
    if (!tn::test::CanActAsOtherUser()) GTEST_SKIP() << "needs root to save as a second user";
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const fs::path drop = dir_ / "drop";
    fs::create_directory(drop);
    ASSERT_EQ(::chmod(drop.c_str(), 0733), 0);
    const std::string target = (drop / "job.xml").string();
    EXPECT_TRUE(tn::test::AsOtherUser([&] { return tn::WriteFileAtomic(target, "<job/>", 6); }));
    EXPECT_EQ(Slurp(target), "<job/>");
}

// A file the attacker left at the name (mode 4777): the saved file is the user's with the
// usual mode, not one that takes on the other user's bits.
TEST_F(FileIo, ReplacedFileOfAnotherUserKeepsNoModeBits) {
    if (!tn::test::CanActAsOtherUser()) GTEST_SKIP() << "needs root to make a second user's file";
    const fs::path target = dir_ / "result.csv";
    ASSERT_TRUE(tn::WriteFileAtomic(target, "theirs", 6));
    ASSERT_EQ(::chown(target.c_str(), tn::test::kOtherUid, tn::test::kOtherUid), 0);
    ASSERT_EQ(::chmod(target.c_str(), 04777), 0);
    ASSERT_TRUE(tn::WriteFileAtomic(target, "ours", 4));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 07000, 0u);
    EXPECT_EQ(st.st_mode & S_IWOTH, 0u);
}

// Two real users: the victim (never root) keeps a result folder others may write; the attacker
// (nobody) swaps a folder on the path of the victim's next save for a link to the victim's
// private folder. Neither the save nor a file written in place nor a folder made there goes
// through the link (nor a temporary file or folder made there), and the victim's own link in a
// folder only the victim can change is followed.
TEST_F(FileIo, LinkedFolderOnThePathIsNeverFollowedForAnotherUser) {
    if (!tn::test::CanActAsOtherUser()) GTEST_SKIP() << "needs root to act as the victim and as nobody";
    const uid_t victim = tn::test::VictimUid();
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    const fs::path home = dir_ / "home", secret = home / "private", team = dir_ / "team",
                   res = team / "demo_Res";
    for (const fs::path& d : {home, secret, team, res, res / "report"}) {
        fs::create_directory(d);
        ASSERT_EQ(::chown(d.c_str(), victim, victim), 0);
    }
    ASSERT_EQ(::chmod(secret.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(team.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(res.c_str(), 0777), 0); // the victim let the team write the results
    ASSERT_TRUE(tn::test::AsOtherUser([&] {
        return ::rename((res / "report").c_str(), (res / "old").c_str()) == 0 &&
               ::symlink(secret.c_str(), (res / "report").c_str()) == 0 &&
               ::rename(res.c_str(), (team / "demo_Old").c_str()) == 0 &&
               ::symlink(secret.c_str(), res.c_str()) == 0 &&
               ::symlink(secret.c_str(), (team / "demo_Old" / "frames").c_str()) == 0;
    }));
    const struct {
        fs::path file;
        const char* link;
    } cases[] = {
        {team / "demo_Old" / "report" / "auto_report.xml", "report"},
        {res / "image001.jpg", "demo_Res"},
        {team / "demo_Old" / "frames" / "t0001.res", "frames"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(tn::test::AsUser(victim, [&] {
            std::string error;
            const bool saved = tn::WriteFileAtomic(c.file, "<r/>", 4, &error);
            std::FILE* inPlace = tn::OpenInPlace(c.file, "a");
            const bool made = tn::MakeFolders(c.file.parent_path() / "sub");
            const bool temporary = !tn::MakeUniqueFile(c.file.parent_path(), "t").empty() ||
                                   !tn::MakeUniqueFolder(c.file.parent_path(), "t").empty();
            if (inPlace) std::fclose(inPlace);
            return !saved && !inPlace && !made && !temporary &&
                   error.find("symbolic link") != std::string::npos &&
                   error.find(c.link) != std::string::npos;
        })) << c.file;
    }
    EXPECT_TRUE(fs::is_empty(secret));

    // The victim's own link, in the victim's own folder: followed.
    ASSERT_EQ(::chmod(home.c_str(), 0755), 0);
    EXPECT_TRUE(tn::test::AsUser(victim, [&] {
        return ::symlink((team / "demo_Old" / "old").c_str(), (home / "work").c_str()) == 0 &&
               tn::WriteFileAtomic(home / "work" / ".." / "old" / "auto_report.xml", "<r/>", 4) &&
               tn::MakeFolders(home / "work" / "a" / "b") && !tn::MakeUniqueFile(home / "work", "t").empty();
    }));
    EXPECT_EQ(Slurp(team / "demo_Old" / "old" / "auto_report.xml"), "<r/>");
    EXPECT_TRUE(fs::is_directory(team / "demo_Old" / "old" / "a" / "b"));
}

// New files take their mode from the umask, never from what sat at the name; a private file is
// 0600 and is refused in a folder others may change (a sticky folder such as /tmp is fine).
TEST_F(FileIo, ModesComeFromTheUmaskAndPrivateFilesNeedAPrivateFolder) {
    if (!tn::test::CanActAsOtherUser()) GTEST_SKIP() << "needs root to act as the victim";
    const uid_t victim = tn::test::VictimUid();
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    const fs::path mine = dir_ / "mine", open = dir_ / "open", sticky = dir_ / "sticky";
    for (const fs::path& d : {mine, open, sticky}) {
        fs::create_directory(d);
        ASSERT_EQ(::chown(d.c_str(), victim, victim), 0);
    }
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
    auto mode = [](const fs::path& p) {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    EXPECT_TRUE(tn::test::AsUser(victim, [&] {
        ::umask(077);
        bool ok = tn::WriteFileAtomic(mine / "a.pptx", "x", 1) && mode(mine / "a.pptx") == 0600;
        ::umask(022);
        ok = ok && tn::WriteFileAtomic(mine / "b.pptx", "x", 1) && mode(mine / "b.pptx") == 0644;
        std::string error;
        ok = ok && tn::WriteFileAtomic(mine / "key", "k", 1, nullptr, tn::FileAccess::Private) &&
             mode(mine / "key") == 0600 &&
             tn::WriteFileAtomic(sticky / "key", "k", 1, nullptr, tn::FileAccess::Private) &&
             !tn::WriteFileAtomic(open / "key", "k", 1, &error, tn::FileAccess::Private) &&
             error.find("other users") != std::string::npos && error.find("open") != std::string::npos;
        std::FILE* log = tn::OpenInPlace(open / "dump.txt", "w", tn::FileAccess::Private);
        if (log) std::fclose(log);
        return ok && !log && !fs::exists(open / "key");
    }));
}

// Files written in place (logs, result frames) refuse a link at their name.
TEST_F(FileIo, OpenInPlaceWritesNeverFollowALink) {
    const fs::path victim = dir_ / "victim", log = dir_ / "run.inf";
    ASSERT_TRUE(tn::WriteFileAtomic(victim, "v", 1));
    ASSERT_EQ(::symlink(victim.c_str(), log.c_str()), 0);
    for (const char* mode : {"a", "w", "r+b", "wb"}) {
        errno = 0;
        EXPECT_EQ(tn::OpenInPlace(log, mode), nullptr) << mode;
        EXPECT_EQ(errno, ELOOP) << mode;
    }
    EXPECT_EQ(Slurp(victim), "v");
    std::FILE* through = tn::OpenInPlace(log, "rb"); // reading through a link harms nobody
    ASSERT_NE(through, nullptr);
    EXPECT_EQ(std::fgetc(through), 'v');
    std::fclose(through);
    fs::remove(log);
    for (const char* mode : {"w", "a", "ab"}) {
        std::FILE* f = tn::OpenInPlace(log, mode);
        ASSERT_NE(f, nullptr) << mode;
        std::fputs("x", f);
        std::fclose(f);
    }
    EXPECT_EQ(Slurp(log), "xxx");
    EXPECT_EQ(tn::OpenInPlace(log, "wx"), nullptr); // exclusive: the file exists
    std::FILE* r = tn::OpenInPlace(log, "r");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::fgetc(r), 'x');
    std::fclose(r);
}

TEST_F(FileIo, PrivateTempDirIsOursAloneAndGoesWithItsFiles) {
    fs::path kept;
    {
        tn::PrivateTempDir scratch("tn_fileio_scratch");
        ASSERT_FALSE(scratch.path().empty());
        struct stat st {};
        ASSERT_EQ(::lstat(scratch.path().c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_NE(scratch.path().filename().string(), "tn_fileio_scratch-XXXXXX");
        ASSERT_TRUE(tn::WriteFileAtomic(scratch.path() / "slide.jpg", "j", 1));
        kept = scratch.path();
    }
    EXPECT_FALSE(fs::exists(kept));
}

// A process killed before it removed its folder leaves it behind; the next folder of that
// prefix takes it away, and nothing that is not such a folder of a process that is gone.
TEST_F(FileIo, APrivateTempDirLeftByAKilledProcessIsRemovedByTheNext) {
    const char* old = std::getenv("TMPDIR");
    const std::string kept = old ? old : "";
    ::setenv("TMPDIR", dir_.c_str(), 1);
    int pipefd[2];
    ASSERT_EQ(::pipe(pipefd), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        tn::PrivateTempDir scratch("tn_killed");
        const std::string name = scratch.path().filename().string();
        if (::write(pipefd[1], name.data(), name.size()) < 0) ::_exit(1);
        ::close(pipefd[1]);
        ::kill(::getpid(), SIGKILL);
    }
    ::close(pipefd[1]);
    char name[256] = {};
    ASSERT_GT(::read(pipefd[0], name, sizeof name - 1), 0);
    ::close(pipefd[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const fs::path left = dir_ / name;
    ASSERT_TRUE(fs::is_directory(left)) << "left behind by the killed process";
    ASSERT_TRUE(tn::WriteFileAtomic(left / "fort.11", "x", 1));
    const std::string gone = std::to_string(child);
    // Not taken: a link of that name, a folder others may enter, one of a live process.
    fs::create_directory(dir_ / "elsewhere");
    fs::create_directory_symlink(dir_ / "elsewhere", dir_ / ("tn_killed-" + gone + "-linked"));
    fs::create_directory(dir_ / ("tn_killed-" + gone + "-opened"));
    fs::permissions(dir_ / ("tn_killed-" + gone + "-opened"), fs::perms(0755));
    fs::create_directory(dir_ / ("tn_killed-" + std::to_string(::getppid()) + "-living"));
    fs::permissions(dir_ / ("tn_killed-" + std::to_string(::getppid()) + "-living"), fs::perms(0700));
    {
        tn::PrivateTempDir next("tn_killed");
        ASSERT_FALSE(next.path().empty());
        EXPECT_NE(next.path().filename().string().find("tn_killed-" + std::to_string(::getpid()) + "-"),
                  std::string::npos);
    }
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::is_symlink(dir_ / ("tn_killed-" + gone + "-linked")));
    EXPECT_TRUE(fs::is_directory(dir_ / "elsewhere"));
    EXPECT_TRUE(fs::is_directory(dir_ / ("tn_killed-" + gone + "-opened")));
    EXPECT_TRUE(fs::is_directory(dir_ / ("tn_killed-" + std::to_string(::getppid()) + "-living")));
    if (old)
        ::setenv("TMPDIR", kept.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

// Code runs only from files and folders that nobody but the user or root may change.
TEST_F(FileIo, WhyNotTrustedNamesOwnerAndWriteBits) {
    const fs::path lib = dir_ / "p.so";
    ASSERT_TRUE(tn::WriteFileAtomic(lib, "x", 1));
    struct Case {
        mode_t mode;
        bool foreign;
        const char* why; // empty: trusted
    } cases[] = {{0644, false, ""},
                 {0755, false, ""},
                 {0664, false, "writable by its group"},
                 {0646, false, "writable by every user"},
                 {0644, true, "owned by user 65534"}};
    for (const Case& c : cases) {
        if (c.foreign && !tn::test::CanActAsOtherUser()) continue;
        ASSERT_EQ(::chmod(lib.c_str(), c.mode), 0);
        ASSERT_EQ(::chown(lib.c_str(), c.foreign ? tn::test::kOtherUid : ::geteuid(), ::getegid()), 0);
        const int fd = ::open(lib.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_EQ(tn::WhyNotTrusted(fd, false), c.why) << std::oct << c.mode;
        EXPECT_EQ(tn::WhyNotTrusted(fd, true), "no folder");
        ::close(fd);
    }
    const int folder = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_EQ(tn::WhyNotTrusted(folder, true), "");
    EXPECT_EQ(tn::WhyNotTrusted(folder, false), "no regular file");
    ::close(folder);
    EXPECT_EQ(tn::WhyNotTrusted(-1, false), "cannot be opened");
}

TEST_F(FileIo, FindFileNoCasePrefersExactName) {
    std::ofstream(dir_ / "Model.XML") << "x";
    EXPECT_EQ(tn::FindFileNoCase(dir_ / "Model.XML"), dir_ / "Model.XML");
    EXPECT_EQ(tn::FindFileNoCase(dir_ / "model.xml"), dir_ / "Model.XML");
    EXPECT_TRUE(tn::FindFileNoCase(dir_ / "model.xm").empty());
    EXPECT_TRUE(tn::FindFileNoCase(dir_ / "nofolder" / "model.xml").empty());
    std::ofstream(dir_ / "model.xml") << "y";
    EXPECT_EQ(tn::FindFileNoCase(dir_ / "model.xml"), dir_ / "model.xml");
}

TEST(FileIoText, SaveTemporaryNamesAreOursAndOfOneTarget) {
    struct Case {
        const char* name;
        const char* target;
        bool is;
    } cases[] = {
        {"demo.mshx.tmp1a2b3c", "demo.mshx", true},
        {"demo.gscx.tmp264cc3.tmp86649c", "demo.gscx", true}, // a temporary saved through AtomicFile
        {"demo.gscx.tmp264cc3", "demo.gscx.tmp264cc3", false},
        {"demo.mshx.tmpABCDEF", "demo.mshx", true},
        {"demo.mshx.tmp1a2b3", "demo.mshx", false},   // five digits
        {"demo.mshx.tmp1a2b3cd", "demo.mshx", false}, // seven
        {"demo.mshx.tmp1a2g3c", "demo.mshx", false},  // not hex
        {"demo.mshx.tmp", "demo.mshx", false},
        {"demo.mshx.tmp1a2b3c", "demo.msh", false},   // another file's
        {"xdemo.mshx.tmp1a2b3c", "demo.mshx", false},
        {"demo.mshx", "demo.mshx", false},
        {".tmp1a2b3c", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tn::IsSaveTemporaryOf(c.name, c.target), c.is) << c.name << " of " << c.target;
}

TEST_F(FileIo, StaleTemporariesGoButHeldOnesAndOthersStay) {
    const fs::path target = dir_ / "demo.mshx";
    auto put = [&](const char* name) { std::ofstream(dir_ / name) << "x"; };
    put("demo.mshx");
    put("demo.mshx.tmp1a2b3c");
    put("demo.mshx.tmp1a2b3c.tmp4d5e6f");
    put("demo.gscx.tmp1a2b3c");
    put("demo.mshx.tmpzzzzzz");
    fs::create_symlink(dir_ / "demo.mshx", dir_ / "demo.mshx.tmp00beef");
    // A save under way holds its temporary until it bears the target's name.
    tn::AtomicFile live(target);
    ASSERT_TRUE(live.open());
    std::fputs("new", live.file());

    EXPECT_EQ(tn::RemoveStaleTemporaries(target), 2);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir_))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    ASSERT_EQ(left.size(), 5u);
    EXPECT_EQ(left[0], "demo.gscx.tmp1a2b3c");
    EXPECT_EQ(left[1], "demo.mshx");
    EXPECT_TRUE(tn::IsSaveTemporaryOf(left[2], "demo.mshx")) << left[2]; // the live save's or the link
    EXPECT_EQ(left[4], "demo.mshx.tmpzzzzzz");
    EXPECT_TRUE(fs::is_symlink(dir_ / "demo.mshx.tmp00beef"));
    ASSERT_TRUE(live.commit());
    EXPECT_EQ(Slurp(target), "new");

    // While another holds the owner (the project of a set saved together) nothing goes.
    put("demo.mshx.tmp777777");
    put("demo.gscx");
    const int owner = ::open((dir_ / "demo.gscx").c_str(), O_RDWR | O_CLOEXEC);
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(owner, F_OFD_SETLK, &l), 0);
    EXPECT_EQ(tn::RemoveStaleTemporaries(target, dir_ / "demo.gscx"), 0);
    ::close(owner);
    EXPECT_EQ(tn::RemoveStaleTemporaries(target, dir_ / "demo.gscx"), 1);
}

TEST(FileIoText, PathFromTextTurnsBackslashes) {
    EXPECT_EQ(tn::PathFromText("data\\cast\\a.dat"), fs::path("data/cast/a.dat"));
    EXPECT_EQ(tn::PathFromText("/abs/b.dat"), fs::path("/abs/b.dat"));
}

} // namespace
