// [ADDITIONAL_POURING], [VARIABLE_AIR_TEMPERATURE], [FILLING_END_CRITERION],
// [OXIDE_INCLUSION_TRACKING_AUX], [FILTER], [CENTRIFUGAL_CASTING] and [FAST_FLOW].
#include "compute/input/conditionreader.h"

#include "common/io/xmlelem.h"
#include "compute/input/xmlproperty.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tn::compute {

// Reads a second group of process option sections into the same shared input state, each reader
// consuming its values in file order and echoing them to the log. Several results depend on state
// filled earlier: the run mode can switch pouring off, the end type can block the filling
// criterion, and the air temperatures need the entity count and reference temperature. The
// centrifugal section is the most involved, since it merges XML attributes into volume gates that
// must already be read and converts units only after the echo. Switches are mirrored into the
// module flags once their final value is known.
void ReadAdditionalPouring(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    InputState& s = *ctx.state;
    ProcessSettings& p = s.Process;
    in.SetSection("[ADDITIONAL_POURING]");
    in.SkipSectionLabel();
    p.AdditionalPouringOn = in.Int("additional pouring");
    // Clearing first means that a disabled section leaves no pours from an earlier read in the
    // same state.
    p.PourCount = 0;
    p.PourTimes.clear();
    if (p.AdditionalPouringOn == 1) {
        p.PourCount = in.Count("pour count", 2, 4);
        // Slots 1 to PourCount hold the times and the rest start at 0. Two pours give 4 * 2 + 5 =
        // 13 slots, so the closing entry at PourCount + 1 always fits, even with no pours.
        p.PourTimes.assign(4 * static_cast<std::size_t>(p.PourCount) + 5, 0.0f);
        for (int i = 1; i <= p.PourCount; ++i)
            p.PourTimes[i] = in.Float("pour time");
        // Ends the list with a time far beyond any real pour: after pours at 10 and 25.5, slot 3
        // holds 1e10.
        p.PourTimes[p.PourCount + 1] = 1e10f;
    }
    InfoLog log = ctx.Log();
    LogPrintf(&log, "[ADDITIONAL_POURING]\n");
    if (p.AdditionalPouringOn == 0) LogPrintf(&log, "\tNo Additional-Pouring\n");
    if (p.AdditionalPouringOn == 1)
        for (int i = 1; i <= p.PourCount; ++i)
            LogPrintf(&log, "\t%d-Additional Pouring at %g sec.\n", i, double(p.PourTimes[i]));
    // Run modes 1 and 4 drop the pours only after the echo, so the log still lists them. The
    // module flag below is derived afterwards and therefore sees the cleared switch.
    if (s.Control.AnalysisRunMode == 1 || s.Control.AnalysisRunMode == 4) p.AdditionalPouringOn = 0;
    s.Modules.AdditionalPouringOn = p.AdditionalPouringOn == 1 ? 1 : 0;
    LogPrintf(&log, "\n");
}

void ReadVariableAirTemperature(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    InputState& s = *ctx.state;
    ProcessSettings& p = s.Process;
    in.SetSection("[VARIABLE_AIR_TEMPERATURE]");
    in.SkipSectionLabel();
    InfoLog log = ctx.Log();
    LogPrintf(&log, "[VARIABLE_AIR_TEMPERATURE]\n");
    const int32_t m = in.Int("entity count");
    const int E = s.Materials.EntityCount;
    // Gives each entity a constant table with the reference air temperature. Row 1 is the one that
    // counts; slot 0 holds the low bound and slot 2 pads the end, and y is the same in all three,
    // so the neighbours of row 1 give the same temperature.
    const auto sameForAll = [&]() {
        const float t = s.Materials.Air.ReferenceTemperature;
        // The vector is replaced whole, which drops tables from an earlier read. A negative entity
        // count still leaves slot 0.
        p.AirTemperature.assign(static_cast<std::size_t>(std::max(E, 0)) + 1, PropertyTable{});
        for (int e = 1; e <= E; ++e) {
            PropertyTable& a = p.AirTemperature[e];
            a.dependency = 0;
            a.count = 1;
            a.x = {kTemperatureLowBound, 1e10f, 1e10f};
            a.y = {t, t, t};
        }
    };
    if (m == 0) {
        p.VariableAirTemperatureOn = 0;
        LogPrintf(&log, "\tAir Temperature is same for all entities\n");
        sameForAll();
    } else if (m > 0) {
        // An entry needs at least an entity number and a table without rows: 4 + 8 bytes in binary
        // or 2 + 4 characters in text.
        if (static_cast<std::size_t>(m) > in.remaining() / (in.binary() ? 12 : 6))
            in.Fail("entity count", "count " + std::to_string(m) + " exceeds what the rest of the file holds");
        p.VariableAirTemperatureOn = 1;
        // Must come before the loop: entities the file does not list keep the constant table, and
        // the listed ones are then overwritten.
        sameForAll();
        for (int i = 0; i < m; ++i) {
            const int e = in.Int("air temperature entity");
            // The number is used as an index into AirTemperature right after this, so it is
            // checked against the model first.
            if (e < 1 || e > E) in.Fail("air temperature entity", "entity " + std::to_string(e) + " is not in the model");
            ReadPropertyTable(in, kTemperatureLowBound, p.AirTemperature[e], "air temperature table");
            LogPrintf(&log, "\tEnt #%03d Air Temperature( \xE2\x84\x83 ): %5d \n", e, p.AirTemperature[e].count);
            EchoStageTable(&log, p.AirTemperature[e]);
        }
        // Together with the line break at the end this leaves two empty lines after the tables,
        // where the constant case leaves one.
        LogPrintf(&log, "\n");
    }
    LogPrintf(&log, "\n");
}

