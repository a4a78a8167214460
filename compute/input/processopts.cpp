// [ROLL], [STALK], [VOLUME_GATE], [SPECIES_TRANSFER], [BACK_FLOW], [BACK_PRESSURE],
// induction heating, [OXIDE_INCLUSION_TRACKING] and [FAST_HEAT_SOLVER].
#include "compute/input/conditionreader.h"

#include "compute/input/xmlproperty.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tn::compute {

namespace {

// Reads the process option sections of a setup file, in text or binary form, into the process
// settings of the shared input state and echoes them to the run log. Each reader names its
// section, skips the label and takes the values strictly in file order, so a value that is not
// needed must still be consumed. Records are kept 1-based with slot 0 unused. Rolls and stalks
// also mark their entities in the mesh, while volume gates continue the numbering of the inflow
// gates and so need the inflow count first. Several readers depend on the run mode being set
// beforehand.
void MarkEntityType(SetupReader& in, InputState& s, int e, int type, const char* item) {
    // Entity numbers start at 1 and may equal EntityCount. Fail does not return, so the write
    // below cannot use an index outside the model.
    if (e < 1 || e > s.Mesh.EntityCount)
        in.Fail(item, "entity " + std::to_string(e) + " is not in the model");
    // The vector grows just far enough for index e, and new slots get 0. With size 3 and e = 5 it
    // grows to 6, slots 3 and 4 become 0 and slot 5 takes the type.
    if (static_cast<int>(s.Mesh.EntityType.size()) <= e) s.Mesh.EntityType.resize(static_cast<std::size_t>(e) + 1, 0);
    s.Mesh.EntityType[e] = type;
}

// An unknown code gives an empty string, so callers can pass the result straight to a %s format.
const char* DependencyName(int dep) {
    switch (dep) {
    case 0: return "Time";
    case 1: return "Filling Rate";
    case 2: return "Solid Fraction";
    case 3: return "Temperature";
    default: return "";
    }
}

} // namespace

