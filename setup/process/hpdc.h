// CHPDC: the high-pressure die-casting set-up of a project: shot sleeve, shot (melt charge and
// plunger speed profile), die-casting machine and plunger motion. The set-up data owns one.
//
// Units: sleeve lengths in mm; profiles hold plunger positions in m (x, dependency 6) and
// plunger speeds in m/s (y, quantity 16); temperatures in C; the melt weight in kg. The sleeve
// cross-section everywhere is A = (D/2) * 3.141592 * (D/2) mm^2 (the constant, not full pi).
//
// | record   | field              | meaning                                            | default |
// | sleeve   | length, diameter   | sleeve length Ls, inner diameter Ds (mm)           | 0, 0    |
// |          | biscuitLength      | biscuit length Lb (mm)                             | 0       |
// |          | biscuitInDomain    | 1: the biscuit is part of the simulated domain     | 0       |
// | shot     | volumeFactor       | carried, saved and summarised only                 | 0.03    |
// |          | holdTime           | plunger holding time (s, dialog range 0..300)      | 0       |
// |          | meltWeight         | melt charged (kg)                                  | 0       |
// |          | transitionFactor   | speed transition length / low-speed stroke         | 0.001   |
// |          | twoStageProfile    | (Lo/1000, vLow), ((1+f)Lo/1000, vHigh)             | (0,0),(0,0) |
// |          | material           | cast material (not owned), for its density         | null    |
// |          | shotMode           | 0 two-stage, 1 multi-step                          | 0       |
// |          | multiStepProfile   | multi-step profile                                 | (1e10,0)|
// | machine  | name, machineType, lockForce, maxStroke: kept, saved, summarised        | empty/0 |
// | plunger  | enable             | 1: the plunger motion is simulated                 | 0       |
// |          | entityId           | entity number of the INSERTED/ATTACHED plunger     | -1      |
// |          | movingDirection    | 0 -x, 1 +x, 2 -y, 3 +y, 4 -z, 5 +z                 | 0       |
// |          | sleeveInitialState | 0 filled with melt, 1 empty (pouring hole)         | 0       |
//
// The active profile is multiStepProfile in shot mode 1, twoStageProfile otherwise.
//
// Project-file record (save/load; the set-up block reads it from file version 1.01):
//   256-byte machine name, int32 machineType, float32 maxStroke, float32 lockForce,
//   float32 diameter, length, biscuitLength, int32 biscuitInDomain,
//   twoStageProfile (the input's record with the file version),
//   float32 transitionFactor, volumeFactor, meltWeight, holdTime,
//   int32 enable, entityId, movingDirection, sleeveInitialState.
// shotMode and multiStepProfile live only in the condition XML file:
//   <ADVANCED_SHOT_SPEED ENABLE="TRUE">
//       <SHOT_SPEED X="0.1" Y="0.3"/>
//       <SHOT_SPEED X="0.25" Y="4"/>
//   </ADVANCED_SHOT_SPEED>
//
// [PLUNGER] body (after the frame's label line), text; the binary form has the same values:
//   no sleeve entity: "0\n" only; else "<enable>\n" (nothing more when 0),
//   "<state+1>\n", "<entityId> <Ls-Lb>\n", "<meltWeight> <holdTime> <pouring T>\n",
//   "<dx> <dy> <dz>\n", the active profile in the input's record form (x in cm).
#pragma once

#include "common/math/vecmath.h"
#include "setup/model/gates/gate.h"
#include "setup/model/values/input.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CElem;
class CGeomEntityPool;
class CMaterialInfo;
class COrthoGrid;
class CPrepEntity;
class CSetupFile;
struct ZIF_FILE;

// Constants of the die-casting computations.
constexpr float kHpdcPi = 3.141592f;
constexpr float kHpdcSmall = 1.1920929e-7f;
constexpr int kHpdcPositionDependency = 6;
constexpr int kHpdcVelocityQuantity = 16;

