/*
 * Fills solid fraction, heat capacity and heat content from the starting temperatures, in two
 * passes over the global field arrays. The first pass sweeps the grid and picks a rule for each
 * node from its entity's material, its cell's wet flag and its temperature, and lists the nodes
 * between solidus and liquidus in WorkIndexList. The second pass goes through that list and
 * iterates capacity and solid fraction against the chosen model. Temperature, HeatCapacity and
 * HeatContent are indexed by node, SolidFraction and ShrinkageField by cell, so the grid-to-cell
 * map, wet flags and temperatures must be set beforehand.
 */
#include "compute/init/solidinit.h"

#include "compute/input/flowcells.h"
#include "compute/input/meshreader.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tn::compute {

// Keys must rise with the index, since the bisection narrows on them. A key outside the curve is
// not clamped: it ends in the first or last interval and is extrapolated along that line.
float CurveValue(const std::vector<float>& keys, const std::vector<float>& values, int n, float key) {
    // Index 0 is unused, so a vector of size 4 holds points 1..3; a larger n is cut to that, and
    // an empty curve gives 0.
    n = std::min<int>(n, int(std::min(keys.size(), values.size())) - 1);
    if (n < 1) return 0.0f;
    if (n == 1) return values[1];
    int lo = 1, hi = n;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (key < keys[mid]) hi = mid;
        else lo = mid;
    }
    // With keys 100, 200, 400 and values 1, 2, 6, key 300 ends at lo = 2, hi = 3 and gives 2 + 4 *
    // 100 / 200 = 4.
    return values[lo] + (values[hi] - values[lo]) * (key - keys[lo]) / (keys[hi] - keys[lo] + 1e-10f);
}

