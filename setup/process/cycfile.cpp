// The stored forms of the cyclic casting model: the record of the project file's set-up
// block with its text summary, the section [CYCLIC_CASTING] of the solver set-up file, and
// the element CYCLIC_CASTING of the condition XML and of the set-up file's companion.
//
// Project record (little-endian; v is the project version as float32):
//   | field                                   | type        | present when               |
//   | cycle count n                           | int32       | always                     |
//   | per cycle: solidification, flow         | 2 x int32   | n >= 1                     |
//   | legacy block                            | 96 bytes    | n >= 1 and v < 1.009       |
//   | event count m, m events, nextEventId    |             | n >= 1 and v >= 1.009      |
//   | enable                                  | int32       | n >= 1 and v >= 1.02       |
// Event: id, kind (int32), time, duration (float32), the spray record (int32 media, float32
// temperature, flux) for kind 4, the blow record (int32 type, float32 htc, temperature,
// value) for kind 7, then int32 reserved.
//
// Set-up section, text (binary: the same values as int32/float32, no title, no line ends):
//   [CYCLIC_CASTING]
//   1 2 5 4                         <- enabled, cycle count, run code per cycle
//   3                               <- event count
//   4 20.000000 5.000000            <- kind, time, duration
//   0                               <- entity count (targets travel in the XML)
//   25.000000 20.000000 0.100000    <- spray: temperature, flux cm^3/s, 0.1
//   <water record, 7 curves>        <- the materials database's material 26 (its
//                                      placeholder when the database cannot supply it)
//   -1                              <- target pairs: none
//   7 ... 0 / 30.000000 1.000000 / -1   <- blow: temperature, HTC cal/(cm^2 s K)
// A disabled section is the single value 0. Events of a kind outside 1..8 are left out: the
// solver reads nothing behind such a kind, so they would shift every later value.
#include "setup/process/cyclic.h"

#include "common/io/filezif.h"
#include "common/io/textxml.h"
#include "common/io/xmlelem.h"
#include "platform/base/debuglog.h"
#include "platform/base/numfmt.h"
#include "platform/base/text.h"
#include "setup/model/entity/entity.h"
#include "setup/model/material/materialinfo.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/property.h"
#include "setup/model/values/setupfile.h"
#include "setup/model/values/tablereaders.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>
#include <utility>

