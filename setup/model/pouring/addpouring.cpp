#include "setup/model/pouring/addpouring.h"

#include "common/io/filezif.h"
#include "common/io/xmlelem.h"
#include "setup/model/pouring/segregation.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/setupfile.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kVersionRecord = 1.02f; // first project version with the record

template <class Sink> void WritePouring(const CAdvPouring& c, Sink s) {
    const bool on = c.isActive();
    s.i(on ? 1 : 0, "%d");
    if (on) {
        s.i(static_cast<int32_t>(c.pouringTimes.size()), " %d");
        for (const CAdvPouring::PouringTime& p : c.pouringTimes)
            s.x(p.time, " %f");
    }
    s.lit("\n");
}

} // namespace

bool CAdvPouring::FloatNearlyEqual(float a, float b) {
    return std::fabs(a) * 1e-5f >= std::fabs(a - b);
}

void CAdvPouring::renumberPouringTimes() {
    for (std::size_t i = 0; i < pouringTimes.size(); ++i)
        pouringTimes[i].index = static_cast<int32_t>(i);
}

CAdvPouring::List::iterator CAdvPouring::findPouringTime(float time) {
    return std::find_if(pouringTimes.begin(), pouringTimes.end(),
                        [time](const PouringTime& p) { return FloatNearlyEqual(p.time, time); });
}

CAdvPouring::List::const_iterator CAdvPouring::findPouringTime(float time) const {
    return std::find_if(pouringTimes.begin(), pouringTimes.end(),
                        [time](const PouringTime& p) { return FloatNearlyEqual(p.time, time); });
}

int CAdvPouring::addPouringTime(float time) {
    // A NaN would match nothing and break the ordering the list relies on.
    if (!std::isfinite(time)) return -1;
    if (findPouringTime(time) != pouringTimes.end()) return 1;
    pouringTimes.push_back(PouringTime{0, time, 0});
    std::stable_sort(pouringTimes.begin(), pouringTimes.end(),
                     [](const PouringTime& a, const PouringTime& b) { return a.time < b.time; });
    renumberPouringTimes();
    return 0;
}

void CAdvPouring::writeText(CSetupFile& f) const {
    WritePouring(*this, SetupTextSink{f});
}

void CAdvPouring::writeBinary(CSetupFile& f) const {
    WritePouring(*this, SetupBinarySink{f});
}

int CAdvPouring::save(ZIF_FILE* f, float version) const {
    if (version < kVersionRecord) return 1;
    BlockWriter w(f);
    w.i32(enable);
    w.i32(static_cast<int32_t>(pouringTimes.size()));
    for (const PouringTime& p : pouringTimes)
        w.f32(p.time);
    return w.ok() ? 1 : 0;
}

long long CAdvPouring::load(ZIF_FILE* f, float version) {
    if (version < kVersionRecord) {
        renumberPouringTimes();
        return 0;
    }
    BlockReader r(f);
    const int32_t en = r.i32();
    const int32_t count = r.i32();
    if (!r.ok() || count < 0) return -1;
    // The count is not trusted to size anything: the list grows as far as the stream holds.
    List times;
    for (int32_t i = 0; i < count; ++i) {
        const float t = r.f32();
        if (!r.ok() || !std::isfinite(t)) return -1;
        times.push_back(PouringTime{0, t, 0});
    }
    enable = en;
    pouringTimes = std::move(times);
    renumberPouringTimes();
    return r.bytes();
}

int CAdvPouring::writeXml(CElem* parent, const CMassTransfer& segregation) const {
    if (parent == nullptr) return 0;
    CElem* e = XmlAddElement(kElement, parent);
    SetBoolTextAttr(e, "ENABLE", enable != 0);
    for (std::size_t i = 0; i < pouringTimes.size(); ++i) {
        const PouringTime& p = pouringTimes[i];
        const int number = static_cast<int>(i) + 1;
        CElem* pour = XmlAddElement("POURING", e);
        XmlSetIntAttr(pour, "ID", number);
        XmlSetFloatAttr(pour, "TIME", p.time);
        SetBoolTextAttr(pour, "ENABLE_SOLUTE_CONCENTRATION_CHANGE", p.soluteChange != 0);
        if (number > kMaxSolutePourings) continue; // no property value to write
        for (const auto& s : segregation.species()) {
            CElem* sp = XmlAddElement("SPECIES", pour);
            XmlSetTextAttr(sp, "NAME", s->name);
            XmlSetFloatAttr(sp, "SOLUTE_CONCENTRATION", s->pouringConcentration(number));
        }
    }
    return 1;
}

int CAdvPouring::readXml(const CElem* elem, CMassTransfer& segregation) {
    if (elem == nullptr || elem->GetName() != kElement) return 0;
    clearPouringTimes();
    bool on = false;
    if (ReadBoolAttr(elem, "ENABLE", on)) enable = on ? 1 : 0;
    for (const CElem* pour : elem->GetChildren()) {
        if (pour->GetName() != "POURING") continue;
        int32_t id = 0;
        float time = 0.0f;
        bool change = false;
        bool damagedTime = false;
        ReadIntAttr(pour, "ID", id);
        VariantGetFloat(pour->GetAttribute("TIME"), time, &damagedTime);
        ReadBoolAttr(pour, "ENABLE_SOLUTE_CONCENTRATION_CHANGE", change);
        // A damaged time ("nan", "inf", not a number): the pouring is dropped.
        if (damagedTime || !std::isfinite(time)) continue;
        if (findPouringTime(time) == pouringTimes.end()) {
            pouringTimes.push_back(PouringTime{id - 1, time, change ? 1 : 0});
            std::stable_sort(pouringTimes.begin(), pouringTimes.end(),
                             [](const PouringTime& a, const PouringTime& b) { return a.time < b.time; });
            renumberPouringTimes();
        }
        for (const CElem* sp : pour->GetChildren()) {
            if (sp->GetName() != "SPECIES") continue;
            std::string name;
            float conc = 0.0f;
            if (!VariantGetText(sp->GetAttribute("NAME"), name)) continue;
            if (!ReadFloatAttr(sp, "SOLUTE_CONCENTRATION", conc)) continue;
            // A number outside 1..9 has no value in the property and is ignored.
            for (const auto& s : segregation.species())
                if (s->name == name) s->setPouringConcentration(id, time, conc);
        }
    }
    return 1;
}

int ReadPouringAndSegregationXml(const CElem* root, CAdvPouring& pouring, CMassTransfer& segregation) {
    if (root == nullptr) return 0;
    int n = segregation.readXml(root->FindChild(CMassTransfer::kElement));
    n += pouring.readXml(root->FindChild(CAdvPouring::kElement), segregation);
    return n;
}
