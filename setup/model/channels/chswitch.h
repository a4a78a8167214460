// Switches of a cooling channel and their list.
//
// A switch says when the channel's medium flows, with which volume flux (m^3/s), inlet and
// outlet temperature (C) and medium. Kind 0, CChlSwitchTime, opens a window from its on time
// to its off time (s). Kind 1, CChlSwitchSensor, lets the medium flow while the reference
// sensor's temperature lies between working temperature - range and working temperature.
// Both answer the same interface so the channel's writers and dialogs treat them alike:
//   | operation      | time switch          | sensor switch                      |
//   | getTimeOn      | on time              | working temperature                |
//   | getTimeOff     | off time             | working temperature - range        |
//   | getRange       | off time - on time   | working range                      |
//   | setTimeOn      | on time              | working temperature                |
//   | setTimeOff     | off time             | (nothing)                          |
//   | setRange       | (nothing)            | working range                      |
//   | get/setSpare   | spare value          | 0 / (nothing)                      |
// The spare value travels in the project file only.
//
// Element CHL_SWITCH (child of CHANNEL), float attributes in model units, then the medium:
//   <CHL_SWITCH TYPE="0" TIME_ON="10" TIME_OFF="30" FLUX="0.0001" TEMP_INLET="20"
//               TEMP_OUTLET="25"><CHL_MEDIA TYPE="0">...</CHL_MEDIA></CHL_SWITCH>
//   <CHL_SWITCH TYPE="1" TIME_ON="300" RANGE="50" FLUX=... TEMP_INLET=... TEMP_OUTLET=...>
// Reading (name case-blind) needs TYPE, FLUX, TEMP_INLET, TEMP_OUTLET, a CHL_MEDIA child and,
// by TYPE, TIME_ON with TIME_OFF (0) or RANGE (1); a failed read leaves the switch unchanged.
//
// CChlController keeps the switches of one channel, owning them, ordered by kind (time
// switches first) and within a kind by getTimeOn; equal switches keep their insertion order.
// The order is restored on every insertion; in-place edits do not re-sort.
#pragma once

#include "setup/model/channels/chmedium.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>

class CElem;

class CChlSwitch {
public:
    static constexpr int kKindTime = 0;
    static constexpr int kKindSensor = 1;

    CChlSwitch() = default;
    virtual ~CChlSwitch();

    virtual int getKind() const = 0;
    virtual float getInletTemperature() const = 0;
    virtual float getOutletTemperature() const = 0;
    virtual float getFlux() const = 0;
    virtual void setInletTemperature(float v) = 0;
    virtual void setOutletTemperature(float v) = 0;
    virtual void setFlux(float v) = 0;
    virtual float getTimeOn() const = 0;
    virtual float getTimeOff() const = 0;
    virtual float getRange() const = 0;
    virtual void setTimeOn(float v) = 0;
    virtual void setTimeOff(float v) = 0;
    virtual void setRange(float v) = 0;
    virtual float getSpare() const = 0;
    virtual void setSpare(float v) = 0;
    // Copies the other switch's values through its getters (see the kinds), then its medium.
    // Nothing when given itself.
    virtual CChlSwitch& assign(const CChlSwitch& other) = 0;

    // Appends a CHL_SWITCH element (with the medium's CHL_MEDIA) under `parent`. 1; 0 for a
    // null parent or when the medium could not write its data (CChlMedia::writeXml).
    int writeXml(CElem* parent) const;
    // 1 when the element was taken; 0 and the switch unchanged otherwise.
    int readXml(const CElem* elem);

    CChlMedia medium;

protected:
    CChlSwitch(const CChlSwitch&) = default;
    CChlSwitch& operator=(const CChlSwitch&) = default;
};

