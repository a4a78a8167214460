/*
 * Passes the fluid set's work on to its member models in a fixed order and writes the flow-tracing
 * switch. The project block, the summary and the set-up records each visit viscosity, turbulence
 * and surface tension in that order, with the back pressure last where it takes part.
 */
#include "setup/model/castproc/fluidset.h"

#include "common/io/textxml.h"
#include "common/io/xmlelem.h"
#include "setup/model/values/setupfile.h"

namespace {

// One body serves both set-up forms; the sink decides whether a value goes out as formatted text
// or as binary.
template <class Sink> void WriteFlowTracing(const CFlowTracing& c, Sink s) {
    s.i(c.enable ? 1 : 0, "%d\n");
    if (c.enable) s.i(0, "%d\n");
}

} // namespace

CFluid::~CFluid() = default;

// Takes no version: the back pressure is always included, so the block has the layout that load
// expects from 1.01 on. The first member that fails ends the writing.
int CFluid::save(ZIF_FILE* f) const {
    return viscosity.save(f) == 1 && turbulence.save(f) == 1 && surfaceTension.save(f) == 1 &&
                   backPressure.save(f) == 1
               ? 1
               : 0;
}

long long CFluid::load(ZIF_FILE* f, float version) {
    // Read into a copy so that a damaged block never leaves the set half-loaded.
    CFluid next(*this);
    long long bytes = next.viscosity.load(f, version);
    if (bytes < 0) return -1;
    long long n = next.turbulence.load(f);
    if (n < 0) return -1;
    bytes += n;
    n = next.surfaceTension.load(f);
    if (n < 0) return -1;
    bytes += n;
    // An older block ends before the back pressure. Reading on would consume the next block's
    // bytes, so the value copied from the current set stays.
    if (version >= 1.01f) {
        n = next.backPressure.load(f);
        if (n < 0) return -1;
        bytes += n;
    }
    *this = next;
    return bytes;
}

CTextXML* CFluid::addSummary(CElem* parent, float version) const {
    CTextXML* e = CTextXML::AddSection(parent, "Advanced Flow Analysis");
    viscosity.addSummary(e);
    turbulence.addSummary(e);
    surfaceTension.addSummary(e);
    if (version >= 1.01f) backPressure.addSummary(e);
    return e;
}

void CFluid::writeModelsText(CSetupFile& f) const {
    viscosity.writeText(f);
    turbulence.writeText(f);
    surfaceTension.writeText(f);
}

void CFluid::writeModelsBinary(CSetupFile& f) const {
    viscosity.writeBinary(f);
    turbulence.writeBinary(f);
    surfaceTension.writeBinary(f);
}

int CFlowTracing::writeXml(CElem* parent) const {
    if (parent == nullptr) return 0;
    SetBoolTextAttr(XmlAddElement(kElement, parent), "ENABLE", enable);
    return 1;
}

int CFlowTracing::readXml(const CElem* elem) {
    if (elem == nullptr || elem->GetName() != kElement) return 0;
    ReadBoolAttr(elem, "ENABLE", enable);
    return 1;
}

void CFlowTracing::writeText(CSetupFile& f) const {
    WriteFlowTracing(*this, SetupTextSink{f});
}

void CFlowTracing::writeBinary(CSetupFile& f) const {
    WriteFlowTracing(*this, SetupBinarySink{f});
}
