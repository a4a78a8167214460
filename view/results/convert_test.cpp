// Converting result sets on real folders: which files are converted and in which order, that
// the bytes survive a round trip, and that no failure loses or half-replaces a file.
#include <gtest/gtest.h>

#include "common/io/filezif.h"
#include "platform/base/fileio.h"
#include "view/results/convert.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadAll(const fs::path& p) {
    Bytes b;
    tn::ReadFileBytes(p, b);
    return b;
}

// The stream of a file in either form.
Bytes Decode(const fs::path& p) {
    Bytes out;
    ZIF_FILE* z = ZifOpen(p, ZIF_READ, 0, 0);
    if (!z) return out;
    uint8_t buf[65536];
    for (std::size_t n; (n = ZifRead(buf, 1, sizeof buf, z)) > 0;)
        out.insert(out.end(), buf, buf + n);
    ZifClose(z);
    return out;
}

void Write(const fs::path& p, const Bytes& b, int packed) {
    ZIF_FILE* z = ZifOpen(p, ZIF_WRITE, packed, 0);
    ASSERT_NE(z, nullptr);
    if (!b.empty()) {
        ASSERT_EQ(ZifWrite(b.data(), 1, b.size(), z), b.size());
    }
    ASSERT_EQ(ZifClose(z), 0);
}

// Half noise, half runs, so blocks compress unevenly.
Bytes Content(std::size_t size, unsigned seed) {
    std::mt19937 g(seed);
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i)
        b[i] = (i / 4096) % 2 ? uint8_t(g()) : uint8_t(i / 4096);
    return b;
}

// Every file of a folder with its bytes.
std::map<std::string, Bytes> Snapshot(const fs::path& dir) {
    std::map<std::string, Bytes> m;
    for (const auto& e : fs::directory_iterator(dir))
        m[e.path().filename().string()] = ReadAll(e.path());
    return m;
}

std::vector<std::string> Names(const std::vector<CConvertJob>& jobs) {
    std::vector<std::string> n;
    for (const CConvertJob& j : jobs)
        n.push_back(fs::path(j.m_source).filename().string() + ">" +
                    fs::path(j.m_target).filename().string());
    return n;
}

class Convert : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("convert_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        folder = dir.string() + "/";
        tn::fault::Reset();
    }
    void TearDown() override {
        tn::fault::Reset();
        fs::remove_all(dir);
    }
    // A plain project: case.rlt with two cycles of summaries, frames, one air-pressure file,
    // one progress frame and a file that belongs to no conversion.
    void MakePlainCase() {
        Write(dir / "case.rlt", {'0', '1', '0', '0', '0', '2', '\n'}, 0);
        for (const char* f : {"case0001.tcs", "case0002.tcs", "case.inf"})
            Write(dir / f, Content(100, 1), 0);
        Write(dir / "case0001.tqf", Content(5 << 20, 2), 0); // two blocks when packed
        Write(dir / "case0002.tqf", Content(3000, 3), 0);
        Write(dir / "case0001.aem", Content(0, 4), 0);
        Write(dir / "case_a.tqr", Content(70000, 5), 0);
    }
    fs::path dir;
    std::string folder;
};

TEST_F(Convert, PlainCaseConvertsInOrderAndLeavesSummariesAndStrangers) {
    MakePlainCase();
    EXPECT_EQ(Names(ListConvertJobs(folder, "case", 0)),
              (std::vector<std::string>{"case0001.tqf>case0001.tqfx", "case0001.aem>case0001.aemx",
                                        "case0002.tqf>case0002.tqfx", "case_a.tqr>case_a.tqrx"}));
    const auto before = Snapshot(dir);
    std::string report;
    ASSERT_EQ(ConvertResultSet(folder + "case.rlt", 1, &report), 1) << report;
    EXPECT_EQ(report, "");
    const auto after = Snapshot(dir);
    std::vector<std::string> names;
    for (const auto& [n, b] : after)
        names.push_back(n);
    EXPECT_EQ(names,
              (std::vector<std::string>{"case.inf", "case.rltx", "case0001.aemx", "case0001.tcs",
                                        "case0001.tqfx", "case0002.tcs", "case0002.tqfx", "case_a.tqrx"}));
    EXPECT_EQ(after.at("case.rltx"), before.at("case.rlt")); // moved, not converted
    EXPECT_EQ(after.at("case0001.tcs"), before.at("case0001.tcs"));
    for (const char* f : {"case0001.tqf", "case0001.aem", "case0002.tqf", "case_a.tqr"}) {
        const fs::path packed = dir / (std::string(f) + "x");
        EXPECT_EQ(Decode(packed), before.at(f)) << f;
        ZIF_FILE* z = ZifOpen(packed, ZIF_READ, 0, 0);
        EXPECT_EQ(ZifIsCompressed(z), 1) << f;
        ZifClose(z);
    }

    // And back: every plain file byte for byte as it was.
    ASSERT_EQ(ConvertResultSet(folder + "case.rltx", 0, &report), 1) << report;
    EXPECT_EQ(Snapshot(dir), before);
}

