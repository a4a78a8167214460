/*
 * Writes the shrinkage and oxide inclusion models into the set-up data, stores them in project
 * blocks and lists them in the summary. The shrinkage section and the auxiliary oxide section each
 * have one template that serves text and binary through a sink. The tracking record has a separate
 * function for each form, because it embeds the record of a CInput, which has its own writer for
 * each. Both load functions read into temporaries and change the model after the last check has
 * passed, so save and load must keep the same field order and version limit.
 */
#include "setup/model/castproc/shrinkage.h"

#include "common/io/textxml.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/setupfile.h"

namespace {

// Run modes with a special tracking record; other codes write the amount as it is stored.
constexpr int kHeatOnly = 4;
constexpr int kFillingOnly = 1;
// The solver's fixed output settings of the oxide tracking record; the stored output type
// and interval are not what it reads.
constexpr int32_t kOutputType = 1;
constexpr float kOutputInterval = 2.5f;

// The format strings matter to the text form alone, and the binary form starts at the mode because
// the label and line break leave no bytes there. With mode 0 and a stored fraction of 0.3 the text
// line is "0 5.000000e-01".
template <class Sink> void WriteShrinkage(const CShrinkageMdl& m, Sink s) {
    s.lit(CShrinkageMdl::kLabel);
    s.lit("\n");
    s.i(m.mode, "%d ");
    s.x(m.writtenFraction(), "%e\n");
}

template <class Sink> void WriteAux(const CSurfaceDefect& d, Sink s) {
    s.lit(CSurfaceDefect::kAuxLabel);
    s.lit("\n");
    if (d.enable == 1) {
        s.i(1, "%d ");
        s.x(d.aux[0], "%f ");
        s.x(d.aux[1], "%f\n");
    } else {
        // Any other flag value is "off" for the solver; write the value it acts on.
        s.i(0, "%d\n");
    }
    // This closing zero follows in both branches, so a disabled section has two zeros (8 bytes in
    // binary) and an enabled one has four values (16 bytes).
    s.i(0, "%d\n");
}

} // namespace

// ---- shrinkage --------------------------------------------------------------------------

CShrinkageMdl::~CShrinkageMdl() = default;

void CShrinkageMdl::writeText(CSetupFile& f) const {
    WriteShrinkage(*this, SetupTextSink{f});
}

void CShrinkageMdl::writeBinary(CSetupFile& f) const {
    WriteShrinkage(*this, SetupBinarySink{f});
}

int CShrinkageMdl::save(ZIF_FILE* f) const {
    BlockWriter w(f);
    w.i32(mode);
    w.i32(word1);
    w.f32(criticalFraction);
    w.i32(word2);
    // Zeros fill the places of word3 and word4, whatever the members hold, and keep the block at
    // 24 bytes.
    w.i32(0);
    w.i32(0);
    return w.ok() ? 1 : 0;
}

// One check after six reads is enough, since a failed read spoils only the local object. The last
// two words are read as well, so that the stream ends up behind the block.
long long CShrinkageMdl::load(ZIF_FILE* f) {
    BlockReader r(f);
    CShrinkageMdl next;
    next.mode = r.i32();
    next.word1 = r.i32();
    next.criticalFraction = r.f32();
    next.word2 = r.i32();
    next.word3 = r.i32();
    next.word4 = r.i32();
    if (!r.ok()) return -1;
    *this = next;
    return r.bytes();
}

CTextXML* CShrinkageMdl::addSummary(CElem* parent) {
    word3 = 0;
    word4 = 0;
    CTextXML* e = CTextXML::AddSection(parent, "Shrinkage Model");
    e->AddIntItem("Mode", mode);
    e->AddFloatItem("ParamFs", criticalFraction);
    return e;
}

// ---- oxide inclusions -------------------------------------------------------------------

CSurfaceDefect::CSurfaceDefect() : CCondition(kKey) {
    amount.setConstant(1.0f);
    amount.quantity = kAmountQuantity;
}

