// The detail pane's lines: texts of the selected task's fields and their flow into columns.
#include "queue/core/queuetest.h"

#include "queue/core/detaillines.h"

#include <map>

namespace tn::queue::test {
namespace {

// A canvas of fixed metrics: every character 7 pixels wide, lines 13 high; it notes what it draws.
struct Canvas : IDetailCanvas {
    std::pair<int, int> MeasureText(const std::string& t) override { return {int(t.size()) * 7, 13}; }
    void DrawText(const std::string& t, const DetailRect& r) override { texts.push_back({t, r}); }
    void DrawFrame(const DetailRect& r) override { frames.push_back(r); }
    void FillRect(const DetailRect& r, uint32_t rgb) override {
        fills.push_back(r);
        EXPECT_EQ(rgb, 0x82AAFFu);
    }
    void SetToolTip(const std::string& t, const DetailRect& r) override { tips.push_back({t, r}); }
    std::vector<std::pair<std::string, DetailRect>> texts, tips;
    std::vector<DetailRect> frames, fills;
};

std::vector<std::pair<std::string, std::string>> LabelsAndValues(const DetailLines& lines) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& l : lines)
        if (auto* lv = dynamic_cast<CDescDrawingLabelValue*>(l.get())) out.emplace_back(lv->label, lv->value);
    return out;
}

TEST(DetailLines, SizesAndEndingConditionsReadAsThePaneShowsThem) {
    struct Case {
        uint64_t kib;
        const char* text;
    } sizes[] = {{0, "0 KB"},          {1023, "1023 KB"},        {1024, "1.00 MB"},
                 {1048575, "1024.00 MB"}, {1048576, "1.00 GB"}, {4294967296ull, "4096.00 GB"}};
    for (const Case& c : sizes) EXPECT_EQ(SizeText(c.kib), c.text) << c.kib;
    EXPECT_EQ(EndingConditionText(0, 2.5f), "Time 2.5 second(s)");
    EXPECT_EQ(EndingConditionText(1, 99.5f), "Filling Rate 99.5%");
    EXPECT_EQ(EndingConditionText(2, 100), "Solidification Rate 100%");
    EXPECT_EQ(EndingConditionText(3, 600), "Unknown");
}

TEST(DetailLines, OneSelectedTaskShowsItsProgressNeedsAndOptionalLines) {
    ResetOptions();
    CSolverProcess t(nullptr, "/q/plate.prpx");
    t.progress.step = 42;
    t.progress.iterations = 7;
    t.progress.time = 1.5f;
    t.progress.timeStep = 0.001f;
    t.progress.flowRate = 200;
    t.progress.filling = 0.999f;
    t.progress.solid = 0.25f;
    t.progress.elapsed = 3725;
    t.diskNeeded = 1024;
    t.memoryNeeded = 1048576;
    t.endingType = 1;
    t.endingValue = 100;
    DetailLines lines;
    BuildDetailLines(&t, false, lines);
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(LabelsAndValues(lines), (std::vector<P>{
                                          {"Iteration", "42"},
                                          {"Conv. Iteration", "7"},
                                          {"Time", "1.5 sec"},
                                          {"Time Step", "0.001 sec"},
                                          {"Flow In", "200 cm^3/s"},
                                          {"Filling Rate", "99.9%"},
                                          {"Solidification Rate", "25%"},
                                          {"Elapsed Time", "1 hour 2 min 5 sec (3725 sec)"},
                                          {"Diskspace Needed", "1.00 MB"},
                                          {"Memory Needed", "1.00 GB"},
                                          {"Path", "/q/plate.prpx"},
                                          {"Ending Condition", "Filling Rate 100%"},
                                      }));
    // Lines 11 to 17: the filling block straight after the flow line when no flag is set.
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(dynamic_cast<CDescDrawingProgress*>(lines[7].get())->percent, 99);
    EXPECT_EQ(dynamic_cast<CDescDrawingProgress*>(lines[10].get())->percent, 25);

    t.progress.flags = 0x1F;
    t.progress.cycleCount = 5;
    t.progress.cycle = 2;
    t.progress.rotation1 = 0;
    t.progress.rotation2 = 3.141592f / 2;
    t.progress.rotationAngle = 3.141592f / 4;
    t.progress.sleeveReference = 0.5f;
    t.progress.sleeveFill = 0.25f;
    t.progress.cupTarget = 0.8f;
    t.progress.cupFill = 0.4f;
    t.progress.maxTemperature = 700.5f;
    BuildDetailLines(&t, false, lines);
    const auto lv = LabelsAndValues(lines);
    ASSERT_EQ(lv.size(), 17u);
    EXPECT_EQ(lv[5], P("Cycle", "2 / 5 stage"));
    EXPECT_EQ(lv[6], P("Rotate", "45 / (0 - 90)\u02DA"));
    EXPECT_EQ(lv[7], P("Plunger", "25.00 / 50.00 %"));
    EXPECT_EQ(lv[8], P("Pouring Cup", "40.00 / 80.00 %"));
    EXPECT_EQ(lv[9], P("Max. Temperature", "700.5 C"));

    BuildDetailLines(nullptr, false, lines);
    EXPECT_EQ(LabelsAndValues(lines), (std::vector<P>{{"No Solver Process is selected.", ""}}));
    BuildDetailLines(&t, true, lines);
    EXPECT_EQ(LabelsAndValues(lines), (std::vector<P>{{"Multiple Solver Processes are selected.", ""}}));
}

// A pane too short for all lines goes on in a new column 270 pixels to the right, at its top.
TEST(DetailLines, LinesFlowIntoColumnsAndValuesBecomeTooltips) {
    ResetOptions();
    CSolverProcess t(nullptr, "/q/plate.prpx");
    t.progress.filling = 0.5f;
    DetailLines lines;
    BuildDetailLines(&t, false, lines);
    Canvas canvas;
    DetailRect column{20, 20, 400, 200};
    DetailRect cursor = column;
    for (auto& l : lines) l->Draw(canvas, cursor, column);
    ASSERT_FALSE(canvas.texts.empty());
    EXPECT_EQ(canvas.texts[0].first, "Iteration");
    EXPECT_EQ(canvas.texts[0].second.left, 20);
    EXPECT_EQ(canvas.texts[0].second.top, 20);
    EXPECT_EQ(canvas.texts[1].second.left, 20 + 130) << "the value at its offset";
    // Labels start at a column's left edge; each column's first label at its top.
    std::map<int, int> firstTop;
    for (const auto& [text, r] : canvas.texts)
        if ((r.left - 20) % kColumnStep == 0 && !firstTop.count(r.left)) firstTop[r.left] = r.top;
    EXPECT_GE(firstTop.size(), 2u);
    for (const auto& [left, top] : firstTop) EXPECT_EQ(top, 20) << "column at " << left;
    for (const auto& [text, r] : canvas.texts) EXPECT_LE(r.bottom, 200) << text;
    // Half the bar is filled: its right edge 1 + 50 * 200 / 100 pixels short of the frame's.
    ASSERT_EQ(canvas.frames.size(), 2u);
    EXPECT_EQ(canvas.frames[0].Width(), 200);
    EXPECT_EQ(canvas.fills[0].left, canvas.frames[0].left + 1);
    EXPECT_EQ(canvas.fills[0].right, canvas.frames[0].right - 1 - 100);
    EXPECT_EQ(canvas.tips.size(), 12u);
    EXPECT_EQ(canvas.tips[0].first, "0");
}

} // namespace
} // namespace tn::queue::test
