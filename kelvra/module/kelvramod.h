// The material property module kelvramod: what its hosts (the pre-processor's material dialog
// and the materials database program's property dialog) see of it.
//
// A host loads the module library (libkelvramod.so) from its own program folder, makes one
// module object with KELVRAMOD_Create, hands it its callback interface and asks it to query:
// the module runs its composition dialog and the calculation, reads the property table into
// its curve set and, from its result window, passes the curves the user chose back through
// IKelvraModExport::ApplyProperties.
//
//   host                                   module
//   KELVRAMOD_Create(program folder)  ->   module object (null: no memory)
//   Graph_IsValid()                   ->   1 while the result window exists
//   SetExportInterface(host)
//   Query()                           ->   1: a result was read into the curve set
//   Graph_Show(host window)                result window; its apply step calls
//                                     <-   GetPropertyIndex(type) for every curve, then
//                                     <-   ApplyProperties(all curves, chosen ones marked)
//   KELVRAMOD_Release(module)              after the host's window is gone
//
// Texts are UTF-8; the program folder ends with '/'. Curves hold temperatures in degrees
// Celsius (x) and values in the unit of their data type (y, see KELVRAMOD_DataTypeToString).
// No exception leaves the module.
#pragma once

#include <vector>

class QWidget;

#define KELVRAMOD_API __attribute__((visibility("default")))

// What the x and y values of a curve are. Types 1 to 3 are temperature axes, 4 to 29 curves
// of a property table, 30 to 35 quantities the module derives (30 to 34 scalars held as a
// curve of one point).
enum KELVRAMOD_DATATYPE : int {
    TDT_NULL = -1,
    TDT_UNKNOWN = 0,
    TDT_T_K = 1,           // "T(K)"
    TDT_T_C = 2,           // "T(C)"
    TDT_T_F = 3,           // "T(F)"
    TDT_WT_LIQUID = 4,     // "WT-LIQUID", fraction liquid (weight)
    TDT_PR_TOTAL = 5,      // "PR-TOTAL", Poisson's ratio
    TDT_YM_TOTAL = 6,      // "YM-TOTAL", Young's modulus (GPa)
    TDT_YM_SPHEROIDAL = 7, // "YM-SPHEROIDAL"
    TDT_YM_LAMELLAR = 8,   // "YM-LAMELLAR"
    TDT_YM_COMPACTED = 9,  // "YM-COMPACTED"
    TDT_TC_TOTAL = 10,     // "TC-TOTAL", thermal conductivity (W/(m*K))
    TDT_TC_SPHEROIDAL = 11,
    TDT_TC_LAMELLAR = 12,
    TDT_TC_COMPACTED = 13,
    TDT_D_LIQUID = 14,  // "D-LIQUID", density of the liquid (g/(cm)^3)
    TDT_D_TOTAL = 15,   // "D-TOTAL", density of the alloy (kg/m^3)
    TDT_MV_LIQUID = 16, // "MV-LIQUID", molar volume (cm^3)
    TDT_MV_TOTAL = 17,
    TDT_VISC_LIQUID = 18,       // "VISC-LIQUID" (mPa s)
    TDT_VISC_TOTAL = 19,        // "VISC-TOTAL" (kg/m*s)
    TDT_H_AT = 20,              // "H-AT", enthalpy (J/(g mole))
    TDT_H_WT = 21,              // "H-WT" (J/g)
    TDT_CP_AT = 22,             // "CP-AT", specific heat (J/(g K mole))
    TDT_CP_WT = 23,             // "CP-WT" (J/(kg*K))
    TDT_LH_WT = 24,             // "LH-WT", latent heat (J/kg)
    TDT_LH_AT = 25,             // "LH-AT" (J/(g mole))
    TDT_AT_LIQUID = 26,         // "AT-LIQUID", fraction liquid (atomic)
    TDT_VOL_LIQUID = 27,        // "VOL-LIQUID", fraction liquid (volume)
    TDT_BM_TOTAL = 28,          // "BM-TOTAL", bulk modulus (GPa)
    TDT_SM_TOTAL = 29,          // "SM-TOTAL", shear modulus (GPa)
    TDT_SOLIDUS = 30,           // "Solidus Temperature" (C), one point
    TDT_LIQUIDUS = 31,          // "Liquidus Temperature" (C), one point
    TDT_LATENT_HEAT = 32,       // "Latent Heat" (J/Kg), one point
    TDT_VOLUME_CHANGE = 33,     // "Volume Change" (%), one point
    TDT_SHRINKAGE = 34,         // "Volume Change of Solidification Shrinkage" (%), one point
    TDT_DYNAMIC_VISCOSITY = 35, // "Dynamic viscosity" (kg/m*s)
    TDT_END = 36,
};

