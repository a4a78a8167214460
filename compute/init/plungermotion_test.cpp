// First: the flow headers declare a variable named like the outlet record type, which
// hides the type from headers parsed after them.
#include "compute/init/processconditions.h"

#include "compute/fill/balance.h"
#include "compute/fill/basin.h"
#include "compute/fill/fillbox_test.h"
#include "compute/fill/fillrate.h"
#include "compute/fill/gatecells.h"
#include "compute/fill/plunger.h"
#include "compute/state/runfault.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace tn::compute;
using tn::compute::testkit::FillBox;

namespace {

// A shot sleeve along the axis of face direction `dir`: nine columns (3 x 3) of L cells in
// push order q = 1..L with uneven widths. q = 1..3 is the piston (entity 2) except the centre
// column, whose q = 1..2 is a cooling channel (entity 4, material 5) inside the piston; q >= 4
// is the sleeve (entity 1), full of melt. The piston geometry comes from the plunger inlet
// set-up's own routines (BuildPlungerFaces, FindPistonChannels).
constexpr int L = 8;
constexpr float kWidth[L + 1] = {0, 0.5f, 0.7f, 0.6f, 0.9f, 0.8f, 1.1f, 0.75f, 0.95f};
constexpr float kChannelT = 20.0f, kPistonT = 50.0f, kMeltT = 700.0f;

struct Sleeve : FillBox {
    int dir, axis;
    bool plus;
    std::vector<int16_t> fullI, fullJ, fullK;
    std::vector<ChannelRecord> channels;

    explicit Sleeve(int direction)
        : FillBox((direction - 1) / 2 == 0 ? L : 3, (direction - 1) / 2 == 1 ? L : 3,
                  (direction - 1) / 2 == 2 ? L : 3),
          dir(direction), axis((direction - 1) / 2), plus(direction % 2 == 1) {
        Proc = ProcessStepState{};
        ProcHooks = ProcessHooks{};
        Entities = EntityState{};
        PlungerMotion = PlungerMotionState{};
        Filling = FillingState{};
        entityMaterial = {0, 1, 2, 2, 5};
        entityType = {0, 4, 0, 16, 0};
        std::vector<float>& w = axis == 0 ? dx : (axis == 1 ? dy : dz);
        for (int q = 1; q <= L; ++q)
            w[size_t(A(q))] = kWidth[q];
        Bind();
        BindFill();
        Fill.Entities.assign(5, EntityRecord{});
        for (int u = 2; u <= 4; ++u)
            for (int v = 2; v <= 4; ++v)
                for (int q = 1; q <= L; ++q) {
                    const int n = At(q, u, v);
                    const bool centre = u == 3 && v == 3;
                    if (q <= 3) {
                        const int e = centre && q <= 2 ? 4 : 2;
                        Close(I(q, u, v), J(q, u, v), K(q, u, v), e);
                        temp[size_t(n)] = e == 4 ? kChannelT : kPistonT;
                        rhocp[size_t(n)] = e == 4 ? 4.0f : 2.0f;
                    } else {
                        entityOfNode[size_t(n)] = 1;
                        F[size_t(n)] = fold[size_t(n)] = 1.0f;
                        temp[size_t(n)] = kMeltT;
                        rhocp[size_t(n)] = 1.0f;
                        Fill.Entities[1].Nodes.push_back(n);
                    }
                }
        for (int n = 1; n <= ngrid; ++n) {
            int i = (n - 1) % imax + 1, j = (n - 1) / imax % jmax + 1, k = (n - 1) / (imax * jmax) + 1;
            cellVol[size_t(n)] = dx[size_t(i)] * dy[size_t(j)] * dz[size_t(k)];
            heat[size_t(n)] = rhocp[size_t(n)] * temp[size_t(n)];
        }
        for (int n : Fill.Entities[1].Nodes)
            Fill.Entities[1].Volume += cellVol[size_t(n)];
        std::fill(U.begin(), U.end(), 0.5f), std::fill(V.begin(), V.end(), 0.5f),
            std::fill(W.begin(), W.end(), 0.5f);
        Relist();
        // The set-up's geometry.
        PlungerFaceState& p = Fill.Plunger;
        p.NPLUNGER = 1, p.PLUNGER_SLEEVE = 1, p.PLUNGER_PISTON = 2, p.NCHANNEL = 1;
        p.PLUNGER_DIR = dir, p.PLUNGER_SIGN = plus ? 1 : -1;
        p.PLUNGER_FILLRATE = 0.9f, p.PLUNGER_HOLD = 0.0f, p.PLUNGER_MAX_STROKE = 100.0f;
        p.PlungerAxisWidth = w;
        int lo[3] = {2, 2, 2}, hi[3] = {4, 4, 4};
        lo[axis] = std::min(A(4), A(L)), hi[axis] = std::max(A(4), A(L));
        BuildPlungerFaces(lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]);
        FindPistonChannels();
        // Process views over the same arrays.
        ProcessStepState& s = Proc;
        s.IMAX = imax, s.JMAX = jmax, s.KMAX = kmax, s.IJMAX = imax * jmax, s.NGRID = s.NCELL = ngrid;
        s.CellState = cellState.data(), s.GridToCell = gridToCell.data();
        s.EntityOfNode = entityOfNode.data(), s.EntityMaterial = entityMaterial.data();
        fullI = castI, fullJ = castJ, fullK = castK;
        s.CastListI = fullI.data(), s.CastListJ = fullJ.data(), s.CastListK = fullK.data();
        s.OpenCastI = openI.data(), s.OpenCastJ = openJ.data(), s.OpenCastK = openK.data();
        s.NCASTCELL = s.NCASTCELLEXT = FlowLists.NCASTCELL;
        Entities.NCASTCELLMIN = FlowLists.NCASTCELL;
        Entities.CellCenteredSolver = 1;
        s.PlungerCount = 1;
        s.AnalysisRunMode = 3;
        // A constant speed of 10 cm/s: 0.13 cm per step.
        FlowSet.TimeStep = 0.013f;
        PlungerSettings settings;
        settings.Speed = Table(0, {10.0f}, {0.0f});
        p.PLUNGER_STARTED = 1, p.PLUNGER_START_TIME = -1.0f;
        AdoptPlungerSetUp(settings);
        // The channel inside the piston as the channel reader leaves it: stage 1 a distance
        // table measured from the end the piston carries, stage 2 a constant coefficient.
        ChannelRecord ch;
        ch.Entity = 4, ch.Stages = 2;
        ch.Kind = {0, 4, 3};
        ch.StageTables.assign(3, PropertyTable{});
        ch.StageTables[1] = Table(6, {0.1f, 0.2f}, {0.0f, 5.0f});
        for (int a = 0; a < 3; ++a) ch.Direction[a].assign(3, 0.0f);
        ch.Direction[axis][1] = plus ? 1.0f : -1.0f;
        ch.Direction[(axis + 1) % 3][1] = 1.0f;
        ch.Direction[(axis + 2) % 3][1] = -1.0f;
        for (std::vector<float>& v : ch.Work) v.assign(3, -7.0f);
        channels = {ChannelRecord{}, ch};
        PlungerMotion.Channels = &channels;
        PlungerMotion.ChannelCount = 1;
    }
    ~Sleeve() {
        PlungerMotion = PlungerMotionState{};
        Proc = ProcessStepState{};
        Entities = EntityState{};
    }

