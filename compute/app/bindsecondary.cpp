// The secondary physics over the run (bindsecondary.h).
//
// | module record       | the run's arrays                                                   |
// |---------------------|--------------------------------------------------------------------|
// | CoreGasModel        | binder CoreGasNode1, gasDensity CoreGasNode2, its copy CoreGasNode3; |
// |                     | coreGasPressure CoreGasGrid1, Darcy velocities CoreGasGrid2..4;     |
// |                     | meltGas CoreGasCell1, its copy CoreGasCell2, interfaceGas CoreGasCell3 |
// | AirEntrapment       | AirEntrainment, GasPocket                                          |
// | MoldErosion         | ErosionImpact SandTraceField1, SandReleasedImpact SandTraceField2, |
// |                     | the candidates MoldErosionWallCells                                |
// | MisrunCheck         | the filling stage's MISRUN_FLAG2 (front) and MISRUN_FLAG3 (sealed) |
// | ThermalStress       | StressField01..13 in the order of ThermalStressState               |
// | Oxide               | OxideFilm OxideField1, OxideInclusion OxideField2                  |
// | FlowTracingGroups   | the flow-tracing set-up's tracers (FlowTracing)                    |
#include "compute/app/bindsecondary.h"

#include "compute/app/bindheat.h"
#include "compute/app/runloops.h"
#include "compute/app/solverthread.h"
// Before the flow fields, whose outlet rows share the name of the outlet record type.
#include "compute/state/processfields.h"
#include "compute/fill/fillrate.h"
#include "compute/fill/fillstate.h"
#include "compute/flow/flowfields.h"
#include "compute/heat/heatfields.h"
#include "compute/init/castcontacts.h"
#include "compute/init/flowinit.h"
#include "compute/init/flowtracing.h"
#include "compute/init/moduleinit.h"
#include "compute/init/processmodules.h"
#include "compute/input/flowcells.h"
#include "compute/input/inputstate.h"
#include "compute/input/meshreader.h"
#include "compute/modules/secondary.h"
#include "compute/output/outputstate.h"
#include "compute/output/resultnames.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"
#include "platform/base/debuglog.h"
#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace tn::compute {

