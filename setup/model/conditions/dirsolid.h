// CDirSolidCond: directional solidification. A casting is withdrawn from a heating zone (or
// the zone moves along it) in one axis direction; withdrawal velocity, heater temperature and
// heat-transfer coefficient are each a constant or a table, and a list of entities act as
// heaters. Not a keyed condition: the set-up data holds it as a member. It lives only in the
// condition XML and the set-up XML companion.
//
// Element DIRECTIONAL_SOLIDIFICATION:
//   | attribute / child | condition XML                        | set-up XML                  |
//   | ENABLE            | "TRUE"/"FALSE"                        | same                        |
//   | DIRECTION         | 0 -x, 1 +x, 2 -y, 3 +y, 4 -z, 5 +z     | code + 1 (1 to 6)           |
//   | MOVEMODE          | 0 by velocity, 1 by position          | not written                 |
//   | PROPERTY x3       | velocity, temperature, HTC; with      | a copy; a constant property |
//   |                   | CONST ("TRUE"/"FALSE") and VALUE      | written as its one value    |
//   | HEATING_ENTITY    | a TABLE of TYPE LIST with the ids      | same                        |
//
//   <DIRECTIONAL_SOLIDIFICATION ENABLE="TRUE" DIRECTION="5" MOVEMODE="0">
//       <PROPERTY ID="1" NAME="VELOCITY" VALUE="0.002" CONST="TRUE"/>
//       ...
//       <HEATING_ENTITY><TABLE TYPE="LIST">...</TABLE></HEATING_ENTITY>
//   </DIRECTIONAL_SOLIDIFICATION>
//
// Reading takes ENABLE, DIRECTION (as stored, no minus one) and MOVEMODE when present; a
// PROPERTY child replaces the property of the same name with its VALUE and CONST; other names
// are ignored.
#pragma once

#include "setup/model/values/property.h"

#include <vector>

class CElem;

class CDirSolidCond {
public:
    static constexpr const char* kElement = "DIRECTIONAL_SOLIDIFICATION";

    CDirSolidCond();
    CDirSolidCond(const CDirSolidCond&) = default;
    CDirSolidCond& operator=(const CDirSolidCond&) = default;
    virtual ~CDirSolidCond();

    bool velocityConstant = true;
    bool temperatureConstant = true;
    bool htcConstant = true;
    float velocityValue = 0.0f;
    float temperatureValue = 0.0f;
    float htcValue = 0.0f;
    bool enable = false;
    int32_t direction = 0; // 0 "-x" ... 5 "+z"
    int32_t moveMode = 0;  // 0 "By Velocity", 1 "By Position"
    CProperty velocity;    // "VELOCITY", ID 1
    CProperty temperature; // "TEMPERATURE", ID 2
    CProperty htc;         // "HEAT_TRANSFER_COEFFICIENT", ID 3
    std::vector<int> heatingEntities;

    // forSetup 0: condition XML (a property without values first gets its constant as its
    // one value, kept in the condition); 1: set-up XML companion. 0 without a parent.
    int writeXml(CElem* parent, int forSetup);
    // 0 for another element name, else 1.
    int readXml(const CElem* elem);
};
