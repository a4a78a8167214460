/*
 * Checks that a run's state survives being written to a restart file and read back, and that files
 * which do not fit the run are refused. The fixture switches on modules and points the shared
 * output state at arrays it owns; a typical test writes the file, overwrites the state with other
 * values, resumes, and compares either the state or a second written file byte for byte. Further
 * tests cover older version tags, failed writes, side files cut back to the resumed moment, and
 * values that are rebuilt. The last test needs no fixture and checks the segment sums under
 * several thread counts.
 */
#include "compute/output/outputfixture_test.h"
#include "compute/output/restart.h"
#include "compute/output/restarttrailer.h"
#include "compute/output/steprecords.h"
#include "platform/base/otheruser_testutil.h"
#include "platform/base/process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <omp.h>
#include <vector>
#include <zlib.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tn::compute;
using tn::compute::test::OutputFixture;

namespace {

// Out keeps raw pointers into these vectors, so once a pointer is taken the vector must not be
// resized: Scramble changes such arrays element by element. reinsertDone is different, because Out
// holds the address of the vector itself, and so it may be given a new size.
struct RestartFixture : OutputFixture {
    std::vector<int16_t> lists[12];
    std::vector<float> cycleStart, soluteField, pocketShr, pocketMelt, coreA, coreB, extra[12];
    std::vector<int32_t> regionOfCell, pocketLabel, axisIndex, reinsertDone;
    std::vector<float> cover;

    void SetUp() override {
        OutputFixture::SetUp();
        Out.GateCount = 1;
        Out.PouringCupCount = 1;
        Out.R.EntityCellCount = {0, 27};
        for (auto& l : lists)
            l.assign(Out.NCELL + 1, 0);
        for (int a = 0; a < 12; ++a)
            Out.R.NodeLists[a] = lists[a].data();
    }

