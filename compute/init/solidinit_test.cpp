/*
 * Checks the initial solid fraction, heat capacity and heat content on a small mesh, and the curve
 * lookup on its own. The fixture reads a generated mesh, builds the cell map and flow cells,
 * allocates the global fields and sets a uniform solid temperature; a test then changes single
 * nodes before it calls the set-up. As the fields are global, the fixture's destructor calls
 * clear_memory.
 */
#include "compute/init/solidinit.h"

#include "compute/init/fieldalloc.h"
#include "compute/input/flowcells.h"
#include "compute/input/meshmodel_test.h"
#include "compute/input/meshreader.h"
#include "compute/input/testwriter_test.h"
#include "compute/state/fieldstore.h"
#include "compute/state/solverstate.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tn::compute;
using namespace tn::compute::test;

namespace {

// Index 0 and index 1 carry the same value, so it makes no difference which of them a reader of a
// one-point table takes.
PropertyTable Const(float v) {
    PropertyTable t;
    t.count = 1;
    t.x = {0, 0, 0};
    t.y = {v, v, v};
    return t;
}

// A cast row of four cells at (j, k) = (3, 3) in a 4x3x3 mould.
struct Heat {
    InputState s;
    TempProject p{"solidinit"};
    CastHeatValues c;
    std::vector<HeatCapacityCurve> curves = std::vector<HeatCapacityCurve>(3);
    Heat() {
        MeshModel m;
        m.resize(4, 3, 3, 2);
        // Mesh index 0 becomes node index 2 along i, so the row is reached as nodes 2..5.
        for (int i = 0; i < 4; ++i) m.at(i, 1, 1) = 1;
        std::string error;
        EXPECT_TRUE(ReadBinaryMeshBytes(Binary(m), MeshReadContext{}, s, nullptr, &error)) << error;
        s.Control.AnalysisRunMode = 3;
        s.Run.ReferenceTemperature = 0.0f;
        s.Materials.Entities.resize(3);
        s.Materials.Entities[0].Density = Const(0.001f), s.Materials.Entities[0].SpecificHeat = Const(0.24f);
        s.Materials.Entities[2].Density = Const(1.5f), s.Materials.Entities[2].SpecificHeat = Const(0.2f);
        BuildGridToCell(s);
        BuildFlowCellFractions(s);
        InitCellStates(s);
        // The fields must be allocated before the temperature loop below can write to them.
        AllocateFieldsAndReportGrid(s, p.paths(), false, GridReportInputs{});
        c.LiquidusTemperature = 600, c.SolidusTemperature = 500;
        // Unit capacities make heat content equal to temperature, so both routes to the solid
        // fraction agree in the linear model.
        c.LiquidHeatCapacity = c.SolidHeatCapacity = 1.0f;
        c.LiquidusHeatContent = 600, c.SolidusHeatContent = 500;
        c.CastDensity = 2.5f, c.CastSpecificHeat = 0.3f;
        // Selects the liquid and solid constants for the cast entity, which therefore needs
        // neither curve points nor a material record.
        curves[1].Constant = 1;
        for (int n = 1; n <= MeshGrid.NGRID; ++n) Temperature[n] = 300.0f;
    }
    ~Heat() { clear_memory(); }
    static int node(int i) { return MeshGrid.ijk(i, 3, 3); }
    static int cell(int i) { return FlowCells.GridToCell[node(i)]; }
};

} // namespace

TEST(SolidInit, LiquidSolidMushyAndDryNodes) {
    Heat h;
    Temperature[Heat::node(2)] = 600.0f; // at the liquidus: liquid
    Temperature[Heat::node(3)] = 500.0f; // at the solidus: solid
    Temperature[Heat::node(4)] = 575.0f; // mushy
    // A dry cell counts as liquid although its 300 lies below the solidus, and takes 2.5 * 0.3 =
    // 0.75 as capacity.
    FlowCells.WetFlag[Heat::cell(5)] = 0; // dry
    SetInitialSolidFractionAndHeatCapacity(h.s, h.curves, h.c);
    EXPECT_EQ(SolidFraction[Heat::cell(2)], 0.0f);
    EXPECT_EQ(SolidFraction[Heat::cell(3)], 1.0f);
    EXPECT_FLOAT_EQ(SolidFraction[Heat::cell(4)], 0.25f);
    EXPECT_FLOAT_EQ(HeatCapacity[Heat::node(4)], 1.0f);
    EXPECT_EQ(WorkIndexList[1], Heat::node(4));
    EXPECT_EQ(SolidFraction[Heat::cell(5)], 0.0f);
    EXPECT_FLOAT_EQ(HeatCapacity[Heat::node(5)], 0.75f);
    EXPECT_FLOAT_EQ(HeatCapacity[MeshGrid.ijk(2, 2, 2)], 0.3f); // mould: density · cp
    // 1.5 * 0.2 = 0.3 is the mould's capacity, and 0.3 * 300 = 90 its heat content.
    EXPECT_FLOAT_EQ(HeatContent[MeshGrid.ijk(2, 2, 2)], 90.0f);
    EXPECT_FLOAT_EQ(HeatContent[Heat::node(2)], 600.0f);
    EXPECT_FLOAT_EQ(ShrinkageField[Heat::cell(4)], 0.25f);
}

TEST(SolidInit, ScheilNodeConvergesToItsModel) {
    Heat h;
    h.c.Model = 1;
    h.c.Melting = 660, h.c.Liquidus = 600, h.c.Solidus = 500, h.c.Eutectic = 577, h.c.Partition = 0.13f;
    h.c.EutecticFs = 0.9f;
    h.c.LiquidHeatCapacity = 1.0f, h.c.SolidHeatCapacity = 1.0f;
    h.c.LiquidusHeatContent = 600, h.c.SolidusHeatContent = 500;
    // The first pass starts from C = 1, so H = 590 and fs = 0.1; the iteration settles near fs =
    // 0.162 and C = 0.989, well below the eutectic fraction.
    Temperature[Heat::node(3)] = 590.0f;
    SetInitialSolidFractionAndHeatCapacity(h.s, h.curves, h.c);
    // A fixed point of fs = (HL - C·T)/(HL - HS) and C = C·T / (Tm - (1 - fs)^(k-1)·(Tm - TL)).
    const float C = HeatCapacity[Heat::node(3)], fs = SolidFraction[Heat::cell(3)];
    EXPECT_GT(fs, 0.0f);
    EXPECT_LT(fs, 1.0f);
    EXPECT_NEAR(660.0f - std::pow(1.0f - fs, 0.13f - 1.0f) * 60.0f, 590.0f, 1.0f);
    // The stored fraction comes from the capacity one pass earlier; on convergence the two differ
    // by less than 1e-6, far inside this tolerance.
    EXPECT_NEAR(fs, std::clamp((600.0f - C * 590.0f) / 100.0f, 0.0f, 1.0f), 1e-3f);
}

TEST(SolidInit, CurveValueBisectsAndInterpolates) {
    const std::vector<float> t{0, 100, 200, 400}, v{0, 1, 2, 6};
    EXPECT_FLOAT_EQ(CurveValue(t, v, 3, 300.0f), 4.0f);
    EXPECT_FLOAT_EQ(CurveValue(t, v, 3, 150.0f), 1.5f);
    // The count of 1 overrides the longer vectors, so the key is ignored and point 1 is returned.
    EXPECT_FLOAT_EQ(CurveValue(t, v, 1, 999.0f), 1.0f);
}
