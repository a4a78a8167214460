// The result view in the running program on the demo's result (the whole-demo run's folder,
// copied): the picture of the main window against the same frame drawn independently into
// an off-screen context, the legend tracker's XOR outline over the last frame, the seed
// dialog by control id, and a view without any GL showing its message.
#include "view/app/apptest.h"

#include "platform/gl/glapi.h"
#include "platform/gl/offscreen.h"
#include "view/app/postdoc.h"
#include "view/app/postview.h"
#include "view/app/seeddlg.h"
#include "view/document/streamseeds.h"
#include "view/render/postviewcore.h"
#include "view/results/entityset.h"
#include "view/results/mesh.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <cmath>

namespace tn::view::test {
namespace {

// The frame pipeline over a context of its own: the independent picture.
class Reference : public CPostViewCore {
public:
    bool Create(int w, int h, CPostDocCore* doc) {
        if (!context.create(w, h)) return false;
        m_nClientWidth = w;
        m_nClientHeight = h;
        if (OnCreate(doc) != 0) return false;
        OnSize(w, h);
        OnInitialUpdate();
        return true;
    }
    int MakeWindowCurrent() override { return context.isValid() && context.makeCurrent() ? 1 : 0; }
    QImage Frame() {
        RenderFrame();
        MakeCurrent(1);
        glFinish();
        const std::vector<uint8_t> px = context.readRGBA();
        return QImage(px.data(), context.width(), context.height(), QImage::Format_RGBA8888).copy();
    }
    tn::gl::OffscreenContext context;
};

bool Near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string Name(QColor c) {
    return c.name().toStdString();
}

class DemoView : public AppFixture {
protected:
    // Opens a copy of the demo's result with the last temperature frame shown.
    CTQPostView* OpenDemo() {
        const fs::path to = dir / "demo";
        fs::create_directories(to);
        fs::copy(fs::path(TN_DEMO_RUN), to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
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

TEST_F(DemoView, WindowShowsTheFrameTheViewDrawsOffScreen) {
    CTQPostView* view = OpenDemo();
    ASSERT_NE(view, nullptr) << "no demo result under " << TN_DEMO_RUN;
    // No display GL here: the view draws into its pbuffer and shows the picture.
    ASSERT_NE(view->GetSurface(), CTQPostView::Surface::Message);
    ASSERT_EQ(doc->m_nMainType, 1);
    ASSERT_EQ(doc->m_nResultType, 0);
    const QImage shot = Frame().grab().toImage();
    const int w = view->width(), h = view->height();
    auto shown = [&](int x, int y) { return shot.pixelColor(view->mapTo(&Frame(), QPoint(x, y))); };

    Reference ref;
    ASSERT_TRUE(ref.Create(w, h, doc));
    ref.m_transform = view->m_transform;
    ref.m_showState = view->m_showState;
    ref.SetProjection();
    const QImage picture = ref.Frame();

    // Background: the preference colour at the top, dark grey at the bottom.
    const uint32_t back = CPreference::Instance().m_colBackground;
    EXPECT_TRUE(Near(shown(w - 3, 0), QColor(int(back & 0xFF), int((back >> 8) & 0xFF), int((back >> 16) & 0xFF)), 3))
        << Name(shown(w - 3, 0));
    EXPECT_TRUE(Near(shown(w - 3, h - 1), QColor(26, 26, 26), 3)) << Name(shown(w - 3, h - 1));

    // The model: the middle of the largest cast entity is covered (it differs from the
    // background of its row, the gradient being vertical) and shows what the independent
    // frame shows there.
    const CEntitySet& entities = *theResultProject->entitySet;
    const CMesh& mesh = *theResultProject->mesh;
    int largest = -1;
    for (int e = 1; e <= entities.GetCount(); ++e)
        if (entities.TypeOf(e) == 1 &&
            (largest < 0 || mesh.GetEntityCellCount(e) > mesh.GetEntityCellCount(largest)))
            largest = e;
    ASSERT_GT(largest, 0);
    const CBox& box = entities.Get(largest)->bounds;
    const double centre[3] = {(box.lower[0] + box.upper[0]) * 0.5, (box.lower[1] + box.upper[1]) * 0.5,
                              (box.lower[2] + box.upper[2]) * 0.5};
    double wx = 0, wy = 0, wz = 0;
    ASSERT_TRUE(gluProject(centre[0], centre[1], centre[2], ref.m_dModelview, ref.m_dProjection, ref.m_nViewport,
                           &wx, &wy, &wz));
    const int mx = int(wx), my = h - 1 - int(wy);
    ASSERT_TRUE(mx > 2 && mx < w - 2 && my > 2 && my < h - 2);
    int model = 0, same = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QColor a = shown(mx + dx, my + dy), b = picture.pixelColor(mx + dx, my + dy);
            if (Near(a, b, 2)) ++same;
            if (!Near(a, shown(w - 3, my + dy), 30)) ++model;
        }
    EXPECT_EQ(same, 25) << "the window's model differs from the off-screen frame";
    EXPECT_EQ(model, 25) << "no model at the middle of entity " << largest;

    // The legend bar and the axis triad's corner agree too.
    const CRect r = doc->m_legend.LegendRect(h);
    // The middle of the third band (band lines sit at the band edges).
    const QPoint bar((r.left + r.right) / 2,
                     r.top + int(2.5f * float(r.bottom - r.top) / float(doc->m_legend.m_nDivisions)));
    EXPECT_TRUE(Near(shown(bar.x(), bar.y()), picture.pixelColor(bar), 2));
    EXPECT_GT(shown(bar.x(), bar.y()).hsvSaturation(), 120);
    int triad = 0;
    for (int y = h - 80; y < h; ++y)
        for (int x = w - 80; x < w; ++x)
            if (!Near(shown(x, y), picture.pixelColor(x, y), 2)) ++triad;
    EXPECT_EQ(triad, 0) << "the triad corner differs";
}

TEST_F(DemoView, LegendTrackerOutlineIsRemovedByDrawingItAgain) {
    CTQPostView* view = OpenDemo();
    ASSERT_NE(view, nullptr);
    doc->m_legend.m_state.legendAutoscale = 0;
    doc->m_legend.m_state.legendRect = CRect{40, 80, 70, 400};
    view->Invalidate(false);
    const QImage before = view->Picture();

    CRBTracker tracker(XorRect{40, 80, 70, 400}, CRBTracker::hatchedBorder | CRBTracker::resizeOutside);
    EXPECT_EQ(tracker.HitTest(55, 200), 8);
    EXPECT_EQ(tracker.HitTest(300, 200), -1);
    auto overlay = [view](const std::function<void(int, int)>& draw) { view->OverlayXor(draw); };
    ASSERT_TRUE(tracker.Begin(55, 200, overlay));
    tracker.Move(75, 230);
    const QImage moving = view->Picture();
    EXPECT_NE(moving, before);
    // The outline (inflated by the border) at its new place, y down from the top.
    EXPECT_NE(moving.pixelColor(60 - 6, 300), before.pixelColor(60 - 6, 300));
    tracker.Move(90, 210);
    EXPECT_TRUE(tracker.End(90, 210));
    EXPECT_EQ(view->Picture(), before) << "an outline is left over the frame";
    EXPECT_TRUE(tracker.m_rect == (XorRect{75, 90, 105, 410}));

    // A right-to-left resize turns the rectangle round.
    CRBTracker flip(XorRect{40, 80, 70, 400}, CRBTracker::resizeOutside);
    const XorRect handle = flip.HandleRect(5);
    ASSERT_TRUE(flip.Begin(handle.left + 1, handle.top + 1, overlay));
    flip.Move(handle.left + 1 - 50, handle.top + 1);
    EXPECT_TRUE(flip.End(handle.left + 1 - 50, handle.top + 1));
    EXPECT_TRUE(flip.m_rect == (XorRect{20, 80, 40, 400}));
    EXPECT_EQ(view->Picture(), before);

    // The mouse moves the legend itself; the auto-scaled legend stays put.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(55, 200));
    QTest::mouseMove(view, QPoint(65, 180));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(65, 180));
    EXPECT_EQ(doc->m_legend.m_state.legendRect.left, 50);
    EXPECT_EQ(doc->m_legend.m_state.legendRect.top, 60);
    doc->m_legend.m_state.legendAutoscale = 1;
    EXPECT_FALSE(view->DragLegend(30, 100));
}

TEST_F(DemoView, SeedDialogPreviewsAppliesAndRefusesItsMainAsSub) {
    CTQPostView* view = OpenDemo();
    ASSERT_NE(view, nullptr);
    fs::remove(StreamlineSeedPath());
    ASSERT_TRUE(Frame().SendCommand(32925));
    ASSERT_EQ(tn::ui::CurrentModelessDialogId(), 103);
    auto* dlg = dynamic_cast<CStreamlinePresetDialog*>(tn::ui::CurrentModelessDialog());
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetDlgItemAs<QComboBox>(CStreamlinePresetDialog::IDC_SKIP)->currentText(), "2");
    EXPECT_FALSE(dlg->GetDlgItem(CStreamlinePresetDialog::IDC_APPLY)->isEnabled()) << "no seeds yet";
    const CEntitySet& entities = *theResultProject->entitySet;
    ASSERT_FALSE(dlg->m_rows.empty());
    int castRow = -1, other = -1, airRow = -1;
    for (int r = 0; r < int(dlg->m_rows.size()); ++r) {
        const int type = entities.TypeOf(dlg->m_rows[size_t(r)]);
        EXPECT_TRUE(type == 0 || type == 1 || type == 7) << type;
        if (type == 0 && airRow < 0) airRow = r;
    }
    // A cast entity and an entity it touches.
    for (int a = 0; a < int(dlg->m_rows.size()) && other < 0; ++a) {
        if (entities.TypeOf(dlg->m_rows[size_t(a)]) != 1) continue;
        for (int b = 0; b < int(dlg->m_rows.size()) && other < 0; ++b) {
            if (b == a) continue;
            int total = 0, seeds = 0;
            AddStreamlineSeeds(*doc, total, seeds, dlg->m_rows[size_t(a)], dlg->m_rows[size_t(b)], 1, 2, 1, 0);
            if (seeds > 0) castRow = a, other = b;
        }
    }
    ASSERT_GE(other, 0) << "no two touching entities in the demo";
    if (airRow >= 0) {
        std::unique_ptr<QMenu> menu(dlg->MakeContextMenu(airRow));
        EXPECT_FALSE(menu->actions()[0]->isEnabled()) << "air cannot be the main entity";
        EXPECT_TRUE(menu->actions()[1]->isEnabled());
    }