    // Every module on, every table sized as a set-up would size it.
    void RichSetup() {
        // Counts and tables have to be changed together, because code that walks a table by its
        // count would otherwise run past the end. Several tables are longer than their count:
        // cycleStart has 4 entries for 3 cycles and pocketShr 6 for a capacity of 5. The core gas
        // tables hold exactly 3 entries for 3 regions.
        Out.CyclicRun = 1;
        Out.CycleCount = 3;
        Out.CurrentCycle = 2;
        Out.StageCount = 4;
        Out.R.StageReinsertDone = &reinsertDone;
        cycleStart.assign(4, 0.0f);
        Out.CycleStartTime = cycleStart.data();
        Out.TurbulenceModel = 1;
        Out.TurbulentEnergy = cellField();
        Out.TurbulentDissipation = cellField();
        Out.WallYPlus = cellField();
        Out.EddyViscosity = cellField();
        Out.CellCenteredSolver = 1;
        Out.CellVelocityU = cellField();
        Out.CellVelocityV = cellField();
        Out.CellVelocityW = cellField();
        Out.RotationalForce = 1;
        Out.ChannelCount = 2;
        Out.ShrinkageModel = 1;
        Out.RetainedMeltVolume = cellField();
        Out.RetainedMeltArea = cellField();
        Out.MtskModel = 1;
        Out.GrainDensity = cellField();
        Out.GrainRadius = cellField();
        Out.StalkCount = 2;
        Out.SoluteCount = 2;
        // Both solutes share one array of 2 * NCELL values plus one further slot; they are not two
        // arrays of NCELL + 1.
        soluteField.assign(2 * Out.NCELL + 1, 0.0f);
        Out.SoluteConcentration = soluteField.data();
        Out.GateEntityCount = 2;
        Out.PlungerCount = 1;
        Out.PlungerPartialCount = 2;
        axisIndex.assign(3, 1);
        cover.assign(3, 0.0f);
        Out.PlungerPartialAxisIndex = axisIndex.data();
        Out.PlungerPartialCover = cover.data();
        Out.PlungerChannel = 0;
        Out.StopperCount = 2;
        Out.OxideTracking = 1;
        Out.OxideInclusionField1 = cellField();
        Out.OxideInclusionField2 = cellField();
        Out.AdditionalPourCount = 1;
        Out.R.AdditionalPourTable.assign(10, 0.0f);
        Out.R.AdditionalPourState[3] = 4;
        Out.BackPressureModel = 1;
        Out.R.BackPressureRegionCount = 3;
        Out.R.BackPressureRegionPressure.assign(6, 0.0f);
        Out.R.BackPressureRegionVolume.assign(6, 0.0f);
        regionOfCell.assign(Out.NCELL + 1, 0);
        Out.R.BackPressureRegionOfCell = regionOfCell.data();
        Out.FlowTracing = 1;
        Out.FlowTracingCount = 2;
        Out.R.FlowTracingFields = {cellField(), cellField()};
        Out.CoreGasModel = 1;
        Out.CoreGasRegionCount = 3;
        coreA.assign(3, 0.0f);
        coreB.assign(3, 0.0f);
        Out.R.CoreGasRegionA = coreA.data();
        Out.R.CoreGasRegionB = coreB.data();
        Out.CoreGasInCast = cellField();
        Out.CoreGasOutCore = cellField();
        Out.CastIronEnabled = 1;
        Out.InclusionDiameter = cellField();
        Out.StableEutecticProgress = cellField();
        Out.CoolingRate850 = cellField();
        Out.StayTimeEnabled = 1;
        Out.MeltEntryTime = cellField();
        Out.CentrifugalModel = 1;
        Out.CentrifugalPerGateEntity = 1;
        Out.AirEntrapment = 1;
        Out.GasEntrapment = cellField();
        Out.GasPocket = cellField();
        Out.ShrinkageVolumeOn = 1;
        Out.PocketCapacity = 5;
        Out.R.PocketCount = 4;
        pocketLabel.assign(Out.NCELL + 1, 0);
        pocketShr.assign(6, 0.0f);
        pocketMelt.assign(6, 0.0f);
        Out.R.PocketLabel = pocketLabel.data();
        Out.R.PocketShrinkage = pocketShr.data();
        Out.R.PocketMelt = pocketMelt.data();
        Out.ShrinkageVolume = cellField();
        Out.R.ExothermIgnition = {std::vector<float>(5), std::vector<float>(8)};
        Out.ParticleTracing = 1;
        Out.R.ParticleSourceFlags = {0, 1};
        Out.R.ParticlePoints.assign(9, 0.0f);
        Out.ChillTracing = 1;
        Out.R.ChillTracePoints.assign(6, 0.0f);
        Out.StageFileCount = 2;
        Out.SensorFileEnabled = 1;
    }

