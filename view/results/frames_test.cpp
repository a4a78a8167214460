// Frame files, result availability, the cycle and frame lists, side files and the open
// sequence over the generator's result folders.
#include <gtest/gtest.h>

#include "platform/base/usermsg.h"
#include "view/results/postservices.h"
#include "view/results/resultproject.h"
#include "view/results/results_testutil.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

using namespace resultstest;
namespace fs = std::filesystem;

namespace {

struct RecordingHost : tn::view::IResultHost {
    std::vector<std::string> calls;
    void StopFolderWatcher() override { calls.push_back("stop"); }
    void StartFolderWatcher(const std::string& d) override { calls.push_back("watch " + d); }
    void CloseDocumentWindows() override { calls.push_back("close"); }
    void SetApplicationTitle(const std::string& t) override { calls.push_back("title " + t); }
    void AddToRecentFiles(const std::string&) override { calls.push_back("recent"); }
    void FillSensorList() override { calls.push_back("sensors"); }
    void NewResultDocument() override { calls.push_back("document"); }
    void UpdateFromDocument(int code) override { calls.push_back("update " + std::to_string(code)); }
};

struct HostScope {
    RecordingHost host;
    HostScope() { tn::view::SetResultHost(&host); }
    ~HostScope() {
        tn::view::SetResultHost(nullptr);
        CloseResultProject();
    }
};

const unsigned char kNoFlags[100] = {};

} // namespace

TEST(FrameFile, SlotOffsetsFollowTheLayoutOfEachSlot) {
    for (const char* name : {"frames/mixed.tqr", "frames/mixed.tqrx"}) {
        CResFile f;
        int count = 7;
        ASSERT_EQ(f.Open(Generated(name), kNoFlags, count, 13, 2, 3, 4), 1) << name;
        EXPECT_EQ(count, 100);
        EXPECT_STREQ(f.version, "010002");
        EXPECT_EQ(f.slotOffsets[0], 242);
        EXPECT_EQ(f.slotOffsets[1], 242 + 4 * 13); // after the 13 cast-cell values of slot 0
        EXPECT_EQ(f.slotOffsets[2], 0);
        EXPECT_EQ(f.time, 1.5f);
        EXPECT_EQ(f.filledFraction, 0.5f);
        EXPECT_EQ(f.solidifiedFraction, 0.25f);
        EXPECT_EQ(f.cycleIndex, -1);
    }
}

TEST(FrameFile, RefusedFiles) {
    struct Case {
        const char* name;
        int expectedCount; // the caller's count after the call
    } cases[] = {
        {"frames/offbyone.tqr", 100},  // nx differs from the mesh by one cell
        {"frames/count101.tqr", 7},    // more slots than the flag table
        {"frames/truncated.tqr", 100}, // the last slot ends past the file
        {"frames/extra.tqr", 100},     // a cast-cell block more than the header marks
        {"frames/short.tqr", 100},     // shorter than its header
        {"frames/none.tqr", 7},
    };
    for (const Case& c : cases) {
        CResFile f;
        int count = 7;
        EXPECT_EQ(f.Open(Generated(c.name), kNoFlags, count, 13, 2, 3, 4), 0) << c.name;
        EXPECT_EQ(count, c.expectedCount) << c.name;
    }
    CResFile headerOnly;
    int count = 7;
    EXPECT_EQ(headerOnly.Open(Generated("frames/headeronly.tqr"), kNoFlags, count, 13, 2, 3, 4), 0);
}

TEST(FrameFile, FinalTypeSlotsAndAvailabilityTables) {
    struct Case {
        int type, slot;
    } slots[] = {{3, 8},   {6, 9},   {16, 10}, {23, 11}, {24, 12},
                 {43, 28}, {54, 17}, {64, 27}, {0, 89},  {65, 89}};
    for (const Case& c : slots)
        EXPECT_EQ(FinalTypeSlot(c.type), c.slot) << c.type;
    AvailabilityTable t;
    BuildProgressAvailabilityTable(t);
    EXPECT_EQ(t[8][0] + t[8][17], 2);
    EXPECT_EQ(t[77][77] + t[77][0], 2);
    int needs20 = 0;
    for (int s = 0; s < 100; ++s)
        needs20 += t[20][s];
    EXPECT_EQ(needs20, 0);
    BuildFinalAvailabilityTable(t);
    EXPECT_EQ(t[45][80] + t[53][88] + t[10][6] + t[10][7], 4);
}

