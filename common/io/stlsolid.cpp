#include "common/io/stlsolid.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tn::stl {

namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;

struct EdgeUse {
    uint32_t lo, hi; // corner indices, lo < hi
    uint32_t tri;
    bool forward; // the facet runs lo -> hi
};

bool degenerate(const std::array<uint32_t, 3>& t) {
    return t[0] == t[1] || t[1] == t[2] || t[0] == t[2];
}

void keep(std::vector<std::size_t>& named, std::size_t number) {
    if (named.size() < kNamedFacets) named.push_back(number);
}

struct Box {
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    void add(const float* p) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], double(p[a]));
            hi[a] = std::max(hi[a], double(p[a]));
        }
    }
    bool within(const Box& o) const {
        for (int a = 0; a < 3; ++a)
            if (lo[a] < o.lo[a] || hi[a] > o.hi[a]) return false;
        return true;
    }
};

// Crossings of a ray from `p` with facet (a, b, c); the direction is skewed so that it meets
// no edge or corner of a facet laid out on the grid's axes.
bool crosses(const double p[3], const float* a, const float* b, const float* c) {
    static const double d[3] = {1.0, 0.000123456789, 0.000234567891};
    const double e1[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
    const double e2[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
    const double h[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
    const double det = e1[0] * h[0] + e1[1] * h[1] + e1[2] * h[2];
    if (det == 0.0) return false;
    const double s[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
    const double u = (s[0] * h[0] + s[1] * h[1] + s[2] * h[2]) / det;
    if (u < 0.0 || u > 1.0) return false;
    const double q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
    const double v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) / det;
    if (v < 0.0 || u + v > 1.0) return false;
    const double t = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
    return t > 0.0;
}

} // namespace

SolidCheck OrientSolid(std::vector<std::array<uint32_t, 3>>& tris, std::vector<std::size_t>& fileNumber,
                       const float* xyz, std::size_t vertexCount) {
    SolidCheck out;
    fileNumber.resize(tris.size());
    // Exact duplicates: the same three corners, whichever the order. The first one stays.
    {
        std::vector<std::array<uint32_t, 3>> key(tris.size());
        for (std::size_t i = 0; i < tris.size(); ++i) {
            key[i] = tris[i];
            std::sort(key[i].begin(), key[i].end());
        }
        std::vector<uint32_t> order(tris.size());
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return key[a] < key[b]; });
        std::vector<char> drop(tris.size(), 0);
        for (std::size_t k = 1; k < order.size(); ++k)
            if (key[order[k]] == key[order[k - 1]] && !degenerate(key[order[k]])) drop[order[k]] = 1;
        std::size_t w = 0;
        for (std::size_t i = 0; i < tris.size(); ++i) {
            if (drop[i]) {
                ++out.duplicates;
                keep(out.duplicateFacets, fileNumber[i]);
                continue;
            }
            tris[w] = tris[i];
            fileNumber[w] = fileNumber[i];
            ++w;
        }
        tris.resize(w);
        fileNumber.resize(w);
        std::sort(out.duplicateFacets.begin(), out.duplicateFacets.end());
    }
    const std::size_t n = tris.size();
    out.facets = n;
    for (const auto& t : tris)
        for (uint32_t c : t)
            if (c >= vertexCount) return out; // not ours to judge: the caller checked its indices

    // Edges and the facets across each: a neighbour only across an edge of exactly two facets.
    std::vector<EdgeUse> uses;
    uses.reserve(3 * n);
    for (uint32_t i = 0; i < n; ++i) {
        const auto& t = tris[i];
        if (degenerate(t)) continue;
        for (int k = 0; k < 3; ++k) {
            const uint32_t a = t[k], b = t[(k + 1) % 3];
            uses.push_back({std::min(a, b), std::max(a, b), i, a < b});
        }
    }
    std::sort(uses.begin(), uses.end(), [](const EdgeUse& a, const EdgeUse& b) {
        return a.lo != b.lo ? a.lo < b.lo : a.hi != b.hi ? a.hi < b.hi : a.tri < b.tri;
    });
    // Per facet up to three neighbours; `same` when both run the shared edge the same way.
    std::vector<uint32_t> next(3 * n, kNone);
    std::vector<char> same(3 * n, 0), onOpen(n, 0), onShared(n, 0);
    std::vector<uint8_t> filled(n, 0);
    for (std::size_t s = 0; s < uses.size();) {
        std::size_t e = s + 1;
        while (e < uses.size() && uses[e].lo == uses[s].lo && uses[e].hi == uses[s].hi)
            ++e;
        if (e - s == 1) {
            ++out.openEdges;
            onOpen[uses[s].tri] = 1;
        } else if (e - s == 2) {
            const EdgeUse &a = uses[s], &b = uses[s + 1];
            const bool sameWay = a.forward == b.forward;
            if (a.tri != b.tri && filled[a.tri] < 3 && filled[b.tri] < 3) {
                next[3 * a.tri + filled[a.tri]] = b.tri;
                same[3 * a.tri + filled[a.tri]++] = sameWay;
                next[3 * b.tri + filled[b.tri]] = a.tri;
                same[3 * b.tri + filled[b.tri]++] = sameWay;
            }
        } else {
            ++out.sharedEdges;
            for (std::size_t k = s; k < e; ++k)
                onShared[uses[k].tri] = 1;
        }
        s = e;
    }
    for (uint32_t i = 0; i < n; ++i) {
        if (onOpen[i]) {
            ++out.openFacets;
            keep(out.openEdgeFacets, fileNumber[i]);
        }
        if (onShared[i]) {
            ++out.sharedFacets;
            keep(out.sharedEdgeFacets, fileNumber[i]);
        }
    }

    // Parts, each facet turned or not so that it agrees with the facet it was reached from.
    std::vector<uint32_t> part(n, kNone);
    std::vector<char> flip(n, 0), disagree(n, 0);
    std::vector<uint32_t> partStart; // first facet of each part, in reach order below
    std::vector<uint32_t> reach;     // facets in the order they were reached, part by part
    reach.reserve(n);
    for (uint32_t seed = 0; seed < n; ++seed) {
        if (part[seed] != kNone || degenerate(tris[seed])) continue;
        const uint32_t p = static_cast<uint32_t>(partStart.size());
        partStart.push_back(static_cast<uint32_t>(reach.size()));
        part[seed] = p;
        reach.push_back(seed);
        for (std::size_t q = reach.size() - 1; q < reach.size(); ++q) {
            const uint32_t t = reach[q];
            for (int k = 0; k < 3; ++k) {
                const uint32_t u = next[3 * t + k];
                if (u == kNone) continue;
                const char want = static_cast<char>(flip[t] ^ same[3 * t + k]);
                if (part[u] == kNone) {
                    part[u] = p;
                    flip[u] = want;
                    reach.push_back(u);
                } else if (flip[u] != want) {
                    disagree[u] = 1;
                }
            }
        }
    }
    partStart.push_back(static_cast<uint32_t>(reach.size()));
    const std::size_t parts = partStart.size() - 1;
    out.parts = parts;

    // Each part: closed when none of its facets lies on an open or shared edge or disagrees.
    std::vector<char> closedPart(parts, 1);
    std::vector<double> volume(parts, 0.0);
    std::vector<Box> box(parts);
    for (std::size_t p = 0; p < parts; ++p) {
        const float* r = xyz + 3 * std::size_t(tris[reach[partStart[p]]][0]);
        for (uint32_t q = partStart[p]; q < partStart[p + 1]; ++q) {
            const uint32_t t = reach[q];
            if (onOpen[t] || onShared[t] || disagree[t]) closedPart[p] = 0;
            const auto& c = tris[t];
            double v[3][3];
            for (int k = 0; k < 3; ++k) {
                const float* x = xyz + 3 * std::size_t(c[k]);
                box[p].add(x);
                for (int a = 0; a < 3; ++a)
                    v[k][a] = double(x[a]) - r[a];
            }
            const double det = v[0][0] * (v[1][1] * v[2][2] - v[1][2] * v[2][1]) -
                               v[0][1] * (v[1][0] * v[2][2] - v[1][2] * v[2][0]) +
                               v[0][2] * (v[1][0] * v[2][1] - v[1][1] * v[2][0]);
            volume[p] += flip[t] ? -det : det;
        }
    }
    // How deep each closed part lies inside the others: a part inside an odd number of them
    // bounds a hollow and faces inwards.
    std::vector<int> depth(parts, 0);
    for (std::size_t a = 0; a < parts; ++a) {
        if (!closedPart[a]) continue;
        const auto& c = tris[reach[partStart[a]]];
        double p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = (double(xyz[3 * c[0] + k]) + xyz[3 * c[1] + k] + xyz[3 * c[2] + k]) / 3.0;
        for (std::size_t b = 0; b < parts; ++b) {
            if (b == a || !closedPart[b] || !box[a].within(box[b])) continue;
            int crossings = 0;
            for (uint32_t q = partStart[b]; q < partStart[b + 1]; ++q) {
                const auto& f = tris[reach[q]];
                crossings += crosses(p, xyz + 3 * std::size_t(f[0]), xyz + 3 * std::size_t(f[1]),
                                     xyz + 3 * std::size_t(f[2]));
            }
            depth[a] += crossings & 1;
        }
    }
    // Closed parts turned whole (inside out): told once, not facet by facet.
    std::vector<char> turnedWhole(parts, 0);
    for (std::size_t p = 0; p < parts; ++p) {
        const uint32_t first = partStart[p], end = partStart[p + 1];
        const std::size_t size = end - first;
        std::size_t flipped = 0;
        for (uint32_t q = first; q < end; ++q)
            flipped += flip[reach[q]] != 0;
        bool invert;
        if (closedPart[p]) {
            ++out.closedParts;
            invert = (volume[p] < 0.0) != (depth[p] % 2 == 1);
        } else {
            // Nothing encloses a volume: the order most of its facets have stays.
            invert = 2 * flipped > size;
        }
        if (invert) {
            for (uint32_t q = first; q < end; ++q)
                flip[reach[q]] ^= 1;
            flipped = size - flipped;
        }
        if (flipped == size && closedPart[p]) {
            ++out.insideOut;
            turnedWhole[p] = 1;
        } else {
            out.turned += flipped;
        }
    }
    for (uint32_t i = 0; i < n; ++i) {
        if (disagree[i]) {
            ++out.disagreeing;
            keep(out.disagreeingFacets, fileNumber[i]);
        }
        if (!flip[i]) continue;
        std::swap(tris[i][1], tris[i][2]);
        if (!turnedWhole[part[i]]) keep(out.turnedFacets, fileNumber[i]);
    }
    std::sort(out.turnedFacets.begin(), out.turnedFacets.end());
    return out;
}

