#include "view/analysis/criteria/leak.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>

#include "libs/tntessel/mesher.h"
#include "view/analysis/criteria/soldering.h"
#include "view/analysis/monitors/isolated.h"
#include "view/analysis/monitors/stlread.h"
#include "view/document/savedresult.h"
#include "view/results/progress.h"
#include "view/results/resultproject.h"

// ---- boundary pieces -----------------------------------------------------------------------

bool CLeakPoint::FindNearest(const float point[3], float bound, CellTriple* cell, float* squaredDistance,
                             const AnalysisGrid& grid) const {
    const CellTriple* best = nullptr;
    for (const CellTriple& c : cells) {
        const float dx = grid.Center(c[0], 0) - point[0];
        const float dy = grid.Center(c[1], 1) - point[1];
        const float dz = grid.Center(c[2], 2) - point[2];
        const float d = dx * dx + dy * dy + dz * dz;
        if (d < bound) {
            bound = d;
            best = &c;
        }
    }
    if (best == nullptr) return false;
    if (cell) *cell = *best;
    if (squaredDistance) *squaredDistance = bound;
    return true;
}

void AddLeakComponents(std::vector<CLeakPoint>& pieces, std::vector<uint8_t>& mask, int32_t medium,
                       int32_t kind, int nx, int ny, int nz) {
    const std::size_t sx = 1, sy = static_cast<std::size_t>(nx), sz = sy * static_cast<std::size_t>(ny);
    if (mask.size() < sz * static_cast<std::size_t>(std::max(nz, 0))) return;
    auto at = [&](int i, int j, int k) { return i * sx + j * sy + k * sz; };
    // Each boundary cell gets one bit per face neighbour in the boundary.
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                if (!(mask[at(i, j, k)] & 0x01)) continue;
                if (i > 0 && (mask[at(i - 1, j, k)] & 0x01)) mask[at(i - 1, j, k)] |= 0x08;
                if (i < nx - 1 && (mask[at(i + 1, j, k)] & 0x01)) mask[at(i + 1, j, k)] |= 0x04;
                if (j > 0 && (mask[at(i, j - 1, k)] & 0x01)) mask[at(i, j - 1, k)] |= 0x20;
                if (j < ny - 1 && (mask[at(i, j + 1, k)] & 0x01)) mask[at(i, j + 1, k)] |= 0x10;
                if (k > 0 && (mask[at(i, j, k - 1)] & 0x01)) mask[at(i, j, k - 1)] |= 0x80;
                if (k < nz - 1 && (mask[at(i, j, k + 1)] & 0x01)) mask[at(i, j, k + 1)] |= 0x40;
            }
    std::deque<CellTriple> queue;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                const uint8_t m = mask[at(i, j, k)];
                if (!(m & 0x01) || (m & 0x02)) continue;
                CLeakPoint piece;
                piece.medium = medium;
                piece.kind = kind;
                // A cell is tested when taken, not when pushed (a cell may be pushed several
                // times). Cells without a face neighbour in the boundary still join and grow
                // the piece, but are not listed.
                queue.clear();
                queue.push_back({i, j, k});
                while (!queue.empty()) {
                    const CellTriple c = queue.front();
                    queue.pop_front();
                    uint8_t& b = mask[at(c[0], c[1], c[2])];
                    if (!(b & 0x01) || (b & 0x02)) continue;
                    if (b & 0xFC) piece.cells.push_back(c);
                    b |= 0x02;
                    for (int di = -1; di <= 1; ++di)
                        for (int dj = -1; dj <= 1; ++dj)
                            for (int dk = -1; dk <= 1; ++dk) {
                                const int a = c[0] + di, bb = c[1] + dj, cc = c[2] + dk;
                                if ((di | dj | dk) == 0 || a < 0 || bb < 0 || cc < 0 || a >= nx || bb >= ny ||
                                    cc >= nz)
                                    continue;
                                if ((mask[at(a, bb, cc)] & 0x03) == 0x01) queue.push_back({a, bb, cc});
                            }
                }
                pieces.push_back(std::move(piece));
            }
}

// ---- boundary cells ------------------------------------------------------------------------

