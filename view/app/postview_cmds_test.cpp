// The result view's display, playback, viewpoint and entity commands and its view states,
// through the running program on a generated result project (grid A: casting 1 and ingate 3
// are cast entities, 2 the mould).
#include "view/app/apptest.h"

#include "libs/viewpoint/viewpoint.h"
#include "view/app/postdoc.h"
#include "view/app/postview.h"
#include "view/app/viewportbar.h"
#include "view/document/anicon.h"
#include "view/document/state.h"
#include "view/results/resultproject.h"

#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

#include <fstream>
#include <set>
#include <sstream>

namespace tn::view::test {
namespace {

struct Rule {
    int id;
    int enabled;
    int checked; // -1: not looked at
};

class ViewCommands : public AppFixture {
protected:
    CTQPostView* Open() {
        if (!Start()) return nullptr;
        Frame().resize(1200, 800);
        Frame().show();
        if (!app->OpenDocumentFile(CopyProject(dir))) return nullptr;
        QCoreApplication::processEvents();
        doc = Frame().ActivePostDoc();
        return View();
    }
    CTQPostView* View() { return dynamic_cast<CTQPostView*>(Frame().GetActiveView()); }
    void Expect(const std::vector<Rule>& rules, const char* state) {
        for (const Rule& r : rules) {
            tn::ui::CCmdUI ui = Frame().QueryCommand(r.id);
            EXPECT_EQ(ui.enabled_.value_or(true) ? 1 : 0, r.enabled) << state << ": command " << r.id;
            if (r.checked >= 0) {
                ASSERT_TRUE(ui.check_.has_value()) << state << ": command " << r.id;
                EXPECT_EQ(*ui.check_ != 0 ? 1 : 0, r.checked) << state << ": command " << r.id;
            }
        }
    }
    int LastProgressFrame() { return int(theResultProject->cycleFrames.size()) - 1; }
    CTQPostDoc* doc = nullptr;
};

TEST_F(ViewCommands, UpdateRulesFollowTheResultTheSectionAndTheCamera) {
    CTQPostView* view = Open();
    ASSERT_NE(view, nullptr);
    // Temperature: no vectors; the section is off.
    ASSERT_EQ(Frame().SelectResult(1, 0, 0, -1), 1);
    Expect({{32793, 0, 0},
            {32795, 0, 0},
            {32794, 0, 0},
            {32805, 1, 1},
            {61642, 0, 1},
            {61648, 1, 0},
            {32798, 1, -1},
            {144, 1, -1},
            {32989, 1, -1},
            {32979, 1, -1},
            {32806, 1, -1}},
           "temperature");

    // Velocity: vectors and streamlines exclude each other.
    ASSERT_EQ(Frame().SelectResult(1, 2, 0, -1), 1);
    ASSERT_TRUE(Frame().SendCommand(32795));
    Expect({{32793, 1, 0}, {32795, 1, 1}}, "streamlines on");
    ASSERT_TRUE(Frame().SendCommand(32793));
    Expect({{32793, 1, 1}, {32795, 1, 0}}, "vectors on");
    ASSERT_TRUE(Frame().SendCommand(32793));
    Expect({{32793, 1, 0}, {32795, 1, 0}}, "vectors off again");

    // The section: contour only while it is active, never for a free velocity section.
    doc->m_section.SetActive(1);
    ASSERT_TRUE(Frame().SendCommand(32794));
    Expect({{32794, 1, 1}}, "axis section");
    doc->m_section.SetFreeMode(1);
    Expect({{32794, 0, 0}}, "free velocity section");
    EXPECT_EQ(view->m_showState.showClipOnly, 0);

    // Holding gravity locks the axis views; centrifugal frees them.
    view->m_showState.holdGravity = 1;
    Expect({{32798, 0, -1}, {32803, 0, -1}, {144, 0, -1}}, "gravity held");
    view->m_showState.setCentrifugal = 1;
    Expect({{32798, 1, -1}, {144, 1, -1}}, "centrifugal");

    // The toggles.
    for (int id : {32805, 61648}) {
        const int before = *Frame().QueryCommand(id).check_;
        ASSERT_TRUE(Frame().SendCommand(id));
        EXPECT_NE(*Frame().QueryCommand(id).check_, before) << id;
    }
}

TEST_F(ViewCommands, AxisViewsAndTheViewPointCycle) {
    CTQPostView* view = Open();
    ASSERT_NE(view, nullptr);
    view->m_transform.m_metricMode = 0;
    ASSERT_TRUE(Frame().SendCommand(32800)); // North: +y faces the viewer, -z up
    const float* m = view->m_transform.m_trackBall.m_rotation.m;
    EXPECT_EQ(view->m_transform.m_metricMode, 1);
    // Model +y goes to screen +z (towards the viewer): row 2 of column 1.
    EXPECT_EQ(m[4 + 2], 1.0f);
    EXPECT_EQ(m[8 + 1], -1.0f);
    // 144 starts at East, then West.
    ASSERT_TRUE(Frame().SendCommand(144));
    EXPECT_EQ(m[0 + 2], 1.0f) << "East: +x towards the viewer";
    ASSERT_TRUE(Frame().SendCommand(144));
    EXPECT_EQ(m[0 + 2], -1.0f) << "West";
}

TEST_F(ViewCommands, EntityTypesShowHideAndToggleEachEntity) {
    CTQPostView* view = Open();
    ASSERT_NE(view, nullptr);
    std::vector<int32_t>& v = doc->m_pEntityVisible;
    ASSERT_GE(v.size(), 4u);
    ASSERT_TRUE(Frame().SendCommand(61659)); // hide the mould
    EXPECT_EQ(v[2], 0);
    EXPECT_EQ(v[1], 1);
    // Cast partly visible: each cast entity turns over on its own.
    v[3] = 0;
    ASSERT_TRUE(Frame().SendCommand(61666));
    EXPECT_EQ(v[1], 0);
    EXPECT_EQ(v[3], 1);
    ASSERT_TRUE(Frame().SendCommand(274)); // the toolbar's toggle
    EXPECT_EQ(v[1], 1);
    EXPECT_EQ(v[3], 0);
    ASSERT_TRUE(Frame().SendCommand(61653));
    EXPECT_EQ(v[1], 1);
    EXPECT_EQ(v[3], 1);
    EXPECT_EQ(v[2], 0) << "the mould stays hidden";

    // Only the listed entities; numbers outside the table are passed over.
    const int some[] = {2, 99, -1};
    view->ShowEntitiesOnly(some, 3);
    EXPECT_EQ(view->m_nSelectionMode, 2);
    EXPECT_EQ(v, (std::vector<int32_t>{0, 0, 1, 0}));
    view->ShowEntitiesOnly(nullptr, 0);
    EXPECT_EQ(v, (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(doc->m_bBusy, 0);
}

TEST_F(ViewCommands, PlayContinuesInTheMiddleAndStartsAgainAtTheEnd) {
    CTQPostView* view = Open();
    ASSERT_NE(view, nullptr);
    const int last = LastProgressFrame();
    ASSERT_GE(last, 1);
    ASSERT_EQ(Frame().SelectResult(1, 0, 0, -1), 1);
    CAniCon* c = doc->m_pAniController.get();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(Frame().SendCommand(32806));
    EXPECT_EQ(c->GetCurrent(), 0) << "continues from the current frame";
    EXPECT_TRUE(view->m_nTimerFlags & kTimerPlay);
    ASSERT_TRUE(Frame().SendCommand(32811));
    EXPECT_EQ(c->GetCurrent(), last);
    EXPECT_EQ(doc->m_nFrame, last);
    ASSERT_TRUE(Frame().SendCommand(32806));
    EXPECT_EQ(c->GetCurrent(), 0) << "starts again from the first frame";
    EXPECT_TRUE(view->m_nTimerFlags & kTimerPlay);
    ASSERT_TRUE(Frame().SendCommand(32807));
    EXPECT_EQ(c->GetCurrent(), 1);
    ASSERT_TRUE(Frame().SendCommand(32808));
    EXPECT_EQ(c->GetCurrent(), 0);
    // Stopping the playback by the document's hint clears the flag.
    doc->UpdateAllViews(nullptr, tn::ui::MakeHint(kHintStopPlayback));
    EXPECT_FALSE(view->m_nTimerFlags & kTimerPlay);
}

TEST_F(ViewCommands, RenamedPathsLockedFilesAndPrintTime) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a.avi", "a_rename_1.avi"},
        {"a_rename_7.avi", "a_rename_8.avi"},
        {"/x/movie.v2/a_rename_.avi", "/x/movie.v2/a_rename_1.avi"},
        {"/x/movie.v2/clip", "/x/movie.v2/clip_rename_1"},
        {"/x/b_rename_12tail.mpg", "/x/b_rename_13.mpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTQPostView::MakeRenamedPath(c.in), c.out) << c.in;

    fs::create_directories(dir);
    const fs::path free = dir / "free.avi";
    EXPECT_EQ(CTQPostView::IsFileLocked(free.string()), 0);
    EXPECT_EQ(CTQPostView::IsFileLocked((dir / "no/such/folder/x.avi").string()), 1);

    // Day and month names stay English under any locale.
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(CTQPostView::FormatPrintTime(0), "Thu, Jan 01, 1970 00:00:00");
}

TEST_F(ViewCommands, PorosityListExportWritesTheTableAndReportsAFileItCannotWrite) {
    std::vector<IsolatedVolume> records(2);
    records[0].centroid[0] = 1.5f;
    records[0].volume = 2.0f;
    records[0].radius = 0.25f;
    records[0].maxValue = 9.0f;
    records[0].minValue = 1.0f;
    records[1].volume = 1e-7f;
    EXPECT_EQ(CTQPostView::FormatPorosityList(records, 1),
              "  ID,            x,            y,            z,       Volume,       Radius,\n\n"
              "   1,          1.5,            0,            0,            2,         0.25,\n"
              "   2,            0,            0,            0,        1e-07,            0,\n");
    const std::string other = CTQPostView::FormatPorosityList(records, 0);
    EXPECT_TRUE(
        other.starts_with("  ID,            x,            y,            z,       Volume,          Max,"
                          "          Min,       Radius,\n\n"
                          "   1,          1.5,            0,            0,            2,            9,"
                          "            1,         0.25,\n"))
        << other;

    CTQPostView* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Frame().SendCommand(1120)); // no records: nothing asked, nothing written
    EXPECT_TRUE(messages.records.empty());
    doc->m_isolatedVolumes = records;
    const fs::path out = dir / "pores.csv";
    dialogs.ScriptFile(QString::fromStdString(out.string()));
    ASSERT_TRUE(Frame().SendCommand(1120));
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), CTQPostView::FormatPorosityList(records, 0));
    EXPECT_TRUE(messages.records.empty());

