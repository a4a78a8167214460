// Gate objects: defaults, kinds and inputs, selection mapping, effective area.
#include "setup/model/gates/gate.h"

#include "platform/base/debuglog.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// An input and the table that feeds it carry the same code, such as 18 for both pressure and
// pressTable. syncObjectInputs hands over values and dependency but sets no quantity, so the
// constructors must set it on both sides.
constexpr int kQtyTemperature = 25;
constexpr int kQtyHeatFlux = 12;
constexpr int kQtyPressure = 18;
constexpr int kQtyVelocity = 16;
constexpr int kQtyHeight = 13;

// Dependency -1 marks a constant; applyInputs relies on it to tell constants from tables.
void initInput(CInput& in, int quantity) {
    in.dependency = -1;
    in.quantity = quantity;
}

// Largest y of the points, never below 0.
float maxOfPoints(const std::vector<Float2>& pts) {
    // Starting from 0 makes an empty table, or one with only negative values such as -5 and -2,
    // give 0.
    float m = 0.0f;
    for (const Float2& p : pts)
        m = std::max(m, p.y);
    return m;
}

} // namespace

// The object is destroyed and copy-constructed in place, because CInput's own assignment would
// keep the flags of dst. The self check must come first: otherwise the source would be destroyed
// before it is copied.
void CopyInputFully(CInput& dst, const CInput& src) {
    if (&dst == &src) return;
    dst.~CInput();
    new (&dst) CInput(src);
}

// Code / 2 is the axis, and an odd code points to the positive side: code 3 is axis 1, positive,
// so (0, 1, 0). CGate::axis and the name tables depend on the same numbering.
Float3 GateDirectionNormal(int code) {
    switch (code) {
    case 0:
        return Float3(-1, 0, 0);
    case 1:
        return Float3(1, 0, 0);
    case 2:
        return Float3(0, -1, 0);
    case 3:
        return Float3(0, 1, 0);
    case 4:
        return Float3(0, 0, -1);
    case 5:
        return Float3(0, 0, 1);
    default:
        return Float3(0, 0, 0);
    }
}

const char* GateDirectionXmlName(int code) {
    static const char* const names[6] = {"-X", "+X", "-Y", "+Y", "-Z", "+Z"};
    return code >= 0 && code <= 5 ? names[code] : "";
}

// --- CGateObj ------------------------------------------------------------------------------

CGateObj::CGateObj() {
    initInput(tempDuring, kQtyTemperature);
    initInput(tempAfter, kQtyTemperature);
    initInput(heatFlux, kQtyHeatFlux);
    initInput(pressure, kQtyPressure);
    initInput(pressure2, kQtyPressure);
    initInput(velocity, kQtyVelocity);
    initInput(height, kQtyHeight);
}

CGateObj::~CGateObj() = default;

// Members are listed by hand, so a new member of CGateObj has to be added here, while the
// defaulted copy constructor takes it along by itself. The defaulted assignments of CGate and
// CXGate run through this one for their base part.
CGateObj& CGateObj::operator=(const CGateObj& o) {
    if (&o == this) return *this;
    CopyInputFully(tempDuring, o.tempDuring);
    CopyInputFully(tempAfter, o.tempAfter);
    CopyInputFully(heatFlux, o.heatFlux);
    CopyInputFully(pressure, o.pressure);
    CopyInputFully(pressure2, o.pressure2);
    CopyInputFully(velocity, o.velocity);
    CopyInputFully(height, o.height);
    name = o.name;
    direction = o.direction;
    area = o.area;
    thermalKind = o.thermalKind;
    flowKind = o.flowKind;
    afterKind = o.afterKind;
    fourthKind = o.fourthKind;
    entityIds = o.entityIds;
    attached = o.attached;
    return *this;
}

