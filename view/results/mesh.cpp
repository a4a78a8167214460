#include "view/results/mesh.h"

#include "common/io/meshfilereader.h"
#include "platform/base/debuglog.h"
#include "platform/base/usermsg.h"
#include "view/results/postservices.h"
#include "view/results/progress.h"
#include "view/results/viewstrings.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

constexpr unsigned kIconError = 0x10;
constexpr int kMaxAxisCells = 32767; // cell records hold 16-bit indices

std::atomic<int> gIndexWorkers{0};

void ShowError(unsigned id) {
    tn::ShowUserMessage(id, tn::view::LoadViewString(id), kIconError);
}

struct Offset {
    int dx, dy, dz;
};

// The twelve feature edges of a cell: face neighbours A and B, diagonal D, corners 1 and 2.
struct EdgeTest {
    Offset a, b, d;
    int c1[3], c2[3];
};
const EdgeTest kEdges[12] = {
    {{0, -1, 0}, {0, 0, -1}, {0, -1, -1}, {0, 0, 0}, {1, 0, 0}},
    {{0, 1, 0}, {0, 0, -1}, {0, 1, -1}, {0, 1, 0}, {1, 1, 0}},
    {{0, -1, 0}, {0, 0, 1}, {0, -1, 1}, {0, 0, 1}, {1, 0, 1}},
    {{0, 1, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 1}, {1, 1, 1}},
    {{-1, 0, 0}, {0, 0, -1}, {-1, 0, -1}, {0, 0, 0}, {0, 1, 0}},
    {{-1, 0, 0}, {0, 0, 1}, {-1, 0, 1}, {0, 0, 1}, {0, 1, 1}},
    {{1, 0, 0}, {0, 0, -1}, {1, 0, -1}, {1, 0, 0}, {1, 1, 0}},
    {{1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 1}, {1, 1, 1}},
    {{-1, 0, 0}, {0, -1, 0}, {-1, -1, 0}, {0, 0, 0}, {0, 0, 1}},
    {{1, 0, 0}, {0, -1, 0}, {1, -1, 0}, {1, 0, 0}, {1, 0, 1}},
    {{-1, 0, 0}, {0, 1, 0}, {-1, 1, 0}, {0, 1, 0}, {0, 1, 1}},
    {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 1}},
};
// Face directions 0..5: upper x, y, z, lower x, y, z.
const Offset kFaces[6] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};

struct Partial {
    std::vector<std::vector<MeshCellRecord>> cells, faces;
    std::vector<std::vector<MeshEdgeSegment>> edges;
    std::map<int32_t, int32_t> voxels;
    int32_t cast = 0;
    int64_t withoutRecord = 0;
};

} // namespace

CMesh::CMesh() = default;

CMesh::~CMesh() = default;

void CMesh::SetIndexWorkers(int count) {
    gIndexWorkers.store(count > 0 ? count : 0);
}

int CMesh::SplitAxis(int nx, int ny, int nz) {
    if (ny < nx && nz < nx) return 0;
    if (ny >= nx && nz < ny) return 1;
    return 2;
}

void CMesh::WorkerRange(int t, int workers, int n, int& first, int& end) {
    first = static_cast<int>(static_cast<int64_t>(t) * n / workers);
    end = static_cast<int>(static_cast<int64_t>(n) * (t + 1) / workers);
}

