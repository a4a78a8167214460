// libFuzzer harness: the set-up block of a project file read from arbitrary bytes into an
// empty set-up (the first byte picks the file version). A damaged block must fail the load
// (-1) without a crash, a hang or an allocation sized by the file.
#include "common/io/filezif.h"
#include "fuzz/fuzzinput.h"
#include "setup/persist/prepdata.h"

#include <cstdint>

namespace {

const float kVersions[] = {0.9f, 1.0f, 1.003f, 1.005f, 1.007f, 1.009f, 1.01f, 1.011f, 1.02f};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const float version = kVersions[data[0] % (sizeof(kVersions) / sizeof(kVersions[0]))];
    const auto path = tnfuzz::InputFile("setupblock", data + 1, size - 1);
    ZIF_FILE* f = ZifOpen(path, ZIF_READ, 0, 0);
    if (f == nullptr) return 0;
    CPrepData prep;
    prep.load(f, version, nullptr, 0, Float3{0.0f, 0.0f, 0.0f});
    ZifClose(f);
    return 0;
}