// Reading, marking and echoing are separate passes: a bad value stops the section before any
// entity type changes or a line of it is logged.
void ReadRolls(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    InputState& s = *ctx.state;
    ProcessSettings& p = s.Process;
    in.SetSection("[ROLL]");
    in.SkipSectionLabel();
    const int32_t r = in.Int("roll count");
    // A negative count reads no rolls, yet the log still prints the number as it stood in the
    // file.
    const int32_t n = r > 0 ? r : 0;
    // The division gives the most rolls the remaining bytes could hold, so a damaged count fails
    // before the allocation. With 100 bytes left in a binary file, 100 / 56 = 1 and a count of 2
    // is refused. The optional heat-flux table is not part of this minimum.
    if (static_cast<std::size_t>(n) > in.remaining() / (in.binary() ? 56 : 20))
        in.Fail("roll count", "count " + std::to_string(r) + " exceeds what the rest of the file holds");
    p.Rolls.assign(static_cast<std::size_t>(n) + 1, RollRecord{});
    // Mode and frame are present in the file only when there are rolls; reading them after a zero
    // count would eat into the next section.
    if (r > 0) {
        p.RollMode = in.Int("heat-transfer mode");
        p.RollFrame = in.Int("velocity frame");
    }
    for (int k = 1; k <= n; ++k) {
        RollRecord& rr = p.Rolls[k];
        rr.Entity = in.Int("roll entity");
        // Lengths are stored at a tenth of the file value, and the echo prints the stored one: 250
        // in the file becomes 25.
        rr.Diameter = in.Float("roll diameter") / 10.0f;
        rr.Length = in.Float("roll length") / 10.0f;
        for (float& c : rr.Center)
            c = in.Float("roll centre") / 10.0f;
        for (PropertyTable& t : rr.Velocity)
            ReadPropertyTable(in, kTemperatureLowBound, t, "roll velocity table");
        ReadPropertyTable(in, kTemperatureLowBound, rr.InitialTemperature, "roll temperature table");
        // Only mode 1 has this table in the file. Reading it in another mode would take the fields
        // of the next roll.
        if (p.RollMode == 1) ReadPropertyTable(in, kTemperatureLowBound, rr.HeatFlux, "roll heat-flux table");
    }
    // Marking waits until all rolls are read. If a later section marks the same entity, its type
    // replaces 14.
    for (int k = 1; k <= n; ++k)
        MarkEntityType(in, s, p.Rolls[k].Entity, 14, "roll entity");

    InfoLog log = ctx.Log();
    InfoLog* l = &log;
    LogPrintf(l, "[ROLL]\n");
    LogPrintf(l, "\tNumber of Roller = %-5d \n", r);
    if (r > 0) {
        LogPrintf(l, p.RollMode != 0 ? "\tFlux based Heat Transfer for Roller \n\n" : "\tHTC based Heat Transfer for Roller \n\n");
        LogPrintf(l, p.RollFrame == 1 ? "\tVelocity in Cylinder Coordinates. \n\n" : "\tVelocity in Cartesian Coordinates.\n\n");
    }
    for (int k = 1; k <= n; ++k) {
        const RollRecord& rr = p.Rolls[k];
        LogPrintf(l, "\t%d Roll ( Entity Number : %5d ) \n", k, rr.Entity);
        LogPrintf(l, "\t\tDiameter : %f\n", double(rr.Diameter));
        LogPrintf(l, "\t\tLength   : %f\n", double(rr.Length));
        LogPrintf(l, "\t\tCenter Point x : %f\n", double(rr.Center[0]));
        LogPrintf(l, "\t\tCenter Point y : %f\n", double(rr.Center[1]));
        LogPrintf(l, "\t\tCenter Point z : %f\n", double(rr.Center[2]));
        LogPrintf(l, "\ta. Initial x-dirc. Vel.(cm/s): %5d \n", rr.Velocity[0].count);
        EchoStageTable(l, rr.Velocity[0]);
        LogPrintf(l, "\tb. Initial y-dirc. Vel.(cm/s): %5d \n", rr.Velocity[1].count);
        EchoStageTable(l, rr.Velocity[1]);
        LogPrintf(l, "\tc. Initial z-dirc. Vel.(cm/s): %5d \n", rr.Velocity[2].count);
        EchoStageTable(l, rr.Velocity[2]);
        LogPrintf(l, "\td. Initial Temperature : %5d \n", rr.InitialTemperature.count);
        EchoStageTable(l, rr.InitialTemperature);
        if (p.RollMode == 1) {
            LogPrintf(l, "\te. Heat Flux (cal/cm^2*s) : %5d \n", rr.HeatFlux.count);
            EchoStageTable(l, rr.HeatFlux);
        }
    }
    LogPrintf(l, "\n");
}

