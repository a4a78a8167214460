// The solver's mesh readers (binary and text forms) and its cut-cell side-file reader. The
// first byte picks the reader; the side file is applied over a 2x2x2 grid read first.
#include "compute/input/meshreader.h"

#include <cstring>
#include <string>

using namespace tn::compute;

namespace {

std::string SmallMesh() {
    std::string s = "010002";
    const auto put = [&s](int32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
    for (int32_t v : {0, 1, 1, 2, 2, 2}) put(v);
    const float w = 10.0f;
    for (int i = 0; i < 6; ++i) s.append(reinterpret_cast<const char*>(&w), 4);
    s += std::string("\1\1\1\1\0\0\0\0", 8);
    put(1), put(1), put(1), put(1), put(1);
    s += std::string(512, '\0');
    put(0);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    MeshReadContext ctx; // no project: nothing is logged, no side file is looked up
    InputState state;
    std::string error;
    switch (data[0] % 3) {
    case 0: ReadBinaryMeshBytes(bytes, ctx, state, nullptr, &error); break;
    case 1: ReadTextMeshBytes(bytes, ctx, state, nullptr, &error); break;
    default:
        if (ReadBinaryMeshBytes(SmallMesh(), ctx, state, nullptr, &error))
            ApplyCutCellSideFile(bytes, state, nullptr, "fuzz.mif6");
    }
    return 0;
}
