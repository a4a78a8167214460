// The result mesh as the post-processor reads it: versions, counts checked against the
// file's length, the advanced-mesh block, the origin; a loaded mesh is indexed and looked up.
#include "fuzz/fuzzinput.h"
#include "view/results/mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = tnfuzz::InputFile("in.msh", data, size);
    CEntitySet set(3);
    set.Get(1)->type = 1;
    set.Get(2)->type = 2;
    CMesh mesh;
    if (!mesh.Load(path.string(), "", &set)) return 0;
    tnfuzz::Check(mesh.nx > 0 && mesh.ny > 0 && mesh.nz > 0);
    tnfuzz::Check(static_cast<int64_t>(mesh.castCells.size()) == mesh.castCellCount);
    for (const MeshCastCell& c : mesh.castCells)
        tnfuzz::Check(c.x >= 0 && c.x < mesh.nx && c.y >= 0 && c.y < mesh.ny && c.z >= 0 && c.z < mesh.nz);
    for (int axis = 0; axis < 3; ++axis) {
        mesh.FindCellIndex(mesh.GetCellCenter(0, axis), axis);
        mesh.GetCellCenter(mesh.Count(axis), axis);
    }
    return 0;
}
