// The information block of a report page ("Spec. Table", "L-Aligned", "R-Aligned"), chosen by
// the page's information page type and filled from the result project its first state names:
//   1 "Entity": Name | Type | Material Name, one row per entity of the project;
//   2 "Condition": pouring and mold temperature from the project, "%g";
//   3 "Analysis": "Flow", filling and solidification end times from the project, "%g";
//   7 "HDPC Velocity": a table without cells;
//   5, 6, 8-14: forms for the user to fill in the slide: their labels and merged ranges, and
//     empty value cells (we hold none of these values for a project).
// The project is read on its own (the open project is not touched) and only its project file:
// entity table and properties, no mesh.
#pragma once

#include "view/analysis/report/layoutpage.h"
#include "view/analysis/report/textarray.h"
#include "view/results/resultsfwd.h"

namespace tn::view {
class CProperty;
}
using tn::view::CProperty;


namespace tn::view {

// True when the page's kind produced a table. False, with the table untouched, for the kinds
// 0, 4 and outside 1-14, and when the first state or its project cannot be read.
bool FillInfoTable(CTextArray& table, const CLayoutPage& page);

// The fill alone, from a loaded project's entity table and properties (either may be null).
bool FillInfoTableFrom(CTextArray& table, int infoPageType, const CEntitySet* entities,
                       const CProperty* properties);

} // namespace tn::view