// Follows the same order as ReadRolls: check the count, read, mark, then echo. Values are stored
// unscaled.
void ReadStalks(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    InputState& s = *ctx.state;
    ProcessSettings& p = s.Process;
    in.SetSection("[STALK]");
    in.SkipSectionLabel();
    const int32_t count = in.Int("stalk count");
    const int32_t n = count > 0 ? count : 0;
    // A stalk is five plain values, the reserved one included, hence at least 20 bytes in binary,
    // or 10 characters in text at one digit and one separator each.
    if (static_cast<std::size_t>(n) > in.remaining() / (in.binary() ? 20 : 10))
        in.Fail("stalk count", "count " + std::to_string(count) + " exceeds what the rest of the file holds");
    p.Stalks.assign(static_cast<std::size_t>(n) + 1, StalkRecord{});
    for (int k = 1; k <= n; ++k) {
        StalkRecord& st = p.Stalks[k];
        st.Entity = in.Int("stalk entity");
        st.PressureOutTime = in.Float("pressure-out time");
        st.CriticalSolidFraction = in.Float("critical solid fraction");
        st.AirTemperature = in.Float("air temperature");
        // Read and dropped to keep the position right for the next stalk.
        in.Int("stalk reserved");
    }
    for (int k = 1; k <= n; ++k)
        MarkEntityType(in, s, p.Stalks[k].Entity, 15, "stalk entity");
    InfoLog log = ctx.Log();
    LogPrintf(&log, "[STALK]\n");
    LogPrintf(&log, "\tNumber of Stalk = %-5d \n", count);
    for (int k = 1; k <= n; ++k) {
        const StalkRecord& st = p.Stalks[k];
        LogPrintf(&log, "\t\t%d Stalk ( Entity Number : %5d ) \n", k, st.Entity);
        LogPrintf(&log, "\t\t\tPressure Out Time  : %f\n", double(st.PressureOutTime));
        LogPrintf(&log, "\t\t\tCri. Sol. Frac. : %f\n", double(st.CriticalSolidFraction));
        LogPrintf(&log, "\t\t\tAir Temperature : %f\n", double(st.AirTemperature));
    }
    LogPrintf(&log, "\n");
}

// Called by ReadVolumeGates once a gate is complete, because it prints both tables and their
// dependencies.
void EchoVolumeGate(InfoLog* l, int i, const GateEntityRecord& g) {
    static const char* const kKind[3] = {"Velocity", "Pressure", "Height"};
    LogPrintf(l, "\t\tNo(%2d) GATE within Mold - Entity Number : %2d\n", i, g.Entity);
    LogPrintf(l, "\t\t\t\tFlow direction (x, y, z) : %f, %f, %f\n", double(g.Direction[0]), double(g.Direction[1]),
              double(g.Direction[2]));
    LogPrintf(l, "\t\t\tFluid Flow Condition during Filling \n");
    // The range test guards the lookup in kKind; a flow kind outside 0 to 2 prints as an empty
    // name.
    LogPrintfW(l, "\t\t\t\tGate Condition : %s Depend on %s\n", g.FlowKind >= 0 && g.FlowKind <= 2 ? kKind[g.FlowKind] : "",
               DependencyName(g.Flow.dependency));
    EchoStageTable(l, g.Flow);
    LogPrintf(l, "\t\t\tThermal Condition during Filling \n");
    LogPrintfW(l, "\t\t\t\tGate Condition : %s Depend on %s\n", "Temperature", DependencyName(g.Thermal.dependency));
    EchoStageTable(l, g.Thermal);
    LogPrintf(l, "\t\t\tThermal Condition After Filling \n");
    LogPrintfW(l, "\t\t\t\tGate Condition : %s\n", "Normal");
}

