// MT-SK microstructure kinetics: equiaxed grains nucleate with the undercooling and grow; the
// solid fraction follows grain density and radius, never beyond the equilibrium fraction at the
// cell's enthalpy. Applied once per step after the implicit heat iteration.
#include "compute/castiron/castiron.h"

#include "compute/init/cody_erf.h"
#include "compute/state/solidfraction.h"

#include <algorithm>
#include <cmath>

namespace tn::compute {

namespace {

struct Alloy {
    float hl, hs, hi, ts, cs, cl, ci, fi;

    float Undercooling(float t, float fs, float c) const {
        const float tc = t / c;
        if (fi > 1e-10f) {
            if (ts > tc) return std::max(1.0f - fs, 0.01f) * (ts - tc);
            return (hi * fs + (fi - fs) * hl) / fi / c - tc;
        }
        return (hs * fs + (1.0f - fs) * hl) / c - tc;
    }
    float Limit(float t) const {
        if (fi > 1e-10f) return t > hi ? fi * (hl - t) / (hl - hi) : fi + (1.0f - fi) * (hi - t) / (hi - hs);
        // Its callers clamp to 0..1, so the clamped rule gives them the same.
        return EnthalpySolidFraction(hl, hs, t);
    }
    float Capacity(float fs) const {
        if (fi > 0.0f)
            return fs < fi ? (ci * fs + (fi - fs) * cl) / fi
                           : ((fs - fi) * cs + (1.0f - fs) * ci) / (1.0f - fi);
        return cs * fs + (1.0f - fs) * cl;
    }
};

inline float Clamp01(float x) {
    return std::min(std::max(x, 0.0f), 1.0f);
}

} // namespace

float MtskNucleiDensity(const MtskSettings& s, float dT) {
    if (s.NucleationLawId == 1)
        return 0.5f * s.MaxNucleiDensity *
                   CodyErf((dT - s.NucleationUndercooling) / (1.4142135f * s.NucleationDeviation)) -
               s.NucleationOffset;
    if (s.NucleationLawId == 2)
        return 0.5f * s.MaxNucleiDensity *
                   std::tanh((dT - s.NucleationUndercooling) / (1.25f * s.NucleationDeviation)) -
               s.NucleationOffset;
    return s.MaxNucleiDensity * std::pow(dT, s.NucleationUndercooling);
}

float MtskGrowthVelocity(const MtskSettings& s, float dT) {
    if (s.GrowthLawId == 1) return (s.GrowthFactor1 + s.GrowthFactor2 * dT) * dT * dT;
    return s.GrowthFactor1 * std::pow(dT, s.GrowthFactor2);
}

float MtskNucleationOffset(const MtskSettings& s) {
    if (s.NucleationLawId == 1)
        return 0.5f * s.MaxNucleiDensity *
               CodyErf(-s.NucleationUndercooling / (1.4142135f * s.NucleationDeviation));
    if (s.NucleationLawId == 2)
        return 0.5f * s.MaxNucleiDensity *
               std::tanh(-s.NucleationUndercooling / (1.25f * s.NucleationDeviation));
    return 0.0f;
}

void MtskCellUpdate(const AlloyEnthalpy& a, const MtskSettings& st, float dt, MtskCell& cell,
                    MtskTrace* trace) {
    const Alloy al{a.LiquidusEnthalpy, a.SolidusEnthalpy,  a.InvariantEnthalpy, a.SolidusRel,
                   a.SolidusCapacity,  a.LiquidusCapacity, a.InvariantCapacity, st.InvariantSolidFraction};
    // A sub-step of 0 would never advance the enthalpy.
    const float hmax = st.MicroSubStep > 0.0f ? st.MicroSubStep : dt;
    const float shape = st.GrainShapeFactor, growthShape = st.GrowthShapeFactor;
    float fs = cell.fs, N = cell.N, R = cell.R, C = cell.C;
    const float h0 = cell.h0, h1 = cell.h1;
    if (fs < 1.0f && h1 < al.hl) {
        const float u = (h1 - h0) / dt;
        if (h1 < h0) {
            float t = h0, S = 0.0f;
            bool growth = false;
            float h = hmax, f = 0.0f, v = 0.0f, fsPrev = fs;
            while (fs < 1.0f) {
                h = hmax;
                growth = false;
                const float dT = al.Undercooling(t, fs, C);
                if (dT > 0.0f) {
                    v = MtskGrowthVelocity(st, dT);
                    N = std::max(MtskNucleiDensity(st, dT), N);
                    f = growthShape * v * N * R * R;
                    if (f > 0.0f) h = std::min(0.1f / f, hmax);
                    fsPrev = fs;
                    fs = Clamp01(std::min(fs + h * f, al.Limit(t)));
                    R = std::max(v * h, std::cbrt(fs / (shape * N)));
                    C = al.Capacity(fs);
                    growth = true;
                    if (trace) {
                        trace->largestUndercooling = std::max(trace->largestUndercooling, dT);
                        trace->largestGrowth = std::max(trace->largestGrowth, fs - fsPrev);
                    }
                }
                if (trace) {
                    trace->subSteps += 1;
                    trace->largestSubStep = std::max(trace->largestSubStep, h);
                }
                S += u * h;
                t = h0 + S;
                if (t <= h1) break;
            }
            if (growth && t < h1) {
                const float hp = (h1 - (t - u * h)) / u;
                fs = Clamp01(std::min(fsPrev + hp * f, al.Limit(h1)));
                R = std::max(v * hp, std::cbrt(fs / (shape * N)));
                C = al.Capacity(fs);
                if (trace) trace->largestGrowth = std::max(trace->largestGrowth, fs - fsPrev);
            }
        }
        cell.T = h1 / C;
        if (fs <= 1e-10f) N = R = 0.0f;
    } else if (fs > 0.0f && h1 > al.hl) {
        fs = N = R = 0.0f;
    }
    cell.fs = fs;
    cell.N = N;
    cell.R = R;
    cell.C = C;
}

void CalMicroStructure(HeatModel& m, MtskSettings& st) {
    HeatGrid& g = m.G;
    const float dt = m.S.TimeStep;
    float* GR = st.GrainRadius;
    float* GN = st.GrainDensity;
    const float wet = m.S.WetThreshold;
#pragma omp parallel for schedule(static)
    for (int32_t q = 1; q <= g.NCAST; ++q) {
        const int32_t n = g.Node(g.CastCellI[q], g.CastCellJ[q], g.CastCellK[q]);
        if (g.HeatActive[n] != 1) continue;
        const int32_t c = g.GridToCell[n];
        // A cast cell without melt (the part of a pouring basin above its level after filling)
        // holds air: its capacity is the air's, a thousandth of the melt's, and read as melt it
        // is thousands of kelvin undercooled and its grains grow without bound. It has nothing
        // to nucleate.
        if (!(g.FluidFraction[c] >= wet)) continue;
        MtskCell cell;
        cell.fs = g.SolidFraction[c];
        cell.N = GN[c];
        cell.R = GR[c];
        cell.C = g.EffectiveHeatCapacity[n];
        cell.h0 = g.OldEnthalpy[n];
        cell.h1 = cell.C * g.Temperature[n];
        cell.T = g.Temperature[n];
        MtskCellUpdate(m.Alloy, st, dt, cell, nullptr);
        g.Temperature[n] = cell.T;
        g.SolidFraction[c] = cell.fs;
        GN[c] = cell.N;
        GR[c] = cell.R;
        g.EffectiveHeatCapacity[n] = cell.C;
    }
}

} // namespace tn::compute
