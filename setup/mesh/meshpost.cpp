// Post-processing of the cells: the surface quads of every entity's region with their open
// areas, the outline edges, the gate patches on the domain faces and the connected parts of
// the cast. Every pass runs i outermost and k innermost, the order in which the cut-cell
// records are handed out; flood fills use explicit stacks.
#include "setup/mesh/orthomesh.h"

#include "platform/base/usermsg.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/gates/gate.h"
#include "setup/model/values/progress.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {
constexpr unsigned kMsgBrokenCast = 59810;
constexpr unsigned kMsgAllocating = 61600;
constexpr unsigned kMsgClearing = 59749;
constexpr unsigned kMsgVerifying = 59750;
constexpr unsigned kIconExclamation = 0x30;
} // namespace

// Gives every grid node in use one number, so that quads and edges meeting at a node share its
// entry in surfaceNodes. nodeMap holds -1 until the first request and the node's index after it.
// Node indices run from 0 to n inclusive on each axis, hence the strides of n + 1: in a 6 x 6 x 6
// mesh node (2, 2, 2) sits at 2 + (2 + 2 * 7) * 7 = 114.
uint32_t COrthoMesh::getSurfaceNode(int32_t i, int32_t j, int32_t k, std::vector<int32_t>& nodeMap) {
    const size_t idx = size_t(i) + (size_t(j) + size_t(k) * size_t(n[1] + 1)) * size_t(n[0] + 1);
    int32_t& slot = nodeMap[idx];
    if (slot < 0) {
        // The size before the push is the position the new node will get, so the number stored in
        // the map and in the node is its index.
        slot = int32_t(surfaceNodes.size());
        surfaceNodes.push_back({node[0][size_t(i)], node[1][size_t(j)], node[2][size_t(k)], slot});
    }
    return uint32_t(slot);
}