void ReadFillingEndCriterion(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    InputState& s = *ctx.state;
    in.SetSection("[FILLING_END_CRITERION]");
    in.SkipSectionLabel();
    const int32_t flag = in.Int("filling end flag");
    // The value is in the file only when the flag is 1; otherwise 0.995 is used and nothing more
    // is read.
    const float criterion = flag == 1 ? in.Float("filling end criterion") : 0.995f;
    s.Process.FillingEndCriterion = criterion;
    const int mode = s.Control.AnalysisRunMode;
    // The criterion becomes the end target only in run modes 2, 3 and 5, and only if the end type
    // is not 1. Otherwise the fraction set earlier stands, so the run mode and end settings have
    // to be known before this call.
    if ((mode == 2 || mode == 3 || mode == 5) && s.End.EndType != 1) s.End.FillingEndFraction = criterion;
    InfoLog log = ctx.Log();
    LogPrintf(&log, "[FILLING_END_CRITERION]\n");
    // Logs the fraction in force, not the one read: in run mode 1 with 0.9 set earlier and 0.98 in
    // the file, the log shows 0.9.
    LogPrintf(&log, "\t%f\n\n", double(s.End.FillingEndFraction));
}

// The flag itself is not stored. When it is not 1, the fluid and temperature settings keep their
// previous values.
void ReadOxideInclusionAux(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    ProcessSettings& p = ctx.state->Process;
    in.SetSection("[OXIDE_INCLUSION_TRACKING_AUX]");
    in.SkipSectionLabel();
    const int32_t flag = in.Int("auxiliary oxide");
    if (flag == 1) {
        p.OxideAuxFluid = in.Float("auxiliary oxide fluid");
        p.OxideAuxTemperature = in.Float("auxiliary oxide temperature");
    }
    // This value follows in the file whether the flag is set or not, so it is read outside the
    // branch.
    in.Int("auxiliary oxide reserved");
    InfoLog log = ctx.Log();
    LogPrintf(&log, "[OXIDE_INCLUSION_TRACKING_AUX]\n");
    if (flag == 1)
        LogPrintf(&log, "\tFluid = %f, Temperature = %f\n\n", double(p.OxideAuxFluid), double(p.OxideAuxTemperature));
    else
        LogPrintf(&log, "\tDisabled\n\n");
}

void ReadFilters(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    ProcessSettings& p = ctx.state->Process;
    in.SetSection("[FILTER]");
    in.SkipSectionLabel();
    const int32_t f = in.Int("filter count");
    p.FilterCount = f;
    const int32_t n = f > 0 ? f : 0;
    // A filter is an entity and three permeabilities, so it needs at least 16 bytes in binary or 8
    // characters in text.
    if (static_cast<std::size_t>(n) > in.remaining() / (in.binary() ? 16 : 8))
        in.Fail("filter count", "count " + std::to_string(f) + " exceeds what the rest of the file holds");
    p.Filters.assign(static_cast<std::size_t>(n) + 1, FilterRecord{});
    for (int i = 1; i <= n; ++i) {
        FilterRecord& r = p.Filters[i];
        r.Entity = in.Int("filter entity");
        for (float& k : r.Permeability)
            k = in.Float("permeability");
        r.Used = 1;
    }
    // There is one reserved value after the whole list, not one for each filter.
    in.Int("filter reserved");
    // Brings the permeabilities to the cm^2 of the echo, so this must run before it: 1e-9 in the
    // file becomes 1e-5.
    for (int i = 1; i <= n; ++i)
        for (float& k : p.Filters[i].Permeability)
            k *= 10000.0f;
    InfoLog log = ctx.Log();
    LogPrintf(&log, "[FILTER]\n");
    LogPrintf(&log, "\tNumber of Filter = %d\n", f);
    for (int i = 1; i <= n; ++i) {
        const FilterRecord& r = p.Filters[i];
        LogPrintf(&log, "\tEntity %d : Permeability(cm^2) = %14.5e,%14.5e,%14.5e\n", r.Entity, double(r.Permeability[0]),
                  double(r.Permeability[1]), double(r.Permeability[2]));
    }
    LogPrintf(&log, "\n");
}

