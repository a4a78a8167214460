// Reordering of list rows by "Top", "Up", "Down" and "Bottom", shared by the record list and
// state batch dialogs. Relative order within the selected rows and within the unselected rows
// is always kept.
//   Top     selected rows first, then the others
//   Up      each selected row or block moves above the nearest unselected row above it;
//           selected rows at the top (or in a block that starts there) stay
//   Down    the mirror of Up from the bottom
//   Bottom  unselected rows first, then the selected ones
#pragma once

#include <vector>

namespace tn::view {

enum class RowMove { Top, Up, Down, Bottom };

// The new order: element k is the old index of the row that ends at position k.
std::vector<int> MoveRows(const std::vector<bool>& selected, RowMove move);

} // namespace tn::view
