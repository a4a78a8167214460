// Cast-part devices: records, blocks, the prep entity's device holder and the FILTER element.
#include "setup/model/gates/castdevice.h"

#include "common/io/xmlelem.h"
#include "platform/base/numfmt.h"
#include "setup/model/entity/entity.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/setupfile.h"
#include "setup/model/values/xmltable.h"

#include <cctype>
#include <type_traits>

namespace {

// Lets one write template pick the matching CInput writer at compile time, where the two forms
// need different calls instead of a shared sink operation.
template <class Sink> constexpr bool isText() {
    return std::is_same_v<Sink, SetupTextSink>;
}

// Accepts "TRUE" in any letter case or any nonzero integer, so "true" and "2" are true while "0"
// and "yes" are false.
bool isTrueText(const std::string& text) {
    std::string t;
    // std::toupper is undefined for negative values other than EOF, so each char goes through
    // unsigned char first; UTF-8 bytes can be negative as plain char.
    for (char c : text)
        t.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    int32_t v = 0;
    return t == "TRUE" || (tn::ParseInt32(text, v) && v != 0);
}

} // namespace

// --- CPourBasin -----------------------------------------------------------------------------

CPourBasin::CPourBasin() {
    addPressure.quantity = 18;
    addPressure.dependency = -1;
}

CPourBasin::~CPourBasin() = default;

// Single definition of the record's field order for both sinks, so the text and binary forms
// cannot drift apart. The format strings carry the separators of the text form.
template <class Sink> void CPourBasin::write(Sink& s) const {
    // Shifts the stored kinds 0..2 to 1..3. A leading 0 thus stays free for
    // WritePouringBasinSection, which writes it when there is no basin.
    s.i(feedingKind + 1, "%d ");
    s.x(meltAmount, "%e\n");
    // The three pressure modes share code 1, so the mode number itself is not written; what
    // differs has to come from the pressure record that follows.
    if (pressureMode >= 1 && pressureMode <= 3) {
        s.i(1, "%d ");
        if constexpr (isText<Sink>())
            addPressure.writeText(s.f);
        else
            addPressure.writeBinary(s.f);
    } else {
        // Mode 0, and any unknown mode of a damaged project: the solver always reads a code.
        s.i(0, "%d\n");
    }
}

void CPourBasin::writeText(CSetupFile& f) const {
    SetupTextSink s{f};
    write(s);
}

void CPourBasin::writeBinary(CSetupFile& f) const {
    SetupBinarySink s{f};
    write(s);
}

// The field order must match load. The nested pressure block is attempted only while the stream is
// good, and its failure is passed on to the writer so that one final check covers both.
int CPourBasin::save(ZIF_FILE* f, float version) const {
    BlockWriter w(f);
    w.i32(feedingKind);
    w.f32(meltAmount);
    w.i32(pressureMode);
    w.i32(reserved);
    if (w.ok() && addPressure.save(f, version) == 0) w.fail();
    return w.ok() ? 1 : 0;
}

// Reads into locals and commits only after the last check, so a block that breaks off halfway
// leaves the basin as it was.
long long CPourBasin::load(ZIF_FILE* f, float version) {
    BlockReader r(f);
    const int32_t kind = r.i32();
    const float amount = r.f32();
    const int32_t mode = r.i32();
    const int32_t res = r.i32();
    // Starts as a copy of the current pressure. For a version below 1.005 no block is read, and
    // the commit below then puts the same setting back.
    CInput pressure(addPressure);
    if (r.ok() && version >= 1.005f) r.account(pressure.load(f, version));
    if (!r.ok()) return -1;
    feedingKind = kind;
    meltAmount = amount;
    pressureMode = mode;
    reserved = res;
    CopyInputFully(addPressure, pressure);
    return r.bytes();
}

// --- CStopper -------------------------------------------------------------------------------

CStopper::~CStopper() = default;

// Leaves reservedA and reservedB alone, unlike the copy constructor, which takes them too.
void CStopper::assign(const CStopper& other) {
    mode = other.mode;
    holdingTime = other.holdingTime;
    volumeFraction = other.volumeFraction;
    targets = other.targets;
}

