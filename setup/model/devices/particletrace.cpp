/*
 * Holds the tracer particle condition and the per-gate records filled from it, and writes both to
 * the set-up file; the condition also goes to and from XML, the records to and from project
 * blocks. Text and binary output share one template per record, so a value added there appears in
 * both forms at the same place. For the set-up section the gate records first take the condition's
 * values and are then written, and the condition's own record comes last. Spans stay as entered in
 * memory, XML and project blocks: scaling to percent happens only while the set-up file is
 * written.
 */
#include "setup/model/devices/particletrace.h"

#include "common/io/filezif.h"
#include "common/io/textxml.h"
#include "common/io/xmlelem.h"
#include "platform/base/numfmt.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/dependency.h"
#include "setup/model/values/property.h"
#include "setup/model/values/setupfile.h"

#include <charconv>
#include <cmath>

namespace {

constexpr float kDefaultBegin = 0.0f;
constexpr float kDefaultEnd = 0.6f;
// Also the x of the last pair in the step table, where it goes out unscaled for both range types.
constexpr float kUnset = 1e10f;

// A filling span is written in percent. The factor applies to the decimal value the user
// entered (the float's shortest decimal form), so 0.6 is written as 60 and not 60.000004.
// Unset values (1e10 and more) are never scaled.
float Percent(float v) {
    if (v >= kUnset) return v;
    char buf[32];
    // The shortest form of a float fits easily in 32 characters, so the plain product below is
    // only a fallback. For 0.6f the buffer holds "0.6", d becomes the double 0.6, and the product
    // rounds to 60.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    double d = 0;
    if (r.ec != std::errc() || !tn::ParseDouble(std::string_view(buf, std::size_t(r.ptr - buf)), d))
        return v * 100.0f;
    return float(d * 100.0);
}

// Each value carries its own separator in its format, so the order of the calls is the record
// layout. Direction 4, skip count 2, type 1, span 0 to 0.6 and step 2 give 1, 4 4 1, 1 3, then 0
// -1, 60 200, 1e+10 -1.
template <class Sink> void WriteGateRecord(const CParticle& p, Sink s) {
    if (p.enable == 0) {
        s.i(p.enable, "%d\n");
        return;
    }
    s.i(p.enable, "%d ");
    // Particles per axis: one along the gate's normal, skip count + 2 across the face.
    const int32_t n = p.skipCount + 2;
    // Codes pair up by axis, so the sign of the direction makes no difference. With skip count 1,
    // codes 0 and 1 give 1 3 3, codes 2 and 3 give 3 1 3, and codes 4 and 5 give 3 3 1.
    switch (p.direction) {
    case 0:
    case 1:
        s.i(1, "%d ");
        s.i(n, "%d ");
        s.i(n, "%d ");
        break;
    case 2:
    case 3:
        s.i(n, "%d ");
        s.i(1, "%d ");
        s.i(n, "%d ");
        break;
    case 4:
    case 5:
        s.i(n, "%d ");
        s.i(n, "%d ");
        s.i(1, "%d ");
        break;
    default:
        // No known normal: the solver still reads three counts, so spread across all axes.
        s.i(n, "%d ");
        s.i(n, "%d ");
        s.i(n, "%d ");
        break;
    }
    // The solver divides every x and y of this step table by 100 for a filling span.
    const bool filling = p.type == 1;
    s.i(p.type, "%d ");
    s.i(3, "%d ");
    s.x(filling ? Percent(p.start) : p.start, "%f ");
    s.x(-1.0f, "%f ");
    s.x(filling ? Percent(p.end) : p.end, "%f ");
    // The step is scaled like the span: 2 is written as 200 for a filling span, and the solver's
    // division brings it back to 2. The -1 and 1e10 entries keep their values for both range
    // types.
    const float step = float(p.calcStep);
    s.x(filling ? Percent(step) : step, "%f ");
    s.x(kUnset, "%.0e ");
    s.x(-1.0f, "%f\n");
}

template <class Sink> void WriteConditionRecord(const CParticleTrace& c, Sink s) {
    s.i(c.enable, "%d\n");
    if (c.enable == 0) return;
    s.i(c.sourceDensity, "%d ");
    s.i(c.totalGenerationStep, "%d ");
    s.i(c.writePeriod, "%d\n");
    // Only type 1 is scaled. Any other type, including the -1 left by an unknown name in the XML,
    // is written as it stands with its span unscaled.
    const int32_t type = c.rangeType();
    const bool filling = type == 1;
    s.i(type, "%d ");
    s.i(1, "%d ");
    s.x(filling ? Percent(c.rangeBegin()) : c.rangeBegin(), "%f ");
    s.x(filling ? Percent(c.rangeEnd()) : c.rangeEnd(), "%f\n");
}

// The pointer form of any_cast yields null instead of throwing when the first value has another
// type, so an empty list and a foreign value both send the range getters to their defaults. The
// result points into the list and must not be kept across a change to it.
const PropertyPair* FirstPair(const CProperty& p) {
    return p.values.empty() ? nullptr : boost::any_cast<PropertyPair>(&p.values.front());
}

} // namespace

