/*
 * Turns the CAST cells on the six sides of a grid into gates and carries the user's gate settings
 * over a rebuild. FindGates works in two passes: it first flood-fills the patches and fills the
 * grid's vertex, face and patch arrays, then creates the gates that point into them. Around a
 * change of mesh the order is KeepGates, FindGates, RestoreGates, since FindGates empties the pool
 * and the arrays. FaceBox measures old and new gates alike, so RestoreGates can match them by
 * overlap.
 */
#include "setup/model/gates/gatefinder.h"

#include "setup/grid/orthogrid.h"
#include "setup/model/entity/entity.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/gates/gate.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace {

// A patch between the two passes: its domain face and its cell box as {b begin, c begin, b end, c
// end}, with the ends exclusive. A single cell at (2, 4) has the range {2, 4, 3, 5}.
struct PendingPatch {
    int32_t dir;
    int32_t range[4];
};

} // namespace

int FindGates(COrthoGrid& grid, CGatePool& pool, const GateCastLookup& isCast) {
    // The grid's arrays under the names the finder has always used.
    std::vector<Float3>& gateVertices = grid.gateVertices;
    std::vector<COrthoFace>& gateFaces = grid.gateFaces;
    std::vector<std::vector<int32_t>>& gatePatches = grid.gatePatches;
    const int32_t(&n)[3] = grid.n;
    const std::vector<float>(&node)[3] = grid.node;
    const std::vector<float>(&size)[3] = grid.size;
    // Everything is emptied before the validity test, so a return of 0 leaves no gates or faces of
    // the previous grid behind.
    pool.clear();
    gateVertices.clear();
    gateFaces.clear();
    gatePatches.clear();
    if (!grid.isConsistent() || !isCast) return 0;

    // Cast test per entity number, cached: the lookup may be slow and cells repeat numbers.
    std::unordered_map<int32_t, std::pair<bool, int32_t>> castCache;
    // Entity 0 is never looked up and counts as not cast. The returned reference stays valid while
    // later calls add entries, because unordered_map does not move its elements on a rehash.
    auto castInfo = [&](int32_t e) -> const std::pair<bool, int32_t>& {
        auto it = castCache.find(e);
        if (it == castCache.end()) {
            int32_t part = -1;
            const bool cast = e != 0 && isCast(e, &part);
            it = castCache.emplace(e, std::make_pair(cast, part)).first;
        }
        return it->second;
    };

    std::unordered_map<int64_t, int32_t> vertexOf;
    auto vertex = [&](const int32_t idx[3]) {
        // A unique number per grid node, using n + 1 nodes per axis. With n = {2, 3, 4}, node (1,
        // 2, 3) gives (1 * 4 + 2) * 5 + 3 = 33. The 64-bit product keeps large grids from
        // overflowing.
        const int64_t key = (int64_t(idx[0]) * (n[1] + 1) + idx[1]) * int64_t(n[2] + 1) + idx[2];
        auto it = vertexOf.find(key);
        if (it != vertexOf.end()) return it->second;
        const auto v = static_cast<int32_t>(gateVertices.size());
        gateVertices.emplace_back(node[0][size_t(idx[0])], node[1][size_t(idx[1])], node[2][size_t(idx[2])]);
        vertexOf.emplace(key, v);
        return v;
    };

    std::vector<PendingPatch> pending;
    std::vector<std::vector<int32_t>> patchCells; // entity per face, parallel to the face list
    for (int32_t d = 0; d < 6; ++d) {
        // Direction codes pair up by axis, the even one being the low side: d = 3 gives a = 1,
        // side = 1. The axes b and c are the other two in ascending order, so a = 1 gives b = 0
        // and c = 2.
        const int a = d / 2, side = d % 2;
        const int b = a == 0 ? 1 : 0, c = a == 2 ? 1 : 2;
        const int32_t layer = side == 0 ? 0 : n[a] - 1;
        const int32_t nb = n[b], nc = n[c];
        auto cellOf = [&](int32_t ib, int32_t ic) {
            int32_t ijk[3];
            ijk[a] = layer;
            ijk[b] = ib;
            ijk[c] = ic;
            return grid.cellAt(ijk[0], ijk[1], ijk[2]);
        };
        std::vector<uint8_t> seen(size_t(nb) * size_t(nc), 0);
        // Counter-clockwise seen from outside: (b, c, a) is right-handed except for the y axis.
        const bool ccw = (a != 1) == (side == 1);
        for (int32_t sb = 0; sb < nb; ++sb)
            for (int32_t sc = 0; sc < nc; ++sc) {
                if (seen[size_t(sb) * nc + sc] || !castInfo(cellOf(sb, sc)).first) continue;
                PendingPatch patch{d, {sb, sc, sb + 1, sc + 1}};
                std::vector<std::pair<int32_t, int32_t>> cells{{sb, sc}};
                seen[size_t(sb) * nc + sc] = 1;
                // The vector doubles as the queue of the flood fill and grows while it is walked.
                // The loop therefore goes by index and copies each pair, since push_back may move
                // the elements.
                for (size_t next = 0; next < cells.size(); ++next) {
                    const auto [ib, ic] = cells[next];
                    const int32_t nbrs[4][2] = {{ib - 1, ic}, {ib + 1, ic}, {ib, ic - 1}, {ib, ic + 1}};
                    for (const auto& nb2 : nbrs) {
                        if (nb2[0] < 0 || nb2[1] < 0 || nb2[0] >= nb || nb2[1] >= nc) continue;
                        uint8_t& s = seen[size_t(nb2[0]) * nc + nb2[1]];
                        if (!s && castInfo(cellOf(nb2[0], nb2[1])).first) {
                            // A cell is marked when it is queued, not when it is visited;
                            // otherwise two neighbours could queue it twice and its face would be
                            // doubled. Diagonal cells do not connect.
                            s = 1;
                            cells.push_back({nb2[0], nb2[1]});
                        }
                    }
                }
                // Faces of a patch in scan order, so the face list does not depend on the walk.
                std::sort(cells.begin(), cells.end());
                std::vector<int32_t> faceIdx, entities;
                for (const auto& [ib, ic] : cells) {
                    patch.range[0] = std::min(patch.range[0], ib);
                    patch.range[1] = std::min(patch.range[1], ic);
                    patch.range[2] = std::max(patch.range[2], ib + 1);
                    patch.range[3] = std::max(patch.range[3], ic + 1);
                    COrthoFace face;
                    face.dir = d;
                    face.area = size[b][size_t(ib)] * size[c][size_t(ic)];
                    const int32_t corners[4][2] = {{ib, ic}, {ib + 1, ic}, {ib + 1, ic + 1}, {ib, ic + 1}};
                    for (int q = 0; q < 4; ++q) {
                        // When the (b, c) order would run clockwise from outside, the corners are
                        // taken as 0, 3, 2, 1. For +Y, a = 1 and side = 1 make ccw false, so the
                        // order is reversed; for -Y it is kept.
                        const int32_t* bc = corners[ccw ? q : (4 - q) % 4];
                        int32_t idx[3];
                        // Node planes number one more than cell layers: the low side uses node 0,
                        // and the high side uses layer n[a] - 1 plus 1, which is n[a].
                        idx[a] = layer + side;
                        idx[b] = bc[0];
                        idx[c] = bc[1];
                        face.v[q] = vertex(idx);
                    }
                    faceIdx.push_back(static_cast<int32_t>(gateFaces.size()));
                    gateFaces.push_back(face);
                    entities.push_back(cellOf(ib, ic));
                }
                pending.push_back(patch);
                // This outer vector may reallocate with each patch, so a pointer to one of its
                // lists taken here could dangle; that is why the gates wait in `pending`.
                gatePatches.push_back(std::move(faceIdx));
                patchCells.push_back(std::move(entities));
            }
    }

    // The face arrays are complete: the gates may now point into them.
    for (size_t p = 0; p < pending.size(); ++p) {
        auto gate = std::make_unique<CGate>(pool.size(), pending[p].dir);
        std::copy(pending[p].range, pending[p].range + 4, gate->cellRange);
        gate->vertices = &gateVertices;
        gate->faces = &gateFaces;
        gate->faceList = &gatePatches[p];
        float sum = 0.0f;
        // The pour point becomes the middle of the box around the face centres, not their mean:
        // centres at x = 1, 2 and 6 give 3.5, not 3. For an L-shaped patch it may lie off the
        // faces.
        Float3 lo(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                  std::numeric_limits<float>::max());
        Float3 hi(-lo.x, -lo.y, -lo.z);
        for (int32_t fi : gatePatches[p]) {
            const COrthoFace& face = gateFaces[size_t(fi)];
            sum += face.area;
            const Float3 c = gate->faceCentre(face);
            lo = Float3(std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z));
            hi = Float3(std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z));
        }
        gate->setArea(sum);
        gate->pourPoint = Float3((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f);
        CGate* g = pool.add(std::move(gate));
        bool gatePart = false;
        for (int32_t e : patchCells[p]) {
            const auto& info = castInfo(e);
            if (!info.first) continue;
            g->addEntityId(e);
            gatePart = gatePart || info.second == PART_GATE;
        }
        // One cell of part GATE is enough to mark the whole patch.
        if (gatePart) g->setAttachedFlag(1);
    }
    return pool.size();
}