// The code written is not the stored mode: mode 2 becomes 1, everything else 0. With
// volumeFraction 50 and targets 3 and 7 the text is "1 5.000000e+01 2 3 7".
template <class Sink> void CStopper::write(Sink& s) const {
    if (mode == 2) {
        s.i(1, "%d ");
        s.x(volumeFraction, "%e ");
        // No blank after the count, because each id brings its own leading one; an empty list then
        // ends the line right after "0".
        s.i(static_cast<int32_t>(targets.size()), "%d");
        for (int32_t t : targets)
            s.i(t, " %d");
        s.lit("\n");
    } else {
        // The solver reads a value after every code, so mode 0 (and an unknown mode) carries
        // a holding time too: 0 for a stopper that is off, i.e. open from the start.
        s.i(0, "%d ");
        s.x(mode == 1 ? holdingTime : 0.0f, "%e\n");
    }
}

void CStopper::writeText(CSetupFile& f) const {
    SetupTextSink s{f};
    write(s);
}

void CStopper::writeBinary(CSetupFile& f) const {
    SetupBinarySink s{f};
    write(s);
}

int CStopper::save(ZIF_FILE* f) const {
    BlockWriter w(f);
    // reservedB goes before reservedA, the reverse of their declaration, and load reads them in
    // that order. Six 4-byte fields precede the targets, so two targets make a block of 32 bytes.
    w.i32(reservedB);
    w.i32(reservedA);
    w.i32(mode);
    w.f32(holdingTime);
    w.f32(volumeFraction);
    w.i32(static_cast<int32_t>(targets.size()));
    for (int32_t t : targets)
        w.i32(t);
    return w.ok() ? 1 : 0;
}

long long CStopper::load(ZIF_FILE* f) {
    BlockReader r(f);
    const int32_t b = r.i32();
    const int32_t a = r.i32();
    const int32_t m = r.i32();
    const float hold = r.f32();
    const float frac = r.f32();
    const int32_t n = r.i32();
    // A negative count has to be caught here: the loop below would simply not run, and the block
    // would pass as one without targets.
    if (!r.ok() || n < 0) return -1;
    std::vector<int32_t> read;
    // Grows only as far as the stream really holds targets.
    for (int32_t i = 0; i < n && r.ok(); ++i)
        read.push_back(r.i32());
    // When the stream ends inside the list, the last value pushed is not a real target. Returning
    // here discards the whole local list.
    if (!r.ok()) return -1;
    reservedB = b;
    reservedA = a;
    mode = m;
    holdingTime = hold;
    volumeFraction = frac;
    // Existing targets stay in front: a stopper holding 3 that loads a block with 7 ends up with
    // 3, 7. Only a stopper with an empty list gets exactly the stored one.
    targets.insert(targets.end(), read.begin(), read.end());
    return r.bytes();
}

// --- CFeeder, CFilter, CPlunger -------------------------------------------------------------

CFeeder::~CFeeder() = default;

// A fixed block of five 4-byte fields without count or version, so any change to the order or
// number of fields has to be made in load as well.
int CFeeder::save(ZIF_FILE* f) const {
    BlockWriter w(f);
    w.i32(reservedA);
    w.f32(stalkOutTime);
    w.f32(solidFraction);
    w.f32(airTemperature);
    w.i32(reservedB);
    return w.ok() ? 1 : 0;
}

long long CFeeder::load(ZIF_FILE* f) {
    BlockReader r(f);
    const int32_t a = r.i32();
    const float out = r.f32();
    const float fs = r.f32();
    const float air = r.f32();
    const int32_t b = r.i32();
    // One check after all reads is enough because nothing has been assigned yet. The input and
    // enable members are not in the block and keep their values.
    if (!r.ok()) return -1;
    reservedA = a;
    stalkOutTime = out;
    solidFraction = fs;
    airTemperature = air;
    reservedB = b;
    return r.bytes();
}

CFilter::~CFilter() = default;

CPlunger::CPlunger() {
    velocity.quantity = 16;
    velocity.dependency = -1;
}

CPlunger::~CPlunger() = default;

// --- CCastPartDevices -----------------------------------------------------------------------

