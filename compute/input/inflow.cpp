// [DOMAIN_BOUNDARY_CONDITION], [GATE], [PARTICLE_TRACING] and [POURING_BASIN]: where metal
// and heat enter and leave the computational box.
#include "compute/input/conditionreader.h"

#include "platform/base/numfmt.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace tn::compute {

namespace {

// Reads the box faces, the gates, particle tracing and the pouring basin into the Inflow settings,
// copies some switches to Run and Modules, and echoes each section in the log. ReadGates also
// evaluates every gate once through EvaluateGateInflow, which turns the gate's tables into a
// velocity from the current time, filling rate and melt density. Mesh and materials must therefore
// be in the state before the gates are read. ReadParticleTracing in turn depends on the gate
// count, so it has to follow ReadGates.
const char* DependencyName(int dep) {
    switch (dep) {
    case 0: return "Time";
    case 1: return "Filling Rate";
    case 2: return "Solid Fraction";
    case 3: return "Temperature";
    default: return "";
    }
}

// Abscissae shown in percent for the two fraction dependencies, as the user entered them.
void EchoPercentTable(InfoLog* l, const char* first, const PropertyTable& t) {
    // Fractions are stored as 0 to 1, so 0.25 prints as 25. Only the points 1 to count are shown;
    // the guard entries are left out.
    const float scale = (t.dependency == 1 || t.dependency == 2) ? 100.0f : 1.0f;
    for (int32_t i = 1; i <= t.count; ++i)
        LogPrintf(l, i == 1 ? first : "  %14.5e", double(t.x[i] * scale));
    LogPrintf(l, "\n");
    for (int32_t i = 1; i <= t.count; ++i)
        LogPrintf(l, i == 1 ? first : "  %14.5e", double(t.y[i]));
    LogPrintf(l, "\n");
}

// The argument of a gate table by its kind: time, filling rate or the temperature at the base
// sensor (sensor); other kinds take the argument of the table evaluated before.
float GateArgument(const InputState& s, int kind, float previous, float sensor) {
    switch (kind) {
    case 0: return static_cast<float>(s.Run.SimTime);
    case 1: return s.Run.FillingRate;
    case 7: return sensor;
    default: return previous;
    }
}

// Interpolates linearly in a guarded table; with points (10, 1) and (20, 2) an argument of 15
// gives 1.5.
float GateTableValue(const PropertyTable& t, float a) {
    // A single point is a constant, whatever the argument.
    if (t.count == 1) return t.y[1];
    if (t.x.empty()) return 0.0f;
    const int last = t.count + 1;
    // Stops at the first abscissa not below a. Two points at the same abscissa thus form a step:
    // the first value applies at that abscissa, the second just above it.
    int i = 0;
    while (i < last && t.x[i] < a)
        ++i;
    // At or below the low guard there is no earlier point to interpolate from.
    if (i == 0) return t.y[0];
    // The scan guarantees x[i - 1] < a, so the interval has a positive width. Beyond the last
    // point both y values are equal when the guard repeats the last value, and the result stays
    // constant.
    return t.y[i - 1] + (a - t.x[i - 1]) / ((t.x[i] + 1e-10f) - t.x[i - 1]) * (t.y[i] - t.y[i - 1]);
}

} // namespace