int CMesh::Load(const std::string& meshPath, const std::string& cutCellPath, const CEntitySet* entities) {
    {
        // One open: the version tag is checked, then the same stream reads on.
        CMeshFileReader in(meshPath);
        if (!in) return 0;
        std::string tag;
        if (!in.ReadVersion(tag)) return 0;
        for (char c : tag)
            if (c < '0' || c > '9') return 0;
        if (!ReadMeshFile(in, meshPath, tag)) return 0;
    }

    auxStream.reset();
    if (!cutCellPath.empty()) {
        std::unique_ptr<aux_mesh_stream> stream(AuxMesh_Create());
        int tail = sideFileTail;
        bool ok = stream && stream->Load(cutCellPath.c_str(), &tail);
        if (ok) {
            // A side file of another grid would put its fractions on the wrong cells.
            int sx = 0, sy = 0, sz = 0;
            static_cast<aux_mesh_stream_ex*>(stream.get())->GetGrid(&sx, &sy, &sz);
            ok = sx == nx && sy == ny && sz == nz;
            if (!ok)
                tn::DebugOutF("%s: cut cells of a %dx%dx%d grid, the mesh has %dx%dx%d; not used\n",
                              cutCellPath.c_str(), sx, sy, sz, nx, ny, nz);
        }
        if (ok) {
            sideFileTail = tail;
            auxStream = std::move(stream);
            ImportCutCells();
        }
    }
    BuildEntityLists(entities);
    const float* node[3] = {NodeArray(0), NodeArray(1), NodeArray(2)};
    bounds = CBox(node[0][0], node[1][0], node[2][0], node[0][nx], node[1][ny], node[2][nz]);
    ComputeVolumes(entities);
    nxUse = nx, nyUse = ny, nzUse = nz;
    for (int a = 0; a < 3; ++a) {
        sizeUse[a] = SizeArray(a);
        nodeUse[a] = NodeArray(a);
    }
    return 1;
}

int CMesh::ReadMeshFile(CMeshFileReader& in, const std::string& path, const std::string& version) {
    if (version != "010000" && version != "010002" && version != "010003") {
        ShowError(tn::view::IDS_VERSION_NOT_COMPATIBLE);
        return 0;
    }
    const CMeshFileReader::Grid grid = in.ReadGrid();
    if (grid == CMeshFileReader::Grid::kShortRead) return 0;
    // Axes of at most 32767 cells: the cell records hold 16-bit indices.
    if (grid != CMeshFileReader::Grid::kRead || in.nx > kMaxAxisCells || in.ny > kMaxAxisCells ||
        in.nz > kMaxAxisCells) {
        ShowError(tn::view::IDS_WRONG_FORMAT);
        return 0;
    }
    nx = in.nx, ny = in.ny, nz = in.nz;
    entityCount = in.headerEntityCount;
    try {
        for (int a = 0; a < 3; ++a) {
            const int n = Count(a);
            m_size[a].assign(static_cast<std::size_t>(n) + 2, 0.0f);
            m_node[a].assign(static_cast<std::size_t>(n) + 3, 0.0f);
        }
        m_cells.assign(static_cast<std::size_t>(nx + 4) * (ny + 4) * (nz + 4), 0);
    } catch (const std::bad_alloc&) {
        ShowError(tn::view::IDS_WRONG_FORMAT);
        return 0;
    }
    for (int a = 0; a < 3; ++a)
        std::copy(in.sizes[a].begin(), in.sizes[a].end(), m_size[a].begin() + 1);
    for (int a = 0; a < 3; ++a) {
        float* node = m_node[a].data() + 1;
        const float* size = m_size[a].data() + 1;
        const int n = Count(a);
        node[0] = 0.0f;
        for (int i = 0; i <= n; ++i)
            node[i + 1] = node[i] + size[i];
        node[-1] = node[0];
    }

    std::vector<unsigned char> row(static_cast<std::size_t>(nz));
    {
        tn::view::ProgressScope bar("Mesh File Reading...", nx);
        for (int i = 0; i < nx; ++i) {
            bar.Step();
            for (int j = 0; j < ny; ++j) {
                if (!in.ReadCells(row.data(), row.size())) return 0;
                int32_t* dst = &m_cells[CellIndex(i, j, 0)];
                for (int k = 0; k < nz; ++k)
                    dst[k] = row[static_cast<std::size_t>(k)];
            }
        }
    }

    // Entity list, mould record and origin; a file may end anywhere here. Older versions end
    // their data with the entity list.
    if (in.ReadEntityList(nullptr) == CMeshFileReader::List::kRead) {
        entityCount = in.listEntityCount;
        float origin[3];
        if (version == "010003" && in.ReadOrigin(origin)) {
            for (int a = 0; a < 3; ++a) {
                const float shift = origin[a] - m_node[a][1];
                for (float& v : m_node[a])
                    v += shift;
            }
        }
    }

    // The advanced-mesh block sits at the very end; it lifts the 255 limit of the bytes.
    if (in.FindWideNumbers()) {
        tn::view::ProgressScope bar("Mesh File Reading...", nx);
        std::vector<int32_t> values(static_cast<std::size_t>(nz));
        int64_t negatives = 0;
        for (int i = 0; i < nx; ++i) {
            bar.Step();
            for (int j = 0; j < ny; ++j) {
                if (!in.ReadWideNumbers(values.data(), values.size())) return 0;
                int32_t* dst = &m_cells[CellIndex(i, j, 0)];
                for (int k = 0; k < nz; ++k) {
                    const int32_t e = values[static_cast<std::size_t>(k)];
                    negatives += e < 0;
                    dst[k] = e < 0 ? 0 : e;
                }
            }
        }
        if (negatives)
            tn::DebugOutF("%s: %lld cells with a negative entity number read as air\n", path.c_str(),
                          static_cast<long long>(negatives));
    }
    return 1;
}

