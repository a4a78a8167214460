// Solver control, end condition and output lists: the first three sections of the set-up
// file ([PROCESS_TYPE] .. [OBSTACLE], [END_CONDITION], [OUTPUT_FILLING], [OUTPUT_SOLID],
// [OUTPUT_TIME]).
//
// | setting                 | section                 | meaning (default)                    |
// |-------------------------|-------------------------|--------------------------------------|
// | ProcessTypeCode         | [PROCESS_TYPE]          | the set-up model's code; not used    |
// | AnalysisRunMode         | [RUN_MODE]              | 1 filling only, 2 filling + heat, 3 filling and solidification with transient period, 4 heat only, 5 without transient period (1) |
// | SolvingScheme           | [SOLVING_SCHEME]        | 0 Jacobi, 1 SOR (files before "010006": SOR) |
// | FillingTolerance, HeatTolerance | [CONVERGENCE_CRITERIA] | (0.001, 0.001)            |
// | FillingMaxIterations, HeatMaxIterations | [MAXIMUM_ITERATION] | (100, 100)           |
// | FillingRelaxation, HeatRelaxationFactor | [RELAXATION_FACTOR] | (1.8, 1.8); HeatRelaxationWorking copies the heat value (1.0) |
// | InitialTimeStep, VofTimeWeight, HeatTimeWeight, MaxHeatTimeStep | [INITIAL_TIME_STEP] | (1e10, 0.9, 0.9, -); HeatTimeWeight capped at 200, HeatTimeWeightCapped = min(., 0.9) |
// | ConvectionSchemeCoef    | [CONVECTION_SCHEME]     | 0 central .. 1 fully upwind (1.0)     |
// | SlipFactor              | [SLIP_FACTOR]           | (0.4)                                 |
// | HeatImplicityFactor     | [HEAT_IMPLICITY_FACTOR] | 0 explicit .. 1 implicit (0.5; the driver sets 1.0 afterwards) |
// | SolidCellObstacle       | [OBSTACLE]              | 1: solid cells are flow obstacles     |
//
// Text example: "[RUN_MODE]\n3\n[SOLVING_SCHEME]\n1\n[CONVERGENCE_CRITERIA]\n0.001 0.001\n".
#pragma once

#include <cstdint>
#include <vector>

namespace tn::compute {

struct SolverControl {
    int32_t ProcessTypeCode = 0;
    int32_t AnalysisRunMode = 1;
    int32_t SolvingScheme = 0;
    float FillingTolerance = 0.001f;
    float HeatTolerance = 0.001f;
    int32_t FillingMaxIterations = 100;
    int32_t HeatMaxIterations = 100;
    float FillingRelaxation = 1.8f;
    float HeatRelaxationFactor = 1.8f;
    float HeatRelaxationWorking = 1.0f;
    float InitialTimeStep = 1e10f;
    float VofTimeWeight = 0.9f;
    float HeatTimeWeight = 0.9f;
    float HeatTimeWeightCapped = 0.9f;
    float MaxHeatTimeStep = 0.0f;
    float ConvectionSchemeCoef = 1.0f;
    float SlipFactor = 0.4f;
    float HeatImplicityFactor = 0.5f;
    int32_t SolidCellObstacle = 0;
};

// [END_CONDITION]: type 0 end time (s), 1 filling target (%), 2 solidification target (%),
// 3 end temperature; the derived values are what the run loops test.
struct EndCondition {
    int32_t EndType = 0;
    float EndValue = 0.0f;
    float EndTime = 1.0f;
    float FillingEndFraction = 0.996f;
    float SolidEndFraction = 0.996f;
    float EndTemperature = 0.0f;
};

// One output list: Count = n + 1 (1: no outputs); Values holds n + 2 entries when n >= 1:
// [0] = 0, [1..n] the outputs (fractions for the filling and solid lists, seconds for the
// time list), [n+1] the end guard (1.1 for fractions, 1e10 for times).
struct OutputList {
    int32_t Enabled = 0;
    int32_t Count = 0;
    std::vector<float> Values;
};

struct OutputConditions {
    OutputList Filling;
    OutputList Solid;
    OutputList Time;
    OutputList Fourth; // not in the file: disabled, count 1
};

}  // namespace tn::compute
