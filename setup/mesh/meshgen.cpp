/*
 * Turns a box and a set of triangle entities into a grid of cells that each hold an entity number,
 * and replaces a document's mesh with the result. A grid is built first, since generation needs
 * its sizes and nodes. Generation then fills the cells with a background, lets the scan-line code
 * mark the entities, grows a shell if asked, and measures what came out. The document driver wraps
 * this: it refuses cast surfaces without an inside, builds the new grid while the old mesh still
 * stands, and only then swaps them. The entities' meshGenerated flags link the steps, because a
 * flagged entity is skipped until the mesh is deleted.
 */
#include "setup/mesh/meshgen.h"

#include "common/io/stlsolid.h"
#include "platform/base/numfmt.h"
#include "setup/grid/meshdata.h"
#include "setup/mesh/meshblock.h"
#include "setup/mesh/scanline.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/entity/trimesh.h"
#include "setup/model/values/progress.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

namespace {

// Red sits in the lowest byte: 0xCE is 206, 0xCD is 205 and 0xDC is 220.
constexpr uint32_t kCavityColor = 0x00DCCDCE; // RGB(206, 205, 220)

// Walks the pool from its last entity to its first, so a list starts with the MOLD entities.
template <class Pred>
void AppendReversed(const CGeomEntityPool& pool, std::vector<CEntity*>& list, Pred pred) {
    for (auto it = pool.entities.rbegin(); it != pool.entities.rend(); ++it)
        if (pred(**it)) list.push_back(it->get());
}

} // namespace

// ---- grids --------------------------------------------------------------------------------

int COrthoMesh::buildUniformGrid(const float origin[3], const float extentIn[3], const float h[3]) {
    // Half a cell is added before the cut to a whole number: a length of 10 with cells of 3 gives
    // 11.5 / 3 = 3.83, so 3 cells, while 11 gives 4.17, so 4. A size of zero or less gives one
    // cell.
    int32_t counts[3];
    for (int a = 0; a < 3; ++a) {
        minCoord[a] = origin[a];
        extent[a] = extentIn[a];
        // The nearest whole number of cells, in float as the counts were always taken.
        const float c = h[a] > 0.0f ? (0.5f * h[a] + extentIn[a]) / h[a] : 1.0f;
        // A count beyond int32 (a tiny cell size) cannot be allocated: allocateGrid refuses it.
        counts[a] = c < 2147483520.0f ? int32_t(c) : 2147483647;
    }
    // The origin and extent have already been overwritten when this refuses, so the caller should
    // drop the mesh, as GenerateDocumentMesh does.
    if (allocateGrid(counts[0], counts[1], counts[2]) == 0) return 0;
    // Cells keep the size asked for and are not stretched to fit: 3 cells of 3 cover 9 of a length
    // of 10.
    for (int a = 0; a < 3; ++a)
        std::fill(size[a].begin(), size[a].end(), h[a]);
    // The nodes are derived from the sizes, so this has to come after they are filled in.
    accumulateNodes();
    return 1;
}

// The size arrays are copied and stay the caller's; each must hold as many values as its count.
int COrthoMesh::buildVariableGrid(const float origin[3], const float extentIn[3], int32_t cx, int32_t cy, int32_t cz,
                                  const float* sx, const float* sy, const float* sz) {
    for (int a = 0; a < 3; ++a) {
        minCoord[a] = origin[a];
        extent[a] = extentIn[a];
    }
    if (allocateGrid(cx, cy, cz) == 0) return 0;
    const float* src[3] = {sx, sy, sz};
    const int32_t req[3] = {cx, cy, cz};
    // Both limits are needed: n is the length of the allocated axis and req the length of the
    // source, so neither array is overrun if they differ.
    for (int a = 0; a < 3; ++a)
        for (int32_t i = 0; i < n[a] && i < req[a]; ++i)
            size[a][size_t(i)] = src[a][i];
    accumulateNodes();
    return 1;
}

// ---- generation ---------------------------------------------------------------------------