namespace {

// Marks a value nobody has set. Convert() lets anything from 1e10 upward through unscaled, so an
// unset flux or HTC is still recognisable in the section and in the XML.
constexpr float kUnset = 1e10f;
constexpr float kFluxToSolver = 1.0e6f;      // m^3/s -> cm^3/s
// This factor and kHtcFromSolver undo each other: their product is about 1.00000005, so an HTC of
// 41870 is written as 1.0 and reads back as 41870 within float precision. Change one only together
// with the other.
constexpr float kHtcToSolver = 2.388345e-5f; // W/(m^2 K) -> cal/(cm^2 s K)
constexpr float kHtcFromSolver = 41870.0f;   // cal/(cm^2 s K) -> W/(m^2 K)
constexpr int32_t kWaterId = 26;
// The XML names only two media. This id is written as AIR and restored from AIR; any other medium
// id is written as WATER, and WATER is read back as kWaterId.
constexpr int32_t kAirId = 195;
constexpr int kSprayCurves = 7;
constexpr const char* kNameStandard = "Commercial Name";
// Size of the fixed block: seven int32 flags and seven float32 times (56 bytes), 32 skipped bytes,
// then spray temperature and flux (8 bytes). CCycle::load() reads these parts one by one, so the
// sum has to stay 96.
constexpr std::size_t kLegacyBlockBytes = 96;
// A lower bound for checking an event count, not a record size: a spray event takes 32 bytes and a
// blow event 36.
constexpr int64_t kMinEventBytes = 20; // id, kind, time, duration, reserved

// Indexed directly by event kind, so the order follows the CYCEVT_ values and there is one entry
// for each of 0 to CYCEVT_LEAD_TIME. ReadEventTypeXml() compares these texts exactly, case
// included.
constexpr const char* kXmlKindNames[] = {"NULL",    "DISASSEMBLE", "DIE_OPEN", "EJECT",   "SPRAY",
                                         "COOLING", "DIE_CLOSE",   "AIR_BLOW", "LEADTIME"};

// Scales between model and solver units. An unset value has to skip the factor: 1e10 times
// 2.388345e-5 would come out as 238834.5 and look like a real coefficient.
float Convert(float v, float factor) {
    return v >= kUnset ? v : v * factor;
}

// Bytes between the read position and the end of the stream; -1 when unknown.
int64_t BytesLeft(ZIF_FILE* f) {
    int64_t pos = 0;
    // Callers have to treat -1 as "cannot tell". CountFits() does so by refusing the count.
    if (f == nullptr || ZifGetPos(f, &pos) != 0) return -1;
    return ZifGetLength(f) - pos;
}

// Guards the loops that trust a count from the file. Dividing the bytes left, rather than
// multiplying the count, rules out overflow: a count of 1000000 at 8 bytes each with 4 bytes left
// gives 4 / 8 = 0 and is refused. A count of 0 passes even at the end of the file.
bool CountFits(ZIF_FILE* f, int64_t count, int64_t bytesEach) {
    if (count < 0) return false;
    const int64_t left = BytesLeft(f);
    return left >= 0 && count <= left / bytesEach;
}

// WriteSection() uses this test twice, once to count and once to write. Both passes need the same
// answer, or the event count in the section would not match the records behind it.
bool IsWrittenKind(int32_t kind) {
    return kind >= CYCEVT_DISASSEMBLE && kind <= CYCEVT_LEAD_TIME;
}

// The start is passed separately because the section may write a Lead Time event with a computed
// start instead of the stored one.
void TraceEvent(const CCycEvt& e, float time) {
    tn::DebugOutF("== Cycle Event : %s(%d), \t\tstart=%f, \tduration=%f, \tend=%f\n", e.getKindName().c_str(),
                  e.kind, double(time), double(e.duration), double(time + e.duration));
}

// A boolean attribute: "TRUE"/"FALSE" in any case or a number; false (`out` unchanged) when
// absent or not convertible, which counts as absent.
bool ReadBoolAttr(const CElem* elem, std::string_view name, bool& out) {
    if (elem == nullptr) return false;
    const tn::Variant v = elem->GetAttribute(name);
    if (v.isEmpty()) return false;
    bool b = false;
    if (!v.toBool(b)) {
        // A string_view need not end in a zero byte, so its length is passed along with the
        // pointer.
        tn::DebugOutF("attribute %.*s is not a boolean\n", int(name.size()), name.data());
        return false;
    }
    out = b;
    return true;
}

// A null element counts as a missing attribute, which lets the readers below pass their element on
// without a check of their own.
bool ReadTextAttr(const CElem* elem, std::string_view name, std::string& out) {
    return elem != nullptr && VariantGetText(elem->GetAttribute(name), out);
}

// The first number of an attribute's text; `out` keeps its value when there is none.
void ReadLeadingFloat(const CElem* elem, std::string_view name, float& out) {
    std::string text;
    if (!ReadTextAttr(elem, name, text)) return;
    const char* p = text.data();
    const char* end = p + text.size();
    // std::from_chars skips neither white space nor a plus sign, so both are stepped over by hand.
    // Parsing stops at the first character that does not belong to the number: "300 C" gives 300.
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
        ++p;
    if (p < end && *p == '+') ++p;
    float v = 0.0f;
    const auto r = std::from_chars(p, end, v);
    // Non-finite numbers never enter the model.
    if (r.ec == std::errc() && std::isfinite(v)) out = v;
}

std::vector<int> SortedUnique(const std::vector<int32_t>& list) {
    // Works on a copy so that writing leaves the model's list in its own order. std::unique drops
    // only neighbouring duplicates, hence the sort first: {7, 3, 7} becomes {3, 7}.
    std::vector<int> copy(list.begin(), list.end());
    std::sort(copy.begin(), copy.end());
    copy.erase(std::unique(copy.begin(), copy.end()), copy.end());
    return copy;
}

// One event record of the set-up section.
template <class Sink> bool WriteEventRecord(const CCycEvt& e, float time, Sink s, CSetupFile& f) {
    // The sink type picks the form. One body for both forms keeps their value order identical; the
    // format strings matter for the text form, and literals leave no bytes in the binary one.
    constexpr bool binary = std::is_same_v<Sink, SetupBinarySink>;
    s.i(e.kind, "%d ");
    s.x(time, "%f ");
    s.x(e.duration, "%f\n");
    s.i(0, "%d"); // entity numbers travel in the XML companion
    s.lit("\n");
    if (e.kind == CYCEVT_SPRAY) {
        // A spray event without its record is written with default values. Leaving the values out
        // would shift everything behind them, since the solver reads by position.
        const tagSPRAY_DATA spray = e.spray ? *e.spray : tagSPRAY_DATA{};
        s.x(spray.temperature, "%f ");
        // For example, 2e-5 m^3/s is written as 20.000000.
        s.x(Convert(spray.flux, kFluxToSolver), "%f ");
        s.x(0.1f, "%f\n");
        // Always the water record: the event's own medium reaches the solver through the XML.
        // Without it the record's placeholder keeps the layout the solver reads.
        CMaterialInfo water;
        if (!water.MIAI_GetConnection(kWaterId, kNameStandard, {}))
            tn::DebugOutF(
                "[CYCLIC_CASTING]: the materials database does not supply the water record (material %d)\n",
                kWaterId);
        if (binary)
            water.writeBinary(f, kSprayCurves);
        else
            water.writeText(f, kSprayCurves);
        s.i(-1, "%d\n");
    } else if (e.kind == CYCEVT_AIR_BLOW) {
        // As for the spray, a missing record falls back to defaults so that the two blow values
        // are present for this kind.
        const tagBLOW_DATA blow = e.blow ? *e.blow : tagBLOW_DATA{};
        s.x(blow.temperature, "%f ");
        s.x(Convert(blow.htc, kHtcToSolver), "%f\n");
        s.i(-1, "%d\n");
    }
    // The single writes are not checked one by one; the state of the file after the record
    // decides, and WriteSection() stops at the first record that fails.
    return f.ok();
}

template <class Sink> bool WriteSection(const CCycle& c, Sink s, CSetupFile& f) {
    constexpr bool binary = std::is_same_v<Sink, SetupBinarySink>;
    s.lit("[CYCLIC_CASTING]\n");
    const int32_t enabled = c.isSectionEnabled() ? 1 : 0;
    s.i(enabled, "%d");
    // The reader of the section expects nothing behind a 0, so neither cycle count nor events may
    // follow.
    if (enabled == 0) {
        s.lit("\n");
        return f.ok();
    }
    // The leading blank separates the count from the enabled flag, which was written without one.
    // Two cycles with run codes 5 and 4 give the line "1 2 5 4 ".
    s.i(c.cycleCount(), " %d ");
    for (const tagRUN_MODE& m : c.runModes)
        s.i(m.runCode(), "%d ");
    s.lit("\n");
    // The count comes before the records, so the events that will be written have to be counted in
    // a pass of their own.
    int32_t count = 0;
    for (const auto& e : c.events)
        if (IsWrittenKind(e->kind)) ++count;
    s.i(count, "%d\n");
    bool leadSeen = false;
    for (std::size_t i = 0; i < c.events.size(); ++i) {
        const CCycEvt& e = *c.events[i];
        float time = e.time;
        // Only the first Lead Time event gets its start from the event in front of it; a later one
        // is written with its stored time. The model itself is not changed, which keeps this
        // usable on a const CCycle.
        if (e.kind == CYCEVT_LEAD_TIME && !leadSeen) {
            leadSeen = true;
            time = c.setupLeadTime(i);
        }
        if (!IsWrittenKind(e.kind)) continue;
        // Traced for the binary form only, so writing both forms does not list each event twice.
        if (binary) TraceEvent(e, time);
        if (!WriteEventRecord(e, time, s, f)) return false;
    }
    return f.ok();
}

} // namespace

