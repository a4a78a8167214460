#include "view/app/postgraph.h"

#include "platform/ui/ownermsg.h"

#include <QBitmap>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace tn::view {

namespace {

// Draws a 32 x 32 monochrome cursor: `draw` paints in colour 1 on a transparent mask.
QCursor MakeCursor(int hotX, int hotY, void (*draw)(QPainter&)) {
    QBitmap bits(32, 32), mask(32, 32);
    bits.fill(Qt::color0);
    mask.fill(Qt::color0);
    {
        QPainter p(&mask);
        p.setPen(QPen(Qt::color1, 3));
        draw(p);
    }
    {
        QPainter p(&bits);
        p.setPen(QPen(Qt::color1, 1));
        draw(p);
    }
    return QCursor(bits, mask, hotX, hotY);
}

void DrawArrow(QPainter& p) {
    const QPoint arrow[] = {{13, 12}, {13, 28}, {17, 24}, {20, 31}, {22, 30}, {19, 23}, {24, 23}};
    p.drawPolygon(arrow, 7);
}

} // namespace

QCursor GraphCursor(int resourceId) {
    switch (resourceId) {
    case 191:
        return MakeCursor(9, 9, [](QPainter& p) {
            p.drawLine(9, 0, 9, 18);
            p.drawLine(0, 9, 18, 9);
        });
    case 180:
        return MakeCursor(13, 12, [](QPainter& p) {
            DrawArrow(p);
            QPen pen = p.pen();
            pen.setStyle(Qt::DotLine);
            p.setPen(pen);
            p.drawRect(1, 1, 9, 8);
        });
    case 179:
        return MakeCursor(13, 12, [](QPainter& p) {
            DrawArrow(p);
            p.drawLine(1, 5, 11, 5);
            p.drawLine(6, 0, 6, 10);
            for (auto [a, b, c] : {std::array{QPoint(1, 5), QPoint(3, 3), QPoint(3, 7)},
                                   std::array{QPoint(11, 5), QPoint(9, 3), QPoint(9, 7)},
                                   std::array{QPoint(6, 0), QPoint(4, 2), QPoint(8, 2)},
                                   std::array{QPoint(6, 10), QPoint(4, 8), QPoint(8, 8)}}) {
                p.drawLine(a, b);
                p.drawLine(a, c);
            }
        });
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

CGraphCtrl::CGraphCtrl(QWidget* parent) : ::CGraphCtrl(parent) {
    showMarkers = 0;
    setFocusPolicy(Qt::ClickFocus);
    CalcTicks();
    setCursor(GraphCursor(cursorId_));
}

void CGraphCtrl::PostTickSteps(float minimum, float maximum, float& major, float& minor) {
    const float c = (maximum - minimum) / 5.0f;
    if (!(c > 0) || !std::isfinite(c)) { // a range nothing widened: any positive step serves
        major = 1.0f;
        minor = 0.5f;
        return;
    }
    int k = int(std::log10(c));
    if (c < 1.0f) k -= 1;
    double p = 1.0, base = 10.0;
    for (unsigned e = unsigned(std::abs(k)); e; e >>= 1, base *= base)
        if (e & 1) p *= base;
    if (k < 0) p = 1.0 / p;
    int m = int(double(c) / p);
    if (m == 3 || m == 4) m = 2;
    else if (m > 5) m = 5;
    else if (m < 1) m = 1;
    major = float(double(m) * p);
    minor = major * 0.5f;
}

void CGraphCtrl::Widen(float& lo, float& hi) const {
    if (hi - lo > 0 && std::isfinite(hi - lo)) return;
    if (!(std::isfinite(lo) && std::isfinite(hi)) || lo > hi || std::fabs(lo) >= 1e19f) {
        lo = 0, hi = 10; // no points at all
        return;
    }
    const float centre = lo, half = centre != 0 ? std::fabs(centre) * 0.1f : 1.0f;
    lo = centre - half, hi = centre + half;
}

void CGraphCtrl::CalcTicks() {
    Widen(xMin, xMax);
    Widen(yMin, yMax);
    PostTickSteps(xMin, xMax, xMajorStep, xMinorStep);
    PostTickSteps(yMin, yMax, yMajorStep, yMinorStep);
}

void CGraphCtrl::FitRanges() {
    dataXMin = dataYMin = 1e20f;
    dataXMax = dataYMax = -1e20f;
    for (const CDataPointArray* s : series) {
        const int n = s ? std::min<int>(s->count, int(s->points.size())) : 0;
        for (int i = 0; i < n; ++i) {
            const CDataPoint& p = s->points[size_t(i)];
            if (p.x < dataXMin) dataXMin = p.x;
            if (p.x > dataXMax) dataXMax = p.x;
            if (p.y < dataYMin) dataYMin = p.y;
            if (p.y > dataYMax) dataYMax = p.y;
        }
    }
}

void CGraphCtrl::AddMargins() {
    const double wx = 0.1 * (double(dataXMax) - double(dataXMin)), wy = 0.1 * (double(dataYMax) - double(dataYMin));
    xMin = float(double(dataXMin) - wx), xMax = float(double(dataXMax) + wx);
    yMin = float(double(dataYMin) - wy), yMax = float(double(dataYMax) + wy);
    Widen(xMin, xMax);
    Widen(yMin, yMax);
}

void CGraphCtrl::SetViewRange(float upper, float lower) {
    AddMargins();
    const double w = 0.1 * (double(upper) - double(lower));
    xMin = float(double(lower) - w), xMax = float(double(upper) + w);
    Widen(xMin, xMax);
}

float CGraphCtrl::Xf(float x) const {
    return (x - xMin) * float(plotRect.right() - plotRect.left()) / (xMax - xMin) + float(plotRect.left());
}

float CGraphCtrl::Yf(float y) const {
    return float(plotRect.bottom()) - (y - yMin) * float(plotRect.bottom() - plotRect.top()) / (yMax - yMin);
}

QRect CGraphCtrl::Square(float x, float y) const {
    const float X = Xf(x), Y = Yf(y), h = float(markerSize);
    // Right and bottom exclusive, as the rectangle operation draws and hit-tests.
    return QRect(QPoint(int(X - h), int(Y - h)), QPoint(int(X + h) - 1, int(Y + h) - 1));
}

int CGraphCtrl::HitTest(const CDataPointArray& s, const QPoint& at) const {
    const int n = std::min<int>(s.count, int(s.points.size()));
    for (int i = 0; i < n; ++i)
        if (Square(s.points[size_t(i)].x, s.points[size_t(i)].y).contains(at)) return i;
    return -1;
}

void CGraphCtrl::Render(QPainter& p) {
    xPerPixel = (xMax - xMin) / float(std::max(1, plotRect.width()));
    yPerPixel = (yMax - yMin) / float(std::max(1, plotRect.height()));
    ClearPlotArea(p);
    DrawGrid(p);
    const auto inView = [&](float x) { return x >= xMin && x <= xMax; };
    for (const CDataPointArray* s : series) {
        const int n = s ? std::min<int>(s->count, int(s->points.size())) : 0;
        if (n < 1) continue;
        const QColor c = Color(s->color);
        p.setPen(QPen(c, lineWidth, Qt::SolidLine));
        p.setBrush(Qt::NoBrush);
        QPoint at(int(Xf(s->points[0].x)), int(Yf(s->points[0].y)));
        for (int i = 1; i < n; ++i) {
            const CDataPoint& pt = s->points[size_t(i)];
            if (!inView(pt.x)) continue;
            const QPoint next(int(Xf(pt.x)), int(Yf(pt.y)));
            p.drawLine(at, next);
            at = next;
        }
        if (showMarkers) {
            p.setPen(QPen(c, 1));
            p.setBrush(c);
            for (int i = 0; i < n; ++i) {
                const CDataPoint& pt = s->points[size_t(i)];
                if (inView(pt.x)) p.fillRect(Square(pt.x, pt.y), c);
            }
            p.setBrush(Qt::NoBrush);
        }
    }
    if (pointSelected && selectedSeries && selectedIndex >= 0 &&
        selectedIndex < std::min<int>(selectedSeries->count, int(selectedSeries->points.size()))) {
        const CDataPoint& pt = selectedSeries->points[size_t(selectedIndex)];
        const QRect r = Square(pt.x, pt.y);
        p.fillRect(r, Color(selectedColor));
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    DrawMargins(p);
    DrawLabels(p);
    DrawTitles(p);
}

void CGraphCtrl::paintEvent(QPaintEvent* event) {
    if (!band_ || !memDC || memDC->size() != size()) return ::CGraphCtrl::paintEvent(event);
    // Dragging repaints nothing: the cached picture with the band over it.
    QPainter p(this);
    p.drawImage(0, 0, *memDC);
    p.setPen(QPen(Color(0x800000), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(dragStart, bandEnd_).normalized());
}

void CGraphCtrl::SetCursorId(int id) {
    cursorId_ = id;
    setCursor(GraphCursor(id));
}

void CGraphCtrl::SetMode(int mode) {
    if (mode != mouseMode) {
        pointSelected = 0;
        leftDown = 0;
    }
    mouseMode = mode;
    update();
    SetCursorId(mode == 1 ? 180 : mode == 2 ? 179 : 191);
}

void CGraphCtrl::Pick(int index, CDataPointArray* s) {
    // The owner hears of the pick before the selection is recorded.
    tn::ui::SendToOwner(this, MSG_GRAPH_PICK, index, reinterpret_cast<intptr_t>(s));
    pointSelected = 1;
    selectedIndex = index;
    selectedSeries = s;
    update();
}

int CGraphCtrl::SelectPointAtX(float x) {
    for (CDataPointArray* s : series) {
        const int n = s ? std::min<int>(s->count, int(s->points.size())) : 0;
        for (int i = 0; i < n; ++i)
            if (s->points[size_t(i)].x == x) {
                Pick(i, s);
                return 1;
            }
    }
    return 0;
}

void CGraphCtrl::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::MiddleButton) {
        if (mouseMode != 2) {
            pointSelected = 0;
            leftDown = 0;
            mouseMode = 2;
        }
        update();
        SetCursorId(179);
        middleDown = 1;
        lastMouse = at;
        return;
    }
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    leftDown = 1;
    dragStart = lastMouse = at;
    if (mouseMode == 0) {
        for (CDataPointArray* s : series) {
            if (!s) continue;
            const int hit = HitTest(*s, at);
            if (hit >= 0) {
                Pick(hit, s);
                break;
            }
        }
    } else if (mouseMode == 1 && (!memDC || memDC->size() != size())) {
        PrintToImage(); // the picture the band is drawn over
    }
}

void CGraphCtrl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (!plotRect.contains(at)) return;
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    Readout(at);
    if (mouseMode == 2 && (leftDown || middleDown)) {
        const float dx = float(at.x() - lastMouse.x()), dy = float(at.y() - lastMouse.y());
        xMin -= dx * xPerPixel, xMax -= dx * xPerPixel;
        yMin += dy * yPerPixel, yMax += dy * yPerPixel;
        update();
    } else if (mouseMode == 1 && leftDown) {
        band_ = true;
        bandEnd_ = at;
        update();
    }
    lastMouse = at;
}

void CGraphCtrl::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::MiddleButton) {
        if (mouseMode != 0) {
            pointSelected = 0;
            leftDown = 0;
            mouseMode = 0;
        }
        update();
        SetCursorId(191);
        middleDown = 0;
        return;
    }
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    leftDown = 0;
    band_ = false;
    if (mouseMode == 1 && std::abs(at.x() - dragStart.x()) > 10 && std::abs(at.y() - dragStart.y()) > 10) {
        const float W = float(plotRect.right() - plotRect.left()), H = float(plotRect.bottom() - plotRect.top());
        const float rx = xMax - xMin, ry = yMax - yMin;
        const float sx = float(std::min(at.x(), dragStart.x())), lx = float(std::max(at.x(), dragStart.x()));
        const float sy = float(std::min(at.y(), dragStart.y())), ly = float(std::max(at.y(), dragStart.y()));
        const float nx0 = (sx - float(plotRect.left())) * rx / W + xMin;
        const float nx1 = (lx - float(plotRect.left())) * rx / W + xMin;
        const float ny0 = (float(plotRect.bottom()) - ly) * ry / H + yMin;
        const float ny1 = (float(plotRect.bottom()) - sy) * ry / H + yMin;
        if (nx0 != nx1 && ny0 != ny1) {
            xMin = nx0, xMax = nx1, yMin = ny0, yMax = ny1;
            CalcTicks();
        }
    }
    if (mouseMode != 0) {
        pointSelected = 0;
        leftDown = 0;
        mouseMode = 0;
    }
    update();
    SetCursorId(191);
}

