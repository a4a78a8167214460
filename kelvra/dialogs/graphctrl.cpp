#include "kelvra/dialogs/graphctrl.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kelvra {

namespace {
const QColor kTeal(0, 128, 128);
const QColor kGrey(128, 128, 128);
} // namespace

CGraphCtrl::CGraphCtrl(QWidget* parent) : QWidget(parent) {
    FindDataBounds();
    FitRanges();
}

float CGraphCtrl::CalcTickStep(float maximum, float minimum) {
    const double r = (double(maximum) - minimum) * 0.2;
    if (!(r > 0) || !std::isfinite(r)) return 1; // an axis without extent still gets a grid
    int n = int(std::log10(r));
    if (r < 1) n -= 1;
    const double p = n >= 0 ? std::pow(10.0, n) : 1.0 / std::pow(10.0, -n);
    int m = int(r / p);
    if (m == 3 || m == 4) m = 2;
    if (m > 5) m = 5;
    if (m < 1) m = 1;
    return float(p * m);
}

std::vector<float> CGraphCtrl::TickValues(float lo, float hi, float s) {
    std::vector<float> ticks;
    if (!(s > 0) || !std::isfinite(lo) || !std::isfinite(hi)) return ticks;
    const double first = std::trunc(double(lo) / s) + (lo > 0 ? 1 : 0);
    const double end = std::trunc(double(hi) / s) + (hi > 0 ? 1 : 0);
    for (double i = first; i < end && ticks.size() < 1000; ++i)
        ticks.push_back(float(i * s));
    return ticks;
}

QString CGraphCtrl::TickLabel(float value, float step) {
    char text[64];
    std::snprintf(text, sizeof text, step < 0.0001f || step > 10000.0f ? "%4.4e" : "%g", double(value));
    return QString::fromLatin1(text);
}

void CGraphCtrl::FindDataBounds() {
    if (points.empty()) {
        dataMaxX = dataMaxY = 10;
        dataMinX = dataMinY = 0;
        return;
    }
    dataMinX = dataMaxX = points[0].x;
    dataMinY = dataMaxY = points[0].y;
    for (const CurvePoint& p : points) {
        dataMinX = std::min(dataMinX, p.x);
        dataMaxX = std::max(dataMaxX, p.x);
        dataMinY = std::min(dataMinY, p.y);
        dataMaxY = std::max(dataMaxY, p.y);
    }
}

void CGraphCtrl::FitRanges() {
    const auto fit = [this](float lo, float hi, float& rlo, float& rhi) {
        if (points.size() >= 2 && hi > lo) {
            rlo = 1.1f * lo - 0.1f * hi;
            rhi = 1.1f * hi - 0.1f * lo;
        } else {
            // One point, or no extent on this axis: a small range around the value.
            const float pad = points.size() >= 2 ? std::max(0.1f, std::fabs(lo) * 0.1f) : 0.1f;
            rlo = lo - pad;
            rhi = hi + pad;
        }
    };
    fit(dataMinX, dataMaxX, rangeMinX, rangeMaxX);
    fit(dataMinY, dataMaxY, rangeMinY, rangeMaxY);
    tickStepX = CalcTickStep(rangeMaxX, rangeMinX);
    tickStepY = CalcTickStep(rangeMaxY, rangeMinY);
}

int CGraphCtrl::px(float x) const {
    return int(float(plotRect.left()) +
               (x - rangeMinX) * float(plotRect.right() - plotRect.left()) / (rangeMaxX - rangeMinX));
}

int CGraphCtrl::py(float y) const {
    return int(float(plotRect.bottom()) -
               (y - rangeMinY) * float(plotRect.bottom() - plotRect.top()) / (rangeMaxY - rangeMinY));
}

void CGraphCtrl::CalcRects() {
    clientRect = rect();
    plotRect = QRect(QPoint(clientRect.left() + kLeft, clientRect.top() + kTop),
                     QPoint(clientRect.right() - kRight, clientRect.bottom() - kBottom));
    xTitleRect = QRect(QPoint(plotRect.left(), plotRect.bottom()), QPoint(plotRect.right(), clientRect.bottom() - 2));
    yTitleRect = QRect(QPoint(clientRect.left() + 2, plotRect.top()), QPoint(plotRect.left(), plotRect.bottom()));
}