void CollectHotBoundaryCells(const EntityLists& lists, GridArray temperature, float threshold, int nx, int ny,
                             int nz, std::vector<CellTriple>& cells) {
    if (lists.faces == nullptr || temperature == nullptr) return;
    GridArray mark = Alloc3DInt(nx, ny, nz);
    Zero3DInt(mark, nx, ny, nz);
    const auto& faces = *lists.faces;
    for (std::size_t e = 0; e < std::min(lists.kind.size(), faces.size()); ++e) {
        if (lists.kind[e] != 2) continue;
        for (const MeshCellRecord& c : faces[e])
            if (c.x >= 0 && c.y >= 0 && c.z >= 0 && c.x < nx && c.y < ny && c.z < nz &&
                temperature[c.x][c.y][c.z].f >= threshold)
                mark[c.x][c.y][c.z].i = 1;
    }
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                int32_t& w = mark[i][j][k].i;
                if (w == 0) continue;
                if (i > 0 && mark[i - 1][j][k].i != 0) w |= 0x10;
                if (i < nx - 1 && mark[i + 1][j][k].i != 0) w |= 0x20;
                if (j > 0 && mark[i][j - 1][k].i != 0) w |= 0x100;
                if (j < ny - 1 && mark[i][j + 1][k].i != 0) w |= 0x200;
                if (k > 0 && mark[i][j][k - 1].i != 0) w |= 0x1000;
                if (k < nz - 1 && mark[i][j][k + 1].i != 0) w |= 0x2000;
            }
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                const int32_t w = mark[i][j][k].i;
                if (w != 0 && w != 0x3331) cells.push_back({i, j, k});
            }
    Free3DInt(mark, nx, ny);
}

bool CollectSolderingPartCells(const CResultProject& project, std::vector<CellTriple>& cells,
                               const CResFile* frame, float temperature, std::string* why) {
    if (!project.mesh) {
        if (why) *why = "no result is open";
        return false;
    }
    if (frame == nullptr && !FindSprayFrame(project, frame, why)) return false;
    GridArray t = nullptr;
    if (!project.LoadMeshBasedArray(t, 5, frame, 1)) {
        if (why) *why = "the temperatures of " + frame->path + " cannot be read";
        return false;
    }
    const int nx = project.mesh->nx, ny = project.mesh->ny, nz = project.mesh->nz;
    CollectHotBoundaryCells(EntityLists::Of(project), t, temperature, nx, ny, nz, cells);
    Free3DIntParallel(t, nx, ny);
    return true;
}

bool CollectMachiningPartCells(const AnalysisGrid& grid, std::vector<CellTriple>& cells,
                               const std::string& path, std::string* why, std::string* warning) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        if (why) *why = "the machined part " + path + " cannot be opened";
        return false;
    }
    std::vector<TRIANGLE_DATA> triangles;
    std::string found;
    ReadStlTriangles(triangles, f, &found); // closes f
    // A file the reader refused (or read no facet of, with a fault) is no part: taken as one
    // without cells it would read as "no leak".
    if (triangles.empty() && !found.empty()) {
        if (why) *why = "the machined part " + path + " was not read: " + found;
        return false;
    }
    if (warning && !found.empty())
        *warning += (warning->empty() ? "" : "\n") + std::string("the machined part ") + path + ": " + found;
    // The reader leaves the vertex ids 0, which the mesher takes for a degenerate triangle.
    int32_t id = 0;
    for (TRIANGLE_DATA& t : triangles) {
        t.entity = 1;
        for (int32_t& v : t.vertexIds)
            v = id++;
    }
    const int nx = grid.nx, ny = grid.ny, nz = grid.nz;
    MESHER_INFO info{};
    for (int a = 0; a < 3; ++a) {
        info.origin[a] = grid.node[a].front();
        info.extent[a] = grid.node[a].back() - grid.node[a].front();
        info.size[a] = grid.size[a].data();
        info.start[a] = grid.node[a].data();
    }
    info.count[0] = nx;
    info.count[1] = ny;
    info.count[2] = nz;
    const int32_t labels[] = {0, 1, 0};
    const uint8_t counted[] = {0, 1, 0};
    const TRIMESH_DATA entities{1, labels, counted, 1};
    std::vector<uint32_t> flags(static_cast<std::size_t>(nx + 2) * (ny + 2) * (nz + 2), 0);
    float volumes[3] = {0, 0, 0};
    std::unique_ptr<aux_mesh_stream> stream(AuxMesh_Create());
    if (!stream || Mesher_EntityListMeshGenerate_subdiv(&info, stream.get(), flags.data(), volumes,
                                                        &triangles, &entities, 3) != 1) {
        if (why) *why = "the machined part " + path + " could not be meshed onto the result grid";
        return false;
    }
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k)
                if (flags[(k + 1) + static_cast<std::size_t>(nz + 2) *
                                        ((j + 1) + static_cast<std::size_t>(ny + 2) * (i + 1))] == 1)
                    cells.push_back({i, j, k});
    return true;
}