namespace {

// A face of fixed temperature holds its outer layer at that temperature; the cells inside
// reach it only through the contact coefficient between their entity and the outer node's
// (the air outside the box, as a rule: 20 W/m2K by default). Said at set-up, so that a face
// that cannot hold its cells near the temperature is not a surprise at the end of the run.
void LogFixedTemperatureFace(InfoLog* log, const InputState& s, int face, const char* name) {
    const MeshEntities& m = s.Mesh;
    const MaterialSettings& mat = s.Materials;
    const int imax = m.IMAX, jmax = m.JMAX, kmax = m.KMAX;
    // The comparison needs an outer layer on both sides and at least one cell between them on
    // every axis, and a node map that covers the box. Otherwise no note is written.
    if (imax < 3 || jmax < 3 || kmax < 3 || m.EntityOfNode.size() < std::size_t(imax) * jmax * kmax + 1) return;
    // Faces are numbered in pairs per axis, the low side even. Face 5 (Z+) gives axis 2, outer
    // layer kmax and inner layer kmax - 1; face 4 (Z-) gives 1 and 2.
    const int axis = face / 2, extent[3] = {imax, jmax, kmax};
    const int inner = face % 2 == 0 ? 2 : extent[axis] - 1, outer = face % 2 == 0 ? 1 : extent[axis];
    std::vector<std::pair<int, int>> pairs; // (entity inside, entity outside)
    int p[3];
    const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
    // Runs over the face without its rim, since rim nodes belong to the outer layers of the
    // neighbouring faces as well.
    for (int u = 2; u < extent[a1]; ++u)
        for (int v = 2; v < extent[a2]; ++v) {
            p[a1] = u, p[a2] = v;
            auto node = [&](int along) {
                p[axis] = along;
                return std::size_t(p[0] + imax * (p[1] - 1) + imax * jmax * (p[2] - 1));
            };
            const std::pair<int, int> e{m.EntityOfNode[node(inner)], m.EntityOfNode[node(outer)]};
            // Each pair of different entities is kept once, so the log gets one note per contact
            // and not one per cell. Equal entities have no contact between them to report.
            if (e.first != e.second && std::find(pairs.begin(), pairs.end(), e) == pairs.end()) pairs.push_back(e);
        }
    for (const auto& [in, out] : pairs) {
        // HtcAt is called only for pairs inside the EntryCount by EntryCount table, and only once
        // that table has its full size.
        if (in < 0 || out < 0 || in >= mat.EntryCount || out >= mat.EntryCount ||
            mat.Htc.size() < std::size_t(mat.EntryCount) * std::size_t(mat.EntryCount))
            continue;
        const PropertyTable& t = mat.HtcAt(in, out);
        float lo = 1e30f, hi = 0.0f;
        for (int32_t i = 1; i <= t.count && i < int32_t(t.y.size()); ++i)
            lo = std::min(lo, t.y[std::size_t(i)]), hi = std::max(hi, t.y[std::size_t(i)]);
        // With no points lo would still be 1e30; an empty table is reported as 0 instead.
        if (hi <= 0.0f) lo = hi = 0.0f;
        // The table is in cal/(cm2 s K) here; the user typed W/(m2 K).
        const double w = 41868.0;
        std::string entity = in < int(mat.Entities.size()) ? mat.Entities[std::size_t(in)].Name : std::string();
        // Trims white space at both ends. A name of blanks only becomes empty and is then left out
        // of the note, together with its brackets.
        entity.erase(0, entity.find_first_not_of(" \t\r\n"));
        entity.erase(entity.find_last_not_of(" \t\r\n") + 1);
        if (!entity.empty()) entity = " (" + entity + ")";
        const std::string value = lo == hi ? FormatC("%.4g W/m2K", double(lo) * w)
                                           : FormatC("%.4g to %.4g W/m2K", double(lo) * w, double(hi) * w);
        LogPrintfW(log,
                   "\tNote: the %s face holds a fixed temperature only through the contact coefficient between "
                   "entity %d%s and entity %d outside the face, %s; the cells at the face come no closer to the "
                   "face's temperature than that coefficient lets them.\n",
                   name, in, entity.c_str(), out, value.c_str());
    }
}

} // namespace