// Here the inputs use CInput's own assignment, so this gate keeps its input flags. Name,
// direction, area, entity ids and the attached flag stay too. The derived versions call this and
// stop when it returns false.
bool CGateObj::assign(const CGateObj& other) {
    if (&other == this) return false;
    thermalKind = other.thermalKind;
    flowKind = other.flowKind;
    afterKind = other.afterKind;
    fourthKind = other.fourthKind;
    tempDuring = other.tempDuring;
    tempAfter = other.tempAfter;
    heatFlux = other.heatFlux;
    pressure = other.pressure;
    pressure2 = other.pressure2;
    velocity = other.velocity;
    height = other.height;
    return true;
}

// For a table with the values 650, 700 and 680 this gives 700; the kinds 1 and 2 are treated
// alike.
float CGateObj::getMaxTemperature() const {
    if (thermalKind == 0) return tempDuring.getConstant();
    if (thermalKind == 1 || thermalKind == 2) return maxOfPoints(tempDuring.points);
    return 0.0f;
}

bool CGateObj::getKind(int index, int32_t& value) const {
    switch (index) {
    case 0:
        value = thermalKind;
        return true;
    case 1:
        value = flowKind;
        return true;
    case 2:
        value = afterKind;
        return true;
    case 3:
        value = fourthKind;
        return true;
    default:
        value = -1;
        return false;
    }
}

void CGateObj::getKinds(int32_t& thermal, int32_t& flow, int32_t& after, int32_t& fourth) const {
    thermal = thermalKind;
    flow = flowKind;
    after = afterKind;
    fourth = fourthKind;
}

// The flow kind alone decides, so the other two inputs may hold old values that are not in use. An
// unknown kind gives null, which getInput(1) passes on to its caller.
CInput* CGateObj::flowInput() {
    switch (flowKind) {
    case 0:
        return &velocity;
    case 1:
        return &pressure;
    case 2:
        return &height;
    default:
        return nullptr;
    }
}

CInput* CGateObj::getInput(int type) {
    switch (type) {
    case 0:
        return &tempDuring;
    case 1:
        return flowInput();
    case 2:
        // The after kinds 0 and 1 have no input of their own, so callers must expect null here.
        return afterKind == 2 ? &tempAfter : afterKind == 3 ? &heatFlux : nullptr;
    case 3:
        return &pressure2;
    default:
        return nullptr;
    }
}

// With after kind 3, type 2 gives the heat flux and code 3; with after kind 1 it gives null and
// code -1. For the second pressure the code is always 0 and not the fourth kind.
CInput* CGateObj::getInputChecked(int type, int32_t& code) {
    CInput* in = getInput(type);
    if (in == nullptr)
        code = -1;
    else
        code = type == 0 ? thermalKind : type == 1 ? flowKind : type == 2 ? afterKind : 0;
    return in;
}

// The value is stored without a range check. An unknown flow kind makes getInput(1) return null
// until a known one is set.
void CGateObj::setKind(int index, int32_t value) {
    switch (index) {
    case 0:
        thermalKind = value;
        break;
    case 1:
        flowKind = value;
        break;
    case 2:
        afterKind = value;
        break;
    case 3:
        fourthKind = value;
        break;
    default:
        break;
    }
}

void CGateObj::setKinds(int32_t thermal, int32_t flow, int32_t after, int32_t fourth) {
    thermalKind = thermal;
    flowKind = flow;
    afterKind = after;
    fourthKind = fourth;
}

// In a table only the first point changes and the later points keep their values.
void CGateObj::setConstantTemperature(float value) {
    if (!tempDuring.points.empty()) tempDuring.points.front().y = value;
}

float CGateObj::getConstantTemperature() const {
    return tempDuring.points.empty() ? 0.0f : tempDuring.points.front().y;
}

// --- COutlet / CGate ------------------------------------------------------------------------

COutlet::COutlet() {
    initInput(pressure, kQtyPressure);
}

// Assigning an outlet to itself is harmless, since CopyInputFully returns at once in that case.
COutlet& COutlet::operator=(const COutlet& o) {
    kind = o.kind;
    CopyInputFully(pressure, o.pressure);
    return *this;
}

