/*
 * Writes and reads the directional solidification element, which has two forms. The condition form
 * keeps everything needed to restore the object, including each property's constant flag and
 * value; the set-up form holds only what is to be applied. Velocity, temperature and heat transfer
 * coefficient all pass through one writer, and on reading they are told apart by their name.
 */
#include "setup/model/conditions/dirsolid.h"

#include "common/io/xmlelem.h"
#include "setup/model/conditions/condition.h"

namespace {

// Starts with no values at all, so that WriteProperty can recognise a property without a table by
// its empty list. The name is also what readXml matches on.
CProperty Named(const char* name, int id) {
    CProperty p;
    p.name = name;
    p.ID = id;
    p.values.clear();
    return p;
}

// The one property writer of the three properties. The condition form carries the constant
// flag and value so the dialog gets both back; the set-up form is what the solver uses.
void WriteProperty(CProperty& property, float value, bool constant, CElem* parent, int forSetup) {
    if (forSetup == 0) {
        // An empty table gets the single pair (0, value) before writing. The pair is stored in the
        // member itself, which is why the property is passed by reference and writeXml is not
        // const.
        if (property.values.empty()) property.values.emplace_back(PropertyPair(0.0f, value));
        CElem* e = WritePropertyXml(parent, property);
        if (e == nullptr) return;
        SetBoolTextAttr(e, "CONST", constant);
        XmlSetFloatAttr(e, "VALUE", value);
    } else {
        // Works on a copy, so replacing the table by a constant does not destroy the table held by
        // the condition. With a constant of 2.5 the copy holds just the pair (0, 2.5).
        CProperty copy(property);
        if (constant) {
            copy.values.clear();
            copy.values.emplace_back(PropertyPair(0.0f, value));
        }
        WritePropertyXml(parent, copy);
    }
}

// Only (x, y) pairs survive into a target property: a PROPERTY element without VALUE leaves
// CProperty's placeholder value, which the writer could not write back.
void KeepPairs(CProperty& p) {
    std::vector<boost::any> pairs;
    // The pointer form of any_cast gives null for another type instead of throwing, so values of
    // other types are simply skipped.
    for (const boost::any& v : p.values)
        if (boost::any_cast<PropertyPair>(&v) != nullptr) pairs.push_back(v);
    p.values = std::move(pairs);
}

} // namespace

CDirSolidCond::CDirSolidCond()
    : velocity(Named("VELOCITY", 1)), temperature(Named("TEMPERATURE", 2)),
      htc(Named("HEAT_TRANSFER_COEFFICIENT", 3)) {}

CDirSolidCond::~CDirSolidCond() = default;

int CDirSolidCond::writeXml(CElem* parent, int forSetup) {
    if (parent == nullptr) return 0;
    CElem* e = XmlAddElement(kElement, parent);
    SetBoolTextAttr(e, "ENABLE", enable);
    if (forSetup == 0) {
        XmlSetIntAttr(e, "DIRECTION", direction);
        XmlSetIntAttr(e, "MOVEMODE", moveMode);
    } else {
        // Directions count from 0 in the object and from 1 in the set-up form: 5 is written as 6.
        // readXml does not subtract, so only the condition form reads back to the same direction.
        // The move mode is left out here.
        XmlSetIntAttr(e, "DIRECTION", direction + 1);
    }
    WriteProperty(velocity, velocityValue, velocityConstant, e, forSetup);
    WriteProperty(temperature, temperatureValue, temperatureConstant, e, forSetup);
    WriteProperty(htc, htcValue, htcConstant, e, forSetup);
    // HEATING_ENTITY is added even when the list is empty.
    WriteListTableXml(XmlAddElement("HEATING_ENTITY", e), heatingEntities, {});
    return 1;
}

int CDirSolidCond::readXml(const CElem* elem) {
    if (elem == nullptr || elem->GetName() != kElement) return 0;
    ReadBoolAttr(elem, "ENABLE", enable);
    ReadIntAttr(elem, "DIRECTION", direction);
    ReadIntAttr(elem, "MOVEMODE", moveMode);
    for (const CElem* child : elem->GetChildren()) {
        if (child->GetName() == "PROPERTY") {
            // Read into a temporary first, so a PROPERTY that cannot be read or has an unknown
            // name leaves the three members untouched.
            CProperty read;
            read.values.clear();
            if (!read.readXml(child)) continue;
            KeepPairs(read);
            struct Target {
                CProperty& p;
                float& value;
                bool& constant;
            };
            Target targets[] = {{velocity, velocityValue, velocityConstant},
                                {temperature, temperatureValue, temperatureConstant},
                                {htc, htcValue, htcConstant}};
            for (Target& t : targets) {
                // The name must match exactly. On a match the whole property is replaced, its
                // table and ID included.
                if (read.name != t.p.name) continue;
                t.p = read;
                // VALUE and CONST sit on the same element but outside the property. If either is
                // absent, as in the set-up form, the member keeps its value.
                ReadFloatAttr(child, "VALUE", t.value);
                ReadBoolAttr(child, "CONST", t.constant);
                break;
            }
        } else if (child->GetName() == "HEATING_ENTITY") {
            ReadIdListTable(child, heatingEntities);
        }
    }
    return 1;
}
