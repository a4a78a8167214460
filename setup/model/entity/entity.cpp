/*
 * Implements the entities of a set-up: common data, a list of owned shapes, and coil and ingot
 * variants with extra blocks. Area, volume, bounding box and box corners are derived from the
 * shapes, so each change of geometry ends in recomputeFromShapes or updateBoxCorners. Files come
 * in two layouts, chosen by comparing the version with kEntityOldVersion; each load must read
 * fields in exactly the order its save wrote them. Loaders return the bytes they consumed or -1,
 * and an outer reader takes in the count of an inner one through account before testing ok(). Coil
 * and ingot write their own block after the common entity block, in the newer layout only.
 */
#include "setup/model/entity/entity.h"

#include "common/io/filezif.h"
#include "common/io/textxml.h"
#include "platform/base/numfmt.h"

#include <algorithm>

namespace {

constexpr float kFloatMax = 3.4028235e38f;

// Indexed by the entity type number, as are the priority and material tables below; a new type
// needs an entry at the same position in all three.
constexpr const char* kTypeNames[kEntityTypeCount] = {"NOTYPE",   "CAST",    "MOLD",      "INSERTED",
                                                      "ATTACHED", "CHANNEL", "EXOTHERMIC"};
// Indexed by the cast part number, in step with kPartMaterial.
constexpr const char* kPartNames[kCastPartCount] = {"CAVITY",   "INGATE",  "RUNNER", "SLEEVE", "BASIN",
                                                    "OVERFLOW", "STOPPER", "STALK",  "GATE",   "FILTER"};
constexpr int32_t kTypePriority[kEntityTypeCount] = {0, 1, 5, 0, 4, 2, 3};
constexpr int32_t kTypeMaterial[kEntityTypeCount] = {0, 0, 0, 11, 12, 10, 12};
constexpr int32_t kPartMaterial[kCastPartCount] = {1, 2, 3, 4, 5, 6, 13, 15, 16, 7};
// Indexed by display mode. Entry 1 isn't looked up, since DisplayFlagsForMode sends mode 1 to its
// fallback, which has the same value 3.
constexpr int32_t kModeFlags[6] = {4, 3, 5, 1, 2, 8};

constexpr const char* kEntityCaption = "Entity";

} // namespace

// ---- names ------------------------------------------------------------------------------

CEntityTypeNames::CEntityTypeNames()
    : types_(kTypeNames, kTypeNames + kEntityTypeCount), parts_(kPartNames, kPartNames + kCastPartCount) {}

const CEntityTypeNames& CEntityTypeNames::instance() {
    static const CEntityTypeNames names; // built on first use, freed at exit
    return names;
}

// Returns a reference to a member even for an unknown type, so the caller can hold it as long as
// the name table exists.
const std::string& CEntityTypeNames::typeAt(int type) const {
    return type >= 0 && type < kEntityTypeCount ? types_[static_cast<std::size_t>(type)] : empty_;
}

// Tells two cases apart: a negative part means no part and gives none_, while a number past the
// table gives the empty text.
const std::string& CEntityTypeNames::partAt(int part) const {
    if (part < 0) return none_;
    return part < kCastPartCount ? parts_[static_cast<std::size_t>(part)] : empty_;
}

// Only cast entities carry a part, so part 1 is shown in brackets as INGATE there and ignored for
// all other types.
std::string CEntityTypeNames::getName(int type, int part) const {
    if (type == ENTITY_CAST) return tn::FormatC("%s(%s)", typeAt(type).c_str(), partAt(part).c_str());
    return typeAt(type);
}

// Index 0 shows a prompt instead of the type name "NOTYPE".
std::string CEntityTypeNames::dialogTypeName(int index) const {
    if (index == 0) return "Choose Type";
    return index > 0 && index < kEntityTypeCount ? typeAt(index) : std::string();
}

// A result of 0 doesn't prove an invalid type: entries 0 and 3 of the table hold 0 as well.
int32_t CEntityTypeNames::defaultPriority(int type) {
    return type >= 0 && type < kEntityTypeCount ? kTypePriority[type] : 0;
}

