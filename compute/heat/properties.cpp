/*
 * Fills the node and cell property fields from each entity's tables, looked up at the reference
 * temperature plus the stored relative temperature. The solid fraction model must be prepared
 * first, because the mushy capacity uses the eutectic fraction computed there. One pass
 * initialises the whole grid, a second refreshes it and then overwrites viscosities by model, and
 * a third updates a single node from its temperature. The passes share the stored capacity:
 * multiplied by the relative temperature it gives the enthalpy from which a freezing node's next
 * capacity is derived, so it has to be read before it is replaced.
 */
#include "compute/heat/properties.h"

#include "compute/heat/farmould.h"
#include "compute/heat/heatkernel.h"
#include "compute/state/itemteam.h"
#include "compute/state/solidfraction.h"
#include "platform/base/numfmt.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace tn::compute {

namespace {

constexpr float kPi = 3.14159265358979f;

// Grid indices run from 1 to the maximum. The shear rate functions read both neighbours and both
// neighbouring widths on every axis, so they may be called only where this returns false.
inline bool OuterNode(const HeatGrid& g, int i, int j, int k) {
    return i == 1 || i == g.IMAX || j == 1 || j == g.JMAX || k == 1 || k == g.KMAX;
}

// The model's capacity h / (T(fs) − Tref). Where the reference temperature lies among the
// model's temperatures (the two-point form can move it there) the quotient has a pole: 0/0 at
// T(fs) = Tref and a capacity of the wrong sign beside it. There the linear capacity stands in
// (the set-up says so in the run log); everywhere else the quotient is kept as it is.
inline float ModelCapacity(const AlloyEnthalpy& a, float fs, float h, float dT) {
    // Both tests are needed: 0/0 gives NaN, which fails the first comparison, and a non-zero h
    // over zero gives an infinity, which fails one or the other.
    const float cm = h / dT;
    if (cm > 0.0f && cm <= FLT_MAX) return cm;
    return a.SolidusCapacity * fs + a.LiquidusCapacity * (1.0f - fs);
}

// Heat capacity of a node from its entity's curve, or `fallback` when it has none.
inline float CurveOr(const HeatEntity& e, float tAbs, float fallback) {
    return e.Curve.count > 0 ? Lookup(e.Curve, tAbs) : fallback;
}

// A cast alloy in the two-point form keeps Cl and Cs outside its freezing range (what
// MushyCapacity gave). Its curve, built straight from ρ·cp, carries no latent heat: taking it
// for a liquid node would drop the latent heat from the node's enthalpy at the next
// evaluation, heat lost from nowhere.
inline float CastCurveOr(const HeatEntity& e, float tAbs, float fallback) {
    return e.CurveTwoPoint != 0 ? fallback : CurveOr(e, tAbs, fallback);
}

// The same through a hinted look-up (the property pass over rows).
inline float CurveOr(const HeatEntity& e, float tAbs, float fallback, HintedLookup& look) {
    return e.Curve.count > 0 ? look(e.Curve, tAbs) : fallback;
}
inline float CastCurveOr(const HeatEntity& e, float tAbs, float fallback, HintedLookup& look) {
    return e.CurveTwoPoint != 0 ? fallback : CurveOr(e, tAbs, fallback, look);
}

// Heat capacity of a node of a solid (or air) entity, as the initial and single-node
// evaluations give it: a one-point specific heat gives ρ1·cp1, else the curve.
inline float SolidCapacity(const HeatEntity& e, float tAbs, float old) {
    // Table values start at index 1. With one specific heat point the product uses the first
    // density value even when the density table has more points, so the capacity stays constant
    // with temperature.
    if (e.SpecificHeat.count == 1 && !e.Density.empty()) return e.Density.y[1] * e.SpecificHeat.y[1];
    return CurveOr(e, tAbs, old);
}

} // namespace

