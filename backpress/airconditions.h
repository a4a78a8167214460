// The air conditions of a run from the condition XML file (<project>.xml): the outlets the
// trapped air vents through and the parting-line gap of the die.
//
// | element / attribute                  | meaning                                   | default  |
// |--------------------------------------|-------------------------------------------|----------|
// | TARNOVALIS                           | root; any other root is not read          |          |
// | AUTO_REPORT (the last of the root's) | holds the elements below                  |          |
// | OUTLET ID                            | 1 to 16; others are ignored               | 1        |
// | OUTLET TYPE                          | ATMOSPHERE, PREDEFINED_PRESSURE: pressure | vents at |
// |                                      | from the table; anything else: 1013250    | 1013250  |
// | OUTLET DIRECTION                     | -X +X -Y +Y -Z +Z                         | -X       |
// | OUTLET RANGE_BEGIN2I, RANGE_END2I    | "%d %d" in-plane face range as the        | 0 0      |
// |                                      | pre-processor writes it: first cell + 1,  |          |
// |                                      | exclusive upper end + 1                   |          |
// | OUTLET/PROPERTY (the last one)       | VALUE: one point (0, VALUE); DEPENDENCY:  |          |
// |                                      | the first child's table text, one         |          |
// |                                      | "time pressure" point a line              |          |
// | PARTING_LINE ENABLE                  | exactly "TRUE" switches the vent on       | off      |
// | PARTING_LINE GAP_THICKNESS           | gap width (as the mesh: mm)               | 0.01     |
// Example:
//   <TARNOVALIS><AUTO_REPORT VERSION="1">
//     <OUTLET ID="1" NAME="vent" TYPE="PREDEFINED_PRESSURE" DIRECTION="+Z"
//             RANGE_BEGIN2I="3 4" RANGE_END2I="6 8">
//       <PROPERTY ID="18" NAME="Pressure" VALUE="0" DEPENDENCY="TIME">
//         <TABLE TYPE="XY_PAIR"><![CDATA[|      XI         YI      |
//   0.000000E+00 1.013250E+06
//   1.000000E+00 2.026500E+06
//   ]]></TABLE></PROPERTY></OUTLET>
//     <PARTING_LINE ENABLE="TRUE" GAP_THICKNESS="0.02"/>
//   </AUTO_REPORT></TARNOVALIS>
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tn::air {

class CIsoCellSearch;

// One PROPERTY element while it is read.
struct CProperty {
    std::string name;
    int32_t id = 0;
    std::vector<std::pair<float, float>> values;
};

// Table text of a TABLE element: after leading line feeds, every piece up to and including a
// line feed gives one point from its two leading numbers (C locale); a piece without two
// numbers repeats the previous point ((0, 0) for the first), so a header line reads as (0, 0).
// A last piece without a line feed is not read.
std::vector<std::pair<float, float>> ParseTableText(const std::string& text);

// Reads the conditions into the search's outlet records and parting settings and labels the
// outlets' margin cells. Every problem is a line in `notes`. False when the file is missing,
// cannot be parsed or is no condition file: the outlets then stay closed and the parting vent
// off, which gives the result of another set-up (the program refuses that unless asked for
// the defaults). Problems inside a readable file are notes only.
// `saveStamp` receives the root's SAVE_STAMP (empty when it has none).
bool ReadAirConditions(const std::string& path, CIsoCellSearch& search, std::vector<std::string>& notes,
                       std::string* saveStamp = nullptr);

} // namespace tn::air