// Messages of the shot calculation (shown with an OK button) and of its log.
constexpr int32_t kMsgGateNeedsBiscuit = 59555;
constexpr int32_t kMsgLowSpeedTooShort = 59556;
constexpr int32_t kMsgSlicedEntity = 59557;
constexpr int32_t kMsgLowSpeedTooShortExcluded = 59558;
constexpr int32_t kMsgShotLog = 59559;
constexpr const char* kTextGateNeedsBiscuit =
    "For 'GATE' type entity, 'Biscuit is included in the domain' option is must be checked.";
constexpr const char* kTextLowSpeedTooShort = "Because Low speed length is shorter than effective low speed "
                                              "length(%gcm),\nCavity will be filled in high "
                                              "speed.";
constexpr const char* kTextSlicedEntity = "Sliced Entity :\nDefine Number = %d\nVolume Difference= %f mm^3";
constexpr const char* kTextLowSpeedTooShortExcluded = "Because Low speed length is shorter than effectiv low "
                                                      "speed length(%gcm),\nCavity will be filled in hight "
                                                      "speed.";
// A shot that cannot be calculated says so and names the missing value; the id is 0: the
// message is this program's own, not one of the string table.
constexpr int32_t kMsgShotNotCalculated = 0;
constexpr const char* kTextShotNotCalculated =
    "The shot was not calculated: %s.\nThe inlet keeps its inflow.";
constexpr const char* kTextShotLog =
    "Effective Sleeve Length = %f cm, Effective Low Speed Length = %f cm\nExcluded Volume = %f cm^3, "
    "Excluded "
    "Length = %f cm\nEffective Low Speed Length in Simulation = %f cm\nTransition Time in Simulation = %f "
    "sec\nLow Speed = %f cm/sec\nHigh Speed = %f cm/sec";

// Display text ("-x" ... "+z") and unit vector of a moving direction; "" and (0, 0, 0) outside
// 0..5 (a damaged project file).
const char* PlungerDirectionText(int index);
Float3 PlungerDirectionVector(int index);

// The density curve (curve 0) of a material at T: one point gives its y; below the first x
// the first y, above the last x the last y; else linear interpolation. 0 for an empty curve.
float MaterialDensityAt(const CMaterialInfo& material, float temperature);
// Set, assigned and with at least one density point.
bool MaterialUsable(const CMaterialInfo* material);

class CHPDCSleeve {
public:
    virtual ~CHPDCSleeve();
    float length = 0.0f;
    float diameter = 0.0f;
    float biscuitLength = 0.0f;
    int32_t biscuitInDomain = 0;

    // Cross-section in mm^2 with the constant 3.141592.
    float area() const { return (diameter * 0.5f) * kHpdcPi * (diameter * 0.5f); }
};

class CHPDCShot {
public:
    CHPDCShot();
    virtual ~CHPDCShot();

    float volumeFactor = 0.03f;
    float holdTime = 0.0f;
    float meltWeight = 0.0f;
    float transitionFactor = 0.001f;
    CInput twoStageProfile;
    const CMaterialInfo* material = nullptr; // not owned
    int32_t shotMode = 0;
    CInput multiStepProfile;

    const CInput& activeProfile() const { return shotMode == 1 ? multiStepProfile : twoStageProfile; }

    // Melt volume in m^3 at T: meltWeight / density(T) with a usable material, a weight above
    // kHpdcSmall and a positive density; 0 otherwise.
    float meltVolume(float temperature) const;
    // Replaces the material; between two usable materials with positive densities at T the
    // melt volume is kept (the weight scales with the density ratio), otherwise the weight
    // stays as it is.
    void setMaterial(const CMaterialInfo* m, float temperature);
    // Two points (L/1000, vLow) and ((f+1) L/1000, vHigh), L in mm; transitionFactor := f.
    // Dependency and quantity stay.
    void setTwoStageProfile(float vLow, float vHigh, float lowSpeedLength, float factor);
    // The first point gives vLow and the low-speed length (x * 1000, mm), the second vHigh;
    // values of missing points are 0 (a damaged file may leave fewer than two).
    void getTwoStageProfile(float& vLow, float& vHigh, float& lowSpeedLength, float& factor) const;
};

