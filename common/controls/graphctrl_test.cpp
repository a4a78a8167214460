/*
 * Drives CGraphCtrl with synthetic mouse events and checks its ranges, its messages to the owner
 * and the pixels it paints. The first tests call the step, number and fitting rules directly, with
 * no window shown. The GraphTest fixture then puts a graph with two series into an owner that
 * records messages, and waits for the window because the mouse tests need it on screen. Expected
 * positions are derived from the graph's own ranges and plotRect, so these are read before a drag
 * changes them. The last test hosts the graph in a dialog to follow the mouse position into edit
 * items and members.
 */
#include "common/controls/graphctrl.h"

#include "platform/ui/ownermsg.h"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(GraphTicks, StepRuleAndItsEdges) {
    struct Case {
        float min, max, major, minor;
    };
    // The spans run from far below 1 to 1000, one of them across zero. For 0..37 the major step is
    // 5, which gives seven whole steps, and minor is half of it, 2.5.
    const Case cases[] = {{0, 10, 2, 1},
                          {0, 1, 0.2f, 0.1f},
                          {0, 37, 5, 2.5f},
                          {0, 0.00025f, 0.00005f, 0.000025f},
                          {-300, 700, 200, 100}};
    for (const Case& c : cases) {
        float major, minor;
        CGraphCtrl::TickSteps(c.min, c.max, major, minor);
        EXPECT_FLOAT_EQ(major, c.major) << c.min << ".." << c.max;
        EXPECT_FLOAT_EQ(minor, c.minor) << c.min << ".." << c.max;
    }
    float major, minor;
    CGraphCtrl::TickSteps(5, 5, major, minor); // empty range: steps stay positive
    EXPECT_GT(major, 0);
    EXPECT_GT(minor, 0);
    // The major step, not the value, picks the format: 0.00005 is below 1e-4 and 200000 is above
    // 100000, so both give exponents, while step 0.5 gives plain "2.5".
    EXPECT_EQ(CGraphCtrl::AxisNumber(0.0001f, 0.00005f), "1.0000e-04");
    EXPECT_EQ(CGraphCtrl::AxisNumber(2.5f, 0.5f), "2.5");
    EXPECT_EQ(CGraphCtrl::AxisNumber(400000.f, 200000.f), "4.0000e+05");
}

TEST(GraphFit, OnePointAndTwoSeries) {
    CGraphCtrl graph;
    CDataPointArray one;
    one.SetSize(1);
    one.points[0] = {2, 3};
    graph.series = {&one};
    graph.FitRanges();
    // A single point has no extent, yet the range must not collapse. The expected values match a
    // span of 6 centred on the point, -1..5 in x, widened by 10 % (0.6) at each end; y gives 0..6
    // and so -0.6..6.6.
    EXPECT_FLOAT_EQ(graph.xMin, -1.6f);
    EXPECT_FLOAT_EQ(graph.xMax, 5.6f);
    EXPECT_FLOAT_EQ(graph.yMin, -0.6f);
    EXPECT_FLOAT_EQ(graph.yMax, 6.6f);

    CDataPointArray a, b, empty;
    // Assigning `points` does not touch `count`, so SetSize comes first with the same number of
    // points.
    a.SetSize(2);
    a.points = {{0, 0}, {1, 1}};
    b.SetSize(2);
    b.points = {{10, 10}, {20, 20}};
    graph.series = {&a, &empty, &b};
    graph.FitRanges();
    // The data spans 0..20 in x, so the margin is 2 at each end. The empty series in the middle
    // must neither stop the scan nor add a point.
    EXPECT_FLOAT_EQ(graph.xMin, -2);
    EXPECT_FLOAT_EQ(graph.xMax, 22);
    EXPECT_EQ(a.name, "NO NAME");
    EXPECT_EQ(a.color, 128u);
}

// Stands in for the dialog that owns the graph and keeps each message in order of arrival, so a
// test can check both that one came and that none did.
class Owner : public QWidget, public tn::ui::MessageTarget {
public:
    intptr_t OnOwnerMessage(unsigned message, intptr_t w, intptr_t l) override {
        got.push_back({message, w, l});
        return 0;
    }
    struct Msg {
        unsigned message;
        intptr_t w, l;
    };
    std::vector<Msg> got;
};

