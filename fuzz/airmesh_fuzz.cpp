// Mesh files as the air back-pressure tool and the stream helper read them: counts and lists
// are checked against the file, and a mesh that loads has one entity number per cell and cast
// cells inside the grid.
#include "backpress/airmesh.h"
#include "fuzz/fuzzinput.h"
#include "libs/tnstream/streamhelperimpl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = tnfuzz::InputFile("in.msh", data, size);
    tn::air::CMesh mesh;
    std::string error;
    if (mesh.Read(path.string(), error) == tn::air::CMesh::ReadResult::Ok) {
        tnfuzz::Check(mesh.entity.size() == size_t(mesh.nx) * mesh.ny * mesh.nz);
        for (const tn::air::CastCell& c : mesh.castCells)
            tnfuzz::Check(c.x < mesh.nx && c.y < mesh.ny && c.z < mesh.nz);
    } else {
        tnfuzz::Check(!error.empty() && mesh.castCells.empty());
    }
    CStreamHelperImpl stream;
    if (stream.LoadMesh(path.string()) == 0) {
        tnfuzz::Check(stream.cavityVoxels <= stream.totalVoxels);
        tnfuzz::Check(stream.pseudoCavityVoxels <= stream.pseudoTotalVoxels);
    }
    return 0;
}
