/*
 * Saves and loads the centrifugal casting condition and writes its part of the solver set-up.
 * writeXml and readXml are a pair for the condition file, while writeSetupXml produces a variant
 * of the element with solver settings that is not meant for the same layout. The text and binary
 * sections come from one template, whose sink decides how each value is stored, after entity links
 * have been resolved to numbers. WriteVentsConditionSection picks the condition class by key and
 * calls its writers.
 */
#include "setup/model/vents/centrifugal.h"

#include "common/io/xmlelem.h"
#include "platform/base/numfmt.h"
#include "setup/model/values/property.h"
#include "setup/model/values/setupfile.h"
#include "setup/model/vents/gravity.h"
#include "setup/model/vents/pinvent.h"

namespace {

// `fmt` must hold exactly three floating-point conversions, one for each component.
std::string Vector(const char* fmt, const Float3& v) {
    return tn::FormatC(fmt, double(v.x), double(v.y), double(v.z));
}

// The element body shared by the condition XML and the set-up companion: the entity list
// and the speed property.
void WriteListAndSpeed(CElem* e, const CCentrifugal& c) {
    // An empty list writes no TABLE at all, and readXml keeps its current list when it finds none.
    if (!c.entities.empty())
        WriteListTableXml(e, std::vector<int>(c.entities.begin(), c.entities.end()), "ENTITY");
    CProperty speed;
    InputToProperty(speed, c.rotation.angleInput);
    WritePropertyXml(e, speed);
}

// These overloads let the template below call one name; the sink type selects the text or binary
// input record.
void WriteInput(SetupTextSink& s, const CInput& in) {
    in.writeText(s.f);
}
void WriteInput(SetupBinarySink& s, const CInput& in) {
    in.writeBinary(s.f);
}

template <class Sink>
void WriteCentrifugal(const CCentrifugal& c, const std::vector<int32_t>& numbers, Sink s) {
    const CRotateForce& r = c.rotation;
    s.lit("[CENTRIFUGAL_CASTING]\n");
    s.i(r.enable, "%d\n");
    // Any value but 1 ends the section after the flag, so a reader must not expect more fields
    // then.
    if (r.enable != 1) return;
    s.x(r.origin.x, "%f ");
    s.x(r.origin.y, "%f ");
    s.x(r.origin.z, "%f\n");
    s.x(r.axis.x, "%f ");
    s.x(r.axis.y, "%f ");
    s.x(r.axis.z, "%f\n");
    WriteInput(s, r.angleInput);
    // The count comes from the resolved numbers, not from `entities`: links 10, 20, 30 with 20
    // gone are written as "2 3 5".
    s.i(static_cast<int32_t>(numbers.size()), "%d");
    for (int32_t n : numbers)
        s.i(n, " %d");
    s.lit("\n");
    s.i(0, "%d\n");
}

} // namespace

std::vector<int32_t> CCentrifugal::entityNumbers(const EntityNumberOf& numberOf) const {
    std::vector<int32_t> numbers;
    if (!numberOf) return numbers;
    for (int32_t link : entities) {
        const int32_t n = numberOf(link);
        // Only -1 is dropped, so number 0 stays, as do list order and repeated links.
        if (n != -1) numbers.push_back(n);
    }
    return numbers;
}

int CCentrifugal::writeXml(CElem* parent) const {
    if (parent == nullptr) return 0;
    CElem* e = XmlAddElement(kElement, parent);
    SetBoolTextAttr(e, "ENABLE", rotation.enable != 0);
    XmlSetTextAttr(e, "ORIGIN", Vector("%E %E %E", rotation.origin));
    XmlSetTextAttr(e, "VECTOR", Vector("%E %E %E", rotation.axis));
    WriteListAndSpeed(e, *this);
    CElem* gate = XmlAddElement("GATE", e);
    XmlSetIntAttr(gate, "ON_ROTATION_AXIS", onRotationAxis);
    XmlSetTextAttr(gate, "ORIGIN", Vector("%g %g %g", gateOrigin));
    XmlSetFloatAttr(gate, "RADIUS", gateRadius);
    return 1;
}