    // Distinct values in every scalar and table the restart carries.
    void Scramble(float base) {
        auto& r = Out.R;
        int k = 0;
        // The counter makes each call's value differ from the one before: base 10 gives 10.25,
        // 10.5, 10.75 and so on. Two calls of Scramble over tables of the same size hand out
        // values in the same order, so each of these floats differs between base 10 and base 20 by
        // exactly 10.
        auto next = [&] { return base + 0.25f * static_cast<float>(++k); };
        Out.StepNumber = static_cast<int>(base) + 3;
        Out.CurrentStage = 2;
        Out.StageCounter = 5;
        Out.CycleTime = next();
        Out.TimeStep = next();
        Out.FillingRatio = next();
        Out.ProgressFrameCount = static_cast<int>(base) + 9;
        Out.InflowRate = next();
        Out.ReferenceTemperature = next();
        Out.FillEndTime = next();
        reinsertDone.assign(5, static_cast<int32_t>(base));
        for (float& c : cycleStart)
            c = next();
        for (auto& w : r.PouringCupState)
            w = static_cast<uint32_t>(base) + 1;
        r.GateParams.assign(15, static_cast<uint32_t>(base) + 2);
        r.ChannelThermostat.assign(3, static_cast<int32_t>(base));
        r.MicroSubStep = next();
        r.StalkPressureOutTime.assign(3, next());
        r.StalkPressureOutFlag.assign(3, 1);
        r.GateEntityOpen.assign(3, 1);
        for (auto& w : r.PlungerState)
            w = static_cast<uint32_t>(base) + 3;
        r.StopperOpening.assign(3, next());
        r.StopperOpened.assign(3, 1);
        r.NOPENCAST = 27;
        // The remainder keeps this count below the 27 of NOPENCAST for whatever positive base is
        // given: 20 stays 20, and 30 becomes 3.
        r.NFLUIDNODE = static_cast<int>(base) % 27;
        // These entries are grid indices which the resume checks against the grid, so they cannot
        // take free values as the floats do. The formula yields 2, 3 or 4: base 10 gives 3, base
        // 20 gives 4 and base 30 gives 2.
        for (auto& l : lists)
            for (auto& v : l)
                v = static_cast<int16_t>(2 + static_cast<int>(base) % 3);
        for (auto& ef : r.EntityFills)
            ef = {};
        r.GateOpen.assign(2, 1);
        for (auto& w : r.AdditionalPourState)
            w = 4;
        for (float& v : r.AdditionalPourTable)
            v = next();
        for (float& v : r.BackPressureRegionPressure)
            v = next();
        for (float& v : r.BackPressureRegionVolume)
            v = next();
        for (auto& v : regionOfCell)
            v = static_cast<int32_t>(base);
        for (float& v : coreA)
            v = next();
        r.CoreGasScalar = next();
        for (auto& w : r.CentrifugalState)
            w = static_cast<uint32_t>(base);
        r.CentrifugalGateEntity.assign(6, next());
        for (auto& v : pocketLabel)
            v = static_cast<int32_t>(base);
        for (float& v : pocketShr)
            v = next();
        for (auto& ig : r.ExothermIgnition)
            for (float& v : ig)
                v = next();
        r.ParticleReleasePos.assign(2, static_cast<int32_t>(base));
        r.ParticleReleaseState.assign(2, static_cast<int32_t>(base));
        r.ParticleFilePos = 0;
        r.ParticleRecordBytes = 0;
        for (float& v : r.ParticlePoints)
            v = next();
        for (float& v : r.ChillTracePoints)
            v = next();
        r.OxideInclusionMin[0] = next();
        Randomise(static_cast<unsigned>(base));
    }

    // Call this after RichSetup, whose StageFileCount and CurrentCycle decide which stage files
    // are made, and before Scramble, because it sets StepNumber to 1.
    void WriteSideFiles() {
        Out.StepNumber = 1;
        WriteStepOutputs();    // .tlt, marked
        CreateFillFrontFile(); // .tvf, marked
        InitCellEventFiles();  // .tcs and .tgr, marked
        std::vector<int32_t> si = {0, 1}, sj = {0, 1}, sk = {0, 1};
        // The members take copies because Out keeps pointers to them after this function has
        // returned, when the local vectors are gone.
        sensorI = si;
        sensorJ = sj;
        sensorK = sk;
        Out.SensorI = sensorI.data();
        Out.SensorJ = sensorJ.data();
        Out.SensorK = sensorK.data();
        Out.SensorCount = 1;
        WriteSensorFile();
        for (int s = 1; s <= Out.StageFileCount; ++s) {
            std::ofstream(dir / MakeCycleStageFileName(s, Out.CurrentCycle), std::ios::binary)
                << "010002stage" << s;
        }
    }
    std::vector<int32_t> sensorI, sensorJ, sensorK;
};

} // namespace

