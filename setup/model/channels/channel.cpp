/*
 * Turns a channel's geometry and switch list into solver records, project records and XML, and
 * reads the last two back. The four public record writers all end in WriteRecord, a template on
 * the sink, so text and binary get the same values in the same order; the cycle writers may first
 * swap in a temporary, expanded switch list. Both readers commit late, load from a copy and
 * readXml from locals. The project record carries no tags, so the field order in save and load
 * must be changed together.
 */
#include "setup/model/channels/channel.h"

#include "common/io/filezif.h"
#include "common/io/xmlelem.h"
#include "platform/base/debuglog.h"
#include "platform/base/numfmt.h"
#include "platform/base/text.h"
#include "setup/model/material/materialinfo.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/setupfile.h"

#include <cmath>
#include <vector>

namespace {

constexpr float kUnset = 1e10f;
constexpr float kFluxToSolver = 1.0e6f; // m^3/s -> cm^3/s
constexpr int32_t kAbscissaTime = 0;
constexpr int32_t kAbscissaSensor = 3;
constexpr const char* kChannelElement = "CHANNEL";
constexpr const char* kSwitchElement = "CHL_SWITCH";

struct Row {
    float x;
    int32_t state;
    float flux, inlet, outlet;
};

// The unset mark must pass through unscaled: 1e-4 becomes 100, but 1e10 would turn into 1e16.
float SolverFlux(float flux) {
    return flux >= kUnset ? flux : flux * kFluxToSolver;
}

// The step table of the switches of one kind, in list order, with the closing row. A time
// switch flows from its on to its off time; a sensor switch from T_w - R up to T_w, which its
// getTimeOff and getTimeOn answer.
std::vector<Row> StepRows(const CChlController& list, int kind) {
    std::vector<Row> rows;
    for (const auto& sw : list.switches()) {
        if (sw->getKind() != kind) continue;
        const bool time = kind == CChlSwitch::kKindTime;
        // A row's state holds for the span that ends at its abscissa, so the idle row comes first.
        // A time switch 10 to 30 with flux 1e-4 gives (10, 0, 0, ...) and (30, 1, 100, ...); a
        // sensor switch with T_w 300 and R 50 gives rows at 250 and 300.
        rows.push_back({time ? sw->getTimeOn() : sw->getTimeOff(), 0, 0.0f, 0.0f, 0.0f});
        rows.push_back({time ? sw->getTimeOff() : sw->getTimeOn(), 1, SolverFlux(sw->getFlux()),
                        sw->getInletTemperature(), sw->getOutletTemperature()});
    }
    // Added even when no switch matched, so the table has 2n + 1 rows and is not empty.
    rows.push_back({kUnset, 0, 0.0f, 0.0f, 0.0f});
    return rows;
}

template <class Sink>
bool WriteRecord(const CChannel& c, Sink s, CSetupFile& f, const CChlController& list,
                 const ChlSensorCell* sensor) {
    const bool bySensor = c.controlType != 0;
    // Has to come before the first value is written, or a refused channel would leave part of a
    // record behind. A disabled channel passes without a sensor, since its record has no cell
    // line.
    if (c.enabled != 0 && bySensor && sensor == nullptr) {
        tn::DebugOutF("%s\n", c.missingSensorMessage().c_str());
        return false;
    }
    s.x(c.hydraulicDiameter(), "%e ");
    s.x(c.length(), "%e\n");
    if (c.enabled == 0) {
        s.i(0, "%d ");
        s.i(1, "%d\n");
        // Prints as 1e+10, while the closing row of an enabled channel prints as 1.000000e+10: the
        // same number, but not the same text.
        s.x(kUnset, "%.0e ");
        s.i(0, "%d ");
        s.x(0.0f, "%e ");
        s.x(0.0f, "%e ");
        s.x(0.0f, "%e\n");
        return f.ok();
    }
    const std::vector<Row> rows = StepRows(list, bySensor ? CChlSwitch::kKindSensor : CChlSwitch::kKindTime);
    s.i(bySensor ? kAbscissaSensor : kAbscissaTime, "%d ");
    s.i(static_cast<int32_t>(rows.size()), "%d\n");
    for (const Row& r : rows) {
        s.x(r.x, "%e ");
        s.i(r.state, "%d ");
        s.x(r.flux, "%e ");
        s.x(r.inlet, "%e ");
        s.x(r.outlet, "%e\n");
    }
    if (bySensor) {
        // sensor cannot be null here, as an enabled sensor-controlled channel without one was
        // turned away at the top. The zero-based cell (4, 5, 6) is written as 5 6 7.
        s.i(sensor->i + 1, "%d ");
        s.i(sensor->j + 1, "%d ");
        s.i(sensor->k + 1, "%d\n");
    }
    return f.ok();
}

template <class Sink>
bool WriteCycles(const CChannel& c, Sink s, CSetupFile& f, int32_t cycles, float cycleTime,
                 const ChlSensorCell* sensor) {
    // Only time windows repeat with the cycle; the other channels get the plain record and the two
    // cycle arguments go unused.
    if (c.enabled != 1 || c.controlType != 0) return WriteRecord(c, s, f, c.controller, sensor);
    CChlController expanded;
    c.expandCycles(cycles, cycleTime, expanded);
    return WriteRecord(c, s, f, expanded, sensor);
}

int64_t BytesLeft(ZIF_FILE* f) {
    int64_t pos = 0;
    if (f == nullptr || ZifGetPos(f, &pos) != 0) return -1;
    return ZifGetLength(f) - pos;
}

// Bounds a count read from a file before a loop relies on it: with 100 bytes left and 24 per
// switch, 4 pass and 5 do not. A negative count or an unreadable position fails too.
bool CountFits(ZIF_FILE* f, int32_t count, int64_t bytesEach) {
    if (count < 0) return false;
    const int64_t left = BytesLeft(f);
    return left >= 0 && count <= left / bytesEach;
}

} // namespace