// Works in three steps: the section values, then the optional XML, then the echo followed by the
// unit conversion. Needs the volume gates and the mesh origin to be in place already.
void ReadCentrifugalCasting(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    InputState& s = *ctx.state;
    ProcessSettings& p = s.Process;
    CentrifugalSettings& c = p.Centrifugal;
    in.SetSection("[CENTRIFUGAL_CASTING]");
    in.SkipSectionLabel();
    // Defaults for a setup without XML solver settings. They are set before anything is read so
    // that the XML can override them.
    c.Relaxation = 0.45f;
    c.TransitionTime = 0.1f;
    c.Enabled = in.Int("centrifugal casting");
    if (c.Enabled == 1) {
        for (float& v : c.Center)
            v = in.Float("rotation centre");
        float v[3];
        for (float& a : v)
            a = in.Float("rotation axis");
        const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // Written as a negated comparison so that a length that is not a number fails as well,
        // before the division below.
        if (!(len > 0.0f)) in.Fail("rotation axis", "the axis has zero length");
        // The axis is scaled to length 1 and reversed: (0, 0, 2) becomes (0, 0, -1). Zero
        // components turn into negative zero, which the log prints as -0.000000.
        for (int k = 0; k < 3; ++k)
            c.Axis[k] = -v[k] / len;
        ReadPropertyTable(in, kTimeLowBound, c.Speed, "rotation speed table");
        const int32_t n = in.Count("rotating entity count", 2, 4);
        c.Entities.assign(static_cast<std::size_t>(n) + 1, 0);
        for (int i = 1; i <= n; ++i)
            c.Entities[i] = in.Int("rotating entity");
        in.Int("centrifugal reserved");
    }
    const CElem* root = ctx.xml;
    // The XML is optional: without a root, or with another root element, the gates and the
    // defaults stay as they are.
    if (root != nullptr && root->GetName() == "TARNOVALIS") {
        if (const CElem* cc = root->FindChild("CENTRIFUGAL_CASTING")) {
            c.StaticGateCount = 0;
            c.StaticGateOn = 0;
            for (const CElem* child : cc->GetChildren()) {
                if (child->GetName() == "GATE") {
                    int32_t uuid = 0, onAxis = 0;
                    float origin[3], radius = 0.0f;
                    // Every attribute is read, whichever are missing.
                    const bool hasUuid = GetIntAttribute(child, "UUID", &uuid);
                    const bool hasOrigin = GetVectorAttribute(child, "ORIGIN", origin);
                    const bool hasRadius = GetFloatAttribute(child, "RADIUS", &radius);
                    const bool hasAxis = GetIntAttribute(child, "ON_ROTATION_AXIS", &onAxis);
                    const bool all = hasUuid && hasOrigin && hasRadius && hasAxis;
                    // A gate with any attribute missing is skipped whole, so no record is left
                    // half placed.
                    if (!all) continue;
                    // The UUID is compared with the entity number. The loop does not stop at the
                    // first match, so all volume gates on that entity are placed.
                    for (int g = 1; g <= p.VolumeGateCount; ++g) {
                        GateEntityRecord& r = p.VolumeGates[g];
                        if (r.Entity != uuid) continue;
                        r.Radius = radius;
                        for (int k = 0; k < 3; ++k)
                            r.Origin[k] = origin[k];
                        // Tells the conversion at the end which records hold XML coordinates.
                        r.PlacedByXml = true;
                        if (onAxis != 0) {
                            r.Static = 0;
                        } else {
                            r.Static = 1;
                            c.StaticGateOn = 1;
                            ++c.StaticGateCount;
                        }
                    }
                } else if (child->GetName() == "SOLVER_CONTROL") {
                    // The default is written first because the getter leaves its target alone when
                    // the attribute is missing. TransitionTime relies on the default set at the
                    // top.
                    c.Relaxation = 0.45f;
                    GetFloatAttribute(child, "UNDER_RELAXATION_FACTOR", &c.Relaxation);
                    c.SafetyFactor = 1.5f;
                    GetFloatAttribute(child, "SAFETY_FACTOR", &c.SafetyFactor);
                    GetFloatAttribute(child, "TRANSITION_TIME", &c.TransitionTime);
                }
            }
        }
    }
    s.Modules.CentrifugalOn = c.Enabled == 1 ? 1 : 0;

    InfoLog log = ctx.Log();
    InfoLog* l = &log;
    LogPrintf(l, "[CENTRIFUGAL_CASTING]\n");
    LogPrintf(l, "\t%s\n", c.Enabled == 1 ? "Enabled" : "Disabled");
    if (c.Enabled == 1) {
        // The axis history opens with the result tag, as its reader expects of every such file.
        CreateResultSideFile(ctx, ".ctf", std::string_view(s.Tags.ResultTag, 6));
        // The echo shows centre and speed as the file gives them; the conversions below have to
        // stay after it.
        LogPrintf(l, "\tCenter = %f %f %f\n", double(c.Center[0]), double(c.Center[1]), double(c.Center[2]));
        LogPrintf(l, "\tVector = %f %f %f\n", double(c.Axis[0]), double(c.Axis[1]), double(c.Axis[2]));
        EchoStageTable(l, c.Speed);
        const int n = static_cast<int>(c.Entities.size()) - 1;
        LogPrintf(l, "\tEntity = %d : ", n);
        for (int i = 1; i <= n; ++i)
            LogPrintf(l, "%d ", c.Entities[i]);
        LogPrintf(l, "\n");
        LogPrintf(l, "\tStatic Gate is %s\n", c.StaticGateOn ? "Enabled" : "Disabled");
        LogPrintf(l, "\tUnder Relaxation Factor of Revolution Velocity = %f\n", double(c.Relaxation));
        LogPrintf(l, "\tSafety Factor = %f\n", double(c.SafetyFactor));
        // The centre is scaled to a tenth and made relative to the mesh origin, which is scaled
        // alike: centre 200 with origin 100 gives 20 - 10 = 10.
        const float* o = s.Mesh.Origin;
        for (int k = 0; k < 3; ++k)
            c.Center[k] = c.Center[k] * 0.1f - o[k] * 0.1f;
        // Converts revolutions per minute to radians per second: 60 becomes 6.2831855. Running
        // this twice on the same table would scale it twice.
        for (float& y : c.Speed.y)
            y = y * 6.2831855f / 60.0f;
        // Every gate placed by the XML is in mm; each is converted once.
        for (int g = 1; g <= p.VolumeGateCount; ++g) {
            GateEntityRecord& r = p.VolumeGates[g];
            // Gates without XML data are left alone, as their origin and radius did not come from
            // there.
            if (!r.PlacedByXml) continue;
            for (int k = 0; k < 3; ++k)
                r.Origin[k] = r.Origin[k] * 0.1f - o[k] * 0.1f;
            r.Radius *= 0.1f;
        }
    }
    LogPrintf(l, "\n");
}

