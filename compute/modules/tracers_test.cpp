// Particle sources, tracer record files (read back through the bulk pool of tnparts), tracer
// motion and chill flakes.
#include "compute/modules/secondary.h"
#include "compute/modules/secondarybox_test.h"

#include "libs/tnparts/bulkpool.h"
#include "platform/base/debuglog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace tn::compute {
namespace {

using testkit::SecBox;
namespace fs = std::filesystem;

// A result folder of its own per test, and the tracer files' names in it.
struct TracerFolder {
    fs::path dir;
    TracerFolder() {
        dir = fs::temp_directory_path() / ("tn_tracers_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        Folder() = dir.string();
        Sec.TracerFilePath = [](int stream, int cycle) {
            const char* ext = stream == 74 ? ".ptc" : stream == 77 ? ".clp" : ".sdp";
            char num[16];
            std::snprintf(num, sizeof num, "%04d", cycle);
            return Folder() + "/demo" + num + ext;
        };
        TracerStreams = TracerStreamState{};
    }
    ~TracerFolder() { fs::remove_all(dir); }
    static std::string& Folder() {
        static std::string f;
        return f;
    }
    std::string Path(int stream, int cycle = 1) const { return Sec.TracerFilePath(stream, cycle); }
};

struct Record {
    int sequence = 0, count = 0;
    float time = 0.0f;
    std::vector<float> xyz;
};

// The records of a bulk file through the pool of tnparts, in file order.
std::vector<Record> ReadBack(const std::string& path) {
    CBulkPool pool;
    std::u16string wide(path.begin(), path.end());
    EXPECT_EQ(pool.loadBulkFile(wide), 0) << path;
    std::map<int, Record> byIndex;
    for (auto& [name, comp] : pool) {
        EXPECT_EQ(name, u"PARTICLE_TRACE");
        Record r;
        EXPECT_TRUE(comp->getTrait(u"SEQUENCE", r.sequence));
        EXPECT_TRUE(comp->getTrait(u"PARTICLE_COUNT", r.count));
        EXPECT_TRUE(comp->getTrait(u"TIME", r.time));
        r.xyz.resize(static_cast<std::size_t>(comp->getDataSize()) / 4);
        EXPECT_EQ(comp->getDataSize(), r.count * 12);
        EXPECT_TRUE(comp->readData(r.xyz.data(), r.xyz.size() * 4));
        byIndex[comp->getIndex()] = r;
    }
    std::vector<Record> out;
    for (auto& [i, r] : byIndex) out.push_back(r);
    return out;
}

void StillMelt(SecBox& b) {
    b.FillAll(1.0f);
    b.Bind();
    Sec.TimeStep = 0.001f;
}

TEST(ParticleTracing, GenerationWindowBySlots) {
    SecBox b(3, 3, 3);
    StillMelt(b);
    ParticleSettings st;
    st.Generations = 50;
    st.Dependency = 1;
    st.LowerLimit = 0.0f, st.UpperLimit = 1.0f;
    SetupParticleSet(st);
    ParticleSet.sources = {{0, 2.5f, 2.5f, 2.5f, 1}};
    // A filled fraction equal to the window's start is inside and in slot 0; its end is outside.
    Sec.FillingRate = 0.0f;
    EXPECT_EQ(TraceParticlesStep(), 1);
    EXPECT_EQ(ParticleSet.slots[0], 1);
    Sec.FillingRate = 0.019f;
    EXPECT_EQ(TraceParticlesStep(), 0) << "slot 0 has been released";
    Sec.FillingRate = 1.0f;
    EXPECT_EQ(TraceParticlesStep(), 0);
    Sec.FillingRate = 0.985f;
    EXPECT_EQ(TraceParticlesStep(), 1);
    EXPECT_EQ(ParticleSet.slots[49], 1);
    // A source whose cell has run empty releases nothing, and again once it is wet.
    b.F[b.C(2, 2, 2)] = 0.0f;
    Sec.FillingRate = 0.5f;
    EXPECT_EQ(TraceParticlesStep(), 0);
    EXPECT_EQ(ParticleSet.slots[25], 1) << "the slot is used all the same";
    b.F[b.C(2, 2, 2)] = 1.0f;
    Sec.FillingRate = 0.52f;
    EXPECT_EQ(TraceParticlesStep(), 1);
    EXPECT_EQ(ParticleSet.Count(), 3);
}

TEST(ParticleTracing, AGateOfTwoByOneCentimetresSeedsTenByFivePoints) {
    // A z gate on the bottom face; uniform 0.5 cm cells, so 2 cm by 1 cm is 4 by 2 cells.
    SecBox b(6, 4, 3, 0.5f);
    StillMelt(b);
    Sec.Gates.assign(2, SecGate{});
    SecGate& g = Sec.Gates[1];
    g.Open = 1;
    g.Direction = 5;
    g.Extent[0] = 1, g.Extent[1] = 1, g.Extent[2] = 4, g.Extent[3] = 2; // i 2..5, j 2..3
    for (int i = 2; i <= 5; ++i)
        for (int j = 2; j <= 3; ++j) b.Set(i, j, 1, 1, 4);
    b.Bind();
    ParticleSettings st;
    st.PerSectionGate = 10;
    SetupParticleSet(st);
    EXPECT_EQ(InitParticleSources(), 50);
    // Spacing 0.2 cm: 10 points along x, 5 along y, one layer across the gate.
    const auto& s = ParticleSet.sources;
    EXPECT_EQ(s.front().source, 1);
    EXPECT_EQ(s[0].ordinal, 0);
    EXPECT_EQ(s[49].ordinal, 49);
    EXPECT_FLOAT_EQ(s[0].z, 1.5f);
    EXPECT_NEAR(s[0].x, 2.2f, 1e-5f);  // 0.5 + 0.1 cm: cell 2, a fifth in
    EXPECT_NEAR(s[1].x, 2.6f, 1e-5f);  // x runs inner
    EXPECT_NEAR(s[10].y, 2.6f, 1e-5f); // y outer
}

TEST(ParticleTracing, AFilledShotSleeveReleasesOnceAtTheFirstStepInTheWindow) {
    SecBox b(4, 3, 3, 0.4f);
    StillMelt(b);
    Sec.PlungerCount = 1;
    Sec.PlungerMode = 1;
    ParticleSettings st;
    st.PerSectionGate = 10; // initial count 7
    st.Dependency = 0;
    st.LowerLimit = 0.0f, st.UpperLimit = 5.0f;
    SetupParticleSet(st);
    const int32_t sources = InitParticleSources();
    EXPECT_GT(sources, 0);
    Sec.CurrentTime = 0.1f;
    EXPECT_EQ(TraceParticlesStep(), sources);
    Sec.CurrentTime = 3.0f;
    EXPECT_EQ(TraceParticlesStep(), 0);
    EXPECT_EQ(ParticleSet.fired, 1);
}

TEST(TracerRecord, FilesRecordsAndTheirBytes) {
    SecBox b(4, 3, 3);
    StillMelt(b);
    TracerFolder folder;
    // A point at the centre of cell 5 of a mesh whose X[4] is 1.0 cm and DX[5] 0.2 cm.
    b.dx = {0.0f, 0.25f, 0.25f, 0.25f, 0.25f, 0.2f, 0.2f};
    b.x = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.2f, 1.4f};
    b.Bind();
    TracerSet set;
    SetupGrainSet(set);
    set.kind = 1;
    Sec.StepNumber = 1;
    WriteTracerRecord(78, set);
    EXPECT_EQ(fs::file_size(folder.Path(78)), 20u) << "a set without tracers writes no record head, even at an output step";
    set.positions = {5.5f, 2.5f, 2.5f, 3.5f, 3.5f, 3.5f, 4.5f, 2.5f, 4.5f};
    Sec.OutputOrigin[0] = 0.0f;
    for (int step = 1; step <= 6; ++step) {
        Sec.StepNumber = step;
        Sec.ProcessTime = 0.1f * float(step);
        Sec.FillingRate = 0.05f * float(step);
        WriteTracerRecord(78, set);
    }
    const auto recs = ReadBack(folder.Path(78));
    ASSERT_EQ(recs.size(), 3u) << "records at steps 2, 4 and 6";
    EXPECT_EQ(recs[0].count, 3);
    EXPECT_NEAR(recs[0].time, 0.2f, 1e-6f);
    EXPECT_NEAR(recs[0].xyz[0], 11.0f, 1e-5f) << "the centre of cell 5 lies at 1.1 cm";
    EXPECT_EQ(recs[0].sequence, 1);
    EXPECT_EQ(recs[2].sequence, 3);
    // The file's bytes: the magic and 4096, then the head.
    std::ifstream in(folder.Path(78), std::ios::binary);
    char head[20];
    in.read(head, 20);
    EXPECT_EQ(std::string(head, 16), "_TQBULKDATAFILE_");
    int32_t v = 0;
    std::memcpy(&v, head + 16, 4);
    EXPECT_EQ(v, 4096);
}

TEST(TracerRecord, TwoStreamsShareTheSequenceAndPositionsFollowTheMotion) {
    SecBox b(6, 3, 3);
    StillMelt(b);
    std::fill(b.UC.begin(), b.UC.end(), 10.0f);
    TracerFolder folder;
    TracerSet particles, flakes;
    SetupGrainSet(particles);
    particles.kind = 1;
    particles.outputInterval = 2;
    SetupGrainSet(flakes);
    flakes.positions = {3.5f, 3.5f, 3.5f};
    flakes.grains.resize(1);
    flakes.grains[0].diameter = 0.01f, flakes.grains[0].density = 2.4f;
    std::fill(b.density.begin(), b.density.end(), 2.4f);
    particles.positions = {2.5f, 2.5f, 2.5f};
    for (int step = 1; step <= 2; ++step) {
        Sec.StepNumber = step;
        Sec.ProcessTime = 0.5f;
        WriteTracerRecord(74, particles);
        WriteTracerRecord(77, flakes);
    }
    const auto p = ReadBack(folder.Path(74)), c = ReadBack(folder.Path(77));
    ASSERT_EQ(p.size(), 1u);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(p[0].sequence, 1);
    EXPECT_EQ(c[0].sequence, 2);
    // Two steps of 10 cm/s · 1 ms from the cell centre: the positions are those after the
    // second step's motion.
    const float x0 = b.xc[2] * 10.0f;
    EXPECT_NEAR(p[0].xyz[0], x0 + 0.2f, 1e-4f);
    EXPECT_EQ(TracerStreams.ParticleStreamDataSize, 12);
    EXPECT_EQ(TracerStreams.ParticleStreamPosition, static_cast<int64_t>(fs::file_size(folder.Path(74))) - 12);
}

TEST(TracerRecord, AFileThatCannotBeOpenedIsToldOnceAndTheTracersStillMove) {
    SecBox b(4, 3, 3);
    StillMelt(b);
    std::fill(b.UC.begin(), b.UC.end(), 10.0f);
    static std::string log;
    log.clear();
    Sec.RunLog = [](const std::string& line) { log += line + "\n"; };
    Sec.TracerFilePath = [](int, int) { return std::string("/nonexistent/folder/demo0001.ptc"); };
    TracerSet set;
    SetupGrainSet(set);
    set.kind = 1;
    set.positions = {2.5f, 2.5f, 2.5f};
    for (int step = 1; step <= 4; ++step) {
        Sec.StepNumber = step;
        WriteTracerRecord(74, set);
    }
    EXPECT_GT(set.positions[0], 2.5f);
    EXPECT_NE(log.find("could not be opened"), std::string::npos);
    EXPECT_EQ(log.find("Warning"), log.rfind("Warning")) << "once a cycle";
}

TEST(TracerRecord, AResumeCutsTheSandFileAtTheRestartTimeAndGoesOnWithTheSequence) {
    SecBox b(4, 3, 3);
    StillMelt(b);
    TracerFolder folder;
    TracerSet set;
    SetupGrainSet(set);
    set.kind = 1;
    set.positions = {2.5f, 2.5f, 2.5f};
    for (int step = 1; step <= 8; ++step) {
        Sec.StepNumber = step;
        Sec.ProcessTime = 0.25f * float(step);
        WriteTracerRecord(78, set);
    }
    ASSERT_EQ(ReadBack(folder.Path(78)).size(), 4u);
    std::string error;
    // The run stopped after step 5 (time 1.25): the records of steps 6 and 8 go.
    ASSERT_TRUE(ResumeTracerStreams(1, 1.25 + 0.125, &error)) << error;
    const auto kept = ReadBack(folder.Path(78));
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(TracerStreams.TraceSequence, 2);
    Sec.StepNumber = 6;
    Sec.ProcessTime = 1.5f;
    WriteTracerRecord(78, set);
    const auto after = ReadBack(folder.Path(78));
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[2].sequence, 3);
}

