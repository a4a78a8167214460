// CFluid: the models of the melt's flow behaviour that the set-up data holds as one set: the
// back pressure of air in the cavity, viscosity, surface tension and turbulence. And
// CFlowTracing (key "FLOW_TRACING"): the switch of the solver's flow-path tracing.
//
// Fluid block of the project file (container stream), in this order:
//   viscosity block, turbulence block, surface-tension block (fluidmodel.h),
//   int32 back-pressure enable, float32 initial pressure      <- from version 1.01
// The set-up records of the member models go into their own sections: viscosity, turbulence
// and surface tension one after the other (writeModelsText/Binary), the back pressure under
// "[BACK_PRESSURE]" at its own place.
// Summary "Advanced Flow Analysis": the viscosity, turbulence and surface-tension elements,
// and from version 1.01 the back pressure's element.
//
// FLOW_TRACING element of the condition XML:  <FLOW_TRACING ENABLE="TRUE"/>
//   ENABLE "TRUE"/"FALSE"; an absent attribute keeps the flag.
// Set-up section (generic section writer): "[FLOW_TRACING]\n", "%d\n" with 1 or 0, and when
// enabled a further "0\n". Binary: int32 enable, and when enabled int32 0.
#pragma once

#include "setup/model/conditions/condition.h"
#include "setup/model/fluid/fluidmodel.h"
#include "setup/model/castproc/lowpressure.h"

class CElem;
class CSetupFile;
class CTextXML;
struct ZIF_FILE;

class CFluid {
public:
    CFluid() = default;
    CFluid(const CFluid&) = default;
    CFluid& operator=(const CFluid&) = default;
    virtual ~CFluid();

    CBackPressure backPressure;
    // The parting line of the die (condition XML only): switch and gap thickness (mm).
    int32_t partingLine = 0;
    float gapThickness = 0.0f;
    CViscoMdl viscosity;
    CSurTenMdl surfaceTension;
    CTurbulMdl turbulence;

    // save returns 1, or 0 when the stream failed. load returns the bytes read, or -1 for a
    // short or damaged block; the set is then left unchanged (no member half-read).
    int save(ZIF_FILE* f) const;
    long long load(ZIF_FILE* f, float version);

    // Appends the "Advanced Flow Analysis" element and returns it.
    CTextXML* addSummary(CElem* parent, float version) const;

    // The viscosity, turbulence and surface-tension records, each with its label line.
    void writeModelsText(CSetupFile& f) const;
    void writeModelsBinary(CSetupFile& f) const;
};

class CFlowTracing : public CCondition {
public:
    static constexpr const char* kKey = "FLOW_TRACING";
    static constexpr const char* kElement = "FLOW_TRACING";
    static constexpr const char* kSection = "[FLOW_TRACING]";

    CFlowTracing() : CCondition(kKey) {}
    CFlowTracing(const CFlowTracing&) = default;
    CFlowTracing& operator=(const CFlowTracing&) = default;

    bool enable = false;

    int writeXml(CElem* parent) const;
    // Returns 0 for another element name.
    int readXml(const CElem* elem);

    // The section body after its label.
    void writeText(CSetupFile& f) const;
    void writeBinary(CSetupFile& f) const;
};