// A value that is written but not read back keeps what Scramble(20) gave it and so changes the
// second file. A value that the writer leaves out altogether appears in neither file, so comparing
// the two cannot show its absence; such a field needs a check of its own.
TEST_F(RestartFixture, WriteReadWriteIsByteIdenticalWithEveryModule) {
    RichSetup();
    WriteSideFiles();
    Scramble(10.0f);
    WriteRestartFile();
    const auto first = Bytes(Res("case.mid"));
    const auto tlt = Bytes(Res("case.tlt"));
    // This has to stop the test when it fails, since the lines below read at offsets counted back
    // from the end.
    ASSERT_GT(first.size(), 1000u);
    EXPECT_EQ(std::string(first.begin(), first.begin() + 6), "010017");
    // B36: i32 2, two floats, i32 1, then the checksum record whose length closes the file.
    uint32_t record;
    // The trailer closes with its own length and a four-byte end mark, so the length sits 8 bytes
    // before the end of the file. Subtracting it from the file size gives the trailer's first
    // byte, which is also where the 16 bytes of B36 end.
    std::memcpy(&record, first.data() + first.size() - 8, 4);
    ASSERT_LT(record, first.size());
    const std::size_t end = first.size() - record;
    int32_t two, one;
    std::memcpy(&two, first.data() + end - 16, 4);
    std::memcpy(&one, first.data() + end - 4, 4);
    EXPECT_EQ(two, 2);
    EXPECT_EQ(one, 1);

    Scramble(20.0f); // a fresh set-up's state, different everywhere
    // With the file gone, the comparison after the resume can only hold if its content is put back
    // from what the restart file carries.
    std::filesystem::remove(Res("case.tlt"));
    ResumeFromRestart();
    EXPECT_EQ(Bytes(Res("case.tlt")), tlt);
    // Moving the first file away makes sure that the bytes compared below come from the second
    // write and are not left over from the first.
    std::filesystem::rename(Res("case.mid"), Res("first.mid"));
    WriteRestartFile();
    EXPECT_EQ(Bytes(Res("case.mid")), first);
}

// The cell-centred flow path (the default, and the only one on a mesh with cut cells)
// interpolates its face velocities from the cell-centre ones, so a resumed run needs them.
TEST_F(RestartFixture, CellCentredVelocitiesTravelWithTheCellCentredSolver) {
    float* cc[3] = {cellField(), cellField(), cellField()};
    Out.CellVelocityU = cc[0];
    Out.CellVelocityV = cc[1];
    Out.CellVelocityW = cc[2];
    const struct {
        int cellCentred;
        bool carried;
    } cases[] = {{0, false}, {1, true}};
    // Set by the case without the solver, which therefore has to stay first in the list; the
    // second case measures its growth against it.
    std::size_t plain = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell-centred " << c.cellCentred);
        Out.CellCenteredSolver = c.cellCentred;
        // Adding the component number makes the three fields differ at the same cell: cell 5 holds
        // 2.5, 3.5 and 4.5. Components swapped on the way through the file would be noticed.
        for (int a = 0; a < 3; ++a)
            for (int m = 0; m <= Out.NCELL; ++m) cc[a][m] = 0.5f * static_cast<float>(m) + static_cast<float>(a);
        WriteRestartFile();
        const std::size_t size = Bytes(Res("case.mid")).size();
        if (!c.carried) {
            plain = size;
            continue;
        }
        // Each field adds NCELL floats, so the slot at index NCELL is not carried and the loop
        // below stops before it. The exact size also leaves no room for one more 32-byte segment
        // entry in the trailer: the velocities have to join a block that is already there.
        EXPECT_EQ(size, plain + 3u * 4u * static_cast<std::size_t>(Out.NCELL));
        // No written value is below 0, so a cell that the resume does not fill is left at -1 and
        // fails the comparison.
        for (int a = 0; a < 3; ++a) std::fill(cc[a], cc[a] + Out.NCELL + 1, -1.0f);
        ResumeFromRestart();
        for (int a = 0; a < 3; ++a)
            for (int m = 0; m < Out.NCELL; ++m) ASSERT_EQ(cc[a][m], 0.5f * static_cast<float>(m) + static_cast<float>(a)) << a << " " << m;
    }
}

