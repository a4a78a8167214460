#include "compute/app/runwiring.h"

#include "compute/app/bindmodules.h"
#include "compute/app/bindoutput.h"
#include "compute/app/bindrestart.h"
#include "compute/app/bindsecondary.h"
#include "compute/app/bindviews.h"

#include "compute/app/runloops.h"
#include "compute/app/runpreflight.h"
#include "compute/app/runsync.h"
#include "compute/fill/balance.h"
#include "compute/fill/basin.h"
#include "compute/fill/fillrate.h"
#include "compute/fill/fillstate.h"
#include "compute/fill/gatecells.h"
#include "compute/fill/plunger.h"
#include "compute/fill/turbulence.h"
#include "compute/flow/flow.h"
#include "compute/flow/flowstage.h"
#include "compute/init/flowinit.h"
#include "compute/init/moduleinit.h"
#include "compute/init/pourinit.h"
#include "compute/init/processconditions.h"
#include "compute/init/setupsolver.h"
#include "compute/output/frames.h"
#include "compute/output/outputhooks.h"
#include "compute/output/restart.h"
#include "compute/output/steprecords.h"
#include "compute/app/solverthread.h"
#include "compute/app/startup.h"
#include "compute/init/castcontacts.h"
#include "compute/init/fieldalloc.h"
#include "compute/init/initemp.h"
#include "compute/init/processmodules.h"
#include "compute/state/fieldstore.h"
#include "compute/input/flowcells.h"
#include "compute/input/inputstate.h"
#include "compute/input/resultfields.h"
#include "compute/input/setupreader.h"
#include "compute/input/solverinput.h"
#include "compute/state/runfault.h"
#include "compute/state/solverstate.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace tn::compute {

