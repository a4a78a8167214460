// Between the two halves of the flow binding. The flow kernels' field header and the input's
// headers cannot meet in one file (both name an OutletRecord), so bindflow.cpp reads the input
// and bindflow_views.cpp sets the kernels' grid views, settings, outlets, gates and list
// counts from the plain values here.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tn::compute::flowbind {

struct GridSource {
    int32_t* gridToCell = nullptr;
    int16_t* cellState = nullptr;
    int32_t* entityOfNode = nullptr;
    int32_t* entityMaterial = nullptr;
    int32_t* entityType = nullptr;
    float *areaX = nullptr, *areaY = nullptr, *areaZ = nullptr;
    float *dx = nullptr, *dy = nullptr, *dz = nullptr;
    float *xPlus = nullptr, *xMinus = nullptr, *yPlus = nullptr, *yMinus = nullptr, *zPlus = nullptr,
          *zMinus = nullptr;
};

struct SettingsSource {
    int solidCellObstacle = 0;
    int faceSymmetry[6] = {0, 0, 0, 0, 0, 0};
    int surfScheme = 1;
    int volumeGateCount = 0;
    int runMode = 1;
    int cellCentred = 1;
    int soluteCount = 0;
    float slipFactor = 0.4f;
    int plungerEntity = -1;
    int solvingScheme = 1;
    float relaxation = 1.8f;
    int maxIterations = 100;
    int useOmpReduction = 1;
};

// A gate as the input holds it: [1] face, [2..5] the rectangle, [6..8] velocity, [10] magnitude.
struct GateSource {
    std::array<float, 16> record{};
    int kind = 0;
    uint8_t open = 1;
    const float* timeTables[3] = {nullptr, nullptr, nullptr};
    int timeTableCount[3] = {0, 0, 0};
    int32_t sensorNode = 0;
};

struct ListSource {
    int16_t *castI = nullptr, *castJ = nullptr, *castK = nullptr;
    int32_t ncast = 0, open = 0, fluid = 0, partial = 0, wall = 0, even = 0, odd = 0;
};

// Kernel side (bindflow_views.cpp).
void SetGridViews(const GridSource& g);
void SetSettings(const SettingsSource& s);
// rows[o][1..5] and types[o], o = 1..count.
void SetOutlets(const std::vector<std::array<float, 6>>& rows, const std::vector<int32_t>& types);
void SetGates(const std::vector<GateSource>& gates, float referenceTemperature, int backFlowMode);
void SetLists(const ListSource& l);
// The counts the flow kernels left (open, fluid, surface, border).
void GetListCounts(int32_t& open, int32_t& fluid, int32_t& partial, int32_t& wall);
int32_t* OpenCountView();
int32_t PartialCount();
// The flow kernels' copy of the run clock (the fill kernels keep theirs in the process state).
void SetFlowClock(double t);
// The flow kernels' filled flag (FlowSet.Filled).
void SetFlowFilled(int filled);
void SetPartialCount(int32_t n);
// The gate hook of the kernels: calls EvaluateRunGate and stores its answer in the gate's record.
void InstallGateHook();

// Input side (bindflow.cpp): gate g's velocity, magnitude and open switch at the run's clock
// and filling rate, with the absolute temperature at its base sensor.
void EvaluateRunGate(int g, float sensorTemperature, double simTime, float fillingRate, float velocity[3],
                     float& magnitude, uint8_t& open);

}  // namespace tn::compute::flowbind
