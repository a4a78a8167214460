/*
 * Holds the high-pressure die-casting set-up in memory and carries it to and from its outside
 * forms: the solver's plunger section, the project-file record, the summary tree and the
 * shot-speed XML. CHPDC owns four records, while the inlet, the sleeve entity and the material are
 * only pointed to. Melt weight and volume are converted through the material's density at the
 * pouring temperature, which comes from the inlet or else from the sleeve entity. Which of the two
 * speed profiles reaches the solver depends on the shot mode. Save and load have to name the same
 * fields in the same order, and load changes the model only after the whole record was read.
 */
#include "setup/process/hpdc.h"

#include "common/io/textxml.h"
#include "common/io/xmlelem.h"
#include "platform/base/debuglog.h"
#include "platform/base/numfmt.h"
#include "setup/model/conditions/condition.h"
#include "setup/model/material/materialinfo.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/setupfile.h"

#include <cmath>

namespace {

constexpr const char* kShotSpeedElement = "ADVANCED_SHOT_SPEED";
constexpr const char* kShotSpeedChild = "SHOT_SPEED";

struct Direction {
    const char* text;
    float x, y, z;
};
// The row number is the value stored as movingDirection in project files, so reordering the rows
// would turn the plunger in saved projects.
constexpr Direction kDirections[6] = {{"-x", -1, 0, 0}, {"+x", 1, 0, 0},  {"-y", 0, -1, 0},
                                      {"+y", 0, 1, 0},  {"-z", 0, 0, -1}, {"+z", 0, 0, 1}};

// Both profiles need the same axes, speed over plunger position, because activeProfile may hand
// out either one to the same code.
void InitProfile(CInput& in) {
    in.dependency = kHpdcPositionDependency;
    in.quantity = kHpdcVelocityQuantity;
}

} // namespace

const char* PlungerDirectionText(int index) {
    return index >= 0 && index < 6 ? kDirections[index].text : "";
}

Float3 PlungerDirectionVector(int index) {
    // The number can come unchecked from a project file, so it is tested before it indexes the
    // table. The zero vector then goes out as the direction.
    if (index < 0 || index >= 6) return Float3(0.0f, 0.0f, 0.0f);
    return Float3(kDirections[index].x, kDirections[index].y, kDirections[index].z);
}

// A result of 0 stands for no density, which is why meltVolume and setMaterial test the value
// before dividing by it.
float MaterialDensityAt(const CMaterialInfo& material, float t) {
    return material.curves[CMaterialInfo::kDensityCurve].empty() ? 0.0f : PropertyCurve_Evaluate(material, t);
}

bool MaterialUsable(const CMaterialInfo* material) {
    return material != nullptr && material->assigned != 0 && !material->curves[0].empty();
}

// --- records ------------------------------------------------------------------------------

CHPDCSleeve::~CHPDCSleeve() = default;
CHPDCMachine::~CHPDCMachine() = default;
CHPDCPlunger::~CHPDCPlunger() = default;

CHPDCShot::CHPDCShot() {
    InitProfile(twoStageProfile);
    // The two-stage form rests on exactly two points, so they exist from the start, both at zero.
    // multiStepProfile keeps whatever points a new CInput has.
    twoStageProfile.points = {Float2(0.0f, 0.0f), Float2(0.0f, 0.0f)};
    InitProfile(multiStepProfile);
}

CHPDCShot::~CHPDCShot() = default;

float CHPDCShot::meltVolume(float temperature) const {
    // Written as a negated greater-than so that a NaN weight also ends here; a plain less-or-equal
    // test would let it through.
    if (!MaterialUsable(material) || !(meltWeight > kHpdcSmall)) return 0.0f;
    const float rho = MaterialDensityAt(*material, temperature);
    // A non-positive density would give an infinite or negative volume.
    if (!(rho > 0.0f)) return 0.0f;
    // Kilograms over kg/m^3 give m^3: 5 kg at a density of 2500 is 0.002 m^3, or two litres.
    return meltWeight / rho;
}

// The new pointer is stored before the checks, so the material changes even when the weight cannot
// be converted. Both densities are taken at the same temperature, otherwise the ratio would mix in
// thermal expansion. Example: 5 kg at density 2500 becomes 13 kg at 6500, both 0.002 m^3.
void CHPDCShot::setMaterial(const CMaterialInfo* m, float temperature) {
    const CMaterialInfo* previous = material;
    material = m;
    if (!MaterialUsable(previous) || !MaterialUsable(m)) return;
    const float before = MaterialDensityAt(*previous, temperature);
    const float after = MaterialDensityAt(*m, temperature);
    if (!(before > 0.0f)) return; // no volume to keep
    meltWeight = meltWeight / before * after;
}

