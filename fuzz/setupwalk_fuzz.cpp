// The stream helper's walk over a binary set-up file: the input follows a fixed header that
// names a small mesh beside it, so every input reaches the sections. No count may make the
// walk read past the file or allocate beyond it.
#include "fuzz/fuzzinput.h"
#include "libs/tnstream/streamhelperimpl.h"

#include <cstring>
#include <string>

namespace {

void WriteMesh() {
    static bool done = false;
    if (done) return;
    done = true;
    std::string m = "010003";
    auto put = [&](int32_t v) { m.append(reinterpret_cast<const char*>(&v), 4); };
    for (int32_t v : {0, 1, 1, 2, 2, 2})
        put(v);
    const float size = 5.0f;
    for (int a = 0; a < 6; ++a)
        m.append(reinterpret_cast<const char*>(&size), 4);
    m += std::string("\1\0\0\1\0\1\1\0", 8);
    put(1), put(1), put(1), put(1), put(1);
    m.append(516, '\0');
    tnfuzz::InputFile("walk.mshx", reinterpret_cast<const uint8_t*>(m.data()), m.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteMesh();
    std::string file("010008", 6);
    file.append("1\0", 2);
    std::string name = "walk.mshx";
    name.resize(256, '\0');
    file += name;
    file.append(reinterpret_cast<const char*>(data), size);
    const auto path =
        tnfuzz::InputFile("walk.prpx", reinterpret_cast<const uint8_t*>(file.data()), file.size());
    CStreamHelperImpl s;
    const int result = s.LoadSimulationCondition(path.string());
    tnfuzz::Check(result == 0);
    tnfuzz::Check(s.walkEnd >= 264 && s.walkEnd <= int64_t(file.size()));
    tnfuzz::Check(!s.runModes.empty());
    s.IsCompleted();
    return 0;
}