// Checks that the chosen model can be evaluated and stores the solid fraction at which the
// eutectic is reached. On refusal it returns false, leaves the model unchanged and writes the
// reason if error is not null. The graph model needs only its table, so its eutectic fraction is
// left as it was.
bool PrepareSolidFractionModel(SolidFractionModel& sf, std::string* error) {
    static const char* const kNames[4] = {"LINEAR", "SCHEIL", "LEVER", "GRAPH"};
    auto refuse = [&](const std::string& why) {
        if (error) {
            // The name table covers codes 0 to 3 only; another code is printed as a number, since
            // indexing with it would read outside the array.
            const bool known = sf.Model >= 0 && sf.Model <= 3;
            *error = tn::FormatC("solid fraction model %s refused: %s",
                                 known ? kNames[sf.Model] : std::to_string(sf.Model).c_str(), why.c_str());
        }
        return false;
    };
    switch (sf.Model) {
    case kSfLinear:
        sf.EutecticFraction = 1.0f;
        return true;
    case kSfScheil: {
        // The exponent below is 1 / (Partition - 1), which has no value at 1.
        if (sf.Partition == 1.0f) return refuse("partition coefficient 1");
        if (sf.Melting == sf.Liquidus) return refuse("melting temperature equals the liquidus");
        // A negative base has no real power: every mushy node would take a NaN capacity.
        const float base = (sf.Melting - sf.Eutectic) / (sf.Melting - sf.Liquidus);
        // Written as a negated comparison so that a NaN base is refused as well as a negative one.
        if (!(base >= 0.0f)) {
            // A negative base means that exactly one of the two differences is negative, so if the
            // eutectic is not above the melting temperature, the liquidus must be.
            if (sf.Eutectic > sf.Melting)
                return refuse(tn::FormatC("eutectic temperature %g C above the melting temperature %g C",
                                          double(sf.Eutectic), double(sf.Melting)));
            return refuse(tn::FormatC("melting temperature %g C below the liquidus %g C", double(sf.Melting),
                                      double(sf.Liquidus)));
        }
        // Solves the temperature relation in MushyCapacity for the eutectic. With melting 660,
        // liquidus 610, eutectic 560 and partition 0.5 the base is 100 / 50 = 2, the exponent is
        // -2, and the fraction is 1 - 0.25 = 0.75.
        sf.EutecticFraction = 1.0f - std::pow(base, 1.0f / (sf.Partition - 1.0f));
        return true;
    }
    case kSfLever:
        if (sf.Partition == 1.0f) return refuse("partition coefficient 1");
        if (sf.Melting == sf.Eutectic) return refuse("melting temperature equals the eutectic");
        // With melting 660, liquidus 610, eutectic 560 and partition 0.2 this is 50 / 0.8 / 100 =
        // 0.625. Putting 0.625 into the lever relation in MushyCapacity gives back 560.
        sf.EutecticFraction =
            (sf.Liquidus - sf.Eutectic) / (1.0f - sf.Partition) / (sf.Melting - sf.Eutectic);
        return true;
    case kSfGraph:
        if (sf.Graph.empty() || sf.Graph.count < 1) return refuse("no solid fraction table");
        return true;
    default:
        return refuse("unknown model code");
    }
}

// Returns the capacity that, multiplied by the model's temperature rise over the reference,
// reproduces the enthalpy h at solid fraction fs. For the linear model h is ignored and the two
// end capacities are blended.
float MushyCapacity(const HeatModel& m, float fs, float h) {
    const AlloyEnthalpy& a = m.Alloy;
    // The ends are settled before the models run, so everything below may rely on fs lying
    // strictly between 0 and 1. That keeps 1 - fs positive as a base for the power.
    if (fs <= 0.0f) return a.LiquidusCapacity;
    if (fs >= 1.0f) return a.SolidusCapacity;
    const SolidFractionModel& sf = m.Sf;
    const float tref = m.S.ReferenceTemperature;
    float t;
    switch (sf.Model) {
    case kSfLinear:
        return a.SolidusCapacity * fs + a.LiquidusCapacity * (1.0f - fs);
    case kSfScheil:
    case kSfLever:
        // From the eutectic fraction to 1 the temperature falls linearly from eutectic to solidus.
        // With a fraction of 0.75, eutectic 560 and solidus 550, fs = 0.875 gives 550 + 0.125 /
        // 0.25 * 10 = 555. Since fs is below 1 here, so is the eutectic fraction, and the divisor
        // cannot be zero.
        if (fs >= sf.EutecticFraction) {
            t = sf.Solidus + (1.0f - fs) / (1.0f - sf.EutecticFraction) * (sf.Eutectic - sf.Solidus);
        } else if (sf.Model == kSfScheil) {
            // At fs = 0 this would give the liquidus. With melting 660, liquidus 610 and partition
            // 0.5, fs = 0.75 gives 660 - 2 * 50 = 560, which meets the eutectic branch without a
            // jump.
            t = sf.Melting - std::pow(1.0f - fs, sf.Partition - 1.0f) * (sf.Melting - sf.Liquidus);
        } else {
            const float al = (1.0f - sf.Partition) * fs;
            t = (sf.Liquidus - sf.Melting * al) / (1.0f - al);
        }
        return ModelCapacity(a, fs, h, t - tref);
    case kSfGraph:
        // The graph is indexed by solid fraction and returns a temperature, the reverse of the
        // material tables.
        t = Lookup(sf.Graph, fs);
        return ModelCapacity(a, fs, h, t - tref);
    default:
        return 0.0f;
    }
}