std::string NameFacets(const std::vector<std::size_t>& numbers, std::size_t counted) {
    if (numbers.empty()) return {};
    std::string s = numbers.size() == 1 ? "facet " : "facets ";
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        if (k > 0) s += k + 1 == numbers.size() && counted <= numbers.size() ? " and " : ", ";
        s += std::to_string(numbers[k]);
    }
    if (counted > numbers.size()) s += ", ...";
    return s;
}

std::vector<std::string> DescribeSolid(const SolidCheck& c, bool closedExpected) {
    std::vector<std::string> lines;
    auto plural = [](std::size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    if (c.duplicates > 0)
        lines.push_back(plural(c.duplicates, "duplicate facet was", "duplicate facets were") + " dropped (" +
                        NameFacets(c.duplicateFacets, c.duplicates) + ").");
    if (c.insideOut > 0)
        lines.push_back(c.parts == 1 ? std::string("The solid was inside out and has been turned.")
                                     : plural(c.insideOut, "closed part was", "closed parts were") +
                                           " inside out and turned.");
    if (c.turned > 0)
        lines.push_back(plural(c.turned, "facet was", "facets were") +
                        " turned to agree with their neighbours (" + NameFacets(c.turnedFacets, c.turned) + ").");
    if (c.disagreeing > 0)
        lines.push_back(plural(c.disagreeing, "facet disagrees", "facets disagree") +
                        " with a neighbour whichever way it is turned (" +
                        NameFacets(c.disagreeingFacets, c.disagreeing) + "): the surface has no inside.");
    if (c.sharedEdges > 0)
        lines.push_back(plural(c.sharedEdges, "edge is", "edges are") + " shared by more than two facets (" +
                        NameFacets(c.sharedEdgeFacets, c.sharedFacets) + ").");
    if (c.openEdges > 0 && closedExpected)
        lines.push_back("The surface is not closed: " + plural(c.openEdges, "edge has", "edges have") +
                        " a facet on one side only (" + NameFacets(c.openEdgeFacets, c.openFacets) + ").");
    return lines;
}

} // namespace tn::stl