// Rebuilds the surface data from the cell values. A filled cell emits a quad towards each
// neighbour with another value, so the border between two entities is stored twice, once per side
// with that side's open fraction. An empty mesh leaves the lists cleared and returns before the
// check for a broken cast.
void COrthoMesh::buildSurface(IProgressDlg* progress) {
    surfaceNodes.clear();
    surfaceFaces.clear();
    outlineEdges.clear();
    castParts.clear();
    surfaceGatePatches.clear();
    gatePatchBoxes.clear();
    const size_t entityCount = entityPool != nullptr ? entityPool->entities.size() : 0;
    // Cell values index these lists directly and 0 means an empty cell, so one slot more than the
    // number of entities is needed and slot 0 stays unused.
    entityFaces.assign(entityCount + 1, {});
    entityEdges.assign(entityCount + 1, {});
    entityCellCounts.assign(entityCount + 1, 0);
    if (cells.empty()) return;

    const std::vector<int32_t> types = buildTypeTable(-1);
    auto isCast = [&types](int32_t v) { return v >= 0 && size_t(v) < types.size() && types[size_t(v)] == ENTITY_CAST; };
    const int32_t nx = n[0], ny = n[1], nz = n[2];
    // Shapes of the six domain maps in direction order: (j, k) for the X sides, (i, k) for the Y
    // sides and (i, j) for the Z sides. floodGatePatch and collectGatePatches work out the same
    // shapes on their own, so a change here has to be made there too.
    const size_t mapRows[6] = {size_t(ny), size_t(ny), size_t(nx), size_t(nx), size_t(nx), size_t(nx)};
    const size_t mapCols[6] = {size_t(nz), size_t(nz), size_t(nz), size_t(nz), size_t(ny), size_t(ny)};
    for (int f = 0; f < 6; ++f)
        domainFaceMaps[f].assign(mapRows[f] * mapCols[f], -1);
    std::vector<int32_t> nodeMap(cellArraySize(), -1);
    cutCells->readPosition = 0;

    if (progress != nullptr) progress->SetRange(0, nx);
    float c[7];
    for (int32_t i = 0; i < nx; ++i) {
        for (int32_t j = 0; j < ny; ++j)
            for (int32_t k = 0; k < nz; ++k) {
                // Read ahead of the test for an empty cell, so that the records are requested for
                // every cell in turn and not just for the filled ones.
                cutCells->getCell(i, j, k, c);
                const int32_t v = cellAt(i, j, k);
                if (v == 0) continue;
                // Counts and face lists exist per known entity; a damaged value gets none.
                const bool known = v > 0 && size_t(v) < entityCellCounts.size();
                if (known) ++entityCellCounts[size_t(v)];
                // Adds quad q of the current cell when cond holds, lists it under the cell's
                // entity and, for cast on the domain border, enters it in a domain map. open is
                // the uncovered share of the rectangle: a 2 x 3 face with open 0.5 gets area 3.
                auto face = [&](bool cond, int dir, const int32_t q[4][3], float open) {
                    if (!cond) return;
                    SurfaceFace sf;
                    for (int p = 0; p < 4; ++p)
                        sf.node[p] = getSurfaceNode(q[p][0], q[p][1], q[p][2], nodeMap);
                    // These references are taken after all four nodes exist, because a push inside
                    // getSurfaceNode can move the vector. Nodes 1 and 3 are the neighbours of node
                    // 0 in the quad, so l1 and l2 are the two sides of the rectangle.
                    const SurfaceNode& a = surfaceNodes[sf.node[0]];
                    const SurfaceNode& b = surfaceNodes[sf.node[1]];
                    const SurfaceNode& d = surfaceNodes[sf.node[3]];
                    const float l1 = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
                    const float l2 = std::sqrt((d.x - a.x) * (d.x - a.x) + (d.y - a.y) * (d.y - a.y) + (d.z - a.z) * (d.z - a.z));
                    sf.direction = dir;
                    // The id doubles as the index into surfaceFaces; the entity lists, the domain
                    // maps and the gate patches store nothing else of the face.
                    sf.id = int32_t(surfaceFaces.size());
                    sf.area = l1 * l2 * open;
                    surfaceFaces.push_back(sf);
                    if (known) entityFaces[size_t(v)].push_back(uint32_t(sf.id));
                    // Gate patches grow from cast faces only, so other entities stop here. The
                    // border has to be tested again below, since cond also holds for an inner
                    // neighbour with a different value.
                    if (!isCast(v)) return;
                    int map = -1;
                    size_t row = 0, col = 0;
                    if (dir == 0 && i == 0) map = 0, row = size_t(j), col = size_t(k);
                    if (dir == 1 && i == nx - 1) map = 1, row = size_t(j), col = size_t(k);
                    if (dir == 2 && j == 0) map = 2, row = size_t(i), col = size_t(k);
                    if (dir == 3 && j == ny - 1) map = 3, row = size_t(i), col = size_t(k);
                    if (dir == 4 && k == 0) map = 4, row = size_t(i), col = size_t(j);
                    if (dir == 5 && k == nz - 1) map = 5, row = size_t(i), col = size_t(j);
                    if (map >= 0) domainFaceMaps[map][row * mapCols[map] + col] = sf.id;
                };
                const int32_t I = i + 1, J = j + 1, K = k + 1;
                // The corners are ordered so that the right-hand normal points out of the cell. In
                // q0 the first side runs along +z and the second along +y, and z cross y gives -x.
                // createGates also relies on corners 0 and 2 being diagonal to each other.
                const int32_t q0[4][3] = {{i, j, k}, {i, j, K}, {i, J, K}, {i, J, k}};
                const int32_t q1[4][3] = {{I, j, k}, {I, J, k}, {I, J, K}, {I, j, K}};
                const int32_t q2[4][3] = {{I, j, k}, {I, j, K}, {i, j, K}, {i, j, k}};
                const int32_t q3[4][3] = {{I, J, k}, {i, J, k}, {i, J, K}, {I, J, K}};
                const int32_t q4[4][3] = {{I, J, k}, {I, j, k}, {i, j, k}, {i, J, k}};
                const int32_t q5[4][3] = {{I, J, K}, {i, J, K}, {i, j, K}, {I, j, K}};
                // The border test comes first, so a cell at the edge of the domain gets its face
                // without a look at a neighbour outside. Directions go -X, +X, -Y, +Y, -Z, +Z, but
                // the fractions in c go -X, -Y, -Z, +X, +Y, +Z, which is why direction 1 takes
                // c[3] and direction 2 takes c[1].
                face(i == 0 || cellAt(i - 1, j, k) != v, 0, q0, c[0]);
                face(i == nx - 1 || cellAt(i + 1, j, k) != v, 1, q1, c[3]);
                face(j == 0 || cellAt(i, j - 1, k) != v, 2, q2, c[1]);
                face(j == ny - 1 || cellAt(i, j + 1, k) != v, 3, q3, c[4]);
                face(k == 0 || cellAt(i, j, k - 1) != v, 4, q4, c[2]);
                face(k == nz - 1 || cellAt(i, j, k + 1) != v, 5, q5, c[5]);
            }
        if (progress != nullptr) progress->StepIt();
    }
    // The order counts: the outline still looks up node numbers in nodeMap, while findCastParts
    // overwrites that buffer with its own marks and therefore runs last.
    buildOutlineEdges(nodeMap, progress);
    collectGatePatches();
    const int parts = findCastParts(nodeMap, progress);
    // Zero parts warn as well as two or more, so a mesh without any cast cell reports 0 parts.
    if (parts != 1) {
        char text[128];
        std::snprintf(text, sizeof(text), "Warning :\nThe Volume of CAST Entity is broken %d parts.", parts);
        tn::ShowUserMessage(kMsgBrokenCast, text, kIconExclamation);
    }
}