// --- CParticleTrace ----------------------------------------------------------------------

CParticleTrace::CParticleTrace() : CCondition(kKey), control_(std::make_unique<CProperty>()) {
    control_->name = kControlName;
    control_->ID = 1;
    setRange(1, kDefaultBegin, kDefaultEnd);
}

// Clones the property, so a new range in one condition leaves the other alone. Declaring the copy
// operations also suppresses the implicit moves: std::move falls back to a copy, and control_ is
// not left null in the source.
CParticleTrace::CParticleTrace(const CParticleTrace& other)
    : CCondition(other), enable(other.enable), sourceDensity(other.sourceDensity),
      writePeriod(other.writePeriod), totalGenerationStep(other.totalGenerationStep),
      control_(std::make_unique<CProperty>(*other.control_)) {}

// Assigns into the property already owned instead of replacing it, so references obtained from
// generationControl() stay valid.
CParticleTrace& CParticleTrace::operator=(const CParticleTrace& other) {
    if (this == &other) return *this;
    enable = other.enable;
    sourceDensity = other.sourceDensity;
    writePeriod = other.writePeriod;
    totalGenerationStep = other.totalGenerationStep;
    *control_ = *other.control_;
    return *this;
}

// Defined here because unique_ptr needs the complete CProperty to delete it, and the header only
// declares that class.
CParticleTrace::~CParticleTrace() = default;

int32_t CParticleTrace::rangeType() const {
    return control_->dependency;
}

float CParticleTrace::rangeBegin() const {
    const PropertyPair* p = FirstPair(*control_);
    return p != nullptr ? p->first : kDefaultBegin;
}

float CParticleTrace::rangeEnd() const {
    const PropertyPair* p = FirstPair(*control_);
    return p != nullptr ? p->second : kDefaultEnd;
}

// Replaces the whole value list with a single pair, so the getters see the new span as the first
// value. The type and the order of begin and end are not checked.
void CParticleTrace::setRange(int32_t type, float begin, float end) {
    control_->dependency = type;
    control_->values.assign(1, boost::any(PropertyPair(begin, end)));
}

void CParticleTrace::writeText(CSetupFile& f) const {
    WriteConditionRecord(*this, SetupTextSink{f});
}

void CParticleTrace::writeBinary(CSetupFile& f) const {
    WriteConditionRecord(*this, SetupBinarySink{f});
}

int CParticleTrace::writeXml(CElem* parent) const {
    if (parent == nullptr) return 0;
    CElem* e = XmlAddElement(kElement, parent);
    SetBoolTextAttr(e, "ENABLE", enable != 0);
    XmlSetIntAttr(e, "WRITE_PERIOD", writePeriod);
    CElem* g = XmlAddElement("PARTICLE_GENERATION", e);
    XmlSetIntAttr(g, "ID", 1);
    XmlSetTextAttr(g, "TYPE", "GLOBAL");
    XmlSetIntAttr(g, "SOURCE_DENSITY", sourceDensity);
    XmlSetTextAttr(g, "RANGE_TYPE", DependencyName(rangeType()));
    // The span is written as held: a filling end of 0.6 is 0.6 here but 60 in the set-up file.
    XmlSetFloatAttr(g, "RANGE_BEGIN", rangeBegin());
    XmlSetFloatAttr(g, "RANGE_END", rangeEnd());
    XmlSetIntAttr(g, "TOTAL_GENERATION_STEP", totalGenerationStep);
    return 1;
}

int CParticleTrace::readXml(const CElem* elem) {
    if (elem == nullptr || elem->GetName() != kElement) return 0;
    bool on = false;
    // A separate bool receives the attribute, so enable keeps its value when ENABLE is absent.
    if (ReadBoolAttr(elem, "ENABLE", on)) enable = on ? 1 : 0;
    ReadIntAttr(elem, "WRITE_PERIOD", writePeriod);
    const CElem* g = elem->FindChild("PARTICLE_GENERATION");
    if (g == nullptr) return 1;
    // ID and TYPE are fixed ("1", "GLOBAL") and not kept.
    ReadIntAttr(g, "SOURCE_DENSITY", sourceDensity);
    ReadIntAttr(g, "TOTAL_GENERATION_STEP", totalGenerationStep);
    std::string typeName;
    const int32_t type =
        VariantGetText(g->GetAttribute("RANGE_TYPE"), typeName) ? DependencyFromName(typeName) : -1;
    // The range is rebuilt, not merged with the current one: a condition holding type 0 and 3 to 4
    // ends up with type -1 and 0 to 0.6 when the child has no range attributes.
    float begin = kDefaultBegin, end = kDefaultEnd;
    ReadFloatAttr(g, "RANGE_BEGIN", begin);
    ReadFloatAttr(g, "RANGE_END", end);
    setRange(type, begin, end);
    return 1;
}

