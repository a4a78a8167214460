// Entities: the named bodies of the casting model and their records in the project and mesh
// files.
//
// CEntityBase (abstract) <- CEntity <- CEntityCoil (induction coil), CEntityIHIngot
// (induction-heated ingot). The pre-processor creates only plain CEntity objects; coils and
// ingots come from project files that hold records of their class kind (4 and 3).
//
// An entity is known to the rest of the model by its number `id` (1..n, given by the pool's
// renumbering after every change) and across renumberings by its creation `stamp`, which is
// also stamped on every shape it owns.
//
// Types: 0 NOTYPE, 1 CAST, 2 MOLD, 3 INSERTED, 4 ATTACHED, 5 CHANNEL, 6 EXOTHERMIC.
// Parts of a CAST entity: 0 CAVITY, 1 INGATE, 2 RUNNER, 3 SLEEVE, 4 BASIN, 5 OVERFLOW,
// 6 STOPPER, 7 STALK, 8 GATE, 9 FILTER; -1 none.
// Display modes and the flags they set: 0 "Edge All" 4, 1 "Surface with Edge" 3,
// 2 "Surface with Edge All" 5, 3 "Surface Only" 1, 4 "Edge Only" 2, 5 "Vertex Only" 8.
//
// Project-file record, new layout (file versions above 1.009, written as entity version 1.02):
// | offset | size | content                                                          |
// | 0      | 4    | int32 stamp                                                      |
// | 4      | 4    | int32 id                                                         |
// | 8      | 256  | name                                                             |
// | 264    | 4    | colour (0x00BBGGRR)                                              |
// | 268    | 4    | int32 display flags, with 0x800000 set (without it: a mode)      |
// | 272    | 4    | int32 visible                                                    |
// | 276    | 4    | float32 opacity                                                  |
// | 280    | 4    | int32 type                                                       |
// | 284    | 4    | int32 part                                                       |
// | 288    | 4    | int32 meshGenerated                                              |
// | 292    | 24   | float32[3] boxMax, float32[3] boxMin                             |
// | 316    | 48   | origin position, X, Y and Z axes (float32[3] each)               |
// | 364    | ...  | material record (materialinfo.h)                                |
// then (CEntity) int32 shape count, per shape int32 kind and the shape's record (shape.h),
// int32 hpdcVolumeType; then the coil's or the ingot's block (see their classes).
//
// Old layout (file version 1.009 and below): int32 stamp, int32 id, name, colour, int32 display
// mode, int32 visible, float32 opacity, int32 type, int32 part, int32 meshGenerated, int32 id
// again (the value kept), int32 hpdcVolumeType (from 1.001), boxMax, boxMin, int32 shape count
// and the shape records without kinds, the origin's four vectors (from 1.005). No material.
//
// Mesh-file record, 528 bytes: int32 id, int32 type, int32 material code, 256-byte type name
// ("CAST" for every part), 256-byte name, colour.
//
// Loaders return a byte count, or -1 for a short or damaged record; the entity may then hold
// part of the record and is to be discarded by the caller. The count is the bytes read except
// those the material record leaves out of its own count (materialinfo.h: it counts its flag,
// id and curves, not its three names, user-set flags, dependencies or path), so it serves the
// progress display and is no stream position.
#pragma once

#include "common/math/vecmath.h"
#include "setup/model/entity/trimesh.h"
#include "setup/model/material/materialinfo.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/initcond.h"
#include "setup/model/values/input.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CElem;
class CTextXML;
struct ZIF_FILE;

// Entity versions written by the current program.
constexpr float kEntityVersion = 1.02f;
constexpr float kEntityOldVersion = 1.009f;

constexpr int32_t kDisplayFlagsMarker = 0x800000;
constexpr int32_t kEntityMeshRecordSize = 528;

enum EntityType : int32_t {
    ENTITY_NOTYPE = 0,
    ENTITY_CAST = 1,
    ENTITY_MOLD = 2,
    ENTITY_INSERTED = 3,
    ENTITY_ATTACHED = 4,
    ENTITY_CHANNEL = 5,
    ENTITY_EXOTHERMIC = 6,
};
constexpr int kEntityTypeCount = 7;

enum CastPart : int32_t {
    PART_NONE = -1,
    PART_CAVITY = 0,
    PART_INGATE = 1,
    PART_RUNNER = 2,
    PART_SLEEVE = 3,
    PART_BASIN = 4,
    PART_OVERFLOW = 5,
    PART_STOPPER = 6,
    PART_STALK = 7,
    PART_GATE = 8,
    PART_FILTER = 9,
};
constexpr int kCastPartCount = 10;

// Class kinds written before each new-layout record.
constexpr int32_t kEntityKindPlain = 0;
constexpr int32_t kEntityKindIngot = 3;
constexpr int32_t kEntityKindCoil = 4;

