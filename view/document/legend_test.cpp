#include "view/document/legend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace tn::view {
namespace {

// The map's colour at scale position t (0 the maximum's end), through ColorAt without banding.
COLORREF MapColorAt(const CLegend& legend, float t) {
    return legend.ColorAt(1.0f - t, 1.0f, 0.0f, 0, nullptr);
}

TEST(Legend, RangeEndsTakeTheMapEndsAndOutsideValuesTheBoundaryColours) {
    CLegend legend;
    legend.m_nColorMap = 1; // BGR: the maximum red, the minimum blue
    legend.SetColorMap();
    legend.m_fMaximum = 500.0f;
    legend.m_fMinimum = 100.0f;
    legend.m_bBanded = 0;
    legend.m_colAbove = 0x123456;
    legend.m_colBelow = 0x654321;
    const COLORREF top = MapColorAt(legend, 0.0f), bottom = MapColorAt(legend, 1.0f);
    EXPECT_EQ(top, 0x0000FFu);
    // Single-precision interpolation truncates the last stop's blue to 254.
    EXPECT_EQ(bottom, 0xFE0000u);
    const struct {
        float value;
        COLORREF colorAt;      // ColorAt clamps to the map's ends
        COLORREF colorOfValue; // ColorOfValue takes the boundary colours outside
    } cases[] = {
        {500.0f, top, top},        {100.0f, bottom, bottom}, {500.5f, top, 0x123456},
        {99.5f, bottom, 0x654321}, {1e30f, top, 0x123456},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(legend.ColorAt(c.value, 500.0f, 100.0f, 0), c.colorAt) << c.value;
        EXPECT_EQ(legend.ColorOfValue(c.value), c.colorOfValue) << c.value;
    }
}

TEST(Legend, TenBandsTakeEvenlySpacedColoursOfTheMap) {
    CLegend legend;
    legend.m_nColorMap = 4;
    legend.SetColorMap();
    legend.m_nDivisions = 10;
    for (int band = 0; band < 10; ++band) {
        // The middle of band k (counted from the maximum) takes the colour at k / 9.
        const float t = (float(band) + 0.5f) / 10.0f;
        EXPECT_EQ(legend.ColorAt(1.0f - t, 1.0f, 0.0f, 1), MapColorAt(legend, float(band) / 9.0f)) << band;
    }
    legend.m_nDivisions = 1;
    for (float v : {0.0f, 0.3f, 1.0f})
        EXPECT_EQ(legend.ColorAt(v, 1.0f, 0.0f, 1), MapColorAt(legend, 1.0f)) << "one division, value " << v;
}

TEST(Legend, ColourTableHoldsTheBoundaryAndTheEndColours) {
    CLegend legend;
    legend.m_nColorMap = 3;
    legend.SetColorMap();
    legend.m_colAbove = 0x00AA00;
    legend.m_colBelow = 0xAA00AA;
    for (int banded : {0, 1}) {
        legend.m_bBanded = banded;
        legend.BuildColorTexture();
        EXPECT_EQ(legend.TexelColor(0), 0xAA00AAu);
        EXPECT_EQ(legend.TexelColor(1023), 0x00AA00u);
        EXPECT_EQ(legend.TexelColor(1), MapColorAt(legend, 1.0f)) << "the minimum's colour";
        EXPECT_EQ(legend.TexelColor(1022), MapColorAt(legend, 0.0f)) << "the maximum's colour";
        EXPECT_EQ(legend.ColorTable()[4 * 500 + 3], 255);
    }
    EXPECT_EQ(legend.m_nTexels, 1024);
    EXPECT_FLOAT_EQ(legend.m_fTexLower, 1.0f / 1024.0f);
    EXPECT_FLOAT_EQ(legend.m_fTexUpper, 0.9990225f);
}

TEST(Legend, ZeroRangeTakesTheMiddleOfTheScale) {
    CLegend legend;
    legend.m_bBanded = 0;
    legend.m_fMaximum = legend.m_fMinimum = 7.0f;
    legend.BuildColorTexture();
    EXPECT_EQ(legend.ColorAt(7.0f, 7.0f, 7.0f, 0), MapColorAt(legend, 0.5f));
    EXPECT_EQ(legend.TexCoordOf(7.0f), 0.5f);
    EXPECT_EQ(legend.ColorOfValue(7.0f), MapColorAt(legend, 0.5f));
    legend.m_fMaximum = 8.0f;
    EXPECT_NEAR(legend.TexCoordOf(8.0f), 0.9990225f * 0.999f, 1e-6f);
}

TEST(Legend, CurveBendsTheScaleBeforeColouring) {
    const struct {
        int type;
        float param, t, mapped;
    } cases[] = {
        {2, 1.0f, 0.5f, 0.25f}, {2, -1.0f, 0.5f, 0.75f}, {1, 1.0f, 0.5f, 0.25f}, {1, -1.0f, 0.5f, 0.75f},
        {2, 0.0f, 0.3f, 0.3f},  {0, 5.0f, 0.3f, 0.3f},   {2, 2.0f, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CFormula> f(CreateFormula(c.type, c.param));
        ASSERT_NE(f, nullptr);
        EXPECT_FLOAT_EQ(f->Apply(c.t), c.mapped) << c.type << " " << c.param;
        std::unique_ptr<CFormula> copy(f->Clone());
        EXPECT_EQ(copy->GetType(), c.type);
        EXPECT_EQ(copy->GetParam(), c.type == 0 ? 0.0f : c.param);
    }
    for (float p : {-3.0f, -0.5f, 0.7f, 4.0f})
        for (float t = 0.0f; t <= 1.0f; t += 0.125f)
            EXPECT_EQ(CFormulaQuadratic(p).Apply(t), CFormulaPower(p).Apply(t));
    EXPECT_EQ(CreateFormula(3, 1.0f), nullptr);

    CLegend legend;
    legend.m_bBanded = 0;
    legend.SetFormula(CreateFormula(2, 1.0f));
    // Half way up the range sits at t = 0.5, which the curve moves to 0.25.
    const CFormulaLinear linear;
    EXPECT_EQ(legend.ColorAt(0.5f, 1.0f, 0.0f, 0), legend.ColorAt(0.75f, 1.0f, 0.0f, 0, &linear));
    EXPECT_NE(legend.ColorAt(0.5f, 1.0f, 0.0f, 0), legend.ColorAt(0.5f, 1.0f, 0.0f, 0, &linear));
}

const char* kTwoMaps = R"(<?xml version="1.0"?>
<tarnovalis><ColorMapRoot>
  <ColorMap title="Sunset"><ColorValue red="255" green="0" blue="0" value="0"/>
    <ColorValue red="0" green="0" blue="255" value="1"/></ColorMap>
  <ColorMap title="Empty"/>
  <ColorMap title="Partial"><ColorValue red="1" green="2" blue="3"/><Other/><ColorValue green="9" blue="9" value="0.5"/></ColorMap>
</ColorMapRoot><ColorMapRoot><ColorMap title="Second root is ignored"><ColorValue red="1" green="1" blue="1" value="0"/></ColorMap></ColorMapRoot>
</tarnovalis>)";

TEST(ColorMapFile, ReadsMapsUnderAnyCaseOfTheRootAndKeepsTheListOnFailure) {
    ClearUserColorMaps();
    ASSERT_EQ(ReadUserColorMapsFromText(kTwoMaps), 1);
    const auto& maps = UserColorMaps();
    ASSERT_EQ(maps.size(), 2u); // the map without values is left out
    EXPECT_EQ(maps[0].title, u"Sunset");
    EXPECT_EQ(maps[0].count, 2);
    EXPECT_EQ(maps[0].colors[0], 0x0000FFu);
    EXPECT_EQ(maps[0].colors[1], 0xFF0000u);
    EXPECT_EQ(maps[1].title, u"Partial");
    ASSERT_EQ(maps[1].count, 2);
    EXPECT_EQ(maps[1].colors[0], 0x030201u);
    EXPECT_EQ(maps[1].values[0], 0.0f) << "a missing value sits at 0";
    EXPECT_EQ(maps[1].colors[1], 0u) << "a missing colour attribute gives black";
    EXPECT_EQ(maps[1].values[1], 0.5f);

    // Files that hold no readable map leave the list as it was.
    const char* refused[] = {
        "<TARNOVALIS><colormaproot><ColorMap><ColorValue red=\"1\" green=\"1\" blue=\"1\"/></ColorMap>"
        "</colormaproot></TARNOVALIS>",
        "<OTHER><ColorMapRoot><ColorMap><ColorValue red=\"1\" green=\"1\" blue=\"1\"/></ColorMap>"
        "</ColorMapRoot></OTHER>",
        "<TARNOVALIS><ColorMapRoot><ColorMap/></ColorMapRoot></TARNOVALIS>",
        "<TARNOVALIS><ColorMapRoot>",
        "",
    };
    for (const char* text : refused) {
        EXPECT_EQ(ReadUserColorMapsFromText(text), 0) << text;
        EXPECT_EQ(UserColorMaps().size(), 2u) << text;
    }
    EXPECT_EQ(ReadUserColorMaps("/nonexistent/colormap.xml"), 0);
    EXPECT_EQ(UserColorMaps().size(), 2u);
    ClearUserColorMaps();
}

// Stops at repeated or falling positions: the map is refused with the file, map and stop
// named; the file's other maps and the built-in ones stay.
TEST(ColorMapFile, MapsWhoseStopsDoNotRiseAreRefusedByName) {
    ClearUserColorMaps();
    const std::string xml = R"(<TARNOVALIS><ColorMapRoot>
      <ColorMap title="Same start"><ColorValue red="255" value="0"/><ColorValue blue="255" value="0"/>
        <ColorValue green="255" value="1"/></ColorMap>
      <ColorMap title="Good"><ColorValue red="255" value="0"/><ColorValue blue="255" value="1"/></ColorMap>
      <ColorMap title="Falling"><ColorValue red="255" value="1"/><ColorValue blue="255" value="0.5"/>
        <ColorValue green="255" value="0"/></ColorMap>
    </ColorMapRoot></TARNOVALIS>)";
    std::vector<std::string> refused;
    ASSERT_EQ(ReadUserColorMapsFromText(xml, &refused), 1);
    ASSERT_EQ(UserColorMaps().size(), 1u);
    EXPECT_EQ(UserColorMaps()[0].title, u"Good");
    EXPECT_EQ(refused,
              (std::vector<std::string>{
                  "colormap.xml: the colour map \"Same start\" is left out: its stop 2 (value 0) does "
                  "not come after stop 1 (value 0).",
                  "colormap.xml: the colour map \"Falling\" is left out: its stop 2 (value 0.5) does not "
                  "come after stop 1 (value 1).",
              }));
    CLegend legend;
    legend.m_nColorMap = 0;
    legend.SetColorMap();
    legend.m_bBanded = 0;
    legend.BuildColorTexture();
    EXPECT_EQ(MapColorAt(legend, 0.0f), 0xFFFFFFu) << "the built-in map is drawn as before";
    // A file of refused maps only leaves the list as it was.
    refused.clear();
    const std::string onlyBad = R"(<TARNOVALIS><ColorMapRoot><ColorMap title="x"><ColorValue value="0.5"/>
      <ColorValue value="0.5"/></ColorMap></ColorMapRoot></TARNOVALIS>)";
    EXPECT_EQ(ReadUserColorMapsFromText(onlyBad, &refused), 0);
    EXPECT_EQ(refused.size(), 1u);
    EXPECT_EQ(UserColorMaps().size(), 1u);
    ClearUserColorMaps();
}

