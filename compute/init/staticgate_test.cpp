#include "compute/init/processconditions.h"
#include "compute/state/fieldstore.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace tn::compute;

namespace {

// A row of `len` interior nodes along x (j = k = 2) with a ghost layer; every node its own
// flow cell. Entities: 0 air, 1 cast, 2 mould (not cast), 3 gate entity (cast).
struct Row {
    std::vector<int16_t> state, li, lj, lk;
    std::vector<int32_t> g2c, entity, work, tag;
    std::vector<float> f, fold, cx, cy, cz;
    int32_t material[4] = {0, 1, 0, 1};

    explicit Row(int len) {
        Proc = ProcessStepState{};
        Centrifugal = CentrifugalState{};
        Proc.IMAX = len + 2, Proc.JMAX = 3, Proc.KMAX = 3, Proc.IJMAX = Proc.IMAX * 3;
        Proc.NGRID = Proc.NCELL = Proc.IJMAX * 3;
        const int ng = Proc.NGRID;
        state.assign(ng + 1, -1), g2c.resize(ng + 1), entity.assign(ng + 1, 0);
        std::iota(g2c.begin(), g2c.end(), 0);
        work.assign(ng + 1, 0), tag.assign(ng + 1, 0), f.assign(ng + 1, 0.0f), fold.assign(ng + 1, 0.0f);
        li = lj = lk = std::vector<int16_t>(ng + 1, 0);
        int m = 0;
        for (int i = 2; i <= len + 1; ++i) {
            state[node(i)] = 1, entity[node(i)] = 1;
            ++m, li[m] = static_cast<int16_t>(i), lj[m] = 2, lk[m] = 2;
        }
        Proc.NCASTCELL = m;
        for (int i = 0; i < Proc.IMAX; ++i) cx.push_back(i - 1.5f); // centre of node i at i - 1.5 cm
        cy.assign(4, 0.5f), cz.assign(4, 0.5f);
        Proc.CellState = state.data(), Proc.GridToCell = g2c.data();
        Proc.EntityOfNode = entity.data(), Proc.EntityMaterial = material;
        Proc.CastListI = li.data(), Proc.CastListJ = lj.data(), Proc.CastListK = lk.data();
        Centrifugal.CellCentreX = cx.data(), Centrifugal.CellCentreY = cy.data(), Centrifugal.CellCentreZ = cz.data();
        Centrifugal.RotatingEntityFlag.assign(4, 0);
        FluidFraction = f.data(), FluidFractionOld = fold.data(), WorkIndexList = work.data(), CellTag = tag.data();
    }
    int node(int i) const { return i + Proc.IMAX + Proc.IJMAX; }
    std::vector<int> Marked() const {
        std::vector<int> out;
        for (int i = 1; i <= Proc.IMAX; ++i)
            if (Centrifugal.GateStreamMask[node(i)]) out.push_back(i);
        return out;
    }
};

TEST(StreamMask, GateRunsStopBeforeTheLastCastNode) {
    struct Case {
        int ghostState;
        std::vector<int> marked;
    } cases[] = {{4, {2, 3, 4}}, {-1, {}}};
    for (const Case& c : cases) {
        Row r(7);
        r.state[r.node(1)] = static_cast<int16_t>(c.ghostState);
        r.entity[r.node(6)] = 2; // mould at i = 6: the walk ends at 4, the node before the last cast one
        Proc.Gates = {InflowFace{}, InflowFace{1, 1, 1, 1, 1}};
        BuildGateStreamMask();
        EXPECT_EQ(r.Marked(), c.marked);
    }
}

TEST(StreamMask, StaticStreamsFollowMeltFromTheGateEntity) {
    struct Case {
        const char* name;
        int rotatingAt;   // node whose entity rotates (0 none)
        int meltAt;       // cell that held melt at the start (0 none)
        bool feed;        // the gate entity holds melt
        std::vector<int> marked;
    } cases[] = {
        {"stream", 0, 0, true, {3, 4, 5, 6, 7, 8, 9}},
        {"no melt in the gate entity", 0, 0, false, {}},
        {"held melt before", 0, 4, true, {3}},
        {"next to a rotating entity", 7, 0, true, {3, 4, 5}},
    };
    for (const Case& c : cases) {
        Row r(8);
        r.state[r.node(2)] = -4, r.entity[r.node(2)] = 3; // the gate entity's cell
        r.f[r.node(2)] = c.feed ? 1.0f : 0.0f;
        if (c.meltAt) r.fold[r.node(c.meltAt)] = 0.5f;
        if (c.rotatingAt) {
            r.entity[r.node(c.rotatingAt)] = 2;
            r.state[r.node(c.rotatingAt)] = -1;
            Centrifugal.RotatingEntityFlag[2] = 1;
        }
        Proc.StaticGateOn = 1;
        Centrifugal.Gates.resize(2);
        Centrifugal.Gates[1].Origin[0] = 0.5f, Centrifugal.Gates[1].Origin[1] = 0.5f, Centrifugal.Gates[1].Origin[2] = 0.5f;
        Centrifugal.Gates[1].Direction[0] = 1.0f;
        Centrifugal.Gates[1].Radius = 0.2f;
        Centrifugal.Gates[1].Static = 1;
        // every cell 3..9 lies on the gate axis (distance 0, where rounding must not lose it)
        BuildGateStreamMask();
        EXPECT_EQ(r.Marked(), c.marked) << c.name;
    }
}

TEST(StreamMask, NoGateEntityClearsEveryCell) {
    Row r(4);
    Proc.StaticGateOn = 1;
    BuildGateStreamMask();
    Centrifugal.GateStreamMask[r.node(3)] = 1;
    SetSGProtectGate();
    EXPECT_TRUE(r.Marked().empty());
}

} // namespace
