// Heat capacity, heat content and solid fraction of every node before the first step, from
// the initial temperatures; mushy cast nodes are brought to the solid-fraction model by a
// short fixed-point iteration (at most 100 passes, |C - C'| < 1e-6).
#pragma once

#include "compute/input/inputstate.h"

#include <vector>

namespace tn::compute {

// The heat-capacity curve of one entity (points 1..n, absolute temperatures).
struct HeatCapacityCurve {
    std::vector<float> Temps, Cm; // index 1..n
    int Constant = 0;             // 1: the cast alloy uses its liquid/solid constants
    int ExtraA = 0, ExtraB = 0;
};

// The cast alloy's values of the heat set-up (temperatures on the stored scale).
struct CastHeatValues {
    float LiquidusTemperature = 0, SolidusTemperature = 0;
    float LiquidHeatCapacity = 0, SolidHeatCapacity = 0;
    float SolidusHeatContent = 0, LiquidusHeatContent = 0;
    float CastDensity = 0, CastSpecificHeat = 0; // at the initial melt temperature
    int Model = 0; // 0 linear, 1 Scheil, 2 lever rule, 3 graph
    float Melting = 0, Eutectic = 0, Partition = 0, Liquidus = 0, Solidus = 0, EutecticFs = 1;
    std::vector<float> CurveFs, CurveT; // model 3, index 1..n
};

// Value of a curve at `key` by bisection and linear interpolation (1e-10 added to the key
// interval); a one-point curve gives its value.
float CurveValue(const std::vector<float>& keys, const std::vector<float>& values, int n, float key);

// Pass 1 and pass 2 over the field store; curves indexed by entity number.
void SetInitialSolidFractionAndHeatCapacity(const InputState& state, const std::vector<HeatCapacityCurve>& curves,
                                            const CastHeatValues& cast);

}  // namespace tn::compute