int FindGates(COrthoGrid& grid, CGatePool& pool, const CGeomEntityPool& entities) {
    return FindGates(grid, pool, [&entities](int32_t id, int32_t* part) {
        const CEntity* e = entities.findById(id);
        if (e == nullptr || e->type != ENTITY_CAST) return false;
        if (part != nullptr) *part = e->part;
        return true;
    });
}

namespace {

// The box of the corners of a gate's faces; false without faces.
bool FaceBox(const CGate& g, Float3& lo, Float3& hi) {
    // Without a mesh, `lo` and `hi` stay untouched; with a mesh but no usable vertex, they come
    // back inverted. Use them only when the result is true.
    if (!g.hasMesh()) return false;
    const float big = std::numeric_limits<float>::max();
    lo = Float3(big, big, big);
    hi = Float3(-big, -big, -big);
    bool any = false;
    for (int32_t fi : *g.faceList) {
        if (fi < 0 || size_t(fi) >= g.faces->size()) continue;
        for (int32_t vi : (*g.faces)[size_t(fi)].v) {
            if (vi < 0 || size_t(vi) >= g.vertices->size()) continue;
            const Float3& p = (*g.vertices)[size_t(vi)];
            lo = Float3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Float3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
            any = true;
        }
    }
    return any;
}

float Coord(const Float3& p, int a) { return a == 0 ? p.x : a == 1 ? p.y : p.z; }

} // namespace

