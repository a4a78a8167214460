#include "backpress/isocellsearch.h"

#include "backpress/airmesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace tn::air {
namespace {

// A mesh from a character map, x fastest, then y, then z: 'c' cast entity 1, 'C' cast
// entity 2, 'm' mould entity 3, 'n' mould entity 4, anything else air (0).
void Build(CMesh& m, int nx, int ny, int nz, const std::string& map, std::vector<float> dx = {},
           std::vector<float> dy = {}, std::vector<float> dz = {}) {
    m.nx = nx, m.ny = ny, m.nz = nz;
    m.size[0] = dx.empty() ? std::vector<float>(size_t(nx), 1.0f) : dx;
    m.size[1] = dy.empty() ? std::vector<float>(size_t(ny), 1.0f) : dy;
    m.size[2] = dz.empty() ? std::vector<float>(size_t(nz), 1.0f) : dz;
    m.entities.Resize(4);
    m.entities.Get(1)->type = 1;
    m.entities.Get(2)->type = 1;
    m.entities.Get(3)->type = 2;
    m.entities.Get(4)->type = 2;
    m.entity.assign(map.size(), 0);
    for (size_t c = 0; c < map.size(); ++c)
        m.entity[c] = map[c] == 'c' ? 1 : map[c] == 'C' ? 2 : map[c] == 'm' ? 3 : map[c] == 'n' ? 4 : 0;
    ASSERT_EQ(map.size(), size_t(nx) * ny * nz);
    m.Index();
}

TEST(IsoCellSearch, SeparateCavitiesAreRegionsNumberedInCastCellOrder) {
    CMesh m;
    // Two cavities in one z layer each: the upper-left one comes first in z, y, x order.
    Build(m, 3, 2, 2,
          "mmc"
          "mmc"
          "cmm"
          "cmm");
    CIsoCellSearch s;
    s.Initialize(m);
    EXPECT_EQ(s.RegionCount(), 3u);
    EXPECT_EQ(s.LabelAt(2, 0, 0), 1u);
    EXPECT_EQ(s.LabelAt(2, 1, 0), 1u);
    EXPECT_EQ(s.LabelAt(0, 0, 1), 2u);
    EXPECT_EQ(s.LabelAt(0, 1, 1), 2u);
    EXPECT_EQ(s.Region(1).cellCount, 2);
    EXPECT_DOUBLE_EQ(s.Region(2).pressure, kAtmosphere);
    EXPECT_EQ(s.PressureAt(0, 1, 1), float(kAtmosphere));
    EXPECT_EQ(s.PressureAt(1, 0, 0), 0.0f); // mould
}

TEST(IsoCellSearch, ClosedBoxFilledByATenthRisesByANinth) {
    CMesh m;
    // Ten cells along x of equal volume (the y and z sizes differ, the products do not).
    Build(m, 10, 1, 1, "cccccccccc", {}, {2.0f}, {0.5f});
    CIsoCellSearch s;
    s.Initialize(m);
    s.ApplyEvent(9, 0, 0, true);
    s.Step(0.5);
    EXPECT_NEAR(s.Region(1).pressure, kAtmosphere * 10.0 / 9.0, 1e-6);
    EXPECT_EQ(s.PressureAt(0, 0, 0), float(kAtmosphere * 10.0 / 9.0));
    EXPECT_EQ(s.PressureAt(9, 0, 0), float(kAtmosphere)); // frozen when the melt took it
}

TEST(IsoCellSearch, StepsOfNoLengthDropTheVolumeChanges) {
    CMesh m;
    Build(m, 4, 1, 1, "cccc");
    CIsoCellSearch s;
    s.Initialize(m);
    s.ApplyEvent(3, 0, 0, true);
    s.Step(1e-10);
    EXPECT_DOUBLE_EQ(s.Region(1).pressure, kAtmosphere);
    EXPECT_EQ(s.Region(1).volumeChange, 0.0);
}

TEST(IsoCellSearch, SplitRegionsKeepTheirPressureAndJoinedOnesTakeTheVolumeWeightedMean) {
    CMesh m;
    // A row of 5 cells of volumes 1, 2, 3, 4, 5 (graded along x).
    Build(m, 5, 1, 1, "ccccc", {1, 2, 3, 4, 5});
    CIsoCellSearch s;
    s.Initialize(m);
    s.ApplyEvent(2, 0, 0, true); // cuts the row in two: cells {0, 1} and {3, 4}
    s.Step(1.0);
    const double p = kAtmosphere * 15.0 / 12.0;
    ASSERT_EQ(s.RegionCount(), 3u);
    EXPECT_NEAR(s.Region(1).pressure, p, 1e-6);
    EXPECT_NEAR(s.Region(2).pressure, p, 1e-6);
    // Compress the left part only (fill cell 0), then reopen cell 2: the parts join.
    s.ApplyEvent(0, 0, 0, true);
    s.Step(1.0);
    const double left = p * 3.0 / 2.0;
    EXPECT_NEAR(s.Region(1).pressure, left, 1e-6);
    s.ApplyEvent(2, 0, 0, false);
    s.Step(1.0);
    ASSERT_EQ(s.RegionCount(), 2u);
    // The reopened cell's 3 cm³ came with the air of the right part it touches (at p); the
    // joined region holds 2 cm³ at `left` and 12 cm³ at p.
    const double mean = (2.0 * left + 12.0 * p) / 14.0;
    EXPECT_NEAR(s.Region(1).pressure, mean, 1e-3);
    EXPECT_NEAR(s.Region(1).volume, 14.0, 1e-12);
}

TEST(IsoCellSearch, AnEmptiedCellBringsAirAndJoinsOnlyARegionItTouches) {
    CMesh m;
    Build(m, 8, 1, 1, "cccccccm");
    CIsoCellSearch s;
    s.Initialize(m);
    for (int i = 0; i < 4; ++i)
        s.ApplyEvent(i, 0, 0, true);
    s.Step(1.0);
    ASSERT_EQ(s.RegionCount(), 2u);
    // 7 cm³ of air pressed into cells 4..6.
    const double pressed = kAtmosphere * 7 / 3;
    EXPECT_NEAR(s.Region(1).pressure, pressed, 1e-6);
    s.ApplyEvent(1, 0, 0, false); // touches no air: air came in where the melt left, at 1 atm
    EXPECT_EQ(s.LabelAt(1, 0, 0), kAmbientAirLabel);
    s.ApplyEvent(3, 0, 0, false); // beside cell 4: joins its region with air at its pressure
    EXPECT_EQ(s.LabelAt(3, 0, 0), 1u);
    s.ApplyEvent(0, 0, 0, false); // beside cell 1, which is no region yet: ambient air too
    s.ApplyEvent(0, 0, 0, true);  // and filled again before any step: nothing else changes
    EXPECT_EQ(s.LabelAt(0, 0, 0), 0u);
    s.Step(1.0);
    ASSERT_EQ(s.RegionCount(), 3u);
    EXPECT_DOUBLE_EQ(s.Region(1).volume, 1.0);
    EXPECT_NEAR(s.Region(1).pressure, kAtmosphere, 1e-6);
    EXPECT_DOUBLE_EQ(s.Region(2).volume, 4.0);
    EXPECT_NEAR(s.Region(2).pressure, pressed, 1e-6); // never below ambient for the room it gained
    // Events on a mould cell or outside the grid change nothing.
    s.ApplyEvent(7, 0, 0, true);
    s.ApplyEvent(7, 0, 0, false);
    s.ApplyEvent(-1, 0, 0, false);
    s.ApplyEvent(8, 0, 0, true);
    EXPECT_EQ(s.LabelAt(7, 0, 0), kOtherLabel);
}

TEST(IsoCellSearch, OutletMarginCellsGiveAreasAndVentTheRegion) {
    CMesh m;
    // Ten cells of 1 mm³ (x 1, y 2, z 0.5); the outlet covers the -X face of cell 0: 1 mm².
    Build(m, 10, 1, 1, "cccccccccc", {}, {2.0f}, {0.5f});
    CIsoCellSearch s;
    s.Initialize(m);
    s.outlets[0].enabled = 1;
    s.outlets[0].currentPressure = float(kAtmosphere);
    s.LabelOutlet(1, 0, 0, 0, 0, 0);
    s.LabelOutlet(2, 1, 5, 5, 9, 9); // +X face, its box misses the row: never touched
    s.Relabel();
    EXPECT_EQ(s.Region(1).contact, 1);
    EXPECT_DOUBLE_EQ(s.Region(1).outletArea[0], 1.0);
    EXPECT_DOUBLE_EQ(s.Region(1).outletArea[1], 0.0);
    s.ApplyEvent(9, 0, 0, true);
    s.Step(1.0); // a whole second through 1 mm²: the 10 mm³ of air in 9 settle at the outlet's 1 atm
    EXPECT_NEAR(s.Region(1).pressure, kAtmosphere, 1e-3);
    s.ApplyEvent(8, 0, 0, true);
    s.Step(1e-5);
    // The step is implicit: 9 mm³ at 1 atm pressed into 8 (9/8 atm closed) lose through
    // 0.01 cm² in 1e-5 s the air the vent passes at the new pressure p:
    //   8 p + 1e-5 s * p u(p, 1 atm) * 0.01 cm² * 1000 mm³/cm³ = 9 atm mm³.
    // p = 1.0234621 atm: u = 16,874 cm/s at 10/9 atm (isothermal density), less here.
    const double p = s.Region(1).pressure;
    EXPECT_NEAR(p, 1037022.954, 1e-2);
    EXPECT_NEAR(8 * p + 1e-5 * p * OutflowSpeed(p, kAtmosphere) * 10.0, 9 * kAtmosphere, 1e-3);
    EXPECT_NEAR(OutflowSpeed(kAtmosphere * 10 / 9, kAtmosphere), 16874.4952445, 1e-6);
    // Choked: never faster than sound, sqrt(1.14 p / rho) = 39,376 cm/s for air of 7.45e-4 g/cm³
    // at 1 atm.
    EXPECT_NEAR(OutflowSpeed(3 * kAtmosphere, kAtmosphere), 39376.0905889, 1e-6);
    EXPECT_NEAR(OutflowSpeed(30 * kAtmosphere, kAtmosphere), 39376.0905889, 1e-6);
}

TEST(IsoCellSearch, VentingNeedsAHigherPressureThanTheOutletsAndAnOutletAboveZero) {
    EXPECT_EQ(OutflowSpeed(kAtmosphere, 2 * kAtmosphere), 0.0);
    EXPECT_EQ(OutflowSpeed(kAtmosphere, kAtmosphere), 0.0);
    EXPECT_EQ(OutflowSpeed(2 * kAtmosphere, 0.0), 0.0);
    EXPECT_GT(OutflowSpeed(2 * kAtmosphere, kAtmosphere), 0.0);
}

TEST(IsoCellSearch, PartingLineCellsAreOneLayerOfTwoMouldEntities) {
    CMesh m;
    // z layer 0: mould 3 | mould 4 | mould 3 under the cavity. The two planes where 3 meets 4
    // are one gap each: only entity 3's cells beside them count, never both layers.
    Build(m, 3, 1, 2,
          "mnm"
          "ccc");
    CIsoCellSearch s;
    s.Initialize(m);
    s.MarkPartingLineCells(m);
    EXPECT_EQ(s.LabelAt(0, 0, 0), kPartingLabel);
    EXPECT_EQ(s.LabelAt(1, 0, 0), kOtherLabel); // entity 4, the higher number
    EXPECT_EQ(s.LabelAt(2, 0, 0), kPartingLabel); // beside entity 4
    CMesh one;
    Build(one, 3, 1, 2,
          "mmm"
          "ccc");
    CIsoCellSearch t;
    t.Initialize(one);
    t.MarkPartingLineCells(one);
    EXPECT_EQ(t.LabelAt(1, 0, 0), kOtherLabel);
    // The parting vent: a region over parting cells collects their extent normal to the face.
    s.Relabel();
    EXPECT_EQ(s.Region(1).contact, 2);
    EXPECT_DOUBLE_EQ(s.Region(1).partingLength, 2.0);
}

TEST(IsoCellSearch, RegionNumbersGoOnBeyondSixtyFiveThousand) {
    // 67,600 one-cell cavities: every cell with even x and y of a 520 x 520 layer, the rest mould.
    const int n = 520, cavities = (n / 2) * (n / 2);
    std::string map;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            map += i % 2 == 0 && j % 2 == 0 ? 'c' : 'm';
    CMesh m;
    Build(m, n, n, 1, map);
    CIsoCellSearch s;
    s.Initialize(m);
    s.Step(1.0);
    EXPECT_EQ(s.RegionCount(), uint32_t(cavities) + 1);
    int wrong = 0;
    uint32_t next = 1;
    for (int j = 0; j < n; j += 2)
        for (int i = 0; i < n; i += 2)
            wrong += s.LabelAt(i, j, 0) != next++ || s.PressureAt(i, j, 0) != float(kAtmosphere);
    EXPECT_EQ(wrong, 0);
}

TEST(InterpolateTable, ClampsOutsideTheTableAndInterpolatesInside) {
    // A written table (0, p0), (1, p1) reads back behind its header point (0, 0).
    const float t[3] = {0, 0, 1}, p[3] = {0, 1000, 2000};
    struct Case {
        int64_t n;
        float at;
        float want;
    } cases[] = {
        {3, 0.5f, 1500}, {3, 0.25f, 1250}, {3, 1.0f, 2000}, {3, 7.0f, 2000}, // after the last point
        {3, 0.0f, 0},                                                        // at the first time
        {3, -1.0f, 0},                                                       // before it
        {1, 5.0f, 0},                                                        // one point: its pressure
        {0, 5.0f, 42},                                                       // none: unchanged
    };
    for (const Case& c : cases)
        EXPECT_NEAR(InterpolateTable(t, p, c.n, c.at, 42.0f), c.want, 1e-3) << c.n << " " << c.at;
}

} // namespace
} // namespace tn::air