void ReadDomainBoundaryConditions(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    InflowSettings& f = ctx.state->Inflow;
    // Both sets of flags are cleared before reading, because a symmetric face leaves the loop
    // below before it would write either of them.
    for (DomainFace& face : f.Faces)
        face.PrescribedFlow = 0;
    for (int32_t& v : ctx.state->Run.FacePrescribedFlow)
        v = 0;
    in.SetSection("[DOMAIN_BOUNDARY_CONDITION]");
    in.SkipSectionLabel();
    for (int d = 0; d < 6; ++d) {
        DomainFace& face = f.Faces[d];
        face.Symmetric = in.Int("symmetry");
        // A symmetric face has no further fields in the file, so going on to the velocity tables
        // would consume the next face's data.
        if (face.Symmetric != 0) {
            face.ThermalType = 1;
            continue;
        }
        for (PropertyTable& t : face.Velocity) {
            ReadPropertyTable(in, kTimeLowBound, t, "velocity table");
            // One point with a magnitude above 1e-6 in one of the velocity tables is enough to
            // mark the face as having a prescribed flow.
            for (int32_t i = 1; i <= t.count; ++i)
                if (std::fabs(t.y[i]) > 1e-6f) face.PrescribedFlow = 1;
        }
        face.ThermalType = in.Int("thermal type");
        // Only thermal types 2 and 3 are followed by a table.
        if (face.ThermalType == 2 || face.ThermalType == 3)
            ReadPropertyTable(in, kTimeLowBound, face.Thermal, "thermal table");
        ctx.state->Run.FacePrescribedFlow[d] = face.PrescribedFlow;
    }
    static const char* const kFace[6] = {"X-", "X+", "Y-", "Y+", "Z-", "Z+"};
    InfoLog log = ctx.Log();
    LogPrintf(&log, "[DOMAIN_BOUNDARY_CONDITION]\n");
    for (int d = 0; d < 6; ++d)
        LogPrintf(&log, "\t%s Boundary Condition : %s \n", kFace[d], f.Faces[d].Symmetric == 0 ? "Normal" : "Symmetry");
    // The notes look up entities and contact coefficients, so mesh and materials must be in the
    // state by now.
    for (int d = 0; d < 6; ++d)
        if (f.Faces[d].Symmetric == 0 && f.Faces[d].ThermalType == 2) LogFixedTemperatureFace(&log, *ctx.state, d, kFace[d]);
    LogPrintf(&log, "\n");
}

// For callers without a sensor reading: the reference temperature of the air stands in for it.
void EvaluateGateInflow(InputState& s, int g) { EvaluateGateInflow(s, g, s.Materials.Air.ReferenceTemperature); }

// Recomputes the velocity and magnitude of gate g from the present time, filling rate and sensor
// temperature. Velocity gates (kind 0) take the three table values as they are; pressure and
// height gates get one speed along the face normal.
void EvaluateGateInflow(InputState& s, int g, float sensorTemperature) {
    InflowSettings& f = s.Inflow;
    // Gates count from 1; a number out of range is ignored without an error.
    if (g < 1 || g > f.GateCount) return;
    GateRecord& r = f.Gates[g];
    const GateCondition& c = f.Conditions[g];
    float v[3];
    // The argument is carried from one table to the next, so the order of the components matters:
    // a table of another dependency uses the argument of the one before it, and 0 if it is the
    // first.
    float arg = 0.0f;
    for (int k = 0; k < 3; ++k) {
        arg = GateArgument(s, c.Flow[k].dependency, arg, sensorTemperature);
        v[k] = GateTableValue(c.Flow[k], arg);
    }
    for (int k = 0; k < 3; ++k)
        r.Velocity[k] = v[k];
    // Velocity gates return with magnitude 0; only the other kinds store the driving pressure or
    // height here.
    r.Magnitude = 0.0f;
    if (c.FlowKind == 0) return;
    // The three tables are combined as a vector length, so a pressure or height may be given in
    // whichever component the file uses.
    float m = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // Keeps the magnitude above zero: a value below 1e-6 becomes 1e-5.
    if (m < 1e-6f) m = 1e-5f;
    r.Magnitude = m;
    float u = 0.0f;
    if (c.FlowKind == 2) {
        const float* gr = s.Run.BodyForce;
        // Outflow speed under a head, sqrt(2 g h): with a body force of 981 and a height of 20 it
        // is sqrt(39240), about 198.
        u = std::sqrt(2.0f * std::sqrt(gr[0] * gr[0] + gr[1] * gr[1] + gr[2] * gr[2]) * m);
    } else if (c.FlowKind == 1) {
        // The melt's density at its inflow temperature, from the last cast entity.
        int cast = 0;
        for (int e = 1; e <= s.Mesh.EntityCount && e < static_cast<int>(s.Mesh.EntityMaterial.size()); ++e)
            if (s.Mesh.EntityMaterial[e] == 1) cast = e;
        // Without a cast entity the melt has no density to drive the gate with.
        if (cast == 0)
            throw InputError("[GATE]: gate " + std::to_string(g) + ": a pressure gate needs a cast entity in the model");
        float density = 0.0f;
        if (cast < static_cast<int>(s.Materials.Entities.size())) {
            const PropertyTable& d = s.Materials.Entities[cast].Density;
            const int kind = c.ThermalFilling.dependency;
            // Time and filling rate are taken directly; other dependencies reuse the argument left
            // by the last flow table.
            const float meltArg = kind == 0 ? static_cast<float>(s.Run.SimTime) : kind == 1 ? s.Run.FillingRate : arg;
            const float melt = GateTableValue(c.ThermalFilling, meltArg);
            density = d.count == 1 ? d.y[1] : GateTableValue(d, melt);
        }
        // Only the excess over one atmosphere drives the melt. A pressure of 1113250 leaves
        // 100000, which at density 2.5 gives sqrt(80000), about 283. At or below the atmosphere
        // the speed is 0.
        const float p = std::max(0.0f, m - 1013250.0f);
        u = density > 0.0f ? std::sqrt(2.0f * p / density) : 0.0f;
    }
    const int dir = static_cast<int>(r.Direction);
    for (float& vk : r.Velocity)
        vk = 0.0f;
    // The flow points into the box. Odd directions are the low faces and get +u, even ones the
    // high faces and get -u: direction 6 (Z+) sets the z component to -u.
    if (dir >= 1 && dir <= 6) r.Velocity[(dir - 1) / 2] = (dir % 2 == 1) ? u : -u;
}

