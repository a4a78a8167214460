// CChlMedia: the medium that flows through a cooling channel while one of its switches is on,
// and CChlProperty: one temperature-dependent property of a user-defined fluid.
//
// Medium types (the order of the media dialog's type list):
//   | type | label            | data used                 | database material id |
//   |  -1  | (none)           | nothing                   | -                    |
//   |   0  | "Water"          | shared database record    | 26                   |
//   |   1  | "Oil"            | shared database record    | 27                   |
//   |   2  | "Air"            | shared database record    | 195                  |
//   |   3  | "User-Defined"   | the four properties       | -                    |
//   |   4  | "Constant HTC"   | constantHtc, W/(m^2 K)    | -                    |
//   |   5  | "Variable HTC"   | direction, htcTable       | -                    |
//
// The predefined materials (types 0 to 2) are one shared CMaterialInfo per type, made and
// loaded on first use (from the materials database with CMaterialInfo::MIAI_GetConnection, or
// through a loader installed with SetChlMediaMaterialLoader) and kept for the program's run;
// a medium only holds a weak reference to it. When the load fails the shared record stays
// unassigned, the failure goes to the debug output and the load is tried again at the next
// use; a medium of that type reports failure when written rather than write empty tables.
//
// Element CHL_MEDIA (child of CHL_SWITCH); attributes and children by type:
//   <CHL_MEDIA TYPE="3">                       <- -1..2: nothing more written by the medium,
//       <CHL_PROPERTY NAME="DENSITY" CONST="1" VALUE="998.2"/>   but 0..2 write the shared
//       <CHL_PROPERTY NAME="SPECIFIC_HEAT" CONST="0">            record's four curves
//           <TABLE TYPE="XY_PAIR">...</TABLE>
//       </CHL_PROPERTY> ... THERMAL_CONDUCTIVITY, DYNAMIC_VISCOSITY
//   </CHL_MEDIA>
//   <CHL_MEDIA TYPE="4" CONST_HTC="25122.002"/>
//   <CHL_MEDIA TYPE="5" DIRECTION="0 0 -1"><TABLE TYPE="XY_PAIR">...</TABLE></CHL_MEDIA>
//
// Reading: the element name is compared case-blind; TYPE is required. Type 3 needs all four
// properties (CHL_PROPERTY children, named exactly; a later one of an index replaces an
// earlier one), type 4 CONST_HTC, type 5 DIRECTION and a TABLE child (direction components
// that do not parse read 0). Any other type, or a missing item, gives 0 and leaves the medium
// as it was.
//
// Element CHL_PROPERTY: NAME (DENSITY, SPECIFIC_HEAT, THERMAL_CONDUCTIVITY, DYNAMIC_VISCOSITY;
// read case-blind), CONST (1 constant), then VALUE for a constant or a TABLE child of
// (temperature in C, value) pairs.
#pragma once

#include "common/math/vecmath.h"
#include "platform/base/variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CElem;
class CMaterialInfo;

// Property indices of the material record that a channel fluid uses.
enum ChlPropertyIndex : int32_t {
    CHL_PROP_NONE = -1,
    CHL_PROP_DENSITY = 0,
    CHL_PROP_SPECIFIC_HEAT = 1,
    CHL_PROP_CONDUCTIVITY = 2,
    CHL_PROP_VISCOSITY = 6,
};

// "DENSITY" etc. (case-blind) to the index; every other name is -1.
int32_t ChlPropertyNameToIndex(std::string_view name);
// The name of an index; an empty text for every other index.
std::string ChlPropertyIndexToName(int32_t index);

// Reads up to three floats, separated by white space, from the value's text (a non-text
// value is converted to text first), as "%f%f%f" scans: reading stops at the first text that
// is not a number, and the components from there on keep what they held. Always true.
bool VariantGetVector3(const tn::Variant& value, float out[3]);

class CChlProperty {
public:
    CChlProperty() = default;
    virtual ~CChlProperty();
    CChlProperty(const CChlProperty&) = default;
    CChlProperty& operator=(const CChlProperty&) = default;

