// The project file's grid block and advanced-mesh block (COrthoMesh::load): the first byte
// picks the file version and the number of entities in the pool, the rest is the stream.
// The side file beside it is read too when the input names none: it never exists here.
#include "common/io/filezif.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/entity/entitypool.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("tn_fuzz_meshgrid_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    const std::filesystem::path p = dir / "in.gsc";
    std::FILE* out = std::fopen(p.c_str(), "wb");
    if (out == nullptr) return 0;
    std::fwrite(data + 1, 1, size - 1, out);
    std::fclose(out);
    const float version = (data[0] & 1) != 0 ? 1.02f : 1.007f;
    CGeomEntityPool pool;
    for (int e = 0; e < (data[0] >> 1); ++e)
        pool.createEntity("e", nullptr);
    pool.sortAndRenumber();
    COrthoMesh mesh(&pool);
    ZIF_FILE* f = ZifOpen(p, 1, 0, 0);
    if (f == nullptr) return 0;
    const long long got = mesh.load(f, p, version, 0, nullptr, 0);
    ZifClose(f);
    if (got >= 0 && !mesh.isConsistent()) __builtin_trap();
    mesh.mouldEntity = nullptr; // a fuzzed serial may name an entity of the pool
    mesh.cavityEntity = nullptr;
    return 0;
}
