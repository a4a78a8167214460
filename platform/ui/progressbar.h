// Progress bars of both programs: a progress bar with its text centred over it, and the
// status bar's progress bar of a long operation on the user-interface thread.
#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace tn::ui {

class CMDIFrameWnd;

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
    QPointer<CMDIFrameWnd> frame_;
};

} // namespace tn::ui