namespace {

// Deep copy that keeps null as null. It builds exactly a T, so an object of a class derived from T
// would lose its derived part.
template <class T> std::unique_ptr<T> clone(const std::unique_ptr<T>& p) {
    return p ? std::make_unique<T>(*p) : nullptr;
}

} // namespace

// Each device is owned by one unique_ptr, so a copy needs its own objects. The basin's gateLink
// and prepLink are plain pointers and still refer to the same targets afterwards.
CCastPartDevices::CCastPartDevices(const CCastPartDevices& o)
    : basin(clone(o.basin)), stopper(clone(o.stopper)), stalk(clone(o.stalk)),
      insideGate(clone(o.insideGate)), plunger(clone(o.plunger)), filter(clone(o.filter)) {}

CCastPartDevices& CCastPartDevices::operator=(const CCastPartDevices& o) {
    if (this != &o) {
        // All clones are made before the first member is replaced, so an allocation that throws
        // leaves this object intact. Pointers to the former devices become invalid.
        CCastPartDevices copy(o);
        basin = std::move(copy.basin);
        stopper = std::move(copy.stopper);
        stalk = std::move(copy.stalk);
        insideGate = std::move(copy.insideGate);
        plunger = std::move(copy.plunger);
        filter = std::move(copy.filter);
    }
    return *this;
}

CCastPartDevices::~CCastPartDevices() = default;

void CCastPartDevices::clear() {
    basin.reset();
    stopper.reset();
    stalk.reset();
    insideGate.reset();
    plunger.reset();
    filter.reset();
}

void CCastPartDevices::setPart(int32_t type, int32_t part, int32_t entityId, const std::string& entityName) {
    // Runs even when type and part are the same as before, so calling this again resets the device
    // to its defaults and invalidates pointers to the old one.
    clear();
    if (type != ENTITY_CAST) return;
    switch (part) {
    case PART_SLEEVE:
        plunger = std::make_unique<CPlunger>();
        break;
    case PART_BASIN:
        basin = std::make_unique<CPourBasin>();
        break;
    case PART_STOPPER:
        stopper = std::make_unique<CStopper>();
        break;
    case PART_STALK:
        stalk = std::make_unique<CFeeder>();
        break;
    case PART_GATE:
        insideGate = std::make_unique<CXGate>(entityId);
        insideGate->name = entityName;
        break;
    case PART_FILTER:
        filter = std::make_unique<CFilter>();
        break;
    default:
        break;
    }
}

int CCastPartDevices::save(ZIF_FILE* f, float version) const {
    BlockWriter w(f);
    // Writes the presence flag in every case, but returns true only if a block should follow. With
    // just a stopper the stream holds 0, 1, the stopper block, 0, 0, 0.
    auto flag = [&](bool present) {
        w.i32(present ? 1 : 0);
        return present && w.ok();
    };
    if (flag(basin != nullptr) && basin->save(f, version) == 0) w.fail();
    if (flag(stopper != nullptr) && stopper->save(f) == 0) w.fail();
    if (flag(stalk != nullptr) && stalk->save(f) == 0) w.fail();
    if (flag(insideGate != nullptr) && insideGate->saveObject(f, version) == 0) w.fail();
    // The result is ignored because no block follows a plunger flag.
    flag(plunger != nullptr);
    return w.ok() ? 1 : 0;
}