    dlg->SetMainRow(castRow);
    dlg->SetSubRow(other);
    EXPECT_EQ(dlg->GetDlgItemText(CStreamlinePresetDialog::IDC_MAIN), QString::fromStdString(entities.Get(dlg->m_rows[size_t(castRow)])->name));
    const int total = dlg->GetDlgItemText(CStreamlinePresetDialog::IDC_TOTAL).toInt();
    const int selected = dlg->GetDlgItemText(CStreamlinePresetDialog::IDC_SELECTED).toInt();
    EXPECT_GT(total, 0);
    EXPECT_GT(selected, 0);
    EXPECT_TRUE(dlg->GetDlgItem(CStreamlinePresetDialog::IDC_APPLY)->isEnabled());
    EXPECT_FALSE(fs::exists(StreamlineSeedPath())) << "the preview wrote the seed file";
    EXPECT_TRUE(doc->m_streamSeeds.empty());
    {
        std::unique_ptr<QMenu> menu(dlg->MakeContextMenu(castRow));
        EXPECT_TRUE(menu->actions()[0]->isChecked());
    }
    // Skip factor 1 keeps every column: at least as many seeds.
    auto* skip = dlg->GetDlgItemAs<QComboBox>(CStreamlinePresetDialog::IDC_SKIP);
    skip->setCurrentIndex(0);
    dlg->SendNotify(CStreamlinePresetDialog::IDC_SKIP, tn::ui::Notify::SelChange);
    EXPECT_EQ(dlg->m_nSkipFactor, 1);
    const int every = dlg->GetDlgItemText(CStreamlinePresetDialog::IDC_SELECTED).toInt();
    EXPECT_GE(every, selected);

