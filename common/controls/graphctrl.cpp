#include "common/controls/graphctrl.h"

#include "platform/base/numfmt.h"
#include "platform/ui/dialog.h"
#include "platform/ui/fonts.h"
#include "platform/ui/ownermsg.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <new>

QColor CGraphCtrl::Color(COLORREF c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

std::pair<int, int> CGraphCtrl::TickRange(float minimum, float maximum, float step) {
    if (!(step > 0) || !std::isfinite(minimum / step) || !std::isfinite(maximum / step)) return {0, 0};
    int first = int(minimum / step) + (minimum > 0 ? 1 : 0);
    int last = int(maximum / step) + (maximum > 0 ? 1 : 0);
    // A degenerate zoom could ask for millions of lines; a plot never shows more than a few dozen.
    if (last - first > 1000) last = first + 1000;
    return {first, last};
}

QString CGraphCtrl::AxisNumber(float value, float majorStep) {
    const char* fmt = (majorStep < 1e-4f || majorStep > 100000.0f) ? "%7.4e" : "%g";
    return QString::fromStdString(tn::FormatC(fmt, double(value)));
}

void CDataPointArray::SetSize(int n) {
    points.clear();
    count = 0;
    if (n <= 0) return;
    try {
        points.assign(size_t(n), CDataPoint{});
        count = n;
    } catch (const std::bad_alloc&) {
        points.clear();
    }
}

CGraphCtrl::CGraphCtrl(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    CalcTicks();
}

CGraphCtrl::~CGraphCtrl() = default;

void CGraphCtrl::TickSteps(float minimum, float maximum, float& major, float& minor) {
    float r = (maximum - minimum) / 5.0f;
    if (!(r > 0) || !std::isfinite(r)) {
        // An empty range (fitting never makes one): any positive step serves.
        major = 1.0f;
        minor = 0.5f;
        return;
    }
    int e = int(std::log10(r));
    if (r < 1.0f) e -= 1;
    float scale = float(std::pow(10.0, e));
    int d = int(r / scale);
    int multiplier = d == 1 || d == 2 || d == 5 ? d : d == 3 || d == 4 ? 2 : d >= 6 ? 5 : 1;
    major = scale * float(multiplier);
    minor = major / 2.0f;
}

void CGraphCtrl::CalcTicks() {
    TickSteps(xMin, xMax, xMajorStep, xMinorStep);
    TickSteps(yMin, yMax, yMajorStep, yMinorStep);
}

void CGraphCtrl::CalcPlotRect() {
    clientRect = rect();
    plotRect = QRect(QPoint(clientRect.left() + marginLeft, clientRect.top() + marginTop),
                     QPoint(clientRect.right() - marginRight, clientRect.bottom() - marginBottom));
}

void CGraphCtrl::FitRanges() {
    float x0 = 1e20f, x1 = -1e20f, y0 = 1e20f, y1 = -1e20f;
    bool any = false;
    for (const CDataPointArray* s : series) {
        if (!s) continue;
        int n = std::min<int>(s->count, int(s->points.size()));
        for (int i = 0; i < n; ++i) {
            const CDataPoint& p = s->points[size_t(i)];
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
            any = true;
        }
    }
    if (any) {
        if (x1 == x0) x0 -= 3, x1 += 3;
        if (y1 == y0) y0 -= 3, y1 += 3;
        dataXMin = x0, dataXMax = x1, dataYMin = y0, dataYMax = y1;
    }
    AddMargins();
}

void CGraphCtrl::AddMargins() {
    pointSelected = 0;
    float wx = (dataXMax - dataXMin) * 0.1f, wy = (dataYMax - dataYMin) * 0.1f;
    xMin = dataXMin - wx;
    xMax = dataXMax + wx;
    yMin = dataYMin - wy;
    yMax = dataYMax + wy;
    CalcTicks();
    update();
}

void CGraphCtrl::Redraw() {
    QSize size = this->size().expandedTo(QSize(1, 1));
    memDC = std::make_unique<QImage>(size, QImage::Format_RGB32);
    memDC->fill(Qt::white);
}

int CGraphCtrl::X(float x) const {
    return int((x - xMin) * float(plotRect.right() - plotRect.left()) / (xMax - xMin) +
               float(plotRect.left()));
}

int CGraphCtrl::Y(float y) const {
    return int(float(plotRect.bottom()) -
               (y - yMin) * float(plotRect.bottom() - plotRect.top()) / (yMax - yMin));
}

void CGraphCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Redraw();
    CalcPlotRect();
    update();
}

void CGraphCtrl::ClearPlotArea(QPainter& p) {
    p.fillRect(plotRect, Qt::white);
}

