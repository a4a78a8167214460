// The result writers over the running solver: Out's views of the field store, the flow cells,
// the mesh tables and the input, and the output steps the run loops and the flow and fill
// kernels call by name.
//
// Out holds pointers, never copies, so a writer always sees the current fields. Its scalars are
// copied in just before every writer runs: from the run words (SyncRunToOutput) and, inside
// the filling-rate stage, from the fill kernel's own state, which is ahead of the run words
// until the stage returns.
#include "compute/app/bindoutput.h"
#include "compute/app/bindbasin.h"
#include "compute/app/bindheat.h"
#include "compute/app/bindmodules.h"
#include "compute/app/bindprocess.h"
#include "compute/app/bindrestart.h"
#include "compute/app/bindviews.h"

#include "compute/app/runcontrol.h"
#include "compute/app/runloops.h"
#include "compute/app/runsync.h"
#include "compute/app/solverthread.h"
#include "compute/app/startup.h"
#include "compute/fill/balance.h"
#include "compute/fill/fillrate.h"
#include "compute/fill/fillstate.h"
#include "compute/flow/flowstage.h"
#include "compute/heat/cycleheat.h"
#include "compute/heat/farmould.h"
#include "compute/heat/heatstep.h"
#include "compute/init/flowinit.h"
#include "compute/input/flowcells.h"
#include "compute/input/inputstate.h"
#include "compute/input/meshreader.h"
#include "compute/input/resultfields.h"
#include "compute/output/frames.h"
#include "compute/output/outputstate.h"
#include "compute/output/packjobs.h"
#include "compute/output/restart.h"
#include "compute/output/resultnames.h"
#include "compute/output/steprecords.h"
#include "compute/state/fieldstore.h"
#include "compute/state/processfields.h"
#include "compute/state/solverstate.h"
#include "platform/base/numfmt.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace tn::compute {

