#include "compute/init/fieldalloc.h"

#include "compute/input/flowcells.h"
#include "compute/input/meshmodel_test.h"
#include "compute/input/meshreader.h"
#include "compute/input/testwriter_test.h"
#include "compute/state/solverstate.h"

#include <gtest/gtest.h>

using namespace tn::compute;
using namespace tn::compute::test;

namespace {

// 3x3x3 interior of 1 cm cells: a cast row of three, one of them a pouring basin.
InputState Model() {
    MeshModel m;
    m.resize(3, 3, 3, 2);
    m.entities.push_back({3, 1, 5, "Basin", "basin", 0});
    m.at(0, 1, 1) = 1, m.at(1, 1, 1) = 1, m.at(2, 1, 1) = 3;
    InputState s;
    std::string error;
    EXPECT_TRUE(ReadBinaryMeshBytes(Binary(m), MeshReadContext{}, s, nullptr, &error)) << error;
    BuildGridToCell(s);
    BuildFlowCellFractions(s);
    return s;
}

} // namespace

TEST(FieldAlloc, MeshInformationChapterAndTheBasinRule) {
    struct Case {
        int basin;
        float inflow;
        int cells;
        const char* volume;
        bool gateBlock;
    } cases[] = {{0, 0.0f, 3, "3.00000e+00", false}, {1, 1e-10f, 2, "2.00000e+00", false}, {1, 4.0f, 2, "2.00000e+00", true}};
    for (const Case& c : cases) {
        TempProject p("fieldalloc");
        InputState s = Model();
        s.Control.AnalysisRunMode = 3;
        s.Modules.BasinPresent = c.basin;
        GridReportInputs in;
        in.InflowRate = c.inflow;
        in.GateCellCount = 4;
        const GridReportResult r = AllocateFieldsAndReportGrid(s, p.paths(), false, in);
        EXPECT_EQ(r.EmptyCellCount, c.cells);
        const std::string log = p.Log();
        const std::string head =
            "[5]==================================================\n"
            "[5]================ Mesh Information ================\n"
            "[5]==================================================\n\n"
            "+++++++++++++++++++++++++++++++++++++++++ \n"
            "+++++ (1) Grid Number +++++++++++++++++++ \n"
            "+++++++++++++++++++++++++++++++++++++++++ \n\n"
            "\tTotal       Grid Number  = 125 ( 100.00 %) \n"
            "\tCavity+Mold Grid Number  = " + std::to_string(FlowCells.NCELL) + " ( 36.00 %)\n"
            "\tCavity      Grid Number  = 3 (  2.40 %)\n\n"
            "+++++++++++++++++++++++++++++++++++++++++ \n"
            "+++++ (2) Empty Volume Information ++++++ \n"
            "+++++++++++++++++++++++++++++++++++++++++ \n\n"
            "\tNumber of Emp Cell     = " + std::string(c.cells == 3 ? "    3" : "    2") + " \n"
            "\tVolume of Emp Cell     = " + c.volume + " cm^3 \n\n";
        EXPECT_EQ(log.substr(0, head.size()), head);
        if (c.gateBlock)
            EXPECT_EQ(log.substr(head.size()),
                      "+++++++++++++++++++++++++++++++++++++++++ \n"
                      "+++++ (3) Gate Information ++++++++++++++ \n"
                      "+++++++++++++++++++++++++++++++++++++++++ \n\n"
                      "\tNumber of Cell of Gate =          4 \n"
                      "\tInlet flow rate        =    4.00000 cm^3/s \n"
                      "\tEstimated filling time =    0.50000 sec \n\n\n");
        else
            EXPECT_EQ(log.substr(head.size()), "\n");
        EXPECT_NE(FluidFraction, nullptr);
        EXPECT_NE(HeatCapacity, nullptr);
        clear_memory();
    }
}

TEST(FieldAlloc, CutCellsCountTheirOpenVolume) {
    TempProject p("fieldalloc_cut");
    InputState s = Model();
    s.Optional.Links.RealFlowOn = 1;
    FlowCells.CellVolumeFraction[FlowCells.GridToCell[MeshGrid.ijk(2, 3, 3)]] = 0.5f;
    const GridReportResult r = AllocateFieldsAndReportGrid(s, p.paths(), false, GridReportInputs{});
    EXPECT_FLOAT_EQ(r.EmptyVolume, 2.5f);
    clear_memory();
}