    static PropertyTable Table(int kind, std::vector<float> y, std::vector<float> x) {
        PropertyTable t;
        t.dependency = kind;
        t.count = int(y.size());
        t.x = {-1e-10f}, t.y = {y.front()};
        t.x.insert(t.x.end(), x.begin(), x.end()), t.y.insert(t.y.end(), y.begin(), y.end());
        t.x.push_back(1e10f), t.y.push_back(y.back());
        return t;
    }
    // Grid index along the axis of push position q.
    int A(int q) const { return plus ? 1 + q : L + 2 - q; }
    int I(int q, int u, int) const { return axis == 0 ? A(q) : u; }
    int J(int q, int u, int v) const { return axis == 1 ? A(q) : (axis == 0 ? u : v); }
    int K(int q, int, int v) const { return axis == 2 ? A(q) : v; }
    int At(int q, int u, int v) const { return Node(I(q, u, v), J(q, u, v), K(q, u, v)); }
    int Stride() const { return axis == 0 ? 1 : (axis == 1 ? imax : imax * jmax); }

    void Steps(int n) {
        for (int s = 0; s < n; ++s) {
            Proc.SimTime += FlowSet.TimeStep;
            PlungerStep();
        }
    }
    // Melt as the balance counts it: the covered part of each front cell is not melt.
    double Melt() const {
        double m = 0.0;
        for (int n = 1; n <= ngrid; ++n)
            m += double(F[size_t(n)]) * cellVol[size_t(n)];
        const PlungerFaceState& p = Fill.Plunger;
        for (int r = 1; r <= p.NPLUNGERFACE; ++r) {
            const int o = p.PlungerFaceAxis[size_t(r)];
            const int n = p.PlungerFaceBase[size_t(r)] + (axis == 0 ? o : Stride() * (o - 1));
            m -= double(F[size_t(n)]) * p.PlungerFaceCover[size_t(r)] * p.PlungerFaceArea[size_t(r)];
        }
        return m;
    }
};