namespace {

template <class V> auto* Data(V& v) {
    return v.empty() ? nullptr : v.data();
}

// Tables Out points at that the input does not keep in the form the writers read.
struct OutputTables {
    std::vector<int32_t> sensorI, sensorJ, sensorK; // 1..count, 0-based padded-grid indices
    std::vector<int32_t> stageKind;                 // 1..EventCount
    std::vector<float> cycleStart;                  // 0..CycleCount
    std::vector<uint8_t> coreEntity;                // per entity
    std::vector<float> stageSolid;                  // 1..StageFileCount
    std::vector<float> fillFront;                   // 0..NCELL when no other area keeps it
} Tables;

const InputState* BoundInput = nullptr;

// An entity's initial temperature (°C) as the set-up gives it; 0 for an entity it does not list.
float EntityInitialTemperature(const InputState& s, int e) {
    const auto& ents = s.Materials.Entities;
    return e >= 0 && e < static_cast<int>(ents.size()) ? ents[static_cast<std::size_t>(e)].InitialTemperature : 0.0f;
}

const EntityPropertyRecord* EntityRecordOf(const InputState& s, int e) {
    const auto& ents = s.Materials.Entities;
    return e >= 0 && e < static_cast<int>(ents.size()) ? &ents[static_cast<std::size_t>(e)] : nullptr;
}

// The cast entity whose record stands for the alloy: the main cavity, else the first cast entity.
int CastEntityOf(const InputState& s) {
    if (s.Cast.MainCavityEntity > 0) return s.Cast.MainCavityEntity;
    if (s.Cast.CastEntityCount >= 1 && s.Cast.CastEntityList.size() > 1) return s.Cast.CastEntityList[1];
    for (int e = 1; e < static_cast<int>(s.Mesh.EntityMaterial.size()); ++e)
        if (s.Mesh.EntityMaterial[static_cast<std::size_t>(e)] == 1) return e;
    return 0;
}

void SelectFields(int keep) {
    if (!BoundInput) OutputFail("SelectResultFields: the run's input is not bound.");
    ResultTags tags;
    std::memcpy(tags.HistoryFieldSelection, Out.HistoryFieldSelection, sizeof tags.HistoryFieldSelection);
    std::memcpy(tags.ProgressFieldSelection, Out.ProgressFieldSelection, sizeof tags.ProgressFieldSelection);
    ResultFieldSwitches w = ResultFieldSwitchesOf(*BoundInput, Out.FillingFinished);
    w.FlowFinished = Out.SolidificationOnly;
    SelectResultFields(keep != 0, w, tags);
    std::memcpy(Out.HistoryFieldSelection, tags.HistoryFieldSelection, sizeof tags.HistoryFieldSelection);
    std::memcpy(Out.ProgressFieldSelection, tags.ProgressFieldSelection, sizeof tags.ProgressFieldSelection);
}

void SendStatusWords(const uint32_t* words) {
    static_assert(sizeof(SolverStatusRecord) == 23 * 4);
    std::memcpy(&StatusRecord, words, sizeof StatusRecord);
    FrontEnd.Send(WM_PROGRESS_PRJ, 2, reinterpret_cast<intptr_t>(&StatusRecord));
}

// A disk-space question to the user of an interactive run, through the front end's message
// box: OK goes on, Cancel stops. A front end that gives no answer counts as OK.
bool AskUserOkCancel(const std::string& text) {
    constexpr unsigned kOkCancel = 0x1, kIconWarning = 0x30;
    constexpr int kCancel = 2;
    MessageRequestRec rec;
    rec.text = text.c_str();
    rec.type = kOkCancel | kIconWarning;
    FrontEnd.Send(WM_ASK_PRJ, 0, reinterpret_cast<intptr_t>(&rec));
    return rec.answer != kCancel;
}

ResultVariables VariablesOf(const InputState& s) {
    ResultVariables v;
    const int cast = CastEntityOf(s);
    if (const EntityPropertyRecord* r = EntityRecordOf(s, cast)) {
        v.LiquidusTemp = r->Liquidus;
        v.SolidusTemp = r->Solidus;
        v.ShrinkageRatio = r->ShrinkageVolume;
        v.CriticalSolidFraction2 = r->CriticalSolidFraction;
        // The cast's characteristic temperature (latent heat over specific heat, C) and thermal
        // diffusivity (conductivity over specific heat and density, cm2/s), from the first
        // value of each property table; 0 where a table is empty or its value 0.
        auto first = [](const PropertyTable& t) { return t.count >= 1 && t.y.size() > 1 ? t.y[1] : 0.0f; };
        const float cp = first(r->SpecificHeat), rho = first(r->Density), k = first(r->Conductivity);
        if (cp != 0.0f) v.CastCharTemp = r->LatentHeat / cp;
        if (cp != 0.0f && rho != 0.0f) v.ThermalDiffusivity = k / cp / rho;
    }
    // The parametric microstructure model's alloy constants as the set-up file gives them (cm,
    // s): Gibbs-Thomson coefficient, solute diffusivity in the liquid, liquidus slope,
    // partition coefficient, initial concentration, inter-atomic distance.
    if (const MicrostructureSettings& m = s.Models.Microstructure; m.ParametricOn == 1) {
        v.GTCoefficient = m.Parametric[0];
        v.DiffusionCoefficient = m.Parametric[1];
        v.LiquidusSlope = m.Parametric[2];
        v.PartitionCoefficient = m.Parametric[3];
        v.InitialConcentration = m.Parametric[4];
        v.AtomicLength = m.Parametric[5];
    }
    v.MoldTempIni = EntityInitialTemperature(s, s.Cast.MoldEntity);
    CastTemperatureInputs ct;
    for (int e = 1; e <= s.Mesh.EntityCount && e < static_cast<int>(s.Mesh.EntityMaterial.size()); ++e)
        if (s.Mesh.EntityMaterial[static_cast<std::size_t>(e)] == 1)
            ct.CastEntityInitialTemperatures.push_back(EntityInitialTemperature(s, e));
    for (int g = 1; g <= s.Inflow.GateCount && g < static_cast<int>(s.Inflow.Conditions.size()); ++g) {
        const GateCondition& c = s.Inflow.Conditions[static_cast<std::size_t>(g)];
        const PropertyTable& t = c.ThermalFilling;
        if (c.ThermalFillingType != 2 || t.count < 1 || t.y.size() < static_cast<std::size_t>(t.count) + 1) continue;
        ct.GateTemperatureMaxima.push_back(*std::max_element(t.y.begin() + 1, t.y.begin() + 1 + t.count));
    }
    ct.InitialTemperatureScheme = s.Run.InitialTemperatureScheme;
    ct.RunMode = s.Control.AnalysisRunMode;
    ct.RaisedFromSolidificationOnly = s.Switches.SolidificationRunRaised;
    v.CastTempIni = InitialCastTemperature(ct);
    std::copy(s.Mesh.Origin, s.Mesh.Origin + 3, v.MeshOrigin);
    for (int k = 1; k <= s.Process.SpeciesCount && k < static_cast<int>(s.Process.SpeciesNames.size()); ++k)
        v.SoluteNames.push_back(s.Process.SpeciesNames[static_cast<std::size_t>(k)]);
    // Sensors 1..Count of the set-up's tables (entry 0 unused).
    const SensorSettings& sen = s.Models.Sensors;
    for (int k = 1; k <= sen.Count; ++k) {
        auto at = [k](const auto& vec, auto dflt) {
            return static_cast<std::size_t>(k) < vec.size() ? vec[static_cast<std::size_t>(k)] : dflt;
        };
        v.Sensors.push_back({at(sen.I, 0), at(sen.J, 0), at(sen.K, 0), at(sen.X, 0.0f), at(sen.Y, 0.0f),
                             at(sen.Z, 0.0f), at(sen.Names, std::string())});
    }
    for (int e = 1; e <= s.Mesh.EntityCount; ++e) {
        const EntityPropertyRecord* r = EntityRecordOf(s, e);
        std::string name = r ? r->Name : std::string();
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
        v.Entities.push_back({e, name});
    }
    std::copy(s.Models.Rotation.Origin, s.Models.Rotation.Origin + 3, v.TiltingOrigin);
    if (s.Models.Rotation.AxisX.size() > 1) {
        v.TiltAxis1[0] = s.Models.Rotation.AxisX[1];
        v.TiltAxis1[1] = s.Models.Rotation.AxisY.size() > 1 ? s.Models.Rotation.AxisY[1] : 0.0f;
        v.TiltAxis1[2] = s.Models.Rotation.AxisZ.size() > 1 ? s.Models.Rotation.AxisZ[1] : 0.0f;
    }
    if (s.Cyclic.Enabled && s.Cyclic.EventCount >= 1 &&
        static_cast<std::size_t>(s.Cyclic.EventCount) < s.Cyclic.EventEnd.size())
        v.CycleTime = s.Cyclic.EventEnd[static_cast<std::size_t>(s.Cyclic.EventCount)];
    return v;
}

// Output schedules as the restart reader positions them: count + 1 entries, 0 .. the guard.
void LoadSchedule(OutputState::Restart::Schedule& to, const OutputList& from) {
    to.enabled = from.Enabled;
    to.table = from.Values;
    if (to.table.empty()) to.table = {0.0f, 1e10f};
}

// The filling-rate stage's list of output points from a set-up list (points 1..n, entry 0 the
// start; the set-up's end guard is left out), read from its first point.
void LoadFramePoints(OutputListState& to, const OutputList& from) {
    const int n = from.Enabled ? std::min<int>(from.Count - 1, static_cast<int>(from.Values.size()) - 1) : 0;
    to.On = n >= 1 ? 1 : 0;
    to.Points.assign(1, 0.0f);
    for (int k = 1; k <= n; ++k)
        to.Points.push_back(from.Values[static_cast<std::size_t>(k)]);
    to.Next = 1;
    to.Written.assign(to.Points.size(), 0);
}

// The cyclic run's own output points apply to the cycles the set-up marks.
void LoadCycleFramePoints(const InputState& s, int cycle) {
    FillingState& f = Filling;
    const CyclicCastingState& c = s.Cyclic;
    LoadFramePoints(f.CycleFill, c.IntermediateFilling);
    LoadFramePoints(f.CycleSolid, c.IntermediateSolid);
    LoadFramePoints(f.CycleTime, c.IntermediateTime);
    const bool marked = cycle >= 1 && static_cast<std::size_t>(cycle) < c.IntermediateFlag.size() &&
                        c.IntermediateFlag[static_cast<std::size_t>(cycle)] != 0;
    f.CycleOutputOn = c.Enabled && c.IntermediatePresent && marked ? 1 : 0;
}

// ---- Scalars of the fill kernel while its stage runs ------------------------------------------

void SyncFillStageToOutput() {
    SyncRunToOutput();
    const FillingState& f = Filling;
    Out.StepNumber = static_cast<int>(f.NSTEP);
    Out.FillingRatio = f.FILL_RATE;
    Out.SolidifiedRatio = f.SOLID_RATE;
    Out.FillingFinished = f.FILLED;
    Out.SolidificationComplete = f.SOLIDIFIED;
    Out.InflowRate = Out.CavityInflowRate = f.INFLOW_RATE;
    Out.MaxCastTemperature = f.MAX_TEMP;
    Out.EndTimeReached = f.TIME_UP;
    Out.EndTemperatureReached = f.TEMP_REACHED;
    Out.TimeStep = FlowTimeStep();
    PublishBasinToOutput();
}

// ---- The previous entries an output wrapper calls first --------------------------------------

void (*PrevInitCellStates)() = nullptr;
void (*PrevSetupSolver)() = nullptr;
void (*PrevInitPlungerInlet)() = nullptr;
void (*PrevInitPlungerInletVariant)() = nullptr;
void (*PrevInitFlowFields)() = nullptr;
void (*PrevRestoreStateAfterRestart)() = nullptr;

template <void (**Prev)()> void ThenRebind() {
    (*Prev)();
    RebindOutputLists();
}

// Once per entry: installing again keeps the first wrapper.
template <void (**Prev)()> void Wrap(void (*&entry)()) {
    if (!entry || entry == &ThenRebind<Prev>) return;
    *Prev = entry;
    entry = &ThenRebind<Prev>;
}

// The filling bookkeeping a restart carries beside the run words: the melt poured through the
// gates and let out through the outlets, and the highest cast temperature.
void FillBookkeepingToOutput() {
    Out.TotalGateInflow = Balance.POURED_VOLUME;
    Out.OutflowVolume = Balance.OUTFLOW_VOLUME;
    Out.MaxCastTemperature = Filling.MAX_TEMP;
    // The filling-end-handled and flow-fields-cleared flags: the end-of-filling reset and the
    // clearing at the end of the flow phase are done once per filling, not again on a resume.
    Out.SolidificationStarted = Filling.FILL_TRANSITION_DONE;
    Out.PressureCleared = Filling.SOLID_TRANSITION_DONE;
    // The output positions: the next point of each list the filling stage fires frames from.
    const FillingState& f = Filling;
    Out.FillOutputIndex = f.OutFill.Next;
    Out.SolidOutputIndex = f.OutSolid.Next;
    Out.TimeOutputIndex = f.OutTime.Next;
    Out.TemperatureOutputIndex = f.OutTemp.Next;
    Out.R.CycleFillOutputIndex = f.CycleFill.Next;
    Out.R.CycleSolidOutputIndex = f.CycleSolid.Next;
    Out.R.CycleTimeOutputIndex = f.CycleTime.Next;
}

// The node lists the restart carries are the flow stage's of the last step, with its counts.
void ListCountsToOutput() {
    int n[4];
    GetFlowListCounts(n);
    auto& r = Out.R;
    r.NOPENCAST = n[0];
    r.NFLUIDNODE = n[1];
    r.NPARTIALNODE = n[2];
    r.NWALLNODE = n[3];
}

void RestoredListCountsToFlow() {
    const auto& r = Out.R;
    const int n[4] = {r.NOPENCAST, r.NFLUIDNODE, r.NPARTIALNODE, r.NWALLNODE};
    SetFlowListCounts(n);
    CellLists.CastCellCount = n[0];
    CellLists.FluidCellCount = n[1];
    CellLists.PartialCellCount = n[2];
    CellLists.WallCellCount = n[3];
    // Every flow routine starts from the loop's surface list (the partly filled cells), which
    // the last flow routine of the saved step had left equal to the stored one.
    if (Out.RunMode == 4 || PartialCellI == nullptr) return;
    InterfaceList& l = InterfaceCellList;
    const int count = std::max(0, std::min(n[2], Out.NCELL));
    l.I.assign(PartialCellI, PartialCellI + count + 1);
    l.J.assign(PartialCellJ, PartialCellJ + count + 1);
    l.K.assign(PartialCellK, PartialCellK + count + 1);
    l.Count = count;
}

// The run words a restart file restored into Out, back into the loops' state.
void RestoredOutputToRun() {
    RunWords& r = SolverRun;
    const OutputState& o = Out;
    r.StepCount = o.StepNumber;
    r.SimTime = o.CycleTime;
    r.TotalTime = o.TotalTime;
    r.TimeStep = o.TimeStep;
    r.FillingRate = o.FillingRatio;
    r.SolidifiedFraction = o.SolidifiedRatio;
    r.HeatTimeWeight = o.HeatStepFactor;
    r.PressureIterationTotal = o.FlowIterationTotal;
    RestorePressureIterationTotal(o.FlowIterationTotal); // the pressure solve counts on from it
    r.HeatIterationTotal = o.HeatIterationTotal;
    r.FillingFinished = o.FillingFinished;
    r.SolidificationDone = o.SolidificationComplete;
    r.EndTimeReached = o.EndTimeReached;
    r.EndTemperatureReached = o.EndTemperatureReached;
    r.HeatOnlyPhase = o.SolidificationOnly;
    r.InflowRate = o.InflowRate;
    r.ProgressWritten = o.ProgressFrameCount;
    r.ReferenceTemperature = o.ReferenceTemperature;
    if (o.CyclicRun == 1) {
        r.CurrentCycle = o.CurrentCycle;
        r.CurrentEvent = o.CurrentStage;
        r.StageCount = o.StageCounter;
    }
    if (o.FillEndTime < 1e9f) r.FillEndTime = o.FillEndTime;
    Proc.RotationAngle = o.RotationAngle;
    Balance.POURED_VOLUME = o.TotalGateInflow;
    Balance.OUTFLOW_VOLUME = o.OutflowVolume;
    Filling.MAX_TEMP = o.MaxCastTemperature;
    FillingState& f = Filling;
    r.FillingEndHandled = f.FILL_TRANSITION_DONE = o.SolidificationStarted;
    r.FlowFieldsCleared = f.SOLID_TRANSITION_DONE = o.PressureCleared;
    f.FLOW_DONE = r.RunMode == 3 ? o.PressureCleared : o.FillingFinished;
    f.FILLED = o.FillingFinished;
    f.SOLIDIFIED = o.SolidificationComplete;
    // The previous step's rates, as the stage left them (its stall test compares with them).
    f.FILL_RATE = f.FILL_RATE_LAST = o.FillingRatio;
    f.SOLID_RATE = f.SOLID_RATE_PREV = o.SolidifiedRatio;
    // The end times were recorded once; a resume records them again only if they were not.
    f.FILL_END_TIME = o.FillEndTime < 1e9f ? o.FillEndTime : 0.0f;
    f.SOLID_END_TIME = o.SolidEndTime < 1e9f ? o.SolidEndTime : 0.0f;
    // The filling-rate stage goes on from the output points the restored state has passed.
    auto resume = [](OutputListState& l, int next) {
        l.Next = std::max(1, next);
        l.Written.assign(l.Points.size(), 0);
        for (int k = 1; k < l.Next && k < static_cast<int>(l.Written.size()); ++k) l.Written[static_cast<std::size_t>(k)] = 1;
    };
    // The stage passes one point per step, so after a jump of the ratio (a run that starts
    // full) it is behind the position the restored ratio gives: it goes on from its own.
    const int* stored = o.R.StoredOutputIndex;
    resume(Filling.OutFill, stored[0]);
    resume(Filling.OutSolid, stored[1]);
    resume(Filling.OutTime, stored[2]);
    resume(Filling.OutTemp, stored[3]);
    if (o.CyclicRun == 1) {
        if (BoundInput) LoadCycleFramePoints(*BoundInput, r.CurrentCycle);
        resume(Filling.CycleFill, o.R.CycleFillOutputIndex);
        resume(Filling.CycleSolid, o.R.CycleSolidOutputIndex);
        resume(Filling.CycleTime, o.R.CycleTimeOutputIndex);
    }
}

// The end-time lines of the result project as the interrupted run left them (read before the
// resumed run's input step writes its head and variables anew).
std::vector<std::string> EarlierEndLines;

// The input step wrote the result project's head and variables anew; the end times the
// interrupted run had recorded (one pair per cycle) follow them once more. The file keeps the
// lines of the cycles before the resumed one and those of the resumed cycle the restart file
// says were written; a line the file lacks comes from the restored end time.
void RestoredEndLines() {
    const int earlier = Out.CyclicRun == 1 ? std::max(0, Out.CurrentCycle - 1) : 0;
    struct Key {
        const char* text;
        float restored;
        int keep, kept = 0;
    } keys[2] = {{"$FILL_END_TIME=", Out.FillEndTime, earlier + (Out.FillEndTime < 1e9f ? 1 : 0)},
                 {"$SOLD_END_TIME=", Out.SolidEndTime, earlier + (Out.SolidEndTime < 1e9f ? 1 : 0)}};
    std::string text;
    for (const std::string& line : EarlierEndLines)
        for (Key& k : keys)
            if (line.compare(0, std::strlen(k.text), k.text) == 0 && k.kept < k.keep) {
                text += line + "\n";
                ++k.kept;
            }
    for (Key& k : keys)
        if (k.kept < k.keep && k.restored < 1e9f)
            text += FormatC("%s %10.5e\n", k.text, static_cast<double>(k.restored));
    EarlierEndLines.clear();
    if (text.empty()) return;
    std::string name;
    MakeProjectFileName(name, kFileResultProject, -1);
    AppendRecords f(OpenProjectFile(kFileResultProject, "at", -1), name);
    f.Write(text.data(), text.size());
    f.Close();
}

void Stopped(const char* what) {
    throw OutputStopped(std::string("The run was stopped at the disk-space check for the ") + what + ".");
}

} // namespace