// For a cast entity the part decides, for others the type: cast part 9 gives 7, type 5 gives 10.
// Codes aren't unique, as types 4 and 6 both give 12, and 0 stands for no match.
int32_t CEntityTypeNames::meshMaterialCode(int type, int part) {
    if (type == ENTITY_CAST) return part >= 0 && part < kCastPartCount ? kPartMaterial[part] : 0;
    return type >= 0 && type < kEntityTypeCount ? kTypeMaterial[type] : 0;
}

int32_t DisplayFlagsForMode(int32_t mode) {
    // Mode 2 gives 5 and mode 3 gives 1; mode 1, negative modes and those above 5 give 3, which
    // also keeps the index inside the table.
    return mode == 0 || (mode >= 2 && mode <= 5) ? kModeFlags[mode] : 3;
}

// ---- origin -----------------------------------------------------------------------------

void COriginFrame::save(BlockWriter& w) const {
    // Twelve floats in this order; load must mirror it, as the stream holds no field names.
    w.vec3(position);
    w.vec3(xAxis);
    w.vec3(yAxis);
    w.vec3(zAxis);
}

void COriginFrame::load(BlockReader& r) {
    position = r.vec3();
    xAxis = r.vec3();
    yAxis = r.vec3();
    zAxis = r.vec3();
}

// ---- CEntityBase ------------------------------------------------------------------------

CEntityBase::~CEntityBase() = default;

// Sets both fields together and replaces the flags as a whole, so bits set earlier, the marker
// included, are lost until the next save sets the marker again.
void CEntityBase::setDisplayMode(int32_t mode) {
    displayMode = mode;
    displayFlags = DisplayFlagsForMode(mode);
}

// The base has no shapes to search, so it reports 0 and leaves point and index untouched.
int32_t CEntityBase::findShapeFeature(const Float3&, Float3&, int32_t&) const {
    return 0;
}

void CEntityBase::setBounds(const Float3& min, const Float3& max) {
    boxMin = min;
    boxMax = max;
}

void CEntityBase::applyFlagsField(int32_t value) {
    // saveBase always sets this bit, so its presence proves that the field holds flags. In that
    // case displayMode keeps its former value.
    if (value & kDisplayFlagsMarker)
        displayFlags = value;
    else
        setDisplayMode(value); // an older file keeps the mode number in this field
}

// Reads the part that saveBase writes, straight into the members, so after a -1 the fields read up
// to then hold the new values. The box comes with its maximum first.
long long CEntityBase::load(ZIF_FILE* f, float version, const ReadProgress& progress) {
    BlockReader r(f);
    stamp = r.i32();
    id = r.i32();
    name = r.name();
    color = r.u32();
    applyFlagsField(r.i32());
    visible = r.i32();
    opacity = r.f32();
    type = r.i32();
    part = r.i32();
    meshGenerated = r.i32();
    boxMax = r.vec3();
    boxMin = r.vec3();
    if (progress && r.ok()) progress(r.bytes());
    origin.load(r);
    if (!r.ok()) return -1;
    // The material reads from the same stream with its own counter; without adding its bytes the
    // returned length would be too short for the callers.
    r.account(material.load(f, version));
    return r.ok() ? r.bytes() : -1;
}

int CEntityBase::saveBase(ZIF_FILE* f) {
    // Set before the flags are written, because applyFlagsField would otherwise take them for a
    // mode number on loading.
    displayFlags |= kDisplayFlagsMarker;
    BlockWriter w(f);
    w.i32(stamp);
    w.i32(id);
    w.name(name);
    w.u32(color);
    w.i32(displayFlags);
    w.i32(visible);
    w.f32(opacity);
    w.i32(type);
    w.i32(part);
    w.i32(meshGenerated);
    w.vec3(boxMax);
    w.vec3(boxMin);
    origin.save(w);
    if (!w.ok()) return 0;
    // An unassigned material writes its flag only and reports 0.
    return material.save(f) == 1 || material.assigned == 0 ? 1 : 0;
}

