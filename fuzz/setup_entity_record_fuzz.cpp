// libFuzzer harness: the project-file records of a material and of a simulation entity read
// from arbitrary bytes (the first byte picks the file version). A damaged record must be
// refused without a crash, a hang or an allocation sized by the file.
#include "common/io/filezif.h"
#include "setup/model/material/materialinfo.h"
#include "setup/model/simentity/prepentity.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

const float kVersions[] = {1.0f, 1.002f, 1.003f, 1.005f, 1.006f, 1.007f, 1.009f, 1.01f, 1.011f, 1.02f};

std::filesystem::path TempFile() {
    return std::filesystem::temp_directory_path() / ("tn_fuzz_entity_" + std::to_string(::getpid()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const float version = kVersions[data[0] % (sizeof(kVersions) / sizeof(kVersions[0]))];
    const bool entity = (data[0] & 0x80) != 0;
    const std::filesystem::path path = TempFile();
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr) return 0;
        std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
    }
    ZIF_FILE* zf = ZifOpen(path, ZIF_READ, 0, 0);
    if (zf != nullptr) {
        if (entity) {
            CPrepEntity e(1, 1, 4, "Basin", nullptr, nullptr, nullptr);
            e.load(zf, version);
        } else {
            CMaterialInfo m;
            m.load(zf, version);
        }
        ZifClose(zf);
    }
    std::filesystem::remove(path);
    return 0;
}
