#include "setup/mesh/autoblock.h"

#include "setup/mesh/meshblock.h"
#include "setup/mesh/scanline.h"
#include "setup/model/entity/entitypool.h"

#include <algorithm>
#include <cmath>

// ---- second graded builder -------------------------------------------------------------------

namespace {

// A run of sizes from `first`, growing by g but never above x, covering `length` exactly.
std::vector<double> Run(double first, double g, double x, double length) {
    std::vector<double> s{first};
    double sum = first;
    while (s.size() < 10000) {
        const double next = std::min(s.back() * g, x);
        if (sum + next >= length) break;
        s.push_back(next);
        sum += next;
    }
    if (length - sum > s.back() / 2 && s.size() < 10000) {
        s.push_back(s.back());
        sum += s.back();
    }
    for (double& v : s)
        v *= length / sum;
    return s;
}

} // namespace

int CMeshBlock::buildCellsToward(float maxSize) {
    if (fixed != 0) {
        divideUniformly();
        return 1;
    }
    const double s0 = startCellSize, s1 = endCellSize, X = maxSize;
    const double lo = std::min(s0, s1), hi = std::min(std::max(s0, s1), X);
    const double L = double(end) - double(start), G = growthFactor, m = (hi + lo) / 2;
    std::vector<double> sizes;
    const int32_t n = m > 0 ? int32_t(L / m + 0.6) : 1;
    if (G * lo >= (hi - lo) / 2 && n <= 3) {
        sizes.assign(size_t(std::max(n, 1)), L / double(std::max(n, 1)));
    } else {
        if (!(lo > 0.0)) { // a ramp from nothing never ends
            state = 0;
            return 0;
        }
        double t = lo, sum = 0.0;
        for (int terms = 0; terms < 10000; ++terms) {
            sum += t;
            if (sum >= L || hi / t <= 1.01 * G) break;
            t *= G;
        }
        if (sum > L) {
            if (endCellSize > startCellSize)
                endCellSize = float(t);
            else
                startCellSize = float(t);
            state = 0;
            return 0;
        }
        double first1 = m, first2 = m, w = L / 2, v = L / 2;
        if (hi / lo > G) {
            first1 = lo;
            first2 = hi;
            w = sum + (L - sum) / 2;
            v = (L - sum) / 2;
        }
        std::vector<double> part1, part2;
        if (first2 / G > v) {
            part1 = Run(first1, G, X, L);
        } else {
            part1 = Run(first1, G, X, w);
            part2 = Run(first2, G, X, v);
        }
        // Part 1 lies at the smaller end; part 2's first size sits against the other end face.
        if (startCellSize < endCellSize) {
            sizes = part1;
            sizes.insert(sizes.end(), part2.rbegin(), part2.rend());
        } else {
            sizes = part2;
            sizes.insert(sizes.end(), part1.rbegin(), part1.rend());
        }
    }
    cellCount = int32_t(sizes.size());
    nodes.assign(sizes.size() + 1, 0.0f);
    cellSizes.assign(sizes.size(), 0.0f);
    double x = start;
    nodes[0] = start;
    for (size_t i = 0; i < sizes.size(); ++i) {
        x += sizes[i];
        nodes[i + 1] = float(x);
        cellSizes[i] = float(sizes[i]);
    }
    nodes.back() = end;
    cellSizes.back() = nodes.back() - nodes[nodes.size() - 2];
    startCellSize = cellSizes.front();
    endCellSize = cellSizes.back();
    if (cellSizes.front() < cellSizes.back()) std::reverse(cellSizes.begin(), cellSizes.end());
    state = 2;
    return 2;
}

// ---- automatic blocks ------------------------------------------------------------------------

CXFAutoBlock::~CXFAutoBlock() = default;

void CXFAutoBlock::collectFeatureCoordinates(const CTriMesh& shape) {
    const size_t nv = shape.vertices.size();
    std::vector<double> h(nv, 0.0);
    std::vector<uint8_t> candidate(nv, 0);
    auto coord = [&](size_t v, int a) {
        const Float3& p = shape.vertices[v].p;
        return a == 0 ? p.x : a == 1 ? p.y : p.z;
    };
    for (size_t v = 0; v < nv; ++v) {
        bool inside = true;
        for (int a = 0; a < 3; ++a)
            inside = inside && coord(v, a) >= parameters[a] && coord(v, a) <= parameters[3 + a];
        candidate[v] = inside ? 1 : 0;
    }
    const double flat = std::cos(1.5706214671111112);
    for (const TriFace& f : shape.triangles) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                if (i == j) continue;
                const int32_t vi = f.v[i], vj = f.v[j];
                if (vi < 0 || vj < 0 || size_t(vi) >= nv || size_t(vj) >= nv || candidate[size_t(vi)] == 0) continue;
                double d2 = 0.0;
                for (int a = 0; a < 3; ++a) {
                    const double dd = double(coord(size_t(vj), a)) - coord(size_t(vi), a);
                    d2 += dd * dd;
                }
                if (!(d2 > 1e-5)) continue;
                double g = (double(coord(size_t(vj), axis)) - coord(size_t(vi), axis)) / std::sqrt(d2);
                if (std::fabs(g) < flat) g = 0.0;
                if (h[size_t(vi)] * g >= 0.0)
                    h[size_t(vi)] += g;
                else
                    candidate[size_t(vi)] = 0;
            }
    }
    for (size_t v = 0; v < nv; ++v)
        if (candidate[v] != 0) featureCoordinates.insert(coord(v, axis));
}

