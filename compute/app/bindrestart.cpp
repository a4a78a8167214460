// The restart file's module records over the live state of their modules (bindrestart.h).
//
// | record             | live state                                                        |
// |--------------------|-------------------------------------------------------------------|
// | CycleStages        | the cycle heat's own re-insertion flags (shared, not copied)      |
// | GateParams         | values 0..14 of every gate record of the flow stage               |
// | GateOpen           | the gate-open bytes of the gate set-up, the flow gates, the loops |
// | Rotation           | tilting speed, angular velocity, end latch; gravity               |
// | ChannelThermostats | the thermostat state (Active[2]) of sensor-controlled channels    |
// | Microstructure     | the MT-SK sub-step the loops hand the next heat step              |
// | Stalks             | active stalks, each stalk's release flag and time to release      |
// | GateEntities       | each volume gate's inflow switch (1) and end-of-filling flag (2)  |
// | Plunger            | the piston's motion and the rear columns of its channel           |
// | Stoppers           | each stopper's opening threshold and open flag                    |
// | EntityFills        | per cast entity: was-full latch, inflow rate, volume, melt        |
// | AdditionalPours    | next pour, pour just started, smallest step, the pours' starts    |
// | BackPressure       | the gas regions: count, pressures, void volumes, region of cells  |
// | FlowTracing        | the tracer fields the flow-tracing set-up laid down               |
// | Centrifugal        | angle, speed, ω, pouring flag and timer, gate direction; gravity  |
// | ShrinkageVolume    | the pockets: count, labels, shrinkage and melt tables, result     |
// | Exotherm           | every exothermic record's ignition time per node                  |
//
// Centrifugal words (B27, four bytes each): 0 angle turned (rad), 1 speed (rad/s), 2..4 ω,
// 5 pouring active (1) plus 2 when the pouring stream's mask is clear (int), 6 pouring stop
// timer (s), 7..9 the direction to the first static gate. A volume gate's open word (B19) is 1 while it pours, plus 2 once filling has ended.
// Stalks (B17): the state word is the count of stalks still pressurised; per stalk the time to
// its release (the time-step limit it sets) and its pressurised flag.
//
// The secondary physics' records (oxide, core gas, air entrapment, particle and chill tracing,
// and erosion, misrun, thermal stress and sand tracing, which only the modules' segment after
// B36 carries) are bound in bindsecondary.cpp; the pouring basin's words are laid out beside
// its binding to the run (bindbasin.cpp).
#include "compute/app/bindrestart.h"

#include "compute/app/bindheat.h"
#include "compute/app/bindbasin.h"
#include "compute/app/bindprocess.h"
#include "compute/app/bindsecondary.h"
#include "compute/app/runloops.h"
// Before the flow fields, whose outlet rows share the name of the outlet record type.
#include "compute/state/processfields.h"
#include "compute/fill/fillstate.h"
#include "compute/fill/gatecells.h"
#include "compute/flow/flowfields.h"
#include "compute/flow/flowstage.h"
#include "compute/heat/cycleheat.h"
#include "compute/heat/farmould.h"
#include "compute/init/flowinit.h"
#include "compute/init/flowtracing.h"
#include "compute/init/pourinit.h"
#include "compute/input/inputstate.h"
#include "compute/modules/solidmodules.h"
#include "compute/output/outputstate.h"
#include "compute/state/fieldstore.h"
#include "platform/base/numfmt.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace tn::compute {

