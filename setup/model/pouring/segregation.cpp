/*
 * Keeps the solute species of a melt and carries them into the set-up sections, the project
 * record, the XML and the summary. Two function templates produce the section bodies; the text and
 * binary methods differ in the sink struct they pass, so both forms share one order of values.
 * Lengths and diffusivities are held in SI units and scaled while a section is written.
 * Concentrations for additional pourings come from each species' property, whereas the pouring
 * times and their number come from CAdvPouring. A successful load or readXml replaces the whole
 * species list, so species pointers taken earlier are invalid afterwards.
 */
#include "setup/model/pouring/segregation.h"

#include "common/io/filezif.h"
#include "common/io/textxml.h"
#include "common/io/xmlelem.h"
#include "platform/base/numfmt.h"
#include "platform/base/text.h"
#include "setup/model/pouring/addpouring.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/setupfile.h"

#include <algorithm>

namespace {

constexpr float kVersionRecord = 1.007f; // first project version with the record
constexpr float kVersionEnable = 1.02f;  // the enable flag joins the record
constexpr std::size_t kNameBytes = 256;

// SI to the set-up file's CGS units; "unset" values (1e10 and more) go out unchanged.
float Cgs(float v, float factor) {
    // A factor of 1e4 turns m2/s into cm2/s and 100 turns metres into centimetres: 3e-13 becomes
    // 3e-9, and an SDAS of 5e-5 becomes 5e-3. The limit is tested on the unscaled value.
    return v >= 1e10f ? v : v * factor;
}

// A species' name and values through a record sink; names are text "%s " or a 256-byte
// field in binary.
struct TextOut {
    CSetupFile& f;
    // The sink is built from the member f, so f has to stay declared before s.
    SetupTextSink s{f};
    void name(const std::string& n) { f.text("%s ", SetupTextWord(n).c_str()); }
};
struct BinaryOut {
    CSetupFile& f;
    SetupBinarySink s{f};
    void name(const std::string& n) { f.putName(n, kNameBytes); }
};

template <class Out> void WriteSpeciesTransfer(const CMassTransfer& m, Out out) {
    // A disabled model and an empty list give the same output, a bare count of 0.
    if (m.enable == 0 || m.speciesCount() == 0) {
        out.s.i(0, "%d\n");
        return;
    }
    out.s.i(m.speciesCount(), "%d\n");
    for (const auto& sp : m.species()) {
        out.name(sp->name);
        out.s.x(sp->initialConcentration, "%f ");
        out.s.x(sp->partitionCoefficient, "%f ");
        out.s.x(Cgs(sp->diffusivityInSolid, 1e4f), "%e ");
        out.s.x(Cgs(sp->diffusivityInLiquid, 1e4f), "%e\n");
    }
}

// Serves the base block and the pouring blocks alike; conc is a parameter because it is the one
// value that varies by pouring.
template <class Out> void WriteSpeciesLine(const CSpecies& sp, float conc, Out& out) {
    out.name(sp.name);
    out.s.x(conc, "%e ");
    out.s.x(sp.partitionCoefficient, "%e ");
    out.s.x(Cgs(sp.diffusivityInSolid, 1e4f), "%e ");
    out.s.x(Cgs(sp.diffusivityInLiquid, 1e4f), "%e ");
    out.s.x(sp.solutalExpansion, "%e\n");
}

template <class Out> void WriteSegregation(const CMassTransfer& m, const CAdvPouring& pouring, Out out) {
    if (m.enable == 0 || m.speciesCount() == 0) {
        out.s.i(0, "%d\n"); // a line of its own, so the next label starts a line
        return;
    }
    // Scaled once, since the same spacing closes the base block and each pouring block.
    const float sdas = Cgs(m.SDAS, 100.0f);
    out.s.i(m.speciesCount(), "%d\n");
    for (const auto& sp : m.species())
        WriteSpeciesLine(*sp, sp->initialConcentration, out);
    out.s.x(sdas, "%e\n");
    if (!pouring.isActive()) {
        out.s.i(0, "%d\n");
        return;
    }
    out.s.i(static_cast<int32_t>(pouring.pouringTimes.size()), "%d\n");
    int number = 0;
    for (const CAdvPouring::PouringTime& p : pouring.pouringTimes) {
        // Raised before use, so the first pouring is number 1; value 0 of the property belongs to
        // the initial concentration.
        ++number;
        out.s.x(p.time, "%f\n");
        out.s.i(m.speciesCount(), "%d\n");
        for (const auto& sp : m.species()) {
            // A pouring without a solute change repeats the initial concentration. With the flag
            // set, the second pouring takes value 2 of the property, while a tenth gets the
            // initial concentration because the pairs end at 9.
            const float conc =
                p.soluteChange != 0 ? sp->pouringConcentration(number) : sp->initialConcentration;
            WriteSpeciesLine(*sp, conc, out);
        }
        out.s.x(sdas, "%e\n");
    }
}

} // namespace

