/*
 * Writes and reads the large-casting condition as two XML elements and as two set-up sections, and
 * picks the section writer for this library's keyed conditions. The fast-flow range lives in the
 * first value of a property, reached through rangeBegin, rangeEnd and setRange. One template lays
 * out the set-up sections for both text and binary, so the two forms cannot differ in order.
 */
#include "setup/model/castproc/largecasting.h"

#include "common/io/xmlelem.h"
#include "setup/model/castproc/fluidset.h"
#include "setup/model/values/dependency.h"
#include "setup/model/values/input.h"
#include "setup/model/values/setupfile.h"

namespace {

constexpr int kFillingRange = 1;

// The pointer form of any_cast gives null for another type instead of throwing, so an empty list
// or a first value that is not a pair both read as (0, 0).
PropertyPair FirstPair(const CProperty& p) {
    if (p.values.empty()) return {0.0f, 0.0f};
    if (const PropertyPair* pair = boost::any_cast<PropertyPair>(&p.values.front())) return *pair;
    return {0.0f, 0.0f};
}

// A filling range is kept as a fraction and read by the solver in percent; an unset value
// stays unset.
float RangeValue(float v, int rangeType) {
    // Values from 1e10 up mean unset and must not be scaled. A filling range of 0.2 becomes 20,
    // while a time range passes through unchanged.
    if (rangeType != kFillingRange || v >= 1e10f) return v;
    return v * 100.0f;
}

// These overloads let the template call one name for either sink; the input record writes itself
// straight to the sink's file.
void WriteInput(SetupTextSink& s, const CInput& in) {
    in.writeText(s.f);
}
void WriteInput(SetupBinarySink& s, const CInput& in) {
    in.writeBinary(s.f);
}

template <class Sink> void WriteLargeCasting(const CLargeCasting& c, Sink s) {
    s.lit("[FAST_FLOW]\n");
    s.i(c.fastFlowEnable ? 1 : 0, "%d\n");
    if (c.fastFlowEnable) {
        const int type = c.rangeType();
        s.x(c.step, "%f\n");
        // A two-row table from (begin, 1) to (end, 0).
        s.i(type, "%d ");
        // The row count of the table that follows.
        s.i(2, "%d ");
        s.x(RangeValue(c.rangeBegin(), type), "%f ");
        s.x(1.0f, "%f ");
        s.x(RangeValue(c.rangeEnd(), type), "%f ");
        s.x(0.0f, "%f\n");
        s.i(c.inletProtect ? 1 : 0, "%d\n");
        s.i(0, "%d\n");
    }

    s.lit("[EXOTHERMIC]\n");
    s.i(c.exothermicEnable ? 1 : 0, "%d\n");
    if (c.exothermicEnable) {
        // A temporary input, so switching its conversion off does not touch the condition's own
        // heat flux.
        CInput flux;
        flux.fromProperty(c.heatFlux);
        // The solver's reader of this section converts W/m^2 itself (/ 41870): converting
        // here as well would make the flux 41870 times too small.
        flux.convert = 0;
        WriteInput(s, flux);
        s.i(1, "%d ");
        s.x(c.startTime, "%f ");
        s.x(0.0f, "%f\n");
    }
}

} // namespace

// Both properties start with one pair, so a new condition already has a range and a constant flux
// to write.
CLargeCasting::CLargeCasting() : CCondition(kKey) {
    flowControl.name = "FLOW_CONTROL";
    flowControl.ID = 1;
    flowControl.values = {boost::any(PropertyPair(0.0f, 0.0f))};
    heatFlux.name = "HEAT_FLUX";
    heatFlux.ID = 1;
    heatFlux.values = {boost::any(PropertyPair(0.0f, 0.0f))};
}

float CLargeCasting::rangeBegin() const {
    return FirstPair(flowControl).first;
}

float CLargeCasting::rangeEnd() const {
    return FirstPair(flowControl).second;
}