TEST(ResultAvailability, ByTheSlotsOfEachFrame) {
    CResultProject p;
    ASSERT_EQ(p.Load(Generated("v2/cast_Res/cast.rltx"), 0), 1);
    // Final file: slots 0-5, 8, 10, 16, 28 (cycle 1), 80.
    struct Final {
        int type, available;
    } finals[] = {{0, 1},  {1, 1},  {4, 1},  {31, 1}, {3, 1},  {7, 1},  {8, 1},  {9, 1},  {10, 0},
                  {11, 1}, {12, 1}, {16, 1}, {17, 1}, {23, 0}, {43, 1}, {45, 1}, {46, 0}, {29, 1},
                  {30, 1}, {38, 1}, {39, 0}, {37, 0}, {32, 0}, {25, 0}, {54, 0}};
    for (const Final& f : finals)
        EXPECT_EQ(p.IsResultAvailable(f.type, 0, 0), f.available) << "final " << f.type;
    // Progress frames: slots 0-5, 50, 51.
    ASSERT_EQ(p.cycleFrames.size(), 2u);
    struct Progress {
        int type, available;
    } progress[] = {{0, 1}, {1, 1}, {2, 1}, {3, 0}, {11, 0}, {20, 0}, {50, 1}, {51, 1}, {52, 0}};
    for (const Progress& c : progress)
        EXPECT_EQ(p.IsResultAvailable(c.type, 1, 1), c.available) << "progress " << c.type;
    EXPECT_EQ(p.IsResultAvailable(3, 1, 0), 1); // only the first frame holds slot 12
    EXPECT_EQ(p.IsResultAvailable(0, 1, 2), 0); // beyond the frames of the cycle
    EXPECT_EQ(p.IsResultAvailable(0, 2, 0), 0);
}

TEST(ResultAvailability, HeaderlessFramesTakeTheDefaultSlotLists) {
    CResultProject p;
    ASSERT_EQ(p.Load(Generated("v0/cast_Res/cast.rlt"), 0), 1);
    ASSERT_TRUE(p.finalFrame);
    EXPECT_STREQ(p.finalFrame->version, "010000");
    EXPECT_EQ(p.IsResultAvailable(1, 0, 0), 1);  // slot 2
    EXPECT_EQ(p.IsResultAvailable(11, 0, 0), 1); // slot 1
    EXPECT_EQ(p.IsResultAvailable(16, 0, 0), 0); // never in a version "010000" project
    EXPECT_EQ(p.IsResultAvailable(2, 0, 0), 0);  // slot 5 absent
    ASSERT_EQ(p.cycleFrames.size(), 2u);
    EXPECT_EQ(p.IsResultAvailable(2, 1, 1), 1);
    EXPECT_EQ(p.cycleFrames[0]->time, 1.0f);
    // Version "010000": no cycle digits in names.
    EXPECT_EQ(p.MakeFramePath(".tqf", 1, 1), p.GetDirectory() + "cast.tqf");
}