// --- CSpecies -----------------------------------------------------------------------------

CSpecies::CSpecies() {
    concentration.name = kPropertyName;
    concentration.ID = 0;
    concentration.dependency = -1;
    // All ten slots get a pair, then slot 0 is overwritten with a plain float, so reading slot 0
    // as a pair fails.
    concentration.values.assign(kValueCount, boost::any(PropertyPair(0.0f, 0.0f)));
    concentration.values[0] = boost::any(0.0f);
}

CSpecies::~CSpecies() = default;

// The solid diffusivity comes before the liquid one, the reverse of the member order in the class.
// All four parameters are floats, so a swapped call would still compile. solutalExpansion is left
// as it is.
void CSpecies::setValues(float conc, float partition, float diffSolid, float diffLiquid) {
    initialConcentration = conc;
    partitionCoefficient = partition;
    diffusivityInSolid = diffSolid;
    diffusivityInLiquid = diffLiquid;
    // The property is a public member and may have been emptied; slot 0 must exist before it is
    // assigned.
    if (concentration.values.empty()) concentration.values.resize(1);
    concentration.values[0] = boost::any(conc);
}

bool CSpecies::getPouringConcentration(int number, float& time, float& conc) const {
    if (number < 1 || number >= kValueCount || number >= static_cast<int>(concentration.values.size()))
        return false;
    // The pointer form of any_cast yields null on a type mismatch instead of throwing. On each
    // false return, time and conc keep the caller's values.
    const auto* pair = boost::any_cast<PropertyPair>(&concentration.values[number]);
    if (pair == nullptr) return false;
    time = pair->first;
    conc = pair->second;
    return true;
}

float CSpecies::pouringConcentration(int number) const {
    float time = 0.0f, conc = 0.0f;
    return getPouringConcentration(number, time, conc) ? conc : initialConcentration;
}

bool CSpecies::setPouringConcentration(int number, float time, float conc) {
    if (number < 1 || number >= kValueCount) return false;
    // A short property grows to ten slots at once: setting pouring 5 on a property with a single
    // slot leaves 1..4 and 6..9 as (0, 0) pairs.
    if (static_cast<int>(concentration.values.size()) < kValueCount)
        concentration.values.resize(kValueCount, boost::any(PropertyPair(0.0f, 0.0f)));
    concentration.values[number] = boost::any(PropertyPair(time, conc));
    return true;
}

// --- CMassTransfer ------------------------------------------------------------------------

CMassTransfer::CMassTransfer(const CMassTransfer& other) : CCondition(other) {
    *this = other;
}

CMassTransfer& CMassTransfer::operator=(const CMassTransfer& other) {
    if (this == &other) return *this;
    enable = other.enable;
    SDAS = other.SDAS;
    // The clones are collected in a separate list and then moved in. That destroys the old
    // species, so pointers to them from addSpecies or findSpecies end here.
    std::vector<std::unique_ptr<CSpecies>> copy;
    copy.reserve(other.species_.size());
    for (const auto& s : other.species_)
        copy.push_back(std::make_unique<CSpecies>(*s));
    species_ = std::move(copy);
    return *this;
}