// ---- the analysis --------------------------------------------------------------------------

namespace {

struct Hit {
    float distance;
    float point[3];
    int32_t medium;
};

} // namespace

bool EvaluateLeaks(const AnalysisGrid& grid, CellLinkArray links, std::vector<IsolatedVolume>& regions,
                   const std::vector<CLeakPoint>& pieces, const CLeakArgs& args, GridArray fill,
                   GridArray value, LeakLines& lines, std::vector<float>* indices) {
    const int nx = grid.nx, ny = grid.ny, nz = grid.nz;
    if (links == nullptr || fill == nullptr || value == nullptr) return false;
    // Regions below the minimum volume are dropped, the rest renumbered in order.
    const float minVolume = args.minVolume * 1000.0f;
    std::vector<int32_t> renumber(regions.size(), -1);
    std::vector<IsolatedVolume> kept;
    for (std::size_t r = 0; r < regions.size(); ++r)
        if (!(regions[r].volume < minVolume)) {
            renumber[r] = static_cast<int32_t>(kept.size());
            kept.push_back(regions[r]);
        }
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                int32_t& l = links[i][j][k].label;
                l = l >= 0 && static_cast<std::size_t>(l) < renumber.size() ? renumber[l] : -1;
            }
    regions = std::move(kept);

    Fill3DFloat(fill, 0.0f, nx, ny, nz);
    Fill3DFloat(value, 0.0f, nx, ny, nz);
    lines = LeakLines{};
    std::vector<float> index(regions.size(), -1.0f);
    std::vector<Hit> hits;
    hits.reserve(pieces.size());
    for (std::size_t r = 0; r < regions.size(); ++r) {
        const IsolatedVolume& reg = regions[r];
        hits.clear();
        for (const CLeakPoint& p : pieces) {
            CellTriple c;
            float d2 = 0.0f;
            if (!p.FindNearest(reg.centroid, 3.4028235e38f, &c, &d2, grid)) continue;
            hits.push_back({std::sqrt(d2),
                            {grid.Center(c[0], 0), grid.Center(c[1], 1), grid.Center(c[2], 2)},
                            p.medium});
        }
        // Stable, so equal distances keep the pieces' order and every run reads the same.
        std::stable_sort(hits.begin(), hits.end(),
                         [](const Hit& a, const Hit& b) { return a.distance < b.distance; });
        if (hits.size() < 2) continue;
        const Hit& h0 = hits[0];
        const Hit* partner = nullptr;
        float L = 0.0f;
        for (std::size_t n = 1; n < hits.size() && partner == nullptr; ++n) {
            if (hits[n].medium == h0.medium) continue;
            const float len = hits[n].distance + h0.distance - 2.0f * reg.radius;
            if (len < args.maxDistance) {
                partner = &hits[n];
                L = len;
            }
        }
        if (partner == nullptr) continue;
        index[r] = reg.volume * args.c1 * 0.001f + args.c0 + L * args.c2 * 0.1f;
        if (index[r] > 0.0f) {
            const std::array<float, 3> c{reg.centroid[0], reg.centroid[1], reg.centroid[2]};
            lines.centres.push_back(c);
            lines.ends.push_back({h0.point[0], h0.point[1], h0.point[2]});
            lines.media.push_back(h0.medium);
            lines.centres.push_back(c);
            lines.ends.push_back({partner->point[0], partner->point[1], partner->point[2]});
            lines.media.push_back(partner->medium);
        }
    }
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                const int32_t l = links[i][j][k].label;
                if (l < 0) {
                    fill[i][j][k].f = 0.0f;
                    value[i][j][k].f = -1.0f;
                } else {
                    fill[i][j][k].f = 1.0f;
                    value[i][j][k].f = index[l] > 0.0f ? index[l] : -1.0f;
                }
            }
    if (indices) *indices = std::move(index);
    return true;
}

CProcessActionLeak::CProcessActionLeak(CResultProject* project)
    : m_project(project ? project : theResultProject) {}

namespace {

// Every region of a defect field labelled and measured as the analysis takes them.
struct Regions {
    CellLinkArray links = nullptr;
    std::vector<IsolatedVolume> list;
    int nx, ny;
    Regions(int x, int y) : nx(x), ny(y) {}
    ~Regions() { Free3DCellLinks(links, nx, ny); }
};

} // namespace

