// Measure Distance, Data Tracking and Scan Line Data in the running program on the generated
// project "v2" (grid A: x -5 | 5 | 25, y 2.5 | 7.5 | 12.5 | 27.5, z 100 | 102 | 106 | 112 |
// 120), events sent to the view by position over a section across z at 109 (cells k = 2).
#include "view/app/apptest.h"

#include "view/app/mainframe.h"
#include "view/document/savedresult.h"

#include "platform/base/settings.h"
#include "platform/gl/glapi.h"
#include "view/app/docexports.h"
#include "view/app/postdoc.h"
#include "view/app/postview.h"
#include "view/app/probedlg.h"
#include "view/results/mesh.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

namespace tn::view::test {
namespace {

class ViewProbes : public AppFixture {
protected:
    CTQPostView* view = nullptr;
    CTQPostDoc* doc = nullptr;

    bool Open() {
        if (!Start()) return false;
        Frame().resize(1400, 1000);
        Frame().show();
        if (!app->OpenDocumentFile(CopyProject(dir / "v2", "v2"))) return false;
        QCoreApplication::processEvents();
        doc = Frame().ActivePostDoc();
        view = static_cast<CTQPostView*>(Frame().GetActiveView());
        if (!doc || !view) return false;
        theResultProject->SetCurrentCycle(1);
        if (Frame().SelectResult(1, 0, 0, -1) != 1) return false;
        view->SetClientSize(800, 600);
        QCoreApplication::processEvents();
        if (view->GetSurface() == CTQPostView::Surface::Message) return false;
        // Looking down z at the section z = 109.
        view->SetAxisView(5);
        CVXSection& s = doc->m_section;
        s.m_state.clipDir = 2;
        s.SetCut(2, 109.0f);
        s.UpdatePlaneMatrix();
        s.SetActive(1);
        s.SetPlaneVisible(1);
        view->Invalidate(false);
        view->PaintFrame();
        return true;
    }
    // The window point of a model point on the section.
    QPoint At(float x, float y) {
        double wx = 0, wy = 0, wz = 0;
        EXPECT_TRUE(gluProject(x, y, 109.0, view->m_dModelview, view->m_dProjection, view->m_nViewport, &wx,
                               &wy, &wz));
        return QPoint(int(wx), view->m_nViewport[3] - 1 - int(wy));
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMouseEvent e(type, QPointF(at), view->mapToGlobal(QPointF(at)), button, buttons, modifiers);
        QCoreApplication::sendEvent(view, &e);
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
    }
    void Key(int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &e);
    }
    bool Enabled(int id) { return Frame().QueryCommand(id).enabled_.value_or(false); }
};

std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The numbers of the table's cells, row by row.
std::vector<std::vector<double>> HtmlRows(const std::string& html) {
    std::vector<std::vector<double>> rows;
    const std::regex cell("<td><font size=2>([^<]*)</font></td>");
    size_t at = 0;
    while ((at = html.find("<tr>", at)) != std::string::npos) {
        const size_t end = html.find("</tr>", at);
        const std::string row = html.substr(at, end - at);
        std::vector<double> values;
        for (std::sregex_iterator it(row.begin(), row.end(), cell), e; it != e; ++it)
            values.push_back(std::stod((*it)[1].str()));
        rows.push_back(values);
        at = end;
    }
    return rows;
}

TEST(ViewProbeLine, DirectionStartAndLengthOfTwoPicks) {
    struct Case {
        float p[3], q[3];
        int axis;
        float start[3], length;
    } cases[] = {
        {{0, 0, 0}, {10, 10, 0}, 0, {0, 0, 0}, 10}, // x and y tie: x
        {{5, 1, 2}, {1, 3, 9}, 2, {1, 1, 2}, 7},
        {{0, 4, 0}, {3, 0, 3}, 1, {0, 0, 0}, 4}, // y beats x and z
        {{0, 0, 0}, {0, 3, 3}, 1, {0, 0, 0}, 3}, // y and z tie: y
    };
    for (const Case& c : cases) {
        int axis = -1;
        float start[3], length = -1;
        LineOfPicks(c.p, c.q, axis, start, length);
        EXPECT_EQ(axis, c.axis) << c.q[0] << " " << c.q[1] << " " << c.q[2];
        EXPECT_EQ(length, c.length);
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(start[a], c.start[a]);
    }
}

TEST_F(ViewProbes, MeasureDistanceOnTheSectionAndKeyM) {
    ASSERT_TRUE(Open());
    // Greyed while the section is off.
    doc->m_section.SetActive(0);
    for (int id : {32964, 32848, 32963})
        EXPECT_FALSE(Enabled(id)) << id;
    doc->m_section.SetActive(1);
    for (int id : {32964, 32848, 32963})
        EXPECT_TRUE(Enabled(id)) << id;

    Key(Qt::Key_M);
    ASSERT_EQ(view->m_nMouseMode, kModeMeasure);
    EXPECT_EQ(Frame().QueryCommand(32964).check_.value_or(0), 1);
    ASSERT_TRUE(view->m_pLineDlg);
    EXPECT_EQ(view->m_pLineDlg->windowTitle(), "Measure Distance");
    EXPECT_TRUE(view->m_pLineDlg->isVisible());

    // Shift snaps both ends to cell centres: (0, 5) to (15, 20) on z = 109.
    view->PaintFrame();
    Drag(At(1.5f, 4.0f), At(17.0f, 22.0f), Qt::ShiftModifier);
    ASSERT_EQ(view->m_measureSegments.size(), 1u);
    const MeasureSegment& s = view->m_measureSegments[0];
    EXPECT_EQ(s.a[0], 0.0f);
    EXPECT_EQ(s.a[1], 5.0f);
    EXPECT_EQ(s.a[2], 109.0f);
    EXPECT_EQ(s.b[0], 15.0f);
    EXPECT_EQ(s.b[1], 20.0f);
    EXPECT_EQ(s.b[2], 109.0f);
    EXPECT_EQ(view->m_pLineDlg->GetDlgItemText(CLineExportDirectDlg::IDC_DISTANCE), "21.2132");
    EXPECT_EQ(view->m_nMouseMode, kModeMeasure);
    EXPECT_TRUE(view->m_picker.m_points.empty());
    // Without Shift the picked points are where the mouse was (within a pixel).
    view->PaintFrame();
    Drag(At(1.5f, 4.0f), At(11.0f, 4.0f));
    ASSERT_EQ(view->m_measureSegments.size(), 2u);
    EXPECT_NEAR(view->m_measureSegments[1].a[0], 1.5f, 0.2f);
    EXPECT_NEAR(view->m_measureSegments[1].b[0], 11.0f, 0.2f);
    // A press off the mesh's cells adds nothing.
    view->PaintFrame();
    Drag(QPoint(3, 3), QPoint(5, 5));
    EXPECT_EQ(view->m_measureSegments.size(), 2u);

    // M again leaves measuring and closes the window.
    QPointer<CLineExportDirectDlg> dialog = view->m_pLineDlg;
    Key(Qt::Key_M);
    EXPECT_EQ(view->m_nMouseMode, kModeRotate);
    EXPECT_FALSE(view->m_pLineDlg);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog);
}

