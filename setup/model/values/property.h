// CProperty: a named value or curve as it travels through the condition XML, and the
// PROPERTY and TABLE elements.
//
// A property with exactly one value is a constant (the y of that value; x is 0); with zero
// or two and more values it is a table over `dependency`. Each value is a type-erased
// boost::any holding a PropertyPair (x, y) or, in lists that never reach XML, a plain float.
//
// The PROPERTY element, attributes in this order:
//   | attribute  | meaning                                                   | when      |
//   | ID         | 32-bit integer, the owner's identifier                    | always    |
//   | NAME       | quantity name (GetQuantityName)                           | always    |
//   | VALUE      | 32-bit float: the constant's y, 0 for a table             | always    |
//   | DEPENDENCY | "TIME", "FILLING_RATIO", "SOLIDIFICATION_RATIO", "TEMPERATURE" | tables |
// and for tables one child TABLE of TYPE "XY_PAIR" with rows "%.6E %.6E":
//   <PROPERTY ID="3" NAME="VELOCITY" VALUE="0" DEPENDENCY="TIME">
//       <TABLE TYPE="XY_PAIR"><![CDATA[|      XI         YI      |
//   0.000000E+00 1.000000E+00
//   ]]></TABLE>
//   </PROPERTY>
#pragma once

#include "common/math/vecmath.h"

#include <boost/any.hpp>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CElem;
class CInput;

using PropertyPair = std::pair<float, float>;

class CProperty {
public:
    CProperty() = default;
    CProperty(const CProperty&) = default;
    CProperty& operator=(const CProperty&) = default;
    virtual ~CProperty();

    std::string name;
    int ID = 0;
    std::vector<boost::any> values{boost::any()}; // a new property holds one empty value
    int dependency = -1;

    bool isConstant() const { return values.size() == 1; }

    // Fills the property from a PROPERTY element, walking its attributes in document order:
    // ID, NAME; VALUE makes the property the constant (0, v); DEPENDENCY reads the first
    // child TABLE into the list (empty without one) and sets the dependency. Unknown
    // attributes, and attributes that do not convert, are ignored. False only for no element.
    bool readXml(const CElem* elem);
};

// The PROPERTY reader of the condition files, templates and channel elements.
void ReadPropertyXml(const CElem* elem, CProperty& property);

// Quantity names of the XML (19 named ids). False, `name` untouched, for an unnamed id.
bool GetQuantityName(int id, std::string& name);
// The id of a quantity name (exact comparison), -1 for an unknown name.
int GetQuantityId(std::string_view name);

// Appends a PROPERTY element under `parent` and returns it. Every value must be a
// PropertyPair; otherwise nothing is appended, the debug output gets "bad cast" and the
// result is null.
CElem* WritePropertyXml(CElem* parent, const CProperty& property);

// Fills `property` from `input`: name from the input's quantity, one (0, y) value for a
// constant, one value per point (and the input's dependency) for a table.
void InputToProperty(CProperty& property, const CInput& input);

// TABLE elements. Float list: TYPE "LIST", header "|  VALUES  |", "%.6E" rows. Integer
// list: the same with "%d" rows. Integer pairs: TYPE "IJ_PAIR", header "|  XI  |  YI  |",
// rows "%d     %d". Float pairs: TYPE "XY_PAIR", header "|  XI  |  YI  |", rows "%g     %g".
// NAME is added (after TYPE) when `name` is not empty; the float-pair form has none.
CElem* WriteTableListXml(CElem* parent, const std::vector<float>& list, std::string_view name);
CElem* WriteListTableXml(CElem* parent, const std::vector<int>& list, std::string_view name);
CElem* WriteTableIJPairXml(CElem* parent, const std::vector<std::pair<int, int>>& list,
                           std::string_view name);
CElem* WritePairTableXml(CElem* parent, const std::vector<Float2>& list);
