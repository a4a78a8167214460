// Cooling and heating channels ([CHANNEL], refined by the XML elements CHANNEL_MODEL and
// ADVANCED_CHANNEL_INFO).
//
// | field        | meaning                                                               |
// |--------------|-----------------------------------------------------------------------|
// | Entity       | the channel entity (the key the XML elements use)                     |
// | Control      | 0 time, 1 filling ratio, 2 solidification ratio, 3 thermocouple       |
// | Stages       | n; stage w lasts from Bound[w−1] to Bound[w] (Bound[0] −1e−10, Bound[n+1] 1e10) |
// | Kind         | per stage: 0 HTC from the medium's flow, 1 flux from the flow, 3 constant HTC, 4 HTC table along the channel |
// | Htc, Flux    | cal/(cm²·s·K), cal/(cm²·s)                                            |
// | FlowRate     | cm³/s; temperatures °C; Reynolds number of the flow                   |
// | StageTables  | per stage 1..n: the kind-4 table (dependency 1, 2, 6 position in cm, −1) |
#pragma once

#include "compute/input/propertytable.h"

#include <cstdint>
#include <vector>

namespace tn::compute {

struct ChannelRecord {
    int32_t Entity = 0;
    int32_t Control = 0;
    int32_t Stages = 0;
    float DiameterMm = 0.0f, LengthMm = 0.0f; // as read, for the echo and the XML stages
    std::vector<int32_t> Active;              // n + 2
    int32_t SensorCell[3] = {};               // thermocouple cell, as read: 0-based, padded grid
    std::vector<int32_t> Kind;                // n + 1
    std::vector<float> Bound, Htc, Flux, MeanTemperature, OutletTemperature, InletTemperature, FlowRate,
        Reynolds;                             // n + 2
    std::vector<float> Direction[3];          // n + 1
    // n + 1, for the heat solver. A distance-table stage (kind 4, dependency 6) holds its
    // reference end here: [0..2] the coordinates (cm), [3..5] the grid indices; the solver
    // set-up places it on the channel's node box and the piston motion moves it.
    std::vector<float> Work[6];
    std::vector<PropertyTable> StageTables;   // n + 1
};

struct ChannelSettings {
    int32_t ChannelCount = 0;
    int32_t DefaultKind = 0;
    std::vector<ChannelRecord> Channels; // 1..N
};

}  // namespace tn::compute