void CSurfaceDefect::writeText(CSetupFile& f, int runMode) const {
    // This test comes before the enable flag, so an enabled model also writes 0 in a heat-only
    // run.
    if (runMode == kHeatOnly) {
        f.text("%d\n", 0);
        return;
    }
    f.text("%d\n", enable);
    if (enable == 0) return;
    f.text("%f\n", double(phi1));
    if (runMode == kFillingOnly) {
        // Without heat there is no temperature to look the amount up at: Phi1 stands for it.
        CInput constant;
        // A temporary input is used so that the stored amount stays as it is. With Phi1 = 0.75 its
        // text record is "0 1 1e+10 7.500000e-01", and Phi1 thus appears twice in the output.
        constant.setConstant(phi1);
        constant.quantity = kAmountQuantity;
        constant.writeText(f);
    } else {
        amount.writeText(f);
    }
    f.text("%d %f\n", kOutputType, double(kOutputInterval));
}

// Mirrors writeText field by field; a change of order or condition has to be made in both
// functions.
void CSurfaceDefect::writeBinary(CSetupFile& f, int runMode) const {
    if (runMode == kHeatOnly) {
        f.putInt(0);
        return;
    }
    f.putInt(enable);
    if (enable == 0) return;
    f.putFloat(phi1);
    if (runMode == kFillingOnly) {
        CInput constant;
        constant.setConstant(phi1);
        constant.quantity = kAmountQuantity;
        constant.writeBinary(f);
    } else {
        amount.writeBinary(f);
    }
    f.putInt(kOutputType);
    f.putFloat(kOutputInterval);
}

void CSurfaceDefect::writeAuxText(CSetupFile& f) const {
    WriteAux(*this, SetupTextSink{f});
}

void CSurfaceDefect::writeAuxBinary(CSetupFile& f) const {
    WriteAux(*this, SetupBinarySink{f});
}

int CSurfaceDefect::save(ZIF_FILE* f, float version) const {
    // The float suffix matters: 1.02f is about 1.01999998, so compared with the double 1.02 a
    // version of 1.02f would count as older and its block would be skipped.
    if (version < 1.02f) return 1;
    BlockWriter head(f);
    head.i32(enable);
    head.f32(phi1);
    if (!head.ok() || amount.save(f, version) != 1) return 0;
    // The amount writes itself straight to the stream, so the fields before and after it get a
    // writer each, and the order of these calls is the file layout.
    BlockWriter tail(f);
    tail.i32(outputType);
    tail.f32(outputInterval);
    return tail.ok() ? 1 : 0;
}

long long CSurfaceDefect::load(ZIF_FILE* f, float version) {
    if (version < 1.02f) {
        loaded = 1;
        return 0;
    }
    BlockReader head(f);
    const int32_t en = head.i32();
    const float phi = head.f32();
    if (!head.ok()) return -1;
    // Loaded into a copy: the model stays unchanged when a later field is missing.
    CInput table(amount);
    const long long n = table.load(f, version);
    if (n < 0) return -1;
    BlockReader tail(f);
    const int32_t type = tail.i32();
    const float interval = tail.f32();
    if (!tail.ok()) return -1;
    // Nothing can fail from here on, so the values are taken over together.
    enable = en;
    phi1 = phi;
    // Assignment keeps the owner's cyclic fields, but these come from the block.
    amount = table;
    amount.cyclic = table.cyclic;
    amount.cyclicItemCount = table.cyclicItemCount;
    amount.cyclicNumber = table.cyclicNumber;
    outputType = type;
    outputInterval = interval;
    loaded = 1;
    // For an amount table of two rows this is 8 + 44 + 8 = 60 bytes.
    return head.bytes() + n + tail.bytes();
}

CTextXML* CSurfaceDefect::addSummary(CElem* parent, float version) const {
    CTextXML* e = CTextXML::AddSection(parent, "Surface Defect");
    if (version < 1.02f) return e;
    e->AddBoolItem("Enable", enable);
    e->AddFloatItem("Phi1", phi1);
    amount.addSummary(e, version);
    e->AddIntItem("Output Type", outputType);
    e->AddFloatItem("Output Interval", outputInterval);
    return e;
}
