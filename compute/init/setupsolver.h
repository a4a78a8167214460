// The last preparation of a run loop before its first step (the filling-only loop skips it):
// everything that depends on the initial fields and the conditions together — initial solute
// concentrations, the gravity-ordered sweep, MT-SK nucleation constants, the shrinkage
// geometry and first shrinkage region, the solid-fraction model constants, the initial heat
// state, the cell-event files, per-entity densities for feeding flow, exothermic sleeve cell
// lists, cooling-channel segment starts, the directional-solidification heater and the
// air-in-cast presets of the current cycle. Runs on the solver thread, without a parallel
// region, once per run loop and again at the start of every casting cycle.
#pragma once

#include "compute/input/inputstate.h"

#include <cstdint>
#include <vector>

namespace tn::compute {

// The sweep of the transport along gravity: axis 1 x, 2 y, 3 z; sizes and strides of the two
// in-plane axes and of the sweep axis; the sweep runs Start, Start + Step, .. End.
struct SweepDescription {
    int32_t SweepAxis = 3;
    int32_t SweepSize1 = 0, SweepSize2 = 0, SweepSize3 = 0;
    int32_t SweepStride1 = 0, SweepStride2 = 0, SweepStride3 = 0;
    int32_t SweepPlaneSize = 0;
    int32_t SweepStart = 0, SweepEnd = 0, SweepStep = -1;
};

// Chooses the sweep from gravity on a grid of imax·jmax·kmax nodes. The first non-zero
// component of x and y wins; with neither, or a zero sum, the sweep runs along z.
SweepDescription MakeSweepDescription(const float gravity[3], int32_t imax, int32_t jmax, int32_t kmax);

struct SolverSetupState {
    SweepDescription Sweep;

    float MtskConstantA = 0.0f, MtskConstantB = 0.0f, MtskConstantC = 0.0f;
    float MtskNucleiOffset = 0.0f;
    int32_t MtskModelOn = 0, ShrinkageModelOn = 0;

    float AdvSolidFractionLiquidus = 0.0f, AdvSolidFractionSolidus = 0.0f;
    float AdvSolidFractionEutecticFs = 0.0f;
    std::vector<float> AdvSolidFractionCurveFs, AdvSolidFractionCurveT; // 0..count+1 (graph model)

    float CriticalSolidFraction = 0.0f;

    std::vector<float> EntityDensity, EntityDensitySolid; // 0..EntityCount, feeding flow

    int32_t ShrinkRegionCount = 0, ShrinkRegionNext = 0;
    float ShrinkRegionScale = 0.0f;
    float ShrinkMaterialWord = 0.0f; // the cast material's shrinkage volume

    // Exothermic sleeves: per entity 0..EntityCount its node list (entries 1..count, entry 0
    // spare) and the first exotherm record on it; per record 1..ExothermCount its cell states.
    std::vector<std::vector<int32_t>> ExothermCells;
    std::vector<int32_t> ExothermLink;
    std::vector<std::vector<int32_t>> ExothermCellState;

    // Cooling channels: per entity the first channel on it (0: none).
    std::vector<int32_t> ChannelLink;

    float DirSolidStartCoord = 0.0f, DirSolidEndCoord = 0.0f;
    float DirSolidTravel = 0.0f, DirSolidBound = 0.0f;
    std::vector<uint8_t> DirSolidNodeFlag; // 0..NGRID

    int32_t AirInCastOn = 0, AirInCastCalculate = 0;
};
extern SolverSetupState SolverSetup;

// The steps SetupSolver calls that other areas of the solver provide. An unfilled one ends
// the run with "<name> is not available in this build.".
struct SetupSolverSteps {
    void (*InitialHeatState)() = nullptr; // initial solid fraction and heat capacity
    void (*InitCellEventFiles)() = nullptr;
};
extern SetupSolverSteps SetupSolverHooks;

// Runs the set-up on the field store and the run's input (whose directional-solidification
// velocity table and cycle presets it adjusts, and whose channel records receive their
// segment starts). Throws RunFault for an entity or record that does not fit the model.
//
// Channel segments of kind 4 with a distance table (point count not 1, dependency 6) get:
// Direction[0..2][m] normalised, Work[0..2][m] the start coordinate (cm) and Work[3..5][m] the
// start grid index on x, y, z.
void SetupSolver(InputState& state);

}  // namespace tn::compute