// Each gate is echoed as soon as it is read, unlike rolls and stalks. The count and records left
// here are what ReadCentrifugalCasting searches by entity, so this section has to be read before
// that one.
void ReadVolumeGates(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    InputState& s = *ctx.state;
    ProcessSettings& p = s.Process;
    in.SetSection("[VOLUME_GATE]");
    in.SkipSectionLabel();
    InfoLog log = ctx.Log();
    LogPrintf(&log, "[VOLUME_GATE]\n");
    // The two sizes are the least one gate can take, in text and in binary: five plain values and
    // two tables without rows, which is 18 characters or 36 bytes.
    const int32_t g = in.Count("volume gate count", 2 * 5 + 2 * 4, 4 * 5 + 2 * 8);
    LogPrintf(&log, "\tNumber of Volume Gates = %5d \n", g);
    // Gate numbers are stored as int16_t, so the highest one must fit. With 32760 inflow gates, 7
    // volume gates pass and 8 are refused; without this the cast below would change the number.
    if (s.Inflow.GateCount + g > 32767) in.Fail("volume gate count", "too many gates for their gate numbers");
    p.VolumeGateCount = g;
    p.VolumeGates.assign(static_cast<std::size_t>(g) + 1, GateEntityRecord{});
    s.Modules.VolumeGateFlowKind.assign(static_cast<std::size_t>(g) + 1, 0);
    constexpr float eps = 1e-4f;
    for (int i = 1; i <= g; ++i) {
        GateEntityRecord& r = p.VolumeGates[i];
        r.Entity = in.Int("volume gate entity");
        r.FlowKind = in.Int("flow kind");
        // Volume gates are numbered after the inflow gates: with 3 of those, the first one here is
        // number 4.
        r.GateNumber = static_cast<int16_t>(s.Inflow.GateCount + i);
        r.Flag = 1;
        for (float& d : r.Direction)
            d = in.Float("flow direction");
        // Both tests are strict, so a component of exactly eps counts as neither big nor small and
        // the direction gets no face code.
        const bool big[3] = {std::fabs(r.Direction[0]) > eps, std::fabs(r.Direction[1]) > eps,
                             std::fabs(r.Direction[2]) > eps};
        const bool small[3] = {std::fabs(r.Direction[0]) < eps, std::fabs(r.Direction[1]) < eps,
                               std::fabs(r.Direction[2]) < eps};
        // Code 0 stands for a direction not along an axis. Otherwise axis a gives 2a + 1 for
        // positive and 2a + 2 for negative flow: (1, 0, 0) gives 1, (0, 0, -1) gives 6 and (0.7,
        // 0.7, 0) stays 0.
        r.FaceCode = 0;
        for (int a = 0; a < 3; ++a)
            if (big[a] && small[(a + 1) % 3] && small[(a + 2) % 3])
                r.FaceCode = static_cast<int8_t>(2 * a + (r.Direction[a] > 0.0f ? 1 : 2));
        ReadPropertyTable(in, kTimeLowBound, r.Flow, "flow table");
        const int n = r.Flow.count;
        // A last row that still has flow means the gate does not stop, which is stored as a very
        // large value.
        if (n >= 1 && std::fabs(r.Flow.y[n]) > eps) {
            r.FlowStop = 1e10f;
        } else {
            // Walks back to the last row with flow and takes the x of the row after it. For x = 0,
            // 10, 12, 20 and y = 5, 5, 0, 0 the match is row 2 and the stop is 12. If no row has
            // flow, FlowStop keeps its initial value.
            for (int e = n - 1; e >= 1; --e)
                if (std::fabs(r.Flow.y[e]) > eps) {
                    r.FlowStop = r.Flow.x[e + 1];
                    break;
                }
        }
        ReadPropertyTable(in, kTemperatureLowBound, r.Thermal, "thermal table");
        s.Modules.VolumeGateFlowKind[i] = r.FlowKind;
        EchoVolumeGate(&log, i, r);
    }
    LogPrintf(&log, "\n");
}