long long CCastPartDevices::load(ZIF_FILE* f, float version, int32_t entityId,
                                 const std::string& entityName) {
    // Works on a copy so that a failure in a later block also undoes the devices already read.
    CCastPartDevices next(*this);
    BlockReader r(f);
    bool damaged = false;
    // A flag newer than the version is not in the stream and must not be read: version 1.005 has
    // flags for basin and stopper only, and the other calls return false without consuming
    // anything.
    auto present = [&](float since) {
        if (version < since || !r.ok() || damaged) return false;
        const int32_t flag = r.i32();
        // A value such as 7 means the reader is out of step with the data. The stream itself is
        // still good, so this is remembered separately and stops all further flag reads.
        damaged = damaged || (r.ok() && flag != 0 && flag != 1); // a flag is 0 or 1
        return r.ok() && !damaged && flag == 1;
    };
    if (present(1.003f)) {
        // An existing device is loaded in place, keeping members its block does not cover. A flag
        // of 0 does not remove a device that is already there.
        if (!next.basin) next.basin = std::make_unique<CPourBasin>();
        r.account(next.basin->load(f, version));
    }
    if (present(1.005f)) {
        if (!next.stopper) next.stopper = std::make_unique<CStopper>();
        r.account(next.stopper->load(f));
    }
    if (present(1.006f)) {
        if (!next.stalk) next.stalk = std::make_unique<CFeeder>();
        r.account(next.stalk->load(f));
    }
    if (present(1.007f)) {
        if (!next.insideGate) {
            // Id and name are set as in setPart, before loadObject runs on the new gate.
            next.insideGate = std::make_unique<CXGate>(entityId);
            next.insideGate->name = entityName;
        }
        r.account(next.insideGate->loadObject(f, version));
    }
    // present must come first in the condition: it consumes the flag, which has to happen even if
    // a plunger already exists.
    if (present(1.009f) && !next.plunger) next.plunger = std::make_unique<CPlunger>();
    // The class declares a copy assignment and no move assignment, so the statement below clones
    // the devices of next. Pointers to this object's earlier devices are invalid after a
    // successful load.
    if (!r.ok() || damaged) return -1;
    *this = std::move(next);
    return r.bytes();
}

// --- sections -------------------------------------------------------------------------------

void WritePouringBasinSection(const std::vector<CastDeviceRef>& entities, CSetupFile& f, bool binary) {
    if (!binary) f.text("[POURING_BASIN]\n");
    for (const CastDeviceRef& e : entities)
        if (e.devices != nullptr && e.devices->basin) {
            // The first basin in entity order wins and ends the section; later basins are not
            // written, and neither is the closing 0.
            binary ? e.devices->basin->writeBinary(f) : e.devices->basin->writeText(f);
            return;
        }
    binary ? f.putInt(0) : f.text("%d\n", 0);
}

void WriteStopperSection(const std::vector<CastDeviceRef>& entities, CSetupFile& f, bool binary) {
    // Collected first because the count precedes the records. The list points into entities, which
    // must stay unchanged until the loop below is done.
    std::vector<const CastDeviceRef*> list;
    for (const CastDeviceRef& e : entities)
        if (e.devices != nullptr && e.devices->stopper) list.push_back(&e);
    if (binary) {
        f.putInt(static_cast<int32_t>(list.size()));
    } else {
        f.text("[STOPPER]\n");
        f.text("%d\n", static_cast<int>(list.size()));
    }
    for (const CastDeviceRef* e : list) {
        if (binary) {
            f.putInt(e->entityId);
            e->devices->stopper->writeBinary(f);
        } else {
            // The id shares the line with the record that writeText adds, so entity 7 in mode 0
            // gives "7 0 0.000000e+00".
            f.text("%d ", e->entityId);
            e->devices->stopper->writeText(f);
        }
    }
}

void WriteStalkSection(const std::vector<CastDeviceRef>& entities, CSetupFile& f, bool binary) {
    std::vector<const CastDeviceRef*> list;
    for (const CastDeviceRef& e : entities)
        if (e.devices != nullptr && e.devices->stalk) list.push_back(&e);
    if (binary) {
        f.putInt(static_cast<int32_t>(list.size()));
    } else {
        f.text("[STALK]\n");
        f.text("%d\n", static_cast<int>(list.size()));
    }
    for (const CastDeviceRef* e : list) {
        const CFeeder& s = *e->devices->stalk;
        if (binary) {
            f.putInt(e->entityId);
            f.putFloat(s.stalkOutTime);
            f.putFloat(s.solidFraction);
            f.putFloat(s.airTemperature);
            // This 0 closes each stalk record, whereas the filter section has a single one at its
            // end. A default stalk of entity 5 gives "5 0.000000e+00 5.000000e-01 0.000000e+00"
            // and then "0".
            f.putInt(0);
        } else {
            f.text("%d ", e->entityId);
            f.text("%e %e %e\n", double(s.stalkOutTime), double(s.solidFraction), double(s.airTemperature));
            f.text("%d\n", 0);
        }
    }
}