TEST_F(ViewProbes, DataTrackingFollowsTheMouseAndKeepsItsPlace) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Frame().SendCommand(32848));
    ASSERT_EQ(view->m_nMouseMode, kModeTrack);
    ASSERT_TRUE(view->m_pTrackDlg);
    CDataTrackDlg& track = *view->m_pTrackDlg;
    EXPECT_TRUE(track.isVisible());
    EXPECT_EQ(track.pos(), QPoint(50, 50)); // first start

    // Over cell (1, 1, 2): its one-based indices and the shown value.
    view->PaintFrame();
    Mouse(QEvent::MouseMove, At(15.0f, 10.0f), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(track.m_i, "2");
    EXPECT_EQ(track.m_j, "2");
    EXPECT_EQ(track.m_k, "3");
    tagDATAPOINT expected;
    const float p[3] = {15.0f, 10.0f, 109.0f};
    doc->GetDataPoint(p, &expected);
    EXPECT_EQ(track.GetDlgItemText(CDataTrackDlg::IDC_VALUE), QString::asprintf("%g", expected.value));
    // Another cell on release.
    Drag(At(0.0f, 20.0f), At(0.0f, 20.0f));
    EXPECT_EQ(track.m_i, "1");
    EXPECT_EQ(track.m_j, "3");

    // Esc ends the mode; the window's place is kept for the next start.
    track.move(120, 90);
    QCoreApplication::processEvents();
    const QPoint place = track.frameGeometry().topLeft();
    Key(Qt::Key_Escape);
    EXPECT_EQ(view->m_nMouseMode, kModeRotate);
    EXPECT_FALSE(view->m_pTrackDlg);
    uint32_t x = 0, y = 0;
    EXPECT_TRUE(app->Settings().getDword("TrackBar", "X", x));
    EXPECT_TRUE(app->Settings().getDword("TrackBar", "Y", y));
    EXPECT_EQ(QPoint(int(x), int(y)), place);
}

