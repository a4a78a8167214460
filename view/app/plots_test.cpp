// The post-processor's graph, the distribution window and the probe windows, offscreen.
#include "platform/base/settings.h"
#include "platform/ui/messagebox.h"
#include "view/app/distdlg.h"
#include "view/app/postgraph.h"
#include "view/app/probedlg.h"
#include "view/results/sensorcsv.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace tn::view;
using PostGraphCtrl = tn::view::CGraphCtrl;

namespace {

TEST(PostGraphTicks, StepsLabelsAndIndexRule) {
    struct Case {
        float min, max, major;
    } cases[] = {{0, 10, 2}, {0, 17, 2}, {0, 35, 5}, {0, 100, 20}, {0.5f, 3.7f, 0.5f}, {0, 0.00025f, 0.00005f}};
    for (const Case& c : cases) {
        float major, minor;
        PostGraphCtrl::PostTickSteps(c.min, c.max, major, minor);
        EXPECT_FLOAT_EQ(major, c.major) << c.min << ".." << c.max;
        EXPECT_FLOAT_EQ(minor, major * 0.5f);
    }
    // 0.5 .. 3.7 step 0.5: a positive minimum on a multiple gets no tick, labels 1 .. 3.5.
    auto [first, end] = ::CGraphCtrl::TickRange(0.5f, 3.7f, 0.5f);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(end, 8);
    // -12 .. -2 step 2: ticks -12 .. -4.
    std::tie(first, end) = ::CGraphCtrl::TickRange(-12, -2, 2);
    EXPECT_EQ(first, -6);
    EXPECT_EQ(end, -1);
    EXPECT_EQ(::CGraphCtrl::AxisNumber(0.0001f, 0.00005f), "1.0000e-04");
    EXPECT_EQ(::CGraphCtrl::AxisNumber(3.5f, 0.5f), "3.5");

    PostGraphCtrl fresh;
    EXPECT_EQ(fresh.xMajorStep, 2.0f);
    EXPECT_EQ(fresh.yMinorStep, 1.0f);
    EXPECT_EQ(fresh.showMarkers, 0);
}

class Host : public QWidget, public tn::ui::MessageTarget {
public:
    intptr_t OnOwnerMessage(unsigned message, intptr_t w, intptr_t l) override {
        if (message == MSG_GRAPH_PICK) picks.push_back({w, l});
        // The selection is recorded after the host heard of the pick.
        selectedWhenTold = graph ? graph->pointSelected : -1;
        return 0;
    }
    std::vector<std::pair<intptr_t, intptr_t>> picks;
    PostGraphCtrl* graph = nullptr;
    int selectedWhenTold = -1;
};

class PostGraph : public testing::Test {
protected:
    void SetUp() override {
        host.resize(500, 400);
        g = new PostGraphCtrl(&host);
        host.graph = g;
        g->setGeometry(0, 0, 500, 400);
        a.SetSize(3);
        a.points = {{0, 0}, {5, 5}, {10, 0}};
        a.color = 0x000080;
        b.SetSize(3);
        b.points = {{0, 0}, {5, 10}, {10, 10}};
        b.color = 0x008000;
        g->series = {&a, &b};
        g->FitRanges();
        g->AddMargins();
        g->CalcTicks();
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    QPoint At(float x, float y) const { return QPoint(g->X(x), g->Y(y)); }
    Host host;
    PostGraphCtrl* g;
    CDataPointArray a, b;
};

TEST_F(PostGraph, PickPrefersTheEarlierCurveAndAMissKeepsTheSelection) {
    QTest::mouseClick(g, Qt::LeftButton, {}, At(0, 0));
    ASSERT_EQ(host.picks.size(), 1u);
    EXPECT_EQ(host.picks[0].first, 0);
    EXPECT_EQ(host.picks[0].second, reinterpret_cast<intptr_t>(&a));
    EXPECT_EQ(host.selectedWhenTold, 0);
    EXPECT_EQ(g->selectedSeries, &a);
    QTest::mouseClick(g, Qt::LeftButton, {}, At(5, 10));
    EXPECT_EQ(g->selectedSeries, &b);
    EXPECT_EQ(g->selectedIndex, 1);
    QTest::mouseClick(g, Qt::LeftButton, {}, At(2.5f, 8)); // nothing there
    EXPECT_EQ(host.picks.size(), 2u);
    EXPECT_EQ(g->selectedSeries, &b);
    EXPECT_EQ(g->pointSelected, 1);
    // SelectPointAtX finds exact x only.
    EXPECT_EQ(g->SelectPointAtX(10), 1);
    EXPECT_EQ(g->selectedSeries, &a);
    EXPECT_EQ(g->SelectPointAtX(10.5f), 0);
}

TEST_F(PostGraph, PictureHasFrameGridAndBothCurveColours) {
    g->xTitle = "Time(sec)";
    const QImage shot = g->grab().toImage();
    const QRect pr = g->plotRect;
    EXPECT_EQ(shot.pixelColor(pr.left(), pr.center().y()), QColor(Qt::black)); // frame
    EXPECT_EQ(shot.pixelColor(3, 3), QColor(Qt::white));                       // margin
    // Curve a rises from (0,0) to (5,5): the middle of its first segment is dark red.
    const QPoint mid = (At(0, 0) + At(5, 5)) / 2;
    bool red = false, green = false;
    for (int dy = -2; dy <= 2; ++dy) {
        red = red || shot.pixelColor(mid + QPoint(0, dy)) == QColor(128, 0, 0);
        green = green || shot.pixelColor(At(7.5f, 10) + QPoint(0, dy)) == QColor(0, 128, 0);
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(green);
    // A dotted grey grid line at x = 2 (the major step) somewhere along its height.
    int grey = 0;
    for (int y = pr.top() + 2; y < pr.bottom() - 2; ++y)
        grey += shot.pixelColor(g->X(2), y) == QColor(0x80, 0x80, 0x80);
    EXPECT_GT(grey, 10);
}

TEST_F(PostGraph, ConstantCurveStillHasAUsableAxis) {
    CDataPointArray flat;
    flat.SetSize(3);
    flat.points = {{0, 7}, {1, 7}, {2, 7}};
    g->series = {&flat};
    g->FitRanges();
    g->AddMargins();
    g->CalcTicks();
    EXPECT_LT(g->yMin, 7.0f);
    EXPECT_GT(g->yMax, 7.0f);
    EXPECT_GT(g->yMajorStep, 0.0f);
    const QImage shot = g->grab().toImage();
    EXPECT_EQ(shot.pixelColor(At(1, 7)), QColor(128, 0, 0));
    // No points at all: the data extents stay at their start values, the view is usable.
    CDataPointArray none;
    g->series = {&none};
    g->FitRanges();
    EXPECT_EQ(g->dataXMin, 1e20f);
    EXPECT_EQ(g->dataXMax, -1e20f);
    g->AddMargins();
    g->CalcTicks();
    EXPECT_LT(g->xMin, g->xMax);
    g->grab();
}

TEST_F(PostGraph, WheelKeysAndZoomWindow) {
    const float rx = g->xMax - g->xMin, ry = g->yMax - g->yMin;
    QWheelEvent in(QPointF(100, 100), QPointF(100, 100), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase,
                   false);
    QApplication::sendEvent(g, &in);
    EXPECT_NEAR(g->xMax - g->xMin, 0.8f * rx, 1e-4);
    EXPECT_NEAR(g->yMax - g->yMin, 0.8f * ry, 1e-4);
    // Zooming out stops once both ranges reach twice the data extents.
    QWheelEvent out(QPointF(100, 100), QPointF(100, 100), {}, QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase,
                    false);
    for (int n = 0; n < 20; ++n)
        QApplication::sendEvent(g, &out);
    EXPECT_GE(g->xMax - g->xMin, 2 * (g->dataXMax - g->dataXMin));
    EXPECT_LT(g->xMax - g->xMin, 2.4f * (g->dataXMax - g->dataXMin));

    // R resets; C and S switch modes from the keyboard.
    QTest::keyClick(g, Qt::Key_R);
    EXPECT_NEAR(g->xMax - g->xMin, rx, 1e-4);
    QTest::keyClick(g, Qt::Key_C);
    EXPECT_EQ(g->mouseMode, 1);
    EXPECT_EQ(g->CursorId(), 180);
    // A drag of 10 pixels or less changes no view but returns to mode 0.
    const QPoint c = g->plotRect.center();
    const float x0 = g->xMin;
    QTest::mousePress(g, Qt::LeftButton, {}, c);
    QTest::mouseMove(g, c + QPoint(8, 40));
    QTest::mouseRelease(g, Qt::LeftButton, {}, c + QPoint(8, 40));
    EXPECT_EQ(g->xMin, x0);
    EXPECT_EQ(g->mouseMode, 0);
    EXPECT_EQ(g->CursorId(), 191);
    QTest::keyClick(g, Qt::Key_C);
    QTest::mousePress(g, Qt::LeftButton, {}, At(2, 2));
    QTest::mouseMove(g, At(6, 8));
    QTest::mouseRelease(g, Qt::LeftButton, {}, At(6, 8));
    EXPECT_NEAR(g->xMin, 2, 0.1);
    EXPECT_NEAR(g->xMax, 6, 0.1);
    EXPECT_NEAR(g->yMax, 8, 0.1);
    EXPECT_EQ(g->mouseMode, 0);
    QTest::keyClick(g, Qt::Key_C);
    QTest::keyClick(g, Qt::Key_S);
    EXPECT_EQ(g->mouseMode, 0);
}

TEST_F(PostGraph, PanOutsideThePlotWaitsForTheNextMoveInside) {
    g->SetMode(2);
    g->grab();
    const QPoint c = g->plotRect.center();
    const float x0 = g->xMin, ppx = g->xPerPixel;
    QTest::mousePress(g, Qt::LeftButton, {}, c);
    QTest::mouseMove(g, QPoint(2, 2)); // outside: nothing moves, last point stays
    EXPECT_EQ(g->xMin, x0);
    QTest::mouseMove(g, c + QPoint(30, 0));
    EXPECT_NEAR(g->xMin, x0 - 30 * ppx, 1e-4);
    QTest::mouseRelease(g, Qt::LeftButton, {}, c + QPoint(30, 0));
    EXPECT_EQ(g->mouseMode, 0);
}

// ---- distribution -------------------------------------------------------------------------

CDistribution OneOneTwoFour() {
    CDistribution d;
    d.cumulative = {{1.0f, 2}, {2.0f, 3}, {4.0f, 4}};
    d.total = 4;
    return d;
}

TEST(DistributionDialog, CurveLookupsAndOk) {
    CDistDlg dlg(OneOneTwoFour(), nullptr);
    dlg.Create();
    const CDataPointArray* curve = dlg.Graph()->series.at(0);
    ASSERT_EQ(curve->points.size(), 3u);
    EXPECT_EQ(curve->points[0].y, 50.0f);
    EXPECT_EQ(curve->points[1].y, 75.0f);
    EXPECT_EQ(curve->points[2].y, 100.0f);
    EXPECT_EQ(dlg.GetDlgItemText(CDistDlg::IDC_MIN), "1.000000");
    EXPECT_EQ(dlg.GetDlgItemText(CDistDlg::IDC_MAX), "4.000000");
    EXPECT_FALSE(dlg.GetDlgItem(tn::ui::IDOK)->isEnabled());
    struct Case {
        const char* typed;
        const char* value;
        const char* percent;
    } cases[] = {{"3", "4.000000", "100.000000"},
                 {"0.5", "1.000000", "50.000000"},
                 {"9", "4.000000", "100.000000"},
                 {"3", "4.000000", "100.000000"},
                 {"2", "2.000000", "75.000000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dlg.SetDlgItemText(CDistDlg::IDC_VALUE, c.typed);
        auto* edit = dlg.GetDlgItemAs<QLineEdit>(CDistDlg::IDC_VALUE);
        QTest::keyClick(edit, Qt::Key_Return); // the edit tells the dialog (32860)
        EXPECT_EQ(dlg.GetDlgItemText(CDistDlg::IDC_VALUE), c.value);
        EXPECT_EQ(dlg.GetDlgItemText(CDistDlg::IDC_PERCENT), c.percent);
        EXPECT_TRUE(dlg.GetDlgItem(tn::ui::IDOK)->isEnabled());
        EXPECT_EQ(dlg.Graph()->pointSelected, 1);
    }
    // Enter in "Percentage(%)" changes nothing.
    QTest::keyClick(dlg.GetDlgItemAs<QLineEdit>(CDistDlg::IDC_PERCENT), Qt::Key_Return);
    EXPECT_EQ(dlg.GetDlgItemText(CDistDlg::IDC_PERCENT), "75.000000");
    QTest::mouseClick(dlg.GetDlgItem(tn::ui::IDOK), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), tn::ui::IDOK);
    EXPECT_EQ(dlg.m_fValue, 2.0f);

    CDistDlg empty(OneOneTwoFour(), nullptr);
    empty.Create();
    empty.SetDlgItemText(CDistDlg::IDC_VALUE, "");
    empty.GetDlgItem(tn::ui::IDOK)->setEnabled(true);
    QTest::mouseClick(empty.GetDlgItem(tn::ui::IDOK), Qt::LeftButton);
    EXPECT_EQ(empty.result(), tn::ui::IDCANCEL); // an empty value ends as Cancel
}

// ---- probes -------------------------------------------------------------------------------

class KeyView : public QWidget {
public:
    int escapes = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override { escapes += e->key() == Qt::Key_Escape; }
};

TEST(ProbeWindows, DataTrackingTexts) {
    KeyView view;
    CDataTrackDlg dlg(&view);
    dlg.Create();
    EXPECT_EQ(dlg.pos(), QPoint(50, 50)); // no stored place yet
    struct Case {
        tagDATAPOINT p;
        std::vector<QString> texts; // x y z i j k value fraction
    } cases[] = {
        {{1.5f, 2, 3, 4, 0, 9, 7.25f, 0.5f}, {"1.5", "2", "3", "5", "1", "10", "7.25", "0.5"}},
        {{0, 0, 0, 1, 1, 1, -1e-10f, 0.5f}, {"0", "0", "0", "2", "2", "2", "NONE", "NONE"}},
        {{1, 1, 1, -1, 3, 3, 5, 1}, {"-", "-", "-", "-", "-", "-", "Out Of Range", "Out Of Range"}},
    };
    const int ids[] = {1041, 1044, 1046, 1125, 1126, 1127, 1128, 1232};
    for (const Case& c : cases) {
        dlg.ShowDataPoint(c.p);
        for (int n = 0; n < 8; ++n)
            EXPECT_EQ(dlg.GetDlgItemText(ids[n]), c.texts[size_t(n)]) << n;
    }
    dlg.close();
    QApplication::processEvents();
    EXPECT_EQ(view.escapes, 1); // closing asks the view to end its tool
}

TEST(ProbeWindows, TrackBarPlaceIsRemembered) {
    const auto file = std::filesystem::temp_directory_path() / ("tn_trackbar_" + std::to_string(::getpid()) + ".xml");
    tn::SettingsStore s(file);
    EXPECT_EQ(LoadTrackBarPosition(s), QPoint(50, 50));
    QWidget w;
    w.move(120, 80);
    w.show();
    SaveTrackBarPosition(&w, s);
    EXPECT_EQ(LoadTrackBarPosition(s), w.frameGeometry().topLeft());
    std::filesystem::remove(file);
}

TEST(ProbeWindows, MonitorPointsAndDistance) {
    KeyView view;
    auto* dlg = new CLineExportDirectDlg(&view);
    dlg->Create();
    EXPECT_EQ(dlg->windowTitle(), "Scan Line Data");
    CMonitor* m = dlg;
    m->SetPoint(0, 1, 2, 3);
    EXPECT_EQ(dlg->GetDlgItemText(1059), "1");
    EXPECT_EQ(dlg->GetDlgItemText(1060), "2");
    EXPECT_EQ(dlg->GetDlgItemText(1061), "3");
    m->SetPoint(0, 0.0f, 0.0f, 0.0f);
    m->SetPoint(1, 3.0f, 4.0f, 12.0f);
    m->SetPoint(2, 9.0f, 9.0f, 9.0f); // neither point: nothing
    EXPECT_EQ(dlg->GetDlgItemText(1063), "3.0000");
    m->UpdateDistance();
    EXPECT_EQ(dlg->GetDlgItemText(1174), "13.0000");
    QTest::keyClick(dlg, Qt::Key_Escape); // Cancel: the view ends its tool
    QApplication::processEvents();
    EXPECT_EQ(view.escapes, 1);
    QPointer<QWidget> alive(dlg);
    m->Close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST(ProbeWindows, ScanLineNeedsADirection) {
    CLineDataExtractDlg dlg;
    dlg.Create();
    dlg.SetDlgItemText(CLineDataExtractDlg::IDC_DISTANCE, "25.5");
    dlg.SetDlgItemText(CLineDataExtractDlg::IDC_PY, "1.25");
    QTest::mouseClick(dlg.GetDlgItem(tn::ui::IDOK), Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible()); // no axis: stays open
    dlg.GetDlgItemAs<QRadioButton>(CLineDataExtractDlg::IDC_DIR_Y)->setChecked(true);
    QTest::mouseClick(dlg.GetDlgItem(tn::ui::IDOK), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), tn::ui::IDOK);
    EXPECT_EQ(dlg.m_direction, 1);
    EXPECT_EQ(dlg.m_distance, 25.5f);
    EXPECT_EQ(dlg.m_y, 1.25f);
}

} // namespace