// The name and the four coefficient vectors run in parallel: index k means the same species in
// each, and all are sized alike before any value is read.
void ReadSpeciesTransfer(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    ProcessSettings& p = ctx.state->Process;
    in.SetSection("[SPECIES_TRANSFER]");
    in.SkipSectionLabel();
    const int32_t count = in.Int("species count");
    const int32_t n = count > 0 ? count : 0;
    // In binary a species takes at least 272 bytes, 256 plus four values of 4 bytes.
    if (static_cast<std::size_t>(n) > in.remaining() / (in.binary() ? 256 + 16 : 10))
        in.Fail("species count", "count " + std::to_string(count) + " exceeds what the rest of the file holds");
    p.SpeciesCount = count;
    const std::size_t size = static_cast<std::size_t>(n) + 1;
    p.SpeciesNames.assign(size, std::string());
    // The list holds pointers so that the settings' own vectors are resized, not copies of them.
    for (std::vector<float>* v : {&p.SpeciesConcentration, &p.SpeciesPartition, &p.SpeciesDiffSolid, &p.SpeciesDiffLiquid})
        v->assign(size, 0.0f);
    for (int k = 1; k <= n; ++k) {
        p.SpeciesNames[k] = in.Word("species name");
        p.SpeciesConcentration[k] = in.Float("initial concentration");
        p.SpeciesPartition[k] = in.Float("partition coefficient");
        p.SpeciesDiffSolid[k] = in.Float("solid diffusion");
        p.SpeciesDiffLiquid[k] = in.Float("liquid diffusion");
    }
    InfoLog log = ctx.Log();
    LogPrintf(&log, "[SPECIES_TRANSFER]\n");
    LogPrintf(&log, "\tNumber of Species = %-5d \n", count);
    for (int k = 1; k <= n; ++k) {
        LogPrintf(&log, "\t Solute %d: %s \n", k, p.SpeciesNames[k].c_str());
        LogPrintf(&log, "\t\t Initial Concen.(%%) : %f\n", double(p.SpeciesConcentration[k]));
        LogPrintf(&log, "\t\t Partition Coeff(%%) : %f\n", double(p.SpeciesPartition[k]));
        LogPrintf(&log, "\t\t Sol. Diff. Coef(cm^2/s) : %f\n", double(p.SpeciesDiffSolid[k]));
        LogPrintf(&log, "\t\t Liq. Diff. Coef(cm^2/s) : %f\n", double(p.SpeciesDiffLiquid[k]));
    }
    LogPrintf(&log, "\n");
}

// The mode is stored as read. A value outside 0 to 2 is kept too, and the log then shows just the
// section name.
void ReadBackFlow(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    ProcessSettings& p = ctx.state->Process;
    in.SetSection("[BACK_FLOW]");
    in.SkipSectionLabel();
    p.BackFlowMode = in.Int("back flow");
    InfoLog log = ctx.Log();
    LogPrintf(&log, "[BACK_FLOW]\n");
    if (p.BackFlowMode == 0) LogPrintf(&log, "\tDisabled\n");
    if (p.BackFlowMode == 1) LogPrintf(&log, "\tEnabled\n");
    if (p.BackFlowMode == 2) LogPrintf(&log, "\tControlled by Pressure of Gate\n");
    LogPrintf(&log, "\n");
}

void ReadBackPressure(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    InputState& s = *ctx.state;
    ProcessSettings& p = s.Process;
    in.SetSection("[BACK_PRESSURE]");
    in.SkipSectionLabel();
    p.BackPressureOn = in.Int("back pressure");
    if (p.BackPressureOn == 1) {
        // The factor of ten matches the dyne/cm^2 of the echo, as 1 Pa is 10 dyne/cm^2: 101325
        // becomes 1013250.
        const float v = in.Float("initial void pressure") * 10.0f;
        // Zero, negative and tiny pressures become 1e-6, so the stored pressure stays above zero.
        p.InitialVoidPressure = v < 1e-10f ? 1e-6f : v;
        // Ambient and void pressure of the run are both set to one standard atmosphere in
        // dyne/cm^2, whatever initial void pressure was read.
        s.Run.AmbientPressure = 1013250.0f;
        s.Run.VoidPressure = 1013250.0f;
        p.BackPressureCellUpdate = 1;
    }
    {
        InfoLog log = ctx.Log();
        LogPrintf(&log, "[BACK_PRESSURE]\n");
        if (p.BackPressureOn == 0) LogPrintf(&log, "\tDisabled\n");
        if (p.BackPressureOn == 1) {
            LogPrintf(&log, "\tEnabled\n");
            LogPrintf(&log, "\t\tInital Pressure of Void Region : %f dyne/cm^2\n", double(p.InitialVoidPressure));
        }
        LogPrintf(&log, "\n");
    }
    // Done after the echo, so a heat-only run still logs the setting as the file gave it. Only the
    // switch is cleared; the pressures set above remain.
    if (s.Control.AnalysisRunMode == 4) p.BackPressureOn = 0;
}