// Builds warnings for the run log and changes nothing in the model. The result is empty when no
// entity is a cast material with both specific heat and density data, or when no condition
// applies.
std::string MaterialGuardNotes(const HeatModel& m) {
    bool cast = false;
    for (const HeatEntity& e : m.Entities)
        cast = cast || (e.Material == 1 && e.SpecificHeat.count >= 1 && e.Density.count >= 1);
    if (!cast) return {};
    std::string notes;
    const AlloyEnthalpy& a = m.Alloy;
    // The negated comparison also reports a NaN enthalpy, and equal enthalpies count as holding no
    // heat.
    if (!(a.LiquidusEnthalpy - a.SolidusEnthalpy > 0.0f))
        notes +=
            tn::FormatC(" Warning: the cast alloy holds no heat between solidus and liquidus (Hs %g, Hl %g "
                        "cal/cm3): its solid fraction is 1 below Hl and 0 from Hl on.\n",
                        double(a.SolidusEnthalpy), double(a.LiquidusEnthalpy));
    const SolidFractionModel& sf = m.Sf;
    if (sf.Model == kSfScheil || sf.Model == kSfLever || sf.Model == kSfGraph) {
        // T(fs) runs through these temperatures, monotone between them.
        float lo = std::min(sf.Liquidus, sf.Solidus), hi = std::max(sf.Liquidus, sf.Solidus);
        // With an eutectic fraction of 1 or more no mushy node reaches the eutectic branch of
        // MushyCapacity, so the eutectic must not widen the range.
        if (sf.Model != kSfGraph && sf.EutecticFraction > 0.0f && sf.EutecticFraction < 1.0f) {
            lo = std::min(lo, sf.Eutectic);
            hi = std::max(hi, sf.Eutectic);
        }
        if (sf.Model == kSfGraph)
            for (int q = 1; q <= sf.Graph.count && q < static_cast<int>(sf.Graph.y.size()); ++q) {
                lo = std::min(lo, sf.Graph.y[static_cast<std::size_t>(q)]);
                hi = std::max(hi, sf.Graph.y[static_cast<std::size_t>(q)]);
            }
        const float tref = m.S.ReferenceTemperature;
        // Both ends count, because a reference equal to an end temperature already makes the
        // divisor vanish there.
        if (tref >= lo && tref <= hi)
            notes += tn::FormatC(
                " Warning: the reference temperature %g C lies among the temperatures of the solid "
                "fraction model (%g to %g C): where T(fs) - Tref gives no positive heat capacity, a "
                "mushy node takes the linear one.\n",
                double(tref), double(lo), double(hi));
    }
    // The same condition as the fc > 0 test in SetProperties, which leaves the viscosity
    // uncorrected when it fails; the two must change together.
    if (m.S.FeedingFlow == 1 && !(m.S.GravityCriticalFs > 0.0f))
        notes += tn::FormatC(
            " Warning: the critical solid fraction is %g: the feeding viscosity of the mush keeps the "
            "table value.\n",
            double(m.S.GravityCriticalFs));
    return notes;
}

