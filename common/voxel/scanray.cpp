#include "common/voxel/scanray.h"

#include <algorithm>
#include <cmath>
#include <cstring>

CScanLine::~CScanLine() = default;

namespace {

// A small sorted set of the ids a ray is inside of; the smallest is the front.
class InsideSet {
public:
    void clear() { ids_.clear(); }
    void set(int32_t id, bool inside) {
        auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
        const bool present = it != ids_.end() && *it == id;
        if (inside && !present) ids_.insert(it, id);
        if (!inside && present) ids_.erase(it);
    }
    int32_t smallest() const { return ids_.empty() ? 0 : ids_.front(); }

private:
    std::vector<int32_t> ids_;
};

// Writes n copies of v from out: one store, then the run so far copied onto its end, so a
// run of thousands of bins is a dozen block copies rather than a store per bin.
void FillRun(int32_t* out, std::size_t n, int32_t v) {
    if (n == 0) return;
    out[0] = v;
    for (std::size_t done = 1; done < n;) {
        const std::size_t step = std::min(done, n - done);
        std::memcpy(out + done, out, step * sizeof(int32_t));
        done += step;
    }
}

} // namespace

float AxisLookup::width(int axis) const {
    float w;
    std::memcpy(&w, &table[axis][kAxisLookupBins + 1], sizeof(float));
    return w;
}

void AxisLookup_Build(AxisLookup& lookup, const VoxelGrid& g) {
    for (int a = 0; a < 3; ++a) {
        const int32_t n = g.count(a);
        auto& t = lookup.table[a];
        // Every entry is written once, in order: no fill of the table beforehand.
        if (!t) t.reset(new int32_t[kAxisLookupBins + 2]);
        int32_t* const out = t.get();
        out[0] = 0;
        const float w = g.extent[a] / float(kAxisLookupBins);
        const float* nodes = g.nodes[a];
        const int32_t top = std::max(n, 0);
        auto binStart = [&](int k) { return g.min[a] + float(k) * w - 1e-5f; };
        // With a finite start and a positive finite width the bin starts never decrease, so an
        // entry holds until the first bin that starts beyond the next node: the bins before it
        // are written as one run. A grid has a few cells an axis against 10,000 bins.
        const bool ordered = std::isfinite(g.min[a]) && std::isfinite(w) && w > 0.0f;
        int32_t below = 0; // nodes below the bin's start; the start grows with k
        int k = 1;
        while (k < kAxisLookupBins) {
            const float c = binStart(k);
            while (below <= n && nodes[below] < c)
                ++below;
            int next = k + 1;
            if (ordered) {
                if (below > n) {
                    next = kAxisLookupBins;
                } else {
                    // First bin starting beyond the node: estimated, then settled on the
                    // very sums the step-by-step walk would compare.
                    const float node = nodes[below];
                    const double guess = std::ceil((double(node) + 1e-5 - double(g.min[a])) / double(w));
                    next = guess >= double(k + 1) && guess <= double(kAxisLookupBins) ? int(guess)
                           : guess > double(kAxisLookupBins)                           ? kAxisLookupBins
                                                                                       : k + 1;
                    while (next > k + 1 && node < binStart(next - 1))
                        --next;
                    while (next < kAxisLookupBins && !(node < binStart(next)))
                        ++next;
                }
            }
            FillRun(out + k, std::size_t(next - k), std::clamp(below - 1, 0, top));
            k = next;
        }
        out[kAxisLookupBins] = n - 1;
        std::memcpy(&out[kAxisLookupBins + 1], &w, sizeof(float));
    }
}

int32_t AxisLookup_Find(float x, int axis, const VoxelGrid& g, const AxisLookup& lookup) {
    const int32_t n = g.count(axis);
    const float mn = g.min[axis], mx = g.min[axis] + g.extent[axis];
    if (x <= mn) return 0;
    if (x >= mx) return n - 1;
    const float w = lookup.width(axis);
    int b = w > 0.0f ? int((x - mn) / w) : 0;
    b = std::clamp(b, 0, kAxisLookupBins);
    // A last node short of min + extent (a rounded uniform grid) would name cell n: the
    // result stays a real cell.
    int32_t r = std::min(lookup.table[axis][size_t(b)], n - 1);
    const float* nodes = g.nodes[axis];
    while (r < n - 1 && !(nodes[r + 1] > x))
        ++r;
    return r;
}

