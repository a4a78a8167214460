// Progress indicators: a progress bar with its text centred over it, the status-bar progress
// bar of long reads (also the result layer's progress sink), and the modal progress dialog
// that also drives a movie capture.
#pragma once

#include "platform/ui/dialog.h"
#include "view/results/progress.h"

#include <QBasicTimer>
#include <QColor>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace tn::ui {
class CMDIFrameWnd;
}

namespace tn::view {

// A progress bar that draws its text (or "n%" without one) centred, in the background
// colour over the filled part and in the bar colour over the rest.
class CTextProgressCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CTextProgressCtrl(QWidget* parent = nullptr);

    void SetRange(int lower, int upper);
    void GetRange(int& lower, int& upper) const { lower = lower_, upper = upper_; }
    // Stores the position and returns the old one; repaints only when the filled width in
    // pixels changes.
    int SetPos(int pos);
    int GetPos() const { return pos_; }
    int SetStep(int step);
    int StepIt();
    void SetShowText(bool show);
    // Stores a different text and repaints.
    void SetWindowText(const QString& text);
    QString GetWindowText() const { return text_; }
    // Copies at most `max` characters; returns min(max, length).
    int GetWindowText(QString& out, int max) const;
    // The filled width for the current position; -1 when nothing is painted (lower >= upper).
    int FilledWidth() const;
    int RepaintCount() const { return repaints_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int pos_ = 0, step_ = 1, upper_ = 100, lower_ = 0;
    QString text_;
    bool showText_ = true;
    int lastWidth_ = -1;
    QColor bar_, background_, textOverBackground_, textOverBar_;
    int repaints_ = 0;
};

// The status bar's progress bar of a long operation, from construction to destruction: it
// sits in the first pane right of its label and reserves pane 32956 while it lives.
class CProgressBar : public CTextProgressCtrl {
    Q_OBJECT
public:
    enum : int { kStatusPane = 32956 };
    CProgressBar();
    CProgressBar(const QString& label, int total, int widthPercent = 100);
    // Hides the bar, gives the pane back and sets the status text to "Ready".
    ~CProgressBar() override;
    // Needs the main window; false without one.
    bool Create(const QString& label, int total, int widthPercent = 100);
    // Places the bar again in the first pane (also on every resize of the status bar).
    void Place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString label_;
    int percent_ = 100;
    QRect placed_;
    QPointer<tn::ui::CMDIFrameWnd> frame_;
};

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