void CMesh::ImportCutCells() {
    cutCells.clear();
    if (!auxStream) return;
    auxStream->BeginUpdate(nullptr, nullptr, 0);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                CutCellRecord r{};
                auxStream->GetCell(i, j, k, &r);
                if (r.volume == 0.0f || r.volume == 1.0f) continue;
                cutCells[{i, j, k}] = r;
            }
    auxStream->EndUpdate();
}

void CMesh::BuildEntityLists(const CEntitySet* entities) {
    if (m_indexed) return;
    m_indexed = true;
    const int32_t count = std::max(entityCount, 0);
    voxelCounts.clear();
    // The workers' lists are kept for the entities the cells name, not for every number up
    // to the header's count: a mesh names a few entities, a header may allow tens of
    // thousands. slot[e] is entity e's place in those lists, -1 for one no cell names.
    int32_t highest = 0;
    for (int x = 0; x < nx; ++x)
        for (int y = 0; y < ny; ++y) {
            const int32_t* row = &m_cells[CellIndex(x, y, 0)];
            for (int z = 0; z < nz; ++z)
                if (row[z] <= count) highest = std::max(highest, row[z]);
        }
    std::vector<int32_t> slot(static_cast<std::size_t>(highest) + 1, -1);
    std::vector<int32_t> present;
    for (int x = 0; x < nx; ++x)
        for (int y = 0; y < ny; ++y) {
            const int32_t* row = &m_cells[CellIndex(x, y, 0)];
            for (int z = 0; z < nz; ++z)
                if (row[z] > 0 && row[z] <= count) slot[static_cast<std::size_t>(row[z])] = 0;
        }
    for (int32_t e = 1; e <= highest; ++e)
        if (slot[static_cast<std::size_t>(e)] == 0) {
            slot[static_cast<std::size_t>(e)] = static_cast<int32_t>(present.size());
            present.push_back(e);
        }
    const std::size_t listed = present.size();
    const int fixed = gIndexWorkers.load();
    const int axis = SplitAxis(nx, ny, nz);
    const int n = Count(axis);
    // One slab a worker at most: further workers would find their ranges empty. Without a
    // set count, a small mesh is not worth a thread team (a worker per 32,768 cells at most).
    const int64_t cellTotal = static_cast<int64_t>(nx) * ny * nz;
    const int wanted = fixed > 0 ? fixed
                                 : static_cast<int>(std::min<int64_t>(tn::view::LogicalProcessorCount(),
                                                                      std::max<int64_t>(cellTotal / 32768, 1)));
    const int workers = std::clamp(wanted, 1, std::max(n, 1));
    std::vector<Partial> parts(static_cast<std::size_t>(workers));
    for (Partial& p : parts) {
        p.cells.resize(listed);
        p.faces.resize(listed);
        p.edges.resize(listed);
    }
    const float* node[3] = {NodeArray(0), NodeArray(1), NodeArray(2)};
    const std::ptrdiff_t sx = static_cast<std::ptrdiff_t>(ny + 4) * (nz + 4), sy = nz + 4;
    auto offset = [&](const Offset& o) { return o.dx * sx + o.dy * sy + o.dz; };
    std::ptrdiff_t edgeOff[12][3], faceOff[6];
    for (int e = 0; e < 12; ++e) {
        edgeOff[e][0] = offset(kEdges[e].a);
        edgeOff[e][1] = offset(kEdges[e].b);
        edgeOff[e][2] = offset(kEdges[e].d);
    }
    for (int f = 0; f < 6; ++f)
        faceOff[f] = offset(kFaces[f]);

    std::mutex lock;
    int64_t progress = 0;
    int finished = 0;
    std::condition_variable done;

    // Records are listed with the split axis outermost, then the other axes in storage order
    // (z fastest): the lists then come out the same for any number of workers.
    auto work = [&](int t) {
        Partial& p = parts[static_cast<std::size_t>(t)];
        int first, end;
        WorkerRange(t, workers, n, first, end);
        int lo[3] = {0, 0, 0}, hi[3] = {nx, ny, nz};
        lo[axis] = first, hi[axis] = end;
        int order[3];
        order[0] = axis;
        for (int a = 0, o = 1; a < 3; ++a)
            if (a != axis) order[o++] = a;
        int c[3];
        for (c[order[0]] = lo[order[0]]; c[order[0]] < hi[order[0]]; ++c[order[0]]) {
            {
                std::lock_guard<std::mutex> guard(lock);
                ++progress;
            }
            for (c[order[1]] = lo[order[1]]; c[order[1]] < hi[order[1]]; ++c[order[1]])
                for (c[order[2]] = lo[order[2]]; c[order[2]] < hi[order[2]]; ++c[order[2]]) {
                    const int x = c[0], y = c[1], z = c[2];
                    const int32_t* cell = &m_cells[CellIndex(x, y, z)];
                    const int32_t e = *cell;
                    if (e == 0) continue;
                    ++p.voxels[e];
                    if (e > count) {
                        ++p.withoutRecord;
                        continue;
                    }
                    const auto idx = static_cast<std::size_t>(slot[static_cast<std::size_t>(e)]);
                    p.cells[idx].push_back(MeshCellRecord{static_cast<int16_t>(x), static_cast<int16_t>(y),
                                                          static_cast<int16_t>(z), 0});
                    if (entities && entities->TypeOf(e) == 1) ++p.cast;
                    for (int k = 0; k < 12; ++k) {
                        const bool a = cell[edgeOff[k][0]] == e, b = cell[edgeOff[k][1]] == e;
                        const bool outward = !a && !b;
                        const bool inward = a && b && cell[edgeOff[k][2]] != e;
                        if (!outward && !inward) continue;
                        const int* c1 = kEdges[k].c1;
                        const int* c2 = kEdges[k].c2;
                        p.edges[idx].push_back(MeshEdgeSegment{node[0][x + c1[0]], node[1][y + c1[1]],
                                                               node[2][z + c1[2]], node[0][x + c2[0]],
                                                               node[1][y + c2[1]], node[2][z + c2[2]]});
                    }
                    for (int f = 0; f < 6; ++f)
                        if (cell[faceOff[f]] != e)
                            p.faces[idx].push_back(
                                MeshCellRecord{static_cast<int16_t>(x), static_cast<int16_t>(y),
                                               static_cast<int16_t>(z), static_cast<int16_t>(f)});
                }
        }
        std::lock_guard<std::mutex> guard(lock);
        ++finished;
        done.notify_all();
    };

    {
        tn::view::ProgressScope bar("Mesh Indexing...", n);
        if (workers == 1 && cellTotal < 65536) {
            // Too small for the bar to move: indexed on this thread, no thread started.
            work(0);
        } else {
            std::vector<std::thread> threads;
            threads.reserve(static_cast<std::size_t>(workers));
            for (int t = 0; t < workers; ++t)
                threads.emplace_back(work, t);
            // The waiting thread moves the bar in 500 ms slices; it does nothing else meanwhile.
            std::unique_lock<std::mutex> guard(lock);
            while (!done.wait_for(guard, std::chrono::milliseconds(500), [&] { return finished == workers; }))
                bar.SetPos(progress);
            guard.unlock();
            for (std::thread& t : threads)
                t.join();
        }
    }

    entityCells.assign(static_cast<std::size_t>(highest) + 1, {});
    entityFaces.assign(static_cast<std::size_t>(highest) + 1, {});
    entityEdges.assign(static_cast<std::size_t>(highest) + 1, {});
    edgeCounts.clear(), faceCounts.clear(), cellCounts.clear();
    castCellCount = 0;
    int64_t withoutRecord = 0;
    // Entities no cell names keep empty lists and count 0 (the count lookups' default).
    for (std::size_t i = 0; i < listed; ++i) {
        const int32_t e = present[i];
        const auto idx = static_cast<std::size_t>(e);
        std::size_t nc = 0, nf = 0, ne = 0;
        for (const Partial& p : parts)
            nc += p.cells[i].size(), nf += p.faces[i].size(), ne += p.edges[i].size();
        if (parts.size() == 1) {
            entityCells[idx] = std::move(parts[0].cells[i]);
            entityFaces[idx] = std::move(parts[0].faces[i]);
            entityEdges[idx] = std::move(parts[0].edges[i]);
        } else {
            entityCells[idx].reserve(nc);
            entityFaces[idx].reserve(nf);
            entityEdges[idx].reserve(ne);
            for (Partial& p : parts) {
                entityCells[idx].insert(entityCells[idx].end(), p.cells[i].begin(), p.cells[i].end());
                entityFaces[idx].insert(entityFaces[idx].end(), p.faces[i].begin(), p.faces[i].end());
                entityEdges[idx].insert(entityEdges[idx].end(), p.edges[i].begin(), p.edges[i].end());
                std::vector<MeshCellRecord>().swap(p.cells[i]);
                std::vector<MeshCellRecord>().swap(p.faces[i]);
                std::vector<MeshEdgeSegment>().swap(p.edges[i]);
            }
        }
        cellCounts[e] = static_cast<int32_t>(nc);
        faceCounts[e] = static_cast<int32_t>(nf);
        edgeCounts[e] = static_cast<int32_t>(ne);
    }
    for (const Partial& p : parts) {
        for (const auto& [e, v] : p.voxels)
            voxelCounts[e] += v;
        castCellCount += p.cast;
        withoutRecord += p.withoutRecord;
    }
    if (withoutRecord)
        tn::DebugOutF(
            "mesh: %lld cells name an entity above the %d entities of the mesh; they count as air\n",
            static_cast<long long>(withoutRecord), count);

    // The cast-cell list in the solver's order (z outer, y, x inner): slot data of cast
    // cells follows this order value by value.
    castCells.clear();
    castCells.reserve(static_cast<std::size_t>(castCellCount));
    if (entities && castCellCount > 0) {
        std::vector<std::vector<MeshCastCell>> perLayer(static_cast<std::size_t>(nz));
        const int layers = nz;
        const bool large = static_cast<int64_t>(nx) * ny * nz >= 65536;
#pragma omp parallel for schedule(static) if (large)
        for (int z = 0; z < layers; ++z)
            for (int y = 0; y < ny; ++y)
                for (int x = 0; x < nx; ++x) {
                    const int32_t e = m_cells[CellIndex(x, y, z)];
                    if (e > 0 && e <= count && entities->TypeOf(e) == 1)
                        perLayer[static_cast<std::size_t>(z)].push_back(MeshCastCell{
                            static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z)});
                }
        for (const auto& layer : perLayer)
            castCells.insert(castCells.end(), layer.begin(), layer.end());
    }
}