// Each part is read independently, and a missing or damaged part keeps its present value. The
// result is therefore 1 for any element of the right name, even if nothing in it was readable.
int CCentrifugal::readXml(const CElem* elem) {
    if (elem == nullptr || elem->GetName() != kElement) return 0;
    bool en = rotation.enable != 0;
    if (ReadBoolAttr(elem, "ENABLE", en)) rotation.enable = en ? 1 : 0;
    std::string text;
    Float3 v;
    // v is copied only after a full parse, so "1 2" leaves the old origin whole.
    if (VariantGetText(elem->GetAttribute("ORIGIN"), text) && ParseVector3(text, v)) rotation.origin = v;
    if (VariantGetText(elem->GetAttribute("VECTOR"), text) && ParseVector3(text, v)) rotation.axis = v;

    std::vector<int> ids;
    if (ReadIdListTable(elem, ids)) entities.assign(ids.begin(), ids.end());

    if (const CElem* property = elem->FindChild("PROPERTY")) {
        CProperty speed;
        if (speed.readXml(property)) {
            rotation.angleInput.fromProperty(speed);
            // The input is the rotation speed whatever name the element gave it.
            rotation.angleInput.quantity = CRotateForce::kQuantity;
            // Must follow the two assignments above, since it derives the angle data from the
            // finished input.
            rotation.syncAngleTable();
        }
    }
    if (const CElem* gate = elem->FindChild("GATE")) {
        int32_t onAxis = 0;
        float radius = 0.0f;
        Float3 origin;
        // The gate is read into locals and stored only when all three attributes succeed, so
        // values from two different gates never mix.
        if (ReadIntAttr(gate, "ON_ROTATION_AXIS", onAxis) &&
            VariantGetText(gate->GetAttribute("ORIGIN"), text) && ParseVector3(text, origin) &&
            ReadFloatAttr(gate, "RADIUS", radius)) {
            // Any non-zero value becomes 1, so 5 is stored as 1.
            onRotationAxis = onAxis != 0 ? 1 : 0;
            gateOrigin = origin;
            gateRadius = radius;
        }
    }
    return 1;
}

int CCentrifugal::writeSetupXml(CElem* parent, const std::vector<int32_t>& gateIds) const {
    if (parent == nullptr) return 0;
    CElem* e = XmlAddElement(kElement, parent);
    XmlSetIntAttr(e, "ENABLE", rotation.enable);
    XmlSetTextAttr(e, "ORIGIN", Vector("%g %g %g", rotation.origin));
    XmlSetTextAttr(e, "VECTOR", Vector("%g %g %g", rotation.axis));
    WriteListAndSpeed(e, *this);
    // Each GATE repeats the one stored origin, radius and axis flag, differing only in UUID; with
    // no ids there is no GATE.
    for (int32_t id : gateIds) {
        CElem* gate = XmlAddElement("GATE", e);
        XmlSetIntAttr(gate, "UUID", id);
        XmlSetTextAttr(gate, "ORIGIN", Vector("%g %g %g", gateOrigin));
        XmlSetFloatAttr(gate, "RADIUS", gateRadius);
        XmlSetIntAttr(gate, "ON_ROTATION_AXIS", onRotationAxis);
    }
    CElem* control = XmlAddElement("SOLVER_CONTROL", e);
    // Both factors are constants here, not taken from the condition.
    XmlSetFloatAttr(control, "UNDER_RELAXATION_FACTOR", 0.45f);
    XmlSetFloatAttr(control, "SAFETY_FACTOR", 1.5f);
    return 1;
}

void CCentrifugal::writeText(CSetupFile& f, const EntityNumberOf& numberOf) const {
    WriteCentrifugal(*this, entityNumbers(numberOf), SetupTextSink{f});
}

void CCentrifugal::writeBinary(CSetupFile& f, const EntityNumberOf& numberOf) const {
    WriteCentrifugal(*this, entityNumbers(numberOf), SetupBinarySink{f});
}

int WriteVentsConditionSection(const pre::ICondition* condition, CSetupFile& f, bool binary, CElem* setupXml,
                               const VentsSectionContext& context) {
    if (condition == nullptr) return 0;
    const std::string& key = condition->getName();
    if (key == CCentrifugal::kKey) {
        // The key is only a string and does not prove the class, so the cast is checked before
        // anything is written.
        const auto* c = dynamic_cast<const CCentrifugal*>(condition);
        if (c == nullptr) return 0;
        binary ? c->writeBinary(f, context.numberOf) : c->writeText(f, context.numberOf);
        // The companion is written even when the condition is disabled; its ENABLE attribute then
        // carries that.
        if (setupXml != nullptr) c->writeSetupXml(setupXml, context.gateIds);
        return 1;
    }
    if (key == CPinVentPool::kKey) {
        const auto* p = dynamic_cast<const CPinVentPool*>(condition);
        if (p == nullptr) return 0;
        binary ? p->writeBinary(f, context.backPressureEnable) : p->writeText(f, context.backPressureEnable);
        return 1;
    }
    return 0;
}