// The type and part names of the process, built on first use.
class CEntityTypeNames {
public:
    static const CEntityTypeNames& instance();
    // Type name, or "" for a type outside 0..6.
    const std::string& typeAt(int type) const;
    // Part name; "NONE" for a negative part, "" above 9.
    const std::string& partAt(int part) const;
    // The type name, "CAST(<part>)" for type 1.
    std::string getName(int type, int part) const;
    // The entity dialog's type list: 0 "Choose Type", 1..6 the type names.
    std::string dialogTypeName(int index) const;
    // Sort priority of the pool's initial table, and the mesh file's material code (0 when
    // no table gives one).
    static int32_t defaultPriority(int type);
    static int32_t meshMaterialCode(int type, int part);

private:
    CEntityTypeNames();
    std::vector<std::string> types_;
    std::vector<std::string> parts_;
    std::string none_ = "NONE";
    std::string empty_;
};

// Flags of a display mode; every mode outside 0, 2, 3, 4, 5 gives 3.
int32_t DisplayFlagsForMode(int32_t mode);

// The data of an entity's local origin marker (drawn by the view with the axis triad).
struct COriginFrame {
    Float3 position;
    Float3 xAxis{1.0f, 0.0f, 0.0f};
    Float3 yAxis{0.0f, 1.0f, 0.0f};
    Float3 zAxis{0.0f, 0.0f, 1.0f};
    int32_t colorMode = 2;

    void save(BlockWriter& w) const;
    void load(BlockReader& r);
};

class CEntityBase {
public:
    CEntityBase() = default;
    CEntityBase(const CEntityBase&) = delete;
    CEntityBase& operator=(const CEntityBase&) = delete;

    virtual int32_t getEntityKind() const { return entityKind; }
    virtual void mirror(int plane) = 0;
    // Stores the mode and recomputes displayFlags from it.
    virtual void setDisplayMode(int32_t mode);
    virtual ~CEntityBase();
    virtual float getPickedFaceArea() const { return 0.0f; }
    virtual int32_t findShapeFeature(const Float3& direction, Float3& point, int32_t& index) const;
    // The properties dialog belongs to the shell; the model has none to open.
    virtual int openPropertiesDialog() { return 0; }
    virtual void setBounds(const Float3& min, const Float3& max);
    // Reads the base record of the new layout (the file comment).
    virtual long long load(ZIF_FILE* f, float version, const ReadProgress& progress);
    // Writes the base record; sets 0x800000 in displayFlags. 1, or 0 when the stream failed.
    virtual int saveBase(ZIF_FILE* f);
    virtual void writeSummaryItems(CTextXML* item);

    int32_t displayFlags = 3;
    Float3 boxMax;
    Float3 boxMin;
    TMatrix transform;
    int32_t modified = 0;
    int32_t type = ENTITY_NOTYPE;
    int32_t part = PART_NONE;
    int32_t meshGenerated = 0;
    float volume = 0.0f;
    CMaterialInfo material;
    int32_t displayMode = 1;
    float opacity = 100.0f;
    int32_t stamp = 0;
    int32_t id = -1;
    std::string name;
    int32_t visible = 1;
    uint32_t color = 0;
    COriginFrame origin;
    int32_t entityKind = kEntityKindPlain;
    int32_t mergeNumber = 0;

protected:
    // Applies a flags field read from a file: without 0x800000 it holds a display mode.
    void applyFlagsField(int32_t value);
};

struct BoxCorner {
    Float3 p;
    int32_t corner = 0;
};
static_assert(sizeof(BoxCorner) == 16);

class CEntity : public CEntityBase {
public:
    CEntity();
    ~CEntity() override;

    int32_t getEntityKind() const override { return kEntityKindPlain; }
    // Mirrors every shape about plane 0 (YZ), 1 (XZ) or 2 (XY); sets `modified`.
    void mirror(int plane) override;
    // Picked area over the number of connected picked regions (1 when there are none): the
    // section area of a channel entity.
    float getPickedFaceArea() const override;
    // The only shape's nearest feature; 0 unless the entity has exactly one shape.
    int32_t findShapeFeature(const Float3& direction, Float3& point, int32_t& index) const override;
    void setBounds(const Float3& min, const Float3& max) override;
    // The whole record: new layout above version 1.009, else the old layout.
    long long load(ZIF_FILE* f, float version, const ReadProgress& progress) override;
    void writeSummaryItems(CTextXML* item) override;

