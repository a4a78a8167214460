#include "view/render/realshape/vxmesh.h"

#include "view/results/entityset.h"
#include "view/results/mesh.h"

namespace {
void TakeBounds(const CMesh& mesh, float bounds[6]) {
    for (int a = 0; a < 3; ++a) {
        bounds[a] = mesh.NodeArray(a)[0];
        bounds[a + 3] = mesh.NodeArray(a)[mesh.Count(a)];
    }
}
} // namespace

bool CVXMesh::Dimensions(const CMesh& mesh, int32_t& strideY, int32_t& strideZ, int32_t& cells) {
    const int64_t sy = int64_t(mesh.nx) + 4;
    const int64_t sz = sy * (int64_t(mesh.ny) + 4);
    const int64_t n = sz * (int64_t(mesh.nz) + 4);
    if (mesh.nx < 0 || mesh.ny < 0 || mesh.nz < 0 || n > INT32_MAX) return false;
    strideY = static_cast<int32_t>(sy);
    strideZ = static_cast<int32_t>(sz);
    cells = static_cast<int32_t>(n);
    return true;
}

void CVXMesh::Build(const CMesh* mesh, const CEntitySet* entities) {
    if (!mesh || !entities) return;
    int32_t sy, sz, n;
    if (!Dimensions(*mesh, sy, sz, n)) return;
    m_pResultMesh = mesh;
    m_nStrideY = sy;
    m_nStrideZ = sz;
    m_nCells = n;
    m_cellCodes.assign(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < mesh->nx; ++i)
        for (int j = 0; j < mesh->ny; ++j)
            for (int k = 0; k < mesh->nz; ++k) {
                const int32_t e = mesh->EntityAt(i, j, k);
                m_cellCodes[static_cast<std::size_t>((i + 2) + int64_t(j + 2) * sy + int64_t(k + 2) * sz)] =
                    entities->TypeOf(e) == 1 ? -1 : e;
            }
    TakeBounds(*mesh, m_bounds);
}

bool CVXMesh::Write(tn::realshape::VXWriter& out) const {
    out.I32(m_nStrideY);
    out.I32(m_nStrideZ);
    out.I32(m_nCells);
    out.Bytes(m_cellCodes.data(), m_cellCodes.size() * 4);
    out.Bytes(m_bounds, sizeof m_bounds);
    return out.Ok();
}

bool CVXMesh::Read(tn::realshape::VXReader& in, const CMesh* mesh) {
    if (!mesh) return false;
    int32_t sy, sz, n, wantY, wantZ, wantN;
    if (!Dimensions(*mesh, wantY, wantZ, wantN)) return false;
    if (!in.I32(sy) || !in.I32(sz) || !in.Count(n, 4)) return false;
    // Built on another mesh: its cell indices mean nothing here.
    if (sy != wantY || sz != wantZ || n != wantN) return false;
    std::vector<int32_t> codes;
    float stored[6];
    if (!in.Array(codes, n) || !in.Bytes(stored, sizeof stored)) return false;
    m_cellCodes = std::move(codes);
    m_nStrideY = sy;
    m_nStrideZ = sz;
    m_nCells = n;
    m_pResultMesh = mesh;
    TakeBounds(*mesh, m_bounds);
    return true;
}