void KeepGates(const CGatePool& pool, std::vector<KeptGate>& kept) {
    for (int i = 0; i < pool.size(); ++i) {
        const CGate* g = pool.at(i);
        if (!g || (!g->isInlet() && !g->isOutlet())) continue;
        KeptGate k;
        // Without face corners the box shrinks to the pour point. RestoreGates can still match it,
        // as a point inside a new gate's box gives an overlap of 0, which is accepted.
        if (!FaceBox(*g, k.lo, k.hi)) k.lo = k.hi = g->pourPoint;
        k.gate = *g;
        // The mesh references are dropped because the next FindGates clears the arrays they point
        // into.
        k.gate.vertices = nullptr;
        k.gate.faces = nullptr;
        k.gate.faceList = nullptr;
        k.gate.openFraction.clear();
        kept.push_back(std::move(k));
    }
}

std::vector<std::string> RestoreGates(const std::vector<KeptGate>& kept, CGatePool& pool) {
    std::vector<std::string> lost;
    for (const KeptGate& k : kept) {
        const CGate& old = k.gate;
        // A direction outside 0 to 5 gives a = -1, so the search loop never starts and the gate is
        // reported as lost.
        const int a = old.dirCode >= 0 && old.dirCode <= 5 ? old.dirCode / 2 : -1;
        const int b = a == 0 ? 1 : 0, c = a == 2 ? 1 : 2;
        CGate* best = nullptr;
        double bestOverlap = -1.0;
        for (int i = 0; a >= 0 && i < pool.size(); ++i) {
            CGate* g = pool.at(i);
            if (!g || g->dirCode != old.dirCode || g->status != kGateUnused) continue;
            const auto& ids = g->getEntityIds();
            // A kept gate without entity numbers accepts any gate on its side; otherwise one
            // common number is enough.
            const bool shared = old.getEntityIds().empty() ||
                                std::any_of(ids.begin(), ids.end(), [&](int32_t id) {
                                    const auto& o = old.getEntityIds();
                                    return std::find(o.begin(), o.end(), id) != o.end();
                                });
            Float3 lo, hi;
            if (!shared || !FaceBox(*g, lo, hi)) continue;
            // The overlap in the face's plane; a touching edge (a mesh line moved onto the
            // old border) still counts, barely.
            const double wb = std::min(Coord(hi, b), Coord(k.hi, b)) - std::max(Coord(lo, b), Coord(k.lo, b));
            // A negative width means a gap. An old span of 0 to 10 against a new one of 8 to 20
            // gives 2; against 10 to 20 it gives 0 and still qualifies.
            const double wc = std::min(Coord(hi, c), Coord(k.hi, c)) - std::max(Coord(lo, c), Coord(k.lo, c));
            if (wb < 0.0 || wc < 0.0) continue;
            const double overlap = wb * wc;
            // Starting from -1 lets an overlap of 0 win when nothing better turns up. The strict
            // comparison leaves ties with the earlier gate in the pool.
            if (overlap > bestOverlap) bestOverlap = overlap, best = g;
        }
        if (!best) {
            lost.push_back(old.name + " (" + old.getDirectionLabel() + ")");
            continue;
        }
        best->assign(old);
        best->name = old.name;
        // Taking over a status other than unused also reserves the gate: later entries of `kept`
        // skip it, so two old gates cannot land on the same new one, and the order of `kept`
        // decides who chooses first.
        best->status = old.status;
        best->enable = old.enable;
        best->outlet = old.outlet;
        best->particle = old.particle;
        best->directPour = old.directPour;
        // Without direct pouring the new gate keeps the pour point that FindGates computed from
        // its own faces.
        if (old.directPour != 0) best->pourRadius = old.pourRadius, best->pourPoint = old.pourPoint;
        best->applyInputType(true);
    }
    return lost;
}