// Gives every node the properties of its own entity, with no substitution of air for empty cast
// nodes. Temperatures must be in place beforehand, and outside RunMode 1 also the solid fractions
// and a starting capacity for cast nodes. In RunMode 1 only viscosity and density are set.
void SetIniProperties(HeatModel& m) {
    const HeatGrid& g = m.G;
    const float tref = m.S.ReferenceTemperature;
    const bool heat = m.S.RunMode != 1;
    // Planes as threads come free (as PlaneSum deals them).
#pragma omp parallel for schedule(dynamic, 1)
    for (int k = 1; k <= g.KMAX; ++k) {
        for (int j = 1; j <= g.JMAX; ++j) {
            for (int i = 1; i <= g.IMAX; ++i) {
                const int32_t n = g.Node(i, j, k);
                const int32_t c = g.GridToCell[n];
                const HeatEntity& e = m.Entities[g.EntityOfNode[n]];
                const float t = g.Temperature[n];
                const float tAbs = tref + t;
                // Cell index 0 marks a node without a flow cell, so there is no viscosity to
                // store.
                if (c != 0) g.Viscosity[c] = Lookup(e.Viscosity, tAbs);
                g.Density[n] = Lookup(e.Density, tAbs);
                if (!heat) continue;
                g.SpecificHeat[n] = Lookup(e.SpecificHeat, tAbs);
                g.Conductivity[n] = Lookup(e.Conductivity, tAbs);
                float cm;
                if (e.Material == 1) {
                    const float fs = g.SolidFraction[c];
                    // The capacity still stored times the relative temperature is the node's
                    // enthalpy, so this must be evaluated before the new capacity is written.
                    cm = MushyCapacity(m, fs, t * g.EffectiveHeatCapacity[n]);
                    // The product is positive only strictly inside the freezing range (0.4 gives
                    // 0.24). Fully liquid or solid nodes go to the curve, while mushy ones keep
                    // the model's value with its latent heat.
                    if (fs * (1.0f - fs) <= 0.0f) cm = CastCurveOr(e, tAbs, cm);
                } else {
                    cm = SolidCapacity(e, tAbs, g.EffectiveHeatCapacity[n]);
                }
                g.EffectiveHeatCapacity[n] = cm;
            }
        }
    }
}

// Builds the nine velocity gradients at a node and reduces them to one strain rate magnitude.
// Velocities sit on the upper faces of their cells, so the lower face value is read from the lower
// neighbour. The node must not be an outer one.
float ViscosityShearRate(const HeatModel& m, int i, int j, int k) {
    const HeatGrid& g = m.G;
    const int32_t n = g.Node(i, j, k);
    const int32_t stride[3] = {1, g.IMAX, g.IJMAX};
    const float* vel[3] = {g.VelocityU, g.VelocityV, g.VelocityW};
    const float* width[3] = {g.DX, g.DY, g.DZ};
    const int idx[3] = {i, j, k};
    auto cellOf = [&](int32_t p) { return g.GridToCell[p]; };
    // Cell-centred velocity component `comp` at node p.
    auto centred = [&](int comp, int32_t p) {
        return 0.5f * (vel[comp][cellOf(p)] + vel[comp][cellOf(p - stride[comp])]);
    };
    float d[3][3]; // d[comp][axis]
    for (int a = 0; a < 3; ++a) {
        const int32_t lo = n - stride[a], hi = n + stride[a];
        // One neighbour that is not full drops all three gradients along this axis, so velocities
        // of partly filled cells never enter the difference.
        const bool closed = g.FluidFraction[cellOf(lo)] < m.S.FullThreshold ||
                            g.FluidFraction[cellOf(hi)] < m.S.FullThreshold;
        const float* w = width[a];
        const int x = idx[a];
        for (int comp = 0; comp < 3; ++comp) {
            if (closed) {
                d[comp][a] = 0.0f;
            } else if (comp == a) {
                d[comp][a] = (vel[comp][cellOf(n)] - vel[comp][cellOf(lo)]) / w[x];
            } else {
                const float mid = centred(comp, n);
                // Interpolates linearly to the shared face, so each centre is weighted by the
                // other cell's width. With own width 1 and value 2, upper width 3 and value 6, the
                // face value is (6 * 1 + 2 * 3) / 4 = 3.
                const float up = (centred(comp, hi) * w[x] + mid * w[x + 1]) / (w[x] + w[x + 1]);
                const float down = (mid * w[x - 1] + centred(comp, lo) * w[x]) / (w[x - 1] + w[x]);
                d[comp][a] = (up - down) / w[x];
            }
        }
    }
    const float s01 = d[0][1] + d[1][0], s02 = d[0][2] + d[2][0], s12 = d[1][2] + d[2][1];
    const float r = std::sqrt(2.0f * d[0][0] * d[0][0] + 2.0f * d[1][1] * d[1][1] + 2.0f * d[2][2] * d[2][2] +
                              s01 * s01 + s02 * s02 + s12 * s12);
    // The floor keeps the rate usable as a divisor and as the base of a negative power in still
    // metal.
    return std::max(r, 1e-10f);
}