int COrthoMesh::generate(int genMode, float shellThickness, int threeDirections, int subdivisionIn) {
    // Needs a built grid. Without a pool, or with a mode outside 0 to 4, no entity is marked, yet
    // the surface is still built and 1 returned. A failed voxelisation returns 0 before anything
    // is measured.
    mode = genMode;
    const auto t0 = std::chrono::steady_clock::now();
    CGeomEntityPool* pool = entityPool;
    const Float3 boxMin(minCoord[0], minCoord[1], minCoord[2]);
    const Float3 boxMax(minCoord[0] + extent[0], minCoord[1] + extent[1], minCoord[2] + extent[2]);
    std::vector<CEntity*> list;
    int result = 1;
    CEntity* generated = nullptr;
    if (pool != nullptr) {
        // Each mode picks a background for the cells and the entities to mark over it. The
        // background is 0 in modes 0, 2 and 3, the generated mould in mode 1 and the generated
        // cavity in mode 4.
        switch (genMode) {
        case 0:
            fillCells(0);
            AppendReversed(*pool, list, [](const CEntity& e) { return e.type == ENTITY_CAST; });
            break;
        case 1:
            generated = pool->createGeneratedEntity("Mold(Generated)", boxMin, boxMax);
            mouldEntity = generated;
            // All cells start as mould and the listed entities take theirs out of it, so what is
            // left at the end is the mould.
            fillCells(generated->id);
            AppendReversed(*pool, list, [](const CEntity& e) { return e.type != ENTITY_MOLD; });
            break;
        case 2:
            generated = pool->createGeneratedEntity("Shell Mold(Generated)", boxMin, boxMax);
            mouldEntity = generated;
            // The shell cannot be filled in yet: it is grown around the cast cells once those are
            // known.
            fillCells(0);
            AppendReversed(*pool, list, [](const CEntity&) { return true; });
            break;
        case 3:
            fillCells(0);
            AppendReversed(*pool, list, [](const CEntity&) { return true; });
            break;
        case 4: {
            auto cav = std::make_unique<CEntity>();
            cav->stamp = ++pool->stampCounter;
            cav->creationOrder = cav->stamp;
            cav->name = "Cavity(Generated)";
            cav->color = kCavityColor;
            cav->type = ENTITY_CAST;
            cav->part = PART_CAVITY;
            // A provisional number, one past the present entities; sorting the pool may change it.
            cav->id = int32_t(pool->entities.size()) + 1;
            cav->meshGenerated = 1;
            cav->setBounds(boxMin, boxMax);
            // Taken before ownership moves to the pool. The entity itself stays where it is, so
            // the pointer holds through the sort.
            CEntity* raw = cav.get();
            pool->addEntity(std::move(cav));
            // Has to come before the cells are filled, since they store the number and renumbering
            // later would leave them pointing at another entity.
            pool->sortAndRenumber();
            cavityEntity = raw;
            fillCells(raw->id);
            // Two passes put the MOLD entities first wherever they stand in the pool. The cavity
            // is left out because it is the background already.
            AppendReversed(*pool, list, [](const CEntity& e) { return e.type == ENTITY_MOLD; });
            AppendReversed(*pool, list, [raw](const CEntity& e) { return e.type != ENTITY_MOLD && &e != raw; });
            break;
        }
        default:
            break;
        }
        if (genMode >= 0 && genMode <= 4) result = voxeliseEntities(list, subdivisionIn, threeDirections);
    }
    if (result == 0) return 0;
    if ((genMode == 1 || genMode == 2) && mouldEntity.get() != nullptr) {
        if (genMode == 2) {
            growShellMould(mouldEntity->id, shellThickness);
            // The volumes were taken before the shell grew; without this the shell reads 0.
            computeCutCellVolumes();
        }
        // Measured from the finished cells, so in mode 2 the grown shell is included.
        mouldEntity->area = getEntitySurfaceArea(mouldEntity->id);
        mouldEntity->volume = getEntityVolume(mouldEntity->id);
    }
    // The cavity began with the bounds of the whole box. They are now narrowed to the cells that
    // no other entity took.
    if (genMode == 4 && cavityEntity.get() != nullptr) {
        const int32_t num = cavityEntity->id;
        cavityEntity->area = getEntitySurfaceArea(num);
        cavityEntity->volume = getEntityVolume(num);
        float mn[3], mx[3];
        getEntityCellBounds(num, mn, mx);
        cavityEntity->setBounds(Float3(mn[0], mn[1], mn[2]), Float3(mx[0], mx[1], mx[2]));
    }
    // Whole milliseconds turned into seconds, so 1534 ms is stored as 1.534. Building the surface
    // comes after and is not counted.
    generationTime =
        float(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count()) /
        1000.0f;
    buildSurface(GetCurrentProgress());
    // Comes last because the bounds of a generated entity may have changed above.
    if (pool != nullptr) pool->updateBounds();
    return 1;
}