CMassTransfer::~CMassTransfer() = default;

CSpecies* CMassTransfer::addSpecies(std::unique_ptr<CSpecies> species) {
    if (!species) return nullptr;
    species_.push_back(std::move(species));
    // The list stores pointers, so this address survives later growth of the vector. It ends when
    // the species is removed or the list is cleared, assigned or reloaded.
    return species_.back().get();
}

bool CMassTransfer::removeSpecies(const CSpecies* species) {
    // Matches by address and not by name, so of two species with equal names just the given one
    // goes.
    auto it = std::find_if(species_.begin(), species_.end(),
                           [species](const std::unique_ptr<CSpecies>& s) { return s.get() == species; });
    if (it == species_.end()) return false;
    species_.erase(it);
    return true;
}

CSpecies* CMassTransfer::findSpecies(std::string_view name) const {
    for (const auto& s : species_)
        if (s->name == name) return s.get();
    return nullptr;
}

void CMassTransfer::writeSpeciesText(CSetupFile& f) const {
    WriteSpeciesTransfer(*this, TextOut{f});
}
void CMassTransfer::writeSpeciesBinary(CSetupFile& f) const {
    WriteSpeciesTransfer(*this, BinaryOut{f});
}
void CMassTransfer::writeText(CSetupFile& f, const CAdvPouring& pouring) const {
    WriteSegregation(*this, pouring, TextOut{f});
}
void CMassTransfer::writeBinary(CSetupFile& f, const CAdvPouring& pouring) const {
    WriteSegregation(*this, pouring, BinaryOut{f});
}

// At version 1.02 two species take 4 + 2 * (256 + 16) + 4 = 552 bytes; at 1.01 the last 4 are
// absent. SDAS, the expansion coefficient and the pouring pairs are not part of the record. The
// field order must match load.
int CMassTransfer::save(ZIF_FILE* f, float version) const {
    if (version < kVersionRecord) return 1;
    BlockWriter w(f);
    w.i32(speciesCount());
    for (const auto& s : species_) {
        if (!w.ok()) break;
        char field[kNameBytes];
        tn::WriteNameField(s->name, field, sizeof field);
        if (f == nullptr || ZifWrite(field, sizeof field, 1, f) != 1) return 0;
        w.f32(s->initialConcentration);
        w.f32(s->partitionCoefficient);
        w.f32(s->diffusivityInSolid);
        w.f32(s->diffusivityInLiquid);
    }
    if (version >= kVersionEnable) w.i32(enable);
    return w.ok() ? 1 : 0;
}

long long CMassTransfer::load(ZIF_FILE* f, float version) {
    if (version < kVersionRecord) return 0;
    BlockReader r(f);
    const int32_t count = r.i32();
    if (!r.ok() || count < 0) return -1;
    // The count only bounds the loop: species are made as far as the stream holds data.
    std::vector<std::unique_ptr<CSpecies>> list;
    for (int32_t i = 0; i < count; ++i) {
        std::string name = r.name();
        const float co = r.f32();
        const float k = r.f32();
        const float ds = r.f32();
        const float dl = r.f32();
        // One check after all five fields is enough, because none of them is used before it. It
        // also ends the loop when count promises more species than the data holds.
        if (!r.ok()) return -1;
        auto s = std::make_unique<CSpecies>();
        s->name = std::move(name);
        s->setValues(co, k, ds, dl);
        list.push_back(std::move(s));
    }
    // A record from 1.007 up to but not including 1.02 has no flag, so the current one is kept.
    int32_t en = enable;
    if (version >= kVersionEnable) {
        en = r.i32();
        if (!r.ok()) return -1;
    }
    // The members change only after the last read has succeeded; each earlier return of -1 leaves
    // the old list and flag in place.
    species_ = std::move(list);
    enable = en;
    return r.bytes();
}

