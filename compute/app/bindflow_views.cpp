// The flow kernels' field views (flowfields.h) from the values bindflow.cpp reads off the input.
#include "compute/app/bindflow_internal.h"

#include "compute/flow/flowfields.h"
#include "compute/flow/flowstage.h"

namespace tn::compute::flowbind {

namespace {

std::vector<std::array<float, 16>> g_records;
std::vector<FlowGate> g_gates;
std::vector<std::array<float, 6>> g_outletRows;
std::vector<float*> g_outletRowPointers;
std::vector<int32_t> g_outletTypes;

void GateHookOfRun(int g, float sensorTemperature) {
    if (g < 1 || g > GateFlow.GateCount) return;
    FlowGate& fg = GateFlow.Gates[g];
    float v[3] = {fg.Record[6], fg.Record[7], fg.Record[8]};
    float magnitude = fg.Record[10];
    uint8_t open = fg.Open;
    EvaluateRunGate(g, sensorTemperature, GateFlow.SimTime, FlowFilling.FillingRate, v, magnitude, open);
    for (int q = 0; q < 3; ++q) fg.Record[6 + q] = v[q];
    fg.Record[10] = magnitude;
    fg.Open = open;
}

} // namespace

void SetGridViews(const GridSource& g) {
    GridToCell = g.gridToCell;
    CellState = g.cellState;
    EntityOfNode = g.entityOfNode;
    EntityMaterial = g.entityMaterial;
    EntityType = g.entityType;
    AreaFractionX = g.areaX;
    AreaFractionY = g.areaY;
    AreaFractionZ = g.areaZ;
    CellWidthX = g.dx;
    CellWidthY = g.dy;
    CellWidthZ = g.dz;
    LaplaceCoefXPlus = g.xPlus;
    LaplaceCoefXMinus = g.xMinus;
    LaplaceCoefYPlus = g.yPlus;
    LaplaceCoefYMinus = g.yMinus;
    LaplaceCoefZPlus = g.zPlus;
    LaplaceCoefZMinus = g.zMinus;
    // The scratch views over the coefficient arrays of the store.
    BindFlowViews();
}

void SetSettings(const SettingsSource& s) {
    FlowSettings& f = FlowSet;
    f.SolidCellObstacle = s.solidCellObstacle;
    for (int d = 0; d < 6; ++d) f.FaceSymmetry[d] = s.faceSymmetry[d];
    f.SurfScheme = s.surfScheme;
    f.VolumeGateCount = s.volumeGateCount;
    f.AnalysisRunMode = s.runMode;
    f.CellCenteredSolver = s.cellCentred;
    f.SoluteCount = s.soluteCount;
    f.SlipFactor = s.slipFactor;
    f.PlungerEntity = s.plungerEntity;
    f.SolvingScheme = s.solvingScheme;
    f.FillingRelaxation = s.relaxation;
    f.FillingMaxIterations = s.maxIterations;
    f.UseOmpReduction = s.useOmpReduction;
    PressureIter = PressureCounters{};
}

void SetOutlets(const std::vector<std::array<float, 6>>& rows, const std::vector<int32_t>& types) {
    g_outletRows = rows;
    g_outletTypes = types;
    g_outletRowPointers.assign(g_outletRows.size(), nullptr);
    for (std::size_t o = 1; o < g_outletRows.size(); ++o) g_outletRowPointers[o] = g_outletRows[o].data();
    OutletRecord = g_outletRowPointers.data();
    OutletType = g_outletTypes.data();
    FlowSet.OutletCount = g_outletRows.empty() ? 0 : int(g_outletRows.size()) - 1;
}

void SetGates(const std::vector<GateSource>& gates, float referenceTemperature, int backFlowMode) {
    const std::size_t n = gates.empty() ? 1 : gates.size();
    g_records.assign(n, std::array<float, 16>{});
    g_gates.assign(n, FlowGate{});
    for (std::size_t g = 1; g < gates.size(); ++g) {
        g_records[g] = gates[g].record;
        FlowGate& fg = g_gates[g];
        fg.Record = g_records[g].data();
        fg.Kind = gates[g].kind;
        fg.Open = gates[g].open;
        for (int a = 0; a < 3; ++a) {
            fg.TimeTables[a] = gates[g].timeTables[a];
            fg.TimeTableCount[a] = gates[g].timeTableCount[a];
        }
        fg.SensorNode = gates[g].sensorNode;
    }
    GateFlow.GateCount = int(n) - 1;
    GateFlow.Gates = g_gates.data();
    GateFlow.BackFlowMode = backFlowMode;
    GateReferenceTemperature = referenceTemperature;
}

void SetLists(const ListSource& l) {
    CastCellListI = l.castI;
    CastCellListJ = l.castJ;
    CastCellListK = l.castK;
    FlowCounts& n = FlowLists;
    n.NCASTCELL = l.ncast;
    n.CastCellCount = l.open;
    n.FluidCellCount = l.fluid;
    n.PartialCellCount = l.partial;
    n.WallCellCount = l.wall;
    n.EvenCastCount = l.even;
    n.OddCastCount = l.odd;
}

void GetListCounts(int32_t& open, int32_t& fluid, int32_t& partial, int32_t& wall) {
    open = FlowLists.CastCellCount;
    fluid = FlowLists.FluidCellCount;
    partial = FlowLists.PartialCellCount;
    wall = FlowLists.WallCellCount;
}

int32_t* OpenCountView() { return &FlowLists.CastCellCount; }
void SetFlowClock(double t) { GateFlow.SimTime = t; }
void SetFlowFilled(int filled) { FlowSet.Filled = filled; }
int32_t PartialCount() { return FlowLists.PartialCellCount; }
void SetPartialCount(int32_t n) { FlowLists.PartialCellCount = n; }

void InstallGateHook() { GateConditionHook = &GateHookOfRun; }

}  // namespace tn::compute::flowbind