namespace {

// Arrays indexed from 1 get one extra entry, so index 0 exists and goes unused by the loops that
// start at 1. A count of 8 gives 9 entries, and a count of 0 or a negative one gives 1.
std::size_t Slots(int32_t n) {
    return static_cast<std::size_t>(std::max(n, 0)) + 1;
}

// What the run keeps for the modules besides the field store.
struct SecondaryStore {
    // Set by BindSecondaryRun. While it is null, Input() throws, and PutSection and TakeSection do
    // nothing.
    InputState* input = nullptr;
    // The size of these vectors is also their switch: SyncStep, FluxesAfterVfConvJ and
    // SolidBeforeStep use fluxX and solidOld only when they hold Slots(NCELL) entries, so clearing
    // one turns its copying off.
    std::vector<float> fluxX, fluxY, fluxZ, solidOld, mark;
    std::vector<uint8_t> rotating;
    // Arrays the field store has no slot for in this run, by name.
    std::vector<float> own[32];
    // Stroke and step number at which SyncStep last worked out the piston's shift. A step number
    // of -1 makes the next SyncStep work it out again.
    float lastStroke = 0.0f;
    int32_t lastShiftStep = -1;
    // The previous entries of the calls wrapped here.
    void (*vfConvJ)() = nullptr;
    void (*fillingRate)() = nullptr;
    void (*specialModuleFirst)() = nullptr;
    // These two hold std::function slots because Chain compares and swaps that type; the plain
    // pointers around them are saved directly by the install functions.
    std::function<void()> initCoreGasArrays, initMisrun, initFlowTracing, initThermalStress, initMoldErosion;
    void (*readRestartFile)(std::FILE*) = nullptr;
    void (*restoreStateAfterRestart)() = nullptr;
    // The velocity arrays of the frames as the module-state file gave them, until the restore
    // after the restart file has run.
    std::vector<float> heldVelocity[3];
} G;

// Stops a step that runs before BindSecondaryRun with a named fault instead of a null dereference.
const InputState& Input() {
    if (G.input == nullptr) throw RunFault("the secondary physics are not bound to a run");
    return *G.input;
}

// The store's array when it has one, else one kept here of `n` entries (kept from one bind to
// the next of the same run).
float* Array(float* store, int slot, std::size_t n) {
    if (store != nullptr) return store;
    std::vector<float>& v = G.own[slot];
    // Zeroed only when the size changes. BindModuleRecords asks for these arrays again in each
    // SyncStep, several times a step, so an unconditional assign would wipe the module's field
    // between two calls. An unchanged size also keeps the address, which Out and the records hold
    // on to.
    if (v.size() != n) v.assign(n, 0.0f);
    return v.data();
}

// An empty vector gives null, so a reader can test the pointer for a table this run does not have.
template <class T> const T* DataOf(const std::vector<T>& v) {
    return v.empty() ? nullptr : v.data();
}

// First looks for an entity of material 1 that is also of type 1, where an entity beyond the type
// table passes the type test. Failing that, it takes the first entity of material 1 whatever its
// type, and 0 means none. With materials 2, 1, 1 and types 1, 2, 1 for entities 1 to 3 the answer
// is 3; with the types 1, 2, 2 it is 2.
int32_t CastEntity(const InputState& s) {
    for (int e = 1; e <= s.Mesh.EntityCount && e < static_cast<int>(s.Mesh.EntityMaterial.size()); ++e)
        if (s.Mesh.EntityMaterial[static_cast<std::size_t>(e)] == 1 &&
            (e >= static_cast<int>(s.Mesh.EntityType.size()) || s.Mesh.EntityType[static_cast<std::size_t>(e)] == 1))
            return e;
    for (int e = 1; e <= s.Mesh.EntityCount && e < static_cast<int>(s.Mesh.EntityMaterial.size()); ++e)
        if (s.Mesh.EntityMaterial[static_cast<std::size_t>(e)] == 1) return e;
    return 0;
}

// Decides whether a resume has tracer files to cut back; flow tracing has its own file and its own
// test in ReadRestartThenSideFiles.
bool TracersOn() {
    return SolverRun.ParticlesOn != 0 || SolverRun.ChillOn != 0 || SolverRun.SandOn != 0;
}

// The module records' settings and arrays.
void BindModuleRecords() {
    // Runs at the end of each SyncStep, so the records follow arrays that were reallocated since
    // the last call. It may be repeated freely because it sets pointers and settings and leaves
    // the contents of arrays of unchanged size alone. For a module that is off, the array pointers
    // keep what they held before.
    const InputState& s = Input();
    const std::size_t ncell = Slots(FieldSizes.NCELL), ngrid = Slots(FieldSizes.NGRID);

    CoreGasState& cg = CoreGasModel;
    cg.Settings = &s.Optional.CoreGas;
    cg.enabled = s.Optional.CoreGas.On;
    if (cg.enabled == 1) {
        // The binder and gas density arrays are indexed by core node, not by grid node;
        // coreNodeIndex leads from the grid to them. The pressure and the Darcy velocities are
        // sized by the grid, and the melt's gas by the cell count.
        const std::size_t nodes = Slots(FlowCells.CoreGasCellCount);
        cg.coreNodeIndex = DataOf(FlowCells.CoreGasGridToCell);
        cg.neighbourhoodNodeCount = FlowCells.CoreGasCellCount;
        cg.listI = DataOf(CoreGas.I), cg.listJ = DataOf(CoreGas.J), cg.listK = DataOf(CoreGas.K);
        cg.coreListCount = CoreGas.CoreNodeListCount;
        cg.interfaceListCount = CoreGas.CoreNodeListLower;
        // The second argument picks the fallback buffer in G.own and has to be unique across the
        // modules: 0 to 9 here, 10 and 11 for air entrapment, 12 and 13 for erosion, 14 to 26 for
        // stress, 27 and 28 for oxide. Two fields on one number would share a buffer, and with
        // different sizes would wipe it at each bind.
        cg.binder = Array(CoreGasNode1, 0, nodes);
        cg.gasDensity = Array(CoreGasNode2, 1, nodes);
        cg.gasDensityOld = Array(CoreGasNode3, 2, nodes);
        cg.coreGasPressure = Array(CoreGasGrid1, 3, ngrid);
        cg.faceVelocityX = Array(CoreGasGrid2, 4, ngrid);
        cg.faceVelocityY = Array(CoreGasGrid3, 5, ngrid);
        cg.faceVelocityZ = Array(CoreGasGrid4, 6, ngrid);
        cg.meltGas = Array(CoreGasCell1, 7, ncell);
        cg.meltGasOld = Array(CoreGasCell2, 8, ncell);
        cg.interfaceGas = Array(CoreGasCell3, 9, ncell);
    }

    AirEntrapmentState& air = AirEntrapment;
    air.Settings = &s.Optional.AirEntrapment;
    if (s.Optional.AirEntrapment.On == 1) {
        air.GasEntrapmentField = Array(AirEntrainment, 10, ncell);
        air.GasPocketField = Array(GasPocket, 11, ncell);
        const int32_t cast = CastEntity(s);
        // Stays 0 when there is no cast entity, when it lies outside the material table or when
        // its density curve is empty; otherwise it is the curve's value at the entity's initial
        // temperature.
        float rho = 0.0f;
        if (cast > 0 && static_cast<std::size_t>(cast) < s.Materials.Entities.size()) {
            const EntityPropertyRecord& r = s.Materials.Entities[static_cast<std::size_t>(cast)];
            if (!r.Density.empty()) rho = r.Density.At(r.InitialTemperature);
        }
        air.MeltDensity = rho;
    }

    MoldErosionState& me = MoldErosion;
    me.Settings = &s.Optional.Erosion;
    me.Sand = &s.Optional.Sand;
    if (s.Optional.Erosion.On == 1) {
        me.ErosionCandidates = DataOf(MoldErosionWallCells);
        me.ErosionCandidateCount = MoldErosionWallCount;
        me.ErosionImpact = Array(SandTraceField1, 12, ncell);
        me.SandReleasedImpact = Array(SandTraceField2, 13, ncell);
    }

    MisrunCheck.Settings = &s.Optional.Misrun;
    // The check works on the filling stage's own flags through these pointers, so a flag cleared
    // in MisrunThenFlags or loaded by LoadMisrunSection is seen at once without a copy.
    MisrunCheck.frontFrozen = &Filling.MISRUN_FLAG2;
    MisrunCheck.regionsSealed = &Filling.MISRUN_FLAG3;

    ThermalStressState& ts = ThermalStress;
    ts.Settings = &s.Optional.Stress;
    if (s.Optional.Stress.On == 1) {
        float* store[13] = {StressField01, StressField02, StressField03, StressField04, StressField05,
                            StressField06, StressField07, StressField08, StressField09, StressField10,
                            StressField11, StressField12, StressField13};
        // Position q of this list pairs with position q of store, so the two orders must stay in
        // step: q = 3 binds DisplacementX to StressField04, or to own buffer 17 if the store has
        // none.
        float** f[13] = {&ts.DisplacementIncU, &ts.DisplacementIncV, &ts.DisplacementIncW, &ts.DisplacementX,
                         &ts.DisplacementY, &ts.DisplacementZ, &ts.YoungModulus, &ts.PoissonRatio,
                         &ts.ExpansionCoeff, &ts.StressXX, &ts.StressYY, &ts.StressZZ, &ts.VonMisesStress};
        // All thirteen pointers are set in one pass; a missing store array is replaced one field
        // at a time, so store arrays and own buffers may be mixed.
        for (int q = 0; q < 13; ++q) *f[q] = Array(store[q], 14 + q, ncell);
    }

    Oxide.Settings = &s.Process.Oxide;
    if (s.Process.Oxide.Enabled != 0) {
        Oxide.OxideFilm = Array(OxideField1, 27, ncell);
        Oxide.OxideInclusion = Array(OxideField2, 28, ncell);
    }

    Chill.Settings = &s.Optional.Chill;
    Chill.CastEntity = CastEntity(s);

    FlowTracingView& ft = FlowTracingGroups;
    const FlowTracingState& t = FlowTracing;
    ft.FlowTracingMode = t.TracerMode;
    ft.FlowGroupCount = t.TracerCount;
    ft.FlowGroupTag = DataOf(t.TracerLabels);
    ft.FlowGroupSourceEnd = DataOf(t.TracerSourceEnd);
    ft.FlowGroupSources = DataOf(t.TracerSourceNodes);
    ft.FlowGroupField.assign(t.TracerFields.size(), nullptr);
    // DataOf adds const to the pointer; the cast takes it off again, which is valid because the
    // tracer fields are not const objects. An empty field leaves a null entry, so the list keeps
    // its positions.
    for (std::size_t q = 0; q < t.TracerFields.size(); ++q)
        ft.FlowGroupField[q] = const_cast<float*>(DataOf(FlowTracing.TracerFields[q]));
    // These are raw pointers into the vectors of FlowTracing, good until those vectors are
    // reallocated; the next SyncStep takes them afresh.
    ft.FlowGroupVolume = FlowTracing.TracerVolume.empty() ? nullptr : FlowTracing.TracerVolume.data();
    ft.FlowDominantGroup = FlowTracing.TracerOfCell.empty() ? nullptr : FlowTracing.TracerOfCell.data();
    ft.FilePath = ResultPath(Out.Paths.resultFolder + "/FlowTracing.dat").string();
}

// The grid, the entity tables, the inlets and the hooks.
void BindViews() {
    // Fills what stays the same through a run and is called once per bind. It has to come before
    // SyncStep, which walks the gate lists sized here and reads RotationOn.
    const InputState& s = Input();
    SecondaryView& v = Sec;
    const SolverGrid& g = MeshGrid;
    v.IMAX = FieldSizes.IMAX, v.JMAX = FieldSizes.JMAX, v.KMAX = FieldSizes.KMAX;
    v.IJMAX = FieldSizes.IJMAX, v.NGRID = FieldSizes.NGRID, v.NCELL = FieldSizes.NCELL;
    v.X = DataOf(g.x), v.Y = DataOf(g.y), v.Z = DataOf(g.z);
    v.DX = DataOf(s.Mesh.Dx), v.DY = DataOf(s.Mesh.Dy), v.DZ = DataOf(s.Mesh.Dz);
    v.XC = DataOf(g.xc), v.YC = DataOf(g.yc), v.ZC = DataOf(g.zc);
    v.GridToCell = DataOf(FlowCells.GridToCell);
    v.EntityOfNode = DataOf(s.Mesh.EntityOfNode);
    v.EntityMaterial = DataOf(s.Mesh.EntityMaterial);
    v.EntityType = DataOf(s.Mesh.EntityType);
    v.EntityCount = s.Mesh.EntityCount;
    v.Entities = &s.Materials.Entities;
    v.MouldEntity = s.Cast.MoldEntity;
    std::copy(s.Mesh.Origin, s.Mesh.Origin + 3, v.OutputOrigin);
    for (int f = 0; f < 6; ++f) v.DomainFaceCondition[f] = s.Inflow.Faces[f].Symmetric != 0 ? 1 : 0;
    v.DomainFaceCode[0] = FaceCodeXMin, v.DomainFaceCode[1] = FaceCodeXMax;
    v.DomainFaceCode[2] = FaceCodeYMin, v.DomainFaceCode[3] = FaceCodeYMax;
    v.DomainFaceCode[4] = FaceCodeZMin, v.DomainFaceCode[5] = FaceCodeZMax;
    v.ReferencePressure = s.Run.AmbientPressure;
    v.GravityCriticalFs = s.Run.GravityCriticalSolidFraction;
    v.IterationLimit = s.Control.HeatMaxIterations;
    v.MaxIterationsFlow = s.Control.FillingMaxIterations;
    v.FillingTolerance = s.Control.FillingTolerance;
    v.ToleranceHeat = s.Control.HeatTolerance;
    v.ParallelSweeps = s.Optional.Options.UseOmpReduction;
    v.RealFlowOn = MeshGrid.RealFlow;
    // Gates and gate entities.
    v.Gates.assign(Slots(s.Inflow.GateCount), SecGate{});
    // Entry 0 is a placeholder. The loop stops at the shorter of the count and the table, and
    // gates beyond the table stay at their defaults.
    for (int q = 1; q <= s.Inflow.GateCount && q < static_cast<int>(s.Inflow.Gates.size()); ++q) {
        const GateRecord& r = s.Inflow.Gates[static_cast<std::size_t>(q)];
        SecGate& gate = v.Gates[static_cast<std::size_t>(q)];
        gate.Open = r.Active ? 1 : 0;
        gate.Direction = static_cast<int>(r.Direction);
        std::copy(r.Extent, r.Extent + 4, gate.Extent);
        // A gate without a condition record keeps the default shape; the circle's centre is the
        // first three values of the pouring region and its radius the fourth.
        if (q < static_cast<int>(s.Inflow.Conditions.size())) {
            const GateCondition& c = s.Inflow.Conditions[static_cast<std::size_t>(q)];
            gate.Circle = c.DirectPouring == 1 ? 1 : 0;
            std::copy(c.DirectPouringRegion, c.DirectPouringRegion + 3, gate.Centre);
            gate.Radius = c.DirectPouringRegion[3];
        }
    }
    // The table's entry 0 is not a record, hence the minus one: a count of 4 over a table of 3
    // entries gives 2 records. An empty table gives -1, for which Slots still makes the
    // placeholder and the loop below does not run.
    const int records = std::min<int>(s.Process.VolumeGateCount, static_cast<int>(s.Process.VolumeGates.size()) - 1);
    v.GateEntities.assign(Slots(records), SecGateEntity{});
    for (int q = 1; q <= records; ++q) {
        const GateEntityRecord& r = s.Process.VolumeGates[static_cast<std::size_t>(q)];
        SecGateEntity& ge = v.GateEntities[static_cast<std::size_t>(q)];
        // A starting value; SyncStep replaces it with the run's own state of the gate.
        ge.Active = 1;
        ge.Entity = r.Entity;
        std::copy(r.Direction, r.Direction + 3, ge.Direction);
        // An entity without a cell list leaves the gate in place, active and with a direction, but
        // with empty cell lists, so the numbering of the gates after it does not shift.
        if (r.Entity < 0 || static_cast<std::size_t>(r.Entity) >= CastContacts.EntityCellList.size()) continue;
        const EntityCellRecord& cr = CastContacts.EntityCellList[static_cast<std::size_t>(r.Entity)];
        // The plane lists count from 1 and the gate's lists from 0: p = 1 lands at index 0. The
        // six pushes keep the lists parallel, so one index describes one cell in all of them.
        for (int32_t p = 1; p <= cr.PlaneTotal(); ++p) {
            ge.I.push_back(cr.PlaneI[static_cast<std::size_t>(p)]);
            ge.J.push_back(cr.PlaneJ[static_cast<std::size_t>(p)]);
            ge.K.push_back(cr.PlaneK[static_cast<std::size_t>(p)]);
            ge.CodeX.push_back(cr.PlaneMaskX[static_cast<std::size_t>(p)]);
            ge.CodeY.push_back(cr.PlaneMaskY[static_cast<std::size_t>(p)]);
            ge.CodeZ.push_back(cr.PlaneMaskZ[static_cast<std::size_t>(p)]);
        }
    }
    // The basin count is 0 or 1: a basin that is present but has mode 0 or less counts as none.
    v.BasinCount = s.Inflow.Basin.BasinPresent != 0 && s.Inflow.Basin.Mode > 0 ? 1 : 0;
    v.BasinControlType = s.Inflow.Basin.Mode;
    v.BasinEntity = s.Inflow.Basin.BasinEntity;
    v.RotationOn = s.Modules.CentrifugalOn;
    // Hooks.
    v.RunLog = [](const std::string& line) { RunLogLine(line); };
    v.Debug = [](const std::string& line) { DebugOut(line); };
    // An empty string tells the caller that no file name could be made for this stream and cycle.
    v.TracerFilePath = [](int stream, int cycle) {
        std::string name;
        if (MakeAuxResultFileName(stream, cycle, name, 0) != 0) return std::string();
        return ResultPath(name).string();
    };
    v.MarkTracerFile = [](int stream) { Out.WrittenFiles[ResultTypeToEnableIndex(stream)] = 1; };
}

// What changes from step to step: the lists, the run's words, the inlets' state, the piston.
void SyncStep() {
    // Call this before a module step: it retakes the raw pointers, list counts and scalars that
    // the modules read through Sec, all of which can change between steps. It may run many times
    // in one step; the piston's shift is the one part that depends on the first call of a step.
    const InputState& s = Input();
    SecondaryView& v = Sec;
    v.CellState = DataOf(FlowCells.CellState) ? const_cast<int16_t*>(DataOf(FlowCells.CellState)) : nullptr;
    v.FluidFraction = FluidFraction;
    v.FluidFractionOld = FluidFractionOld;
    v.SolidFraction = SolidFraction;
    // Without a copy from the start of the step the old and the new fraction are the same array,
    // so the change over the step reads as zero.
    v.SolidFractionOld = G.solidOld.size() == Slots(FieldSizes.NCELL) ? G.solidOld.data() : SolidFraction;
    v.CellVolume = DataOf(FlowCells.CellVolume);
    v.SurfaceFlag = SurfaceFlag;
    v.U = VelocityU, v.V = VelocityV, v.W = VelocityW;
    // Falls back to the arrays of VelocityU, VelocityV and VelocityW, one component at a time,
    // when the run has no cell-centre array.
    v.UC = CellCenterU ? CellCenterU : VelocityU;
    v.VC = CellCenterV ? CellCenterV : VelocityV;
    v.WC = CellCenterW ? CellCenterW : VelocityW;
    // The fluxes come from the copy made in FluxesAfterVfConvJ when a module needs them. The
    // arrays they were copied from also serve as BlowGasU, BlowGasV and BlowGasW below, so without
    // the copy both readers would look at the same memory.
    const bool fluxes = G.fluxX.size() == Slots(FieldSizes.NCELL);
    v.FluxX = fluxes ? G.fluxX.data() : VelocityUOld;
    v.FluxY = fluxes ? G.fluxY.data() : VelocityVOld;
    v.FluxZ = fluxes ? G.fluxZ.data() : VelocityWOld;
    v.OpenAreaX = DataOf(FlowCells.CellFaceFractionX);
    v.OpenAreaY = DataOf(FlowCells.CellFaceFractionY);
    v.OpenAreaZ = DataOf(FlowCells.CellFaceFractionZ);
    v.OpenVolume = DataOf(FlowCells.CellVolumeFraction);
    v.FlowPressure = Pressure;
    v.Viscosity = Viscosity;
    v.CellTemperatureOld = CellWorkA;
    v.BlowGasU = VelocityUOld, v.BlowGasV = VelocityVOld, v.BlowGasW = VelocityWOld;
    v.Temperature = Temperature;
    v.Density = Density;
    v.HeatContent = HeatContent;
    v.HeatCapacity = HeatCapacity;
    // A list view holds bare pointers and a count taken now, so it is out of date as soon as its
    // list is rebuilt; this is one reason for a sync before each module call.
    v.CastCellList = CellListView{DataOf(CastCellList.I), DataOf(CastCellList.J), DataOf(CastCellList.K),
                                  CastCellList.NCASTCELL};
    v.OpenCellList = CellListView{CastCellI, CastCellJ, CastCellK, FlowLists.CastCellCount};
    v.WetCellList = CellListView{FluidCellI, FluidCellJ, FluidCellK, FlowLists.FluidCellCount};
    v.SurfaceCellList = CellListView{DataOf(InterfaceCellList.I), DataOf(InterfaceCellList.J),
                                     DataOf(InterfaceCellList.K), InterfaceCellList.Count};
    const RunWords& r = SolverRun;
    v.TimeStep = r.TimeStep;
    v.CurrentTime = r.SimTime;
    // The upper test lets through a cycle whose previous entry, CurrentCycle - 1, still lies
    // inside CycleEnd.
    const bool cyclic = r.CyclicOn != 0 && r.CurrentCycle >= 1 && static_cast<std::size_t>(r.CurrentCycle) < r.CycleEnd.size() + 1;
    // Time over the cycles: with CycleEnd of 0, 40 and 85, cycle 3 at a simulated time of 5 reads
    // entry 2 and gives 90. Cycle 1 adds nothing, and neither does a run without cycles.
    v.ProcessTime = r.SimTime + (cyclic && r.CurrentCycle >= 2 ? r.CycleEnd[static_cast<std::size_t>(r.CurrentCycle - 1)] : 0.0f);
    v.StepNumber = r.StepCount;
    v.CycleNumber = r.CurrentCycle;
    v.RunMode = r.RunMode;
    v.FillingRate = r.FillingRate;
    v.SolidifiedRate = r.SolidifiedFraction;
    v.FillingFinished = r.FillingFinished;
    v.FlowFinished = r.HeatOnlyPhase;
    v.FeedingFlow = r.FeedingFlowOn;
    std::copy(r.Gravity, r.Gravity + 3, v.Gravity);
    v.ReferenceTemperature = r.ReferenceTemperature;
    v.VofTimeWeight = r.VofTimeWeight;
    v.PouredVolume = GateFlow.PouredVolume;
    v.CavityVolume = r.CavityVolume;
    // A gate is open only if both the set-up and the run have it active. A gate with no entry in
    // the run's list counts as active there, so the set-up alone decides.
    for (std::size_t q = 1; q < v.Gates.size(); ++q) {
        const bool active = q < r.GateActive.size() ? r.GateActive[q] != 0 : true;
        v.Gates[q].Open = active && q < s.Inflow.Gates.size() && s.Inflow.Gates[q].Active ? 1 : 0;
    }
    // As for the gates, an entity with no entry in the run's list counts as active.
    for (std::size_t q = 1; q < v.GateEntities.size(); ++q)
        v.GateEntities[q].Active = q < r.VolumeGateActive.size() ? r.VolumeGateActive[q] : 1;
    // The piston: its axis, its faces and how far it went since the last step.
    const PlungerFaceState& p = Fill.Plunger;
    v.PlungerCount = r.PlungerCount;
    v.PlungerMode = p.PLUNGER_MODE;
    v.PistonAxis = p.PLUNGER_DIR;
    v.PistonEntity = p.PLUNGER_PISTON;
    // One dummy entry at index 0 lets the faces count from 1 like the source tables; rebuilding
    // both lists from it keeps repeated calls from piling up faces.
    v.PistonFaceBase.assign(1, 0);
    v.PistonFaceLayer.assign(1, 0);
    // Stops at the shortest of the face count and the two tables, so both lists get the same
    // length.
    for (int32_t q = 1; q <= p.NPLUNGERFACE && q < static_cast<int32_t>(p.PlungerFaceBase.size()) &&
                        q < static_cast<int32_t>(p.PlungerFaceAxis.size());
         ++q) {
        v.PistonFaceBase.push_back(p.PlungerFaceBase[static_cast<std::size_t>(q)]);
        v.PistonFaceLayer.push_back(p.PlungerFaceAxis[static_cast<std::size_t>(q)]);
    }
    // SyncStep runs before several modules in one step, and a second difference would give 0. With
    // a stroke of 0.10 at step 7 and 0.12 at step 8, the first call in step 8 sets the shift to
    // 0.02 and later calls in that step leave it. A stroke that moves after the first call is
    // counted in the next step.
    if (G.lastShiftStep != r.StepCount) {
        v.PistonShift = Proc.PistonStroke - G.lastStroke;
        G.lastStroke = Proc.PistonStroke;
        G.lastShiftStep = r.StepCount;
    }
    // The rotating mould.
    if (v.RotationOn == 1) {
        const std::vector<int32_t>& flag = Centrifugal.RotatingEntityFlag;
        // Rebuilt from zero so that a cell whose entity no longer rotates loses its mark; the
        // vector keeps its storage when the size is unchanged.
        G.rotating.assign(Slots(FieldSizes.NCELL), 0);
        for (int32_t n = 1; n <= FieldSizes.NGRID; ++n) {
            const int32_t e = s.Mesh.EntityOfNode[static_cast<std::size_t>(n)];
            // An entity number that is negative or beyond the flag table counts as not rotating.
            if (e >= 0 && static_cast<std::size_t>(e) < flag.size() && flag[static_cast<std::size_t>(e)] == 1)
                G.rotating[static_cast<std::size_t>(FlowCells.GridToCell[static_cast<std::size_t>(n)])] = 1;
        }
        v.RotatingCell = G.rotating.data();
        std::copy(Centrifugal.Omega, Centrifugal.Omega + 3, v.RotationRate);
        std::copy(Centrifugal.Centre, Centrifugal.Centre + 3, v.RotationCentre);
    }
    // The air regions of the back-pressure model.
    const GasRegionTables& gr = GasRegions;
    v.GasRegionOfCell = GasRegionOfCell;
    v.GasRegionOfCellOld = GasRegionWork;
    v.GasRegionPressure = DataOf(gr.Pressure);
    v.GasRegionPressureOld = DataOf(gr.PressureOld);
    v.GasRegionFate = DataOf(gr.TrappedRegionStatus);
    // Region 0 is not counted, hence size minus one: a count of 5 over 4 pressures becomes 3. With
    // an empty table the count is -1, so a loop from region 1 does not run.
    v.GasRegionCount = std::min<int32_t>(gr.Count, static_cast<int32_t>(gr.Pressure.size()) - 1);
    // The old count is also limited by the fate table, since an old region is looked up in both
    // tables.
    v.GasRegionCountOld = std::min<int32_t>({gr.CountOld, static_cast<int32_t>(gr.PressureOld.size()) - 1,
                                             static_cast<int32_t>(gr.TrappedRegionStatus.size()) - 1});
    BindModuleRecords();
}

// The chill flakes for the flake summary of the history results.
void PublishChillPoints() {
    std::vector<float>& pts = Out.ChillPoints;
    pts.clear();
    const TracerSet& set = ChillSet;
    // Stops at the shorter of the point count and the grain list, because a flake needs both its
    // position and its diameter.
    for (int32_t t = 0; t < set.Count() && static_cast<std::size_t>(t) < set.grains.size(); ++t) {
        // Positions are packed three to a flake and the published points four to a flake: flake 2
        // reads entries 6 to 8 and writes entries 8 to 11, the last being the diameter.
        const float* p = &set.positions[static_cast<std::size_t>(t) * 3];
        pts.insert(pts.end(), {p[0], p[1], p[2], set.grains[static_cast<std::size_t>(t)].diameter});
    }
}

// Turns the cell's group number into the float field that the results take. Without a group table
// Out is left as it was. The group table must hold Slots(NCELL) entries, the length of the copy.
void PublishFlowTracing() {
    const FlowTracingView& ft = FlowTracingGroups;
    if (!ft.FlowDominantGroup) return;
    G.mark.resize(Slots(FieldSizes.NCELL));
    for (std::size_t c = 0; c < G.mark.size(); ++c) G.mark[c] = static_cast<float>(ft.FlowDominantGroup[c]);
    // Set again at each call because the resize above may have moved the buffer.
    Out.FlowTracingMark = G.mark.data();
}

// The core gas step: the run loops call it until the shell has closed and a progress result has
// been written since (both flags).
void CoreGasStep() {
    // Serves both the filling and the heat phase. It reads back from Out whether the result has
    // been written, advances the gas, and then publishes totals and flags for the results and the
    // run loops.
    SyncStep();
    CoreGasState& cg = CoreGasModel;
    cg.shellFinalWritten = Out.CoreGasResultWritten;
    // With the shell closed and its result out there is nothing left to advance, so the two flags
    // are raised and the gas state stays as it is. A closed shell without a written result still
    // goes through the update.
    if (cg.shellClosed == 1 && cg.shellFinalWritten == 1) {
        SolverRun.CoreGasLabelled = SolverRun.CoreGasProgressSinceLabel = 1;
        return;
    }
    UpdateCoreGas();
    // Published after the update, so a shell that closes during this call is reported in the same
    // call; the written flag follows once Out carries it and the step is called again.
    Out.CoreGasGiven = cg.givenTotal;
    Out.CoreGasInCores = CoreGasInCores();
    Out.CoreGasInMelt = CoreGasInMelt();
    Out.CoreGasVented = cg.ventedTotal;
    Out.CoreGasFinished = cg.shellClosed;
    SolverRun.CoreGasLabelled = cg.shellClosed;
    SolverRun.CoreGasProgressSinceLabel = cg.shellFinalWritten;
}

// A stream other than 74 or 77 gets the sand set, so a new tracer stream needs its own case here.
TracerSet& SetOf(int stream) {
    return stream == 74 ? ParticleSet : stream == 77 ? ChillSet : SandSet;
}

void FluxesAfterVfConvJ() {
    // The transport runs first, because it produces the values that are copied below.
    if (G.vfConvJ) G.vfConvJ();
    // Nothing is copied when no module asked for the fluxes, which BindSecondaryRun shows by
    // leaving fluxX empty.
    if (G.fluxX.size() != Slots(FieldSizes.NCELL) || !VelocityUOld) return;
    std::copy(VelocityUOld, VelocityUOld + G.fluxX.size(), G.fluxX.begin());
    std::copy(VelocityVOld, VelocityVOld + G.fluxY.size(), G.fluxY.begin());
    std::copy(VelocityWOld, VelocityWOld + G.fluxZ.size(), G.fluxZ.begin());
}

// The filling-rate stage; when its end of filling filled or emptied cells, the flow tracing's
// groups and line of the step follow them (the only readers of the fill-up's two sums are the
// stage itself, which sets them when it fills up).
void FillingRateThenFlowTracing() {
    // Cleared before the stage, so a value above zero afterwards can only come from this call, and
    // the closing line is not written again on later steps for an old fill-up.
    Filling.FILL_UP_ADDED = Filling.FILL_UP_REMOVED = 0.0f;
    if (G.fillingRate) G.fillingRate();
    if (!SolverRun.FlowTracingOn || !(Filling.FILL_UP_ADDED > 0.0f || Filling.FILL_UP_REMOVED > 0.0f)) return;
    // The stage may have changed the cells, so the view is taken again before the groups are
    // closed and the mark is published from the result.
    SyncStep();
    CloseFlowTracingFilling();
    PublishFlowTracing();
}

void SolidBeforeStep() {
    // Copied before the previous entry runs, so that whatever it does to the solid fraction
    // already counts as a change within the step.
    if (G.solidOld.size() == Slots(FieldSizes.NCELL) && SolidFraction)
        std::copy(SolidFraction, SolidFraction + G.solidOld.size(), G.solidOld.begin());
    if (G.specialModuleFirst) G.specialModuleFirst();
}

void CoreGasArraysThenState() {
    // The order matters: the earlier entry lays down the arrays, SyncStep puts their addresses
    // into the record, and the start values are then written through those addresses.
    if (G.initCoreGasArrays) G.initCoreGasArrays();
    SyncStep();
    InitCoreGasState();
}

// The misrun flags the filling stage keeps start cleared for the run (or cycle), and its checks
// start at the set-up's minimum filling rate.
void MisrunThenFlags() {
    // The earlier initialisation goes first, so the values set here are the ones that stand.
    if (G.initMisrun) G.initMisrun();
    FillingState& f = Filling;
    f.MISRUN_FLAG2 = f.MISRUN_FLAG3 = 0;
    f.MISRUN_STAGNANT = f.MISRUN_FOUND = f.MISRUN_KIND = f.MISRUN_STILL = 0;
    f.MISRUN_PREDICT = f.MISRUN_PREDICT_PREV = 0.0f;
    f.MISRUN_EXTRA = 0.0f;
    f.MisrunPredictMin = Input().Optional.Misrun.MinFillingRate;
}

// Puts `wrapper` into `slot`, keeping what was there as `saved` (never the wrapper itself).
void Chain(std::function<void()>& slot, std::function<void()>& saved, void (*wrapper)()) {
    // Looks inside the std::function for a plain function pointer equal to the wrapper. On a
    // second install the slot already holds the wrapper, and saving it would make the wrapper call
    // itself without end; the entry saved first is kept instead.
    auto* target = slot.target<void (*)()>();
    if (!(target && *target == wrapper)) saved = slot;
    slot = wrapper;
}

} // namespace

