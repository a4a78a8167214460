// Streamline tracing on analytic velocity fields.
#include "view/document/streamline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace tn::view {
namespace {

// A grid with its own arrays: cell starts and sizes per axis, cast flags, vectors, fill and
// value fields (haloed).
struct Field {
    std::vector<float> start[3], size[3];
    std::vector<int32_t> cast;
    std::vector<float> vectors;
    GridArray vof = nullptr, value = nullptr;
    std::vector<StreamSeedCell> seeds;
    int n[3];

    Field(std::vector<float> sx, std::vector<float> sy, std::vector<float> sz, float origin[3],
          const std::function<void(const float c[3], float v[3])>& velocity) {
        std::vector<float>* sizes[3] = {&sx, &sy, &sz};
        for (int a = 0; a < 3; ++a) {
            size[a] = *sizes[a];
            n[a] = int(size[a].size());
            float at = origin[a];
            for (float s : size[a]) {
                start[a].push_back(at);
                at += s;
            }
        }
        const size_t cells = size_t(n[0]) * n[1] * n[2];
        cast.assign(cells, 1);
        vectors.assign(cells * 3, 0.0f);
        vof = Alloc3DInt(n[0], n[1], n[2]);
        value = Alloc3DInt(n[0], n[1], n[2]);
        Fill3DFloat(vof, 1.0f, n[0], n[1], n[2]);
        Fill3DFloat(value, 0.0f, n[0], n[1], n[2]);
        for (int k = 0; k < n[2]; ++k)
            for (int j = 0; j < n[1]; ++j)
                for (int i = 0; i < n[0]; ++i) {
                    const float c[3] = {start[0][size_t(i)] + 0.5f * size[0][size_t(i)],
                                        start[1][size_t(j)] + 0.5f * size[1][size_t(j)],
                                        start[2][size_t(k)] + 0.5f * size[2][size_t(k)]};
                    velocity(c, &vectors[3 * (size_t(i) + size_t(n[0]) * (size_t(j) + size_t(n[1]) * k))]);
                    value[i][j][k].f = float(i);
                }
    }
    ~Field() {
        Free3DInt(vof, n[0], n[1]);
        Free3DInt(value, n[0], n[1]);
    }
    StreamlineContext Context() const {
        StreamlineContext c;
        for (int a = 0; a < 3; ++a) {
            c.n[a] = n[a];
            c.start[a] = start[a].data();
            c.size[a] = size[a].data();
        }
        c.castFlags = cast.data();
        c.cellVectors = vectors.data();
        c.vof = vof;
        c.value = value;
        c.critical = 0.5f;
        c.seeds = seeds.data();
        c.seedCount = seeds.size();
        return c;
    }
    struct Trace {
        std::vector<float> points, values;
        std::vector<int32_t> lengths;
        StreamlineStats stats;
    };
    Trace Run(const StreamlineContext& c) const {
        Trace t;
        t.stats = TraceStreamlines(c, t.points, t.values, t.lengths);
        return t;
    }
    Trace Run() const { return Run(Context()); }
};

std::vector<float> Graded(int count, float first, float growth) {
    std::vector<float> s;
    for (int i = 0; i < count; ++i)
        s.push_back(first * std::pow(growth, float(i)));
    return s;
}

TEST(Streamline, AUniformFieldGivesAStraightLineThatLeavesTheGrid) {
    float origin[3] = {0, 0, 0};
    Field f(Graded(12, 1.0f, 1.1f), Graded(8, 0.7f, 1.2f), Graded(5, 2.0f, 0.9f), origin,
            [](const float*, float v[3]) {
                v[0] = 2.0f;
                v[1] = 1.0f;
                v[2] = 0.25f;
            });
    f.seeds = {{1, 1, 1}};
    const Field::Trace t = f.Run();
    ASSERT_EQ(t.lengths.size(), 1u);
    EXPECT_EQ(size_t(t.lengths[0]), t.values.size());
    EXPECT_EQ(t.points.size(), 3 * t.values.size());
    EXPECT_EQ(t.stats.lineOut, 1);
    // Every point on the line through the seed's centre along (2, 1, 0.25).
    const float c[3] = {f.start[0][1] + 0.5f * f.size[0][1], f.start[1][1] + 0.5f * f.size[1][1],
                        f.start[2][1] + 0.5f * f.size[2][1]};
    const float l = std::sqrt(4.0f + 1.0f + 0.0625f), d[3] = {2 / l, 1 / l, 0.25f / l};
    float along = -1;
    for (size_t p = 0; p < t.values.size(); ++p) {
        const float r[3] = {t.points[3 * p] - c[0], t.points[3 * p + 1] - c[1], t.points[3 * p + 2] - c[2]};
        const float s = r[0] * d[0] + r[1] * d[1] + r[2] * d[2];
        const float off[3] = {r[0] - s * d[0], r[1] - s * d[1], r[2] - s * d[2]};
        EXPECT_LT(std::sqrt(off[0] * off[0] + off[1] * off[1] + off[2] * off[2]), 1e-4f) << "point " << p;
        EXPECT_GE(s, along - 1e-5f); // never backwards
        along = s;
    }
    // Collinear sub-steps merge: each cell keeps its entry point, one step and its exit point.
    EXPECT_GT(t.stats.merged, t.stats.kept);
    EXPECT_EQ(t.values.size() % 3, 0u);
}

TEST(Streamline, RigidRotationGivesACircle) {
    // u = -y, v = x about the z axis, 40 x 40 cells of 0.5 around it, one layer.
    float origin[3] = {-10, -10, 0};
    Field f(std::vector<float>(40, 0.5f), std::vector<float>(40, 0.5f), {2.0f}, origin,
            [](const float c[3], float v[3]) {
                v[0] = -c[1];
                v[1] = c[0];
                v[2] = 0.0f;
            });
    f.seeds = {{30, 20, 0}}; // centre (5.25, 0.25)
    StreamlineContext c = f.Context();
    const Field::Trace t = f.Run(c);
    ASSERT_EQ(t.lengths.size(), 1u);
    const float r0 = std::hypot(5.25f, 0.25f);
    // Over the first turn the radius stays within 3 % of the seed's (the sub-steps of a tenth of
    // a cell drift outwards by h^2 / 2r each), and the line turns anticlockwise.
    double turned = 0, previous = std::atan2(0.25, 5.25);
    float worst = 0;
    size_t p = 0;
    for (; p < t.values.size() && turned < 2 * M_PI; ++p) {
        const float x = t.points[3 * p], y = t.points[3 * p + 1];
        worst = std::max(worst, std::fabs(std::hypot(x, y) - r0) / r0);
        const double a = std::atan2(y, x);
        double step = a - previous;
        if (step > M_PI) step -= 2 * M_PI;
        if (step < -M_PI) step += 2 * M_PI;
        EXPECT_GE(step, -1e-6) << "point " << p;
        turned += step;
        previous = a;
    }
    EXPECT_GE(turned, 2 * M_PI); // a whole turn: the line re-entered its seed cell and went on
    EXPECT_LT(worst, 0.03f);
    // The turning sub-steps are kept as points: at least one per 3 degrees.
    EXPECT_GT(p, size_t(360 / 3));
}

TEST(Streamline, MergingIsTheSameAtEveryCellSize) {
    // The same rotation field at two scales: the kept and merged sub-steps match.
    auto trace = [](float scale) {
        float origin[3] = {-10 * scale, -10 * scale, 0};
        Field f(std::vector<float>(20, scale), std::vector<float>(20, scale), {scale}, origin,
                [](const float c[3], float v[3]) {
                    v[0] = -c[1];
                    v[1] = c[0];
                    v[2] = 0;
                });
        f.seeds = {{16, 10, 0}};
        StreamlineContext c = f.Context();
        const Field::Trace t = f.Run(c);
        return std::make_pair(t.stats.kept, t.stats.merged);
    };
    const auto small = trace(0.1f), large = trace(10.0f);
    EXPECT_GT(small.first, 0);
    EXPECT_EQ(small, large);
}

TEST(Streamline, StopReasons) {
    float origin[3] = {0, 0, 0};
    auto uniform = [](const float*, float v[3]) {
        v[0] = 1;
        v[1] = v[2] = 0;
    };
    struct Case {
        const char* what;
        StreamSeedCell seed;
        std::function<void(Field&)> prepare;
        int StreamlineStats::*reason;
        bool points;
    } cases[] = {
        {"outside the grid", {-1, 0, 0}, [](Field&) {}, &StreamlineStats::lineOut, false},
        {"beyond the last cell", {6, 0, 0}, [](Field&) {}, &StreamlineStats::lineOut, false},
        {"a cell that is not cast",
         {2, 1, 1},
         [](Field& f) { f.cast[2 + 6 * (1 + 3 * 1)] = 0; },
         &StreamlineStats::notCast,
         false},
        {"fill below the critical value",
         {2, 1, 1},
         [](Field& f) { f.vof[2][1][1].f = 0.2f; },
         &StreamlineStats::lowValue,
         false},
        {"no velocity",
         {2, 1, 1},
         [](Field& f) { std::fill(f.vectors.begin(), f.vectors.end(), 0.0f); },
         &StreamlineStats::endStream,
         false},
        {"leaving the grid", {2, 1, 1}, [](Field&) {}, &StreamlineStats::lineOut, true},
        {"running into a cell that is not cast",
         {0, 1, 1},
         [](Field& f) { f.cast[4 + 6 * (1 + 3 * 1)] = 0; },
         &StreamlineStats::notCast,
         true},
    };
    for (const Case& c : cases) {
        Field f({1, 1.5f, 2, 1, 1, 3}, {1, 2, 1}, {2, 1, 3}, origin, uniform);
        c.prepare(f);
        f.seeds = {c.seed};
        const Field::Trace t = f.Run();
        EXPECT_EQ(t.stats.*c.reason, 1) << c.what;
        EXPECT_EQ(!t.points.empty(), c.points) << c.what;
        EXPECT_EQ(t.lengths.size(), c.points ? 1u : 0u) << c.what;
    }
}

TEST(Streamline, TwentySubStepsInOneCellEndTheLine) {
    // A rotation about the centre of the middle one of 3 x 3 big cells: the line circles inside
    // that cell, every sub-step turning by more than 3 degrees.
    float origin[3] = {-30, -30, 0};
    Field f({20, 20, 20}, {20, 20, 20}, {20}, origin, [](const float c[3], float v[3]) {
        v[0] = -c[1];
        v[1] = c[0];
        v[2] = 0;
    });
    f.seeds = {{1, 1, 0}};
    const Field::Trace t = f.Run();
    EXPECT_EQ(t.stats.sameCell, 1);
    ASSERT_EQ(t.lengths.size(), 1u);
    EXPECT_EQ(t.lengths[0], 1 + 20 + 1); // entry point, 20 kept sub-steps, the last point again
    for (size_t p = 0; p < t.values.size(); ++p) {
        EXPECT_LT(std::fabs(t.points[3 * p]), 10.0f);
        EXPECT_LT(std::fabs(t.points[3 * p + 1]), 10.0f);
    }
}

TEST(Streamline, TenThousandCellStepsEndTheLine) {
    float origin[3] = {0, 0, 0};
    Field f(std::vector<float>(10002, 1.0f), {1}, {1}, origin, [](const float*, float v[3]) {
        v[0] = 1;
        v[1] = v[2] = 0;
    });
    f.seeds = {{0, 0, 0}};
    const Field::Trace t = f.Run();
    EXPECT_EQ(t.stats.overTrail, 1);
    EXPECT_EQ(t.stats.lineOut, 0);
}

TEST(Streamline, FullListsEndLinesQuietly) {
    float origin[3] = {0, 0, 0};
    Field f(std::vector<float>(50, 1.0f), {1}, {1}, origin, [](const float*, float v[3]) {
        v[0] = 1;
        v[1] = v[2] = 0;
    });
    f.seeds = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    StreamlineContext c = f.Context();
    c.maxLinePoints = 10;
    c.maxTotalPoints = 25;
    const Field::Trace t = f.Run(c);
    EXPECT_EQ(t.lengths, (std::vector<int32_t>{10, 10, 5}));
    EXPECT_EQ(t.stats.tooLong, 3);
    EXPECT_EQ(t.values.size(), 25u);
}

TEST(Streamline, APointAtTheCellCentreBlendsWithTheLowerNeighbours) {
    float origin[3] = {0, 0, 0};
    Field f({2, 2}, {2, 2}, {2, 2}, origin, [](const float c[3], float v[3]) {
        // Cell (1, 1, 1) points along +x, every other cell along +y.
        const bool upper = c[0] > 2 && c[1] > 2 && c[2] > 2;
        v[0] = upper ? 1.0f : 0.0f;
        v[1] = upper ? 0.0f : 1.0f;
        v[2] = 0;
    });
    StreamlineContext c = f.Context();
    const float P[3] = {3, 3, 3}, S[3] = {2, 2, 2}, D[3] = {2, 2, 2};
    const int index[3] = {1, 1, 1};
    float d[3], value = 0;
    InterpolateCellVector(d, &value, P, S, D, index, c);
    // Weight of the own cell 0.99^3, of the seven lower neighbours the rest.
    const float own = 0.99f * 0.99f * 0.99f;
    const float l = std::hypot(own, 1 - own);
    EXPECT_NEAR(d[0], own / l, 1e-5);
    EXPECT_NEAR(d[1], (1 - own) / l, 1e-5);
    EXPECT_NEAR(value, 0.99f, 1e-5); // the value field is the x index: the cells of x index 1 weigh 0.99
}

} // namespace
} // namespace tn::view
