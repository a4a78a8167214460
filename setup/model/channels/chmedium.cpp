/*
 * Holds the medium of a cooling channel and converts it to and from XML. A medium is either a
 * predefined fluid, whose curves come from a material record shared by all media of that type, or
 * carries its own data: four fluid properties, a constant heat transfer value, or a table with a
 * direction. Records are fetched on demand through GetChlMediaMaterial, which setType and writeXml
 * both call. Both readXml methods parse into locals first, so a failed read leaves the object as
 * it was.
 */
#include "setup/model/channels/chmedium.h"

#include "common/io/xmlelem.h"
#include "platform/base/debuglog.h"
#include "platform/base/numfmt.h"
#include "platform/base/text.h"
#include "setup/model/material/materialinfo.h"
#include "setup/model/values/property.h"
#include "setup/model/values/xmltable.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

namespace {

constexpr const char* kMediaElement = "CHL_MEDIA";
constexpr const char* kPropertyElement = "CHL_PROPERTY";
constexpr const char* kTableElement = "TABLE";

constexpr std::pair<int32_t, const char*> kPropertyNames[] = {
    {CHL_PROP_DENSITY, "DENSITY"},
    {CHL_PROP_SPECIFIC_HEAT, "SPECIFIC_HEAT"},
    {CHL_PROP_CONDUCTIVITY, "THERMAL_CONDUCTIVITY"},
    {CHL_PROP_VISCOSITY, "DYNAMIC_VISCOSITY"},
};

// The fluid properties in the order they are written and loaded.
constexpr int32_t kFluidOrder[4] = {CHL_PROP_DENSITY, CHL_PROP_SPECIFIC_HEAT, CHL_PROP_CONDUCTIVITY,
                                    CHL_PROP_VISCOSITY};

// The shared predefined records and their loader; user-interface thread only.
struct MediaMaterials {
    ChlMaterialLoader loader;
    std::array<std::shared_ptr<CMaterialInfo>, 3> records;
};
// Built on the first call, so a medium constructed during static initialisation already finds it.
MediaMaterials& Materials() {
    static MediaMaterials m;
    return m;
}

} // namespace

// An unknown name gives CHL_PROP_NONE rather than an error. CChlProperty::readXml still succeeds
// with it, and CChlMedia::readXml then finds no slot for the property and ignores it.
int32_t ChlPropertyNameToIndex(std::string_view name) {
    for (const auto& [index, text] : kPropertyNames)
        if (tn::EqualsNoCase(name, text)) return index;
    return CHL_PROP_NONE;
}

std::string ChlPropertyIndexToName(int32_t index) {
    for (const auto& [i, text] : kPropertyNames)
        if (i == index) return text;
    return {};
}