// Cumulative length along the push direction to the end of cell q.
float EndOf(int q) {
    float s = 0.0f;
    for (int i = 1; i <= q; ++i)
        s += kWidth[i];
    return s;
}

TEST(PlungerMove, SixDirectionsMoveCellsVolumesAndChannelConsistently) {
    const int steps = 17; // stroke 2.21: the front passes q = 4, 5; the centre rear hands back q = 3..5
    for (int dir = 1; dir <= 6; ++dir) {
        SCOPED_TRACE(dir);
        Sleeve b(dir);
        ASSERT_EQ(Fill.Plunger.NPLUNGERFACE, 9);
        ASSERT_EQ(Fill.Plunger.NPISTONCHANNEL, 1);
        const double melt0 = b.Melt();
        b.Steps(steps);
        const float stroke = Proc.PistonStroke;
        EXPECT_NEAR(stroke, steps * 0.13f, 1e-5f);
        // A stroke displaces stroke x piston area (nine columns of 1 cm2).
        double area = 0.0;
        for (int r = 1; r <= 9; ++r)
            area += Fill.Plunger.PlungerFaceArea[size_t(r)];
        EXPECT_NEAR(area, 9.0, 1e-6);
        EXPECT_NEAR(melt0 - b.Melt(), double(stroke) * area, 1e-3);
        const float front = EndOf(3) + stroke, rear = EndOf(2) + stroke;
        const float sv = b.plus ? 10.0f : -10.0f;
        float* const vel[3] = {b.U.data(), b.V.data(), b.W.data()};
        for (int u = 2; u <= 4; ++u)
            for (int v = 2; v <= 4; ++v) {
                const bool centre = u == 3 && v == 3;
                for (int q = 1; q <= L; ++q) {
                    SCOPED_TRACE(testing::Message() << "u " << u << " v " << v << " q " << q);
                    const int n = b.At(q, u, v);
                    // The piston's own last cell is crossed in the first step.
                    const bool crossed = q == 3 || (q >= 4 && EndOf(q) <= front);
                    const bool handedBack = centre && q >= 3 && EndOf(q - 1) + 0.5f * kWidth[q] <= rear;
                    const int entity = (centre && q <= 2) || handedBack ? 4 : (q <= 3 || crossed ? 2 : 1);
                    EXPECT_EQ(b.entityOfNode[size_t(n)], entity);
                    EXPECT_EQ(b.cellState[size_t(n)], crossed ? -5 : (q <= 2 ? -1 : 1));
                    EXPECT_FLOAT_EQ(b.F[size_t(n)], q <= 3 || crossed ? 0.0f : 1.0f);
                    const float t =
                        centre && (q <= 3 || crossed) ? kChannelT : (q <= 3 || crossed ? kPistonT : kMeltT);
                    EXPECT_FLOAT_EQ(b.temp[size_t(n)], t);
                    EXPECT_FLOAT_EQ(b.heat[size_t(n)], b.rhocp[size_t(n)] * b.temp[size_t(n)]);
                    if (handedBack || crossed) {
                        EXPECT_EQ(b.wet[size_t(n)], handedBack ? 5 : 4);
                    }
                    if (crossed) {
                        // The last crossed cell pushes along the axis, the ones behind it are
                        // at rest; none keeps a side velocity.
                        const float* cc[3] = {b.uc.data(), b.vc.data(), b.wc.data()};
                        EXPECT_EQ(cc[b.axis][n], q == 5 ? sv : 0.0f);
                        for (int a = 1; a <= 2; ++a) {
                            EXPECT_EQ(vel[(b.axis + a) % 3][n], 0.0f);
                            EXPECT_EQ(cc[(b.axis + a) % 3][n], 0.0f);
                        }
                    }
                }
                // The face between the piston and the melt moves at the piston speed.
                const int q6 = b.At(6, u, v);
                EXPECT_EQ(vel[b.axis][b.plus ? q6 - b.Stride() : q6], sv);
                EXPECT_EQ(Fill.Plunger.PlungerFaceAxis[1], b.A(6));
            }
        // Lists: 27 open melt cells remain.
        EXPECT_EQ(FlowLists.CastCellCount, 27);
        EXPECT_EQ(FlowLists.FluidCellCount, 27);
        int walls = 0;
        for (int n = 1; n <= b.ngrid; ++n) {
            const int i = (n - 1) % b.imax + 1, j = (n - 1) / b.imax % b.jmax + 1,
                      k = (n - 1) / (b.imax * b.jmax) + 1;
            if (i < 2 || j < 2 || k < 2 || i >= b.imax || j >= b.jmax || k >= b.kmax ||
                b.cellState[size_t(n)] >= 0)
                continue;
            bool open = false;
            for (int s : {1, b.imax, b.imax * b.jmax})
                open = open || b.cellState[size_t(n + s)] >= 0 || b.cellState[size_t(n - s)] >= 0;
            walls += open;
        }
        EXPECT_EQ(FlowLists.WallCellCount, walls);
        // The channel end sits on the box of the channel's nodes.
        int lo[3] = {1 << 20, 1 << 20, 1 << 20}, hi[3] = {0, 0, 0};
        for (int q = 1; q <= L; ++q) {
            const int n = b.At(q, 3, 3);
            if (b.entityOfNode[size_t(n)] != 4) continue;
            const int idx[3] = {b.I(q, 3, 3), b.J(q, 3, 3), b.K(q, 3, 3)};
            for (int a = 0; a < 3; ++a)
                lo[a] = std::min(lo[a], idx[a]), hi[a] = std::max(hi[a], idx[a]);
        }
        // The heat stage measures the channel's distance table from there; the constant stage
        // has no end to move.
        const ChannelRecord& ch = b.channels[1];
        const float* faces[3] = {b.xf.data(), b.yf.data(), b.zf.data()};
        for (int a = 0; a < 3; ++a) {
            const bool up = ch.Direction[a][1] > 0.0f;
            const int want = up ? lo[a] : hi[a];
            EXPECT_EQ(ch.Work[3 + a][1], float(want)) << "axis " << a;
            EXPECT_EQ(ch.Work[a][1], up ? faces[a][want - 1] : faces[a][want]) << "axis " << a;
            EXPECT_EQ(ch.Work[a][2], -7.0f);
            EXPECT_EQ(ch.Work[3 + a][2], -7.0f);
        }
    }
}