    // Appends a CHL_PROPERTY element under `parent`. 1, or 0 for a null parent.
    virtual int writeXml(CElem* parent) const;
    // 1 when the element is a complete CHL_PROPERTY; 0 (property unchanged) otherwise.
    virtual int readXml(const CElem* elem);
    // Takes curve `index` of the record: a curve of exactly one point becomes the constant of
    // its y, any other curve (an empty one too) the table of its points. 1; 0 and nothing
    // changed for an index that is not a curve of the record.
    virtual int loadFromMaterial(const CMaterialInfo& material, int32_t index);

    int32_t propertyIndex = CHL_PROP_NONE;
    int32_t isConstant = 1;
    float value = 0.0f;
    std::vector<Float2> table; // (temperature C, value)
};

// Loads database material `id` into `out` with `column` naming the name column to show; false
// when it could not be loaded. The same shape as the set-up data's material loader.
using ChlMaterialLoader = std::function<bool(CMaterialInfo& out, int32_t id, std::string_view column)>;

// Installs a loader the shared predefined records are filled with in place of the materials
// database (tests, a shell with a database of its own); null goes back to the database.
void SetChlMediaMaterialLoader(ChlMaterialLoader loader);
// Drops the shared predefined records, so that the next use makes and loads them again;
// media that referred to them lose the reference (writing makes the record again). For tests
// and for a shell that switches to another materials database.
void ResetChlMediaMaterials();
// The shared record of a predefined type (0 water, 1 oil, 2 air), made on first use and
// loaded then, or at a later use while it is still unassigned; null for every other type.
std::shared_ptr<CMaterialInfo> GetChlMediaMaterial(int32_t type);

class CChlMedia {
public:
    static constexpr int32_t kTypeNone = -1;
    static constexpr int32_t kTypeWater = 0;
    static constexpr int32_t kTypeOil = 1;
    static constexpr int32_t kTypeAir = 2;
    static constexpr int32_t kTypeUserDefined = 3;
    static constexpr int32_t kTypeConstantHtc = 4;
    static constexpr int32_t kTypeVariableHtc = 5;
    // The database ids of water, oil and air.
    static constexpr int32_t kMaterialIds[3] = {26, 27, 195};

    // Water, with the four properties taken from the water record when it can be reached.
    CChlMedia();
    virtual ~CChlMedia();
    CChlMedia(const CChlMedia&) = default;
    CChlMedia& operator=(const CChlMedia&) = default;

    // Appends a CHL_MEDIA element under `parent`. 1; 0 for a null parent, and for a
    // predefined type whose database record cannot be had (the element then holds TYPE only,
    // never empty tables).
    virtual int writeXml(CElem* parent) const;
    // 1 when the element was taken; 0 and the medium unchanged otherwise (see the header).
    virtual int readXml(const CElem* elem);

    // Types 0 to 2 refer to the shared record of that type; every other type drops the
    // reference. Then sets `type`; the fluid properties and HTC data are kept.
    void setType(int32_t newType);
    // Copies everything, the reference to the shared record included.
    CChlMedia& assign(const CChlMedia& other);
    // The shared record this medium refers to, or null.
    std::shared_ptr<CMaterialInfo> material() const { return databaseMaterial.lock(); }

    // The dialogs' label of a type ("Water" ...); with `withPrefix` the predefined types read
    // "Predefined Material: Water". Empty for -1 and unknown types.
    static std::string getTypeLabel(int32_t type, bool withPrefix);

    CChlProperty density;
    CChlProperty specificHeat;
    CChlProperty conductivity;
    CChlProperty viscosity;
    float constantHtc = 25122.002f; // W/(m^2 K)
    float direction[3] = {0.0f, 0.0f, -1.0f};
    std::vector<Float2> htcTable; // (position along direction, as entered; W/(m^2 K))
    int32_t type = kTypeWater;
    std::weak_ptr<CMaterialInfo> databaseMaterial;
};
