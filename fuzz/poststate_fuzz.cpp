// The post-processor's state files (.sta, .psta): a file that does not load leaves the state
// as it was; a file that loads saves to a file that loads, and from then on saving and
// loading changes nothing (the first save may write paths in their normal form).
#include "fuzz/fuzzinput.h"
#include "view/document/state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = tnfuzz::InputFile("input.sta", data, size);
    tn::view::CState state;
    state.m_imagePath = "/kept.jpg";
    state.m_preState = 1;
    const tn::view::CState before(state);
    if (!state.LoadFile(file.string())) {
        tnfuzz::Check(state.IsEqual(before));
        return 0;
    }
    const std::string first = (tnfuzz::WorkDir() / "first.sta").string();
    const std::string second = (tnfuzz::WorkDir() / "second.sta").string();
    tn::view::CState a, b;
    tnfuzz::Check(state.SaveFile(first) == 1);
    tnfuzz::Check(a.LoadFile(first) == 1);
    tnfuzz::Check(a.SaveFile(second) == 1);
    tnfuzz::Check(b.LoadFile(second) == 1);
    tnfuzz::Check(a.IsEqual(b));
    return 0;
}
