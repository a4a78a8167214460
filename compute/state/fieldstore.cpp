#include "compute/state/fieldstore.h"

#include "compute/state/runfault.h"
#include "compute/state/solverstate.h"

#include <algorithm>
#include <string>

namespace tn::compute {

FieldStoreSizes FieldSizes;
int32_t* FaceCodeXMin = nullptr;
int32_t* FaceCodeXMax = nullptr;
int32_t* FaceCodeYMin = nullptr;
int32_t* FaceCodeYMax = nullptr;
int32_t* FaceCodeZMin = nullptr;
int32_t* FaceCodeZMax = nullptr;
float* FluidFraction = nullptr;
float* FluidFractionOld = nullptr;
float* FluidFractionSaved = nullptr;
float* Temperature = nullptr;
float* HeatContent = nullptr;
float* Density = nullptr;
float* Viscosity = nullptr;
float* WorkField = nullptr;
float* SolidFraction = nullptr;
int32_t* CellTag = nullptr;
float* CellWorkA = nullptr;
int16_t* CastCellI = nullptr;
int16_t* CastCellJ = nullptr;
int16_t* CastCellK = nullptr;
int16_t* FluidCellI = nullptr;
int16_t* FluidCellJ = nullptr;
int16_t* FluidCellK = nullptr;
float* HeatCoefIPlus = nullptr;
float* HeatCoefIMinus = nullptr;
float* HeatCoefJPlus = nullptr;
float* HeatCoefJMinus = nullptr;
float* HeatCoefKPlus = nullptr;
float* HeatCoefKMinus = nullptr;
float* HeatCoefDiag = nullptr;
float* HeatSource = nullptr;
float* OxideField1 = nullptr;
float* OxideField2 = nullptr;
int16_t* PartialCellI = nullptr;
int16_t* PartialCellJ = nullptr;
int16_t* PartialCellK = nullptr;
int16_t* WallCellI = nullptr;
int16_t* WallCellJ = nullptr;
int16_t* WallCellK = nullptr;
float* CoefEast = nullptr;
float* CoefWest = nullptr;
float* CoefTop = nullptr;
float* CoefBottom = nullptr;
float* CoefNorth = nullptr;
float* CoefSouth = nullptr;
float* CoefCentre = nullptr;
float* CoefSource = nullptr;
float* VelocityU = nullptr;
float* VelocityV = nullptr;
float* VelocityW = nullptr;
float* Pressure = nullptr;
float* PressureWork = nullptr;
int8_t* SurfaceFlag = nullptr;
float* VelocityUOld = nullptr;
float* VelocityVOld = nullptr;
float* VelocityWOld = nullptr;
float* TurbulentKineticEnergy = nullptr;
float* TurbDissipation = nullptr;
float* YPlus = nullptr;
float* TurbulentViscosity = nullptr;
float* TurbOmega = nullptr;
float* SurfaceTensionForceX = nullptr;
float* SurfaceTensionForceY = nullptr;
float* SurfaceTensionForceZ = nullptr;
float* OutletFloat = nullptr;
int32_t* OutletInt = nullptr;
float* SoluteConcentration = nullptr;
float* SoluteAux = nullptr;
uint8_t* JetLineMark = nullptr;
uint8_t* JetLineToggle = nullptr;
float* SandTraceField1 = nullptr;
float* SandTraceField2 = nullptr;
int32_t* GasRegionOfCell = nullptr;
int32_t* GasRegionWork = nullptr;
int32_t* GasRegionCells = nullptr;
float* GasRegionPressure = nullptr;
float* GasRegionVoidVolume = nullptr;
float* GasRegionPressureOld = nullptr;
float* GasRegionVoidVolumeOld = nullptr;
float* GasRegionPressureFloor = nullptr;
float* GasRegionPressureCeiling = nullptr;
float* GasRegionGapOutflow = nullptr;
int32_t* PinVentRegion = nullptr;
float* PinVentVelocity = nullptr;
float* OutletVentVelocity = nullptr;
float* OutletVentArea = nullptr;
int32_t* OutletGasRegion = nullptr;
float* HeatCapacity = nullptr;
uint8_t* NodeHeatFlag = nullptr;
int32_t* WorkIndexList = nullptr;
float* ThermalConductivity = nullptr;
float* SpecificHeat = nullptr;
float* ShrinkageField = nullptr;
float* MtskField1 = nullptr;
float* MtskField2 = nullptr;
float* ShrinkageLine = nullptr;
int32_t* ShrinkagePlane = nullptr;
float* CellMeanWidth = nullptr;
float* CastVolumeField = nullptr;
float* CastSurfaceField = nullptr;
int32_t* ShrinkRegionOfCell = nullptr;
int32_t* ShrinkCellWork = nullptr;
float* ShrinkCellVolume = nullptr;
float* ShrinkRegion1 = nullptr;
float* ShrinkRegion2 = nullptr;
float* ShrinkRegion3 = nullptr;
float* ShrinkRegion4 = nullptr;
float* ShrinkRegion5 = nullptr;
float* ShrinkRegion6 = nullptr;
float* CellCenterU = nullptr;
float* CellCenterV = nullptr;
float* CellCenterW = nullptr;
float* CellCenterSavedU = nullptr;
float* CellCenterSavedV = nullptr;
float* CellCenterSavedW = nullptr;
float* CoreGasNode1 = nullptr;
float* CoreGasNode2 = nullptr;
float* CoreGasNode3 = nullptr;
float* CoreGasNode4 = nullptr;
int16_t* CoreNodeI = nullptr;
int16_t* CoreNodeJ = nullptr;
int16_t* CoreNodeK = nullptr;
float* CoreGasCell1 = nullptr;
float* CoreGasCell2 = nullptr;
float* CoreGasCell3 = nullptr;
float* CoreGasGrid1 = nullptr;
float* CoreGasGrid2 = nullptr;
float* CoreGasGrid3 = nullptr;
float* CoreGasGrid4 = nullptr;
float* HeatWork = nullptr;
float* CastIronField01 = nullptr;
float* CastIronField02 = nullptr;
float* CastIronField03 = nullptr;
float* CastIronField04 = nullptr;
float* CastIronField05 = nullptr;
float* CastIronField06 = nullptr;
float* CastIronField07 = nullptr;
float* CastIronField08 = nullptr;
float* CastIronField09 = nullptr;
float* CastIronField10 = nullptr;
float* CastIronField11 = nullptr;
float* CastIronField12 = nullptr;
float* CastIronField13 = nullptr;
float* StayTimeField = nullptr;
float* AirEntrainment = nullptr;
float* GasPocket = nullptr;
float* StressField01 = nullptr;
float* StressField02 = nullptr;
float* StressField03 = nullptr;
float* StressField04 = nullptr;
float* StressField05 = nullptr;
float* StressField06 = nullptr;
float* StressField07 = nullptr;
float* StressField08 = nullptr;
float* StressField09 = nullptr;
float* StressField10 = nullptr;
float* StressField11 = nullptr;
float* StressField12 = nullptr;
float* StressField13 = nullptr;
float* StressField14 = nullptr;
float* StressField15 = nullptr;
float* StressField16 = nullptr;
float* StressField17 = nullptr;
float* StressField18 = nullptr;
float* StressField19 = nullptr;
int32_t* EvenNodeI = nullptr;
int32_t* EvenNodeJ = nullptr;
int32_t* EvenNodeK = nullptr;
int32_t* OddNodeI = nullptr;
int32_t* OddNodeJ = nullptr;
int32_t* OddNodeK = nullptr;
int32_t* EvenCastList = nullptr;
int32_t* OddCastList = nullptr;
float* VelocityCopyU = nullptr;
float* VelocityCopyV = nullptr;
float* VelocityCopyW = nullptr;
float* EffectiveViscosity = nullptr;

namespace {

void Register() {
    RegisterStateArray(2, &FaceCodeXMin);
    RegisterStateArray(2, &FaceCodeXMax);
    RegisterStateArray(2, &FaceCodeYMin);
    RegisterStateArray(2, &FaceCodeYMax);
    RegisterStateArray(2, &FaceCodeZMin);
    RegisterStateArray(2, &FaceCodeZMax);
    RegisterStateArray(5, &FluidFraction);
    RegisterStateArray(5, &FluidFractionOld);
    RegisterStateArray(5, &FluidFractionSaved);
    RegisterStateArray(6, &Temperature);
    RegisterStateArray(6, &HeatContent);
    RegisterStateArray(6, &Density);
    RegisterStateArray(6, &Viscosity);
    RegisterStateArray(1, &WorkField);
    RegisterStateArray(6, &SolidFraction);
    RegisterStateArray(3, &CellTag);
    RegisterStateArray(1, &CellWorkA);
    RegisterStateArray(3, &CastCellI);
    RegisterStateArray(3, &CastCellJ);
    RegisterStateArray(3, &CastCellK);
    RegisterStateArray(3, &FluidCellI);
    RegisterStateArray(3, &FluidCellJ);
    RegisterStateArray(3, &FluidCellK);
    RegisterStateArray(6, &HeatCoefIPlus);
    RegisterStateArray(6, &HeatCoefIMinus);
    RegisterStateArray(6, &HeatCoefJPlus);
    RegisterStateArray(6, &HeatCoefJMinus);
    RegisterStateArray(6, &HeatCoefKPlus);
    RegisterStateArray(6, &HeatCoefKMinus);
    RegisterStateArray(6, &HeatCoefDiag);
    RegisterStateArray(6, &HeatSource);
    RegisterStateArray(8, &OxideField1);
    RegisterStateArray(8, &OxideField2);
    RegisterStateArray(3, &PartialCellI);
    RegisterStateArray(3, &PartialCellJ);
    RegisterStateArray(3, &PartialCellK);
    RegisterStateArray(3, &WallCellI);
    RegisterStateArray(3, &WallCellJ);
    RegisterStateArray(3, &WallCellK);
    RegisterStateArray(5, &CoefEast);
    RegisterStateArray(5, &CoefWest);
    RegisterStateArray(5, &CoefTop);
    RegisterStateArray(5, &CoefBottom);
    RegisterStateArray(5, &CoefNorth);
    RegisterStateArray(5, &CoefSouth);
    RegisterStateArray(5, &CoefCentre);
    RegisterStateArray(5, &CoefSource);
    RegisterStateArray(5, &VelocityU);
    RegisterStateArray(5, &VelocityV);
    RegisterStateArray(5, &VelocityW);
    RegisterStateArray(5, &Pressure);
    RegisterStateArray(5, &PressureWork);
    RegisterStateArray(1, &SurfaceFlag);
    RegisterStateArray(5, &VelocityUOld);
    RegisterStateArray(5, &VelocityVOld);
    RegisterStateArray(5, &VelocityWOld);
    RegisterStateArray(5, &TurbulentKineticEnergy);
    RegisterStateArray(5, &TurbDissipation);
    RegisterStateArray(5, &YPlus);
    RegisterStateArray(5, &TurbulentViscosity);
    RegisterStateArray(5, &TurbOmega);
    RegisterStateArray(5, &SurfaceTensionForceX);
    RegisterStateArray(5, &SurfaceTensionForceY);
    RegisterStateArray(5, &SurfaceTensionForceZ);
    RegisterStateArray(12, &OutletFloat);
    RegisterStateArray(12, &OutletInt);
    RegisterStateArray(7, &SoluteConcentration);
    RegisterStateArray(7, &SoluteAux);
    RegisterStateArray(13, &JetLineMark);
    RegisterStateArray(13, &JetLineToggle);
    RegisterStateArray(13, &SandTraceField1);
    RegisterStateArray(13, &SandTraceField2);
    RegisterStateArray(13, &GasRegionOfCell);
    RegisterStateArray(13, &GasRegionWork);
    RegisterStateArray(13, &GasRegionCells);
    RegisterStateArray(13, &GasRegionPressure);
    RegisterStateArray(13, &GasRegionVoidVolume);
    RegisterStateArray(13, &GasRegionPressureOld);
    RegisterStateArray(13, &GasRegionVoidVolumeOld);
    RegisterStateArray(13, &GasRegionPressureFloor);
    RegisterStateArray(13, &GasRegionPressureCeiling);
    RegisterStateArray(13, &GasRegionGapOutflow);
    RegisterStateArray(13, &PinVentRegion);
    RegisterStateArray(13, &PinVentVelocity);
    RegisterStateArray(12, &OutletVentVelocity);
    RegisterStateArray(12, &OutletVentArea);
    RegisterStateArray(12, &OutletGasRegion);
    RegisterStateArray(6, &HeatCapacity);
    RegisterStateArray(1, &NodeHeatFlag);
    RegisterStateArray(3, &WorkIndexList);
    RegisterStateArray(6, &ThermalConductivity);
    RegisterStateArray(6, &SpecificHeat);
    RegisterStateArray(6, &ShrinkageField);
    RegisterStateArray(6, &MtskField1);
    RegisterStateArray(6, &MtskField2);
    RegisterStateArray(6, &ShrinkageLine);
    RegisterStateArray(6, &ShrinkagePlane);
    RegisterStateArray(6, &CellMeanWidth);
    RegisterStateArray(6, &CastVolumeField);
    RegisterStateArray(6, &CastSurfaceField);
    RegisterStateArray(13, &ShrinkRegionOfCell);
    RegisterStateArray(13, &ShrinkCellWork);
    RegisterStateArray(13, &ShrinkCellVolume);
    RegisterStateArray(13, &ShrinkRegion1);
    RegisterStateArray(13, &ShrinkRegion2);
    RegisterStateArray(13, &ShrinkRegion3);
    RegisterStateArray(13, &ShrinkRegion4);
    RegisterStateArray(13, &ShrinkRegion5);
    RegisterStateArray(13, &ShrinkRegion6);
    RegisterStateArray(5, &CellCenterU);
    RegisterStateArray(5, &CellCenterV);
    RegisterStateArray(5, &CellCenterW);
    RegisterStateArray(5, &CellCenterSavedU);
    RegisterStateArray(5, &CellCenterSavedV);
    RegisterStateArray(5, &CellCenterSavedW);
    RegisterStateArray(13, &CoreGasNode1);
    RegisterStateArray(13, &CoreGasNode2);
    RegisterStateArray(13, &CoreGasNode3);
    RegisterStateArray(13, &CoreGasNode4);
    RegisterStateArray(13, &CoreNodeI);
    RegisterStateArray(13, &CoreNodeJ);
    RegisterStateArray(13, &CoreNodeK);
    RegisterStateArray(13, &CoreGasCell1);
    RegisterStateArray(13, &CoreGasCell2);
    RegisterStateArray(13, &CoreGasCell3);
    RegisterStateArray(13, &CoreGasGrid1);
    RegisterStateArray(13, &CoreGasGrid2);
    RegisterStateArray(13, &CoreGasGrid3);
    RegisterStateArray(13, &CoreGasGrid4);
    RegisterStateArray(1, &HeatWork);
    RegisterStateArray(13, &CastIronField01);
    RegisterStateArray(13, &CastIronField02);
    RegisterStateArray(13, &CastIronField03);
    RegisterStateArray(13, &CastIronField04);
    RegisterStateArray(13, &CastIronField05);
    RegisterStateArray(13, &CastIronField06);
    RegisterStateArray(13, &CastIronField07);
    RegisterStateArray(13, &CastIronField08);
    RegisterStateArray(13, &CastIronField09);
    RegisterStateArray(13, &CastIronField10);
    RegisterStateArray(13, &CastIronField11);
    RegisterStateArray(13, &CastIronField12);
    RegisterStateArray(13, &CastIronField13);
    RegisterStateArray(13, &StayTimeField);
    RegisterStateArray(13, &AirEntrainment);
    RegisterStateArray(13, &GasPocket);
    RegisterStateArray(13, &StressField01);
    RegisterStateArray(13, &StressField02);
    RegisterStateArray(13, &StressField03);
    RegisterStateArray(13, &StressField04);
    RegisterStateArray(13, &StressField05);
    RegisterStateArray(13, &StressField06);
    RegisterStateArray(13, &StressField07);
    RegisterStateArray(13, &StressField08);
    RegisterStateArray(13, &StressField09);
    RegisterStateArray(13, &StressField10);
    RegisterStateArray(13, &StressField11);
    RegisterStateArray(13, &StressField12);
    RegisterStateArray(13, &StressField13);
    RegisterStateArray(13, &StressField14);
    RegisterStateArray(13, &StressField15);
    RegisterStateArray(13, &StressField16);
    RegisterStateArray(13, &StressField17);
    RegisterStateArray(13, &StressField18);
    RegisterStateArray(13, &StressField19);
    RegisterStateArray(3, &EvenNodeI);
    RegisterStateArray(3, &EvenNodeJ);
    RegisterStateArray(3, &EvenNodeK);
    RegisterStateArray(3, &OddNodeI);
    RegisterStateArray(3, &OddNodeJ);
    RegisterStateArray(3, &OddNodeK);
    RegisterStateArray(3, &EvenCastList);
    RegisterStateArray(3, &OddCastList);
}

const bool registeredAtStart = (RegisterFieldStore(), true);

// n + 1 zeroed elements (index 0..n); n below 0 still gives entry 0.
template <class T> void Alloc(T*& slot, const char* name, int64_t n) {
    if (slot) return; // allocated once per run
    const int64_t count = std::max<int64_t>(n, 0) + 1;
    const std::size_t bytes = std::size_t(count) * sizeof(T);
    slot = static_cast<T*>(StateAlloc(bytes));
    if (!slot) throw RunFault("out of memory: " + std::string(name) + ", " + std::to_string(bytes) + " bytes");
}

template <class T> void Fill(T* a, int64_t from, int64_t to, T v) { std::fill(a + from, a + to + 1, v); }

} // namespace

void RegisterFieldStore() { Register(); } // a slot registered twice is kept once

#define TN_ALLOC(name, n) Alloc(name, #name, n)

void AllocateFieldStore(const FieldStoreFlags& f, int32_t imax, int32_t jmax, int32_t kmax, int32_t ncell,
                        const int32_t* eon, const int32_t* mat, int32_t tableSize) {
    RegisterFieldStore(); // again: tests may have cleared the registry
    FieldStoreSizes& s = FieldSizes;
    s = FieldStoreSizes{};
    s.IMAX = imax, s.JMAX = jmax, s.KMAX = kmax, s.NCELL = ncell;
    s.IJMAX = imax * jmax;
    const int64_t N = ncell;
    TN_ALLOC(FaceCodeXMin, int64_t(jmax) * kmax);
    TN_ALLOC(FaceCodeXMax, int64_t(jmax) * kmax);
    TN_ALLOC(FaceCodeYMin, int64_t(imax) * kmax);
    TN_ALLOC(FaceCodeYMax, int64_t(imax) * kmax);
    TN_ALLOC(FaceCodeZMin, int64_t(imax) * jmax);
    TN_ALLOC(FaceCodeZMax, int64_t(imax) * jmax);
    s.NGRID = imax * jmax * kmax;
    const int64_t G = s.NGRID;
    TN_ALLOC(FluidFraction, N), TN_ALLOC(FluidFractionOld, N), TN_ALLOC(FluidFractionSaved, N);
    TN_ALLOC(Temperature, G), TN_ALLOC(HeatContent, G), TN_ALLOC(Density, G);
    TN_ALLOC(Viscosity, N), TN_ALLOC(WorkField, N), TN_ALLOC(SolidFraction, N), TN_ALLOC(CellTag, N), TN_ALLOC(CellWorkA, N);
    const bool flow = f.RunMode != 4, heat = f.RunMode != 1;
    if (f.CyclicCastingOn) {
        TN_ALLOC(HeatCoefIPlus, G), TN_ALLOC(HeatCoefJPlus, G), TN_ALLOC(HeatCoefKPlus, G);
    }
    if (f.CyclicCastingOn || heat) {
        TN_ALLOC(HeatCoefIMinus, G), TN_ALLOC(HeatCoefKMinus, G), TN_ALLOC(HeatCoefJMinus, G);
        TN_ALLOC(HeatCoefDiag, G), TN_ALLOC(HeatSource, G);
    }
    TN_ALLOC(CastCellI, N), TN_ALLOC(CastCellJ, N), TN_ALLOC(CastCellK, N);
    TN_ALLOC(FluidCellI, N), TN_ALLOC(FluidCellJ, N), TN_ALLOC(FluidCellK, N);
    if (f.OxideOn) TN_ALLOC(OxideField1, N), TN_ALLOC(OxideField2, N);
    if (flow) {
        TN_ALLOC(PartialCellI, N), TN_ALLOC(PartialCellJ, N), TN_ALLOC(PartialCellK, N);
        TN_ALLOC(WallCellI, N), TN_ALLOC(WallCellJ, N), TN_ALLOC(WallCellK, N);
        TN_ALLOC(CoefEast, N), TN_ALLOC(CoefWest, N), TN_ALLOC(CoefTop, N), TN_ALLOC(CoefBottom, N);
        TN_ALLOC(CoefNorth, N), TN_ALLOC(CoefSouth, N), TN_ALLOC(CoefCentre, N), TN_ALLOC(CoefSource, N);
        TN_ALLOC(VelocityU, N), TN_ALLOC(VelocityV, N), TN_ALLOC(VelocityW, N), TN_ALLOC(Pressure, N);
        if (f.GatePressureFlag) TN_ALLOC(PressureWork, N);
        TN_ALLOC(SurfaceFlag, N);
        TN_ALLOC(VelocityUOld, N), TN_ALLOC(VelocityVOld, N), TN_ALLOC(VelocityWOld, N);
        if (f.TurbulenceOn) {
            TN_ALLOC(TurbulentKineticEnergy, N), TN_ALLOC(TurbDissipation, N), TN_ALLOC(YPlus, N), TN_ALLOC(TurbulentViscosity, N);
            if (f.TurbulenceModel == 1 || f.TurbulenceModel == 2) TN_ALLOC(TurbOmega, N);
        }
        if (f.SurfaceTensionOn) TN_ALLOC(SurfaceTensionForceX, N), TN_ALLOC(SurfaceTensionForceY, N), TN_ALLOC(SurfaceTensionForceZ, N);
        if (f.OutletCount > 0) TN_ALLOC(OutletFloat, f.OutletCount), TN_ALLOC(OutletInt, f.OutletCount);
        if (f.SoluteCount > 0) TN_ALLOC(SoluteConcentration, int64_t(f.SoluteCount) * N), TN_ALLOC(SoluteAux, N);
        if (f.FastFlowOn) TN_ALLOC(JetLineMark, N), TN_ALLOC(JetLineToggle, N);
        if (f.MoldErosionOn) TN_ALLOC(SandTraceField1, N), TN_ALLOC(SandTraceField2, N);
        if (f.BackPressureOn) {
            s.GasRegionCapacity = int32_t(float(ncell) * 0.05f);
            const int64_t R = s.GasRegionCapacity;
            TN_ALLOC(GasRegionOfCell, N), TN_ALLOC(GasRegionWork, N), TN_ALLOC(GasRegionCells, R);
            TN_ALLOC(GasRegionPressure, R), TN_ALLOC(GasRegionVoidVolume, R), TN_ALLOC(GasRegionPressureOld, R);
            TN_ALLOC(GasRegionVoidVolumeOld, R), TN_ALLOC(GasRegionPressureFloor, R), TN_ALLOC(GasRegionPressureCeiling, R);
            if (f.PartingGapOn) TN_ALLOC(GasRegionGapOutflow, R);
            if (f.PinVentOn) TN_ALLOC(PinVentRegion, f.PinVentCount), TN_ALLOC(PinVentVelocity, f.PinVentCount);
            if (f.OutletCount > 0) {
                TN_ALLOC(OutletVentVelocity, f.OutletCount), TN_ALLOC(OutletVentArea, f.OutletCount);
                TN_ALLOC(OutletGasRegion, f.OutletCount);
            }
        }
        for (int64_t n = 1; n <= G; ++n) Density[n] = f.CastDensity;
        Fill<int8_t>(SurfaceFlag, 0, N, 8);
        Fill(Viscosity, 0, N, f.MeltViscosity);
        for (int16_t* l : {CastCellI, CastCellJ, CastCellK, FluidCellI, FluidCellJ, FluidCellK, PartialCellI, PartialCellJ,
                           PartialCellK, WallCellI, WallCellJ, WallCellK})
            Fill<int16_t>(l, 0, N, 1);
    }
    if (heat) {
        TN_ALLOC(HeatCapacity, G), TN_ALLOC(NodeHeatFlag, G), TN_ALLOC(WorkIndexList, N);
        TN_ALLOC(ThermalConductivity, G), TN_ALLOC(SpecificHeat, G), TN_ALLOC(ShrinkageField, N);
        if (f.MtskModelOn) TN_ALLOC(MtskField1, N), TN_ALLOC(MtskField2, N);
        if (f.ShrinkageModelOn) {
            const int64_t m = std::max({imax, jmax, kmax});
            TN_ALLOC(ShrinkageLine, m), TN_ALLOC(ShrinkagePlane, m * m);
        }
        if (f.ShrinkageModelOn || f.CastIronEnabled) TN_ALLOC(CellMeanWidth, N);
        if (f.ShrinkageModelOn) TN_ALLOC(CastVolumeField, N), TN_ALLOC(CastSurfaceField, N);
        if (f.ShrinkageVolumeOn) {
            s.ShrinkRegionCapacity = int32_t(float(ncell) * 0.05f);
            const int64_t R = s.ShrinkRegionCapacity;
            TN_ALLOC(ShrinkRegionOfCell, N), TN_ALLOC(ShrinkCellWork, N), TN_ALLOC(ShrinkCellVolume, N);
            TN_ALLOC(ShrinkRegion1, R), TN_ALLOC(ShrinkRegion2, R), TN_ALLOC(ShrinkRegion3, R);
            TN_ALLOC(ShrinkRegion4, R), TN_ALLOC(ShrinkRegion5, R), TN_ALLOC(ShrinkRegion6, R);
        }
        Fill<uint8_t>(NodeHeatFlag, 1, G, 1);
        Fill<int32_t>(WorkIndexList, 0, N, 1);
    } else {
        TN_ALLOC(WorkIndexList, N); // run mode 1: a plain work list, zero
    }
    if (f.CellCenteredSolver) {
        TN_ALLOC(CellCenterU, N), TN_ALLOC(CellCenterV, N), TN_ALLOC(CellCenterW, N);
        TN_ALLOC(CellCenterSavedU, N), TN_ALLOC(CellCenterSavedV, N), TN_ALLOC(CellCenterSavedW, N);
    }
    if (f.CoreGasOn) {
        const int64_t C = f.CoreNodeCount;
        TN_ALLOC(CoreGasNode1, C), TN_ALLOC(CoreGasNode2, C), TN_ALLOC(CoreGasNode3, C), TN_ALLOC(CoreGasNode4, C);
        TN_ALLOC(CoreNodeI, C), TN_ALLOC(CoreNodeJ, C), TN_ALLOC(CoreNodeK, C);
        TN_ALLOC(CoreGasCell1, N), TN_ALLOC(CoreGasCell2, N), TN_ALLOC(CoreGasCell3, N);
        TN_ALLOC(CoreGasGrid1, G), TN_ALLOC(CoreGasGrid2, G), TN_ALLOC(CoreGasGrid3, G), TN_ALLOC(CoreGasGrid4, G);
        if (f.CoreGasBubbleTracking && f.RunMode == 4)
            TN_ALLOC(VelocityUOld, N), TN_ALLOC(VelocityVOld, N), TN_ALLOC(VelocityWOld, N);
    }
    if (flow) TN_ALLOC(HeatWork, G);
    if (f.CastIronEnabled) {
        if (!f.CastIronPressureParameterOnly) {
            for (float** a : {&CastIronField01, &CastIronField02, &CastIronField03, &CastIronField04, &CastIronField05,
                              &CastIronField06, &CastIronField07, &CastIronField08, &CastIronField09, &CastIronField10,
                              &CastIronField11, &CastIronField12})
                Alloc(*a, "CastIronField", N);
            TN_ALLOC(HeatWork, G);
        }
        TN_ALLOC(CastIronField13, N);
    }
    if (f.StayTimeOn) TN_ALLOC(StayTimeField, N);
    if (f.AirEntrapmentOn) TN_ALLOC(AirEntrainment, N), TN_ALLOC(GasPocket, N);
    // Red/black lists: heat nodes (entity set, not a channel) and cast nodes by parity.
    const auto material = [&](int64_t node) {
        const int32_t e = eon ? eon[node] : 0;
        return e >= 0 && e < tableSize && mat ? mat[e] : 0;
    };
    const auto entity = [&](int64_t node) { return eon ? eon[node] : 0; };
    const auto forInterior = [&](auto fn) {
        for (int k = 2; k < kmax; ++k)
            for (int j = 2; j < jmax; ++j)
                for (int i = 2; i < imax; ++i) fn(i, j, k, i + int64_t(imax) * (j - 1) + int64_t(s.IJMAX) * (k - 1));
    };
    if (heat) {
        forInterior([&](int i, int j, int k, int64_t n) {
            if (entity(n) != 0 && material(n) != 5) ((i + j + k) % 2 == 0 ? s.EvenNodeCount : s.OddNodeCount)++;
        });
        TN_ALLOC(EvenNodeI, s.EvenNodeCount), TN_ALLOC(EvenNodeJ, s.EvenNodeCount), TN_ALLOC(EvenNodeK, s.EvenNodeCount);
        TN_ALLOC(OddNodeI, s.OddNodeCount), TN_ALLOC(OddNodeJ, s.OddNodeCount), TN_ALLOC(OddNodeK, s.OddNodeCount);
        s.EvenNodeCount = s.OddNodeCount = 0;
        forInterior([&](int i, int j, int k, int64_t n) {
            if (entity(n) == 0 || material(n) == 5) return;
            if ((i + j + k) % 2 == 0) {
                const int32_t m = ++s.EvenNodeCount;
                EvenNodeI[m] = i, EvenNodeJ[m] = j, EvenNodeK[m] = k;
            } else {
                const int32_t m = ++s.OddNodeCount;
                OddNodeI[m] = i, OddNodeJ[m] = j, OddNodeK[m] = k;
            }
        });
    }
    if (flow) {
        forInterior([&](int i, int j, int k, int64_t n) {
            if (material(n) == 1) ((i + j + k) % 2 == 0 ? s.EvenCastCount : s.OddCastCount)++;
        });
        TN_ALLOC(EvenCastList, s.EvenCastCount), TN_ALLOC(OddCastList, s.OddCastCount);
    }
    if (f.ThermalStressOn) {
        for (float** a : {&StressField01, &StressField02, &StressField03, &StressField04, &StressField05, &StressField06,
                          &StressField07, &StressField08, &StressField09, &StressField10, &StressField11, &StressField12,
                          &StressField13, &StressField14, &StressField15, &StressField16, &StressField17, &StressField18,
                          &StressField19})
            Alloc(*a, "StressField", N);
        if (f.RunMode == 4) {
            TN_ALLOC(CoefEast, N), TN_ALLOC(CoefWest, N), TN_ALLOC(CoefTop, N), TN_ALLOC(CoefBottom, N);
            TN_ALLOC(CoefNorth, N), TN_ALLOC(CoefSouth, N), TN_ALLOC(CoefCentre, N), TN_ALLOC(CoefSource, N);
        }
    }
    if (flow) {
        VelocityCopyU = CoefSource, VelocityCopyV = CoefEast, VelocityCopyW = CoefWest;
        EffectiveViscosity = HeatContent;
    }
}

#undef TN_ALLOC

}  // namespace tn::compute