namespace {

std::unique_ptr<InputState> g_input = std::make_unique<InputState>();

void ReadInputStep() {
    *g_input = InputState{};
    SolverInputArgs args;
    args.projectName = ProjectName;
    args.projectFolder = ProjectFolder;
    args.compressed = CompressedProject != 0;
    args.restarting = RestartRun != 0;
    SolverInputHooks hooks;
    InstallInputHooks(hooks, args);
    PrepareRunInputs(args);
    if (RestartRun != 0) KeepResultEndLines();
    std::string error;
    MeshFileRead.clear();
    if (!ReadSolverInput(args, *g_input, hooks, &error)) throw RunFault(error);
    MeshFileRead = g_input->Header.MeshFilePath;
    // A run from the beginning overwrites the results a restart file would go on from.
    if (RestartRun == 0) DeleteRestartFile();
}

RunFacts InputFacts() {
    RunFacts f;
    const InputState& s = *g_input;
    f.processType = s.Switches.ProcessType;
    f.runMode = s.Control.AnalysisRunMode;
    f.solidificationWithFlow = s.Switches.SolidificationRunRaised;
    f.endType = s.End.EndType;
    // The set-up gives a filling or solid end in per cent; the run's facts hold fractions
    // (the window shows them times 100).
    f.endValue = s.End.EndType == 1 || s.End.EndType == 2 ? s.End.EndValue / 100.0f : s.End.EndValue;
    // While a loop runs, its run words are the truth.
    f.stepCount = SolverRun.StepCount;
    f.simTime = SolverRun.SimTime;
    f.currentCycle = SolverRun.CurrentCycle;
    f.endConditionMet = SolverRun.EndConditionMet;
    f.fillingFinished = SolverRun.FillingFinished;
    f.fillingFraction = SolverRun.FillingRate;
    f.solidFraction = SolverRun.SolidifiedFraction;
    return f;
}

// The first status record of a new run, from the input read: a heat-only analysis starts full,
// the cycle count, the tilting range, the sleeve's reference fill, the hottest cast entity.
void FirstStatus(SolverStatusRecord& r) {
    const InputState& s = *g_input;
    r.filling = s.Control.AnalysisRunMode == 4 ? 1.0f : 0.0f;
    r.cycleCount = s.Cyclic.Enabled ? s.Cyclic.CycleCount : 1;
    if (s.Models.Rotation.Enabled == 1) {
        r.rotationBound1 = s.Models.Rotation.StartAngle;
        r.rotationBound2 = s.Models.Rotation.FinalAngle;
        r.rotationAngle = r.rotationBound1;
    }
    if (s.Modules.PlungerCount > 0) r.sleeveReference = s.Hpdc.Plunger.FillRate;
    float hottest = 0.0f;
    bool any = false;
    for (int e = 1; e <= s.Mesh.EntityCount && e < static_cast<int>(s.Mesh.EntityMaterial.size()) &&
                    e < static_cast<int>(s.Materials.Entities.size());
         ++e)
        if (s.Mesh.EntityMaterial[static_cast<std::size_t>(e)] == 1) {
            const float t = s.Materials.Entities[static_cast<std::size_t>(e)].InitialTemperature;
            hottest = any ? std::max(hottest, t) : t;
            any = true;
        }
    r.maxTemperature = hottest;
}

std::vector<std::vector<int32_t>> g_entityNodes;

// The run words of the loops from what the input side read.
void LoadRunWords(const InputState& s) {
    RunWords& r = SolverRun;
    r = RunWords{};
    r.ProcessType = s.Switches.ProcessType;
    r.RunMode = s.Control.AnalysisRunMode;
    r.RestartRun = RestartRun;
    r.TimeStep = 1e10f;
    r.VofTimeWeight = s.Control.VofTimeWeight;
    r.HeatTimeWeightSetting = s.Control.HeatTimeWeight;
    r.HeatTimeWeight = std::min(s.Control.HeatTimeWeight, 0.9f);
    r.MaxHeatTimeStep = s.Control.MaxHeatTimeStep > 0.0f ? s.Control.MaxHeatTimeStep : 1e10f;
    r.PressureGateFlag = s.Switches.GatePressureFlag;
    r.CellCenteredSolver = s.Optional.Options.CellCenteredSolver;
    r.RoughTimeStep = s.Optional.Options.RoughTimeStepOn;
    r.SurfaceVelocityScheme = s.Optional.Options.SurfaceVelocityScheme;
    for (int a = 0; a < 3; ++a) r.Gravity[a] = r.SavedGravity[a] = s.Models.Gravity.G[a];
    for (int a = 0; a < 3; ++a) {
        const std::vector<float>& w = a == 0 ? s.Mesh.Dx : a == 1 ? s.Mesh.Dy : s.Mesh.Dz;
        const int32_t n = a == 0 ? s.Mesh.IMAX : a == 1 ? s.Mesh.JMAX : s.Mesh.KMAX;
        for (int32_t i = 2; i <= n - 1 && i < static_cast<int32_t>(w.size()); ++i)
            r.LargestWidth[a] = std::max(r.LargestWidth[a], w[i]);
    }
    r.GateInflowSpeed.assign(static_cast<std::size_t>(s.Inflow.GateCount) + 1, 0.0f);
    r.GateActive.assign(static_cast<std::size_t>(s.Inflow.GateCount) + 1, 1);
    r.MtskOn = s.Models.Microstructure.MtskOn;
    r.ParametricMicroOn = s.Models.Microstructure.ParametricOn;
    r.CastIronOn = s.Optional.CastIron.Enabled && !s.Optional.CastIron.PressureParameterOnly;
    r.CastIronAlt = s.Modules.CastIronAltMode;
    r.ViscosityModelOn = s.Models.Viscosity.Code != 0;
    r.FlowTracingOn = s.Optional.FlowTracingOn;
    r.TurbulenceOn = s.Models.Turbulence.Enabled;
    r.TurbulenceModel = s.Models.Turbulence.Model;
    r.BasinActive = s.Inflow.Basin.BasinPresent;
    r.BasinMode = s.Inflow.Basin.BasinPresent > 0 ? s.Inflow.Basin.Mode : 0;
    r.BasinPressureMode = s.Inflow.Basin.BasinPresent > 0 ? s.Inflow.Basin.PressureOn : 0;
    r.MoldErosionOn = s.Optional.Erosion.On;
    r.MisrunOn = s.Optional.Misrun.On;
    r.FastFlowLevel = s.Modules.FastFlowOn ? 5 : 2147483647;
    r.ParticlesOn = s.Run.ParticleTracingOn;
    r.OxideOn = s.Process.Oxide.Enabled;
    r.AirEntrapmentOn = s.Optional.AirEntrapment.On;
    r.ChillOn = s.Optional.Chill.On;
    r.SandOn = s.Optional.Sand.On;
    r.ThermalStressOn = s.Optional.Stress.On;
    r.CoreGasOn = s.Optional.CoreGas.On;
    r.FeedingFlowOn = s.Modules.FeedingFlowOn;
    r.ShrinkageOn = s.Switches.ShrinkageVolumeOn;
    r.SolutesOn = s.Process.SpeciesCount > 0;
    r.PlungerCount = s.Modules.PlungerCount;
    r.InitialDistributionCast = s.Optional.InitDistribution.Enabled;
    r.VolumeGateCount = s.Process.VolumeGateCount;
    r.VolumeGateActive.assign(static_cast<std::size_t>(s.Process.VolumeGateCount) + 1, 1);
    r.VolumeGateDrained.assign(static_cast<std::size_t>(s.Process.VolumeGateCount) + 1, 0);
    r.FilterCount = s.Process.FilterCount;
    r.StoppersPresent = s.Optional.Stoppers.Count > 0 ? 1 : 0;
    r.DirectionalSolidificationOn = s.Optional.DirSolid.On;
    r.ReferenceTemperature = s.Run.ReferenceTemperature;
    r.StalkCount = static_cast<int32_t>(s.Process.Stalks.size()) - 1;
    if (r.StalkCount < 0) r.StalkCount = 0;
    r.Stalks.assign(static_cast<std::size_t>(r.StalkCount) + 1, RunStalk{});
    for (int32_t i = 1; i <= r.StalkCount; ++i) {
        const StalkRecord& st = s.Process.Stalks[i];
        r.Stalks[i] = RunStalk{st.Entity, 1, st.PressureOutTime, st.CriticalSolidFraction, st.AirTemperature, 1e10f};
    }
    r.ActiveStalks = r.StalkCount;
    r.PourStart.assign(1, 0.0f);
    for (int32_t i = 1; i <= s.Process.PourCount && i < static_cast<int32_t>(s.Process.PourTimes.size()); ++i)
        r.PourStart.push_back(s.Process.PourTimes[i]);
    r.PourStart.push_back(1e10f);
    std::memcpy(r.ResultTag, s.Tags.ResultTag, 7);
    std::memcpy(r.RestartWriteTag, s.Tags.RestartWriteTag, 7);
    std::memcpy(r.RestartReadTag, s.Tags.RestartReadTag, 7);
    // Cyclic casting.
    const CyclicCastingState& c = s.Cyclic;
    r.CyclicOn = c.Enabled;
    if (c.Enabled) {
        r.CycleCount = c.CycleCount;
        r.CycleRunMode = c.CycleRunMode;
        r.CycleEnd.assign(static_cast<std::size_t>(c.CycleCount) + 1, 0.0f);
        r.EventCount = c.EventCount;
        const std::size_t n = static_cast<std::size_t>(c.EventCount) + 1;
        auto sized = [n](auto v, auto fill) {
            v.resize(std::max(v.size(), n), fill);
            return v;
        };
        r.EventKind = sized(c.EventKind, 0);
        r.EventEnd = sized(c.EventEnd, 0.0f);
        r.EventDuration = sized(c.EventDuration, 0.0f);
        r.EventControl = sized(c.EventControl, 0);
        r.EventControlSense = sized(c.EventControlSense, 0);
        r.EventControlValue = sized(c.EventControlValue, 0.0f);
        r.EventFlags.assign(n, 0);
    }
}

// The array views of the loops over the field store, the flow cells and the mesh tables.
void BindRunFieldViews(InputState& s) {
    RunFieldViews& v = RunFields;
    v = RunFieldViews{};
    v.IMAX = FieldSizes.IMAX;
    v.JMAX = FieldSizes.JMAX;
    v.KMAX = FieldSizes.KMAX;
    v.NGRID = FieldSizes.NGRID;
    v.NCELL = FieldSizes.NCELL;
    v.GridToCell = FlowCells.GridToCell.empty() ? nullptr : FlowCells.GridToCell.data();
    v.CellState = FlowCells.CellState.empty() ? nullptr : FlowCells.CellState.data();
    v.WetFlag = FlowCells.WetFlag.empty() ? nullptr : FlowCells.WetFlag.data();
    v.CellVolume = FlowCells.CellVolume.empty() ? nullptr : FlowCells.CellVolume.data();
    v.OpenVolume = FlowCells.CellVolumeFraction.empty() ? nullptr : FlowCells.CellVolumeFraction.data();
    v.AreaX = FlowCells.CellFaceFractionX.empty() ? nullptr : FlowCells.CellFaceFractionX.data();
    v.AreaY = FlowCells.CellFaceFractionY.empty() ? nullptr : FlowCells.CellFaceFractionY.data();
    v.AreaZ = FlowCells.CellFaceFractionZ.empty() ? nullptr : FlowCells.CellFaceFractionZ.data();
    v.FluidFraction = FluidFraction;
    v.FluidFractionOld = FluidFractionOld;
    v.FluidFractionWork = FluidFractionSaved;
    v.SolidFraction = SolidFraction;
    v.Temperature = Temperature;
    v.U = VelocityU;
    v.V = VelocityV;
    v.W = VelocityW;
    v.Pressure = Pressure;
    v.CellCenterU = CellCenterU;
    v.CellCenterV = CellCenterV;
    v.CellCenterW = CellCenterW;
    v.TurbK = TurbulentKineticEnergy;
    v.TurbEps = TurbDissipation;
    v.TurbKPrev = VelocityUOld; // the turbulence steps read k and ε of the step start there
    v.TurbEpsPrev = VelocityVOld;
    v.EddyViscosity = TurbulentViscosity;
    v.Viscosity = Viscosity;
    v.Density = Density;
    v.RhoCp = HeatCapacity;
    v.Dx = s.Mesh.Dx.empty() ? nullptr : s.Mesh.Dx.data();
    v.Dy = s.Mesh.Dy.empty() ? nullptr : s.Mesh.Dy.data();
    v.Dz = s.Mesh.Dz.empty() ? nullptr : s.Mesh.Dz.data();
    v.EntityOfNode = s.Mesh.EntityOfNode.empty() ? nullptr : s.Mesh.EntityOfNode.data();
    v.EntityMaterial = s.Mesh.EntityMaterial.empty() ? nullptr : s.Mesh.EntityMaterial.data();
    v.EntityType = s.Mesh.EntityType.empty() ? nullptr : s.Mesh.EntityType.data();
    // Grid nodes of every entity in grid order.
    g_entityNodes.assign(static_cast<std::size_t>(std::max(s.Mesh.EntityCount, 0)) + 1, {});
    for (std::size_t n = 1; n < s.Mesh.EntityOfNode.size(); ++n) {
        const int32_t e = s.Mesh.EntityOfNode[n];
        if (e >= 0 && e < static_cast<int32_t>(g_entityNodes.size())) g_entityNodes[e].push_back(static_cast<int32_t>(n));
    }
    v.EntityNodes = &g_entityNodes;
}

// A run loop behind the thread's hook: the run words and views first, then the loop.
template <void (*Loop)()> void RunLoop() {
    BindRunLoop();
    Loop();
}

// An area's routine between the copies of the run words into its state and back.
template <void (*To)(), void (*From)(), void (*Routine)()> void Synced() {
    To();
    Routine();
    From();
}
void ToFlowAndFill() {
    SyncRunToProcess();
    SyncRunToFlow();
    SyncRunToFill();
}
void FromFlowAndFill() {
    SyncFlowToRun();
    SyncFillToRun();
}
void ToOutput() {
    SyncRunToOutput();
}
void FromOutput() {
    SyncOutputToRun();
}
void OutputStop(const char* what) {
    throw RunFault(std::string("The run was stopped at the disk-space check for the ") + what + ".");
}

void InstallRunCalls() {
    ResetRunCalls();
    // Initialisation.
    RunCalls.InitProcessModules = [] { InitProcessModules(*g_input, ProcessModuleFlagsOf(*g_input)); };
    RunCalls.SetIniTemp = [] { SetIniTemp(*g_input); };
    RunCalls.InitCellStates = [] { InitCellStates(*g_input); };
    RunCalls.SetInitMatFlg = [] { SetInitMatFlg(); };
    RunCalls.InitFlowFields = [] {
        SyncRunToFlow();
        InitFlowFields(*g_input, SolverRun.RestartRun != 0, SolverRun.FillingFinished != 0);
        SyncFlowToRun();
    };
    RunCalls.SetupSolver = [] { SetupSolver(*g_input); };
    RunCalls.SpecialModule_First = &Synced<&SyncRunToProcess, &SyncProcessToRun, &SpecialModule_First>;
    RunCalls.InitGateCells = [] {
        ToFlowAndFill();
        InitGateCells(*g_input);
        FromFlowAndFill();
    };
    RunCalls.InitGateCellsForPouring = [] {
        ToFlowAndFill();
        InitGateCellsForPouring(*g_input);
        FromFlowAndFill();
    };
    // Flow.
    RunCalls.BC_S_SMAC = &Synced<&SyncRunToFlow, &SyncFlowToRun, &BC_S_SMAC>;
    RunCalls.BC_S = &Synced<&SyncRunToFlow, &SyncFlowToRun, &BC_S>;
    RunCalls.BC_S_MIX = &Synced<&SyncRunToFlow, &SyncFlowToRun, &BC_S_MIX>;
    RunCalls.BC_D = &Synced<&SyncRunToFlow, &SyncFlowToRun, &BC_D>;
    RunCalls.ApplyGatePressureBC = &Synced<&SyncRunToFlow, &SyncFlowToRun, &ApplyGatePressureBC>;
    RunCalls.Chkfield = &Synced<&SyncRunToFlow, &SyncFlowToRun, &Chkfield>;
    RunCalls.PetaCal = &Synced<&SyncRunToFlow, &SyncFlowToRun, &PetaCal>;
    RunCalls.CalFlow = &Synced<&ToFlowAndFill, &SyncFlowToRun, &CalFlow>;
    RunCalls.UpdateFillingState = &Synced<&SyncRunToFlow, &SyncFlowToRun, &UpdateFillingState>;
    RunCalls.SetGateSoluteConcentrations = [](int pour) {
        SyncRunToFlow();
        SetGateSoluteConcentrations(pour);
        SyncFlowToRun();
    };
    // Free surface, inlets, outlets, turbulence.
    RunCalls.VfConvJ = &Synced<&ToFlowAndFill, &SyncFlowToRun, &VfConvJ>;
    RunCalls.UpdateMeltVolumeBalance = &Synced<&ToFlowAndFill, &SyncFlowToRun, &UpdateMeltVolumeBalance>;
    RunCalls.TurbKnE = &Synced<&ToFlowAndFill, &SyncFlowToRun, &TurbKnE>;
    RunCalls.TurbRNG = &Synced<&ToFlowAndFill, &SyncFlowToRun, &TurbRNG>;
    RunCalls.TurbKnW = &Synced<&ToFlowAndFill, &SyncFlowToRun, &TurbKnW>;
    RunCalls.UpdatePouringBasin = &Synced<&ToFlowAndFill, &FromFlowAndFill, &UpdatePouringBasin>;
    RunCalls.CloseFilledOutlets = &Synced<&ToFlowAndFill, &FromFlowAndFill, &CloseFilledOutlets>;
    RunCalls.UpdateFillingRate = &Synced<&ToFlowAndFill, &FromFlowAndFill, &UpdateFillingRate>;
    RunCalls.InitPouringBasin = &Synced<&ToFlowAndFill, &FromFlowAndFill, &InitPouringBasin>;
    RunCalls.InitPlungerInlet = &Synced<&ToFlowAndFill, &FromFlowAndFill, &InitPlungerInlet>;
    RunCalls.FillPouringBasin = [](float volume) {
        ToFlowAndFill();
        FillPouringBasin(volume);
        FromFlowAndFill();
    };
    RunCalls.AdjustPouringBasinVolume = [] {
        ToFlowAndFill();
        const float v = AdjustPouringBasinVolume();
        FromFlowAndFill();
        return v;
    };
    RunCalls.CloseBasinGateFaces = &Synced<&ToFlowAndFill, &FromFlowAndFill, &CloseBasinGateFaces>;
    // Output.
    RunCalls.WriteCellEventRecords = &Synced<&ToOutput, &FromOutput, &WriteCellEventRecords>;
    RunCalls.CheckDiskSpaceForProgressResult = [](int) {
        SyncRunToOutput();
        if (!CheckDiskSpaceForProgressResult()) OutputStop("progress frames");
    };
    RunCalls.CheckDiskSpaceForHistoryResult = [](int) {
        SyncRunToOutput();
        if (!CheckDiskSpaceForHistoryResult()) OutputStop("history frames");
    };
    RunCalls.PrintTQRVer010002 = [](int keep) {
        SyncRunToOutput();
        PrintTQRVer010002(keep);
        SyncOutputToRun();
    };
    RunCalls.WriteHistoryResultFile = [](int cycle, int flag) {
        if (flag == 0) FinishShrinkagePockets();
        SyncRunToOutput();
        WriteHistoryResultFile(cycle, flag);
    };
    RunCalls.ReadRestartFile = [](std::FILE* f) {
        // The reader checks every block against the bytes left.
        const long at = std::ftell(f);
        std::fseek(f, 0, SEEK_END);
        const long end = std::ftell(f);
        std::fseek(f, at, SEEK_SET);
        ReadRestartFile(f, end - at);
    };
    RunCalls.ReadPlungerLog = [] { ReadPlungerLog(); };
    RunCalls.RestoreStateAfterRestart = &RestoreStateAfterRestart;
    SetupSolverHooks.InitCellEventFiles = [] {
        SyncRunToOutput();
        InitCellEventFiles();
    };
    InstallOutputHooks();
    // What the per-step process conditions call back into the flow and fill kernels.
    ProcHooks.SelectGravitySweepAxes = [] {
        SyncProcessToRun();
        SelectGravitySweepAxes();
    };
    ProcHooks.BC_S_SMAC = &Synced<&SyncRunToFlow, &SyncFlowToRun, &BC_S_SMAC>;
    ProcHooks.BC_S = &Synced<&SyncRunToFlow, &SyncFlowToRun, &BC_S>;
    ProcHooks.BC_S_MIX = &Synced<&SyncRunToFlow, &SyncFlowToRun, &BC_S_MIX>;
    ProcHooks.Chkfield = &Synced<&SyncRunToFlow, &SyncFlowToRun, &Chkfield>;
    ProcHooks.PetaCal = &Synced<&SyncRunToFlow, &SyncFlowToRun, &PetaCal>;
    ProcHooks.SetPropV = &Synced<&SyncRunToFlow, &SyncFlowToRun, &SetPropV>;
    InstallFlowCalls();
    InstallProcessCalls();
    InstallHeatCalls();
    InstallModuleCalls();
    InstallOutputCalls();
    InstallSecondaryRestart();
}


} // namespace