bool CProcessActionLeak::Run(GridArray fill, GridArray value, const IProcessArgs& args) {
    m_error.clear();
    m_warning.clear();
    const auto* a = dynamic_cast<const CLeakArgs*>(&args);
    if (a == nullptr || m_project == nullptr || !m_project->mesh || !m_project->entitySet) return false;
    CResultProject& project = *m_project;
    const CMesh& mesh = *project.mesh;
    const int nx = mesh.nx, ny = mesh.ny, nz = mesh.nz;
    const AnalysisGrid grid = AnalysisGrid::FromMesh(mesh, *project.entitySet);
    // Steps: the regions, the hot die surface, each machined part, the pairing.
    tn::view::ProgressScope progress("Leak Analysis...", 3 + static_cast<int64_t>(a->machiningParts.size()));

    Regions regions(nx, ny);
    regions.links = Alloc3DCellLinks(nx, ny, nz);
    CellLink blank{-1, 0, 0, 0};
    Fill3DCellLinks(regions.links, blank, nx, ny, nz);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k)
                regions.links[i][j][k].eligible = 1;
    int32_t count = 0;
    if (a->useShrinkageVolume == 1) {
        GridArray shrink = nullptr;
        if (!project.LoadField(MainType::kFinal, FinalType::kShrinkageVolume, 0, &shrink, nullptr) ||
            shrink == nullptr) {
            m_error = "the result \"Shrinkage Volume\" cannot be loaded";
            return false;
        }
        LabelIsolatedVolumes(regions.links, count, shrink, nullptr, nullptr, 0, nx, ny, nz, 0.0f, 0);
        MeasureIsolatedVolumes(regions.list, shrink, shrink, regions.links, count, grid);
        // The criterion weighs the largest shrinkage of the region (cc, as mm^3); the radius
        // stays the one of the cells.
        for (IsolatedVolume& r : regions.list)
            r.volume = r.maxValue * 1000.0f;
        Free3DIntParallel(shrink, nx, ny);
    } else {
        tn::view::CSavedResult saved;
        if (!saved.Load(a->shrinkageFile, 1, 0) || saved.array1 == nullptr || saved.nx != nx ||
            saved.ny != ny || saved.nz != nz) {
            m_error = "the result filter " + a->shrinkageFile + " cannot be read for this mesh";
            return false;
        }
        std::vector<float> weight(grid.CellCount(), 1.0f);
        for (const auto& [ijk, rec] : mesh.cutCells)
            if (ijk[0] >= 0 && ijk[1] >= 0 && ijk[2] >= 0 && ijk[0] < nx && ijk[1] < ny && ijk[2] < nz)
                weight[grid.Flat(ijk[0], ijk[1], ijk[2])] = rec.volume;
        LabelIsolatedVolumes(regions.links, count, saved.array1, nullptr, nullptr, 0, nx, ny, nz, 0.5f, 0);
        MeasureIsolatedVolumes(regions.list, saved.array1, nullptr, regions.links, count, grid,
                               weight.data());
    }

    progress.Step();
    // Boundary pieces: the hot die surface (cyclic results only: a gravity or single-shot
    // result has no spray event), then each machined part.
    std::vector<CLeakPoint> pieces;
    std::vector<uint8_t> mask;
    auto addPieces = [&](const std::vector<CellTriple>& cells, int32_t medium, int32_t kind) {
        mask.assign(grid.CellCount(), 0);
        for (const CellTriple& c : cells)
            mask[grid.Flat(c[0], c[1], c[2])] = 0x01;
        AddLeakComponents(pieces, mask, medium, kind, nx, ny, nz);
    };
    if (IsCyclicProject(project)) {
        std::vector<CellTriple> cells;
        if (!CollectSolderingPartCells(project, cells, a->solderingFrame, a->solderingTemperature, &m_error))
            return false;
        addPieces(cells, a->solderingMedium, 1);
    }
    progress.Step();
    for (std::size_t p = 0; p < a->machiningParts.size(); ++p) {
        std::vector<CellTriple> cells;
        if (!CollectMachiningPartCells(grid, cells, a->machiningParts[p], &m_error, &m_warning)) return false;
        addPieces(cells, p < a->machiningMedia.size() ? a->machiningMedia[p] : kLeakAir, 0);
        progress.Step();
    }

    LeakLines lines;
    if (!EvaluateLeaks(grid, regions.links, regions.list, pieces, *a, fill, value, lines)) return false;
    project.leakCentres = std::move(lines.centres);
    project.leakEnds = std::move(lines.ends);
    project.leakEndMedia = std::move(lines.media);
    return true;
}