namespace {

constexpr char kFarMouldTag[4] = {'F', 'A', 'R', 'M'};

std::size_t Slots(int n) {
    return static_cast<std::size_t>(std::max(n, 0)) + 1;
}

template <class T> uint32_t Word(T v) {
    static_assert(sizeof(T) == 4);
    uint32_t w;
    std::memcpy(&w, &v, 4);
    return w;
}
float FloatOf(uint32_t w) {
    float v;
    std::memcpy(&v, &w, 4);
    return v;
}

[[noreturn]] void Refuse(RestartRecord r, const std::string& why) {
    OutputFail("Restart file: the state of the " + std::string(RestartRecordOf(r).module) + " module " + why +
               "; the run does not resume.");
}

// Storage of records the modules keep in another form.
struct Store {
    const InputState* input = nullptr; // the run's, from BindRestartRecords
    std::vector<float> pocketShrinkage, pocketMelt;
    bool staticGateNoted = false;
} S;

// ---- Cyclic casting: the die-close stages' re-insertion flags ---------------------------------

void ShareCycleStages() {
    Out.R.StageReinsertDone = &RunCycleHeat().StageReinsertDone;
}

void RestoreCycleStages() {
    ShareCycleStages();
    // Files before "010010" do not say which die-close stages of the cycle have re-inserted
    // their inserts; that matters only when the cycle re-inserts some.
    if (std::strncmp(Out.RestartFileVersion, "010010", 6) < 0 && RunCycleHeat().RemovedEntityCount >= 1)
        Refuse(RestartRecord::CycleStages, "(its die-close re-insertions) is not in this older restart file");
}

// ---- Gates -------------------------------------------------------------------------------------

int FlowGateCount() {
    return std::min(Out.GateCount, GateFlow.Gates ? GateFlow.GateCount : 0);
}

void SaveGateParams() {
    auto& p = Out.R.GateParams;
    p.assign(static_cast<std::size_t>(std::max(Out.GateCount, 0)) * 15, 0u);
    for (int g = 1; g <= FlowGateCount(); ++g)
        for (int q = 0; q < 15; ++q) p[static_cast<std::size_t>(g - 1) * 15 + q] = Word(GateFlow.Gates[g].Record[q]);
}

void RestoreGateParams() {
    const auto& p = Out.R.GateParams;
    for (int g = 1; g <= FlowGateCount() && static_cast<std::size_t>(g) * 15 <= p.size(); ++g)
        for (int q = 0; q < 15; ++q) GateFlow.Gates[g].Record[q] = FloatOf(p[static_cast<std::size_t>(g - 1) * 15 + q]);
}

void SaveGateOpen() {
    auto& open = Out.R.GateOpen;
    open.assign(Slots(Out.GateCount), 1);
    for (std::size_t g = 1; g < open.size() && g < GateOpen.size(); ++g) open[g] = GateOpen[g];
}

void RestoreGateOpen() {
    const auto& open = Out.R.GateOpen;
    if (GateOpen.size() < open.size()) GateOpen.resize(open.size(), 1);
    for (std::size_t g = 1; g < open.size(); ++g) {
        GateOpen[g] = open[g];
        if (static_cast<int>(g) <= FlowGateCount()) GateFlow.Gates[g].Open = open[g];
        if (g < SolverRun.GateActive.size()) SolverRun.GateActive[g] = open[g];
    }
}

// ---- Tilting -----------------------------------------------------------------------------------

void SaveRotation() {
    auto& r = Out.R;
    r.RotationSpeed = Proc.RotationSpeed;
    std::copy(Proc.AngularVelocity, Proc.AngularVelocity + 3, r.AngularVelocity);
    r.RotationDone = Proc.RotationDone;
}

// The gravity the mould's motion has turned so far (in the file with tilting and with
// centrifugal casting).
void RestoreGravity() {
    std::copy(Out.Gravity, Out.Gravity + 3, SolverRun.Gravity);
    std::copy(Out.Gravity, Out.Gravity + 3, Proc.Gravity);
}

void RestoreRotation() {
    const auto& r = Out.R;
    Proc.RotationSpeed = r.RotationSpeed;
    std::copy(r.AngularVelocity, r.AngularVelocity + 3, Proc.AngularVelocity);
    Proc.RotationDone = r.RotationDone;
    Proc.RotationAngle = Out.RotationAngle;
    RestoreGravity();
}

// ---- Cooling channels ----------------------------------------------------------------------------

// Channel c's thermostat state, or null for a channel that keeps none.
int32_t* Thermostat(int c) {
    HeatChannels& ch = RunHeatModel().Ch;
    if (!ch.Records || c >= static_cast<int>(ch.Records->size())) return nullptr;
    ChannelRecord& r = (*ch.Records)[static_cast<std::size_t>(c)];
    if (r.Control != 3) return nullptr;
    if (r.Active.size() < 3) r.Active.resize(3, 0);
    return &r.Active[2];
}

void SaveChannelThermostats() {
    auto& t = Out.R.ChannelThermostat;
    t.assign(Slots(Out.ChannelCount), 0);
    for (int c = 1; c <= Out.ChannelCount; ++c)
        if (const int32_t* s = Thermostat(c)) t[static_cast<std::size_t>(c)] = *s;
}

void RestoreChannelThermostats() {
    const auto& t = Out.R.ChannelThermostat;
    for (int c = 1; c <= Out.ChannelCount && static_cast<std::size_t>(c) < t.size(); ++c) {
        int32_t* s = Thermostat(c);
        const int32_t v = t[static_cast<std::size_t>(c)];
        if (s == nullptr) continue;
        if (v != 0 && v != 1)
            Refuse(RestartRecord::ChannelThermostats, FormatC("(channel %d's thermostat state %d) does not fit", c, v));
        *s = v;
    }
}

// ---- MT-SK microstructure ------------------------------------------------------------------------

void SaveMicrostructure() {
    Out.R.MicroSubStep = SolverRun.MicrostructureStep;
}
void RestoreMicrostructure() {
    SolverRun.MicrostructureStep = Out.R.MicroSubStep;
}

// ---- Stalks --------------------------------------------------------------------------------------

void SaveStalks() {
    auto& r = Out.R;
    r.StalkState = SolverRun.ActiveStalks;
    r.StalkPressureOutTime.assign(Slots(Out.StalkCount), 0.0f);
    r.StalkPressureOutFlag.assign(Slots(Out.StalkCount), 0);
    for (int s = 1; s <= Out.StalkCount && static_cast<std::size_t>(s) < SolverRun.Stalks.size(); ++s) {
        r.StalkPressureOutTime[static_cast<std::size_t>(s)] = SolverRun.Stalks[static_cast<std::size_t>(s)].timeToRelease;
        r.StalkPressureOutFlag[static_cast<std::size_t>(s)] = SolverRun.Stalks[static_cast<std::size_t>(s)].active;
    }
}

void RestoreStalks() {
    const auto& r = Out.R;
    int active = 0;
    for (int s = 1; s <= Out.StalkCount && static_cast<std::size_t>(s) < SolverRun.Stalks.size(); ++s) {
        const int32_t flag = r.StalkPressureOutFlag[static_cast<std::size_t>(s)];
        if (flag != 0 && flag != 1) Refuse(RestartRecord::Stalks, FormatC("(stalk %d's flag %d) does not fit", s, flag));
        RunStalk& st = SolverRun.Stalks[static_cast<std::size_t>(s)];
        st.active = flag;
        st.timeToRelease = r.StalkPressureOutTime[static_cast<std::size_t>(s)];
        active += flag;
    }
    if (r.StalkState != active)
        Refuse(RestartRecord::Stalks, FormatC("(%d stalks pressurised, %d flags set) does not fit", r.StalkState, active));
    SolverRun.ActiveStalks = active;
}

// ---- Volume gates --------------------------------------------------------------------------------

void SaveGateEntities() {
    auto& open = Out.R.GateEntityOpen;
    open.assign(Slots(Out.GateEntityCount), 0);
    const auto& on = GateSetup.VolGateInflowOn;
    const auto& ended = GateSetup.VolGateEndFlag;
    for (int r = 1; r <= Out.GateEntityCount; ++r) {
        const std::size_t q = static_cast<std::size_t>(r);
        open[q] = static_cast<int16_t>((q < on.size() && on[q] != 0 ? 1 : 0) | (q < ended.size() && ended[q] != 0 ? 2 : 0));
    }
}

void RestoreGateEntities() {
    const auto& open = Out.R.GateEntityOpen;
    auto& on = GateSetup.VolGateInflowOn;
    auto& ended = GateSetup.VolGateEndFlag;
    on.resize(std::max(on.size(), Slots(Out.GateEntityCount)), 0);
    ended.resize(std::max(ended.size(), Slots(Out.GateEntityCount)), 0);
    for (int r = 1; r <= Out.GateEntityCount; ++r) {
        const std::size_t q = static_cast<std::size_t>(r);
        const int16_t w = open[q];
        if (w < 0 || w > 3) Refuse(RestartRecord::GateEntities, FormatC("(volume gate %d's flags %d) does not fit", r, w));
        on[q] = w & 1;
        ended[q] = (w & 2) ? 1 : 0;
        if (r <= VolumeGates.Count && VolumeGates.Gates) {
            VolumeGates.Gates[r].InflowOn = on[q];
            VolumeGates.Gates[r].EndFlag = ended[q];
        }
        if (q < SolverRun.VolumeGateActive.size()) SolverRun.VolumeGateActive[q] = static_cast<uint8_t>(on[q]);
    }
}

// ---- Plunger -------------------------------------------------------------------------------------

void SavePlunger() {
    SavePlungerMotion(Out.R.PlungerState, Out.R.PlungerChannelCells, Out.R.PlungerChannelValues);
}
void RestorePlunger() {
    RestorePlungerMotion(Out.R.PlungerState, Out.R.PlungerChannelCells, Out.R.PlungerChannelValues);
}

// ---- Stoppers ------------------------------------------------------------------------------------

int StopperCount() {
    return std::max(0, static_cast<int>(Entities.Stoppers.size()) - 1);
}

void SaveStoppers() {
    auto& r = Out.R;
    r.StopperOpening.assign(Slots(Out.StopperCount), 0.0f);
    r.StopperOpened.assign(Slots(Out.StopperCount), 0);
    for (int s = 1; s <= std::min(Out.StopperCount, StopperCount()); ++s) {
        const ProcessStopperRecord& st = Entities.Stoppers[static_cast<std::size_t>(s)];
        r.StopperOpening[static_cast<std::size_t>(s)] = st.Threshold;
        r.StopperOpened[static_cast<std::size_t>(s)] = st.Open;
    }
}

void RestoreStoppers() {
    const auto& r = Out.R;
    for (int s = 1; s <= std::min(Out.StopperCount, StopperCount()); ++s) {
        ProcessStopperRecord& st = Entities.Stoppers[static_cast<std::size_t>(s)];
        const float at = r.StopperOpening[static_cast<std::size_t>(s)];
        const int32_t open = r.StopperOpened[static_cast<std::size_t>(s)];
        // The stopper opened by the set-up's rule; a file that opened it by another rule
        // belongs to another set-up.
        if (at != st.Threshold)
            Refuse(RestartRecord::Stoppers,
                   FormatC("(stopper %d opens at %g in the restart file, at %g in the set-up) does not fit", s,
                           static_cast<double>(at), static_cast<double>(st.Threshold)));
        if (open != 0 && open != 1)
            Refuse(RestartRecord::Stoppers, FormatC("(stopper %d's open flag %d) does not fit", s, open));
        st.Open = open;
    }
    // The restored cells already hold what the stoppers' states made of them: the next step
    // applies only a change.
    Entities.StoppersInitialised = 1;
}

// ---- Cast entities' fill bookkeeping -------------------------------------------------------------

bool CastEntityWithCells(int e) {
    return Out.EntityMaterial && Out.EntityMaterial[e] == 1 && static_cast<std::size_t>(e) < Fill.Entities.size() &&
           !Fill.Entities[static_cast<std::size_t>(e)].Nodes.empty();
}

void SizeEntityFills() {
    auto& r = Out.R;
    r.EntityCellCount.assign(Slots(Out.EntityCount), 0);
    r.EntityFills.resize(Slots(Out.EntityCount));
    for (int e = 1; e <= Out.EntityCount; ++e)
        if (CastEntityWithCells(e))
            r.EntityCellCount[static_cast<std::size_t>(e)] =
                static_cast<int32_t>(Fill.Entities[static_cast<std::size_t>(e)].Nodes.size());
}

void SaveEntityFills() {
    SizeEntityFills();
    for (int e = 1; e <= Out.EntityCount; ++e) {
        if (!CastEntityWithCells(e)) continue;
        const EntityRecord& live = Fill.Entities[static_cast<std::size_t>(e)];
        auto& ef = Out.R.EntityFills[static_cast<std::size_t>(e)];
        ef.marker = live.WasFull;
        ef.value = live.InflowRate;
        ef.castVolume = live.Volume;
        ef.meltVolume = live.MeltVolume;
        ef.marks.assign(live.Nodes.size(), 0); // the entity keeps no per-cell marks
    }
}

void RestoreEntityFills() {
    // Files before "010011" do not hold it; the entities then keep what the set-up gave them.
    if (std::strncmp(Out.RestartFileVersion, "010011", 6) < 0) return;
    for (int e = 1; e <= Out.EntityCount; ++e) {
        if (!CastEntityWithCells(e)) continue;
        EntityRecord& live = Fill.Entities[static_cast<std::size_t>(e)];
        const auto& ef = Out.R.EntityFills[static_cast<std::size_t>(e)];
        if (ef.marker != 0 && ef.marker != 1)
            Refuse(RestartRecord::EntityFills, FormatC("(entity %d's full flag %d) does not fit", e, ef.marker));
        live.WasFull = static_cast<int8_t>(ef.marker);
        live.InflowRate = ef.value;
        live.Volume = ef.castVolume;
        live.MeltVolume = ef.meltVolume;
    }
}

// ---- Additional pours ----------------------------------------------------------------------------

void SaveAdditionalPours() {
    const RunWords& run = SolverRun;
    auto& st = Out.R.AdditionalPourState;
    st[0] = static_cast<uint32_t>(run.PourIndex);
    st[1] = static_cast<uint32_t>(run.PourJustStarted);
    st[2] = 0;
    st[3] = static_cast<uint32_t>(Out.AdditionalPourCount);
    st[4] = Word(run.SmallestStep);
    auto& table = Out.R.AdditionalPourTable;
    table.assign(Slots(Out.AdditionalPourCount), 0.0f);
    for (std::size_t p = 1; p < table.size() && p < run.PourStart.size(); ++p) table[p] = run.PourStart[p];
}

void RestoreAdditionalPours() {
    const auto& st = Out.R.AdditionalPourState;
    RunWords& run = SolverRun;
    const int32_t next = static_cast<int32_t>(st[0]);
    if (next < 1 || next > Out.AdditionalPourCount + 1)
        Refuse(RestartRecord::AdditionalPours,
               FormatC("(next pour %d of %d) does not fit", next, Out.AdditionalPourCount));
    if (static_cast<int32_t>(st[3]) != Out.AdditionalPourCount)
        Refuse(RestartRecord::AdditionalPours,
               FormatC("(%d pours in the restart file, %d in the set-up) does not fit", static_cast<int32_t>(st[3]),
                       Out.AdditionalPourCount));
    run.PourIndex = next;
    run.PourJustStarted = static_cast<int32_t>(st[1]);
    run.SmallestStep = FloatOf(st[4]);
}

// ---- Back pressure -------------------------------------------------------------------------------

void SaveBackPressure() {
    auto& r = Out.R;
    const GasRegionTables& g = GasRegions;
    r.BackPressureRegionCount = g.Count;
    r.BackPressureRegionPressure.assign(Slots(g.Count), 0.0f);
    r.BackPressureRegionVolume.assign(Slots(g.Count), 0.0f);
    for (int q = 0; q <= g.Count && static_cast<std::size_t>(q) < g.Pressure.size() &&
                    static_cast<std::size_t>(q) < g.VoidVolume.size();
         ++q) {
        r.BackPressureRegionPressure[static_cast<std::size_t>(q)] = g.Pressure[static_cast<std::size_t>(q)];
        r.BackPressureRegionVolume[static_cast<std::size_t>(q)] = g.VoidVolume[static_cast<std::size_t>(q)];
    }
    r.BackPressureRegionOfCell = GasRegionOfCell;
}

// Every cell could be a region of its own: the file's count is taken up to that.
void PrepareBackPressure() {
    auto& r = Out.R;
    r.BackPressureRegionPressure.assign(Slots(Out.NCELL), 0.0f);
    r.BackPressureRegionVolume.assign(Slots(Out.NCELL), 0.0f);
    r.BackPressureRegionOfCell = GasRegionOfCell;
}

void RestoreBackPressure() {
    const auto& r = Out.R;
    GasRegionTables& g = GasRegions;
    const int n = r.BackPressureRegionCount;
    if (GasRegionOfCell)
        for (int c = 0; c < Out.NCELL; ++c)
            if (GasRegionOfCell[c] < -1 || GasRegionOfCell[c] > n)
                Refuse(RestartRecord::BackPressure,
                       FormatC("(cell %d in gas region %d of %d) does not fit", c, GasRegionOfCell[c], n));
    g.Reserve(n);
    g.Count = n;
    for (int q = 0; q <= n; ++q) {
        g.Pressure[static_cast<std::size_t>(q)] = r.BackPressureRegionPressure[static_cast<std::size_t>(q)];
        g.VoidVolume[static_cast<std::size_t>(q)] = r.BackPressureRegionVolume[static_cast<std::size_t>(q)];
    }
}

// ---- Flow tracing --------------------------------------------------------------------------------

// The tracer fields 1..m the set-up laid down (it may have switched the module off).
void ShareFlowTracing() {
    FlowTracingState& t = FlowTracing;
    Out.FlowTracing = S.input ? S.input->Optional.FlowTracingOn : 0;
    Out.FlowTracingCount = Out.FlowTracing == 1 ? t.TracerCount : 0;
    auto& fields = Out.R.FlowTracingFields;
    fields.assign(static_cast<std::size_t>(std::max(Out.FlowTracingCount, 0)), nullptr);
    for (int m = 1; m <= Out.FlowTracingCount; ++m)
        if (static_cast<std::size_t>(m) < t.TracerFields.size() &&
            t.TracerFields[static_cast<std::size_t>(m)].size() >= Slots(Out.NCELL))
            fields[static_cast<std::size_t>(m - 1)] = t.TracerFields[static_cast<std::size_t>(m)].data();
}

void SaveFlowTracing() {
    ShareFlowTracing();
    SaveFlowTracingState();
}

void RestoreFlowTracing() {
    ShareFlowTracing();
    RestoreFlowTracingState();
}

// ---- Centrifugal casting -------------------------------------------------------------------------

void SaveCentrifugal() {
    const CentrifugalState& c = Centrifugal;
    auto& w = Out.R.CentrifugalState;
    w[0] = Word(c.Angle);
    w[1] = Word(c.Speed);
    for (int a = 0; a < 3; ++a) w[2 + a] = Word(c.Omega[a]);
    // Without static gates the pouring stream's mask is only ever built at the set-up and
    // cleared: whether it is clear now says all of it.
    bool clear = true;
    if (c.GateStreamMask)
        for (std::size_t q = 0; q < Slots(Out.NCELL) && clear; ++q) clear = c.GateStreamMask[q] == 0;
    w[5] = Word(static_cast<int32_t>(Proc.PouringActive) | (clear ? 2 : 0));
    w[6] = Word(c.PouringStopTimer);
    for (int a = 0; a < 3; ++a) w[7 + a] = Word(c.GateDirection[a]);
    auto& g = Out.R.CentrifugalGateEntity;
    g.assign(static_cast<std::size_t>(std::max(Out.GateEntityCount, 0)) * 3, 0.0f);
    for (int q = 1; q <= Out.GateEntityCount && static_cast<std::size_t>(q) < c.Gates.size(); ++q)
        for (int a = 0; a < 3; ++a) g[static_cast<std::size_t>(q - 1) * 3 + a] = c.Gates[static_cast<std::size_t>(q)].Origin[a];
    // Static gates turn with the mould and shape the pouring stream cell by cell; the file has
    // room for neither, so their run cannot resume. Said once, when the first file is written.
    if (Proc.StaticGateOn == 1 && !S.staticGateNoted) {
        S.staticGateNoted = true;
        RunLogLine("Note: centrifugal casting with static gates cannot resume from the restart file; a stopped run "
                   "starts again from the beginning.");
    }
}

void PrepareCentrifugal() {
    if (Proc.StaticGateOn == 1)
        Refuse(RestartRecord::Centrifugal, "with static gates (their directions and pouring stream) is not in the restart file");
}

void RestoreCentrifugal() {
    CentrifugalState& c = Centrifugal;
    const auto& w = Out.R.CentrifugalState;
    const int32_t flags = static_cast<int32_t>(w[5]);
    if (flags < 0 || flags > 3) Refuse(RestartRecord::Centrifugal, FormatC("(pouring flags %d) do not fit", flags));
    const int32_t pouring = flags & 1;
    c.Angle = FloatOf(w[0]);
    c.Speed = FloatOf(w[1]);
    for (int a = 0; a < 3; ++a) c.Omega[a] = FloatOf(w[2 + a]);
    Proc.PouringActive = pouring;
    c.PouringStopTimer = FloatOf(w[6]);
    for (int a = 0; a < 3; ++a) c.GateDirection[a] = FloatOf(w[7 + a]);
    const auto& g = Out.R.CentrifugalGateEntity;
    for (int q = 1; q <= Out.GateEntityCount && static_cast<std::size_t>(q) < c.Gates.size() &&
                    static_cast<std::size_t>(q) * 3 <= g.size();
         ++q)
        for (int a = 0; a < 3; ++a) c.Gates[static_cast<std::size_t>(q)].Origin[a] = g[static_cast<std::size_t>(q - 1) * 3 + a];
    if ((flags & 2) && c.GateStreamMask) std::fill(c.GateStreamMask, c.GateStreamMask + Slots(Out.NCELL), int8_t{0});
    RestoreGravity();
}

// ---- Shrinkage volume ----------------------------------------------------------------------------

SolidModules* Pockets() {
    SolidModules* sm = SolidificationModules(RunHeatModel());
    return sm && sm->ShrinkageVolumeOn == 1 ? sm : nullptr;
}

// The labels and the result are the module's own; the tables travel at their capacity.
void ShareShrinkageVolume() {
    SolidModules* sm = Pockets();
    auto& r = Out.R;
    Out.PocketCapacity = static_cast<int>(Slots(CastCellList.NCASTCELL)); // a pocket holds a cell at least
    S.pocketShrinkage.assign(static_cast<std::size_t>(Out.PocketCapacity), 0.0f);
    S.pocketMelt.assign(static_cast<std::size_t>(Out.PocketCapacity), 0.0f);
    r.PocketShrinkage = S.pocketShrinkage.data();
    r.PocketMelt = S.pocketMelt.data();
    r.PocketLabel = sm ? sm->PocketLabel : nullptr;
    Out.ShrinkageVolume = sm ? sm->ShrinkageVolume : nullptr;
    r.PocketCount = 0;
}

void SaveShrinkageVolume() {
    ShareShrinkageVolume();
    const SolidModules* sm = Pockets();
    if (!sm) return;
    const int n = std::min(sm->PocketCount, Out.PocketCapacity - 1);
    Out.R.PocketCount = n;
    for (int p = 0; p <= n; ++p) {
        const std::size_t q = static_cast<std::size_t>(p);
        if (q < sm->PocketShrinkage.size()) S.pocketShrinkage[q] = sm->PocketShrinkage[q];
        if (q < sm->PocketMelt.size()) S.pocketMelt[q] = sm->PocketMelt[q];
    }
}

void RestoreShrinkageVolume() {
    SolidModules* sm = Pockets();
    if (!sm) return;
    const int n = Out.R.PocketCount;
    if (n >= Out.PocketCapacity)
        Refuse(RestartRecord::ShrinkageVolume, FormatC("(%d pockets, room for %d) does not fit", n, Out.PocketCapacity - 1));
    const std::size_t cells = Slots(Out.NCELL);
    for (std::size_t c = 0; c + 1 < cells; ++c)
        if (sm->PocketLabel[c] < -1 || sm->PocketLabel[c] > n)
            Refuse(RestartRecord::ShrinkageVolume,
                   FormatC("(cell %zu in pocket %d of %d) does not fit", c, sm->PocketLabel[c], n));
    sm->PocketCount = n;
    const std::size_t size = std::max(Slots(n), sm->PocketMelt.size());
    for (auto* t : {&sm->PocketMelt, &sm->PocketShrinkage, &sm->PocketDeficit, &sm->PocketLiquid})
        if (t->size() < size) t->resize(size, 0.0f);
    for (int p = 0; p <= n; ++p) {
        sm->PocketShrinkage[static_cast<std::size_t>(p)] = S.pocketShrinkage[static_cast<std::size_t>(p)];
        sm->PocketMelt[static_cast<std::size_t>(p)] = S.pocketMelt[static_cast<std::size_t>(p)];
    }
}

// ---- Exotherm ------------------------------------------------------------------------------------

// One table per exothermic record, slot 0 first (no node), then the record's nodes.
void SizeExotherm() {
    const std::vector<ExothermEntity>& x = RunExotherms();
    auto& ig = Out.R.ExothermIgnition;
    ig.resize(x.size());
    for (std::size_t r = 0; r < x.size(); ++r) ig[r].assign(x[r].IgnitionTime.size() + 1, -1.0f);
}

void SaveExotherm() {
    SizeExotherm();
    const std::vector<ExothermEntity>& x = RunExotherms();
    for (std::size_t r = 0; r < x.size(); ++r)
        std::copy(x[r].IgnitionTime.begin(), x[r].IgnitionTime.end(), Out.R.ExothermIgnition[r].begin() + 1);
}

void RestoreExotherm() {
    std::vector<ExothermEntity>& x = RunExotherms();
    const auto& ig = Out.R.ExothermIgnition;
    if (ig.size() != x.size())
        Refuse(RestartRecord::Exotherm, FormatC("(%zu records, %zu in the set-up) does not fit", ig.size(), x.size()));
    for (std::size_t r = 0; r < x.size(); ++r) {
        if (ig[r].size() != x[r].IgnitionTime.size() + 1)
            Refuse(RestartRecord::Exotherm, FormatC("(record %zu) does not fit", r + 1));
        for (std::size_t q = 1; q < ig[r].size(); ++q)
            if (!std::isfinite(ig[r][q]))
                Refuse(RestartRecord::Exotherm, FormatC("(record %zu's ignition time of node %zu) does not fit", r + 1, q));
        std::copy(ig[r].begin() + 1, ig[r].end(), x[r].IgnitionTime.begin());
    }
}

// ---- The table ----------------------------------------------------------------------------------

struct Binding {
    void (*save)();    // live state into the record
    void (*prepare)(); // the record sized from this run's set-up, before a read
    void (*restore)(); // the record into the live state, after a read
};

// By RestartRecord; an empty binding is a module this build does not compute.
const Binding kBindings[kRestartRecordCount] = {
    /* CycleStages */ {&ShareCycleStages, &ShareCycleStages, &RestoreCycleStages},
    /* GateParams */ {&SaveGateParams, &SaveGateParams, &RestoreGateParams},
    /* Rotation */ {&SaveRotation, &SaveRotation, &RestoreRotation},
    /* ChannelThermostats */ {&SaveChannelThermostats, &SaveChannelThermostats, &RestoreChannelThermostats},
    /* Microstructure */ {&SaveMicrostructure, &SaveMicrostructure, &RestoreMicrostructure},
    /* Stalks */ {&SaveStalks, &SaveStalks, &RestoreStalks},
    /* GateEntities */ {&SaveGateEntities, &SaveGateEntities, &RestoreGateEntities},
    /* Plunger */ {&SavePlunger, &SavePlunger, &RestorePlunger},
    /* Stoppers */ {&SaveStoppers, &SaveStoppers, &RestoreStoppers},
    /* EntityFills */ {&SaveEntityFills, &SizeEntityFills, &RestoreEntityFills},
    /* GateOpen */ {&SaveGateOpen, &SaveGateOpen, &RestoreGateOpen},
    /* Oxide */ {&SaveOxideRecord, &SaveOxideRecord, &RestoreOxideRecord},
    /* AdditionalPours */ {&SaveAdditionalPours, &SaveAdditionalPours, &RestoreAdditionalPours},
    /* BackPressure */ {&SaveBackPressure, &PrepareBackPressure, &RestoreBackPressure},
    /* FlowTracing */ {&SaveFlowTracing, &ShareFlowTracing, &RestoreFlowTracing},
    /* CoreGas */ {&SaveCoreGasRecord, &PrepareCoreGasRecord, &RestoreCoreGasRecord},
    /* Centrifugal */ {&SaveCentrifugal, &PrepareCentrifugal, &RestoreCentrifugal},
    /* AirEntrapment */ {&ShareAirEntrapmentRecord, &ShareAirEntrapmentRecord, &ShareAirEntrapmentRecord},
    /* ShrinkageVolume */ {&SaveShrinkageVolume, &ShareShrinkageVolume, &RestoreShrinkageVolume},
    /* Exotherm */ {&SaveExotherm, &SizeExotherm, &RestoreExotherm},
    /* PouringBasin */ {&PublishBasinToOutput, &PublishBasinToOutput, &RestoreBasinFromOutput},
    /* Particles */ {&SaveParticleRecord, &PrepareParticleRecord, &RestoreParticleRecord},
    /* Chill */ {&SaveChillRecord, &PrepareChillRecord, &RestoreChillRecord},
    /* MoldErosion */ {&SaveErosionRecord, &PrepareModuleOnlyRecord, &RestoreErosionRecord},
    /* Misrun */ {&SaveMisrunRecord, &PrepareModuleOnlyRecord, &RestoreMisrunRecord},
    /* ThermalStress */ {&SaveStressRecord, &PrepareModuleOnlyRecord, &RestoreStressRecord},
    /* SandTracing */ {&SaveSandRecord, &PrepareModuleOnlyRecord, &RestoreSandRecord},
};

template <class F> void ForRecordsInUse(F f) {
    for (int q = 0; q < kRestartRecordCount; ++q) {
        const auto r = static_cast<RestartRecord>(q);
        if (RestartRecordInUse(r)) f(r, kBindings[q]);
    }
}

} // namespace