void SetInitialSolidFractionAndHeatCapacity(const InputState& s, const std::vector<HeatCapacityCurve>& curves,
                                            const CastHeatValues& c) {
    const SolverGrid& g = MeshGrid;
    const auto& eon = s.Mesh.EntityOfNode;
    const auto& mat = s.Mesh.EntityMaterial;
    const auto& recs = s.Materials.Entities;
    const auto& map = FlowCells.GridToCell;
    const auto& wet = FlowCells.WetFlag;
    const float ref = s.Run.ReferenceTemperature;
    const auto curveOf = [&](int e) -> const HeatCapacityCurve& {
        if (e < 0 || e >= int(curves.size())) throw RunFault("entity " + std::to_string(e) + " has no heat-capacity curve");
        return curves[std::size_t(e)];
    };
    const auto record = [&](int e) -> const EntityPropertyRecord& {
        if (e < 0 || e >= int(recs.size())) throw RunFault("entity " + std::to_string(e) + " has no material record");
        return recs[std::size_t(e)];
    };
    const auto first = [](const PropertyTable& t) { return t.y.empty() ? 0.0f : t.y[0]; };
    int32_t mushy = 0;
    for (int k = 1; k <= g.KMAX; ++k)
        for (int j = 1; j <= g.JMAX; ++j)
            for (int i = 1; i <= g.IMAX; ++i) {
                const int32_t node = g.ijk(i, j, k), n = map[node], e = eon[node];
                const float T = Temperature[node];
                SolidFraction[n] = 1.0f;
                if (mat[e] != 1) {
                    const EntityPropertyRecord& r = record(e);
                    if (r.SpecificHeat.count <= 1) HeatCapacity[node] = first(r.Density) * first(r.SpecificHeat);
                    else {
                        // Curve keys are absolute temperatures while the field is stored relative
                        // to the reference, hence T + ref.
                        const HeatCapacityCurve& cv = curveOf(e);
                        HeatCapacity[node] = CurveValue(cv.Temps, cv.Cm, int(cv.Temps.size()) - 1, T + ref);
                    }
                } else if (wet[n] == 0) {
                    SolidFraction[n] = 0.0f;
                    HeatCapacity[node] = c.CastDensity * c.CastSpecificHeat;
                } else if (wet[n] == 1) {
                    const HeatCapacityCurve* cv = nullptr;
                    // Also sets cv, so it has to run in its own statement before cv is
                    // dereferenced. CurveValue cuts the count to the points actually stored.
                    const auto points = [&]() {
                        cv = &curveOf(e);
                        return record(e).SpecificHeat.count - cv->ExtraA - cv->ExtraB + 3;
                    };
                    // The two closed tests come first, so equal liquidus and solidus leave no
                    // temperature for the branch that divides by their difference.
                    if (T >= c.LiquidusTemperature) {
                        SolidFraction[n] = 0.0f;
                        if (e < int(curves.size()) && curves[e].Constant == 1) HeatCapacity[node] = c.LiquidHeatCapacity;
                        else {
                            const int nc = points();
                            HeatCapacity[node] = CurveValue(cv->Temps, cv->Cm, nc, T + ref);
                        }
                    } else if (T <= c.SolidusTemperature) {
                        SolidFraction[n] = 1.0f;
                        if (e < int(curves.size()) && curves[e].Constant == 1) HeatCapacity[node] = c.SolidHeatCapacity;
                        else {
                            const int nc = points() - 1;
                            HeatCapacity[node] = CurveValue(cv->Temps, cv->Cm, nc, T + ref);
                        }
                    } else {
                        // Linear in temperature: with 600 and 500 as limits, 575 gives 25 / 100 =
                        // 0.25.
                        const float fs = (c.LiquidusTemperature - T) / (c.LiquidusTemperature - c.SolidusTemperature);
                        SolidFraction[n] = fs;
                        HeatCapacity[node] = c.SolidHeatCapacity * fs + (1.0f - fs) * c.LiquidHeatCapacity;
                        // Tested before the write, because the list is filled from index 1 and may
                        // hold at most NCELL entries.
                        if (mushy + 1 > FieldSizes.NCELL) throw RunFault("more mushy nodes than the work list holds");
                        WorkIndexList[++mushy] = node;
                    }
                }
                HeatContent[node] = HeatCapacity[node] * T;
                if (ShrinkageField) ShrinkageField[n] = SolidFraction[n];
            }
    // These model temperatures are absolute; Tr is subtracted wherever one is compared with the
    // stored scale.
    const float Tr = ref, Tm = c.Melting, Te = c.Eutectic, kp = c.Partition, TL = c.Liquidus, TS = c.Solidus;
    for (int m = 1; m <= mushy; ++m) {
        const int32_t node = WorkIndexList[m], n = map[node];
        const float T = Temperature[node];
        float C = HeatCapacity[node];
        // Each pass turns C into a heat content, that into a solid fraction, and divides the heat
        // content by the model temperature at that fraction. At the fixed point the model
        // temperature equals T. If 100 passes do not settle it, the last value stands.
        for (int pass = 0; pass < 100; ++pass) {
            const float H = C * T;
            const float fs =
                std::clamp((c.LiquidusHeatContent - H) / (c.LiquidusHeatContent - c.SolidusHeatContent), 0.0f, 1.0f);
            SolidFraction[n] = fs;
            float Cn;
            if (fs <= 0.0f) Cn = c.LiquidHeatCapacity;
            else if (fs >= 1.0f) Cn = c.SolidHeatCapacity;
            else if (c.Model == 1 || c.Model == 2) {
                // Past the eutectic fraction the temperature falls linearly from Te to TS: with
                // 577, 500 and a fraction of 0.9, fs = 0.95 gives 538.5. A eutectic fraction of 1
                // never divides by zero here, as fs >= 1 was taken above.
                if (fs >= c.EutecticFs) Cn = H / (TS - Tr + (1.0f - fs) / (1.0f - c.EutecticFs) * (Te - TS));
                else if (c.Model == 1) Cn = H / (Tm - Tr - std::pow(1.0f - fs, kp - 1.0f) * (Tm - TL));
                else {
                    // Lever rule; fs = 0 gives back TL. With TL = 600, Tm = 660, kp = 0.13 and fs
                    // = 0.5, q is 0.435 and the temperature about 553.8.
                    const float q = (1.0f - kp) * fs;
                    Cn = H / ((TL - Tm * q) / (1.0f - q) - Tr);
                }
            } else if (c.Model == 3) {
                const int np = int(c.CurveFs.size()) - 1;
                const float Tf = np == 1 ? c.CurveT[1] : CurveValue(c.CurveFs, c.CurveT, np, fs);
                Cn = H / (Tf - Tr);
            } else {
                Cn = c.SolidHeatCapacity * fs + (1.0f - fs) * c.LiquidHeatCapacity;
            }
            HeatCapacity[node] = Cn;
            if (std::fabs(C - Cn) < 1e-6f) break;
            C = Cn;
        }
    }
}

}  // namespace tn::compute