// ---- project record ----

int CCycEvt::save(ZIF_FILE* f) const {
    // The length of the record follows from the kind alone, because load() has nothing else to go
    // by. A spray or blow event whose record is missing therefore stores default values instead of
    // leaving them out.
    BlockWriter w(f);
    w.i32(id);
    w.i32(kind);
    w.f32(time);
    w.f32(duration);
    if (kind == CYCEVT_SPRAY) {
        const tagSPRAY_DATA s = spray ? *spray : tagSPRAY_DATA{};
        w.i32(s.media);
        w.f32(s.temperature);
        w.f32(s.flux);
    } else if (kind == CYCEVT_AIR_BLOW) {
        const tagBLOW_DATA b = blow ? *blow : tagBLOW_DATA{};
        w.i32(b.type);
        w.f32(b.htc);
        w.f32(b.temperature);
        w.f32(b.value);
    }
    w.i32(0); // reserved
    return w.ok() ? 1 : 0;
}

// Returns the bytes read, or -1 when the stream ended early or failed. Members may already be
// overwritten by then, so loadEvents() loads into a fresh event and drops it on failure. The kind
// is not checked: an unknown one is read as the plain 20-byte record.
long long CCycEvt::load(ZIF_FILE* f) {
    BlockReader r(f);
    id = r.i32();
    kind = r.i32();
    time = r.f32();
    duration = r.f32();
    if (kind == CYCEVT_SPRAY) {
        auto s = std::make_unique<tagSPRAY_DATA>();
        s->media = r.i32();
        s->temperature = r.f32();
        s->flux = r.f32();
        spray = std::move(s);
    } else if (kind == CYCEVT_AIR_BLOW) {
        auto b = std::make_unique<tagBLOW_DATA>();
        b->type = r.i32();
        b->htc = r.f32();
        b->temperature = r.f32();
        b->value = r.f32();
        blow = std::move(b);
    }
    (void)r.i32(); // reserved
    return r.ok() ? r.bytes() : -1;
}

// Writes the layout of the given version, not of the newest one; load() has to be called with the
// same version to read it back.
int CCycle::save(ZIF_FILE* f, float version) const {
    BlockWriter w(f);
    w.i32(cycleCount());
    // Without cycles the count is the whole record. Events, nextEventId and enable are not stored
    // then, and load() likewise stops behind a count below 1.
    if (cycleCount() >= 1) {
        for (const tagRUN_MODE& m : runModes) {
            w.i32(m.solidification);
            w.i32(m.flow);
        }
        if (version < 1.009f) {
            // Old versions held the die cycle in a fixed block that only the reader knows; an
            // empty block keeps the record's layout for such a version.
            const unsigned char zero[kLegacyBlockBytes] = {};
            // Read back, the zeros mean that no flag is set and the Lead Time is 0, so no event
            // results. One cycle then takes 4 + 8 + 96 = 108 bytes.
            w.raw(zero, sizeof zero);
        } else {
            w.i32(static_cast<int32_t>(events.size()));
            // Each event writes through a BlockWriter of its own, so its failure has to be handed
            // to this one to reach the return value.
            for (const auto& e : events)
                if (e->save(f) == 0) w.fail();
            w.i32(nextEventId);
            if (version >= 1.02f) w.i32(enable);
        }
    }
    return w.ok() ? 1 : 0;
}

// Reads the event count, the events and nextEventId, and returns the bytes read or -1. Events are
// appended in stored order without sorting. They are gathered in a local list first, so a record
// that breaks off leaves the event list and nextEventId untouched.
long long CCycle::loadEvents(ZIF_FILE* f) {
    BlockReader r(f);
    const int32_t m = r.i32();
    if (!r.ok()) return -1;
    // Checked before the loop, so that a damaged count cannot start up to two billion loads.
    if (!CountFits(f, m, kMinEventBytes)) {
        tn::DebugOutF("CCycle::loadEvents(): event count %d does not fit in the file\n", m);
        return -1;
    }
    std::vector<std::unique_ptr<CCycEvt>> loaded;
    for (int32_t i = 0; i < m; ++i) {
        auto e = std::make_unique<CCycEvt>();
        const long long n = e->load(f);
        if (n < 0) return -1;
        // The event counted its bytes in its own reader. Adding them here makes the total returned
        // to load() cover the whole stretch.
        r.account(n);
        // The pool is not part of the file; each loaded event is given the one of its cycle model.
        e->entityPool = entityPool;
        TraceEvent(*e, e->time);
        loaded.push_back(std::move(e));
    }
    const int32_t next = r.i32();
    if (!r.ok()) return -1;
    for (auto& e : loaded)
        events.push_back(std::move(e));
    nextEventId = next;
    return r.bytes();
}