QImage CGraphCtrl::Render() {
    if (image_.size() != size()) {
        image_ = QImage(size(), QImage::Format_RGB32);
        CalcRects();
    }
    image_.fill(Qt::white);
    QPainter g(&image_);
    g.fillRect(plotRect, Qt::white);
    g.setPen(QPen(kGrey, 1, Qt::DotLine));
    for (float x : TickValues(rangeMinX, rangeMaxX, tickStepX))
        g.drawLine(px(x), plotRect.bottom(), px(x), plotRect.top());
    for (float y : TickValues(rangeMinY, rangeMaxY, tickStepY))
        g.drawLine(plotRect.left(), py(y), plotRect.right(), py(y));
    if (points.size() >= 2) {
        g.setPen(QPen(kTeal, kLineWidth, Qt::SolidLine));
        for (std::size_t k = 1; k < points.size(); ++k)
            g.drawLine(px(points[k - 1].x), py(points[k - 1].y), px(points[k].x), py(points[k].y));
    }
    if (points.size() == 1 || (!points.empty() && showSymbols == 1)) {
        g.setPen(QPen(kTeal, 1));
        g.setBrush(kTeal);
        for (const CurvePoint& p : points)
            g.drawRect(px(p.x) - kSymbolHalfSize, py(p.y) - kSymbolHalfSize, 2 * kSymbolHalfSize,
                       2 * kSymbolHalfSize);
        g.setBrush(Qt::NoBrush);
    }
    // The margins hide whatever the curve drew outside the plot; then the frame.
    const QRect c = clientRect;
    g.fillRect(QRect(QPoint(c.left(), c.top()), QPoint(c.right(), plotRect.top() - 1)), Qt::white);
    g.fillRect(QRect(QPoint(c.left(), plotRect.top()), QPoint(plotRect.left() - 1, plotRect.bottom())), Qt::white);
    g.fillRect(QRect(QPoint(plotRect.right() + 1, plotRect.top()), QPoint(c.right(), plotRect.bottom())), Qt::white);
    g.fillRect(QRect(QPoint(c.left(), plotRect.bottom() + 1), QPoint(c.right(), c.bottom())), Qt::white);
    g.setPen(QPen(Qt::black, 2));
    g.drawRect(plotRect);
    QFont tick = font();
    tick.setPixelSize(12);
    g.setFont(tick);
    g.setPen(Qt::black);
    for (float x : TickValues(rangeMinX, rangeMaxX, tickStepX))
        g.drawText(QRect(px(x) - 60, plotRect.bottom() + 5, 120, 16), Qt::AlignHCenter | Qt::AlignTop,
                   TickLabel(x, tickStepX));
    for (float y : TickValues(rangeMinY, rangeMaxY, tickStepY)) {
        const QString text = TickLabel(y, tickStepY);
        const int e = text.indexOf('e');
        const QRect above(plotRect.left() - 5 - 200, py(y) - 8, 200, 14);
        if (e >= 0) {
            g.drawText(above, Qt::AlignRight | Qt::AlignTop, text.left(e));
            g.drawText(above.translated(0, 12), Qt::AlignRight | Qt::AlignTop, text.mid(e));
        } else {
            g.drawText(above, Qt::AlignRight | Qt::AlignTop, text);
        }
    }
    QFont title = font();
    title.setPixelSize(14);
    title.setWeight(QFont::Bold);
    g.setFont(title);
    g.drawText(xTitleRect, Qt::AlignHCenter | Qt::AlignBottom, xTitle);
    g.save();
    g.translate(yTitleRect.left(), yTitleRect.center().y());
    g.rotate(-90);
    g.drawText(QRect(-yTitleRect.height() / 2, 0, yTitleRect.height(), 18), Qt::AlignHCenter | Qt::AlignTop, yTitle);
    g.restore();
    return image_;
}

void CGraphCtrl::paintEvent(QPaintEvent*) {
    const QImage picture = Render();
    QPainter(this).drawImage(0, 0, picture);
}

} // namespace kelvra
