/*
 * Converts channel switches to and from CHL_SWITCH elements, creates them by kind and keeps a
 * channel's switches in a sorted list. Reading, writing and copying go through the virtual getters
 * and setters, so one XML routine serves both kinds and values can be copied from one kind to the
 * other. The controller copies a list by asking the shared factory for a new switch of the
 * source's kind and then assigning to it, so a kind must be registered before a list that holds it
 * is copied.
 */
#include "setup/model/channels/chswitch.h"

#include "common/io/xmlelem.h"
#include "platform/base/text.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

constexpr const char* kSwitchElement = "CHL_SWITCH";
constexpr const char* kMediaElement = "CHL_MEDIA";

// The list order: kind first (time switches before sensor switches), then getTimeOn.
bool SwitchBefore(const std::unique_ptr<CChlSwitch>& a, const std::unique_ptr<CChlSwitch>& b) {
    if (a->getKind() != b->getKind()) return a->getKind() < b->getKind();
    return a->getTimeOn() < b->getTimeOn();
}

} // namespace

// ---- CChlSwitch ----

CChlSwitch::~CChlSwitch() = default;

int CChlSwitch::writeXml(CElem* parent) const {
    if (parent == nullptr) return 0;
    CElem* e = XmlAddElement(kSwitchElement, parent);
    XmlSetIntAttr(e, "TYPE", getKind());
    XmlSetFloatAttr(e, "TIME_ON", getTimeOn());
    if (getKind() == kKindSensor)
        XmlSetFloatAttr(e, "RANGE", getRange());
    else
        XmlSetFloatAttr(e, "TIME_OFF", getTimeOff());
    XmlSetFloatAttr(e, "FLUX", getFlux());
    XmlSetFloatAttr(e, "TEMP_INLET", getInletTemperature());
    XmlSetFloatAttr(e, "TEMP_OUTLET", getOutletTemperature());
    // The element is complete either way; 0 tells the caller the medium's data is missing.
    return medium.writeXml(e);
}

// Everything that can fail is read into locals first and the setters run last, which is how a
// refused element leaves the switch as it was. TYPE picks the attributes to read but cannot change
// the object's own kind, so the switch has to be created with the matching kind beforehand.
int CChlSwitch::readXml(const CElem* elem) {
    if (elem == nullptr || !tn::EqualsNoCase(elem->GetName(), kSwitchElement)) return 0;
    int32_t kind = 0;
    float flux = 0.0f, inlet = 0.0f, outlet = 0.0f;
    if (!VariantGetInt(elem->GetAttribute("TYPE"), kind)) return 0;
    if (!ReadFloatAttr(elem, "FLUX", flux) || !ReadFloatAttr(elem, "TEMP_INLET", inlet) ||
        !ReadFloatAttr(elem, "TEMP_OUTLET", outlet))
        return 0;
    const CElem* mediaElem = nullptr;
    for (const CElem* child : elem->GetChildren()) {
        if (tn::EqualsNoCase(child->GetName(), kMediaElement)) {
            mediaElem = child;
            break;
        }
    }
    if (mediaElem == nullptr) return 0;

    // A medium that does not read stays the default one: the switch still takes its values.
    CChlMedia readMedium;
    readMedium.readXml(mediaElem);

    float on = 0.0f, second = 0.0f;
    if (kind == kKindSensor) {
        if (!ReadFloatAttr(elem, "TIME_ON", on) || !ReadFloatAttr(elem, "RANGE", second)) return 0;
        setTimeOn(on);
        setRange(second);
    } else if (kind == kKindTime) {
        if (!ReadFloatAttr(elem, "TIME_ON", on) || !ReadFloatAttr(elem, "TIME_OFF", second)) return 0;
        setTimeOn(on);
        setTimeOff(second);
    } else {
        return 0;
    }
    setFlux(flux);
    setInletTemperature(inlet);
    setOutletTemperature(outlet);
    medium = std::move(readMedium);
    return 1;
}