// Gathers the triangles of all listed entities into one list, hands it to one of two scanners and
// records the volumes. Returns 0 at once for a sub-division outside 1 to 100 or a mesh without
// cells; otherwise the scanner's result is passed on.
int COrthoMesh::voxeliseEntities(const std::vector<CEntity*>& list, int subdivisionIn, int threeDirections) {
    if (subdivisionIn < 1 || subdivisionIn > 100 || cells.empty()) return 0;
    IProgressDlg* progress = GetCurrentProgress();
    if (progress != nullptr) progress->SetRange(0, int(list.size()));
    std::vector<ScanTriangle> triangles;
    ShapeIdMap map;
    std::vector<std::pair<int32_t, bool>> shapes;
    int32_t largest = 0;
    for (CEntity* e : list) {
        // An entity that is already flagged adds no triangles, but still counts as a step of
        // progress.
        if (e->meshGenerated == 0) {
            for (const auto& shape : e->shapes) {
                const auto* tm = dynamic_cast<const CTriMesh*>(shape.get());
                if (tm == nullptr || tm->triangles.empty()) continue;
                // Shapes are numbered from 1 across all entities. If entity 3 comes first and has
                // two meshes, they become shapes 1 and 2, and both map back to 3.
                const int32_t ordinal = int32_t(shapes.size()) + 1;
                shapes.emplace_back(e->id, e->type == ENTITY_CAST);
                largest = std::max(largest, e->id);
                const size_t nv = tm->vertices.size();
                for (const TriFace& f : tm->triangles) {
                    // A triangle that refers to a vertex outside the mesh is dropped alone; the
                    // others of its shape still take part.
                    if (f.v[0] < 0 || f.v[1] < 0 || f.v[2] < 0 || size_t(f.v[0]) >= nv || size_t(f.v[1]) >= nv ||
                        size_t(f.v[2]) >= nv)
                        continue;
                    ScanTriangle t;
                    t.normal[0] = f.normal.x;
                    t.normal[1] = f.normal.y;
                    t.normal[2] = f.normal.z;
                    // The face array holds the three vertex numbers in 0 to 2, the three edges in
                    // 3 to 5 and the facet's index in 6.
                    for (int q = 0; q < 3; ++q) {
                        t.face[q] = f.v[q];
                        t.face[3 + q] = f.edges[q];
                    }
                    t.face[6] = static_cast<int32_t>(f.index);
                    const Float3* p[3] = {&tm->vertices[size_t(f.v[0])].p, &tm->vertices[size_t(f.v[1])].p,
                                          &tm->vertices[size_t(f.v[2])].p};
                    float* dst[3] = {t.A, t.B, t.C};
                    for (int q = 0; q < 3; ++q) {
                        dst[q][0] = p[q]->x;
                        dst[q][1] = p[q]->y;
                        dst[q][2] = p[q]->z;
                    }
                    t.shapeId = ordinal;
                    t.entityType = e->type;
                    triangles.push_back(t);
                }
            }
        }
        if (progress != nullptr) progress->StepIt();
    }
    map.resize(int32_t(shapes.size()));
    // Slot s + 1 matches the ordinals given out above, which start at 1.
    for (size_t s = 0; s < shapes.size(); ++s) {
        map.entityNumber[s + 1] = shapes[s].first;
        map.cast[s + 1] = shapes[s].second ? 1 : 0;
    }
    // The cells may already hold numbers above every listed entity (the generated mould of
    // mode 1, the cavity of mode 4): the volume array covers them too.
    int32_t highest = largest;
    // If the highest listed number is 3 but the pool has 5 entities, the limit becomes 5.
    if (entityPool != nullptr) highest = std::max(highest, int32_t(entityPool->entities.size()));
    map.largestEntity = highest;

    VoxelGrid g;
    for (int a = 0; a < 3; ++a) {
        g.min[a] = minCoord[a];
        g.extent[a] = extent[a];
        // The scanner's grid only points into the mesh's arrays, so they must not be resized while
        // it is in use.
        g.sizes[a] = size[a].data();
        g.nodes[a] = node[a].data();
    }
    g.nx = n[0];
    g.ny = n[1];
    g.nz = n[2];
    g.thresholdOn = advancedMeshEnabled;
    g.thresholdRatio = thresholdRatio;

    int result;
    // Whole cells need no cut-cell records, and their volumes are computed afterwards from the
    // cells. The three-direction choice is used on this path only.
    if (subdivisionIn == 1) {
        cutCellsValid = 0;
        subdivision = 1;
        result = ScanLine_Voxelize(g, cells.data(), triangles, map, threeDirections != 0);
        if (result == 1) computeCutCellVolumes();
    } else {
        cutCellsValid = 1;
        subdivision = subdivisionIn;
        // Indexed by entity number with one slot to spare: a highest number of 5 gives slots 0 to
        // 6.
        std::vector<float> volumes(size_t(highest) + 2, 0.0f);
        result = ScanLine_VoxelizeSubcells(g, *cutCells, cells.data(), volumes.data(), triangles, map, subdivisionIn);
        // Old volumes are dropped first, and only positive ones are entered, so an entity that got
        // no volume has no entry at all.
        meshedVolumes.clear();
        for (size_t v = 0; v < volumes.size(); ++v)
            if (volumes[v] > 0.0f) meshedVolumes[int32_t(v)] = volumes[v];
    }
    // Flagged only after success. From then on another run would skip these entities, which is why
    // DeleteDocumentMesh clears the flags.
    if (result == 1)
        for (CEntity* e : list)
            e->meshGenerated = 1;
    return result;
}