int CXFAutoBlock::build() {
    if (entityPool == nullptr || blocks == nullptr) return 0;
    featureCoordinates.clear();
    for (const auto& e : entityPool->entities)
        for (const auto& s : e->shapes)
            if (const auto* tm = dynamic_cast<const CTriMesh*>(s.get())) collectFeatureCoordinates(*tm);
    blocks->clearAxis(axis);
    const float b = parameters[axis], c = parameters[3 + axis], s = parameters[7];
    const float maxCell = parameters[8], growth = parameters[6];
    struct Interval {
        float start, end;
        bool uniform;
        float cellSize;
    };
    std::vector<Interval> list;
    bool first = true;
    float prev = b;
    for (float d : featureCoordinates) {
        if (d < b || d > c) continue;
        if (first) {
            list.push_back({b, d, false, 0});
            first = false;
        } else if (std::fabs(d - prev) > 2 * s) {
            list.push_back({prev, d, false, 0});
        } else if (!list.empty() && list.back().uniform) {
            list.back().end = d;
        } else {
            list.push_back({prev, d, true, 0});
        }
        prev = d;
    }
    if (first) return 1; // no feature in the domain: no block
    list.push_back({prev, c, false, 0});

    for (size_t i = 0; i < list.size();) {
        if (!(list[i].end - list[i].start < 0.8f * s)) {
            ++i;
            continue;
        }
        if (list.size() > 1) {
            if (i == 0) {
                list[1].start = list[0].start;
            } else if (i + 1 == list.size()) {
                list[i - 1].end = list[i].end;
            } else {
                const float mid = (list[i].start + list[i].end) / 2;
                list[i - 1].end = mid;
                list[i + 1].start = mid;
            }
        }
        list.erase(list.begin() + long(i));
    }
    for (auto& iv : list) {
        const float L = std::fabs(iv.end - iv.start);
        if (iv.uniform) {
            const int k = int(L / s + 0.5f);
            iv.cellSize = L / float(std::max(k, 1));
        } else {
            iv.cellSize = std::min(std::max(s, L / 2.2f), maxCell);
        }
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Interval& iv = list[i];
        auto* blk = new CMeshBlock(axis);
        blk->start = iv.start - b;
        blk->end = iv.end - b;
        if (iv.uniform) {
            blk->fixed = 1;
            blk->showCells = 1;
            blk->autoUniform = 1;
            blk->cellCount = std::max(1, int((iv.end - iv.start) / s + 0.5f));
            blk->startCellSize = blk->endCellSize = (iv.end - iv.start) / float(blk->cellCount);
        } else {
            blk->startCellSize = i == 0 ? iv.cellSize : std::min(iv.cellSize, list[i - 1].cellSize);
            blk->endCellSize = i + 1 == list.size() ? iv.cellSize : std::min(iv.cellSize, list[i + 1].cellSize);
            blk->growthFactor = growth;
            blk->maxRatio = 10.0f;
            blk->autoUniform = 0;
        }
        if (blocks->addBlock(blk) == 0) {
            delete blk;
            continue;
        }
        if (iv.uniform)
            blk->buildCells(true);
        else
            blk->buildCellsToward(maxCell);
    }
    auto& axisList = blocks->axisBlocks[axis];
    for (int pass = 0; pass < 100; ++pass) {
        for (size_t i = 0; i + 1 < axisList.size(); ++i) {
            CMeshBlock& l = *axisList[i];
            CMeshBlock& r = *axisList[i + 1];
            const float a = l.endCellSize, bb = r.startCellSize;
            const float big = std::max(a, bb), small = std::min(a, bb);
            if (small > 0 && big / small > growth) {
                l.endCellSize = r.startCellSize = small;
                l.needsRebuild = r.needsRebuild = 1;
            }
        }
        bool rebuilt = false;
        for (auto& blk : axisList)
            if (blk->needsRebuild != 0 || blk->state == 0) {
                blk->buildCellsToward(maxCell);
                blk->needsRebuild = 0;
                rebuilt = true;
            }
        if (!rebuilt) break;
    }
    if (!axisList.empty()) {
        CMeshBlock& f = *axisList.front();
        if (f.autoUniform == 0) f.buildCellsToward(f.endCellSize);
        CMeshBlock& l = *axisList.back();
        if (l.autoUniform == 0) l.buildCellsToward(maxCell);
    }
    return 1;
}

// ---- thin parts --------------------------------------------------------------------------------

CXFThinPartSearch::~CXFThinPartSearch() = default;