void RebindOutputLists() {
    OutputState& o = Out;
    o.NCAST = CastCellList.NCASTCELL;
    o.CastCellI = Data(CastCellList.I);
    o.CastCellJ = Data(CastCellList.J);
    o.CastCellK = Data(CastCellList.K);
    if (!o.CastCellI) o.NCAST = 0;
    o.GridToCell = Data(FlowCells.GridToCell);
    o.CellState = Data(FlowCells.CellState);
    o.WetFlag = Data(FlowCells.WetFlag);
    o.CellVolume = Data(FlowCells.CellVolume);
    o.CavityCellCount = FlowCells.GridCastCellCount;
    // The node lists the restart carries (open cast, fluid, partly filled and wall cells).
    auto& r = o.R;
    r.NOPENCAST = CellLists.CastCellCount;
    r.NFLUIDNODE = CellLists.FluidCellCount;
    r.NPARTIALNODE = CellLists.PartialCellCount;
    r.NWALLNODE = CellLists.WallCellCount;
    int16_t* lists[12] = {CastCellI, CastCellJ, CastCellK, FluidCellI, FluidCellJ, FluidCellK,
                          PartialCellI, PartialCellJ, PartialCellK, WallCellI, WallCellJ, WallCellK};
    std::copy(lists, lists + 12, r.NodeLists);
    // The plunger's partly covered cells: face bases, the index of the cell each face column's
    // piston front is in, and the length of it the piston covers. The views are the moving
    // piston's own arrays, so frames and the restart see the piston where it is now.
    PlungerFaceState& p = Fill.Plunger;
    const int faces = std::max(0, p.NPLUNGERFACE);
    const auto holds = [faces](const auto& v) { return v.size() > static_cast<std::size_t>(faces); };
    const bool columns = holds(p.PlungerFaceBase) && holds(p.PlungerFaceAxis) && holds(p.PlungerFaceCover);
    o.PlungerPartialCount = columns ? faces : 0;
    o.PlungerPartialNodeBase = columns ? p.PlungerFaceBase.data() : nullptr;
    o.PlungerPartialAxisIndex = columns ? p.PlungerFaceAxis.data() : nullptr;
    o.PlungerPartialCover = columns ? p.PlungerFaceCover.data() : nullptr;
    o.PlungerAxisWidth = Data(p.PlungerAxisWidth);
    o.PlungerAxis = p.PLUNGER_DIR > 0 ? p.PLUNGER_DIR : 1;
    o.R.PlungerChannelCount = std::max(0, p.NPISTONCHANNEL);
    if (!o.PlungerAxisWidth) o.PlungerPartialCount = 0;
}