TEST(PlungerMove, SpeedTableScansUpperBreakpoints) {
    // Kind 6 (stroke): 10 cm/s up to 1 cm, 30 cm/s at 2 cm. The row with b(i-1) < x <= b(i).
    struct Case {
        float stroke;
        float speed;
        bool found;
    } cases[] = {
        {0.0f, 10.0f, true},    // first interval, the lower guard below it
        {1.0f, 10.0f, true},    // exactly on a breakpoint: the row ending there
        {1.5f, 20.0f, true},    // interpolated
        {2.0f, 30.0f, true},    // the last breakpoint
        {5.0f, 30.0f, true},    // beyond: the upper guard repeats the last speed
        {-1e-10f, 0.0f, false}, // on the lower guard: no row
    };
    PlungerMotion = PlungerMotionState{};
    PlungerMotion.PistonTable = Sleeve::Table(6, {10.0f, 30.0f}, {1.0f, 2.0f});
    for (const Case& c : cases) {
        float v = -1.0f;
        EXPECT_EQ(PistonSpeedAt(c.stroke, &v), c.found) << c.stroke;
        if (c.found) {
            EXPECT_NEAR(v, c.speed, 1e-4f) << c.stroke;
        }
    }
    // A stroke that matches no row does not move the piston; the next speed falls back to it.
    Sleeve b(1);
    PlungerMotion.PistonTable = Sleeve::Table(0, {10.0f, 30.0f}, {1.0f, 2.0f});
    Proc.SimTime = -1.0; // below the time table's guard
    PlungerMove();
    EXPECT_EQ(PlungerMotion.PistonStepTravel, 0.0f);
    EXPECT_EQ(PlungerMotion.PistonNextSpeed, 0.0f);
    Proc.SimTime = 1.0;
    PlungerMove(); // next key 1.013 s
    EXPECT_NEAR(PlungerMotion.PistonStepTravel, 0.13f, 1e-6f);
    EXPECT_NEAR(PlungerMotion.PistonNextSpeed, 10.0f + 0.013f * 20.0f, 1e-3f);
}

