#include "setup/model/conditions/endcond.h"

#include "common/io/textxml.h"
#include "platform/base/numfmt.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/setupfile.h"

namespace {

// The solver numbers its end types apart from the model (0 time, 1 filling, 2 solid fraction,
// 3 temperature): the set-up file carries the solver's number, or a run set to end at full
// solidification would stop when the cavity is full.
int32_t SolverEndType(int32_t modelType) {
    switch (modelType) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 0;
    default: return modelType;
    }
}

template <class Sink> void WriteEnd(const CEndCond& c, Sink s) {
    s.i(SolverEndType(c.type), "%d ");
    s.x(c.value, "%e\n");
}

} // namespace

void CEndCond::writeText(CSetupFile& f) const {
    WriteEnd(*this, SetupTextSink{f});
}
void CEndCond::writeBinary(CSetupFile& f) const {
    WriteEnd(*this, SetupBinarySink{f});
}

int CEndCond::save(ZIF_FILE* f) const {
    BlockWriter w(f);
    w.i32(type);
    w.f32(value);
    return w.ok() ? 1 : 0;
}

long long CEndCond::load(ZIF_FILE* f, float /*version*/) {
    BlockReader r(f);
    const int32_t t = r.i32();
    const float v = r.f32();
    if (!r.ok()) return -1;
    type = t;
    value = v;
    return r.bytes();
}

std::string CEndCond::summaryText() const {
    const double v = value;
    switch (type) {
    case 0:
        return tn::FormatC("Filling Rate (%f)%%", v);
    case 1:
        return tn::FormatC("Solid Fraction (%f)%%", v);
    case 2:
        return tn::FormatC("Time (%f) sec.", v);
    case 3:
        return tn::FormatC("Max Temperature (%f) C", v);
    default:
        return {};
    }
}

void CEndCond::addSummary(CElem* parent) const {
    CTextXML::AddSection(parent, "End Condition")->AddTextItem(summaryText());
}
