#include "common/io/filezif.h"
#include "compute/app/runloops.h"
#include "compute/init/inithooks.h"
#include "compute/output/outputfixture_test.h"
#include "compute/output/outputhooks.h"
#include "compute/output/packjobs.h"
#include "compute/output/restart.h"
#include "compute/output/steprecords.h"
#include "compute/state/teamsize.h"
#include "platform/base/numfmt.h"
#include "platform/base/process.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

using namespace tn::compute;
using tn::compute::test::OutputFixture;

namespace {

std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

template <class T> T Get(const std::vector<uint8_t>& b, std::size_t at) {
    T v;
    std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}

} // namespace

TEST(ResultNames, ProjectAndAuxiliaryNames) {
    Out = OutputState{};
    Out.Paths.projectName = "case";
    Out.Paths.resultFolder = "case_Res";
    std::string n;
    Out.PackedFormat = 1;
    Out.CurrentCycle = 3;
    ASSERT_EQ(MakeProjectFileName(n, 1, 12), 1);
    EXPECT_EQ(n, "case_Res/case0012_003.tqrx");
    Out.PackedFormat = 0;
    MakeProjectFileName(n, 1, 12);
    EXPECT_EQ(n, "case_Res/case0012_003.tqr");
    Out.PackedFormat = 1;
    Out.CurrentCycle = 1;
    MakeProjectFileName(n, 2, 1);
    EXPECT_EQ(n, "case_Res/case0001.tqfx");
    MakeProjectFileName(n, 4, -1);
    EXPECT_EQ(n, "case_Res/case.inf");
    n = "untouched";
    EXPECT_EQ(MakeProjectFileName(n, 3, 1), 0);
    EXPECT_EQ(n, "untouched");

    struct Case {
        int code, number, packed;
        const char* name;
        int slot;
    } cases[] = {
        {1, 1, 0, "case_Res/case0001.tvf", 2},       {70, 1, 0, "case_Res/case0001.tvf", 2},
        {3, 2, 0, "case_Res/case0002.tcs", 3},       {71, 2, 0, "case_Res/case0002.tcs", 3},
        {16, -1, 1, "case_Res/case.aemx", 14},       {16, -1, 0, "case_Res/case.aem", 14},
        {76, -1, 0, "case_CoreGas_Res/case.cgp", 0}, {52, -1, 0, "case_Res/case.ctf", 52},
        {9, -1, 0, "case_Res/case.tgr", 11},         {7, -1, 0, "case_Res/case.tms", 10},
    };
    for (const auto& c : cases) {
        std::string a;
        ASSERT_EQ(MakeAuxResultFileName(c.code, c.number, a, c.packed), 0) << c.code;
        EXPECT_EQ(a, c.name);
        EXPECT_EQ(ResultTypeToEnableIndex(c.code), c.slot) << c.code;
    }
    EXPECT_EQ(MakeAuxResultFileName(2, -1, n, 0), 1);
    EXPECT_EQ(ResultTypeToEnableIndex(12), 0);
    EXPECT_EQ(MakeCycleStageFileName(3, 2), "case_Res/case0002.cs03");
    Out = OutputState{};
}

TEST_F(OutputFixture, ProgressFrameHasHeaderAndCountFreeBlocks) {
    Randomise();
    Out.RunMode = 4; // heat only: fill per cast cell, temperature per interior node
    Out.TotalTime = 1.5f;
    Out.ReferenceTemperature = -273.0f;
    ASSERT_EQ(PrintTQRVer010002(0), 0);
    const auto b = Bytes(Res("case0001_001.tqr"));
    ASSERT_EQ(b.size(), 242u + 4u * (27 + 27));
    EXPECT_EQ(std::string(b.begin(), b.begin() + 6), "010002");
    EXPECT_EQ(Get<int32_t>(b, 6), 100);
    EXPECT_EQ(b[10], 2); // slot 1
    EXPECT_EQ(b[15], 1); // slot 6
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[110])), "plate");
    EXPECT_EQ(Get<int32_t>(b, 210), 4);
    EXPECT_EQ(Get<float>(b, 214), 1.5f);
    EXPECT_EQ(Get<int32_t>(b, 230), 3);
    EXPECT_EQ(Get<float>(b, 242 + 4 * 4), Out.FluidFraction[5]);
    // Interior node 1 of the temperature block is node (2,2,2), in degrees C.
    EXPECT_EQ(Get<float>(b, 242 + 4 * 27), Out.Temperature[node(2, 2, 2)] - 273.0f);
    EXPECT_EQ(Get<float>(b, 242 + 4 * (27 + 1)), Out.Temperature[node(3, 2, 2)] - 273.0f);
    EXPECT_EQ(Out.ProgressFrameCount, 1);
}

TEST_F(OutputFixture, FlowSlotsFollowForceAndTheClosedCellRule) {
    Randomise();
    Out.FillingFinished = 1;
    PrintTQRVer010002(0);
    EXPECT_EQ(Bytes(Res("case0001_001.tqr")).size(), 242u + 4u * (27 + 27));
    PrintTQRVer010002(1);
    const auto b = Bytes(Res("case0002_001.tqr"));
    ASSERT_EQ(b.size(), 242u + 4u * (5 * 27 + 27));
    // Real-flow x velocity of cast cell 2 (node (3,2,2)): its minus neighbour is cell 1.
    Out.RealFlowModule = 1;
    cellState[1] = 0; // closed: the value is that of the open cell
    PrintTQRVer010002(1);
    const auto c = Bytes(Res("case0003_001.tqr"));
    EXPECT_EQ(Get<float>(c, 242 + 4 * 27 + 4 * 1), Out.VelocityU[2]);
    EXPECT_EQ(Get<float>(c, 242 + 4 * 27 + 4 * 2), 0.5f * (Out.VelocityU[3] + Out.VelocityU[2]));
    // Pressure with the reference pressure added.
    Out.ReferencePressure = 1000.0f;
    PrintTQRVer010002(1);
    const auto d = Bytes(Res("case0004_001.tqr"));
    EXPECT_EQ(Get<float>(d, 242 + 4 * 4 * 27 + 4 * 6), 1000.0f + Out.Pressure[7]);
    // The cell-centred flow path: the x, y and z slots hold the solved cell-centre velocities,
    // not the mean of the face ones.
    Out.CellCenteredSolver = 1;
    float* cc[3] = {cellField(), cellField(), cellField()};
    for (int a = 0; a < 3; ++a)
        for (int m = 0; m <= Out.NCELL; ++m) cc[a][m] = 100.0f * static_cast<float>(a + 1) + static_cast<float>(m);
    Out.CellVelocityU = cc[0], Out.CellVelocityV = cc[1], Out.CellVelocityW = cc[2];
    PrintTQRVer010002(1);
    const auto e = Bytes(Res("case0005_001.tqr"));
    for (int a = 0; a < 3; ++a)
        for (int m = 1; m <= 27; ++m)
            ASSERT_EQ(Get<float>(e, 242 + 4 * 27 * (1 + a) + 4 * (m - 1)), cc[a][CastCellFlowCell(m)]) << a << " " << m;
}

