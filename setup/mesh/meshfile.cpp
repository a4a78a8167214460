// The mesh's records in the project file (grid block, advanced-mesh block), the mesh file
// and the condition XML element.
//
// Reading trusts nothing it reads: counts are checked against the bytes left in the stream
// (64-bit products) before anything is allocated, and a cell value above the number of
// entities is damage. A damaged grid block fails the load; the project is then refused.
#include "setup/mesh/meshfile.h"

#include "common/io/filezif.h"
#include "common/io/savestamp.h"
#include "common/io/xmlelem.h"
#include "platform/base/debuglog.h"
#include "platform/base/usermsg.h"
#include "setup/grid/meshdata.h"
#include "setup/mesh/meshgen.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/values/progress.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>

namespace {

constexpr unsigned kMsgCountsDiffer = 61610;

int64_t Remaining(ZIF_FILE* f) {
    int64_t pos = 0;
    if (ZifGetPos(f, &pos) != 0) return -1;
    const int64_t len = ZifGetLength(f);
    return len >= pos ? len - pos : -1;
}

bool ReadAll(ZIF_FILE* f, void* p, size_t n) {
    return ZifRead(p, 1, n, f) == n;
}

bool WriteAll(ZIF_FILE* f, const void* p, size_t n) {
    return ZifWrite(p, 1, n, f) == n;
}

// Bytes of the cell rows: one byte per cell written, values that do not fit as 0.
bool WriteCellBytes(ZIF_FILE* f, const COrthoMesh& m) {
    std::vector<uint8_t> row(static_cast<size_t>(m.n[2]));
    for (int32_t i = 0; i < m.n[0]; ++i)
        for (int32_t j = 0; j < m.n[1]; ++j) {
            const int32_t* src = &m.cells[m.cellIndex(i, j, 0)];
            for (int32_t k = 0; k < m.n[2]; ++k)
                row[size_t(k)] = (src[k] >= 0 && src[k] < 256) ? uint8_t(src[k]) : 0;
            if (!WriteAll(f, row.data(), row.size())) return false;
        }
    return true;
}

// The largest cell value that names an entity; INT32_MAX when there is no pool to ask.
int32_t EntityLimit(const COrthoMesh& m) {
    return m.entityPool != nullptr ? int32_t(m.entityPool->entities.size()) : INT32_MAX;
}

bool ReadCellBytes(ZIF_FILE* f, COrthoMesh& m, IProgressDlg* progress, long long& running) {
    std::vector<uint8_t> row(static_cast<size_t>(m.n[2]));
    const int32_t limit = EntityLimit(m);
    for (int32_t i = 0; i < m.n[0]; ++i) {
        for (int32_t j = 0; j < m.n[1]; ++j) {
            if (!ReadAll(f, row.data(), row.size())) return false;
            int32_t* dst = &m.cells[m.cellIndex(i, j, 0)];
            for (int32_t k = 0; k < m.n[2]; ++k) {
                if (row[size_t(k)] > limit) return false;
                dst[k] = row[size_t(k)];
            }
            running += m.n[2];
        }
        if (progress != nullptr) progress->SetPos(int(std::min<long long>(running, INT_MAX)));
    }
    return true;
}

bool ReadSizes(ZIF_FILE* f, COrthoMesh& m) {
    for (int a = 0; a < 3; ++a)
        if (ZifRead(m.size[a].data(), 4, m.size[a].size(), f) != m.size[a].size()) return false;
    return true;
}

} // namespace

// ---- project-file grid block --------------------------------------------------------------

