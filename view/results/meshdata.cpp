#include "view/results/meshdata.h"

#include "common/io/zifin.h"
#include "view/results/entityset.h"
#include "view/results/mesh.h"
#include "view/results/progress.h"

#include <algorithm>

namespace {

// Reads the cast-cell values from the open stream's position and hands value q to put(q, v).
template <class Put> bool ReadCastCells(tn::ZifIn& in, int64_t n, Put put) {
    const CastChunks c = CastCellChunks(n);
    tn::view::ProgressScope bar("Data File Reading...", c.chunks);
    std::vector<float> buffer(static_cast<std::size_t>(std::max<int64_t>(c.size, 10)));
    int64_t q = 0;
    for (int64_t chunk = 0; chunk <= c.chunks; ++chunk) {
        const int64_t count = chunk < c.chunks ? c.size : c.rest;
        if (count == 0) continue;
        if (!in.Read(buffer.data(), 4u * static_cast<std::size_t>(count))) return false;
        for (int64_t v = 0; v < count; ++v)
            put(q++, buffer[static_cast<std::size_t>(v)]);
        if (chunk < c.chunks) bar.Step();
    }
    bar.SetPos(c.chunks);
    return true;
}

} // namespace

CastChunks CastCellChunks(int64_t n) {
    CastChunks c;
    c.size = std::clamp<int64_t>(n / 20, 1, 1000000);
    c.chunks = n / c.size;
    c.rest = n % c.size;
    return c;
}

CMeshBasedData::CMeshBasedData(const std::string& p, int64_t offset, int kind, const CEntitySet* set,
                               const CMesh* m)
    : nx(m ? m->nxUse : 0), ny(m ? m->nyUse : 0), nz(m ? m->nzUse : 0), path(p), dataOffset(offset),
      entities(set), mesh(m), slotKind(kind) {}

CMeshBasedData::~CMeshBasedData() = default;

int CMeshBasedData::Read() {
    values.clear();
    tn::ZifIn in(path);
    if (!in || !mesh) return 0;
    const std::size_t layer = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    try {
        values.assign(layer * static_cast<std::size_t>(nz), 0.0f);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (dataOffset == 0 || !in.SeekTo(dataOffset)) {
        values.clear();
        return 0;
    }
    bool ok = false;
    if (slotKind == 1) {
        tn::view::ProgressScope bar("Data File Reading...", nz);
        ok = true;
        for (int k = 0; ok && k < nz; ++k) {
            bar.Step();
            ok = in.Read(values.data() + static_cast<std::size_t>(k) * layer, 4 * layer);
        }
        bar.SetPos(nz);
    } else if (slotKind == 2) {
        const auto& cells = mesh->castCells;
        ok = ReadCastCells(in, static_cast<int64_t>(cells.size()), [&](int64_t q, float v) {
            const MeshCastCell& c = cells[static_cast<std::size_t>(q)];
            values[static_cast<std::size_t>(c.x) +
                   static_cast<std::size_t>(nx) *
                       (static_cast<std::size_t>(c.y) + static_cast<std::size_t>(ny) * c.z)] = v;
        });
    }
    if (!ok) values.clear();
    return ok ? 1 : 0;
}

CCavityBasedData::CCavityBasedData(int main, int s, int f, const CMesh* m, const CEntitySet* set,
                                   const std::string& p, int64_t offset, int kind)
    : mainType(main), slot(s), frame(f), slotKind(kind), nx(m ? m->nxUse : 0), ny(m ? m->nyUse : 0),
      nz(m ? m->nzUse : 0), entityCount(set ? set->GetCount() : 0), path(p), dataOffset(offset),
      entities(set), mesh(m) {}

CCavityBasedData::~CCavityBasedData() = default;

int CCavityBasedData::Read() {
    values.clear();
    tn::ZifIn in(path);
    if (!in || !mesh || dataOffset == 0) return 0;
    if (slotKind != 2) return 1;
    if (!in.SeekTo(dataOffset)) return 0;
    const int64_t n = static_cast<int64_t>(mesh->castCells.size());
    try {
        values.assign(static_cast<std::size_t>(n), 0.0f);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const bool ok =
        ReadCastCells(in, n, [&](int64_t q, float v) { values[static_cast<std::size_t>(q)] = v; });
    if (!ok) values.clear();
    return ok ? 1 : 0;
}
