/*
 * Writes and reads the core gas element. The shared sand and binder values are repeated under each
 * core on writing; on reading they are gathered in local variables that start from the defaults,
 * and the last complete set wins. Core and venting ids keep file order, with repeats dropped.
 */
#include "setup/model/conditions/coregas.h"

#include "common/io/xmlelem.h"
#include "setup/model/values/property.h"

#include <algorithm>

namespace {

// Linear search that keeps the first position of an id: adding 4, 8, 4 gives {4, 8}.
void AddOnce(std::vector<int>& list, int id) {
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

} // namespace

int CCoreGas::writeXml(CElem* parent) const {
    if (parent == nullptr) return 0;
    CElem* e = XmlAddElement(kElement, parent);
    XmlSetIntAttr(e, "VERSION", 1);
    XmlSetFlagAttr(e, "ENABLE", enable != 0 ? 1 : 0);
    // With no cores the loop writes nothing, so the permeability, porosity and binder values do
    // not reach the file at all.
    for (int id : coreEntities) {
        CElem* core = XmlAddElement("CORE", e);
        XmlSetIntAttr(core, "UUID", id);
        XmlSetFloatAttr(core, "PERMEABILITY", permeability);
        XmlSetFloatAttr(core, "POROSITY", porosity);
        CElem* binder = XmlAddElement("BINDER", core);
        XmlSetFloatAttr(binder, "WEIGHT_FRACTION", weightFraction);
        XmlSetFloatAttr(binder, "DECOMPOSITION_RATE", decompositionRate);
        XmlSetFloatAttr(binder, "BINDING_ENERGY", bindingEnergy);
        XmlSetFloatAttr(binder, "GAS_VISCOSITY", gasViscosity);
        XmlSetFloatAttr(binder, "GAS_CONSTANT", gasConstant);
    }
    CElem* venting = XmlAddElement("VENTING", e);
    XmlSetIntAttr(venting, "ESCAPE_GAS_AT_CONTACT", 1);
    // VENTING itself is written in either case, because its presence tells readXml to replace the
    // venting ids; without a TABLE they become empty.
    if (!ventingEntities.empty()) WriteListTableXml(venting, ventingEntities, {});
    CElem* option = XmlAddElement("OPTION", e);
    XmlSetIntAttr(option, "ENABLE_GAS_BUBBLE_TRACKING", 1);
    XmlSetIntAttr(option, "ENABLE_SOLID_SHELL_CHECK", 1);
    XmlSetFloatAttr(option, "SOLID_SHELL_CHECK_CRITICAL_SOLID_FRACTION", 0.2f);
    CElem* control = XmlAddElement("SOLVER_CONTROL", e);
    XmlSetFloatAttr(control, "TIME_WEIGHT_FACTOR", 0.1f);
    XmlSetFloatAttr(control, "UNDER_RELAXATION_FACTOR", 0.5f);
    XmlSetIntAttr(control, "IMPLICIT_METHOD", 0);
    return 1;
}

int CCoreGas::readXml(const CElem* elem) {
    if (elem == nullptr || elem->GetName() != kElement) return 0;
    // Cleared before anything else is read, so even an element without children empties the core
    // list. The venting ids are kept until a VENTING child turns up.
    coreEntities.clear();
    // Starts at 0, so a missing ENABLE switches the condition off instead of leaving the member as
    // it was.
    int32_t en = 0;
    ReadIntAttr(elem, "ENABLE", en);
    enable = en != 0 ? 1 : 0;
    // An element without children changes only the enable flag and the core list; the property
    // values stay.
    if (elem->GetChildren().empty()) return 1;

    const CCoreGas defaults;
    float perm = defaults.permeability, poro = defaults.porosity, visc = defaults.gasViscosity,
          gasC = defaults.gasConstant, frac = defaults.weightFraction, rate = defaults.decompositionRate,
          energy = defaults.bindingEnergy;
    for (const CElem* child : elem->GetChildren()) {
        const std::string& name = child->GetName();
        if (name == "CORE") {
            int32_t id = 0;
            float p = 0, q = 0;
            // All three attributes must convert before the id or either value is taken, so a CORE
            // without POROSITY is passed over, its BINDER included.
            if (ReadIntAttr(child, "UUID", id) && ReadFloatAttr(child, "PERMEABILITY", p) &&
                ReadFloatAttr(child, "POROSITY", q)) {
                AddOnce(coreEntities, id);
                perm = p;
                poro = q;
                // The five values are collected here first and taken over together, so a BINDER
                // that breaks off after the second attribute changes nothing.
                float b[5];
                const CElem* binder = child->FindChild("BINDER");
                if (ReadFloatAttr(binder, "WEIGHT_FRACTION", b[0]) &&
                    ReadFloatAttr(binder, "DECOMPOSITION_RATE", b[1]) &&
                    ReadFloatAttr(binder, "BINDING_ENERGY", b[2]) &&
                    ReadFloatAttr(binder, "GAS_VISCOSITY", b[3]) &&
                    ReadFloatAttr(binder, "GAS_CONSTANT", b[4])) {
                    frac = b[0];
                    rate = b[1];
                    energy = b[2];
                    visc = b[3];
                    gasC = b[4];
                }
            }
        } else if (name == "VENTING") {
            // The writer leaves the TABLE out for an empty list, so a VENTING without one means
            // "no venting entities".
            std::vector<int> ids;
            ReadIdListTable(child, ids);
            // Replaces the list, so of several VENTING children the last one counts.
            ventingEntities.clear();
            for (int id : ids)
                AddOnce(ventingEntities, id);
        }
        // Runs after each child of any name. An element holding only a VENTING child therefore
        // resets the properties: a porosity of 0.5 set earlier becomes the default 0.39.
        permeability = perm;
        porosity = poro;
        gasViscosity = visc;
        gasConstant = gasC;
        weightFraction = frac;
        decompositionRate = rate;
        bindingEnergy = energy;
    }
    return 1;
}
