/*
 * Moves the switch conditions between their members and XML elements, and writes the mould erosion
 * section of the set-up file. Writers append one element to the parent and return 1, or return 0
 * when nothing was written. Readers refuse a null or differently named element with 0, then take
 * each attribute independently. A return of 1 therefore says that the element matched, not that
 * its attributes were present.
 */
#include "setup/model/conditions/switchconds.h"

#include "common/io/xmlelem.h"
#include "setup/model/values/setupfile.h"

namespace {

// The null test has to come first, since callers pass their pointer on unchecked.
bool IsElement(const CElem* elem, const char* name) {
    return elem != nullptr && elem->GetName() == name;
}

// Reads an integer switch and stores it as 0/1.
void ReadFlag01(const CElem* elem, const char* name, int32_t& flag) {
    // The local keeps the member out of reach until the read succeeds; a stored 5 or -1 becomes 1.
    int32_t v = 0;
    if (ReadIntAttr(elem, name, v)) flag = v != 0 ? 1 : 0;
}

// One body serves both sinks, so the text and binary forms cannot drift apart in field order. The
// space or line break ending each format shapes the text lines.
template <class Sink> void WriteMoldErosion(const CMoldErosion& m, Sink s) {
    s.i(m.enable ? 1 : 0, "%d\n");
    // A disabled model ends after the single 0, without coefficients or the closing 0.
    if (!m.enable) return;
    s.x(m.c[0], "%e ");
    s.x(m.c[1], "%e\n");
    s.x(m.c[2], "%e\n");
    s.x(m.c[3], "%e ");
    s.x(m.c[4], "%e\n");
    s.x(m.c[5], "%e ");
    s.x(m.c[6], "%e ");
    s.x(m.c[7], "%e ");
    s.x(m.c[8], "%e\n");
    s.i(0, "%d\n");
}

} // namespace

int CAirCondition::writeXml(CElem* parent) const {
    if (parent == nullptr) return 0;
    CElem* e = XmlAddElement(kElement, parent);
    XmlSetIntAttr(e, "VERSION", version);
    // Any nonzero flag is written as 1; the member itself is untouched.
    XmlSetFlagAttr(e, "ENABLE", enable != 0 ? 1 : 0);
    XmlSetFlagAttr(e, "CALCULATE_TEMPERATURE", calculateTemperature != 0 ? 1 : 0);
    XmlSetFloatAttr(e, "AIR_TEMPERATURE", airTemperature);
    return 1;
}

int CAirCondition::readXml(const CElem* elem) {
    if (!IsElement(elem, kElement)) return 0;
    ReadIntAttr(elem, "VERSION", version);
    ReadFlag01(elem, "ENABLE", enable);
    ReadFlag01(elem, "CALCULATE_TEMPERATURE", calculateTemperature);
    ReadFloatAttr(elem, "AIR_TEMPERATURE", airTemperature);
    return 1;
}

int CChillTracingCondition::writeXml(CElem* parent) const {
    if (parent == nullptr) return 0;
    CElem* e = XmlAddElement(kElement, parent);
    XmlSetIntAttr(e, "VERSION", version);
    XmlSetFlagAttr(e, "ENABLE", enable != 0 ? 1 : 0);
    XmlSetFloatAttr(e, "CRITICAL_GAP", criticalGap);
    XmlSetFloatAttr(e, "SOLIDIFICATION_TO_FILM", solidificationToFilm);
    return 1;
}

int CChillTracingCondition::readXml(const CElem* elem) {
    if (!IsElement(elem, kElement)) return 0;
    ReadIntAttr(elem, "VERSION", version);
    ReadFlag01(elem, "ENABLE", enable);
    ReadFloatAttr(elem, "CRITICAL_GAP", criticalGap);
    ReadFloatAttr(elem, "SOLIDIFICATION_TO_FILM", solidificationToFilm);
    return 1;
}

int CGasEntrapment::writeXml(CElem* parent) const {
    if (parent == nullptr) return 0;
    CElem* e = XmlAddElement(kElement, parent);
    // The class holds no version, so the number is a constant and the reader skips it.
    XmlSetIntAttr(e, "VERSION", 1);
    XmlSetFlagAttr(e, "ENABLE", enable != 0 ? 1 : 0);
    XmlSetFloatAttr(e, "C0", c0);
    XmlSetFloatAttr(e, "CRITICAL_PRESSURE", criticalPressure);
    return 1;
}

int CGasEntrapment::readXml(const CElem* elem) {
    if (!IsElement(elem, kElement)) return 0;
    ReadFlag01(elem, "ENABLE", enable);
    ReadFloatAttr(elem, "C0", c0);
    ReadFloatAttr(elem, "CRITICAL_PRESSURE", criticalPressure);
    return 1;
}

int CMisrun::writeXml(CElem* parent) const {
    // Off is expressed by the absent element, so it comes back only through an instance that
    // starts disabled.
    if (parent == nullptr || !enable) return 0;
    CElem* e = XmlAddElement(kElement, parent);
    XmlSetTextAttr(e, "ENABLE", "TRUE");
    XmlSetTextAttr(e, "TYPE", "2");
    return 1;
}

int CMisrun::readXml(const CElem* elem) {
    if (!IsElement(elem, kElement)) return 0;
    ReadBoolAttr(elem, "ENABLE", enable);
    return 1;
}

int CMoldErosion::writeXml(CElem* parent) const {
    if (parent == nullptr) return 0;
    // Off is written out as "FALSE", unlike misrun, and the coefficients are left out because they
    // cannot change.
    SetBoolTextAttr(XmlAddElement(kElement, parent), "ENABLE", enable);
    return 1;
}

int CMoldErosion::readXml(const CElem* elem) {
    if (!IsElement(elem, kElement)) return 0;
    ReadBoolAttr(elem, "ENABLE", enable);
    return 1;
}

void CMoldErosion::writeText(CSetupFile& f) const {
    WriteMoldErosion(*this, SetupTextSink{f});
}
void CMoldErosion::writeBinary(CSetupFile& f) const {
    WriteMoldErosion(*this, SetupBinarySink{f});
}
