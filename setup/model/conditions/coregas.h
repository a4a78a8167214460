// CCoreGas: gas released by sand cores as their binder decomposes, and its venting. One set of
// sand and binder properties is shared by all cores. Lives only as the CORE_GAS element,
// written identically into the condition XML and the set-up XML companion.
//
//   <CORE_GAS VERSION="1" ENABLE="1">
//       <CORE UUID="4" PERMEABILITY="1.515e-06" POROSITY="0.39">
//           <BINDER WEIGHT_FRACTION="0.03" DECOMPOSITION_RATE="4.25e+10" BINDING_ENERGY="32005.363"
//                   GAS_VISCOSITY="0.00017" GAS_CONSTANT="4940000"/>
//       </CORE>
//       <VENTING ESCAPE_GAS_AT_CONTACT="1"><TABLE TYPE="LIST">...</TABLE></VENTING>
//       <OPTION ENABLE_GAS_BUBBLE_TRACKING="1" ENABLE_SOLID_SHELL_CHECK="1"
//               SOLID_SHELL_CHECK_CRITICAL_SOLID_FRACTION="0.2"/>
//       <SOLVER_CONTROL TIME_WEIGHT_FACTOR="0.1" UNDER_RELAXATION_FACTOR="0.5" IMPLICIT_METHOD="0"/>
//   </CORE_GAS>
//
// Reading: the core list is rebuilt from the CORE children that carry UUID, PERMEABILITY and
// POROSITY (each id once); a BINDER with all five attributes gives the binder values; the
// values run from the defaults, so children that give no complete set reset them. A VENTING
// child replaces the venting ids (empty without TABLE); OPTION and SOLVER_CONTROL hold fixed
// values and are not kept.
#pragma once

#include "setup/model/conditions/condition.h"

#include <vector>

class CElem;

class CCoreGas : public CCondition {
public:
    static constexpr const char* kKey = "CORE_GAS";
    static constexpr const char* kElement = "CORE_GAS";

    CCoreGas() : CCondition(kKey) {}
    CCoreGas(const CCoreGas&) = default;
    CCoreGas& operator=(const CCoreGas&) = default;

    int32_t enable = 0;
    float permeability = 1.515e-6f;
    float porosity = 0.39f;
    float gasViscosity = 1.7e-4f;
    float gasConstant = 4.94e6f;
    float weightFraction = 0.03f;
    float decompositionRate = 4.25e10f;
    float bindingEnergy = 32005.363f;
    std::vector<int> ventingEntities; // each id once
    std::vector<int> coreEntities;    // each id once

    void clearVentingEntities() { ventingEntities.clear(); }
    void clearCoreEntities() { coreEntities.clear(); }

    int writeXml(CElem* parent) const;
    int readXml(const CElem* elem);
};