// Upper estimate of the pressure a gate's tables can give: the length of the vector made of each
// table's largest absolute value. Peaks of 3e6 and 4e6 in two components give 5e6, even if they
// occur at different times. Gates of other kinds return 0.
float GatePressureBound(const GateCondition& c) {
    if (c.FlowKind != 1) return 0.0f;
    double sum = 0.0;
    for (const PropertyTable& t : c.Flow) {
        double largest = 0.0;
        // The guards are skipped, and the size test covers a table whose arrays are shorter than
        // its count.
        for (int32_t i = 1; i <= t.count && i < static_cast<int32_t>(t.y.size()); ++i)
            largest = std::max(largest, std::fabs(static_cast<double>(t.y[static_cast<std::size_t>(i)])));
        sum += largest * largest;
    }
    return static_cast<float>(std::sqrt(sum));
}

// Velocity and height gates pass without a check. For pressure gates the comparison is strict,
// because exactly one atmosphere gives a speed of 0 in EvaluateGateInflow.
bool GateCanPour(const GateCondition& c) {
    return c.FlowKind != 1 || GatePressureBound(c) > 1013250.0f;
}

void ReadGates(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    InputState& s = *ctx.state;
    InflowSettings& f = s.Inflow;
    in.SetSection("[GATE]");
    in.SkipSectionLabel();
    // A gate holds at least its direction, extent, flow kind, three tables and three switches.
    const int32_t n = in.Count("gate count", 2 * 5 + 2 + 3 * 4 + 3 * 2, 4 * 5 + 4 + 3 * 8 + 3 * 4);
    f.GateCount = n;
    // Gates and conditions are both indexed from 1, so their sizes exceed n. Assigning fresh
    // records also drops whatever an earlier set-up left there.
    f.Gates.assign(static_cast<std::size_t>(n) + 11, GateRecord{});
    f.Conditions.assign(static_cast<std::size_t>(n) + 1, GateCondition{});
    s.Modules.GateConditionKind.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int32_t g = 1; g <= n; ++g) {
        GateRecord& r = f.Gates[g];
        GateCondition& c = f.Conditions[g];
        r.Active = true;
        // The binary form holds the geometry as int32, the text form as "%f" numbers.
        r.Direction = in.binary() ? static_cast<float>(in.Int("direction")) : in.Float("direction");
        const int dir = static_cast<int>(r.Direction);
        // The echo uses the direction to index the face and axis names, so a bad value must stop
        // the reading here.
        if (dir < 1 || dir > 6) in.Fail("direction", "gate " + std::to_string(g) + " has no face direction 1..6");
        for (float& e : r.Extent)
            e = in.binary() ? static_cast<float>(in.Int("extent")) : in.Float("extent");
        c.FlowKind = in.Int("flow kind");
        // All three flow tables are in the file for every flow kind, even where only one is echoed
        // later.
        for (PropertyTable& t : c.Flow)
            ReadPropertyTable(in, kTimeLowBound, t, "flow table");
        c.ThermalFillingType = in.Int("thermal type during filling");
        if (c.ThermalFillingType == 2 || c.ThermalFillingType == 3)
            ReadPropertyTable(in, kTimeLowBound, c.ThermalFilling, "thermal table during filling");
        c.ThermalAfterType = in.Int("thermal type after filling");
        if (c.ThermalAfterType == 2 || c.ThermalAfterType == 3)
            ReadPropertyTable(in, kTimeLowBound, c.ThermalAfter, "thermal table after filling");
        c.DirectPouring = in.Int("direct pouring");
        // Centre x, y, z and radius, converted from mm to cm; present only when the switch is 1.
        if (c.DirectPouring == 1)
            for (float& v : c.DirectPouringRegion)
                v = in.Float("direct pouring region") / 10.0f;
        // The sensor cell follows in the file only if at least one flow table depends on the
        // sensor temperature (7).
        if (c.Flow[0].dependency == 7 || c.Flow[1].dependency == 7 || c.Flow[2].dependency == 7)
            for (int32_t& v : c.SensorCell)
                v = in.Int("base sensor cell");
        s.Modules.GateConditionKind[g] = c.FlowKind;
        // Called once the gate's tables are complete. It throws an InputError for a pressure gate
        // in a model without a cast entity, which ends the reading.
        EvaluateGateInflow(s, g);
    }

    static const char* const kFaceName[6] = {"X-", "X+", "Y-", "Y+", "Z-", "Z+"};
    static const char* const kAxes[3] = {"Y1=%3d  Z1=%3d  Y2=%3d  Z2=%3d", "X1=%3d  Z1=%3d  X2=%3d  Z2=%3d",
                                         "X1=%3d  Y1=%3d  X2=%3d  Y2=%3d"};
    static const char* const kKind[3] = {"Velocity", "Pressure", "Height"};
    static const char* const kThermal[4] = {"Normal", "Adiabatic", "Temperature", "Heat-Flux"};
    static const char* const kComp[3] = {"X", "Y", "Z"};
    InfoLog log = ctx.Log();
    InfoLog* l = &log;
    LogPrintf(l, "[GATE]\n");
    LogPrintf(l, "\tNumber of Gates = %5d \n", n);
    for (int32_t g = 1; g <= n; ++g) {
        const GateRecord& r = f.Gates[g];
        const GateCondition& c = f.Conditions[g];
        const int dir = static_cast<int>(r.Direction);
        // The face and axis texts are joined into the format itself; the gate number and the four
        // extents then fill its five integer fields.
        const std::string fmt =
            std::string("\t\tNo(%2d) GATE DIREC = ") + kFaceName[dir - 1] + "  " + kAxes[(dir - 1) / 2] + "\n";
        LogPrintf(l, fmt.c_str(), g, int(r.Extent[0]), int(r.Extent[1]), int(r.Extent[2]), int(r.Extent[3]));
        LogPrintf(l, "\t\t\tFluid Flow Condition during Filling \n");
        const char* kind = c.FlowKind >= 0 && c.FlowKind <= 2 ? kKind[c.FlowKind] : "";
        for (int k = 0; k < 3; ++k) {
            // Pressure and height gates show only the table along the face normal: direction 5
            // gives (5 - 1) / 2 = 2, the Z table.
            if (c.FlowKind != 0 && k != (dir - 1) / 2) continue;
            LogPrintfW(l, "\t\t\t\tGate Condition : %s-%s Depend on %s\n", kind, kComp[k],
                       DependencyName(c.Flow[k].dependency));
            EchoPercentTable(l, "\t\t\t\t\t%14.5e", c.Flow[k]);
        }
        const auto thermal = [&](const char* title, int type, const PropertyTable& t) {
            LogPrintf(l, "%s", title);
            // Types 0 and 1 have a name but no table; a type outside 0 to 3 prints the title
            // alone, which keeps kThermal within its bounds.
            if (type == 0 || type == 1) {
                LogPrintfW(l, "\t\t\t\tGate Condition : %s\n", kThermal[type]);
            } else if (type == 2 || type == 3) {
                LogPrintfW(l, "\t\t\t\tGate Condition : %s Depend on %s\n", kThermal[type], DependencyName(t.dependency));
                EchoPercentTable(l, "\t\t\t\t\t%14.5e", t);
            }
        };
        thermal("\t\t\tThermal Condition during Filling \n", c.ThermalFillingType, c.ThermalFilling);
        thermal("\t\t\tThermal Condition After Filling \n", c.ThermalAfterType, c.ThermalAfter);
        if (c.DirectPouring == 1) {
            LogPrintf(l, "\t\t\tDirect Pouring Region Setting\n");
            LogPrintf(l, "\t\t\t\tX Center Position(cm) : %f\n", double(c.DirectPouringRegion[0]));
            LogPrintf(l, "\t\t\t\tY Center Position(cm) : %f\n", double(c.DirectPouringRegion[1]));
            LogPrintf(l, "\t\t\t\tZ Center Position(cm) : %f\n", double(c.DirectPouringRegion[2]));
            LogPrintf(l, "\t\t\t\tRadius(cm)            : %f\n", double(c.DirectPouringRegion[3]));
        }
        if (c.Flow[0].dependency == 7 || c.Flow[1].dependency == 7 || c.Flow[2].dependency == 7) {
            LogPrintf(l, "\t\t\tPosition of base Sensor\n");
            LogPrintf(l, "\t\t\t\tX Center Position(i) : %d\n", c.SensorCell[0]);
            LogPrintf(l, "\t\t\t\tY Center Position(j) : %d\n", c.SensorCell[1]);
            LogPrintf(l, "\t\t\t\tZ Center Position(k) : %d\n", c.SensorCell[2]);
        }
    }
    if (n > 0) LogPrintf(l, "\n");
    // A gauge pressure typed where the solver takes an absolute one leaves the gate at or below
    // the atmosphere, and it pours nothing: said at set-up, not found at the end of the run.
    for (int32_t g = 1; g <= n; ++g)
        if (!GateCanPour(f.Conditions[g]))
            LogPrintf(l,
                      "Warning: gate %d is a pressure gate whose pressure never exceeds %.6g Pa (absolute), at or "
                      "below the atmospheric 101325 Pa: it pours no melt. Give the gate's pressure as an "
                      "absolute pressure.\n",
                      g, double(GatePressureBound(f.Conditions[g])) / 10.0);
    LogPrintf(l, "\n");
}