void CHPDCShot::setTwoStageProfile(float vLow, float vHigh, float lowSpeedLength, float factor) {
    // The old points must go first, since appending to them would leave the former pair in front,
    // where getTwoStageProfile reads.
    twoStageProfile.clearPoints();
    twoStageProfile.appendPoint(lowSpeedLength / 1000.0f, vLow);
    // The second point lies one transition length beyond the first. A low-speed length of 300 mm
    // with factor 0.1 gives 0.3 m and 0.33 m.
    twoStageProfile.appendPoint((factor + 1.0f) * lowSpeedLength / 1000.0f, vHigh);
    transitionFactor = factor;
}

// The factor comes from its own field and is not worked out from the distance between the points.
// A change to the second point's x alone is therefore not seen here.
void CHPDCShot::getTwoStageProfile(float& vLow, float& vHigh, float& lowSpeedLength, float& factor) const {
    const std::vector<Float2>& p = twoStageProfile.points;
    vLow = p.empty() ? 0.0f : p[0].y;
    lowSpeedLength = p.empty() ? 0.0f : p[0].x * 1000.0f;
    vHigh = p.size() < 2 ? 0.0f : p[1].y;
    factor = transitionFactor;
}

// --- CHPDC --------------------------------------------------------------------------------

CHPDC::CHPDC()
    : sleeve(new CHPDCSleeve), shot(new CHPDCShot), machine(new CHPDCMachine), plunger(new CHPDCPlunger) {}

// Frees only the four records made in the constructor. The inlet, the sleeve entity and the shot's
// material belong to others and must not be deleted here.
CHPDC::~CHPDC() {
    delete sleeve;
    sleeve = nullptr;
    delete shot;
    shot = nullptr;
    delete machine;
    machine = nullptr;
    delete plunger;
    plunger = nullptr;
}

float CHPDC::getPouringTemperature() const {
    if (inlet != nullptr) return inlet->getConstantTemperature();
    if (sleeveEntity != nullptr) return sleeveEntity->getInit().temperature;
    return 0.0f;
}

// Uses the same order of preference as getPouringTemperature, so a value set here is read back
// from the same place. With neither an inlet nor a sleeve entity the value is dropped.
void CHPDC::setPouringTemperature(float temperature) {
    if (inlet != nullptr) {
        inlet->setConstantTemperature(temperature);
    } else if (sleeveEntity != nullptr) {
        CInit& init = sleeveEntity->getInit();
        init.temperature = temperature;
        init.temperatureConstant = 1;
    }
}

// Replaces the whole multi-step profile and empties the caller's list, so a caller that still
// needs the points must keep a copy. The mode is stored as given, but activeProfile picks this
// profile for mode 1 only.
void CHPDC::setShotSpeedPoints(int32_t mode, std::vector<std::pair<float, float>>& points) {
    shot->shotMode = mode;
    shot->multiStepProfile.clearPoints();
    for (const auto& [x, y] : points)
        shot->multiStepProfile.appendPoint(x, y);
    points.clear();
}

void CHPDC::getShotSpeedPoints(int32_t& mode, std::vector<std::pair<float, float>>& points) const {
    mode = shot->shotMode;
    points.clear();
    for (const Float2& p : shot->multiStepProfile.points)
        points.emplace_back(p.x, p.y);
}

float CHPDC::optimalTransitionPosition(float volume) const {
    // One point means one speed throughout, so there is no position at which to switch.
    if (shot->activeProfile().points.size() == 1) return 0.0f;
    const float A = sleeve->area();
    const float L = sleeve->length;
    // A sleeve without cross-section or length gives no position (the formula divides by both).
    if (!(A > kHpdcSmall) || !(std::fabs(L) > kHpdcSmall)) return 0.0f;
    const float V = shot->meltVolume(getPouringTemperature());
    // The melt fills a column of V * 1e9 / A mm at the far end of the sleeve, the 1e9 turning m^3
    // into mm^3. The plunger meets it at L less that column and then pushes volume / A further.
    // With A = 1000 mm^2, L = 500 mm, V = 0.0002 m^3 and volume 50000 mm^3 this is 500 - 200 + 50
    // = 350 mm.
    const float p = L - (V * 1e9f * L) / (A * L) + volume / A;
    // Two branches keep the rounding symmetrical about zero: 2.5 gives 3 and -2.5 gives -3.
    return p > 0.0f ? std::floor(p + 0.5f) : std::ceil(p - 0.5f);
}

// --- [PLUNGER] ----------------------------------------------------------------------------