// Returns the bytes read, or -1 for a damaged record, in which case the model is unchanged. The
// byte count covers nested reads too, so a caller can tell where the next record of the set-up
// block begins.
long long CCycle::load(ZIF_FILE* f, float version) {
    BlockReader r(f);
    const int32_t n = r.i32();
    if (!r.ok()) return -1;
    // Nothing follows such a count in the file. Only the run modes are cleared; the other members
    // keep their values.
    if (n < 1) {
        runModes.clear();
        return r.bytes();
    }
    if (!CountFits(f, n, 8)) {
        tn::DebugOutF("CCycle::load(): cycle count %d does not fit in the file\n", n);
        return -1;
    }
    // Everything is read into a copy that replaces the model in one assignment at the end. Each
    // early return below thus leaves the model as it was.
    CCycle work(*this);
    work.runModes.clear();
    for (int32_t k = 0; k < n; ++k) {
        // The intermediate flag is not in the record and keeps its default here; readXml()
        // supplies it later.
        tagRUN_MODE m;
        m.solidification = r.i32();
        m.flow = r.i32();
        work.runModes.push_back(m);
    }
    if (!r.ok()) return -1;
    // Converts the fixed block into events. The times are shifted by one against the flags:
    // flag[1] goes with t[0], up to flag[4] with the spray's start t[3] and its duration t[4];
    // flag[6] goes with t[5].
    if (version < 1.009f) {
        BlockReader b(f);
        int32_t flag[7];
        float t[7];
        for (int32_t& v : flag)
            v = b.i32();
        for (float& v : t)
            v = b.f32();
        unsigned char unused[32];
        b.raw(unused, sizeof unused); // 28 bytes and one int32, not used
        const float s1 = b.f32();
        const float s2 = b.f32();
        if (!b.ok()) return -1;
        r.account(b.bytes());
        // Ids are handed out in the order of the calls below. With all flags set, Disassemble gets
        // 0 and Lead Time gets 5.
        const auto add = [&](int32_t kind, float time, float duration, const tagSPRAY_DATA* spray) {
            auto e = spray ? std::make_unique<CCycEvt>(kind, time, duration, *spray)
                           : std::make_unique<CCycEvt>(kind, time, duration);
            e->id = work.takeFreshId();
            work.addEvent(std::move(e));
        };
        if (flag[1] != 0) add(CYCEVT_DISASSEMBLE, t[0], 0.0f, nullptr);
        if (flag[2] != 0) add(CYCEVT_DIE_OPEN, t[1], 0.0f, nullptr);
        if (flag[3] != 0) add(CYCEVT_REMOVE, t[2], 0.0f, nullptr);
        if (flag[4] != 0) {
            // The block names no medium, so the id is 0.
            const tagSPRAY_DATA spray{0, s1, s2};
            add(CYCEVT_SPRAY, t[3], t[4], &spray);
        }
        if (flag[6] != 0) add(CYCEVT_DIE_CLOSE, t[5], 0.0f, nullptr);
        // The Lead Time has no flag; a positive duration in t[6] takes that role. The block holds
        // no start either, so the event enters with the unset time.
        if (t[6] > 0.0f) add(CYCEVT_LEAD_TIME, kUnset, t[6], nullptr);
        // Has to come last, when all starts are known. A spray from 4 to 9 s followed by a Die
        // Close at 12 s gets a cooling event from 9 to 12 s.
        work.fillCoolingGaps();
    } else {
        const long long e = work.loadEvents(f);
        if (e < 0) return -1;
        r.account(e);
        // Stored behind nextEventId, so it can be read only after loadEvents() has consumed that.
        // For older versions enable keeps the value copied from the model.
        if (version >= 1.02f) work.enable = r.i32();
        if (!r.ok()) return -1;
    }
    if (n > kMaxCycles) {
        // A model never writes more; the record was read through so the set-up block stays in
        // step, and nothing of it is kept.
        tn::DebugOutF("CCycle::load(): %d cycles are more than %d; the cyclic casting record is dropped\n", n,
                      kMaxCycles);
        runModes.clear();
        return r.bytes();
    }
    *this = work;
    return r.bytes();
}

// Turns the entity references of old projects into target lists on the events. Meant to run once
// after loading: the references are cleared on the way, but a second run would append the Die
// Close targets again.
void CCycle::convertLegacyEvents(std::vector<CCycLegacyEntity>& entities, float version) {
    // From 1.009 on loadEvents() has already set the pool; events built from the fixed block have
    // not been given one there.
    if (version < 1.009f)
        for (auto& e : events)
            e->entityPool = entityPool;
    // An entity goes to the first event with the id it refers to, and only Disassemble, Die Open
    // and Remove take it. The reference is reset in any case, whether or not an event was found.
    for (CCycLegacyEntity& ent : entities) {
        for (auto& e : events) {
            if (e->id != ent.cycleEventRef) continue;
            if (e->kind == CYCEVT_DISASSEMBLE || e->kind == CYCEVT_DIE_OPEN || e->kind == CYCEVT_REMOVE)
                e->targets.push_back(ent.number);
            break;
        }
        ent.cycleEventRef = -1;
    }
    for (auto& e : events) {
        if (e->kind == CYCEVT_SPRAY) {
            e->sprayGlobal = 1;
        } else if (e->kind == CYCEVT_DIE_CLOSE) {
            // Die Close does not go by references: it takes all mould, inserted and attached
            // entities. Since the loop above adds nothing to this kind, an entity that also refers
            // to the event is listed once.
            for (const CCycLegacyEntity& ent : entities)
                if (ent.type == ENTITY_MOLD || ent.type == ENTITY_INSERTED || ent.type == ENTITY_ATTACHED)
                    e->targets.push_back(ent.number);
        } else if (e->kind == CYCEVT_AIR_BLOW) {
            // The blow becomes a spray controlled by HTC. Its coefficient moves to sprayHtc and
            // its temperature to a spray record with medium 1 and flux 0; type and value are
            // dropped. The values are copied before the blow record is released.
            const tagBLOW_DATA b = e->blow ? *e->blow : tagBLOW_DATA{};
            e->kind = CYCEVT_SPRAY;
            e->sprayGlobal = 1;
            e->controlType = 1;
            e->sprayHtc = b.htc;
            e->spray = std::make_unique<tagSPRAY_DATA>(tagSPRAY_DATA{1, b.temperature, 0.0f});
            e->blow.reset();
        }
    }
}

