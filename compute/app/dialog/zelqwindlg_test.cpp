// The solver dialog off screen: its state table through a scripted run, the status formats,
// the project links, the restart question, the Save Option dialog and the text progress bar.
#include "compute/app/dialog/hyperlink.h"
#include "compute/app/dialog/savedlg.h"
#include "compute/app/dialog/textprogressctrl.h"
#include "compute/app/dialog/zelqwindlg.h"
#include "compute/app/scriptedrun.h"
#include "compute/app/solverthread.h"
#include "compute/app/startup.h"
#include "compute/state/solverstate.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace tn::compute {
namespace {

namespace fs = std::filesystem;

class SolverDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRunControl();
        ResetStartupWords();
        ResetSolverThreadForTest();
        scripted::Install({.steps = 100000, .stepMs = 2});
        dir = fs::temp_directory_path() / ("tn_dlg_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "demo_Res");
        std::ofstream(dir / "demo.prpx") << "set-up";
        ResultFolder.clear();
    }
    void TearDown() override {
        StartupWords.interactive = 0;
        InterruptRequest = TQ_EXIT;
        SolverPause.Resume();
        FrontEnd.Close();
        JoinSolverThread();
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(dir);
    }
    static bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
        for (int t = 0; t < ms && !done(); t += 5) QTest::qWait(5);
        return done();
    }
    struct Row {
        bool open, start, save, exit;
    };
    static void ExpectRow(CZelqwinDlg& d, Row r, const char* phase) {
        EXPECT_EQ(d.ItemEnabled(IDC_OPEN), r.open) << phase;
        EXPECT_EQ(d.ItemEnabled(IDC_START), r.start) << phase;
        EXPECT_EQ(d.ItemEnabled(IDC_SAVE), r.save) << phase;
        EXPECT_EQ(d.ItemEnabled(IDC_EXIT), r.exit) << phase;
    }
    fs::path dir;
};

TEST_F(SolverDialog, StateTableThroughARunOpenedInTheDialog) {
    tn::ui::MessageRecorder recorder;
    tn::ui::ScopedMessageService scoped(&recorder);
    CZelqwinDlg dlg("", nullptr);
    dlg.Create();
    ExpectRow(dlg, {true, false, false, true}, "no project");
    EXPECT_TRUE(dlg.windowTitle().startsWith("tncompute v"));
    EXPECT_TRUE(dlg.windowTitle().endsWith(" RealFlow"));

    dlg.Core().OpenProject((dir / "demo.prpx").string());
    ExpectRow(dlg, {false, false, false, false}, "reading");
    ASSERT_TRUE(WaitFor([&] { return RunState.load() == RUNMODE_PAUSE && CurrentAction.load() == SA_NOTHING; }));
    ExpectRow(dlg, {false, true, false, true}, "waiting for Start");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_START), "Start");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_END_COND), "Filling rate = 100 %");

    QTest::mouseClick(dlg.GetDlgItemAs<QPushButton>(IDC_START), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return CurrentAction.load() == SA_NOTHING && scripted::Step.load() > 2; }));
    ExpectRow(dlg, {false, true, true, true}, "running");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_START), "Pause");
    EXPECT_FALSE(dlg.ItemEnabled(IDC_CORES));
    ASSERT_TRUE(WaitFor([&] { return dlg.AnimationPlaying(); }));

    recorder.Script({tn::ui::IDYES});
    QTest::mouseClick(dlg.GetDlgItemAs<QPushButton>(IDC_START), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return RunState.load() == RUNMODE_PAUSE && CurrentAction.load() == SA_NOTHING; }));
    EXPECT_EQ(recorder.records.back().text, "Do you want to pause tncompute?");
    ExpectRow(dlg, {false, true, true, true}, "paused");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_START), "Continue");
    EXPECT_EQ(dlg.ItemEnabled(IDC_CORES), QThread::idealThreadCount() >= 2);

    recorder.Script({tn::ui::IDYES, tn::ui::IDNO}); // stop: yes; restart file: no
    QTest::keyClick(&dlg, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return dlg.Core().ended; }));
    EXPECT_EQ(dlg.Core().result, tn::ui::IDCANCEL);
    EXPECT_EQ(JoinSolverThread(), 8);
    EXPECT_EQ(scripted::RestartWrites.load(), 0);
}

