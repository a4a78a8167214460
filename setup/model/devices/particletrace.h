// Particle tracing: tracer particles released at the inlet gates during a range of time or of
// filling and followed through the flow.
//
// CParticleTrace (key "PARTICLE_TRACING"), defaults:
//   | member              | meaning                                              | default |
//   | enable              | tracing on                                           | 0       |
//   | sourceDensity       | particles per gate side                              | 2       |
//   | generationControl   | CProperty "PARTICLE_GENERATION_CONTROL", ID 1: one   | (0, 0.6)|
//   |                     | pair (range begin, range end); dependency = range    | dep. 1  |
//   |                     | type, 0 time span in s, 1 filling span (0..1)        |         |
//   | writePeriod         | solver iterations between particle outputs           | 2       |
//   | totalGenerationStep | number of generations                                | 50      |
// Condition XML:
//   <PARTICLE_TRACING ENABLE="TRUE" WRITE_PERIOD="2">
//       <PARTICLE_GENERATION ID="1" TYPE="GLOBAL" SOURCE_DENSITY="2" RANGE_TYPE="FILLING_RATIO"
//                            RANGE_BEGIN="0" RANGE_END="0.6" TOTAL_GENERATION_STEP="50"/>
//   </PARTICLE_TRACING>
// Reading takes ENABLE and WRITE_PERIOD when present; from the first PARTICLE_GENERATION child
// SOURCE_DENSITY and TOTAL_GENERATION_STEP when present, RANGE_TYPE by its dependency name (a
// missing or unknown name gives -1) and RANGE_BEGIN / RANGE_END (0 and 0.6 when missing).
// Condition record of the set-up file: "%d\n" enable; when on, "%d %d %d\n" source density,
// total generation step, write period, then "%d %d %f %f\n" range type, 1, begin, end.
//
// CParticle: the generation record every gate carries (direction = the gate's direction
// code 0..5 for -X, +X, -Y, +Y, -Z, +Z). Set-up record, text:
//   "%d" enable; with 0 only a line end follows. Otherwise " ", three per-axis particle
//   counts (1 along the gate's normal axis, skip count + 2 on the two others), then
//   "%d %d %f %f %f %f %.0e %f\n": type, 3 and the step table (start, -1), (end, step),
//   (1e10, -1).
// With type 1 (a filling span) start, end and step are written x 100. The binary form
// carries the same values in the same order.
// Project block (7 x 4 bytes): enable, end, step, start, direction, skip count, type.
//
// CParticleSurf (key "PARTICLE_TRACING_ON_SURFACE"): five 4-byte values kept only in the
// project file, stored in the order first, fourth, third, second, fifth.
#pragma once

#include "setup/model/conditions/condition.h"

#include <cstdint>
#include <memory>
#include <vector>

class CElem;
class CProperty;
class CSetupFile;
struct ZIF_FILE;

class CParticleTrace : public CCondition {
public:
    static constexpr const char* kKey = "PARTICLE_TRACING";
    static constexpr const char* kElement = "PARTICLE_TRACING";
    static constexpr const char* kControlName = "PARTICLE_GENERATION_CONTROL";

    CParticleTrace();
    CParticleTrace(const CParticleTrace& other);
    CParticleTrace& operator=(const CParticleTrace& other);
    ~CParticleTrace() override;

    int32_t enable = 0;
    int32_t sourceDensity = 2;
    int32_t writePeriod = 2;
    int32_t totalGenerationStep = 50;

    // The owned generation-control property (never null).
    CProperty& generationControl() { return *control_; }
    const CProperty& generationControl() const { return *control_; }

    // The range held by the property: its dependency, and its first value's pair (0 and 0.6
    // when the property holds no pair).
    int32_t rangeType() const;
    float rangeBegin() const;
    float rangeEnd() const;
    void setRange(int32_t type, float begin, float end);

    // The condition's record (after the per-gate records of the section).
    void writeText(CSetupFile& f) const;
    void writeBinary(CSetupFile& f) const;

    int writeXml(CElem* parent) const;
    int readXml(const CElem* elem);

private:
    std::unique_ptr<CProperty> control_;
};

class CParticle {
public:
    explicit CParticle(int32_t gateDirection = 0) : direction(gateDirection) {}

    int32_t direction;
    int32_t type = 0; // range type
    int32_t enable = 0;
    float start = 0.0f;
    float end = 0.0f;
    int32_t calcStep = 2;
    int32_t skipCount = 2;

    // Takes the condition's values, as the set-up writer does before writing the record.
    void takeCondition(const CParticleTrace& c);

    void writeText(CSetupFile& f) const;
    void writeBinary(CSetupFile& f) const;

    // save returns 1, or 0 when the stream failed. load returns the bytes read (28), or -1
    // for a short block (the record is then unchanged).
    int save(ZIF_FILE* f) const;
    long long load(ZIF_FILE* f);

    void addSummary(CElem* parent) const;
};

// The "[PARTICLE_TRACING]" section: the label (text form only), then for every inlet gate
// (gates of status 1 or 2, in pool order) its record after taking the condition's values,
// then the condition's record. The solver reads one record per gate listed in "[GATE]", so a
// null entry is written as a switched-off record.
void WriteParticleTracingSection(const CParticleTrace& condition, const std::vector<CParticle*>& inletGates,
                                 CSetupFile& f, bool binary);

class CParticleSurf : public CCondition {
public:
    static constexpr const char* kKey = "PARTICLE_TRACING_ON_SURFACE";

    CParticleSurf() : CCondition(kKey) {}
    CParticleSurf(const CParticleSurf&) = default;
    CParticleSurf& operator=(const CParticleSurf&) = default;

    int32_t values[5] = {0, 0, 0, 0, 0};

    // save returns 1, or 0 when the stream failed; load the bytes read (20), or -1 for a
    // short block (unchanged then).
    int save(ZIF_FILE* f) const;
    long long load(ZIF_FILE* f);
};