namespace {

// Reads the general tracing settings that follow the per-gate sources. The defaults set first stay
// in force when this switch is off, even if a gate source has already enabled tracing.
void ReadParticleSettings(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    ParticleSettings& p = ctx.state->Inflow.Particles;
    const int32_t enabled = in.Int("particle tracing");
    p.PerSectionGate = 10;
    p.Generations = 50;
    p.WriteInterval = 2;
    p.Dependency = 0;
    bool rangeRead = false;
    if (enabled == 1) {
        p.Enabled = 1;
        p.PerSectionGate = in.Int("particles per section gate");
        // Two or fewer particles per section fall back to the default of 10.
        if (p.PerSectionGate <= 2) p.PerSectionGate = 10;
        p.Generations = in.Int("generations");
        // One byte is kept per generation; a count no run could use is a damaged file.
        if (p.Generations < 0 || p.Generations > 100000000)
            in.Fail("generations", "generation count " + std::to_string(p.Generations) + " is out of range");
        p.WriteInterval = in.Int("writing interval");
        p.Dependency = in.Int("generation dependency");
        const int32_t ranges = in.Count("range count", 4, 8);
        // Each range overwrites the one before, so the last one in the file counts. All are read
        // nevertheless, to stay aligned with the data.
        for (int32_t i = 0; i < ranges; ++i) {
            p.RangeFrom = in.Float("range from");
            p.RangeTo = in.Float("range to");
            rangeRead = true;
        }
        // Percent becomes a fraction only for a range read just now; without that condition a
        // range kept from before would be divided again.
        if (rangeRead && p.Dependency == 1) {
            p.RangeFrom /= 100.0f;
            p.RangeTo /= 100.0f;
        }
    }
    // Tests the stored flag and not the local one, because a gate source may have switched tracing
    // on by itself.
    if (p.Enabled) {
        // The cast cuts off decimals: 15 per section gives 10.5 and thus 10.
        p.InitialFilled = static_cast<int32_t>(0.7 * p.PerSectionGate);
        // The two ends of the range may be given in either order.
        p.LowerLimit = std::min(p.RangeFrom, p.RangeTo);
        p.UpperLimit = std::max(p.RangeFrom, p.RangeTo);
    } else {
        p.InitialFilled = 7;
        p.LowerLimit = 0.0f;
        p.UpperLimit = 0.0f;
    }
    // One zeroed entry per generation, sized only after the count has passed its range check.
    p.Generated.assign(static_cast<std::size_t>(std::max(0, p.Generations)), 0);
    p.GenerationCounter = 0;
    p.Fixed[0] = 0.5f;
    p.Fixed[1] = 0.75f;
    p.Fixed[2] = 0.0f;
    p.Fixed[3] = 1.0f;
    p.Ready = 1;
    ctx.state->Run.ParticleTracingOn = p.Enabled;

    InfoLog log = ctx.Log();
    LogPrintf(&log, "[PARTICLE_TRACING]\n");
    LogPrintf(&log, "\t%s\n", p.Enabled ? "Enabled" : "Disabled");
    if (p.Enabled) {
        LogPrintf(&log, "\tThe number of particle is %d by %d for section gate\n", p.PerSectionGate, p.PerSectionGate);
        LogPrintf(&log, "\tThe number of particle is %d for initial filled region at the smallest dimension\n",
                  p.InitialFilled);
        LogPrintf(&log, "\tThe particle is generated during %s %g - %g.\n", p.Dependency == 1 ? "filling" : "time",
                  double(p.RangeFrom), double(p.RangeTo));
        LogPrintf(&log, "\tThe particle is generated %d times.\n", p.Generations);
        LogPrintf(&log, "\tThe particle is written at every %d iteration(s).\n", p.WriteInterval);
    }
}

} // namespace