    virtual int getTabCount() const { return 2; }
    int getPropertyTabCount() const { return getTabCount(); }
    // The entity's property dialog (its tabs 0 .. getPropertyTabCount() - 1 under the title
    // "<name>'s Properties"), run modally: its result. The dialogs belong to the program, which
    // installs them in propertyTabsRunner; without it (no windows) 0, as a cancelled dialog.
    int showPropertyTabs() { return propertyTabsRunner ? propertyTabsRunner(*this) : 0; }
    static inline int (*propertyTabsRunner)(CEntity& entity) = nullptr;
    // `transform` becomes the identity and is copied into every shape.
    virtual void resetMatrix();
    // `transform` becomes modelView x transform and is copied into every shape.
    virtual void applyMatrix(const matrix_t& modelView);
    virtual void resetTransformation();
    // Rotates every shape by -angle about axis code 0 (X), 1 (Y) or 2 (Z) through `centre`.
    virtual void rotate(int axis, const Float3& centre, float angle);
    // Version <= 1.009 the old layout, else the new one. 1, or 0 when the stream failed.
    virtual int save(ZIF_FILE* f, float version);
    // Adds an "Entity" section under `parent` and returns it.
    virtual CTextXML* writeSummary(CElem* parent, float version);
    virtual float getArea() const { return area; }
    virtual float getVolume() const { return volume; }
    virtual void translate(const Float3& offset);

    // Sums areas and volumes of the shapes and takes their box; nothing without shapes.
    void recomputeFromShapes();
    void updateBoxCorners();
    // Takes the non-null shapes of the list, stamps them and clears meshGenerated, modified
    // and mergeNumber.
    void replaceShapes(std::vector<std::unique_ptr<CShape>> shapeList);
    // Appends a shape stamped with the entity's stamp and recomputes.
    void addShape(std::unique_ptr<CShape> shape);
    int32_t getTriangleCount() const;
    // The 528-byte mesh-file record. 1, or 0 when the stream failed.
    int writeMeshEntityRecord(ZIF_FILE* f) const;

    CInit initialCondition;
    int32_t sortPriority = 2147483647;
    int32_t creationOrder = 2147483647;
    int32_t sortIndex = 0;
    uint32_t highlightColor = 0x5AF0F7;
    int32_t selected = 0;
    int32_t highlighted = 0;
    float area = 0.0f;
    int32_t hpdcVolumeType = 0;
    Float3 oldBoxMin;
    Float3 oldBoxMax;
    std::vector<BoxCorner> boxCorners;
    std::vector<std::unique_ptr<CShape>> shapes;
    int32_t firstCornerName = 0, lastCornerName = 0, firstPointName = 0, lastPointName = 0;

protected:
    long long loadNew(ZIF_FILE* f, float version, const ReadProgress& progress);
    long long loadOld(ZIF_FILE* f, float version, const ReadProgress& progress);
    // Shape list and hpdcVolumeType of the new layout.
    int saveShapes(ZIF_FILE* f);
    // The version the running save writes: the mesh record's layout follows it.
    float saveVersion_ = kEntityVersion;
    int saveOld(ZIF_FILE* f, float version);
    void copyTransformToShapes();
};

// Induction coil: its geometry is an owned pipe. Block after the generic record: int32 block
// version 1 (ignored on reading), the pipe's record, int32 value2, int32 value3, input2,
// float32[3] vector1, int32 value1, input1, input3 (inputs as CInput blocks of version 1.02).
class CEntityCoil : public CEntity {
public:
    CEntityCoil();
    ~CEntityCoil() override;

    int32_t getEntityKind() const override { return kEntityKindCoil; }
    long long load(ZIF_FILE* f, float version, const ReadProgress& progress) override;
    // The generic record (as version 1.02) and the coil's block.
    int saveBase(ZIF_FILE* f) override;
    int save(ZIF_FILE* f, float version) override;
    void resetMatrix() override;
    void applyMatrix(const matrix_t& modelView) override;
    // Stores the axis code as a unit vector, the centre and the angle.
    void rotate(int axis, const Float3& centre, float angle) override;
    // pi (R^2 + r^2) + 2 pi (R + r) h
    float getArea() const override;
    // (R^2 - r^2) h pi
    float getVolume() const override;
    void translate(const Float3& offset) override;

    std::unique_ptr<CSHPipe> pipe;
    int32_t value1 = 0;
    Float3 axis;
    float rotationValue = 0.0f;
    Float3 rotationCentre;
    float height = 0.0f;
    float outerRadius = 0.0f;
    float innerRadius = 0.0f;
    int32_t value2 = 0;
    CInput input1;
    CInput input2;
    CInput input3;
    int32_t value3 = 0;
    Float3 vector1;
};

// Induction-heated ingot. Block after the generic record: int32 value1, input2, input3,
// input4, input1 (CInput blocks of version 1.02).
class CEntityIHIngot : public CEntity {
public:
    CEntityIHIngot();
    ~CEntityIHIngot() override;

    int32_t getEntityKind() const override { return kEntityKindIngot; }
    long long load(ZIF_FILE* f, float version, const ReadProgress& progress) override;
    int saveBase(ZIF_FILE* f) override;
    int save(ZIF_FILE* f, float version) override;

    CInput input1;
    int32_t value1 = 0;
    CInput input2;
    CInput input3;
    CInput input4;
};
