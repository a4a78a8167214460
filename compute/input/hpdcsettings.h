// Outlets, the shot plunger and biscuit gravity ([OUTLET], [PLUNGER], [HPDC_BISCUIT_GRAVITY]).
//
// | record  | field        | meaning                                                         |
// |---------|--------------|-----------------------------------------------------------------|
// | Outlet  | Extent[1..5] | face direction 1..6, then the rectangle as for gates            |
// |         | Type         | 0 continuous outflow, 1 open to the air, 2 pressure by table    |
// |         | Pressure     | type 2: by time (0), filling (1), solidification (2) or stroke in cm (6) |
// | Plunger | Setting      | 0 none; > 0 a plunger                                           |
// |         | Mode         | 1 sleeve filled up initially, 2 working with an inner gate      |
// |         | MaxStroke    | cm (mm in the file); Speed table cm/s                           |
// |         | Azimuth, Inclination | radians of the shot direction                           |
// |         | FillRate     | shot weight / melt density / sleeve volume                      |
#pragma once

#include "compute/input/propertytable.h"

#include <cstdint>
#include <vector>

namespace tn::compute {

struct OutletRecord {
    int32_t Extent[6] = {}; // [1..5]
    int32_t Type = 0;
    PropertyTable Pressure; // type 2 and above only
};

struct PlungerSettings {
    int32_t Setting = 0;
    int32_t Mode = 0;
    int32_t PistonEntity = 0;
    float MaxStroke = 0.0f;
    float FillingWeight = 0.0f; // g
    float HoldingTime = 0.0f;
    float MeltTemperature = 0.0f;
    int32_t SleeveEntity = 0;
    float Azimuth = 0.0f, Inclination = 0.0f;
    float Direction[3] = {}; // the shot direction as read (the set-up's axis test uses it)
    PropertyTable Speed;
    float SleeveVolume = 0.0f;
    float FillRate = 0.0f;
};

struct HpdcSettings {
    int32_t OutletCount = 0;
    std::vector<OutletRecord> Outlets; // 1..N
    std::vector<float> OutflowState;   // N + 1
    PlungerSettings Plunger;
    int32_t BiscuitFlag = 0;
    float BiscuitValue = 0.0f;
    int32_t BiscuitState = 0;
};

}  // namespace tn::compute