InputState& RunInput() { return *g_input; }

void InstallInputHooks(SolverInputHooks& hooks, const SolverInputArgs& args) {
    InstallGridHooks(hooks, args, VersionText);
    hooks.initGateCells = [](InputState& st) { InitGateCells(st); }; // ghost gate nodes before the cell map
    // Without a user the disk-space question is answered by its default (go on).
    InstallDiskSpaceHook(hooks, args, StartupWords.interactive != 0, DiskSpaceQuestion{}, [] {});
    // The contact planes need to know what each gate and outlet touches: without it no entity
    // has a gate among its contacts (a pouring basin could not close its own gates).
    InstallInitHooks(hooks, args, [] { return ContactInputsOf(*g_input); }, nullptr);
    hooks.writeResultVariables = &WriteRunResultVariables;
}

void BindRunLoop() {
    LoadRunWords(*g_input);
    LoadAreaSettings(*g_input);
    BindRunFieldViews(*g_input);
    BindFlowViews(*g_input);
    BindProcessViews(*g_input);
    BindHeatModel(*g_input);
    BindSolidificationRun(*g_input);
    BindOutputViews(*g_input);
    BindSecondaryRun(*g_input);
    BindRestartRecords(*g_input);
}

void InstallRunHooks() {
    Hooks = SolverHooks{};
    Hooks.checkInputFiles = [](const std::string& name, const std::string& folder, bool compressed, std::string* why) {
        SolverInputArgs args;
        args.projectName = name;
        args.projectFolder = folder;
        args.compressed = compressed;
        try {
            LocateInputFiles(args);
            return true;
        } catch (const InputError& e) {
            if (why) *why = e.what();
            return false;
        }
    };
    Hooks.readSolverInput = &ReadInputStep;
    Hooks.facts = &InputFacts;
    Hooks.fillFirstStatus = &FirstStatus;
    // Every writer opens and closes its file within the call: no stream stays open to close.
    Hooks.closeAllFiles = [] {};
    InstallRunCalls();
    Hooks.runCyclicCasting = &RunLoop<&RunCyclicCasting>;
    Hooks.runAdditionalPouringTransient = &RunLoop<&RunAdditionalPouringTransient>;
    Hooks.runAdditionalPouring = &RunLoop<&RunAdditionalPouring>;
    Hooks.runFillingOnly = &RunLoop<&RunFillingOnly>;
    Hooks.runFillingWithHeat = &RunLoop<&RunFillingWithHeat>;
    Hooks.runSolidificationWithFlow = &RunLoop<&RunSolidificationWithFlow>;
    Hooks.runFillingAndSolidification = &RunLoop<&RunFillingAndSolidification>;
    Hooks.runSolidificationOnly = &RunLoop<&RunSolidificationOnly>;
}

}  // namespace tn::compute