int COrthoMesh::save(ZIF_FILE* f, const std::filesystem::path& filePath, int compressed,
                     const std::filesystem::path& cutCellFile) {
    bool ok = WriteAll(f, &mode, 4) && WriteAll(f, minCoord, 12) && WriteAll(f, extent, 12);
    const uint32_t counts[3] = {uint32_t(n[0]), uint32_t(n[1]), uint32_t(n[2])};
    ok = ok && WriteAll(f, counts, 12);
    const int32_t serials[2] = {mouldEntity.get() != nullptr ? mouldEntity->stamp : -1,
                                cavityEntity.get() != nullptr ? cavityEntity->stamp : -1};
    ok = ok && WriteAll(f, serials, 8);
    for (int a = 0; a < 3 && ok; ++a)
        ok = ZifWrite(size[a].data(), 4, size[a].size(), f) == size[a].size();
    ok = ok && WriteCellBytes(f, *this);
    if (ok && cutCells && cutCells->hasStates())
        cutCells->save(cutCellFile.empty() ? GetMeshParamFileName(filePath, compressed) : cutCellFile, subdivision,
                       compressed == 1);
    return ok ? 1 : 0;
}

long long COrthoMesh::load(ZIF_FILE* f, const std::filesystem::path& filePath, float version, int compressed,
                           IProgressDlg* progress, long long running) {
    int32_t modeIn;
    float origin[3], ext[3];
    uint32_t counts[3];
    if (!ReadAll(f, &modeIn, 4) || !ReadAll(f, origin, 12) || !ReadAll(f, ext, 12) || !ReadAll(f, counts, 12))
        return -1;
    running += 40;
    if (progress != nullptr) progress->SetPos(int(std::min<long long>(running, INT_MAX)));
    int32_t serials[2] = {-1, -1};
    if (!ReadAll(f, &serials[0], 4)) return -1;
    running += 4;
    if (version >= 1.008f) {
        if (!ReadAll(f, &serials[1], 4)) return -1;
        running += 4;
    }
    // The counts must fit int32 and their arrays the rest of the stream.
    for (uint32_t c : counts)
        if (c == 0 || c > uint32_t(INT32_MAX)) return -1;
    const unsigned __int128 need = (unsigned __int128)4 * (uint64_t(counts[0]) + counts[1] + counts[2]) +
                                   (unsigned __int128)counts[0] * counts[1] * counts[2];
    const int64_t left = Remaining(f);
    if (left < 0 || need > (unsigned __int128)left) return -1;

    mode = modeIn;
    auto byStamp = [this](int32_t s) -> CEntity* {
        return (s == -1 || entityPool == nullptr) ? nullptr : entityPool->findByStamp(s);
    };
    mouldEntity = byStamp(serials[0]);
    cavityEntity = byStamp(serials[1]);
    for (int a = 0; a < 3; ++a) {
        minCoord[a] = origin[a];
        extent[a] = ext[a];
    }
    if (allocateGrid(int32_t(counts[0]), int32_t(counts[1]), int32_t(counts[2])) == 0) return -1;
    if (!ReadSizes(f, *this)) return -1;
    running += 4LL * (counts[0] + counts[1] + counts[2]);
    if (progress != nullptr) progress->SetPos(int(std::min<long long>(running, INT_MAX)));
    accumulateNodes();
    fillCells(0);
    if (!ReadCellBytes(f, *this, progress, running)) return -1;

    // The full values stand in the advanced-mesh block at the end of the file.
    int64_t here = 0;
    ZifGetPos(f, &here);
    const int64_t length = ZifGetLength(f);
    const int64_t blockSize = 8 + 4 * int64_t(interiorCellCount());
    bool adv = false;
    if (length - blockSize >= here && length - blockSize <= INT32_MAX &&
        ZifSeek(f, int32_t(length - blockSize), 0) == 0) {
        adv = loadAdvMesh(f, nullptr, 0) == 1;
        ZifSeek(f, int32_t(here), 0);
    }
    // Without the block the numbers of 256 and above are lost: with that many entities the
    // file is damaged, not merely old.
    if (!adv && entityPool != nullptr && entityPool->entities.size() > 255) return -1;
    if (!adv) ZifSeek(f, int32_t(std::min<int64_t>(here, INT32_MAX)), 0);

    cutCellsValid = 0;
    if (cutCells) {
        ZIF_FILE* side = ZifOpen(GetMeshParamFileName(filePath, compressed), 1, 0, 0);
        if (side != nullptr) {
            int32_t sub = subdivision;
            if (cutCells->load(&sub, side, n[0], n[1], n[2])) {
                subdivision = sub;
                if (sub > 1) cutCellsValid = 1;
            }
        }
    }
    buildSurface(progress);
    computeCutCellVolumes();
    for (CEntity* e : {mouldEntity.get(), cavityEntity.get()})
        if (e != nullptr) {
            e->area = getEntitySurfaceArea(e->id);
            e->volume = getEntityVolume(e->id);
        }
    return running;
}

