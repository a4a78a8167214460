// Values the condition readers take from the XML companion (".pxm"): typed attributes, the
// rows of TABLE elements, property elements (a constant or a table of points), dependency
// names and the conversion of SI values to the solver's CGS-calorie units.
//
// A TABLE element holds a column-header line, then one row per line:
//
//     <TABLE TYPE="XY_PAIR">|  XI  |  YI  |
//     100 2
//     200 3
//     </TABLE>
//
// Only line feeds end rows; the header line and text after the last line feed are not
// read; a row that does not parse repeats the previous row's values (0 for the first).
//
// A property element: DEPENDENCY names the abscissa ("TIME", "FILLING", "SOLIDIFICATION",
// "TEMPERATURE", "ANGLE", "CYCLE", "DISPLACEMENT", "SENSOR"); without it CONST decides
// (false: a temperature table; true or absent: the constant VALUE).
//
// Failure contract: an absent attribute is never an error (the typed readers return false
// and leave the output alone). A present value that does not convert to the wanted kind
// throws InputError naming the element and the attribute.
#pragma once

#include "compute/input/propertytable.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CElem;

namespace tn::compute {

class InfoLog;

bool GetIntAttribute(const CElem* elem, const char* name, int32_t* out);
bool GetFloatAttribute(const CElem* elem, const char* name, float* out);
// True is any value that converts to a non-zero number or to the text "true" (any case).
bool GetBoolAttribute(const CElem* elem, const char* name, bool* out);
float GetFloatValue(const CElem* elem, const char* name); // 0 when absent
std::string GetTextAttribute(const CElem* elem, const char* name); // empty when absent
// Three floats from the value's text ("1.5 2.5 3.5").
bool GetVectorAttribute(const CElem* elem, const char* name, float out[3]);

// "TIME" 0, "FILLING" 1, "SOLIDIFICATION" 2, "TEMPERATURE" 3, "ANGLE" 4, "CYCLE" 5,
// "DISPLACEMENT" 6, "SENSOR" 7; anything else −1 (a constant). Compared exactly.
int DependencyCode(std::string_view text);
// SI to solver units by the model's quantity id (11 heat-transfer coefficient ÷ 41870 ...).
float ConvertToSolverUnits(int quantity, float value);

// Rows of a TABLE element appended to `out`; an element of another name adds nothing.
void ReadTableInts(const CElem* table, std::vector<int32_t>& out);
void ReadTableFloats(const CElem* table, std::vector<float>& out);
void ReadTableIntPairs(const CElem* table, std::vector<std::pair<int32_t, int32_t>>& out);
void ReadTableFloatPairs(const CElem* table, std::vector<std::pair<float, float>>& out);

// A property element into `table` with the guard points (x[0] = −273, x[n+1] = 1e10);
// abscissae of dependencies 1 and 2 are percentages in the file and fractions here.
void ReadXmlPropertyTable(const CElem* property, PropertyTable& table);
// Fills the guards of points 1..n already stored in x and y (n + 2 entries).
void SetTableGuards(PropertyTable& table, float lowBound);

// The two echo lines of a table: abscissae (× 100 for dependencies 1 and 2), then values.
void EchoStageTable(InfoLog* log, const PropertyTable& table);

}  // namespace tn::compute
