#include "compute/flow/flowfields.h"

#include "compute/state/fieldstore.h"

namespace tn::compute {

int32_t* GridToCell = nullptr;
int16_t* CellState = nullptr;
int32_t* EntityOfNode = nullptr;
int32_t* EntityMaterial = nullptr;
int32_t* EntityType = nullptr;
float* AreaFractionX = nullptr;
float* AreaFractionY = nullptr;
float* AreaFractionZ = nullptr;
float* CellWidthX = nullptr;
float* CellWidthY = nullptr;
float* CellWidthZ = nullptr;
int16_t* CastCellListI = nullptr;
int16_t* CastCellListJ = nullptr;
int16_t* CastCellListK = nullptr;
FlowCounts FlowLists;
FlowSettings FlowSet;
PressureCounters PressureIter;
float* LaplaceCoefXPlus = nullptr;
float* LaplaceCoefXMinus = nullptr;
float* LaplaceCoefYPlus = nullptr;
float* LaplaceCoefYMinus = nullptr;
float* LaplaceCoefZPlus = nullptr;
float* LaplaceCoefZMinus = nullptr;
float** OutletRecord = nullptr;
int32_t* OutletType = nullptr;
PistonState Piston;
GateFlowState GateFlow;
void (*GateConditionHook)(int, float) = nullptr;
float GateReferenceTemperature = -273.0f;
float* WorkA = nullptr;
float* WorkB = nullptr;
float* WorkC = nullptr;

void BindFlowViews() {
    WorkA = CoefSource;
    WorkB = CoefEast;
    WorkC = CoefWest;
}

}  // namespace tn::compute
