// The seven run loops: one skeleton for the four filling loops with heat, the filling-only
// loop and the two solidification loops, with the pieces they share (restart entry, crossing
// file, stalk release, turbulence block, pour cycle, shrinkage recount, end sequence).
#include "compute/app/runloops.h"

#include "compute/app/runsteps.h"

#include "compute/app/runcontrol.h"
#include "compute/app/solverthread.h"
#include "compute/output/projectfile.h"
#include "compute/state/runfault.h"
#include "compute/state/itemteam.h"
#include "compute/state/solverstate.h"
#include "compute/state/teamsize.h"
#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>
#include <omp.h>

namespace tn::compute {

RunWords SolverRun;
RunFieldViews RunFields;
InterfaceList InterfaceCellList;
RunLoopCalls RunCalls;

// Replaces the whole table first, so a call installed earlier does not survive, then enters the
// implementations named here. Entries not named keep their default from RunLoopCalls.
void ResetRunCalls() {
    RunCalls = RunLoopCalls{};
    RunCalls.ComputeTimeStep = &ComputeTimeStep;
    RunCalls.ProcessInterrupt = &ProcessInterrupt;
    // A result project without its final keys would pass for a finished run: a failed
    // rewrite (logged, the old file kept) ends the run with an error.
    RunCalls.FinalizeResultInfoFile = [] {
        if (!FinalizeResultInfoFile()) throw RunFault("The result project file could not be finalised.");
    };
    RunCalls.RunBackPressureTool = &RunBackPressureTool;
    RunCalls.PrepareTurbulenceStep = &PrepareTurbulenceStep;
    RunCalls.ResetPlungerForCycle = &ResetPlungerForCycle;
    RunCalls.AppendRunLog = [](const std::string& text) { AppendRunLog(text); };
}

namespace {

// The constructor of this static object fills the table during static initialisation, so the loops
// find their calls without an explicit set-up.
struct CallsDefaults {
    CallsDefaults() { ResetRunCalls(); }
} g_callsDefaults;

} // namespace

namespace runsteps {

// Ends the run through RunFault; control does not come back to the loop that asked for the module.
void Unavailable(const char* name) {
    throw RunFault(std::string(name) + " is not available in this build.");
}

int64_t NowStamp() { return static_cast<int64_t>(std::time(nullptr)); }

} // namespace runsteps

using runsteps::NowStamp;


// ---------------------------------------------------------------------------------------------
// Shared pieces

namespace {
// Per thread, the partial cells of its block of the cast list: kept between steps.
std::vector<int32_t> InterfaceCellCounts;
} // namespace

void RebuildInterfaceCellList() {
    const RunFieldViews& f = RunFields;
    InterfaceList& l = InterfaceCellList;
    // The lists only grow. After a change to a smaller cast they stay longer than needed, so the
    // valid length is Count and not the vector size. The extra element is there because cast
    // entries are numbered from 1.
    if (static_cast<int32_t>(l.I.size()) < f.CastCount + 1) {
        l.I.assign(f.CastCount + 1, 0);
        l.J.assign(f.CastCount + 1, 0);
        l.K.assign(f.CastCount + 1, 0);
    }
    const int32_t imax = f.IMAX, ijmax = f.IMAX * f.JMAX;
    const float lo = EmptyFractionLimit, hi = FullFractionLimit;
    const int16_t *ci = f.CastI, *cj = f.CastJ, *ck = f.CastK;
    const int32_t* gridToCell = f.GridToCell;
    const float* fraction = f.FluidFraction;
    const int16_t* state = f.CellState;
    const auto partial = [=](int32_t c) {
        // Turns 1-based I, J, K into a 1-based node number. With IMAX 10 and JMAX 5, cell (3, 2,
        // 2) is node 3 + 10 + 50 = 63.
        const int32_t m = gridToCell[ci[c] + imax * (cj[c] - 1) + ijmax * (ck[c] - 1)];
        const float F = fraction[m];
        // The range is half open: a cell exactly at the empty limit is listed, one exactly at the
        // full limit is not. Cells with a negative state are left out whatever they hold.
        return state[m] >= 0 && F >= lo && F < hi;
    };
    int16_t *li = l.I.data(), *lj = l.J.data(), *lk = l.K.data();
    // On a team each thread lists its block of the cast list: the list keeps cast-list order.
    l.Count = TeamCompact(f.CastCount, InterfaceCellCounts, partial, [=](int32_t at, int32_t c) {
        li[at] = ci[c];
        lj[at] = cj[c];
        lk[at] = ck[c];
    });
}

// Saves the turbulence values as the previous step's, then levels empty cells. It must run before
// the model step, which TurbulenceBlock ensures.
void PrepareTurbulenceStep() {
    const RunFieldViews& f = RunFields;
    const int32_t n = f.NCELL;
    const float lo = EmptyFractionLimit;
    ParallelFor(0, n, n >= 4096, [&](int32_t m) {
        f.TurbKPrev[m] = f.TurbK[m];
        f.TurbEpsPrev[m] = f.TurbEps[m];
        // In an empty cell the saved values are overwritten as well, so old and new agree at 1e-6
        // and melt entering later does not meet values from an earlier filling.
        if (f.FluidFraction[m] < lo) {
            f.TurbK[m] = 1e-6f;
            f.TurbEps[m] = 1e-6f;
            f.TurbKPrev[m] = 1e-6f;
            f.TurbEpsPrev[m] = 1e-6f;
            f.EddyViscosity[m] = 1e-6f;
        }
    }, 4096);
}

void StoreTurbulenceConstants(int model) {
    static const float k[3][6] = {
        {1.0f, 1.3f, 0.09f, 1.44f, 1.92f, 0.41f},
        {0.7179f, 0.7179f, 0.085f, 1.42f, 1.68f, 0.3875f},
        {2.0f, 2.0f, 0.09f, 5.0f / 9.0f, 0.075f, 0.4082f},
    };
    // A model outside 0 to 2 has no row in the table; the constants stored before stay in place.
    if (model < 0 || model > 2) return;
    std::copy(k[model], k[model] + 6, SolverRun.TurbConstants);
}

namespace runsteps {

// The turbulence block: the reset, then the constants and the model step.
void TurbulenceBlock() {
    TN_RUN(PrepareTurbulenceStep);
    // The constants must be stored before the model call, and the row number is the same model
    // number the switch uses. For a model outside 0 to 2, only the reset has an effect.
    StoreTurbulenceConstants(SolverRun.TurbulenceModel);
    switch (SolverRun.TurbulenceModel) {
    case 0: TN_RUN(TurbKnE); break;
    case 1: TN_RUN(TurbRNG); break;
    case 2: TN_RUN(TurbKnW); break;
    default: break;
    }
}

// Scheme 2 is the only one that stops once filling has finished; 1 and 3 go on, and an unlisted
// scheme applies no condition.
void SurfaceVelocityCondition() {
    switch (SolverRun.SurfaceVelocityScheme) {
    case 1: TN_RUN(BC_S_SMAC); break;
    case 2:
        if (SolverRun.FillingFinished != 1) TN_RUN(BC_S);
        break;
    case 3: TN_RUN(BC_S_MIX); break;
    default: break;
    }
}

// CastIronAlt counts only while CastIronOn is set; alone it still leads to the plain heat step.
void HeatStep() {
    if (!SolverRun.CastIronOn) TN_RUN(HeatWS);
    else if (SolverRun.CastIronAlt) TN_RUN(HeatWS_IronAlt);
    else TN_RUN(HeatWS_Iron);
}

// Uses the TimeStep just computed, so it follows ComputeTimeStep and any cap on the step.
// TotalTime is overwritten with SimTime, not summed separately.
void Advance() {
    SolverRun.SimTime += SolverRun.TimeStep;
    SolverRun.TotalTime = SolverRun.SimTime;
    SolverRun.StepCount += 1;
}

// The fast-flow step increase (the step count a multiple of the fasting level).
void FastFlowIncrease() {
    // A level of 0 must return here, because the next test takes the step count modulo the level.
    if (!SolverRun.FastFlowCurrentlyOn || SolverRun.FastFlowLevel <= 0) return;
    // Only a step no larger than the increment is raised. With an increment of 0.01, a step of
    // 0.004 becomes 0.014, and a step of 0.014 is left as it is.
    if (SolverRun.StepCount % SolverRun.FastFlowLevel == 0 && SolverRun.FastFlowIncrement >= SolverRun.TimeStep)
        SolverRun.TimeStep += SolverRun.FastFlowIncrement;
}

void FlowAndTransport() {
    TN_RUN(CalFlow);
    TN_RUN(VfConvJ);
    // List membership depends on the fluid fraction, so the list is rebuilt after VfConvJ and
    // before the surface condition; the transient loop keeps the same order.
    RebuildInterfaceCellList();
    SurfaceVelocityCondition();
    TN_RUN(UpdateMeltVolumeBalance);
    TN_RUN(Chkfield);
    TN_RUN(PetaCal);
}

// Step 5: the filling modules, while FillingFinished is 0.
void FillingModules() {
    // The solidification loops call this too, but they start with FillingFinished at 1, so the
    // call returns here.
    if (SolverRun.FillingFinished != 0) return;
    if (SolverRun.FlowTracingOn) TN_RUN(WriteFlowTracing);
    if (SolverRun.TurbulenceOn) TurbulenceBlock();
    if (SolverRun.BasinActive) TN_RUN(UpdatePouringBasin);
    if (SolverRun.MoldErosionOn) TN_RUN(UpdateMoldErosion);
    if (SolverRun.MisrunOn) TN_RUN(UpdateMisrun);
    // Comes last, so the modules above still see the step length with which the flow was computed.
    FastFlowIncrease();
}

// Steps 6 and 7: the tracers while the flow runs, thermal stress in the heat-only phase.
void TracerModules() {
    if (SolverRun.HeatOnlyPhase == 0) {
        if (SolverRun.ParticlesOn) {
            TN_RUN(TraceParticlesStep);
            // Each record is written right after its trace step, and the number tells the tracers
            // apart: 74 for particles, 77 for chill and 78 for sand.
            TN_RUN(WriteTracerRecord, 74);
        }
        if (SolverRun.OxideOn) {
            TN_RUN(TrackOxideInclusions);
            TN_RUN(TransportOxideInclusions);
        }
        if (SolverRun.AirEntrapmentOn) TN_RUN(UpdateAirEntrapment);
        if (SolverRun.ChillOn) {
            TN_RUN(TraceChillStep);
            TN_RUN(WriteTracerRecord, 77);
        }
        if (SolverRun.SandOn) {
            TN_RUN(TraceSandStep);
            TN_RUN(WriteTracerRecord, 78);
        }
    }
    if (SolverRun.HeatOnlyPhase == 1 && SolverRun.ThermalStressOn) TN_RUN(UpdateThermalStress);
}

// Step 9 outside run mode 1: stalks, core gas, cell events.
void HeatPhaseRecords(bool heatPhaseCoreGas) {
    if (SolverRun.RunMode == 1) return;
    if (SolverRun.ActiveStalks >= 1 && SolverRun.StalkCount >= 1) ReleaseStalks();
    // Core gas is skipped only when both words are set: the gas is labelled and progress has been
    // made since the label. If either is 0, the update runs.
    if (SolverRun.CoreGasOn && !(SolverRun.CoreGasLabelled && SolverRun.CoreGasProgressSinceLabel)) {
        if (heatPhaseCoreGas) TN_RUN(UpdateCoreGasHeatPhase);
        else TN_RUN(UpdateCoreGas);
    }
    TN_RUN(WriteCellEventRecords);
}

// After filling, the microstructure step is a fifth of the time step divided by the heat weight:
// 0.1 with weight 10 gives 0.002. During filling it is the full 0.1. The weight must not be 0.
float MicroByFilling() {
    return SolverRun.FillingFinished == 1 ? SolverRun.TimeStep / SolverRun.HeatTimeWeight * 0.2f : SolverRun.TimeStep;
}
// Applies the same scaling, but switched by HeatOnlyPhase. In the transient loop, flow can
// continue after filling has finished, and the full step stays in use until the heat-only phase
// begins.
float MicroByHeatOnly() {
    return SolverRun.HeatOnlyPhase == 1 ? SolverRun.TimeStep / SolverRun.HeatTimeWeight * 0.2f : SolverRun.TimeStep;
}
float MicroAlways() { return SolverRun.TimeStep / SolverRun.HeatTimeWeight * 0.2f; }

void ApplyMtskLimit() {
    // Only lowers the weight: 25 becomes 10, while 4 stays. It has to come before the
    // microstructure step is derived, as that divides by the weight.
    if (SolverRun.MtskOn) SolverRun.HeatTimeWeight = std::min(SolverRun.HeatTimeWeight, 10.0f);
}

// Prepares the first step for the loops with heat. The temperatures are set again after the
// properties and material flags, and the time step is computed only when the fields and boundary
// conditions are in place, since the microstructure step is derived from it.
void InitialFieldsAndStep() {
    TN_RUN(SetIniTemp);
    TN_RUN(SetIniProperties);
    TN_RUN(SetInitMatFlg);
    TN_RUN(SetIniTemp);
    TN_RUN(InitFlowFields);
    SurfaceVelocityCondition();
    TN_RUN(BC_D);
    if (SolverRun.FillingFinished == 0 && SolverRun.PressureGateFlag == 1) TN_RUN(ApplyGatePressureBC);
    TN_RUN(Chkfield);
    TN_RUN(PetaCal);
    ApplyMtskLimit();
    TN_RUN(ComputeTimeStep);
    SolverRun.MicrostructureStep = MicroByFilling();
    TN_RUN(SetupSolver);
}

} // namespace runsteps

using namespace runsteps;

std::string CrossingFileName(int cycle) {
    // The cycle is padded to four digits: project demo in cycle 3 gives demo0003.tvf.
    return ResultFolder + "/" + ProjectName + FormatC("%04d", cycle) + ".tvf";
}

namespace runsteps {

// Creates the cycle's crossing file anew, holding only the result format tag. A file that
// cannot be written ends the run: the fill-front records would be lost without a word.
void CreateCrossingFile() {
    const std::string path = CrossingFileName(SolverRun.CurrentCycle);
    std::string error;
    if (!WriteFileAtomic(path, SolverRun.ResultTag, 6, &error))
        throw RunFault("The fill-front file " + path + " cannot be created: " + error);
}

// The restart entry of every loop: the restart file restores the state over the pre-loop's.
void RestartEntry() {
    if (SolverRun.RestartRun != 1) return;
    const std::string path = ResultFolder + "/" + ProjectName + ".mid";
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw RunFault("The restart file " + path + " cannot be opened: " + std::strerror(errno));
    // The tag is six bytes without a terminator, so the seventh is set by hand. The file position
    // is then behind the tag, which is where ReadRestartFile takes over.
    char tag[6];
    if (std::fread(tag, 1, 6, f) != 6) {
        std::fclose(f);
        throw RunFault("The restart file " + path + " is too short.");
    }
    std::memcpy(SolverRun.RestartReadTag, tag, 6);
    SolverRun.RestartReadTag[6] = 0;
    try {
        // A fault inside the reader has to close the file before it travels on, because the plain
        // FILE pointer has no owner to do it.
        TN_RUN(ReadRestartFile, f);
    } catch (...) {
        std::fclose(f);
        throw;
    }
    std::fclose(f);
    // The plunger log is read before the state is restored, and the result project is committed
    // only after both.
    if (SolverRun.PlungerCount >= 1) TN_RUN(ReadPlungerLog);
    TN_RUN(RestoreStateAfterRestart);
    // The resumed state is whole, end lines included: its result project replaces the one the
    // stopped run left.
    std::string why;
    if (!CommitResultProject(&why)) throw RunFault(why);
}

} // namespace runsteps

namespace {

// Called after the restart entry, so reading the input state does not count as run time and a
// restored stamp cannot replace the new one. RunStartTime is the copy the other thread reads.
void Stamps() {
    SolverRun.StartStamp = SolverRun.EndStamp = NowStamp();
    RunStartTime = SolverRun.StartStamp;
}

// The end sequence: final progress frame (when the last step wrote none), history frame,
// the result project's end keys, the back-pressure tool.
void EndSequence(int progressArg, bool finalize, bool backPressure) {
    SolverRun.EndStamp = NowStamp();
    // A last step that already wrote its progress frame must not write it twice. The disk checks
    // stand before the writes they belong to.
    if (SolverRun.ProgressWritten == 0) {
        ProgressResultMarker = 1;
        TN_RUN(CheckDiskSpaceForProgressResult, 2);
        TN_RUN(PrintTQRVer010002, progressArg);
    }
    TN_RUN(CheckDiskSpaceForHistoryResult, 1);
    TN_RUN(WriteHistoryResultFile, SolverRun.CurrentCycle, 0);
    // The end keys need both the loop's consent and ParametricMicroOn. The back-pressure tool runs
    // last, when the result files are complete.
    if (finalize && SolverRun.ParametricMicroOn) TN_RUN(FinalizeResultInfoFile);
    if (backPressure) TN_RUN(RunBackPressureTool, SolverRun.CurrentCycle);
}

// Leaves the clock and the step count alone, since the callers have already advanced them. It must
// run before the restart entry, or it would wipe the restored totals and flags.
void ClearRunTotalsAndFlags() {
    SolverRun.PressureIterationTotal = 0;
    SolverRun.HeatIterationTotal = 0;
    SolverRun.FillingFinished = 0;
    SolverRun.SolidificationDone = 0;
    SolverRun.EndTimeReached = 0;
    SolverRun.EndTemperatureReached = 0;
    SolverRun.FillingRate = 0.0f;
    SolverRun.SolidifiedFraction = 0.0f;
}

// The four filling loops with heat: the skeleton and its variations.
struct FillingTraits {
    bool transient;      // flow part while HeatOnlyPhase is 0
    bool microByHeat;    // step's MicrostructureStep by HeatOnlyPhase (else FillingFinished)
    bool recount;        // shrinkage filling-rate recount
    bool pour;           // pour cycle (additional pouring)
    int progressArg;     // argument of the final progress frame
};

// Runs a filling from the initial fields to the end sequence. The clock is advanced before the
// first pass, so within a pass SimTime is the end of the step being computed. Each pass does heat,
// flow, modules and records, then tests the end, and only then chooses and adds the next step.
void FillingSkeleton(const FillingTraits& t) {
    // Pre-loop.
    SolverRun.FillingEndHandled = 0;
    if (t.transient) SolverRun.FlowFieldsCleared = 0;
    TN_RUN(SetupEnthalpyCurves);
    TN_RUN(InitProcessModules);
    InitialFieldsAndStep();
    Advance();
    ClearRunTotalsAndFlags();
    CreateCrossingFile();
    if (t.pour) {
        // The huge start value lets the first real step win the minimum in PourCycle. PourIndex
        // names the next pour to begin.
        SolverRun.SmallestStep = 1e10f;
        SolverRun.PourIndex = 1;
    }
    // Has to follow all defaults above, which would otherwise overwrite the resumed state.
    RestartEntry();
    Stamps();

    for (;;) {
        SolverRun.StepPasses = 0;
        SolverRun.StepPressureIterations = 0;
        TN_RUN(SpecialModule_First);
        HeatStep();
        if (!t.transient) {
            if (SolverRun.FillingFinished == 0) FlowAndTransport();
        } else if (SolverRun.HeatOnlyPhase == 0) {
            // With feeding flow after the filling, CalFlow must see zero gravity. The saved vector
            // is put back straight after it, so the modules that follow work with the real
            // gravity.
            const bool feedingSwitch = SolverRun.FeedingFlowOn && SolverRun.FillingFinished == 1;
            if (feedingSwitch) std::fill(SolverRun.Gravity, SolverRun.Gravity + 3, 0.0f);
            TN_RUN(CalFlow);
            if (SolverRun.FeedingFlowOn) std::copy(SolverRun.SavedGravity, SolverRun.SavedGravity + 3, SolverRun.Gravity);
            // Once filling has finished but the flow continues, the surface is no longer moved:
            // only CalFlow and Chkfield still run.
            if (SolverRun.FillingFinished == 0) {
                TN_RUN(VfConvJ);
                RebuildInterfaceCellList();
                SurfaceVelocityCondition();
                TN_RUN(UpdateMeltVolumeBalance);
            }
            TN_RUN(Chkfield);
            if (SolverRun.FillingFinished == 0) TN_RUN(PetaCal);
        }
        FillingModules();
        TracerModules();
        if (SolverRun.FillingFinished == 0 && SolverRun.OutletCount >= 1) TN_RUN(CloseFilledOutlets);
        HeatPhaseRecords(false);
        TN_RUN(UpdateFillingRate);
        // Stands after UpdateFillingRate so that the recounted rate is the one that remains.
        if (t.recount && SolverRun.FillingFinished == 1 && SolverRun.ShrinkageOn) RecountShrinkageFillingRate();
        // Leaves before the next step is added, so the final frames carry the time of the last
        // step computed.
        if (SolverRun.EndConditionMet == 1) break;
        TN_RUN(ComputeTimeStep);
        SolverRun.MicrostructureStep = t.microByHeat ? MicroByHeatOnly() : MicroByFilling();
        Advance();
        // Needs the advanced clock to compare with the pour start, and may still change TimeStep
        // and SimTime. It comes before ProcessInterrupt, so a save made there includes a pour that
        // has just begun.
        if (t.pour) PourCycle(t.transient);
        TN_RUN(ProcessInterrupt);
    }
    EndSequence(t.progressArg, true, true);
}

} // namespace

// The transient flag decides how long the flow lasts: without it the flow stops when filling
// finishes, with it only when HeatOnlyPhase is set.
void RunFillingWithHeat() { FillingSkeleton({false, false, false, false, 1}); }
void RunFillingAndSolidification() { FillingSkeleton({true, true, false, false, 0}); }
void RunAdditionalPouringTransient() { FillingSkeleton({true, false, true, true, 0}); }
void RunAdditionalPouring() { FillingSkeleton({false, false, true, true, 0}); }

// Runs without heat, microstructure or heat-phase records. Flow is computed in each pass without
// asking whether filling has finished, so only EndConditionMet, or a fault or an interrupt that
// throws, ends the loop.
void RunFillingOnly() {
    TN_RUN(InitProcessModules);
    TN_RUN(SetIniTemp);
    TN_RUN(SetIniProperties);
    TN_RUN(InitFlowFields);
    SurfaceVelocityCondition();
    TN_RUN(BC_D);
    if (SolverRun.FillingFinished == 0 && SolverRun.PressureGateFlag == 1) TN_RUN(ApplyGatePressureBC);
    TN_RUN(Chkfield);
    TN_RUN(PetaCal);
    TN_RUN(ComputeTimeStep);
    Advance();
    SolverRun.PressureIterationTotal = 0;
    SolverRun.FillingFinished = 0;
    SolverRun.EndTimeReached = 0;
    CreateCrossingFile();
    RestartEntry();
    Stamps();
    for (;;) {
        // Properties change during this loop only when a viscosity model is on; otherwise the
        // initial ones stay in force.
        if (SolverRun.ViscosityModelOn) TN_RUN(SetProperties);
        TN_RUN(SpecialModule_First);
        FlowAndTransport();
        FillingModules();
        TracerModules();
        if (SolverRun.FillingFinished == 0 && SolverRun.OutletCount >= 1) TN_RUN(CloseFilledOutlets);
        TN_RUN(UpdateFillingRate);
        if (SolverRun.EndConditionMet == 1) break;
        TN_RUN(ComputeTimeStep);
        Advance();
        TN_RUN(ProcessInterrupt);
    }
    EndSequence(1, false, true);
}

// ---------------------------------------------------------------------------------------------
// Solidification loops

namespace {

// Declares the mould filled before anything is computed, so the filling branches stay off. Without
// flow, the run starts directly in the heat-only phase with the flow fields marked as cleared.
void SolidificationPreset(bool withFlow) {
    SolverRun.FillingFinished = 1;
    SolverRun.FillingRate = 1.0f;
    SolverRun.FillingEndHandled = 1;
    SolverRun.OutletOutflow = 0.0f;
    SolverRun.InflowRate = 0.0f;
    SolverRun.HeatOnlyPhase = withFlow ? 0 : 1;
    SolverRun.FlowFieldsCleared = withFlow ? 0 : 1;
}

void SolidificationClears() {
    Advance();
    ClearRunTotalsAndFlags();
    // ClearRunTotalsAndFlags has just set both words to 0, which would turn the run back into a
    // filling, so the preset values are put back.
    SolverRun.FillingFinished = 1;
    SolverRun.FillingRate = 1.0f;
}

// UpdateFluidCellLists after the restart entry, whether or not the run resumed. On a resume the
// saved step's own pass has already carried the cell-centred velocities into the cells that
// turned wet, weighted by the velocities of that step's start, which the file does not hold: a
// second carry would change them, so on a resume the pass only rebuilds the lists.
void ListsAfterRestartEntry() {
    const RunFieldViews& f = RunFields;
    // A fresh run, or one without cell-centred velocities, has nothing to preserve and takes the
    // ordinary pass.
    if (SolverRun.RestartRun != 1 || !SolverRun.CellCenteredSolver || !f.CellCenterU) {
        TN_RUN(Chkfield);
        return;
    }
    const std::size_t n = static_cast<std::size_t>(f.NCELL) + 1;
    // Copies all three components, cell 0 included, because the pass may write to them. They are
    // copied back afterwards, so only its other results remain.
    std::vector<float> kept[3] = {{f.CellCenterU, f.CellCenterU + n}, {f.CellCenterV, f.CellCenterV + n},
                                  {f.CellCenterW, f.CellCenterW + n}};
    TN_RUN(Chkfield);
    std::copy(kept[0].begin(), kept[0].end(), f.CellCenterU);
    std::copy(kept[1].begin(), kept[1].end(), f.CellCenterV);
    std::copy(kept[2].begin(), kept[2].end(), f.CellCenterW);
}

void FeedingStepCap() {
    if (SolverRun.FeedingFlowOn && SolverRun.FillingFinished == 1 && SolverRun.StepCount < 10)
        SolverRun.TimeStep = std::min(SolverRun.TimeStep, 0.01f);
}

} // namespace

void InitialFullFill() {
    // A given initial distribution, a basin or a plunger decides where the melt is, so the fill
    // must not overwrite it.
    if (SolverRun.InitialDistributionCast || SolverRun.BasinActive || SolverRun.PlungerCount >= 1) return;
    const RunFieldViews& f = RunFields;
    for (int32_t n = 1; n <= f.NGRID; ++n) f.FluidFraction[f.GridToCell[n]] = 1.0f;
}

void EmptyVoidEntities() {
    const RunFieldViews& f = RunFields;
    if (SolverRun.VoidEntityCount < 1 || !f.EntityNodes) return;
    // Taken before any cell is emptied; the crossing record at the end compares it with the new
    // fractions.
    std::vector<float> snapshot(f.FluidFraction, f.FluidFraction + f.NCELL + 1);
    // Temperatures are stored relative to the reference: air at 25 with a reference of 20 is
    // written as 5.
    const float air = SolverRun.AirInitialTemperature - SolverRun.ReferenceTemperature;
    for (int32_t v = 1; v <= SolverRun.VoidEntityCount; ++v) {
        const int32_t e = SolverRun.VoidEntityList[v];
        if (e < 0 || e >= static_cast<int32_t>(f.EntityNodes->size())) continue;
        // Entities of type 3 keep their melt, temperature and flags. In run mode 3 they are still
        // closed to the flow by the block further down.
        const bool keepMelt = f.EntityType && f.EntityType[e] == 3;
        for (int32_t node : (*f.EntityNodes)[e]) {
            const int32_t m = f.GridToCell[node];
            if (!keepMelt) {
                f.FluidFractionOld[m] = 0.0f;
                f.FluidFraction[m] = 0.0f;
                f.WetFlag[m] = 0;
                f.SolidFraction[m] = 0.0f;
                f.Temperature[node] = air;
            }
            if (SolverRun.RunMode == 3) {
                f.CellState[m] = -1;
                f.U[m] = f.V[m] = f.W[m] = 0.0f;
                // The cell's own U, V and W cover one side in each direction; the opposite sides
                // belong to the neighbours one node, one row and one layer back. All six must be
                // zero, or flow would still pass into the closed cell.
                f.U[f.GridToCell[node - 1]] = 0.0f;
                f.V[f.GridToCell[node - f.IMAX]] = 0.0f;
                f.W[f.GridToCell[node - f.IMAX * f.JMAX]] = 0.0f;
            }
        }
    }
    std::fill(SolverRun.VolumeGateDrained.begin(), SolverRun.VolumeGateDrained.end(), uint8_t{1});
    if (SolverRun.RunMode != 4) TN_RUN(RecordFillFrontCrossings, snapshot.data(), f.FluidFraction);
}

// Computes heat only, with no flow call and no crossing file. Filling and then emptying the void
// entities come before InitFlowFields, so the flow fields are built on the final distribution.
void RunSolidificationOnly() {
    SolidificationPreset(false);
    TN_RUN(SetupEnthalpyCurves);
    TN_RUN(InitProcessModules);
    TN_RUN(SetIniTemp);
    TN_RUN(SetIniProperties);
    InitialFullFill();
    EmptyVoidEntities();
    TN_RUN(InitFlowFields);
    ApplyMtskLimit();
    TN_RUN(ComputeTimeStep);
    // Stalks already due at the start are released before the first step; the later ones are
    // handled in HeatPhaseRecords.
    if (SolverRun.ActiveStalks >= 1 && SolverRun.StalkCount >= 1) ReleaseStalks();
    SolverRun.MicrostructureStep = MicroAlways();
    TN_RUN(SetupSolver);
    SolidificationClears();
    RestartEntry();
    Stamps();
    for (;;) {
        TN_RUN(SpecialModule_First);
        HeatStep();
        FillingModules();
        TracerModules();
        if (SolverRun.FillingFinished == 0 && SolverRun.OutletCount >= 1) TN_RUN(CloseFilledOutlets);
        HeatPhaseRecords(true);
        TN_RUN(UpdateFillingRate);
        if (SolverRun.EndConditionMet == 1) break;
        TN_RUN(ComputeTimeStep);
        SolverRun.MicrostructureStep = MicroAlways();
        Advance();
        TN_RUN(ProcessInterrupt);
    }
    EndSequence(0, true, false);
}

// Cools a filled mould while the melt can still move. Flow stops when HeatOnlyPhase becomes 1, and
// heat then continues alone until the end condition is met.
void RunSolidificationWithFlow() {
    SolidificationPreset(true);
    TN_RUN(SetupEnthalpyCurves);
    TN_RUN(InitProcessModules);
    InitialFullFill();
    TN_RUN(SetIniTemp);
    TN_RUN(SetIniProperties);
    // The crossing file is created before the void entities are emptied, so the crossings
    // of that emptying stay in it.
    CreateCrossingFile();
    EmptyVoidEntities();
    TN_RUN(InitFlowFields);
    // The gates are shut before the boundary conditions are set, so none of them feeds melt into
    // the full mould.
    std::fill(SolverRun.GateActive.begin(), SolverRun.GateActive.end(), uint8_t{0});
    std::fill(SolverRun.VolumeGateActive.begin(), SolverRun.VolumeGateActive.end(), uint8_t{0});
    SurfaceVelocityCondition();
    TN_RUN(BC_D);
    if (SolverRun.FillingFinished == 0 && SolverRun.PressureGateFlag == 1) TN_RUN(ApplyGatePressureBC);
    TN_RUN(Chkfield);
    ApplyMtskLimit();
    TN_RUN(ComputeTimeStep);
    SolverRun.ImplicitViscousStep = 1;
    // The cap comes first because the microstructure step is derived from the capped step: 0.01
    // with weight 10 gives 0.0002.
    if (SolverRun.FeedingFlowOn && SolverRun.FillingFinished == 1) {
        FeedingStepCap();
        SolverRun.MicrostructureStep = MicroAlways();
    } else if (SolverRun.FeedingFlowOn) {
        SolverRun.MicrostructureStep = SolverRun.TimeStep;
    } else {
        SolverRun.MicrostructureStep = MicroByFilling();
    }
    TN_RUN(SetupSolver);
    SolidificationClears();
    RestartEntry();
    ListsAfterRestartEntry();
    Stamps();
    for (;;) {
        SolverRun.StepPasses = 0;
        SolverRun.StepPressureIterations = 0;
        TN_RUN(SpecialModule_First);
        HeatStep();
        if (SolverRun.HeatOnlyPhase == 0) {
            const bool feedingSwitch = SolverRun.FeedingFlowOn && SolverRun.FillingFinished == 1;
            if (feedingSwitch) std::fill(SolverRun.Gravity, SolverRun.Gravity + 3, 0.0f);
            TN_RUN(CalFlow);
            if (SolverRun.FeedingFlowOn) std::copy(SolverRun.SavedGravity, SolverRun.SavedGravity + 3, SolverRun.Gravity);
            TN_RUN(Chkfield);
        }
        SolverRun.HeatRelaxation = 1.0f;
        FillingModules();
        TracerModules();
        if (SolverRun.FillingFinished == 0 && SolverRun.OutletCount >= 1) TN_RUN(CloseFilledOutlets);
        HeatPhaseRecords(true);
        TN_RUN(UpdateFillingRate);
        if (SolverRun.FillingFinished == 1 && SolverRun.ShrinkageOn) RecountShrinkageFillingRate();
        if (SolverRun.EndConditionMet == 1) break;
        TN_RUN(ComputeTimeStep);
        // Caps the step between its computation and its use, so the clock and the microstructure
        // step both take the capped value.
        FeedingStepCap();
        SolverRun.MicrostructureStep = MicroAlways();
        Advance();
        TN_RUN(ProcessInterrupt);
    }
    EndSequence(1, true, false);
}

// ---------------------------------------------------------------------------------------------
// Stalks, recount, pour cycle

void ReleaseStalks() {
    // Empties each stalk whose pressure has ended and tells the others how long they still have.
    // Stalks are numbered from 1, and a released one is skipped from then on.
    const RunFieldViews& f = RunFields;
    for (int32_t r = 1; r <= SolverRun.StalkCount; ++r) {
        RunStalk& s = SolverRun.Stalks[r];
        if (s.active != 1) continue;
        if (SolverRun.SimTime - s.pressureOutTime >= 0.0f) {
            const float T = s.airTemperature - SolverRun.ReferenceTemperature;
            if (f.EntityNodes && s.entity >= 0 && s.entity < static_cast<int32_t>(f.EntityNodes->size())) {
                for (int32_t node : (*f.EntityNodes)[s.entity]) {
                    const int32_t m = f.GridToCell[node];
                    // Only metal still below the critical solid fraction drains. With a limit of
                    // 0.3, a cell at 0.1 is emptied and given the air temperature, while one at
                    // 0.5 stays.
                    if (f.SolidFraction[m] < s.criticalSolidFraction) {
                        f.WetFlag[m] = 0;
                        f.FluidFraction[m] = 0.0f;
                        f.Temperature[node] = T;
                    }
                }
            }
            s.active = 0;
            // When this count reaches 0, the callers stop calling here.
            SolverRun.ActiveStalks -= 1;
        }
        // 1e10 means no release is pending. For a release at 12 seen from time 10 the value is
        // 2.02: the extra 1 % puts the end of such a step just past the release time, not on or
        // before it.
        s.timeToRelease = 1e10f;
        if (s.pressureOutTime > SolverRun.SimTime && s.active == 1)
            s.timeToRelease = (s.pressureOutTime - SolverRun.SimTime) * 1.01f;
    }
}

void RecountShrinkageFillingRate() {
    const RunFieldViews& f = RunFields;
    // Double sums keep small cell volumes from being lost when many are added.
    double melt = 0.0, total = 0.0;
    if (f.CastCount >= 1) SolverRun.FillingRate = 0.0f;
    const int32_t imax = f.IMAX, ijmax = f.IMAX * f.JMAX;
    for (int32_t c = 1; c <= f.CastCount; ++c) {
        const int32_t n = f.CastI[c] + imax * (f.CastJ[c] - 1) + ijmax * (f.CastK[c] - 1);
        const int32_t m = f.GridToCell[n];
        const int32_t e = f.EntityOfNode[n];
        if (f.EntityMaterial[e] != 1) continue;
        const double v = static_cast<double>(f.FluidFraction[m]) * f.CellVolume[m];
        // Melt is first counted everywhere, then taken out of the filling sum for entities outside
        // the cavity. A volume of 2 in an active basin adds 0 to melt and 2 to total; in a volume
        // gate of type 16 it adds 0 to both.
        melt += v;
        total += v;
        const int32_t type = f.EntityType ? f.EntityType[e] : 0;
        if ((type == 5 && SolverRun.BasinActive) || (type == 16 && SolverRun.VolumeGateCount >= 1) ||
            (type == 4 && SolverRun.PlungerCount >= 1) || (type == 7 && SolverRun.FilterCount >= 1) ||
            (type == 13 && SolverRun.StopperCount >= 1))
            melt -= v;
        if (type == 16 && SolverRun.VolumeGateCount >= 1) total -= v;
    }
    // Adding and subtracting can leave a tiny or negative remainder, which is treated as no melt.
    if (melt < 1e-10) melt = 0.0;
    // The small addend avoids a division by zero for an empty cavity. Melt of 45 in a cavity of 50
    // gives 0.9.
    SolverRun.FillingRate = static_cast<float>(melt / (SolverRun.CavityVolume + 1e-10));
    if (SolverRun.FillingRate >= 1.0f) SolverRun.FillingFinished = 1;
    SolverRun.TotalMeltVolume = static_cast<float>(total);
}

void PourCycle(bool transient) {
    const RunFieldViews& f = RunFields;
    const int32_t finished = SolverRun.FillingFinished;
    SolverRun.PourJustStarted = 0;
    // Keeps the smallest step seen so far: after 0.02, 0.005 and 0.01 it is 0.005. The next pour
    // begins with it.
    SolverRun.SmallestStep = std::max(0.0f, std::min(SolverRun.TimeStep, SolverRun.SmallestStep));
    if (finished == 1) {
        const int32_t idx = SolverRun.PourIndex;
        // Past the last listed pour the start is 1e10, a time the run does not reach, so no
        // further pour begins.
        const float start = idx < static_cast<int32_t>(SolverRun.PourStart.size()) ? SolverRun.PourStart[idx] : 1e10f;
        if (SolverRun.SimTime > start) {
            SolverRun.TimeStep = SolverRun.SmallestStep;
            // A pour whose start lies before the previous pour ended starts now, not back in
            // time: the run's clock never goes backwards.
            SolverRun.SimTime = std::max(SolverRun.SimTime, start + SolverRun.SmallestStep);
            SolverRun.PourIndex += 1;
            TN_RUN(InitGateCellsForPouring);
            SolverRun.HeatOnlyPhase = 0;
            SolverRun.FillingFinished = 0;
            SolverRun.FillingEndHandled = 0;
            SolverRun.PourJustStarted = 1;
            if (transient) TN_RUN(Chkfield);
            // PourIndex already points to the next pour, so the one now starting is one less.
            if (SolverRun.SolutesOn) TN_RUN(SetGateSoluteConcentrations, SolverRun.PourIndex - 1);
        }
        return;
    }
    // The bound is the smallest normal float, so in effect the inflow has to be zero. Filling then
    // counts as over even when the rate is below 1.
    if (std::fabs(SolverRun.InflowRate) <= 1.1754944e-38f && SolverRun.PourJustStarted == 0) {
        // Set provisionally: UpdateFillingState may take it back, which is why the flag is tested
        // again before the flow fields are cleared and the gates are shut.
        SolverRun.FillingFinished = 1;
        TN_RUN(UpdateFillingState);
        if (SolverRun.FillingFinished == 1) {
            for (int32_t m = 0; m <= f.NCELL; ++m) {
                f.Pressure[m] = 0.0f;
                f.U[m] = f.V[m] = f.W[m] = 0.0f;
                if (SolverRun.TurbulenceOn && f.EddyViscosity) f.EddyViscosity[m] = 0.0f;
                // Cells that hold melt are marked wet while the velocities are zeroed, so the
                // metal stays in place for the heat phase.
                if (f.CellState[m] >= 0 && f.FluidFraction[m] >= EmptyFractionLimit) f.WetFlag[m] = 1;
                if (SolverRun.CellCenteredSolver && f.CellCenterU) {
                    f.CellCenterU[m] = f.CellCenterV[m] = f.CellCenterW[m] = 0.0f;
                }
            }
        }
        SolverRun.FillingEndHandled = 1;
        if (!transient) SolverRun.SolidificationFlowRejectedFlag = 0;
        if (SolverRun.FillingFinished == 1) {
            std::fill(SolverRun.GateActive.begin(), SolverRun.GateActive.end(), uint8_t{0});
            std::fill(SolverRun.VolumeGateActive.begin(), SolverRun.VolumeGateActive.end(), uint8_t{0});
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Restart header of the cyclic driver

void ReadRestartHeader() {
    // Reads only the start of the restart file, so the cyclic driver knows cycle, event and stage
    // before a loop's RestartEntry opens the file again for the full state.
    const std::string path = ResultFolder + "/" + ProjectName + ".mid";
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw RunFault("The restart file " + path + " cannot be opened: " + std::strerror(errno));
    char tag[6];
    bool ok = std::fread(tag, 1, 6, f) == 6;
    int32_t words[3] = {0, 0, 0};
    // The three cycle words are read only for a cyclic run; otherwise the tag alone has to be
    // present.
    if (ok && SolverRun.CyclicOn) ok = std::fread(words, 4, 3, f) == 3;
    std::fclose(f);
    if (!ok) throw RunFault("The restart file " + path + " is too short for its cycle header.");
    std::memcpy(SolverRun.RestartWriteTag, tag, 6);
    SolverRun.RestartWriteTag[6] = 0;
    if (SolverRun.CyclicOn) {
        // All three words are checked before any is stored. With a cycle count of 5, cycle 6 or 0
        // ends the run; the stage has only the lower bound of 1.
        if (words[0] < 1 || words[0] > SolverRun.CycleCount || words[1] < 1 || words[1] > SolverRun.EventCount ||
            words[2] < 1)
            throw RunFault(FormatC("The restart file's cycle header (cycle %d, event %d, stage %d) does not "
                                   "fit the set-up.",
                                   words[0], words[1], words[2]));
        SolverRun.CurrentCycle = words[0];
        SolverRun.CurrentEvent = words[1];
        SolverRun.StageCount = words[2];
    }
}

} // namespace tn::compute
