/*
 * Turns the cast-iron settings into a checked record, then derives temperatures, times and
 * graphite fractions from the composition and resets per-cell arrays. MakeCastIronRecord comes
 * first, since SetupCastIronParameters reads the record it writes. Stored temperatures are
 * offsets: adding the reference temperature gives degrees Celsius. GraphiteFraction and
 * MagnesiumTableValue only read the record, and setup stores their results in it.
 */
#include "compute/castiron/castiron.h"

#include "compute/input/modulesettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tn::compute {

CastIronState& CastIronRun() {
    // Built at the first call and shared by all callers; the language guards its construction
    // against concurrent first calls, but not its later use.
    static CastIronState state;
    return state;
}

bool MakeCastIronRecord(const CastIronSettings& in, CastIronRecord& out, std::string* error) {
    // Filled locally and copied out only on success, so refused input leaves `out` as it was.
    // Fields not set here take the record's defaults, which drops values derived by an earlier
    // setup.
    CastIronRecord r;
    r.Enabled = in.Enabled;
    r.GraphiteType = in.GraphiteType;
    r.PressureParameterOnly = in.PressureParameterOnly;
    r.InitialInclusionDiameter = in.InclusionDiameter;
    r.WagnerConstant = in.WagnerConstant;
    r.StableReferenceTime = in.StableEutecticTime;
    r.MetastableReferenceTime = in.MetastableEutecticTime;
    r.BaseNucleationDensity = in.BaseNucleationDensity;
    // A factor of 0 becomes 0.01, so it cannot bring the reference nucleation density down to
    // zero.
    r.NucleationFactor = std::max(in.NucleationFactor, 0.01f);
    r.GrowthReferenceTime = in.GraphiteGrowthTime;
    r.EutecticUndercooling = in.EutecticUndercooling;
    r.Carbon = in.Composition[0];
    r.Silicon = in.Composition[1];
    r.Manganese = in.Composition[2];
    r.Phosphorus = in.Composition[3];
    r.Magnesium = in.Composition[4];
    r.Copper = in.Composition[5];
    r.Chromium = in.Composition[6];
    r.Molybdenum = in.Composition[7];
    r.InclusionFraction = in.InclusionOS;
    r.TimeWeightFactor1 = in.SolidificationWeight;
    r.TimeWeightFactor2 = in.TransformationWeight;
    // The graphite type decides the manganese reference; the reader keeps a rounded copy.
    r.ManganeseReference = in.GraphiteType == 1   ? 5.2384162f
                           : in.GraphiteType == 2 ? 2.208f
                                                  : in.GraphiteTypeConstant;
    r.EutectoidTimeBase = in.EutectoidTime;
    if (r.Enabled == 1) {
        char line[160];
        // The negated comparison refuses NaN as well as zero and negatives. A module that is not
        // enabled skips both checks.
        if (!(r.InclusionFraction > 0.0f)) {
            std::snprintf(line, sizeof line,
                          "Cast Iron Module: inclusion fraction O_S must be positive (%g ppm).",
                          double(r.InclusionFraction));
            if (error) *error = line;
            return false;
        }
        if (!(r.InitialInclusionDiameter > 0.0f)) {
            std::snprintf(line, sizeof line,
                          "Cast Iron Module: inclusion diameter D0 must be positive (%g um).",
                          double(r.InitialInclusionDiameter));
            if (error) *error = line;
            return false;
        }
    }
    out = r;
    return true;
}

float GraphiteFraction(const CastIronRecord& r, float t, float referenceTemperature) {
    // The fit is in kelvin: the stored value is kelvin only at the default reference.
    const float kelvin = t + referenceTemperature + 273.0f;
    const float q =
        (1.1f - 0.0016f * kelvin + r.Carbon) * (r.AusteniteDensity / r.GraphiteDensity) / (100.0f - r.Carbon);
    // q is a ratio to the remainder; this turns it into a share of the whole, so 0.25 gives 0.2.
    return q / (1.0f + q);
}

