/*
 * Resets the core gas fields and rebuilds the node list held in CoreGas. One scan over the
 * interior nodes collects the core nodes, their bounding box and their binder density; two further
 * scans add the nodes that touch the core along an axis. A mark per node keeps a node from being
 * listed twice. The mesh, the core numbering in FlowCells and the cast box in CastContacts must be
 * ready beforehand.
 */
#include "compute/init/castcontacts.h"
#include "compute/init/moduleinit.h"
#include "compute/input/flowcells.h"
#include "compute/input/meshreader.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"

#include <algorithm>
#include <string>

namespace tn::compute {

CoreGasList CoreGas;

namespace {

// Clears a[0] to a[hi] inclusive, so the array must hold hi + 1 elements; a null array is skipped.
template <class T> void Zero(T* a, int32_t hi) {
    if (a) std::fill(a, a + hi + 1, T(0));
}

}  // namespace

void InitCoreGas(const InputState& s) {
    const SolverGrid& g = MeshGrid;
    const CoreGasSettings& cg = s.Optional.CoreGas;
    const auto& eon = s.Mesh.EntityOfNode;
    const auto& coreCell = FlowCells.CoreGasGridToCell;
    const int32_t ncell = FieldSizes.NCELL, ngrid = FieldSizes.NGRID, ncore = FlowCells.CoreGasCellCount;
    for (float* a : {CoreGasCell1, CoreGasCell2, CoreGasCell3}) Zero(a, ncell);
    for (float* a : {CoreGasNode1, CoreGasNode2, CoreGasNode3, CoreGasNode4}) Zero(a, ncore);
    for (float* a : {CoreGasGrid1, CoreGasGrid2, CoreGasGrid3, CoreGasGrid4}) Zero(a, ngrid);
    std::vector<uint8_t> local;
    uint8_t* flag = NodeHeatFlag;
    // Without NodeHeatFlag the marks live in a local buffer. With it, its old content is lost and
    // the listed nodes stay marked on return.
    if (flag == nullptr) {
        local.assign(std::size_t(g.NGRID) + 1, 0);
        flag = local.data();
    }
    Zero(flag, g.NGRID);

    CoreGasList& c = CoreGas;
    c = CoreGasList{};
    int32_t* b = c.Box;
    // Even entries hold the maximum and odd ones the minimum of an axis. They start inverted so
    // that the first core node sets both.
    b[0] = b[2] = b[4] = 0;
    b[1] = b[3] = b[5] = 32767;
    // An entity number outside CoreFlag counts as not core.
    const auto isCore = [&](int32_t node) {
        const int32_t e = eon[std::size_t(node)];
        return e >= 0 && e < int32_t(cg.CoreFlag.size()) && cg.CoreFlag[std::size_t(e)] == 1;
    };
    const auto append = [&](int i, int j, int k) {
        c.I.push_back(int16_t(i)), c.J.push_back(int16_t(j)), c.K.push_back(int16_t(k));
        flag[g.ijk(i, j, k)] = 1;
    };
    // Entry 0 is a filler: list positions run from 1, and the counts below are the size minus one.
    c.I.assign(1, 0), c.J.assign(1, 0), c.K.assign(1, 0);
    for (int k = 2; k <= g.KMAX - 1; ++k)
        for (int j = 2; j <= g.JMAX - 1; ++j)
            for (int i = 2; i <= g.IMAX - 1; ++i) {
                const int32_t node = g.ijk(i, j, k);
                if (!isCore(node)) continue;
                b[0] = std::max(b[0], i), b[1] = std::min(b[1], i);
                b[2] = std::max(b[2], j), b[3] = std::min(b[3], j);
                b[4] = std::max(b[4], k), b[5] = std::min(b[5], k);
                const int32_t cn = coreCell.empty() ? 0 : coreCell[std::size_t(node)];
                // The number indexes CoreGasNode1, so a value outside 1..ncore ends the run before
                // a write out of range.
                if (cn < 1 || cn > ncore)
                    throw RunFault("core node (" + std::to_string(i) + ", " + std::to_string(j) + ", " +
                                   std::to_string(k) + ") has no core node number");
                const int32_t e = eon[std::size_t(node)];
                if (CoreGasNode1)
                    CoreGasNode1[cn] = e < int32_t(cg.BinderDensity.size()) ? cg.BinderDensity[std::size_t(e)] : 0.0f;
                append(i, j, k);
            }
    // The three counts are cumulative. A lone core node at (5, 5, 5), well inside the grid, gives
    // 1 here, 4 after the next scan adds (6, 5, 5), (5, 6, 5) and (5, 5, 6), and 7 after the last
    // one. Diagonal neighbours are not taken.
    c.CoreNodeListCount = int32_t(c.I.size()) - 1;

    int32_t* gb = c.GrownBox;
    // Clipped to the whole grid rather than its interior, so a layer can contain border nodes that
    // the core scan leaves out.
    gb[0] = std::min(b[0] + 1, g.IMAX), gb[2] = std::min(b[2] + 1, g.JMAX), gb[4] = std::min(b[4] + 1, g.KMAX);
    gb[1] = std::max(b[1] - 1, 1), gb[3] = std::max(b[3] - 1, 1), gb[5] = std::max(b[5] - 1, 1);
    if (c.CoreNodeListCount > 0) {
        // Layer on the minus sides: nodes whose -x, -y or -z neighbour is core.
        for (int k = gb[5]; k <= gb[4]; ++k)
            for (int j = gb[3]; j <= gb[2]; ++j)
                for (int i = gb[1]; i <= gb[0]; ++i) {
                    const int32_t node = g.ijk(i, j, k);
                    if (flag[node]) continue;
                    if ((i > 1 && isCore(node - 1)) || (j > 1 && isCore(node - g.IMAX)) || (k > 1 && isCore(node - g.IJ)))
                        append(i, j, k);
                }
    }
    c.CoreNodeListLower = int32_t(c.I.size()) - 1;
    if (c.CoreNodeListCount > 0) {
        // Layer on the plus sides, from one below the box to its ungrown maximum.
        for (int k = gb[5]; k <= b[4]; ++k)
            for (int j = gb[3]; j <= b[2]; ++j)
                for (int i = gb[1]; i <= b[0]; ++i) {
                    const int32_t node = g.ijk(i, j, k);
                    if (flag[node]) continue;
                    if ((i < g.IMAX && isCore(node + 1)) || (j < g.JMAX && isCore(node + g.IMAX)) ||
                        (k < g.KMAX && isCore(node + g.IJ)))
                        append(i, j, k);
                }
    }
    c.CoreNodeListAll = int32_t(c.I.size()) - 1;

    c.TimeWord = 1e10f;
    std::fill(std::begin(c.Words), std::end(c.Words), 0);
    // Indexed by entity number from 0 to EntityCount; the max keeps a negative count from turning
    // into a huge size.
    c.EntityGas.assign(std::size_t(std::max(0, s.Mesh.EntityCount)) + 1, 0.0f);
    const int16_t* box = CastContacts.CastBoxCore;
    for (int a = 0; a < 3; ++a) {
        const float ga = s.Models.Gravity.G[a];
        // A negative component takes the even entry, zero or a positive one the odd entry: gravity
        // (0, 0, -9.81) picks box[1], box[3] and box[4].
        c.UpperBound[a] = ga < 0.0f ? box[2 * a] : box[2 * a + 1];
    }
}

}  // namespace tn::compute
