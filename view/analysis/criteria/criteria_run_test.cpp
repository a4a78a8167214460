// Soldering and leak analyses through the field loader, on a real result: a two-cycle gravity
// casting in a steel die with its SPRAY event, run by tncompute (make_runs.py), cells graded
// 10, 8 and 6 mm along x, y and z.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "common/io/zifin.h"
#include "platform/base/usermsg.h"
#include "view/analysis/criteria/analysisloader.h"
#include "view/analysis/criteria/leak.h"
#include "view/analysis/criteria/soldering.h"
#include "view/analysis/ejectpins/ejectpins.h"
#include "view/analysis/testutil.h"
#include "view/document/savedresult.h"
#include "view/results/postservices.h"
#include "view/results/resultproject.h"

namespace fs = std::filesystem;
using analysistest::BoxStl;

namespace {

// A private copy of the run, so a test may change its files.
fs::path CopyRun(const std::string& name) {
    const fs::path to = analysistest::Scratch() / name;
    fs::copy(fs::path(TN_CRITERIA_RUNS) / name, to, fs::copy_options::recursive);
    return to;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

class CyclicRun : public ::testing::Test {
protected:
    void SetUp() override {
        InstallAnalysisLayer();
        tn::view::SetActivePostDoc(&doc);
        old = tn::SetUserMessages(&messages);
        folder = CopyRun("cyclic");
    }
    void TearDown() override {
        if (p) {
            Free3DIntParallel(fill, p->mesh->nx, p->mesh->ny);
            Free3DIntParallel(value, p->mesh->nx, p->mesh->ny);
        }
        p.reset();
        tn::view::SetActivePostDoc(nullptr);
        tn::SetUserMessages(old);
    }
    void Open() {
        p = std::make_unique<CResultProject>();
        ASSERT_EQ(p->Load((folder / "demo_Res" / "demo.rltx").string(), 0), 1);
    }
    int Kind(int i, int j, int k) const { return p->entitySet->TypeOf(p->mesh->EntityAt(i, j, k)); }

    tn::view::CResultDocData doc;
    tn::UserMessageRecorder messages;
    tn::IUserMessages* old = nullptr;
    fs::path folder;
    std::unique_ptr<CResultProject> p;
    GridArray fill = nullptr, value = nullptr;
};

TEST_F(CyclicRun, SprayFrameIsTheLastCyclesLatestFrameAtOrBeforeTheSprayTime) {
    Open();
    // Expected from the files themselves: names "demo<frame>_<cycle>.tqrx", time at byte 214.
    const std::regex name("demo\\d{4}_(\\d{3})\\.tqrx");
    std::string expected;
    float best = -1.0f;
    int lastCycle = 0;
    std::vector<std::pair<int, fs::path>> frames;
    for (const auto& e : fs::directory_iterator(folder / "demo_Res")) {
        std::smatch m;
        const std::string f = e.path().filename().string();
        if (std::regex_match(f, m, name)) frames.emplace_back(std::stoi(m[1]), e.path());
    }
    for (const auto& [c, path] : frames)
        lastCycle = std::max(lastCycle, c);
    ASSERT_EQ(lastCycle, 2);
    for (const auto& [c, path] : frames) {
        tn::ZifIn in(path.string());
        std::vector<char> head(218);
        ASSERT_TRUE(in.Read(head.data(), head.size()));
        float t;
        std::memcpy(&t, head.data() + 214, 4);
        // Stored times count on through the cycles; the spray time (65 s) is the cycle's own.
        const float start = float(c - 1) * p->properties->FloatOr("CYCLE_TIME", 0.0f);
        if (c == lastCycle && t - start <= 65.0f && t > best) best = t, expected = path.string();
    }
    ASSERT_FALSE(expected.empty());
    const CResFile* frame = nullptr;
    std::string why;
    ASSERT_TRUE(FindSprayFrame(*p, frame, &why)) << why;
    EXPECT_EQ(fs::path(frame->path), fs::path(expected));
    EXPECT_EQ(frame->time, best);
}

TEST_F(CyclicRun, SolderingMarksCastCellsBesideHotDieCellsAndKeepsTheFrameElsewhere) {
    Open();
    const int nx = p->mesh->nx, ny = p->mesh->ny, nz = p->mesh->nz;
    // The die's hottest face cell of the spray frame sets the thresholds.
    const CResFile* frame = nullptr;
    ASSERT_TRUE(FindSprayFrame(*p, frame));
    GridArray t = nullptr, f = nullptr;
    ASSERT_TRUE(p->LoadMeshBasedArray(t, 5, frame, 1));
    ASSERT_TRUE(p->LoadMeshBasedArray(f, 0, frame, 1));
    float hottest = -1e30f;
    for (std::size_t e = 0; e < p->mesh->entityFaces.size(); ++e)
        if (p->entitySet->TypeOf(static_cast<int>(e)) == 2)
            for (const auto& c : p->mesh->entityFaces[e])
                hottest = std::max(hottest, t[c.x][c.y][c.z].f);
    ASSERT_GT(hottest, 100.0f);
    auto atRisk = [&](float threshold) {
        p->solderingArgs.solderingTemperature = threshold;
        Free3DIntParallel(fill, nx, ny);
        Free3DIntParallel(value, nx, ny);
        EXPECT_EQ(p->LoadField(0, 42, 0, &fill, &value), 1);
        int n = 0;
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k) {
                    EXPECT_EQ(value[i][j][k].f, t[i][j][k].f);
                    if (Kind(i, j, k) == 1) {
                        EXPECT_TRUE(fill[i][j][k].f == 0.0f || fill[i][j][k].f == 1.0f);
                        n += fill[i][j][k].f == 1.0f;
                    } else {
                        EXPECT_EQ(fill[i][j][k].f, f[i][j][k].f);
                    }
                }
        return n;
    };
    const int exact = atRisk(hottest); // exactly at the temperature counts as hot
    EXPECT_GT(exact, 0);
    EXPECT_EQ(atRisk(hottest + 1.0f), 0);
    const int low = atRisk(-1000.0f); // every die face cell hot
    EXPECT_GE(low, exact);
    // With every die face cell hot, a cast face cell is at risk exactly when a die face cell
    // lies in its 27-cell block.
    std::vector<uint8_t> dieFace(static_cast<std::size_t>(nx) * ny * nz, 0);
    for (std::size_t e = 0; e < p->mesh->entityFaces.size(); ++e)
        if (p->entitySet->TypeOf(static_cast<int>(e)) == 2)
            for (const auto& c : p->mesh->entityFaces[e])
                dieFace[c.x + nx * (c.y + static_cast<std::size_t>(ny) * c.z)] = 1;
    // (A cell with several boundary faces is listed once per face.)
    std::vector<uint8_t> atRiskCell(dieFace.size(), 0);
    for (std::size_t e = 0; e < p->mesh->entityFaces.size(); ++e)
        if (p->entitySet->TypeOf(static_cast<int>(e)) == 1)
            for (const auto& c : p->mesh->entityFaces[e]) {
                bool near = false;
                for (int i = std::max(c.x - 1, 0); i <= std::min(c.x + 1, nx - 1); ++i)
                    for (int j = std::max(c.y - 1, 0); j <= std::min(c.y + 1, ny - 1); ++j)
                        for (int k = std::max(c.z - 1, 0); k <= std::min(c.z + 1, nz - 1); ++k)
                            near = near || dieFace[i + nx * (j + static_cast<std::size_t>(ny) * k)];
                if (near) atRiskCell[c.x + nx * (c.y + static_cast<std::size_t>(ny) * c.z)] = 1;
            }
    const int expected = static_cast<int>(std::count(atRiskCell.begin(), atRiskCell.end(), 1));
    EXPECT_EQ(low, expected);
    Free3DIntParallel(t, nx, ny);
    Free3DIntParallel(f, nx, ny);
}

TEST_F(CyclicRun, WithoutASprayEventSolderingFailsAndSaysWhy) {
    const fs::path pxm = folder / "demo.pxm";
    std::string xml = ReadAll(pxm);
    const std::size_t at = xml.find("TYPE=\"SPRAY\"");
    ASSERT_NE(at, std::string::npos);
    xml.replace(at, 12, "TYPE=\"BLOW\" ");
    analysistest::WriteText(pxm, xml);
    Open();
    EXPECT_EQ(p->LoadField(0, 42, 0, &fill, &value), 0);
    EXPECT_EQ(fill, nullptr);
    ASSERT_EQ(messages.records().size(), 1u);
    EXPECT_NE(messages.records()[0].text.find("no SPRAY event"), std::string::npos)
        << messages.records()[0].text;
}

// A shrinkage region of cast cells saved as a result filter, with an oil part on one side and
// a water part on the other, both STL boxes.
struct LeakSetup {
    CellTriple centre{};
    fs::path frx, oil, water;
};

LeakSetup MakeLeakInputs(CResultProject& p, const fs::path& dir) {
    LeakSetup s;
    const CMesh& m = *p.mesh;
    const int nx = m.nx, ny = m.ny, nz = m.nz;
    // The cast cell nearest the middle of the cast cells' box.
    int lo[3] = {nx, ny, nz}, hi[3] = {-1, -1, -1};
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k)
                if (p.entitySet->TypeOf(m.EntityAt(i, j, k)) == 1 &&
                    p.entitySet->Get(m.EntityAt(i, j, k))->kind == 1) {
                    const int c[3] = {i, j, k};
                    for (int a = 0; a < 3; ++a)
                        lo[a] = std::min(lo[a], c[a]), hi[a] = std::max(hi[a], c[a]);
                }
    s.centre = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
    tn::view::CSavedResult saved;
    saved.nx = nx, saved.ny = ny, saved.nz = nz;
    saved.array1 = Alloc3DIntParallel(nx, ny, nz);
    Zero3DInt(saved.array1, nx, ny, nz);
    // A 2 x 2 x 1 region: 0.96 cc with 10 x 8 x 6 mm cells.
    for (int di = 0; di <= 1; ++di)
        for (int dj = 0; dj <= 1; ++dj)
            saved.array1[s.centre[0] + di][s.centre[1] + dj][s.centre[2]].f = 1.0f;
    saved.flags = 1;
    s.frx = dir / "shrink.frx";
    EXPECT_EQ(saved.Save(s.frx.string()), 1);
    // Oil one cell before the region along x, water one cell after it, each two cells along y
    // (a part of one cell has no face neighbour and no listed cell), inset from the faces.
    auto box = [&](int i, const fs::path& path) {
        const int j = s.centre[1], k = s.centre[2];
        const float a[3] = {m.NodeArray(0)[i] + 0.1f, m.NodeArray(1)[j] + 0.1f, m.NodeArray(2)[k] + 0.1f};
        const float b[3] = {m.NodeArray(0)[i + 1] - 0.1f, m.NodeArray(1)[j + 2] - 0.1f,
                            m.NodeArray(2)[k + 1] - 0.1f};
        analysistest::WriteText(path, BoxStl(a, b));
    };
    s.oil = dir / "oil.stl";
    s.water = dir / "water.stl";
    box(s.centre[0] - 1, s.oil);
    box(s.centre[0] + 2, s.water);
    return s;
}