TEST_F(RestartFixture, ResumedRunKeepsWritingItsOlderTag) {
    RichSetup();
    WriteSideFiles();
    for (const char* tag : {"010009", "010010", "010013", "010016"}) {
        SCOPED_TRACE(tag);
        std::strcpy(Out.RestartWriteVersion, tag);
        // Tags are six digits each, so comparing them as strings orders them as numbers. Here
        // "010009" and "010010" get 11, while "010013" and "010016" get 100.
        Out.WrittenFilesSaved = std::string(tag) >= "010011" ? 100 : 11;
        Scramble(30.0f);
        // Both clocks are zeroed before each of the two writes, so that neither file differs
        // merely because the clocks started from other values.
        Out.RunStartClock = Out.LastProgressClock = 0;
        WriteRestartFile();
        const auto first = Bytes(Res("case.mid"));
        EXPECT_EQ(std::string(first.begin(), first.begin() + 6), tag);
        Scramble(40.0f);
        int served = 0;
        uint32_t step = 0;
        Out.ServeStopOrPause = [&] { ++served; };
        Out.SendStatus = [&](const uint32_t* w) { step = w[0]; };
        ResumeFromRestart();
        EXPECT_EQ(served, 1);
        // Scramble(30) set the step to 33 and Scramble(40) then set it to 43, so a status of 33
        // shows that the message is sent after the step has been read from the file.
        EXPECT_EQ(step, 33u);
        Out.RunStartClock = Out.LastProgressClock = 0;
        WriteRestartFile();
        EXPECT_EQ(Bytes(Res("case.mid")), first);
    }
}

TEST_F(RestartFixture, DiskCheckBeforeTheRestartFile) {
    EXPECT_TRUE(CheckDiskSpaceForRestart());
    // Lack of space alone does not settle the answer in this test: the question put to the user is
    // answered with cancel, and that is what makes the result false.
    Out.FreeDiskBytes = [] { return 0.0; };
    Out.AskOkCancel = [](const std::string&) { return false; };
    EXPECT_FALSE(CheckDiskSpaceForRestart());
}

// The files come from a Python script and not from WriteRestartFile, so an error made alike in the
// writer and the reader does not cancel out. The test needs python3 to be found by that name.
TEST_F(RestartFixture, OlderTagsFromTheGeneratorReadBack) {
    const std::filesystem::path gen = std::filesystem::path(TN_TESTDATA_DIR) / "make_restart.py";
    for (const char* tag : {"010009", "010011", "010012", "010013", "010014", "010015", "010016"}) {
        SCOPED_TRACE(tag);
        const auto r = tn::RunProcess("python3", {gen.string(), tag, Res("case.mid").string()},
                                      std::chrono::seconds(60));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::filesystem::remove(Res("case.tlt"));
        // This gives the step the value 8 and the frame count 14, so the 42 and 7 expected below
        // cannot be left over from before the resume.
        Scramble(5.0f);
        // With the list emptied, the resume itself has to create the entry for entity 1, whose 27
        // marks match the cell count given in SetUp.
        Out.R.EntityFills.clear();
        ResumeFromRestart();
        EXPECT_EQ(std::string(Out.RestartFileVersion), tag);
        EXPECT_EQ(Out.StepNumber, 42);
        EXPECT_FLOAT_EQ(Out.CycleTime, 3.25f);
        EXPECT_EQ(Out.FillOutputIndex, 3);
        EXPECT_EQ(Out.ProgressFrameCount, 7);
        EXPECT_FLOAT_EQ(Out.ElapsedComputeTime, 12.5f);
        EXPECT_FLOAT_EQ(Out.FluidFraction[5], 0.05f);
        // The expected numbers follow their index, 394 at entry 94 and 126 at entry 26, which
        // helps to show a field that was read from a shifted position.
        EXPECT_FLOAT_EQ(Out.Temperature[94], 394.0f);
        EXPECT_FLOAT_EQ(Out.Pressure[26], 126.0f);
        EXPECT_FLOAT_EQ(Out.SolidFraction[27 - 1], 26.0f / 27.0f);
        EXPECT_FLOAT_EQ(Out.TotalGateInflow, 11.0f);
        EXPECT_EQ(Out.R.GateParams[14], 1014u);
        EXPECT_FLOAT_EQ(Out.FillEndTime, 2.0f);
        EXPECT_FLOAT_EQ(Out.R.OxideInclusionMin[1], 600.0f);
        EXPECT_EQ(Out.WrittenFiles[1], 1);
        EXPECT_EQ(Bytes(Res("case.tlt")).size(), 24u);
        const std::string t = tag;
        // Of the tags in this list only "010009" fails this test and takes the branch below
        // "010011"; "010011" itself is the one that gets marks but not the check of entry 10.
        if (t >= "010010") {
            EXPECT_EQ(Out.R.PouringCupState[3], 1u); // inlet closed
        }
        if (t < "010011") {
            EXPECT_EQ(Out.EndConditionType, 2);
        } else {
            EXPECT_EQ(Out.R.EntityFills[1].marks.size(), 27u);
        }
        if (t >= "010012") {
            EXPECT_EQ(Out.R.PouringCupState[10], 11u);
        }
    }
}