// One point of a curve: x in degrees Celsius once the module has read it, y in the unit of
// the curve's data type.
struct CurvePoint {
    float x;
    float y;
};

// One curve of the module's result.
class KELVRAMOD_API CMatPropData {
public:
    CMatPropData();
    CMatPropData(const CMatPropData& other);
    CMatPropData& operator=(const CMatPropData& other);
    virtual ~CMatPropData();

    int selected;                   // nonzero: the user chose the curve in the apply step
    int xType;                      // the type of x (a temperature axis); TDT_NULL at first
    int yType;                      // the type of y, by which hosts look the curve up
    char name[260];                 // the curve's caption (UTF-8, terminated)
    std::vector<CurvePoint> points; // ascending x
};

// The curves of one result, in the order the reader made them.
class KELVRAMOD_API CMatProps {
public:
    CMatProps();
    CMatProps(const CMatProps& other);
    CMatProps& operator=(const CMatProps& other);
    virtual ~CMatProps();

    std::vector<CMatPropData> curves;
};

// The host's side, implemented by the host and owned by it (the module never deletes it).
class IKelvraModExport {
public:
    // The whole curve vector after the apply step; exactly the chosen curves have `selected`
    // set. The vector stays the module's: the host copies what it keeps during the call.
    virtual void ApplyProperties(std::vector<CMatPropData>& curves) = 0;
    // The host's own property index for curves of `type`; -1 when the host has no such
    // property (only -1 means "not supported").
    virtual int GetPropertyIndex(KELVRAMOD_DATATYPE type) = 0;

protected:
    ~IKelvraModExport() = default;
};

// The module object; itself the curve set of its last result.
class KELVRAMOD_API CKelvraMod : public CMatProps {
public:
    virtual IKelvraModExport* GetExportInterface() const = 0;
    virtual void SetExportInterface(IKelvraModExport* host) = 0;
    // 1 when the user confirmed the composition dialog and the result was read; 0 when
    // cancelled or failed (the module has shown why).
    virtual int Query() = 0;
    // 1 while the process's one result window exists.
    virtual int Graph_IsValid() = 0;
    // Closes the result window; 1.
    virtual int Graph_Hide() = 0;
    // Shows the result window over `owner` (brought to the front when it is open); 1.
    virtual int Graph_Show(QWidget* owner) = 0;

protected:
    CKelvraMod();
    CKelvraMod(const CKelvraMod& other);
    CKelvraMod& operator=(const CKelvraMod& other);
    virtual ~CKelvraMod();
};

extern "C" {
// A new module working with the host program's folder (ending with '/'); null when memory
// runs out. The object goes back through KELVRAMOD_Release.
KELVRAMOD_API CKelvraMod* KELVRAMOD_Create(const char* programFolder);
// Destroys a module made by KELVRAMOD_Create; null is ignored. Neither a work folder nor the
// result window is touched: the host releases the module after its own window is gone.
KELVRAMOD_API void KELVRAMOD_Release(CKelvraMod* module);
}

// The type whose tag (or table caption) begins `text` (case-sensitive); TDT_UNKNOWN when none.
KELVRAMOD_API KELVRAMOD_DATATYPE KELVRAMOD_TagToDataType(const char* text);
// The display name of a type ("Liquidus Temperature"); empty for TDT_NULL, TDT_END and
// values outside the table.
KELVRAMOD_API const char* KELVRAMOD_DataTypeToString(KELVRAMOD_DATATYPE type);
// The tag of a type ("TC-TOTAL"); empty for the derived types 30 to 35.
KELVRAMOD_API const char* KELVRAMOD_DataTypeToTag(KELVRAMOD_DATATYPE type);

// The names a host looks the entry points up by (dlsym).
inline constexpr const char* kKelvraModLibrary = "libkelvramod.so";
inline constexpr const char* kKelvraModCreate = "KELVRAMOD_Create";
inline constexpr const char* kKelvraModRelease = "KELVRAMOD_Release";
using KelvraModCreateFn = CKelvraMod* (*)(const char* programFolder);
using KelvraModReleaseFn = void (*)(CKelvraMod* module);