    // A folder that is not there: told, and no file.
    const fs::path bad = dir / "missing" / "pores.csv";
    dialogs.ScriptFile(QString::fromStdString(bad.string()));
    ASSERT_TRUE(Frame().SendCommand(1120));
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_TRUE(messages.records[0].text.contains("could not be written"));
    EXPECT_FALSE(fs::exists(bad));
}

TEST_F(ViewCommands, WindowPresetsSizeTheClientArea) {
    CTQPostView* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->GetParentFrame()->isMaximized());
    ASSERT_TRUE(Frame().SendCommand(32979));
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->GetParentFrame()->isMaximized());
    EXPECT_EQ(view->size(), QSize(636, 712));
    ASSERT_TRUE(Frame().SendCommand(32990));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->size(), QSize(712, 636));
}

TEST_F(ViewCommands, ContextMenuShowsTheViewItemsOnlyWhenIdle) {
    CTQPostView* view = Open();
    ASSERT_NE(view, nullptr);
    view->m_nMouseMode = kModeMeasure;
    view->OnContextMenu(view->mapToGlobal(QPoint(20, 20)));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    view->m_nMouseMode = kModeRotate;
    view->OnContextMenu(view->mapToGlobal(QPoint(20, 20)));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, Frame().PopupMenu(183, 0));
    QStringList items;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) items << a->text();
    EXPECT_EQ(items, (QStringList{"Render Mode", "&View Point", "&Cross Section", "&Fit to Window\tF",
                                  "&Previous View\tV", "&Reset View\tR", "&Zoom Window\tC", "&Axial Rotate",
                                  "&Section Detail", "Background"}));
    menu->close();
}

