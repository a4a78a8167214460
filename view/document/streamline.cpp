#include "view/document/streamline.h"

#include <algorithm>
#include <cmath>

#include "platform/base/debuglog.h"
#include "view/document/postdoccore.h"
#include "view/results/mesh.h"
#include "view/results/resultproject.h"

namespace tn::view {

namespace {

constexpr int kMaxStepsPerCell = 20;
constexpr int kMaxCellSteps = 10000;
constexpr float kSinSquared3Degrees = 0.0027390523f;

size_t Linear(const StreamlineContext& c, int i, int j, int k) {
    return size_t(i) + size_t(c.n[0]) * (size_t(j) + size_t(c.n[1]) * size_t(k));
}

bool Inside(const StreamlineContext& c, const int at[3]) {
    for (int a = 0; a < 3; ++a)
        if (at[a] < 0 || at[a] > c.n[a] - 1) return false;
    return true;
}

void Normalize(float v[3]) {
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l > 0.0f)
        for (int a = 0; a < 3; ++a)
            v[a] /= l;
}

} // namespace

void InterpolateCellVector(float direction[3], float* value, const float P[3], const float S[3],
                           const float D[3], const int index[3], const StreamlineContext& c) {
    int base[3];
    float f[3];
    for (int a = 0; a < 3; ++a) {
        const float centre = S[a] + 0.5f * D[a];
        if (P[a] > centre) {
            base[a] = index[a];
            f[a] = (P[a] - centre) / D[a];
        } else {
            base[a] = index[a] - 1;
            f[a] = 1.0f - (centre - P[a]) / D[a];
        }
        f[a] = std::clamp(f[a], 0.01f, 0.99f);
    }
    float weight[8];
    int cells[8][3];
    float sum = 0.0f;
    for (int n = 0; n < 8; ++n) {
        const int d[3] = {n & 1, (n >> 1) & 1, (n >> 2) & 1};
        float w = 1.0f;
        for (int a = 0; a < 3; ++a) {
            cells[n][a] = base[a] + d[a];
            w *= d[a] ? f[a] : 1.0f - f[a];
        }
        if (!Inside(c, cells[n]) || c.castFlags[Linear(c, cells[n][0], cells[n][1], cells[n][2])] != 1)
            w = 0.0f;
        weight[n] = w;
        sum += w;
    }
    direction[0] = direction[1] = direction[2] = 0.0f;
    *value = 0.0f;
    if (sum <= 0.0f) return;
    for (int n = 0; n < 8; ++n) {
        if (weight[n] == 0.0f) continue;
        const float w = weight[n] / sum;
        const float* v = c.cellVectors + 3 * Linear(c, cells[n][0], cells[n][1], cells[n][2]);
        for (int a = 0; a < 3; ++a)
            direction[a] += w * v[a];
        if (c.value) *value += w * c.value[cells[n][0]][cells[n][1]][cells[n][2]].f;
    }
    Normalize(direction);
}