CChannel::CChannel() = default;
CChannel::~CChannel() = default;
CChannel::CChannel(const CChannel& other) = default;
CChannel& CChannel::operator=(const CChannel& other) = default;

// The controller keeps ownership; the pointer is valid only as long as that switch stays in the
// list.
CChlSwitch* CChannel::findSwitchOfKind(int kind) const {
    for (const auto& sw : controller.switches())
        if (sw->getKind() == kind) return sw.get();
    return nullptr;
}

float CChannel::hydraulicDiameter() const {
    // The two end faces are not wetted and come off the wall area. A 2 by 3 duct of length 10 has
    // S 112, A 6 and V 60, so wetted is 100 and D is 240 / 100 = 2.4.
    const float wetted = surfaceArea - 2.0f * sectionArea;
    if (wetted > 0.0f) return 4.0f * volume / wetted;
    const float d = sectionArea > 0.0f ? 2.0f * std::sqrt(sectionArea / 3.14159265f) : 1.0f;
    tn::DebugOutF("channel \"%s\": wall area %g is not above twice the section %g; hydraulic diameter %g\n",
                  entityName.c_str(), double(surfaceArea), double(sectionArea), double(d));
    return d;
}

float CChannel::length() const {
    return sectionArea > 0.0f ? volume / sectionArea : 1.0f;
}

std::string CChannel::missingSensorMessage() const {
    return tn::FormatC(
        "The cooling channel \"%s\" (entity %d) is controlled by a sensor that does not exist.",
        entityName.c_str(), entityNumber);
}

bool CChannel::writeText(CSetupFile& f, const ChlSensorCell* sensor) const {
    return WriteRecord(*this, SetupTextSink{f}, f, controller, sensor);
}

bool CChannel::writeBinary(CSetupFile& f, const ChlSensorCell* sensor) const {
    return WriteRecord(*this, SetupBinarySink{f}, f, controller, sensor);
}

bool CChannel::writeTextCycles(CSetupFile& f, int32_t cycles, float cycleTime,
                               const ChlSensorCell* sensor) const {
    return WriteCycles(*this, SetupTextSink{f}, f, cycles, cycleTime, sensor);
}

bool CChannel::writeBinaryCycles(CSetupFile& f, int32_t cycles, float cycleTime,
                                 const ChlSensorCell* sensor) const {
    return WriteCycles(*this, SetupBinarySink{f}, f, cycles, cycleTime, sensor);
}

int CChannel::expandCycles(int32_t cycles, float cycleTime, CChlController& out) const {
    // out must not be this channel's own controller, as it is emptied before the windows are read.
    out.clear();
    int cut = 0;
    std::vector<std::unique_ptr<CChlSwitch>> kept;
    for (const auto& sw : controller.switches()) {
        // With a cycle time of 60 a window 50 to 70 is kept and cut to 50 to 60, while one
        // starting at 60 or 75 is dropped and not counted.
        if (sw->getKind() != CChlSwitch::kKindTime || !(sw->getTimeOn() < cycleTime)) continue;
        auto copy = CChlSwitchFactory::instance().create(CChlSwitch::kKindTime);
        copy->assign(*sw);
        if (copy->getTimeOff() > cycleTime) {
            copy->setTimeOff(cycleTime);
            ++cut;
        }
        kept.push_back(std::move(copy));
    }
    for (int32_t j = 0; j < cycles; ++j) {
        // Each shift is computed from j instead of being summed up, so rounding does not build up
        // over many cycles. For j = 2 and 60 s the window 10 to 30 becomes 130 to 150.
        const float shift = static_cast<float>(j) * cycleTime;
        for (const auto& k : kept) {
            auto sw = CChlSwitchFactory::instance().create(CChlSwitch::kKindTime);
            sw->assign(*k);
            sw->setTimeOn(k->getTimeOn() + shift);
            sw->setTimeOff(k->getTimeOff() + shift);
            out.addSwitch(std::move(sw));
        }
    }
    return cut;
}

