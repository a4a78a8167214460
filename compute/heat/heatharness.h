// A thermal state built in code for tests and benchmarks: by default a cast block (entity 1)
// inside a mould block (entity 2) on a uniform grid with one outer layer of air (entity 0).
// The interior cast nodes are the flow cells, numbered k outer, then j, then i; they form the
// cast cell list. A test may change entityOfNode, the widths or the entity table and call
// Rebuild, which renumbers the cells and rebuilds every list.
//
// | material | ρ g/cm³ | cp cal/g/deg | k cal/cm/s/deg | TL/TS °C | L cal/g |
// |----------|---------|--------------|----------------|----------|---------|
// | air      | 0.0012  | 0.24         | 6e-5           |          |         |
// | alloy    | 2.7→2.4 | 0.23         | 0.3            | 615/555  | 95      |
// | mould    | 7.8     | 0.11→0.14    | 0.08           |          |         |
#pragma once

#include "compute/heat/heatfields.h"

#include <memory>
#include <vector>

namespace tn::compute {

PropertyTable MakeTable(std::vector<float> x, std::vector<float> y, float low = -273.0f);

class HeatHarness {
public:
    // Grid of ni × nj × nk nodes including the outer layer, cell width `h` cm; the cast
    // occupies inner nodes [c0, c1] on every axis.
    HeatHarness(int ni, int nj, int nk, float h, int c0, int c1);
    HeatHarness(const HeatHarness&) = delete;
    HeatHarness& operator=(const HeatHarness&) = delete;

    HeatModel model;

    // Renumbers the flow cells (interior nodes of material 1, then outer ones), rebuilds the cast, red/black
    // and fluid lists, the coordinates and the interface table, and binds every array.
    void Rebuild();

    // Sets every node's temperature (°C) by entity, the cast full and liquid; nothing held
    // of the far mould (farmould.h).
    void SetTemperatures(float cast, float mould, float air);
    // Rebuilds the fluid-node list from the fluid fractions.
    void RefreshFluidList();

    // Sets the interface coefficient of both orders of an entity pair.
    void SetHtc(int a, int b, float h);
    // Domain faces 1..6 with one thermal type (all Adiabatic by default after construction).
    void SetFace(int side, int type, float value = 0.0f);

    std::vector<float> dx, dy, dz, xc, yc, zc, xmesh, ymesh, zmesh;
    std::vector<int32_t> gridToCell, entityOfNode;
    std::vector<int16_t> castI, castJ, castK, fluidI, fluidJ, fluidK;
    std::vector<int32_t> redI, redJ, redK, blackI, blackJ, blackK;
    std::vector<float> temperature, capacity, enthalpy, oldTemperature, density, specificHeat, conductivity;
    std::vector<float> source, diagonal;
    std::vector<uint8_t> active, dirMask;
    std::vector<float> viscosity, solidFraction, fluidFraction, velU, velV, velW, cellTemperature, massSolid;
    std::vector<float> coefW, coefE, coefS, coefN, coefB, coefT;
    std::vector<int16_t> wetFlag, cellState;
    std::vector<float> htcX, htcY, htcZ, htcXPlus, htcYPlus, htcZPlus;
    std::vector<float> liquidusDensity;
    std::vector<PropertyTable> htc; // entity × entity, all 0 until a test sets a pair
    DomainFace faces[6];

    // Σ H·V over the interior nodes of entities other than air.
    double TotalHeat() const;
};

// The benchmarks' block: n³ nodes of 0.2 cm, the cast in the middle half and mould around it
// (interface 0.1), liquid cast at 700 °C in a 200 °C mould, enthalpy curves and properties
// set, time step 0.05 s, a fixed 20 iterations.
std::unique_ptr<HeatHarness> BenchBlock(int n);

} // namespace tn::compute