void CCycEvt::writeSummary(CTextXML* parent) const {
    if (parent == nullptr) return;
    CTextXML* s = CTextXML::AddSection(parent, "CycleEvent");
    s->AddIntItem("Kind", kind);
    s->AddFloatItem("Time", time);
    s->AddFloatItem("Duration", duration);
    if (kind == CYCEVT_SPRAY && spray) {
        CTextXML* d = CTextXML::AddSection(s, "Spray");
        d->AddIntItem("Media", spray->media);
        d->AddFloatItem("Temperature", spray->temperature);
        d->AddFloatItem("Flux", spray->flux);
    } else if (kind == CYCEVT_AIR_BLOW && blow) {
        CTextXML* d = CTextXML::AddSection(s, "Blow");
        d->AddIntItem("Type", blow->type);
        d->AddFloatItem("HTC", blow->htc);
        d->AddFloatItem("Temperature", blow->temperature);
        d->AddFloatItem("Value", blow->value);
    }
}

void CCycle::writeSummary(CTextXML* parent, float version) const {
    if (parent == nullptr) return;
    CTextXML* s = CTextXML::AddSection(parent, "Cyclic Casting");
    s->AddIntItem("Count", cycleCount());
    if (cycleCount() < 1) return;
    // Only the value 1 reads as TRUE; any other number is shown as FALSE.
    const auto word = [](int32_t flag) { return flag == 1 ? "TRUE" : "FALSE"; };
    int k = 1;
    for (const tagRUN_MODE& m : runModes)
        s->AddTextItem(tn::FormatC("%d - Flow(%5s), Sol(%5s), Intermediate(%5s)", k++, word(m.flow),
                                   word(m.solidification), word(m.intermediate)));
    // The version limits match those of save(), so the summary lists events and enable only for
    // versions that store them. LeadTimeLast is shown with them although the record does not hold
    // it; it travels as an XML attribute.
    if (version >= 1.009f) {
        s->AddIntItem("Cycle Event Count", static_cast<int>(events.size()));
        for (const auto& e : events)
            e->writeSummary(s);
    }
    if (version >= 1.02f) {
        s->AddBoolItem("Enable", enable);
        s->AddBoolItem("LeadTimeLast", leadTimeLast);
    }
}

// ---- set-up section ----

float CCycle::setupLeadTime(std::size_t index) const {
    // The Lead Time starts where the event before it in the list ends, so the result depends on
    // the list order. A blow starting at 26 s and lasting 2 s gives 28. The first event has
    // nothing before it and keeps its own time.
    if (index >= events.size()) return kUnset;
    if (index == 0) return events[0]->time;
    const CCycEvt& before = *events[index - 1];
    return before.time + before.duration;
}

bool CCycEvt::writeText(CSetupFile& f, float t) const {
    return WriteEventRecord(*this, t, SetupTextSink{f}, f);
}

bool CCycEvt::writeBinary(CSetupFile& f, float t) const {
    return WriteEventRecord(*this, t, SetupBinarySink{f}, f);
}

bool CCycle::writeText(CSetupFile& f) const {
    return WriteSection(*this, SetupTextSink{f}, f);
}

// The section is written first; if that fails, the companion gets no element. Unlike writeXml(),
// this does not rebuild the cooling events, so the element lists the same events as the model that
// was just written.
bool CCycle::writeBinary(CSetupFile& f, CElem* companion) const {
    if (!WriteSection(*this, SetupBinarySink{f}, f)) return false;
    if (isSectionEnabled() && companion != nullptr) writeXmlElement(companion, xmlLeadTime());
    return true;
}

// ---- condition XML ----

void WriteSensorControlXml(CElem* event, const tagSENSOR_CONTROL& c) {
    CElem* e = XmlAddElement("CONTROL", event);
    XmlSetTextAttr(e, "TYPE", "BY_SENSOR");
    XmlSetIntAttr(e, "SENSOR_I", c.sensorI);
    XmlSetIntAttr(e, "SENSOR_J", c.sensorJ);
    XmlSetIntAttr(e, "SENSOR_K", c.sensorK);
    XmlSetFloatAttr(e, "TARGET_VALUE", c.targetValue);
    // The reader maps these two words back to 0 and 1, and other text to -1.
    XmlSetTextAttr(e, "TARGET_CONTROL",
                   c.targetControl == 0   ? "BELOW_THAN"
                   : c.targetControl == 1 ? "ABOVE_THAN"
                                          : "");
}