// Binds a new run. The input comes first because BindViews and SyncStep throw without it, and the
// views come before the sync that walks them. The result fields at the end take their addresses
// from the records that the sync has just bound.
void BindSecondaryRun(InputState& s) {
    G.input = &s;
    BindViews();
    SyncStep();
    const std::size_t ncell = Slots(FieldSizes.NCELL);
    // The face fluxes of the step and the solid fraction at its start, where a module reads them.
    const bool fluxes = s.Optional.FlowTracingOn == 1 || s.Process.Oxide.Enabled != 0 || s.Optional.AirEntrapment.On == 1;
    // Zeros for a run that reads the fluxes, and an empty vector otherwise, which also switches
    // off a copy left over from the run before.
    for (auto* f : {&G.fluxX, &G.fluxY, &G.fluxZ})
        if (fluxes)
            f->assign(ncell, 0.0f);
        else
            f->clear();
    // Starts as a copy of the present fraction, so the first step sees no solid formed before the
    // run. It is kept for the core gas only.
    if (s.Optional.CoreGas.On == 1 && SolidFraction)
        G.solidOld.assign(SolidFraction, SolidFraction + ncell);
    else
        G.solidOld.clear();
    // Replaces what the sync above worked out against an older stroke. With 0.3 left from a
    // previous run and a new stroke of 0, that sync gives a shift of -0.3; the next call starts
    // from 0 and gives the travel since this bind.
    G.lastStroke = Proc.PistonStroke;
    G.lastShiftStep = -1;
    // The tracer sets of a new run.
    SetupParticleSet(s.Inflow.Particles);
    SetupGrainSet(ChillSet);
    SetupGrainSet(SandSet);
    TracerStreams = TracerStreamState{};
    TracerStreams.ParticleTracingOn = s.Run.ParticleTracingOn;
    Chill.On = s.Optional.Chill.On;
    FlowTracingGroups.FileWarned = 0;
    // The result fields.
    OutputState& o = Out;
    // Both flags restart with the run. A written flag left at 1 would be copied into the core gas
    // record by CoreGasStep and could end the gas steps as soon as the shell closed.
    o.CoreGasFinished = 0;
    o.CoreGasResultWritten = 0;
    o.ParticleTracing = s.Run.ParticleTracingOn != 0 ? 1 : 0;
    // The results share the module's arrays through these pointers, with no copy, so a result
    // shows what the module last wrote. They are set here and not in SyncStep, which is why the
    // arrays must keep their addresses during the run.
    if (s.Optional.CoreGas.On == 1) {
        o.CoreGasInCast = CoreGasModel.meltGas;
        o.CoreGasOutCore = CoreGasModel.interfaceGas;
        o.CoreGasPressure = CoreGasModel.coreGasPressure;
        // One more than the node count, for the unused entry 0.
        o.CoreGasRegionCount = CoreGasModel.neighbourhoodNodeCount + 1;
    }
    if (s.Optional.AirEntrapment.On == 1) {
        o.GasEntrapment = AirEntrapment.GasEntrapmentField;
        o.GasPocket = AirEntrapment.GasPocketField;
    }
    if (s.Process.Oxide.Enabled != 0) {
        o.OxideInclusionField1 = Oxide.OxideFilm;
        o.OxideInclusionField2 = Oxide.OxideInclusion;
    }
    if (s.Optional.Erosion.On == 1) o.MoldErosionField = MoldErosion.ErosionImpact;
    if (s.Optional.Stress.On == 1) {
        // The displacement totals, not the increments of the step, go out as the strain fields.
        o.StrainX = ThermalStress.DisplacementX, o.StrainY = ThermalStress.DisplacementY;
        o.StrainZ = ThermalStress.DisplacementZ;
        o.StressX = ThermalStress.StressXX, o.StressY = ThermalStress.StressYY, o.StressZ = ThermalStress.StressZZ;
        o.VonMisesStress = ThermalStress.VonMisesStress;
    }
    if (s.Optional.Chill.On == 1) {
        o.ChillCellCount = 0;
        o.SolidificationToFilm = s.Optional.Chill.FilmRatio;
        o.ChillPoints.clear();
    }
    if (s.Optional.FlowTracingOn == 1) {
        // Zero until the first PublishFlowTracing, so a result written earlier finds a full-length
        // field.
        G.mark.assign(ncell, 0.0f);
        o.FlowTracingMark = G.mark.data();
    }
}