void WriteFilterSection(const std::vector<CastDeviceRef>& entities, CSetupFile& f, bool binary) {
    std::vector<const CastDeviceRef*> list;
    // Disabled filters are dropped before counting, so the count matches the records.
    // WriteFilterXml does keep them, with ENABLE set to FALSE.
    for (const CastDeviceRef& e : entities)
        if (e.devices != nullptr && e.devices->filter && e.devices->filter->enable != 0) list.push_back(&e);
    if (binary) {
        f.putInt(static_cast<int32_t>(list.size()));
    } else {
        f.text("[FILTER]\n");
        f.text("%d\n", static_cast<int>(list.size()));
    }
    for (const CastDeviceRef* e : list) {
        const double k = e->devices->filter->permeability; // square metres, as stored
        if (binary) {
            f.putInt(e->entityId);
            for (int i = 0; i < 3; ++i)
                f.putFloat(float(k));
        } else {
            f.text("%d %e %e %e\n", e->entityId, k, k, k);
        }
    }
    // Written once even when no filter is enabled; the text section is then the label followed by
    // two lines of 0.
    binary ? f.putInt(0) : f.text("%d\n", 0);
}

void WriteInsideGateSection(const std::vector<CastDeviceRef>& entities, CSetupFile& f, bool binary,
                            int cycles, float period) {
    // Holds borrowed pointers that are needed only during the call below, which goes to the
    // overload taking InsideGateRef and is no recursion.
    std::vector<InsideGateRef> gates;
    for (const CastDeviceRef& e : entities)
        if (e.devices != nullptr && e.devices->insideGate)
            gates.push_back({e.entityId, e.devices->insideGate.get()});
    WriteInsideGateSection(gates, f, binary, cycles, period);
}

int WriteFilterXml(CElem* root, const std::vector<CastDeviceRef>& entities) {
    if (root == nullptr) return 0;
    int id = 0;
    for (const CastDeviceRef& e : entities) {
        if (e.devices == nullptr || !e.devices->filter) continue;
        const CFilter& filter = *e.devices->filter;
        CElem* el = XmlAddElement("FILTER", root);
        // ID counts the written elements, while UUID is what ReadFilterXml uses to find the
        // entity. If only entities 7 and 9 have filters, they get ID 1 and 2.
        XmlSetIntAttr(el, "ID", ++id);
        XmlSetIntAttr(el, "UUID", e.entityId);
        XmlSetWStringAttr(el, "ENABLE", filter.enable != 0 ? "TRUE" : "FALSE");
        XmlSetWStringAttr(el, "TYPE", "CERAMIC_FOAM");
        XmlSetWStringAttr(el, "NAME", filter.name);
        const double k = filter.permeability;
        XmlSetWStringAttr(el, "PERMEABILITY", tn::FormatC("%E %E %E", k, k, k));
    }
    return id;
}

int ReadFilterXml(const CElem* elem, const std::function<CFilter*(int32_t entityId)>& findFilter) {
    if (elem == nullptr || elem->GetName() != "FILTER" || !findFilter) return 0;
    std::string text;
    int32_t uuid = 0;
    // Without a readable UUID there is no target, so this returns before any filter is touched. ID
    // and TYPE are not looked at.
    if (!VariantGetText(elem->GetAttribute("UUID"), text) || !tn::ParseInt32(text, uuid)) return 0;
    CFilter* filter = findFilter(uuid);
    if (filter == nullptr) return 0;
    if (VariantGetText(elem->GetAttribute("ENABLE"), text)) filter->enable = isTrueText(text) ? 1 : 0;
    if (elem->FindAttribute("NAME") != nullptr && VariantGetText(elem->GetAttribute("NAME"), text))
        filter->name = text;
    if (VariantGetText(elem->GetAttribute("PERMEABILITY"), text)) {
        // Cuts after the first number: in "1.5E-09 1.5E-09 1.5E-09" end is 7. For a single number
        // end is npos and the whole text is taken.
        const size_t end = text.find_first_of(" \t", text.find_first_not_of(" \t"));
        float k = 0.0f;
        // Parsing into a local keeps the previous permeability when the text is not a number.
        if (tn::ParseFloat(text.substr(0, end), k)) filter->permeability = k;
    }
    return 1;
}
