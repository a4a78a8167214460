/*
 * Writes the bodies of the back-flow, back-pressure and induction-heating sections as set-up text
 * and binary, and stores the first two in the project file through BlockWriter and BlockReader. A
 * load reads into temporaries and changes the record only once the whole block has arrived. Save
 * and load must therefore list their fields in the same order. The summaries append a section to
 * the element they are given.
 */
#include "setup/model/castproc/lowpressure.h"

#include "common/io/textxml.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/setupfile.h"

namespace {

// One body for both forms keeps their fields in step; the sink decides how a value goes out. When
// disabled, the pressure is left out, and the newline moves into the first format so that the text
// line still ends.
template <class Sink> void WriteBackPressure(const CBackPressure& b, Sink s) {
    if (b.enable == 0) {
        s.i(b.enable, "%d\n");
        return;
    }
    s.i(b.enable, "%d");
    s.x(b.initialPressure, " %f\n");
}

} // namespace

// ---- back flow --------------------------------------------------------------------------

CBackFlow::~CBackFlow() = default;

void CBackFlow::writeText(CSetupFile& f) const {
    f.text("%d\n", type);
}

void CBackFlow::writeBinary(CSetupFile& f) const {
    f.putInt(type);
}

int CBackFlow::save(ZIF_FILE* f) const {
    BlockWriter w(f);
    w.i32(type);
    if (type == kControlled) {
        w.f32(up);
        w.f32(down);
        w.f32(delay);
    }
    return w.ok() ? 1 : 0;
}

long long CBackFlow::load(ZIF_FILE* f, float version) {
    if (version < 1.007f) return 0;
    BlockReader r(f);
    // Starts from the current record, so that types other than 2, whose block is just the type,
    // keep their up, down and delay.
    CBackFlow next(*this);
    next.type = r.i32();
    if (next.type == kControlled) {
        next.up = r.f32();
        next.down = r.f32();
        next.delay = r.f32();
    }
    if (!r.ok()) return -1;
    *this = next;
    return r.bytes();
}

CTextXML* CBackFlow::addSummary(CElem* parent) const {
    CTextXML* e = CTextXML::AddSection(parent, "Back Flow");
    e->AddIntItem("Type", type);
    if (type == kControlled) {
        e->AddFloatItem("Up", up);
        e->AddFloatItem("Down", down);
        e->AddFloatItem("Delay", delay);
    }
    return e;
}

// ---- low-pressure record ----------------------------------------------------------------

CLPDC::~CLPDC() = default;

// ---- back pressure ----------------------------------------------------------------------

CBackPressure::~CBackPressure() = default;

void CBackPressure::writeText(CSetupFile& f) const {
    WriteBackPressure(*this, SetupTextSink{f});
}

void CBackPressure::writeBinary(CSetupFile& f) const {
    WriteBackPressure(*this, SetupBinarySink{f});
}

int CBackPressure::save(ZIF_FILE* f) const {
    BlockWriter w(f);
    w.i32(enable);
    w.f32(initialPressure);
    return w.ok() ? 1 : 0;
}

long long CBackPressure::load(ZIF_FILE* f) {
    BlockReader r(f);
    const int32_t e = r.i32();
    const float p = r.f32();
    if (!r.ok()) return -1;
    enable = e;
    initialPressure = p;
    return r.bytes();
}

CTextXML* CBackPressure::addSummary(CElem* parent) const {
    CTextXML* e = CTextXML::AddSection(parent, "Back Pressure");
    e->AddBoolItem("Enable", enable);
    e->AddFloatItem("Initial Pressure", initialPressure);
    return e;
}

// ---- induction heating ------------------------------------------------------------------

CIHMng::CIHMng() {
    // The lists grow in blocks of ten entries.
    coils.reserve(10);
    targets.reserve(10);
}

CIHMng::~CIHMng() = default;

void CIHMng::writeText(CSetupFile& f) const {
    f.text("%d\n", 0);
}

void CIHMng::writeBinary(CSetupFile& f) const {
    f.putInt(0);
}
