// Transformation kinetics of the Cast Iron Module: four JMAK-type progress variables per cell,
// advanced once per step from the temperatures of the previous step, and the per-cell markers
// (inclusion coarsening, start times, cooling rate at 850 °C) after the heat solve.
#include "compute/castiron/castiron.h"

#include <algorithm>
#include <cmath>

namespace tn::compute {

namespace {

constexpr float kGasConstant = 8.3145f;
constexpr float kThird = 1.0f / 3.0f;
constexpr float kTwoThirds = 2.0f / 3.0f;

inline float Cube(float x) {
    return x * x * x;
}

} // namespace

float JmakStep(float x, float x0, float tau, float dt) {
    const float m = 1.0f - std::max(x0, x);
    if (!(m > 0.0f)) return x;
    const float r = std::log(m) / std::log(1.0f - x0);
    x += dt * m * (-std::log(m)) / (2.0f * tau * r * r + 1e-10f);
    return std::min(x, 1.0f);
}

float FerriteFraction(const CastIronRecord& r, float x1, float x3, float x4) {
    const float a = std::pow(r.GraphiteFractionEutectoid, kThird);
    const float b = std::pow(r.GraphiteFractionStable, kThird);
    const float p = b + (a - b) * x3;
    const float x13 = Cube(x1);
    const float p3x = Cube(p) * x13;
    const float s = std::pow(p3x, kThird);
    const float u = std::pow(r.GraphiteFractionEutectoidMax * x13, kThird);
    const float w = s + (u - s) * x4;
    const float w3 = Cube(w);
    return (x13 - w3) * (w3 - p3x) / (r.GraphiteFractionEutectoidMax * x13 - p3x + 1e-10f);
}

IronPhases PhaseFractions(const CastIronRecord& r, float x1, float x2, float x3, float x4) {
    IronPhases ph;
    const float x13 = Cube(x1);
    ph.StableEutectic = x13;
    ph.Carbide = (1.0f - x13) * Cube(x2);
    ph.Solid = std::clamp(x13 + ph.Carbide, 0.0f, 1.0f);
    const float a = std::pow(r.GraphiteFractionEutectoid, kThird);
    const float b = std::pow(r.GraphiteFractionStable, kThird);
    const float p = b + (a - b) * x3;
    const float s = std::pow(Cube(p) * x13, kThird);
    const float u = std::pow(r.GraphiteFractionEutectoidMax * x13, kThird);
    const float w = s + (u - s) * x4;
    ph.Graphite = Cube(w);
    ph.Ferrite = std::max(0.0f, FerriteFraction(r, x1, x3, x4));
    ph.Pearlite = (x13 - Cube(w)) - ph.Ferrite;
    return ph;
}

void CalSGITrans(HeatModel& m, CastIronState& st) {
    const HeatGrid& g = m.G;
    const CastIronRecord& r = st.R;
    CastIronFields& f = st.F;
    const int32_t ncell = g.NCELL;
    std::copy(f.StableEutecticProgress, f.StableEutecticProgress + ncell + 1, f.StableEutecticProgressOld);
    std::copy(f.MetastableEutecticProgress, f.MetastableEutecticProgress + ncell + 1,
              f.MetastableEutecticProgressOld);
    std::copy(f.GraphiteGrowthProgress, f.GraphiteGrowthProgress + ncell + 1, f.GraphiteGrowthProgressOld);
    std::copy(f.EutectoidProgress, f.EutectoidProgress + ncell + 1, f.EutectoidProgressOld);

    const float tref = m.S.ReferenceTemperature, dt = m.S.TimeStep;
    const float kelvin = tref + 273.0f;
    const float qr = r.ActivationEnergy / kGasConstant;
    const float incl = r.ReferenceInclusionFraction / r.InclusionFraction;
    const float incl23 = std::pow(incl, kTwoThirds), incl13 = std::pow(incl, kThird);
    const float d0 = r.InitialInclusionDiameter;
    const float si = r.Silicon;
    const float rhoA = r.AusteniteDensity, rhoG = r.GraphiteDensity, ceut = r.EutecticCarbon;
    const float a = std::pow(r.GraphiteFractionEutectoid, kThird);
    const float b = std::pow(r.GraphiteFractionStable, kThird);
    const float c = std::pow(r.GraphiteFractionEutectoidMax, kThird);
    const float nref23 = std::pow(r.ReferenceNucleationDensity, -kTwoThirds);
    const float x0g = r.GrowthStartFraction;
    const float invStableRef = 1.0f / (r.StableReferenceTemperature + kelvin);
    const float invGrowthRef = 1.0f / r.GrowthReferenceTemperature; // kelvin
    const float invEutectoidRef = 1.0f / (r.EutectoidReferenceTemperature + kelvin);

    float* X1 = f.StableEutecticProgress;
    float* X2 = f.MetastableEutecticProgress;
    float* X3 = f.GraphiteGrowthProgress;
    float* X4 = f.EutectoidProgress;
    const float* X3old = f.GraphiteGrowthProgressOld;
#pragma omp parallel for schedule(static)
    for (int32_t q = 1; q <= g.NFLUIDNODE; ++q) {
        const int32_t n = g.Node(g.FluidNodeI[q], g.FluidNodeJ[q], g.FluidNodeK[q]);
        const int32_t cell = g.GridToCell[n];
        const float T = g.Temperature[n];
        const float tk = T + kelvin;
        const float d = f.InclusionDiameter[cell] / d0;
        if (r.StableStartTemperature >= T && T > r.MetastableEutecticTemperature && X1[cell] < 1.0f &&
            f.MetastableEutecticStart[cell] < 0.0f) {
            const float tau = r.StableReferenceTime * std::exp(qr * (1.0f / tk - invStableRef)) * incl23 * d *
                              d * r.StableReferenceUndercooling / (r.StableEutecticTemperature - T + 1e-10f);
            X1[cell] = JmakStep(X1[cell], r.StableStartFraction, tau, dt);
        }
        if (T <= r.MetastableStartTemperature && X2[cell] < 1.0f && X1[cell] < 1.0f &&
            f.EutectoidStart[cell] < 0.0f) {
            const float under =
                r.MetastableReferenceUndercooling / (r.MetastableEutecticTemperature - T + 1e-10f);
            const float tau = d * r.MetastableReferenceTime * incl13 *
                              std::pow(1.0f - Cube(X1[cell]), kThird) * under * under;
            const float x0 = r.MetastableStartFraction;
            const float mm = 1.0f - std::max(x0, X2[cell]);
            if (mm > 1e-6f) {
                const float x = X2[cell] + dt * mm * (-std::log(mm)) /
                                               (tau * std::log(mm) / std::log(1.0f - x0) + 1e-10f);
                X2[cell] = std::min(x, 1.0f);
            }
        }
        if (T <= r.MetastableStartTemperature && T > r.EutectoidTemperature && X3[cell] < 1.0f &&
            f.EutectoidStart[cell] < 0.0f) {
            const float gT = GraphiteFraction(r, T, tref);
            const float cg = (T + tref - 1154.6f - 6.5f * si) * (1.5f - 0.216f * si) / (354.6f + 6.5f * si) +
                             2.1f - 0.216f * si;
            const float x13 = Cube(X1[cell]);
            const float S = std::pow(gT * x13, kThird), U = std::pow(r.GraphiteFractionStable * x13, kThird);
            const float kk = (ceut - cg) * rhoA;
            const float K = kk * kk / (100.0f * rhoG - cg * rhoA) / (100.0f * rhoG - rhoA * ceut);
            const float tau = std::exp(qr * (1.0f / tk - invGrowthRef)) * incl23 * (S - U) * (S - U) *
                              nref23 * 0.3848347f * x0g * x0g / r.GrowthRateConstant / K;
            X3[cell] = JmakStep(X3[cell], x0g, tau, dt);
        }
        if (T <= r.EutectoidTemperature && X4[cell] < 1.0f) {
            const float x13 = Cube(X1[cell]);
            const float p = b + (a - b) * X3old[cell];
            const float rf =
                (std::pow(r.GraphiteFractionEutectoidMax * x13, kThird) - std::pow(Cube(p) * x13, kThird)) /
                (c - a);
            const float tau = r.EutectoidReferenceUndercooling / (r.EutectoidTemperature - T + 1e-10f) *
                              r.EutectoidReferenceTime * std::exp(qr * (1.0f / tk - invEutectoidRef)) *
                              incl23 * d * d * rf * rf;
            X4[cell] = JmakStep(X4[cell], r.EutectoidStartFraction, tau, dt);
        }
    }
}

void CalIronTime(HeatModel& m, CastIronState& st) {
    const HeatGrid& g = m.G;
    const HeatScalars& s = m.S;
    const CastIronRecord& r = st.R;
    CastIronFields& f = st.F;
    const float d0 = r.InitialInclusionDiameter, d03 = d0 * d0 * d0;
    const float t850 = 850.0f - s.ReferenceTemperature;
    const float now = s.CycleTime, dt = s.TimeStep;
#pragma omp parallel for schedule(static)
    for (int32_t q = 1; q <= g.NCAST; ++q) {
        const int32_t n = g.Node(g.CastCellI[q], g.CastCellJ[q], g.CastCellK[q]);
        const int32_t c = g.GridToCell[n];
        if (g.FluidFraction[c] < s.WetThreshold) {
            f.InclusionDiameter[c] = d0;
            f.StableEutecticStart[c] = f.MetastableEutecticStart[c] = f.EutectoidStart[c] = -1.0f;
            f.CoolingRate850[c] = -1.0f;
            continue;
        }
        const float T = g.Temperature[n];
        const float ts = std::min(now, std::max(0.0f, now - f.MeltEntryTime[c]));
        if (T > r.StableStartTemperature && f.StableEutecticStart[c] < 0.0f)
            f.InclusionDiameter[c] = std::pow(r.WagnerConstant * ts + d03, kThird);
        if (T <= r.StableStartTemperature && f.StableEutecticStart[c] < 0.0f) f.StableEutecticStart[c] = ts;
        if (T <= r.MetastableStartTemperature && f.MetastableEutecticStart[c] < 0.0f)
            f.MetastableEutecticStart[c] = ts;
        if (T <= r.EutectoidTemperature && f.EutectoidStart[c] < 0.0f) f.EutectoidStart[c] = ts;
        if (T <= t850 && f.CoolingRate850[c] < 0.0f)
            f.CoolingRate850[c] = std::fabs(g.OldTemperature[n] - T) / dt;
    }
}

} // namespace tn::compute