TEST_F(Convert, ProjectsThatNeedNoWorkOrAreNoProjects) {
    MakePlainCase();
    const auto before = Snapshot(dir);
    // Already plain: 1, nothing touched; neither form: 0, nothing touched.
    for (const char* path : {"case.rlt", "case.RLT"})
        EXPECT_EQ(ConvertResultSet(folder + path, 0), 1) << path;
    for (const char* path : {"case.tqf", "case", "case.rltz"})
        EXPECT_EQ(ConvertResultSet(folder + path, 1), 0) << path;
    EXPECT_EQ(Snapshot(dir), before);

    // A project without companions only takes its new extension.
    fs::remove_all(dir);
    fs::create_directories(dir);
    Write(dir / "lone.rltx", {'x'}, 0);
    EXPECT_EQ(ConvertResultSet(folder + "lone.rltx", 0), 1);
    EXPECT_TRUE(fs::exists(dir / "lone.rlt"));
    EXPECT_FALSE(fs::exists(dir / "lone.rltx"));
}

TEST_F(Convert, CycleNumbersComeFromSummariesElseFinalFrames) {
    struct Case {
        std::vector<const char*> files;
        int packed;
        int found;
        std::vector<int32_t> cycles;
    };
    const Case cases[] = {
        {{"case0003.tcs", "case0001.tcs", "case0009.tqf"}, 0, 1, {1, 3}},
        {{"case0002.tqf", "case0010.tqf", "case0004.tqfx"}, 0, 1, {2, 10}},
        {{"case0002.tqf", "case0004.tqfx"}, 1, 1, {4}},
        {{"case.tqf", "case3.tcs", "case0003.tcs"}, 0, 1, {3}}, // one cycle, two spellings
        {{"caseX.tcs"}, 0, 1, {0}},
        {{"other0001.tqf"}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* f : c.files)
            Write(dir / f, {}, 0);
        std::vector<int32_t> list{99};
        EXPECT_EQ(ListCycleNumbers(folder, "case", c.packed, list), c.found) << c.files[0];
        EXPECT_EQ(list, c.cycles) << c.files[0];
    }
    // Without summaries the packed frames give the cycles, and the old uncycled frame and the
    // geometry file go too.
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* f : {"p.fsx", "p.tqfx", "p0002.tqfx", "p0002.aemx", "p0002.tqf", "p0001_001.tqrx"})
        Write(dir / f, {}, 0);
    EXPECT_EQ(Names(ListConvertJobs(folder, "p", 1)),
              (std::vector<std::string>{"p.fsx>p.fse", "p.tqfx>p.tqf", "p0002.tqfx>p0002.tqf",
                                        "p0002.aemx>p0002.aem", "p0001_001.tqrx>p0001_001.tqr"}));
}