TEST(PlungerMove, TravelWithinACellAndBeyondOne) {
    Sleeve b(1);
    PlungerFaceState& p = Fill.Plunger;
    FlowLists.FluidCellCount = -7; // a rebuild would overwrite it
    // The first step crosses out of the last piston cell (its travel is its full width).
    PlungerMove();
    ASSERT_EQ(p.PlungerFaceAxis[1], b.A(4));
    FlowLists.FluidCellCount = -7;
    b.U[size_t(b.At(4, 2, 2) - 1)] = 0.0f;
    // 0.13 cm into a 0.9 cm cell: no column moves, the face velocity is still written.
    PlungerMove();
    EXPECT_EQ(p.PlungerFaceAxis[1], b.A(4));
    EXPECT_NEAR(p.PlungerFaceCover[1], 0.26f, 1e-6f);
    EXPECT_EQ(b.U[size_t(b.At(4, 2, 2) - 1)], 10.0f);
    EXPECT_EQ(FlowLists.FluidCellCount, -7);
    // 2 cm in one step: one cell only, the surplus waits in the column.
    PlungerMotion.PistonTable = Sleeve::Table(0, {2.0f / 0.013f}, {0.0f});
    PlungerMove();
    EXPECT_EQ(p.PlungerFaceAxis[1], b.A(5));
    EXPECT_NEAR(p.PlungerFaceCover[1], 0.26f + 2.0f - 0.9f, 1e-5f);
    EXPECT_EQ(b.cellState[size_t(b.At(4, 2, 2))], -5);
    EXPECT_EQ(b.cellState[size_t(b.At(5, 2, 2))], 1);
    EXPECT_EQ(FlowLists.FluidCellCount, 9 * 4);
}

TEST(PlungerMove, AStrokeLongerThanTheMeshStopsAtItsEnd) {
    Sleeve b(2);
    b.Steps(80); // 10.4 cm through a 6.3 cm mesh
    for (int r = 1; r <= 9; ++r)
        EXPECT_EQ(Fill.Plunger.PlungerFaceAxis[size_t(r)], 1);
    EXPECT_EQ(PlungerMotion.PistonRearIndex[1], 1);
    for (int u = 2; u <= 4; ++u)
        for (int v = 2; v <= 4; ++v) {
            EXPECT_EQ(b.cellState[size_t(b.At(L, u, v))], -5);
            EXPECT_EQ(b.cellState[size_t(b.Node(1, u, v))], -1); // the ghost layer is left alone
        }
    // Without a speed table the piston cannot move: the run ends naming it.
    PlungerMotion.PistonTable = PropertyTable{};
    EXPECT_THROW(PlungerMove(), RunFault);
}

TEST(PlungerStep, StrokeClippedThenFillingEndsThreeStrokeDurationsLater) {
    struct Case {
        float fillingRate;
        bool ends;
    } cases[] = {{0.95f, true}, {1.0f, false}};
    for (const Case& c : cases) {
        Sleeve b(1);
        PlungerMotionState& m = PlungerMotion;
        Fill.Plunger.PLUNGER_MAX_STROKE = 0.3f;
        m.PlungerStartTime = 0.0f;
        Proc.FillingRate = c.fillingRate;
        b.Steps(2); // 0.13, 0.26
        EXPECT_EQ(m.PistonMoving, 1);
        b.Steps(1); // 0.39 would overshoot: clipped
        EXPECT_FLOAT_EQ(Proc.PistonStroke, 0.3f);
        EXPECT_NEAR(m.PistonStepTravel, 0.04f, 1e-6f);
        EXPECT_EQ(m.PistonMoving, 1);
        b.Steps(1); // complete at t1 = 0.052 after the start at 0
        EXPECT_EQ(m.PistonMoving, 0);
        EXPECT_EQ(Fill.Plunger.PLUNGER_MOVING, 0);
        EXPECT_FLOAT_EQ(Fill.Plunger.PLUNGER_STROKE, 0.3f);
        EXPECT_EQ(Piston.Moving, 0);
        EXPECT_FLOAT_EQ(Proc.PistonStroke, 0.3f);
        if (!c.ends) {
            EXPECT_EQ(m.PlungerEndTime, 0.0f);
            b.Steps(40);
            EXPECT_EQ(Proc.FillingFinished, 0);
            continue;
        }
        EXPECT_NEAR(m.PlungerEndTime, 0.052f + 3.0f * 0.052f, 1e-6f);
        b.Steps(11); // t = 0.195 < 0.208
        EXPECT_EQ(Proc.FillingFinished, 0);
        b.Steps(1); // t = 0.208: not yet past the end time
        EXPECT_EQ(Proc.FillingFinished, 0);
        b.Steps(1);
        EXPECT_EQ(Proc.FillingFinished, 1);
    }
}

