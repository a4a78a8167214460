// The post-processor's x-y graph: the sensor chart and the distribution window place it on
// their forms. It shares the foundation graph's drawing steps (plot area, grid, margins,
// labels, titles) and the readout, and differs in how it draws, picks and navigates:
//
//   - curves are polylines from their first point through every later point whose x lies in
//     the x view (others are skipped without lifting the pen); markers only in the x view;
//   - a pick (mode 0) sends the owner message 1101 (index, curve) before the selection is
//     recorded; the earlier curve wins, a click on no point keeps the selection;
//   - mode 1 zoom window: the band is drawn over the cached picture until release, a drag of
//     10 pixels or less in either direction changes nothing; mode 2 pans; both go back to 0
//     when the button is released; the middle button pans for as long as it is held;
//   - the wheel zooms about the view centre (80 % toward the user, 120 % away, until both
//     ranges reach twice the data extents); keys R (reset), C (zoom window), S (search);
//   - cursors 191 (search), 180 (zoom window), 179 (move).
//
// The hosts own the curves: they fill `series`, call FitRanges, AddMargins and CalcTicks and
// invalidate. A view range of zero or below (a constant curve, no points) is widened before
// ticks are taken, so the axes always have a usable step.
#pragma once

#include "common/controls/graphctrl.h"

namespace tn::view {

enum : unsigned { MSG_GRAPH_PICK = 1101 };

class CGraphCtrl : public ::CGraphCtrl {
    Q_OBJECT
public:
    explicit CGraphCtrl(QWidget* parent = nullptr);

    // Steps from the view: c = range / 5, k = trunc(log10 c) (-1 when c < 1), p = 10^k,
    // m = trunc(c / p) as 1, 2 (3, 4) or 5 (above 5); major m p, minor half of it.
    void CalcTicks();
    static void PostTickSteps(float minimum, float maximum, float& major, float& minor);
    // Data extents of all points (minima from 1e20, maxima from -1e20; no points leaves them).
    void FitRanges();
    // The view: the data extents widened by 10 % on each side. The ticks stay.
    void AddMargins();
    // x view [lower - 10 %, upper + 10 %], y view as AddMargins. The ticks stay.
    void SetViewRange(float upper, float lower);
    void SetXTitle(const QString& title) { xTitle = title; }
    // Selects the first point (curves in order) whose x equals `x` exactly, telling the owner
    // as a pick does; 0 when none.
    int SelectPointAtX(float x);
    // Switches the mouse mode (clears the selection and the button flag when it changes).
    void SetMode(int mode);
    // The cursor resource of the current mode: 191, 180 or 179.
    int CursorId() const { return cursorId_; }
    int leftDown = 0, middleDown = 0;

protected:
    void Render(QPainter& p) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    float Xf(float x) const;
    float Yf(float y) const;
    QRect Square(float x, float y) const;
    // The first point of the curve whose square holds `at` (left and top edges inside), or -1.
    int HitTest(const CDataPointArray& s, const QPoint& at) const;
    void SetCursorId(int id);
    void Pick(int index, CDataPointArray* s);
    void Widen(float& lo, float& hi) const;

    int cursorId_ = 191;
    bool band_ = false; // the zoom band is shown over the cached picture
    QPoint bandEnd_;
};

// The 32 x 32 cursor of a graph mode's resource (191, 180, 179); the arrow for others.
QCursor GraphCursor(int resourceId);

} // namespace tn::view