void CGraphCtrl::DrawGrid(QPainter& p) {
    const int left = plotRect.left(), right = plotRect.right(), top = plotRect.top(),
              bottom = plotRect.bottom();
    // Grid on the major steps, ticks on the minor steps.
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1, Qt::DotLine));
    for (auto [i, end] = TickRange(xMin, xMax, xMajorStep); i < end; ++i) {
        int x = X(float(i) * xMajorStep);
        p.drawLine(x, bottom, x, top);
    }
    for (auto [i, end] = TickRange(yMin, yMax, yMajorStep); i < end; ++i) {
        int y = Y(float(i) * yMajorStep);
        p.drawLine(left, y, right, y);
    }
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    for (auto [i, end] = TickRange(xMin, xMax, xMinorStep); i < end; ++i) {
        int x = X(float(i) * xMinorStep);
        p.drawLine(x, bottom, x, bottom - tickLength);
    }
    for (auto [i, end] = TickRange(yMin, yMax, yMinorStep); i < end; ++i) {
        int y = Y(float(i) * yMinorStep);
        p.drawLine(left, y, left + tickLength, y);
    }
}

void CGraphCtrl::DrawMargins(QPainter& p) {
    // Margins white (curves continued past the plot are cut there), then the frame.
    const int left = plotRect.left(), right = plotRect.right(), top = plotRect.top(),
              bottom = plotRect.bottom();
    const QRect c = clientRect;
    p.fillRect(QRect(c.left(), c.top(), c.width(), top - c.top()), Qt::white);
    p.fillRect(QRect(c.left(), bottom + 1, c.width(), c.bottom() - bottom), Qt::white);
    p.fillRect(QRect(c.left(), top, left - c.left(), bottom - top + 1), Qt::white);
    p.fillRect(QRect(right + 1, top, c.right() - right, bottom - top + 1), Qt::white);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plotRect);
}

void CGraphCtrl::DrawLabels(QPainter& p) {
    const int left = plotRect.left(), bottom = plotRect.bottom();
    p.setFont(tn::ui::CellHeightFont(12));
    p.setPen(Qt::black);
    for (auto [i, end] = TickRange(xMin, xMax, xMajorStep); i < end; ++i) {
        float v = float(i) * xMajorStep;
        p.drawText(QRect(X(v) - 100, bottom + 5, 200, 40), Qt::AlignHCenter | Qt::AlignTop,
                   AxisNumber(v, xMajorStep));
    }
    for (auto [i, end] = TickRange(yMin, yMax, yMajorStep); i < end; ++i) {
        float v = float(i) * yMajorStep;
        p.drawText(QRect(left - 10 - 200, Y(v) - 8, 200, 40), Qt::AlignRight | Qt::AlignTop,
                   AxisNumber(v, yMajorStep));
    }
}

void CGraphCtrl::DrawTitles(QPainter& p) {
    const int left = plotRect.left(), top = plotRect.top(), bottom = plotRect.bottom();
    p.setFont(tn::ui::CellHeightFont(16, 700));
    p.setPen(Qt::black);
    p.drawText(QRect(left + plotRect.width() / 2 - 500, bottom + xTitleOffset, 1000, 40),
               Qt::AlignHCenter | Qt::AlignTop, xTitle);
    p.save();
    p.translate(left - yTitleOffset, top + plotRect.height() / 2 + 20);
    p.rotate(-90);
    p.drawText(QRect(-500, 0, 1000, 40), Qt::AlignHCenter | Qt::AlignTop, yTitle);
    p.restore();
}

void CGraphCtrl::Readout(const QPoint& at) {
    if (!xReadoutId || !yReadoutId) return;
    auto* dlg = dynamic_cast<tn::ui::Dialog*>(tn::ui::OwnerOf(this));
    if (!dlg) return;
    const float l = float(plotRect.left()), r = float(plotRect.right());
    const float t = float(plotRect.top()), b = float(plotRect.bottom());
    float x = (xMax - xMin) * (float(at.x()) - l) / (r - l) + xMin;
    float y = (yMax - yMin) * (b - float(at.y())) / (b - t) + yMin;
    dlg->SetDlgItemText(xReadoutId, QString::fromStdString(tn::FormatC("%g", double(x))));
    dlg->SetDlgItemText(yReadoutId, QString::fromStdString(tn::FormatC("%g", double(y))));
    dlg->UpdateData(true);
}