// Paints entity s onto the cells within distance t of the cast's outer cells. Cells of CAST and
// INSERTED entities keep their number; empty cells and those of other types are overwritten.
void COrthoMesh::growShellMould(int32_t s, float t) {
    // Filled with -1 for unknown numbers, so that an empty cell, number 0, is not mistaken for an
    // entity of some type.
    const std::vector<int32_t> types = buildTypeTable(-1);
    auto typeOf = [&types](int32_t v) { return v >= 0 && size_t(v) < types.size() ? types[size_t(v)] : -1; };
    // The smallest c in 0..n with node c + 1 above v (node n + 1 is the 0 guard), else -1.
    auto findCell = [this](int a, float v) -> int32_t {
        // With nodes 0, 1, 2, 3 the value 1.5 gives cell 1, and so does 1.0, because a node
        // belongs to the cell that starts there. At or below the box the answer is -1, at or above
        // it n, one step outside the cells on either side.
        const float lo = minCoord[a], hi = minCoord[a] + extent[a];
        if (v <= lo) return -1;
        if (v >= hi) return n[a];
        const auto& nd = node[a];
        auto it = std::upper_bound(nd.begin() + 1, nd.end(), v);
        if (it != nd.end()) return int32_t(it - nd.begin()) - 1;
        return nodeAt(a, n[a] + 1) > v ? n[a] : -1;
    };
    const int32_t cnt[3] = {n[0], n[1], n[2]};
    // The shell's own cells are never CAST, so growing cannot feed on what it grew.
    for (int32_t i = 0; i < cnt[0]; ++i)
        for (int32_t j = 0; j < cnt[1]; ++j)
            for (int32_t k = 0; k < cnt[2]; ++k) {
                if (typeOf(cellAt(i, j, k)) != ENTITY_CAST) continue;
                // A cast cell is skipped if all 26 neighbours are cast too. The or of the three
                // offsets is zero only for the cell itself. Neighbours outside the grid read as
                // not cast, so cast cells at the edge of the box do grow.
                bool inner = true;
                for (int di = -1; di <= 1 && inner; ++di)
                    for (int dj = -1; dj <= 1 && inner; ++dj)
                        for (int dk = -1; dk <= 1 && inner; ++dk)
                            if ((di | dj | dk) != 0 && typeOf(cellAt(i + di, j + dj, k + dk)) != ENTITY_CAST)
                                inner = false;
                if (inner) continue;
                const int32_t idx[3] = {i, j, k};
                int32_t lo[3], hi[3];
                // Limits the search box on each axis. Where the neighbour across a face is cast,
                // the box stops at this cell; otherwise it reaches to the cell that holds the
                // point t away.
                for (int a = 0; a < 3; ++a) {
                    int32_t below[3] = {i, j, k}, above[3] = {i, j, k};
                    below[a] -= 1;
                    above[a] += 1;
                    const float x = node[a][size_t(idx[a])];
                    lo[a] = typeOf(cellAt(below[0], below[1], below[2])) == ENTITY_CAST ? idx[a] : findCell(a, x - t);
                    hi[a] = typeOf(cellAt(above[0], above[1], above[2])) == ENTITY_CAST ? idx[a] : findCell(a, x + t);
                }
                const float xi = node[0][size_t(i)], yj = node[1][size_t(j)], zk = node[2][size_t(k)];
                for (int32_t a = lo[0]; a <= hi[0]; ++a) {
                    const float dx = nodeAt(0, a) - xi;
                    for (int32_t b = lo[1]; b <= hi[1]; ++b) {
                        const float dy = nodeAt(1, b) - yj;
                        for (int32_t c = lo[2]; c <= hi[2]; ++c) {
                            const float dz = nodeAt(2, c) - zk;
                            // Distance runs from starting node to starting node, not between
                            // centres. With unit cells and t = 2.5, an offset of (2, 1, 0) is 2.24
                            // away and is painted, while (2, 2, 0) is 2.83 away and is not.
                            if (std::sqrt(dx * dx + dy * dy + dz * dz) > t) continue;
                            int32_t& cell = cells[cellIndex(a, b, c)];
                            const int32_t ty = typeOf(cell);
                            if (ty == ENTITY_CAST || ty == ENTITY_INSERTED) continue;
                            cell = s;
                        }
                    }
                }
            }
}