void BindOutputViews(InputState& s) {
    BoundInput = &s;
    OutputState& o = Out;
    o.Paths = ProjectPaths{};
    o.Paths.projectName = ProjectName;
    o.Paths.projectFolder = ProjectFolder;
    o.Paths.basePath = ProjectName;
    o.Paths.resultFolder = ProjectName + "_Res";
    o.Paths.compressed = CompressedProject != 0;
    o.PackedFormat = CompressedProject != 0 ? 1 : 0;

    // Tags and tables of the result folder.
    std::memcpy(o.ResultFormatTag, s.Tags.ResultTag, 7);
    std::memcpy(o.SensorFormatTag, s.Tags.SensorTag, 7);
    std::memcpy(o.SetupFormatTag, s.Header.VersionTag, 7);
    std::memcpy(o.RestartWriteVersion, s.Tags.RestartWriteTag, 7);
    std::memcpy(o.RestartFileVersion, s.Tags.RestartReadTag, 7);
    std::memcpy(o.ProgressFieldSelection, s.Tags.ProgressFieldSelection, sizeof o.ProgressFieldSelection);
    std::memcpy(o.HistoryFieldSelection, s.Tags.HistoryFieldSelection, sizeof o.HistoryFieldSelection);
    std::memset(o.WrittenFiles, 0, sizeof o.WrittenFiles);
    o.WrittenFilesSaved = s.Tags.AuxFileFlagCount;
    std::memcpy(o.ProjectTitle, MeshGrid.ResultTitle, sizeof o.ProjectTitle);

    // Grid and mesh tables.
    o.IMAX = FieldSizes.IMAX;
    o.JMAX = FieldSizes.JMAX;
    o.KMAX = FieldSizes.KMAX;
    o.NGRID = FieldSizes.NGRID;
    o.NCELL = FieldSizes.NCELL;
    o.EntityCount = s.Mesh.EntityCount;
    o.EntityOfNode = Data(s.Mesh.EntityOfNode);
    o.EntityMaterial = Data(s.Mesh.EntityMaterial);
    o.EntityType = Data(s.Mesh.EntityType);
    o.DX = Data(s.Mesh.Dx);
    o.DY = Data(s.Mesh.Dy);
    o.DZ = Data(s.Mesh.Dz);
    o.R.XMesh = Data(MeshGrid.x);
    o.R.YMesh = Data(MeshGrid.y);
    o.R.ZMesh = Data(MeshGrid.z);
    o.R.FaceCodes[0] = FaceCodeXMin;
    o.R.FaceCodes[1] = FaceCodeXMax;
    o.R.FaceCodes[2] = FaceCodeYMin;
    o.R.FaceCodes[3] = FaceCodeYMax;
    o.R.FaceCodes[4] = FaceCodeZMin;
    o.R.FaceCodes[5] = FaceCodeZMax;
    RebindOutputLists();

    // Fields of the store (a null one is a field this run does not have).
    o.FluidFraction = FluidFraction;
    o.FluidFractionOld = FluidFractionOld;
    // The fill at the last fill-front pass, compared and replaced by every pass (the fill
    // kernel's and the flow bookkeeping's) and carried by the restart: one array for all. An
    // area that keeps its own has bound it already; otherwise the writers keep it.
    float* front = Fill.FluidFractionRec ? Fill.FluidFractionRec : FlowFilling.FluidFractionRecord;
    if (!front) {
        Tables.fillFront.assign(static_cast<std::size_t>(std::max(o.NCELL, 0)) + 1, 0.0f);
        front = Tables.fillFront.data();
    }
    if (!Fill.FluidFractionRec) Fill.FluidFractionRec = front;
    if (!FlowFilling.FluidFractionRecord) FlowFilling.FluidFractionRecord = front;
    o.FillFrontFraction = front;
    o.SolidFraction = SolidFraction;
    o.Viscosity = Viscosity;
    o.EddyViscosity = TurbulentViscosity;
    o.VelocityU = VelocityU;
    o.VelocityV = VelocityV;
    o.VelocityW = VelocityW;
    o.OldVelocityU = VelocityUOld;
    o.OldVelocityV = VelocityVOld;
    o.OldVelocityW = VelocityWOld;
    o.CellVelocityU = CellCenterU;
    o.CellVelocityV = CellCenterV;
    o.CellVelocityW = CellCenterW;
    o.Pressure = Pressure;
    o.SurfaceFlag = reinterpret_cast<uint8_t*>(SurfaceFlag);
    o.TurbulentEnergy = TurbulentKineticEnergy;
    o.TurbulentDissipation = TurbDissipation;
    o.WallYPlus = YPlus;
    o.SoluteConcentration = SoluteConcentration;
    o.GasEntrapment = AirEntrainment;
    o.GasPocket = GasPocket;
    o.OxideInclusionField1 = OxideField1;
    o.OxideInclusionField2 = OxideField2;
    o.Temperature = Temperature;
    o.Density = Density;
    o.EffectiveHeatCapacity = HeatCapacity;
    o.OldEnthalpy = HeatContent;
    o.SpecificHeat = SpecificHeat;
    o.Conductivity = ThermalConductivity;

    // Run settings and module switches.
    const ResultFieldSwitches sw = ResultFieldSwitchesOf(s, 0);
    o.RunMode = s.Control.AnalysisRunMode;
    o.CyclicRun = s.Cyclic.Enabled ? 1 : 0;
    o.CycleCount = s.Cyclic.Enabled ? std::max(1, s.Cyclic.CycleCount) : 1;
    o.CurrentCycle = 1;
    o.ReferenceTemperature = s.Run.ReferenceTemperature;
    o.WetThreshold = s.Run.EmptyFractionLimit;
    o.FullThreshold = s.Run.FullFractionLimit;
    o.CriticalSolidFraction = s.Run.GravityCriticalSolidFraction;
    o.FillEndTime = 1e10f;
    o.SolidEndTime = 1e10f;
    o.EndConditionType = s.End.EndType;
    o.TurbulenceModel = s.Models.Turbulence.Enabled ? 1 : 0;
    o.CellCenteredSolver = s.Optional.Options.CellCenteredSolver != 0 ? 1 : 0;
    o.RealFlowModule = MeshGrid.RealFlow;
    o.RotationalForce = s.Models.Rotation.Enabled;
    o.PlungerCount = s.Modules.PlungerCount;
    o.PouringCupCount = s.Inflow.Basin.BasinPresent > 0 ? 1 : 0;
    o.PlungerChannel = PistonCarriesChannel(s); // the restart keeps the carried channel's cells
    o.ShrinkageModel = s.Run.ShrinkageModelMode != 0 ? 1 : 0;
    o.MicrostructureModel = s.Run.MicrostructureModel;
    o.MtskModel = s.Models.Microstructure.MtskOn;
    o.GravityShrinkageOn = s.Run.GravityShrinkageOn;
    o.SoluteCount = s.Process.SpeciesCount;
    o.AirEntrapment = sw.AirEntrapmentOn;
    o.AirEntrapmentFieldCount = sw.AirEntrapmentOn ? sw.AirEntrapmentFields : 0;
    o.ThermalStressModel = sw.ThermalStressOn;
    o.StressFieldCount = sw.ThermalStressOn ? sw.ThermalStressFields : 0;
    o.ChillTracing = sw.ChillTracingOn;
    o.ChillFieldCount = sw.ChillTracingOn ? sw.ChillFields : 0;
    o.CoreGasModel = s.Optional.CoreGas.On;
    o.FeedingFlow = s.Modules.FeedingFlowOn;
    o.FlowTracing = s.Optional.FlowTracingOn;
    o.OxideTracking = s.Process.Oxide.Enabled;
    o.MoldErosion = s.Optional.Erosion.On;
    o.MisrunCheck = s.Optional.Misrun.On;
    o.SandTracing = s.Optional.Sand.On;
    o.CastIronEnabled = s.Optional.CastIron.Enabled;
    o.CastIronPressureParameterOnly = s.Optional.CastIron.PressureParameterOnly;
    o.StayTimeEnabled = s.Switches.StayTimeOn;
    o.ShrinkageVolumeOn = s.Switches.ShrinkageVolumeOn;
    o.GateCount = s.Inflow.GateCount;
    o.ChannelCount = s.Channels.ChannelCount;
    o.StalkCount = std::max(0, static_cast<int>(s.Process.Stalks.size()) - 1);
    // Additional pours: the pour cycle's state and the pours' start times (slots 0..count).
    o.AdditionalPourCount = s.Switches.ProcessType == 2 ? std::max(0, s.Process.PourCount) : 0;
    o.R.AdditionalPourTable.assign(static_cast<std::size_t>(o.AdditionalPourCount) + 1, 0.0f);
    o.CoreLimit = StartupWords.threadCount.load();
    for (int a = 0; a < 3; ++a) o.BaseGravity[a] = o.Gravity[a] = s.Models.Gravity.G[a];

    // Sensors 1..Count: 0-based indices of the padded grid, as the set-up holds them.
    const SensorSettings& sen = s.Models.Sensors;
    Tables.sensorI.assign(1, 0);
    Tables.sensorJ.assign(1, 0);
    Tables.sensorK.assign(1, 0);
    const int sensors = std::min<int>({sen.Count, static_cast<int>(sen.I.size()) - 1, static_cast<int>(sen.J.size()) - 1,
                                       static_cast<int>(sen.K.size()) - 1});
    for (int k = 1; k <= sensors; ++k) {
        Tables.sensorI.push_back(sen.I[static_cast<std::size_t>(k)]);
        Tables.sensorJ.push_back(sen.J[static_cast<std::size_t>(k)]);
        Tables.sensorK.push_back(sen.K[static_cast<std::size_t>(k)]);
    }
    o.SensorCount = std::max(0, sensors);
    o.SensorI = Tables.sensorI.data();
    o.SensorJ = Tables.sensorJ.data();
    o.SensorK = Tables.sensorK.data();
    o.SensorFileEnabled = s.Run.SensorOn != 0 && o.SensorCount > 0 ? 1 : 0;
    // Core entities of the core-gas model (its flag table by entity number).
    Tables.coreEntity.assign(static_cast<std::size_t>(std::max(s.Mesh.EntityCount, 0)) + 1, 0);
    const CoreGasSettings& cg = s.Optional.CoreGas;
    for (std::size_t e = 0; e < Tables.coreEntity.size() && e < cg.CoreFlag.size(); ++e)
        Tables.coreEntity[e] = cg.On && cg.CoreFlag[e] != 0 ? 1 : 0;
    o.CoreEntity = Tables.coreEntity.data();

    // Stage files: one per critical solid fraction of the multi-critical module (at most 29).
    const MultiCriticalSolidFractionSettings& mc = s.Optional.MultiCrit;
    Tables.stageSolid.assign(1, 0.0f);
    for (int k = 1; k <= mc.Count && k < static_cast<int>(mc.Fractions.size()); ++k)
        Tables.stageSolid.push_back(mc.Fractions[static_cast<std::size_t>(k)]);
    o.StageFileCount = mc.On ? static_cast<int>(Tables.stageSolid.size()) - 1 : 0;
    o.StageFilesEnabled = o.StageFileCount > 0 ? 1 : 0;
    o.StageSolidFraction = Tables.stageSolid.data();

    // Cycles: the stages of one cycle and the start of every cycle on the run's time axis.
    const CyclicCastingState& c = s.Cyclic;
    o.StageCount = c.Enabled ? c.EventCount : 0;
    Tables.stageKind.assign(static_cast<std::size_t>(std::max(o.StageCount, 0)) + 1, 0);
    for (int e = 1; e <= o.StageCount && e < static_cast<int>(c.EventKind.size()); ++e)
        Tables.stageKind[static_cast<std::size_t>(e)] = c.EventKind[static_cast<std::size_t>(e)];
    o.StageKind = Tables.stageKind.data();
    // The start of cycle c is the end of cycle c - 1 that the cycle driver records, so the
    // writers read the driver's table itself (sized by the run words before any loop runs).
    Tables.cycleStart.assign(static_cast<std::size_t>(o.CycleCount) + 1, 0.0f);
    o.CycleStartTime = Tables.cycleStart.data();
    if (o.CyclicRun == 1 && SolverRun.CycleEnd.size() >= static_cast<std::size_t>(o.CycleCount) + 1)
        o.CycleStartTime = SolverRun.CycleEnd.data();
    o.R.CycleLength = c.Enabled && c.EventCount >= 1 && static_cast<std::size_t>(c.EventCount) < c.EventEnd.size()
                          ? c.EventEnd[static_cast<std::size_t>(c.EventCount)]
                          : 0.0f;

    // Output schedules, restored positions start at the first entry.
    LoadSchedule(o.R.FillOutput, s.Outputs.Filling);
    LoadSchedule(o.R.SolidOutput, s.Outputs.Solid);
    LoadSchedule(o.R.TimeOutput, s.Outputs.Time);
    LoadSchedule(o.R.TemperatureOutput, s.Outputs.Fourth);
    o.FillOutputIndex = o.SolidOutputIndex = o.TemperatureOutputIndex = o.TimeOutputIndex = 1;
    // The same points drive the filling-rate stage, which writes a frame as each is passed.
    LoadFramePoints(Filling.OutFill, s.Outputs.Filling);
    LoadFramePoints(Filling.OutSolid, s.Outputs.Solid);
    LoadFramePoints(Filling.OutTime, s.Outputs.Time);
    LoadFramePoints(Filling.OutTemp, s.Outputs.Fourth);
    LoadCycleFramePoints(s, 1);
    o.R.EndTime = s.End.EndType == 0 ? s.End.EndTime : 1e10f;
    o.R.FillingTarget = s.End.FillingEndFraction;
    o.R.SolidificationTarget = s.End.SolidEndFraction;

    // Run clock and counters of a new run (a resumed run takes them from its restart file).
    o.ProgressFrameCount = 0;
    o.ElapsedComputeTime = 0.0f;
    o.RunStartClock = o.LastProgressClock = WallClockSeconds();

    // Hooks into the rest of the solver.
    o.SelectResultFields = &SelectFields;
    o.SendStatus = &SendStatusWords;
    o.ServeStopOrPause = &ServeStopOrPause;
    // Without a user the question's text goes to the run log and OK is taken.
    o.AskOkCancel = [](const std::string& text) {
        if (StartupWords.interactive != 0) return AskUserOkCancel(text);
        RunLogLine(text);
        return true;
    };
    o.FreeDiskBytes = &FreeResultFolderBytes;
    InitFrameBuffers();

}

