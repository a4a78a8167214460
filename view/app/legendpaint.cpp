#include "view/app/legendpaint.h"

#include "view/document/legend.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tn::view {

void PaintLegend(QPainter& p, const CLegend& legend, QSize size, const QColor& text) {
    const int H = size.height();
    const CRect r = legend.LegendRect(H);
    const int h = r.bottom - r.top;
    if (h <= 0 || r.right <= r.left) return;
    // Texture coordinate of a row (window y from the top) and its texel, as the GL bar maps it.
    const float sTop = legend.m_fTexUpper * 0.999f, sBottom = legend.m_fTexLower * 1.001f;
    for (int y = r.top; y < r.bottom; ++y) {
        const float t = (float(y) + 0.5f - float(r.top)) / float(h);
        const float s = sTop + (sBottom - sTop) * t;
        const int texel = std::clamp(int(std::floor(s * float(CLegend::kTexels))), 0, CLegend::kTexels - 1);
        const uint8_t* c = legend.ColorTable() + 4 * texel;
        p.setPen(QColor(c[0], c[1], c[2]));
        p.drawLine(r.left, y, r.right - 1, y);
    }
    if (legend.m_bBanded == 1) {
        p.setPen(Qt::black);
        float previous = 0.0f;
        for (int i = 0; i < h; ++i) {
            const float band = legend.BandedPosition(float(i + 1) / float(h));
            if (i == 0 || band != previous) p.drawLine(r.left, r.top + i, r.right - 1, r.top + i);
            previous = band;
        }
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.left + 1, r.top, r.right - r.left - 1, h);
    }
    const QFontMetrics fm(p.font());
    const std::vector<std::string> texts = legend.LabelTexts();
    std::vector<float> widths;
    for (const std::string& t : texts)
        widths.push_back(float(fm.horizontalAdvance(QString::fromStdString(t))));
    p.setPen(text);
    for (const LegendLabel& l : legend.LayoutLabels(H, widths, float(fm.ascent())))
        p.drawText(QPointF(l.x, float(H) - l.y), QString::fromStdString(l.text));
}

} // namespace tn::view
