#include "compute/app/bindmodules.h"

#include "compute/app/bindheat.h"
#include "compute/app/bindprocess.h"
#include "compute/app/bindsecondary.h"
#include "compute/app/runloops.h"
#include "compute/castiron/castiron.h"
#include "compute/castiron/castironmodules.h"
#include "compute/fill/fillrate.h"
#include "compute/fill/fillstate.h"
#include "compute/flow/flowfields.h"
#include "compute/flow/flowstage.h"
#include "compute/heat/heatfields.h"
#include "compute/heat/properties.h"
#include "compute/init/cyclepreset.h"
#include "compute/init/processmodules.h"
#include "compute/init/solidinit.h"
#include "compute/input/flowcells.h"
#include "compute/input/inputstate.h"
#include "compute/modules/solidmodules.h"
#include "compute/output/outputstate.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tn::compute {

namespace {

// Arrays the field store leaves out in this run (a module switched on after the store was
// sized, or a per-cell state the store has no slot for), kept for the run.
struct ModuleBinding {
    InputState* input = nullptr;
    std::vector<float> previousSolid, meanWidth, meltVolume, meltArea, shrinkVolume;
    std::vector<int32_t> label, labelOld;
    // Cast iron: the fields of CastIronFields in their order, then the two MT-SK grain fields.
    std::vector<float> iron[16];
    std::vector<HeatCapacityCurve> curves;
    CastHeatValues cast;
    PresetHeat preset;
    // The heat entries of RunCalls this binding wraps (the heat binding's own).
    void (*setupEnthalpyCurves)() = nullptr;
    void (*setupSolver)() = nullptr;
    void (*heatWS)() = nullptr;
    void (*heatWSC)() = nullptr;
    void (*heatWS_Iron)() = nullptr;
    void (*heatWS_IronAlt)() = nullptr;
};

ModuleBinding& MB() {
    static ModuleBinding b;
    return b;
}

// The store's array when it has one, else this binding's, sized NCELL + 1 (kept across binds
// of the same run, so a second loop continues with the first loop's values).
template <class T> T* CellArray(T* store, std::vector<T>& own, bool needed) {
    if (store != nullptr) return store;
    if (!needed) return nullptr;
    const std::size_t n = static_cast<std::size_t>(std::max(FieldSizes.NCELL, 0)) + 1;
    if (own.size() != n) own.assign(n, T{});
    return own.data();
}

bool ShrinkageOn(const InputState& s) { return s.Control.AnalysisRunMode != 2 && s.Run.ShrinkageModelMode != 0; }

SolidModules& Modules(HeatModel& m) {
    SolidModules* sm = SolidificationModules(m);
    if (sm == nullptr) throw RunFault("the solidification modules are not connected to the heat model");
    return *sm;
}

// What changes from step to step: gravity (tilting, rotation), the cycle's air per entity, the
// open cast list, the gravity scan frame, the MT-SK sub-step and the end of solidification.
void PerStep() {
    ModuleBinding& b = MB();
    if (b.input == nullptr) return;
    HeatModel& m = RunHeatModel();
    if (SolidModules* sm = SolidificationModules(m)) {
        sm->GravityX = SolverRun.Gravity[0];
        sm->GravityY = SolverRun.Gravity[1];
        sm->GravityZ = SolverRun.Gravity[2];
        sm->CycleEntityAmbient.resize(m.Entities.size());
        for (std::size_t e = 0; e < m.Entities.size(); ++e) sm->CycleEntityAmbient[e] = m.Entities[e].AirTemperature;
        sm->SolidificationComplete = SolverRun.SolidificationDone;
    }
    CastIronState& ci = CastIronRun();
    ci.Stay.NOPENCAST = CastCellI != nullptr ? std::min(FlowLists.CastCellCount, FieldSizes.NCELL) : 0;
    ci.Stay.OpenCastI = CastCellI;
    ci.Stay.OpenCastJ = CastCellJ;
    ci.Stay.OpenCastK = CastCellK;
    GravityScanFrame& f = ci.Powder.Frame;
    f.N1 = Sweep.SWEEP_N1;
    f.N2 = Sweep.SWEEP_N2;
    f.N3 = Sweep.SWEEP_N3;
    f.S1 = Sweep.SWEEP_S1;
    f.S2 = Sweep.SWEEP_S2;
    f.S3 = Sweep.SWEEP_S3;
    f.START = Sweep.SWEEP_START;
    f.END = Sweep.SWEEP_END;
    f.STEP = Sweep.SWEEP_STEP;
    // The run loops decide the sub-step (a fifth of the heat step once filled, else the step).
    ci.Mtsk.MicroSubStep = SolverRun.MicrostructureStep;
}

template <void (*ModuleBinding::*Slot)()> void Wrapped() {
    PerStep();
    void (*f)() = MB().*Slot;
    if (f != nullptr) f();
}

// The cast alloy's heat values and the curves of every entity, as the initial heat state
// takes them.
void BuildPresetHeat(ModuleBinding& b) {
    BuildPresetHeatValues(RunHeatModel(), *b.input, b.curves, b.cast);
    b.preset.Cast = &b.cast;
    b.preset.Curves = &b.curves;
}

// The module's arrays the store has no slot for in this run (the module switched on after
// the store was sized), so the heat stage never writes through a null field. True when one
// was supplied here.
bool SupplyCastIronArrays(ModuleBinding& b, CastIronState& ci, const HeatModel& m) {
    CastIronFields& f = ci.F;
    float** slots[16] = {&f.InclusionDiameter, &f.StableEutecticProgress, &f.MetastableEutecticProgress,
                         &f.GraphiteGrowthProgress, &f.EutectoidProgress, &f.StableEutecticProgressOld,
                         &f.MetastableEutecticProgressOld, &f.GraphiteGrowthProgressOld, &f.EutectoidProgressOld,
                         &f.StableEutecticStart, &f.MetastableEutecticStart, &f.EutectoidStart, &f.CoolingRate850,
                         &f.MeltEntryTime, &ci.Mtsk.GrainRadius, &ci.Mtsk.GrainDensity};
    bool supplied = false;
    for (int q = 0; q < 16; ++q) {
        const bool needed = q < 14 ? ci.R.Enabled == 1 : m.S.MtskModel != 0;
        if (*slots[q] != nullptr || !needed) continue;
        *slots[q] = CellArray<float>(nullptr, b.iron[q], true);
        supplied = true;
    }
    return supplied;
}

// The results read the module's arrays.
void PublishCastIronOut(const CastIronState& ci) {
    const CastIronFields& f = ci.F;
    Out.StableEutecticProgress = f.StableEutecticProgress;
    Out.MetastableEutecticProgress = f.MetastableEutecticProgress;
    Out.GraphiteGrowthProgress = f.GraphiteGrowthProgress;
    Out.EutectoidProgress = f.EutectoidProgress;
    Out.CoolingRate850 = f.CoolingRate850;
    Out.InclusionDiameter = f.InclusionDiameter;
    Out.MeltEntryTime = f.MeltEntryTime;
    Out.R.CastIronFields[0] = f.StableEutecticStart;
    Out.R.CastIronFields[1] = f.MetastableEutecticStart;
    Out.R.CastIronFields[2] = f.EutectoidStart;
    Out.GrainRadius = ci.Mtsk.GrainRadius;
    Out.GrainDensity = ci.Mtsk.GrainDensity;
    // The filling stage carries the grain state into cells the melt reaches last and clears
    // it in emptied ones: the same arrays the kinetics write.
    FillingCells.GrainRadius = ci.Mtsk.GrainRadius;
    FillingCells.NucleiDensity = ci.Mtsk.GrainDensity;
}

void PublishCastIronFlow(const CastIronState& ci, const InputState& s) {
    FlowFilling.CastIronOn = ci.R.Enabled;
    FlowFilling.CastIronAlt = s.Modules.CastIronAltMode;
    FlowFilling.CastIronLimit[0] = ci.R.StableEutecticTemperature;
    FlowFilling.CastIronLimit[1] = ci.R.MetastableEutecticTemperature;
    FlowFilling.CastIronLimit[2] = ci.R.EutectoidTemperature;
}

// After the enthalpy curves have fixed the reference temperature: the Cast Iron Module from
// the input and the cast heat values of the presets.
void StepSetupEnthalpyCurves() {
    ModuleBinding& b = MB();
    if (b.setupEnthalpyCurves != nullptr) b.setupEnthalpyCurves();
    if (b.input == nullptr) return;
    InputState& s = *b.input;
    HeatModel& m = RunHeatModel();
    CastIronState& ci = CastIronRun();
    std::string err;
    const int32_t entities = std::max(static_cast<int32_t>(m.Entities.size()) - 1, s.Mesh.EntityCount);
    if (!PrepareCastIronRun(s, s.Run.ReferenceTemperature, FieldSizes.NCELL, entities, ci, &err))
        throw RunFault(err);
    BindCastIronFieldStore(ci);
    // Arrays supplied here start as the set-up lays down the store's.
    if (SupplyCastIronArrays(b, ci, m) && ci.R.Enabled == 1)
        SetupCastIronParameters(ci, s.Run.ReferenceTemperature, FieldSizes.NCELL);
    ConnectCastIronModules(m);
    PublishCastIronOut(ci);
    RunHeatHooks().Module.SetFloatExotherm = m.Hooks.SetFloatExotherm;
    RunHeatHooks().Module.CalMicroStructure = m.Hooks.CalMicroStructure;
    PublishCastIronFlow(ci, s);
    BuildPresetHeat(b);
    SetProcessPresetHeat(b.preset);
}

// After the solver set-up has listed the cast cells and filled them: the retained melt's and
// the shrinkage-volume pockets' start states.
void StepSetupSolver() {
    ModuleBinding& b = MB();
    if (b.setupSolver != nullptr) b.setupSolver();
    // The cell-event pass compares with the solid fraction it saw last: at the start that is
    // the initial state (a restart read after this replaces it with the stopped run's).
    if (Out.PreviousSolidFraction != nullptr && SolidFraction != nullptr)
        std::copy(SolidFraction, SolidFraction + FieldSizes.NCELL + 1, Out.PreviousSolidFraction);
    if (b.input == nullptr || !ShrinkageOn(*b.input)) return;
    RefreshHeatViews();
    HeatModel& m = RunHeatModel();
    SolidModules& sm = Modules(m);
    // The solver set-up writes the mean widths into the store's array; this binding's own
    // array it leaves alone, so the widths are laid down here.
    InitRetainedMelt(m, sm, CellMeanWidth == nullptr ? b.meanWidth.data() : nullptr);
    if (sm.ShrinkageVolumeOn == 1) InitShrinkageVolume(m, sm);
}

void BindSolidModules(ModuleBinding& b, InputState& s, HeatModel& m) {
    SolidModules& sm = Modules(m);
    const bool shrink = ShrinkageOn(s);
    const bool pockets = shrink && s.Switches.ShrinkageVolumeOn == 1;
    sm.GravityShrinkageOn = s.Run.GravityShrinkageOn;
    sm.GravityX = SolverRun.Gravity[0];
    sm.GravityY = SolverRun.Gravity[1];
    sm.GravityZ = SolverRun.Gravity[2];
    sm.ParallelRegions = s.Optional.Options.UseOmpReduction;
    sm.RetainedMeltCriticalFs =
        s.Models.Shrinkage.RetainedMelt > 0.0f ? s.Models.Shrinkage.RetainedMelt : s.Run.ParametricCriticalSolidFraction;
    sm.ShrinkageVolumeOn = pockets ? 1 : 0;

    // Per entity: solidification shrinkage and thermal expansion. The material reader keeps the
    // shrinkage as a ratio already (the input's percent over 100).
    const std::size_t ne = m.Entities.size();
    sm.ShrinkageRatio.assign(ne, 0.0f);
    sm.Expansion.assign(ne, PropertyTable{});
    bool expansion = false;
    for (std::size_t e = 1; e < ne && e < s.Materials.Entities.size(); ++e) {
        const EntityPropertyRecord& r = s.Materials.Entities[e];
        sm.ShrinkageRatio[e] = r.ShrinkageVolume;
        if (!r.ThermalExpansion.empty()) {
            sm.Expansion[e] = r.ThermalExpansion;
            expansion = true;
        }
    }
    if (!expansion) sm.Expansion.clear();

    // Per cell.
    // The results' array when another area keeps one, else this binding's (never a pointer
    // left from an earlier run of this binding). Besides shrinkage, the cell-event pass of
    // every run with heat needs it: without it each solid cell would count as newly solid at
    // every step and its solidification time would become the run's last.
    float* const kept = b.previousSolid.empty() ? nullptr : b.previousSolid.data();
    const bool events = s.Control.AnalysisRunMode != 1;
    Out.PreviousSolidFraction = CellArray(Out.PreviousSolidFraction == kept ? nullptr : Out.PreviousSolidFraction,
                                          b.previousSolid, shrink || events);
    sm.PreviousSolidFraction = Out.PreviousSolidFraction;
    sm.CellVolume = FlowCells.CellVolume.empty() ? nullptr : FlowCells.CellVolume.data();
    sm.MeanCellWidth = CellArray(CellMeanWidth, b.meanWidth, shrink);
    sm.RetainedMeltVolume = CellArray(CastVolumeField, b.meltVolume, shrink);
    sm.RetainedMeltArea = CellArray(CastSurfaceField, b.meltArea, shrink);
    sm.PocketLabel = CellArray(ShrinkRegionOfCell, b.label, pockets);
    sm.PocketLabelOld = CellArray(ShrinkCellWork, b.labelOld, pockets);
    sm.ShrinkageVolume = CellArray(ShrinkCellVolume, b.shrinkVolume, pockets);
    Out.RetainedMeltVolume = sm.RetainedMeltVolume;
    Out.RetainedMeltArea = sm.RetainedMeltArea;
    Out.ShrinkageVolume = sm.ShrinkageVolume;
    Out.R.PocketLabel = sm.PocketLabel;

    // Solutes 1..count.
    const ProcessSettings& p = s.Process;
    sm.PartitionCoefficient = p.SpeciesPartition;
    sm.SolidDiffusivity = p.SpeciesDiffSolid;
    sm.LiquidDiffusivity = p.SpeciesDiffLiquid;
    const SegregationSettings& seg = s.Optional.Segregation;
    sm.SoluteInflowTables = seg.SoluteConcTableOn;
    sm.SoluteInflowTable = seg.SoluteConcTable;
}

void BindCastIron(ModuleBinding& b, InputState& s, HeatModel& m) {
    CastIronState& ci = CastIronRun();
    BindCastIronFieldStore(ci);
    SupplyCastIronArrays(b, ci, m);
    ConnectCastIronModules(m);
    StayTimeInputs& st = ci.Stay;
    st.FlowTolerance = s.Control.FillingTolerance;
    st.ParallelRegions = s.Optional.Options.UseOmpReduction;
    // Grid nodes of each volume gate's entity.
    const int32_t gates = std::min<int32_t>(s.Process.VolumeGateCount, static_cast<int32_t>(s.Process.VolumeGates.size()) - 1);
    st.GateEntityNodes.assign(static_cast<std::size_t>(std::max(gates, 0)) + 1, {});
    for (int32_t q = 1; q <= gates; ++q) {
        const int32_t e = s.Process.VolumeGates[static_cast<std::size_t>(q)].Entity;
        auto& nodes = st.GateEntityNodes[static_cast<std::size_t>(q)];
        for (std::size_t n = 1; n < s.Mesh.EntityOfNode.size(); ++n)
            if (s.Mesh.EntityOfNode[n] == e) nodes.push_back(static_cast<int32_t>(n));
    }
    if (ci.R.Enabled == 1) PublishCastIronFlow(ci, s);
    PublishCastIronOut(ci);
}

}  // namespace

