// The legend drawn with QPainter over a result window: the same bar, band lines and labels
// as the legend's GL drawing, for views that paint without OpenGL.
#pragma once

#include <QColor>
#include <QSize>

class QPainter;

namespace tn::view {

class CLegend;

// The bar from the legend's colour table between its texture bounds, band lines and outline
// when banded, and the labels laid out as the GL legend lays them out, in `text`.
void PaintLegend(QPainter& painter, const CLegend& legend, QSize size, const QColor& text);

} // namespace tn::view