TEST_F(OutputFixture, PackedFrameUnpacksToThePlainFrame) {
    Randomise();
    PrintTQRVer010002(1);
    const auto plain = Bytes(Res("case0001_001.tqr"));
    Out.PackedFormat = 1;
    Out.ProgressFrameCount = 0;
    PrintTQRVer010002(1);
    ASSERT_TRUE(WaitPackingJobsDone(std::chrono::seconds(30)));
    const auto packed = Bytes(Res("case0001_001.tqrx"));
    ASSERT_GT(packed.size(), 24u);
    EXPECT_EQ(std::string(packed.begin(), packed.begin() + 8), "_zifile_");
    ZIF_FILE* zf = ZifOpen(Res("case0001_001.tqrx"), ZIF_READ, 0, 0);
    ASSERT_NE(zf, nullptr);
    std::vector<uint8_t> back(plain.size() + 16);
    const std::size_t n = ZifRead(back.data(), 1, back.size(), zf);
    ZifClose(zf);
    back.resize(n);
    EXPECT_EQ(back, plain);
    // No temporary file stays beside it.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir / "case_Res"))
        files += e.path().extension() == ".tqrx";
    EXPECT_EQ(files, 1);
}

TEST_F(OutputFixture, FailedFrameWriteOrRenameKeepsEarlierFrames) {
    Randomise();
    PrintTQRVer010002(1);
    const auto first = Bytes(Res("case0001_001.tqr"));
    struct Case {
        tn::fault::Op op;
        int nth;
    } cases[] = {{tn::fault::Op::Write, 3}, {tn::fault::Op::Rename, 1}};
    for (const auto& c : cases) {
        tn::fault::Inject(c.op, c.nth, true);
        EXPECT_THROW(PrintTQRVer010002(1), OutputFault);
        tn::fault::Reset();
        EXPECT_EQ(Bytes(Res("case0001_001.tqr")), first);
    }
    // Nothing half-written is left: only the first frame and the run log.
    for (const auto& e : std::filesystem::directory_iterator(dir / "case_Res"))
        EXPECT_TRUE(e.path().filename() == "case0001_001.tqr" || e.path().extension() == ".inf") << e.path();
    EXPECT_NE(ReadText(Res("case.inf")).find("could not be written"), std::string::npos);
}

TEST_F(OutputFixture, FailedAppendLeavesNoPartialRecord) {
    Out.StepNumber = 2;
    Out.TimeStep = 0.01f;
    WriteStepOutputs();
    const auto before = Bytes(Res("case.tlt"));
    ASSERT_EQ(before.size(), 24u);
    tn::fault::Inject(tn::fault::Op::Write, 1, true);
    EXPECT_THROW(WriteStepOutputs(), OutputFault);
    tn::fault::Reset();
    EXPECT_EQ(Bytes(Res("case.tlt")), before);
}

TEST_F(OutputFixture, DiskCheckMessageAndNoUserGoesOn) {
    EXPECT_EQ(DiskSpaceMessage(0.5f, 0.6f),
              " Space available on Disk :      0 Mbyte\n Space  required on Disk :    600 Kbyte\n\n"
              " If you make an available space, Press 'OK' button.\n If you want to exit, Press 'CANCEL' "
              "button.\n");
    Out.FreeDiskBytes = [] { return 10.0; };
    PrintTQRVer010002(0);
    EXPECT_TRUE(CheckDiskSpaceForProgressResult()); // no user: logged, OK taken
    EXPECT_NE(ReadText(Res("case.inf")).find("Space  required on Disk"), std::string::npos);
    int asked = 0;
    Out.AskOkCancel = [&](const std::string&) { return ++asked > 1; };
    EXPECT_FALSE(CheckDiskSpaceForProgressResult());
    EXPECT_TRUE(CheckDiskSpaceForHistoryResult());
}

