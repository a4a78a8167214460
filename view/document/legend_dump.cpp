// Prints the legend's colours as JSON for the comparison with numpy: ColorAt over a sweep of
// values for every map (the built-in ones and those of a colormap.xml given as argument),
// with and without banding, for several divisions and curves, and the 1024-texel tables.
//
// Usage: tn_view_legend_dump [colormap.xml]
#include "platform/base/numfmt.h"
#include "view/document/legend.h"

#include <cstdio>
#include <string>
#include <vector>

using tn::view::CLegend;

namespace {

std::string Number(float v) {
    return tn::FormatC("%.9g", double(v));
}

} // namespace

int main(int argc, char** argv) {
    int userMaps = 0;
    if (argc > 1 && tn::view::ReadUserColorMaps(argv[1]) == 1)
        userMaps = int(tn::view::UserColorMaps().size());
    const int maps = tn::view::kBuiltInColorMaps + userMaps;
    const float ranges[][2] = {{1022.0f, 0.0f}, {0.1f, -0.3f}, {640.0f, 555.5f}};
    const struct {
        int type;
        float param;
    } curves[] = {{0, 0.0f}, {2, 1.0f}, {2, -1.0f}, {1, 0.5f}, {2, -2.5f}};
    const int divisions[] = {10, 7, 1};

    std::printf("{\"user_maps\": %d, \"cases\": [", userMaps);
    bool first = true;
    for (int map = 0; map < maps; ++map)
        for (const auto& range : ranges)
            for (const auto& curve : curves)
                for (int banded = 0; banded < 2; ++banded)
                    for (int d : divisions) {
                        if (!banded && d != 10) continue;
                        CLegend legend;
                        legend.m_nColorMap = map;
                        legend.SetColorMap();
                        legend.m_nDivisions = d;
                        legend.SetFormula(CreateFormula(curve.type, curve.param));
                        std::printf(
                            "%s\n{\"map\": %d, \"banded\": %d, \"divisions\": %d, \"curve\": [%d, %s], "
                            "\"max\": %s, \"min\": %s, \"values\": [",
                            first ? "" : ",", map, banded, d, curve.type, Number(curve.param).c_str(),
                            Number(range[0]).c_str(), Number(range[1]).c_str());
                        first = false;
                        std::vector<float> values;
                        const float span = range[0] - range[1];
                        for (int i = -5; i <= 205; ++i)
                            values.push_back(range[1] + span * float(i) / 200.0f);
                        for (size_t i = 0; i < values.size(); ++i)
                            std::printf("%s%s", i ? ", " : "", Number(values[i]).c_str());
                        std::printf("], \"colors\": [");
                        for (size_t i = 0; i < values.size(); ++i)
                            std::printf("%s%u", i ? ", " : "",
                                        legend.ColorAt(values[i], range[0], range[1], banded));
                        std::printf("]}");
                    }
    std::printf("],\n\"tables\": [");
    first = true;
    for (int map = 0; map < maps; ++map)
        for (int banded = 0; banded < 2; ++banded) {
            CLegend legend;
            legend.m_nColorMap = map;
            legend.SetColorMap();
            legend.m_bBanded = banded;
            legend.m_colAbove = 0x0000FF;
            legend.m_colBelow = 0xFF0000;
            legend.BuildColorTexture();
            std::printf("%s\n{\"map\": %d, \"banded\": %d, \"above\": %u, \"below\": %u, \"table\": [",
                        first ? "" : ",", map, banded, legend.m_colAbove, legend.m_colBelow);
            first = false;
            for (int i = 0; i < CLegend::kTexels; ++i)
                std::printf("%s%u", i ? ", " : "", legend.TexelColor(i));
            std::printf("]}");
        }
    std::printf("]}\n");
    return 0;
}