// A sensor switch with working temperature 300 and range 50 is taken as on 300 and off 250, a
// window that runs backwards; findOverlappingTimeSwitch accepts either order.
CChlSwitch& CChlSwitchTime::assign(const CChlSwitch& other) {
    if (&other == this) return *this;
    spare = other.getSpare();
    timeOn = other.getTimeOn();
    timeOff = other.getTimeOff();
    inletTemperature = other.getInletTemperature();
    outletTemperature = other.getOutletTemperature();
    flux = other.getFlux();
    medium.assign(other.medium);
    return *this;
}

CChlSwitch& CChlSwitchSensor::assign(const CChlSwitch& other) {
    if (&other == this) return *this;
    inletTemperature = other.getInletTemperature();
    outletTemperature = other.getOutletTemperature();
    flux = other.getFlux();
    workingTemperature = other.getTimeOn();
    workingRange = other.getRange();
    medium.assign(other.medium);
    return *this;
}

// ---- CChlSwitchFactory ----

CChlSwitchFactory::CChlSwitchFactory() {
    registerKind(CChlSwitch::kKindSensor, [] { return std::unique_ptr<CChlSwitch>(new CChlSwitchSensor); });
    registerKind(CChlSwitch::kKindTime, [] { return std::unique_ptr<CChlSwitch>(new CChlSwitchTime); });
}

CChlSwitchFactory::~CChlSwitchFactory() = default;

CChlSwitchFactory& CChlSwitchFactory::instance() {
    static CChlSwitchFactory factory;
    return factory;
}

std::unique_ptr<CChlSwitch> CChlSwitchFactory::create(int kind) const {
    const auto it = m_makers.find(static_cast<unsigned>(kind));
    // A negative kind wraps to a large unsigned key, -1 to 4294967295, and is simply not found.
    // The second test covers an empty maker, which would throw std::bad_function_call when called.
    if (it == m_makers.end() || !it->second) return nullptr;
    return it->second();
}

void CChlSwitchFactory::registerKind(int kind, Maker maker) {
    m_makers[static_cast<unsigned>(kind)] = std::move(maker);
}

// ---- CChlController ----

CChlController::~CChlController() = default;

void CChlController::addSwitch(std::unique_ptr<CChlSwitch> sw) {
    if (!sw) return;
    m_switches.push_back(std::move(sw));
    // The whole list is sorted, so switches edited in place since the last insertion move to their
    // proper position too.
    m_switches.sort(SwitchBefore); // std::list::sort is a stable merge sort
}

int CChlController::removeSwitch(const CChlSwitch* sw) {
    const size_t before = m_switches.size();
    // Compares addresses, so a different switch with equal values stays and sw itself is not
    // dereferenced. A match is destroyed here, which leaves the caller's pointer dangling.
    m_switches.remove_if([sw](const std::unique_ptr<CChlSwitch>& p) { return p.get() == sw; });
    return m_switches.size() != before ? 1 : 0;
}

void CChlController::clear() {
    m_switches.clear();
}

int CChlController::countOfKind(int kind) const {
    return static_cast<int>(std::count_if(m_switches.begin(), m_switches.end(),
                                          [kind](const auto& p) { return p->getKind() == kind; }));
}

CChlSwitch* CChlController::findOverlappingTimeSwitch(float a, float b) const {
    const float lowQuery = std::min(a, b);
    const float highQuery = std::max(a, b);
    for (const auto& p : m_switches) {
        if (p->getKind() != CChlSwitch::kKindTime) continue;
        const float lo = std::min(p->getTimeOn(), p->getTimeOff());
        const float hi = std::max(p->getTimeOn(), p->getTimeOff());
        // Strict comparisons exclude touching: for a window from 20 to 30, the query 10 to 20
        // fails because 20 < 20 is false. The query 25 to 25 has no length but still matches,
        // since 30 > 25 and 20 < 25.
        if (hi > lowQuery && lo < highQuery) return p.get();
    }
    return nullptr;
}

CChlController& CChlController::assign(const CChlController& other) {
    // Without this test clear() would empty the very list about to be copied.
    if (&other == this) return *this;
    clear();
    for (const auto& src : other.m_switches) {
        std::unique_ptr<CChlSwitch> copy = CChlSwitchFactory::instance().create(src->getKind());
        if (!copy) continue; // a kind no longer registered cannot be copied
        copy->assign(*src);
        // addSwitch would sort here and lose an order left by in-place edits.
        m_switches.push_back(std::move(copy));
    }
    return *this;
}
