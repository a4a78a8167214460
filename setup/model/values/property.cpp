#include "setup/model/values/property.h"

#include "common/io/xmlelem.h"
#include "platform/base/debuglog.h"
#include "platform/base/numfmt.h"
#include "setup/model/values/dependency.h"
#include "setup/model/values/input.h"
#include "setup/model/values/xmltable.h"

namespace {

struct QuantityName {
    int id;
    const char* name;
};

constexpr QuantityName kQuantityNames[] = {
    {0, "DENSITY"},
    {1, "SPECIFIC_HEAT"},
    {2, "THERMAL_CONDUCTIVITY"},
    {3, "LIQUIDUS_TEMPERATURE"},
    {4, "SOLIDUS_TEMPERATURE"},
    {5, "LATENT_HEAT"},
    {6, "DYNAMIC_VISCOSITY"},
    {7, "THERMAL_EXPANSION_COEFFICIENT"},
    {8, "VOLUME_CHANGE_OF_SOLIDIFICATION_SHRINKAGE"},
    {9, "CRITICAL_SOLID_FRACTION"},
    {10, "SURFACE_TENSION"},
    {11, "HEAT_TRANSFER_COEFFICIENT"},
    {12, "HEAT_FLUX"},
    {13, "HEIGHT"},
    {16, "VELOCITY"},
    {18, "PRESSURE"},
    {21, "ROTATION_SPEED"},
    {25, "TEMPERATURE"},
    {30, "DIMENSIONLESS"},
};

constexpr const char* kPropertyTableHeader = "|      XI         YI      |\n";
constexpr const char* kListHeader = "|  VALUES  |\n";
constexpr const char* kPairHeader = "|  XI  |  YI  |\n";

CElem* AddTable(CElem* parent, const char* type, std::string_view name, std::string body) {
    CElem* table = XmlAddElement("TABLE", parent);
    XmlSetTextAttr(table, "TYPE", type);
    if (!name.empty()) XmlSetTextAttr(table, "NAME", name);
    table->AddCData(new CElemCData(table, body));
    return table;
}

} // namespace

CProperty::~CProperty() = default;

bool GetQuantityName(int id, std::string& name) {
    for (const QuantityName& q : kQuantityNames) {
        if (q.id == id) {
            name = q.name;
            return true;
        }
    }
    return false;
}

int GetQuantityId(std::string_view name) {
    for (const QuantityName& q : kQuantityNames)
        if (name == q.name) return q.id;
    return -1;
}

CElem* WritePropertyXml(CElem* parent, const CProperty& property) {
    // Check every value first so that a bad one leaves no half-written element behind.
    std::vector<PropertyPair> pairs;
    pairs.reserve(property.values.size());
    for (const boost::any& v : property.values) {
        const PropertyPair* p = boost::any_cast<PropertyPair>(&v);
        if (p == nullptr) {
            tn::DebugOut("WritePropertyXml: bad cast\n");
            return nullptr;
        }
        pairs.push_back(*p);
    }
    CElem* elem = XmlAddElement("PROPERTY", parent);
    XmlSetIntAttr(elem, "ID", property.ID);
    XmlSetWStringAttr(elem, "NAME", property.name);
    XmlElem_AppendFloat(elem, "VALUE", pairs.size() == 1 ? pairs.front().second : 0.0f);
    if (pairs.size() != 1) {
        XmlSetWStringAttr(elem, "DEPENDENCY", DependencyName(property.dependency));
        std::string body = kPropertyTableHeader;
        for (const PropertyPair& p : pairs)
            body += tn::FormatC("%.6E %.6E\n", double(p.first), double(p.second));
        AddTable(elem, "XY_PAIR", {}, std::move(body));
    }
    return elem;
}