// Records a resume scans as they come from another writer or a damaged disk: one with an empty
// attribute text (no time: it stays) and a last one whose positions run past the end (cut).
TEST(TracerRecord, AResumeKeepsARecordWithoutTextAndCutsOneCutShort) {
    TracerFolder folder;
    std::string file = std::string("_TQBULKDATAFILE_") + std::string("\0\x10\0\0", 4);
    const auto record = [](const std::string& text, uint32_t bytes, std::size_t present) {
        std::string r(512, '\0');
        const uint32_t len = static_cast<uint32_t>(text.size());
        r.append(reinterpret_cast<const char*>(&len), 4);
        r += text;
        r.append(reinterpret_cast<const char*>(&bytes), 4);
        return r + std::string(present, '\0');
    };
    file += record("", 12, 12);
    const std::size_t whole = file.size();
    file += record(std::string("SEQUENCE=\"9\";TIME=\"0.5\";") + '\0', 24, 12);
    { std::ofstream(folder.Path(78), std::ios::binary) << file; }
    std::string error;
    ASSERT_TRUE(ResumeTracerStreams(1, 2.0, &error)) << error;
    EXPECT_EQ(fs::file_size(folder.Path(78)), whole);
    EXPECT_EQ(TracerStreams.TraceSequence, 0);
}