void CEntityBase::writeSummaryItems(CTextXML* item) {
    if (item == nullptr) return;
    displayFlags |= kDisplayFlagsMarker;
    item->AddIntItem("ID", id);
    item->AddTextItem(tn::FormatC("%s : %s", "Name", name.c_str()));
    item->AddTextItem(
        tn::FormatC("%s : %s", "Type", CEntityTypeNames::instance().getName(type, part).c_str()));
    // Only the exact value 1 counts as meshed.
    item->AddTextItem(tn::FormatC("%s : %s", "Mesh Generated", meshGenerated == 1 ? "TRUE" : "FALSE"));
    item->AddVectorItem("Max", boxMax.x, boxMax.y, boxMax.z);
    item->AddVectorItem("Min", boxMin.x, boxMin.y, boxMin.z);
    material.writeSummary(item);
}

// ---- CEntity ----------------------------------------------------------------------------

CEntity::CEntity() = default;
CEntity::~CEntity() = default;

void CEntity::mirror(int plane) {
    for (auto& s : shapes)
        s->Mirror(plane);
    modified = 1;
    recomputeFromShapes();
}

// Gives the mean area per picked region over all shapes, not per shape: areas 6 with 2 regions and
// 3 with 1 region give 9 / 3 = 3. With no region picked it divides by 1 to avoid a division by
// zero.
float CEntity::getPickedFaceArea() const {
    float a = 0.0f;
    int32_t regions = 0;
    for (const auto& s : shapes) {
        a += s->GetPickedFaceArea();
        regions += s->GetPickedRegionCount();
    }
    return a / static_cast<float>(regions == 0 ? 1 : regions);
}

int32_t CEntity::findShapeFeature(const Float3& direction, Float3& point, int32_t& index) const {
    // Answers only for an entity with exactly one shape; otherwise the result is 0 and the outputs
    // stay as they were.
    if (shapes.size() != 1) return 0;
    return shapes.front()->FindFeature(direction, point, index);
}

void CEntity::setBounds(const Float3& min, const Float3& max) {
    CEntityBase::setBounds(min, max);
    updateBoxCorners();
}

// Corners 0 to 3 run round the face at minimum z, and 4 to 7 repeat that order at maximum z, so
// corner i + 4 lies above corner i. The corners are copies, so this must follow every direct
// change of the box.
void CEntity::updateBoxCorners() {
    const Float3& a = boxMin;
    const Float3& b = boxMax;
    boxCorners = {{{a.x, a.y, a.z}, 0}, {{b.x, a.y, a.z}, 1}, {{b.x, b.y, a.z}, 2}, {{a.x, b.y, a.z}, 3},
                  {{a.x, a.y, b.z}, 4}, {{b.x, a.y, b.z}, 5}, {{b.x, b.y, b.z}, 6}, {{a.x, b.y, b.z}, 7}};
}

void CEntity::recomputeFromShapes() {
    // Without shapes the area, volume and box stay as they are, so a box set by setBounds or read
    // from a file survives.
    if (shapes.empty()) return;
    area = 0.0f;
    volume = 0.0f;
    // Starts with the extremes reversed so the first shape replaces both. Shapes spanning 0 to 2
    // and -1 to 1 in x give -1 to 2.
    Float3 mx(-kFloatMax, -kFloatMax, -kFloatMax), mn(kFloatMax, kFloatMax, kFloatMax);
    for (const auto& s : shapes) {
        area += s->area;
        volume += s->volume;
        mx = Float3(std::max(mx.x, s->boxMax.x), std::max(mx.y, s->boxMax.y), std::max(mx.z, s->boxMax.z));
        mn = Float3(std::min(mn.x, s->boxMin.x), std::min(mn.y, s->boxMin.y), std::min(mn.z, s->boxMin.z));
    }
    boxMax = mx;
    boxMin = mn;
    updateBoxCorners();
}

// Takes ownership, ties the shape to this entity by its stamp and refreshes the derived values. A
// null pointer is ignored.
void CEntity::addShape(std::unique_ptr<CShape> shape) {
    if (!shape) return;
    shape->ownerStamp = stamp;
    shapes.push_back(std::move(shape));
    recomputeFromShapes();
}