// The particle is declared before dirCode and so is built first; it has to take the parameter,
// because the member has no value yet at that point.
CGate::CGate(int32_t gateNumber, int32_t directionCode)
    : particle(directionCode), number(gateNumber), dirCode(directionCode) {
    name = "No Name";
    normal = GateDirectionNormal(directionCode);
    // There is one velocity table per axis, but setInputTable and the getters use only the one
    // that belongs to the direction code.
    for (CPolyData& t : velTable)
        t.quantity = kQtyVelocity;
    tempTable.quantity = kQtyTemperature;
    pressTable.quantity = kQtyPressure;
    heightTable.quantity = kQtyHeight;
    fluxTable.quantity = kQtyHeatFlux;
    tempAfterTable.quantity = kQtyTemperature;
}

CGate::~CGate() = default;

// All three reasons for refusal are checked before anything is copied: another class kind, a
// failed cast, or the gate itself. A result of false therefore means an unchanged gate.
bool CGate::assign(const CGateObj& other) {
    if (other.getClassKind() != getClassKind()) return false;
    const auto* g = dynamic_cast<const CGate*>(&other);
    if (g == nullptr || !CGateObj::assign(other)) return false;
    enable = g->enable;
    thermalSel = g->thermalSel;
    flowSel = g->flowSel;
    afterSel = g->afterSel;
    constTempFlag = g->constTempFlag;
    constVelFlag = g->constVelFlag;
    constPressFlag = g->constPressFlag;
    constFluxFlag = g->constFluxFlag;
    pressureConst = g->pressureConst;
    heightConst = g->heightConst;
    // Axis entries are copied index by index. The generic velocity input copied by
    // CGateObj::assign has no axis, and applyInputs puts it on this gate's own axis.
    for (int a = 0; a < 3; ++a) {
        velTable[a] = g->velTable[a];
        velConst[a] = g->velConst[a];
    }
    tempTable = g->tempTable;
    pressTable = g->pressTable;
    heightTable = g->heightTable;
    fluxTable = g->fluxTable;
    tempAfterTable = g->tempAfterTable;
    tempConst = g->tempConst;
    fluxConst = g->fluxConst;
    tempAfterConst = g->tempAfterConst;
    pressureType = g->pressureType;
    heightType = g->heightType;
    thermalType = g->thermalType;
    thermalType2 = g->thermalType2;
    fluidType = g->fluidType;
    velocityType = g->velocityType;
    return true;
}

// The ids stay unique and in the order they were first added.
void CGate::addEntityId(int32_t id) {
    if (std::find(entityIds.begin(), entityIds.end(), id) == entityIds.end()) entityIds.push_back(id);
}

// This reads the gate's own constant and table and not tempDuring as the base class does, so the
// result does not depend on syncObjectInputs having run.
float CGate::getMaxTemperature() const {
    if (thermalType == 0) return tempConst;
    if (thermalType == 1 || thermalType == 2) return maxOfPoints(tempTable.getPoints());
    return 0.0f;
}

float CGate::getConstantTemperature() const {
    if (thermalType == 0) return tempConst;
    if (thermalType == 1 || thermalType == 2)
        return tempTable.getCount() > 0 ? tempTable.getPoints().front().y : 0.0f;
    return 0.0f;
}

// With a table only the first point is replaced: (0, 700), (1, 680) set to 720 becomes (0, 720),
// (1, 680). An empty table stays empty, and the generic input follows only at the next
// syncObjectInputs.
void CGate::setConstantTemperature(float value) {
    if (thermalType == 0) {
        tempConst = value;
        constTempFlag = 1;
    } else if ((thermalType == 1 || thermalType == 2) && tempTable.getCount() > 0) {
        std::vector<Float2> pts = tempTable.getPoints();
        pts.front().y = value;
        tempTable.setPoints(pts);
    }
}

void CGate::setInputTable(int count, const Float2* points, int dependency) {
    const int a = axis();
    if (a < 0) return;
    constVelFlag = 0;
    velTable[a].setPoints(points, count);
    velTable[a].dependency = dependency;
}