const PresetHeat& RunPresetHeat() { return MB().preset; }

void FinishShrinkagePockets() {
    HeatModel& m = RunHeatModel();
    if (SolidModules* sm = SolidificationModules(m)) FinishShrinkageVolume(m, *sm);
}

void BindSolidificationRun(InputState& s) {
    ModuleBinding& b = MB();
    // Arrays kept here last from one bind to the next (a second loop of the run goes on with
    // the first loop's values); the set-up steps lay every one of them down again at the start
    // of a run.
    b.input = &s;
    HeatModel& m = RunHeatModel();
    ConnectSolidificationModules(m);
    // The heat binding copies its module hooks into the model at every bind; keeping the
    // connected ones there keeps the module state (pocket tables) from loop to loop.
    HeatHooks& keep = RunHeatHooks().Module;
    keep.CalShrinkage = m.Hooks.CalShrinkage;
    keep.SetupSoluteBoundaries = m.Hooks.SetupSoluteBoundaries;
    keep.CalSpecWS = m.Hooks.CalSpecWS;
    keep.CalHeatWS_FastFlow = m.Hooks.CalHeatWS_FastFlow;
    keep.CalHeatWS_FastFlowKinetics = m.Hooks.CalHeatWS_FastFlowKinetics;
    BindSolidModules(b, s, m);
    BindCastIron(b, s, m);
    keep.SetFloatExotherm = m.Hooks.SetFloatExotherm;
    keep.CalMicroStructure = m.Hooks.CalMicroStructure;
    PerStep();
}