// Ownership moves in through addShape, which stamps each shape and skips null entries. The mesh
// and modification states are reset because they belonged to the former geometry.
void CEntity::replaceShapes(std::vector<std::unique_ptr<CShape>> shapeList) {
    shapes.clear();
    for (auto& s : shapeList)
        addShape(std::move(s));
    meshGenerated = 0;
    modified = 0;
    mergeNumber = 0;
}

int32_t CEntity::getTriangleCount() const {
    int32_t n = 0;
    for (const auto& s : shapes)
        n += s->GetTriangleCount();
    return n;
}

// Every shape holds its own copy of the matrix, so a change of transform has no effect on them
// until this has run.
void CEntity::copyTransformToShapes() {
    for (auto& s : shapes)
        s->matrix = transform;
}

void CEntity::resetMatrix() {
    transform.LoadIdentity();
    copyTransformToShapes();
}

void CEntity::applyMatrix(const matrix_t& modelView) {
    // In OpenGL's reading modelView x transform applies transform first.
    transform = MatMultiply(transform, modelView);
    copyTransformToShapes();
}

// Undoes the changes held by the shapes and marks the entity unmodified. The entity's own matrix
// isn't touched; that is resetMatrix.
void CEntity::resetTransformation() {
    for (auto& s : shapes)
        s->ResetTransformation();
    modified = 0;
    recomputeFromShapes();
}

namespace {
// Axis 0, 1 or 2 gives the x, y or z unit vector; any other number gives the zero vector.
Float3 axisVector(int axis) {
    return Float3(axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f);
}
} // namespace

// The shapes receive the angle with its sign reversed: a call with 90 passes -90 to Rotate.
void CEntity::rotate(int axis, const Float3& centre, float angle) {
    const Float3 a = axisVector(axis);
    for (auto& s : shapes)
        s->Rotate(a, centre, -angle);
    modified = 1;
    recomputeFromShapes();
}

void CEntity::translate(const Float3& offset) {
    for (auto& s : shapes)
        s->Translate(offset);
    // Matters for an entity without shapes; with shapes, recomputeFromShapes replaces this box by
    // the one of the moved shapes.
    boxMax = VecAdd(boxMax, offset);
    boxMin = VecAdd(boxMin, offset);
    modified = 1;
    recomputeFromShapes();
    // recomputeFromShapes returns early on an empty list and would leave the corners at the old
    // place.
    if (shapes.empty()) updateBoxCorners();
}

// Writes the count, then each shape preceded by its kind, then the volume type. loadNew depends on
// this order.
int CEntity::saveShapes(ZIF_FILE* f) {
    BlockWriter w(f);
    w.i32(static_cast<int32_t>(shapes.size()));
    for (const auto& s : shapes) {
        w.i32(s->kind);
        // The shape writes to the same stream itself, so an earlier write error has to stop the
        // loop before it continues behind a gap.
        if (!w.ok() || s->Save(f, kEntityVersion) == 0) return 0;
    }
    w.i32(hpdcVolumeType);
    return w.ok() ? 1 : 0;
}

int CEntity::save(ZIF_FILE* f, float version) {
    if (version <= kEntityOldVersion) return saveOld(f, version);
    return CEntityBase::saveBase(f) != 0 && saveShapes(f) != 0 ? 1 : 0;
}

// The older layout stores the display mode instead of flags, the id twice, no shape kinds and no
// material. Two fields exist only from 1.001 and 1.005 on, and loadOld tests the same limits;
// changing one side alone would shift all later fields.
int CEntity::saveOld(ZIF_FILE* f, float version) {
    BlockWriter w(f);
    w.i32(stamp);
    w.i32(id);
    w.name(name);
    w.u32(color);
    w.i32(displayMode);
    w.i32(visible);
    w.f32(opacity);
    w.i32(type);
    w.i32(part);
    w.i32(meshGenerated);
    w.i32(id);
    if (version >= 1.001f) w.i32(hpdcVolumeType);
    w.vec3(boxMax);
    w.vec3(boxMin);
    w.i32(static_cast<int32_t>(shapes.size()));
    for (const auto& s : shapes)
        if (!w.ok() || s->Save(f, kEntityOldVersion) == 0) return 0;
    if (version >= 1.005f) origin.save(w);
    return w.ok() ? 1 : 0;
}