TEST_F(RestartFixture, MismatchesEndTheResumeNamingTheBlock) {
    WriteRestartFile();
    const auto good = Bytes(Res("case.mid"));
    // Empty bytes mean that the file is left as it is on disk, which the missing-file case at the
    // end relies on. The words have to appear in the fault's text, so rewording a message can fail
    // this test.
    auto expectRefused = [&](const std::vector<uint8_t>& bytes, const char* words) {
        if (!bytes.empty()) {
            ASSERT_TRUE(tn::WriteFileAtomic(Res("case.mid"), bytes.data(), bytes.size()));
        }
        try {
            ResumeFromRestart();
            ADD_FAILURE() << "resumed from a bad file: " << words;
        } catch (const OutputFault& f) {
            EXPECT_NE(std::string(f.what()).find(words), std::string::npos) << words << ": " << f.what();
        }
    };
    auto shortFile = good;
    // Five bytes take away the whole end mark and one byte of the trailer's length, so the file no
    // longer shows a trailer at its end. The refusal still has to name B36, the last block before
    // it.
    shortFile.resize(good.size() - 5);
    expectRefused(shortFile, "B36");
    auto newer = good;
    // One above the "010017" written now. The changed bytes also break the first block's checksum,
    // but the message has to name the tag.
    std::memcpy(newer.data(), "010018", 6);
    expectRefused(newer, "010018");
    // This file is written in the normal way with its sums matching, so only a check of the index
    // values themselves can refuse it. Entry 2 lies within the 3 entries that are in use.
    Out.R.NOPENCAST = 3;
    for (auto& l : lists)
        std::fill(l.begin(), l.end(), int16_t(2));
    lists[1][2] = 99; // a j index outside the grid
    WriteRestartFile();
    expectRefused(Bytes(Res("case.mid")), "NOPENCAST entry 2: index 99");
    Out.GateCount = 0; // the set-up has fewer gates than the file
    expectRefused(good, "GateCount 1");
    Out.GateCount = 1;
    std::filesystem::remove(Res("case.mid"));
    expectRefused({}, "missing");
}

TEST_F(RestartFixture, FailedWriteKeepsTheLastRestartFile) {
    Randomise();
    WriteRestartFile();
    const auto last = Bytes(Res("case.mid"));
    // Other contents than in the last good file, so that any part of the new state reaching the
    // old file would show.
    Randomise(99);
    // Failing the write and failing the rename cover both stages of replacing the file: in either
    // case the old one must remain under its name, unchanged.
    for (auto op : {tn::fault::Op::Write, tn::fault::Op::Rename}) {
        tn::fault::Inject(op, 1, true);
        EXPECT_THROW(WriteRestartFile(), OutputFault);
        // The injected fault has to be lifted before the file is read back and before the next
        // round injects its own.
        tn::fault::Reset();
        EXPECT_EQ(Bytes(Res("case.mid")), last);
    }
    // Exactly one file besides the .inf ones may remain, so a temporary file left by either failed
    // write would raise the count.
    int mids = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir / "case_Res"))
        mids += e.path().extension() != ".inf";
    EXPECT_EQ(mids, 1);
    Out.SequenceRestartSave = true;
    Out.ProgressFrameCount = 12;
    EXPECT_EQ(RestartFileName(), "case_Res/case0012.mid");
}