int COrthoMesh::saveAdvMesh(ZIF_FILE* f) const {
    if (!WriteAll(f, kAdvMeshMarker, 8)) return 0;
    for (int32_t i = 0; i < n[0]; ++i)
        for (int32_t j = 0; j < n[1]; ++j)
            if (ZifWrite(&cells[cellIndex(i, j, 0)], 4, size_t(n[2]), f) != size_t(n[2])) return 0;
    return 1;
}

int COrthoMesh::loadAdvMesh(ZIF_FILE* f, IProgressDlg* progress, long long running) {
    char marker[8];
    if (!ReadAll(f, marker, 8) || std::memcmp(marker, kAdvMeshMarker, 8) != 0) return 0;
    if (cells.empty()) return 0;
    const int32_t limit = EntityLimit(*this);
    std::vector<int32_t> row(static_cast<size_t>(n[2]));
    for (int32_t i = 0; i < n[0]; ++i) {
        for (int32_t j = 0; j < n[1]; ++j) {
            if (ZifRead(row.data(), 4, row.size(), f) != row.size()) return 0;
            for (int32_t v : row)
                if (v < 0 || v > limit) return 0; // damage: no entity has that number
            std::copy(row.begin(), row.end(), &cells[cellIndex(i, j, 0)]);
            running += 4LL * n[2];
        }
        if (progress != nullptr) progress->SetPos(int(std::min<long long>(running, INT_MAX)));
    }
    return 1;
}

// ---- mesh file -----------------------------------------------------------------------------

int COrthoMesh::writeMeshGrid(ZIF_FILE* f) const {
    const uint32_t counts[3] = {uint32_t(n[0]), uint32_t(n[1]), uint32_t(n[2])};
    bool ok = WriteAll(f, counts, 12);
    for (int a = 0; a < 3 && ok; ++a)
        ok = ZifWrite(size[a].data(), 4, size[a].size(), f) == size[a].size();
    return ok && WriteCellBytes(f, *this) ? 1 : 0;
}

int COrthoMesh::readMeshFileGrid(ZIF_FILE* f) {
    uint32_t counts[3];
    if (!ReadAll(f, counts, 12)) return 1;
    if (int64_t(counts[0]) != n[0] || int64_t(counts[1]) != n[1] || int64_t(counts[2]) != n[2] || cells.empty()) {
        tn::ShowUserMessage(kMsgCountsDiffer,
                            "You can import the mesh when the current mesh and imported mesh have same number of "
                            "each dimension.",
                            0);
        return 1;
    }
    // Read into a copy first, so a damaged file leaves the mesh as it was.
    COrthoMesh probe;
    for (int a = 0; a < 3; ++a) {
        probe.n[a] = n[a];
        probe.size[a].assign(size_t(n[a]), 0.0f);
    }
    probe.entityPool = entityPool;
    probe.cells.assign(cells.size(), 0);
    long long running = 0;
    if (!ReadSizes(f, probe) || !ReadCellBytes(f, probe, nullptr, running)) return 1;
    int32_t count = 0, again = 0;
    if (!ReadAll(f, &count, 4) || !ReadAll(f, &again, 4)) return 1;
    if (count < 0 || int64_t(count) * 528 > std::min<int64_t>(Remaining(f), INT32_MAX) || ZifSeek(f, count * 528, 1) != 0)
        return 1;
    int32_t shell = 0;
    if (!ReadAll(f, &shell, 4)) return 1;
    float skip[4];
    if (!ReadAll(f, skip, shell == 1 ? 16 : 12)) return 1;
    probe.loadAdvMesh(f, nullptr, 0);
    for (int a = 0; a < 3; ++a)
        size[a].swap(probe.size[a]);
    accumulateNodes();
    cells.swap(probe.cells);
    probe.entityPool = nullptr;
    computeCutCellVolumes();
    buildSurface(nullptr);
    return 0;
}

