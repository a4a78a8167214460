// A thermal state built in code for tests and benchmarks: a cast block (entity 1) inside a
// mould block (entity 2) on a uniform grid with one outer layer of air (entity 0). The cast
// nodes are the flow cells, numbered k outer, then j, then i; they form the cast cell list.
//
// | material | ρ g/cm³ | cp cal/g/deg | k cal/cm/s/deg | TL/TS °C | L cal/g |
// |----------|---------|--------------|----------------|----------|---------|
// | air      | 0.0012  | 0.24         | 6e-5           |          |         |
// | alloy    | 2.7→2.4 | 0.23         | 0.3            | 615/555  | 95      |
// | mould    | 7.8     | 0.12         | 0.08           |          |         |
#pragma once

#include "compute/heat/heatfields.h"

#include <vector>

namespace tn::compute {

PropertyTable MakeTable(std::vector<float> x, std::vector<float> y, float low = -273.0f);

class HeatHarness {
public:
    // Grid of ni × nj × nk nodes including the outer layer, cell width `h` cm; the cast
    // occupies inner nodes [c0, c1] on every axis.
    HeatHarness(int ni, int nj, int nk, float h, int c0, int c1);

    HeatModel model;

    // Sets every node's temperature (°C) by entity, the cast full and liquid.
    void SetTemperatures(float cast, float mould, float air);

    std::vector<float> dx, dy, dz;
    std::vector<int32_t> gridToCell, entityOfNode, castI, castJ, castK;
    std::vector<float> temperature, capacity, enthalpy, density, specificHeat, conductivity;
    std::vector<float> viscosity, solidFraction, fluidFraction, velU, velV, velW;
    std::vector<int16_t> wetFlag;
    std::vector<float> htcX, htcY, htcZ, htcXPlus, htcYPlus, htcZPlus;
    std::vector<PropertyTable> htc; // entity × entity, all 0 until a test sets a pair
    // Sets the interface coefficient of both orders of an entity pair.
    void SetHtc(int a, int b, float h);

private:
    void Bind();
};

}  // namespace tn::compute