TEST_F(CyclicRun, LeakPathBetweenTwoMachinedPartsAroundASavedShrinkageRegion) {
    Open();
    const LeakSetup s = MakeLeakInputs(*p, folder);
    CLeakArgs& a = p->leakArgs;
    a.shrinkageFile = s.frx.string();
    a.machiningParts = {s.oil.string(), s.water.string()};
    a.machiningMedia = {kLeakOil, kLeakWater};
    a.solderingTemperature = 1e6f; // no hot die surface: the machined parts alone
    a.c0 = 5.0f;                   // "User Define": a path this short leaks
    ASSERT_EQ(p->LoadField(0, 44, 0, &fill, &value), 1)
        << (messages.records().empty() ? "" : messages.records()[0].text);
    const int ci = s.centre[0], cj = s.centre[1], ck = s.centre[2];
    EXPECT_EQ(fill[ci][cj][ck].f, 1.0f);
    EXPECT_EQ(fill[ci + 1][cj + 1][ck].f, 1.0f);
    EXPECT_EQ(fill[ci + 2][cj][ck].f, 0.0f);
    // The index from the region's cells and the parts' cell centres, each axis its own sizes.
    const CMesh& m = *p->mesh;
    float centroid[3] = {0, 0, 0}, V = 0.0f;
    for (int di = 0; di <= 1; ++di)
        for (int dj = 0; dj <= 1; ++dj) {
            centroid[0] += m.GetCellCenter(ci + di, 0) / 4;
            centroid[1] += m.GetCellCenter(cj + dj, 1) / 4;
            V += m.SizeArray(0)[ci + di] * m.SizeArray(1)[cj + dj] * m.SizeArray(2)[ck];
        }
    centroid[2] = m.GetCellCenter(ck, 2);
    auto dist = [&](int i) {
        const float d[3] = {m.GetCellCenter(i, 0) - centroid[0], m.GetCellCenter(cj, 1) - centroid[1],
                            m.GetCellCenter(ck, 2) - centroid[2]};
        return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    };
    const float R = std::cbrt(3.0f * V / (4.0f * 3.14159265f));
    const float L = dist(ci - 1) + dist(ci + 2) - 2.0f * R;
    ASSERT_LT(L, a.maxDistance);
    const float index = V * a.c1 * 0.001f + a.c0 + L * a.c2 * 0.1f;
    ASSERT_GT(index, 0.0f);
    EXPECT_NEAR(value[ci][cj][ck].f, index, 1e-4f);
    ASSERT_EQ(p->leakCentres.size(), 2u);
    EXPECT_NEAR(p->leakCentres[0][0], centroid[0], 1e-4f);
    EXPECT_EQ(p->leakEndMedia.size(), 2u);
    EXPECT_EQ(std::set<int32_t>(p->leakEndMedia.begin(), p->leakEndMedia.end()),
              (std::set<int32_t>{kLeakOil, kLeakWater}));
    for (std::size_t n = 0; n < 2; ++n)
        EXPECT_FLOAT_EQ(p->leakEnds[n][0],
                        m.GetCellCenter(p->leakEndMedia[n] == kLeakOil ? ci - 1 : ci + 2, 0));
    // The machined parts are kept for drawing in their media's colours.
    ASSERT_EQ(p->leakSurfaces.size(), 2u);
    EXPECT_EQ(p->leakSurfaces[0].colour, 0xFF6464u);
    EXPECT_EQ(p->leakSurfaces[1].colour, 0x00C8C8u);
    EXPECT_EQ(p->leakSurfaces[0].vertices.size(), 12u * 9u);

    // The "C. Block" coefficients make the same path no leak: value -1, no line.
    a.c0 = -0.45682f, a.c1 = 0.003901f, a.c2 = -0.14302f;
    Free3DIntParallel(fill, p->mesh->nx, p->mesh->ny);
    Free3DIntParallel(value, p->mesh->nx, p->mesh->ny);
    ASSERT_EQ(p->LoadField(0, 44, 0, &fill, &value), 1);
    EXPECT_EQ(value[ci][cj][ck].f, -1.0f);
    EXPECT_TRUE(p->leakCentres.empty());

    // A machined part that is gone fails the analysis and keeps the last lists.
    p->leakCentres = {{1, 2, 3}};
    a.machiningParts[1] = (folder / "gone.stl").string();
    GridArray f2 = nullptr, v2 = nullptr;
    EXPECT_EQ(p->LoadField(0, 44, 0, &f2, &v2), 0);
    EXPECT_EQ(f2, nullptr);
    EXPECT_EQ(p->leakCentres.size(), 1u);
    EXPECT_NE(messages.records().back().text.find("gone.stl"), std::string::npos);
}