// The table of the axis is left as it is; only the flag now says that the constant counts.
void CGate::setConstantInput(float value) {
    const int a = axis();
    if (a < 0) return;
    velConst[a] = value;
    constVelFlag = 1;
}

float CGate::getConstantInput() const {
    const int a = axis();
    return a < 0 ? 0.0f : velConst[a];
}

// -1 means there is no valid axis, which a caller can tell from 0 for an empty table.
int CGate::getInputPointCount() const {
    const int a = axis();
    return a < 0 ? -1 : velTable[a].getCount();
}

const char* CGate::getDirectionLabel() const {
    static const char* const labels[6] = {"x-", "x+", "y-", "y+", "z-", "z+"};
    return dirCode >= 0 && dirCode <= 5 ? labels[dirCode] : "";
}

// A flow selection is 3 + 3 * group + sub, with the groups velocity, pressure and height.
// Selection 7 gives group (7 - 3) / 3 = 1 and sub 1, so pressureType becomes 1. Codes outside
// their range leave the matching field as it was, in both directions.
void CGate::applyInputType(bool toKinds) {
    if (toKinds) {
        if (thermalSel >= 0 && thermalSel <= 2) thermalType = thermalSel;
        if (flowSel >= 3 && flowSel <= 11) {
            const int group = (flowSel - 3) / 3, sub = (flowSel - 3) % 3;
            // Only the type of the chosen group is written, so the other two keep theirs for a
            // later switch back.
            fluidType = group;
            (group == 0 ? velocityType : group == 1 ? pressureType : heightType) = sub;
        }
        if (afterSel >= 12 && afterSel <= 17) thermalType2 = afterSel - 12;
        // The generic inputs are derived from the kinds just set, so this has to come after all
        // three conversions.
        syncObjectInputs();
        return;
    }
    // The reverse way touches only the selections. Fluid type 2 with height type 2 gives 3 + 2 * 3
    // + 2 = 11, the highest flow code.
    if (thermalType >= 0 && thermalType <= 2) thermalSel = thermalType;
    if (fluidType >= 0 && fluidType <= 2) {
        const int sub = fluidType == 0 ? velocityType : fluidType == 1 ? pressureType : heightType;
        if (sub >= 0 && sub <= 2) flowSel = 3 + fluidType * 3 + sub;
    }
    if (thermalType2 >= 0 && thermalType2 <= 5) afterSel = 12 + thermalType2;
}

// Only the input of the current fluid type is refilled, and the other flow inputs keep what they
// had. Data flows from the gate's fields to the generic inputs here; applyInputs goes the other
// way.
void CGate::syncObjectInputs() {
    // One value-or-table input from a gate constant and table by a type code.
    auto fill = [](CInput& in, int type, float constant, const CPolyData& table) {
        if (type == 0) {
            in.setConstant(constant);
        } else if (type == 1 || type == 2) {
            // appendPoint adds to what is there, so without clearing first each call would make
            // the table longer.
            in.clearPoints();
            for (const Float2& p : table.getPoints())
                in.appendPoint(p.x, p.y);
            // Type 1 becomes dependency 0 and type 2 becomes 1, the mapping that applyInputs
            // undoes.
            in.dependency = type == 1 ? 0 : 1;
        }
    };
    switch (fluidType) {
    case 0: {
        const int a = axis();
        // Without a valid axis there is no table to take from, so the velocity input stays as it
        // was, but the flow kind is still set.
        if (a >= 0) fill(velocity, velocityType, velConst[a], velTable[a]);
        flowKind = 0;
        break;
    }
    case 1:
        fill(pressure, pressureType, pressureConst, pressTable);
        flowKind = 1;
        break;
    case 2:
        fill(height, heightType, heightConst, heightTable);
        flowKind = 2;
        break;
    default:
        flowKind = 0;
        break;
    }

    if (thermalType == 0) {
        tempDuring.setConstant(tempConst);
        thermalKind = 0;
    } else if (thermalType == 1 || thermalType == 2) {
        tempDuring.clearPoints();
        for (const Float2& p : tempTable.getPoints())
            tempDuring.appendPoint(p.x, p.y);
        tempDuring.dependency = 1; // filling ratio for both table types
        thermalKind = thermalType;
    } else {
        thermalKind = 0;
    }

    // Six codes shrink to four kinds: 2 and 3 both become 2 (temperature), 4 and 5 both become 3
    // (heat flux). The kind alone cannot restore the code, so thermalType2 remains the field to
    // keep.
    switch (thermalType2) {
    case 1:
        afterKind = 1;
        break;
    case 2:
    case 3:
        afterKind = 2;
        break;
    case 4:
    case 5:
        afterKind = 3;
        break;
    default:
        afterKind = 0;
        break;
    }
}

