// XML helpers of the condition file: typed attributes and the TABLE element bodies.
//
// A TABLE element holds one CDATA section: a header line, then one row per line, every line
// ended by "\n":
//   <TABLE TYPE="XY_PAIR"><![CDATA[|      XI         YI      |
//   0.000000E+00 2.500000E+01
//   1.000000E+01 6.800000E+02
//   ]]></TABLE>
// Reading drops the text up to the first "\n" after the first character (the header; all of
// the text when there is none), then takes every non-empty line. Our writers end every row with
// "\n"; a last row without it is read too, since dropping it would lose a value without a
// word. Numbers scan as "%f" does (leading blanks, any exponent width, either case of E).
//
// A row that does not scan is handled by one of two rules:
//   | rule            | readers                                          | bad row gives          |
//   | RepeatPrevious  | ParsePointLines, ParseFloatLines, ParseIntLines, | the previous row's     |
//   |                 | ReadPropertyTable*                               | value (0 for the first) |
//   | Zero            | ParsePointListText(ToList), XmlNode_ReadTable    | (0, 0)                 |
// Both rules keep a row count equal to the line count, so a bad row never shifts the rows
// after it. A pair row whose second number is missing keeps the rule's y.
#pragma once

#include "common/math/vecmath.h"

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <vector>

class CElem;
namespace tn {
class Variant;
}

void XmlSetWStringAttr(CElem* elem, std::string_view name, std::string_view value);
void XmlElem_AppendFloat(CElem* elem, std::string_view name, float value);

enum class BadRow { RepeatPrevious, Zero };

// The one line splitter of the table bodies: calls `row` for each non-empty line after the
// header, without its "\n".
void ForEachTableLine(std::string_view text, const std::function<void(std::string_view)>& row);
// Scans one number as "%f" / "%d" do: leading white space, then the longest number. Advances
// `p`; false and `v` unchanged when there is none.
bool ScanFloatC(const char*& p, const char* end, float& v);
bool ScanIntC(const char*& p, const char* end, int32_t& v);

// Line parsers; they append to `out`.
void ParsePointRows(std::string_view text, std::vector<Float2>& out, BadRow rule);
void ParsePointLines(std::string_view text, std::vector<Float2>& out); // RepeatPrevious
void ParseFloatLines(std::string_view text, std::vector<float>& out);  // RepeatPrevious
void ParsePointListText(std::string_view text, std::vector<Float2>& out);     // Zero
void ParsePointListTextToList(std::string_view text, std::list<Float2>& out); // Zero

// The text of a TABLE element's first CDATA section; false for an element of another name or
// one without CDATA (which reads as an empty table). The TYPE attribute is not checked: the
// caller knows the row form.
bool TableElementText(const CElem* elem, std::string_view& text);

// Property-node readers: append the rows of a TABLE element (RepeatPrevious rule); another
// element leaves `out` unchanged.
void ReadPropertyTablePoints(const CElem* elem, std::vector<Float2>& out);
void ReadPropertyTableElement(const CElem* elem, std::vector<int32_t>& out);
void ReadPropertyTableFloats(const CElem* elem, std::vector<float>& out);

// Table reader of the presets, channels and companion file (Zero rule).
void XmlNode_ReadTable(const CElem* elem, std::vector<Float2>& out);
void XmlNode_ReadTable(const CElem* elem, std::list<Float2>& out);
// A one-column float LIST table, as ReadPropertyTableFloats.
inline void XmlNode_ReadList(const CElem* elem, std::vector<float>& out) {
    ReadPropertyTableFloats(elem, out);
}

// Attribute utilities. Variant_GetString takes any variant's text (numbers in their shortest
// exact form); false only for an empty variant.
bool Variant_GetString(const tn::Variant& value, std::string& out);
void XmlElem_AppendString(CElem* elem, std::string_view name, std::string_view text);
void XmlSetHtTypeAttr(CElem* elem, int value);