void ReadFastFlow(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    InputState& s = *ctx.state;
    FastFlowSettings& f = s.Process.FastFlow;
    in.SetSection("[FAST_FLOW]");
    in.SkipSectionLabel();
    f.Enabled = in.Int("fast flow");
    if (f.Enabled == 1) {
        // Must be read to reach the table behind it, though the value is replaced by 0.3 below.
        f.CriticalFraction = in.Float("critical fill fraction");
        ReadPropertyTable(in, kTimeLowBound, f.Table, "fast flow table");
        f.Option = in.Int("fast flow option");
        in.Int("fast flow reserved");
    }
    InfoLog log = ctx.Log();
    LogPrintfW(&log, "[FAST_FLOW]\n");
    LogPrintfW(&log, "\t%s\n", f.Enabled == 1 ? "Enabled" : "Disabled");
    if (f.Enabled == 1) {
        // The level is fixed and does not come from the file; the option read above is stored
        // separately.
        f.Level = 5;
        LogPrintfW(&log, "\tFasting Level is %d\n", f.Level);
        f.CriticalFraction = 0.3f;
        LogPrintfW(&log, "\tCritical VOF is %f\n", double(f.CriticalFraction));
    } else {
        // The largest 32-bit integer marks the disabled state, so a comparison against any real
        // level stays below it.
        f.Level = 2147483647;
    }
    LogPrintfW(&log, "\n");
    s.Modules.FastFlowOn = f.Enabled == 1 ? 1 : 0;
}

}  // namespace tn::compute