// Puts the modules into the run loop's call table. The entries take a sync first so that the
// module sees the current step. An entry that wraps an earlier one saves it, unless it is already
// the wrapper, so installing twice does not make it call itself.
void InstallSecondaryCalls() {
    RunLoopCalls& c = RunCalls;
    c.WriteFlowTracing = [] {
        SyncStep();
        WriteFlowTracing();
        PublishFlowTracing();
    };
    // The end of filling fills the cells left inside the filling-rate stage, after the step's
    // flow-tracing line: the line is written again with them, so the groups hold all the melt.
    if (c.UpdateFillingRate != nullptr && c.UpdateFillingRate != &FillingRateThenFlowTracing)
        G.fillingRate = c.UpdateFillingRate;
    // A null entry stays null: the wrapper goes in only where the run had a stage to wrap.
    if (c.UpdateFillingRate != nullptr) c.UpdateFillingRate = &FillingRateThenFlowTracing;
    c.UpdateMoldErosion = [] {
        SyncStep();
        UpdateMoldErosion();
    };
    c.UpdateMisrun = [] {
        SyncStep();
        UpdateMisrun();
    };
    c.TraceParticlesStep = [] {
        SyncStep();
        TraceParticlesStep();
    };
    c.InitParticles = [] {
        SyncStep();
        InitParticles();
    };
    c.TrackOxideInclusions = [] {
        SyncStep();
        TrackOxideInclusions();
    };
    c.TransportOxideInclusions = [] {
        SyncStep();
        TransportOxideInclusions();
    };
    c.UpdateAirEntrapment = [] {
        SyncStep();
        UpdateAirEntrapment();
    };
    c.TraceChillStep = [] {
        SyncStep();
        // InitChillTracing can turn the module off for want of candidates, and then the step does
        // nothing.
        if (Chill.On == 1) TraceChillStep();
    };
    c.TraceSandStep = [] {
        SyncStep();
        TraceSandStep();
    };
    c.WriteTracerRecord = [](int stream) {
        SyncStep();
        // Without active chill tracing no record is written for stream 77 and the flake points
        // stay as they are.
        if (stream == 77 && Chill.On != 1) return;
        WriteTracerRecord(stream, SetOf(stream));
        // After the record, so the flake summary shows the same flakes as the record just written.
        if (stream == 77) PublishChillPoints();
    };
    c.UpdateThermalStress = [] {
        SyncStep();
        ThermalStressModule();
    };
    // One function serves both entries, so the closing test and the published totals are the same
    // during filling and in the heat phase.
    c.UpdateCoreGas = &CoreGasStep;
    c.UpdateCoreGasHeatPhase = &CoreGasStep;

    // The face fluxes of the melt transport, before the steps that follow reuse their arrays;
    // the solid fraction at the start of the step, for the core gas's melt regions.
    if (c.VfConvJ != nullptr && c.VfConvJ != &FluxesAfterVfConvJ) G.vfConvJ = c.VfConvJ;
    if (c.VfConvJ != nullptr) c.VfConvJ = &FluxesAfterVfConvJ;
    if (c.SpecialModule_First != nullptr && c.SpecialModule_First != &SolidBeforeStep)
        G.specialModuleFirst = c.SpecialModule_First;
    // The saved entry is called by SolidBeforeStep itself, so replacing the slot does not drop it.
    if (c.SpecialModule_First != nullptr) c.SpecialModule_First = &SolidBeforeStep;

    ProcessModuleSteps& p = ProcessSteps;
    p.InitParticles = [] {
        SyncStep();
        InitParticles();
    };
    p.ClearGasPocketField = [] {
        SyncStep();
        ClearGasPocketField();
    };
    p.InitChillTracing = [] {
        SyncStep();
        // Switched on before the initialisation, which may switch it off again; the test after the
        // call depends on this order.
        Chill.On = 1;
        InitChillTracing();
        // Without a candidate the module is off for the run.
        if (Chill.On == 0) SolverRun.ChillOn = 0;
        // Out gets the addresses of the module's vectors after the initialisation has sized them.
        // Code that replaces such a vector must set the address again, as LoadChillSection does
        // for the film thickness.
        Out.ChillCellCount = Chill.ChillCellCount;
        Out.ChillCells = Chill.ChillCell.data();
        Out.ChillFaceArea = Chill.ChillArea.data();
        Out.ChillFilmThickness = Chill.ChillFilmOffset.data();
    };
    // The core gas's own start values after its arrays are laid down; the misrun flags of the
    // filling stage cleared, its checks starting at the set-up's minimum filling rate.
    Chain(p.InitCoreGasArrays, G.initCoreGasArrays, &CoreGasArraysThenState);
    Chain(p.InitMisrun, G.initMisrun, &MisrunThenFlags);
    ProcHooks.AirTrapModule_First = [](int caller) {
        SyncStep();
        UpdateGasPocketField(caller);
    };
    // The same update as in ProcHooks, installed in the filling stage's table too, so both stages
    // work on one gas pocket field and pass on their own caller number.
    FillHooks.AirTrapModule_First = [](int caller) {
        SyncStep();
        UpdateGasPocketField(caller);
    };
}