// Collects the edges at which the surface of an entity bends, judged from the four cells around
// each cell edge. The ends belong to quads that buildSurface has already emitted, so nodeMap
// answers with existing numbers and no node is added here.
void COrthoMesh::buildOutlineEdges(std::vector<int32_t>& nodeMap, IProgressDlg* progress) {
    if (progress != nullptr) {
        progress->SetMessage(kMsgAllocating);
        progress->SetRange(0, n[0]);
    }
    const int32_t nx = n[0], ny = n[1], nz = n[2];
    // A neighbour outside the domain counts as different. The lookups go through the grid by a
    // reference of their own: so the compiler keeps them as lean as in a mesh without a base.
    const COrthoGrid& grid = *this;
    auto value = [&](int32_t i, int32_t j, int32_t k) -> int64_t {
        if (i < 0 || j < 0 || k < 0 || i >= nx || j >= ny || k >= nz) return -1;
        return grid.cellAt(i, j, k);
    };
    for (int32_t i = 0; i < nx; ++i) {
        for (int32_t j = 0; j < ny; ++j)
            for (int32_t k = 0; k < nz; ++k) {
                const int32_t v = cellAt(i, j, k);
                if (v == 0) continue;
                const bool known = v > 0 && size_t(v) < entityEdges.size();
                // Per edge: the two face neighbours sharing it, the diagonal cell, its two ends.
                auto edge = [&](int32_t a[3], int32_t b[3], int32_t d[3], int32_t e0[3], int32_t e1[3]) {
                    const bool sa = value(a[0], a[1], a[2]) == v, sb = value(b[0], b[1], b[2]) == v;
                    const bool sd = value(d[0], d[1], d[2]) == v;
                    // Convex when both face neighbours differ, concave when both match and the
                    // diagonal cell differs. With a single match the surface runs on flat and
                    // there is no edge. Two cells in a row give 2 * 8 = 16 edges, as each loses
                    // the four around the shared face. The inner edge of an L comes once, from the
                    // corner cell, because the other two cells see a single match there.
                    if (!((!sa && !sb) || (sa && sb && !sd))) return;
                    OutlineEdge oe;
                    oe.a = getSurfaceNode(e0[0], e0[1], e0[2], nodeMap);
                    oe.b = getSurfaceNode(e1[0], e1[1], e1[2], nodeMap);
                    oe.id = int32_t(outlineEdges.size());
                    outlineEdges.push_back(oe);
                    if (known) entityEdges[size_t(v)].push_back(uint32_t(oe.id));
                };
                // Along x at the (y, z) corners (j, k), (j+1, k), (j, k+1), (j+1, k+1).
                for (int q = 0; q < 4; ++q) {
                    // The two bits of q pick the corner: 0 is the lower and 1 the upper node of
                    // that axis, with the neighbour on the same side. For q = 1 the edge starts at
                    // node (i, j + 1, k) and the cells compared are j + 1, k - 1 and the diagonal
                    // of both.
                    const int dy = q & 1, dz = q >> 1;
                    const int sy = dy ? 1 : -1, sz = dz ? 1 : -1;
                    int32_t a[3] = {i, j + sy, k}, b[3] = {i, j, k + sz}, d[3] = {i, j + sy, k + sz};
                    int32_t e0[3] = {i, j + dy, k + dz}, e1[3] = {i + 1, j + dy, k + dz};
                    edge(a, b, d, e0, e1);
                }
                // Along y at the (x, z) corners (i, k), (i+1, k), (i, k+1), (i+1, k+1).
                for (int q = 0; q < 4; ++q) {
                    const int dx = q & 1, dz = q >> 1;
                    const int sx = dx ? 1 : -1, sz = dz ? 1 : -1;
                    int32_t a[3] = {i + sx, j, k}, b[3] = {i, j, k + sz}, d[3] = {i + sx, j, k + sz};
                    int32_t e0[3] = {i + dx, j, k + dz}, e1[3] = {i + dx, j + 1, k + dz};
                    edge(a, b, d, e0, e1);
                }
                // Along z at the (x, y) corners (i, j), (i+1, j), (i, j+1), (i+1, j+1).
                for (int q = 0; q < 4; ++q) {
                    const int dx = q & 1, dy = q >> 1;
                    const int sx = dx ? 1 : -1, sy = dy ? 1 : -1;
                    int32_t a[3] = {i + sx, j, k}, b[3] = {i, j + sy, k}, d[3] = {i + sx, j + sy, k};
                    int32_t e0[3] = {i + dx, j + dy, k}, e1[3] = {i + dx, j + dy, k + 1};
                    edge(a, b, d, e0, e1);
                }
            }
        if (progress != nullptr) progress->StepIt();
    }
}