void ScanLine_MergeCrossings(CScanLine& ray) {
    auto& c = ray.crossings;
    std::stable_sort(c.begin(), c.end(),
                     [](const ScanCrossing& a, const ScanCrossing& b) { return a.depth < b.depth; });
    size_t out = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        if (out > 0 && c[out - 1].shapeId == c[i].shapeId &&
            std::fabs(c[i].depth - c[out - 1].depth) < 1e-5f) {
            // A shared edge counts once; a fold (entering and leaving at one point) not at all.
            if (c[out - 1].leaving != c[i].leaving) --out;
            continue;
        }
        c[out++] = c[i];
    }
    c.resize(out);
}

void ScanLine_MarkCells(CScanLine& ray, int32_t, int32_t* out, int32_t cellCount, const float* nodes,
                        const float* sizes) {
    std::fill(out, out + cellCount, 0);
    const auto& c = ray.crossings;
    const int32_t total = int32_t(c.size());
    thread_local InsideSet inside;
    inside.clear();
    int32_t p = 0;
    for (int32_t i = 0; i < cellCount; ++i) {
        const float centre = nodes[i] + sizes[i] / 2.0f;
        while (p < total && c[size_t(p)].depth < centre) {
            inside.set(c[size_t(p)].shapeId, !c[size_t(p)].leaving);
            ++p;
        }
        out[i] = inside.smallest();
    }
    inside.clear();
    int32_t q = total - 1;
    for (int32_t i = cellCount - 1; i >= 0; --i) {
        const float centre = nodes[i] + sizes[i] / 2.0f;
        while (q >= 0 && c[size_t(q)].depth > centre) {
            inside.set(c[size_t(q)].shapeId, c[size_t(q)].leaving);
            --q;
        }
        if (out[i] == 0) out[i] = inside.smallest();
    }
}

bool ScanTriangle_Project(const float normal[3], const int32_t ids[3], const float* A, const float* B,
                          const float* C, int d, int u, int v, const VoxelGrid& g, ScanProjection& p) {
    if (std::fabs(normal[d]) <= 1e-5f) return false;
    if (ids[0] == ids[1] || ids[1] == ids[2] || ids[0] == ids[2]) return false;
    const float* src[3] = {A, B, C};
    float* dst[3] = {p.a, p.b, p.c};
    for (int i = 0; i < 3; ++i) {
        dst[i][0] = src[i][u];
        dst[i][1] = src[i][v];
        dst[i][2] = src[i][d];
    }
    const float e1[3] = {p.b[0] - p.a[0], p.b[1] - p.a[1], p.b[2] - p.a[2]};
    const float e2[3] = {p.c[0] - p.a[0], p.c[1] - p.a[1], p.c[2] - p.a[2]};
    p.n[0] = e1[1] * e2[2] - e1[2] * e2[1];
    p.n[1] = e1[2] * e2[0] - e1[0] * e2[2];
    p.n[2] = e1[0] * e2[1] - e1[1] * e2[0];
    // Also refuses a NaN area, so no crossing ever carries a NaN depth.
    if (!(std::fabs(p.n[2]) >= 1e-8f)) return false;
    p.minU = std::min({p.a[0], p.b[0], p.c[0]});
    p.maxU = std::max({p.a[0], p.b[0], p.c[0]});
    p.minV = std::min({p.a[1], p.b[1], p.c[1]});
    p.maxV = std::max({p.a[1], p.b[1], p.c[1]});
    const float u0 = g.min[u], u1 = g.min[u] + g.extent[u];
    const float v0 = g.min[v], v1 = g.min[v] + g.extent[v];
    if (p.maxU < u0 || p.minU > u1 || p.maxV < v0 || p.minV > v1) return false;
    return true;
}