// Gives the entity type for each entity number, with the given value where no entity has that
// number. The table is empty without a pool, so callers must check the index.
std::vector<int32_t> COrthoMesh::buildTypeTable(int32_t missing) const {
    std::vector<int32_t> table;
    if (entityPool == nullptr) return table;
    table.assign(entityPool->entities.size() + 1, missing);
    for (const auto& e : entityPool->entities)
        if (e->id >= 0 && size_t(e->id) < table.size()) table[size_t(e->id)] = e->type;
    // Number 0 means no entity, so its slot keeps the missing value even if an entity carries that
    // number.
    if (!table.empty() && missing != 0) table[0] = missing;
    return table;
}

// ---- the document's driver ------------------------------------------------------------------

MeshGenerationRequest MakeUniformMeshRequest(MeshDocument& doc, IProgressDlg* progress) {
    MeshGenerationRequest r;
    // The request only points to the document, which must live until the request has been carried
    // out.
    r.document = &doc;
    r.gridMode = 0;
    r.threeDirections = doc.scheme.enableMdrt;
    r.advancedMesh = doc.scheme.advancedMesh;
    r.thresholdRatio = doc.scheme.thresholdRatio;
    r.subdivision = doc.scheme.subdivision;
    r.progress = progress;
    return r;
}

void DeleteDocumentMesh(MeshDocument& doc) {
    // Clearing the flags lets the next generation take the entities' triangles again; otherwise it
    // would skip them and mesh nothing.
    if (doc.entityPool != nullptr)
        for (const auto& e : doc.entityPool->entities)
            e->meshGenerated = 0;
    // The hook runs while the mesh still exists, so it can still look at it. It is not called when
    // there is no mesh, so a second call only clears flags.
    if (doc.mesh && doc.beforeMeshDelete) doc.beforeMeshDelete();
    doc.mesh.reset();
}