float MagnesiumTableValue(const CastIronRecord& r, float mg) {
    const int n = std::clamp(r.MgTableCount, 1, 5);
    if (n == 1) return r.MgTableY[1];
    // First point (of 0..n+1) whose Mg is not below the value; the guards bound the search.
    int lo = 0, hi = n + 1;
    if (!(mg > r.MgTableX[0])) return r.MgTableY[0];
    // X[lo] stays below mg while the interval halves. With n = 3 the search starts on points 0 to
    // 4 and ends with hi one above lo.
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (r.MgTableX[mid] >= mg)
            hi = mid;
        else
            lo = mid;
    }
    const float x0 = r.MgTableX[hi - 1], x1 = r.MgTableX[hi];
    const float y0 = r.MgTableY[hi - 1], y1 = r.MgTableY[hi];
    // The tiny term keeps two points with the same Mg from causing a division by zero.
    return y0 + (y1 - y0) * (mg - x0) / (x1 - x0 + 1e-10f);
}

void SetupCastIronParameters(CastIronState& st, float referenceTemperature, int32_t ncell) {
    CastIronRecord& r = st.R;
    CastIronFields& f = st.F;
    const float si = r.Silicon, mn = r.Manganese, tref = referenceTemperature;
    const std::size_t cells = static_cast<std::size_t>(ncell) + 1;
    if (r.PressureParameterOnly == 0) {
        const float tst = 1154.0f + 4.0f * si - 2.0f * mn - tref;
        const float tmet = 1148.0f - 15.0f * si + 3.0f * mn - tref;
        const float ted = 740.0f + 15.0f * si - 3.5f * mn - tref;
        r.StableEutecticTemperature = tst;
        r.MetastableEutecticTemperature = tmet;
        r.EutectoidTemperature = ted;
        r.StableStartTemperature = tst - r.EutecticUndercooling;
        r.StableReferenceTemperature = tst - r.StableReferenceUndercooling;
        r.MetastableStartTemperature = tmet - r.MetastableUndercooling;
        r.EutectoidReferenceTemperature = ted - r.EutectoidReferenceUndercooling;
        // The bracket enters squared: a manganese reference twice the power of ten makes the
        // eutectoid time four times its base.
        const float bracket =
            r.ManganeseReference / std::pow(10.0f, r.ManganeseSlope * mn + r.ManganeseIntercept);
        r.EutectoidReferenceTime = r.EutectoidTimeBase * bracket * bracket;
        r.GraphiteFractionStable = GraphiteFraction(r, tst, tref);
        r.GraphiteFractionEutectoid = GraphiteFraction(r, ted, tref);
        r.GraphiteFractionEutectoidMax = 1.17f * r.GraphiteFractionEutectoid;
        r.EutecticCarbon = 2.1f - 0.216f * si;
        for (float* a : {f.InclusionDiameter, f.StableEutecticProgress, f.MetastableEutecticProgress,
                         f.GraphiteGrowthProgress, f.EutectoidProgress, f.CoolingRate850})
            if (a) std::fill(a, a + cells, 0.0f);
        // CoolingRate850 is in both lists, so the order matters: it ends at -1, not 0.
        for (float* a :
             {f.StableEutecticStart, f.MetastableEutecticStart, f.EutectoidStart, f.CoolingRate850})
            if (a) std::fill(a, a + cells, -1.0f);
        r.MagnesiumExponent = MagnesiumTableValue(r, r.Magnesium);
    }
    // From here on the steps also run when PressureParameterOnly is set, which skips the derived
    // temperatures and the resets above.
    r.ReferenceNucleationDensity = r.BaseNucleationDensity * r.NucleationFactor;
    // Has to follow the zero fill above, which would otherwise wipe the initial diameter.
    if (f.InclusionDiameter)
        std::fill(f.InclusionDiameter, f.InclusionDiameter + cells, r.InitialInclusionDiameter);
    if (f.MeltEntryTime) std::fill(f.MeltEntryTime, f.MeltEntryTime + cells, 0.0f);
}

} // namespace tn::compute