TEST_F(OutputFixture, DirectionHistoryIntervalsAddUpToTheStep) {
    Out.RotationalForce = 1;
    Out.TiltMode = 0;
    Out.TiltRowCount = 3;
    std::vector<float> t = {0, 0.1f, 0.1031f, 0.1077f, 0.2f}, ang = {0, 0, 0.1f, 0.2f, 0.3f};
    std::vector<float> ax = {0, 1, 1, 1, 1}, zero(5, 0.0f);
    Out.TiltTableTime = t.data();
    Out.TiltTableAngle = ang.data();
    Out.TiltAxisX = ax.data();
    Out.TiltAxisY = zero.data();
    Out.TiltAxisZ = zero.data();
    Out.CycleTime = 0.11f;
    Out.TimeStep = 0.01f;
    Out.TotalTime = 0.11f;
    Out.StepNumber = 5;
    WriteStepOutputs();
    const auto b = Bytes(Res("case.tlt"));
    ASSERT_EQ(b.size(), 3u * 24);
    float sum = 0;
    for (int r = 0; r < 3; ++r)
        sum += Get<float>(b, 24 * r + 4);
    EXPECT_FLOAT_EQ(sum, Out.TimeStep);
    EXPECT_FLOAT_EQ(Get<float>(b, 0), 0.1031f);
    // Rotated gravity about x by 0.1 rad stays a unit vector.
    const float y = Get<float>(b, 16), z = Get<float>(b, 20);
    EXPECT_NEAR(y * y + z * z, 1.0f, 1e-6f);
    EXPECT_NEAR(y, std::sin(0.1f), 1e-6f);
    // Progress table header once, with the rotation column; the filling-only line has no heat columns.
    const std::string log = ReadText(Res("case.inf"));
    EXPECT_EQ(log.find("iter(F)  all(F)"), std::string::npos); // StepNumber 5: no header
    Out.StepNumber = 1;
    Out.RunMode = 1;
    Out.RotationalForce = 0;
    WriteProgressLine();
    const std::string log2 = ReadText(Res("case.inf"));
    EXPECT_NE(log2.find("iter(F)  all(F)   FR(%)"), std::string::npos);
}

TEST_F(OutputFixture, EndTimeLinesOncePerRun) {
    Out.FillingFinished = 1;
    Out.CycleTime = 2.5f;
    WriteStepOutputs();
    Out.CycleTime = 3.0f;
    WriteStepOutputs();
    const std::string rlt = ReadText(Res("case.rlt"));
    EXPECT_EQ(rlt, "$FILL_END_TIME= 2.50000e+00\n");
    EXPECT_EQ(Out.FillEndTime, 2.5f);
}

TEST_F(OutputFixture, ResultVariablesSpellings) {
    ResultVariables v;
    v.LiquidusTemp = 615;
    v.SolidusTemp = 555;
    v.Sensors.push_back({2, 3, 4, 1.5f, 2.5f, 3.5f, "S1"});
    Out.SoluteCount = 1;
    Out.StressFieldCount = 7;
    v.SoluteNames = {"Si"};
    std::strcpy(Out.SetupFormatTag, "010007");
    WriteResultVariables(v);
    std::string rlt = ReadText(Res("case.rlt"));
    EXPECT_EQ(rlt.rfind("// Variables\n$LIQUIDUS_TEMP= 6.15000e+02\n$SOLIDUS__TEMP= 5.55000e+02\n", 0), 0u);
    EXPECT_NE(rlt.find("$X_ORIGIN_PNT = 0.00000e+00\n"), std::string::npos);
    EXPECT_NE(rlt.find("$SOLUTES_COUNT= 8\n$SOLUTE_NAME01= \"Si\" \n"), std::string::npos);
    EXPECT_NE(rlt.find("$SOLUTE_NAME05= \"\xCF\x83x\" \n"), std::string::npos);
    EXPECT_EQ(rlt.find("$SENSOR"), std::string::npos); // set-up tag 010007: no sensor lines
    std::strcpy(Out.SetupFormatTag, "010008");
    std::filesystem::remove(Res("case.rlt"));
    WriteResultVariables(v);
    rlt = ReadText(Res("case.rlt"));
    EXPECT_NE(rlt.find("$SENSOR_COUNT = 1\n$SENSOR_001= 2 3 4 1.500000 2.500000 3.500000 S1\n"),
              std::string::npos);
}

TEST_F(OutputFixture, LongFieldNameRowsEndOnCharacterBoundary) {
    // 401 bytes of a name with two-byte characters: the row keeps "a" and 127 of them
    // (255 bytes) and a NUL; a byte cut would leave half a character in the .rlt.
    std::string name = "a";
    for (int i = 0; i < 200; ++i)
        name += "\xC3\xA9";
    Out.SoluteCount = 2;
    Out.ChillFieldCount = 1;
    const auto rows = ResultFieldNames({name, "Cu"});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(std::string(rows[0].data()), name.substr(0, 255));
    EXPECT_TRUE(std::all_of(rows[0].begin() + 255, rows[0].end(), [](char c) { return c == 0; }));
    EXPECT_EQ(std::string(rows[2].data()), "Chill Thickness [mm]");
    ResultVariables v;
    v.SoluteNames = {name, "Cu"};
    WriteResultVariables(v);
    // The independent reader decodes the line as UTF-8 without a replaced character.
    const std::string code =
        "import sys, json; sys.path.insert(0, sys.argv[1]); import tnresults; "
        "k = tnresults.read_rlt(sys.argv[2])['keys']; "
        "print(json.dumps([k['$SOLUTE_NAME01'], k['$SOLUTE_NAME02'], k['$SOLUTE_NAME03']]))";
    const auto r = tn::RunProcess("python3", {"-c", code, TN_SOURCE_DIR, Res("case.rlt").string()},
                                  std::chrono::seconds(60));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string expect = "[\"\\\"a";
    for (int i = 0; i < 127; ++i)
        expect += "\\u00e9";
    expect += "\\\"\", \"\\\"Cu\\\"\", \"\\\"Chill Thickness [mm]\\\"\"]\n";
    EXPECT_EQ(r.out, expect);
}