// Uses the same limit as save, so a file is read in the layout it was written in.
long long CEntity::load(ZIF_FILE* f, float version, const ReadProgress& progress) {
    return version > kEntityOldVersion ? loadNew(f, version, progress) : loadOld(f, version, progress);
}

namespace {
// Reads `count` shapes as triangle surfaces (whatever kind the file names) into `out`.
bool readShapes(BlockReader& r, int32_t count, bool withKind, int32_t stamp, float version,
                const ReadProgress& progress, std::vector<std::unique_ptr<CShape>>& out) {
    // A negative count can't come from a valid list and is refused before anything is read.
    if (count < 0) return false;
    for (int32_t i = 0; i < count; ++i) {
        auto shape = std::make_unique<CTriMesh>();
        // The object is always a triangle surface, but the kind from the file is kept and written
        // again by saveShapes.
        if (withKind) shape->kind = r.i32();
        if (!r.ok()) return false;
        shape->ownerStamp = stamp;
        // Shapes report progress from their own start; adding this offset makes it relative to the
        // caller's block. With 1000 bytes read before the shape, a report of 250 is passed on as
        // 1250.
        const long long base = r.bytes();
        // The lambda holds references to base and progress, so it may be used only during this
        // Load call. Without a callback an empty one is passed on.
        const ReadProgress nested =
            progress ? ReadProgress([&](long long b) { progress(base + b); }) : ReadProgress();
        r.account(shape->Load(r.stream(), version, nested));
        if (!r.ok()) return false;
        out.push_back(std::move(shape));
    }
    return true;
}
} // namespace

long long CEntity::loadNew(ZIF_FILE* f, float version, const ReadProgress& progress) {
    BlockReader r(f);
    r.account(CEntityBase::load(f, version, progress));
    if (!r.ok()) return -1;
    // Cleared here because recomputeFromShapes wouldn't do so when the file holds no shapes.
    area = 0.0f;
    volume = 0.0f;
    const int32_t n = r.i32();
    // Shapes are collected apart first, so a failure midway leaves the entity's own list
    // unchanged. On success they are appended to it.
    std::vector<std::unique_ptr<CShape>> read;
    if (!r.ok() || !readShapes(r, n, true, stamp, version, progress, read)) return -1;
    for (auto& s : read) {
        shapes.push_back(std::move(s));
        recomputeFromShapes();
    }
    hpdcVolumeType = r.i32();
    // Needed when no shape was read: the box then comes from the file and the corners haven't been
    // refreshed yet.
    updateBoxCorners();
    return r.ok() ? r.bytes() : -1;
}

long long CEntity::loadOld(ZIF_FILE* f, float version, const ReadProgress& progress) {
    BlockReader r(f);
    stamp = r.i32();
    id = r.i32();
    name = r.name();
    color = r.u32();
    // This layout stores the mode number itself, so the flags are derived from it without testing
    // for the marker.
    setDisplayMode(r.i32());
    visible = r.i32();
    opacity = r.f32();
    type = r.i32();
    part = r.i32();
    meshGenerated = r.i32();
    id = r.i32(); // the second copy is the one kept
    if (version >= 1.001f) hpdcVolumeType = r.i32();
    boxMax = r.vec3();
    boxMin = r.vec3();
    // Keeps the box as stored in the file, since recomputeFromShapes below replaces the current
    // one by the box of the shapes.
    oldBoxMax = boxMax;
    oldBoxMin = boxMin;
    if (progress && r.ok()) progress(r.bytes());
    const int32_t n = r.i32();
    std::vector<std::unique_ptr<CShape>> read;
    if (!r.ok() || !readShapes(r, n, false, stamp, version, progress, read)) return -1;
    for (auto& s : read) {
        // The old layout names no kind, so each shape gets the one that matches the class it was
        // read into.
        s->kind = kShapeTriMesh;
        shapes.push_back(std::move(s));
        recomputeFromShapes();
    }
    if (version >= 1.005f) origin.load(r);
    updateBoxCorners();
    return r.ok() ? r.bytes() : -1;
}