TEST(FrameLists, CyclesFramesAndSideFiles) {
    CResultProject p;
    tn::UserMessageRecorder messages;
    ASSERT_EQ(p.Load(Generated("v2/cast_Res/cast.rltx"), 0), 1);
    EXPECT_TRUE(messages.ids().empty());
    EXPECT_EQ(p.cycleNumbers, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(p.MakeFramePath(".tqfx", 1, 0), p.GetDirectory() + "cast0001.tqfx");
    ASSERT_EQ(p.progressFrames.size(), 5u);
    // Sorted by the times in their headers, not by name; cycles from the names, the one
    // without a cycle from its time (45 s with CYCLE_TIME 20: cycle 3).
    const float times[] = {2, 5, 25, 41, 45};
    const int cycles[] = {0, 0, 1, 2, 2};
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(p.progressFrames[n]->time, times[n]);
        EXPECT_EQ(p.progressFrames[n]->cycleIndex, cycles[n]) << n;
    }
    ASSERT_EQ(p.cycleFrames.size(), 2u);
    EXPECT_EQ(p.cycleFrames[0]->time, 2.0f);
    EXPECT_EQ(p.progressSlotPresence[50], 1);
    EXPECT_EQ(p.progressSlotPresence[6], 0);
    EXPECT_EQ(p.sideFileFlags[kSideTvf], 1);
    EXPECT_EQ(p.sideFileFlags[kSideTcs], 1);
    EXPECT_EQ(p.sideFileFlags[kSidePtc], 1);
    EXPECT_EQ(p.sideFileFlags[kSideClp], 0);
    EXPECT_EQ(p.sideFileFlags[kSideMicrostructure], 1);
    EXPECT_EQ(p.criticalSolidFractions, (std::vector<float>{0.3f, 0.5f, 0.7f}));
    EXPECT_EQ(p.vectorSkip[0], 1);

    p.SetCurrentCycle(2);
    EXPECT_EQ(p.currentCycle, 2);
    ASSERT_TRUE(p.finalFrame);
    EXPECT_EQ(fs::path(p.finalFrame->path).filename(), "cast0002.tqfx");
    ASSERT_EQ(p.cycleFrames.size(), 1u);
    EXPECT_EQ(p.cycleFrames[0]->time, 25.0f);
    EXPECT_EQ(p.sideFileFlags[kSidePtc], 0); // only cycle 1 has particles
    p.SetCurrentCycle(3);
    EXPECT_EQ(p.cycleFrames.size(), 2u);
}

TEST(FrameLists, AssignedCyclesStopAtTheLastCycleNumber) {
    CResultProject p;
    p.properties = std::make_unique<CProperty>();
    p.properties->SetFloat("CYCLE_TIME", 10.0f);
    p.cycleNumbers = {1, 2};
    for (float t : {95.0f, 10.0f, 10.5f}) {
        auto f = std::make_unique<CResFile>();
        f->time = t;
        p.progressFrames.push_back(std::move(f));
    }
    p.AssignFrameCycles();
    EXPECT_EQ(p.progressFrames[0]->cycleIndex, 2);
    EXPECT_EQ(p.progressFrames[1]->cycleIndex, 0);
    EXPECT_EQ(p.progressFrames[2]->cycleIndex, 1);
}

TEST(FrameLists, PlungerLogAndItsInterpolation) {
    CResultProject p;
    ASSERT_EQ(p.Load(Generated("v2/cast_Res/cast.rltx"), 0), 1);
    std::FILE* f = std::fopen(Generated("v2/cast_Res/cast.plg").c_str(), "rb");
    ASSERT_EQ(p.ReadProgressLog(f), 1);
    ASSERT_EQ(p.plungerLog.size(), 2u); // 40 bytes: two records, 8 bytes left over
    EXPECT_FLOAT_EQ(p.PlungerTipPosition(1, 0.5f), 20.0f);
    EXPECT_FLOAT_EQ(p.PlungerTipPosition(1, -3.0f), 10.0f); // before the first point
    EXPECT_FLOAT_EQ(p.PlungerTipPosition(1, 0.0f), 10.0f);
    EXPECT_FLOAT_EQ(p.PlungerTipPosition(1, 7.0f), 30.0f); // after the last
    EXPECT_EQ(p.PlungerTipPosition(2, 0.5f), 0.0f);        // no record of that cycle
    // A time that is no number found no point before it and read the one before the first.
    EXPECT_FLOAT_EQ(p.PlungerTipPosition(1, std::numeric_limits<float>::quiet_NaN()), 10.0f);
    const float x1[] = {4.0f}, y1[] = {9.0f};
    EXPECT_EQ(InterpolateLinear(x1, y1, 1, 100.0f), 9.0f);
}

TEST(FrameLists, TiltAndCentrifugalSeries) {
    CResultProject p;
    ASSERT_EQ(p.Load(Generated("v2/cast_Res/cast.rltx"), 0), 1);
    EXPECT_EQ(p.tiltSeries.records.size(), 2u);
    EXPECT_EQ(p.tiltSeries.angleVaries, 1);
    ASSERT_EQ(p.centrifugalSeries.records.size(), 2u); // the text form
    EXPECT_EQ(p.centrifugalSeries.records[1].time, 2.5f);
}

