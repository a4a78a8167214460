// User colour maps (colormap.xml): whatever the file holds, every map read has 1 to 256
// values and a title that fits, and a legend loading any of them keeps its stops within
// its arrays, sorted and without repeats.
#include "fuzz/fuzzinput.h"
#include "view/document/legend.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    tn::view::ReadUserColorMapsFromText(text);
    const auto& maps = tn::view::UserColorMaps();
    for (size_t m = 0; m < maps.size(); ++m) {
        tnfuzz::Check(maps[m].count >= 1 && maps[m].count <= tn::view::UserColorMap::kMaxValues);
        tnfuzz::Check(maps[m].title.size() <= size_t(tn::view::UserColorMap::kMaxTitle));
        tn::view::CLegend legend;
        legend.m_nColorMap = tn::view::kBuiltInColorMaps + int(m);
        legend.SetColorMap();
        tnfuzz::Check(legend.m_nStops >= 0 && legend.m_nStops <= tn::view::CLegend::kMaxStops);
        for (int i = 1; i < legend.m_nStops; ++i)
            tnfuzz::Check(legend.m_stopPositions[i - 1] < legend.m_stopPositions[i]);
        legend.BuildColorTexture();
        legend.ColorAt(0.5f, 1.0f, 0.0f, 0);
    }
    tn::view::ClearUserColorMaps();
    return 0;
}
