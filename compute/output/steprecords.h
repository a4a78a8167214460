// The result information file's variables block, the run log's progress table with the
// front end's status record, and the per-step records: gravity direction history (".tlt",
// 24-byte records), centrifugal axis history (".ctf", 24 bytes), plunger log (".plg", 16
// bytes), the filling and solidification end lines; the sensor file; the cell-event and
// fill-front files; the end-of-run clean-up.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace tn::compute {

// What the variables block of the result information file says beyond OutputState.
struct ResultVariables {
    float LiquidusTemp = 0, SolidusTemp = 0, CastTempIni = 0, MoldTempIni = 0;
    float ShrinkageRatio = 0, CriticalSolidFraction2 = 0;
    float MeshOrigin[3] = {};
    // MicrostructureModel 1 (CGS: cm, s, C, the alloy's concentration unit).
    float DiffusionCoefficient = 0, CastCharTemp = 0, GTCoefficient = 0, FinTimeStep = 0, FinSoldTime = 0;
    float LiquidusSlope = 0, InitialConcentration = 0, AtomicLength = 0, ThermalDiffusivity = 0;
    float PartitionCoefficient = 0;
    std::vector<std::string> SoluteNames; // rows 0..SoluteCount-1
    struct Sensor {
        int i = 0, j = 0, k = 0;
        float x = 0, y = 0, z = 0;
        std::string name;
    };
    std::vector<Sensor> Sensors;
    float CycleTime = 0; // StageEndTime[StageCount]
    float OxideInclusionMin[2] = {};
    struct Entity {
        int number = 0;
        std::string name;
    };
    std::vector<Entity> Entities;
    float TiltingOrigin[3] = {}, TiltAxis1[3] = {};
    float CentrifugalOrigin[3] = {}, CentrifugalAxis[3] = {};
};

// Inputs of the initial cast temperature ($CAST_TEMP_INI).
struct CastTemperatureInputs {
    std::vector<float> GateTemperatureMaxima;       // gates whose filling condition is a temperature
    std::vector<float> GateEntityTemperatureMaxima; // every gate entity
    bool HasPlunger = false, HasPouringCup = false;
    float PlungerMeltTemperature = 0, PouringCupMeltTemperature = 0;
    std::vector<float> CastEntityInitialTemperatures; // cast entities, pouring cup's left out
    int InitialTemperatureScheme = 0, RunMode = 1, RaisedFromSolidificationOnly = 0;
};
float InitialCastTemperature(const CastTemperatureInputs& in);

// The names of the module result fields in frame order: rows of 256 bytes, each the UTF-8 text
// cut at a character boundary to 255 bytes and padded with NULs, so a row always ends in one.
using ResultFieldNameRow = std::array<char, 256>;
std::vector<ResultFieldNameRow> ResultFieldNames(const std::vector<std::string>& soluteNames);

// Appends the variables block to the result information file.
int WriteResultVariables(const ResultVariables& v);
void WriteProgressLine();
void WriteStepOutputs();
// The progress-table header and one line, as written (exposed for tests and the stream reader).
std::string ProgressHeader();
std::string ProgressLine(int hours, int minutes, int seconds);

// Sensor file.
void WriteSensorFile();
void ConvertSensorFileVersion();

// Cell-event and fill-front files.
void CreateFillFrontFile(); // the cycle's ".tvf" holding only its tag
void write_filling_event(float* previous, const float* current);
void WriteCellEventRecords();
void InitCellEventFiles();
float CellTemperatureGradient(int n, int i, int j, int k);

// End of the run.
void RemoveEmptyResultFiles();
float AccumulateElapsedTime();
double WallClockSeconds();

} // namespace tn::compute
