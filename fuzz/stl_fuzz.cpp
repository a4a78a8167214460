// STL bytes of any kind (ASCII or binary, told by content as ReadStl tells it) into a mesh,
// through the readers themselves: ReadStl only adds the worker thread the progress dialog
// runs them on, whose start and end would cost the sanitizers more than the read. Whatever was
// read keeps
// the mesh's invariants (every index names an existing element), and every facet whose
// vertices are finite numbers of moderate size has a finite normal: the topology and the mesher
// take their angles and crossings from it.
#include "common/io/stl.h"
#include "fuzz/fuzzinput.h"
#include "setup/model/entity/trimesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdint>

namespace {

// Small enough that the cross products of the normal stay finite floats.
bool Moderate(const Float3& p) {
    return std::fabs(p.x) < 1e18f && std::fabs(p.y) < 1e18f && std::fabs(p.z) < 1e18f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    CTriMesh mesh;
    std::FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (f == nullptr) return 0;
    const int read = tn::stl::IsBinary(data, std::min<std::size_t>(size, 84 + 128), size)
                         ? CTriMesh::ReadStlBinary(mesh, f, nullptr, "memory")
                         : CTriMesh::ReadStlAscii(mesh, f, nullptr, "memory");
    std::fclose(f);
    if (read != 0) return 0;
    for (const tagTriangle& t : mesh.triangles) {
        bool moderate = true;
        for (int k = 0; k < 3; ++k) {
            tnfuzz::Check(static_cast<std::size_t>(t.v[k]) < mesh.vertices.size() &&
                          static_cast<std::size_t>(t.edges[k]) < mesh.edgeList.size());
            moderate = moderate && Moderate(mesh.vertices[std::size_t(t.v[k])].p);
        }
        if (moderate)
            tnfuzz::Check(std::isfinite(t.normal.x) && std::isfinite(t.normal.y) && std::isfinite(t.normal.z));
    }
    mesh.CollectBoxFaceTriangles(mesh.boxMin, mesh.boxMax);
    mesh.BuildFacePatches();
    return 0;
}