TEST_F(ViewProbes, ScanLineExportsTheCellsAlongTheAxis) {
    ASSERT_TRUE(Open());
    Key(Qt::Key_L);
    ASSERT_EQ(view->m_nMouseMode, kModeLineData);
    EXPECT_EQ(view->m_pLineDlg->windowTitle(), "Scan Line Data");
    // The pop-up's Excel entry; the file is HTML whatever its extension.
    CTQPostView::LinePopupChooser() = [](QMenu* menu, const QPoint&) -> QAction* {
        for (QAction* a : menu->actions())
            if (a->text() == "Line Data Export To &Excel File") return a;
        return nullptr;
    };
    dialogs.ScriptFile(QString::fromStdString((dir / "line.dat").string()));
    // Snapped and held to x: (0, 5, 109) to (15, 5, 109).
    view->PaintFrame();
    Drag(At(1.0f, 4.0f), At(16.0f, 6.0f));
    CTQPostView::LinePopupChooser() = nullptr;
    EXPECT_EQ(view->m_nMouseMode, kModeRotate);
    EXPECT_FALSE(view->m_pLineDlg);
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].defaultExtension, "*.xls");
    const auto rows = HtmlRows(ReadAll(dir / "line.dat"));
    ASSERT_EQ(rows.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(rows[size_t(i)].size(), 4u);
        EXPECT_EQ(rows[size_t(i)][0], i == 0 ? 0.0 : 15.0);
        EXPECT_EQ(rows[size_t(i)][1], 5.0);
        EXPECT_EQ(rows[size_t(i)][2], 109.0);
        EXPECT_FLOAT_EQ(float(rows[size_t(i)][3]), doc->m_pValue[i][0][2].f);
    }
    // Nothing to export without two picks.
    EXPECT_FALSE(Enabled(32874));
    view->ExportPickedLine(0);
    EXPECT_EQ(dialogs.fileRequests.size(), 1u);
}

TEST_F(ViewProbes, ScanLineDataDialogAlongZ) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Enabled(32814));
    CTQPostView::LineExtractDialog() = [](CLineDataExtractDlg& d) {
        d.m_x = 15.0f, d.m_y = 20.0f, d.m_z = 101.0f;
        d.m_distance = 500.0f; // beyond the mesh: up to the last cell
        d.m_direction = 2;
        return true;
    };
    dialogs.ScriptFile(QString::fromStdString((dir / "z.dat").string()));
    const int stops = view->StopCount();
    ASSERT_TRUE(Frame().SendCommand(32814));
    CTQPostView::LineExtractDialog() = nullptr;
    EXPECT_GT(view->StopCount(), stops);
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].defaultExtension, "*.dat");
    std::istringstream text(ReadAll(dir / "z.dat"));
    const double z[4] = {101, 104, 109, 116};
    for (int k = 0; k < 4; ++k) {
        double x, y, zc, v;
        ASSERT_TRUE(text >> x >> y >> zc >> v) << k;
        EXPECT_EQ(x, 15.0);
        EXPECT_EQ(y, 20.0);
        EXPECT_EQ(zc, z[k]);
        EXPECT_FLOAT_EQ(float(v), doc->m_pValue[1][2][k].f);
    }
    std::string rest;
    EXPECT_FALSE(text >> rest);
}