std::string OpenCastSurfaceText(const std::string& entity, std::size_t openEdges) {
    return tn::FormatC("The surface of the cast entity \"%s\" is not closed (%zu open edges): it has no inside "
                       "to mesh. Close it or import it again from a closed solid.",
                       entity.c_str(), openEdges);
}

std::string CastSurfaceFaultText(const std::string& entity, const tn::stl::SolidCheck& check) {
    // Shared edges are reported ahead of disagreeing facets, so a surface with both gets the first
    // message. With neither, the text stays empty, which callers read as no fault.
    if (check.sharedEdges > 0)
        return tn::FormatC(
            "The surface of the cast entity \"%s\" has %zu edges shared by more than two facets "
            "(%s of its surface), as where solids touch or a wall lies inside: it has no single "
            "inside to mesh. Import its solids as entities of their own, or from one closed solid.",
            entity.c_str(), check.sharedEdges,
            tn::stl::NameFacets(check.sharedEdgeFacets, check.sharedFacets).c_str());
    if (check.disagreeing > 0)
        return tn::FormatC(
            "The surface of the cast entity \"%s\" cannot face one way: %zu facets disagree with "
            "a neighbour whichever way they are turned (%s of its surface), so it has no inside "
            "to mesh. Import it again from a closed solid.",
            entity.c_str(), check.disagreeing,
            tn::stl::NameFacets(check.disagreeingFacets, check.disagreeing).c_str());
    return {};
}

namespace {

// The solid check of a triangle mesh as it stands (facets numbered by position from 1).
tn::stl::SolidCheck CheckSurface(const CTriMesh& tm) {
    // Works on copies, so the mesh is left as it is. Triangles with bad vertex numbers are left
    // out, and the number list keeps the original positions: if the second of three is dropped,
    // the two kept ones are still called 1 and 3.
    std::vector<std::array<uint32_t, 3>> tris;
    std::vector<std::size_t> number;
    const std::size_t nv = tm.vertices.size();
    for (std::size_t i = 0; i < tm.triangles.size(); ++i) {
        const TriFace& f = tm.triangles[i];
        if (f.v[0] < 0 || f.v[1] < 0 || f.v[2] < 0 || size_t(f.v[0]) >= nv || size_t(f.v[1]) >= nv ||
            size_t(f.v[2]) >= nv)
            continue;
        tris.push_back({uint32_t(f.v[0]), uint32_t(f.v[1]), uint32_t(f.v[2])});
        number.push_back(i + 1);
    }
    // Coordinates are laid out flat, with vertex v at 3 * v. All vertices are copied, so the
    // triangles' vertex numbers need no change.
    std::vector<float> xyz(3 * nv);
    for (std::size_t v = 0; v < nv; ++v) {
        xyz[3 * v] = tm.vertices[v].p.x;
        xyz[3 * v + 1] = tm.vertices[v].p.y;
        xyz[3 * v + 2] = tm.vertices[v].p.z;
    }
    return tn::stl::OrientSolid(tris, number, xyz.data(), nv);
}

// The first cast entity whose surface has no inside: one that is not closed, that has edges
// of more than two facets, or whose facets cannot all face one way. The cells it would take
// are not defined.
std::string findUnmeshableCast(const CGeomEntityPool* pool) {
    if (pool == nullptr) return {};
    for (const auto& e : pool->entities) {
        if (!e || e->type != ENTITY_CAST) continue;
        // Open edges are summed over all shapes of the entity and tested before the fuller check
        // of each surface. The first fault found ends the search, so one message is given even
        // when several casts are bad.
        std::size_t open = 0;
        for (const auto& shape : e->shapes)
            if (const auto* tm = dynamic_cast<const CTriMesh*>(shape.get())) open += tm->openEdges.size();
        if (open > 0) return OpenCastSurfaceText(e->name, open);
        for (const auto& shape : e->shapes)
            if (const auto* tm = dynamic_cast<const CTriMesh*>(shape.get()))
                if (std::string text = CastSurfaceFaultText(e->name, CheckSurface(*tm)); !text.empty())
                    return text;
    }
    return {};
}

} // namespace

