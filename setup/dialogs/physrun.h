// How the optional-physics pages run the modal dialogs they open (the curve editor, the
// pouring-time dialog, the pick lists, the property dialogs): DoModal, unless a test or a
// script installed a runner that drives the dialog and returns its result.
#pragma once

#include <functional>

#include "common/math/vecmath.h"

#include <vector>

class CPrepData;
class CPrepEntity;
class CProperty;

namespace tn::ui {
class Dialog;
class CPropertySheet;
} // namespace tn::ui

namespace tn::setup {

std::function<int(tn::ui::Dialog&)>& PhysDialogRunner();
// The runner's result, or DoModal's.
int RunPhysDialog(tn::ui::Dialog& dialog);
// The same for the property sheets they open.
std::function<int(tn::ui::CPropertySheet&)>& PhysSheetRunner();
int RunPhysSheet(tn::ui::CPropertySheet& sheet);

// A property's (x, y) pairs (values that are no pair left out), and the property made a
// table of `points`.
std::vector<Float2> PropertyPoints(const CProperty& property);
void SetPropertyPoints(CProperty& property, const std::vector<Float2>& points);

// The first simulation entity of kind CAST (its material is the casting material), or null.
CPrepEntity* FirstCastEntity(const CPrepData& prep);

} // namespace tn::setup