void KeepResultEndLines() {
    EarlierEndLines.clear();
    std::ifstream in(ResultFolder + "/" + ProjectName + (CompressedProject != 0 ? ".rltx" : ".rlt"));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("$FILL_END_TIME=", 0) == 0 || line.rfind("$SOLD_END_TIME=", 0) == 0) EarlierEndLines.push_back(line);
}

void WriteRunResultVariables(InputState& s) {
    BindOutputViews(s);
    WriteResultVariables(VariablesOf(s));
}

void InstallOutputCalls() {
    // The flow and fill kernels' output steps.
    FillHooks.write_filling_event = [](const float* recorded, const float* fraction) {
        SyncFillStageToOutput();
        write_filling_event(const_cast<float*>(recorded), fraction);
    };
    FillHooks.CheckDiskSpaceForProgressResult = [](int) {
        SyncFillStageToOutput();
        if (!CheckDiskSpaceForProgressResult()) Stopped("progress frames");
    };
    FillHooks.PrintTQRVer010002 = [](int keep) {
        SyncFillStageToOutput();
        PrintTQRVer010002(keep);
        ProgressResultMarker = 1;
        SolverRun.ProgressWritten = Out.ProgressFrameCount;
    };
    FillHooks.WriteSensorFile = [] {
        SyncFillStageToOutput();
        if (Out.SensorCount > 0) WriteSensorFile();
    };
    FillHooks.WriteStepOutputs = [] {
        SyncFillStageToOutput();
        WriteStepOutputs();
    };
    FillHooks.OpenAuxResultFileMarked = [](int type) {
        SyncFillStageToOutput(); // the file of the current cycle
        std::string name;
        MakeAuxResultFileName(type, Out.CurrentCycle, name, 0);
        AppendRecords f(OpenAuxResultFileMarked(type, "ab", Out.WrittenFiles, Out.CurrentCycle), name);
        f.Close();
    };
    FillHooks.RunLogLine = [](const char* line) { RunLogLine(line ? line : ""); };
    FlowHooks.write_filling_event = [](float* recorded, float* fraction) {
        SyncRunToOutput();
        write_filling_event(recorded, fraction);
    };
    FlowHooks.RunLog = [](const char* line) { RunLogLine(line ? line : ""); };
    FlowHooks.FillingFinished = [] { return SolverRun.FillingFinished == 1; };

    // The run loops' output entries not wired with the loops themselves.
    RunCalls.RecordFillFrontCrossings = [](const float* before, const float* after) {
        SyncRunToOutput();
        // The pass keeps the fill it saw: the loops' snapshot is their own copy.
        static std::vector<float> seen;
        seen.assign(before, before + static_cast<std::size_t>(std::max(Out.NCELL, 0)) + 1);
        write_filling_event(seen.data(), after);
    };
    RunCalls.AppendRunLog = [](const std::string& text) {
        // The run log lives in the result folder; a line it cannot take costs only that line.
        RunLogLine(text);
    };
    RunCalls.CompressResultFile = [](const std::string& source, const std::string& target, int deleteSource) {
        if (!QueuePackingJob(source, target, deleteSource)) RunLogLine("No packing job for " + source + ": it does not exist.");
    };
    RunCalls.ResetCycleExtras = &ResetCycleExtras;
    // The loops have read the six-byte tag; the reader checks every block against the file's
    // whole length, then the restored words go back to the loops.
    RunCalls.ReadRestartFile = [](std::FILE* f) {
        SyncRunToOutput();
        std::memcpy(Out.RestartFileVersion, SolverRun.RestartReadTag, 7);
        const long at = std::ftell(f);
        if (at < 0 || std::fseek(f, 0, SEEK_END) != 0) OutputFail("Restart file: it cannot be read; the run does not resume.");
        const long size = std::ftell(f);
        std::fseek(f, at, SEEK_SET);
        PrepareRestartRecords();
        ReadRestartFile(f, size);
        RestoredListCountsToFlow();
        RestoredOutputToRun();
        RestoreRestartRecords();
        RestoredEndLines();
    };

    // Lists other stages build are bound again once they have run.
    Wrap<&PrevInitCellStates>(RunCalls.InitCellStates);
    Wrap<&PrevSetupSolver>(RunCalls.SetupSolver);
    Wrap<&PrevInitPlungerInlet>(RunCalls.InitPlungerInlet);
    Wrap<&PrevInitPlungerInletVariant>(RunCalls.InitPlungerInletVariant);
    Wrap<&PrevInitFlowFields>(RunCalls.InitFlowFields);
    Wrap<&PrevRestoreStateAfterRestart>(RunCalls.RestoreStateAfterRestart);

    // The solver thread's saves and its end of run.
    Hooks.checkDiskSpaceForRestart = [](int) {
        SyncRunToOutput();
        if (!CheckDiskSpaceForRestart()) Stopped("restart file");
    };
    Hooks.writeRestartFile = [] {
        SyncRunToOutput();
        FillBookkeepingToOutput();
        ListCountsToOutput();
        SaveRestartRecords();
        WriteRestartFile();
    };
    Hooks.checkDiskSpaceForHistoryResult = [](int) {
        SyncRunToOutput();
        if (!CheckDiskSpaceForHistoryResult()) Stopped("history frames");
    };
    Hooks.writeHistoryResultFile = [](int cycle, int midRun) {
        if (midRun == 0) FinishShrinkagePockets();
        SyncRunToOutput();
        WriteHistoryResultFile(cycle, midRun);
    };
    Hooks.checkDiskSpaceForProgressResult = [](int) {
        SyncRunToOutput();
        if (!CheckDiskSpaceForProgressResult()) Stopped("progress frames");
    };
    Hooks.writeProgressResultFile = [](int keep) {
        SyncRunToOutput();
        PrintTQRVer010002(keep);
        SyncOutputToRun();
    };
    Hooks.removeEmptyResultFiles = [] { RemoveEmptyResultFiles(); };
    Hooks.accumulateElapsedTime = [] { AccumulateElapsedTime(); };
    // The warning at the first unconverged solve promised the count at the end.
    Hooks.writeEndOfRunNotes = [] {
        if (const std::string count = UnconvergedSummary(); !count.empty()) RunLogLine(("\n" + count).c_str());
        if (const std::string heat = HeatLimitSummary(RunHeatModel().W); !heat.empty())
            RunLogLine("\n" + heat);
        if (const std::string far = FarMouldSummary(RunHeatModel().W); !far.empty()) RunLogLine(("\n" + far).c_str());
    };
}

