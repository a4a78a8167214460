#include "compute/flow/flow.h"
#include "compute/flow/flowstage.h"
#include "compute/flow/flowstage_test.h"
#include "compute/state/teamsize.h"
#include "compute/state/runfault.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <map>
#include <vector>

using namespace tn::compute;
using tn::compute::testkit::StageBox;

namespace {

// A full box whose x-min ghost layer is mould (entity 2), with a core column and a solid
// pattern from a fixed pseudo-random sequence.
struct SolidBox : StageBox {
    SolidBox(unsigned seed, float fill = 1.0f) : StageBox(7, 6, 5) {
        for (int k = 1; k <= kmax; ++k)
            for (int j = 1; j <= jmax; ++j) entityOfNode[Node(1, j, k)] = 2;
        for (int k = 2; k < kmax; ++k) Close(5, 4, k);  // core column
        unsigned r = seed;
        for (int n = 1; n <= ngrid; ++n) {
            r = r * 1103515245u + 12345u;
            if (entityOfNode[n] != 1) continue;
            F[n] = fill;
            solid[n] = (r >> 16) % 100 < 55 ? 0.9f : 0.1f;
            U[n] = V[n] = W[n] = 1.0f;
        }
        RebuildLists();
    }
    bool Mould(int n) const { return entityMaterial[entityOfNode[n]] != 0 && entityMaterial[entityOfNode[n]] != 1; }
};

// Solid cells joined to the mould or a core through solid cells, by repeated relaxation over
// the grid (a different walk from the solver's queue): component id = smallest node in it.
std::vector<int> AttachedComponents(const SolidBox& b) {
    std::vector<int> comp(b.ngrid + 1, 0);
    const int step[6] = {1, -1, b.imax, -b.imax, b.imax * b.jmax, -b.imax * b.jmax};
    auto solid = [&](int n) { return b.entityOfNode[n] == 1 && b.solid[n] >= 0.7f && b.F[n] >= 1e-4f; };
    for (int n = 1; n <= b.ngrid; ++n)
        if (solid(n)) comp[n] = n;
    for (bool changed = true; changed;) {
        changed = false;
        for (int n = 1; n <= b.ngrid; ++n)
            if (comp[n])
                for (int s : step)
                    if (n + s >= 1 && n + s <= b.ngrid && comp[n + s] && comp[n + s] < comp[n]) {
                        comp[n] = comp[n + s];
                        changed = true;
                    }
    }
    std::map<int, bool> attached;
    for (int n = 1; n <= b.ngrid; ++n)
        if (comp[n])
            for (int s : step)
                if (n + s >= 1 && n + s <= b.ngrid && b.Mould(n + s)) attached[comp[n]] = true;
    for (int n = 1; n <= b.ngrid; ++n)
        if (comp[n] && !attached[comp[n]]) comp[n] = 0;
    return comp;
}

TEST(SetBetanCavity, LabelsMatchASixConnectedFloodFill) {
    const ScopedTeamMinCells team(0);  // a small box, through the team all the same
    for (unsigned seed : {1u, 7u, 42u, 1234u}) {
        SCOPED_TRACE(seed);
        for (int threads : {1, 8}) {
            omp_set_num_threads(threads);
            SolidBox box(seed);
            FlowSet.Filled = 1;
            SetBetanCavity();
            const std::vector<int> comp = AttachedComponents(box);
            std::map<int, int> labelOf;
            int attached = 0;
            for (int n = 1; n <= box.ngrid; ++n) {
                if (box.entityOfNode[n] != 1) continue;
                EXPECT_EQ(box.tag[n] > 0, comp[n] != 0) << n;
                EXPECT_EQ(box.cellState[n], comp[n] ? -2 : 1) << n;
                if (comp[n]) {
                    ++attached;
                    EXPECT_EQ(box.P[n], 0.0f);
                    auto [it, fresh] = labelOf.emplace(comp[n], box.tag[n]);
                    EXPECT_EQ(it->second, box.tag[n]);  // one label per region
                }
            }
            EXPECT_GT(attached, 0);
            std::map<int, int> regionOf;  // and one region per label
            for (auto [c, l] : labelOf) EXPECT_TRUE(regionOf.emplace(l, c).second);
            // The open list holds the open cells in list order; closed cells lost their faces.
            int count = 0;
            for (int l = 1; l <= FlowLists.NCASTCELL; ++l) {
                const int n = box.Node(box.castI[l], box.castJ[l], box.castK[l]);
                if (box.cellState[n] >= 0) {
                    ++count;
                    EXPECT_EQ(box.Node(box.openI[count], box.openJ[count], box.openK[count]), n);
                } else {
                    EXPECT_EQ(box.U[n], 0.0f);
                    EXPECT_EQ(box.W[n - box.imax * box.jmax], 0.0f);
                }
            }
            EXPECT_EQ(FlowLists.CastCellCount, count);
        }
    }
    omp_set_num_threads(2);
}

TEST(SetBetanCavity, ThresholdGateEntitiesAndStoppers) {
    SolidBox box(3, 0.99f);  // solid and attached, but not full while filling
    box.entityOfNode[box.Node(2, 2, 2)] = 3;  // a gate entity (type 16) of cast material
    box.entityMaterial[3] = 1;
    box.solid[box.Node(2, 2, 2)] = 0.9f;
    box.RebuildLists();
    std::vector<int32_t> stopperNodes{0, box.Node(6, 6, 6)};
    std::vector<int32_t> counts{0, 0, 0, 0, 1};
    std::vector<const int32_t*> lists{nullptr, nullptr, nullptr, nullptr, stopperNodes.data()};
    std::vector<int32_t> stopperEntity{0, 4};
    std::vector<uint8_t> open{0, 0};
    Betan.EntityNodeCount = counts.data();
    Betan.EntityNodes = lists.data();
    Betan.StopperCount = 1;
    Betan.StopperEntity = stopperEntity.data();
    Betan.StopperOpen = open.data();
    box.F[box.Node(6, 6, 6)] = 0.0f;
    FlowSet.Filled = 0;
    SetBetanCavity();
    for (int n = 1; n <= box.ngrid; ++n)
        if (box.entityOfNode[n] == 1 && n != box.Node(6, 6, 6)) {
            EXPECT_EQ(box.cellState[n], 1);
        }
    EXPECT_EQ(box.cellState[box.Node(2, 2, 2)], -4);
    EXPECT_EQ(box.U[box.Node(2, 2, 2)], 1.0f);  // gate-entity cells keep their velocities
    EXPECT_EQ(box.cellState[box.Node(6, 6, 6)], -3);
    open[1] = 1;
    SetBetanCavity();
    EXPECT_EQ(box.cellState[box.Node(6, 6, 6)], 1);
}

int gEvents = 0;
void CountEvent(float* before, float* after) {
    ++gEvents;
    const int n = 2 + 9 * 2 + 9 * 8 * 2;  // node (2, 3, 3) of the 9 x 8 x 7 grid
    EXPECT_EQ(before[n], 1.0f);
    EXPECT_EQ(after[n], 0.0f);
}

TEST(SetBetanCavity, EndOfFillingClosesEmptiedAndEnclosedCellsAndRemovesOnce) {
    SolidBox box(5);
    for (float& s : box.solid) s = 0.0f;
    // An enclosed pocket: (4, 2, 2) with closed neighbours on its open sides.
    box.Close(4, 3, 2);
    box.Close(5, 2, 2);
    box.Close(3, 2, 2);
    box.Close(4, 2, 3);
    box.F[box.Node(6, 5, 4)] = 0.0f;  // emptied
    box.RebuildLists();
    // Entity 5 (the nodes of column (2, 3, *)) is removed after filling.
    box.entityMaterial.resize(6, 1);
    box.entityType.resize(6, 0);
    std::vector<int32_t> removed{0, 5}, nodes{0};
    for (int k = 2; k < box.kmax; ++k) nodes.push_back(box.Node(2, 3, k));
    std::vector<int32_t> counts(6, 0);
    counts[5] = int32_t(nodes.size()) - 1;
    std::vector<const int32_t*> lists(6, nullptr);
    lists[5] = nodes.data();
    Betan.EntityNodeCount = counts.data();
    Betan.EntityNodes = lists.data();
    Betan.RemovedEntitiesPresent = 1;
    Betan.RemovedEntityCount = 1;
    Betan.RemovedEntities = removed.data();
    Betan.AirInitialTemperature = 30.0f;
    FlowFilling.ReferenceTemperature = -273.0f;
    FlowHooks.write_filling_event = &CountEvent;
    gEvents = 0;
    FlowSet.Filled = 1;
    FlowSet.AnalysisRunMode = 3;
    SetBetanCavity();
    EXPECT_EQ(box.cellState[box.Node(4, 2, 2)], -2);
    EXPECT_EQ(box.cellState[box.Node(6, 5, 4)], -1);
    EXPECT_EQ(box.cellState[box.Node(4, 4, 2)], 1);
    EXPECT_EQ(box.cellState[box.Node(2, 3, 3)], -1);
    EXPECT_EQ(box.F[box.Node(2, 3, 3)], 0.0f);
    EXPECT_EQ(box.temp[box.Node(2, 3, 3)], 303.0f);
    EXPECT_EQ(gEvents, 1);
    box.temp[box.Node(2, 3, 3)] = 900.0f;
    SetBetanCavity();  // a later call keeps the states but does not remove again
    EXPECT_EQ(gEvents, 1);
    EXPECT_EQ(box.temp[box.Node(2, 3, 3)], 900.0f);
    EXPECT_EQ(box.cellState[box.Node(2, 3, 3)], -1);
}

}  // namespace