TEST(PlungerStep, FullSleeveClosesItsGatesAndEmptiesGateEntities) {
    Sleeve b(1);
    PlungerMotionState& m = PlungerMotion;
    m.PlungerStarted = 0;
    Fill.Plunger.PLUNGER_HOLD = 0.25f;
    // A gate on the x-min face over rows 2..3 and columns 2..4 (interior numbers 1..2, 1..3)
    // feeding the sleeve, and a gate entity (entity 3) of two cells beside it.
    std::vector<float> rec = {0, 1, 1, 1, 2, 3};
    std::vector<FlowGate> gates(2);
    gates[1].Record = rec.data();
    GateFlow.GateCount = 1, GateFlow.Gates = gates.data();
    for (int k = 2; k <= 4; ++k)
        for (int j = 2; j <= 4; ++j)
            b.fcXm[size_t(j + b.jmax * (k - 1))] = 4;
    Fill.Entities[1].ContactNeighbour = {-1}, Fill.Entities[1].ContactGate = {1};
    const int g1 = b.Node(b.imax - 1, 2, 2), g2 = b.Node(b.imax - 1, 3, 2);
    for (int n : {g1, g2})
        b.entityOfNode[size_t(n)] = 3, b.F[size_t(n)] = b.fold[size_t(n)] = 1.0f, b.flag[size_t(n)] = 0;
    Fill.Entities[3].Nodes = {g1, g2};
    Fill.VolumeGates.push_back(VolumeGateCells{{g1, g2}, 0, 3});
    GateSetup.VolGateInflowOn = {0, 1};
    const float target = 0.9f * Fill.Entities[1].Volume;
    // Not full yet: nothing happens.
    Proc.PouredVolume = 0.5f * target;
    Proc.SimTime = 1.0;
    PlungerStep();
    EXPECT_EQ(m.PlungerStarted, 0);
    EXPECT_EQ(b.fcXm[size_t(3 + b.jmax * 2)], 4);
    // Full: the poured volume is held at the target and the piston waits the holding time.
    Proc.PouredVolume = 1.2f * target;
    PlungerStep();
    EXPECT_EQ(Proc.PouredVolume, target);
    EXPECT_EQ(Balance.POURED_VOLUME, target);
    EXPECT_EQ(m.PlungerStarted, 1);
    EXPECT_FLOAT_EQ(m.PlungerStartTime, 1.25f);
    // The inlet's own words follow.
    EXPECT_EQ(Fill.Plunger.PLUNGER_STARTED, 1);
    EXPECT_FLOAT_EQ(Fill.Plunger.PLUNGER_START_TIME, 1.25f);
    EXPECT_EQ(gates[1].Open, 0);
    for (int k = 2; k <= 4; ++k)
        for (int j = 2; j <= 4; ++j)
            EXPECT_EQ(b.fcXm[size_t(j + b.jmax * (k - 1))], (j <= 3 ? 0 : 4)) << j << " " << k;
    for (int n : {g1, g2}) {
        EXPECT_EQ(b.F[size_t(n)], 0.0f);
        EXPECT_EQ(b.fold[size_t(n)], 0.0f);
        EXPECT_EQ(b.flag[size_t(n)], 8);
        EXPECT_EQ(b.U[size_t(n)], 0.0f);
        EXPECT_EQ(b.U[size_t(n - 1)], 0.0f);
        EXPECT_EQ(b.uc[size_t(n)], 0.0f);
    }
    EXPECT_EQ(GateSetup.VolGateInflowOn[1], 0);
    // Holding: the piston does not move before its start time, and the poured volume stays.
    Proc.PouredVolume = 2.0f * target;
    Proc.SimTime = 1.2;
    PlungerStep();
    EXPECT_EQ(Proc.PistonStroke, 0.0f);
    EXPECT_EQ(Proc.PouredVolume, target);
    Proc.SimTime = 1.3;
    PlungerStep();
    EXPECT_NEAR(Proc.PistonStroke, 0.13f, 1e-6f);
    GateFlow = GateFlowState{};
    GateSetup = GateSetupState{};
}