bool RestartRecordBound(RestartRecord record) {
    const Binding& b = kBindings[static_cast<int>(record)];
    return b.save && b.prepare && b.restore;
}

void BindRestartRecords(const InputState& s) {
    OutputState& o = Out;
    o.GateEntityCount = std::max(0, std::min<int>(s.Process.VolumeGateCount, static_cast<int>(s.Process.VolumeGates.size()) - 1));
    o.StopperCount = StopperCount();
    o.BackPressureModel = s.Process.BackPressureOn != 0 ? 1 : 0;
    o.CentrifugalModel = s.Modules.CentrifugalOn;
    o.CentrifugalPerGateEntity = s.Modules.CentrifugalOn == 1 && s.Process.Centrifugal.StaticGateOn == 1 && o.GateEntityCount > 0;
    const ExothermSettings& ex = s.Optional.Exotherm;
    o.ExothermCount = std::max(0, std::min<int>(ex.Count, static_cast<int>(ex.Records.size()) - 1));
    o.PocketCapacity = static_cast<int>(Slots(CastCellList.NCASTCELL));
    o.R.StageReinsertDone = &RunCycleHeat().StageReinsertDone;
    S.input = &s;
    S.staticGateNoted = false;
}

void SaveRestartRecords() {
    Out.R.ModuleState.clear();
    ForRecordsInUse([](RestartRecord r, const Binding& b) {
        if (!b.save)
            OutputFail("Restart file: this build cannot save the state of the " + std::string(RestartRecordOf(r).module) +
                       " module; no restart file was written.");
        b.save();
    });
    // The far mould of the filling steps: what it holds, so the resumed run holds the same.
    if (const std::vector<unsigned char> far = SaveFarMould(RunHeatModel().W); !far.empty())
        PutRestartSection(kFarMouldTag, far);
}

void PrepareRestartRecords() {
    ForRecordsInUse([](RestartRecord r, const Binding& b) {
        if (!b.prepare || !b.restore)
            Refuse(r, "cannot be restored by this build");
        if (std::strncmp(Out.RestartFileVersion, RestartRecordOf(r).since, 6) < 0)
            Refuse(r, "is not in this restart file (version " + std::string(Out.RestartFileVersion, 6) + ")");
        b.prepare();
    });
}

void RestoreRestartRecords() {
    ForRecordsInUse([](RestartRecord, const Binding& b) { b.restore(); });
    // A file without the far mould's section held nothing (or was written before it existed):
    // the resumed run starts holding afresh.
    struct HeatWork& w = RunHeatModel().W; // the heat model's, not the field store's array of that name
    StartFarMould(w);
    std::vector<unsigned char> far;
    const int found = FindRestartSection(kFarMouldTag, far);
    if (found < 0 || (found == 1 && !LoadFarMould(w, far, static_cast<std::size_t>(FieldSizes.NGRID) + 1)))
        OutputFail("Restart file: the state of the far mould cannot be read from this restart file; the run does not resume.");
}

}  // namespace tn::compute