class CChlSwitchTime final : public CChlSwitch {
public:
    int getKind() const override { return kKindTime; }
    float getInletTemperature() const override { return inletTemperature; }
    float getOutletTemperature() const override { return outletTemperature; }
    float getFlux() const override { return flux; }
    void setInletTemperature(float v) override { inletTemperature = v; }
    void setOutletTemperature(float v) override { outletTemperature = v; }
    void setFlux(float v) override { flux = v; }
    float getTimeOn() const override { return timeOn; }
    float getTimeOff() const override { return timeOff; }
    float getRange() const override { return timeOff - timeOn; }
    void setTimeOn(float v) override { timeOn = v; }
    void setTimeOff(float v) override { timeOff = v; }
    void setRange(float) override {}
    float getSpare() const override { return spare; }
    void setSpare(float v) override { spare = v; }
    CChlSwitch& assign(const CChlSwitch& other) override;

    float timeOn = 0.0f;  // s
    float timeOff = 0.0f; // s
    float flux = 0.0f;    // m^3/s
    float inletTemperature = 0.0f;
    float outletTemperature = 0.0f;
    float spare = 0.0f;
};

class CChlSwitchSensor final : public CChlSwitch {
public:
    int getKind() const override { return kKindSensor; }
    float getInletTemperature() const override { return inletTemperature; }
    float getOutletTemperature() const override { return outletTemperature; }
    float getFlux() const override { return flux; }
    void setInletTemperature(float v) override { inletTemperature = v; }
    void setOutletTemperature(float v) override { outletTemperature = v; }
    void setFlux(float v) override { flux = v; }
    float getTimeOn() const override { return workingTemperature; }
    float getTimeOff() const override { return workingTemperature - workingRange; }
    float getRange() const override { return workingRange; }
    void setTimeOn(float v) override { workingTemperature = v; }
    void setTimeOff(float) override {}
    void setRange(float v) override { workingRange = v; }
    float getSpare() const override { return 0.0f; }
    void setSpare(float) override {}
    CChlSwitch& assign(const CChlSwitch& other) override;

    float flux = 0.0f; // m^3/s
    float inletTemperature = 0.0f;
    float outletTemperature = 0.0f;
    float workingTemperature = 0.0f;
    float workingRange = 0.0f;
};

// Process-wide registry of switch makers by kind; kinds 0 (time) and 1 (sensor) are
// registered when it is first used. User-interface thread only.
class CChlSwitchFactory {
public:
    using Maker = std::function<std::unique_ptr<CChlSwitch>()>;

    static CChlSwitchFactory& instance();
    virtual ~CChlSwitchFactory();

    // A new switch of `kind`, or null when the kind is not registered.
    std::unique_ptr<CChlSwitch> create(int kind) const;
    // Registers (or replaces) the maker of `kind`.
    void registerKind(int kind, Maker maker);

private:
    CChlSwitchFactory();
    std::map<unsigned, Maker> m_makers;
};

class CChlController {
public:
    using SwitchList = std::list<std::unique_ptr<CChlSwitch>>;

    CChlController() = default;
    // Deep copies in the other list's order (see assign).
    CChlController(const CChlController& other) { assign(other); }
    CChlController& operator=(const CChlController& other) { return assign(other); }
    virtual ~CChlController();

    // Takes the switch (null ignored), appends it and restores the order (stable).
    void addSwitch(std::unique_ptr<CChlSwitch> sw);
    // 1 when `sw` was in the list (it is deleted), 0 and nothing changed otherwise.
    int removeSwitch(const CChlSwitch* sw);
    void clear();
    int countOfKind(int kind) const;
    // The first time switch in list order whose interval (its on and off times, either way
    // round) overlaps the open interval between a and b; intervals that only touch do not
    // overlap. Null when there is none.
    CChlSwitch* findOverlappingTimeSwitch(float a, float b) const;
    // Replaces the list with copies of the other's switches, made through the factory, in
    // the other list's order (not re-sorted). Nothing when given itself.
    CChlController& assign(const CChlController& other);

    const SwitchList& switches() const { return m_switches; }
    size_t size() const { return m_switches.size(); }
    bool empty() const { return m_switches.empty(); }
    CChlSwitch* first() const { return m_switches.empty() ? nullptr : m_switches.front().get(); }
    CChlSwitch* last() const { return m_switches.empty() ? nullptr : m_switches.back().get(); }

private:
    SwitchList m_switches;
};