// Takes the connected faces around (row, column) out of one domain map and returns their ids with
// inclusive row and column bounds. Faces join across shared sides, so two that touch at a corner
// end up in different patches. The start must hold a face id, because it is taken without a test.
void COrthoMesh::floodGatePatch(int face, int32_t row, int32_t column, std::vector<uint32_t>& faces, PatchBox& box) {
    const int32_t rows = (face < 2) ? n[1] : n[0];
    const int32_t cols = (face < 4) ? n[2] : n[1];
    std::vector<int32_t>& map = domainFaceMaps[face];
    auto at = [&](int32_t r, int32_t c) -> int32_t& { return map[size_t(r) * size_t(cols) + size_t(c)]; };
    faces.push_back(uint32_t(at(row, column)));
    at(row, column) = -1;
    box = {uint32_t(row), uint32_t(column), uint32_t(row), uint32_t(column)};
    std::vector<std::pair<int32_t, int32_t>> stack{{row, column}};
    while (!stack.empty()) {
        const auto [r, c] = stack.back();
        stack.pop_back();
        const int32_t nb[4][2] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
        for (const auto& q : nb) {
            if (q[0] < 0 || q[1] < 0 || q[0] >= rows || q[1] >= cols || at(q[0], q[1]) == -1) continue;
            faces.push_back(uint32_t(at(q[0], q[1])));
            // Cleared when pushed, not when popped. The -1 is the visited mark, and a face reached
            // from two neighbours would otherwise be listed twice.
            at(q[0], q[1]) = -1;
            box.firstRow = std::min(box.firstRow, uint32_t(q[0]));
            box.lastRow = std::max(box.lastRow, uint32_t(q[0]));
            box.firstColumn = std::min(box.firstColumn, uint32_t(q[1]));
            box.lastColumn = std::max(box.lastColumn, uint32_t(q[1]));
            stack.push_back({q[0], q[1]});
        }
    }
}