void ReadParticleTracing(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    InflowSettings& f = ctx.state->Inflow;
    // Cleared before the sources are read, since the code below only ever sets it to 1.
    f.Particles.Enabled = 0;
    in.SetSection("[PARTICLE_TRACING]");
    in.SkipSectionLabel();
    // The section carries no gate count of its own: it holds one source entry per gate, so
    // GateCount must be the value set by ReadGates.
    f.Sources.assign(static_cast<std::size_t>(f.GateCount) + 1, ParticleSource{});
    for (int32_t g = 1; g <= f.GateCount; ++g) {
        ParticleSource& src = f.Sources[g];
        src.Enabled = in.Int("particle source");
        // A source that is off consists of its switch alone.
        if (src.Enabled != 1) continue;
        f.Particles.Enabled = 1;
        for (int32_t& c : src.Count)
            c = in.Int("particles along axis");
        PropertyTable& t = src.Emission;
        t.dependency = in.Int("emission dependency");
        const int32_t n = in.Count("emission points", 3, 8);
        t.count = n;
        t.x.assign(static_cast<std::size_t>(n) + 2, 0.0f);
        t.y.assign(static_cast<std::size_t>(n) + 2, 0.0f);
        for (int32_t i = 1; i <= n; ++i) {
            t.x[i] = in.Float("emission abscissa");
            t.y[i] = in.Float("emission value");
            // With dependency 1 both columns are percentages: a point (50, 20) is stored as (0.5,
            // 0.2).
            if (t.dependency == 1) {
                t.x[i] /= 100.0f;
                t.y[i] /= 100.0f;
            }
        }
        // The guards hold the first and last values constant outside the points, or 0 for an empty
        // table.
        t.x[0] = kTimeLowBound;
        t.y[0] = n >= 1 ? t.y[1] : 0.0f;
        t.x[n + 1] = 1e10f;
        t.y[n + 1] = n >= 1 ? t.y[n] : 0.0f;
        src.Extra = 0;
    }
    // These settings come last in the same section and rely on the enabled flag the sources have
    // just set.
    ReadParticleSettings(ctx);
}