class GraphTest : public testing::Test {
protected:
    void SetUp() override {
        owner.resize(400, 300);
        // The owner is the Qt parent and deletes the graph; the fixture holds only a plain
        // pointer.
        graph = new CGraphCtrl(&owner);
        graph->setGeometry(0, 0, 400, 300);
        first.SetSize(3);
        first.points = {{0, 0}, {5, 5}, {10, 0}};
        second.SetSize(2);
        second.points = {{2, 8}, {8, 8}};
        second.color = RGB(0, 0, 255);
        graph->series = {&first, &second};
        graph->FitRanges();
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    }
    // Valid for the ranges and plot rectangle of the moment, so call it again after a zoom, pan or
    // resize.
    QPoint At(const CDataPoint& p) { return QPoint(graph->X(p.x), graph->Y(p.y)); }
    Owner owner;
    CGraphCtrl* graph;
    CDataPointArray first, second;
};

TEST_F(GraphTest, ClickOnAPointSelectsItAndTellsTheOwner) {
    // Clicks 3 pixels right of and 2 above the point, to show that the whole marker square reacts
    // and not just its centre.
    QTest::mouseClick(graph, Qt::LeftButton, {}, At(second.points[1]) + QPoint(3, -2));
    ASSERT_EQ(owner.got.size(), 1u);
    EXPECT_EQ(owner.got[0].message, MSG_GRAPH_POINT_PICKED);
    EXPECT_EQ(owner.got[0].w, 1);
    EXPECT_EQ(owner.got[0].l, reinterpret_cast<intptr_t>(&second));
    EXPECT_EQ(graph->pointSelected, 1);
    QImage shot = graph->PrintToImage();
    QPoint c = At(second.points[1]);
    // selectedColor 0x00FFFF has red in the low byte, so it reads as red 255, green 255, blue 0.
    // The other point of the series keeps the series blue.
    EXPECT_EQ(shot.pixelColor(c), QColor(255, 255, 0)); // the selected marker
    EXPECT_EQ(shot.pixelColor(At(second.points[0])), QColor(0, 0, 255));

    owner.got.clear();
    QTest::mouseClick(graph, Qt::LeftButton, {},
                      graph->plotRect.topLeft() + QPoint(30, 30)); // no point there
    EXPECT_TRUE(owner.got.empty());
}

TEST_F(GraphTest, RubberBandZoomsOntoTheDraggedRectangle) {
    graph->mouseMode = 1;
    const float x0 = graph->xMin, x1 = graph->xMax, y0 = graph->yMin, y1 = graph->yMax;
    const QRect pr = graph->plotRect;
    QPoint a = pr.topLeft() + QPoint(pr.width() / 4, pr.height() / 4);
    QPoint b = pr.topLeft() + QPoint(pr.width() / 2, pr.height() / 2);
    QTest::mousePress(graph, Qt::LeftButton, {}, a);
    QTest::mouseMove(graph, b);
    QTest::mouseRelease(graph, Qt::LeftButton, {}, b);
    EXPECT_NEAR(graph->xMin, x0 + (x1 - x0) * float(a.x() - pr.left()) / float(pr.width()), 1e-4);
    EXPECT_NEAR(graph->xMax, x0 + (x1 - x0) * float(b.x() - pr.left()) / float(pr.width()), 1e-4);
    // Pixel y grows downwards while data y grows upwards, so the upper corner `a` sets yMax.
    EXPECT_NEAR(graph->yMax, y0 + (y1 - y0) * float(pr.bottom() - a.y()) / float(pr.height()), 1e-4);
    // The band runs from a quarter to half of the width, so about a quarter of the old span is
    // left, which is under a third.
    EXPECT_LT(graph->xMax - graph->xMin, (x1 - x0) / 3);

    const float zx0 = graph->xMin, zx1 = graph->xMax;
    QTest::mouseClick(graph, Qt::LeftButton, {}, b); // a click without moving changes nothing
    EXPECT_EQ(graph->xMin, zx0);
    EXPECT_EQ(graph->xMax, zx1);
}