TEST(TracerMotion, MasslessTracersFollowAUniformFieldAcrossCells) {
    SecBox b(8, 3, 3);
    StillMelt(b);
    std::fill(b.UC.begin(), b.UC.end(), 10.0f);
    std::fill(b.WC.begin(), b.WC.end(), -2.0f);
    TracerSet set;
    SetupGrainSet(set);
    set.kind = 1;
    const float x0 = b.xc[3], z0 = b.zc[3];
    set.positions = {3.5f, 2.5f, 3.5f};
    for (int s = 0; s < 100; ++s) MoveTracers(set);
    const float x = b.x[static_cast<std::size_t>(set.positions[0]) - 1] +
                    (set.positions[0] - std::floor(set.positions[0])) * b.dx[static_cast<std::size_t>(set.positions[0])];
    const float z = b.z[static_cast<std::size_t>(set.positions[2]) - 1] +
                    (set.positions[2] - std::floor(set.positions[2])) * b.dz[static_cast<std::size_t>(set.positions[2])];
    EXPECT_NEAR(x, x0 + 10.0f * 0.1f, 1e-4f);
    EXPECT_NEAR(z, z0 - 2.0f * 0.1f, 1e-4f);
}

TEST(TracerMotion, SolidBodyRotationKeepsTheRadius) {
    SecBox b(8, 8, 3, 0.5f);
    StillMelt(b);
    std::vector<uint8_t> rotating(b.F.size(), 1);
    Sec.RotationOn = 1;
    Sec.RotatingCell = rotating.data();
    Sec.RotationRate[2] = 2.0f;
    Sec.RotationCentre[0] = 2.5f, Sec.RotationCentre[1] = 2.5f;
    Sec.TimeStep = 0.0005f;
    TracerSet set;
    SetupGrainSet(set);
    set.kind = 1;
    // One cell centre at 1.25 cm from the axis.
    set.positions = {7.5f, 6.0f, 3.5f};
    const auto radius = [&] {
        const float x = PhysicalPosition(set.positions[0], Sec.X, Sec.DX) - 2.5f;
        const float y = PhysicalPosition(set.positions[1], Sec.Y, Sec.DY) - 2.5f;
        return std::sqrt(x * x + y * y);
    };
    const float r0 = radius();
    // A quarter turn (π/4 s at 2 rad/s): the rotation is taken at each cell's centre, so the
    // radius holds to about a cell's half width.
    for (int s = 0; s < 1571; ++s) MoveTracers(set);
    EXPECT_NEAR(radius(), r0, 0.05f * r0);
}