// With several CONTROL children the last one decides: one of another type switches the control off
// again, while a target read earlier stays in the result.
tagSOLID_CONTROL ReadSolidControlXml(const CElem* event) {
    tagSOLID_CONTROL c;
    if (event == nullptr) return c;
    for (const CElem* child : event->GetChildren()) {
        if (child->GetName() != "CONTROL") continue;
        std::string type;
        if (ReadTextAttr(child, "TYPE", type) && type == "BY_SOLIDIFICATION") {
            c.enabled = 1;
            ReadLeadingFloat(child, "TARGET_VALUE", c.targetValue);
        } else {
            c.enabled = 0;
        }
    }
    return c;
}

// Reads the attributes in order and stops at the first one missing. What was read until then
// stays, and the control remains enabled: SENSOR_I="4" alone gives 4, 0, 0 and a target of 0.
tagSENSOR_CONTROL ReadSensorControlXml(const CElem* event) {
    tagSENSOR_CONTROL c;
    if (event == nullptr) return c;
    for (const CElem* child : event->GetChildren()) {
        if (child->GetName() != "CONTROL") continue;
        std::string type;
        if (!ReadTextAttr(child, "TYPE", type) || type != "BY_SENSOR") {
            c.enabled = 0;
            continue;
        }
        c.enabled = 1;
        if (!ReadIntAttr(child, "SENSOR_I", c.sensorI) || !ReadIntAttr(child, "SENSOR_J", c.sensorJ) ||
            !ReadIntAttr(child, "SENSOR_K", c.sensorK))
            continue;
        std::string text;
        // This asks only whether the attribute exists. Text without a usable number leaves the
        // target at its earlier value, and TARGET_CONTROL is still read.
        if (!ReadTextAttr(child, "TARGET_VALUE", text)) continue;
        ReadLeadingFloat(child, "TARGET_VALUE", c.targetValue);
        if (!ReadTextAttr(child, "TARGET_CONTROL", text)) continue;
        c.targetControl = text == "BELOW_THAN" ? 0 : text == "ABOVE_THAN" ? 1 : -1;
    }
    return c;
}

// Takes a kind by name or by leading integer: "EJECT" and "3" both give 3. The result 0 covers a
// missing attribute, unknown text and numbers outside the range, so "9" and "eject" give 0 and
// readXml() drops the event.
int32_t ReadEventTypeXml(const CElem* event) {
    std::string text;
    if (!ReadTextAttr(event, "TYPE", text)) return 0;
    for (int32_t k = 0; k <= CYCEVT_LEAD_TIME; ++k)
        if (text == kXmlKindNames[k]) return k;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    if (p < end && *p == '+') ++p;
    int32_t v = 0;
    if (std::from_chars(p, end, v).ec != std::errc()) return 0;
    return (v >= 0 && v <= CYCEVT_LEAD_TIME) ? v : 0;
}

// Without targets no element is written at all, and the reader then leaves the list as it is.
void CCycEvt::writeTargetEntityXml(CElem* event) const {
    if (targets.empty()) return;
    WriteListTableXml(XmlAddElement("TARGET_ENTITY", event), SortedUnique(targets), {});
}

void CCycEvt::writeResetTempEntityXml(CElem* event) const {
    if (resetTempTargets.empty()) return;
    WriteListTableXml(XmlAddElement("RESET_TEMP_ENTITY", event), SortedUnique(resetTempTargets), {});
}

// Spray and blow events keep packed pairs in `targets`, not entity numbers, so each value is split
// before writing. Unlike the entity lists, the pairs keep their order and duplicates.
void CCycEvt::writeTargetEntityPairXml(CElem* event) const {
    if (targets.empty()) return;
    std::vector<std::pair<int, int>> pairs;
    for (int32_t v : targets)
        pairs.emplace_back(PairFirst(v), PairSecond(v));
    WriteTableIJPairXml(XmlAddElement("TARGET_ENTITY_PAIR", event), pairs, {});
}

// Serves spray and blow events alike. A blow has no flux and writes 0; its temperature and HTC
// come from the blow record, those of a spray from the spray record and sprayHtc.
void CCycEvt::writeSprayXml(CElem* event) const {
    CElem* sprayElem = XmlAddElement("SPRAY", event);
    CElem* control = XmlAddElement("CONTROL", sprayElem);
    const bool isSpray = kind == CYCEVT_SPRAY;
    XmlSetTextAttr(control, "TYPE", controlType == 1 ? "HTC" : "MEDIA");
    // The flux stays in m^3/s here, whereas the set-up section converts it to cm^3/s. Only the HTC
    // below is converted, and readSprayXml() mirrors exactly that.
    XmlSetFloatAttr(control, "VOLUME_FLUX", isSpray && spray ? spray->flux : 0.0f);
    const float temperature =
        isSpray ? (spray ? spray->temperature : 0.0f) : (blow ? blow->temperature : 0.0f);
    XmlSetFloatAttr(control, "TEMPERATURE", temperature);
    const float htc = isSpray ? sprayHtc : (blow ? blow->htc : 0.0f);
    XmlSetFloatAttr(control, "HTC", Convert(htc, kHtcToSolver));
    XmlSetTextAttr(control, "SPRAY_GLOBAL", sprayGlobal == 1 ? "TRUE" : "FALSE");
    CElem* media = XmlAddElement("MEDIA", sprayElem);
    // An event without a spray record, as a blow normally is, gives 0: the element is then
    // labelled WATER and gets no curves.
    const int32_t id = spray ? spray->media : 0;
    XmlSetTextAttr(media, "TYPE", id == kAirId ? "AIR" : "WATER");
    if (id != 0) {
        // An empty record (the database cannot supply the medium) writes no curves.
        CMaterialInfo material;
        if (!material.MIAI_GetConnection(id, kNameStandard, {}))
            tn::DebugOutF("CYCLIC_CASTING: the materials database does not supply material %d\n", id);
        material.writePropertiesXml(media);
    }
}