// "Convergent Iteration :" and its neighbours were cut at their right ends.
TEST_F(SolverDialog, EveryLabelShowsItsWholeText) {
    CZelqwinDlg dlg("", nullptr);
    dlg.Create();
    int labels = 0;
    for (QLabel* l : dlg.findChildren<QLabel*>()) {
        const QString text = l->text();
        if (text.isEmpty() || text.contains('\n') || l->wordWrap()) continue;
        ++labels;
        EXPECT_LE(l->fontMetrics().horizontalAdvance(text), l->width()) << text.toStdString();
    }
    EXPECT_GT(labels, 20);
}

// The wheel stops with the run: it kept turning after the end.
TEST_F(SolverDialog, TheWheelStopsOnceTheRunCompleted) {
    tn::ui::MessageRecorder recorder;
    tn::ui::ScopedMessageService scoped(&recorder);
    CZelqwinDlg dlg("", nullptr);
    dlg.Create();
    dlg.Core().OpenProject((dir / "demo.prpx").string());
    ASSERT_TRUE(
        WaitFor([&] { return RunState.load() == RUNMODE_PAUSE && CurrentAction.load() == SA_NOTHING; }));
    QTest::mouseClick(dlg.GetDlgItemAs<QPushButton>(IDC_START), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return dlg.AnimationPlaying(); }));
    dlg.Core().completed = 1; // as the end of the run sets it, before the run words settle
    ASSERT_TRUE(WaitFor([&] { return !dlg.AnimationPlaying(); }));
    dlg.Core().completed = 0;
    recorder.Script({tn::ui::IDYES, tn::ui::IDNO});
    QTest::keyClick(&dlg, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return dlg.Core().ended; }));
    JoinSolverThread();
}

TEST_F(SolverDialog, ShowProgressFormats) {
    CZelqwinDlg dlg("", nullptr);
    dlg.Create();
    DisplayRecord d{};
    d.flags = 31;
    d.step = 1234;
    d.iterations = 17;
    d.timeStep = 0.00123f;
    d.time = 1.5f;
    d.elapsed = 3723;
    d.filling = 0.333f;
    d.solid = 0.0f;
    d.flowRate = 250.0f;
    d.cycleCount = 10;
    d.cycle = 3;
    d.rotation1 = 0;
    d.rotation2 = 3.141592f / 2;
    d.rotationAngle = 3.141592f / 4;
    d.sleeveReference = 0.5f;
    d.sleeveFill = 0.25f;
    d.cupTarget = 0.8f;
    d.cupFill = 0.4f;
    d.maxTemperature = 701.25f;
    d.flowIterationsTotal = 99;
    d.heatIterationsTotal = 7;
    dlg.Core().ShowProgress(d);
    struct Expect {
        int id;
        const char* text;
    } const expected[] = {
        {IDC_FLOW_ITER, "99"},
        {IDC_HEAT_ITER, "7"},
        {IDC_STEP, "1234"},
        {IDC_ITER, "17"},
        {IDC_DT, "1.2300e-03 sec"},
        {IDC_TIME, "1.5 sec"},
        {IDC_ELAPSED, " 1 hour  2 min  3 sec"},
        {IDC_FLOW_RATE, "2.5000e+02 cm^3/s"},
        {IDC_CYCLE, "3 / 10 stage"},
        {IDC_ROTATION, " 45.0/(  0.0~ 90.0) deg."},
        {IDC_SLEEVE, "25.00 / 50.00 %"},
        {IDC_CUP, "40.00 / 80.00 %"},
        {IDC_MAXTEMP, "  701.25 \u2103"},
    };
    for (const auto& e : expected) EXPECT_EQ(dlg.GetDlgItemText(e.id).toStdString(), e.text) << e.id;
    EXPECT_EQ(dlg.FillBar()->GetPos(), 333);
    EXPECT_EQ(dlg.FillBar()->DisplayText().toStdString(), "33.300000%");
    d.flags = 0;
    dlg.Core().ShowProgress(d);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_CYCLE), "");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_MAXTEMP).toStdString(), "  701.25 \u2103"); // flag 16 clear: unchanged
}

