// The analysis type (CTask, key "ANALYSIS_TYPE") and the solver configuration (CSolvCond, key
// "SOLVER_CONFIGURATION"): what the solver computes and how its iterations run. Both head the
// solver set-up file, which the solver reads positionally.
//
// CTask (all int32, 0 at construction): transient, analysis type (0 filling only, 1 heat
// only, 2 filling with heat during filling, 3 filling with heat and solidification), process
// type (0 "Sand Casting" ... 10 "Electro Slug Melting Process"), group (0 "None Metal Mold",
// 1 "Metal Mold", 2 "Pressurized", 3 "Special").
//   Set-up text after "[PROCESS_TYPE]": "%d\n" process type, "[RUN_MODE]\n", "%d\n" run mode;
//   binary: int32 process type, int32 run mode.
//   Project block: int32 analysis, transient, group, process type; group and process type
//   from version 1.004; the transient flag is read back as stored (the user's "continue the
//   flow after filling" choice, run mode 3).
//
// CSolvCond: set-up solver-control block (nine labelled lines in text, 60 bytes in binary):
//   fluid method | convergence fluid, heat | iterations fluid, heat | relaxation fluid, heat
//   (selected by the methods) | initial time step, VOF ratio, weighting (by heat solution
//   method), max time step (1e10 when off) | convection value | slip | heat hybrid | obstacle.
//   Project block (96 bytes): slip, initial step, second method, heat solution method, fluid
//   method, heat iteration method, VOF ratio, three weightings, iterations x2, fluid
//   relaxation x2, heat relaxation x2, convergence x2, heat hybrid, convection hybrid,
//   convection scheme, then from version 1.005 obstacle, max-step enabled, max step.
//   Before version 1.007 (the stored float compared in double, so 1.007 itself counts as
//   before) the fluid method reads as SOR.
#pragma once

#include "setup/model/conditions/condition.h"

class CElem;
class CSetupFile;
struct ZIF_FILE;

class CTask : public CCondition {
public:
    static constexpr const char* kKey = "ANALYSIS_TYPE";

    CTask() : CCondition(kKey) {}
    CTask(const CTask&) = default;
    CTask& operator=(const CTask&) = default;

    int32_t transient = 0;
    int32_t analysisType = 0;
    int32_t processType = 0;
    int32_t group = 0;

    // 1 filling only, 4 heat only, 2 filling with heat, 3 (transient) or 5 for analysis 3;
    // 0 for any other analysis value.
    int runMode() const;

    void writeText(CSetupFile& f) const;
    void writeBinary(CSetupFile& f) const;
    int save(ZIF_FILE* f) const;
    // Bytes read, or -1 for a short block (unchanged then).
    long long load(ZIF_FILE* f, float version);
    void addSummary(CElem* parent) const;

    // Display name of a process type (string table 59640..59650); empty outside 0..10.
    static const char* ProcessTypeName(int processType);
};

class CSolvCond : public CCondition {
public:
    static constexpr const char* kKey = "SOLVER_CONFIGURATION";

    CSolvCond() : CCondition(kKey) {}
    CSolvCond(const CSolvCond&) = default;
    CSolvCond& operator=(const CSolvCond&) = default;

    int32_t obstacle = 0;
    int32_t maxTimeStepEnabled = 0;
    float maxTimeStep = 1e10f;
    float slipFactor = 0.4f;
    float initialTimeStep = 1e10f;  // automatic
    int32_t secondMethod = 2;       // kept in the project block only
    int32_t heatSolutionMethod = 2; // 0 explicit, 1 fully implicit, 2 hybrid
    int32_t fluidMethod = 1;        // 0 Jacobi, 1 SOR
    int32_t heatIterationMethod = 1;
    float vofRatio = 0.9f;
    float timeWeighting[3] = {0.5f, 0.5f, 30.0f};
    int32_t maxIterations[2] = {100, 100};   // fluid, heat
    float fluidRelaxation[2] = {0.8f, 1.8f}; // Jacobi, SOR
    float heatRelaxation[2] = {0.8f, 1.6f};  // Jacobi, SOR
    float convergence[2] = {0.001f, 0.01f};  // fluid, heat
    float heatHybridFactor = 0.5f;
    float convectionHybridFactor = 0.5f;
    int32_t convectionScheme = 1;       // 0 central, 1 fully upwind, 2 hybrid
    float fillingEndCriterion = 0.995f; // stored and written by the set-up data

    // The values the solver-control block selects by the method codes.
    float selectedFluidRelaxation() const;
    float selectedHeatRelaxation() const;
    float selectedTimeWeighting() const;
    float convectionValue() const;

    void writeText(CSetupFile& f) const;
    void writeBinary(CSetupFile& f) const;
    int save(ZIF_FILE* f) const;
    long long load(ZIF_FILE* f, float version);
    void addSummary(CElem* parent) const;
};