template <class Sink> bool CHPDC::writePlungerHead(Sink& s) const {
    // Text and binary output share this one sequence, so a value added here reaches both forms in
    // the same place. The result tells the caller whether the speed profile has to follow. After a
    // leading 0 nothing more may be written, since that number alone announces an absent or
    // disabled plunger.
    if (sleeveEntity == nullptr) {
        s.i(0, "%d\n");
        return false;
    }
    s.i(plunger->enable, "%d\n");
    if (plunger->enable == 0) return false;
    // The model counts the states from 0, the section from 1: a filled sleeve is written as 1, an
    // empty one as 2.
    s.i(plunger->sleeveInitialState + 1, "%d\n");
    s.i(plunger->entityId, "%d ");
    // The biscuit takes up the end of the sleeve, so the stroke written is shorter: 500 mm with a
    // 30 mm biscuit gives 470.
    s.x(sleeve->length - sleeve->biscuitLength, "%f\n");
    s.x(shot->meltWeight, "%f ");
    s.x(shot->holdTime, "%f ");
    s.x(getPouringTemperature(), "%f\n");
    const Float3 d = PlungerDirectionVector(plunger->movingDirection);
    s.x(d.x, "%f ");
    s.x(d.y, "%f ");
    s.x(d.z, "%f\n");
    return true;
}

void CHPDC::writePlungerText(CSetupFile& f, int32_t cycleCount, float cyclePeriod) const {
    SetupTextSink s{f};
    if (writePlungerHead(s)) shot->activeProfile().writeText(f, cycleCount, cyclePeriod);
}

void CHPDC::writePlungerBinary(CSetupFile& f, int32_t cycleCount, float cyclePeriod) const {
    SetupBinarySink s{f};
    if (writePlungerHead(s)) shot->activeProfile().writeBinary(f, cycleCount, cyclePeriod);
}

// --- project-file record ------------------------------------------------------------------

int CHPDC::save(ZIF_FILE* f, float version) const {
    // The order of the writes is the file format and must match load step by step. Errors collect
    // in the writer and are reported once, at the end.
    tn::DebugOut("CHPDC::save============ \n");
    BlockWriter w(f);
    w.name(machine->name);
    w.i32(machine->machineType);
    w.f32(machine->maxStroke);
    w.f32(machine->lockForce);
    w.f32(sleeve->diameter);
    w.f32(sleeve->length);
    w.f32(sleeve->biscuitLength);
    w.i32(sleeve->biscuitInDomain);
    // The profile writes to the stream itself, past the writer, so its failure has to be passed on
    // by hand. It is not attempted once an earlier write has failed.
    if (w.ok() && shot->twoStageProfile.save(f, version) == 0) w.fail();
    w.f32(shot->transitionFactor);
    w.f32(shot->volumeFactor);
    w.f32(shot->meltWeight);
    w.f32(shot->holdTime);
    w.i32(plunger->enable);
    w.i32(plunger->entityId);
    w.i32(plunger->movingDirection);
    w.i32(plunger->sleeveInitialState);
    tn::DebugOutF("machine %s, sleeve %g x %g, melt %g kg\n", machine->name.c_str(), double(sleeve->length),
                  double(sleeve->diameter), double(shot->meltWeight));
    tn::DebugOut("==================================\n");
    return w.ok() ? 1 : 0;
}

long long CHPDC::load(ZIF_FILE* f, float version) {
    tn::DebugOut("CHPDC::load============ \n");
    BlockReader r(f);
    // Values go into local records first, so a record that breaks off halfway leaves the model as
    // it was.
    CHPDCMachine m;
    CHPDCSleeve s;
    CHPDCPlunger p;
    m.name = r.name();
    m.machineType = r.i32();
    m.maxStroke = r.f32();
    m.lockForce = r.f32();
    s.diameter = r.f32();
    s.length = r.f32();
    s.biscuitLength = r.f32();
    s.biscuitInDomain = r.i32();
    CInput profile(shot->twoStageProfile);
    // The profile reads from the stream directly. Its result is handed to the reader so that its
    // bytes count in the total returned below.
    if (r.ok()) r.account(profile.load(f, version));
    const float transitionFactor = r.f32();
    const float volumeFactor = r.f32();
    const float meltWeight = r.f32();
    const float holdTime = r.f32();
    p.enable = r.i32();
    p.entityId = r.i32();
    p.movingDirection = r.i32();
    p.sleeveInitialState = r.i32();
    // Last point at which the model is still unchanged. Anything that can fail must stay above it.
    if (!r.ok()) {
        tn::DebugOut("damaged die-casting record, model unchanged\n==================================\n");
        return -1;
    }
    *machine = m;
    *sleeve = s;
    *plunger = p;
    // The shot is filled field by field instead of being replaced whole, because its material,
    // shot mode and multi-step profile are not in this record and have to survive a load.
    CopyInputFully(shot->twoStageProfile, profile);
    shot->transitionFactor = transitionFactor;
    shot->volumeFactor = volumeFactor;
    shot->meltWeight = meltWeight;
    shot->holdTime = holdTime;
    tn::DebugOutF("machine %s, sleeve %g x %g, melt %g kg\n", machine->name.c_str(), double(sleeve->length),
                  double(sleeve->diameter), double(shot->meltWeight));
    tn::DebugOut("==================================\n");
    return r.bytes();
}