TEST(ColorMapFile, MoreStopsThanTheOldLimit) {
    ClearUserColorMaps();
    // 300 stops written from the maximum's end to the minimum's: the map keeps 256.
    std::string xml = "<TARNOVALIS><ColorMapRoot><ColorMap title=\"Long\">";
    for (int i = 0; i < 300; ++i) {
        const int r = i < 256 ? i : 255;
        const float p = float(i) / 255.0f;
        xml += "<ColorValue red=\"" + std::to_string(r) + "\" green=\"0\" blue=\"0\" value=\"" +
               std::to_string(p) + "\"/>";
    }
    xml += "</ColorMap></ColorMapRoot></TARNOVALIS>";
    ASSERT_EQ(ReadUserColorMapsFromText(xml), 1);
    ASSERT_EQ(UserColorMaps()[0].count, 256);

    CLegend legend;
    legend.m_nColorMap = kBuiltInColorMaps;
    legend.SetColorMap();
    EXPECT_EQ(legend.m_nColorMap, kBuiltInColorMaps);
    EXPECT_LE(legend.m_nStops, CLegend::kMaxStops);
    EXPECT_GT(legend.m_nStops, 20);
    for (int i = 1; i < legend.m_nStops; ++i)
        EXPECT_LT(legend.m_stopPositions[i - 1], legend.m_stopPositions[i]) << i;
    legend.m_bBanded = 0;
    legend.BuildColorTexture();
    EXPECT_EQ(MapColorAt(legend, 0.0f) & 0xFF, 0u) << "position 0 is the first stop, red 0";
    EXPECT_EQ(MapColorAt(legend, 1.0f) & 0xFF, 255u);

    // An index beyond the user maps falls back to map 0.
    legend.m_nColorMap = kBuiltInColorMaps + 5;
    legend.SetColorMap();
    EXPECT_EQ(legend.m_nColorMap, 0);
    EXPECT_EQ(MapColorAt(legend, 0.0f), 0xFFFFFFu);
    ClearUserColorMaps();
}