TEST_F(ViewCommands, AddUserViewpointAsksBeforeReplacingAName) {
    CTQPostView* view = Open();
    ASSERT_NE(view, nullptr);
    CViewportBar* pane = Frame().ViewportBar();
    ASSERT_NE(pane, nullptr);
    auto answer = [](const char* name) {
        QTimer::singleShot(0, [name] {
            auto* dlg = qobject_cast<CSaveVPDlg*>(QApplication::activeModalWidget());
            if (!dlg) return;
            dlg->SetDlgItemText(CSaveVPDlg::IDC_NAME, name);
            dlg->SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        });
    };
    view->m_transform.m_scaleFactor = 3.5f;
    answer("Top");
    ASSERT_TRUE(Frame().SendCommand(32804));
    EXPECT_EQ(pane->HasUserViewpoint("Top"), 1);
    EXPECT_GT(view->StopCount(), 0) << "the timers stop first";

    // The same name again: No keeps the stored one, Yes replaces it (one entry).
    view->m_transform.m_scaleFactor = 7.0f;
    messages.Script({tn::ui::IDNO});
    answer("Top");
    ASSERT_TRUE(Frame().SendCommand(32804));
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_EQ(messages.records[0].text,
              "User Viewpoint 'Top' is aleady exist!\nDo you want to overwrite it?");
    messages.Script({tn::ui::IDYES});
    answer("Top");
    ASSERT_TRUE(Frame().SendCommand(32804));
    VIEWPOINT vp;
    ASSERT_TRUE(Viewpoint_SelectCurrent(u"Top", nullptr));
    ASSERT_TRUE(Viewpoint_GetViewpoint(&vp));
    EXPECT_EQ(vp.scale_factor, 7.0f);
    int named = 0;
    for (int i = 0; i < pane->UserGroup()->childCount(); ++i)
        named += pane->UserGroup()->child(i)->text(0) == "Top";
    EXPECT_EQ(named, 1);
}