TEST_F(RestartFixture, PlungerLogAndTracerTrims) {
    Out.PlungerCount = 1;
    {
        // Each record is 16 bytes, a cycle number and three floats of which the first is the time.
        // The inner block closes the stream, so all 48 bytes are in the file before it is trimmed.
        std::ofstream plg(Res("case.plg"), std::ios::binary);
        for (float t : {0.1f, 0.2f, 0.3f}) {
            const int32_t cycle = 1;
            const float rec[3] = {t, t, 0.0f};
            plg.write(reinterpret_cast<const char*>(&cycle), 4);
            plg.write(reinterpret_cast<const char*>(rec), 12);
        }
    }
    Out.CycleTime = 0.2f;
    EXPECT_EQ(ReadPlungerLog(), 0);
    // The record at 0.2 goes as well as the one at 0.3: only times strictly before the resumed
    // CycleTime stay, here the single record at 0.1.
    EXPECT_EQ(std::filesystem::file_size(Res("case.plg")), 16u);
    {
        std::ofstream ptc(Res("case0001.ptc"), std::ios::binary);
        ptc << std::string(5000, 'x');
    }
    // The last two arguments add up to the length that is kept, 3000 + 1200 = 4200 of the 5000
    // bytes. The copy name checked below must not remain afterwards.
    EXPECT_EQ(TruncateTracerFile(74, 3000, 1200), 0);
    EXPECT_EQ(std::filesystem::file_size(Res("case0001.ptc")), 4200u);
    EXPECT_FALSE(std::filesystem::exists(Res("case0001_cpy.ptc")));
}

