// CGraphCtrl: the property graph window's plot of one curve over temperature: dotted grid,
// tick labels, two axis titles, a square at every point on request. The picture is drawn
// whole into an image kept for the control's life and put on the screen in one piece.
#pragma once

#include "kelvra/module/kelvramod.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <vector>

namespace kelvra {

class CGraphCtrl : public QWidget {
public:
    explicit CGraphCtrl(QWidget* parent = nullptr);

    // The grid spacing for a range: 1, 2 or 5 times a power of ten near a fifth of it.
    static float CalcTickStep(float maximum, float minimum);
    // The tick values of [lo, hi] with step s.
    static std::vector<float> TickValues(float lo, float hi, float s);
    // A tick label: "%4.4e" for steps below 1e-4 or above 1e4, else "%g".
    static QString TickLabel(float value, float step);

    void FindDataBounds();
    void FitRanges();
    // The whole picture at the control's size (also what the screen shows).
    QImage Render();

    std::vector<CurvePoint> points;
    QString xTitle, yTitle;
    int showSymbols = 0;
    float tickStepX = 0, tickStepY = 0;
    float rangeMaxX = 0, rangeMaxY = 0, rangeMinX = 0, rangeMinY = 0;
    float dataMinX = 0, dataMinY = 0, dataMaxX = 10, dataMaxY = 10;
    QRect plotRect, clientRect, xTitleRect, yTitleRect;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int px(float x) const;
    int py(float y) const;
    void CalcRects();

    QImage image_;
    static constexpr int kLeft = 55, kTop = 10, kRight = 10, kBottom = 35;
    static constexpr int kSymbolHalfSize = 3;
    static constexpr int kLineWidth = 1;
};

} // namespace kelvra