// --- CParticle ---------------------------------------------------------------------------

void CParticle::takeCondition(const CParticleTrace& c) {
    // Any non-zero enable becomes 1. The direction is left alone, as it belongs to the gate and
    // not to the condition.
    enable = c.enable != 0 ? 1 : 0;
    type = c.rangeType();
    start = c.rangeBegin();
    end = c.rangeEnd();
    // The output period serves as the step and the density as the skip count, so a density of 2
    // leads to 2 + 2 = 4 particles along each face axis.
    calcStep = c.writePeriod;
    skipCount = c.sourceDensity;
}

void CParticle::writeText(CSetupFile& f) const {
    WriteGateRecord(*this, SetupTextSink{f});
}

void CParticle::writeBinary(CSetupFile& f) const {
    WriteGateRecord(*this, SetupBinarySink{f});
}

int CParticle::save(ZIF_FILE* f) const {
    // The stored order differs from the member order and has no tags, so load() must read the
    // fields in exactly this sequence.
    BlockWriter w(f);
    w.i32(enable);
    w.f32(end);
    w.i32(calcStep);
    w.f32(start);
    w.i32(direction);
    w.i32(skipCount);
    w.i32(type);
    return w.ok() ? 1 : 0;
}

long long CParticle::load(ZIF_FILE* f) {
    BlockReader r(f);
    // Everything goes into locals first and the reader is checked once at the end, so a short
    // block cannot leave a half-filled record.
    const int32_t en = r.i32();
    const float e = r.f32();
    const int32_t step = r.i32();
    const float s = r.f32();
    const int32_t dir = r.i32();
    const int32_t skip = r.i32();
    const int32_t t = r.i32();
    if (!r.ok()) return -1;
    enable = en;
    end = e;
    calcStep = step;
    start = s;
    direction = dir;
    skipCount = skip;
    type = t;
    return r.bytes();
}

void CParticle::addSummary(CElem* parent) const {
    CTextXML* s = CTextXML::AddSection(parent, "Particle");
    s->AddBoolItem("Enable", enable);
    s->AddFloatItem("End", end);
    s->AddIntItem("Calc Step", calcStep);
    s->AddFloatItem("Start", start);
    s->AddIntItem("Direction", direction);
    s->AddIntItem("Num Skip Cell", skipCount);
    s->AddIntItem("Type", type);
}

// Changes the records behind the pointers: they keep the values taken from the condition, so a
// later save() stores those.
void WriteParticleTracingSection(const CParticleTrace& condition, const std::vector<CParticle*>& inletGates,
                                 CSetupFile& f, bool binary) {
    if (!binary) f.text("[%s]\n", CParticleTrace::kKey);
    for (CParticle* p : inletGates) {
        // The solver reads one record per inlet gate: a missing record is written switched
        // off rather than dropped, so the records that follow stay in place.
        CParticle off;
        CParticle& r = p != nullptr ? *p : off;
        if (p != nullptr) r.takeCondition(condition);
        binary ? r.writeBinary(f) : r.writeText(f);
    }
    binary ? condition.writeBinary(f) : condition.writeText(f);
}

// --- CParticleSurf -----------------------------------------------------------------------

namespace {
// Position in the block to index in values. The table swaps indices 1 and 3, so 10, 11, 12, 13, 14
// are stored as 10, 13, 12, 11, 14, and load() restores them with the same table.
constexpr int kSurfOrder[5] = {0, 3, 2, 1, 4};
}

int CParticleSurf::save(ZIF_FILE* f) const {
    BlockWriter w(f);
    for (int i : kSurfOrder)
        w.i32(values[i]);
    return w.ok() ? 1 : 0;
}

long long CParticleSurf::load(ZIF_FILE* f) {
    BlockReader r(f);
    int32_t v[5];
    for (int i : kSurfOrder)
        v[i] = r.i32();
    if (!r.ok()) return -1;
    std::copy(v, v + 5, values);
    return r.bytes();
}
