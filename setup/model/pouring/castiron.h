// CCastIron (key "CAST_IRON"): the cast-iron solidification model with the alloy composition,
// inoculation and microstructure constants and two solver time-weight factors. The values
// live in a named-value pool so the dialog and the XML code address them by name. Only in
// the condition XML and the set-up XML companion; no set-up section, project record or
// summary.
//
// | group          | pool names (float), default                                               |
// | composition    | C 3.3, SI 2.0, MN 0.8, P 0.01, MG 0.042, CU 0.5, CR 0.3, MO 0, SN 0        |
// | microstructure | D0 1.33, K1 0.011, EUTECTIC_UNDER_COOLING 2.5, O_S 70, NR 1                |
// | solver control | TIME_WEIGHT_FACTOR1 2, TIME_WEIGHT_FACTOR2 20                              |
//
//   <CAST_IRON VERSION="1" ENABLE="0">
//       <COMPOSITION C="3.3" SI="2" MN="0.8" P="0.01" MG="0.042" CU="0.5" CR="0.3" MO="0" SN="0"/>
//       <MICROSTRUCTURE EUTECTIC_UNDER_COOLING="2.5" O_S="70" NR="1" D0="1.33" K1="0.011"/>
//       <SOLVER_CONTROL TIME_WEIGHT_FACTOR1="2" TIME_WEIGHT_FACTOR2="20"/>
//   </CAST_IRON>
// The set-up XML has no SN. An attribute is written only while the pool holds its name.
// Reading: ENABLE (missing reads as 0); a group's values are stored only when all of them
// are present and numeric, else the whole group stays. VERSION is not read.
#pragma once

#include "setup/model/conditions/condition.h"
#include "setup/model/fluid/namedvalue.h"

class CElem;

class CCastIron : public CCondition {
public:
    static constexpr const char* kKey = "CAST_IRON";
    static constexpr const char* kElement = "CAST_IRON";

    CCastIron();
    CCastIron(const CCastIron&) = default;
    CCastIron& operator=(const CCastIron&) = default;

    int32_t enable = 0;
    CNamedValuePool values;

    // Adds the element under `parent` for `condition` when it is a CCastIron; returns 0
    // without writing for a null parent or another class. forSetup is 0 for the condition XML
    // and 1 for the set-up XML companion (no SN there).
    static int writeXml(CElem* parent, const pre::ICondition* condition, int forSetup);
    // Reads `elem` into `condition` when it is a CCastIron and the element is CAST_IRON;
    // otherwise returns 0 and changes nothing.
    static int readXml(const CElem* elem, pre::ICondition* condition);
};