// Variant for cut cells. It judges each face separately instead of dropping a whole axis, and
// takes transverse components from the stored cell-centre velocities, which must therefore be up
// to date. The node must not be an outer one.
float ViscosityShearRateCut(const HeatModel& m, int i, int j, int k) {
    const HeatGrid& g = m.G;
    const HeatScalars& s = m.S;
    const int32_t n = g.Node(i, j, k);
    const int32_t c = g.GridToCell[n];
    const int32_t stride[3] = {1, g.IMAX, g.IJMAX};
    const float* vel[3] = {g.VelocityU, g.VelocityV, g.VelocityW};
    const float* centre[3] = {g.CellVelocityU, g.CellVelocityV, g.CellVelocityW};
    const float* area[3] = {g.AreaFractionX, g.AreaFractionY, g.AreaFractionZ};
    const float* width[3] = {g.DX, g.DY, g.DZ};
    const int idx[3] = {i, j, k};
    // A face is closed toward a neighbour outside the flow or with (almost) no open area; a
    // neighbour of state −4 that holds melt stays open.
    auto open = [&](int32_t nbCell, float frac) {
        if (frac < 1e-6f) return false;
        const int16_t st = g.CellState[nbCell];
        return st >= 0 || (st == -4 && g.FluidFraction[nbCell] >= s.WetThreshold);
    };
    float d[3][3]; // d[comp][axis]
    for (int a = 0; a < 3; ++a) {
        const int32_t cl = g.GridToCell[n - stride[a]], ch = g.GridToCell[n + stride[a]];
        // Area fractions, like face velocities, belong to the upper face of a cell, so the lower
        // face's fraction is held by the lower neighbour.
        const bool openLo = open(cl, area[a][cl]), openHi = open(ch, area[a][c]);
        const float* w = width[a];
        const int x = idx[a];
        for (int comp = 0; comp < 3; ++comp) {
            if (comp == a) {
                d[comp][a] = (vel[comp][c] - vel[comp][cl]) / w[x];
                continue;
            }
            const float own = centre[comp][c];
            // Face value: 0 on a closed face (wall), the cell's own value toward an empty
            // neighbour, else the width-weighted mean of the two centres.
            auto face = [&](bool op, int32_t nb, float wNb) {
                // Zero on a closed face makes the wall brake the flow. With own velocity 2, width
                // 1, a wall below and an empty cell above, the gradient is (2 - 0) / 1 = 2.
                if (!op) return 0.0f;
                if (g.FluidFraction[nb] < s.WetThreshold) return own;
                return (centre[comp][nb] * w[x] + own * wNb) / (w[x] + wNb);
            };
            d[comp][a] = (face(openHi, ch, w[x + 1]) - face(openLo, cl, w[x - 1])) / w[x];
        }
    }
    const float s01 = d[0][1] + d[1][0], s02 = d[0][2] + d[2][0], s12 = d[1][2] + d[2][1];
    const float r = std::sqrt(2.0f * d[0][0] * d[0][0] + 2.0f * d[1][1] * d[1][1] + 2.0f * d[2][2] * d[2][2] +
                              s01 * s01 + s02 * s02 + s12 * s12);
    return std::max(r, 1e-10f);
}