// Splits the cast faces on the domain border into patches. The patch index becomes the gate's
// index in createGates, so another visiting order would renumber the gates. A lone cast cell at
// the origin gives three patches, in the order -Z, -Y, -X.
int COrthoMesh::collectGatePatches() {
    auto visit = [this](int face, int32_t r, int32_t c, int32_t cols) {
        // A flood leaves -1 behind, so each patch starts once, at its first face in scan order.
        if (domainFaceMaps[face].empty() || domainFaceMaps[face][size_t(r) * size_t(cols) + size_t(c)] == -1) return;
        std::vector<uint32_t> faces;
        PatchBox box;
        floodGatePatch(face, r, c, faces, box);
        surfaceGatePatches.push_back(std::move(faces));
        gatePatchBoxes.push_back(box);
    };
    for (int32_t i = 0; i < n[0]; ++i)
        for (int32_t j = 0; j < n[1]; ++j) {
            visit(4, i, j, n[1]);
            visit(5, i, j, n[1]);
        }
    for (int32_t i = 0; i < n[0]; ++i)
        for (int32_t k = 0; k < n[2]; ++k) {
            visit(2, i, k, n[2]);
            visit(3, i, k, n[2]);
        }
    for (int32_t j = 0; j < n[1]; ++j)
        for (int32_t k = 0; k < n[2]; ++k) {
            visit(0, j, k, n[2]);
            visit(1, j, k, n[2]);
        }
    // Swapping with an empty vector also releases the memory, which clear() need not do. A further
    // call then finds empty maps and adds no patches.
    for (auto& m : domainFaceMaps)
        std::vector<int32_t>().swap(m);
    return int(surfaceGatePatches.size());
}

// Marks the cast cells connected to (i, j, k) and returns the box around them in coordinates.
// Cells join across faces, so two that meet at an edge or corner only belong to separate parts. In
// work, 0 is not cast, 1 is cast not yet reached and 2 is cast already taken.
void COrthoMesh::floodCastPart(int32_t i, int32_t j, int32_t k, std::vector<int32_t>& work, CastPartBox& box) {
    const size_t sx = size_t(n[0] + 2), sy = size_t(n[1] + 2);
    // One layer of padding surrounds the cells, hence the + 1 and the strides of n + 2.
    // findCastParts sets the marks with the same formula, and the two must stay identical.
    auto idx = [&](int32_t a, int32_t b, int32_t c) { return size_t(a + 1) + (size_t(b + 1) + size_t(c + 1) * sy) * sx; };
    int32_t lo[3] = {i, j, k}, hi[3] = {i, j, k};
    std::vector<std::array<int32_t, 3>> stack{{i, j, k}};
    work[idx(i, j, k)] = 2;
    while (!stack.empty()) {
        const auto p = stack.back();
        stack.pop_back();
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[size_t(a)]);
            hi[a] = std::max(hi[a], p[size_t(a)]);
        }
        const int32_t nb[6][3] = {{p[0] - 1, p[1], p[2]}, {p[0] + 1, p[1], p[2]}, {p[0], p[1] - 1, p[2]},
                                  {p[0], p[1] + 1, p[2]}, {p[0], p[1], p[2] - 1}, {p[0], p[1], p[2] + 1}};
        for (const auto& q : nb) {
            if (q[0] < 0 || q[1] < 0 || q[2] < 0 || q[0] >= n[0] || q[1] >= n[1] || q[2] >= n[2]) continue;
            int32_t& w = work[idx(q[0], q[1], q[2])];
            if (w != 1) continue;
            w = 2;
            stack.push_back({q[0], q[1], q[2]});
        }
    }
    for (int a = 0; a < 3; ++a) {
        box.min[a] = node[a][size_t(lo[a])];
        // hi is a cell index, so the far side of the box is the node after it: cells 5 to 7 of
        // unit size end at 8.
        box.max[a] = node[a][size_t(hi[a]) + 1];
    }
}