bool CProperty::readXml(const CElem* elem) {
    if (elem == nullptr) return false;
    for (const CElemAttr* a : elem->GetAttributes()) {
        const std::string& attr = a->GetName();
        // An attribute that does not convert counts as absent: the member keeps its value.
        if (attr == "ID") {
            VariantGetInt(a->GetValue(), ID);
        } else if (attr == "NAME") {
            VariantGetText(a->GetValue(), name);
        } else if (attr == "VALUE") {
            float v = 0.0f;
            // A constant replaces the whole list, so it reads back as exactly one pair even
            // over a property that held a table.
            if (VariantGetFloat(a->GetValue(), v)) values.assign(1, PropertyPair(0.0f, v));
        } else if (attr == "DEPENDENCY") {
            std::string text;
            Variant_GetString(a->GetValue(), text);
            std::vector<Float2> rows;
            const std::vector<CElem*>& children = elem->GetChildren();
            if (!children.empty()) ReadPropertyTablePoints(children.front(), rows);
            values.clear();
            dependency = DependencyFromName(text);
            for (const Float2& r : rows)
                values.emplace_back(PropertyPair(r.x, r.y));
        }
    }
    return true;
}

void ReadPropertyXml(const CElem* elem, CProperty& property) { property.readXml(elem); }

void InputToProperty(CProperty& property, const CInput& input) {
    switch (input.quantity) {
    case 16:
        property.name = "VELOCITY";
        break;
    case 18:
        property.name = "PRESSURE";
        break;
    case 13:
        property.name = "HEIGHT";
        break;
    case 25:
        property.name = "TEMPERATURE";
        break;
    case 11:
        property.name = "HEAT_TRANSFER_COEFFICIENT";
        break;
    case 30:
        property.name = "DIMENSIONLESS";
        break;
    case 21:
        property.name = "ROTATION_SPEED";
        break;
    case 12:
        property.name = "HEAT_FLUX";
        break;
    default:
        property.name.clear();
        break;
    }
    property.values.clear();
    if (input.points.size() == 1) {
        property.values.emplace_back(PropertyPair(0.0f, input.points.front().y));
    } else if (input.points.size() >= 2) {
        for (const Float2& p : input.points)
            property.values.emplace_back(PropertyPair(p.x, p.y));
        property.dependency = input.dependency;
    }
}

void CInput::fromProperty(const CProperty& property) {
    points.clear();
    // Values that are not pairs (plain floats) are taken as a y at x = 0.
    auto pairOf = [](const boost::any& v) {
        if (const PropertyPair* p = boost::any_cast<PropertyPair>(&v)) return *p;
        if (const float* f = boost::any_cast<float>(&v)) return PropertyPair(0.0f, *f);
        return PropertyPair(0.0f, 0.0f);
    };
    if (property.values.size() == 1) {
        setConstant(pairOf(property.values.front()).second);
        dependency = property.dependency;
        quantity = GetQuantityId(property.name);
        return;
    }
    for (const boost::any& v : property.values) {
        const PropertyPair p = pairOf(v);
        appendPoint(p.first, p.second);
    }
    dependency = property.dependency;
    quantity = GetQuantityId(property.name);
}

CElem* WriteTableListXml(CElem* parent, const std::vector<float>& list, std::string_view name) {
    std::string body = kListHeader;
    for (float v : list)
        body += tn::FormatC("%.6E\n", double(v));
    return AddTable(parent, "LIST", name, std::move(body));
}

CElem* WriteListTableXml(CElem* parent, const std::vector<int>& list, std::string_view name) {
    std::string body = kListHeader;
    for (int v : list)
        body += tn::FormatC("%d\n", v);
    return AddTable(parent, "LIST", name, std::move(body));
}

CElem* WriteTableIJPairXml(CElem* parent, const std::vector<std::pair<int, int>>& list,
                           std::string_view name) {
    std::string body = kPairHeader;
    for (const auto& p : list)
        body += tn::FormatC("%d     %d\n", p.first, p.second);
    return AddTable(parent, "IJ_PAIR", name, std::move(body));
}

CElem* WritePairTableXml(CElem* parent, const std::vector<Float2>& list) {
    std::string body = kPairHeader;
    for (const Float2& p : list)
        body += tn::FormatC("%g     %g\n", double(p.x), double(p.y));
    return AddTable(parent, "XY_PAIR", {}, std::move(body));
}