// Works in three stages whose order matters, since each may overwrite the viscosity of the one
// before: table properties, then shear or solid fraction models, then the thickening used during
// filling. RunMode 1 skips the first stage and RunMode 4 the second.
void SetProperties(HeatModel& m) {
    HeatGrid& g = m.G;
    const HeatScalars& s = m.S;
    const float tref = s.ReferenceTemperature;
    const bool stage2 = s.ViscosityModel != 0 && s.RunMode != 4;

    if (s.RunMode != 1) {
        const float fc = s.GravityCriticalFs;
        const bool feeding = s.FillingFinished == 1 && s.FeedingFlow == 1;
        const bool airCm = s.AirInCastTemperature == 1 && m.Entities[0].SpecificHeat.count > 1;
        const bool farHold = m.W.FarHold && m.W.FarReady;
        const uint8_t* far = m.W.FarNode.data();
        // Planes as PlaneSum deals them.
        TeamItems(
            g.KMAX, g.NGRID, m.W.Shares, [&](int64_t plane) __attribute__((always_inline)) {
                const int k = 1 + static_cast<int>(plane);
                // One hint per table kind: a node's look-ups start from its row neighbour's intervals.
                HintedLookup viscosity, density, specificHeat, conductivity, curve;
                for (int j = 1; j <= g.JMAX; ++j) {
                    for (int i = 1; i <= g.IMAX; ++i) {
                        const int32_t n = g.Node(i, j, k);
                        // A held far mould node keeps its temperature, so its properties stand.
                        if (farHold && far[n] != 0) {
                            // The limit passed is the number of nodes left in the row, this one
                            // included. One is taken off because the loop adds it back: at i = 4 a
                            // span of 3 sets i to 6 and the loop goes on at 7.
                            i += FarSpan(far + n, g.IMAX - i + 1) - 1;
                            continue;
                        }
                        const int32_t c = g.GridToCell[n];
                        const int32_t e = g.EntityOfNode[n];
                        const int32_t mat = m.Entities[e].Material;
                        // An empty cast node takes the air's properties; it stays a cast node.
                        const bool empty = mat == 1 && g.FluidFraction[c] < s.WetThreshold;
                        // Entity 0 is the air. Only the table source changes here; mat keeps the
                        // node's own material, which the capacity branches below still need.
                        const HeatEntity& pe = m.Entities[empty ? 0 : e];
                        const float t = g.Temperature[n];
                        const float tAbs = tref + t;
                        const float fs = g.SolidFraction[c];
                        if (c != 0) {
                            float mu;
                            if (pe.Viscosity.count == 1 && feeding) {
                                mu = pe.Viscosity.y[1];
                                // A critical solid fraction of 0 puts every mush past it, where the
                                // correction is off (and fs / fc has no value).
                                if (fs > 0.0f && fs < 1.0f && fc > 0.0f) {
                                    // The arctangent is a smooth switch, near 1 well below fc and
                                    // near 0 well above it. At fs = fc it is 0.5, so b = 0.5 and
                                    // the viscosity is multiplied by 4; far above fc, b tends to 1
                                    // and the table value returns.
                                    const float b =
                                        1.0f - (0.5f - std::atan(100.0f * (fs - fc)) / kPi) * fs / fc;
                                    mu = mu / (b * b);
                                }
                            } else {
                                mu = viscosity(pe.Viscosity, tAbs);
                            }
                            g.Viscosity[c] = mu;
                        }
                        g.Density[n] = density(pe.Density, tAbs);
                        g.SpecificHeat[n] = specificHeat(pe.SpecificHeat, tAbs);
                        g.Conductivity[n] = conductivity(pe.Conductivity, tAbs);
                        // The stored capacity is the fallback for every branch below, and a node
                        // that matches none of them keeps it.
                        float cm = g.EffectiveHeatCapacity[n];
                        if (mat == 1 && !empty) {
                            cm = MushyCapacity(m, fs, t * cm);
                            if (fs * (1.0f - fs) <= 0.0f) cm = CastCurveOr(pe, tAbs, cm, curve);
                        } else if (mat == 1) {
                            if (airCm) cm = CurveOr(m.Entities[0], tAbs, cm, curve);
                        } else if (mat > 1 && pe.SpecificHeat.count > 1) {
                            // A solid with a single specific heat point keeps the constant
                            // capacity it already has, so no look-up is needed.
                            cm = CurveOr(pe, tAbs, cm, curve);
                        }
                        g.EffectiveHeatCapacity[n] = cm;
                        // Formed with the capacity just stored, so that enthalpy, capacity and
                        // temperature of the node agree.
                        g.OldEnthalpy[n] = cm * t;
                    }
                }
            });
    }

    if (stage2) {
        const float* p = s.ViscosityParam;
        const float rmin = s.ViscosityRange[0], rmax = s.ViscosityRange[1];
        auto clampRate = [&](float x) { return std::min(std::max(x, rmin), rmax); };
#pragma omp parallel for schedule(static) if (RunParallel(g.NGRID))
        for (int q = 1; q <= g.NCASTALL; ++q) {
            const int i = g.CastCellI[q], j = g.CastCellJ[q], k = g.CastCellK[q];
            const int32_t n = g.Node(i, j, k);
            const int32_t c = g.GridToCell[n];
            // Cells below the wet threshold are left with the viscosity they have.
            if (c == 0 || g.FluidFraction[c] < s.WetThreshold) continue;
            const HeatEntity& e = m.Entities[g.EntityOfNode[n]];
            // Without the property stage the stored value is not this step's table value.
            float mu = s.RunMode == 1 ? Lookup(e.Viscosity, tref + g.Temperature[n]) : g.Viscosity[c];
            const int model = e.ViscosityModel;
            if (model == 0) continue;
            if (model == 1) {
                // Raises the viscosity smoothly from 1 to 1 + p[0] times its value as fs passes
                // p[1]. With p[0] = 9 the factor is 5.5 at fs = p[1] and close to 10 well above.
                // Since mu starts from the table value, the factor does not build up over repeated
                // calls.
                if (s.SolidifiedRatio > 1e-10f)
                    mu = mu * ((std::atan(100.0f * (g.SolidFraction[c] - p[1])) / kPi + 0.5f) * p[0] + 1.0f);
                g.Viscosity[c] = mu;
                continue;
            }
            // Outer nodes and cells that are not full keep this floor, because their neighbours
            // cannot supply gradients. In models 3 and 4 the clamp then lifts it to at least the
            // lower limit of the range, when that is larger.
            float rate = 1e-10f;
            if (!OuterNode(g, i, j, k) && g.FluidFraction[c] >= s.FullThreshold)
                rate =
                    s.CutCellMesh != 0 ? ViscosityShearRateCut(m, i, j, k) : ViscosityShearRate(m, i, j, k);
            switch (model) {
            case 4:
                // A power law that does not use the table viscosity. With p[0] = 2, p[1] = 0.5 and
                // a clamped rate of 4 it gives 2 / 2 = 1.
                mu = p[0] * std::pow(clampRate(rate), p[1] - 1.0f);
                break;
            case 5:
                // Here the range limits rate times table viscosity, a stress, and not the rate
                // itself. When that stress equals p[2] the result is half of p[0].
                mu = p[0] / (1.0f + std::pow(clampRate(rate * mu) / p[2], p[1] - 1.0f));
                break;
            case 3: {
                const float lr = p[3] * clampRate(rate);
                // Starts at p[0] for a vanishing rate and, with p[1] below 1, falls towards p[2].
                // For p[0] = 10, p[2] = 2, p[1] = 0 and lr * lr = 3 the power is 0.5 and the
                // result 6.
                mu = p[2] + (p[0] - p[2]) * std::pow(1.0f + lr * lr, (p[1] - 1.0f) / 2.0f);
                break;
            }
            case 2:
                mu = mu * rate >= p[1] ? p[1] / rate + p[0] : p[0];
                break;
            default:
                break;
            }
            // An unlisted model code also ends here and stores mu unchanged, which in RunMode 1 is
            // the fresh table value; code 0 leaves the cell untouched.
            g.Viscosity[c] = mu;
        }
    }

    // Runs only while filling is unfinished, and replaces the viscosity of cells with some solid
    // instead of scaling it.
    if (s.FillingFinished == 0 && s.MisrunModule == 1 && s.MisrunType == 3) {
        const HeatEntity& ce = m.Entities[s.CastEntity];
        const float muL = Lookup(ce.Viscosity, ce.Liquidus);
        const float mmax = s.MisrunViscosityFactor * muL;
        const float fc = s.GravityCriticalFs;
#pragma omp parallel for schedule(static) if (RunParallel(g.NGRID))
        for (int q = 1; q <= g.NCAST; ++q) {
            const int32_t c = g.GridToCell[g.Node(g.CastCellI[q], g.CastCellJ[q], g.CastCellK[q])];
            const float fs = g.SolidFraction[c];
            if (c == 0 || !(fs > 0.0f)) continue;
            // With fs = 0.25 and fc = 0.5 the factor is 150 / (4 - 2) + 1 = 76, limited by mmax.
            // Near fc the quotient grows without useful bound and the limit takes over. An fc of 0
            // always selects mmax, so 1 / fc is not evaluated.
            g.Viscosity[c] =
                fs < fc ? std::min(mmax, (150.0f / (1.0f / fs + 1e-10f - 1.0f / fc) + 1.0f) * muL) : mmax;
        }
    }
}