int GenerateDocumentMesh(MeshDocument& doc, int gridMode, int threeDirections, int advancedMesh, float ratio,
                         int subdivision) {
    // The new grid is made before the old mesh goes: a refusal that can be told up front (an
    // unmeshable cast, a sub-division outside 1..100, a grid that cannot be allocated) keeps
    // the old mesh and the conditions that point into it.
    int result = 0;
    doc.error = findUnmeshableCast(doc.entityPool);
    std::unique_ptr<COrthoMesh> fresh;
    // A refusal here for any reason other than the cast surface leaves the error text empty, so
    // callers must go by the result and not the text alone.
    if (doc.error.empty() && doc.meshData != nullptr && (gridMode == 0 || (gridMode == 1 && doc.blocks != nullptr)) &&
        subdivision >= 1 && subdivision <= 100) {
        CMeshData& md = *doc.meshData;
        const float origin[3] = {md.domainMin.x, md.domainMin.y, md.domainMin.z};
        const float ext[3] = {md.domainMax.x - md.domainMin.x, md.domainMax.y - md.domainMin.y,
                              md.domainMax.z - md.domainMin.z};
        int32_t counts[3] = {1, 1, 1};
        std::vector<float> sizes[3];
        if (gridMode == 1) {
            for (int a = 0; a < 3; ++a) {
                counts[a] = doc.blocks->axisCellCount(a);
                // An axis without cells gets one. The size list is then cut, or padded with zeros,
                // to exactly the count, because buildVariableGrid reads that many values.
                if (counts[a] == 0) counts[a] = 1;
                sizes[a] = doc.blocks->collectCellSizes(a);
                sizes[a].resize(size_t(counts[a]), 0.0f);
            }
        }
        fresh = std::make_unique<COrthoMesh>(doc.entityPool);
        // Set before generation, which hands both values to the scanner.
        fresh->advancedMeshEnabled = advancedMesh;
        fresh->thresholdRatio = ratio;
        const int built = gridMode == 0
                              ? fresh->buildUniformGrid(origin, ext, md.sizes.uniformSize)
                              : fresh->buildVariableGrid(origin, ext, counts[0], counts[1], counts[2], sizes[0].data(),
                                                         sizes[1].data(), sizes[2].data());
        // Dropping the new mesh here skips the swap below, so the old one stays.
        if (built == 0) fresh.reset();
    }
    if (fresh) {
        // Also needed when there is no old mesh, since it clears the flags that would make
        // generation skip entities.
        DeleteDocumentMesh(doc);
        CMeshData& md = *doc.meshData;
        if (gridMode == 1) md.previewMould = md.liveMould;
        doc.mesh = std::move(fresh);
        // The generation mode is the sum of domain type and mould type: 1 + 1 gives 2, the shell
        // mould.
        result = doc.mesh->generate(md.liveMould.domainType + md.liveMould.mouldType, md.liveMould.shellThickness,
                                    threeDirections, subdivision);
        if (result != 0) {
            doc.meshOutdated = false;
        } else {
            // The failed mesh is dropped first, so the call after it finds none, does not run the
            // delete hook again and only clears the flags. The old mesh is gone by this point.
            doc.mesh.reset();
            DeleteDocumentMesh(doc);
        }
    }
    // The steps from here on run for every outcome, refusals included.
    if (doc.updateAfterModelChange) doc.updateAfterModelChange(true);
    doc.modified = true;
    if (IProgressDlg* p = GetCurrentProgress()) p->Finish(result != 0, false);
    return result;
}

// The argument must point to a MeshGenerationRequest. The progress dialog is made current just for
// this call, and 0 is returned whatever happened, so the outcome has to be read from the document
// or the progress dialog.
unsigned GenerateMeshCallback(void* request) {
    auto* r = static_cast<MeshGenerationRequest*>(request);
    SetCurrentProgress(r->progress);
    if (r->document != nullptr)
        GenerateDocumentMesh(*r->document, r->gridMode, r->threeDirections, r->advancedMesh, r->thresholdRatio,
                             r->subdivision);
    // Cleared so that later work does not report to a dialog that may be gone.
    SetCurrentProgress(nullptr);
    return 0;
}