// ---- view states -----------------------------------------------------------------------

TEST_F(ViewCommands, AStateSavedAndAppliedToANewViewDrawsTheSamePicture) {
    CTQPostView* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetSurface(), CTQPostView::Surface::Message);
    ASSERT_EQ(Frame().SelectResult(1, 0, LastProgressFrame(), -1), 1);
    view->m_transform.m_trackBall.RotateAboutAxis(35.0f, 1);
    view->m_transform.m_trackBall.RotateAboutAxis(-20.0f, 0);
    view->m_transform.m_scaleFactor *= 1.3f;
    view->m_showState.showAxis = 0;
    view->SetEntityTypeVisible(2, 0);
    doc->m_bSegmented = 0;
    doc->m_legend.m_bBanded = 0;
    doc->m_legend.BuildColorTexture();
    view->SetProjection();
    view->Invalidate(false);
    const QImage first = view->Picture();

    CState saved;
    view->GetState(saved);
    EXPECT_EQ(saved.m_aniState.frameBegin, 1) << "the whole range is stored as 1 .. count";
    EXPECT_EQ(saved.m_aniState.frameEnd, doc->m_pAniController->GetCount());
    EXPECT_EQ(saved.m_docState.title, theResultProject->GetName());
    const std::string path = (dir / "look.sta").string();
    ASSERT_EQ(saved.SaveFile(path), 1);

    // A new result window over the same project, with nothing shown yet.
    ASSERT_TRUE(Frame().SendCommand(57600));
    QCoreApplication::processEvents();
    CTQPostView* other = View();
    ASSERT_NE(other, view);
    CState loaded;
    ASSERT_EQ(loaded.LoadFile(path), 1);
    other->ApplyState(loaded, 1, 1);
    QCoreApplication::processEvents();
    auto* otherDoc = static_cast<CTQPostDoc*>(other->GetDocument());
    EXPECT_EQ(otherDoc->m_nResultType, 0);
    EXPECT_EQ(otherDoc->m_nFrame, LastProgressFrame());
    EXPECT_EQ(otherDoc->m_pEntityVisible, doc->m_pEntityVisible);
    EXPECT_EQ(other->size(), QSize(saved.m_winState.width, saved.m_winState.height));
    other->Invalidate(false);
    const QImage second = other->Picture();
    ASSERT_EQ(second.size(), first.size());
    int differ = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            differ += first.pixel(x, y) != second.pixel(x, y);
    EXPECT_EQ(differ, 0) << "of " << first.width() * first.height() << " pixels";
    // The picture holds the model, not only the background (it shows the rotation).
    std::set<QRgb> colours;
    for (int y = 0; y < first.height(); y += 4)
        for (int x = 0; x < first.width(); x += 4)
            colours.insert(first.pixel(x, y));
    EXPECT_GT(colours.size(), 20u);
}