TEST(TracerMotion, AGrainInStillMeltMovesAtItsTerminalSpeed) {
    SecBox b(3, 3, 6);
    StillMelt(b);
    std::fill(b.density.begin(), b.density.end(), 2.4f);
    std::fill(b.visc.begin(), b.visc.end(), 0.012f);
    Sec.Gravity[2] = -980.0f;
    // A step of 10 s against a relaxation time of 1/800 s: the stored velocity is within 1e-4
    // of the terminal one.
    Sec.TimeStep = 10.0f;
    TracerSet set;
    SetupGrainSet(set);
    set.positions = {3.5f, 3.5f, 5.5f};
    GrainRecord g;
    g.diameter = 0.01f, g.density = 2.7f;
    set.grains = {g};
    MoveTracers(set);
    const float terminal = (2.7f - 2.4f) * -980.0f * 0.01f * 0.01f / (18.0f * 0.012f);
    EXPECT_NEAR(set.grains[0].vz, terminal, 2e-4f * std::fabs(terminal));
    EXPECT_EQ(set.grains[0].vx, 0.0f);
}

TEST(TracerMotion, WallsReflectAndDryCellsHandTracersOn) {
    SecBox b(4, 3, 3, 1.0f);
    StillMelt(b);
    // A wall at x = 5: a tracer 1.0 cm beyond its face ends 0.5 cm before it, its tangential
    // travel after the hit shortened to 75 %.
    b.Set(5, 2, 2, 2, -1);
    b.Set(5, 3, 2, 2, -1);
    b.Bind();
    Sec.TimeStep = 1.0f;
    const std::size_t c = b.C(4, 2, 2);
    b.UC[c] = 1.5f;
    b.VC[c] = 0.6f;
    TracerSet set;
    SetupGrainSet(set);
    set.kind = 1;
    set.positions = {4.5f, 2.2f, 2.5f};
    MoveTracers(set);
    const float x = PhysicalPosition(set.positions[0], Sec.X, Sec.DX);
    const float y = PhysicalPosition(set.positions[1], Sec.Y, Sec.DY);
    EXPECT_NEAR(x, 4.0f - 0.5f, 1e-4f);
    // Hit after 0.5 cm of x travel, i.e. 0.2 cm of y; the remaining 0.4 cm of y shrinks to 0.3.
    EXPECT_NEAR(y, 1.2f + 0.2f + 0.3f, 1e-4f);
    // A target cell that is empty: the tracer goes 1e-4 cm beyond the nearest face into the
    // wet neighbour (+y here).
    SecBox d(3, 3, 3, 1.0f);
    StillMelt(d);
    d.F[d.C(3, 3, 3)] = 0.0f;
    d.Bind();
    set.positions = {3.5f, 3.9f, 3.5f};
    MoveTracers(set);
    EXPECT_NEAR(PhysicalPosition(set.positions[1], Sec.Y, Sec.DY), 3.0f + 1e-4f, 1e-5f);
    EXPECT_EQ(static_cast<int>(set.positions[1]), 4);
}

