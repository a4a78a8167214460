// XML helpers of the condition file: typed attributes and the TABLE element bodies.
//
// A TABLE element holds one CDATA section: a header line, then one row per line, every line
// ended by "\n":
//   <TABLE TYPE="XY_PAIR"><![CDATA[|      XI         YI      |
//   0.000000E+00 2.500000E+01
//   1.000000E+01 6.800000E+02
//   ]]></TABLE>
// Reading drops the text up to the first "\n" after the first character (the header), cuts
// the rest at "\n", skips empty lines and ignores text after the last "\n". A pair row is
// two numbers separated by white space (a missing second number reads 0); a list row is one
// number. Exponents of any width and either case of E are accepted.
#pragma once

#include "common/math/vecmath.h"

#include <string>
#include <string_view>
#include <vector>

class CElem;

void XmlSetWStringAttr(CElem* elem, std::string_view name, std::string_view value);
void XmlElem_AppendFloat(CElem* elem, std::string_view name, float value);

// Appends the rows of a TABLE element's first CDATA section to `out`; an element of another
// name, or one without CDATA, leaves `out` unchanged. The TYPE attribute is not checked.
void XmlNode_ReadTable(const CElem* elem, std::vector<Float2>& out);
// The same for a one-column LIST table.
void XmlNode_ReadList(const CElem* elem, std::vector<float>& out);

// The body rule on its own (rows of a CDATA text).
void ReadTableBodyPairs(std::string_view body, std::vector<Float2>& out);
void ReadTableBodyList(std::string_view body, std::vector<float>& out);