TEST_F(ViewCommands, ApplyingRefitsTheCameraClampsTheFrameAndSizesTheWindow) {
    CTQPostView* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(Frame().SelectResult(1, 0, 0, -1), 1);
    view->m_transform.m_trackBall.RotateAboutAxis(40.0f, 2);
    // The fit depends on the turn: the scale Fit gives for this one.
    view->FitToWindow();
    CState s;
    view->GetState(s);
    const TMatrix rotation = view->m_transform.m_trackBall.m_rotation;
    const float fitted = view->m_transform.m_scaleFactor;
    const float fittedPan = view->m_transform.m_panOffsetX; // the legend's band kept free

    // keepCamera 0: the rotation stays, the zoom and pan are fitted again.
    s.m_transform.m_scaleFactor = fitted * 10.0f;
    s.m_transform.m_panOffsetX = 123.0f;
    s.m_resState.index = 999; // beyond the last frame
    s.m_aniState.currFrame = 999;
    s.m_winState.width = s.m_winState.height = 5;
    view->ApplyState(s, 0, 0);
    EXPECT_EQ(doc->m_nFrame, LastProgressFrame()) << "the last frame there is";
    EXPECT_EQ(doc->m_pAniController->GetCurrent(), LastProgressFrame());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(view->m_transform.m_trackBall.m_rotation.m[i], rotation.m[i]);
    EXPECT_FLOAT_EQ(view->m_transform.m_scaleFactor, fitted);
    EXPECT_FLOAT_EQ(view->m_transform.m_panOffsetX, fittedPan);
    EXPECT_EQ(view->m_nPlayStart, -1);
    EXPECT_TRUE(view->GetParentFrame()->isMaximized()) << "a 5 x 5 window maximises";

    // A state of a result the project lacks applies nothing.
    s.m_resState.resType = 99;
    s.m_showState.showAxis = !view->m_showState.showAxis;
    view->ApplyState(s, 0, 0);
    EXPECT_NE(view->m_showState.showAxis, s.m_showState.showAxis);
    s.m_resState.mainType = -1;
    view->ApplyState(s, 0, 0);
    EXPECT_NE(view->m_showState.showAxis, s.m_showState.showAxis);
}

TEST_F(ViewCommands, StateStackKeepsOneCopyOfAnUnchangedStateAndPopsIt) {
    CTQPostView* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(Frame().SelectResult(1, 0, 0, -1), 1);
    CState a;
    view->PushState(view->GetState(a));
    CState b;
    view->PushState(view->GetState(b));
    EXPECT_EQ(view->m_stateStack.size(), 1u);
    const float scale = view->m_transform.m_scaleFactor;
    view->m_transform.m_scaleFactor = scale * 4.0f;
    view->m_showState.showLegend = 0;
    view->PopState();
    EXPECT_TRUE(view->m_stateStack.empty());
    EXPECT_EQ(view->m_transform.m_scaleFactor, scale) << "the stored camera comes back exactly";
    EXPECT_EQ(view->m_showState.showLegend, 1);
    view->PopState(); // empty: nothing
}

} // namespace
} // namespace tn::view::test