void CMesh::ComputeVolumes(const CEntitySet* entities) {
    const int32_t count = std::max(entityCount, 0);
    // Up to the highest entity a cell names: the volumes of higher numbers would be 0.
    entityVolumes.assign(1, 0.0f);
    const float* size[3] = {SizeArray(0), SizeArray(1), SizeArray(2)};
    if (auxStream) auxStream->BeginUpdate(nullptr, nullptr, 0);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                int32_t e = m_cells[CellIndex(i, j, k)];
                if (e > count) e = 0; // no entity record: air
                float c = (0.1f * size[0][i]) * (0.1f * size[1][j]) * (0.1f * size[2][k]);
                if (auxStream) {
                    const int32_t type = entities ? entities->TypeOf(e) : 0;
                    if (type < 2 || type > 6) {
                        CutCellRecord r{};
                        auxStream->GetCell(i, j, k, &r);
                        c *= r.volume;
                    }
                }
                if (static_cast<std::size_t>(e) >= entityVolumes.size())
                    entityVolumes.resize(static_cast<std::size_t>(e) + 1, 0.0f);
                entityVolumes[static_cast<std::size_t>(e)] += c;
            }
    if (auxStream) auxStream->EndUpdate();
    for (float& v : entityVolumes)
        v *= 1000.0f;
}