// ---- project record ----

int CChannel::save(ZIF_FILE* f, float version) const {
    BlockWriter w(f);
    w.i32(enabled);
    w.f32(hydraulicDiameter());
    w.f32(length());
    w.f32(sectionArea);
    w.f32(surfaceArea);
    w.f32(volume);
    // The record has room for one medium type for the whole channel; load gives it to every switch
    // it reads, whatever the kind.
    const CChlSwitch* first = findSwitchOfKind(controlType);
    w.i32(first != nullptr ? first->medium.type : -1);
    w.i32(refSensorId);
    w.i32(controlType);
    w.i32(controller.countOfKind(CChlSwitch::kKindSensor));
    for (const auto& sw : controller.switches()) {
        if (sw->getKind() != CChlSwitch::kKindSensor) continue;
        w.f32(sw->getTimeOn());
        w.f32(sw->getRange());
        w.f32(0.0f);
        w.f32(sw->getFlux());
        w.f32(sw->getInletTemperature());
        w.f32(sw->getOutletTemperature());
    }
    // Both sides must be float32: 1.03f is about 1.02999997, so a comparison with the double 1.03
    // would take version 1.03 for an older one and drop the sixth float.
    const bool v103 = version >= 1.03f;
    w.i32(controller.countOfKind(CChlSwitch::kKindTime));
    for (const auto& sw : controller.switches()) {
        if (sw->getKind() != CChlSwitch::kKindTime) continue;
        w.f32(sw->getTimeOn());
        w.f32(sw->getTimeOff());
        w.f32(sw->getFlux());
        w.f32(sw->getInletTemperature());
        w.f32(sw->getOutletTemperature());
        if (v103) w.f32(sw->getSpare());
    }
    if (v103)
        for (int k = 0; k < 3; ++k)
            w.f32(0.0f);
    return w.ok() ? 1 : 0;
}

long long CChannel::load(ZIF_FILE* f, float version, const CMaterialInfo* entityMaterial) {
    BlockReader r(f);
    // Reading fills a copy, which replaces the channel only after the last field has been read.
    // Members the record does not hold, such as entityName and entityNumber, keep their values.
    CChannel c(*this);
    c.enabled = r.i32();
    (void)r.f32(); // D and L are derived
    (void)r.f32();
    c.sectionArea = r.f32();
    c.surfaceArea = r.f32();
    c.volume = r.f32();
    const int32_t mediumType = r.i32();
    c.refSensorId = r.i32();
    c.controlType = r.i32();
    if (!r.ok()) return -1;

    const auto finish = [&](std::unique_ptr<CChlSwitch> sw) {
        sw->medium.setType(mediumType);
        if (mediumType == CChlMedia::kTypeUserDefined && entityMaterial != nullptr) {
            sw->medium.density.loadFromMaterial(*entityMaterial, CHL_PROP_DENSITY);
            sw->medium.specificHeat.loadFromMaterial(*entityMaterial, CHL_PROP_SPECIFIC_HEAT);
            sw->medium.conductivity.loadFromMaterial(*entityMaterial, CHL_PROP_CONDUCTIVITY);
            sw->medium.viscosity.loadFromMaterial(*entityMaterial, CHL_PROP_VISCOSITY);
        }
        c.controller.addSwitch(std::move(sw));
    };

    const int32_t sensors = r.i32();
    if (!r.ok() || !CountFits(f, sensors, 24)) {
        tn::DebugOutF("CChannel::load(): sensor switch count %d does not fit in the file\n", sensors);
        return -1;
    }
    for (int32_t n = 0; n < sensors; ++n) {
        auto sw = CChlSwitchFactory::instance().create(CChlSwitch::kKindSensor);
        sw->setTimeOn(r.f32());
        sw->setRange(r.f32());
        (void)r.f32();
        sw->setFlux(r.f32());
        sw->setInletTemperature(r.f32());
        sw->setOutletTemperature(r.f32());
        if (!r.ok()) return -1;
        finish(std::move(sw));
    }
    const bool v103 = version >= 1.03f;
    const int32_t times = r.i32();
    // The spare float makes the difference between 24 and 20 bytes, so a wrong version would
    // misplace every switch after the first.
    if (!r.ok() || !CountFits(f, times, v103 ? 24 : 20)) {
        tn::DebugOutF("CChannel::load(): time switch count %d does not fit in the file\n", times);
        return -1;
    }
    for (int32_t n = 0; n < times; ++n) {
        auto sw = CChlSwitchFactory::instance().create(CChlSwitch::kKindTime);
        // Declarators are evaluated from left to right, which fixes the reading order; as
        // arguments of one call the reads could happen in any order.
        const float on = r.f32(), off = r.f32(), flux = r.f32(), in = r.f32(), out = r.f32();
        sw->setTimeOn(on);
        sw->setTimeOff(off);
        sw->setInletTemperature(in);
        sw->setOutletTemperature(out);
        sw->setFlux(flux);
        if (v103) sw->setSpare(r.f32());
        if (!r.ok()) return -1;
        finish(std::move(sw));
    }
    if (v103)
        for (int k = 0; k < 3; ++k)
            (void)r.f32();
    if (!r.ok()) return -1;
    *this = c;
    return r.bytes();
}