// Counts the connected groups of cast cells and stores a box for each. The type decides and not
// the entity, so two cast entities that touch form one part. Without a pool or an entity of type
// cast it returns 0 and leaves work as it was.
int COrthoMesh::findCastParts(std::vector<int32_t>& work, IProgressDlg* progress) {
    if (entityPool == nullptr) return 0;
    bool anyCast = false;
    for (const auto& e : entityPool->entities)
        anyCast = anyCast || e->type == ENTITY_CAST;
    if (!anyCast) return 0;
    const std::vector<int32_t> types = buildTypeTable(-1);
    auto isCast = [&types](int32_t v) { return v >= 0 && size_t(v) < types.size() && types[size_t(v)] == ENTITY_CAST; };
    if (progress != nullptr) progress->SetMessage(kMsgClearing);
    // The buffer arrives full of node numbers; a leftover 1 would pass for a cast cell not yet
    // reached.
    std::fill(work.begin(), work.end(), 0);
    if (progress != nullptr) {
        progress->SetMessage(kMsgVerifying);
        // Two sweeps over i follow, one to mark and one to flood, with one step per layer in each.
        progress->SetRange(0, 2 * n[0]);
    }
    const size_t sx = size_t(n[0] + 2), sy = size_t(n[1] + 2);
    auto idx = [&](int32_t a, int32_t b, int32_t c) { return size_t(a + 1) + (size_t(b + 1) + size_t(c + 1) * sy) * sx; };
    for (int32_t i = 0; i < n[0]; ++i) {
        for (int32_t j = 0; j < n[1]; ++j)
            for (int32_t k = 0; k < n[2]; ++k)
                if (isCast(cellAt(i, j, k))) work[idx(i, j, k)] = 1;
        if (progress != nullptr) progress->StepIt();
    }
    int parts = 0;
    for (int32_t i = 0; i < n[0]; ++i) {
        for (int32_t j = 0; j < n[1]; ++j)
            for (int32_t k = 0; k < n[2]; ++k)
                if (work[idx(i, j, k)] == 1) {
                    ++parts;
                    CastPartBox box;
                    floodCastPart(i, j, k, work, box);
                    castParts.push_back(box);
                }
        if (progress != nullptr) progress->StepIt();
    }
    if (parts > 1) {
        // Size here means the diagonal of the box, not the volume of the cells: a 3 x 3 x 3 box
        // measures about 5.2 and a single unit cell about 1.7.
        auto diag = [](const CastPartBox& b) {
            const float d[3] = {b.max[0] - b.min[0], b.max[1] - b.min[1], b.max[2] - b.min[2]};
            return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        };
        // The stable sort keeps parts of equal diagonal in the order the scan found them.
        std::stable_sort(castParts.begin(), castParts.end(),
                         [&diag](const CastPartBox& a, const CastPartBox& b) { return diag(a) > diag(b); });
    }
    return parts;
}