TEST(PlungerChnlMove, RearFaceHandsBackAtHalfACellOnce) {
    Sleeve b(1);
    PlungerMotionState& m = PlungerMotion;
    const int n3 = b.At(3, 3, 3);
    // First step: the rear face leaves the channel's own last cell (q = 2) without a hand-back.
    m.PistonStepTravel = 0.0f;
    PlungerChnlMove();
    EXPECT_EQ(m.PistonRearIndex[1], b.A(3));
    EXPECT_EQ(m.PistonRearTravel[1], 0.0f);
    // q = 3 is 0.6 cm wide: 0.25 cm is short of half, 0.3 cm is half.
    m.PistonStepTravel = 0.25f;
    PlungerChnlMove();
    EXPECT_EQ(b.entityOfNode[size_t(n3)], 2);
    m.PistonStepTravel = 0.05f;
    PlungerChnlMove();
    EXPECT_EQ(b.entityOfNode[size_t(n3)], 4);
    EXPECT_EQ(b.wet[size_t(n3)], 5);
    EXPECT_EQ(b.temp[size_t(n3)], kChannelT);
    EXPECT_EQ(m.PistonRearIndex[1], b.A(3)); // handed back before the column advances
    // A node no longer the piston's is left alone.
    b.temp[size_t(n3)] = 33.0f;
    m.PistonStepTravel = 0.1f;
    PlungerChnlMove();
    EXPECT_EQ(b.temp[size_t(n3)], 33.0f);
    EXPECT_EQ(b.entityOfNode[size_t(n3)], 4);
}

TEST(PlungerChnlMove, ChannelsNotMovingWithThePistonKeepTheirEnds) {
    Sleeve b(3);
    PlungerMotionState& m = PlungerMotion;
    Fill.Plunger.PistonChannelEntity[4] = 0;
    m.PistonStepTravel = 0.7f;
    PlungerChnlMove();
    PlungerChnlMove();
    EXPECT_NE(m.PistonRearIndex[1], b.A(2)); // the rear face moved
    for (const std::vector<float>& v : b.channels[1].Work) EXPECT_EQ(v[1], -7.0f);
}

TEST(PlungerMove, OneAndEightThreadsGiveTheSameBits) {
    const int saved = omp_get_max_threads();
    const auto run = [saved](int dir, int threads) {
        omp_set_num_threads(threads);
        Sleeve b(dir);
        b.Steps(25);
        omp_set_num_threads(saved);
        std::vector<std::vector<float>> out = {b.F,    b.fold, b.U,     b.V,  b.W,  b.P,
                                               b.temp, b.heat, b.rhocp, b.uc, b.vc, b.wc};
        out.emplace_back(b.cellState.begin(), b.cellState.end());
        out.emplace_back(b.entityOfNode.begin(), b.entityOfNode.end());
        out.emplace_back(b.wet.begin(), b.wet.end());
        out.emplace_back(Fill.Plunger.PlungerFaceCover);
        out.emplace_back(Fill.Plunger.PlungerFaceAxis.begin(), Fill.Plunger.PlungerFaceAxis.end());
        return out;
    };
    for (int dir : {2, 5}) {
        const auto one = run(dir, 1), eight = run(dir, 8);
        ASSERT_EQ(one.size(), eight.size());
        for (size_t a = 0; a < one.size(); ++a) {
            ASSERT_EQ(one[a].size(), eight[a].size());
            EXPECT_EQ(std::memcmp(one[a].data(), eight[a].data(), one[a].size() * sizeof(float)), 0)
                << dir << " " << a;
        }
    }
}

