// The older queue list form: a damaged list is refused whole, never read past its end; a list
// that reads writes back to a list that reads to the same paths.
#include "fuzz/fuzzinput.h"
#include "queue/core/pathlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> paths;
    if (!tn::queue::ReadPathList(data, size, paths)) {
        tnfuzz::Check(paths.empty());
        return 0;
    }
    const std::vector<uint8_t> again = tn::queue::WritePathList(paths);
    std::vector<std::string> back;
    tnfuzz::Check(tn::queue::ReadPathList(again.data(), again.size(), back));
    tnfuzz::Check(back == paths);
    return 0;
}