TEST_F(SolverDialog, LongFolderIsShortenedAndRestartIsOffered) {
    std::string folder = (dir / std::string(51 - (dir.string().size() + 1), 'f')).string();
    ASSERT_EQ(folder.size(), 51u);
    fs::create_directories(fs::path(folder) / "demo_Res");
    std::ofstream(fs::path(folder) / "demo.prpx") << "set-up";
    std::ofstream(fs::path(folder) / "demo_Res" / "demo.mid") << "010017";
    std::ofstream(fs::path(folder) / "demo_Res" / "demo.inf") << "log";
    tn::ui::MessageRecorder recorder;
    tn::ui::ScopedMessageService scoped(&recorder);
    recorder.Script({tn::ui::IDYES});
    CZelqwinDlg dlg("", nullptr);
    dlg.Create();
    dlg.Core().OpenProject(folder + "/demo.prpx");
    EXPECT_EQ(dlg.PathLink()->text().toStdString(), folder.substr(0, 47) + "...");
    EXPECT_EQ(dlg.PathLink()->GetURL().toStdString(), folder);
    EXPECT_EQ(dlg.PathLink()->toolTip().toStdString(), folder);
    EXPECT_EQ(dlg.NameLink()->text(), "demo");
    ASSERT_EQ(recorder.records.size(), 1u);
    EXPECT_EQ(recorder.records[0].text, "The Restart file[demo.mid] is found.\nDo you want to restart the simulation ?");
    EXPECT_EQ(RestartRun, 1);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_START), "Continue");
    // Clicking the project name before any result exists does nothing.
    EXPECT_EQ(dlg.NameLink()->GotoURL(dlg.NameLink()->GetURL()), 0);
    EXPECT_EQ(CHyperLinkRunPost::ResultProjectOf(QString::fromStdString(folder + "/demo.prpx"), true).toStdString(),
              folder + "/demo_Res/demo.rltx");
}

TEST_F(SolverDialog, SaveOptionDialogExchangesItsThreeChoices) {
    CSaveDlg dlg;
    dlg.history = 1;
    dlg.progress = 0;
    dlg.restart = 1;
    dlg.Create();
    EXPECT_TRUE(dlg.IsDlgButtonChecked(CSaveDlg::IDC_HISTORY));
    EXPECT_FALSE(dlg.IsDlgButtonChecked(CSaveDlg::IDC_PROGRESS));
    EXPECT_EQ(dlg.windowTitle(), "Save Option");
    dlg.CheckDlgButton(CSaveDlg::IDC_PROGRESS, 1);
    dlg.CheckDlgButton(CSaveDlg::IDC_RESTART, 0);
    ASSERT_TRUE(dlg.UpdateData(true));
    EXPECT_EQ(dlg.history, 1);
    EXPECT_EQ(dlg.progress, 1);
    EXPECT_EQ(dlg.restart, 0);
}

TEST(TextProgressCtrl, TextRangeAndRedraws) {
    CTextProgressCtrl bar;
    bar.resize(200, 20);
    bar.show();
    bar.SetRange(0, 1000);
    bar.SetPos(333);
    EXPECT_EQ(bar.DisplayText(), "33%");
    EXPECT_EQ(bar.FilledWidth(), 66);
    int redraws = bar.redraws;
    bar.SetPos(334); // same filled width: no redraw
    EXPECT_EQ(bar.redraws, redraws);
    bar.SetPos(500);
    EXPECT_EQ(bar.redraws, redraws + 1);
    bar.SetWindowText("running");
    EXPECT_EQ(bar.DisplayText(), "running");
    bar.SetWindowText("");
    // The text is drawn in the bar colour's counterpart over the bar: look at the pixels.
    bar.SetBarColour(QColor(0, 0, 128));
    bar.SetBgColour(Qt::white);
    QImage image = bar.grab().toImage();
    EXPECT_EQ(image.pixelColor(5, 2), QColor(0, 0, 128));
    EXPECT_EQ(image.pixelColor(195, 2), QColor(Qt::white));
    bar.SetRange(5, 5); // lower == upper: nothing drawn, no text
    EXPECT_EQ(bar.DisplayText(), "");
}

TEST(HyperLink, EmptyAddressTakesTheTextAndEmptyTextShowsTheAddress) {
    CHyperLinkRun a;
    a.setText("/some/folder");
    a.show();
    EXPECT_EQ(a.GetURL(), "/some/folder");
    CHyperLinkRun b;
    b.SetURL("/other");
    b.show();
    EXPECT_EQ(b.text(), "/other");
    EXPECT_EQ(b.CurrentColour(), QColor(0, 0, 238));
    EXPECT_EQ(b.GotoURL("/nonexistent/place"), 0); // nothing to open
}

} // namespace
} // namespace tn::compute
