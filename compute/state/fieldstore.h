// The solver's field store: every per-flow-cell, per-grid-node, per-face and per-module array
// of the time steps. Each array is a flat 1-based array with a spare entry 0 (flow cells
// 0..NCELL, grid nodes 0..NGRID), owned here, registered in its clearing group and freed by
// clear_memory. Which arrays exist depends only on the run mode, CyclicCastingOn and the
// module flags (FieldStoreFlags); code elsewhere tests the same flags before touching one.
//
// Four names are views of arrays allocated here and own no memory: VelocityCopyU = CoefSource,
// VelocityCopyV = CoefEast, VelocityCopyW = CoefWest, EffectiveViscosity = HeatContent. Code
// that uses a view must not expect the other array's contents to survive.
//
// Names used by other parts of the solver for the same arrays (use the names on the left):
//
// | here                     | also written as            |
// |--------------------------|----------------------------|
// | NCASTCELL, CastCellList  | NCAST, CastCellI (heat)    |
// | CastCellCount, CastCellI/J/K | NOPENCAST, OpenCastI   |
// | HeatCapacity             | EffectiveHeatCapacity      |
// | HeatCoefIMinus (J, K)    | FaceHtcX (Y, Z)            |
// | HeatCoefIPlus (J, K)     | FaceHtcXPlus (Y, Z)        |
// | HeatCoefDiag, HeatSource | HeatDiagonal, HeatRhs      |
// | CellState, WetFlag       | (flow cells, FlowCells)    |
//
// A failed allocation ends the run with RunFault("out of memory: <array>, <bytes> bytes").
// A capacity of 0 still gives an array with its entry 0, so no set-up writes through null.
#pragma once

#include <cstdint>