TEST_F(OutputFixture, LinearTemperatureGivesExactGradientOnGradedGrid) {
    // T = 3·x + 2·y − 5·z at the cell centres of the graded grid.
    auto centre = [](const std::vector<float>& d, int i) {
        double x = 0;
        for (int q = 1; q < i; ++q)
            x += d[q];
        return x + 0.5 * d[i];
    };
    for (int k = 1; k <= kmax; ++k)
        for (int j = 1; j <= jmax; ++j)
            for (int i = 1; i <= imax; ++i)
                Out.Temperature[node(i, j, k)] =
                    static_cast<float>(3 * centre(dx, i) + 2 * centre(dy, j) - 5 * centre(dz, k));
    for (int c = 0; c <= Out.NCELL; ++c)
        Out.FluidFraction[c] = 1.0f;
    Out.ShrinkageModel = 1;
    Out.SolidusEnthalpy = -1e30f; // every cell still above the solidus
    Out.CriticalSolidFraction = 0.5f;
    for (int c = 1; c <= Out.NCELL; ++c)
        Out.SolidFraction[c] = 0.9f;
    WriteCellEventRecords();
    const auto b = Bytes(Res("case.tgr"));
    ASSERT_EQ(b.size(), 27u * 16);
    const float exact = std::sqrt(9.0f + 4.0f + 25.0f);
    for (int r = 0; r < 27; ++r)
        EXPECT_NEAR(Get<float>(b, 16 * r), exact, 2e-5f * exact) << "record " << r;
    const auto tcs = Bytes(Res("case0001.tcs"));
    EXPECT_EQ(tcs.size(), 27u * 20); // appended to a file the set-up would have tagged
    EXPECT_FLOAT_EQ(Out.SolidifiedRatio, 0.9f);
    EXPECT_EQ(Out.PreviousSolidFraction[5], 0.9f);
}

// An empty cell's faces are set to +0 unless the neighbour across is wet; a face already -0
// becomes +0 too, and a wet cell keeps its faces.
TEST_F(OutputFixture, FillingEventZeroesTheFacesOfEmptyCells) {
    CreateFillFrontFile();
    InitCellEventFiles();
    const int full = 1, empty = 2; // cells (2,2,2) and (3,2,2); (4,2,2) is cell 3
    Out.FluidFraction[full] = Out.FluidFraction[3] = 1.0f;
    Out.VelocityW[full] = 0.7f;
    Out.VelocityU[empty] = 0.25f; // +x neighbour wet: kept
    Out.VelocityV[empty] = -0.0f;
    Out.VelocityW[empty] = 0.5f;
    write_filling_event(Out.FillFrontFraction, Out.FluidFraction);
    EXPECT_EQ(Out.VelocityW[full], 0.7f);
    EXPECT_EQ(Out.VelocityU[empty], 0.25f);
    EXPECT_EQ(Out.VelocityV[empty], 0.0f);
    EXPECT_FALSE(std::signbit(Out.VelocityV[empty]));
    EXPECT_EQ(Out.VelocityW[empty], 0.0f);
}

TEST_F(OutputFixture, FillFrontRecordsAndHistorySlots) {
    CreateFillFrontFile();
    InitCellEventFiles();
    Out.FillFrontFraction[1] = 0.3f;
    Out.FluidFraction[1] = 0.7f;
    Out.FillFrontFraction[2] = 0.7f;
    Out.FluidFraction[2] = 0.3f;
    Out.TotalTime = 1.0f;
    write_filling_event(Out.FillFrontFraction, Out.FluidFraction);
    Out.FillFrontFraction[1] = 0.5f;
    Out.FluidFraction[1] = 0.5f;
    Out.TotalTime = 2.0f;
    write_filling_event(Out.FillFrontFraction, Out.FluidFraction);
    const auto tvf = Bytes(Res("case0001.tvf"));
    ASSERT_EQ(tvf.size(), 6u + 3 * 36);
    EXPECT_EQ(Get<int32_t>(tvf, 6 + 16), 1);
    EXPECT_EQ(Get<int32_t>(tvf, 6 + 36 + 16), 0);
    EXPECT_EQ(Out.FillFrontFraction[2], 0.3f);
    // Without a fraction every cell counts as empty: only drain records, and the recorded
    // fraction becomes all zeros.
    Out.TotalTime = 3.0f;
    write_filling_event(Out.FillFrontFraction, nullptr);
    const auto drained = Bytes(Res("case0001.tvf"));
    ASSERT_GT(drained.size(), tvf.size());
    ASSERT_EQ((drained.size() - tvf.size()) % 36, 0u);
    for (std::size_t at = tvf.size(); at < drained.size(); at += 36)
        EXPECT_EQ(Get<int32_t>(drained, at + 16), 0) << "record at " << at;
    for (int c = 0; c <= Out.NCELL; ++c)
        EXPECT_EQ(Out.FillFrontFraction[c], 0.0f) << "cell " << c;

    // A solidus record for cell 3 only, at time 0: slot 5 takes the total time for every
    // value not above 0, so also for the cells without a record.
    {
        std::FILE* f = std::fopen(Res("case.tts").c_str(), "wb");
        const float rec[4] = {0.0f, 0, 0, 0};
        int32_t ijk[3] = {ci[3], cj[3], ck[3]};
        std::fwrite(rec, 4, 1, f);
        std::fwrite(ijk, 4, 3, f);
        std::fclose(f);
    }
    Out.TotalTime = 9.0f;
    WriteHistoryResultFile(1, 0);
    const auto h = Bytes(Res("case0001.tqf"));
    ASSERT_EQ(h.size(), 242u + 6u * 4 * 27);
    EXPECT_FLOAT_EQ(Get<float>(h, 242 + 0), 2.0f); // the later flag-1 record wins
    EXPECT_FLOAT_EQ(Get<float>(h, 242 + 4), kNoEvent);
    const std::size_t slot5 = 242 + 4 * 4 * 27; // slots 1, 2, 3, 4 before it
    EXPECT_FLOAT_EQ(Get<float>(h, slot5 + 4 * 2), 9.0f);
    EXPECT_FLOAT_EQ(Get<float>(h, slot5 + 4 * 3), 9.0f);            // no record: also the total time
    EXPECT_FLOAT_EQ(Get<float>(h, 242 + 4 * 4 * 27 - 4), kNoEvent); // slot 4: no .ttl at all
}