bool WriteMeshFile(const std::filesystem::path& path, int compressed, const COrthoMesh& mesh,
                   const CGeomEntityPool& pool, const CMeshData& data, int unitSystem, const std::string& saveStamp) {
    ZIF_FILE* f = ZifOpenReplace(path, compressed, 0);
    if (f == nullptr) return false;
    const int32_t head[3] = {0, int32_t(pool.entities.size()), unitSystem};
    bool ok = WriteAll(f, kMeshFileTag, 6) && WriteAll(f, head, 12);
    ok = ok && mesh.writeMeshGrid(f) == 1;
    ok = ok && pool.writeMeshEntityList(f) == 1;
    const int32_t shell = data.liveMould.mouldType == 1 ? 1 : 0;
    ok = ok && WriteAll(f, &shell, 4);
    if (shell == 1) ok = ok && WriteAll(f, &data.liveMould.shellThickness, 4);
    const float dmin[3] = {data.domainMin.x, data.domainMin.y, data.domainMin.z};
    ok = ok && WriteAll(f, dmin, 12);
    ok = ok && mesh.saveAdvMesh(f) == 1;
    if (ok && !saveStamp.empty()) {
        const std::string stamp = SaveStampText(saveStamp);
        ok = WriteAll(f, stamp.data(), stamp.size());
    }
    if (!ok) {
        ZifAbandon(f);
        return false;
    }
    return ZifClose(f) == 0;
}

int ReadMeshFileIntoDocument(MeshDocument& doc, ZIF_FILE* f) {
    char tag[6];
    int32_t head[3];
    if (f == nullptr || !ReadAll(f, tag, 6) || !ReadAll(f, head, 12)) return 1;
    const int32_t have = doc.entityPool != nullptr ? int32_t(doc.entityPool->entities.size()) : 0;
    if (head[1] != have || !doc.mesh) return 1;
    if (doc.mesh->readMeshFileGrid(f) != 0) return 1;
    if (doc.updateAfterModelChange) doc.updateAfterModelChange(false);
    doc.modified = true;
    return 0;
}

// ---- condition XML --------------------------------------------------------------------------

int WriteAdvMeshInfoXml(const COrthoGrid& mesh, CElem* parent) {
    CElem* e = XmlAddElement("ADV_MESH_INFO", parent);
    XmlSetFlagAttr(e, "ENABLE", mesh.advancedMeshEnabled);
    XmlSetFloatAttr(e, "THRESHOLD_RATIO", mesh.thresholdRatio);
    return 1;
}

int ReadAdvMeshInfoXml(COrthoGrid& mesh, const CElem* elem) {
    if (elem == nullptr || elem->GetName() != "ADV_MESH_INFO") return 0;
    // A missing attribute reads 0 (not the 0.02 of a new mesh).
    int32_t enable = 0;
    float ratio = 0.0f;
    ReadIntAttr(elem, "ENABLE", enable);
    ReadFloatAttr(elem, "THRESHOLD_RATIO", ratio);
    mesh.advancedMeshEnabled = enable;
    mesh.thresholdRatio = ratio;
    return 1;
}