// ---- XML ----

int CChannel::writeXml(CElem* parent, const IChannelOwner* owner) {
    if (parent == nullptr) return 0;
    int32_t sensorIndex = -1;
    if (owner != nullptr) {
        std::string name;
        if (owner->channelEntityName(entityNumber, name)) entityName = name;
        sensorIndex = owner->sensorPosition(refSensorId);
    }
    CElem* e = XmlAddElement(kChannelElement, parent);
    XmlSetIntAttr(e, "ENABLE", enabled);
    XmlSetIntAttr(e, "ENTITY_ID", entityNumber);
    if (!entityName.empty()) XmlSetTextAttr(e, "ENTITY_NAME", entityName);
    XmlSetFloatAttr(e, "VOLUME", volume);
    XmlSetFloatAttr(e, "SURFACE_AREA", surfaceArea);
    XmlSetFloatAttr(e, "SECTION_AREA", sectionArea);
    XmlSetIntAttr(e, "CONTROL_TYPE", controlType);
    XmlSetIntAttr(e, "REF_SENSOR_ID", refSensorId);
    if (sensorIndex >= 0) XmlSetIntAttr(e, "REF_SENSOR_INDEX", sensorIndex);
    // A failed switch lowers the result but does not stop the loop, so those after it are still
    // written. Switches of the other kind are left out and do not survive an XML round trip.
    int result = 1;
    for (const auto& sw : controller.switches())
        if (sw->getKind() == controlType && sw->writeXml(e) == 0) result = 0;
    return result;
}

int CChannel::readXml(const CElem* elem) {
    if (elem == nullptr || !tn::EqualsNoCase(elem->GetName(), kChannelElement)) return 0;
    // Locals take all the required attributes first; storing them as they come would leave a
    // half-changed channel when a later one is missing.
    int32_t en = 0, id = 0, control = 0, sensor = 0;
    float vol = 0.0f, surface = 0.0f, section = 0.0f;
    if (!ReadIntAttr(elem, "ENABLE", en) || !ReadIntAttr(elem, "ENTITY_ID", id)) return 0;
    std::string name;
    VariantGetText(elem->GetAttribute("ENTITY_NAME"), name); // optional: empty names are not written
    if (!ReadFloatAttr(elem, "VOLUME", vol) || !ReadFloatAttr(elem, "SURFACE_AREA", surface) ||
        !ReadFloatAttr(elem, "SECTION_AREA", section) || !ReadIntAttr(elem, "CONTROL_TYPE", control) ||
        !ReadIntAttr(elem, "REF_SENSOR_ID", sensor))
        return 0;
    enabled = en;
    entityNumber = id;
    entityName = name;
    volume = vol;
    surfaceArea = surface;
    sectionArea = section;
    controlType = control;
    refSensorId = sensor;
    // From here on the call no longer fails: a bad switch is skipped on its own and the result
    // stays 1.
    controller.clear();
    for (const CElem* child : elem->GetChildren()) {
        if (!tn::EqualsNoCase(child->GetName(), kSwitchElement)) continue;
        int32_t kind = 0;
        if (!ReadIntAttr(child, "TYPE", kind)) continue;
        auto sw = CChlSwitchFactory::instance().create(kind);
        if (!sw) continue;
        if (sw->readXml(child) == 0) {
            tn::DebugOutF("CHANNEL \"%s\": a CHL_SWITCH could not be read and is left out\n", name.c_str());
            continue;
        }
        controller.addSwitch(std::move(sw));
    }
    return 1;
}
