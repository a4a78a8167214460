// The preview of a colour map in the contour dialogs: a continuous strip over a banded strip,
// coloured through a legend of its own (range 0 to 1, 10 divisions) with a curve formula the
// control holds.
#pragma once

#include "view/document/legend.h"

#include <QWidget>

#include <memory>

namespace tn::view {

class CSampleLegendCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CSampleLegendCtrl(QWidget* parent = nullptr);
    ~CSampleLegendCtrl() override;

    // Holds a copy of `formula` (the old one goes) and repaints; null holds the linear curve.
    void SetFormula(const CFormula* formula);
    const CFormula* Formula() const { return formula_.get(); }
    // The map, banding and divisions are set on the legend itself, then Rebuild.
    CLegend& Legend() { return legend_; }
    void Rebuild();

    // The colour painted at column x of the upper (continuous) or lower (banded) strip.
    COLORREF ColorAtColumn(int x, bool banded) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CLegend legend_;
    std::unique_ptr<CFormula> formula_;
};

} // namespace tn::view