void CEntity::writeSummaryItems(CTextXML* item) {
    CEntityBase::writeSummaryItems(item);
}

// Adds a section under the parent and returns it. The newer form goes through writeSummaryItems
// and so includes the material; the old form lists its own items, among them the volume type.
CTextXML* CEntity::writeSummary(CElem* parent, float version) {
    CTextXML* item = CTextXML::AddSection(parent, kEntityCaption);
    if (version > kEntityOldVersion) {
        writeSummaryItems(item);
        return item;
    }
    item->AddIntItem("ID", id);
    item->AddTextItem(tn::FormatC("%s : %s", "Name", name.c_str()));
    item->AddTextItem(
        tn::FormatC("%s : %s", "Type", CEntityTypeNames::instance().getName(type, part).c_str()));
    item->AddTextItem(tn::FormatC("%s : %s", "Meshed", meshGenerated == 1 ? "TRUE" : "FALSE"));
    item->AddBoolItem("HPDC Volume Type", hpdcVolumeType);
    item->AddVectorItem("Max", boxMax.x, boxMax.y, boxMax.z);
    item->AddVectorItem("Min", boxMin.x, boxMin.y, boxMin.z);
    return item;
}

// Writes the type name without the part, so for a cast entity only the material code tells an
// ingate from a runner.
int CEntity::writeMeshEntityRecord(ZIF_FILE* f) const {
    BlockWriter w(f);
    w.i32(id);
    w.i32(type);
    w.i32(CEntityTypeNames::meshMaterialCode(type, part));
    w.name(CEntityTypeNames::instance().typeAt(type));
    w.name(name);
    w.u32(color);
    return w.ok() ? 1 : 0;
}

// ---- CEntityCoil ------------------------------------------------------------------------

CEntityCoil::CEntityCoil() : pipe(std::make_unique<CSHPipe>()) {
    entityKind = kEntityKindCoil;
    input2.dependency = -1;
    input2.quantity = 13;
    input3.dependency = -1;
    input3.quantity = 28;
}

CEntityCoil::~CEntityCoil() = default;

// Writes the whole common block first and then the coil data. Values and nested objects alternate
// on one stream, so w.ok() is checked before each object writes on its own.
int CEntityCoil::saveBase(ZIF_FILE* f) {
    if (CEntityBase::saveBase(f) == 0 || saveShapes(f) == 0) return 0;
    BlockWriter w(f);
    w.i32(1); // block version
    if (!w.ok() || pipe->Save(f, kEntityVersion) == 0) return 0;
    w.i32(value2);
    w.i32(value3);
    if (!w.ok() || input2.save(f, kEntityVersion) == 0) return 0;
    w.vec3(vector1);
    w.i32(value1);
    if (!w.ok() || input1.save(f, kEntityVersion) == 0 || input3.save(f, kEntityVersion) == 0) return 0;
    return 1;
}

// The old layout has no room for the coil block, so pipe, inputs and values aren't stored there.
int CEntityCoil::save(ZIF_FILE* f, float version) {
    return version <= kEntityOldVersion ? saveOld(f, version) : saveBase(f);
}