// Returns true even when nothing was read, so the caller presets `out` with its defaults. With
// zeros preset, "1 2" gives 1, 2, 0 and "1,2,3" gives 1, 0, 0, because the comma stops the second
// number. Text after the third number is ignored.
bool VariantGetVector3(const tn::Variant& value, float out[3]) {
    std::string text;
    if (!VariantGetText(value, text)) return true;
    const char* p = text.data();
    const char* end = p + text.size();
    for (int i = 0; i < 3; ++i) {
        while (p < end && std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        if (p < end && *p == '+') ++p; // a sign that from_chars does not take
        float v = 0.0f;
        const auto r = std::from_chars(p, end, v);
        // The rest keep what they held, as a scan leaves them; "nan" and "inf" are no numbers.
        if (r.ec != std::errc() || !std::isfinite(v)) break;
        out[i] = v;
        p = r.ptr;
    }
    return true;
}

// ---- CChlProperty ----

CChlProperty::~CChlProperty() = default;

int CChlProperty::writeXml(CElem* parent) const {
    if (parent == nullptr) return 0;
    CElem* e = XmlAddElement(kPropertyElement, parent);
    XmlSetTextAttr(e, "NAME", ChlPropertyIndexToName(propertyIndex));
    XmlSetIntAttr(e, "CONST", isConstant);
    // Only the value 1 means constant; any other number is written, and read back, as a table.
    if (isConstant == 1)
        XmlSetFloatAttr(e, "VALUE", value);
    else
        WritePairTableXml(e, table);
    return 1;
}

// No member is assigned until the last check that can fail has passed. The form not in use keeps
// its old content: reading a constant leaves `table` alone, and reading a table leaves `value`
// alone.
int CChlProperty::readXml(const CElem* elem) {
    if (elem == nullptr || !tn::EqualsNoCase(elem->GetName(), kPropertyElement)) return 0;
    std::string name;
    int32_t constant = 0;
    if (!VariantGetText(elem->GetAttribute("NAME"), name)) return 0;
    if (!ReadIntAttr(elem, "CONST", constant)) return 0;
    if (constant == 1) {
        float v = 0.0f;
        if (!ReadFloatAttr(elem, "VALUE", v)) return 0;
        value = v;
    } else {
        const CElem* t = elem->FindChild(kTableElement);
        if (t == nullptr) return 0;
        std::vector<Float2> rows;
        XmlNode_ReadTable(t, rows);
        table = std::move(rows);
    }
    propertyIndex = ChlPropertyNameToIndex(name);
    isConstant = constant;
    return 1;
}

// The property index doubles as the position in the material's curve array. A curve with the
// single row (20, 998) becomes the constant 998 and its x is dropped; two or more rows are copied
// as a table. An empty curve also counts as a table, one without rows.
int CChlProperty::loadFromMaterial(const CMaterialInfo& material, int32_t index) {
    if (index < 0 || index >= CMaterialInfo::kCurveCount) return 0;
    const std::vector<Float2>& curve = material.curves[size_t(index)];
    propertyIndex = index;
    isConstant = curve.size() == 1 ? 1 : 0;
    if (isConstant == 1)
        value = curve.front().y;
    else
        table = curve;
    return 1;
}

// ---- shared predefined records ----

void SetChlMediaMaterialLoader(ChlMaterialLoader loader) {
    // Records already filled are not fetched again through the new loader; ResetChlMediaMaterials
    // has to run for that.
    Materials().loader = std::move(loader);
}

// Media hold their record by weak reference, so this can leave databaseMaterial expired until
// setType runs again. CChlMedia::writeXml is unaffected, as it asks for the record by type.
void ResetChlMediaMaterials() {
    for (auto& r : Materials().records)
        r.reset();
}

// Null only for a type outside water to air. Otherwise a record comes back even when the database
// gave nothing, so callers must test `assigned` before using its curves.
std::shared_ptr<CMaterialInfo> GetChlMediaMaterial(int32_t type) {
    if (type < CChlMedia::kTypeWater || type > CChlMedia::kTypeAir) return nullptr;
    MediaMaterials& m = Materials();
    std::shared_ptr<CMaterialInfo>& record = m.records[size_t(type)];
    if (!record) record = std::make_shared<CMaterialInfo>();
    if (record->assigned == 0) {
        // Looked up again at every use until the database supplies it, so a database that
        // becomes reachable later is read; filled in place so every medium's reference sees it.
        const int32_t id = CChlMedia::kMaterialIds[type];
        // Loaded into a temporary, so a failed attempt cannot leave a half-filled shared record. A
        // loader that reports success but leaves `assigned` at 0 counts as failed.
        CMaterialInfo loaded;
        const bool found = m.loader ? m.loader(loaded, id, "Commercial Name")
                                    : loaded.MIAI_GetConnection(id, "Commercial Name", {});
        if (found && loaded.assigned != 0)
            *record = std::move(loaded);
        else
            tn::DebugOutF("channel medium: database material %d could not be loaded\n", id);
    }
    return record;
}

// ---- CChlMedia ----

CChlMedia::CChlMedia() {
    // Has to come first, because it sets the databaseMaterial that is locked below. The properties
    // then start with water's data, which a later switch to the user-defined type finds in place.
    setType(kTypeWater);
    // Only a record the database supplied: an unassigned one has nothing to give.
    if (auto water = databaseMaterial.lock(); water && water->assigned != 0) {
        density.loadFromMaterial(*water, CHL_PROP_DENSITY);
        specificHeat.loadFromMaterial(*water, CHL_PROP_SPECIFIC_HEAT);
        conductivity.loadFromMaterial(*water, CHL_PROP_CONDUCTIVITY);
        viscosity.loadFromMaterial(*water, CHL_PROP_VISCOSITY);
    }
}

CChlMedia::~CChlMedia() = default;

// Changes only the type and the record reference; properties, constant and table keep their
// values, so switching back and forth loses nothing. Any number is stored, even one that is no
// known type.
void CChlMedia::setType(int32_t newType) {
    if (newType >= kTypeWater && newType <= kTypeAir)
        databaseMaterial = GetChlMediaMaterial(newType);
    else
        databaseMaterial.reset();
    type = newType;
}

CChlMedia& CChlMedia::assign(const CChlMedia& other) {
    if (this != &other) *this = other;
    return *this;
}

int CChlMedia::writeXml(CElem* parent) const {
    if (parent == nullptr) return 0;
    CElem* e = XmlAddElement(kMediaElement, parent);
    XmlSetIntAttr(e, "TYPE", type);
    switch (type) {
    case kTypeWater:
    case kTypeOil:
    case kTypeAir: {
        // The shared record of the type (looked up again when it could not be loaded before);
        // without it the solver would get empty tables, so the caller is told instead.
        const std::shared_ptr<CMaterialInfo> record = GetChlMediaMaterial(type);
        // The element and its TYPE are already under `parent` at this point, so after a 0 the tree
        // is incomplete and should not be saved.
        if (!record || record->assigned == 0) return 0;
        for (int32_t index : kFluidOrder) {
            // A new object for each property, because loadFromMaterial fills either the value or
            // the table and would leave the other from the previous round.
            CChlProperty p;
            p.loadFromMaterial(*record, index);
            p.writeXml(e);
        }
        break;
    }
    case kTypeUserDefined:
        density.writeXml(e);
        specificHeat.writeXml(e);
        conductivity.writeXml(e);
        viscosity.writeXml(e);
        break;
    case kTypeConstantHtc:
        XmlSetFloatAttr(e, "CONST_HTC", constantHtc);
        break;
    case kTypeVariableHtc:
        // Separated by spaces, as VariantGetVector3 expects them. %g keeps six significant digits,
        // so 1/3 comes back as 0.333333.
        XmlSetTextAttr(
            e, "DIRECTION",
            tn::FormatC("%g %g %g", double(direction[0]), double(direction[1]), double(direction[2])));
        WritePairTableXml(e, htcTable);
        break;
    // kTypeNone ends here with TYPE as its only content, which is all that readXml needs for it.
    default:
        break;
    }
    return 1;
}

int CChlMedia::readXml(const CElem* elem) {
    if (elem == nullptr || !tn::EqualsNoCase(elem->GetName(), kMediaElement)) return 0;
    int32_t newType = 0;
    if (!ReadIntAttr(elem, "TYPE", newType)) return 0;
    switch (newType) {
    case kTypeNone:
    case kTypeWater:
    case kTypeOil:
    case kTypeAir:
        // TYPE alone is enough: property children in the file are not read, and the curves come
        // from this installation's own record through setType.
        break;
    case kTypeUserDefined: {
        // Slots follow kFluidOrder, so the order in the file does not matter. If a property occurs
        // twice, the last readable one wins.
        CChlProperty found[4];
        bool have[4] = {false, false, false, false};
        for (const CElem* child : elem->GetChildren()) {
            if (child->GetName() != kPropertyElement) continue;
            CChlProperty p;
            if (p.readXml(child) == 0) continue;
            for (int slot = 0; slot < 4; ++slot) {
                if (kFluidOrder[slot] == p.propertyIndex) {
                    found[slot] = std::move(p);
                    have[slot] = true;
                    break;
                }
            }
        }
        // All four must be present; nothing is filled in from the current values, and the members
        // are touched only after this check.
        if (!(have[0] && have[1] && have[2] && have[3])) return 0;
        density = std::move(found[0]);
        specificHeat = std::move(found[1]);
        conductivity = std::move(found[2]);
        viscosity = std::move(found[3]);
        break;
    }
    case kTypeConstantHtc: {
        float htc = 0.0f;
        if (!ReadFloatAttr(elem, "CONST_HTC", htc)) return 0;
        constantHtc = htc;
        break;
    }
    case kTypeVariableHtc: {
        const tn::Variant dir = elem->GetAttribute("DIRECTION");
        const CElem* t = elem->FindChild(kTableElement);
        std::string dirText;
        // Only a missing attribute or table fails the read. A DIRECTION with fewer than three
        // numbers is accepted, with 0 for the rest.
        if (!VariantGetText(dir, dirText) || t == nullptr) return 0;
        float v[3] = {0.0f, 0.0f, 0.0f};
        VariantGetVector3(dir, v);
        std::vector<Float2> rows;
        XmlNode_ReadTable(t, rows);
        htcTable = std::move(rows);
        direction[0] = v[0];
        direction[1] = v[1];
        direction[2] = v[2];
        break;
    }
    default:
        return 0;
    }
    // Last, so that a rejected element changes neither the type nor the record reference.
    setType(newType);
    return 1;
}

// The type is the index into the labels, so their order must follow the type constants. The prefix
// applies to predefined fluids only: oil gives "Predefined Material: Oil", while the user-defined
// type gives "User-Defined" either way. Types outside the list give an empty string.
std::string CChlMedia::getTypeLabel(int32_t type, bool withPrefix) {
    static constexpr const char* kLabels[] = {"Water",        "Oil",          "Air",
                                              "User-Defined", "Constant HTC", "Variable HTC"};
    if (type < kTypeWater || type > kTypeVariableHtc) return {};
    std::string label = kLabels[type];
    if (withPrefix && type <= kTypeAir)
        return std::string("Predefined Material") + tn::FormatC(": %s", label.c_str());
    return label;
}
