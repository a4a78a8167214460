// What the thermal set-up pages (heat transfer, contacts, initial and domain conditions)
// share: the active project's set-up data, their multi-selection lists and the curve editor
// of a table.
#pragma once

#include "common/math/vecmath.h"

#include <vector>

class CPrepData;
class CTQGeomDoc;
class QWidget;

namespace tn::ui {
class ListCtrl;
}

namespace tn::setup {

// The active project (ActiveProject, modeless.h) and its set-up data; null without either.
CTQGeomDoc* ThermalActiveDoc();
CPrepData* ThermalActivePrep();
// A report list with full-row, extended (or, without `multi`, no) selection.
tn::ui::ListCtrl* MakeThermalList(bool multi);
// The selected rows in ascending order.
std::vector<int> SelectedListRows(tn::ui::ListCtrl* list);
// The curve editor over `dependency` for `quantity`, starting from `points` (model units);
// true with the edited points after OK.
bool EditCurveTable(QWidget* parent, int dependency, int quantity, std::vector<Float2>& points);

} // namespace tn::setup
