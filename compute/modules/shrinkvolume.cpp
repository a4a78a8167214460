#include "compute/modules/modulecommon.h"

#include <algorithm>

namespace tn::compute {

using namespace modules;

namespace {

// The current pocket tables hold entry `pocket` (they grow, never shrink).
void EnsurePockets(SolidModules& sm, int32_t pocket) {
    const std::size_t need = static_cast<std::size_t>(pocket) + 1;
    if (sm.PocketMelt.size() >= need && sm.PocketShrinkage.size() >= need && sm.PocketDeficit.size() >= need &&
        sm.PocketLiquid.size() >= need)
        return;
    const std::size_t size = std::max(need, 2 * sm.PocketMelt.size());
    for (auto* t : {&sm.PocketMelt, &sm.PocketShrinkage, &sm.PocketDeficit, &sm.PocketLiquid})
        if (t->size() < size) t->resize(size, 0.0f);
}

} // namespace

void CalLiquidPocketVolume(HeatModel& m, SolidModules& sm, int i, int j, int k, int32_t pocket, float r) {
    const HeatGrid& g = m.G;
    EnsurePockets(sm, pocket);
    Box box;
    const int32_t count = FloodFill(g, sm.PocketLabel, sm.W.Queue, i, j, k, pocket, box);
    const int32_t* qu = sm.W.Queue.data();
    const std::size_t p = static_cast<std::size_t>(pocket);
    const bool finished = m.S.FillingFinished == 1;
    const float fcg = m.S.GravityCriticalFs;
    float deficit = 0.0f, liquid = 0.0f, M = 0.0f;
    for (int32_t q = 0; q < count; ++q) {
        const int32_t v = qu[q];
        const int32_t c = g.GridToCell[v];
        const int32_t e = g.EntityOfNode[v];
        const float fs = g.SolidFraction[c], fs0 = sm.PreviousSolidFraction[c];
        const float vol = sm.CellVolume[c] * g.FluidFraction[c];
        if (finished) {
            const float beta = ExpansionAt(m, sm, e, g.Temperature[v]);
            deficit += g.FluidFraction[c] * sm.CellVolume[c] *
                       (std::max(fs - fs0, 0.0f) * ShrinkageRatioOf(sm, e) +
                        (1.0f - fs) * r * beta * (g.CellTemperature[c] - g.Temperature[v]));
        }
        if (fs < fcg) liquid += vol;
        M += vol;
    }
    sm.PocketMelt[p] = M;
    sm.PocketLiquid[p] = liquid;
    // The pocket's own feeding liquid makes up its deficit first.
    sm.PocketDeficit[p] = std::max(deficit - liquid, 0.0f);
}

void LiqPokSetVol(HeatModel& m, SolidModules& sm) {
    const HeatGrid& g = m.G;
    const int32_t P = sm.PocketCountOld, N = sm.PocketCount, L = sm.LiquidCellCount;
    if (P <= 0) return;
    const int32_t* label = sm.PocketLabel;
    const int32_t* old = sm.PocketLabelOld;
    float* sv = sm.ShrinkageVolume;
    if (L == 0) {
        // No liquid left anywhere: every previous pocket writes its shrinkage.
#pragma omp parallel for schedule(static)
        for (int32_t q = 1; q <= g.NCAST; ++q) {
            const int32_t c = g.GridToCell[CastNode(g, q)];
            const int32_t p = old[c];
            if (p > 0 && p <= P && sv[c] < 1e-10f) sv[c] = sm.PocketShrinkageOld[static_cast<std::size_t>(p)];
        }
        return;
    }
    if (N == 0) return;

    // Which current pocket overlaps which previous one, as a sorted list of (n, p) pairs:
    // a dense N × P matrix would grow with the square of the pocket count. A label beyond the
    // tables (a state the labels and counts disagree on) is no pocket: it must never index
    // them or alias another pair's key.
    std::vector<int64_t>& pairs = sm.W.Pairs;
    pairs.clear();
    const int64_t width = static_cast<int64_t>(P) + 1;
    for (int32_t q = 1; q <= g.NCAST; ++q) {
        const int32_t node = CastNode(g, q);
        const int32_t c = g.GridToCell[node];
        const int32_t n = label[c], p = old[c];
        if (n <= 0 || p <= 0 || n > N || p > P || MaterialOf(m, node) != 1) continue;
        const int64_t key = static_cast<int64_t>(n) * width + p;
        if (pairs.empty() || pairs.back() != key) pairs.push_back(key);
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());

    const std::size_t nn = static_cast<std::size_t>(N) + 1, pp = static_cast<std::size_t>(P) + 1;
    std::vector<double> parentMelt(pp, 0.0), inherited(nn, 0.0), share(nn, 0.0);
    std::vector<int32_t>& children = sm.W.Children;
    children.assign(pp, 0);
    for (const int64_t key : pairs) {
        const auto n = static_cast<std::size_t>(key / width), p = static_cast<std::size_t>(key % width);
        parentMelt[p] += sm.PocketMelt[n];
        children[p] += 1;
    }
    for (const int64_t key : pairs) {
        const auto n = static_cast<std::size_t>(key / width), p = static_cast<std::size_t>(key % width);
        inherited[n] += sm.PocketShrinkageOld[p];
        share[n] += parentMelt[p];
    }
    for (std::size_t n = 1; n < nn; ++n)
        sm.PocketShrinkage[n] = static_cast<float>(sm.PocketMelt[n] / (share[n] + 1e-10) * inherited[n] +
                                                   static_cast<double>(sm.PocketDeficit[n]));

    const int32_t* kids = children.data();
#pragma omp parallel for schedule(static)
    for (int32_t q = 1; q <= g.NCAST; ++q) {
        const int32_t c = g.GridToCell[CastNode(g, q)];
        const int32_t n = label[c];
        if (n > 0 && n <= N && sm.PocketShrinkage[static_cast<std::size_t>(n)] >= sm.PocketMelt[static_cast<std::size_t>(n)] &&
            sv[c] < 1e-10f)
            sv[c] = sm.PocketShrinkage[static_cast<std::size_t>(n)];
        const int32_t p = old[c];
        if (p > 0 && p <= P && kids[p] == 0 && sv[c] < 1e-10f) sv[c] = sm.PocketShrinkageOld[static_cast<std::size_t>(p)];
    }
}

void CalShrinkageVolume(HeatModel& m, SolidModules& sm) {
    const HeatGrid& g = m.G;
    const std::size_t slots = CellSlots(g);
    const float wet = m.S.WetThreshold, fc = sm.PocketCriticalFs;
    int32_t* label = sm.PocketLabel;
    RunSubsteps(m, sm, true, [&](float r) {
        std::copy(label, label + slots, sm.PocketLabelOld);
        sm.PocketCountOld = sm.PocketCount;
        if (sm.PocketCount > 0) {
            EnsurePockets(sm, sm.PocketCount);
            const auto n = static_cast<std::ptrdiff_t>(sm.PocketCount) + 1;
            sm.PocketMeltOld.assign(sm.PocketMelt.begin(), sm.PocketMelt.begin() + n);
            sm.PocketShrinkageOld.assign(sm.PocketShrinkage.begin(), sm.PocketShrinkage.begin() + n);
        }
        std::fill(label, label + slots, 0);
#pragma omp parallel for schedule(static)
        for (int32_t q = 1; q <= g.NCAST; ++q) {
            const int32_t c = g.GridToCell[CastNode(g, q)];
            if (sm.PreviousSolidFraction[c] < fc && g.FluidFraction[c] >= wet) label[c] = -1;
        }
        int32_t pocket = 0, liquid = 0;
        for (int32_t q = 1; q <= g.NCAST; ++q) {
            const int32_t c = g.GridToCell[CastNode(g, q)];
            if (g.SolidFraction[c] < fc && g.FluidFraction[c] >= wet) ++liquid;
            if (label[c] == -1)
                CalLiquidPocketVolume(m, sm, g.CastCellI[q], g.CastCellJ[q], g.CastCellK[q], ++pocket, r);
        }
        sm.LiquidCellCount = liquid;
        sm.PocketCount = pocket;
        LiqPokSetVol(m, sm);
    });
}

void InitShrinkageVolume(HeatModel& m, SolidModules& sm) {
    const HeatGrid& g = m.G;
    const std::size_t slots = CellSlots(g);
    std::fill(sm.PocketLabel, sm.PocketLabel + slots, 0);
    std::fill(sm.PocketLabelOld, sm.PocketLabelOld + slots, 0);
    std::fill(sm.ShrinkageVolume, sm.ShrinkageVolume + slots, 0.0f);
    sm.PocketCriticalFs = 1.0f;
    sm.PocketCount = sm.PocketCountOld = 1;
    for (auto* t : {&sm.PocketMelt, &sm.PocketMeltOld, &sm.PocketShrinkage, &sm.PocketShrinkageOld,
                    &sm.PocketDeficit, &sm.PocketLiquid})
        t->assign(2, 0.0f);
    float melt = 0.0f;
    for (int32_t q = 1; q <= g.NCAST; ++q) {
        const int32_t node = CastNode(g, q);
        if (MaterialOf(m, node) != 1) continue;
        const int32_t c = g.GridToCell[node];
        sm.PocketLabel[c] = sm.PocketLabelOld[c] = 1;
        melt += sm.CellVolume[c] * g.FluidFraction[c];
    }
    sm.PocketMelt[1] = sm.PocketMeltOld[1] = melt;
}

} // namespace tn::compute