TEST(TracerMotion, BehindThePistonTracersMoveWithIt) {
    SecBox b(6, 3, 3, 1.0f);
    StillMelt(b);
    b.state[b.C(3, 3, 3)] = -5;
    b.UC[b.C(3, 3, 3)] = 2.0f;
    b.VC[b.C(3, 3, 3)] = 7.0f;
    b.UC[b.C(4, 3, 3)] = 2.0f;
    b.VC[b.C(4, 3, 3)] = 7.0f;
    Sec.PlungerCount = 1;
    Sec.PistonAxis = 1;
    Sec.PistonShift = 0.3f;
    Sec.TimeStep = 0.1f;
    TracerSet set;
    SetupGrainSet(set);
    set.kind = 1;
    set.positions = {3.5f, 3.5f, 3.5f};
    MoveTracers(set);
    // 0.3 cm with the piston, then the x component alone (0.2 cm) to the cell's +x face; a
    // cell behind the piston holds no melt for a tracer, so it is handed on 1e-4 cm into the
    // melt ahead. The y velocity of 7 cm/s moved it nowhere.
    EXPECT_NEAR(PhysicalPosition(set.positions[0], Sec.X, Sec.DX), 2.5f + 0.3f + 0.2f + 1e-4f, 1e-5f);
    EXPECT_NEAR(PhysicalPosition(set.positions[1], Sec.Y, Sec.DY), 2.5f, 1e-6f);
}

