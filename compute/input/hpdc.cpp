// [OUTLET], [PLUNGER] and [HPDC_BISCUIT_GRAVITY].
#include "compute/input/conditionreader.h"

#include "compute/input/xmlproperty.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tn::compute {

// Reads the outlets, the plunger and the biscuit gravity of a set-up into the Hpdc settings and
// echoes each section in the log. The readers share one pattern: select the section, take the
// fields strictly in stored order, convert units, then log. ReadPairs builds the pressure and
// speed tables with a guard entry at each end, so the table also covers arguments outside the
// given points. ReadPlunger draws on the mesh, the material densities and the cyclic contact data
// too, so these must be in the state before it runs.
void ComputePlungerAngles(float x, float y, float z, float* inclination, float* azimuth) {
    float phi;
    // The axis cases come first because y / x would divide by zero at x = 0. The other branches
    // shift atan, which covers only -pi/2 to pi/2, into the range 0 to 2 pi: (1, -1) gives -0.785
    // + 6.283 = 5.498. A direction along z has no azimuth and gets 0.
    if (y == 0.0f)
        phi = x >= 0.0f ? 0.0f : 3.1415927f;
    else if (x == 0.0f)
        phi = y > 0.0f ? 1.5707964f : 4.712389f;
    else if (x > 0.0f)
        phi = y > 0.0f ? std::atan(y / x) : std::atan(y / x) + 6.2831855f;
    else
        phi = std::atan(y / x) + 3.1415927f;
    *azimuth = phi;
    // A zero vector has no direction; the length test avoids 0 / 0 and yields inclination 0. The
    // angle is taken from the +z axis, so (0, 0, -1) gives acos(-1) = pi.
    const float len = std::sqrt(x * x + y * y + z * z);
    *inclination = len == 0.0f ? 0.0f : std::acos(z / len);
}

namespace {

// count pairs into a table with guards; x of fraction dependencies in percent, of strokes in mm.
void ReadPairs(SetupReader& in, PropertyTable& t, float low, bool strokeInMm, const char* item) {
    t.dependency = in.Int(item);
    const int32_t n = in.Count(item, 3, 8);
    t.count = n;
    // Slots 0 and n + 1 are the guards; the points as read occupy 1 to n.
    t.x.assign(static_cast<std::size_t>(n) + 2, 0.0f);
    t.y.assign(static_cast<std::size_t>(n) + 2, 0.0f);
    for (int i = 1; i <= n; ++i) {
        t.x[i] = in.Float(item);
        t.y[i] = in.Float(item);
        if (t.dependency == 1 || t.dependency == 2) t.x[i] /= 100.0f;
        // Outlet tables ask for this, so a stroke of 100 mm is kept as 10 cm. The plunger's speed
        // table passes false and keeps its strokes as stored.
        if (strokeInMm && t.dependency == 6) t.x[i] /= 10.0f;
    }
    // The guards repeat the first and last values, which makes the table constant outside its
    // points. Points (10, 1e6) and (20, 2e6) become x = {low, 10, 20, 1e10} and y = {1e6, 1e6,
    // 2e6, 2e6}. With no points both guard values are 0.
    t.x[0] = low;
    t.y[0] = n >= 1 ? t.y[1] : 0.0f;
    t.x[n + 1] = 1e10f;
    t.y[n + 1] = n >= 1 ? t.y[n] : 0.0f;
}

void EchoExtent(InfoLog* l, int k, const int32_t* e) {
    static const char* const kFace[6] = {"X-", "X+", "Y-", "Y+", "Z-", "Z+"};
    static const char* const kAxes[3] = {"Y1=%3d  Z1=%3d  Y2=%3d  Z2=%3d", "X1=%3d  Z1=%3d  X2=%3d  Z2=%3d",
                                         "X1=%3d  Y1=%3d  X2=%3d  Y2=%3d"};
    // The direction selects both texts: 6 gives "Z+" and (6 - 1) / 2 = 2, the X/Y rectangle. A
    // value outside 1 to 6 would index past the arrays, so nothing is printed for it.
    const int d = e[1];
    if (d < 1 || d > 6) return;
    const std::string fmt = std::string("\t\tNo(%2d) GATE DIREC = ") + kFace[d - 1] + "  " + kAxes[(d - 1) / 2] + "\n";
    LogPrintf(l, fmt.c_str(), k, e[2], e[3], e[4], e[5]);
}

} // namespace