namespace tn::compute {

struct FieldStoreFlags {
    int RunMode = 1;            // AnalysisRunMode 1..5
    int CyclicCastingOn = 0;
    int OxideOn = 0;
    int GatePressureFlag = 0;
    int TurbulenceOn = 0, TurbulenceModel = 0;
    int SurfaceTensionOn = 0;
    int OutletCount = 0;
    int SoluteCount = 0;
    int FastFlowOn = 0;
    int MoldErosionOn = 0;
    int BackPressureOn = 0, PartingGapOn = 0, PinVentOn = 0, PinVentCount = 0;
    int MtskModelOn = 0, ShrinkageModelOn = 0, ShrinkageVolumeOn = 0;
    int CastIronEnabled = 0, CastIronPressureParameterOnly = 0;
    int CellCenteredSolver = 0;
    int CoreGasOn = 0, CoreNodeCount = 0, CoreGasBubbleTracking = 0;
    int StayTimeOn = 0;
    int AirEntrapmentOn = 0;
    int ThermalStressOn = 0;
    float CastDensity = 0.0f;    // at the initial melt temperature
    float MeltViscosity = 0.0f;  // at the initial melt temperature
};

// Sizes and counts of the store, set by AllocateFieldStore.
struct FieldStoreSizes {
    int32_t IMAX = 0, JMAX = 0, KMAX = 0, IJMAX = 0, NGRID = 0, NCELL = 0;
    int32_t GasRegionCapacity = 0, ShrinkRegionCapacity = 0;
    int32_t EvenNodeCount = 0, OddNodeCount = 0, EvenCastCount = 0, OddCastCount = 0;
};
extern FieldStoreSizes FieldSizes;

extern int32_t* FaceCodeXMin;
extern int32_t* FaceCodeXMax;
extern int32_t* FaceCodeYMin;
extern int32_t* FaceCodeYMax;
extern int32_t* FaceCodeZMin;
extern int32_t* FaceCodeZMax;
extern float* FluidFraction;
extern float* FluidFractionOld;
extern float* FluidFractionSaved;
extern float* Temperature;
extern float* HeatContent;
extern float* Density;
extern float* Viscosity;
extern float* WorkField;
extern float* SolidFraction;
extern int32_t* CellTag;
extern float* CellWorkA;
extern int16_t* CastCellI;
extern int16_t* CastCellJ;
extern int16_t* CastCellK;
extern int16_t* FluidCellI;
extern int16_t* FluidCellJ;
extern int16_t* FluidCellK;
extern float* HeatCoefIPlus;
extern float* HeatCoefIMinus;
extern float* HeatCoefJPlus;
extern float* HeatCoefJMinus;
extern float* HeatCoefKPlus;
extern float* HeatCoefKMinus;
extern float* HeatCoefDiag;
extern float* HeatSource;
extern float* OxideField1;
extern float* OxideField2;
extern int16_t* PartialCellI;
extern int16_t* PartialCellJ;
extern int16_t* PartialCellK;
extern int16_t* WallCellI;
extern int16_t* WallCellJ;
extern int16_t* WallCellK;
extern float* CoefEast;
extern float* CoefWest;
extern float* CoefTop;
extern float* CoefBottom;
extern float* CoefNorth;
extern float* CoefSouth;
extern float* CoefCentre;
extern float* CoefSource;
extern float* VelocityU;
extern float* VelocityV;
extern float* VelocityW;
extern float* Pressure;
extern float* PressureWork;
extern int8_t* SurfaceFlag;
extern float* VelocityUOld;
extern float* VelocityVOld;
extern float* VelocityWOld;
extern float* TurbulentKineticEnergy;
extern float* TurbDissipation;
extern float* YPlus;
extern float* TurbulentViscosity;
extern float* TurbOmega;
extern float* SurfaceTensionForceX;
extern float* SurfaceTensionForceY;
extern float* SurfaceTensionForceZ;
extern float* OutletFloat;
extern int32_t* OutletInt;
extern float* SoluteConcentration;
extern float* SoluteAux;
extern uint8_t* JetLineMark;
extern uint8_t* JetLineToggle;
extern float* SandTraceField1;
extern float* SandTraceField2;
extern int32_t* GasRegionOfCell;
extern int32_t* GasRegionWork;
extern int32_t* GasRegionCells;
extern float* GasRegionPressure;
extern float* GasRegionVoidVolume;
extern float* GasRegionPressureOld;
extern float* GasRegionVoidVolumeOld;
extern float* GasRegionPressureFloor;
extern float* GasRegionPressureCeiling;
extern float* GasRegionGapOutflow;
extern int32_t* PinVentRegion;
extern float* PinVentVelocity;
extern float* OutletVentVelocity;
extern float* OutletVentArea;
extern int32_t* OutletGasRegion;
extern float* HeatCapacity;
extern uint8_t* NodeHeatFlag;
extern int32_t* WorkIndexList;
extern float* ThermalConductivity;
extern float* SpecificHeat;
extern float* ShrinkageField;
extern float* MtskField1;
extern float* MtskField2;
extern float* ShrinkageLine;
extern int32_t* ShrinkagePlane;
extern float* CellMeanWidth;
extern float* CastVolumeField;
extern float* CastSurfaceField;
extern int32_t* ShrinkRegionOfCell;
extern int32_t* ShrinkCellWork;
extern float* ShrinkCellVolume;
extern float* ShrinkRegion1;
extern float* ShrinkRegion2;
extern float* ShrinkRegion3;
extern float* ShrinkRegion4;
extern float* ShrinkRegion5;
extern float* ShrinkRegion6;
extern float* CellCenterU;
extern float* CellCenterV;
extern float* CellCenterW;
extern float* CellCenterSavedU;
extern float* CellCenterSavedV;
extern float* CellCenterSavedW;
extern float* CoreGasNode1;
extern float* CoreGasNode2;
extern float* CoreGasNode3;
extern float* CoreGasNode4;
extern int16_t* CoreNodeI;
extern int16_t* CoreNodeJ;
extern int16_t* CoreNodeK;
extern float* CoreGasCell1;
extern float* CoreGasCell2;
extern float* CoreGasCell3;
extern float* CoreGasGrid1;
extern float* CoreGasGrid2;
extern float* CoreGasGrid3;
extern float* CoreGasGrid4;
extern float* HeatWork;
extern float* CastIronField01;
extern float* CastIronField02;
extern float* CastIronField03;
extern float* CastIronField04;
extern float* CastIronField05;
extern float* CastIronField06;
extern float* CastIronField07;
extern float* CastIronField08;
extern float* CastIronField09;
extern float* CastIronField10;
extern float* CastIronField11;
extern float* CastIronField12;
extern float* CastIronField13;
extern float* StayTimeField;
extern float* AirEntrainment;
extern float* GasPocket;
extern float* StressField01;
extern float* StressField02;
extern float* StressField03;
extern float* StressField04;
extern float* StressField05;
extern float* StressField06;
extern float* StressField07;
extern float* StressField08;
extern float* StressField09;
extern float* StressField10;
extern float* StressField11;
extern float* StressField12;
extern float* StressField13;
extern float* StressField14;
extern float* StressField15;
extern float* StressField16;
extern float* StressField17;
extern float* StressField18;
extern float* StressField19;
extern int32_t* EvenNodeI;
extern int32_t* EvenNodeJ;
extern int32_t* EvenNodeK;
extern int32_t* OddNodeI;
extern int32_t* OddNodeJ;
extern int32_t* OddNodeK;
extern int32_t* EvenCastList;
extern int32_t* OddCastList;

// Views (no storage of their own).
extern float* VelocityCopyU;
extern float* VelocityCopyV;
extern float* VelocityCopyW;
extern float* EffectiveViscosity;

// Allocates the catalogue for a grid of imax·jmax·kmax nodes and ncell flow cells.
// entityOfNode/entityMaterial (NGRID + 1 and the entity table) give the parity lists.
// Throws RunFault when memory runs out; what was allocated stays registered for clear_memory.
void AllocateFieldStore(const FieldStoreFlags& flags, int32_t imax, int32_t jmax, int32_t kmax, int32_t ncell,
                        const int32_t* entityOfNode, const int32_t* entityMaterial, int32_t entityTableSize);

// Registers every array of the store in its clearing group (done once, also at start-up).
void RegisterFieldStore();

}  // namespace tn::compute