// Another user of a shared result folder plants a link where the resume cuts a file in place:
// the resume is refused naming it, and the file the link points to keeps every byte.
TEST_F(RestartFixture, ResumeNeverCutsThroughAPlantedLink) {
    Out.PlungerCount = 1;
    Out.CycleTime = 0.2f;
    ASSERT_EQ(::chmod(Res("").c_str(), 01777), 0); // a folder others may make names in
    const std::filesystem::path victim = dir / "private.txt";
    const std::string secret(5000, 's');
    const struct {
        const char* name;
        std::function<void()> resume;
    } cases[] = {{"case.plg", [] { ReadPlungerLog(); }},
                 {"case0001.ptc", [] { TruncateTracerFile(74, 3000, 1200); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The target is longer than anything either function would keep, so a cut made through the
        // link would show in its size. It is written anew in each round.
        std::ofstream(victim, std::ios::binary) << secret;
        ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
        const std::string at = Res(c.name).string();
        const auto plant = [&] { return ::symlink(victim.c_str(), at.c_str()) == 0; };
        // Where the test may act as another user, the link belongs to that user; elsewhere it is
        // made by the test's own user, and the refusal is expected all the same.
        ASSERT_TRUE(tn::test::CanActAsOtherUser() ? tn::test::AsOtherUser(plant) : plant());
        try {
            c.resume();
            ADD_FAILURE() << "the resume went on through the link";
        } catch (const OutputFault& f) {
            EXPECT_NE(std::string(f.what()).find(at), std::string::npos) << f.what();
            EXPECT_NE(std::string(f.what()).find("symbolic link"), std::string::npos) << f.what();
        }
        EXPECT_EQ(std::filesystem::file_size(victim), secret.size());
        // This removes the link and not the file it points to, since remove does not follow
        // symbolic links.
        std::filesystem::remove(at);
    }
}

TEST_F(RestartFixture, ScheduleAndCycleTimesRebuilt) {
    Out.R.FillOutput.enabled = 1;
    // The index expected is that of the first entry above the filling ratio. A ratio of 0.3 gives
    // 2, the entry 0.5; a ratio of exactly 0.5 counts that entry as passed and gives 3. The huge
    // last entry ensures that one is always left.
    Out.R.FillOutput.table = {0.0f, 0.2f, 0.5f, 1e10f};
    for (float ratio : {0.3f, 0.5f}) {
        Out.FillingRatio = ratio;
        WriteRestartFile();
        Out.FillOutputIndex = 0;
        ResumeFromRestart();
        EXPECT_EQ(Out.FillOutputIndex, ratio == 0.3f ? 2 : 3);
    }
    // Resuming cycle 4 from a "010014" file rebuilds the start times of cycles 1..3.
    std::vector<float> starts(6, 0.0f);
    Out.CycleStartTime = starts.data();
    Out.CurrentCycle = 4;
    Out.R.CycleLength = 10.0f;
    // Set by hand because the function is called here without reading a file. With a cycle length
    // of 10, cycle 1 starts at 10 and cycle 3 at 30.
    std::strcpy(Out.RestartFileVersion, "010014");
    RestoreStateAfterRestart();
    EXPECT_EQ(starts[1], 10.0f);
    EXPECT_EQ(starts[3], 30.0f);
}

TEST_F(RestartFixture, PistonChannelPointsFollowTheirEntity) {
    entityMaterial.push_back(5);
    // The pointer is taken again because push_back may have moved the vector's storage.
    Out.EntityMaterial = entityMaterial.data();
    Out.EntityCount = 2;
    for (int i = 3; i <= 4; ++i)
        entityOfNode[node(i, 3, 4)] = 2; // the channel's nodes
    std::vector<float> mesh = {0, 1, 2, 3, 4, 5};
    Out.R.XMesh = Out.R.YMesh = Out.R.ZMesh = mesh.data();
    OutputState::Restart::ChannelPoint moved, fixed;
    moved.controlKind = 4;
    moved.referenceKind = 6;
    moved.direction[0] = 1;  // low side along x
    moved.direction[2] = -1; // high side along z
    fixed = moved;
    fixed.placement = 1;
    Out.R.Channels = {{2, {moved, fixed}}};
    Out.PlungerChannel = 1;
    RestoreStateAfterRestart();
    const auto& p = Out.R.Channels[0].points[0];
    // Entity 2 covers nodes 3 and 4 along x, 3 along y and 4 along z. Direction 1 picks the lowest
    // node and its lower face, node 3 at mesh[2] = 2; directions 0 and -1 pick the highest node
    // and its upper face, mesh[3] = 3 along y and mesh[4] = 4 along z.
    EXPECT_EQ(p.node[0], 3);
    EXPECT_EQ(p.coord[0], 2.0f);
    EXPECT_EQ(p.node[1], 3); // direction 0: the high side
    EXPECT_EQ(p.coord[1], 3.0f);
    EXPECT_EQ(p.node[2], 4);
    EXPECT_EQ(p.coord[2], 4.0f);
    EXPECT_EQ(Out.R.Channels[0].points[1].node[0], 0); // placement 1 stays
}

// A segment's sum over a long field is taken in pieces by a team and joined: it must be the sum
// of one pass over the same bytes, whatever the thread count and wherever the pieces end
// (a stretch of several pieces and a tail, after a short stretch under the same name).
TEST(RestartSegmentSums, LongStretchesSumAsOnePass) {
    std::vector<unsigned char> bytes((std::size_t(5) << 20) + 12345);
    uint32_t x = 12345;
    for (unsigned char& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<unsigned char>(x >> 24);
    }
    const uLong whole = crc32_z(crc32_z(0, Z_NULL, 0), bytes.data(), bytes.size());
    const int before = omp_get_max_threads();
    for (const int threads : {1, 3, 8}) {
        SCOPED_TRACE(threads);
        omp_set_num_threads(threads);
        SegmentSums sums;
        sums.Add("B1", bytes.data(), 100);
        // The 100 bytes before are summed in one pass, while these 5255125 exceed the 512 KiB
        // limit for a team. Three threads take 1751708 bytes each and the last one a byte more;
        // with one thread the plain loop runs.
        sums.Add("B1", bytes.data() + 100, bytes.size() - 100);
        ASSERT_EQ(sums.Segments().size(), 1u);
        EXPECT_EQ(sums.Segments()[0].crc, static_cast<uint32_t>(whole));
        EXPECT_EQ(sums.Segments()[0].length, bytes.size());
    }
    // The thread count is set for the whole process, so it is put back for the tests that follow.
    omp_set_num_threads(before);
}