TEST_F(GraphTest, DraggingInPanModeMovesTheRanges) {
    graph->mouseMode = 2;
    graph->PrintToImage();
    const float x0 = graph->xMin, y0 = graph->yMin, width = graph->xMax - graph->xMin;
    QPoint a = graph->plotRect.center();
    QTest::mousePress(graph, Qt::LeftButton, {}, a);
    QTest::mouseMove(graph, a + QPoint(20, 10));
    QTest::mouseRelease(graph, Qt::LeftButton, {}, a + QPoint(20, 10));
    // The picture follows the mouse: 20 pixels to the right lower xMin, and 10 pixels down raise
    // yMin. Both ends move together, so the span stays the same.
    EXPECT_NEAR(graph->xMin, x0 - 20 * graph->xPerPixel, 1e-4);
    EXPECT_NEAR(graph->yMin, y0 + 10 * graph->yPerPixel, 1e-4);
    EXPECT_NEAR(graph->xMax - graph->xMin, width, 1e-4);
}

TEST_F(GraphTest, PrintedImageHasFrameGridAndCurves) {
    graph->xTitle = "Time (s)";
    graph->yTitle = "Temperature";
    QImage shot = graph->PrintToImage();
    ASSERT_EQ(shot.size(), graph->size());
    const QRect pr = graph->plotRect;
    EXPECT_EQ(shot.pixelColor(pr.left(), pr.center().y()), QColor(Qt::black)); // frame
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::white));                       // margin
    // The flat continuation of the first curve from the plot's left edge to its first point.
    int y = graph->Y(0);
    // The fitted x range starts at -1 and the curve at 0, so this pixel lies left of the first
    // point but inside the 2-pixel frame.
    EXPECT_EQ(shot.pixelColor(pr.left() + 3, y), QColor(128, 0, 0));
    // With stopAtEnds set, the curve begins at its first point and the same pixel loses the
    // curve's colour.
    graph->stopAtEnds = 1;
    shot = graph->PrintToImage();
    EXPECT_NE(shot.pixelColor(pr.left() + 3, y), QColor(128, 0, 0));
}

} // namespace

#include "platform/ui/ddx.h"
#include "platform/ui/dialog.h"

namespace {

enum { IDC_GRAPH = 1200, IDC_XPOS, IDC_YPOS };
const tn::ui::DlgItem kGraphDlg[] = {
    {tn::ui::Ctl::Custom, IDC_GRAPH, "", 0, 0, 200, 150},
    {tn::ui::Ctl::Edit, IDC_XPOS, "", 0, 155, 50, 12},
    {tn::ui::Ctl::Edit, IDC_YPOS, "", 60, 155, 50, 12},
};

class GraphDlg : public tn::ui::Dialog {
public:
    GraphDlg() : Dialog("Curve", 210, 175, kGraphDlg) {
        graph = new CGraphCtrl;
        graph->xReadoutId = IDC_XPOS;
        graph->yReadoutId = IDC_YPOS;
        UseControl(IDC_GRAPH, graph);
    }
    CGraphCtrl* graph;
    QString x, y;

protected:
    // Ties the two edit items to `x` and `y`, which lets the test compare what the dialog shows
    // with what its members hold.
    void DoDataExchange(tn::ui::DataExchange& dx) override {
        tn::ui::DDX_Text(dx, IDC_XPOS, x);
        tn::ui::DDX_Text(dx, IDC_YPOS, y);
    }
};

TEST(GraphReadout, MouseOverThePlotWritesThePositionIntoTheDialog) {
    GraphDlg dlg;
    dlg.Create();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    CGraphCtrl* g = dlg.graph;
    g->xMin = 0, g->xMax = 100, g->yMin = 0, g->yMax = 50;
    g->CalcTicks();
    const int left = g->plotRect.left(), right = g->plotRect.right();
    // QRect::right() is left + width - 1, so dividing by right - left puts xMin on the first pixel
    // column and xMax on the last. The bottom row stands for yMin, hence "0" for y.
    QPoint at(left + (right - left) / 4, g->plotRect.bottom());
    QTest::mouseMove(g, at);
    float expected = 100.0f * float(at.x() - left) / float(right - left);
    EXPECT_EQ(dlg.x, QString::number(expected, 'g', 6));
    EXPECT_EQ(dlg.y, "0");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_XPOS), dlg.x);
    QTest::mouseMove(g, QPoint(2, 2)); // outside the plot: nothing written
    EXPECT_EQ(dlg.GetDlgItemText(IDC_XPOS), dlg.x);
}

} // namespace
