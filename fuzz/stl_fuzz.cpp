// libFuzzer harness: STL bytes of any kind (ASCII or binary, told by content) into a mesh.
// Built only with clang and -DTN_FUZZ=ON; links tn_setup_entity.
#include "setup/model/entity/trimesh.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CTriMesh mesh;
    if (CTriMesh::ReadStlBytes(mesh, data, size) == 0) {
        // Whatever was read keeps the mesh's invariants: every index names an existing element.
        for (const tagTriangle& t : mesh.triangles)
            for (int k = 0; k < 3; ++k)
                if (static_cast<std::size_t>(t.v[k]) >= mesh.vertices.size() ||
                    static_cast<std::size_t>(t.edges[k]) >= mesh.edgeList.size())
                    __builtin_trap();
        mesh.CollectBoxFaceTriangles(mesh.boxMin, mesh.boxMax);
        mesh.BuildFacePatches();
    }
    return 0;
}
