#include "platform/tnjoblog/joblog.h"
#include "platform/tnjoblog/progressdlg.h"

#include <QApplication>
#include <QProgressDialog>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Returns its status, throws for status -1; notes the thread it ran on and the dialogs shown.
struct Job : CJob {
    explicit Job(int s) : status(s) {}
    int Run() override {
        ran = true;
        thread = std::this_thread::get_id();
        theLog.SetProgressString("Converting...");
        theLog.SetProgress(150);
        progress = theLog.GetProgress();
        if (status == -1) throw std::runtime_error("broken");
        if (status == -2) theLog.RequestCancel(); // what the dialog's Cancel does
        return status == -2 ? 0 : status;
    }
    int status;
    bool ran = false;
    int progress = -1;
    std::thread::id thread;
};

std::vector<CJob*> Pointers(std::vector<std::unique_ptr<Job>>& jobs) {
    std::vector<CJob*> p;
    for (auto& j : jobs)
        p.push_back(j.get());
    return p;
}

std::vector<std::unique_ptr<Job>> Make(std::initializer_list<int> statuses) {
    std::vector<std::unique_ptr<Job>> jobs;
    for (int s : statuses)
        jobs.push_back(std::make_unique<Job>(s));
    return jobs;
}

TEST(JobLog, CountsSuccessesRunsEveryJobAndStopsOnlyOnCancel) {
    TNJOBLOG_SetDialogRunner(nullptr);
    struct Case {
        std::initializer_list<int> statuses;
        int succeeded;
        std::vector<bool> ran;
    };
    const Case cases[] = {
        {{0, 0, 0}, 3, {true, true, true}},
        {{0, 1, 0}, 2, {true, true, true}},             // a failure does not stop the rest
        {{-1, 0}, 1, {true, true}},                     // an exception is a failure
        {{0, -2, 0, 0}, 2, {true, true, false, false}}, // cancelled: no further job
    };
    for (const Case& c : cases) {
        auto jobs = Make(c.statuses);
        auto p = Pointers(jobs);
        EXPECT_EQ(TNJOBLOG_OpenProgressDialog(p.data(), int(p.size()), 1), c.succeeded);
        for (std::size_t i = 0; i < jobs.size(); ++i)
            EXPECT_EQ(jobs[i]->ran, c.ran[i]) << i;
        EXPECT_EQ(jobs[0]->progress, 100); // clamped
    }
    EXPECT_EQ(TNJOBLOG_OpenProgressDialog(nullptr, 0, 1), 0);
}

// Text written before a display exists reaches it when it is attached; afterwards every
// append goes straight through, integers and time stamps included.
TEST(JobLog, LogTextReachesTheDisplayInOrderAlsoWhenWrittenBeforeIt) {
    struct Display : CLogInterface {
        std::vector<std::string> parts;
        void AppendText(const std::string& text) override { parts.push_back(text); }
    } display;
    theLog.SetDisplay(nullptr);
    theLog << "Start again. " << 2 << " retrial left...\n";
    theLog.SetDisplay(&display);
    ASSERT_EQ(display.parts.size(), 1u);
    EXPECT_EQ(display.parts[0], "Start again. 2 retrial left...\n");
    theLog << int64_t(-9000000000) << "";
    theLog.TimeStamp();
    ASSERT_EQ(display.parts.size(), 3u); // the empty text is no append
    EXPECT_EQ(display.parts[1], "-9000000000");
    EXPECT_EQ(display.parts[2].size(), 22u);
    EXPECT_EQ(display.parts[2][0], '[');
    EXPECT_EQ(display.parts[2].substr(20), "] ");
    theLog.SetDisplay(nullptr);
    EXPECT_EQ(theLog.GetDisplay(), nullptr);
}

TEST(JobLog, DialogRunsJobsOnAWorkerWhileAWindowIsShown) {
    int argc = 1;
    char name[] = "tnjoblog_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    TNJOBLOG_InstallQtDialog();

    // No window shown: the calling thread runs them.
    auto first = Make({0, 1});
    auto p1 = Pointers(first);
    EXPECT_EQ(TNJOBLOG_OpenProgressDialog(p1.data(), 2, 1), 1);
    EXPECT_EQ(first[0]->thread, std::this_thread::get_id());

    QWidget window;
    window.show();
    auto second = Make({0, 0, 1});
    auto p2 = Pointers(second);
    EXPECT_EQ(TNJOBLOG_OpenProgressDialog(p2.data(), 3, 1), 2);
    for (auto& j : second) {
        EXPECT_TRUE(j->ran);
        EXPECT_NE(j->thread, std::this_thread::get_id());
    }
    EXPECT_EQ(theLog.GetProgressString(), "Converting...");
    // The dialog is gone afterwards.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QProgressDialog*>(w)) {
            EXPECT_FALSE(d->isVisible());
        }
    }
    TNJOBLOG_SetDialogRunner(nullptr);
}

} // namespace