TEST_F(ViewProbes, DocumentStatisticsAndFilterFiles) {
    ASSERT_TRUE(Open());
    ASSERT_NE(doc->m_pVOF, nullptr);
    // Two statistics runs append two blocks beside the project, whatever the current folder.
    messages.Script({tn::ui::IDNO, tn::ui::IDNO});
    ASSERT_TRUE(Enabled(32991));
    ASSERT_TRUE(Frame().SendCommand(32991));
    ASSERT_TRUE(Frame().SendCommand(32991));
    const fs::path stats = dir / "v2" / "model" / "cast_Res" / "defect_statistics.txt";
    const std::string text = ReadAll(stats);
    const std::string hyphens(49, '-');
    ASSERT_EQ(text.size(), 2 * (text.find(hyphens) + 50)) << text;
    EXPECT_EQ(text.rfind("Created at ", 0), 0u);
    EXPECT_NE(text.find("\ncast\n\nCritical Value = "), std::string::npos) << text;
    EXPECT_NE(text.find("*Visible Entity Only\ncasting\ningate\n"), std::string::npos) << text;
    ASSERT_GE(messages.records.size(), 2u);
    EXPECT_EQ(messages.records.back().text, "Do you want to read the statistics now?");

    // The shown cells as a filter result, read back by the filters' reader.
    dialogs.ScriptFile(QString::fromStdString((dir / "shown.frx").string()));
    ASSERT_TRUE(Enabled(32843));
    ASSERT_TRUE(Frame().SendCommand(32843));
    ASSERT_EQ(dialogs.fileRequests.back().defaultExtension, "frx");
    CSavedResult back;
    ASSERT_EQ(back.Load((dir / "shown.frx").string(), 1, 0), 1);
    EXPECT_EQ(back.flags, 17);
    EXPECT_EQ(back.nx, 2);
    EXPECT_EQ(back.ny, 3);
    EXPECT_EQ(back.nz, 4);
    EXPECT_EQ(back.threshold, doc->m_fCriticalValue);
    EXPECT_EQ(back.array2[1][2][3].f, doc->m_pDisplayValue[1][2][3].f);
    EXPECT_LE(back.lower, back.upper);
    // The parameter dump belongs to final result 8 only: its parameters around the field.
    EXPECT_FALSE(Enabled(32864));
    const int mainType = doc->m_nMainType, resultType = doc->m_nResultType;
    doc->m_nMainType = 0;
    doc->m_nResultType = 8;
    ASSERT_TRUE(Enabled(32864));
    theResultProject->probabilisticDefect.defectParameter = 30;
    theResultProject->probabilisticDefect.partialSqueezingRatio = 0.75f;
    dialogs.ScriptFile(QString::fromStdString((dir / "p.prd").string()));
    ASSERT_TRUE(Frame().SendCommand(32864));
    doc->m_nMainType = mainType;
    doc->m_nResultType = resultType;
    EXPECT_EQ(dialogs.fileRequests.back().filter,
              "Probablistic Shrinkage Parameter Dump File(*.prd)|*.prd||");
    const std::string prd = ReadAll(dir / "p.prd");
    ASSERT_EQ(prd.size(), 16u + 4u * 24u + 12u);
    int32_t parameter = 0;
    float squeezing = 0, cell = 0;
    std::memcpy(&parameter, prd.data(), 4);
    std::memcpy(&cell, prd.data() + 16 + 4 * ((1 * 3 + 2) * 4 + 3), 4);
    std::memcpy(&squeezing, prd.data() + prd.size() - 4, 4);
    EXPECT_EQ(parameter, 30);
    EXPECT_EQ(cell, doc->m_pVOF[1][2][3].f);
    EXPECT_EQ(squeezing, 0.75f);
}

} // namespace
} // namespace tn::view::test