void ReadOutlets(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    HpdcSettings& h = ctx.state->Hpdc;
    in.SetSection("[OUTLET]");
    in.SkipSectionLabel();
    const int32_t n = in.Int("outlet count");
    // A negative count is stored as 0, while the echo below prints the number as read.
    h.OutletCount = n > 0 ? n : 0;
    h.Outlets.clear();
    h.OutflowState.clear();
    if (n > 0) {
        // An outlet holds at least six integers, five for the extent and one for the type: 24
        // bytes in binary, or 12 in text with a digit and a separator each. Checking this before
        // the resize keeps a damaged count from requesting huge memory.
        if (static_cast<std::size_t>(n) > in.remaining() / (in.binary() ? 24 : 12))
            in.Fail("outlet count", "count " + std::to_string(n) + " exceeds what the rest of the file holds");
        h.Outlets.resize(static_cast<std::size_t>(n) + 1);
        h.OutflowState.assign(static_cast<std::size_t>(n) + 1, 0.0f);
        for (int k = 1; k <= n; ++k) {
            OutletRecord& o = h.Outlets[k];
            for (int i = 1; i <= 5; ++i)
                o.Extent[i] = in.Int("outlet extent");
            o.Type = in.Int("outlet type");
            // Types 0 and 1 have no table in the file; reading one for them would consume the next
            // outlet's fields.
            if (o.Type > 1) ReadPairs(in, o.Pressure, kTemperatureLowBound, true, "outlet pressure table");
        }
    }
    InfoLog log = ctx.Log();
    InfoLog* l = &log;
    LogPrintf(l, "[OUTLET]\n");
    LogPrintf(l, "\tNumber of Continuous Outflow  = %5d \n", n);
    for (int k = 1; k <= h.OutletCount; ++k) {
        const OutletRecord& o = h.Outlets[k];
        EchoExtent(l, k, o.Extent);
        if (o.Type == 0) LogPrintf(l, "\t\t\tOutlet is a continuos outflow\n");
        if (o.Type == 1) LogPrintf(l, "\t\t\tOutlet exposed to environmental Air\n");
        if (o.Type == 2) {
            switch (o.Pressure.dependency) {
            case 0: LogPrintf(l, "\t\t\tOutlet is fixed by given Pressure with change of Time(Sec)\n"); break;
            case 1: LogPrintf(l, "\t\t\tOutlet is fixed by given Pressure with change of Filling Rate(%%)\n"); break;
            case 2:
                LogPrintf(l, "\t\t\tOutlet is fixed by given Pressure with change of Solidification Rate(%%)\n");
                break;
            case 6:
                LogPrintf(l, "\t\t\tOutlet is fixed by given Pressure with change of Shot Stroke Distance(cm)\n");
                break;
            default: break;
            }
            EchoStageTable(l, o.Pressure);
        }
    }
    LogPrintf(l, "\n");
}

