#include "platform/base/fileio.h"

#include "platform/base/numfmt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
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

TEST_F(FileIo, SavingThroughASymlinkKeepsTheLink) {
    fs::create_directory(dir_ / "real");
    ASSERT_TRUE(tn::WriteFileAtomic(dir_ / "real" / "cfg.xml", "old", 3));
    fs::create_symlink("real/cfg.xml", dir_ / "cfg.xml");
    ASSERT_TRUE(tn::WriteFileAtomic(dir_ / "cfg.xml", "new", 3));
    EXPECT_TRUE(fs::is_symlink(dir_ / "cfg.xml"));
    EXPECT_EQ(Slurp(dir_ / "real" / "cfg.xml"), "new");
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

TEST(FileIoText, PathFromTextTurnsBackslashes) {
    EXPECT_EQ(tn::PathFromText("data\\cast\\a.dat"), fs::path("data/cast/a.dat"));
    EXPECT_EQ(tn::PathFromText("/abs/b.dat"), fs::path("/abs/b.dat"));
}

} // namespace