TEST(ChillTracing, FlakesOfTheExcessFilmWhenThePistonArrives) {
    // A sleeve cell row along x (entity 1, a sleeve) with the die (entity 2) on its y sides.
    SecBox b(4, 1, 1, 0.5f);
    b.FillAll(1.0f);
    b.Bind();
    ChillTracingSettings st;
    st.EntityFlag.assign(b.entityMaterial.size(), 0);
    st.EntityFlag[1] = 1;
    st.CriticalGap = 0.01f;
    st.FilmRatio = 0.15f; // a solid fraction of 0.4 gives a film of 0.4 · 0.125 / 0.25 · 0.15 = 0.03 cm
    b.SetDensity(1, 7.0f);
    b.entities[1].Liquidus = 660.0f, b.entities[1].Solidus = 600.0f;
    b.entities[1].ShrinkageVolume = 4.0f; // percent
    Chill = ChillState{};
    Chill.Settings = &st;
    Chill.On = 1;
    Chill.CastEntity = 1;
    Sec.PistonAxis = 1;
    Sec.PistonEntity = 3;
    SetupGrainSet(ChillSet);
    InitChillTracing();
    EXPECT_NEAR(Chill.ChillDensity, 7.0f / 0.96f, 1e-4f) << "no density step at solidification: raised by the shrinkage";
    ASSERT_EQ(Chill.ChillCellCount, 4);
    EXPECT_NEAR(Chill.ChillArea[1], 0.25f, 1e-6f) << "four faces of 0.25 cm² each";
    // Film 0.03 cm over an area of 0.25 cm² and a gap of 0.01 cm: a flake of 0.005 cm³.
    b.SF[b.C(3, 2, 2)] = 0.4f;
    TraceChillStep();
    EXPECT_NEAR(Chill.ChillFilm[2], 0.03f, 1e-7f);
    Sec.PistonFaceBase = {0, b.Node(0, 2, 2)};
    Sec.PistonFaceLayer = {0, 3};
    TraceChillStep();
    ASSERT_EQ(ChillSet.Count(), 1);
    EXPECT_NEAR(ChillSet.grains[0].diameter, 2.0f * std::cbrt(0.005f * 0.23873241f), 1e-5f);
    EXPECT_NEAR(ChillSet.grains[0].diameter, 0.2122f, 1e-4f);
    EXPECT_NEAR(Chill.ChillFilm[2], 0.01f, 1e-7f);
    // The largest solid fraction stays while the cell's solid fraction falls.
    EXPECT_NEAR(Chill.ChillMaxSolid[1], 0.0f, 1e-7f);
    b.SF[b.C(2, 2, 2)] = 0.4f;
    TraceChillStep();
    b.SF[b.C(2, 2, 2)] = 0.2f;
    TraceChillStep();
    EXPECT_NEAR(Chill.ChillMaxSolid[1], 0.4f, 1e-7f);
    // A film that never passes the gap releases nothing, even with the piston there.
    Sec.PistonFaceLayer = {0, 2};
    st.CriticalGap = 100.0f;
    TraceChillStep();
    EXPECT_EQ(ChillSet.Count(), 1);
}

} // namespace
} // namespace tn::compute