// A later table replaces an earlier one; without a table the list keeps its content. The event
// pointer must not be null.
void CCycEvt::readTargetEntityXml(const CElem* event) {
    for (const CElem* c : event->GetChildren())
        if (c->GetName() == "TARGET_ENTITY")
            for (const CElem* t : c->GetChildren())
                if (t->GetName() == "TABLE") targets = ReadIntTableXml(t);
}

void CCycEvt::readResetTempEntityXml(const CElem* event) {
    for (const CElem* c : event->GetChildren())
        if (c->GetName() == "RESET_TEMP_ENTITY")
            for (const CElem* t : c->GetChildren())
                if (t->GetName() == "TABLE") resetTempTargets = ReadIntTableXml(t);
}

void CCycEvt::readTargetEntityPairXml(const CElem* event) {
    for (const CElem* c : event->GetChildren()) {
        if (c->GetName() != "TARGET_ENTITY_PAIR") continue;
        for (const CElem* t : c->GetChildren()) {
            if (t->GetName() != "TABLE") continue;
            // Cleared for each table, so the last one wins, as with the entity lists.
            targets.clear();
            for (const auto& [i, j] : ReadIntPairTableXml(t))
                targets.push_back(PackEntityPair(i, j));
        }
    }
}

// Depends on `kind`, which has to be set before the call: it decides whether CONTROL creates a
// spray or a blow record. CONTROL must come before MEDIA, since MEDIA only amends an existing
// spray record.
void CCycEvt::readSprayXml(const CElem* event) {
    for (const CElem* s : event->GetChildren()) {
        if (s->GetName() != "SPRAY") continue;
        for (const CElem* c : s->GetChildren()) {
            if (c->GetName() == "CONTROL") {
                float flux = 0.0f, temperature = 0.0f, htc = 0.0f;
                // Flux, temperature and HTC are needed together. If one is missing or unreadable,
                // the whole CONTROL is passed over, including its type and SPRAY_GLOBAL.
                if (!ReadFloatAttr(c, "VOLUME_FLUX", flux) || !ReadFloatAttr(c, "TEMPERATURE", temperature) ||
                    !ReadFloatAttr(c, "HTC", htc))
                    continue;
                bool global = false;
                // A missing SPRAY_GLOBAL counts as false, although a newly built spray event
                // starts with 1.
                sprayGlobal = (ReadBoolAttr(c, "SPRAY_GLOBAL", global) && global) ? 1 : 0;
                std::string type;
                if (!ReadTextAttr(c, "TYPE", type)) continue;
                if (type == "MEDIA")
                    controlType = 0;
                else if (type == "HTC")
                    controlType = 1;
                else
                    continue;
                const float h = Convert(htc, kHtcFromSolver);
                if (kind == CYCEVT_SPRAY) {
                    sprayHtc = h;
                    spray = std::make_unique<tagSPRAY_DATA>(tagSPRAY_DATA{0, temperature, flux});
                } else if (kind == CYCEVT_AIR_BLOW) {
                    // The XML carries neither the blow's type nor its value, so both become 0.
                    blow = std::make_unique<tagBLOW_DATA>(tagBLOW_DATA{0, h, temperature, 0.0f});
                }
            } else if (c->GetName() == "MEDIA" && spray) {
                spray->media = kWaterId;
                std::string type;
                if (ReadTextAttr(c, "TYPE", type) && type == "AIR") spray->media = kAirId;
            }
        }
    }
}

// The latest start, not the latest end, of the events other than Lead Time. Starts at 10, 20 and
// 26 s give 26 even if the last event runs to 28 s, so this can differ from setupLeadTime(). It is
// 0 when the Lead Time does not come last.
float CCycle::xmlLeadTime() const {
    float lead = 0.0f;
    if (leadTimeLast == 1)
        for (const auto& e : events)
            if (e->kind != CYCEVT_LEAD_TIME) lead = std::max(lead, e->time);
    return lead;
}

void CCycle::writeXml(CElem* parent, bool rebuildCooling) {
    // The Lead Time of the element comes from the events as they stand before the rebuild.
    const float lead = xmlLeadTime();
    // The rebuild changes the events of this model, not of a copy, which is why this method is not
    // const.
    if (rebuildCooling) rebuildCoolingFromSprays();
    writeXmlElement(parent, lead);
}

