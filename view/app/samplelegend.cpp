#include "view/app/samplelegend.h"

#include <QPainter>

namespace tn::view {

CSampleLegendCtrl::CSampleLegendCtrl(QWidget* parent) : QWidget(parent), formula_(new CFormulaLinear) {
    legend_.m_fMinimum = 0.0f;
    legend_.BuildColorTexture();
    legend_.m_fMaximum = 1.0f;
    legend_.BuildColorTexture();
    legend_.m_nDivisions = 10;
    legend_.BuildColorTexture();
    setMinimumSize(40, 12);
}

CSampleLegendCtrl::~CSampleLegendCtrl() = default;

void CSampleLegendCtrl::SetFormula(const CFormula* formula) {
    formula_.reset(formula ? formula->Clone() : new CFormulaLinear);
    update();
}

void CSampleLegendCtrl::Rebuild() {
    legend_.BuildColorTexture();
    update();
}

COLORREF CSampleLegendCtrl::ColorAtColumn(int x, bool banded) const {
    const int w = std::max(1, width());
    const float t = float(x) / float(w);
    if (t < legend_.m_fMinimum) return legend_.m_colBelow;
    if (t > legend_.m_fMaximum) return legend_.m_colAbove;
    return legend_.ColorAt(t, legend_.m_fMaximum, legend_.m_fMinimum, banded ? 1 : 0, formula_.get());
}

void CSampleLegendCtrl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int w = width(), h = height();
    const int split = int(0.7 * h);
    for (int x = 0; x <= w; ++x) {
        for (int band = 0; band < 2; ++band) {
            const COLORREF c = ColorAtColumn(x, band == 1);
            p.setPen(QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
            if (band == 0)
                p.drawLine(x, 0, x, split - 1);
            else
                p.drawLine(x, split, x, h - 1);
        }
    }
}

} // namespace tn::view