TEST(LegendLayout, BarScalesWithTheViewport) {
    CLegend legend;
    EXPECT_EQ(legend.LegendRect(600), (CRect{20, 60, 45, 350}));
    EXPECT_EQ(legend.LegendRect(300), (CRect{20, 60, 45, 205}));
    legend.m_state.legendAutoscale = 0;
    legend.m_state.legendRect = CRect{5, 6, 7, 8};
    EXPECT_EQ(legend.LegendRect(300), (CRect{5, 6, 7, 8}));
}

std::vector<int> DrawnLabels(const CLegend& legend, int height, float textHeight) {
    std::vector<int> drawn;
    const std::vector<std::string> texts = legend.LabelTexts();
    for (const LegendLabel& l :
         legend.LayoutLabels(height, std::vector<float>(texts.size(), 30.0f), textHeight))
        drawn.push_back(l.index);
    return drawn;
}

TEST(LegendLayout, CrowdedLabelsAreDroppedButTheEndsStay) {
    CLegend legend;
    legend.m_fMaximum = 700.0f;
    legend.m_fMinimum = 200.0f;
    const struct {
        int divisions, height;
        float textHeight;
        std::vector<int> drawn;
    } cases[] = {
        {10, 600, 16.0f, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {10, 300, 14.0f, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {10, 300, 15.0f, {0, 2, 4, 6, 8, 10}},
        // Label 6 would clear label 4 but reach into the bottom label.
        {7, 300, 25.0f, {0, 2, 4, 7}},
        {10, 300, 400.0f, {0, 10}},
    };
    for (const auto& c : cases) {
        legend.m_nDivisions = c.divisions;
        EXPECT_EQ(DrawnLabels(legend, c.height, c.textHeight), c.drawn) << c.divisions << " " << c.height;
    }
    legend.m_nDivisions = 10;
    const std::vector<LegendLabel> labels =
        legend.LayoutLabels(600, {30, 20, 30, 30, 30, 30, 30, 30, 30, 30, 30}, 10);
    EXPECT_EQ(labels[0].text, "700.000");
    EXPECT_EQ(labels[10].text, "200.000");
    EXPECT_EQ(labels[0].y, 600.0f - 60.0f - 6.0f);
    EXPECT_EQ(labels[1].x, 45.0f + 5.0f + 10.0f) << "right-aligned in its column";
}

TEST(LegendLayout, LabelFormatFollowsTheRangeOrTheFixedDecimals) {
    CLegend legend;
    legend.m_fMaximum = 1234.5f;
    legend.m_fMinimum = -765.5f;
    legend.m_nDivisions = 10;
    EXPECT_EQ(legend.LabelTexts()[0], "1234.50") << "interval 200: %6.2f";
    legend.m_bDecimalAuto = 0;
    legend.m_nDecimalCount = 3;
    EXPECT_EQ(legend.LabelTexts()[10], "-765.500");
    legend.m_fMaximum = legend.m_fMinimum = 0.0f;
    legend.m_bDecimalAuto = 1;
    EXPECT_EQ(legend.LabelTexts()[0], "0.00e+00");
}

} // namespace
} // namespace tn::view