int StreamlineCellStep(const float P0[3], const float S[3], const float D[3], int index[3],
                       const StreamlineContext& c, std::vector<float>& points, std::vector<float>& values,
                       StreamlineStats& stats, size_t lineStart) {
    const float h = 0.1f * std::min({D[0], D[1], D[2]});
    float P[3] = {P0[0], P0[1], P0[2]};
    float A[3] = {P[0], P[1], P[2]}, B[3] = {P[0], P[1], P[2]};
    int added = 0;
    // A full list ends the line quietly.
    auto room = [&](size_t more) {
        const size_t total = values.size() + more;
        return total <= c.maxTotalPoints && total - lineStart <= c.maxLinePoints;
    };
    auto append = [&](const float q[3], float v) {
        points.insert(points.end(), q, q + 3);
        values.push_back(v);
    };
    for (bool first = true;; first = false) {
        float d[3], v = 0.0f;
        InterpolateCellVector(d, &v, P, S, D, index, c);
        if (d[0] == 0.0f && d[1] == 0.0f && d[2] == 0.0f) return 0;
        if (first) {
            if (!room(1)) return -1;
            append(P, v);
            added = 1;
        }
        float Q[3] = {P[0] + h * d[0], P[1] + h * d[1], P[2] + h * d[2]};
        int side = 0;
        for (int a = 0; a < 3; ++a) {
            const float lower = S[a], upper = S[a] + D[a];
            if (Q[a] < lower) {
                if (d[a] != 0.0f) {
                    const float t = (lower - Q[a]) / d[a];
                    for (int b = 0; b < 3; ++b)
                        Q[b] += d[b] * t;
                } else {
                    Q[a] = lower;
                }
                side = 2 * a + 1;
            } else if (Q[a] > upper) {
                if (d[a] != 0.0f) {
                    const float t = (Q[a] - upper) / d[a];
                    for (int b = 0; b < 3; ++b)
                        Q[b] -= d[b] * t;
                } else {
                    Q[a] = upper;
                }
                side = 2 * a + 2;
            }
        }
        if (side != 0) {
            const int axis = (side - 1) / 2;
            index[axis] += side % 2 == 1 ? -1 : 1;
            if (!room(1)) return -1;
            append(Q, v);
            ++stats.kept;
            return 1;
        }
        // The last kept segment A->B and this sub-step P->Q, both as unit directions.
        float u[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
        float w[3] = {Q[0] - P[0], Q[1] - P[1], Q[2] - P[2]};
        Normalize(u);
        Normalize(w);
        const float uw = u[0] * w[0] + u[1] * w[1] + u[2] * w[2];
        const float uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
        const float ww = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
        if (uw > 0.0f && uu * ww - uw * uw < kSinSquared3Degrees) {
            points.resize(points.size() - 3);
            values.pop_back();
            append(Q, v);
            std::copy(Q, Q + 3, B);
            std::copy(Q, Q + 3, P);
            ++stats.merged;
        } else {
            if (!room(1)) return -1;
            append(Q, v);
            std::copy(P, P + 3, A);
            std::copy(Q, Q + 3, B);
            std::copy(Q, Q + 3, P);
            ++added;
            ++stats.kept;
        }
        if (added > kMaxStepsPerCell) {
            if (!room(1)) return -1;
            append(Q, v);
            return 1;
        }
    }
}

StreamlineStats TraceStreamlines(const StreamlineContext& c, std::vector<float>& points,
                                 std::vector<float>& values, std::vector<int32_t>& lengths) {
    StreamlineStats stats;
    const bool usable = c.n[0] > 0 && c.n[1] > 0 && c.n[2] > 0 && c.castFlags && c.cellVectors && c.vof &&
                        c.start[0] && c.start[1] && c.start[2] && c.size[0] && c.size[1] && c.size[2];
    for (size_t s = 0; usable && s < c.seedCount; ++s) {
        int cur[3] = {c.seeds[s].i, c.seeds[s].j, c.seeds[s].k};
        int prev[3] = {-1, -1, -1};
        int steps = 0;
        const size_t lineStart = values.size();
        for (;;) {
            if (!Inside(c, cur)) {
                ++stats.lineOut;
                break;
            }
            if (cur[0] == prev[0] && cur[1] == prev[1] && cur[2] == prev[2]) {
                ++stats.sameCell;
                break;
            }
            if (c.castFlags[Linear(c, cur[0], cur[1], cur[2])] != 1) {
                ++stats.notCast;
                break;
            }
            if (c.critical > c.vof[cur[0]][cur[1]][cur[2]].f) {
                ++stats.lowValue;
                break;
            }
            float S[3], D[3], P[3];
            for (int a = 0; a < 3; ++a) {
                S[a] = c.start[a][cur[a]];
                D[a] = c.size[a][cur[a]];
            }
            if (steps == 0)
                for (int a = 0; a < 3; ++a)
                    P[a] = S[a] + 0.5f * D[a];
            else
                std::copy(points.end() - 3, points.end(), P);
            std::copy(cur, cur + 3, prev);
            const int r = StreamlineCellStep(P, S, D, cur, c, points, values, stats, lineStart);
            if (r == 1) {
                if (++steps >= kMaxCellSteps) {
                    ++stats.overTrail;
                    break;
                }
                continue;
            }
            if (r == 0)
                ++stats.endStream;
            else
                ++stats.tooLong;
            break;
        }
        if (values.size() > lineStart) lengths.push_back(int32_t(values.size() - lineStart));
        if (values.size() >= c.maxTotalPoints) break;
    }
    tn::DebugOutF("OverTrail(%d), LineOut(%d), SameCell(%d),\nNotCast(%d), LowValue(%d), EndStream(%d)\n",
                  stats.overTrail, stats.lineOut, stats.sameCell, stats.notCast, stats.lowValue,
                  stats.endStream);
    tn::DebugOutF("Not Skipped(%d), Skipped(%d)\n", stats.kept, stats.merged);
    if (stats.tooLong) tn::DebugOutF("TooLong(%d)\n", stats.tooLong);
    return stats;
}

void ClearStreamlines(CPostDocCore& doc) {
    doc.m_streamPoints.clear();
    doc.m_streamValues.clear();
    doc.m_streamLengths.clear();
}

void RecomputeStreamlines(CPostDocCore& doc) {
    if (doc.m_nMainType != MainType::kProgress || doc.m_nResultType != ProgressType::kVelocity) return;
    const CResultProject* p = theResultProject;
    if (!p || !p->mesh) return;
    const CMesh& m = *p->mesh;
    const size_t cells = size_t(m.nx) * size_t(m.ny) * size_t(m.nz);
    if (p->castCellMask.size() != cells || doc.m_cellVectors.size() != 3 * cells || !doc.m_pVOF) return;
    StreamlineContext c;
    c.n[0] = m.nx;
    c.n[1] = m.ny;
    c.n[2] = m.nz;
    for (int a = 0; a < 3; ++a) {
        c.start[a] = m.NodeArray(a);
        c.size[a] = m.SizeArray(a);
    }
    c.castFlags = p->castCellMask.data();
    c.cellVectors = doc.m_cellVectors.data();
    c.vof = doc.m_pVOF;
    c.value = doc.m_pValue;
    c.critical = doc.m_fCriticalValue;
    std::vector<StreamSeedCell> seeds;
    seeds.reserve(doc.m_streamSeeds.size());
    for (const auto& s : doc.m_streamSeeds)
        seeds.push_back({s.i, s.j, s.k});
    c.seeds = seeds.data();
    c.seedCount = seeds.size();
    TraceStreamlines(c, doc.m_streamPoints, doc.m_streamValues, doc.m_streamLengths);
}

} // namespace tn::view
