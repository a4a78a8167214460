// The cut-cell side file (MeshParamInfo::load). The expected counts are taken from the
// input's own header, so the reader gets past the count check and into the records.
#include "common/io/filezif.h"
#include "setup/mesh/meshparam.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("tn_fuzz_meshparam_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    const std::filesystem::path p = dir / "in.mif6";
    std::FILE* out = std::fopen(p.c_str(), "wb");
    if (out == nullptr) return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    int32_t counts[3] = {1, 1, 1};
    if (size >= 276) std::memcpy(counts, data + 264, 12);
    MeshParamInfo info;
    int32_t sub = 0;
    if (info.load(&sub, ZifOpen(p, 1, 0, 0), counts[0], counts[1], counts[2])) {
        info.readPosition = 0;
        float v[7];
        for (int32_t x = 0; x < counts[0]; ++x)
            for (int32_t y = 0; y < counts[1]; ++y)
                for (int32_t z = 0; z < counts[2]; ++z)
                    info.getCell(x, y, z, v);
    }
    return 0;
}
