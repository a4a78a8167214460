// The mesh settings record and the mesh-block lists of the project file (CMeshData::load,
// CTnBlock::load): the first byte picks the file version, the rest is the stream.
#include "common/io/filezif.h"
#include "setup/grid/meshdata.h"
#include "setup/mesh/meshblock.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("tn_fuzz_meshblock_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    const std::filesystem::path p = dir / "in.gsc";
    std::FILE* out = std::fopen(p.c_str(), "wb");
    if (out == nullptr) return 0;
    std::fwrite(data + 1, 1, size - 1, out);
    std::fclose(out);
    const float versions[4] = {1.0f, 1.001f, 1.004f, 1.02f};
    ZIF_FILE* f = ZifOpen(p, 1, 0, 0);
    if (f == nullptr) return 0;
    CMeshData md;
    if (md.load(f) >= 0) {
        CTnBlock blocks(&md);
        if (blocks.load(f, versions[data[0] & 3], 0) >= 0)
            for (int a = 0; a < 3; ++a)
                blocks.collectCellSizes(a);
    }
    ZifClose(f);
    return 0;
}