// The value is consumed and discarded so that the following section starts at the right place.
// Nothing is stored or logged.
void ReadInductionHeating(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    in.SetSection("induction heating");
    in.SkipSectionLabel();
    in.Int("induction heating");
}

void ReadOxideInclusionTracking(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    InputState& s = *ctx.state;
    OxideSettings& o = s.Process.Oxide;
    in.SetSection("[OXIDE_INCLUSION_TRACKING]");
    in.SkipSectionLabel();
    InfoLog log = ctx.Log();
    InfoLog* l = &log;
    LogPrintf(l, "[OXIDE_INCLUSION_TRACKING]\n");
    o.Enabled = in.Int("oxide tracking");
    const bool heatOnly = s.Control.AnalysisRunMode == 4;
    // In a heat-only run an enabled section is still read whole, so the sections after it
    // stay aligned; it is switched off afterwards.
    if (o.Enabled == 1) {
        o.GenerationRate = in.Float("generation rate");
        // A rate below 1e-4, zero and negative included, is replaced by 1, and the echo shows the
        // replacement.
        if (o.GenerationRate < 1e-4f) o.GenerationRate = 1.0f;
        if (!heatOnly) LogPrintf(l, in.binary() ? "\tGeneration Rate(g/cm^3/sec) : %f\n " : "\tGeneration Rate(g/cm^3/sec) : %f\n",
                                 double(o.GenerationRate));
        ReadPropertyTable(in, kTemperatureLowBound, o.RateTable, "generation-rate table");
        // The maximum starts at 0, so an empty table or one with only negative rates gives 0.
        // Rates 2, 5 and 3 give 5.
        o.MaxGenerationRate = 0.0f;
        for (int i = 1; i <= o.RateTable.count; ++i)
            o.MaxGenerationRate = std::max(o.MaxGenerationRate, o.RateTable.y[i]);
        if (!heatOnly) {
            LogPrintf(l, "\tGeneration Rate Interval : %5d \n", o.RateTable.count);
            EchoStageTable(l, o.RateTable);
        }
        o.IntervalKind = in.Int("output interval kind");
        o.Interval = in.Float("output interval");
        if (!heatOnly) {
            if (o.IntervalKind == 0) LogPrintf(l, "\tOxide File Written at %f sec intervals\n", double(o.Interval));
            if (o.IntervalKind == 1) LogPrintf(l, "\tOxide File Written at %f %% intervals\n", double(o.Interval));
            if (o.IntervalKind == 5) LogPrintf(l, "\tOxide File Written at %f iteration intervals\n", double(o.Interval));
        }
        // A percentage is turned into a fraction only after the echo, so the log says 5 % while
        // 0.05 is stored. The copy below must follow this step to get the fraction.
        if (o.IntervalKind == 1) o.Interval /= 100.0f;
        o.DerivedInterval = o.Interval;
    }
    if (heatOnly) o.Enabled = 0;
    if (heatOnly || o.Enabled == 0) LogPrintf(l, "\tNot Working\n");
    LogPrintf(l, "\n");
}

// The number is stored unchecked; a mode outside 0 to 2 adds no line below the section name.
void ReadFastHeatSolver(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    ProcessSettings& p = ctx.state->Process;
    in.SetSection("[FAST_HEAT_SOLVER]");
    in.SkipSectionLabel();
    p.FastHeatSolverMode = in.Int("fast heat solver");
    InfoLog log = ctx.Log();
    LogPrintf(&log, "[FAST_HEAT_SOLVER]\n");
    if (p.FastHeatSolverMode == 0) LogPrintf(&log, "\tOriginal Heat Solver Working\n");
    if (p.FastHeatSolverMode == 1) LogPrintf(&log, "\tFast Heat Solver Working for Filling Process\n");
    if (p.FastHeatSolverMode == 2) LogPrintf(&log, "\tFast Heat Solver Working for All Process\n");
    LogPrintf(&log, "\n");
}

}  // namespace tn::compute
