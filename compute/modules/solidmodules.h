// What follows from the solid fraction once the heat solve of a step is done, and the heat
// passes of fast-flow steps:
//
//   CalShrinkage         liquid pockets below the gravity critical solid fraction; each feeds
//                        its volume deficit (solidification shrinkage + liquid contraction)
//                        from its top cells along gravity (DrainShrinkagePocket); a pocket
//                        without liquid left takes its deficit as porosity; then
//                        CalRetainedMelt and, while pockets remain, CalShrinkageVolume
//   CalRetainedMelt      volume and cooling surface of the pocket each liquid cell is in
//   CalShrinkageVolume   pockets followed from step to step: unfed shrinkage inherited by
//                        melt share when a pocket splits, written to ShrinkageVolume when it
//                        vanishes or its shrinkage reaches its melt
//   SetupSoluteBoundaries, CalSpecWS   solute transport with the lever rule
//   CalHeatWS_FastFlow(Kinetics)       Gauss-Seidel in k, j, i order on the assembled step
//
// The heat step reaches them through HeatModel::Hooks; ConnectSolidificationModules sets
// those hooks and keeps one SolidModules with them. The run binds its fields with
// SolidificationModules(model) (arrays borrowed from the field store, 1-based per flow cell
// with slot 0 belonging to no cell).
//
// | here                   | field store / input                     | unit |
// |------------------------|-----------------------------------------|------|
// | PreviousSolidFraction  | PreviousSolidFraction (cell events)     |      |
// | CellVolume             | CellVolume                              | cm³  |
// | MeanCellWidth          | MeanCellWidth                           | cm   |
// | RetainedMeltVolume/Area| RetainedMeltVolume, RetainedMeltArea    | cm³, cm² |
// | PocketLabel(Old)       | PocketLabel, PocketLabelOld             |      |
// | ShrinkageVolume        | ShrinkageVolume                         | cm³  |
// | ShrinkageRatio[e]      | entity's solidification shrinkage (÷100)|      |
// | Expansion[e]           | entity's thermal expansion table (°C)   | 1/deg|
// | CycleEntityAmbient[e]  | air temperature of the entity this cycle| °C   |
#pragma once

#include "compute/heat/heatfields.h"

#include <cstdint>
#include <vector>

namespace tn::compute {

struct SolidModules {
    // Gravity shrinkage and feeding.
    int32_t GravityShrinkageOn = 1;
    int32_t ShrinkageSubsteps = 1;
    int32_t ShrinkageMaxSubsteps = 100;
    float ShrinkageSubstepFactor = 5.0f;
    float GravityX = 0.0f, GravityY = 0.0f, GravityZ = -981.0f;
    std::vector<float> ShrinkageRatio;       // per entity
    std::vector<PropertyTable> Expansion;    // per entity; empty: no contraction
    std::vector<float> CycleEntityAmbient;   // per entity, °C; empty: the initial air temperature
    float* PreviousSolidFraction = nullptr;  // per cell
    const float* CellVolume = nullptr;       // per cell

    // Retained melt.
    float RetainedMeltCriticalFs = 0.7f;
    int32_t ParallelRegions = 1;
    const float* MeanCellWidth = nullptr; // per cell
    float* RetainedMeltVolume = nullptr;  // per cell
    float* RetainedMeltArea = nullptr;    // per cell

    // Shrinkage Volume Module: switches, labels, the result and the pocket tables (1..count;
    // they grow with the pockets found and are carried from step to step).
    int32_t ShrinkageVolumeOn = 0;
    float PocketCriticalFs = 1.0f;
    int32_t SolidificationComplete = 0;
    int32_t* PocketLabel = nullptr;    // per cell
    int32_t* PocketLabelOld = nullptr; // per cell
    float* ShrinkageVolume = nullptr;  // per cell
    int32_t PocketCount = 0, PocketCountOld = 0, LiquidCellCount = 0;
    std::vector<float> PocketShrinkage, PocketShrinkageOld, PocketMelt, PocketMeltOld, PocketDeficit,
        PocketLiquid;

    // Solutes 1..SoluteCount (index 0 unused).
    std::vector<float> PartitionCoefficient, SolidDiffusivity, LiquidDiffusivity;
    int32_t SoluteInflowTables = 0;
    std::vector<PropertyTable> SoluteInflowTable; // abscissa kind in `dependency`

    // Work data, rebuilt by every call.
    struct TopUp {
        int32_t cell;
        float volume;
    };
    struct Work {
        std::vector<TopUp> TopUps;
        std::vector<int32_t> Label, Queue, Layer;
        std::vector<uint8_t> Taken, Open;
        std::vector<float> SavedPrevious, SavedSolid, Deficit;
        std::vector<float> CoefCenter, CoefSource, CellWork;
        std::vector<int32_t> List;
        std::vector<double> Block, BlockA;
        std::vector<int32_t> Children;
        std::vector<int64_t> Pairs;
    } W;
};

// Sets the module hooks of `model` (CalShrinkage, SetupSoluteBoundaries, CalSpecWS,
// CalHeatWS_FastFlow, CalHeatWS_FastFlowKinetics) over one SolidModules kept with them.
// Calling it again keeps the existing SolidModules.
void ConnectSolidificationModules(HeatModel& model);

// The SolidModules the hooks of `model` use; null before ConnectSolidificationModules.
SolidModules* SolidificationModules(HeatModel& model);

// Sub-step count of the shrinkage stages: 1 unless sub-stepping is on and the heat step
// factor exceeds the factor one sub-step covers; then ⌊factor/sub + 1⌋, at most the maximum.
int32_t ShrinkageSubstepCount(const HeatModel& m, const SolidModules& sm);

void CalShrinkage(HeatModel& m, SolidModules& sm);
void CalShrinkagePocket(HeatModel& m, SolidModules& sm, int i, int j, int k, int32_t pocket, float r);
// Drains sm.W.Deficit[pocket] from the pocket's highest liquid cells inside the box.
void DrainShrinkagePocket(HeatModel& m, SolidModules& sm, int imin, int imax, int jmin, int jmax, int kmin,
                          int kmax, int32_t pocket);

void CalRetainedMelt(HeatModel& m, SolidModules& sm);
void RetainedDiffuse(HeatModel& m, SolidModules& sm, int i, int j, int k, int32_t pocket);
// The set-up's start values: the whole casting as one pocket (V0, A0 on every cell), and
// MeanCellWidth of every cell when `widths` is given.
void InitRetainedMelt(HeatModel& m, SolidModules& sm, float* widths);

void CalShrinkageVolume(HeatModel& m, SolidModules& sm);
void CalLiquidPocketVolume(HeatModel& m, SolidModules& sm, int i, int j, int k, int32_t pocket, float r);
void LiqPokSetVol(HeatModel& m, SolidModules& sm);
// At the end of a run: the pockets still open (a run ends once its solidified share reaches the
// end value, which can leave the last pocket liquid) write their unfed shrinkage so far into
// the cells that have none yet.
void FinishShrinkageVolume(HeatModel& m, SolidModules& sm);
// The set-up's start state: the cast cells of material 1 are pocket 1 with their melt.
void InitShrinkageVolume(HeatModel& m, SolidModules& sm);

void SetupSoluteBoundaries(HeatModel& m, SolidModules& sm);
void CalSpecWS(HeatModel& m, SolidModules& sm, int s);

void CalHeatWS_FastFlow(HeatModel& m);
void CalHeatWS_FastFlowKinetics(HeatModel& m);

} // namespace tn::compute