long long CEntityCoil::load(ZIF_FILE* f, float version, const ReadProgress& progress) {
    BlockReader r(f);
    r.account(CEntity::load(f, version, progress));
    // An old file ends after the common block, so the coil members keep their current values.
    if (!r.ok() || version <= kEntityOldVersion) return r.ok() ? r.bytes() : -1;
    (void)r.i32(); // block version
    // Loaded into a separate object so that a failed read leaves the present pipe in place.
    auto newPipe = std::make_unique<CSHPipe>();
    if (!r.ok()) return -1;
    r.account(newPipe->Load(f, version, progress));
    if (!r.ok()) return -1;
    pipe = std::move(newPipe);
    // The radii, the height and the matrix are copies of the pipe's data and have to be refreshed
    // whenever the pipe is replaced.
    innerRadius = pipe->dims[0];
    outerRadius = pipe->dims[1];
    height = pipe->dims[2];
    transform = pipe->matrix;
    const float R = outerRadius;
    // The coil's box is that of an upright cylinder standing on z = 0, before the matrix is
    // applied, and replaces the box from the common block. Outer radius 50 and height 200 give
    // (-50, -50, 0) to (50, 50, 200).
    boxMin = Float3(-R, -R, 0.0f);
    boxMax = Float3(R, R, height);
    updateBoxCorners();
    value2 = r.i32();
    value3 = r.i32();
    if (!r.ok()) return -1;
    r.account(input2.load(f, version));
    vector1 = r.vec3();
    value1 = r.i32();
    if (!r.ok()) return -1;
    r.account(input1.load(f, version));
    if (!r.ok()) return -1;
    r.account(input3.load(f, version));
    return r.ok() ? r.bytes() : -1;
}

// The coil's geometry is its pipe, so the pipe gets the matrix here in place of the shapes.
void CEntityCoil::resetMatrix() {
    transform.LoadIdentity();
    pipe->matrix = transform;
}

void CEntityCoil::applyMatrix(const matrix_t& modelView) {
    transform = MatMultiply(transform, modelView);
    pipe->matrix = transform;
}

// Only records axis, centre and angle; unlike CEntity::rotate it turns no geometry and doesn't
// mark the entity as modified.
void CEntityCoil::rotate(int axisCode, const Float3& centre, float angle) {
    axis = axisVector(axisCode);
    rotationCentre = centre;
    rotationValue = angle;
}

float CEntityCoil::getArea() const {
    const float R = outerRadius, r = innerRadius, h = height;
    return 3.141592f * (R * R + r * r) + 6.283184f * (R + r) * h;
}

// Volume of a hollow cylinder: R = 2, r = 1 and h = 10 give 3 x 10 x 3.141592 = 94.25.
float CEntityCoil::getVolume() const {
    const float R = outerRadius, r = innerRadius, h = height;
    return (R * R - r * r) * h * 3.141592f;
}

void CEntityCoil::translate(const Float3& offset) {
    CEntity::translate(offset);
    // The origin frame moves along with the box; its axes stay, as a shift doesn't turn them.
    origin.position = VecAdd(origin.position, offset);
}

// ---- CEntityIHIngot ---------------------------------------------------------------------

CEntityIHIngot::CEntityIHIngot() {
    entityKind = kEntityKindIngot;
    input2.dependency = -1;
    input2.quantity = 13;
}

CEntityIHIngot::~CEntityIHIngot() = default;

int CEntityIHIngot::saveBase(ZIF_FILE* f) {
    if (CEntityBase::saveBase(f) == 0 || saveShapes(f) == 0) return 0;
    BlockWriter w(f);
    w.i32(value1);
    if (!w.ok()) return 0;
    // The order 2, 3, 4, 1 is part of the file format and is repeated in load; both lists have to
    // change together.
    for (const CInput* in : {&input2, &input3, &input4, &input1})
        if (in->save(f, kEntityVersion) == 0) return 0;
    return 1;
}

int CEntityIHIngot::save(ZIF_FILE* f, float version) {
    return version <= kEntityOldVersion ? saveOld(f, version) : saveBase(f);
}

long long CEntityIHIngot::load(ZIF_FILE* f, float version, const ReadProgress& progress) {
    BlockReader r(f);
    r.account(CEntity::load(f, version, progress));
    if (!r.ok() || version <= kEntityOldVersion) return r.ok() ? r.bytes() : -1;
    value1 = r.i32();
    for (CInput* in : {&input2, &input3, &input4, &input1}) {
        // Tested before each input, so none is read from a stream that has already failed, be it
        // at value1 or at the input before.
        if (!r.ok()) return -1;
        r.account(in->load(f, version));
    }
    return r.ok() ? r.bytes() : -1;
}
