// The view's state files and presets, the overview report and the report dialog, through the
// running program on a generated result project; the headless report run as a process.
#include "view/app/apptest.h"

#include "platform/tnjoblog/joblog.h"
#include "platform/tnjoblog/progressdlg.h"
#include "platform/ui/propgrid.h"
#include "view/app/postdoc.h"
#include "view/app/postview.h"
#include "view/app/reportdlg.h"
#include "view/app/reportprogress.h"
#include "view/app/statecmds.h"
#include "view/document/state.h"
#include "view/results/resulttypes.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace tn::view::test {
namespace {

std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int XmlLint(const fs::path& p) {
    QProcess lint;
    lint.start("xmllint", {"--noout", QString::fromStdString(p.string())});
    lint.waitForFinished(30000);
    return lint.exitStatus() == QProcess::NormalExit ? lint.exitCode() : -1;
}

class StateAndReport : public AppFixture {
protected:
    CTQPostView* Open() {
        if (!Start()) return nullptr;
        Frame().resize(900, 700);
        Frame().show();
        project = CopyProject(dir);
        if (!app->OpenDocumentFile(project)) return nullptr;
        QCoreApplication::processEvents();
        if (Frame().SelectResult(1, 0, 0, -1) != 1) return nullptr;
        QCoreApplication::processEvents();
        return dynamic_cast<CTQPostView*>(Frame().GetActiveView());
    }
    // A state beside the project, with its snapshot; `video` names a movie that exists.
    std::string SaveState(CTQPostView& view, const fs::path& path, bool video = false) {
        fs::create_directories(path.parent_path());
        EXPECT_TRUE(SaveStateWithImage(view, path.string(), nullptr));
        if (video) {
            std::ofstream(fs::path(path).replace_extension(".avi")) << "movie";
            CState s;
            s.LoadFile(path.string());
            s.SetMediaPath(fs::path(path).replace_extension(".avi").string(), 2);
            s.SaveFile(path.string());
        }
        return path.string();
    }
    static void AddPage(CReportDoc& doc, int type, const std::string& page1, bool video1 = true) {
        CLayoutPage page;
        page.SetLayoutType(type);
        page.m_title.m_text = "Fill";
        page.m_page1.m_text = page1;
        page.m_media1.m_int = video1 ? 1 : 0;
        page.m_media2.m_int = 0;
        doc.Add(doc.CloneItem(page));
    }
    bool Asked(const QString& part) const {
        for (const auto& r : messages.records)
            if (r.text.contains(part)) return true;
        return false;
    }
    // The report template the program ships, in the program folder the fixture gives.
    void InstallTemplate() {
        const fs::path shipped = fs::path(TN_TNVIEW).parent_path() / "TarnovalisTemplate.potx";
        fs::copy_file(shipped, dir / "bin" / "TarnovalisTemplate.potx", fs::copy_options::overwrite_existing);
    }
    std::string project;
};

TEST_F(StateAndReport, SavedStatesKeepTheirSnapshotBesideThemAndLoadBack) {
    CTQPostView* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(CanSaveState(*view));

    const fs::path sta = dir / "states" / "case1.sta";
    SaveState(*view, sta);
    ASSERT_TRUE(fs::exists(dir / "states" / "case1.jpg"));
    EXPECT_FALSE(QImage(QString::fromStdString((dir / "states" / "case1.jpg").string()), "JPG").isNull());
    const std::string text = ReadText(sta);
    EXPECT_NE(text.find("imagePath=\"./case1.jpg\""), std::string::npos) << text.substr(0, 300);
    EXPECT_EQ(text.find(dir.string()), std::string::npos) << "no absolute path in the state";
    EXPECT_EQ(XmlLint(sta), 0);
    // The state moves with its folder and still finds its picture.
    fs::rename(dir / "states", dir / "moved");
    CState moved;
    ASSERT_EQ(moved.LoadFile((dir / "moved" / "case1.sta").string()), 1);
    EXPECT_EQ(fs::path(moved.GetMediaPath(1)), dir / "moved" / "case1.jpg");

    const fs::path psta = dir / "moved" / "p.psta";
    ASSERT_TRUE(SavePresetState(*view, psta.string(), {5, 7, 2, 4}));
    EXPECT_TRUE(fs::exists(dir / "moved" / "p.jpg"));
    const std::string preset = ReadText(psta);
    EXPECT_EQ(preset.find("imagePath"), std::string::npos) << preset.substr(0, 300);
    EXPECT_NE(preset.find("preState=\"true\""), std::string::npos);

    // Both kinds load; a file that does not read leaves the view as it was.
    for (const fs::path& p : {dir / "moved" / "case1.sta", psta})
        EXPECT_TRUE(LoadAndApplyState(*view, p.string(), 0)) << p;
    CState before, after;
    before.Init(), after.Init();
    view->GetState(before);
    std::ofstream(dir / "bad.sta") << "<Tarnovalis><PostState>";
    EXPECT_FALSE(LoadAndApplyState(*view, (dir / "bad.sta").string(), 1));
    view->GetState(after);
    EXPECT_TRUE(before.IsEqual(after));

    // "Load State..." of the main frame: only a state of the open project is applied.
    const std::string good = (dir / "moved" / "case1.sta").string();
    EXPECT_TRUE(LoadStateIntoFrame(Frame(), good));
    std::string other = ReadText(good);
    const size_t at = other.find("<DocState path=\"");
    ASSERT_NE(at, std::string::npos);
    other.insert(at + 16, "../other/cast.rltx\" old=\"");
    std::ofstream(dir / "moved" / "other.sta") << other;
    messages.records.clear();
    EXPECT_FALSE(LoadStateIntoFrame(Frame(), (dir / "moved" / "other.sta").string()));
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_EQ(messages.records[0].text, "The result file path is invalid");
    End();
}

TEST_F(StateAndReport, StateDialogChecksItsFrameRange) {
    ASSERT_TRUE(Start());
    struct Case {
        const char *first, *last, *fps;
        const char* message; // null: closes with OK
    };
    const Case cases[] = {
        {"5", "3", "10", "Frame is in invalid range."},
        {"0", "3", "10", "Frame is out of range."},
        {"2", "12", "10", "Frame is out of range."},
        {"2", "11", "99", nullptr},
    };
    for (const Case& c : cases) {
        CStateInitDlg dlg;
        dlg.m_nFrames = 11, dlg.m_nFps = 10, dlg.m_nFirst = 1, dlg.m_nLast = 11;
        dlg.m_bDivideReadOnly = 1;
        dlg.Create();
        EXPECT_EQ(dlg.GetDlgItemText(CStateInitDlg::IDC_DIVIDE), "10");
        EXPECT_EQ(dlg.GetDlgItemText(CStateInitDlg::IDC_FPS_LABEL), "FPS (1-50)");
        EXPECT_TRUE(dlg.GetDlgItemAs<QLineEdit>(CStateInitDlg::IDC_DIVIDE)->isReadOnly());
        dlg.SetDlgItemText(CStateInitDlg::IDC_FIRST, c.first);
        dlg.SetDlgItemText(CStateInitDlg::IDC_LAST, c.last);
        dlg.SetDlgItemText(CStateInitDlg::IDC_FPS, c.fps);
        messages.records.clear();
        dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        if (c.message) {
            ASSERT_EQ(messages.records.size(), 1u) << c.first << "~" << c.last;
            EXPECT_EQ(messages.records[0].text, c.message);
            EXPECT_TRUE(dlg.isVisible());
        } else {
            EXPECT_TRUE(messages.records.empty());
            EXPECT_EQ(dlg.result(), tn::ui::IDOK);
            const StateAnimation a = StateAnimation{dlg.m_nFrames, dlg.m_nFps, dlg.m_nFirst, dlg.m_nLast};
            EXPECT_EQ(a.frameTotal, 11);
            EXPECT_EQ(a.framePerSecond, 50);
            EXPECT_EQ(a.frameBegin, 2);
            EXPECT_EQ(a.frameEnd, 11);
        }
    }
    End();
}

TEST_F(StateAndReport, OverviewReportTakesTheNextFreeFolderAndAsksBeforeMovies) {
    CTQPostView* view = Open();
    ASSERT_NE(view, nullptr);
    const fs::path projectDir = fs::path(project).parent_path();
    const std::string withVideo = SaveState(*view, projectDir / "states" / "a.sta", true);
    const std::string noVideo = SaveState(*view, projectDir / "states" / "b.sta");
    std::ofstream(projectDir / "states" / "broken.sta") << "not a state";

    CReportDoc empty;
    EXPECT_EQ(BuildOverviewReport(empty, 0, project), 0);
    EXPECT_FALSE(fs::exists(projectDir / "OverviewReport_000"));

    // Every video there: no question; the folder after 000 and 001 gets the report.
    fs::create_directories(projectDir / "OverviewReport_000");
    fs::create_directories(projectDir / "OverviewReport_001");
    CReportDoc doc;
    AddPage(doc, 0, "");
    AddPage(doc, 3, withVideo, false); // its snapshot on the slide (the movie here is no real one)
    AddPage(doc, 6, (projectDir / "states" / "broken.sta").string());
    EXPECT_TRUE(CollectMissingVideos(doc).empty()) << "an unreadable state needs no movie";
    messages.records.clear();
    InstallTemplate();
    std::string slides;
    EXPECT_EQ(BuildOverviewReport(doc, 0, project, {}, &slides), 1);
    EXPECT_FALSE(Asked("Animation(s)"));
    EXPECT_EQ(slides, (projectDir / "OverviewReport_002" / "overview.pptx").string());
    EXPECT_TRUE(fs::exists(slides));
    const fs::path arf = projectDir / "OverviewReport_002" / "overview.arf";
    ASSERT_TRUE(fs::exists(arf));
    EXPECT_EQ(XmlLint(arf), 0);
    CReportDoc back;
    ASSERT_EQ(back.LoadFile(arf.string()), 1);
    ASSERT_EQ(back.GetCount(), 3);
    EXPECT_EQ(back.GetPage(1)->m_page1.m_text, withVideo);
    EXPECT_NE(ReadText(arf).find("page1=\"../states/a.sta\""), std::string::npos) << ReadText(arf);

    // A page still needing its movie: asked with the count; No stops with the folder empty.
    CReportDoc needs;
    AddPage(needs, 3, noVideo, false); // an image page needs its movie made as well
    EXPECT_EQ(CollectMissingVideos(needs), std::vector<std::string>{noVideo});
    messages.records.clear();
    messages.Script({tn::ui::IDNO});
    EXPECT_EQ(BuildOverviewReport(needs, 0, project), 0);
    ASSERT_FALSE(messages.records.empty());
    EXPECT_EQ(messages.records[0].text, "1 Animation(s) will be made.\nProceed?");
    EXPECT_TRUE(fs::is_empty(projectDir / "OverviewReport_003"));
    End();
}

TEST_F(StateAndReport, InPlaceReportAsksBeforeWritingOutsideItsFolders) {
    CTQPostView* view = Open();
    ASSERT_NE(view, nullptr);
    const fs::path projectDir = fs::path(project).parent_path();
    const std::string inside = SaveState(*view, projectDir / "states" / "in.sta");
    const std::string outside = SaveState(*view, dir / "elsewhere" / "out.sta");

    struct Case {
        std::string state;
        std::string report; // the .arf's folder
        bool asksOutside;
    };
    const Case cases[] = {
        {inside, "", false},
        {outside, "", true},
        {outside, (dir / "elsewhere" / "r.arf").string(), false},
    };
    for (const Case& c : cases) {
        CReportDoc doc;
        AddPage(doc, 3, c.state);
        messages.records.clear();
        messages.Script({tn::ui::IDYES, tn::ui::IDNO});
        const int made = BuildOverviewReport(doc, 1, project, c.report);
        EXPECT_EQ(Asked("outside the report's and the project's folders"), c.asksOutside) << c.state;
        // Declined: nothing recorded, nothing made.
        if (c.asksOutside) {
            EXPECT_EQ(made, 0);
            EXPECT_FALSE(fs::exists(fs::path(c.state).replace_extension(".avi"))) << c.state;
        }
    }
    End();
}

TEST_F(StateAndReport, ReportDialogByItsControls) {
    CTQPostView* view = Open();
    ASSERT_NE(view, nullptr);
    const fs::path projectDir = fs::path(project).parent_path();
    const std::string state = SaveState(*view, projectDir / "states" / "s.sta", true);
    // A plain green picture for the preview in place of the snapshot.
    QImage green(160, 120, QImage::Format_RGB32);
    green.fill(QColor(0, 200, 0));
    ASSERT_TRUE(green.save(QString::fromStdString((projectDir / "states" / "s.jpg").string()), "JPG", 95));

    CReportDialog dlg;
    dlg.Create();
    dlg.resize(dlg.DialogSize());
    EXPECT_EQ(dlg.windowTitle(), "Auto-Report");
    EXPECT_EQ(dlg.List()->count(), 0);
    // OK with an empty list makes nothing and keeps the dialog open.
    dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    EXPECT_TRUE(dlg.isVisible());

    dlg.chooseLayout = [](int&) { return false; };
    dlg.SendNotify(CReportDialog::IDC_ADD, tn::ui::Notify::Clicked);
    EXPECT_EQ(dlg.Document().GetCount(), 0) << "Add... then Cancel adds nothing";
    dlg.chooseLayout = [](int& t) { return t = 1, true; };
    dlg.SendNotify(CReportDialog::IDC_ADD, tn::ui::Notify::Clicked);
    ASSERT_EQ(dlg.List()->count(), 1);
    EXPECT_EQ(dlg.List()->item(0)->text(), "Spec. Table");

    // The new type's rows and picture once "Page Layout Type" changes.
    dlg.List()->setCurrentRow(0);
    ASSERT_EQ(dlg.CurrentPage(), dlg.Document().GetPage(0));
    EXPECT_NE(dlg.Grid()->FindItem("Information Page Type"), nullptr);
    dlg.Grid()->EditValue(dlg.Grid()->FindItem("Page Layout Type"), "Standard");
    EXPECT_EQ(dlg.Grid()->FindItem("Information Page Type"), nullptr);
    EXPECT_EQ(dlg.List()->item(0)->text(), "Standard");
    EXPECT_EQ(dlg.Document().GetPage(0)->GetLayoutType(), 3);
    const QImage icon = dlg.List()->item(0)->icon().pixmap(72, 54).toImage();
    EXPECT_EQ(icon.pixelColor(20, 30), QColor(140, 170, 210)) << "the standard layout's left box";
    ASSERT_NE(dlg.Grid()->FindItem("First Page"), nullptr);
    dlg.Grid()->EditValue(dlg.Grid()->FindItem("First Page"), QString::fromStdString(state));
    EXPECT_EQ(dlg.PreviewPaths().value(0),
              QString::fromStdString((projectDir / "states" / "s.jpg").string()));

    // The preview shows the state's picture: green in the middle of its upper half; the list
    // shows the layout picture.
    QCoreApplication::processEvents();
    const QImage shot = dlg.grab().toImage();
    const QRect preview = dlg.GetDlgItem(CReportDialog::IDC_PREVIEW)->geometry();
    const QColor c = shot.pixelColor(preview.center().x(), preview.top() + preview.height() / 4);
    EXPECT_LT(c.red(), 40);
    EXPECT_GT(c.green(), 170);
    EXPECT_LT(c.blue(), 40);

    // Save... writes an .arf that reads back; Delete empties the list.
    const QString arf = QString::fromStdString((dir / "r.arf").string());
    dialogs.ScriptFile(arf);
    dlg.SendNotify(CReportDialog::IDC_SAVE, tn::ui::Notify::Clicked);
    EXPECT_EQ(XmlLint(arf.toStdString()), 0);
    dlg.List()->item(0)->setSelected(true);
    dlg.SendNotify(CReportDialog::IDC_DELETE, tn::ui::Notify::Clicked);
    EXPECT_EQ(dlg.List()->count(), 0);
    dialogs.ScriptFile(arf);
    dlg.SendNotify(CReportDialog::IDC_LOAD, tn::ui::Notify::Clicked);
    ASSERT_EQ(dlg.List()->count(), 1);
    EXPECT_EQ(dlg.Document().GetPage(0)->m_page1.m_text, state);
    dlg.close();
}

// Cancel pressed as the run starts: the job still runs (as a dialog's worker would have
// begun it) and must stop at its first page.
int CancelledAtOnce(CJob** jobs, int count, int) {
    theLog.RequestCancel();
    for (int i = 0; i < count; ++i)
        jobs[i]->Run();
    return 0;
}

TEST_F(StateAndReport, CancelledReportSaysSoAndWritesNothing) {
    CTQPostView* view = Open();
    ASSERT_NE(view, nullptr);
    const fs::path projectDir = fs::path(project).parent_path();
    const std::string state = SaveState(*view, projectDir / "states" / "a.sta", true);
    CReportDoc doc;
    AddPage(doc, 3, state, false);
    AddPage(doc, 3, state, false);
    InstallTemplate();
    const fs::path arf = projectDir / "states" / "r.arf";
    TNJOBLOG_SetDialogRunner(&CancelledAtOnce);
    messages.records.clear();
    EXPECT_EQ(BuildOverviewReport(doc, 1, project, arf.string()), 0);
    TNJOBLOG_InstallQtDialog();
    EXPECT_TRUE(Asked("The report was cancelled: no presentation was written."));
    for (const auto& e : fs::directory_iterator(projectDir / "states"))
        EXPECT_NE(e.path().extension(), ".pptx") << e.path();
    // Not cancelled, the same report is made.
    std::string saved;
    EXPECT_EQ(BuildOverviewReport(doc, 1, project, arf.string(), &saved), 1);
    EXPECT_EQ(saved, (projectDir / "states" / "r.pptx").string());
    End();
}

// A folder report arriving while a job runs: refreshing then would re-read the project the
// job reads on its thread.
CMainFrame* g_frame = nullptr;
int g_refreshesDuringJob = -1;
int RefreshDuringJob(CJob** jobs, int count, int) {
    const int before = g_frame->RefreshCount();
    g_frame->RefreshProject();
    const int ok = TNJOBLOG_RunJobs(jobs, count);
    g_refreshesDuringJob = g_frame->RefreshCount() - before;
    return ok;
}

TEST_F(StateAndReport, FolderReportsWaitForTheRunningJob) {
    ASSERT_NE(Open(), nullptr);
    g_frame = &Frame();
    const int before = Frame().RefreshCount();
    TNJOBLOG_SetDialogRunner(&RefreshDuringJob);
    EXPECT_EQ(RunProgressJob([] { return 7; }), 7);
    TNJOBLOG_InstallQtDialog();
    EXPECT_EQ(g_refreshesDuringJob, 0) << "the project was re-read while the job ran";
    EXPECT_EQ(Frame().RefreshCount(), before + 1) << "the report that came meanwhile refreshes once after";
    End();
}

TEST_F(StateAndReport, ReportListMenuButtonsAndResizing) {
    ASSERT_TRUE(Start());
    CReportDialog dlg;
    dlg.Create();
    dlg.resize(dlg.DialogSize());
    QCoreApplication::processEvents();
    auto enabled = [&](int id) { return dlg.GetDlgItem(id)->isEnabled(); };
    auto menu = [&] {
        std::unique_ptr<QMenu> m(dlg.MakeContextMenu());
        QStringList entries;
        for (QAction* a : m->actions())
            entries << (a->isSeparator() ? "-" : a->text() + (a->isEnabled() ? "" : "(off)"));
        return entries.join(' ');
    };
    // Empty: a report starts with "Add..."; nothing to delete, move or save.
    EXPECT_TRUE(enabled(CReportDialog::IDC_ADD));
    EXPECT_TRUE(enabled(CReportDialog::IDC_LOAD));
    EXPECT_FALSE(enabled(CReportDialog::IDC_DELETE));
    EXPECT_FALSE(enabled(CReportDialog::IDC_SAVE));
    EXPECT_EQ(menu(), "Top(off) Up(off) Down(off) Bottom(off) - Delete(off) Add...");

    // Rows A B C D are pages of the types 0 1 2 3; a '*' marks a selected row.
    auto setUp = [&](const std::string& rows) {
        while (dlg.Document().GetCount() > 0)
            dlg.Document().RemoveAt(0);
        dlg.Reload();
        for (char c : rows)
            if (c != '*') dlg.AddPage(c - 'A');
        for (int r = 0, i = 0; i < int(rows.size()); ++i)
            if (rows[std::size_t(i)] == '*')
                dlg.List()->item(r - 1)->setSelected(true);
            else
                ++r;
    };
    auto shown = [&] {
        std::string rows;
        for (int r = 0; r < dlg.List()->count(); ++r) {
            const int type = dlg.Document().GetPage(r)->GetLayoutType();
            EXPECT_EQ(dlg.List()->item(r)->text().toStdString(), CLayoutPage::GetLayoutTypeName(type))
                << "row " << r << " and its page differ";
            rows += char('A' + type);
            if (dlg.List()->item(r)->isSelected()) rows += '*';
        }
        return rows;
    };
    setUp("ABCD");
    EXPECT_TRUE(enabled(CReportDialog::IDC_SAVE));
    EXPECT_FALSE(enabled(CReportDialog::IDC_DELETE));
    setUp("AB*CD");
    EXPECT_TRUE(enabled(CReportDialog::IDC_DELETE));
    EXPECT_EQ(menu(), "Top Up Down Bottom - Delete Add...");

    struct Move {
        const char* rows;
        int id;
        const char* after; // selection kept on the moved rows
    };
    const Move moves[] = {
        {"AB*C*D", CReportDialog::ID_UP, "B*C*AD"},   {"A*BC*D", CReportDialog::ID_UP, "A*C*BD"},
        {"AB*CD*", CReportDialog::ID_TOP, "B*D*AC"},  {"AB*CD*", CReportDialog::ID_BOTTOM, "ACB*D*"},
        {"A*B*CD", CReportDialog::ID_DOWN, "CA*B*D"}, {"ABCD*", CReportDialog::ID_DOWN, "ABCD*"},
        {"ABCD", CReportDialog::ID_TOP, "ABCD"}, // nothing selected: nothing moves
    };
    for (const Move& m : moves) {
        setUp(m.rows);
        dlg.OnCommandId(m.id);
        EXPECT_EQ(shown(), m.after) << m.rows << " by " << m.id;
    }
    // The page in the grid moves with its row and stays shown.
    setUp("ABC*D");
    CLayoutPage* shownPage = dlg.CurrentPage();
    ASSERT_NE(shownPage, nullptr);
    dlg.OnCommandId(CReportDialog::ID_TOP);
    EXPECT_EQ(dlg.Document().GetPage(0), shownPage);
    EXPECT_EQ(dlg.CurrentPage(), shownPage);
    // "Delete" from the menu takes the selected pages; two selected rows show no page.
    setUp("A*BC*D");
    EXPECT_EQ(dlg.CurrentPage(), nullptr);
    dlg.OnCommandId(CReportDialog::IDC_DELETE);
    EXPECT_EQ(shown(), "BD");
    EXPECT_EQ(dlg.Document().GetCount(), 2);
    EXPECT_FALSE(enabled(CReportDialog::IDC_DELETE));

    // Wider and taller: the buttons move right, the grid and the list widen, the list takes
    // the height; the preview stays.
    setUp("ABCD");
    const QSize first = dlg.size();
    std::map<int, QRect> before;
    for (int id :
         {int(tn::ui::IDOK), int(CReportDialog::IDC_ADD), int(CReportDialog::IDC_LOAD),
          int(CReportDialog::IDC_GRID), int(CReportDialog::IDC_LIST), int(CReportDialog::IDC_PREVIEW)})
        before[id] = dlg.GetDlgItem(id)->geometry();
    dlg.resize(first.width() + 120, first.height() + 80);
    QCoreApplication::processEvents();
    auto now = [&](int id) { return dlg.GetDlgItem(id)->geometry(); };
    for (int id : {int(tn::ui::IDOK), int(CReportDialog::IDC_ADD), int(CReportDialog::IDC_LOAD)})
        EXPECT_EQ(now(id), before[id].translated(120, 0)) << id;
    EXPECT_EQ(now(CReportDialog::IDC_GRID), before[CReportDialog::IDC_GRID].adjusted(0, 0, 120, 0));
    EXPECT_EQ(now(CReportDialog::IDC_LIST), before[CReportDialog::IDC_LIST].adjusted(0, 0, 120, 80));
    EXPECT_EQ(now(CReportDialog::IDC_PREVIEW), before[CReportDialog::IDC_PREVIEW]);

    // What is drawn there: the first row's "Title" picture (its blue bar) in the list, the
    // list's own background in the part it grew by, the OK button at its new place.
    const QImage shot = dlg.grab().toImage();
    const QRect list = now(CReportDialog::IDC_LIST);
    const QRect row0 = dlg.List()
                           ->visualItemRect(dlg.List()->item(0))
                           .translated(dlg.List()->viewport()->mapTo(&dlg, QPoint(0, 0)));
    int bar = 0;
    for (int y = row0.top(); y <= row0.bottom(); ++y)
        for (int x = row0.left(); x <= row0.right(); ++x)
            if (shot.pixelColor(x, y) == QColor(31, 73, 125)) ++bar;
    EXPECT_GT(bar, 300) << "the title picture's bar (52 x 7) in row 0";
    const QColor base = dlg.List()->viewport()->palette().color(QPalette::Base);
    EXPECT_EQ(shot.pixelColor(list.right() - 30, list.bottom() - 20), base) << "the list's new corner";
    const QRect ok = now(tn::ui::IDOK);
    EXPECT_NE(shot.pixelColor(ok.center()), shot.pixelColor(before[tn::ui::IDOK].center()))
        << "the OK button moved away from its first place";

    // Never smaller than at first showing, in either direction.
    dlg.resize(first.width() - 80, first.height() - 60);
    QCoreApplication::processEvents();
    EXPECT_GE(dlg.width(), first.width());
    EXPECT_GE(dlg.height(), first.height());
    dlg.close();
}

TEST_F(StateAndReport, AutoTitlesComeFromTheStates) {
    CTQPostView* view = Open();
    ASSERT_NE(view, nullptr);
    const std::string state = SaveState(*view, dir / "states" / "t.sta");
    CState read;
    ASSERT_EQ(read.LoadFile(state), 1);
    const std::string result = CResultTypeHelper::GetInstance().GetFinalResultName(read.m_resState.resType);
    ASSERT_FALSE(read.m_docState.title.empty());

    struct Case {
        int type, autoTitle, info;
        std::string page1;
        bool changed;
        std::string title, sub1;
    };
    const Case cases[] = {
        {3, 1, 0, state, true, read.m_docState.title, result},
        {1, 1, 2, state, true, read.m_docState.title, "Condition"},
        {3, 1, 0, (dir / "missing.sta").string(), true, "none", "none"},
        {3, 0, 0, state, false, "old", "old"},
    };
    for (const Case& c : cases) {
        CLayoutPage page;
        page.SetLayoutType(c.type);
        page.m_autoTitle.m_int = c.autoTitle;
        page.m_infoPage.m_int = c.info;
        page.m_page1.m_text = c.page1;
        page.m_title.m_text = page.m_subTitle1.m_text = "old";
        EXPECT_EQ(ApplyAutoTitle(page), c.changed) << c.type << " " << c.page1;
        EXPECT_EQ(page.m_title.m_text, c.title);
        EXPECT_EQ(page.m_subTitle1.m_text, c.sub1);
    }
    End();
}

TEST(LayoutPictures, SevenPicturesWithRedForTransparent) {
    const QImage strip = LayoutPictureStrip();
    ASSERT_EQ(strip.size(), QSize(504, 54));
    for (int t = 0; t < 7; ++t) {
        EXPECT_EQ(strip.pixelColor(t * 72, 0), QColor(255, 0, 0)) << t;
        EXPECT_EQ(strip.pixelColor(t * 72 + 36, 48), QColor(255, 255, 255)) << "the page of " << t;
        const QImage one = LayoutPicture(t);
        EXPECT_EQ(one.pixelColor(0, 0).alpha(), 0) << t;
        EXPECT_EQ(one.pixelColor(36, 48).alpha(), 255) << t;
    }
    // The title slide has its title in the middle, the others a bar at the top.
    EXPECT_EQ(strip.pixelColor(36, 21), QColor(31, 73, 125));
    EXPECT_EQ(strip.pixelColor(3 * 72 + 36, 7), QColor(31, 73, 125));
    EXPECT_NE(strip.pixelColor(36, 7), QColor(31, 73, 125));
}

TEST_F(StateAndReport, HeadlessReportRunsAsAProcess) {
    CTQPostView* view = Open();
    ASSERT_NE(view, nullptr);
    const fs::path projectDir = fs::path(project).parent_path();
    const std::string state = SaveState(*view, projectDir / "states" / "a.sta", true);
    CReportDoc doc;
    AddPage(doc, 3, state, false);
    InstallTemplate();
    const fs::path arf = dir / "saved" / "layout.arf";
    fs::create_directories(arf.parent_path());
    ASSERT_EQ(doc.SaveFile(arf.string()), 1);
    End();

    auto run = [&](const QStringList& args, QString* err) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", QString::fromStdString((dir / "config").string()));
        env.remove("QT_QPA_PLATFORM");
        p.setProcessEnvironment(env);
        p.start(TN_TNVIEW, args);
        p.waitForFinished(60000);
        *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    QString err;
    EXPECT_EQ(run({QString::fromStdString(project), "-report", "/nonexistent/x.arf"}, &err), 1);
    EXPECT_TRUE(err.contains("no auto report file")) << err.toStdString();
    EXPECT_FALSE(fs::exists(projectDir / "OverviewReport_000"));

    // The page's movie exists: nothing is recorded, the folder takes the report and its slides
    // (the page shows the state's snapshot).
    EXPECT_EQ(run({"-report", QString::fromStdString(arf.string()), QString::fromStdString(project)}, &err),
              0)
        << err.toStdString();
    const fs::path out = projectDir / "OverviewReport_000" / "overview.arf";
    ASSERT_TRUE(fs::exists(out)) << err.toStdString();
    EXPECT_TRUE(fs::exists(projectDir / "OverviewReport_000" / "overview.pptx"));
    EXPECT_EQ(XmlLint(out), 0);
    CReportDoc back;
    ASSERT_EQ(back.LoadFile(out.string()), 1);
    EXPECT_EQ(back.GetPage(0)->m_page1.m_text, state);
}

} // namespace
} // namespace tn::view::test
