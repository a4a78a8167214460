// Progress indicators of the post-processor: the result layer's progress sink on the
// status-bar progress bar (platform/ui/progressbar.h), and the modal progress dialog that also
// drives a movie capture.
#pragma once

#include "platform/ui/dialog.h"
#include "platform/ui/progressbar.h"
#include "view/results/progress.h"

#include <QBasicTimer>
#include <QColor>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace tn::view {

using tn::ui::CProgressBar;
using tn::ui::CTextProgressCtrl;

// The result layer's long reads show in the status bar; while the bar moves, the window
// repaints. Thread-safe: calls from another thread are handed to the window's thread.
class CStatusProgressSink : public IProgressSink {
public:
    void Begin(const std::string& text, int64_t total) override;
    void SetPos(int64_t pos) override;
    void Step() override;
    void End() override;

private:
    struct Bar {
        std::unique_ptr<CProgressBar> bar;
        int64_t total = 0;
    };
    void Pump();
    std::vector<Bar> bars_;
};

// What the progress dialog drives in a view that records a movie.
class IMovieCaptureView {
public:
    virtual ~IMovieCaptureView() = default;
    // Captures the next frame; 0 when the movie is complete.
    virtual int CaptureNextFrame() = 0;
    // Ends the movie early (the user stopped it).
    virtual void FinishMovie() = 0;
};

// Dialog 194 "Processing...": progress bar 1153, label 1154, Cancel 1155. With an owner view
// it records a movie frame by frame; without one, Cancel sends 32897 to the parent.
class CProgressDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int { IDC_PROGRESS = 1153, IDC_LABEL = 1154, IDC_STOP = 1155 };
    enum : unsigned { kStopWork = 32897 };
    CProgressDlg(IMovieCaptureView* view, QWidget* parent);

    CTextProgressCtrl* Progress() const { return progress_; }
    bool StopRequested() const { return stop_; }
    QString m_strLabel = "Data Reading...";

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnCancel() override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Stop();
    IMovieCaptureView* view_;
    CTextProgressCtrl* progress_;
    QBasicTimer start_, capture_;
    bool stop_ = false;
};

} // namespace tn::view