int CMassTransfer::writeXml(CElem* parent) const {
    if (parent == nullptr) return 0;
    CElem* e = XmlAddElement(kElement, parent);
    SetBoolTextAttr(e, "ENABLE", enable != 0);
    XmlSetFloatAttr(e, "SDAS", SDAS);
    for (const auto& s : species_) {
        CElem* c = XmlAddElement("SPECIES", e);
        XmlSetTextAttr(c, "NAME", s->name);
        XmlSetFloatAttr(c, "INITIAL_SOLUTE_CONCENTRATION", s->initialConcentration);
        XmlSetFloatAttr(c, "PARTITION_COEFF", s->partitionCoefficient);
        XmlSetFloatAttr(c, "DIFFUSIVITY_IN_SOLID", s->diffusivityInSolid);
        XmlSetFloatAttr(c, "DIFFUSIVITY_IN_LIQUID", s->diffusivityInLiquid);
        XmlSetFloatAttr(c, "SOLUTAL_EXPANSION_COEFF", s->solutalExpansion);
    }
    return 1;
}

int CMassTransfer::readXml(const CElem* elem) {
    if (elem == nullptr || elem->GetName() != kElement) return 0;
    // Comes after the name check, so a wrong element leaves the species alone. Without it, reading
    // twice would append the species a second time.
    clearSpecies();
    bool on = false;
    if (ReadBoolAttr(elem, "ENABLE", on)) enable = on ? 1 : 0;
    ReadFloatAttr(elem, "SDAS", SDAS);
    for (const CElem* c : elem->GetChildren()) {
        if (c->GetName() != "SPECIES") continue;
        auto s = std::make_unique<CSpecies>();
        VariantGetText(c->GetAttribute("NAME"), s->name);
        // These four go through setValues, so that the initial concentration also lands in value 0
        // of the property. The expansion coefficient is read straight into its member, which
        // already holds the default.
        float co = 0.0f, k = 0.0f, ds = 0.0f, dl = 0.0f;
        ReadFloatAttr(c, "INITIAL_SOLUTE_CONCENTRATION", co);
        ReadFloatAttr(c, "PARTITION_COEFF", k);
        ReadFloatAttr(c, "DIFFUSIVITY_IN_SOLID", ds);
        ReadFloatAttr(c, "DIFFUSIVITY_IN_LIQUID", dl);
        ReadFloatAttr(c, "SOLUTAL_EXPANSION_COEFF", s->solutalExpansion);
        s->setValues(co, k, ds, dl);
        addSpecies(std::move(s));
    }
    return 1;
}

void CMassTransfer::addSummary(CElem* parent, float version) const {
    CTextXML* section = CTextXML::AddSection(parent, "Segregation");
    section->AddTextItem(tn::FormatC("%s : %d", "Count", speciesCount()));
    for (const auto& s : species_) {
        // The labels carry their own " : ", as the summary has always shown them.
        CTextXML* item = CTextXML::AddSection(section, "Species");
        // The format adds a second separator, so a species Cu reads "Name :  : Cu".
        item->AddTextItem(tn::FormatC("%s : %s", "Name : ", s->name.c_str()));
        item->AddTextItem(tn::FormatC("%s : %g", "Co : ", double(s->initialConcentration)));
        item->AddTextItem(tn::FormatC("%s : %g", "K : ", double(s->partitionCoefficient)));
        item->AddTextItem(tn::FormatC("%s : %g", "Ds : ", double(s->diffusivityInSolid)));
        item->AddTextItem(tn::FormatC("%s : %g", "Dl : ", double(s->diffusivityInLiquid)));
    }
    // Follows the project record: versions before 1.02 store no flag, and the summary for them
    // shows none.
    if (version >= kVersionEnable) section->AddBoolItem("Enable", enable);
}