TEST_F(CyclicRun, LeakOfANonCyclicResultSkipsTheHotDieSurface) {
    // The same result without its cycle table reads as a single casting: the analysis no
    // longer fails for want of a spray frame.
    const fs::path pxm = folder / "demo.pxm";
    std::string xml = ReadAll(pxm);
    const std::size_t a0 = xml.find("<CYCLIC_CASTING"), a1 = xml.find("</CYCLIC_CASTING>");
    ASSERT_NE(a1, std::string::npos);
    xml.erase(a0, a1 + 17 - a0);
    analysistest::WriteText(pxm, xml);
    Open();
    const LeakSetup s = MakeLeakInputs(*p, folder);
    p->leakArgs.shrinkageFile = s.frx.string();
    p->leakArgs.machiningParts = {s.oil.string(), s.water.string()};
    p->leakArgs.machiningMedia = {kLeakOil, kLeakWater};
    EXPECT_EQ(p->LoadField(0, 44, 0, &fill, &value), 1);
    GridArray f2 = nullptr, v2 = nullptr;
    EXPECT_EQ(p->LoadField(0, 42, 0, &f2, &v2), 0); // soldering needs the cycle table
}

TEST_F(CyclicRun, CombinedDefectRankingAndPinMarksThroughTheLoader) {
    Open();
    const int nx = p->mesh->nx, ny = p->mesh->ny, nz = p->mesh->nz;
    // Two final results of the run as A and B: the filling and the solidification time.
    ASSERT_EQ(p->IsResultAvailable(0, 0, 0), 1);
    ASSERT_EQ(p->IsResultAvailable(1, 0, 0), 1);
    GridArray A = nullptr, B = nullptr;
    ASSERT_EQ(p->LoadField(0, 0, 0, &A, nullptr), 1);
    ASSERT_EQ(p->LoadField(0, 1, 0, &B, nullptr), 1);
    CombinedDefectArgs& args = p->combinedDefectArgs;
    args.resultA = 0, args.resultB = 1, args.resultC = -1;
    args.expA = 0.5f, args.expB = 2.0f, args.expD = 1.5f, args.paramK = 3.0f;
    ASSERT_EQ(p->LoadField(0, 7, 0, &fill, &value), 1);
    EXPECT_EQ(value, nullptr);
    const CMeshBasedData* gate = p->GetVofField();
    ASSERT_NE(gate, nullptr);
    int gated = 0, computed = 0;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                const float g =
                    gate->values[i + static_cast<std::size_t>(nx) * (j + static_cast<std::size_t>(ny) * k)];
                if (!(g >= p->probabilisticDefect.criticalVolumeFraction)) {
                    EXPECT_EQ(fill[i][j][k].f, -1.0f);
                    ++gated;
                    continue;
                }
                const float want =
                    std::pow(std::pow(B[i][j][k].f, 2.0f) * std::pow(A[i][j][k].f, 0.5f), 1.5f) * 3.0f;
                if (std::isnan(want))
                    EXPECT_TRUE(std::isnan(fill[i][j][k].f));
                else
                    EXPECT_FLOAT_EQ(fill[i][j][k].f, want);
                ++computed;
            }
    EXPECT_GT(gated, 0);
    EXPECT_GT(computed, 0);
    Free3DIntParallel(fill, nx, ny);

    // The ranking of the solidification time: every value in [0, 1] or -1.
    p->probabilisticDefect.defectParameter = 1;
    p->probabilisticDefect.defectPotential = 0.3f;
    ASSERT_EQ(p->LoadField(0, 8, 0, &fill, nullptr), 1);
    int ranked = 0;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                const float v = fill[i][j][k].f;
                EXPECT_TRUE(v == -1.0f || (v >= 0.0f && v <= 1.0f)) << v;
                ranked += v != -1.0f;
            }
    EXPECT_GT(ranked, 0);
    Free3DIntParallel(fill, nx, ny);

    // A pin over a cast cell marks one cell with its safety factor.
    CEjectPin* pin = p->ejectPins->AddPin();
    const MeshCastCell c = p->mesh->castCells[p->mesh->castCells.size() / 2];
    pin->m_position[0] = p->mesh->GetCellCenter(c.x, 0);
    pin->m_position[1] = p->mesh->GetCellCenter(c.y, 1);
    pin->m_position[2] = p->mesh->GetCellCenter(c.z, 2);
    pin->m_length = 100.0f;
    pin->m_radius = 5.0f;
    p->ejectPins->DistributeForce();
    ASSERT_EQ(p->LoadField(0, 41, 0, &fill, nullptr), 1);
    int marked = 0;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k)
                if (fill[i][j][k].f != 0.0f) {
                    ++marked;
                    EXPECT_EQ(fill[i][j][k].f, pin->m_safetyFactor);
                    EXPECT_EQ(i, c.x);
                    EXPECT_EQ(k, c.z);
                }
    EXPECT_EQ(marked, 1);
    Free3DIntParallel(A, nx, ny);
    Free3DIntParallel(B, nx, ny);
}

