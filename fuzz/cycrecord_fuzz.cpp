// Project-file records of the cyclic casting model and of a cooling channel from arbitrary
// bytes. The first byte picks the project version (older than 1.009, 1.009..1.019, 1.02, 1.03).
#include "common/io/filezif.h"
#include "setup/model/channels/channel.h"
#include "setup/model/material/materialinfo.h"
#include "setup/process/cyclic.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const float kVersions[] = {1.0f, 1.009f, 1.019f, 1.02f, 1.03f};
    const float version = kVersions[data[0] % 5];
    const std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("tn_fuzz_cyc_" + std::to_string(::getpid()));
    if (std::FILE* f = std::fopen(p.c_str(), "wb")) {
        std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
    }
    if (ZIF_FILE* zf = ZifOpen(p, ZIF_READ, 0, 0)) {
        CCycle cycle;
        if (cycle.load(zf, version) >= 0) {
            std::vector<CCycLegacyEntity> entities = {{1, 2, 0}, {2, 3, 1}};
            cycle.convertLegacyEvents(entities, version);
        }
        CMaterialInfo material;
        CChannel channel;
        channel.load(zf, version, &material);
        ZifClose(zf);
    }
    std::filesystem::remove(p);
    return 0;
}
