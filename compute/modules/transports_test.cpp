// The cell-scalar transports: air entrapment and gas pockets, oxide film and inclusions, flow
// tracing groups.
#include "compute/modules/secondary.h"
#include "compute/modules/secondarybox_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tn::compute {
namespace {

using testkit::SecBox;

// A circulating, divergence-free flow in the x-z plane of a closed box: face velocities from a
// stream function that is 0 on the walls, so no melt crosses a wall.
void Circulation(SecBox& b, float strength) {
    const auto psi = [&](int i, int k) { // at the corner above and beyond cell (i, k)
        if (i <= 1 || i >= b.imax - 1 || k <= 1 || k >= b.kmax - 1) return 0.0f;
        const float xm = b.x[static_cast<std::size_t>(i)], zm = b.z[static_cast<std::size_t>(k)];
        return strength * std::sin(3.14159f * xm / b.x[static_cast<std::size_t>(b.imax - 1)]) *
               std::sin(3.14159f * zm / b.z[static_cast<std::size_t>(b.kmax - 1)]);
    };
    b.ForInterior([&](int i, int j, int k) {
        b.U[b.C(i, j, k)] = (psi(i, k) - psi(i, k - 1)) / b.dz[static_cast<std::size_t>(k)];
        b.W[b.C(i, j, k)] = -(psi(i, k) - psi(i - 1, k)) / b.dx[static_cast<std::size_t>(i)];
    });
    // The face on the ghost side of the first cells carries nothing.
    for (int k = 1; k <= b.kmax; ++k)
        for (int j = 1; j <= b.jmax; ++j) b.U[b.C(1, j, k)] = 0.0f;
    for (int j = 1; j <= b.jmax; ++j)
        for (int i = 1; i <= b.imax; ++i) b.W[b.C(i, j, 1)] = 0.0f;
    const float dt = Sec.TimeStep;
    b.ForInterior([&](int i, int j, int k) {
        const std::size_t c = b.C(i, j, k);
        b.fluxX[c] = b.U[c] * b.dy[static_cast<std::size_t>(j)] * b.dz[static_cast<std::size_t>(k)] * dt;
        b.fluxZ[c] = b.W[c] * b.dx[static_cast<std::size_t>(i)] * b.dy[static_cast<std::size_t>(j)] * dt;
    });
}

double Total(const SecBox& b, const float* phi) {
    double s = 0.0;
    b.ForInterior([&](int i, int j, int k) { s += double(phi[b.C(i, j, k)]) * b.vol[b.C(i, j, k)]; });
    return s;
}

void Blob(SecBox& b, std::vector<float>& phi) {
    phi.assign(b.F.size(), 0.0f);
    b.ForInterior([&](int i, int j, int k) { phi[b.C(i, j, k)] = 0.1f * float(i) + 0.05f * float(k * k) + 0.01f * float(j); });
}

TEST(ModuleTransport, AClosedFullBoxKeepsItsTotalInEveryTransport) {
    SecBox b(6, 3, 5);
    b.FillAll(1.0f);
    b.Bind();
    Sec.TimeStep = 0.01f;
    Sec.IterationLimit = 400;
    Sec.FillingTolerance = 1e-12f;
    std::fill(b.density.begin(), b.density.end(), 2.4f);
    Circulation(b, 3.0f);
    std::vector<float> phi, none(b.F.size(), 0.0f);
    // Air entrapment's transport.
    Blob(b, phi);
    const double before = Total(b, phi.data());
    CarryWithMelt(phi.data(), none.data(), true);
    EXPECT_NEAR(Total(b, phi.data()), before, 1e-5 * before);
    EXPECT_GT(std::fabs(phi[b.C(2, 2, 3)] - (0.1f * 2 + 0.05f * 9 + 0.02f)), 1e-4f) << "the flow moved it";
    // The oxide film's, without a free surface.
    OxideSettings ox;
    std::vector<float> film, inclusion(b.F.size(), 0.0f);
    Blob(b, film);
    Oxide.Settings = &ox;
    Oxide.OxideFilm = film.data();
    Oxide.OxideInclusion = inclusion.data();
    TrackOxideInclusions();
    EXPECT_NEAR(Total(b, film.data()), before, 1e-5 * before);
    // Flow tracing's: two groups, one per gate, summing to 1 in every cell, moved by the fluxes.
    std::vector<float> g1, g2(b.F.size(), 0.0f);
    Blob(b, g1);
    for (std::size_t c = 0; c < g1.size(); ++c) g1[c] *= 0.2f, g2[c] = 1.0f - g1[c];
    std::vector<double> volumes(3, 0.0);
    std::vector<uint8_t> dominant(b.F.size(), 0), tags{0, 1, 2};
    std::vector<int32_t> ends{0, 0, 0};
    FlowTracingView& ft = FlowTracingGroups;
    ft = FlowTracingView{};
    ft.FlowTracingMode = 3;
    ft.FlowGroupCount = 2;
    ft.FlowGroupTag = tags.data();
    ft.FlowGroupSourceEnd = ends.data();
    ft.FlowGroupField = {nullptr, g1.data(), g2.data()};
    ft.FlowGroupVolume = volumes.data();
    ft.FlowDominantGroup = dominant.data();
    const double g1Before = Total(b, g1.data());
    WriteFlowTracing();
    EXPECT_NEAR(Total(b, g1.data()), g1Before, 1e-5 * g1Before);
    double melt = 0.0;
    b.ForInterior([&](int i, int j, int k) { melt += double(b.F[b.C(i, j, k)]) * b.vol[b.C(i, j, k)]; });
    EXPECT_NEAR(volumes[1] + volumes[2], melt, 1e-6 * melt) << "the groups' volumes are the melt's";
    EXPECT_NEAR(volumes[1], g1Before, 1e-5 * g1Before);
}

TEST(FlowTracing, DonorCellPassesAndTheLineOfTheStep) {
    SecBox b(3, 2, 2, 1.0f);
    b.FillAll(1.0f);
    b.Bind();
    Sec.TimeStep = 0.01f;
    Sec.CurrentTime = 0.1f;
    std::vector<float> g1(b.F.size(), 0.0f), g2(b.F.size(), 0.0f);
    std::vector<double> volumes(3, 0.0);
    std::vector<uint8_t> dominant(b.F.size(), 0), tags{0, 1, 2};
    std::vector<int32_t> ends{0, 0, 0};
    FlowTracingView& ft = FlowTracingGroups;
    ft = FlowTracingView{};
    ft.FlowTracingMode = 3;
    ft.FlowGroupCount = 2;
    ft.FlowGroupTag = tags.data();
    ft.FlowGroupSourceEnd = ends.data();
    ft.FlowGroupField = {nullptr, g1.data(), g2.data()};
    ft.FlowGroupVolume = volumes.data();
    ft.FlowDominantGroup = dominant.data();
    const auto dir = std::filesystem::temp_directory_path() / ("tn_flowtrace_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ft.FilePath = (dir / "FlowTracing.dat").string();
    std::filesystem::remove(ft.FilePath);
    // 0.2 cm³ out through the +x face of a unit cell holding 0.5 of group 1: it loses 0.1.
    const std::size_t a = b.C(2, 2, 2), c = b.C(3, 2, 2);
    g1[a] = 0.5f;
    g2[a] = 0.5f;
    g1[c] = 1.0f;
    b.fluxX[a] = 0.2f;
    WriteFlowTracing();
    // 0.5 − 0.1 = 0.4 of group 1, 0.4 of group 2 before the normalisation: 0.5 each after it.
    EXPECT_NEAR(g1[a], 0.5f, 1e-6f);
    EXPECT_NEAR(g1[a] + g2[a], 1.0f, 1e-6f);
    // The receiving cell: 1 + 0.1 of group 1 and 0.1 of group 2.
    EXPECT_NEAR(g2[c] / (g1[c] + g2[c]), 0.1f / 1.2f, 1e-5f);
    EXPECT_EQ(dominant[c], 1);
    // A wet cell whose groups are all 0 keeps its dominant group; a dry one gets 0.
    const std::size_t e = b.C(4, 3, 3), d = b.C(2, 3, 3);
    dominant[e] = 2;
    b.F[d] = 0.0f;
    dominant[d] = 1;
    b.fluxX[a] = 0.0f;
    WriteFlowTracing();
    EXPECT_EQ(dominant[e], 2);
    EXPECT_EQ(dominant[d], 0);
    // Two groups at 0.1 s holding 25 and 3.75 cm³.
    std::fill(g1.begin(), g1.end(), 0.0f);
    std::fill(g2.begin(), g2.end(), 0.0f);
    std::fill(b.F.begin(), b.F.end(), 0.0f);
    b.F[a] = b.F[c] = 1.0f;
    b.vol[a] = 25.0f, b.vol[c] = 3.75f;
    g1[a] = 1.0f, g2[c] = 1.0f;
    std::filesystem::remove(ft.FilePath);
    WriteFlowTracing();
    std::ifstream in(ft.FilePath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "1.00000e-01\t2.50000e+01\t3.75000e+00\n");
    std::filesystem::remove_all(dir);
}

TEST(FlowTracing, MeltEnteringACavityCellFromATaggedRegionIsBookedToItsGroup) {
    SecBox b(3, 2, 2, 1.0f);
    b.entityType[1] = 1; // the cast entity is the cavity
    b.FillAll(1.0f);
    b.Bind();
    Sec.TimeStep = 0.01f;
    std::vector<float> g1(b.F.size(), 1.0f), g2(b.F.size(), 0.0f), g3(b.F.size(), 0.0f);
    std::vector<double> volumes(4, 0.0);
    std::vector<uint8_t> dominant(b.F.size(), 0), tags{0, 1, 2, 3};
    // Group 3's source region is the node (2, 2, 2).
    std::vector<int32_t> sources{0, b.Node(2, 2, 2)}, ends{0, 0, 0, 1};
    FlowTracingView& ft = FlowTracingGroups;
    ft = FlowTracingView{};
    ft.FlowTracingMode = 1;
    ft.FlowGroupCount = 3;
    ft.FlowGroupTag = tags.data();
    ft.FlowGroupSources = sources.data();
    ft.FlowGroupSourceEnd = ends.data();
    ft.FlowGroupField = {nullptr, g1.data(), g2.data(), g3.data()};
    ft.FlowGroupVolume = volumes.data();
    ft.FlowDominantGroup = dominant.data();
    const std::size_t a = b.C(2, 2, 2), c = b.C(3, 2, 2);
    b.fluxX[a] = 0.3f;
    WriteFlowTracing();
    // The cavity cell (1 of group 1) got 0.3 of melt from the tagged cell: group 3's, not 1's.
    EXPECT_NEAR(g3[c] / (g1[c] + g3[c]), 0.3f / 1.3f, 1e-5f);
    EXPECT_EQ(g3[a], 0.0f) << "outflow leaves group 1";
}

// The air-entrapment module bound to a box's fields: `entrap`, `pocket` sized to the box, the
// pocket field cleared.
void BindAirEntrapment(const SecBox& b, AirEntrapmentSettings& st, std::vector<float>& entrap,
                       std::vector<float>& pocket, float meltDensity) {
    entrap.assign(b.F.size(), 0.0f);
    pocket.assign(b.F.size(), 0.0f);
    AirEntrapment = AirEntrapmentState{};
    AirEntrapment.Settings = &st;
    AirEntrapment.GasEntrapmentField = entrap.data();
    AirEntrapment.GasPocketField = pocket.data();
    AirEntrapment.MeltDensity = meltDensity;
    ClearGasPocketField();
}

// The gas regions a step of the air module reads: each cell's region, each region's pressure.
void SetGasRegions(std::vector<int32_t>& region, std::vector<float>& pressure, int iterationLimit,
                   float tolerance) {
    Sec.GasRegionOfCell = region.data();
    Sec.GasRegionPressure = pressure.data();
    Sec.GasRegionCount = static_cast<int32_t>(pressure.size()) - 1;
    Sec.TimeStep = 0.01f;
    Sec.IterationLimit = iterationLimit;
    Sec.FillingTolerance = tolerance;
    Sec.GravityCriticalFs = 0.7f;
}

TEST(AirEntrapment, SurfaceCellsAboveTheCriticalPressureEntrapAirAndTheRestDoNot) {
    SecBox b(4, 1, 1, 0.5f);
    b.FillAll(0.5f);
    b.entityType.push_back(5);
    b.entityMaterial.push_back(1);
    b.entities.resize(b.entityMaterial.size());
    b.Set(5, 2, 2, 6, 1); // a basin cell
    b.F[b.C(5, 2, 2)] = 0.5f;
    b.Bind();
    std::fill(b.T.begin(), b.T.end(), 900.0f);
    std::vector<int32_t> region(b.F.size(), 1);
    std::vector<float> pressure{0.0f, 40000.0f, 40001.0f};
    AirEntrapmentSettings st;
    st.On = 1, st.C0 = 2.0f, st.CriticalPressure = 40000.0f;
    std::vector<float> entrap, pocket;
    BindAirEntrapment(b, st, entrap, pocket, 2.4f);
    SetGasRegions(region, pressure, 200, 1e-12f);
    // Cell 2 in region 2 (just above the critical pressure), cell 3 isolated, cell 4 too solid.
    region[b.C(3, 2, 2)] = 2;
    region[b.C(5, 2, 2)] = 2;
    region[b.C(4, 2, 2)] = 2;
    b.flag[b.C(4, 2, 2)] = 7;
    region[b.C(2, 2, 2)] = 1;
    UpdateAirEntrapment();
    // The layer's air share rises at v over the entrainment depth (1 cm), which holds the
    // surface cell's 0.25 cm of melt whole.
    const float expect = 298.0f / 900.0f * 2.0f * (40001.0f / 1013250.0f) / 1.0f * 0.01f;
    EXPECT_NEAR(entrap[b.C(3, 2, 2)], expect, 1e-4f * expect);
    EXPECT_EQ(entrap[b.C(2, 2, 2)], 0.0f) << "at the critical pressure nothing";
    EXPECT_EQ(entrap[b.C(4, 2, 2)], 0.0f) << "an isolated surface cell";
    EXPECT_EQ(entrap[b.C(5, 2, 2)], 0.0f) << "a basin cell";
    // A dry cell holds nothing after the step.
    entrap[b.C(2, 2, 2)] = 5.0f;
    b.F[b.C(2, 2, 2)] = 0.0f;
    b.Bind();
    UpdateAirEntrapment();
    EXPECT_EQ(entrap[b.C(2, 2, 2)], 0.0f);
}

// A column of melt under a free surface open to +z, at two cell sizes and two fills of the
// surface cell: the air taken in per cm2 of surface in a step is the law's v·dt, and the melt
// down to 1 cm holds it at one share (v·dt over the depth); below that, none.
TEST(AirEntrapment, TheAirTakenInPerAreaIsTheLawsWhateverTheCellAndTheSurfaceCellsFill) {
    struct Case {
        float h, fill;
    };
    for (const Case cs : {Case{0.25f, 0.2f}, Case{0.25f, 0.9f}, Case{0.5f, 0.2f}, Case{0.5f, 0.9f}}) {
        SCOPED_TRACE(testing::Message() << "cells " << cs.h << " cm, surface cell " << cs.fill << " full");
        const int nz = static_cast<int>(std::lround(2.0f / cs.h));
        SecBox b(1, 1, nz, cs.h);
        b.FillAll(1.0f);
        const std::size_t top = b.C(2, 2, nz + 1);
        b.F[top] = b.Fold[top] = cs.fill;
        b.ForInterior([&](int i, int j, int k) { b.flag[b.C(i, j, k)] = 0; });
        b.flag[top] = 5;
        b.Bind();
        std::fill(b.T.begin(), b.T.end(), 900.0f);
        std::vector<int32_t> region(b.F.size(), 1);
        std::vector<float> pressure{0.0f, 1013250.0f};
        AirEntrapmentSettings st;
        st.On = 1, st.C0 = 2.0f, st.CriticalPressure = 40000.0f;
        std::vector<float> entrap, pocket;
        BindAirEntrapment(b, st, entrap, pocket, 2.4f);
        SetGasRegions(region, pressure, 400, 1e-14f);
        UpdateAirEntrapment();
        const float v = 298.0f / 900.0f * 2.0f, step = v * 0.01f;
        double taken = 0.0;
        float depth = 0.0f; // of melt above the cell, cm
        for (int k = nz + 1; k >= 2; --k) {
            const std::size_t c = b.C(2, 2, k);
            taken += double(entrap[c]) * b.F[c] * b.vol[c];
            const float melt = b.F[c] * cs.h;
            const float within = std::clamp(1.0f - depth, 0.0f, melt) / melt;
            EXPECT_NEAR(entrap[c], step * within, 1e-4f * step) << "k " << k;
            depth += melt;
        }
        EXPECT_NEAR(taken / (cs.h * cs.h), step, 1e-4 * step);
    }
}

TEST(AirEntrapment, PocketsCollectTheAirOfVanishedRegionsOnly) {
    SecBox b(3, 1, 1, 0.5f);
    b.FillAll(1.0f);
    b.Bind();
    std::fill(b.T.begin(), b.T.end(), 1000.0f);
    std::fill(b.Fold.begin(), b.Fold.end(), 0.6f);
    AirEntrapmentSettings st;
    std::vector<float> entrap, pocket;
    BindAirEntrapment(b, st, entrap, pocket, 2.0f);
    // Previous regions: 1 vanished, 2 continued, 3 split.
    std::vector<int32_t> old(b.F.size(), 0), now(b.F.size(), 0), fate{0, 2, 0, 1};
    std::vector<float> pOld{0.0f, 2e6f, 3e6f, 4e6f}, pNow{0.0f, 9e9f};
    old[b.C(2, 2, 2)] = 1, old[b.C(3, 2, 2)] = 2, old[b.C(4, 2, 2)] = 3;
    Sec.GasRegionOfCellOld = old.data();
    Sec.GasRegionOfCell = now.data();
    Sec.GasRegionFate = fate.data();
    Sec.GasRegionPressureOld = pOld.data();
    Sec.GasRegionPressure = pNow.data();
    Sec.GasRegionCountOld = 3, Sec.GasRegionCount = 1;
    Sec.TimeStep = 0.01f;
    Sec.IterationLimit = 200;
    Sec.FillingTolerance = 1e-12f;
    UpdateGasPocketField(0);
    // The air of the swallowed region whole, whatever the step.
    const float expect = (1.0f - 0.6f) * 2e6f / 1000.0f * (3.4880924e-7f / 2.0f);
    EXPECT_NEAR(pocket[b.C(2, 2, 2)], expect, 1e-4f * expect) << "the vanished region's own last pressure";
    EXPECT_EQ(pocket[b.C(3, 2, 2)], 0.0f);
    EXPECT_EQ(pocket[b.C(4, 2, 2)], 0.0f);

    // The end of filling takes the air of every cell still in a region, at the region's
    // pressure now (not the previous step's, nor a vanished region's).
    std::fill(pocket.begin(), pocket.end(), 0.0f);
    std::vector<float> pEnd{0.0f, 5e6f, 7e6f};
    now[b.C(3, 2, 2)] = 1, now[b.C(4, 2, 2)] = 2;
    Sec.GasRegionPressure = pEnd.data();
    Sec.GasRegionCount = 2;
    UpdateGasPocketField(1);
    const float factor = 3.4880924e-7f / 2.0f;
    EXPECT_EQ(pocket[b.C(2, 2, 2)], 0.0f) << "a cell in no region";
    EXPECT_NEAR(pocket[b.C(3, 2, 2)], 0.4f * 5e6f / 1000.0f * factor, 1e-4f * 0.4f * 5e6f / 1000.0f * factor);
    EXPECT_NEAR(pocket[b.C(4, 2, 2)], 0.4f * 7e6f / 1000.0f * factor, 1e-4f * 0.4f * 7e6f / 1000.0f * factor);
}

TEST(Oxide, SurfaceGenerationAndTheFilmOfDryAndStillCells) {
    SecBox b(3, 3, 3, 0.5f);
    b.FillAll(1.0f);
    b.F[b.C(3, 3, 4)] = b.Fold[b.C(3, 3, 4)] = 0.5f;
    b.flag[b.C(3, 3, 4)] = 5; // open to +z
    b.Bind();
    std::fill(b.density.begin(), b.density.end(), 7.0f);
    OxideSettings st;
    st.MaxGenerationRate = 2.0f;
    st.RateTable.count = 1;
    st.RateTable.x = {-273.0f, 100.0f, 1e10f};
    st.RateTable.y = {2.0f, 2.0f, 2.0f};
    std::vector<float> film(b.F.size(), 0.25f), inclusion(b.F.size(), 0.0f);
    film[b.C(2, 2, 2)] = 0.0f;
    Oxide.Settings = &st;
    Oxide.OxideFilm = film.data();
    Oxide.OxideInclusion = inclusion.data();
    Sec.TimeStep = 0.01f;
    Sec.IterationLimit = 500;
    Sec.FillingTolerance = 1e-14f;
    // A dry cell's film is 0 after the step, whatever it held.
    b.F[b.C(4, 4, 2)] = 0.0f;
    film[b.C(4, 4, 2)] = 3.0f;
    b.Bind();
    TrackOxideInclusions();
    EXPECT_EQ(film[b.C(4, 4, 2)], 0.0f);
    // The +z surface: 0.25 cm² · 7.0 · 2.0 / 0.125 cm³ = 28 in the source, so at rest
    // C = (ρ C0 / dt + 28) / (ρ / dt).
    EXPECT_NEAR(film[b.C(3, 3, 4)], (7.0f * 0.25f / 0.01f + 28.0f) / (7.0f / 0.01f), 1e-5f);
    // Without inflow or generation a cell keeps its film.
    EXPECT_NEAR(film[b.C(3, 3, 3)], 0.25f, 1e-6f);
}

// Melt sliding along a row of 1 cm³ cells, step by step, as the flow's face volumes give it:
// the film and the inclusions (per cell volume) go where the melt goes and their amounts add up
// to what they were, while cells fill, drain dry, and pass on more in a step than they held at
// its start; the air, a share of the melt, stays the share the melt had.
TEST(ModuleTransport, FieldsGoWhereTheMeltGoes) {
    SecBox b(4, 1, 1, 1.0f);
    OxideSettings st; // no generation
    std::vector<float> film(b.F.size(), 0.0f), inclusion(b.F.size(), 0.0f);
    Oxide.Settings = &st;
    Oxide.OxideFilm = film.data();
    Oxide.OxideInclusion = inclusion.data();
    Sec.TimeStep = 0.01f;
    const auto c = [&](int i) { return b.C(i, 2, 2); };
    b.F[c(2)] = b.Fold[c(2)] = 1.0f;
    std::vector<float> air(b.F.size(), 0.0f), none(b.F.size(), 0.0f);
    film[c(2)] = 2.0f, inclusion[c(2)] = 1.0f, air[c(2)] = 0.1f;
    // A dry cell's value (the wetting carry's copy) is nothing it holds.
    film[c(3)] = 5.0f, air[c(3)] = 0.7f;
    struct Step {
        float through[3]; // cm³ across the faces 2|3, 3|4, 4|5
        float repaired;   // cm³ the melt fraction's repairs move from cell 5 to cell 4, no flux
    };
    // Step 2: cell 3 held 0.3 cm³ and passes on 0.6; step 3 drains cell 2 dry; step 4 packs
    // cell 4 from cell 5.
    const Step steps[] = {{{0.3f, 0.0f, 0.0f}, 0.0f}, {{0.5f, 0.6f, 0.0f}, 0.0f}, {{0.2f, 0.1f, 0.2f}, 0.0f},
                          {{0.0f, 0.1f, 0.0f}, 0.15f}};
    for (const Step& s : steps) {
        b.Fold = b.F;
        for (int f = 0; f < 3; ++f) {
            b.fluxX[c(2 + f)] = s.through[f];
            b.F[c(2 + f)] -= s.through[f];
            b.F[c(3 + f)] += s.through[f];
        }
        b.F[c(2)] = std::max(b.F[c(2)], 0.0f);
        b.F[c(5)] -= s.repaired, b.F[c(4)] += s.repaired;
        b.Bind();
        TrackOxideInclusions();
        TransportOxideInclusions();
        CarryWithMelt(air.data(), none.data(), true);
        double filmTotal = 0.0, inclusionTotal = 0.0;
        for (int i = 2; i <= 5; ++i) {
            EXPECT_NEAR(air[c(i)], b.F[c(i)] >= 1e-4f ? 0.1f : 0.0f, 1e-6f) << "cell " << i << " after " << s.through[0];
            // All the melt came from cell 2: 2 and 1 per cm³ of melt, the share 0.1.
            EXPECT_NEAR(film[c(i)], 2.0f * b.F[c(i)], 1e-5f) << "cell " << i << " after " << s.through[0];
            EXPECT_NEAR(inclusion[c(i)], b.F[c(i)], 1e-5f) << "cell " << i;
            filmTotal += film[c(i)], inclusionTotal += inclusion[c(i)];
        }
        EXPECT_NEAR(filmTotal, 2.0, 1e-5);
        EXPECT_NEAR(inclusionTotal, 1.0, 1e-5);
    }
    // The repairs remove melt from cell 3 and make as much in cell 5, not neighbours: the made
    // melt takes the removed melt's film.
    b.Fold = b.F;
    std::fill(b.fluxX.begin(), b.fluxX.end(), 0.0f);
    b.F[c(3)] -= 0.1f, b.F[c(5)] += 0.1f;
    b.Bind();
    TrackOxideInclusions();
    EXPECT_NEAR(film[c(3)], 0.2f, 1e-5f);
    EXPECT_NEAR(film[c(5)], 0.3f, 1e-5f);
    EXPECT_NEAR(film[c(2)] + film[c(3)] + film[c(4)] + film[c(5)], 2.0f, 1e-5f);
}

TEST(Oxide, EntrainmentEventsOnTheStandardPath) {
    SecBox b(3, 3, 3, 1.0f);
    b.FillAll(1.0f);
    b.Bind();
    std::fill(b.density.begin(), b.density.end(), 2.4f);
    std::vector<float> film(b.F.size(), 0.5f), inclusion(b.F.size(), 0.0f);
    OxideSettings st;
    Oxide.Settings = &st;
    Oxide.OxideFilm = film.data();
    Oxide.OxideInclusion = inclusion.data();
    Sec.TimeStep = 0.001f;
    Sec.RealFlowOn = 0;
    // A cell taking in melt between two streams of −60 and +60 cm/s along x, each as fast a
    // cell on.
    const std::size_t c = b.C(3, 3, 3);
    b.U[c] = b.U[b.C(4, 3, 3)] = -60.0f;
    b.U[b.C(2, 3, 3)] = b.U[b.C(1, 3, 3)] = 60.0f;
    // The two fronts meet over the face whole as the cell fills: the film within the 1 cm reach
    // goes in for the time the fronts take to cover it at 120 cm/s, with the speed's excess
    // over the critical 50 cm/s. Filled in one step or in four (of any length), or from 80 %
    // full, the cell counts the share it took in.
    const float whole = 1.0f / 120.0f * (120.0f * 120.0f - 50.0f * 50.0f) * 1.0f * 0.5f;
    struct Fill {
        int steps;
        float from, dt;
    };
    for (const Fill fill : {Fill{1, 0.0f, 0.001f}, Fill{4, 0.0f, 0.004f}, Fill{1, 0.8f, 0.001f}}) {
        SCOPED_TRACE(testing::Message() << fill.steps << " steps from " << fill.from);
        Sec.TimeStep = fill.dt;
        double sum = 0.0;
        for (int q = 0; q < fill.steps; ++q) {
            b.Fold[c] = fill.from + (1.0f - fill.from) * float(q) / float(fill.steps);
            b.F[c] = fill.from + (1.0f - fill.from) * float(q + 1) / float(fill.steps);
            DetectOxideEntrainment();
            EXPECT_EQ(SecWork.CellWorkInt[c], 1);
            sum += SecWork.CellWorkReal2[c];
        }
        EXPECT_NEAR(sum, whole * (1.0f - fill.from), 1e-4f * whole);
    }
    // A cell whose melt does not grow meets nothing.
    b.Fold[c] = b.F[c] = 1.0f;
    DetectOxideEntrainment();
    EXPECT_EQ(SecWork.CellWorkInt[c], 0);
    EXPECT_EQ(SecWork.CellWorkReal2[c], 0.0f);
    b.Fold[c] = 0.8f;
    // At 50 cm/s or less an event clears the cell's amount instead of adding.
    b.U[c] = b.U[b.C(4, 3, 3)] = -20.0f;
    b.U[b.C(2, 3, 3)] = b.U[b.C(1, 3, 3)] = 20.0f;
    DetectOxideEntrainment();
    EXPECT_EQ(SecWork.CellWorkReal2[c], 0.0f);
    EXPECT_EQ(SecWork.CellWorkInt[c], 1);
}

// Streams that slow linearly towards a wall or towards each other (stagnation flow, 120 cm/s at
// 1 cm), cut into cells of 0.25, 0.5 and 1 cm, the cell at the wall or the meeting taking in a
// tenth of itself: each stream is read at the 1 cm reach, so a jet onto the floor (on both
// paths) and a head-on meeting entrain alike per cm2 of the face met on every grid. Read at the next face or centre, the finer cells found the jet at 30 and 60 cm/s
// and the meeting at 30, 60 and 120.
TEST(Oxide, StreamsAreReadAtTheReachAndEntrainPerAreaWhateverTheCell) {
    const float S = 120.0f, film0 = 0.5f, Fo = 0.9f, share = 1.0f - Fo;
    enum Kind { kJet, kJetRealFlow, kHeadOn };
    for (const Kind kind : {kJet, kJetRealFlow, kHeadOn})
        for (const float h : {0.25f, 0.5f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << (kind == kHeadOn ? "head-on along x" : "jet onto the floor")
                                            << (kind == kJetRealFlow ? " (Real Flow)" : "") << ", cells " << h << " cm");
            const bool jet = kind != kHeadOn;
            const int n = static_cast<int>(std::lround(1.5f / h));
            const int nx = jet ? 1 : 2 * n + 1, nz = jet ? 2 * n : 1;
            SecBox b(nx, 1, nz, h);
            b.FillAll(1.0f);
            b.Bind();
            std::vector<float> film(b.F.size(), film0), inclusion(b.F.size(), 0.0f);
            OxideSettings st;
            Oxide.Settings = &st;
            Oxide.OxideFilm = film.data();
            Oxide.OxideInclusion = inclusion.data();
            Sec.TimeStep = 0.002f;
            Sec.RealFlowOn = kind == kJetRealFlow ? 1 : 0;
            std::size_t c = 0;
            float perArea = 0.0f;
            if (kind == kJet) {
                c = b.C(2, 2, 2); // on the floor; W of cell k is its top face, (k − 1) h above the floor
                for (int k = 2; k <= nz + 1; ++k) b.W[b.C(2, 2, k)] = -S * float(k - 1) * h;
                perArea = 1.0f / S * (S * S - 2500.0f) * 0.5f * share * film0;
            } else if (kind == kJetRealFlow) {
                c = b.C(2, 2, 2); // the centre of cell k is (k − 1.5) h above the floor, which is closed
                for (int k = 2; k <= nz + 1; ++k) b.WC[b.C(2, 2, k)] = -S * (float(k) - 1.5f) * h;
                b.az[b.C(2, 2, 1)] = 0.0f;
                perArea = 1.0f / S * (S * S - 2500.0f) * 0.5f * share * (1.0f - 0.5f) * film0;
            } else {
                const int m = n + 2; // the meeting cell; U of cell i is its +x face
                c = b.C(m, 2, 2);
                for (int i = 1; i <= nx + 1; ++i) b.U[b.C(i, 2, 2)] = -S * (float(i - m) + 0.5f) * h;
                perArea = 1.0f / (2.0f * S) * (4.0f * S * S - 2500.0f) * share * film0;
            }
            b.Fold[c] = Fo;
            DetectOxideEntrainment();
            EXPECT_EQ(SecWork.CellWorkInt[c], jet ? 5 : 1);
            EXPECT_NEAR(SecWork.CellWorkReal2[c] / (h * h), perArea, 1e-3f * perArea);
        }
    Sec.RealFlowOn = 0;
}

} // namespace
} // namespace tn::compute