void ReadPlunger(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    InputState& s = *ctx.state;
    PlungerSettings& p = s.Hpdc.Plunger;
    in.SetSection("[PLUNGER]");
    in.SkipSectionLabel();
    p.Setting = in.Int("plunger");
    if (p.Setting >= 1) {
        p.Mode = in.Int("plunger mode");
        p.PistonEntity = in.Int("piston entity");
        // Lengths go from mm to cm and the weight from kg to g, to match a density in g/cm3 and a
        // volume in cm3.
        p.MaxStroke = in.Float("maximum stroke") / 10.0f;
        p.FillingWeight = in.Float("filling weight") * 1000.0f;
        p.HoldingTime = in.Float("holding time");
        p.MeltTemperature = in.Float("melt temperature");
        const MeshEntities& m = s.Mesh;
        // Entity numbers outside the array count as material 0, so an unlisted number in the node
        // map is skipped instead of read out of bounds.
        const auto material = [&](int e) {
            return e >= 0 && e < static_cast<int>(m.EntityMaterial.size()) ? m.EntityMaterial[e] : 0;
        };
        const auto type = [&](int e) { return e >= 0 && e < static_cast<int>(m.EntityType.size()) ? m.EntityType[e] : 0; };
        // The sleeve is an entity of material 1 and type 4; if several match, the highest number
        // wins.
        for (int e = 1; e <= m.EntityCount; ++e)
            if (material(e) == 1 && type(e) == 4) p.SleeveEntity = e;
        float d[3];
        for (float& v : d)
            v = in.Float("shot direction");
        ComputePlungerAngles(d[0], d[1], d[2], &p.Inclination, &p.Azimuth);
        std::copy(d, d + 3, p.Direction);
        ReadPairs(in, p.Speed, kTimeLowBound, false, "piston speed table");

        double volume = 0.0; // summed in node order
        const int I = m.IMAX, J = m.JMAX, K = m.KMAX;
        // Node numbers start at 1, hence the extra element. Without a complete mesh the volume
        // stays 0 and the check further down rejects the plunger.
        if (I > 0 && J > 0 && K > 0 && m.EntityOfNode.size() >= static_cast<std::size_t>(I) * J * K + 1) {
            const bool cut = m.CutCellVolume.size() == m.EntityOfNode.size();
            for (int k = 1; k <= K; ++k)
                for (int j = 1; j <= J; ++j)
                    for (int i = 1; i <= I; ++i) {
                        // i runs fastest, then j, then k: with I = 12 and J = 1, cell (1, 1, 2) is
                        // node 13.
                        const std::size_t node = static_cast<std::size_t>(i) + I * (j - 1) + static_cast<std::size_t>(I) * J * (k - 1);
                        const int e = m.EntityOfNode[node];
                        if (material(e) != 1 || type(e) != 4) continue;
                        const double v = double(m.Dx[i]) * m.Dy[j] * m.Dz[k];
                        // Where cut-cell data match the node map in size, a cell counts only with
                        // its stored factor; otherwise it counts whole.
                        volume += cut ? v * m.CutCellVolume[node] : v;
                    }
        }
        p.SleeveVolume = static_cast<float>(volume);
        float rho = 0.0f;
        if (p.SleeveEntity > 0 && p.SleeveEntity < static_cast<int>(s.Materials.Entities.size())) {
            const PropertyTable& t = s.Materials.Entities[p.SleeveEntity].Density;
            const float T = p.MeltTemperature;
            if (t.count == 1) {
                rho = t.y[1];
            } else if (t.count > 1) {
                int i = 1; // the guard x[count + 1] = 1e10 ends the scan
                while (i <= t.count && T > t.x[i])
                    ++i;
                // Linear interpolation between the points around T. With 2.4 at 600 and 2.6 at
                // 700, T = 650 stops at i = 2 and gives (50 * 2.4 + 50 * 2.6) / 100 = 2.5.
                rho = ((t.x[i] - T) * t.y[i - 1] + (T - t.x[i - 1]) * t.y[i]) / (t.x[i] - t.x[i - 1]);
            }
        }
        // Written as negated comparisons so that a NaN fails as well as zero or a negative value.
        if (!(volume > 0.0) || !(rho > 0.0f))
            in.Fail("plunger", "the sleeve has no volume or its melt no density, so the fill rate is undefined");
        // A fraction, not a percentage: 2000 g at 2.5 g/cm3 is 800 cm3, which fills 0.08 of a
        // 10000 cm3 sleeve.
        p.FillRate = static_cast<float>(p.FillingWeight / rho / volume);

        CyclicCastingState& c = s.Cyclic;
        // ContactCycle is a flat array indexed by entity, entity and event. The range test keeps
        // the piston's row inside it, and within that row each 2 is reset to 0.
        if (c.Enabled > 0 && !c.ContactCycle.empty() && p.PistonEntity >= 0 && p.PistonEntity <= c.ContactEntities) {
            const std::size_t stride = static_cast<std::size_t>(c.EventCount) + 1;
            for (int n = 0; n <= c.ContactEntities; ++n)
                for (std::size_t st = 0; st < stride; ++st) {
                    int8_t& v = c.ContactCycle[(static_cast<std::size_t>(p.PistonEntity) * (c.ContactEntities + 1) + n) *
                                                   stride + st];
                    if (v == 2) v = 0;
                }
        }
    }
    s.Modules.PlungerCount = p.Setting > 0 ? p.Setting : 0;

    InfoLog log = ctx.Log();
    InfoLog* l = &log;
    LogPrintf(l, "[PLUNGER]\n");
    if (p.Setting == 0) LogPrintf(l, "\tNo Plunger Setting\n");
    if (p.Setting > 0) {
        LogPrintf(l, "\tSleeve Entity Number = %5d\n", p.SleeveEntity);
        if (p.Mode == 1) LogPrintf(l, "\t\tPlunger is working with initially fill-up\n");
        if (p.Mode == 2) LogPrintf(l, "\t\tPlunger is working with Inner Gate\n");
        LogPrintf(l, "\t\tInitial Temperature of Melt = %10.5f \xE2\x84\x83\n", double(p.MeltTemperature));
        LogPrintf(l, "\t\tFillRate for Plunger = %10.5f %% ( Filling Weight : %f g )\n", double(p.FillRate * 100.0f),
                  double(p.FillingWeight));
        LogPrintf(l, "\t\tMaximun Stroke       = %10.5f cm\n", double(p.MaxStroke));
        LogPrintf(l, "\t\tHolding Time for Plunger = %10.5f sec \n", double(p.HoldingTime));
        LogPrintf(l, "\tPiston  Entity Number = %5d\n", p.PistonEntity);
        if (p.Speed.dependency == 0) LogPrintf(l, "\t\tPiston Moving Depend on Time(sec-cm/s)\n");
        if (p.Speed.dependency == 1) LogPrintf(l, "\t\tPiston Moving Depend on Filling Rate(%%-cm/s)\n");
        if (p.Speed.dependency == 6) LogPrintf(l, "\t\tPiston Moving Depend on Stroke(cm-cm/s)\n");
        EchoStageTable(l, p.Speed);
    }
    LogPrintf(l, "\n");
}

// Whatever the section holds, the state ends with flag, value and state at 0.
void ReadBiscuitGravity(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    HpdcSettings& h = ctx.state->Hpdc;
    in.SetSection("[HPDC_BISCUIT_GRAVITY]");
    in.SkipSectionLabel();
    h.BiscuitFlag = in.Int("biscuit gravity");
    // The value is stored only after a positive flag, so reading it in other cases would shift the
    // sections that follow.
    if (h.BiscuitFlag > 0) h.BiscuitValue = in.Float("biscuit gravity value");
    // Biscuit gravity control is not part of this solver: the values are read to stay aligned.
    h.BiscuitFlag = 0;
    h.BiscuitValue = 0.0f;
    h.BiscuitState = 0;
    InfoLog log = ctx.Log();
    LogPrintf(&log, "[HPDC_BISCUIT_GRAVITY]\n");
    LogPrintf(&log, "\tNo Gravity Force Control \n");
    LogPrintf(&log, "\n");
}

}  // namespace tn::compute
