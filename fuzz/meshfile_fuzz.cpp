// Import Mesh (ReadMeshFileIntoDocument) into a 4 x 4 x 4 mesh of a three-entity model.
#include "common/io/filezif.h"
#include "setup/mesh/meshfile.h"
#include "setup/mesh/meshgen.h"
#include "setup/model/entity/entitypool.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("tn_fuzz_meshfile_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    const std::filesystem::path p = dir / "in.msh";
    std::FILE* out = std::fopen(p.c_str(), "wb");
    if (out == nullptr) return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    CGeomEntityPool pool;
    for (int e = 0; e < 3; ++e)
        pool.createEntity("e", nullptr)->type = e == 0 ? 1 : 2;
    pool.sortAndRenumber();
    MeshDocument doc;
    doc.entityPool = &pool;
    doc.mesh = std::make_unique<COrthoMesh>(&pool);
    doc.mesh->setUniformAxis(0, 0.0f, 1.0f, 4);
    doc.mesh->setUniformAxis(1, 0.0f, 1.0f, 4);
    doc.mesh->setUniformAxis(2, 0.0f, 1.0f, 4);
    doc.mesh->allocateCells();
    ZIF_FILE* f = ZifOpen(p, 1, 0, 0);
    if (f == nullptr) return 0;
    ReadMeshFileIntoDocument(doc, f);
    ZifClose(f);
    for (int32_t v : doc.mesh->cells)
        if (v < 0 || v > 3) __builtin_trap(); // a read mesh only names entities of the model
    return 0;
}
