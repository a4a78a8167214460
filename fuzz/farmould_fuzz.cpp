// The restart file's far-mould section (the held mould of the filling steps): any bytes as the
// section of a grid of 64 nodes. A section that does not fit is refused and leaves nothing
// held; one that is taken holds an interval in range, fewer steps pending than it, and one
// flag of 0 or 1 per node.
#include "fuzzinput.h"

#include "compute/heat/farmould.h"

#include <vector>

using namespace tn::compute;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr std::size_t kNodes = 64;
    const std::vector<unsigned char> bytes(data, data + size);
    HeatWork w;
    if (!LoadFarMould(w, bytes, kNodes)) {
        tnfuzz::Check(!w.FarReady);
        return 0;
    }
    tnfuzz::Check(w.FarReady && w.FarNode.size() == kNodes);
    tnfuzz::Check(w.FarInterval >= 1 && w.FarInterval <= kFarMaxInterval && w.FarPendingSteps >= 0 &&
                  w.FarPendingSteps < w.FarInterval && w.FarPendingTime >= 0.0);
    for (uint8_t f : w.FarNode)
        tnfuzz::Check(f <= 1);
    // What it took, it gives back byte for byte.
    tnfuzz::Check(SaveFarMould(w) == bytes);
    return 0;
}
