/*
 * Takes the volume that cast metal loses while it freezes and cools out of the melt that can still
 * flow. In each sub-step CalShrinkage marks the cast cells that held flowing melt and hands one
 * seed per connected region to CalShrinkagePocket. That method floods the region and sums its
 * deficit, then either has DrainShrinkagePocket empty cells from the top down or, once nothing
 * flows, thins the melt in all the region's cells. They share the label, queue and deficit arrays
 * in SolidModules, and a pocket's labels must be in place before it is drained.
 */
#include "compute/heat/properties.h"
#include "compute/modules/modulecommon.h"

#include <cmath>

namespace tn::compute {

using namespace modules;

namespace modules {

// Stored temperatures are relative to ReferenceTemperature, which is added back for the lookup. An
// entity without a table does not contract.
float ExpansionAt(const HeatModel& m, const SolidModules& sm, int32_t e, float t) {
    if (static_cast<std::size_t>(e) >= sm.Expansion.size()) return 0.0f;
    const PropertyTable& tb = sm.Expansion[static_cast<std::size_t>(e)];
    if (tb.empty() || tb.count < 1) return 0.0f;
    return Lookup(tb, m.S.ReferenceTemperature + t);
}

} // namespace modules

int32_t ShrinkageSubstepCount(const HeatModel& m, const SolidModules& sm) {
    const float f = m.S.HeatStepFactor;
    if (sm.ShrinkageSubsteps != 1 || !(f > sm.ShrinkageSubstepFactor)) return 1;
    // With a threshold of 5, a step factor of 12 gives trunc(12 / 5 + 1) = 3. The cap is applied
    // in double, before the conversion, so a huge quotient cannot overflow the integer.
    const double n = std::trunc(static_cast<double>(f) / static_cast<double>(sm.ShrinkageSubstepFactor) + 1.0);
    return static_cast<int32_t>(std::min(n, static_cast<double>(std::max(sm.ShrinkageMaxSubsteps, 1))));
}

namespace {

// Label and deficit tables for every cell and pocket number (pocket numbers never exceed NCAST).
void SizeWork(const HeatGrid& g, SolidModules& sm, int32_t pocket) {
    // The arrays only grow. CalShrinkage sizes them before it takes its label pointer, so the
    // calls made per pocket do not move the storage under it.
    if (sm.W.Label.size() < CellSlots(g)) sm.W.Label.resize(CellSlots(g), 0);
    const std::size_t need = static_cast<std::size_t>(std::max(g.NCAST, pocket)) + 1;
    if (sm.W.Deficit.size() < need) sm.W.Deficit.resize(need, 0.0f);
}

} // namespace

void CalShrinkagePocket(HeatModel& m, SolidModules& sm, int i, int j, int k, int32_t pocket, float r) {
    HeatGrid& g = m.G;
    SizeWork(g, sm, pocket);
    const HeatScalars& s = m.S;
    int32_t* label = sm.W.Label.data();
    Box box;
    // The fill comes before the test below: even with feeding off the cells must lose their -1
    // mark, or CalShrinkage would open a pocket for each of them.
    const int32_t count = FloodFill(g, label, sm.W.Queue, i, j, k, pocket, box);
    if (sm.GravityShrinkageOn != 1 || s.FillingFinished != 1) return;

    const int32_t* qu = sm.W.Queue.data();
    const float fc = s.GravityCriticalFs;
    const int32_t step[6] = {-1, 1, -g.IMAX, g.IMAX, -g.IJMAX, g.IJMAX};
    float D = 0.0f, M = 0.0f, topped = 0.0f;
    int32_t L = 0;
    using TopUp = SolidModules::TopUp;
    std::vector<TopUp>& topUps = sm.W.TopUps;
    topUps.clear();
    for (int32_t q = 0; q < count; ++q) {
        const int32_t v = qu[q];
        const int32_t c = g.GridToCell[v];
        const int32_t e = g.EntityOfNode[v];
        const float fs = g.SolidFraction[c], fs0 = sm.PreviousSolidFraction[c];
        const float beta = ExpansionAt(m, sm, e, g.Temperature[v]);
        const float S = ShrinkageRatioOf(sm, e);
        // Freezing counts only up to the critical fraction, and the part still liquid contracts
        // with the temperature drop, scaled by r. For a full 1 cm³ cell with fs0 0.4, fs 0.6, fc
        // 0.5 and S 0.06 the freezing part is 0.006 cm³. Remelting or heating makes its term
        // negative.
        D += g.FluidFraction[c] * sm.CellVolume[c] *
             ((std::min(fs, fc) - fs0) * S + (1.0f - fs) * r * beta * (g.CellTemperature[c] - g.Temperature[v]));
        // A partly filled cell past the critical fraction inside the mushy zone is topped up
        // when no empty cast cell touches it and melt can reach it.
        if (g.FluidFraction[c] < 1.0f && fs >= fc) {
            int empty = 0, liquid = 0;
            for (int d = 0; d < 6; ++d) {
                const int32_t nc = g.GridToCell[v + step[d]];
                if (nc == 0 || g.CellState[nc] <= 0) continue;
                if (g.FluidFraction[nc] < s.WetThreshold) ++empty;
            }
            if (empty == 0)
                for (int d = 0; d < 6; ++d) {
                    const int32_t nc = g.GridToCell[v + step[d]];
                    if (nc == 0 || g.CellState[nc] <= 0) continue;
                    if (g.FluidFraction[nc] >= s.WetThreshold && g.SolidFraction[nc] < fc) ++liquid;
                }
            if (empty == 0 && liquid > 0) {
                const float add = (1.0f - g.FluidFraction[c]) * sm.CellVolume[c];
                D += add;
                g.FluidFraction[c] = 1.0f;
                topUps.push_back(TopUp{c, add});
                topped += add;
            }
        }
        M += sm.CellVolume[c] * g.FluidFraction[c];
        if (g.SolidFraction[c] < fc) ++L;
    }
    if (L > 0) {
        if (D > 0.0f) {
            sm.W.Deficit[static_cast<std::size_t>(pocket)] = D;
            DrainShrinkagePocket(m, sm, box.imin, box.imax, box.jmin, box.jmax, box.kmin, box.kmax, pocket);
            // What the pocket's liquid could not pay is taken back from this step's top-ups,
            // in proportion to each: a hole is never filled with melt that came from nowhere.
            const float back = std::min(sm.W.Deficit[static_cast<std::size_t>(pocket)], topped);
            // A positive back implies topped above 0, so the division has no zero. A hole of 0.4
            // cm³ with 0.1 cm³ of liquid to feed it leaves 0.3 to take back, and a 1 cm³ cell ends
            // at 0.7. Draining skips cells past the critical fraction, so the top-ups are still
            // whole here.
            if (back > 0.0f)
                for (const TopUp& t : topUps)
                    g.FluidFraction[t.cell] -= back * (t.volume / topped) / sm.CellVolume[t.cell];
        }
    } else if (M > 0.0f) {
        // The pocket has just closed: its deficit stays as porosity spread over its cells.
        const float keep = 1.0f - std::max(D / M, 0.0f);
        for (int32_t q = 0; q < count; ++q)
            g.FluidFraction[g.GridToCell[qu[q]]] *= keep;
    }
}

// Reads the deficit from W.Deficit at this pocket's number and writes the unpaid rest back to the
// same slot, where CalShrinkagePocket picks it up.
void DrainShrinkagePocket(HeatModel& m, SolidModules& sm, int imin, int imax, int jmin, int jmax, int kmin,
                          int kmax, int32_t pocket) {
    HeatGrid& g = m.G;
    const HeatScalars& s = m.S;
    SizeWork(g, sm, pocket);
    float D = sm.W.Deficit[static_cast<std::size_t>(pocket)];
    const float gx = sm.GravityX, gy = sm.GravityY, gz = sm.GravityZ;
    const float ux = -gx, uy = -gy, uz = -gz; // up
    const int code[3] = {ux >= 0.0f ? 1 : -1, uy >= 0.0f ? 1 : -1, uz >= 0.0f ? 1 : -1};
    const float ax = std::fabs(gx), ay = std::fabs(gy), az = std::fabs(gz);
    const float mx = std::max(ax, std::max(ay, az));
    int order[3] = {-1, -1, -1};
    // The strongest gravity component ranks first. The three tests are not exclusive, so on a tie
    // the later axis wins; gravity (0, 0, -981) gives the order z, y, x.
    if (ax == mx) {
        order[0] = 0;
        order[1] = ay > az ? 1 : 2;
        order[2] = ay > az ? 2 : 1;
    }
    if (ay == mx) {
        order[0] = 1;
        order[1] = ax > az ? 0 : 2;
        order[2] = ax > az ? 2 : 0;
    }
    if (az == mx) {
        order[0] = 2;
        order[1] = ay < ax ? 0 : 1;
        order[2] = ay < ax ? 1 : 0;
    }
    if (order[0] < 0) return; // a non-number in the gravity vector

    const int lo[3] = {imin, jmin, kmin}, hi[3] = {imax, jmax, kmax};
    const float* coord[3] = {g.XC, g.YC, g.ZC};
    const float up[3] = {ux, uy, uz};
    // Taken flags: only cells inside the box can be taken.
    if (sm.W.Taken.size() < CellSlots(g)) sm.W.Taken.assign(CellSlots(g), 0);
    uint8_t* taken = sm.W.Taken.data();
    for (int k = kmin; k <= kmax; ++k)
        for (int j = jmin; j <= jmax; ++j)
            for (int i = imin; i <= imax; ++i)
                taken[g.GridToCell[g.Node(i, j, k)]] = 0;
    const int32_t* label = sm.W.Label.data();
    const float fc = s.GravityCriticalFs;
    std::vector<int32_t>& layer = sm.W.Layer;

    for (int o = 0; o < 3 && D > 0.0f; ++o) {
        const int axis = order[o];
        const int first = code[axis] > 0 ? hi[axis] : lo[axis];
        const int last = code[axis] > 0 ? lo[axis] : hi[axis];
        const int inc = code[axis] > 0 ? -1 : 1;
        // Reference point: the layer on its own axis, the highest box end on the others.
        float ref[3];
        for (int a = 0; a < 3; ++a)
            ref[a] = coord[a][up[a] > 0.0f ? hi[a] : lo[a]];
        for (int lx = first;; lx += inc) {
            ref[axis] = coord[axis][lx];
            float W = 0.0f;
            layer.clear();
            // The whole box is scanned, since with tilted gravity the plane through ref cuts
            // across grid layers; h keeps the cells on or above that plane. It is not normalised,
            // as only its sign counts.
            for (int k = kmin; k <= kmax; ++k)
                for (int j = jmin; j <= jmax; ++j)
                    for (int i = imin; i <= imax; ++i) {
                        const int32_t n = g.Node(i, j, k);
                        const int32_t c = g.GridToCell[n];
                        if (c == 0 || taken[c] != 0 || label[c] != pocket || MaterialOf(m, n) != 1 ||
                            !(g.SolidFraction[c] < fc))
                            continue;
                        const float h = (g.XC[i] - ref[0]) * ux + (g.YC[j] - ref[1]) * uy + (g.ZC[k] - ref[2]) * uz;
                        if (!(h >= 0.0f)) continue;
                        // Cells above the plane pass the height test again at each lower layer, so
                        // the flag keeps their volume from being counted twice.
                        taken[c] = 1;
                        W += g.FluidFraction[c] * sm.CellVolume[c];
                        layer.push_back(n);
                    }
            if (D <= W) {
                // D is above 0 here, so W is too. With 0.5 cm³ left to pay and a layer of 1 cm³,
                // each cell keeps half its melt.
                const float keep = std::max((W - D) / W, 0.0f);
                for (int32_t n : layer)
                    g.FluidFraction[g.GridToCell[n]] *= keep;
                D = 0.0f;
                break;
            }
            for (int32_t n : layer) {
                const int32_t c = g.GridToCell[n];
                g.FluidFraction[c] = 0.0f;
                g.SolidFraction[c] = 0.0f;
                m.L.WetFlag[c] = 0;
                if (s.AirInCastTemperature == 0) {
                    const auto e = static_cast<std::size_t>(g.EntityOfNode[n]);
                    const float amb =
                        e < sm.CycleEntityAmbient.size() ? sm.CycleEntityAmbient[e] : s.AirInitialTemperature;
                    g.Temperature[n] = amb - s.ReferenceTemperature;
                }
                g.OldEnthalpy[n] = m.Alloy.SolidusEnthalpy;
            }
            D -= W;
            if (lx == last) break;
        }
    }
    // What is left after the third axis is dropped.
    sm.W.Deficit[static_cast<std::size_t>(pocket)] = D;
}

void CalShrinkage(HeatModel& m, SolidModules& sm) {
    HeatGrid& g = m.G;
    const HeatScalars& s = m.S;
    const std::size_t slots = CellSlots(g);
    SizeWork(g, sm, 0);
    int32_t* label = sm.W.Label.data();
    const float fc = s.GravityCriticalFs;

    RunSubsteps(m, sm, false, [&](float r) {
        std::fill(label, label + slots, 0);
#pragma omp parallel for schedule(static)
        for (int32_t q = 1; q <= g.NCAST; ++q) {
            const int32_t c = g.GridToCell[CastNode(g, q)];
            // The previous solid fraction decides, so a pocket whose last cells have just passed
            // the limit is still found and its deficit is spread. The mark -1 means a cell is
            // waiting for a pocket.
            if (sm.PreviousSolidFraction[c] < fc && g.FluidFraction[c] > 0.0f) label[c] = -1;
        }
        int32_t pocket = 0;
        // Runs in list order on one thread: each pocket changes fluid fractions and turns its -1
        // marks into its own number, which keeps later seeds from opening it again.
        for (int32_t q = 1; q <= g.NCAST; ++q) {
            const int32_t c = g.GridToCell[CastNode(g, q)];
            if (label[c] != -1) continue;
            CalShrinkagePocket(m, sm, g.CastCellI[q], g.CastCellJ[q], g.CastCellK[q], ++pocket, r);
        }
    });

    CalRetainedMelt(m, sm);
    if (sm.ShrinkageVolumeOn == 1 && s.FillingFinished == 1 && sm.SolidificationComplete != 1 && sm.PocketCount > 0)
        CalShrinkageVolume(m, sm);
}

} // namespace tn::compute
