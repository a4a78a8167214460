/*
 * Keeps three lists of output moments and moves them between memory, the solver's set-up sections,
 * the project block, the summary and XML. The list index is the shared key: it picks the label,
 * table name and title, and fixes the order in each record. Only addOutputPoint checks and sorts
 * values; load, readXml and assignLists take them in the order they come. The intermediate flag
 * travels in the XML alone.
 */
#include "setup/model/conditions/outputcond.h"

#include "common/io/textxml.h"
#include "platform/base/numfmt.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/property.h"
#include "setup/model/values/setupfile.h"
#include "setup/model/values/xmltable.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

const char* const kLabels[3] = {"[OUTPUT_FILLING]\n", "[OUTPUT_SOLID]\n", "[OUTPUT_TIME]\n"};
const char* const kTableNames[3] = {"FILLING", "SOLIDIFICATION", "TIME"};
const char* const kSummaryTitles[3] = {"Output, Filling Rate", "Output, Solid Fraction", "Output, Time"};

template <class Sink> void WriteLists(const COutputCond& c, Sink s) {
    for (int l = 0; l < 3; ++l) {
        s.lit(kLabels[l]);
        // The count goes out even for an empty list, as 0, so all three sections are present in
        // each record.
        s.i(int32_t(c.lists[l].size()), "%d\n");
        for (float v : c.lists[l])
            s.x(v, "%e\n");
    }
}

} // namespace

COutputCond::COutputCond(int intermediateArg) : CCondition(kKey), intermediate(intermediateArg) {
    if (intermediateArg == 0) {
        static constexpr float kPercent[] = {5, 15, 25, 35, 45, 55, 65, 75, 85, 95};
        for (int l = 0; l < 2; ++l)
            lists[l].assign(std::begin(kPercent), std::end(kPercent));
    } else {
        for (int l = 0; l < 2; ++l)
            lists[l] = {0.0f, 50.0f, 100.0f};
    }
}

int COutputCond::addOutputPoint(int list, float value) {
    if (list < 0 || list > 2) return 0;
    // The range is tested in negated form so that a NaN, which fails both comparisons, is refused
    // as well.
    if (list < 2 && !(value >= 0.0f && value <= 100.0f)) return 0;
    // Times have no range check, so this is what keeps an infinity out of list 2.
    if (!std::isfinite(value)) return 0; // a NaN would leave the list unsorted
    std::vector<float>& l = lists[list];
    l.push_back(value);
    // Sorts the whole list, so one that was loaded out of order is put right by the next added
    // point: {50, 10} plus 30 gives {10, 30, 50}.
    std::stable_sort(l.begin(), l.end());
    return 1;
}

void COutputCond::assignLists(const COutputCond& other) {
    if (&other == this) return;
    for (int l = 0; l < 3; ++l)
        lists[l] = other.lists[l];
}

void COutputCond::writeText(CSetupFile& f) const {
    WriteLists(*this, SetupTextSink{f});
}
void COutputCond::writeBinary(CSetupFile& f) const {
    WriteLists(*this, SetupBinarySink{f});
}

int COutputCond::save(ZIF_FILE* f) const {
    BlockWriter w(f);
    // Four zero words that load skips; both loops must keep the same count.
    for (int i = 0; i < 4; ++i)
        w.i32(0);
    for (const std::vector<float>& l : lists) {
        w.i32(int32_t(l.size()));
        for (float v : l)
            w.f32(v);
    }
    return w.ok() ? 1 : 0;
}

long long COutputCond::load(ZIF_FILE* f) {
    BlockReader r(f);
    for (int i = 0; i < 4; ++i)
        r.i32();
    // Filled first and moved in only after all three lists are read, so a failure in the last one
    // cannot leave the first two replaced.
    std::vector<float> read[3];
    for (std::vector<float>& l : read) {
        const int32_t count = r.i32();
        if (!r.ok() || count < 0) return -1;
        // The count comes from the file: grow only as far as the stream really holds values.
        for (int32_t i = 0; i < count && r.ok(); ++i)
            l.push_back(r.f32());
        if (!r.ok()) return -1;
    }
    for (int l = 0; l < 3; ++l)
        lists[l] = std::move(read[l]);
    return r.bytes();
}

void COutputCond::addSummary(CElem* parent) const {
    for (int l = 0; l < 3; ++l) {
        if (lists[l].empty()) continue;
        CTextXML* s = CTextXML::AddSection(parent, kSummaryTitles[l]);
        for (float v : lists[l])
            s->AddTextItem(tn::FormatC("%g", double(v)));
    }
}

int COutputCond::writeXml(CElem* parent) const {
    if (parent == nullptr) return 0;
    CElem* e = XmlAddElement(kElement, parent);
    XmlSetTextAttr(e, "INTERMEDIATE", intermediate == 1 ? "TRUE" : "FALSE");
    for (int l = 0; l < 3; ++l)
        WriteTableListXml(e, lists[l], kTableNames[l]);
    return 1;
}

int COutputCond::readXml(const CElem* elem) {
    if (elem == nullptr || elem->GetName() != kElement) return 0;
    bool on = true;
    ReadBoolAttr(elem, "INTERMEDIATE", on);
    intermediate = on ? 1 : 0;
    // Cleared before the children are read, so a list whose TABLE is missing ends empty and does
    // not keep its defaults.
    for (std::vector<float>& l : lists)
        l.clear();
    for (const CElem* child : elem->GetChildren()) {
        if (child->GetName() != "TABLE") continue;
        std::string name;
        VariantGetText(child->GetAttribute("NAME"), name);
        for (int l = 0; l < 3; ++l)
            if (name == kTableNames[l]) XmlNode_ReadList(child, lists[l]);
    }
    return 1;
}