TEST_F(OutputFixture, SensorRecordsAndMissingFileOnResume) {
    std::vector<int32_t> si = {0, 1, 2}, sj = {0, 1, 2}, sk = {0, 1, 2};
    Out.SensorI = si.data();
    Out.SensorJ = sj.data();
    Out.SensorK = sk.data();
    Out.SensorCount = 2;
    Out.SensorFileEnabled = 1;
    Out.RunMode = 4;
    Out.StepNumber = 1;
    Randomise();
    WriteSensorFile();
    Out.StepNumber = 2;
    WriteSensorFile();
    const auto b = Bytes(Res("case.sen"));
    const std::size_t header = 6 + 100 + 4 + 2 * (20 + 100);
    ASSERT_EQ(b.size(), header + 2 * (14 + 2 * 8));
    EXPECT_EQ(b[6 + 100 + 4 + 20 + 0], 1);            // fill
    EXPECT_EQ(b[6 + 100 + 4 + 20 + 1], 0);            // no velocities in a heat-only run
    EXPECT_EQ(b[6 + 100 + 4 + 20 + 5], 1);            // temperature
    const int n = 1 + 1 + imax * 1 + imax * jmax * 1; // sensor 1: indices 1,1,1 → node (2,2,2)
    EXPECT_EQ(Get<float>(b, header + 14), Out.FluidFraction[gridToCell[n]]);
    std::filesystem::remove(Res("case.sen"));
    ConvertSensorFileVersion();
    EXPECT_EQ(Bytes(Res("case.sen")).size(), header);
}

TEST_F(OutputFixture, EndOfRunRemovesEmptyAndEventFiles) {
    CreateFillFrontFile();
    InitCellEventFiles();
    Out.StepNumber = 1;
    WriteCellEventRecords();
    WriteStepOutputs();
    RemoveEmptyResultFiles();
    for (const char* gone : {"case0001.tvf", "case0001.tcs", "case.ttl", "case.tgr", "case.tme"})
        EXPECT_FALSE(std::filesystem::exists(Res(gone))) << gone;
    EXPECT_TRUE(std::filesystem::exists(Res("case.tlt")));
    Out.RunStartClock = Out.LastProgressClock = WallClockSeconds() - 5.0;
    Out.ElapsedComputeTime = 100.0f;
    const float t = AccumulateElapsedTime();
    EXPECT_GE(t, 104.5f);
    EXPECT_LT(t, 200.0f);
}

// Steps with no cell events leave the event files as they are, and a file that has gone is made
// again by the next step, empty, and marked as written.
TEST_F(OutputFixture, StepsWithoutEventsKeepTheEventFilesAndRemakeAMissingOne) {
    InitCellEventFiles();
    Out.StepNumber = 1;
    WriteCellEventRecords();
    const char* files[] = {"case0001.tcs", "case.tme"};
    for (const char* f : files)
        ASSERT_TRUE(std::filesystem::exists(Res(f))) << f;
    const auto tcs = Bytes(Res("case0001.tcs"));
    std::filesystem::remove(Res("case.tme"));
    std::memset(Out.WrittenFiles, 0, sizeof Out.WrittenFiles);
    Out.StepNumber = 2;
    WriteCellEventRecords();
    EXPECT_EQ(Bytes(Res("case0001.tcs")), tcs);
    ASSERT_TRUE(std::filesystem::exists(Res("case.tme")));
    EXPECT_EQ(std::filesystem::file_size(Res("case.tme")), 0u);
    EXPECT_EQ(Out.WrittenFiles[ResultTypeToEnableIndex(71)], 1);
    EXPECT_EQ(Out.WrittenFiles[ResultTypeToEnableIndex(4)], 1);
}

