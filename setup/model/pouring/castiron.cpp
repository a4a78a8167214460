/*
 * Builds a cast-iron condition with sixteen named floats at their defaults and moves it to and
 * from XML. One table of three groups drives both directions: writeXml walks it to make a child
 * element per group and fill the attributes from the pool, and readXml walks it to take them back.
 * A name therefore has to be spelled alike in that table and in the constructor's default list.
 * Reading treats a group as a unit, so the set-up form, which lacks one name, does not restore its
 * composition.
 */
#include "setup/model/pouring/castiron.h"

#include "common/io/xmlelem.h"

#include <array>
#include <iterator>

namespace {

struct Group {
    const char* element;
    std::vector<const char*> names; // in the element's attribute order
};

// The groups in the element's order; composition's last name (SN) is left out of the set-up
// XML.
const std::array<Group, 3>& Groups() {
    // The name order here fixes the attribute order in the XML; the constructor's list is sorted
    // by name instead.
    static const std::array<Group, 3> groups{{
        {"COMPOSITION", {"C", "SI", "MN", "P", "MG", "CU", "CR", "MO", "SN"}},
        {"MICROSTRUCTURE", {"EUTECTIC_UNDER_COOLING", "O_S", "NR", "D0", "K1"}},
        {"SOLVER_CONTROL", {"TIME_WEIGHT_FACTOR1", "TIME_WEIGHT_FACTOR2"}},
    }};
    return groups;
}

constexpr const char* kSetupOnlyMissing = "SN";

} // namespace

CCastIron::CCastIron() : CCondition(kKey) {
    struct Default {
        const char* name;
        float value;
    };
    // In name order, so each one goes at the pool's end.
    static constexpr Default defaults[] = {
        {"C", 3.3f},
        {"CR", 0.3f},
        {"CU", 0.5f},
        {"D0", 1.33f},
        {"EUTECTIC_UNDER_COOLING", 2.5f},
        {"K1", 0.011f},
        {"MG", 0.042f},
        {"MN", 0.8f},
        {"MO", 0.0f},
        {"NR", 1.0f},
        {"O_S", 70.0f},
        {"P", 0.01f},
        {"SI", 2.0f},
        {"SN", 0.0f},
        {"TIME_WEIGHT_FACTOR1", 2.0f},
        {"TIME_WEIGHT_FACTOR2", 20.0f},
    };
    values.reserve(std::size(defaults));
    for (const Default& d : defaults)
        values.addFloat(d.name, d.value);
}

int CCastIron::writeXml(CElem* parent, const pre::ICondition* condition, int forSetup) {
    const auto* c = dynamic_cast<const CCastIron*>(condition);
    if (parent == nullptr || c == nullptr) return 0;
    CElem* e = XmlAddElement(kElement, parent);
    XmlSetIntAttr(e, "VERSION", 1);
    // A non-zero flag goes out as 1, so an enable of 5 is written as 1.
    XmlSetFlagAttr(e, "ENABLE", c->enable != 0 ? 1 : 0);
    for (const Group& g : Groups()) {
        CElem* child = XmlAddElement(g.element, e);
        for (const char* name : g.names) {
            // string_view compares the characters; comparing the two pointers would depend on
            // where the literals are stored.
            if (forSetup != 0 && std::string_view(name) == kSetupOnlyMissing) continue;
            float v = 0.0f;
            if (c->values.getFloat(name, v)) XmlSetFloatAttr(child, name, v);
        }
    }
    return 1;
}

int CCastIron::readXml(const CElem* elem, pre::ICondition* condition) {
    auto* c = dynamic_cast<CCastIron*>(condition);
    if (elem == nullptr || c == nullptr || elem->GetName() != kElement) return 0;
    int32_t en = 0;
    ReadIntAttr(elem, "ENABLE", en);
    c->enable = en != 0 ? 1 : 0;
    for (const Group& g : Groups()) {
        const CElem* child = elem->FindChild(g.element);
        if (child == nullptr) continue;
        // Values are parsed into a buffer first, and the loop stops at the first failure, so
        // nothing reaches the pool before the group's last name is read.
        std::vector<float> read(g.names.size());
        bool complete = true;
        for (std::size_t i = 0; i < g.names.size() && complete; ++i)
            complete = ReadFloatAttr(child, g.names[i], read[i]);
        if (!complete) continue; // an incomplete group leaves all its values alone
        for (std::size_t i = 0; i < g.names.size(); ++i)
            if (!c->values.setFloat(g.names[i], read[i])) c->values.addFloat(g.names[i], read[i]);
    }
    return 1;
}
