// STL shapes of the analyses, ASCII or binary: every record is marked and the reader closes
// the file.
#include "fuzz/fuzzinput.h"
#include "view/analysis/monitors/stlread.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = tnfuzz::InputFile("in.stl", data, size);
    std::vector<TRIANGLE_DATA> list;
    std::string warning;
    tnfuzz::Check(ReadStlTriangles(list, std::fopen(path.c_str(), "rb"), &warning) == 2);
    for (const TRIANGLE_DATA& t : list)
        tnfuzz::Check(t.entity == 1);
    tnfuzz::Check(list.size() <= size / 50 + size / 8);
    return 0;
}