void CLargeCasting::setRange(float begin, float end) {
    // front() on an empty list is undefined, so an empty slot is added first. Values after the
    // first stay as they are.
    if (flowControl.values.empty()) flowControl.values.emplace_back();
    flowControl.values.front() = PropertyPair(begin, end);
}

int CLargeCasting::writeXml(CElem* parent) const {
    if (parent == nullptr) return 0;
    CElem* fast = XmlAddElement(kFastFlowElement, parent);
    SetBoolTextAttr(fast, "ENABLE", fastFlowEnable);
    XmlSetFloatAttr(fast, "STEP", step);
    XmlSetTextAttr(fast, "RANGE_TYPE", DependencyName(flowControl.dependency));
    XmlSetFloatAttr(fast, "RANGE_BEGIN", rangeBegin());
    XmlSetFloatAttr(fast, "RANGE_END", rangeEnd());
    SetBoolTextAttr(fast, "INLET_PROTECT", inletProtect);

    CElem* exo = XmlAddElement(kExothermicElement, parent);
    SetBoolTextAttr(exo, "ENABLE", exothermicEnable);
    XmlSetFloatAttr(exo, "START_TIME", startTime);
    WritePropertyXml(exo, heatFlux);
    return 2;
}

// Handles one element per call, so a complete condition takes two calls, one for each element.
int CLargeCasting::readXml(const CElem* elem) {
    if (elem == nullptr) return 0;
    if (elem->GetName() == kFastFlowElement) {
        ReadBoolAttr(elem, "ENABLE", fastFlowEnable);
        ReadFloatAttr(elem, "STEP", step);
        // Looked up first because the type is assigned from the name unconditionally; without the
        // check a missing attribute would replace the current type.
        if (elem->FindAttribute("RANGE_TYPE") != nullptr) {
            std::string name;
            VariantGetText(elem->GetAttribute("RANGE_TYPE"), name);
            flowControl.dependency = DependencyFromName(name);
        }
        ReadBoolAttr(elem, "INLET_PROTECT", inletProtect);
        // setRange replaces the pair as a whole, so both ends start from the current range. With
        // (0.2, 0.9) stored and only RANGE_END="0.8" given, the result is (0.2, 0.8).
        float begin = rangeBegin(), end = rangeEnd();
        ReadFloatAttr(elem, "RANGE_BEGIN", begin);
        ReadFloatAttr(elem, "RANGE_END", end);
        setRange(begin, end);
        return 1;
    }
    if (elem->GetName() == kExothermicElement) {
        ReadBoolAttr(elem, "ENABLE", exothermicEnable);
        ReadFloatAttr(elem, "START_TIME", startTime);
        // A PROPERTY whose ID or VALUE does not convert leaves the heat flux as it was.
        if (const CElem* property = elem->FindChild("PROPERTY")) heatFlux.readXml(property);
        return 1;
    }
    return 0;
}

void CLargeCasting::writeText(CSetupFile& f) const {
    WriteLargeCasting(*this, SetupTextSink{f});
}

void CLargeCasting::writeBinary(CSetupFile& f) const {
    WriteLargeCasting(*this, SetupBinarySink{f});
}

int WriteCastProcConditionSection(const pre::ICondition* condition, CSetupFile& f, bool binary) {
    if (condition == nullptr) return 0;
    const std::string& key = condition->getName();
    if (key == CLargeCasting::kKey) {
        // The key is only a name that another class could also return, so the cast decides; on a
        // mismatch nothing has been written yet.
        const auto* c = dynamic_cast<const CLargeCasting*>(condition);
        if (c == nullptr) return 0;
        binary ? c->writeBinary(f) : c->writeText(f);
        return 1;
    }
    if (key == CFlowTracing::kKey) {
        const auto* c = dynamic_cast<const CFlowTracing*>(condition);
        if (c == nullptr) return 0;
        // Flow tracing writes only its body, so its label is added here, and only for text. The
        // large casting's writer emits its own two labels.
        if (!binary) f.text("%s\n", CFlowTracing::kSection);
        binary ? c->writeBinary(f) : c->writeText(f);
        return 1;
    }
    return 0;
}