TEST_F(CyclicRun, PinsAreReadOnLoadAndWrittenOnCloseOnlyWhenChanged) {
    const fs::path ejp = folder / "demo_Res" / "demo.ejp";
    {
        CEjectPinSet set;
        CEjectPin* a = set.AddPin();
        a->m_name = "EjectPin01";
        a->m_length = 120.0f;
        a->m_radius = 4.0f;
        ASSERT_TRUE(set.WriteXml(ejp.string()));
    }
    const auto stamp = fs::last_write_time(ejp);
    Open();
    ASSERT_EQ(p->ejectPins->Pins().size(), 1u);
    EXPECT_EQ(p->ejectPins->Pins()[0]->m_length, 120.0f);
    p.reset(); // unchanged: not written
    EXPECT_EQ(fs::last_write_time(ejp), stamp);
    Open();
    p->ejectPins->AddPin()->m_name = "EjectPin02";
    p->ejectPins->modified = true;
    p.reset();
    Open();
    EXPECT_EQ(p->ejectPins->Pins().size(), 2u);
    p.reset();
    // A file that cannot be read is never replaced by the empty set.
    analysistest::WriteText(ejp, "<TARNOVALIS><EJECTION EJECTING_FORCE=\"x\"/>");
    Open();
    EXPECT_TRUE(p->ejectPins->Pins().empty());
    p->ejectPins->AddPin();
    p->ejectPins->modified = true;
    p.reset();
    EXPECT_EQ(ReadAll(ejp), "<TARNOVALIS><EJECTION EJECTING_FORCE=\"x\"/>");
}