// --- summary ------------------------------------------------------------------------------

void CHPDC::writeSummary(CElem* parent, float version) const {
    CTextXML* h = CTextXML::AddSection(parent, "HPDC");
    CTextXML* m = CTextXML::AddSection(h, "HPDC Machine");
    m->AddTextItem(tn::FormatC("%s : %s", "Name", machine->name.c_str()));
    m->AddIntItem("Machine Type", machine->machineType);
    m->AddFloatItem("Max Stroke", machine->maxStroke);
    m->AddFloatItem("Lock Force", machine->lockForce);
    CTextXML* s = CTextXML::AddSection(h, "HPDC Sleeve");
    s->AddFloatItem("Diameter", sleeve->diameter);
    s->AddFloatItem("Length", sleeve->length);
    s->AddFloatItem("Biscuit", sleeve->biscuitLength);
    s->AddBoolItem("Biscuit Geometry", sleeve->biscuitInDomain);
    CTextXML* t = CTextXML::AddSection(h, "HPDC Shot");
    // Only the two-stage profile is listed, whichever shot mode is active.
    shot->twoStageProfile.addSummary(t, version);
    t->AddFloatItem("Transition Factor", shot->transitionFactor);
    t->AddFloatItem("Volume Factor", shot->volumeFactor);
    t->AddFloatItem("Melt Weight", shot->meltWeight);
    t->AddFloatItem("Hold Time", shot->holdTime);
    CTextXML* p = CTextXML::AddSection(h, "HPDC Plunger");
    p->AddBoolItem("Enable", plunger->enable);
    p->AddIntItem("Entity ID", plunger->entityId);
    p->AddIntItem("Moving Direction", plunger->movingDirection);
    p->AddIntItem("Sleeve Initial State", plunger->sleeveInitialState);
}

// --- ADVANCED_SHOT_SPEED ------------------------------------------------------------------

int CHPDC::writeShotSpeedXml(CElem* parent) const {
    if (parent == nullptr) return 0;
    int32_t mode = 0;
    std::vector<std::pair<float, float>> points;
    getShotSpeedPoints(mode, points);
    CElem* e = XmlAddElement(kShotSpeedElement, parent);
    // Only zero or non-zero survives in the file: a mode of 2 would be read back as 1. The points
    // are written in either case, so switching the mode off does not lose the multi-step profile.
    SetBoolTextAttr(e, "ENABLE", mode != 0);
    for (const auto& [x, y] : points) {
        CElem* c = XmlAddElement(kShotSpeedChild, e);
        XmlSetFloatAttr(c, "X", x);
        XmlSetFloatAttr(c, "Y", y);
    }
    return 1;
}

int CHPDC::readShotSpeedXml(const CElem* elem) {
    if (elem == nullptr || elem->GetName() != kShotSpeedElement) return 0;
    bool enable = false;
    ReadBoolAttr(elem, "ENABLE", enable);
    // Gathered separately and handed over in one go, so the file's points replace the old ones and
    // are not added to them. An element without a usable point leaves the multi-step profile
    // empty.
    std::vector<std::pair<float, float>> points;
    for (const CElem* c : elem->GetChildren()) {
        if (c->GetName() != kShotSpeedChild) continue;
        float x = 0.0f, y = 0.0f;
        // A point needs both coordinates; a value that is not a number leaves the point out.
        if (!ReadFloatAttr(c, "X", x) || !ReadFloatAttr(c, "Y", y)) continue;
        points.emplace_back(x, y);
    }
    setShotSpeedPoints(enable ? 1 : 0, points);
    return 1;
}

// --- legacy gate blocks -------------------------------------------------------------------

void TakeLegacyGateValues(CHPDC& hpdc, const LegacyGateDieCasting& values) {
    // The legacy arrays carry meaning by position only: sleeve holds length, diameter and biscuit
    // length, shot holds weight and the two factors, phases holds low speed, high speed, low-speed
    // length and factor. Hold time, machine and plunger are not touched.
    hpdc.sleeve->length = values.sleeve[0];
    hpdc.sleeve->diameter = values.sleeve[1];
    hpdc.sleeve->biscuitLength = values.sleeve[2];
    hpdc.sleeve->biscuitInDomain = values.biscuitInDomain;
    hpdc.shot->meltWeight = values.shot[0];
    hpdc.shot->transitionFactor = values.shot[1];
    hpdc.shot->volumeFactor = values.shot[2];
    // Goes through the setter because the length is in mm while the profile stores metres and
    // needs its second point derived.
    hpdc.shot->setTwoStageProfile(values.phases[0], values.phases[1], values.phases[2], values.phases[3]);
}
