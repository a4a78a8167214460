// The cyclic casting driver with its per-cycle reset, and the two cycle step drivers with the
// event scheduler that ends controlled events and clips the step at event ends.
#include "compute/app/runloops.h"

#include "compute/app/runsteps.h"

#include "compute/app/runcontrol.h"
#include "compute/app/solverthread.h"
#include "compute/state/runfault.h"
#include "compute/state/solverstate.h"
#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

namespace tn::compute {

RunPlungerViews RunPlunger;


namespace {

using namespace runsteps;

float CycleOffset() {
    const int32_t c = SolverRun.CurrentCycle - 1;
    return c >= 0 && c < static_cast<int32_t>(SolverRun.CycleEnd.size()) ? SolverRun.CycleEnd[c] : 0.0f;
}

void CycleAdvance() {
    SolverRun.SimTime += SolverRun.TimeStep;
    SolverRun.TotalTime = SolverRun.SimTime + CycleOffset();
    SolverRun.StepCount += 1;
}

bool CastingEventCurrent() {
    const int32_t e = SolverRun.CurrentEvent;
    return e >= 1 && e < static_cast<int32_t>(SolverRun.EventKind.size()) && SolverRun.EventKind[e] == 0;
}

// Casting start step 3 (and the same initialisation when filling starts later).
void CastingEventInits() {
    if (SolverRun.BasinActive) TN_RUN(InitPouringBasin);
    if (SolverRun.PlungerCount >= 1) TN_RUN(InitPlungerInlet);
    if (SolverRun.ParticlesOn) TN_RUN(InitParticles);
}

// Steps 5 to 9 of a cycle step: flow part, tracers, outlets, records, filling bookkeeping.
// Returns true when the end condition holds.
bool CycleStepBody(bool heatOnlyCycle) {
    if (SolverRun.FillingFinished == 0) FlowAndTransport();
    FillingModules();
    TracerModules();
    if (SolverRun.FillingFinished == 0 && SolverRun.OutletCount >= 1) TN_RUN(CloseFilledOutlets);
    HeatPhaseRecords(heatOnlyCycle);
    TN_RUN(UpdateFillingRate);
    return SolverRun.EndConditionMet == 1;
}

// Step 12: the event switch after the time advance. True when a new event began.
bool SwitchEvent() {
    const int32_t e = SolverRun.CurrentEvent;
    if (SolverRun.SimTime < SolverRun.EventEnd[e]) return false;
    if (e < SolverRun.EventCount) {
        SolverRun.CurrentEvent += 1;
        SolverRun.StageCount += 1;
        return true;
    }
    SolverRun.EndTimeReached = 1;
    return false;
}

void SensorNodeFromCell() {
    const RunFieldViews& f = RunFields;
    SolverRun.SensorNode = SolverRun.SensorI + f.IMAX * (SolverRun.SensorJ - 1) + f.IMAX * f.JMAX * (SolverRun.SensorK - 1);
}

void CycleEnd() {
    TN_RUN(CheckDiskSpaceForHistoryResult, 1);
    TN_RUN(WriteHistoryResultFile, SolverRun.CurrentCycle, 0);
    if (SolverRun.ParametricMicroOn) TN_RUN(FinalizeResultInfoFile);
}

// The cycle start shared by both drivers after their own first steps: MT-SK limit, first
// time step, microstructure step, set-up, advance, clears, crossing file, restart.
void CycleClears() {
    SolverRun.PressureIterationTotal = 0;
    SolverRun.HeatIterationTotal = 0;
    SolverRun.SolidificationDone = 0;
    SolverRun.EndTimeReached = 0;
    SolverRun.EndTemperatureReached = 0;
    SolverRun.SolidifiedFraction = 0.0f;
    SolverRun.FillEndTime = 0.0f;
}

} // namespace

void ScheduleEvents() {
    const int32_t e = SolverRun.CurrentEvent;
    const float t = SolverRun.SimTime;
    bool endsNow = false;
    switch (SolverRun.EventControl[e]) {
    case 7: {
        const float temp = RunFields.Temperature[SolverRun.SensorNode] + SolverRun.ReferenceTemperature;
        const float target = SolverRun.EventControlValue[e];
        if (SolverRun.EventControlSense[e] == 1) endsNow = target > temp;
        else if (SolverRun.EventControlSense[e] == 2) endsNow = temp > target;
        break;
    }
    case 2: endsNow = SolverRun.SolidifiedFraction >= SolverRun.EventControlValue[e] || SolverRun.SolidificationDone == 1; break;
    default: break;
    }
    if (endsNow) {
        SolverRun.EventEnd[e] = t;
        for (int32_t m = e + 1; m <= SolverRun.EventCount && SolverRun.EventControl[m] == 0; ++m)
            SolverRun.EventEnd[m] = SolverRun.EventEnd[m - 1] + SolverRun.EventDuration[m];
    }
    const float E = SolverRun.EventEnd[e], S = SolverRun.EventEnd[e - 1];
    if (t + SolverRun.TimeStep > E) {
        const bool nextIsCasting = e < SolverRun.EventCount && SolverRun.EventKind[e + 1] == 0;
        const float fr = nextIsCasting ? 0.999999f : 0.999f;
        const float m = S + fr * (E - S);
        float d;
        if (t >= m) d = e == SolverRun.EventCount ? E - t : 2.0f * (E - t);
        else d = (E + m) / 2.0f - t;
        // Short of the event's end the clipped step must still move the clock: late in a
        // cycle 1e-10 s is below the spacing of single-precision times and the event would
        // never end. An event ended at t switches with the tiny step.
        float least = 1e-10f;
        if (t < E) least = std::max(least, std::nextafter(t, 2.0f * t + 1.0f) - t);
        SolverRun.TimeStep = std::min(std::max(least, d), std::max(SolverRun.TimeStep, least));
    }
}

void RunCastingCycle() {
    SolverRun.CurrentEvent = 1;
    SolverRun.SimTime = 0.0f;
    SolverRun.FillingEndHandled = 0;
    TN_RUN(SetupEnthalpyCurves);
    TN_RUN(InitProcessModules);
    SolverRun.FillingStarted = 0;
    if (CastingEventCurrent()) {
        SolverRun.FillingStarted = 1;
        CastingEventInits();
    }
    InitialFieldsAndStep();
    CycleAdvance();
    CycleClears();
    SolverRun.FillingFinished = 0;
    SolverRun.FillingRate = 0.0f;
    CreateCrossingFile();
    RestartEntry();

    for (;;) {
        SolverRun.StepPasses = 0;
        SolverRun.StepPressureIterations = 0;
        const int32_t e = SolverRun.CurrentEvent;
        if (SolverRun.EventKind[e] == 8) {
            SolverRun.HeatOnlyPhase = 1;
            SolverRun.FillingFinished = 1;
            SolverRun.FillingEndHandled = 1;
            SolverRun.FlowFieldsCleared = 1;
        }
        if (!SolverRun.FillingStarted && CastingEventCurrent()) {
            SolverRun.FillingStarted = 1;
            SolverRun.HeatTimeWeight = std::min(SolverRun.HeatTimeWeightSetting, 0.9f);
            SolverRun.SimTime -= SolverRun.TimeStep;
            SolverRun.TotalTime -= SolverRun.TimeStep;
            SolverRun.HeatOnlyPhase = 0;
            SolverRun.FillingFinished = 0;
            TN_RUN(ComputeTimeStep);
            SolverRun.SimTime += SolverRun.TimeStep;
            SolverRun.TotalTime += SolverRun.TimeStep;
            TN_RUN(InitGateCellsForPouring);
            CastingEventInits();
            TN_RUN(SetInitMatFlg);
            const RunFieldViews& f = RunFields;
            const bool plungerFill = SolverRun.PlungerCount >= 1 && SolverRun.PlungerMode == 1;
            const bool basinFill = SolverRun.BasinActive && (SolverRun.BasinMode == 1 || SolverRun.BasinMode == 2);
            if ((plungerFill || basinFill) && f.CastI) {
                const float t = (plungerFill ? SolverRun.PlungerMeltTemperature : SolverRun.CastInitialTemperature) -
                                SolverRun.ReferenceTemperature;
                const int32_t imax = f.IMAX, ijmax = f.IMAX * f.JMAX;
                for (int32_t c = 1; c <= f.CastCount; ++c) {
                    const int32_t n = f.CastI[c] + imax * (f.CastJ[c] - 1) + ijmax * (f.CastK[c] - 1);
                    if (f.FluidFraction[f.GridToCell[n]] >= EmptyFractionLimit) f.Temperature[n] = t;
                }
            }
            TN_RUN(SetIniProperties);
        }
        TN_RUN(SpecialModule_First);
        TN_RUN(HeatWSC);
        if (CycleStepBody(false)) break;
        TN_RUN(ComputeTimeStep);
        ScheduleEvents();
        SolverRun.MicrostructureStep = SolverRun.FillingFinished == 1 ? 0.2f * SolverRun.TimeStep / SolverRun.HeatTimeWeight : SolverRun.TimeStep;
        CycleAdvance();
        SwitchEvent();
        TN_RUN(ProcessInterrupt);
    }
    CycleEnd();
    TN_RUN(RunBackPressureTool, SolverRun.CurrentCycle);
}

namespace {

void InstantFill() {
    const RunFieldViews& f = RunFields;
    SolverRun.FillingRate = 1.0f;
    if (SolverRun.BasinActive && f.CastI) {
        double volume = 0.0;
        const int32_t imax = f.IMAX, ijmax = f.IMAX * f.JMAX;
        for (int32_t c = 1; c <= f.CastCount; ++c) {
            const int32_t n = f.CastI[c] + imax * (f.CastJ[c] - 1) + ijmax * (f.CastK[c] - 1);
            const int32_t e = f.EntityOfNode[n];
            if (f.EntityType && f.EntityType[e] == 5) volume += f.CellVolume[f.GridToCell[n]];
        }
        TN_RUN(FillPouringBasin, static_cast<float>(volume));
        TN_RUN(AdjustPouringBasinVolume);
        TN_RUN(CloseBasinGateFaces);
        std::copy(f.FluidFraction, f.FluidFraction + f.NCELL + 1, f.FluidFractionOld);
    }
    if (SolverRun.PlungerCount >= 1) TN_RUN(InitPlungerInletVariant);
}

} // namespace

void RunHeatOnlyCycle() {
    SolverRun.CurrentEvent = 1;
    SolverRun.HeatOnlyPhase = 1;
    SolverRun.FillingFinished = 1;
    SolverRun.FillingEndHandled = 1;
    SolverRun.FlowFieldsCleared = 1;
    SolverRun.InflowRate = 0.0f;
    SolverRun.SimTime = 0.0f;
    TN_RUN(SetupEnthalpyCurves);
    TN_RUN(InitProcessModules);
    SolverRun.InstantFillDone = 0;
    if (CastingEventCurrent()) {
        InstantFill();
        TN_RUN(SetIniTemp);
        TN_RUN(SetIniProperties);
        InitialFullFill();
        EmptyVoidEntities();
        SolverRun.InstantFillDone = 1;
    } else {
        TN_RUN(SetIniTemp);
        TN_RUN(SetIniProperties);
    }
    TN_RUN(InitFlowFields);
    if (SolverRun.MtskOn) SolverRun.HeatTimeWeight = std::min(SolverRun.HeatTimeWeight, 10.0f);
    TN_RUN(ComputeTimeStep);
    if (SolverRun.ActiveStalks >= 1 && SolverRun.StalkCount >= 1) ReleaseStalks();
    SolverRun.MicrostructureStep = 0.2f * SolverRun.TimeStep / SolverRun.HeatTimeWeight;
    TN_RUN(SetupSolver);
    SolverRun.SimTime += SolverRun.TimeStep;
    SolverRun.StepCount = 1;
    SolverRun.TotalTime = SolverRun.SimTime + CycleOffset();
    CycleClears();
    SolverRun.FillingFinished = 1;
    RestartEntry();

    for (;;) {
        SolverRun.StepPasses = 0;
        SolverRun.StepPressureIterations = 0;
        if (CastingEventCurrent() && !SolverRun.InstantFillDone) {
            InstantFill();
            TN_RUN(SetInitMatFlg);
            TN_RUN(SetIniTemp);
            TN_RUN(SetIniProperties);
            InitialFullFill();
            EmptyVoidEntities();
            SolverRun.InstantFillDone = 1;
        }
        TN_RUN(SpecialModule_First);
        TN_RUN(HeatWSC);
        if (CycleStepBody(true)) break;
        TN_RUN(ComputeTimeStep);
        ScheduleEvents();
        SolverRun.MicrostructureStep = 0.2f * SolverRun.TimeStep / SolverRun.HeatTimeWeight;
        CycleAdvance();
        if (SwitchEvent() && SolverRun.EventControl[SolverRun.CurrentEvent] == 7) SensorNodeFromCell();
        TN_RUN(ProcessInterrupt);
    }
    CycleEnd();
}

void UpdateCastCellVolumes() {
    const RunFieldViews& f = RunFields;
    const int32_t imax = f.IMAX, jmax = f.JMAX, kmax = f.KMAX, ijmax = f.IMAX * f.JMAX;
#pragma omp parallel for schedule(static) if (f.NGRID >= 4096)
    for (int32_t k = 2; k <= kmax - 1; ++k)
        for (int32_t j = 2; j <= jmax - 1; ++j)
            for (int32_t i = 2; i <= imax - 1; ++i) {
                const int32_t node = i + imax * (j - 1) + ijmax * (k - 1);
                if (f.EntityMaterial[f.EntityOfNode[node]] != 1) continue;
                const int32_t c = f.GridToCell[node];
                f.CellVolume[c] = f.Dz[k] * f.Dy[j] * f.Dx[i] * (f.OpenVolume ? f.OpenVolume[c] : 1.0f);
            }
}

void ResetPlungerForCycle() {
    const RunFieldViews& f = RunFields;
    const RunPlungerViews& p = RunPlunger;
    const auto& nodes = *f.EntityNodes;
    auto listOf = [&nodes](int32_t e) -> const std::vector<int32_t>* {
        return e >= 0 && e < static_cast<int32_t>(nodes.size()) ? &nodes[e] : nullptr;
    };
    auto materialAt = [&](int32_t node) { return f.EntityMaterial[f.EntityOfNode[node]]; };
    if (const auto* sleeve = listOf(p.SleeveEntity)) {
        for (int32_t node : *sleeve) {
            if (f.EntityOfNode[node] == p.PistonEntity || materialAt(node) == 5) {
                f.EntityOfNode[node] = p.SleeveEntity;
                f.CellState[f.GridToCell[node]] = 1;
            }
        }
    }
    const auto* piston = listOf(p.PistonEntity);
    if (p.PistonFlag == 1 && piston && !piston->empty())
        for (int32_t node : *piston)
            if (materialAt(node) == 5) f.EntityOfNode[node] = p.PistonEntity;
    for (int32_t r : p.RelatedEntities) {
        const auto* list = listOf(r);
        if (!list || f.EntityMaterial[r] != 1) continue;
        for (int32_t node : *list)
            if (f.EntityOfNode[node] == p.PistonEntity) {
                f.EntityOfNode[node] = r;
                f.CellState[f.GridToCell[node]] = 1;
            }
    }
    UpdateCastCellVolumes();
    if (SolverRun.RunMode != 4 && !p.FaceNodeBase.empty()) {
        const int d = SolverRun.PlungerFaceDirection;
        const int sign = (d == 1 || d == 3 || d == 5) ? -1 : 1;
        const int32_t stride = (d == 1 || d == 2) ? 1 : (d == 3 || d == 4) ? f.IMAX : f.IMAX * f.JMAX;
        const int32_t count = (d == 1 || d == 2) ? f.IMAX : (d == 3 || d == 4) ? f.JMAX : f.KMAX;
        auto nodeAt = [&](std::size_t c, int32_t index) {
            return p.FaceNodeBase[c] + (stride == 1 ? index : (index - 1) * stride);
        };
        for (int32_t n = 1;; ++n) {
            bool found = false;
            for (std::size_t c = 0; c < p.FaceNodeBase.size(); ++c) {
                const int32_t to = p.PistonSideIndex[c] + sign * n, from = p.FaceSideIndex[c] + sign * n;
                if (to < 1 || to > count || from < 1 || from > count) continue;
                const int32_t target = nodeAt(c, to);
                if (f.EntityOfNode[target] != p.PistonEntity) continue;
                f.Temperature[target] = f.Temperature[nodeAt(c, from)];
                found = true;
            }
            if (!found) break;
        }
    }
    if (f.VolumeGates)
        for (std::size_t g = 1; g < f.VolumeGates->size(); ++g) {
            const int32_t e = (*f.VolumeGates)[g].entity;
            if (const auto* list = listOf(e))
                for (int32_t node : *list) f.EntityOfNode[node] = e;
        }
}

namespace {

// The flow state of the next cycle: melt, velocities and pressure cleared, the cast cells
// open and wet again; temperatures carry over.
void ResetCycleFlowState() {
    const RunFieldViews& f = RunFields;
    SolverRun.CavityVolume = 0.0f;
    for (int32_t node = 1; node <= f.NGRID; ++node) {
        int32_t n = f.GridToCell[node];
        if (n < 0 || n > f.NCELL) n = 0;
        f.FluidFraction[n] = 0.0f;
        if (f.FluidFractionOld) f.FluidFractionOld[n] = 0.0f;
        if (f.FluidFractionWork) f.FluidFractionWork[n] = 0.0f;
        f.U[n] = f.V[n] = f.W[n] = 0.0f;
        if (f.UPred) f.UPred[n] = f.VPred[n] = f.WPred[n] = 0.0f;
        if (SolverRun.CellCenteredSolver && f.CellCenterU) f.CellCenterU[n] = f.CellCenterV[n] = f.CellCenterW[n] = 0.0f;
        f.Pressure[n] = 0.0f;
        if (f.EntityMaterial[f.EntityOfNode[node]] == 1) {
            f.CellState[n] = 1;
            f.SolidFraction[n] = 0.0f;
            f.WetFlag[n] = 1;
            SolverRun.CavityVolume += f.CellVolume[n];
        }
    }
    SolverRun.FillingRate = 0.0f;
    SolverRun.SolidifiedFraction = 0.0f;
    SolverRun.StepCount = 0;
    std::copy(SolverRun.SavedGravity, SolverRun.SavedGravity + 3, SolverRun.Gravity);
    SolverRun.FillingFinished = 0;
    SolverRun.SolidificationDone = 0;
    SolverRun.EndTimeReached = 0;
    SolverRun.EndTemperatureReached = 0;
    SolverRun.EndConditionMet = 0;
    SolverRun.HeatOnlyPhase = 0;
    SolverRun.FillEndTime = 1e10f;
    SolverRun.OutletOutflow = 0.0f;
    SolverRun.TimeStep = 1e10f;
    SolverRun.HeatTimeWeight = std::min(SolverRun.HeatTimeWeightSetting, 0.9f);
}

} // namespace

void RunCyclicCasting() {
    SolverRun.StartStamp = SolverRun.EndStamp = NowStamp();
    SolverRun.CurrentCycle = 1;
    SolverRun.StageCount = 1;
    if (SolverRun.RestartRun == 1) ReadRestartHeader();
    if (SolverRun.CycleEnd.size() < static_cast<std::size_t>(SolverRun.CycleCount + 1)) SolverRun.CycleEnd.resize(SolverRun.CycleCount + 1, 0.0f);
    for (;;) {
        const int32_t c = SolverRun.CurrentCycle;
        SolverRun.RunMode = c < static_cast<int32_t>(SolverRun.CycleRunMode.size()) ? SolverRun.CycleRunMode[c] : 0;
        std::fill(SolverRun.EventFlags.begin(), SolverRun.EventFlags.end(), 0);
        if (SolverRun.RunMode == 4) RunHeatOnlyCycle();
        if ((c < static_cast<int32_t>(SolverRun.CycleRunMode.size()) ? SolverRun.CycleRunMode[c] : 0) == 5) RunCastingCycle();
        SolverRun.CycleEnd[c] = SolverRun.CycleEnd[c - 1] + SolverRun.EventEnd[SolverRun.EventCount];
        TN_RUN(AppendRunLog, FormatC(" \n ===== End of %d / %d Cycle ==== \n", c, SolverRun.CycleCount));
        if (c >= SolverRun.CycleCount) break;
        SolverRun.StageCount += 1;
        SolverRun.CurrentCycle = c + 1;
        SolverRun.RestartRun = 0;
        RestartRun = 0;
        if (SolverRun.PlungerCount >= 1) {
            const std::size_t next = static_cast<std::size_t>(SolverRun.CurrentCycle);
            SolverRun.RunMode = next < SolverRun.CycleRunMode.size() ? SolverRun.CycleRunMode[next] : 0;
            TN_RUN(ResetPlungerForCycle);
        }
        TN_RUN(InitGateCells);
        TN_RUN(InitCellStates);
        ResetCycleFlowState();
        TN_RUN(ResetCycleExtras);
    }
    SolverRun.EndStamp = NowStamp();
    if (SolverRun.ProgressWritten == 0) {
        SolverRun.SaveNowFlag = 1;
        ProgressResultMarker = 1;
        TN_RUN(CheckDiskSpaceForProgressResult, 2);
        TN_RUN(PrintTQRVer010002, 0);
    }
}

} // namespace tn::compute