// Recomputes one node from its temperature. Unlike the grid passes it derives the solid fraction
// of a cast node instead of reading it, and stores it with the matching capacity. The viscosity is
// the plain table value, and the old enthalpy is not updated.
void UpdateCellProperties(HeatModel& m, int32_t n) {
    HeatGrid& g = m.G;
    const float tref = m.S.ReferenceTemperature;
    const int32_t c = g.GridToCell[n];
    const HeatEntity& e = m.Entities[g.EntityOfNode[n]];
    const float t = g.Temperature[n];
    const float tAbs = tref + t;
    if (c != 0) g.Viscosity[c] = Lookup(e.Viscosity, tAbs);
    g.Density[n] = Lookup(e.Density, tAbs);
    if (m.S.RunMode == 1) return;
    g.SpecificHeat[n] = Lookup(e.SpecificHeat, tAbs);
    g.Conductivity[n] = Lookup(e.Conductivity, tAbs);
    if (e.Material != 1) {
        g.EffectiveHeatCapacity[n] = SolidCapacity(e, tAbs, g.EffectiveHeatCapacity[n]);
        return;
    }
    const AlloyEnthalpy& a = m.Alloy;
    // Without a curve, or with one that carries no latent heat, the alloy's end capacities are
    // used outside the freezing range.
    const bool twoPoint = e.CurveTwoPoint != 0 || e.Curve.count == 0;
    float fs, cm;
    if (t >= a.LiquidusRel) {
        fs = 0.0f;
        cm = twoPoint ? a.LiquidusCapacity : Lookup(e.Curve, tAbs);
    } else if (t <= a.SolidusRel) {
        fs = 1.0f;
        cm = twoPoint ? a.SolidusCapacity : Lookup(e.Curve, tAbs);
    } else {
        // First guess, linear in temperature: liquidus 610, solidus 550 and t = 595 give 15 / 60 =
        // 0.25. Only temperatures strictly between the two get here, so the divisor is positive.
        fs = (a.LiquidusRel - t) / (a.LiquidusRel - a.SolidusRel);
        cm = a.SolidusCapacity * fs + a.LiquidusCapacity * (1.0f - fs);
        // Capacity and solid fraction depend on each other, so they are iterated at fixed
        // temperature: capacity gives enthalpy, enthalpy gives fraction, fraction gives the next
        // capacity. It stops once the capacity changes by less than 1e-6, or after 100 rounds with
        // the last pair.
        for (int it = 0; it < 100; ++it) {
            const float h = t * cm;
            fs = EnthalpySolidFraction(a.LiquidusEnthalpy, a.SolidusEnthalpy, h);
            const float next = MushyCapacity(m, fs, h);
            const bool done = std::fabs(next - cm) < 1e-6f;
            cm = next;
            if (done) break;
        }
    }
    g.EffectiveHeatCapacity[n] = cm;
    if (c != 0) g.SolidFraction[c] = fs;
}

} // namespace tn::compute
