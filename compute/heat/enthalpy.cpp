/*
 * Builds mean-capacity curves by summing trapezoid enthalpy h upward from the reference
 * temperature and storing h / (T − Tref) at each point. Cast entities go first, because their
 * two-point form can move the shared ReferenceTemperature; the second pass then builds the
 * remaining curves against the final value. Each cast entity overwrites m.Alloy in turn, so the
 * last one's constants remain. Tables carry a guard entry at index 0 and at count + 1, and the
 * loops here read both.
 */
#include "compute/heat/enthalpy.h"

#include "compute/heat/properties.h"
#include "compute/input/infolog.h"
#include "platform/base/numfmt.h"

#include <cmath>
#include <vector>

namespace tn::compute {

namespace {

// q_m = ρ(x_m)·cp_m over the specific-heat table's own points, guards from the guard values.
std::vector<float> Products(const HeatEntity& e) {
    const PropertyTable& cp = e.SpecificHeat;
    const PropertyTable& rho = e.Density;
    const int n = cp.count;
    // Holds n points plus two guards, so q shares its index with cp.x and cp.y.
    std::vector<float> q(static_cast<std::size_t>(n) + 2);
    q[0] = rho.y[0] * cp.y[0];
    for (int m = 1; m <= n; ++m)
        q[m] = Lookup(rho, cp.x[m]) * cp.y[m];
    q[n + 1] = rho.y[static_cast<std::size_t>(rho.count) + 1] * cp.y[n + 1];
    return q;
}

// Keeps a curve (temperatures and capacities) and counts its memory in the run's total.
void StoreCurve(int64_t& allocated, PropertyTable& curve, std::vector<float> t, std::vector<float> c) {
    allocated += static_cast<int64_t>((t.size() + c.size()) * sizeof(float));
    curve.dependency = 3;
    // The first and last entries are guards and stay out of the count: seven stored entries give
    // 5.
    curve.count = static_cast<int32_t>(t.size()) - 2;
    curve.x = std::move(t);
    curve.y = std::move(c);
}

// One cast alloy: its constants, the reference temperature (two-point form) or its curve.
void CastEntityCurve(HeatModel& m, HeatEntity& e, std::string& log) {
    const PropertyTable& cp = e.SpecificHeat;
    const int n = cp.count;
    const float* x = cp.x.data();
    const std::vector<float> q = Products(e);
    const float eps = m.S.WetThreshold;
    const float tl = e.Liquidus, ts = e.Solidus, lat = e.LatentHeat;
    int below = 1, above = 1;
    for (int k = 1; k <= n; ++k) {
        // The counters start at 1, so a final 1 means that no table point lies on that side of the
        // freezing range. The eps margin makes a point on TS or TL count as outside.
        if (x[k] < ts + eps) ++below;
        if (x[k] > tl - eps) ++above;
    }
    int j = 0;
    // Points j to r are the ones inside the freezing range, and j > r means there are none. With
    // points at 300 and 1800 and a range of 555 to 615, j = 2 and r = 1.
    while (j <= n && !(x[j] >= ts + eps))
        ++j;
    if (j < 1) j = 1;
    int r = n + 1;
    while (r > 0 && !(x[r] <= tl - eps))
        --r;
    // w and xx flag a table point that coincides with TS or TL. The curve stores the exact end
    // point in its place, so the temperature does not appear twice.
    const int w = std::fabs(x[j - 1] - ts) < eps ? 1 : 0;
    const int xx = std::fabs(x[r + 1] - tl) < eps ? 1 : 0;
    // Products at the nearest point on or outside each end of the range; where the table has none,
    // the guard supplies the value.
    const float u = q[j - 1], v = q[r + 1];
    const float c = Lookup(e.Density, (tl + ts) / 2.0f);
    AlloyEnthalpy& a = m.Alloy;
    // A reference, so assigning tref below moves the temperature that the whole model is measured
    // from.
    float& tref = m.S.ReferenceTemperature;

    // The two-point solution divides by v − u, so a flat or falling product takes the curve form
    // instead.
    if (below == 1 && above == 1 && std::fabs(u - v) > std::fabs(u / 100000.0f) && v > u) {
        a.LiquidusCapacity = v;
        a.SolidusCapacity = u;
        e.CurveTwoPoint = 1;
        e.Curve = PropertyTable{};
        // With TL 615, TS 555, u 0.5, v 0.625 and c·lat 237.5 this is −164.375 / 0.125 = −1315.
        // Then Hl − Hs = 1206.25 − 935 = 271.25, the latent 237.5 plus 60 · 0.5625.
        tref = (tl * v - c * lat - ts * u - (tl - ts) * 0.5f * (u + v)) / (v - u);
        a.LiquidusRel = tl - tref;
        a.SolidusRel = ts - tref;
        a.LiquidusEnthalpy = v * (tl - tref);
        a.SolidusEnthalpy = u * (ts - tref);
    } else {
        e.CurveTwoPoint = 0;
        a.LiquidusRel = tl - tref;
        a.SolidusRel = ts - tref;
        const int s = w == 1 ? j - 1 : j;
        std::vector<float> pt, pc;
        pt.reserve(static_cast<std::size_t>(n) + 6);
        pc.reserve(static_cast<std::size_t>(n) + 6);
        pt.push_back(tref);
        pc.push_back(q[0]);
        float h = 0.0f;
        float prev = tref;
        for (int k = 1; k <= s - 1; ++k) {
            h += (x[k] - prev) * (q[k - 1] + q[k]) / 2.0f;
            pt.push_back(x[k]);
            pc.push_back(h / (x[k] - tref));
            prev = x[k];
        }
        // Without a point on TS, q[s − 1] is u itself and the product stays constant over this
        // last stretch. With one, q[s − 1] belongs to the point before it and the trapezoid ends
        // at u.
        const float hs = h + (ts - prev) * (q[s - 1] + u) / 2.0f;
        const float cs = hs / (ts - tref);
        const float hl = hs + c * lat + (u + v) / 2.0f * (tl - ts);
        const float cl = hl / (tl - tref);
        pt.push_back(ts);
        pc.push_back(cs);
        for (int k = j; k <= r; ++k) {
            pt.push_back(x[k]);
            pc.push_back((std::fabs(tl - x[k]) * cs + std::fabs(ts - x[k]) * cl) / std::fabs(tl - ts));
        }
        pt.push_back(tl);
        pc.push_back(cl);
        const float twice = 2.0f * a.LiquidusRel;
        float tp = tl, qp = v;
        h = hl;
        // Skips point r + 1 when it sits on TL, which is already stored.
        for (int k = r + 1 + xx; k <= n + 1; ++k) {
            // Splits the interval that contains Tref + 2·(TL − Tref), for instance 400 for TL =
            // 200 and Tref = 0. Moving tp onto the new point keeps the split from being repeated.
            if (tp - tref < twice && twice <= x[k] - tref) {
                const float ti = tref + twice;
                h += (ti - tp) * (qp + q[k]) / 2.0f;
                pt.push_back(ti);
                pc.push_back(h / (ti - tref));
                tp = ti;
                // From the inserted point up to x[k] the product is held at q[k].
                qp = q[k];
            }
            h += (x[k] - tp) * (qp + q[k]) / 2.0f;
            pt.push_back(x[k]);
            pc.push_back(h / (x[k] - tref));
            tp = x[k];
            qp = q[k];
        }
        a.SolidusCapacity = cs;
        a.LiquidusCapacity = cl;
        a.SolidusEnthalpy = hs;
        a.LiquidusEnthalpy = hl;
        StoreCurve(m.S.AllocatedBytes, e.Curve, std::move(pt), std::move(pc));
    }
    if (a.InvariantSolidFraction > 0.0f) {
        // Latent heat not yet given up at the solidus: with c·lat = 100 and a solid fraction of
        // 0.3, this is Hs + 70.
        a.InvariantEnthalpy = c * lat * (1.0f - a.InvariantSolidFraction) + a.SolidusEnthalpy;
        a.InvariantCapacity = a.InvariantEnthalpy / a.SolidusRel;
    }
    log += "\n" + std::string(58, '~') + "\n";
    log += tn::FormatC(" Enthalpy Curve (Cs, Cl, Tr, Hs, Hl) \n %f %f %f %f %f \n\n", a.SolidusCapacity,
                       a.LiquidusCapacity, tref, a.SolidusEnthalpy, a.LiquidusEnthalpy);
}

// Both passes use this test, so an entity left out of the first is left out of the second too.
bool HasTables(const HeatEntity& e) {
    return e.SpecificHeat.count >= 1 && !e.SpecificHeat.empty() && e.Density.count >= 1 && !e.Density.empty();
}

} // namespace

void SetupEnthalpyCurves(HeatModel& m, std::string& log) {
    const int count = static_cast<int>(m.Entities.size());
    int firstCast = -1;
    AlloyEnthalpy first{};
    float firstTref = 0.0f;
    bool differ = false;
    for (int k = 0; k < count; ++k) {
        HeatEntity& e = m.Entities[k];
        if (e.Material != 1 || !HasTables(e)) continue;
        CastEntityCurve(m, e, log);
        const AlloyEnthalpy& a = m.Alloy;
        if (firstCast < 0) {
            firstCast = k;
            first = a;
            // Compared as well, since a two-point alloy changes it even when its inputs resemble
            // the first one's.
            firstTref = m.S.ReferenceTemperature;
        } else if (a.SolidusCapacity != first.SolidusCapacity ||
                   a.LiquidusCapacity != first.LiquidusCapacity ||
                   a.SolidusEnthalpy != first.SolidusEnthalpy ||
                   a.LiquidusEnthalpy != first.LiquidusEnthalpy || a.LiquidusRel != first.LiquidusRel ||
                   a.SolidusRel != first.SolidusRel || m.S.ReferenceTemperature != firstTref) {
            differ = true;
        }
    }
    if (differ) {
        int last = -1;
        for (int k = 0; k < count; ++k)
            if (m.Entities[k].Material == 1 && HasTables(m.Entities[k])) last = k;
        log += tn::FormatC(
            " Warning: the cast entities differ; the enthalpy constants of entity %d are used.\n", last);
    }

    // Read only after the cast pass, when the reference temperature no longer moves.
    const float tref = m.S.ReferenceTemperature;
    for (int k = 0; k < count; ++k) {
        HeatEntity& e = m.Entities[k];
        log += tn::FormatC("\n Entity %3d , Material %3d (Temp., Cm, H)\n", k, e.Material);
        if (!HasTables(e)) continue;
        const PropertyTable& cp = e.SpecificHeat;
        const int n = cp.count;
        // A two-point cast alloy also gets a direct curve here if it has several specific-heat
        // points. One-point tables get none.
        if ((e.Material != 1 || e.CurveTwoPoint == 1) && n > 1) {
            const std::vector<float> q = Products(e);
            std::vector<float> pt(static_cast<std::size_t>(n) + 2), pc(static_cast<std::size_t>(n) + 2);
            pt[0] = tref;
            pc[0] = q[0];
            float h = 0.0f, prev = tref;
            for (int i = 1; i <= n + 1; ++i) {
                h += (cp.x[i] - prev) * (q[i - 1] + q[i]) / 2.0f;
                pt[i] = cp.x[i];
                pc[i] = h / (cp.x[i] - tref);
                prev = cp.x[i];
                log += tn::FormatC("%15e %15e %15e\n", pt[i], pc[i], h);
            }
            StoreCurve(m.S.AllocatedBytes, e.Curve, std::move(pt), std::move(pc));
        } else if (e.Material == 1 && e.CurveTwoPoint == 0 && e.Curve.count > 0) {
            // Leaves out the reference entry at 0 but prints the upper guard.
            for (int i = 1; i <= e.Curve.count + 1; ++i) {
                const float t = e.Curve.x[i], c = e.Curve.y[i];
                log += tn::FormatC("%15e %15e %15e\n", t, c, c * (t - tref));
            }
        } else if (e.Material != 1) {
            e.Curve = PropertyTable{};
        }
    }
    log += " Enthalpy Curve Setting is Completed!\n\n";
}

void SetupEnthalpyCurves(HeatModel& m, InfoLog* log) {
    std::string text;
    SetupEnthalpyCurves(m, text);
    // A null log drops only the text; the curves are already built.
    if (log != nullptr) log->Write(text);
}

} // namespace tn::compute