    dlg->SendNotify(CStreamlinePresetDialog::IDC_APPLY, tn::ui::Notify::Clicked);
    EXPECT_EQ(int(doc->m_streamSeeds.size()), every);
    EXPECT_TRUE(fs::exists(StreamlineSeedPath()));
    // "Clear Streamline Seeds" is on now, and takes the file with the seeds.
    ASSERT_TRUE(Frame().SendCommand(32907));
    EXPECT_TRUE(doc->m_streamSeeds.empty());
    EXPECT_FALSE(fs::exists(StreamlineSeedPath()));

    // The main entity chosen as sub entity: no main entity, nothing to apply.
    dlg->SetSubRow(castRow);
    EXPECT_EQ(dlg->m_nMainRow, -1);
    EXPECT_EQ(dlg->m_nSubRow, castRow);
    EXPECT_EQ(dlg->GetDlgItemText(CStreamlinePresetDialog::IDC_MAIN), "");
    EXPECT_FALSE(dlg->GetDlgItem(CStreamlinePresetDialog::IDC_APPLY)->isEnabled());
    (void)view;
}

TEST_F(DemoView, WithoutAnyGLTheViewShowsItsMessageAndTheProgramGoesOn) {
    CTQPostView::ForceSurface(CTQPostView::Surface::Message);
    CTQPostView* view = OpenDemo();
    CTQPostView::ForceSurface(std::nullopt);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetSurface(), CTQPostView::Surface::Message);
    auto* label = view->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(label->text().contains("OpenGL"));
    // The document and its panes work on.
    EXPECT_EQ(doc->m_nMainType, 1);
    view->OnUpdate(nullptr, 0, nullptr);
    EXPECT_FALSE(view->Picture().isNull());
}

} // namespace
} // namespace tn::view::test