int CMesh::FindCellIndex(float coordinate, int axis) const {
    if (axis < 0 || axis > 2) return -1;
    const int n = axis == 0 ? nxUse : axis == 1 ? nyUse : nzUse;
    const float* node = nodeUse[axis];
    if (n <= 0 || !node) return -1;
    if (!(node[0] < coordinate && coordinate < node[n])) return -1;
    // The first i with coordinate < node[i + 1].
    const float* it = std::upper_bound(node + 1, node + n + 1, coordinate);
    const int i = static_cast<int>(it - (node + 1));
    return i < n ? i : -1;
}

float CMesh::GetCellCenter(int index, int axis) const {
    if (index < 0 || axis < 0 || axis > 2) return -1.0f;
    const int n = axis == 0 ? nxUse : axis == 1 ? nyUse : nzUse;
    if (!nodeUse[axis] || !sizeUse[axis]) return -1.0f;
    if (index > n) index = n;
    return nodeUse[axis][index] + 0.5f * sizeUse[axis][index];
}

namespace {
int CountOf(const std::map<int32_t, int32_t>& m, int entity) {
    const auto it = m.find(entity);
    return it == m.end() ? 0 : it->second;
}
} // namespace

int CMesh::GetEntityFaceCount(int entity) const {
    return CountOf(faceCounts, entity);
}
int CMesh::GetEntityCellCount(int entity) const {
    return CountOf(cellCounts, entity);
}
int CMesh::GetEntityEdgeCount(int entity) const {
    return CountOf(edgeCounts, entity);
}
int CMesh::GetEntityVoxelCount(int entity) const {
    return CountOf(voxelCounts, entity);
}

float CMesh::GetEntityVolumeSum(int entity, int typeCode, float* sum, GridArray field) const {
    float volume = 0.0f, weighted = 0.0f;
    const bool fractions = auxStream && typeCode != 2 && typeCode != 3 && typeCode != 5;
    for (int i = 0; i < nxUse; ++i)
        for (int j = 0; j < nyUse; ++j)
            for (int k = 0; k < nzUse; ++k) {
                if (m_cells[CellIndex(i, j, k)] != entity) continue;
                float c = sizeUse[0][i] * sizeUse[1][j] * sizeUse[2][k];
                if (fractions) {
                    CutCellRecord r{};
                    auxStream->GetCell(i, j, k, &r);
                    c *= r.volume;
                }
                volume += c;
                if (field) weighted += c * field[i][j][k].f;
            }
    if (sum && field) *sum = weighted;
    return volume;
}