// The inlet set-up in mode 1 half fills a sleeve (i 4..9 over 3 x 3, piston i 2..3, gravity
// -z) and starts the piston after its holding time: the motion takes that state over.
TEST(PlungerStep, TakesOverTheInletSetUpAndDisplacesTheMeltItMeets) {
    FillBox box(8, 3, 3);
    Proc = ProcessStepState{};
    Entities = EntityState{};
    PlungerMotion = PlungerMotionState{};
    box.entityMaterial = {0, 1, 2, 2, 1, 3};
    box.entityType = {0, 0, 0, 16, 4, 0};
    box.Bind();
    box.BindFill();
    Filling = FillingState{};
    Balance = BalanceState{};
    Filling.TREF = -273.0f;
    Proc.Gravity[2] = -981.0f;
    Fill.Entities.assign(6, EntityRecord{});
    Fill.EntityDensity = {0, 7, 0, 0, 7, 0};
    for (int k = 2; k <= 4; ++k)
        for (int j = 2; j <= 4; ++j)
            for (int i = 2; i <= 9; ++i) {
                if (i <= 3) {
                    box.Close(i, j, k, 5);
                } else {
                    box.entityOfNode[size_t(box.Node(i, j, k))] = 4;
                    Fill.Entities[4].Nodes.push_back(box.Node(i, j, k));
                }
            }
    Fill.Entities[4].Volume = 54.0f;
    PlungerFaceState& p = Fill.Plunger;
    p.NPLUNGER = 1, p.PLUNGER_SLEEVE = 4, p.PLUNGER_PISTON = 5, p.PLUNGER_MODE = 1;
    p.PLUNGER_FILLRATE = 0.5f, p.PLUNGER_TMELT = 953.0f, p.PLUNGER_HOLD = 0.2f, p.PLUNGER_VX = 1.0f;
    p.PLUNGER_MAX_STROKE = 3.0f;
    box.Relist();
    std::vector<int16_t> fullI = box.castI, fullJ = box.castJ, fullK = box.castK;
    ProcessStepState& s = Proc;
    s.IMAX = box.imax, s.JMAX = box.jmax, s.KMAX = box.kmax, s.IJMAX = box.imax * box.jmax;
    s.NGRID = s.NCELL = box.ngrid;
    s.CellState = box.cellState.data(), s.GridToCell = box.gridToCell.data();
    s.EntityOfNode = box.entityOfNode.data(), s.EntityMaterial = box.entityMaterial.data();
    s.CastListI = fullI.data(), s.CastListJ = fullJ.data(), s.CastListK = fullK.data();
    s.OpenCastI = box.openI.data(), s.OpenCastJ = box.openJ.data(), s.OpenCastK = box.openK.data();
    s.NCASTCELL = s.NCASTCELLEXT = Entities.NCASTCELLMIN = FlowLists.NCASTCELL;
    s.PlungerCount = 1;
    InitPlungerInlet();
    PlungerSettings settings;
    settings.Speed = Sleeve::Table(0, {10.0f}, {0.0f});
    AdoptPlungerSetUp(settings);
    EXPECT_EQ(PlungerMotion.PlungerStarted, 1);
    EXPECT_FLOAT_EQ(PlungerMotion.PlungerStartTime, 0.2f);
    s.PouredVolume = Balance.POURED_VOLUME;
    // Melt as the balance counts it, and the fill of each column (layer k = 2 full, 3 half).
    const auto melt = [&] {
        double m = 0.0;
        for (int n = 1; n <= box.ngrid; ++n)
            m += double(box.F[size_t(n)]) * box.cellVol[size_t(n)];
        for (int r = 1; r <= p.NPLUNGERFACE; ++r) {
            const int n = p.PlungerFaceBase[size_t(r)] + p.PlungerFaceAxis[size_t(r)];
            m -= double(box.F[size_t(n)]) * p.PlungerFaceCover[size_t(r)] * p.PlungerFaceArea[size_t(r)];
        }
        return m;
    };
    double front = 0.0; // melt per cm of stroke
    for (int r = 1; r <= p.NPLUNGERFACE; ++r)
        front += double(box.F[size_t(p.PlungerFaceBase[size_t(r)] + 4)]) * p.PlungerFaceArea[size_t(r)];
    EXPECT_NEAR(front, 4.5, 1e-4);
    const double melt0 = melt();
    FlowSet.TimeStep = 0.01f;
    for (int step = 1; step <= 30; ++step) {
        s.SimTime = 0.01 * step;
        PlungerStep();
        if (s.SimTime <= 0.2) {
            EXPECT_EQ(s.PistonStroke, 0.0f) << "holding at " << s.SimTime;
        }
    }
    EXPECT_NEAR(s.PistonStroke, 1.0f, 1e-5f); // ten steps of 0.1 cm after the holding time
    EXPECT_NEAR(melt0 - melt(), 4.5 * s.PistonStroke, 1e-3);
    EXPECT_EQ(box.cellState[size_t(box.Node(4, 3, 2))], -5);
    EXPECT_EQ(box.cellState[size_t(box.Node(5, 3, 2))], 1);
    Filling = FillingState{};
    Balance = BalanceState{};
    Proc = ProcessStepState{};
    PlungerMotion = PlungerMotionState{};
}

TEST(SpecialModuleFirst, MovesThePistonWithoutAHook) {
    Sleeve b(4);
    SpecialModule_First(); // no hook filled: the piston's own step runs
    EXPECT_NEAR(Proc.PistonStroke, 0.13f, 1e-6f);
    EXPECT_EQ(Piston.Moving, 1);
}

} // namespace