namespace {

// A binary mesh of the fixture's grid: widths in mm, every interior cell of entity 1 (cast).
void WriteMesh(const std::filesystem::path& p, const std::vector<float>& dx, const std::vector<float>& dy,
               const std::vector<float>& dz) {
    std::string b = "010003";
    auto i32 = [&](int32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    auto f32 = [&](float v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    i32(1);
    i32(1);
    i32(1);
    i32(3);
    i32(3);
    i32(3);
    for (const auto* d : {&dx, &dy, &dz})
        for (int i = 2; i <= 4; ++i)
            f32((*d)[i] * 10.0f);
    b.append(27, '\x01');
    i32(1);
    i32(1);
    i32(1);
    i32(1);
    i32(0);
    b.append(256, '\0');
    std::string name = "plate";
    name.resize(256, '\0');
    b += name;
    i32(0xffffff);
    i32(0);
    f32(0);
    f32(0);
    f32(0);
    ASSERT_TRUE(tn::WriteFileAtomic(p, b.data(), b.size()));
}

} // namespace

TEST_F(OutputFixture, IndependentReaderDecodesWhatTheWritersWrote) {
    Randomise();
    WriteMesh(dir / "case.mshx", dx, dy, dz);
    std::vector<int32_t> si = {0, 1}, sj = {0, 1}, sk = {0, 1};
    Out.SensorI = si.data();
    Out.SensorJ = sj.data();
    Out.SensorK = sk.data();
    Out.SensorCount = 1;
    Out.SensorFileEnabled = 1;
    Out.CyclicRun = 1; // all six sensor quantities
    ResultVariables v;
    v.LiquidusTemp = 615;
    WriteResultVariables(v);
    CreateFillFrontFile();
    InitCellEventFiles();
    for (float& f : cellFields[2])
        f = 0.0f; // FillFrontFraction: all empty before
    Out.TimeStep = 0.01f;
    for (int step = 1; step <= 3; ++step) {
        Out.StepNumber = step;
        Out.TotalTime = Out.CycleTime = 0.01f * step + 2.47f;
        Out.FillingFinished = step == 3;
        write_filling_event(Out.FillFrontFraction, Out.FluidFraction);
        WriteSensorFile();
        WriteStepOutputs();
    }
    PrintTQRVer010002(1);
    std::filesystem::copy_file(Res("case0001_001.tqr"), Res("keep.tqr"));
    Out.PackedFormat = 1;
    Out.ProgressFrameCount = 0;
    PrintTQRVer010002(1);
    ASSERT_TRUE(WaitPackingJobsDone(std::chrono::seconds(30)));
    Out.PackedFormat = 0;
    std::filesystem::rename(Res("keep.tqr"), Res("case0001_001.tqr"));
    WriteHistoryResultFile(1, 0);

    double volume = 0;
    for (int m = 1; m <= Out.NCAST; ++m)
        volume += cellVolume[m];
    std::string fill;
    for (int m = 1; m <= Out.NCAST; ++m)
        fill += tn::FormatC("%s%.9g", m > 1 ? "," : "", Out.FluidFraction[m]);
    std::string flags;
    const auto tvf = Bytes(Res("case0001.tvf"));
    for (std::size_t r = 6; r + 36 <= tvf.size(); r += 36)
        flags += tn::FormatC("%s%d", r > 6 ? "," : "", Get<int32_t>(tvf, r + 16));
    float firstFill = kNoEvent;
    for (std::size_t r = 6; r + 36 <= tvf.size(); r += 36)
        if (Get<int32_t>(tvf, r + 4) == 2 && Get<int32_t>(tvf, r + 8) == 2 &&
            Get<int32_t>(tvf, r + 12) == 2 && Get<int32_t>(tvf, r + 16) == 1)
            firstFill = Get<float>(tvf, r);
    const std::string json = tn::FormatC(
        "{\"ncast\": 27, \"cast_volume\": %.9g, \"run_mode\": %d, \"fill\": [%s], \"temperature0\": %.9g, "
        "\"tvf_flags\": [%s], \"steps\": 3, \"time_step\": %.9g, \"fill_time0\": %.9g}",
        volume, Out.RunMode, fill.c_str(), Out.Temperature[node(2, 2, 2)] + Out.ReferenceTemperature,
        flags.c_str(), Out.TimeStep, firstFill);
    ASSERT_TRUE(tn::WriteFileAtomic(dir / "expect.json", json.data(), json.size()));
    const auto script = std::filesystem::path(TN_SOURCE_DIR) / "tnresults_check.py";
    const auto r = tn::RunProcess("python3", {script.string(), dir.string()}, std::chrono::seconds(120));
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
}

TEST_F(OutputFixture, InitialisationStepsReachTheWriters) {
    InstallOutputHooks();
    CallInitStep(InitSteps.CheckDiskSpaceForProgressResult, "CheckDiskSpaceForProgressResult", 2);
    CallInitStep(InitSteps.PrintTQRVer010002, "PrintTQRVer010002", 0);
    EXPECT_TRUE(std::filesystem::exists(Res("case0001_001.tqr")));
    Out.FreeDiskBytes = [] { return 0.0; };
    Out.AskOkCancel = [](const std::string&) { return false; };
    EXPECT_THROW(
        CallInitStep(InitSteps.CheckDiskSpaceForProgressResult, "CheckDiskSpaceForProgressResult", 2),
        OutputStopped);
    InitSteps = InitHooks{};
}

TEST_F(OutputFixture, OneAndEightThreadsWriteTheSameFrame) {
    Randomise();
    Out.RealFlowModule = 1;
    omp_set_num_threads(1);
    PrintTQRVer010002(1);
    omp_set_num_threads(8);
    Out.ProgressFrameCount = 0;
    std::filesystem::rename(Res("case0001_001.tqr"), Res("one.tqr"));
    PrintTQRVer010002(1);
    EXPECT_EQ(Bytes(Res("one.tqr")), Bytes(Res("case0001_001.tqr")));
}

// The per-step event passes split the cast cells among the threads: the records must reach the
// files in cast-cell order and the solidified ratio keep its bits, as one thread writes them.
TEST_F(OutputFixture, OneAndEightThreadsWriteTheSameEvents) {
    const ScopedTeamMinCells team(0);
    Randomise(11);
    Out.WetThreshold = 0.2f;
    Out.FullThreshold = 0.9f;
    Out.ShrinkageModel = 1;
    Out.GravityShrinkageOn = 1;
    Out.FillingFinished = 1;
    Out.CriticalSolidFraction = 0.5f;
    Out.LiquidusEnthalpy = 5e5f;
    Out.SolidusEnthalpy = 3e5f;
    Out.TotalTime = 2.5f;
    for (int n = 0; n <= Out.NGRID; ++n)
        Out.OldEnthalpy[n] = 1e6f; // every cell that is below an enthalpy now crossed it
    const auto cells = cellFields;
    const auto nodes = nodeFields;
    auto run = [&](int threads) {
        cellFields = cells; // same storage: the Out pointers stay valid
        nodeFields = nodes;
        std::filesystem::remove_all(dir / "case_Res");
        std::filesystem::create_directories(dir / "case_Res");
        omp_set_num_threads(threads);
        CreateFillFrontFile();
        InitCellEventFiles();
        for (int step = 0; step < 2; ++step) {
            write_filling_event(Out.FillFrontFraction, Out.FluidFraction);
            WriteCellEventRecords();
            Out.FluidFraction[4] = 0.1f; // a drain and a fill-front record on the second step
            Out.SolidFraction[9] = 0.95f;
        }
        std::map<std::string, std::vector<uint8_t>> files;
        for (const auto& e : std::filesystem::directory_iterator(dir / "case_Res"))
            files[e.path().filename().string()] = Bytes(e.path());
        return std::make_tuple(files, std::bit_cast<uint32_t>(Out.SolidifiedRatio), Out.SolidificationComplete,
                               cellFields);
    };
    const auto one = run(1);
    const auto eight = run(8);
    omp_set_num_threads(omp_get_num_procs());
    const auto& files = std::get<0>(one);
    for (const char* name : {"case0001.tvf", "case0001.tcs", "case.tgr", "case.ttl", "case.tts", "case.tmp"}) {
        ASSERT_TRUE(files.count(name)) << name;
        EXPECT_GT(files.at(name).size(), 6u) << name << " holds no record, so it shows nothing";
    }
    EXPECT_EQ(std::get<0>(eight), files);
    EXPECT_EQ(std::get<1>(eight), std::get<1>(one));
    EXPECT_EQ(std::get<2>(eight), std::get<2>(one));
    EXPECT_EQ(std::get<3>(eight), std::get<3>(one)); // the old fractions and faces each cell writes
}

// The feeding empties a full cell within one step (its melt drawn into the pipe): the three
// drain times are still recorded, at the moments the melt fraction passed 1, 0.5 and 0 on its
// way from full to empty, and once empty the cell records nothing more.
TEST_F(OutputFixture, ACellEmptiedWithinAStepRecordsItsDrainTimes) {
    Out.WetThreshold = 1e-4f;
    Out.FullThreshold = 0.9999f;
    Out.GravityShrinkageOn = 1;
    Out.FillingFinished = 1;
    Out.ShrinkageModel = 1;
    Out.TotalTime = 10.0f;
    Out.TimeStep = 2.0f;
    for (int32_t c = 1; c <= Out.NCELL; ++c) {
        Out.FluidFractionOld[c] = 1.0f;
        Out.PreviousSolidFraction[c] = 0.3f;
        Out.FluidFraction[c] = 0.0f;
        Out.SolidFraction[c] = 0.0f;
    }
    InitCellEventFiles();
    for (int step = 0; step < 2; ++step) {
        WriteCellEventRecords();
        Out.TotalTime += Out.TimeStep;
    }
    const struct {
        const char* file;
        float time;
    } drains[] = {{"case.tms", 8.0f}, {"case.tmp", 9.0f}, {"case.tme", 10.0f}};
    for (const auto& d : drains) {
        const auto bytes = Bytes(Res(d.file));
        ASSERT_EQ(bytes.size(), 16u * static_cast<std::size_t>(Out.NCAST)) << d.file;
        for (std::size_t at = 0; at < bytes.size(); at += 16)
            EXPECT_FLOAT_EQ(Get<float>(bytes, at), d.time) << d.file << " record at " << at;
    }
}

TEST_F(OutputFixture, AirPressureResultPackedUnderItsPackedName) {
    EXPECT_FALSE(QueuePackingJob(Res("case.aem"), Res("case.aemx"), 1)); // no .aem, no job
    const std::string body(100000, 'a');
    ASSERT_TRUE(tn::WriteFileAtomic(Res("case.aem"), body.data(), body.size()));
    ASSERT_TRUE(QueuePackingJob(Res("case.aem"), Res("case.aemx"), 1));
    ASSERT_TRUE(WaitPackingJobsDone(std::chrono::seconds(30)));
    EXPECT_FALSE(std::filesystem::exists(Res("case.aem")));
    ZIF_FILE* zf = ZifOpen(Res("case.aemx"), ZIF_READ, 0, 0);
    ASSERT_NE(zf, nullptr);
    EXPECT_EQ(ZifGetLength(zf), 100000);
    ZifClose(zf);
    // A failed rename of the container keeps the plain file.
    ASSERT_TRUE(tn::WriteFileAtomic(Res("case.aem"), body.data(), body.size()));
    tn::fault::Inject(tn::fault::Op::Rename, 1, true);
    EXPECT_EQ(CompressResultFileThread(Res("case.aem"), Res("case2.aemx"), 1), 1);
    tn::fault::Reset();
    EXPECT_TRUE(std::filesystem::exists(Res("case.aem")));
    EXPECT_FALSE(std::filesystem::exists(Res("case2.aemx")));
}

TEST_F(OutputFixture, RunLoopEntriesReachTheWriters) {
    InstallRunLoopOutputs();
    Randomise();
    RunCalls.CheckDiskSpaceForProgressResult(0);
    RunCalls.PrintTQRVer010002(1);
    EXPECT_TRUE(std::filesystem::exists(Res("case0001_001.tqr")));
    Out.ProgressFrameCount = 0;
    WriteRestartFile();
    const auto first = Bytes(Res("case.mid"));
    Randomise(3);
    std::FILE* f = std::fopen(Res("case.mid").c_str(), "rb");
    char tag[6];
    ASSERT_EQ(std::fread(tag, 1, 6, f), 6u);
    RunCalls.ReadRestartFile(f);
    std::fclose(f);
    RunCalls.RestoreStateAfterRestart();
    std::filesystem::remove(Res("case.mid"));
    WriteRestartFile();
    EXPECT_EQ(Bytes(Res("case.mid")), first);
    ResetRunCalls();
}

namespace {

// The writer on a padded grid of 6 × 7 × 8 nodes (4 × 5 × 6 interior nodes, all cast cells):
// in the fixture's cube a stride or a count from the wrong axis could pass unseen.
struct BoxFrame : OutputFixture {
    BoxFrame() {
        imax = 6;
        jmax = 7;
        kmax = 8;
    }
    static constexpr int kCells = 4 * 5 * 6;
    // Value m (1-based) of body block `block` (0-based); every block here holds kCells floats,
    // as the cast list and the interior nodes have the same size and order.
    static float Value(const std::vector<uint8_t>& b, int block, int m) {
        return Get<float>(b, 242 + 4 * (static_cast<std::size_t>(block) * kCells + m - 1));
    }
    int Stride(int a) const { return a == 0 ? 1 : a == 1 ? imax : imax * jmax; }
    int Node(int m) const { return node(ci[m], cj[m], ck[m]); }
    // The flow cell below cast cell m along axis a (0 beyond the interior).
    int Below(int m, int a) const { return gridToCell[Node(m) - Stride(a)]; }
};

TEST_F(BoxFrame, VelocitySlotsMeanTheTwoFacesAlongTheirOwnAxis) {
    Randomise();
    Out.ReferenceTemperature = -273.0f;
    PrintTQRVer010002(1);
    const auto b = Bytes(Res("case0001_001.tqr"));
    ASSERT_EQ(b.size(), 242u + 4u * 6 * kCells);
    EXPECT_EQ(Get<int32_t>(b, 230), 4);
    EXPECT_EQ(Get<int32_t>(b, 234), 5);
    EXPECT_EQ(Get<int32_t>(b, 238), 6);
    const float* vel[3] = {Out.VelocityU, Out.VelocityV, Out.VelocityW};
    for (int m = 1; m <= kCells; ++m) {
        for (int a = 0; a < 3; ++a)
            ASSERT_EQ(Value(b, 1 + a, m), 0.5f * (vel[a][m] + vel[a][Below(m, a)])) << "xyz"[a] << " " << m;
        ASSERT_EQ(Value(b, 5, m), Out.Temperature[Node(m)] - 273.0f) << m; // i fastest, then j, k
    }
    // Real-flow rule: a closed cell gives way to the open face of the pair, along each axis.
    Out.RealFlowModule = 1;
    for (int m = 1; m <= kCells; m += 7)
        cellState[m] = 0;
    PrintTQRVer010002(1);
    const auto c = Bytes(Res("case0002_001.tqr"));
    for (int m = 1; m <= kCells; ++m)
        for (int a = 0; a < 3; ++a) {
            const int below = Below(m, a);
            float want = 0.5f * (vel[a][m] + vel[a][below]);
            if (cellState[m] < 1) want = vel[a][below];
            if (cellState[below] < 1) want = vel[a][m];
            ASSERT_EQ(Value(c, 1 + a, m), want) << "xyz"[a] << " " << m;
        }
}

// The fill slot of a plunger run: a partial plunger cell, found from its base node and its
// index along the plunger axis, shows only its uncovered part; the axis of each face direction.
TEST_F(BoxFrame, PartialPlungerCellAlongEachAxis) {
    Randomise();
    const std::vector<float>* width[3] = {&dx, &dy, &dz};
    const int idx[3] = {3, 4, 5};
    const int target = node(idx[0], idx[1], idx[2]);
    for (int d = 1; d <= 6; ++d) {
        const int a = (d - 1) / 2;
        // Node = base + index along x, base + (index − 1)·stride along y and z.
        std::vector<int32_t> base{0, target - (a == 0 ? idx[0] : (idx[a] - 1) * Stride(a))}, index{0, idx[a]};
        std::vector<float> cover{0.0f, 0.3f * (*width[a])[idx[a]]};
        Out.PlungerCount = 1;
        Out.PlungerAxis = d;
        Out.PlungerPartialCount = 1;
        Out.PlungerPartialNodeBase = base.data();
        Out.PlungerPartialAxisIndex = index.data();
        Out.PlungerPartialCover = cover.data();
        Out.PlungerAxisWidth = width[a]->data();
        PrintTQRVer010002(1);
        const auto b = Bytes(Res(tn::FormatC("case%04d_001.tqr", d)));
        for (int m = 1; m <= kCells; ++m) {
            const float L = (*width[a])[idx[a]];
            const float want =
                Node(m) == target ? (L - cover[1]) * Out.FluidFraction[m] / L : Out.FluidFraction[m];
            ASSERT_EQ(Value(b, 0, m), want) << d << " " << m;
        }
    }
}

// Solutes, air entrapment and thermal stress after the numbered slots, in that order, the
// strains as the mean of the two faces along their own axis.
TEST_F(BoxFrame, ModuleBlocksFollowTheNumberedSlots) {
    std::vector<float> solutes(2 * static_cast<std::size_t>(Out.NCELL) + 1);
    Out.SoluteCount = 2;
    Out.SoluteConcentration = solutes.data();
    Out.AirEntrapment = 1;
    Out.AirEntrapmentFieldCount = 2;
    Out.GasEntrapment = cellField();
    Out.GasPocket = cellField();
    Out.ThermalStressModel = 1;
    Out.StressFieldCount = 7;
    float** stress[7] = {&Out.StrainX, &Out.StrainY, &Out.StrainZ,       &Out.StressX,
                         &Out.StressY, &Out.StressZ, &Out.VonMisesStress};
    for (float** f : stress)
        *f = cellField();
    Randomise();
    for (std::size_t q = 0; q < solutes.size(); ++q)
        solutes[q] = 0.01f * static_cast<float>(q);
    const auto select = Out.SelectResultFields;
    Out.SelectResultFields = [select](int force) {
        select(force);
        for (int s = 51; s <= 61; ++s)
            Out.ProgressFieldSelection[s] = 2;
    };
    PrintTQRVer010002(1);
    const auto b = Bytes(Res("case0001_001.tqr"));
    ASSERT_EQ(b.size(), 242u + 4u * 17 * kCells);
    const float* strain[3] = {Out.StrainX, Out.StrainY, Out.StrainZ};
    for (int m = 1; m <= kCells; ++m) {
        const int n = Node(m);
        for (int s = 0; s < 2; ++s)
            ASSERT_EQ(Value(b, 6 + s, m), solutes[static_cast<std::size_t>(s) * Out.NCELL + m])
                << s << " " << m;
        ASSERT_EQ(Value(b, 8, m), Out.GasEntrapment[m] / Out.Density[n] * 100.0f) << m;
        ASSERT_EQ(Value(b, 9, m), Out.GasPocket[m] / Out.Density[n] * 100.0f) << m;
        for (int a = 0; a < 3; ++a)
            ASSERT_EQ(Value(b, 10 + a, m), 0.5f * (strain[a][m] + strain[a][Below(m, a)]))
                << "xyz"[a] << " " << m;
        for (int q = 3; q < 7; ++q)
            ASSERT_EQ(Value(b, 10 + q, m), (*stress[q])[m]) << q << " " << m;
    }
    // Entries the header leaves unmarked (the air fields once the flow has stopped) have no
    // block: the stress blocks follow the solutes.
    Out.SelectResultFields = [select](int force) {
        select(force);
        for (int s = 51; s <= 61; ++s)
            Out.ProgressFieldSelection[s] = s == 53 || s == 54 ? 0 : 2;
    };
    PrintTQRVer010002(1);
    const auto c = Bytes(Res("case0002_001.tqr"));
    ASSERT_EQ(c.size(), 242u + 4u * 15 * kCells);
    for (int m = 1; m <= kCells; ++m)
        ASSERT_EQ(Value(c, 14, m), Out.VonMisesStress[m]) << m;
}

} // namespace