// A temperature input with exactly one point is taken as a constant; with none or several, the
// gate's temperature fields are not touched. The flow kind then selects the single flow input that
// is carried over.
void CGate::applyInputs() {
    if (tempDuring.points.size() == 1) {
        thermalType = 0;
        constTempFlag = 1;
        tempConst = tempDuring.points.front().y;
    }
    const CInput* in = nullptr;
    switch (flowKind) {
    case 0:
        fluidType = 0;
        in = &velocity;
        break;
    case 1:
        fluidType = 1;
        in = &pressure;
        break;
    case 2:
        fluidType = 2;
        in = &height;
        break;
    default:
        break;
    }
    if (in != nullptr) {
        // The type stays -1 for a dependency outside -1..1; the fluid type is then already
        // switched, but no constant or table is replaced.
        int type = -1;
        if (in->dependency == -1)
            type = 0;
        else if (in->dependency == 0)
            type = 1;
        else if (in->dependency == 1)
            type = 2;
        if (type == 0) {
            const float v = in->getConstant();
            if (fluidType == 0) {
                velocityType = 0;
                setConstantInput(v);
            } else if (fluidType == 1) {
                pressureType = 0;
                pressureConst = v;
                constPressFlag = 1;
            } else {
                // The height has no flag for constant or table, so heightType alone tells which
                // one applies.
                heightType = 0;
                heightConst = v;
            }
        } else if (type > 0) {
            const int n = static_cast<int>(in->points.size());
            if (fluidType == 0) {
                velocityType = type;
                setInputTable(n, in->points.data(), in->dependency);
            } else if (fluidType == 1) {
                pressureType = type;
                pressTable.setPoints(in->points);
                pressTable.dependency = in->dependency;
                constPressFlag = 0;
            } else {
                heightType = type;
                heightTable.setPoints(in->points);
                heightTable.dependency = in->dependency;
            }
        }
    }
    // The selections are rebuilt last, from the types set above, so that the dialog's view agrees
    // with them.
    applyInputType(false);
}

// Corners 0 and 2 lie diagonally opposite, so their mean is the middle of a rectangular face: (0,
// 0, 0) and (4, 2, 0) give (2, 1, 0). Corners 1 and 3 are not needed and not checked.
Float3 CGate::faceCentre(const COrthoFace& face) const {
    if (vertices == nullptr) return Float3();
    const auto nv = static_cast<int32_t>(vertices->size());
    if (face.v[0] < 0 || face.v[0] >= nv || face.v[2] < 0 || face.v[2] >= nv) return Float3();
    const Float3& a = (*vertices)[size_t(face.v[0])];
    const Float3& c = (*vertices)[size_t(face.v[2])];
    return Float3((a.x + c.x) * 0.5f, (a.y + c.y) * 0.5f, (a.z + c.z) * 0.5f);
}

namespace {

// A point exactly at the radius counts as inside.
bool within(const Float3& c, const Float3& p, float radius) {
    const float dx = c.x - p.x, dy = c.y - p.y, dz = c.z - p.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) <= radius;
}

} // namespace

