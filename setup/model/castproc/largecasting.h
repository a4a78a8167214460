// CLargeCasting (key "LARGE_CASTING"): two options for very large castings. Fast flow lets the
// solver advance the filling with a coarser step over a range of the filling, optionally
// protecting the inlets; the exothermic option applies a heat flux from a start time.
//
//   | member           | meaning                                           | default          |
//   | fastFlowEnable   |                                                   | false            |
//   | flowControl      | first value: the pair (range begin, range end);   | "FLOW_CONTROL",  |
//   |                  | dependency: the range type (0 time, 1 filling)    | ID 1, (0, 0)     |
//   | step             | fast-flow step                                    | 0.001            |
//   | inletProtect     |                                                   | true             |
//   | exothermicEnable |                                                   | false            |
//   | heatFlux         | exothermic heat flux, constant or table           | "HEAT_FLUX",     |
//   |                  |                                                   | ID 1, (0, 0)     |
//   | startTime        | seconds                                           | 0                |
//
// Condition XML (two elements; neither goes into the set-up XML companion):
//   <FAST_FLOW ENABLE="TRUE" STEP="0.001" RANGE_TYPE="FILLING_RATIO" RANGE_BEGIN="0.2"
//              RANGE_END="0.9" INLET_PROTECT="TRUE"/>
//   <EXOTHERMIC ENABLE="FALSE" START_TIME="0"><PROPERTY ID="1" NAME="HEAT_FLUX" .../></EXOTHERMIC>
// Reading takes the attributes that are present; the flow control's first value is always
// rebuilt from RANGE_BEGIN and RANGE_END (an absent one keeps its current number).
//
// Set-up sections, labels included in the text form:
//   [FAST_FLOW]
//   1                                           enable; nothing more when 0
//   0.001000                                    step
//   1 2 20.000000 1.000000 90.000000 0.000000   range type, two rows (begin, 1) (end, 0);
//   1                                           the range is x 100 for a filling range
//   0                                           inlet protect, then a fixed 0
//   [EXOTHERMIC]
//   1                                           enable; nothing more when 0
//   <input record of the heat flux>             constant or table, in CGS units
//   1 12.000000 0.000000                        1, start time, 0
// The condition has no project-block record and no summary items.
#pragma once

#include "setup/model/conditions/condition.h"
#include "setup/model/values/property.h"

class CElem;
class CSetupFile;

class CLargeCasting : public CCondition {
public:
    static constexpr const char* kKey = "LARGE_CASTING";
    static constexpr const char* kFastFlowElement = "FAST_FLOW";
    static constexpr const char* kExothermicElement = "EXOTHERMIC";

    CLargeCasting();
    CLargeCasting(const CLargeCasting&) = default;
    CLargeCasting& operator=(const CLargeCasting&) = default;

    bool fastFlowEnable = false;
    CProperty flowControl;
    float step = 0.001f;
    bool inletProtect = true;
    bool exothermicEnable = false;
    CProperty heatFlux;
    float startTime = 0.0f;

    // The fast-flow range: the first value of the flow control (0 when it holds no pair).
    float rangeBegin() const;
    float rangeEnd() const;
    int rangeType() const { return flowControl.dependency; }
    // Replaces (or supplies) the flow control's first value.
    void setRange(float begin, float end);

    // Adds FAST_FLOW and EXOTHERMIC under `parent`; returns the number of elements added (0
    // without a parent).
    int writeXml(CElem* parent) const;
    // Reads a FAST_FLOW or an EXOTHERMIC element; 0 for any other name.
    int readXml(const CElem* elem);

    // Both sections, "[FAST_FLOW]" first, then "[EXOTHERMIC]".
    void writeText(CSetupFile& f) const;
    void writeBinary(CSetupFile& f) const;
};

// The generic section writer's part for the keyed conditions of this library: recognises
// "LARGE_CASTING" and "FLOW_TRACING" by key (exact), converts with a checked downcast and
// writes the condition's section(s) with their labels in the text form. Returns 1 when it
// wrote, 0 (nothing written) for any other key or a condition whose class does not match.
int WriteCastProcConditionSection(const pre::ICondition* condition, CSetupFile& f, bool binary);