TEST_F(Convert, ContentAlreadyInTheTargetFormIsCopiedUnchanged) {
    // A plain file under a packed name, and a packed file under a plain name.
    const Bytes plain = Content(9000, 7);
    Write(dir / "a.tqrx", plain, 0);
    Write(dir / "b.tqr", plain, 1);
    const Bytes packedBytes = ReadAll(dir / "b.tqr");
    EXPECT_EQ(ConvertResultFile(folder + "a.tqrx", folder + "a.tqr", 0), 1);
    EXPECT_EQ(ReadAll(dir / "a.tqr"), plain);
    EXPECT_EQ(ConvertResultFile(folder + "b.tqr", folder + "b.tqrx", 1), 1);
    EXPECT_EQ(ReadAll(dir / "b.tqrx"), packedBytes);
    // In place: the one copy is replaced atomically, never removed first.
    EXPECT_EQ(ConvertResultFile(folder + "a.tqrx", folder + "A.TQRX", 1), 1);
    EXPECT_EQ(Decode(dir / "A.TQRX"), plain);
}

TEST_F(Convert, AFailingJobLeavesEverySourceAndNoLeftovers) {
    MakePlainCase();
    // The last job's target exists already (a file nobody converted): it is neither replaced
    // nor removed, and the jobs before it are undone.
    Write(dir / "case_a.tqrx", {'k', 'e', 'e', 'p'}, 0);
    const auto before = Snapshot(dir);
    std::string report;
    EXPECT_EQ(ConvertResultSet(folder + "case.rlt", 1, &report), 0);
    EXPECT_NE(report.find("case_a.tqr: the target exists"), std::string::npos) << report;
    EXPECT_EQ(Snapshot(dir), before);

    // A damaged packed source (a block cut short) fails rather than converting what it reads.
    fs::remove_all(dir);
    fs::create_directories(dir);
    Write(dir / "d.rltx", {'p'}, 0);
    Write(dir / "d0001.tqfx", Content(6 << 20, 9), 1);
    Write(dir / "d0001.aemx", Content(1000, 9), 1);
    const uintmax_t size = fs::file_size(dir / "d0001.tqfx");
    fs::resize_file(dir / "d0001.tqfx", size - 5000);
    const auto damaged = Snapshot(dir);
    report.clear();
    EXPECT_EQ(ConvertResultSet(folder + "d.rltx", 0, &report), 0);
    EXPECT_NE(report.find("d0001.tqfx: the file is"), std::string::npos) << report;
    EXPECT_EQ(Snapshot(dir), damaged);
}

// A runner whose user cancels once the first job is done.
int CancelAfterFirst(CJob** jobs, int count, int) {
    const int first = TNJOBLOG_RunJobs(jobs, 1);
    theLog.RequestCancel();
    return first + TNJOBLOG_RunJobs(jobs + 1, count - 1);
}

TEST_F(Convert, ACancelledRunLeavesTheSetAsItWas) {
    MakePlainCase();
    const auto before = Snapshot(dir);
    TNJOBLOG_SetDialogRunner(&CancelAfterFirst);
    std::string report;
    const int ok = ConvertResultSet(folder + "case.rlt", 1, &report);
    TNJOBLOG_SetDialogRunner(nullptr);
    EXPECT_EQ(ok, 0);
    EXPECT_NE(report.find("cancelled"), std::string::npos) << report;
    EXPECT_EQ(Snapshot(dir), before); // the first job's target is gone again
}

TEST_F(Convert, WriteFailureAtAnyPointKeepsTheOldSetWhole) {
    // A small set, written with the Nth write failing, for every N until a run gets through.
    Write(dir / "w.rlt", {'p'}, 0);
    Write(dir / "w0001.tcs", {}, 0);
    Write(dir / "w0001.tqf", Content(300000, 11), 0);
    Write(dir / "w0001_001.tqr", Content(5000, 12), 0);
    const auto before = Snapshot(dir);
    int n = 1;
    for (; n < 200; ++n) {
        tn::fault::Inject(tn::fault::Op::Write, n);
        const int ok = ConvertResultSet(folder + "w.rlt", 1);
        tn::fault::Reset();
        if (ok) break;
        ASSERT_EQ(Snapshot(dir), before) << "write " << n;
    }
    ASSERT_LT(n, 200);
    EXPECT_TRUE(fs::exists(dir / "w.rltx"));
    EXPECT_EQ(Decode(dir / "w0001.tqfx"), before.at("w0001.tqf"));
    EXPECT_EQ(Decode(dir / "w0001_001.tqrx"), before.at("w0001_001.tqr"));
}

} // namespace