void InstallModuleCalls() {
    ModuleBinding& b = MB();
    // Installed again after every InstallRunCalls: wrap what the heat binding put there, never
    // this binding's own wrapper.
    // An empty entry stays empty, so the run loops still end with its "not available" fault.
    auto wrap = [](auto& slot, void (*&saved)(), void (*wrapper)()) {
        if (slot == nullptr) return;
        if (slot != wrapper) saved = slot;
        slot = wrapper;
    };
    wrap(RunCalls.SetupEnthalpyCurves, b.setupEnthalpyCurves, &StepSetupEnthalpyCurves);
    wrap(RunCalls.SetupSolver, b.setupSolver, &StepSetupSolver);
    wrap(RunCalls.HeatWS, b.heatWS, &Wrapped<&ModuleBinding::heatWS>);
    wrap(RunCalls.HeatWSC, b.heatWSC, &Wrapped<&ModuleBinding::heatWSC>);
    wrap(RunCalls.HeatWS_Iron, b.heatWS_Iron, &Wrapped<&ModuleBinding::heatWS_Iron>);
    wrap(RunCalls.HeatWS_IronAlt, b.heatWS_IronAlt, &Wrapped<&ModuleBinding::heatWS_IronAlt>);
    RunHeatHooks().HeatWS_Iron = [](HeatModel& m) { HeatWS_Iron(m); };
    // The module set-up of the run loops' initialisation: the record was read and its per-cell
    // state laid down after the enthalpy curves; this lays the start state down again for the
    // loop that follows (a second loop of the same run starts from the record, not from the
    // first loop's progress).
    ProcessSteps.SetupCastIronParameters = [] {
        CastIronState& ci = CastIronRun();
        if (ci.R.Enabled == 1 && MB().input != nullptr)
            SetupCastIronParameters(ci, MB().input->Run.ReferenceTemperature, FieldSizes.NCELL);
    };
    // The secondary physics: their steps, set-ups and the air-pocket passes.
    InstallSecondaryCalls();
}

}  // namespace tn::compute