void ResetCycleExtras() {
    // The cast entities' cell-list records: melt and inflow cleared, flag bytes cleared, and the
    // cavity volume summed again from the cells as the reset left them (the next cycle's melt
    // balance caps each entity's melt at it and the plunger its charge at the sleeve's).
    for (auto& e : Fill.Entities) {
        double v = 0.0;
        for (const int32_t n : e.Nodes) {
            const int32_t c = FlowCells.GridToCell[static_cast<std::size_t>(n)];
            if (c > 0) v += FlowCells.CellVolume[static_cast<std::size_t>(c)];
        }
        e.Volume = static_cast<float>(v);
        e.MeltVolume = e.InflowRate = 0.0f;
        e.WasFull = e.IsFull = 0;
    }
    // The poured melt and the outlets' outflow of the melt balance.
    Balance.POURED_VOLUME = Balance.OUTFLOW_VOLUME = 0.0f;
    // Tilting: accumulated rotation 0.
    Proc.RotationAngle = 0.0f;
    Proc.RotationDone = 0;
    Out.RotationAngle = 0.0f;
    // The filling bookkeeping's end flags, markers and the read positions of the cycle's
    // intermediate-output tables.
    FillingState& f = Filling;
    // The four once-per-run markers: the positions in the run's output lists (by filling,
    // solidification, time within the cycle and temperature) start again at their first point,
    // so every cycle writes its frames on the run's schedule.
    for (OutputListState* l : {&f.OutFill, &f.OutSolid, &f.OutTime, &f.OutTemp}) {
        l->Next = 1;
        std::fill(l->Written.begin(), l->Written.end(), uint8_t{0});
    }
    f.FILL_RATE_LAST = f.SOLID_RATE_PREV = 0.0f;
    f.FILLED = f.SOLIDIFIED = f.RUN_END = f.TIME_UP = f.TEMP_REACHED = 0;
    f.FILL_TRANSITION_DONE = f.SOLID_TRANSITION_DONE = 0;
    f.FILL_RATE = f.SOLID_RATE = f.MELT_VOLUME = 0.0f;
    f.FILL_END_TIME = f.SOLID_END_TIME = 0.0f;
    if (BoundInput) {
        LoadCycleFramePoints(*BoundInput, SolverRun.CurrentCycle);
    } else {
        for (OutputListState* l : {&f.CycleFill, &f.CycleSolid, &f.CycleTime}) {
            l->Next = 1;
            std::fill(l->Written.begin(), l->Written.end(), uint8_t{0});
        }
    }
    // The writers' own once-per-cycle records.
    Out.FillEndTime = Out.SolidEndTime = 1e10f;
    Out.FillOutputIndex = Out.SolidOutputIndex = Out.TemperatureOutputIndex = Out.TimeOutputIndex = 1;
    Out.R.CycleFillOutputIndex = Out.R.CycleSolidOutputIndex = Out.R.CycleTimeOutputIndex = 1;
    // The die-close stages re-insert their inserts once per cycle.
    std::vector<int32_t>& reinserted = RunCycleHeat().StageReinsertDone;
    std::fill(reinserted.begin(), reinserted.end(), 0);
    // The six per-node work arrays: the heat stage's face coefficients, rebuilt every step.
    const std::size_t nodes = static_cast<std::size_t>(std::max(FieldSizes.NGRID, 0)) + 1;
    for (float* a : {HeatCoefIPlus, HeatCoefIMinus, HeatCoefJPlus, HeatCoefJMinus, HeatCoefKPlus, HeatCoefKMinus})
        if (a) std::fill(a, a + nodes, 0.0f);
}

} // namespace tn::compute