void CGraphCtrl::Render(QPainter& p) {
    const int left = plotRect.left(), right = plotRect.right();
    xPerPixel = (xMax - xMin) / float(std::max(1, plotRect.width()));
    yPerPixel = (yMax - yMin) / float(std::max(1, plotRect.height()));
    ClearPlotArea(p);
    DrawGrid(p);

    for (const CDataPointArray* s : series) {
        int n = s ? std::min<int>(s->count, int(s->points.size())) : 0;
        if (n < 1) continue;
        const QColor c = Color(s->color);
        p.setPen(QPen(c, lineWidth, Qt::SolidLine));
        QPoint at =
            stopAtEnds ? QPoint(X(s->points[0].x), Y(s->points[0].y)) : QPoint(left, Y(s->points[0].y));
        for (int i = 0; i < n; ++i) {
            QPoint next(X(s->points[size_t(i)].x), Y(s->points[size_t(i)].y));
            p.drawLine(at, next);
            at = next;
        }
        if (!stopAtEnds) p.drawLine(at, QPoint(right, at.y()));
        if (showMarkers) {
            p.setPen(QPen(c, 1));
            p.setBrush(c);
            for (int i = 0; i < n; ++i) {
                int x = X(s->points[size_t(i)].x), y = Y(s->points[size_t(i)].y);
                p.drawRect(
                    QRect(QPoint(x - markerSize, y - markerSize), QPoint(x + markerSize, y + markerSize)));
            }
            p.setBrush(Qt::NoBrush);
        }
    }
    if (pointSelected && selectedSeries && selectedIndex >= 0 &&
        selectedIndex < int(selectedSeries->points.size())) {
        const CDataPoint& pt = selectedSeries->points[size_t(selectedIndex)];
        int x = X(pt.x), y = Y(pt.y);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Color(selectedColor));
        p.drawRect(QRect(QPoint(x - markerSize, y - markerSize), QPoint(x + markerSize, y + markerSize)));
        p.setBrush(Qt::NoBrush);
    }

    DrawMargins(p);
    DrawLabels(p);
    DrawTitles(p);
}

QImage CGraphCtrl::PrintToImage() {
    if (!memDC || memDC->size() != size().expandedTo(QSize(1, 1))) {
        Redraw();
        CalcPlotRect();
    }
    memDC->fill(Qt::white);
    QPainter p(memDC.get());
    Render(p);
    p.end();
    return memDC->copy();
}

void CGraphCtrl::paintEvent(QPaintEvent*) {
    QImage picture = PrintToImage();
    QPainter p(this);
    p.drawImage(0, 0, picture);
    if (!band_.isNull()) {
        p.setPen(QPen(Color(0x800000), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(band_);
    }
}

void CGraphCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    dragging = 1;
    lastMouse = dragStart = at;
    if (mouseMode == 0) {
        for (CDataPointArray* s : series) {
            int n = s ? std::min<int>(s->count, int(s->points.size())) : 0;
            for (int i = 0; i < n; ++i) {
                int x = X(s->points[size_t(i)].x), y = Y(s->points[size_t(i)].y);
                if (std::abs(at.x() - x) <= markerSize && std::abs(at.y() - y) <= markerSize) {
                    pointSelected = 1;
                    selectedIndex = i;
                    selectedSeries = s;
                    tn::ui::SendToOwner(this, MSG_GRAPH_POINT_PICKED, i, reinterpret_cast<intptr_t>(s));
                    update();
                    return QWidget::mousePressEvent(event);
                }
            }
        }
    }
    QWidget::mousePressEvent(event);
}

void CGraphCtrl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (!plotRect.contains(at)) return;
    Readout(at);
    if (dragging && mouseMode == 2) {
        xPerPixel = (xMax - xMin) / float(std::max(1, plotRect.width()));
        yPerPixel = (yMax - yMin) / float(std::max(1, plotRect.height()));
        float dx = float(at.x() - lastMouse.x()) * xPerPixel, dy = float(at.y() - lastMouse.y()) * yPerPixel;
        xMin -= dx;
        xMax -= dx;
        yMin += dy;
        yMax += dy;
        update();
    } else if (dragging && mouseMode == 1) {
        band_ = QRect(dragStart, at).normalized();
        update();
    }
    lastMouse = at;
}

void CGraphCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    bool wasDragging = dragging;
    dragging = 0;
    band_ = QRect();
    if (mouseMode != 1 || !wasDragging) return update();
    const float w = float(plotRect.width()), h = float(plotRect.height());
    const int xa = std::min(dragStart.x(), at.x()) - plotRect.left(),
              xb = std::max(dragStart.x(), at.x()) - plotRect.left();
    const int ya = plotRect.bottom() - std::max(dragStart.y(), at.y()),
              yb = plotRect.bottom() - std::min(dragStart.y(), at.y());
    if (xa == xb || ya == yb) return update();
    const float nx0 = float(xa) * (xMax - xMin) / w + xMin, nx1 = float(xb) * (xMax - xMin) / w + xMin;
    const float ny0 = float(ya) * (yMax - yMin) / h + yMin, ny1 = float(yb) * (yMax - yMin) / h + yMin;
    xMin = nx0, xMax = nx1, yMin = ny0, yMax = ny1;
    CalcTicks();
    update();
}