void ReadPouringBasin(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    InputState& s = *ctx.state;
    PouringBasin& b = s.Inflow.Basin;
    in.SetSection("[POURING_BASIN]");
    in.SkipSectionLabel();
    b.Mode = in.Int("basin mode");
    // Mode 0 or below has no further fields, so nothing more is read.
    if (b.Mode <= 0) {
        b.BasinPresent = 0;
    } else {
        // The basin is a cast entity (material 1) of type 5; with several, the last one is taken.
        // The size tests treat entities without an entry as no match.
        for (int e = 1; e <= s.Mesh.EntityCount; ++e) {
            const bool cast = e < static_cast<int>(s.Mesh.EntityMaterial.size()) && s.Mesh.EntityMaterial[e] == 1;
            const bool basin = e < static_cast<int>(s.Mesh.EntityType.size()) && s.Mesh.EntityType[e] == 5;
            if (cast && basin) b.BasinEntity = e;
        }
        b.BasinPresent = 1;
        // The target is entered in percent and kept as a fraction; the echo multiplies it by 100
        // again.
        b.FillTarget = in.Float("fill target") / 100.0f;
        b.MassStep = 0.01f;
        b.PressureOn = in.Int("pressure flag");
        // The text form has always taken any positive flag; the binary form only 1.
        if (in.binary() ? b.PressureOn == 1 : b.PressureOn > 0)
            ReadPropertyTable(in, kTemperatureLowBound, b.Pressure, "pressure table");
        // Without a basin entity, or with one that has no material entry, the temperature keeps
        // its present value.
        if (b.BasinEntity > 0 && b.BasinEntity < static_cast<int>(s.Materials.Entities.size()))
            b.Temperature = s.Materials.Entities[b.BasinEntity].InitialTemperature;
    }
    s.Modules.BasinPresent = b.BasinPresent;

    InfoLog log = ctx.Log();
    InfoLog* l = &log;
    LogPrintf(l, "[POURING_BASIN]\n");
    // Mode 0 writes its own blank line and leaves here; the remaining modes share the closing line
    // at the end.
    if (b.Mode == 0) {
        LogPrintf(l, "\tNo Pouring Cup \n\n");
        return;
    }
    if (b.Mode == 1) LogPrintf(l, "\tMass of Pouring Cup is not Changed \n");
    if (b.Mode == 2) LogPrintf(l, "\tMass of Pouring Cup is Changed when Cavity is filled up by 1%%\n");
    if (b.Mode == 3) LogPrintf(l, "\tPouring Cup is filled up until %f %% by VOF algorithm \n", double(b.FillTarget * 100.0f));
    if (b.Mode > 0) {
        if (b.PressureOn == 1) {
            LogPrintf(l, "\t\tEnforced Pressure for void volume of Pouring Basin\n");
            EchoPercentTable(l, "\t\t\t\t\t%14.5e", b.Pressure);
        } else {
            LogPrintf(l, "\t\tPressure is environmental pressure.\n");
        }
    }
    LogPrintf(l, " \n");
}

}  // namespace tn::compute