// Makes one gate for each patch found by buildSurface, which has to run first, and returns their
// number. All faces are copied before the first gate is made, because the gates keep pointers into
// gateVertices, gateFaces and gatePatches. The mesh must outlive the gates that use them.
int COrthoMesh::createGates(CGatePool& pool) {
    if (surfaceGatePatches.empty()) return 0;
    const std::vector<int32_t> types = buildTypeTable(-1);
    auto typeOf = [&types](int32_t v) { return v >= 0 && size_t(v) < types.size() ? types[size_t(v)] : -1; };
    // The gates draw their faces from the mesh: they get the surface nodes and the patch
    // faces in the gate-face layout, which the mesh owns.
    gateVertices.clear();
    gateVertices.reserve(surfaceNodes.size());
    for (const SurfaceNode& sn : surfaceNodes)
        gateVertices.emplace_back(sn.x, sn.y, sn.z);
    gateFaces.clear();
    // Sized once for all patches: the gates store the address of their entry, and growing the
    // vector later would move the entries.
    gatePatches.assign(surfaceGatePatches.size(), {});
    for (size_t p = 0; p < surfaceGatePatches.size(); ++p)
        for (uint32_t fid : surfaceGatePatches[p]) {
            const SurfaceFace& sf = surfaceFaces[fid];
            COrthoFace of;
            for (int q = 0; q < 4; ++q)
                of.v[q] = int32_t(sf.node[q]);
            of.dir = sf.direction;
            of.area = sf.area;
            gatePatches[p].push_back(int32_t(gateFaces.size()));
            gateFaces.push_back(of);
        }
    int made = 0;
    for (size_t p = 0; p < surfaceGatePatches.size(); ++p) {
        const auto& faces = surfaceGatePatches[p];
        // A patch always holds at least its start face and lies in a single domain map, so the
        // first face gives the direction of all.
        const int dir = surfaceFaces[faces.front()].direction;
        auto gate = std::make_unique<CGate>(int32_t(p), dir);
        float area = 0.0f;
        float lo[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                       std::numeric_limits<float>::max()};
        float hi[3] = {-lo[0], -lo[1], -lo[2]};
        for (uint32_t fid : faces) {
            const SurfaceFace& sf = surfaceFaces[fid];
            area += sf.area;
            const SurfaceNode& a = surfaceNodes[sf.node[0]];
            const SurfaceNode& b = surfaceNodes[sf.node[2]];
            // Corners 0 and 2 are opposite, so their mean is the centre of the quad.
            const float cc[3] = {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
            for (int q = 0; q < 3; ++q) {
                lo[q] = std::min(lo[q], cc[q]);
                hi[q] = std::max(hi[q], cc[q]);
            }
        }
        gate->setArea(area);
        // The pour point is the middle of the box around the face centres, not weighted by area.
        // Unit faces over j 0..2 have centres from 0.5 to 2.5, which gives y = 1.5.
        gate->pourPoint = Float3((lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2);
        const PatchBox& box = gatePatchBoxes[p];
        gate->cellRange[0] = box.firstRow;
        gate->cellRange[1] = box.firstColumn;
        // The gate keeps its range with exclusive upper ends, as its set-up record writes it.
        gate->cellRange[2] = int32_t(box.lastRow) + 1;
        gate->cellRange[3] = int32_t(box.lastColumn) + 1;
        gate->vertices = &gateVertices;
        gate->faces = &gateFaces;
        gate->faceList = &gatePatches[p];
        // gate is empty after the move, so the entity ids and the flag are set through the pointer
        // that the pool returns.
        CGate* g = pool.add(std::move(gate));
        // Walks the whole rectangle of the patch, which may also cover cells outside an irregular
        // patch; the type test below drops those that are not cast. Row and column mean (j, k),
        // (i, k) or (i, j) depending on the direction, and the third index is the layer at that
        // border.
        for (uint32_t r = box.firstRow; r <= box.lastRow; ++r)
            for (uint32_t c = box.firstColumn; c <= box.lastColumn; ++c) {
                const int32_t R = int32_t(r), C = int32_t(c);
                int32_t v = 0;
                switch (dir) {
                case 0: v = cellAt(0, R, C); break;
                case 1: v = cellAt(n[0] - 1, R, C); break;
                case 2: v = cellAt(R, 0, C); break;
                case 3: v = cellAt(R, n[1] - 1, C); break;
                case 4: v = cellAt(R, C, 0); break;
                default: v = cellAt(R, C, n[2] - 1); break;
                }
                if (typeOf(v) == ENTITY_CAST) g->addEntityId(v);
            }
        for (int32_t e : g->getEntityIds()) {
            CEntity* ent = entityPool != nullptr ? entityPool->findById(e) : nullptr;
            // One cast entity of the gate part among the cells is enough to flag the gate as
            // attached.
            if (ent != nullptr && ent->type == ENTITY_CAST && ent->part == PART_GATE) g->setAttachedFlag(1);
        }
        ++made;
    }
    return made;
}