TEST(FrameLists, SideFilesMatchTheProjectNameLiterally) {
    const fs::path dir = fs::temp_directory_path() / ("sidefiles_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "a[1]_Res");
    fs::copy(Generated("v2/cast_Res/cast.rltx"), dir / "a[1]_Res" / "a[1].rltx");
    fs::copy(Generated("v2/cast.mshx"), dir / "a[1].mshx");
    std::ofstream(dir / "a[1]_Res" / "a1.rcm") << "x";    // a pattern would match this
    std::ofstream(dir / "a[1]_Res" / "A[1]x.SFR") << "x"; // case-blind after no exact name
    CResultProject p;
    ASSERT_EQ(p.Load((dir / "a[1]_Res" / "a[1].rltx").string(), 0), 1);
    EXPECT_EQ(p.GetName(), "a[1]");
    EXPECT_EQ(p.FindSideFile("rcm"), "");
    EXPECT_EQ(p.FindSideFile("sfr"), (dir / "a[1]_Res" / "A[1]x.SFR").string());
    EXPECT_EQ(p.sideFileFlags[kSideRcm], 0);
    EXPECT_EQ(p.sideFileFlags[kSideSfr], 1);
    fs::remove_all(dir);
}

TEST(OpenProject, OpensAPackedProjectWhoseMeshIsPlainInTheParentFolder) {
    HostScope scope;
    tn::UserMessageRecorder messages;
    const std::string path = Generated("v1/cast_Res/cast.RLTX");
    fs::copy_file(Generated("v1/cast_Res/cast.rltx"), path, fs::copy_options::overwrite_existing);
    ASSERT_EQ(CResultProject::OpenProject(path), 1);
    fs::remove(path);
    ASSERT_TRUE(theResultProject);
    EXPECT_EQ(theResultProject->IsPacked(), 1);
    ASSERT_TRUE(theResultProject->mesh);
    EXPECT_TRUE(messages.ids().empty());
    const std::vector<std::string> expected = {
        "stop",     "close",    "title " + theResultProject->GetShortTitle(), "recent", "sensors",
        "document", "update 9", "watch " + theResultProject->GetDirectory()};
    EXPECT_EQ(scope.host.calls, expected);
    EXPECT_EQ(tn::view::GetAppName(), theResultProject->GetShortTitle());
    // The contour defaults from the project's temperatures.
    const tagCONTOURINFO& c = theResultProject->contour.progressEntries[0];
    EXPECT_EQ(c.maxUser, 700.0f);
    EXPECT_EQ(c.minUser, 555.0f);
    EXPECT_EQ(theResultProject->contour.progressEntries[3].vof, 0.001f);
}

TEST(OpenProject, RefusalsLeaveWhatTheyMust) {
    HostScope scope;
    ASSERT_EQ(CResultProject::OpenProject(Generated("v2/cast_Res/cast.rltx")), 1);
    CResultProject* open = theResultProject;
    {
        tn::UserMessageRecorder messages;
        EXPECT_EQ(CResultProject::OpenProject(Generated("v2/cast_Res/cast.txt")), 0);
        EXPECT_EQ(messages.ids(), std::vector<unsigned>{59410});
        EXPECT_EQ(theResultProject, open); // still open
    }
    // A version the reader does not know passes the pre-check and leaves no project.
    const fs::path odd = fs::path(Generated("v2/cast_Res/odd.rlt"));
    std::ofstream(odd) << "010003\nodd\n1\n1\n1\n1 1 1\ncasting\n255\n";
    fs::copy_file(Generated("v2/cast.mshx"), fs::path(Generated("v2/odd.mshx")),
                  fs::copy_options::overwrite_existing);
    {
        tn::UserMessageRecorder messages;
        EXPECT_EQ(CResultProject::OpenProject(odd.string()), 0);
        EXPECT_EQ(messages.ids(), std::vector<unsigned>{59410});
        EXPECT_EQ(theResultProject, nullptr);
    }
    {
        tn::UserMessageRecorder messages;
        EXPECT_EQ(CResultProject::OpenProject(Generated("v2/cast_Res/missing.rlt")), 0);
        EXPECT_EQ(messages.ids(), std::vector<unsigned>{59400});
    }
    fs::remove(odd);
    fs::remove(Generated("v2/odd.mshx"));
}

TEST(OpenProject, TitleAndSkipFactors) {
    const fs::path dir =
        fs::temp_directory_path() / ("a_folder_with_a_rather_long_name_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "cast_Res");
    fs::copy(Generated("v2/cast_Res/cast.rltx"), dir / "cast_Res" / "cast.rltx");
    fs::copy(Generated("v2/cast.mshx"), dir / "cast.mshx");
    CResultProject p;
    ASSERT_EQ(p.Load((dir / "cast_Res" / "cast.rltx").string(), 0), 1);
    const std::string d = p.GetDirectory();
    ASSERT_GE(d.size(), 36u);
    EXPECT_EQ(p.GetShortTitle(), d.substr(0, 8) + "..." + d.substr(d.size() - 15) + "cast");
    fs::remove_all(dir);
}

TEST(SlotData, CastCellChunksAndShortSlots) {
    struct Case {
        int64_t cells, size, chunks, rest;
    } cases[] = {{45, 2, 22, 1}, {25000000, 1000000, 25, 0}, {7, 1, 7, 0}, {0, 1, 0, 0}};
    for (const Case& c : cases) {
        const CastChunks k = CastCellChunks(c.cells);
        EXPECT_EQ(k.size, c.size) << c.cells;
        EXPECT_EQ(k.chunks, c.chunks) << c.cells;
        EXPECT_EQ(k.rest, c.rest) << c.cells;
    }
    auto set = EntitiesA();
    CMesh mesh;
    ASSERT_EQ(mesh.Load(Generated("mesh/a.msh"), "", set.get()), 1);
    // Slot 1 (full grid) of the mixed frame lies 4 x 13 bytes after slot 0 (cast cells).
    CMeshBasedData whole(Generated("frames/mixed.tqr"), 242 + 52, 1, set.get(), &mesh);
    ASSERT_EQ(whole.Read(), 1);
    EXPECT_EQ(whole.values[1 + 2 * (2 + 3 * 3)], Value(1, 1, 1, 2, 3));
    CMeshBasedData cut(Generated("frames/truncated.tqr"), 242 + 52, 1, set.get(), &mesh);
    EXPECT_EQ(cut.Read(), 0); // the file ends inside the slot
    EXPECT_TRUE(cut.values.empty());
    CMeshBasedData none(Generated("frames/mixed.tqr"), 0, 1, set.get(), &mesh);
    EXPECT_EQ(none.Read(), 0);
    CCavityBasedData full(1, 1, 0, &mesh, set.get(), Generated("frames/mixed.tqr"), 242 + 52, 1);
    EXPECT_EQ(full.Read(), 1); // a full-grid slot: no values
    EXPECT_TRUE(full.values.empty());
    CCavityBasedData castSlot(1, 0, 0, &mesh, set.get(), Generated("frames/mixed.tqrx"), 242, 2);
    ASSERT_EQ(castSlot.Read(), 1);
    ASSERT_EQ(castSlot.values.size(), 13u);
    const MeshCastCell c = mesh.castCells[12];
    EXPECT_EQ(castSlot.values[12], Value(1, 0, c.x, c.y, c.z));
}

TEST(ResultRecords, DefaultsAndTheUnpackedCopy) {
    CResultProject p;
    const tagCONTOURINFO& leak = p.contour.finalEntries[44];
    EXPECT_EQ(leak.maxValType, 2);
    EXPECT_EQ(leak.maxUser, 0.1f);
    EXPECT_EQ(leak.upperColor, 0x0000FFu);
    EXPECT_EQ(p.contour.progressEntries[4].vof, 0.0001f);
    EXPECT_EQ(p.contour.progressEntries[99].mode, 1);
    EXPECT_EQ(p.contour.finalEntries[65].type, 65);
    EXPECT_EQ(p.contour.finalEntries[0].countContour, 10);
    EXPECT_STREQ(p.vectorInfo.fileText, "TQPost Vector Information File");
    EXPECT_EQ(sizeof p.vectorInfo.fileText, 31u);
    EXPECT_EQ(p.probabilisticDefect.criticalVolumeFraction, 0.5f);
    EXPECT_EQ(p.leakArgs.c2, -2.410602f);
    EXPECT_EQ(p.leakArgs.minVolume, 0.05f);
    EXPECT_EQ(p.solderingArgs.solderingTemperature, 200.0f);
    EXPECT_EQ(p.ejectPins->m_ejectForce, 5000.0f);
    EXPECT_EQ(p.ejectPins->m_youngsModulus, 22000.0f);
    EXPECT_EQ(p.microstructure.a, 1.0f);
    EXPECT_EQ(p.animationStep, 10);
    p.realShape.enabled = 1;
    bool released = false;
    {
        tn::UserMessageRecorder messages;
        EXPECT_EQ(p.ShowRealShapeFailure(1, [&] { released = true; }), 0);
        EXPECT_EQ(p.ShowRealShapeFailure(0, [&] { released = true; }), 1);
        ASSERT_EQ(messages.records().size(), 1u);
        EXPECT_EQ(messages.records()[0].text, "RealShape Processing Failure");
    }
    EXPECT_TRUE(released);
    EXPECT_EQ(p.realShape.enabled, 0);

    const fs::path out = fs::temp_directory_path() / ("unpacked_" + std::to_string(::getpid()) + ".msh");
    ASSERT_TRUE(CopyResultFileUnpacked(Generated("mesh/a_adv.mshx"), out.string()));
    CMesh fromCopy;
    auto set = EntitiesA();
    ASSERT_EQ(fromCopy.Load(out.string(), "", set.get()), 1);
    EXPECT_EQ(fromCopy.NodeArray(0)[0], -5.0f);
    std::ifstream copy(out, std::ios::binary);
    std::string head(8, '\0');
    copy.read(head.data(), 8);
    EXPECT_EQ(head.substr(0, 6), "010003"); // plain bytes, no container header
    EXPECT_FALSE(CopyResultFileUnpacked(Generated("mesh/none.mshx"), out.string()));
    fs::remove(out);
}

TEST(FrameLists, RefreshFollowsTheFolderAsTheSolverWritesIt) {
    const fs::path dir = fs::temp_directory_path() / ("refresh_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "cast_Res");
    fs::copy(Generated("v2/cast.mshx"), dir / "cast.mshx");
    const fs::path res = dir / "cast_Res";
    for (const char* f : {"cast.rltx", "cast0001.tqfx", "cast0001.tcs", "cast0001_001.tqrx"})
        fs::copy(Generated(std::string("v2/cast_Res/") + f), res / f);
    CResultProject p;
    ASSERT_EQ(p.Load((res / "cast.rltx").string(), 0), 1);
    EXPECT_EQ(p.cycleNumbers, std::vector<int32_t>{1});
    EXPECT_EQ(p.progressFrames.size(), 1u);
    EXPECT_EQ(p.sideFileFlags[kSideTvf], 0);

    // The solver finishes a frame and a fill-front file, then the next cycle.
    fs::copy(Generated("v2/cast_Res/cast0002_001.tqrx"), res / "cast0002_001.tqrx");
    fs::copy(Generated("v2/cast_Res/cast0001.tvf"), res / "cast0001.tvf");
    tn::UserMessageRecorder messages;
    std::ofstream(res / "cast0003_002.tqrx") << "being written"; // refused now, no message
    EXPECT_EQ(p.RefreshResultLists(), 1);
    EXPECT_EQ(p.progressFrames.size(), 2u);
    EXPECT_EQ(p.cycleFrames.size(), 2u);
    EXPECT_EQ(p.sideFileFlags[kSideTvf], 1);
    EXPECT_TRUE(messages.ids().empty());

    fs::copy(Generated("v2/cast_Res/cast0002.tcs"), res / "cast0002.tcs");
    fs::copy(Generated("v2/cast_Res/cast0002.tqfx"), res / "cast0002.tqfx");
    fs::copy(Generated("v2/cast_Res/cast0003_002.tqrx"), res / "cast0003_002.tqrx",
             fs::copy_options::overwrite_existing);
    p.SetCurrentCycle(2);
    EXPECT_EQ(p.RefreshResultLists(), 1);
    EXPECT_EQ(p.cycleNumbers, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(p.progressFrames.size(), 3u);
    ASSERT_EQ(p.cycleFrames.size(), 1u);
    ASSERT_TRUE(p.finalFrame);
    // A cycle whose final file is gone: the latest cycle that has one becomes current.
    fs::remove(res / "cast0002.tqfx");
    p.RefreshResultLists();
    EXPECT_EQ(p.currentCycle, 1);
    ASSERT_TRUE(p.finalFrame);
    EXPECT_EQ(fs::path(p.finalFrame->path).filename(), "cast0001.tqfx");
    fs::remove_all(dir);
}