// Writes ENABLE as TRUE without looking at the model; writeBinary() checks isSectionEnabled()
// before it calls this, writeXml() does not.
void CCycle::writeXmlElement(CElem* parent, float leadTime) const {
    if (parent == nullptr) return;
    CElem* cc = XmlAddElement("CYCLIC_CASTING", parent);
    XmlSetTextAttr(cc, "ENABLE", "TRUE");
    XmlSetTextAttr(cc, "LEAD_TIME_LAST", leadTimeLast == 1 ? "TRUE" : "FALSE");
    std::vector<int> flags;
    for (const tagRUN_MODE& m : runModes)
        flags.push_back(m.intermediate);
    WriteListTableXml(XmlAddElement("INTERMEDIATE_CYCLE", cc), flags, "INTERMEDIATE_FLAG");
    for (const auto& ev : events) {
        const CCycEvt& e = *ev;
        CElem* x = XmlAddElement("EVENT", cc);
        XmlSetIntAttr(x, "ID", e.id);
        XmlSetFloatAttr(x, "DURATION", e.duration);
        // The stored start of a Lead Time event is not written; each such event gets the time
        // handed in by the caller.
        XmlSetFloatAttr(x, "TIME", e.kind == CYCEVT_LEAD_TIME ? leadTime : e.time);
        // A kind outside the table would index past its end, so it is written under entry 0.
        // readXml() drops such an event.
        XmlSetTextAttr(x, "TYPE", kXmlKindNames[(e.kind >= 0 && e.kind <= CYCEVT_LEAD_TIME) ? e.kind : 0]);
        switch (e.kind) {
        case CYCEVT_DISASSEMBLE:
            e.writeTargetEntityXml(x);
            break;
        case CYCEVT_DIE_OPEN:
            e.writeTargetEntityXml(x);
            // The control belongs to the cycle model and not to the event, so each Die Open event
            // carries the same one. The sensor control of Die Close works alike.
            if (solidControl.enabled == 1) {
                CElem* c = XmlAddElement("CONTROL", x);
                XmlSetTextAttr(c, "TYPE", "BY_SOLIDIFICATION");
                XmlSetFloatAttr(c, "TARGET_VALUE", solidControl.targetValue);
            }
            break;
        case CYCEVT_REMOVE:
            e.writeTargetEntityXml(x);
            e.writeResetTempEntityXml(x);
            break;
        case CYCEVT_SPRAY:
        case CYCEVT_AIR_BLOW:
            e.writeTargetEntityPairXml(x);
            e.writeSprayXml(x);
            break;
        case CYCEVT_DIE_CLOSE:
            e.writeTargetEntityXml(x);
            if (sensorControl.enabled == 1) WriteSensorControlXml(x, sensorControl);
            break;
        default:
            break;
        }
    }
}

// Replaces the events and takes over the flags and controls. The element holds no cycle count and
// no run codes, so runModes has to be filled beforehand, for instance by load().
void CCycle::readXml(const CElem* elem) {
    if (elem == nullptr || elem->GetName() != "CYCLIC_CASTING") return;
    bool flag = true;
    // Lead Time last is the default when the attribute is missing or not a boolean.
    leadTimeLast = ReadBoolAttr(elem, "LEAD_TIME_LAST", flag) ? (flag ? 1 : 0) : 1;
    if (const CElem* ic = elem->FindChild("INTERMEDIATE_CYCLE")) {
        for (const CElem* t : ic->GetChildren()) {
            if (t->GetName() != "TABLE") continue;
            const std::vector<bool> list = ReadBoolTableXml(t);
            std::string name;
            // A table whose length differs from the cycle count cannot be assigned to cycles and
            // is ignored as a whole.
            if (ReadTextAttr(t, "NAME", name) && name == "INTERMEDIATE_FLAG" &&
                list.size() == runModes.size())
                for (std::size_t k = 0; k < list.size(); ++k)
                    runModes[k].intermediate = list[k] ? 1 : 0;
        }
    }
    removeAllEvents();
    for (const CElem* x : elem->GetChildren()) {
        if (x->GetName() != "EVENT") continue;
        int32_t id = -1;
        if (!ReadIntAttr(x, "ID", id)) continue;
        const int32_t kind = ReadEventTypeXml(x);
        float duration = 0.0f, time = 0.0f;
        // The results are not checked on purpose of the zeros above: a missing or unreadable
        // number leaves 0 and the event is kept.
        ReadFloatAttr(x, "DURATION", duration);
        ReadFloatAttr(x, "TIME", time);
        if (kind < CYCEVT_DISASSEMBLE || kind > CYCEVT_LEAD_TIME) continue;
        auto e = std::make_unique<CCycEvt>(kind, time, duration);
        // Records made by the constructor are removed so that readSprayXml() can tell by the
        // pointer whether a CONTROL has been accepted. Otherwise a MEDIA in front of it would
        // already take effect.
        e->spray.reset();
        e->blow.reset();
        switch (kind) {
        case CYCEVT_DISASSEMBLE:
            e->readTargetEntityXml(x);
            break;
        case CYCEVT_DIE_OPEN:
            e->readTargetEntityXml(x);
            // Overwritten by each Die Open event, so the last one read decides. One without a
            // CONTROL puts the solidification control back to its defaults.
            solidControl = ReadSolidControlXml(x);
            break;
        case CYCEVT_REMOVE:
            e->readTargetEntityXml(x);
            e->readResetTempEntityXml(x);
            break;
        case CYCEVT_SPRAY:
        case CYCEVT_AIR_BLOW:
            e->readTargetEntityPairXml(x);
            e->readSprayXml(x);
            break;
        case CYCEVT_DIE_CLOSE:
            e->readTargetEntityXml(x);
            sensorControl = ReadSensorControlXml(x);
            break;
        default:
            break;
        }
        if (kind == CYCEVT_DISASSEMBLE || kind == CYCEVT_DIE_OPEN || kind == CYCEVT_REMOVE ||
            kind == CYCEVT_DIE_CLOSE)
            e->entityPool = entityPool;
        // Puts back a default record if no CONTROL was accepted, so that a spray or blow event has
        // its record once reading is done.
        if (kind == CYCEVT_SPRAY && !e->spray) e->spray = std::make_unique<tagSPRAY_DATA>();
        if (kind == CYCEVT_AIR_BLOW && !e->blow) e->blow = std::make_unique<tagBLOW_DATA>();
        // The id must be set before the event is handed over, because ownership passes to the list
        // with the next call.
        e->id = id;
        addEvent(std::move(e));
    }
}
