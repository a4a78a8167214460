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

// Marks in `open` the melt cells that air from outside the casting reaches: cast cells holding
// melt beside an air node or beside the domain's edge (but on a symmetry face), and beside
// empty cast cells joined to such air. 2 marks an empty cell that air fills, 1 a melt cell whose
// surface it touches. Empty cells enclosed by the casting (a cavity the feeding opened inside a
// closed pocket) stay 0.
void MarkOpenMelt(const HeatModel& m, SolidModules& sm) {
    const HeatGrid& g = m.G;
    std::vector<uint8_t>& open = sm.W.Open;
    open.assign(CellSlots(g), 0);
    std::vector<int32_t>& queue = sm.W.List;
    queue.clear();
    const float wet = m.S.WetThreshold;
    const int32_t step[6] = {-1, 1, -g.IMAX, g.IMAX, -g.IJMAX, g.IJMAX};
    auto mark = [&](int32_t node, int32_t c) {
        if (open[c] != 0) return;
        if (g.FluidFraction[c] < wet) {
            open[c] = 2;
            queue.push_back(node);
        } else {
            open[c] = 1;
        }
    };
    for (int32_t q = 1; q <= g.NCAST; ++q) {
        const int i = g.CastCellI[q], j = g.CastCellJ[q], k = g.CastCellK[q];
        const int32_t node = g.Node(i, j, k);
        const int32_t c = g.GridToCell[node];
        if (c == 0) continue;
        const int idx[3] = {i, j, k}, top[3] = {g.IMAX, g.JMAX, g.KMAX};
        bool air = false;
        for (int d = 0; d < 6 && !air; ++d) {
            const int a = d / 2, at = d % 2 == 0 ? 1 : top[a];
            if (idx[a] + (d % 2 == 0 ? -1 : 1) == at) {
                // The neighbour is the ghost layer: open unless the face is a symmetry plane.
                const int32_t* codes = g.FaceCode[d];
                int32_t f = 0;
                if (codes != nullptr) {
                    const int u = a == 0 ? j : i, v = a == 2 ? j : k, wu = a == 0 ? g.JMAX : g.IMAX;
                    f = codes[u + (v - 1) * wu];
                }
                air = f != 2;
            } else {
                const int32_t nb = node + step[d];
                air = g.GridToCell[nb] == 0 && g.EntityOfNode[nb] == 0;
            }
        }
        if (air) mark(node, c);
    }
    // Through the empty cast cells inside the domain; a gate's outer node has a cell of its own
    // but lies on the ghost layer, where the walk must stop.
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int32_t n = queue[head];
        for (int d = 0; d < 6; ++d) {
            const int32_t nb = n + step[d];
            int a, b, e;
            NodeIndices(g, nb, a, b, e);
            if (a <= 1 || b <= 1 || e <= 1 || a >= g.IMAX || b >= g.JMAX || e >= g.KMAX) continue;
            const int32_t c = g.GridToCell[nb];
            if (c != 0 && MaterialOf(m, nb) == 1) mark(nb, c);
        }
    }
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
    const uint8_t* open = sm.W.Open.size() >= CellSlots(g) ? sm.W.Open.data() : nullptr;
    float deficit = 0.0f, liquid = 0.0f, M = 0.0f;
    bool fed = open == nullptr;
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
        if (!fed && open[c] == 1) fed = true;
    }
    sm.PocketMelt[p] = M;
    sm.PocketLiquid[p] = liquid;
    // A pocket whose melt reaches air outside the casting draws its deficit through that
    // surface, so its own feeding liquid makes the deficit up first. A closed pocket has no
    // such surface: its liquid only moves the void inside it, so its whole deficit is unfed.
    sm.PocketDeficit[p] = fed ? std::max(deficit - liquid, 0.0f) : std::max(deficit, 0.0f);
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
    // The fluid fractions stay as they are through the sub-steps: one marking serves them all.
    MarkOpenMelt(m, sm);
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

void FinishShrinkageVolume(HeatModel& m, SolidModules& sm) {
    const HeatGrid& g = m.G;
    if (sm.ShrinkageVolumeOn != 1 || m.S.FillingFinished != 1) return;
    const int32_t N = sm.PocketCount;
    const int32_t* label = sm.PocketLabel;
    float* sv = sm.ShrinkageVolume;
    if (N <= 0 || label == nullptr || sv == nullptr) return;
#pragma omp parallel for schedule(static)
    for (int32_t q = 1; q <= g.NCAST; ++q) {
        const int32_t c = g.GridToCell[CastNode(g, q)];
        const int32_t n = label[c];
        if (n > 0 && n <= N && static_cast<std::size_t>(n) < sm.PocketShrinkage.size() && sv[c] < 1e-10f)
            sv[c] = sm.PocketShrinkage[static_cast<std::size_t>(n)];
    }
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