void CGraphCtrl::wheelEvent(QWheelEvent* event) {
    const double rx = double(xMax) - double(xMin), ry = double(yMax) - double(yMin);
    const int delta = event->angleDelta().y();
    if (delta <= 0) {
        if (!(rx > 1e-5 || ry > 1e-5)) return;
        xMax = float(xMax - 0.1 * rx), xMin = float(xMin + 0.1 * rx);
        yMin = float(yMin + 0.1 * ry), yMax = float(yMax - 0.1 * ry);
    } else {
        if (!(rx < 2.0 * (double(dataXMax) - double(dataXMin)) || ry < 2.0 * (double(dataYMax) - double(dataYMin))))
            return;
        xMax = float(xMax + 0.1 * rx), xMin = float(xMin - 0.1 * rx);
        yMin = float(yMin - 0.1 * ry), yMax = float(yMax + 0.1 * ry);
    }
    CalcTicks();
    update();
}

void CGraphCtrl::keyReleaseEvent(QKeyEvent* event) {
    // Acted on whatever the scan code: the original test of its bit 3 held C and S back.
    switch (event->key()) {
    case Qt::Key_R:
        AddMargins();
        pointSelected = 0;
        CalcTicks();
        update();
        break;
    case Qt::Key_C:
        SetMode(1);
        break;
    case Qt::Key_S:
        SetMode(0);
        break;
    default:
        break;
    }
    QWidget::keyReleaseEvent(event);
}

} // namespace tn::view
