#include "setup/app/progressdlg.h"

#include "platform/ui/messagebox.h"
#include "platform/ui/uithread.h"
#include "setup/app/geomdoc.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/entity/shapeloader.h"

#include <QApplication>
#include <QImage>
#include <QProgressBar>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tn::setup::CProgressDlg;

namespace {

// What the dialog shows, read on its own thread (callable from the worker).
struct Shown {
    int pos;
    std::string percent;
    bool operator==(const Shown&) const = default;
    friend void PrintTo(const Shown& s, std::ostream* os) { *os << s.pos << " \"" << s.percent << "\""; }
};

Shown Look(CProgressDlg& dlg) {
    Shown s{};
    tn::ui::CallAndWait(&dlg, [&] {
        s.pos = dlg.GetDlgItemAs<QProgressBar>(CProgressDlg::IDC_PROGRESS)->value();
        s.percent = dlg.GetDlgItemText(CProgressDlg::IDC_PERCENT).toStdString();
    });
    return s;
}

struct Job {
    std::function<void(CProgressDlg&)> body;
    CProgressDlg* dlg = nullptr;
};

unsigned RunJob(void* a) {
    auto* job = static_cast<Job*>(a);
    job->body(*job->dlg);
    return 7;
}

// Runs `body` as the worker of a dialog; `dialogSide` runs on the dialog's thread once the
// worker has returned (to press buttons, for instance).
int RunUnderDialog(std::function<void(CProgressDlg&)> body, bool cancellable = false,
        std::function<void(CProgressDlg&)> dialogSide = nullptr, CProgressDlg** out = nullptr) {
    Job job{std::move(body)};
    CProgressDlg dlg(RunJob, &job);
    job.dlg = &dlg;
    dlg.SetCancellable(cancellable);
    if (out) *out = &dlg;
    if (dialogSide) {
        auto* poll = new QTimer(&dlg);
        QObject::connect(poll, &QTimer::timeout, &dlg, [&dlg, poll, dialogSide] {
            if (dlg.isVisible() && dlg.WorkerResult() == 7) {
                poll->stop();
                dialogSide(dlg);
            }
        });
        poll->start(20);
    }
    const int result = dlg.DoModal();
    EXPECT_EQ(dlg.WorkerResult(), 7u);
    return result;
}

TEST(ProgressDlg, PositionsStepsAndThePercentage) {
    std::vector<Shown> seen;
    const int result = RunUnderDialog([&](CProgressDlg& d) {
        auto look = [&] { seen.push_back(Look(d)); };
        d.SetRange(0, 100);
        d.SetPos(1); // not beyond the one-per-cent increment: nothing moves
        look();
        d.SetPos(2);
        look();
        d.SetPos(45);
        look();
        EXPECT_FALSE(d.SetPos(10)); // backwards: nothing, and no cancel request
        look();
        d.SetRange(0, 2);
        for (int i = 0; i < 3; ++i) {
            d.StepIt();
            look();
        }
        d.Finish(true, false);
    });
    EXPECT_EQ(result, tn::ui::IDOK);
    const std::vector<Shown> want = {{0, " 0 %"}, {2, "2%"}, {45, "45%"}, {45, "45%"},
                                     {1, "50%"},  {2, "100%"}, {2, "100%"}};
    EXPECT_EQ(seen, want);
}

TEST(ProgressDlg, TheWorkerJobIsBusyUntilItReturns) {
    using tn::setup::CGeomDocument;
    bool busyInside = false, busyAfterReturn = true;
    EXPECT_FALSE(CGeomDocument::WorkerBusy());
    RunUnderDialog([&](CProgressDlg&) { busyInside = CGeomDocument::WorkerBusy(); }, false, [&](CProgressDlg& d) {
        busyAfterReturn = CGeomDocument::WorkerBusy(); // the worker is done, the dialog still up
        d.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    });
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(busyAfterReturn);
    EXPECT_FALSE(CGeomDocument::WorkerBusy());
}

TEST(ProgressDlg, FinishDecidesTheResult) {
    struct Case {
        bool success, wait;
        int result;
    } cases[] = {{true, false, tn::ui::IDOK}, {false, false, tn::ui::IDCANCEL}, {true, true, tn::ui::IDOK},
                 {false, true, tn::ui::IDCANCEL}};
    for (const Case& c : cases)
        EXPECT_EQ(RunUnderDialog([&](CProgressDlg& d) { d.Finish(c.success, c.wait); }), c.result) << c.success << c.wait;
}

TEST(ProgressDlg, WorkerWithoutFinishLeavesItOpenUntilOkOrCancel) {
    for (int button : {tn::ui::IDOK, tn::ui::IDCANCEL}) {
        bool openAfterReturn = false;
        const int result = RunUnderDialog([](CProgressDlg&) {}, false, [&](CProgressDlg& d) {
            openAfterReturn = d.isVisible();
            d.SendNotify(button, tn::ui::Notify::Clicked);
        });
        EXPECT_TRUE(openAfterReturn);
        EXPECT_EQ(result, button);
    }
}

TEST(ProgressDlg, CancelRequestsOnlyWhenCancellableAndOkAlways) {
    struct Case {
        bool cancellable;
        int press; // before the worker ends
        bool requested;
    } cases[] = {{false, tn::ui::IDCANCEL, false}, {true, tn::ui::IDCANCEL, true}, {false, tn::ui::IDOK, true}};
    for (const Case& c : cases) {
        bool requested = false;
        RunUnderDialog([&](CProgressDlg& d) {
            tn::ui::CallAndWait(&d, [&] { d.SendNotify(c.press, tn::ui::Notify::Clicked); });
            requested = d.SetPos(0);
            // The request never closes the dialog: the worker still ends it.
            d.Finish(true, false);
        }, c.cancellable);
        EXPECT_EQ(requested, c.requested) << c.cancellable << " " << c.press;
    }
}

TEST(ProgressDlg, WithoutCancelTheDialogIsShorterAndTheTitleComesFromBefore) {
    int heights[2] = {};
    bool cancelShown[2] = {};
    std::string caption;
    for (bool cancellable : {false, true}) {
        Job job{[](CProgressDlg& d) { d.Finish(true, false); }};
        CProgressDlg dlg(RunJob, &job);
        job.dlg = &dlg;
        dlg.SetCancellable(cancellable);
        dlg.SetTitle("Reading demo.gscx");
        QTimer::singleShot(50, &dlg, [&] {
            heights[cancellable] = dlg.height();
            cancelShown[cancellable] = dlg.GetDlgItem(tn::ui::IDCANCEL)->isVisible();
            caption = dlg.windowTitle().toStdString();
        });
        EXPECT_EQ(dlg.DoModal(), tn::ui::IDOK);
    }
    EXPECT_FALSE(cancelShown[0]);
    EXPECT_TRUE(cancelShown[1]);
    EXPECT_LT(heights[0], heights[1]);
    EXPECT_EQ(caption, "Reading demo.gscx");
}

TEST(ProgressDlg, TheBarIsFilledUpToThePositionInThePicture) {
    QImage shot;
    QRect bar;
    RunUnderDialog([&](CProgressDlg& d) {
        d.SetMessage("Reading demo.gscx");
        d.SetRange(0, 100);
        d.SetPos(50);
        tn::ui::CallAndWait(&d, [&] {
            QWidget* b = d.GetDlgItem(CProgressDlg::IDC_PROGRESS);
            bar = QRect(b->mapTo(&d, QPoint(0, 0)), b->size());
            shot = d.grab().toImage();
        });
        d.Finish(true, false);
    });
    ASSERT_FALSE(shot.isNull());
    const int y = bar.center().y();
    const QColor filled = shot.pixelColor(bar.left() + bar.width() / 4, y);
    const QColor empty = shot.pixelColor(bar.left() + bar.width() * 3 / 4, y);
    EXPECT_NE(filled, empty);
    // The filled part is the highlight colour.
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    EXPECT_LT(std::abs(filled.hue() - highlight.hue()) % 360, 20) << filled.name().toStdString();
}

TEST(ProgressDlg, CurrentDialogAndTheForwardingCallback) {
    ForwardProgressToCurrent(40); // none alive: nothing happens
    EXPECT_EQ(GetCurrentProgress(), nullptr);
    EXPECT_EQ(CurrentProgress(), nullptr);
    Shown seen{};
    RunUnderDialog([&](CProgressDlg& d) {
        EXPECT_EQ(GetCurrentProgress(), &d);
        ForwardProgressToCurrent(40);
        seen = Look(d);
        d.Finish(true, false);
    });
    EXPECT_EQ(seen, (Shown{40, "40%"}));
    EXPECT_EQ(GetCurrentProgress(), nullptr);
    EXPECT_EQ(CurrentProgress(), nullptr);
}

// A worker's message (a long read's "Fail to allocate memory.", say) is shown by the
// user-interface thread while the worker waits for the answer.
TEST(ProgressDlg, WorkerMessagesAreShownByTheInterfaceThread) {
    struct Recorder : tn::ui::MessageService {
        std::vector<std::pair<std::string, bool>> shown; // text, on the interface thread
        int Show(const tn::ui::MessageRequest& r) override {
            shown.emplace_back(r.text.toStdString(), QThread::currentThread() == qApp->thread());
            return tn::ui::IDNO;
        }
        void Beep() override {}
    } recorder;
    tn::ui::ScopedMessageService scoped(&recorder);
    tn::setup::CGeomDocument doc;
    int answer = 0;
    EXPECT_EQ(RunUnderDialog([&](CProgressDlg& d) {
                  answer = doc.Doc().services->MessageBox("Fail to allocate memory.", DOC_MB_YESNO);
                  d.Finish(true, false);
              }),
              tn::ui::IDOK);
    EXPECT_EQ(answer, tn::ui::IDNO);
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown[0].first, "Fail to allocate memory.");
    EXPECT_TRUE(recorder.shown[0].second);
}

} // namespace
