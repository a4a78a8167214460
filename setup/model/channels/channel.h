// CChannel: a cooling (or heating) channel, the bore through the mould of one CHANNEL entity
// that carries a flowing medium. The simulation entity of a CHANNEL entity owns one; the
// channel owns its switch list (chswitch.h), which owns the switches and their media.
//
// | member       | meaning                                                        | default |
// | entityName   | name of the owning entity; refreshed on every XML write        | empty   |
// | controller   | the switches, time switches first                              | empty   |
// | enabled      | 1 when the channel takes part in the simulation                | 0       |
// | volume       | volume of the channel entity, mm^3                              | 0       |
// | surfaceArea  | wall area, mm^2                                                 | 0       |
// | sectionArea  | average cross-section, mm^2 (the dialog may override it)       | 0       |
// | controlType  | 0 flow by time, 1 by the reference sensor's temperature         | 0       |
// | refSensorId  | id of the reference sensor of the set-up's sensors, -1 none     | -1      |
// | entityNumber | the owning simulation entity's number in the set-up file       | -1      |
//
// Derived on every write, never stored: hydraulic diameter D = 4V/(S - 2A) and length
// L = V/A (1 when A <= 0), in float32 and mm. When S <= 2A the first formula has no meaning
// (a division by zero or a negative diameter); D is then the diameter of a circle of area A,
// 2*sqrt(A/pi), or 1 when A <= 0, and the debug output says so.
//
// Record of the [CHANNEL] section (after the entity number the set-up writer puts ahead):
//   <D> <L>                                "%e %e\n"
//   <abscissa code> <rows>                 0 time / 3 sensor temperature; 0 1 when disabled
//   <x> <state> <F> <T_in> <T_out>         "%e %d %e %e %e\n" per row, a step table ending
//                                           with the row (1e10, 0, 0, 0, 0)
//   <i+1> <j+1> <k+1>                      sensor control only: the reference sensor's cell
// The binary record has the same values (rows of 20 bytes: float, int32, 3 floats). Time
// switch m gives the rows (on, 0, 0, 0, 0) and (off, 1, F, T_in, T_out); a sensor switch
// (T_w - R, 0, 0, 0, 0) and (T_w, 1, F, T_in, T_out). F is the flux in cm^3/s (x 1e6; a flux
// of 1e10 or more is unset and written unchanged). The sensor cell line ends with "\n" so the
// next channel's number stays a token of its own.
//
// Project record (inside the simulation entity's record, behind its flag 1):
//   int32 enabled; float32 D, L (skipped on load), sectionArea, surfaceArea, volume;
//   int32 medium type (of the first switch of the control kind, -1 none), refSensorId,
//   controlType; int32 sensor switch count, 6 floats each (T_w, R, 0, flux, T_in, T_out);
//   int32 time switch count, 5 floats each (on, off, flux, T_in, T_out) and from version
//   1.03 a sixth (spare); from 1.03 three trailing floats (0). Versions compare in float32.
//
// Element CHANNEL (under ADVANCED_CHANNEL_INFO):
//   <CHANNEL ENABLE="1" ENTITY_ID="3" ENTITY_NAME="cool1" VOLUME="..." SURFACE_AREA="..."
//            SECTION_AREA="..." CONTROL_TYPE="0" REF_SENSOR_ID="-1" [REF_SENSOR_INDEX="0"]>
//       <CHL_SWITCH .../> one per switch of the control kind
//   </CHANNEL>
// ENTITY_NAME is written only when not empty and is optional when read (a channel without a
// name would otherwise be lost on reopening); every other attribute up to REF_SENSOR_ID is
// required, and an attribute that does not convert counts as missing.
#pragma once

#include "setup/model/channels/chswitch.h"

#include <cstdint>
#include <string>

class CElem;
class CMaterialInfo;
class CSetupFile;
struct ZIF_FILE;

// The cell of a reference sensor, zero-based (written one-based).
struct ChlSensorCell {
    int32_t i = 0, j = 0, k = 0;
};

// What the channel's XML writer asks of the set-up data that owns it.
class IChannelOwner {
public:
    virtual ~IChannelOwner() = default;
    // The display name of the first simulation entity with this number (its model entity's
    // name unless its type is NOTYPE, else its own); false when there is none.
    virtual bool channelEntityName(int32_t number, std::string& name) const = 0;
    // The zero-based position of the first sensor with this id in the set-up's sensor list,
    // or -1.
    virtual int32_t sensorPosition(int32_t sensorId) const = 0;
};

class CChannel {
public:
    static constexpr float kProjectVersion = 1.020f; // the version the pre-processor writes

    CChannel();
    virtual ~CChannel();
    CChannel(const CChannel& other);
    CChannel& operator=(const CChannel& other);

    // Appends a CHANNEL element under `parent`, after refreshing entityName (and finding the
    // sensor position) through `owner` when one is given. 1; 0 for a null parent, or when a
    // switch's medium could not be written completely (the element is still added).
    virtual int writeXml(CElem* parent, const IChannelOwner* owner);
    // 1 when the element was taken (the switches are replaced); 0 and the channel unchanged
    // for another element name or a missing required attribute. A CHL_SWITCH whose kind is not
    // known or that does not read is skipped.
    virtual int readXml(const CElem* elem);

    // The first switch of this kind in list order, or null.
    CChlSwitch* findSwitchOfKind(int kind) const;
    float hydraulicDiameter() const;
    float length() const;

    // The [CHANNEL] record, plain or with the time switches expanded over `cycles` cycles of
    // `cycleTime` s. `sensor` is the reference sensor's cell (null when there is none). False,
    // with nothing written, for an enabled sensor-controlled channel without a reference
    // sensor (the solver reads the cell behind the table, so a record without it would shift
    // every later value), and when the file failed.
    bool writeText(CSetupFile& f, const ChlSensorCell* sensor) const;
    bool writeBinary(CSetupFile& f, const ChlSensorCell* sensor) const;
    bool writeTextCycles(CSetupFile& f, int32_t cycles, float cycleTime, const ChlSensorCell* sensor) const;
    bool writeBinaryCycles(CSetupFile& f, int32_t cycles, float cycleTime, const ChlSensorCell* sensor) const;
    // Fills `out` with copies of the time switches expanded over the cycles: a switch that
    // starts at or after the cycle time is dropped, one that ends after it is cut back to it
    // (in the copy only: the channel is not changed), then cycle j repeats the kept windows
    // shifted by j * cycleTime. Returns the number of switches cut back.
    int expandCycles(int32_t cycles, float cycleTime, CChlController& out) const;
    // Why the set-up writer stops at this channel (the message names it).
    std::string missingSensorMessage() const;

    // Project record. save: 1, or 0 when the stream failed. load: the bytes read, or -1 for a
    // short or damaged record (a switch count that cannot fit in the rest of the file); the
    // channel is then unchanged. `entityMaterial` (may be null) fills the four fluid
    // properties of user-defined media.
    int save(ZIF_FILE* f, float version = kProjectVersion) const;
    long long load(ZIF_FILE* f, float version, const CMaterialInfo* entityMaterial);

    std::string entityName;
    CChlController controller;
    int32_t enabled = 0;
    float volume = 0.0f;
    float surfaceArea = 0.0f;
    float sectionArea = 0.0f;
    int32_t controlType = 0;
    int32_t refSensorId = -1;
    int32_t entityNumber = -1;
};
