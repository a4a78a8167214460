// The property module's curves into a material record, as the pre-processor takes them when
// the user applies them in the module's graph window (and as makedemo's --alloy-table does).
//
//   data type                                    property index of the record
//   10 to 13 thermal conductivity                2 Thermal Conductivity
//   15 density of the alloy                      0 Density
//   23 specific heat per mass                    1 Specific Heat
//   30 solidus temperature                       4 Solidus Temperature
//   31 liquidus temperature                      3 Liquidus Temperature
//   32 latent heat                               5 Latent Heat
//   34 volume change of solidification shrinkage 8 Solidification Shrinkage
//   35 dynamic viscosity                         6 Dynamic Viscosity
//   every other type                             -1 (not taken)
//
// Only chosen curves (`selected`) with points count; a single-value property (3, 4, 5, 8, 9) takes only a
// curve of one point, and a temperature (liquidus, solidus) stores the point's x as its value.
// The first chosen conductivity wins; a later one is named in `dropped`.
//
// Before anything is applied, every curve that would be is checked (common/units/
// materialcheck.h), and so is the freezing range the record would then have: one unsound
// curve refuses the whole application, the record unchanged and `refusal` naming the
// material, the curve and the point.
#pragma once

#include <string>
#include <vector>

class CMaterialInfo;
class CMatPropData;

namespace tn::setup {

int ModuleCurveProperty(int dataType);

struct ModuleCurvesApplied {
    std::vector<int> properties;      // the property indexes replaced, in order
    std::vector<std::string> dropped; // the names of chosen conductivities passed over
    std::string refusal;              // non-empty: nothing was applied, and why
};

ModuleCurvesApplied ApplyModuleCurves(CMaterialInfo& material, const std::vector<CMatPropData>& curves);

// The same check for a whole record before it is given to entities (a material chosen from a
// database, a curve edited by hand), as the solver makes it: density, specific heat and
// conductivity of every material; for a `cast` one also its viscosity, liquidus, solidus,
// latent heat and freezing range. Empty when sound; else the first fault, naming the
// material, the curve and the point.
std::string CheckMaterialRecord(const CMaterialInfo& material, bool cast);

} // namespace tn::setup
