#include "kelvra/dialogs/graphctrl.h"

#include <gtest/gtest.h>

#include <QImage>

using kelvra::CGraphCtrl;

namespace {

bool teal(QRgb c) {
    return qRed(c) < 60 && qGreen(c) > 90 && qBlue(c) > 90 && std::abs(qGreen(c) - qBlue(c)) < 40;
}

// The box of the pixels darker than mid grey inside `r`.
QRect darkBox(const QImage& image, const QRect& r) {
    QRect box;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100) box = box.united(QRect(x, y, 1, 1));
    return box;
}

} // namespace

TEST(GraphCtrl, TickStepsRangesAndLabels) {
    EXPECT_FLOAT_EQ(CGraphCtrl::CalcTickStep(355.2f * 5, 0), 200);
    EXPECT_FLOAT_EQ(CGraphCtrl::CalcTickStep(2.5f, 0), 0.5f);
    EXPECT_FLOAT_EQ(CGraphCtrl::CalcTickStep(0.5f, 0), 0.05f);
    CGraphCtrl graph;
    graph.points = {{20, 1}, {1500, 2}};
    graph.FindDataBounds();
    graph.FitRanges();
    EXPECT_FLOAT_EQ(graph.rangeMinX, -128);
    EXPECT_FLOAT_EQ(graph.rangeMaxX, 1648);
    EXPECT_FLOAT_EQ(graph.tickStepX, 200);
    const std::vector<float> ticks = CGraphCtrl::TickValues(graph.rangeMinX, graph.rangeMaxX, graph.tickStepX);
    ASSERT_EQ(ticks.size(), 9u);
    EXPECT_EQ(ticks.front(), 0);
    EXPECT_EQ(ticks.back(), 1600);
    EXPECT_EQ(CGraphCtrl::TickLabel(1600, 200), "1600");
    EXPECT_EQ(CGraphCtrl::TickLabel(0.0001f, 0.00005f), "1.0000e-04");
    EXPECT_EQ(CGraphCtrl::TickLabel(40000, 20000), "4.0000e+04");
    // Empty: the default ranges; one point: plus and minus 0.1.
    CGraphCtrl empty;
    EXPECT_FLOAT_EQ(empty.rangeMinX, -0.1f);
    EXPECT_FLOAT_EQ(empty.rangeMaxY, 10.1f);
    EXPECT_FLOAT_EQ(empty.tickStepX, 2);
    CGraphCtrl one;
    one.points = {{615, 0.99f}};
    one.FindDataBounds();
    one.FitRanges();
    EXPECT_FLOAT_EQ(one.rangeMinX, 614.9f);
    // A flat curve still gets a range on its flat axis.
    CGraphCtrl flat;
    flat.points = {{20, 5}, {600, 5}};
    flat.FindDataBounds();
    flat.FitRanges();
    EXPECT_LT(flat.rangeMinY, 5);
    EXPECT_GT(flat.rangeMaxY, 5);
}

TEST(GraphCtrl, PictureOfACurveItsGridFrameAndTitles) {
    CGraphCtrl graph;
    graph.resize(420, 300);
    graph.points = {{20, 2700}, {600, 2550}, {700, 2380}, {1500, 2300}};
    graph.FindDataBounds();
    graph.FitRanges();
    graph.xTitle = "Temperture (C)";
    graph.yTitle = "Density alloy[kg/m^3]";
    const QImage image = graph.Render();
    const QRect plot = graph.plotRect;
    // The curve in teal inside the plot only, symbols at its points.
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            (plot.adjusted(1, 1, -1, -1).contains(x, y) ? inside : outside) += teal(image.pixel(x, y));
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
    // The dotted grid: grey pixels along the x tick at 0 C, alternating with white.
    const int x0 = int(plot.left() + (0 - graph.rangeMinX) * (plot.right() - plot.left()) / (graph.rangeMaxX - graph.rangeMinX));
    int grey = 0, white = 0;
    for (int y = plot.top() + 5; y < plot.bottom() - 5; ++y) {
        const QRgb c = image.pixel(x0, y);
        grey += qGray(c) > 100 && qGray(c) < 160;
        white += qGray(c) > 250;
    }
    EXPECT_GT(grey, 20);
    EXPECT_GT(white, 20);
    // The black frame, 2 pixels wide.
    EXPECT_LT(qGray(image.pixel(plot.center().x(), plot.top())), 40);
    EXPECT_LT(qGray(image.pixel(plot.left(), plot.center().y())), 40);
    // The y title turned upright: taller than wide, in the strip left of the labels; the x
    // title lies flat below the labels.
    const QRect yTitle = darkBox(image, QRect(0, plot.top(), 18, plot.height()));
    ASSERT_FALSE(yTitle.isEmpty());
    EXPECT_GT(yTitle.height(), 3 * yTitle.width());
    const QRect xTitle = darkBox(image, QRect(plot.left(), plot.bottom() + 20, plot.width(), image.height() - plot.bottom() - 21));
    ASSERT_FALSE(xTitle.isEmpty());
    EXPECT_GT(xTitle.width(), 3 * xTitle.height());
    // Labels under the plot: dark pixels around the tick at 0.
    EXPECT_FALSE(darkBox(image, QRect(x0 - 8, plot.bottom() + 4, 16, 14)).isEmpty());
}

TEST(GraphCtrl, ASinglePointIsASymbolAndExponentLabelsTakeTwoLines) {
    CGraphCtrl graph;
    graph.resize(300, 220);
    graph.points = {{615, 0.99f}};
    graph.FindDataBounds();
    graph.FitRanges();
    graph.showSymbols = 0;
    QImage image = graph.Render();
    const QRect plot = graph.plotRect;
    const QPoint centre = plot.center();
    EXPECT_TRUE(teal(image.pixel(centre)));
    EXPECT_FALSE(teal(image.pixel(centre + QPoint(6, 0))));
    // y values of 1e5 in steps of 20000: mantissa and exponent on two lines.
    graph.points = {{0, 0}, {100, 100000}};
    graph.FindDataBounds();
    graph.FitRanges();
    ASSERT_GT(graph.tickStepY, 10000);
    image = graph.Render();
    const QRect labels = darkBox(image, QRect(0, plot.top() + 20, plot.left() - 3, 60));
    EXPECT_GT(labels.height(), 16); // two lines, not one
}
