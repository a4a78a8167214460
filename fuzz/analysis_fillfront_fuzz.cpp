// Fill-front files, text or binary, replayed into retained cavities and surface folding on a
// small grid: records outside the grid are skipped, never written through.
#include "fuzz/fuzzinput.h"
#include "view/analysis/criteria/fillfront.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = tnfuzz::InputFile("in.tvf", data, size);
    AnalysisGrid g = AnalysisGrid::FromNodes({0, 1, 2, 3}, {0, 2, 3}, {0, 1});
    g.kind = {0, 1};
    g.entity = {1, 1, 0, 1, 1, 1};
    std::vector<FillFrontRecord> records;
    if (!ReadFillFront(path.string(), records)) return 0;
    if (records.size() > 2000) return 0; // the replay labels once per distinct time
    const auto out = tnfuzz::WorkDir() / "out.rcm";
    tnfuzz::Check(CalculateRetainedCavity(g, path.string(), 0.0f, out.string()) == 1);
    tnfuzz::Check(std::filesystem::file_size(out) == 2 * 6 * sizeof(float));
    const std::vector<float> fill(6, 1.0f);
    tnfuzz::Check(CalculateSurfaceFolding(g, path.string(), fill, 0.0f, out.string()) == 1);
    return 0;
}
