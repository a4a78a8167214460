#include "view/render/realshape/vxmanager.h"

#include <algorithm>
#include <new>

#include "libs/tnshapes/tnshapes.h"
#include "view/results/progress.h"

namespace tn::realshape {

using tn::realshape::VXReader;
using tn::realshape::VXWriter;

void CVXManager::BuildNodeFlags() {
    m_nodeFlags.assign(static_cast<std::size_t>(std::max(m_mesh.m_nCells, 0)), 0);
    const int64_t sy = m_mesh.m_nStrideY, sz = m_mesh.m_nStrideZ, n = m_mesh.m_nCells;
    auto mark = [&](int32_t c) {
        const int64_t corners[8] = {c,      c + 1,      c + sy,      c + sy + 1,
                                    c + sz, c + sz + 1, c + sy + sz, c + sy + sz + 1};
        for (int64_t k : corners)
            if (k >= 0 && k < n) m_nodeFlags[static_cast<std::size_t>(k)] = 1;
    };
    for (const auto& e : m_entities) {
        for (int32_t c : e->m_innerCells)
            mark(c);
        for (int32_t c : e->m_surfaceCells)
            mark(c);
    }
}

int CVXManager::AddEntity(const IEntityBase& poolEntity) {
    auto e =
        std::make_unique<CVXEntity>(static_cast<int32_t>(poolEntity.getIndex()), poolEntity.getType().first,
                                    static_cast<int32_t>(poolEntity.getColor()));
    CVXTriPatch all;
    std::vector<float> points;
    for (const IShape* shape : poolEntity) {
        points.clear();
        // The loader checks indices; a shape made by a host may not have.
        const auto* base = dynamic_cast<const CShapeBase*>(shape);
        const std::size_t have = base ? base->vertexCount() : SIZE_MAX;
        for (const tq::tagTriangle& t : *shape) {
            if (t.v[0] >= have || t.v[1] >= have || t.v[2] >= have) continue;
            for (uint32_t v : t.v) {
                const tq::tagVertex& p = shape->getVertex(v);
                points.insert(points.end(), {p.x, p.y, p.z});
            }
        }
        CVXTriPatch part;
        part.Build(reinterpret_cast<const float(*)[3]>(points.data()),
                   static_cast<int32_t>(points.size() / 3));
        if (part.m_nFacets > 0) all.Append(part);
    }
    if (all.m_nFacets > 0) e->m_patch.Append(all);
    m_entities.push_back(std::move(e));
    return 1;
}

int CVXManager::Build(const CMesh* mesh, const CEntitySet* entities,
                      const std::function<void(int, int)>& progress) {
    if (!mesh || !entities) return 0;
    try {
        m_mesh.Build(mesh, entities);
        if (m_mesh.m_pResultMesh != mesh) return 0;
        const int total = 12 * static_cast<int>(m_entities.size());
        int base = 0;
        for (auto& e : m_entities) {
            e->m_pMesh = &m_mesh;
            e->Compile([&](int done, int) {
                if (progress) progress(base + done, total);
            });
            base += 12;
        }
        BuildNodeFlags();
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

int CVXManager::SaveFile(const std::filesystem::path& path, int packed) const {
    ZIF_FILE* zf = ZifOpenReplace(path, packed == 1 ? 1 : 0, 0);
    if (!zf) return 0;
    VXWriter out(zf);
    out.I32(kFileTag);
    m_mesh.Write(out);
    out.I32(static_cast<int32_t>(m_entities.size()));
    for (const auto& e : m_entities)
        e->Save(out);
    // The flags always cover the grid, even before they were built.
    std::vector<uint8_t> flags = m_nodeFlags;
    flags.resize(static_cast<std::size_t>(std::max(m_mesh.m_nCells, 0)), 0);
    out.I32(m_mesh.m_nCells);
    out.Bytes(flags.data(), flags.size());
    if (!out.Ok()) {
        ZifAbandon(zf);
        return 0;
    }
    return ZifClose(zf) == 0 ? 1 : 0;
}

int CVXManager::LoadFile(const std::filesystem::path& path, const CMesh* mesh, std::string* message) {
    if (message) message->clear();
    ZIF_FILE* zf = ZifOpen(path, ZIF_READ, 0, 0);
    if (!zf) return 0;
    VXReader in(zf, ZifGetLength(zf));
    auto refuse = [&] {
        ZifClose(zf);
        if (message) *message = kRealShapeOldVersion;
        return 0;
    };
    int32_t tag = 0;
    if (!in.I32(tag) || tag != kFileTag) return refuse();

    // Everything is read aside and taken over only when the whole file is sound.
    CVXMesh grid;
    if (!grid.Read(in, mesh)) return refuse();
    int32_t count = 0;
    // Each entity record is at least 4 ints, 2 counts, the patch (3 counts, 6 floats),
    // 2 counts and the shell count: 72 bytes.
    if (!in.Count(count, 72)) return refuse();
    std::vector<std::unique_ptr<CVXEntity>> entities;
    entities.reserve(static_cast<std::size_t>(count));
    {
        // One step of the status bar's progress per entity.
        tn::view::ProgressScope bar("Loading RealShape...", count);
        for (int32_t i = 0; i < count; ++i) {
            auto e = std::make_unique<CVXEntity>();
            if (!e->Load(in, &grid)) return refuse();
            entities.push_back(std::move(e));
            bar.Step();
        }
    }
    int32_t flagCount = 0;
    std::vector<uint8_t> flags;
    if (!in.Count(flagCount, 1) || flagCount != grid.m_nCells || !in.Array(flags, flagCount)) return refuse();
    if (ZifError(zf) != 0) return refuse();
    ZifClose(zf);

    m_mesh = std::move(grid);
    m_entities = std::move(entities);
    for (auto& e : m_entities)
        e->m_pMesh = &m_mesh;
    m_nodeFlags = std::move(flags);
    return 1;
}

} // namespace tn::realshape