// The radius and point are parameters and not the stored ones, so a dialog can try values before
// they are kept. Face indices outside the mesh are skipped.
int CGate::countPouringFaces(float radius, const Float3& point) const {
    if (directPour == 0 || !hasMesh()) return 0;
    int count = 0;
    for (int32_t fi : *faceList)
        if (fi >= 0 && size_t(fi) < faces->size() && within(faceCentre((*faces)[size_t(fi)]), point, radius))
            ++count;
    return count;
}

// With direct pouring on, the stored area is not used at all, so a gate without a mesh gives 0.
// The test is the same as in countPouringFaces, but with the stored point and radius.
float CGate::getEffectiveArea() const {
    float result = area;
    if (directPour != 0) {
        result = 0.0f;
        if (hasMesh())
            for (int32_t fi : *faceList) {
                if (fi < 0 || size_t(fi) >= faces->size()) continue;
                const COrthoFace& face = (*faces)[size_t(fi)];
                if (within(faceCentre(face), pourPoint, pourRadius)) result += face.area;
            }
    }
    tn::DebugOutF("Gate Area = ID:%d, Area:%f", number, double(result));
    return result;
}

// Two faces of area 4 with the shares 1 and 0.25 give 4 + 1 = 5. Shares that do not match the face
// list in number are ignored altogether and the effective area is returned.
float CGate::getFlowArea() const {
    if (!hasMesh() || openFraction.size() != faceList->size()) return getEffectiveArea();
    double sum = 0.0;
    // openFraction is parallel to faceList, so it is indexed by the position i and not by the face
    // index fi.
    for (size_t i = 0; i < faceList->size(); ++i) {
        const int32_t fi = (*faceList)[i];
        if (fi < 0 || size_t(fi) >= faces->size()) continue;
        const COrthoFace& face = (*faces)[size_t(fi)];
        if (directPour != 0 && !within(faceCentre(face), pourPoint, pourRadius)) continue;
        sum += double(face.area) * double(openFraction[i]);
    }
    return float(sum);
}

Float3 CGate::inflowDirection() const {
    const Float3 n = GateDirectionNormal(dirCode);
    // Negating a zero component gives -0, and adding 0 turns it into +0. Code 0 thus yields (1, 0,
    // 0) with no negative zeros that could show up as "-0" in output.
    return Float3(-n.x + 0.0f, -n.y + 0.0f, -n.z + 0.0f);
}

// --- CXGate ---------------------------------------------------------------------------------

CXGate::CXGate(int32_t entityId) {
    entityIds.push_back(entityId);
}

CXGate::~CXGate() = default;

// The entity ids are not copied, so an inside gate that takes over another's values still belongs
// to its own entity.
bool CXGate::assign(const CGateObj& other) {
    if (other.getClassKind() != getClassKind()) return false;
    const auto* g = dynamic_cast<const CXGate*>(&other);
    if (g == nullptr || !CGateObj::assign(other)) return false;
    dialogStatus = g->dialogStatus;
    return true;
}

// --- CGatePool ------------------------------------------------------------------------------

CGate* CGatePool::add(std::unique_ptr<CGate> gate) {
    if (!gate) return nullptr;
    gates_.push_back(std::move(gate));
    return gates_.back().get();
}

std::vector<CGate*> CGatePool::inlets() const {
    std::vector<CGate*> out;
    for (const auto& g : gates_)
        if (g->isInlet()) out.push_back(g.get());
    return out;
}

std::vector<CGate*> CGatePool::outlets() const {
    std::vector<CGate*> out;
    for (const auto& g : gates_)
        if (g->isOutlet()) out.push_back(g.get());
    return out;
}

// The pointers lead into the gates themselves, so they must not be kept beyond the next clear() of
// the pool.
std::vector<CParticle*> CGatePool::inletParticles() const {
    std::vector<CParticle*> out;
    for (CGate* g : inlets())
        out.push_back(&g->particle);
    return out;
}