// ---- Restart: the records of the layout and the modules' own sections ----------------------------
//
// What the blocks have room for travels in the layout's records; the rest of a module's state
// is one tagged section of Out.R.ModuleState, which the restart writer puts after B36 under the
// trailer's checksums. Both are filled and taken by the same binding of the record table
// (bindrestart.cpp), so there is one restart mechanism.
//   header   "TNMODST" NUL, int32 version 1
//   section  char[4] tag, int64 byte count, the bytes; one per module that is on

namespace {

// All eight bytes including the closing NUL are compared. With the four-byte version they form a
// header of 12 bytes, the offset at which FindRestartSection starts to look for sections.
constexpr char kStateMagic[8] = {'T', 'N', 'M', 'O', 'D', 'S', 'T', '\0'};
constexpr int32_t kStateVersion = 1;

// A byte buffer written at its end by the Put calls and read from the cursor by the Get calls. It
// holds no types or names, so a load must read the same types in the same order as its save. A
// failed read clears ok and later reads fail too, which lets a load chain its reads and test ok
// once.
struct Section {
    std::vector<unsigned char> bytes;
    std::size_t at = 0;
    bool ok = true;

    template <class T> void Put(const T& v) { Raw(&v, sizeof v); }
    // Bytes are copied as they lie in memory, so this suits plain data only; an object that owns
    // memory would store its pointer.
    void Raw(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    // A count comes before the data, and a null array is stored as count 0. Three floats take 8 +
    // 12 = 20 bytes and a null array takes 8.
    template <class T> void PutArray(const T* p, std::size_t n) {
        const int64_t count = p ? static_cast<int64_t>(n) : 0;
        Put(count);
        if (p) Raw(p, n * sizeof(T));
    }
    template <class T> void PutVector(const std::vector<T>& v) { PutArray(v.data(), v.size()); }

    template <class T> bool Get(T& v) { return Take(&v, sizeof v); }
    bool Take(void* p, std::size_t n) {
        // The cursor does not pass the end, so the subtraction cannot wrap. A read that does not
        // fit leaves both the target and the cursor as they were.
        if (!ok || bytes.size() - at < n) return ok = false;
        std::memcpy(p, bytes.data() + at, n);
        at += n;
        return true;
    }
    // An array of exactly `n` entries into p (a stored array of no entries leaves p alone).
    template <class T> bool GetArray(T* p, std::size_t n) {
        int64_t count = 0;
        if (!Get(count)) return false;
        if (count == 0) return true;
        // The length must match the set-up exactly: an array from a mesh with another cell count
        // fails here instead of being read shifted. A stored array for which this run has no
        // memory fails as well.
        if (p == nullptr || count != static_cast<int64_t>(n)) return ok = false;
        return Take(p, n * sizeof(T));
    }
    template <class T> bool GetVector(std::vector<T>& v, std::size_t limit) {
        int64_t count = 0;
        // The count is checked against the caller's limit before the resize, so a damaged length
        // does not ask for a huge allocation.
        if (!Get(count) || count < 0 || static_cast<uint64_t>(count) > limit) return ok = false;
        v.resize(static_cast<std::size_t>(count));
        return Take(v.data(), v.size() * sizeof(T));
    }
};


std::size_t Cells() {
    return Slots(FieldSizes.NCELL);
}
std::size_t Nodes() {
    return Slots(FieldSizes.NGRID);
}

bool CoreGasSectionOn() {
    return SolverRun.CoreGasOn != 0;
}
// Saves what the layout's record has no room for, plus the values the record also carries. The old
// copies of gas density and melt gas are not saved. LoadCoreGasSection reads the same sequence, so
// a value added here must be added there at the same place.
void SaveCoreGasSection(Section& s) {
    const CoreGasState& cg = CoreGasModel;
    s.Put(cg.subStepLimit), s.Put(cg.escapedGasTotal), s.Put(cg.shellClosed), s.Put(cg.shellFinalWritten);
    s.Put(Out.CoreGasResultWritten);
    s.Put(cg.givenTotal), s.Put(cg.ventedTotal);
    for (const float* a : {cg.coreGasPressure, cg.faceVelocityX, cg.faceVelocityY, cg.faceVelocityZ})
        s.PutArray(a, Nodes());
    s.PutArray(cg.meltGas, Cells());
    s.PutArray(cg.interfaceGas, Cells());
    s.PutArray(cg.gasDensity, Slots(cg.neighbourhoodNodeCount));
    s.PutArray(cg.binder, Slots(cg.neighbourhoodNodeCount));
    // The velocities the frames show once filling is over (the blow gas's work arrays).
    for (const float* a : {VelocityUOld, VelocityVOld, VelocityWOld}) s.PutArray(a, Cells());
}
bool LoadCoreGasSection(Section& s) {
    CoreGasState& cg = CoreGasModel;
    s.Get(cg.subStepLimit), s.Get(cg.escapedGasTotal), s.Get(cg.shellClosed), s.Get(cg.shellFinalWritten);
    s.Get(Out.CoreGasResultWritten);
    s.Get(cg.givenTotal), s.Get(cg.ventedTotal);
    for (float* a : {cg.coreGasPressure, cg.faceVelocityX, cg.faceVelocityY, cg.faceVelocityZ}) s.GetArray(a, Nodes());
    s.GetArray(cg.meltGas, Cells());
    s.GetArray(cg.interfaceGas, Cells());
    // The node count comes from this run's set-up, so cores meshed into another number of nodes
    // fail in GetArray and end the resume.
    s.GetArray(cg.gasDensity, Slots(cg.neighbourhoodNodeCount));
    s.GetArray(cg.binder, Slots(cg.neighbourhoodNodeCount));
    // Put back once the restore has copied the flow's velocities over them.
    for (auto& held : G.heldVelocity) {
        // Zeroed first, because a stored array of no entries reads as success and leaves the
        // target untouched.
        held.assign(Cells(), 0.0f);
        s.GetArray(held.data(), Cells());
    }
    // These flags are not stored on their own; they are derived again from the loaded ones, so the
    // run loops and the results agree with the module.
    Out.CoreGasFinished = cg.shellClosed;
    SolverRun.CoreGasLabelled = cg.shellClosed;
    SolverRun.CoreGasProgressSinceLabel = cg.shellFinalWritten;
    return s.ok;
}

bool ErosionSectionOn() {
    return SolverRun.MoldErosionOn != 0;
}
// The impact and the released sand are running fields and cannot be rebuilt from the flow; the
// wall candidates are not saved, as BindModuleRecords takes them from the set-up.
void SaveErosionSection(Section& s) {
    s.PutArray(MoldErosion.ErosionImpact, Cells());
    s.PutArray(MoldErosion.SandReleasedImpact, Cells());
}
bool LoadErosionSection(Section& s) {
    s.GetArray(MoldErosion.ErosionImpact, Cells());
    s.GetArray(MoldErosion.SandReleasedImpact, Cells());
    return s.ok;
}

bool MisrunSectionOn() {
    return SolverRun.MisrunOn != 0;
}
void SaveMisrunSection(Section& s) {
    const FillingState& f = Filling;
    // Written as int32_t so the stored width is fixed; the loop in LoadMisrunSection must name the
    // flags in this same order.
    for (const int v : {f.MISRUN_FLAG2, f.MISRUN_FLAG3, f.MISRUN_STAGNANT, f.MISRUN_FOUND, f.MISRUN_KIND, f.MISRUN_STILL})
        s.Put(static_cast<int32_t>(v));
    s.Put(f.MISRUN_PREDICT), s.Put(f.MISRUN_PREDICT_PREV), s.Put(f.MISRUN_EXTRA);
}
bool LoadMisrunSection(Section& s) {
    FillingState& f = Filling;
    for (int* v : {&f.MISRUN_FLAG2, &f.MISRUN_FLAG3, &f.MISRUN_STAGNANT, &f.MISRUN_FOUND, &f.MISRUN_KIND, &f.MISRUN_STILL}) {
        int32_t w = 0;
        s.Get(w);
        *v = w;
    }
    s.Get(f.MISRUN_PREDICT), s.Get(f.MISRUN_PREDICT_PREV), s.Get(f.MISRUN_EXTRA);
    return s.ok;
}

bool StressSectionOn() {
    return SolverRun.ThermalStressOn != 0;
}
// One list for both save and load, so their order cannot drift apart. The three displacement
// increments are left out. The table is static because its address is returned, and it is refilled
// at each call so that it follows the current binding.
float* const* StressArrays() {
    static float* a[10];
    ThermalStressState& ts = ThermalStress;
    float* list[10] = {ts.DisplacementX, ts.DisplacementY, ts.DisplacementZ, ts.StressXX, ts.StressYY,
                       ts.StressZZ, ts.VonMisesStress, ts.YoungModulus, ts.PoissonRatio, ts.ExpansionCoeff};
    std::copy(list, list + 10, a);
    return a;
}
void SaveStressSection(Section& s) {
    float* const* a = StressArrays();
    for (int q = 0; q < 10; ++q) s.PutArray(a[q], Cells());
}
bool LoadStressSection(Section& s) {
    float* const* a = StressArrays();
    for (int q = 0; q < 10; ++q) s.GetArray(a[q], Cells());
    return s.ok;
}

bool ParticleSectionOn() {
    return SolverRun.ParticlesOn != 0;
}
// Just the two values kept beside the layout's particle record; the positions, the source flags
// and the stream position go through Out.R in SaveParticleRecord.
void SaveParticleSection(Section& s) {
    s.Put(TracerStreams.ParticleReleaseTotal);
    s.Put(ParticleSet.fired);
}
bool LoadParticleSection(Section& s) {
    s.Get(TracerStreams.ParticleReleaseTotal);
    s.Get(ParticleSet.fired);
    return s.ok;
}

bool ChillSectionOn() {
    // The set-up's switch counts as well as the run's. If no candidate was found,
    // SolverRun.ChillOn is 0 while the set-up still says 1; the section is then written with On =
    // 0 and the resumed run learns from it that the module is off.
    return SolverRun.ChillOn != 0 || (G.input != nullptr && G.input->Optional.Chill.On == 1);
}
void SaveChillSection(Section& s) {
    const ChillState& ch = Chill;
    s.Put(static_cast<int32_t>(ch.On));
    s.Put(ch.ChillCellCount);
    s.PutVector(ch.ChillMaxSolid);
    s.PutVector(ch.ChillFilm);
    s.PutVector(ch.ChillFilmOffset);
    s.PutVector(ch.ChillReleased);
    s.PutVector(ChillSet.grains);
}
// Reads the cell arrays into locals and hands them to the module only after the checks have
// passed. The positions must already be in ChillSet, since the grains are measured against them.
bool LoadChillSection(Section& s) {
    ChillState& ch = Chill;
    int32_t on = 0, count = 0;
    s.Get(on), s.Get(count);
    // The number of chill cells found by this run's set-up must equal the stored one, because the
    // arrays are matched by index.
    if (!s.ok || count != ch.ChillCellCount) return false;
    const std::size_t n = Slots(count);
    std::vector<float> maxSolid, film, offset;
    std::vector<int32_t> released;
    s.GetVector(maxSolid, n), s.GetVector(film, n), s.GetVector(offset, n), s.GetVector(released, n);
    // Three coordinates make one flake: 12 position values allow at most 4 grains, and the test
    // below then asks for exactly 4.
    s.GetVector(ChillSet.grains, ChillSet.positions.size() / 3);
    if (!s.ok || ChillSet.grains.size() * 3 != ChillSet.positions.size()) return false;
    // With cells present the arrays must have the full length including entry 0; with none, the
    // module's own vectors stay as they are.
    if (count > 0 && (maxSolid.size() != n || film.size() != n || offset.size() != n || released.size() != n)) return false;
    ch.On = on;
    if (count > 0) ch.ChillMaxSolid = maxSolid, ch.ChillFilm = film, ch.ChillFilmOffset = offset, ch.ChillReleased = released;
    // The assignment may have moved the vector, so the address in Out is taken again.
    Out.ChillFilmThickness = ch.ChillFilmOffset.data();
    if (on == 0) SolverRun.ChillOn = 0;
    PublishChillPoints();
    return true;
}

bool SandSectionOn() {
    return SolverRun.SandOn != 0;
}
void SaveSandSection(Section& s) {
    s.PutVector(SandSet.positions);
    s.PutVector(SandSet.grains);
}
// The sand grains travel entirely in this section, so there is no earlier list to measure them
// against. The section's byte count serves as the limit, as no list can have more entries than the
// section has bytes; the last test asks for three coordinates per grain.
bool LoadSandSection(Section& s) {
    const std::size_t limit = s.bytes.size();
    s.GetVector(SandSet.positions, limit);
    s.GetVector(SandSet.grains, limit);
    return s.ok && SandSet.grains.size() * 3 == SandSet.positions.size();
}

bool FlowTracingSectionOn() {
    return SolverRun.FlowTracingOn != 0;
}
void SaveFlowTracingSection(Section& s) {
    s.PutVector(FlowTracing.TracerOfCell);
}
// Read into a local first, so the groups stay untouched if the length differs from this run's. The
// mark is published afterwards so that the results show the loaded groups at once.
bool LoadFlowTracingSection(Section& s) {
    std::vector<uint8_t> dominant;
    s.GetVector(dominant, Cells());
    if (!s.ok || dominant.size() != FlowTracing.TracerOfCell.size()) return false;
    FlowTracing.TracerOfCell = dominant;
    PublishFlowTracing();
    return true;
}

// One row ties a module's tag in the file to its switch and its save and load pair. PutSection and
// TakeSection use the same switch, so a section is looked for under the condition under which it
// is written.
struct ModuleSection {
    char tag[4];
    const char* module; // as a refusal names it
    bool (*on)();
    void (*save)(Section&);
    bool (*load)(Section&);
};

// These are row numbers of kSections; both lists have to keep the same order, or a module would
// save and load under another's tag.
enum SectionIndex { kCoreGas, kErosion, kMisrun, kStress, kParticles, kChill, kSand, kFlowTracing };

// The tags are what the file holds. Changing one makes existing files read as having no section
// for that module, which refuses the resume.
const ModuleSection kSections[] = {
    {{'C', 'O', 'R', 'E'}, "core gas", &CoreGasSectionOn, &SaveCoreGasSection, &LoadCoreGasSection},
    {{'E', 'R', 'O', 'S'}, "mould erosion", &ErosionSectionOn, &SaveErosionSection, &LoadErosionSection},
    {{'M', 'I', 'S', 'R'}, "misrun", &MisrunSectionOn, &SaveMisrunSection, &LoadMisrunSection},
    {{'S', 'T', 'R', 'S'}, "thermal stress", &StressSectionOn, &SaveStressSection, &LoadStressSection},
    {{'P', 'A', 'R', 'T'}, "particle tracing", &ParticleSectionOn, &SaveParticleSection, &LoadParticleSection},
    {{'C', 'H', 'I', 'L'}, "chill tracing", &ChillSectionOn, &SaveChillSection, &LoadChillSection},
    {{'S', 'A', 'N', 'D'}, "sand tracing", &SandSectionOn, &SaveSandSection, &LoadSandSection},
    {{'F', 'T', 'R', 'C'}, "flow tracing", &FlowTracingSectionOn, &SaveFlowTracingSection, &LoadFlowTracingSection},
};

// Does not return: OutputFail ends the resume, and TakeSection relies on that to go no further
// after a refusal.
[[noreturn]] void Refuse(const char* module, const std::string& why) {
    OutputFail(std::string("Restart file: the state of the ") + module + " module " + why + "; the run does not resume.");
}

// Appends the module's section when the module is on.
void PutSection(SectionIndex q) {
    const ModuleSection& m = kSections[q];
    if (G.input == nullptr || !m.on()) return;
    // The module pointers are taken afresh, since a save may come after arrays or lists were
    // rebuilt.
    SyncStep();
    Section s;
    m.save(s);
    PutRestartSection(m.tag, s.bytes);
}

// Puts the module's section back when the module is on; refuses the resume, naming the
// module, when the file has none or it does not fit the set-up.
void TakeSection(SectionIndex q) {
    const ModuleSection& m = kSections[q];
    if (G.input == nullptr || !m.on()) return;
    SyncStep();
    Section s;
    // The result tells three cases apart: below 0 the block's header cannot be used, 0 means that
    // this module has no section, and 1 means that the bytes are here.
    const int found = FindRestartSection(m.tag, s.bytes);
    if (found < 0) Refuse(m.module, "cannot be read from this restart file");
    if (found == 0) Refuse(m.module, "is not in this restart file");
    // Bytes left over count as a misfit too: a load that reads 36 of 40 bytes succeeded by its own
    // account, but the section was written by another layout.
    if (!m.load(s) || s.at != s.bytes.size()) Refuse(m.module, "does not fit the set-up");
}

// Points the record's blocks at the module's own arrays, so these need no copy in either
// direction. The escaped gas total is a plain value, which is why RestoreCoreGasRecord copies it
// back.
void CoreGasRecordFields() {
    const CoreGasState& cg = CoreGasModel;
    Out.CoreGasRegionCount = cg.neighbourhoodNodeCount + 1;
    Out.R.CoreGasRegionA = cg.gasDensity;
    Out.R.CoreGasRegionB = cg.binder;
    Out.CoreGasInCast = cg.meltGas;
    Out.CoreGasOutCore = cg.interfaceGas;
    Out.R.CoreGasScalar = cg.escapedGasTotal;
}

} // namespace

void PutRestartSection(const char (&tag)[4], const std::vector<unsigned char>& bytes) {
    std::vector<unsigned char>& out = Out.R.ModuleState;
    // The first section of a save writes the header. Later calls append, so a block left from an
    // earlier save would be continued, and FindRestartSection would return the older section of a
    // repeated tag.
    if (out.empty()) {
        out.assign(kStateMagic, kStateMagic + 8);
        out.insert(out.end(), reinterpret_cast<const unsigned char*>(&kStateVersion),
                   reinterpret_cast<const unsigned char*>(&kStateVersion) + 4);
    }
    const int64_t n = static_cast<int64_t>(bytes.size());
    out.insert(out.end(), tag, tag + 4);
    // Eight bytes of length follow the four of the tag. A first section of 20 bytes thus makes a
    // block of 12 + 12 + 20 = 44 bytes.
    out.insert(out.end(), reinterpret_cast<const unsigned char*>(&n), reinterpret_cast<const unsigned char*>(&n) + 8);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Returns 1 with the section's bytes, 0 when there is no such section and -1 when the header is
// too short, has another mark or has another version. An empty block is 0, not -1: a file without
// module state is readable, it just has no sections.
int FindRestartSection(const char (&tag)[4], std::vector<unsigned char>& bytes) {
    const std::vector<unsigned char>& all = Out.R.ModuleState;
    if (all.empty()) return 0;
    int32_t version = 0;
    if (all.size() >= 12) std::memcpy(&version, all.data() + 8, 4);
    if (all.size() < 12 || std::memcmp(all.data(), kStateMagic, 8) != 0 || version != kStateVersion) return -1;
    std::size_t at = 12;
    // Hops from one section header to the next. In a block of 44 bytes with one section of 20, the
    // walk starts at 12, the data at 24, and the next position is 44, where no header fits and the
    // loop ends.
    while (at + 12 <= all.size()) {
        int64_t n = 0;
        std::memcpy(&n, all.data() + at + 4, 8);
        const bool mine = std::memcmp(all.data() + at, tag, 4) == 0;
        at += 12;
        // A length that is negative or runs past the end stops the walk, and the module counts as
        // not found.
        if (n < 0 || static_cast<uint64_t>(n) > all.size() - at) break;
        if (mine) {
            bytes.assign(all.begin() + static_cast<std::ptrdiff_t>(at),
                         all.begin() + static_cast<std::ptrdiff_t>(at + static_cast<std::size_t>(n)));
            return 1;
        }
        at += static_cast<std::size_t>(n);
    }
    return 0;
}

void SaveOxideRecord() {
    Out.OxideInclusionField1 = Oxide.OxideFilm;
    Out.OxideInclusionField2 = Oxide.OxideInclusion;
    Out.R.OxideReserved = 0;
}

// The record points at the module's own arrays, so there are no values to move; setting the
// pointers again is the whole restore.
void RestoreOxideRecord() {
    SaveOxideRecord();
}

void SaveCoreGasRecord() {
    CoreGasRecordFields();
    PutSection(kCoreGas);
}

// Sets the pointers and the node count before the read, so the blocks have their place and size
// from this run's set-up.
void PrepareCoreGasRecord() {
    CoreGasRecordFields();
}

void RestoreCoreGasRecord() {
    // The section read next carries the same total and sets it again.
    CoreGasModel.escapedGasTotal = Out.R.CoreGasScalar;
    TakeSection(kCoreGas);
}

void ShareAirEntrapmentRecord() {
    Out.GasEntrapment = AirEntrapment.GasEntrapmentField;
    Out.GasPocket = AirEntrapment.GasPocketField;
}

void SaveFlowTracingState() {
    PutSection(kFlowTracing);
}

void RestoreFlowTracingState() {
    TakeSection(kFlowTracing);
}

void SaveParticleRecord() {
    auto& r = Out.R;
    const TracerSet& set = ParticleSet;
    r.ParticleReserved[0] = r.ParticleReserved[1] = 0;
    // These two blocks carry zeros, one entry per gate plus entry 0; their lengths must match
    // those set in PrepareParticleRecord.
    r.ParticleReleasePos.assign(Slots(Out.GateCount), 0);
    r.ParticleReleaseState.assign(Slots(Out.GateCount), 0);
    r.ParticleFilePos = TracerStreams.ParticleStreamPosition;
    r.ParticleRecordBytes = TracerStreams.ParticleStreamDataSize;
    r.ParticleSourceFlags.assign(set.slots.begin(), set.slots.end());
    r.ParticleStreamOn = set.fired;
    r.ParticlePoints = set.positions;
    PutSection(kParticles);
}

void PrepareParticleRecord() {
    auto& r = Out.R;
    r.ParticleReleasePos.assign(Slots(Out.GateCount), 0);
    r.ParticleReleaseState.assign(Slots(Out.GateCount), 0);
    // The number of sources comes from this run's set-up and gives the flag block its length
    // before the read. The points are cleared because their number is not known from the set-up.
    r.ParticleSourceFlags.assign(ParticleSet.slots.size(), 0);
    r.ParticlePoints.clear();
}

void RestoreParticleRecord() {
    const auto& r = Out.R;
    TracerSet& set = ParticleSet;
    // Stops at the shorter list, and only a stored 1 marks a slot; another value counts as 0.
    for (std::size_t q = 0; q < set.slots.size() && q < r.ParticleSourceFlags.size(); ++q)
        set.slots[q] = r.ParticleSourceFlags[q] == 1 ? 1 : 0;
    set.fired = r.ParticleStreamOn != 0 ? 1 : 0;
    set.positions = r.ParticlePoints;
    TracerStreams.ParticleStreamPosition = r.ParticleFilePos;
    TracerStreams.ParticleStreamDataSize = r.ParticleRecordBytes;
    // Comes last, so the section's values stand: it sets the fired flag again and adds the release
    // total.
    TakeSection(kParticles);
}

void SaveChillRecord() {
    Out.R.ChillFilePos = TracerStreams.ChillStreamPosition;
    Out.R.ChillRecordBytes = TracerStreams.ChillStreamDataSize;
    Out.R.ChillTracePoints = ChillSet.positions;
    PutSection(kChill);
}

void PrepareChillRecord() {
    Out.R.ChillTracePoints.clear();
}

void RestoreChillRecord() {
    // Has to come before the section: LoadChillSection refuses grains that do not match these
    // positions in number.
    ChillSet.positions = Out.R.ChillTracePoints;
    TracerStreams.ChillStreamPosition = Out.R.ChillFilePos;
    TracerStreams.ChillStreamDataSize = Out.R.ChillRecordBytes;
    // The grains' state goes with the positions just put back.
    TakeSection(kChill);
}

// For modules whose state lies wholly in a tagged section: the section carries its own lengths, so
// there is nothing to size before the read.
void PrepareModuleOnlyRecord() {}

void SaveErosionRecord() {
    PutSection(kErosion);
}
void RestoreErosionRecord() {
    TakeSection(kErosion);
}
void SaveMisrunRecord() {
    PutSection(kMisrun);
}
void RestoreMisrunRecord() {
    TakeSection(kMisrun);
}
void SaveStressRecord() {
    PutSection(kStress);
}
void RestoreStressRecord() {
    TakeSection(kStress);
}
void SaveSandRecord() {
    PutSection(kSand);
}
void RestoreSandRecord() {
    TakeSection(kSand);
}

// ---- Side files of a resume -----------------------------------------------------------------------

namespace {

// The result files the modules append to end where the stopped run was.
void ReadRestartThenSideFiles(std::FILE* f) {
    // The file is read first, because the sync and the cuts below need the restored time, step and
    // cycle.
    G.readRestartFile(f);
    if (G.input == nullptr) return;
    SyncStep();
    // The piston's travel of the next step counts from where the stopped run left it.
    G.lastStroke = Proc.PistonStroke;
    // Makes the next sync take the shift again, which replaces the difference that the sync above
    // formed against the stroke from before the read.
    G.lastShiftStep = -1;
    // The tracer files end where the stopped run was; their sequence goes on. A record of the
    // step the run stopped after carries that step's end time, half a step before the restart's.
    if (TracersOn()) {
        // Uses the time over the cycles, as the tracer files do not start again at each cycle's
        // zero alone. At 12.0 with a step of 0.5 the cut is 11.75. The arithmetic is in double so
        // that late in a long run a small half step is not rounded away.
        const double cut = double(Sec.ProcessTime) - 0.5 * double(Sec.TimeStep);
        std::string error;
        if (!ResumeTracerStreams(Sec.CycleNumber, cut, &error)) OutputFail("Restart: " + error + "; the run does not resume.");
    }
    if (SolverRun.FlowTracingOn != 0) {
        std::string error;
        // Unlike the tracer streams, this file is cut by the time within the cycle, not the time
        // over the cycles.
        if (!ResumeFlowTracingFile(double(Sec.CurrentTime) - 0.5 * double(Sec.TimeStep), &error))
            OutputFail("Restart: " + error + "; the run does not resume.");
    }
}

void RestoreThenHeldVelocities() {
    // Runs first, since it copies the flow's velocities into these arrays; the held ones then go
    // over them.
    if (G.restoreStateAfterRestart) G.restoreStateAfterRestart();
    float* to[3] = {VelocityUOld, VelocityVOld, VelocityWOld};
    for (int a = 0; a < 3; ++a) {
        std::vector<float>& held = G.heldVelocity[a];
        // Without the core gas section the held vectors are empty, the size test fails and the
        // restored flow velocities stay.
        if (to[a] && held.size() == Slots(FieldSizes.NCELL)) std::copy(held.begin(), held.end(), to[a]);
        // Emptied after use, so a later restore does not bring back velocities of an earlier
        // resume.
        held.clear();
    }
}

} // namespace

void InstallSecondaryRestart() {
    // The comparison with the wrapper lets this be called again for a new run: the entry saved
    // first is kept, and the wrapper does not end up calling itself.
    if (RunCalls.RestoreStateAfterRestart != nullptr && RunCalls.RestoreStateAfterRestart != &RestoreThenHeldVelocities)
        G.restoreStateAfterRestart = RunCalls.RestoreStateAfterRestart;
    if (RunCalls.RestoreStateAfterRestart != nullptr) RunCalls.RestoreStateAfterRestart = &RestoreThenHeldVelocities;
    if (RunCalls.ReadRestartFile != nullptr && RunCalls.ReadRestartFile != &ReadRestartThenSideFiles)
        G.readRestartFile = RunCalls.ReadRestartFile;
    // The wrapper calls the saved reader without a test for null, which holds because it is
    // installed only where there was a reader to save.
    if (RunCalls.ReadRestartFile != nullptr) RunCalls.ReadRestartFile = &ReadRestartThenSideFiles;
}

}  // namespace tn::compute
