// The result view in the running program on the demo's result: the information text over the
// picture, and the section plane widget under the window's mouse (hover over the last frame,
// drag by the frame edge), read from the window's picture.
#include "view/app/apptest.h"

#include "platform/base/text.h"
#include "platform/gl/glapi.h"
#include "view/app/mainframe.h"
#include "view/app/postdoc.h"
#include "view/app/postview.h"
#include "view/results/mesh.h"

#include <QTest>

namespace tn::view::test {
namespace {

class DemoSection : public AppFixture {
protected:
    CTQPostView* OpenDemo() {
        const fs::path to = dir / "demo";
        fs::create_directories(to);
        fs::copy(fs::path(TN_DEMO_RUN), to,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        std::string project;
        for (const char* e : {".rltx", ".rlt"})
            if (fs::exists(to / "demo_Res" / ("demo" + std::string(e))))
                project = (to / "demo_Res" / ("demo" + std::string(e))).string();
        if (project.empty() || !Start()) return nullptr;
        Frame().resize(1200, 800);
        Frame().show();
        if (!app->OpenDocumentFile(project)) return nullptr;
        QCoreApplication::processEvents();
        doc = Frame().ActivePostDoc();
        if (!doc) return nullptr;
        const int last = int(theResultProject->cycleFrames.size()) - 1;
        if (Frame().SelectResult(1, 0, last, -1) != 1) return nullptr;
        QCoreApplication::processEvents();
        return static_cast<CTQPostView*>(Frame().GetActiveView());
    }
    CTQPostDoc* doc = nullptr;
};

bool Highlight(QColor c) {
    return c.red() > 230 && c.green() > 225 && c.blue() < 110;
}

TEST_F(DemoSection, TitleAndSectionWidgetWorkInTheWindow) {
    CTQPostView* view = OpenDemo();
    ASSERT_NE(view, nullptr) << "no demo result under " << TN_DEMO_RUN;
    ASSERT_NE(view->GetSurface(), CTQPostView::Surface::Message);

    // The title: the progress result's name at x = 20 in the top strip, its value text after it.
    const CPostViewCore::InfoText info = view->BuildInfoText();
    EXPECT_EQ(info.title, " Temperature(C) ");
    EXPECT_EQ(info.value.rfind("Time: ", 0), 0u) << info.value;
    // The window was just sized: end the resize read-out as its timer would.
    view->m_nTimerFlags &= ~kTimerResize;
    view->KillTimer(kTimerResize);
    view->Invalidate(false);
    QImage picture = view->Picture();
    ASSERT_EQ(view->MakeCurrent(1), 1);
    float tw = 0, uw = 0;
    view->TextEngine()->GetTextExtent(&tw, nullptr, Utf8ToUtf16(info.title), view->FontId(0));
    view->TextEngine()->GetTextExtent(&uw, nullptr, Utf8ToUtf16(info.value), view->FontId(2));
    const QColor text(int(CPreference::Instance().m_colText & 0xFF),
                      int((CPreference::Instance().m_colText >> 8) & 0xFF),
                      int((CPreference::Instance().m_colText >> 16) & 0xFF));
    int right = -1, titlePixels = 0;
    for (int y = 0; y < 35; ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y) == text) {
                right = std::max(right, x);
                if (x >= 20 && x < 20 + tw) ++titlePixels;
            }
    EXPECT_GT(titlePixels, 20);
    EXPECT_NEAR(right, int(tw) + 40 + uw, 3);

    // A section across z at the middle of the model, its plane shown.
    CVXSection& s = doc->m_section;
    const CMesh& mesh = *theResultProject->mesh;
    s.m_state.clipDir = 2;
    s.SetCut(2, (mesh.bounds.lower[2] + mesh.bounds.upper[2]) / 2);
    s.UpdatePlaneMatrix();
    s.SetActive(1);
    s.SetPlaneVisible(1);
    // The plane's frame spans the mesh box, mould and all: zoomed out from the casting's fit
    // until it shows.
    view->m_transform.m_scaleFactor = 2.0f * s.WidgetHalfSize();
    view->SetProjection();
    view->Invalidate(false);
    const QImage plain = view->Picture();
    // A point of a vertical frame edge (local x = e), a third of the way up from the centre.
    const float e = s.WidgetHalfSize();
    const double c[3] = {(s.m_state.box.lower[0] + s.m_state.box.upper[0]) / 2.0,
                         (s.m_state.box.lower[1] + s.m_state.box.upper[1]) / 2.0, s.Cut(2)};
    double wx, wy, wz;
    ASSERT_TRUE(gluProject(c[0] + e, c[1] + e / 3, c[2], view->m_dModelview, view->m_dProjection,
                           view->m_nViewport, &wx, &wy, &wz));
    const QPoint edge(int(wx), view->m_nViewport[3] - int(wy));
    ASSERT_TRUE(view->rect().adjusted(10, 10, -10, -10).contains(edge)) << edge.x() << "," << edge.y();
    auto lit = [&](const QImage& image) {
        int n = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (Highlight(image.pixelColor(edge + QPoint(dx, dy)))) ++n;
        return n;
    };
    EXPECT_EQ(lit(plain), 0);

    // Hover: the edge lights up over the last frame and the move cursor shows.
    QTest::mouseMove(view, edge);
    EXPECT_EQ(s.m_nHoverPart, 3);
    EXPECT_EQ(view->cursor().shape(), Qt::SizeAllCursor);
    EXPECT_GT(lit(view->Picture()), 0);
    QTest::mouseMove(view, QPoint(5, view->height() - 5));
    EXPECT_EQ(s.m_nHoverPart, 0);
    EXPECT_EQ(lit(view->Picture()), 0);

    // Drag the edge up: the cut moves with the plane and the drag ends on release.
    const float before = s.Cut(2);
    QTest::mousePress(view, Qt::LeftButton, {}, edge);
    EXPECT_EQ(s.m_nDragPart, 3);
    QTest::mouseMove(view, edge + QPoint(0, -25));
    QTest::mouseRelease(view, Qt::LeftButton, {}, edge + QPoint(0, -25));
    EXPECT_EQ(s.m_nDragPart, 0);
    EXPECT_NE(s.Cut(2), before);
    EXPECT_GE(s.Cut(2), s.m_state.box.lower[2]);
    EXPECT_LE(s.Cut(2), s.m_state.box.upper[2]);
    EXPECT_NE(view->Picture(), plain);

    // The picker's band over the window's last frame: drawn, moved, and gone on release.
    const QImage frame = view->Picture();
    const float from[3] = {float(c[0]), float(c[1]), s.Cut(2)};
    const float to[3] = {float(c[0] + e / 2), float(c[1] + e / 4), s.Cut(2)};
    view->m_picker.AddPoint(tagProbePoint{from[0], from[1], from[2], 0, 0, 0, 0, 0});
    view->UpdatePickerBand(to, 0);
    EXPECT_NE(view->Picture(), frame);
    const float further[3] = {float(c[0] - e / 3), float(c[1] + e / 4), s.Cut(2)};
    view->UpdatePickerBand(further, 0);
    EXPECT_NE(view->Picture(), frame);
    view->UpdatePickerBand(further, 1);
    EXPECT_EQ(view->Picture(), frame) << "a band is left over the frame";
}

} // namespace
} // namespace tn::view::test