class CHPDCMachine {
public:
    virtual ~CHPDCMachine();
    std::string name;
    int32_t machineType = 0;
    float lockForce = 0.0f;
    float maxStroke = 0.0f;
};

class CHPDCPlunger {
public:
    virtual ~CHPDCPlunger();
    int32_t enable = 0;
    int32_t entityId = -1;
    int32_t movingDirection = 0;
    int32_t sleeveInitialState = 0;
};

// What the shot calculation needs from outside the model.
struct ShotCalcContext {
    // Sliced volume of an entity (mm^3) for the given clipped-plane count: the part of the
    // entity that the mesh domain cuts away. Without one every entity counts 0.
    std::function<float(int32_t entityNumber, int32_t clippedPlaneCount)> slicedVolume;
    // Shows a message with an OK button; without one the text goes to the debug output.
    std::function<void(int32_t id, const std::string& text)> showMessage;
    // The log of the two-stage branch, replaced on every run that gets that far.
    std::filesystem::path logPath = "hpdc.log";
};

// The sliced volume over the document's mesh and entities: 0 for an unknown entity number or
// an entity whose box lies within the mesh domain on all three axes; otherwise its geometric
// volume (divided by 2 x the clipped-plane count when that is not 0) less its meshed volume,
// the summed volume of the mesh cells that hold its number. Both must outlive the query.
std::function<float(int32_t, int32_t)> MeshSlicedVolume(const COrthoGrid& mesh,
                                                        const CGeomEntityPool& entities);

class CHPDC {
public:
    CHPDC();
    virtual ~CHPDC();
    CHPDC(const CHPDC&) = delete;
    CHPDC& operator=(const CHPDC&) = delete;

    CHPDCSleeve* sleeve;
    CHPDCShot* shot;
    CHPDCMachine* machine;
    CHPDCPlunger* plunger;
    CGateObj* inlet = nullptr;           // the single inlet, or null (not owned)
    CPrepEntity* sleeveEntity = nullptr; // first CAST entity of part SLEEVE, or null (not owned)

    // Inlet temperature; else the sleeve entity's constant initial temperature; else 0.
    float getPouringTemperature() const;
    // Into the inlet; else into the sleeve entity's initial condition (made constant).
    void setPouringTemperature(float temperature);

    void setShotSpeedPoints(int32_t mode, std::vector<std::pair<float, float>>& points);
    void getShotSpeedPoints(int32_t& mode, std::vector<std::pair<float, float>>& points) const;

    // Plunger position (mm, rounded half away from zero) at which the speed should switch so
    // that `volume` (mm^3) is pushed at low speed; 0 with a one-point active profile or a
    // sleeve without area or length.
    float optimalTransitionPosition(float volume) const;

    // The shot calculation: sets the inlet's inflow from the active profile (shotcalc.cpp).
    // Nothing happens without an inlet or with a sleeve entity.
    void calculateShot(const ShotCalcContext& context, int32_t clippedPlaneCount);

    // [PLUNGER] body; cycle count and period do not expand a position table.
    void writePlungerText(CSetupFile& f, int32_t cycleCount, float cyclePeriod) const;
    void writePlungerBinary(CSetupFile& f, int32_t cycleCount, float cyclePeriod) const;

    // Project-file record. save: 1, or 0 when the stream failed. load: the bytes read, or -1
    // for a short or damaged record with nothing changed.
    int save(ZIF_FILE* f, float version) const;
    long long load(ZIF_FILE* f, float version);

    // The "HPDC" summary item under `parent`.
    void writeSummary(CElem* parent, float version) const;

    // ADVANCED_SHOT_SPEED under `parent` (0 without parent, else 1); reading returns 0 and
    // changes nothing for an element of another name, else 1.
    int writeShotSpeedXml(CElem* parent) const;
    int readShotSpeedXml(const CElem* elem);

private:
    template <class Sink> bool writePlungerHead(Sink& sink) const;
};

// Takes the die-casting values of a legacy gate block (project files up to 1.009) into a
// model: the sleeve's fields, the shot's weight and factors and its two-stage profile.
void TakeLegacyGateValues(CHPDC& hpdc, const LegacyGateDieCasting& values);