void CXFThinPartSearch::search() {
    if (entityPool == nullptr) return;
    constexpr int kRays = 300;
    const int d = axis, cAx = (axis + 1) % 3, bAx = (axis + 2) % 3;
    const float stepC = (boxMax[cAx] - boxMin[cAx]) / kRays, stepB = (boxMax[bAx] - boxMin[bAx]) / kRays;
    std::vector<CScanLine> rays(size_t(kRays) * kRays);
    auto rayC = [&](int k) { return (float(k) + 0.5f) * stepC + boxMin[cAx] + 1e-5f; };
    auto rayB = [&](int i) { return (float(i) + 0.5f) * stepB + boxMin[bAx] + 1e-5f; };
    auto index = [](float x, float mn, float step) {
        const int v = step > 0 ? int((x - mn) / step) : 0;
        return std::clamp(v, 0, kRays - 1);
    };
    int32_t shapeNumber = 0;
    for (CEntity* e : entityPool->getDrawOrder()) {
        if (e->type != ENTITY_CAST) continue;
        for (const auto& sh : e->shapes) {
            const auto* tm = dynamic_cast<const CTriMesh*>(sh.get());
            if (tm == nullptr) continue;
            const int32_t number = shapeNumber++;
            const size_t nv = tm->vertices.size();
            for (const TriFace& f : tm->triangles) {
                const float nd = d == 0 ? f.normal.x : d == 1 ? f.normal.y : f.normal.z;
                if (std::fabs(nd) <= 1e-5f) continue;
                if (f.v[0] == f.v[1] || f.v[1] == f.v[2] || f.v[0] == f.v[2]) continue;
                bool valid = true;
                float p[3][3]; // (c, b, d) per corner
                for (int q = 0; q < 3 && valid; ++q) {
                    if (f.v[q] < 0 || size_t(f.v[q]) >= nv) {
                        valid = false;
                        break;
                    }
                    const Float3& v = tm->vertices[size_t(f.v[q])].p;
                    const float xyz[3] = {v.x, v.y, v.z};
                    p[q][0] = xyz[cAx];
                    p[q][1] = xyz[bAx];
                    p[q][2] = xyz[d];
                }
                if (!valid) continue;
                const float e1[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
                const float e2[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
                const float nC = e1[1] * e2[2] - e1[2] * e2[1];
                const float nB = e1[2] * e2[0] - e1[0] * e2[2];
                const float nD = e1[0] * e2[1] - e1[1] * e2[0];
                if (std::fabs(nD) < 1e-8f) continue;
                const float minC = std::min({p[0][0], p[1][0], p[2][0]}), maxC = std::max({p[0][0], p[1][0], p[2][0]});
                const float minB = std::min({p[0][1], p[1][1], p[2][1]}), maxB = std::max({p[0][1], p[1][1], p[2][1]});
                if (maxC < boxMin[cAx] || minC > boxMax[cAx] || maxB < boxMin[bAx] || minB > boxMax[bAx]) continue;
                const int k0 = index(minC, boxMin[cAx], stepC), k1 = index(maxC, boxMin[cAx], stepC);
                const int i0 = index(minB, boxMin[bAx], stepB), i1 = index(maxB, boxMin[bAx], stepB);
                for (int i = i0; i <= i1; ++i)
                    for (int k = k0; k <= k1; ++k) {
                        const float pc = rayC(k), pb = rayB(i);
                        bool inside = true;
                        for (int q = 0; q < 3 && inside; ++q) {
                            const float* s = p[q];
                            const float* t = p[(q + 1) % 3];
                            const float* o = p[(q + 2) % 3];
                            const float ex = t[0] - s[0], ey = t[1] - s[1];
                            const float c1 = ex * (pb - s[1]) - ey * (pc - s[0]);
                            const float c2 = ex * (o[1] - s[1]) - ey * (o[0] - s[0]);
                            inside = c1 * c2 >= 0.0f;
                        }
                        if (!inside) continue;
                        const float depth = p[0][2] - (nC * (pc - p[0][0]) + nB * (pb - p[0][1])) / nD;
                        rays[size_t(i) * kRays + size_t(k)].crossings.push_back({depth, nd > 0.0f, number, true});
                    }
            }
        }
    }
    for (int i = 0; i < kRays; ++i)
        for (int k = 0; k < kRays; ++k) {
            CScanLine& ray = rays[size_t(i) * kRays + size_t(k)];
            if (ray.crossings.empty()) continue;
            ScanLine_MergeCrossings(ray);
            for (int32_t sn = 0; sn < shapeNumber; ++sn) {
                const ScanCrossing* last = nullptr;
                for (const ScanCrossing& c : ray.crossings) {
                    if (c.shapeId != sn) continue;
                    if (last != nullptr && c.depth - last->depth < threshold && c.leaving != last->leaving) {
                        ThinSegment seg;
                        seg.start[cAx] = seg.end[cAx] = rayC(k);
                        seg.start[bAx] = seg.end[bAx] = rayB(i);
                        seg.start[d] = last->depth;
                        seg.end[d] = c.depth;
                        thinSegments.push_back(seg);
                    }
                    last = &c;
                }
            }
        }
}