// Every final result the loader offers loads, the analyses with settings of their own.
TEST(CriteriaRuns, EveryAvailableFinalResultLoadsOnBothRuns) {
    InstallAnalysisLayer();
    tn::view::CResultDocData doc;
    tn::view::SetActivePostDoc(&doc);
    tn::UserMessageRecorder messages;
    tn::IUserMessages* old = tn::SetUserMessages(&messages);
    for (const char* run : {"cyclic", "plunger"}) {
        const fs::path folder = CopyRun(run);
        CResultProject p;
        ASSERT_EQ(p.Load((folder / "demo_Res" / "demo.rltx").string(), 0), 1) << run;
        const LeakSetup leak = MakeLeakInputs(p, folder);
        p.leakArgs.shrinkageFile = leak.frx.string();
        p.leakArgs.machiningParts = {leak.oil.string(), leak.water.string()};
        p.leakArgs.machiningMedia = {kLeakOil, kLeakWater};
        p.combinedDefectArgs.resultA = 0;
        p.combinedDefectArgs.resultB = 1;
        p.probabilisticDefect.defectParameter = 1;
        int loaded = 0;
        for (int type = 0; type <= 64; ++type) { // the final result table
            const bool analysis = type == 7 || type == 8 || type == 41 || type == 42 || type == 44;
            if (!analysis && p.IsResultAvailable(type, 0, 0) != 1) continue;
            GridArray a = nullptr, b = nullptr;
            EXPECT_EQ(p.LoadField(0, type, 0, &a, &b), 1)
                << run << " type " << type
                << (messages.records().empty() ? "" : messages.records().back().text);
            Free3DIntParallel(a, p.mesh->nx, p.mesh->ny);
            Free3DIntParallel(b, p.mesh->nx, p.mesh->ny);
            ++loaded;
        }
        EXPECT_GT(loaded, 10) << run;
    }
    tn::SetUserMessages(old);
    tn::view::SetActivePostDoc(nullptr);
}

} // namespace
