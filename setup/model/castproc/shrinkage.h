// Two models of the set-up data that switch secondary solver calculations on:
// CShrinkageMdl (solidification shrinkage) and CSurfaceDefect (key "OXIDE_INCLUSION_MODEL",
// tracking of oxide inclusions formed at the free surface).
//
// CShrinkageMdl:
//   | member           | meaning                                              | default |
//   | word1, word2     | stored in the project block only                     | 0, 0    |
//   | mode             | 0 off, 1 on, 2 on without gravity shrinkage          | 0       |
//   | word3, word4     | stored as 0; cleared when the summary is built       | 0, 0    |
//   | criticalFraction | critical solid fraction ("ParamFs")                  | 0.5     |
//   Set-up section, label included:
//     [SHRINKAGE](0:OFF,1:ON,2:Gravity_Shrinkage_Off)
//     1 4.000000e-01            ("%d " mode, "%e\n" fraction; 0.5 whenever the mode is 0)
//   Project block (24 bytes): int32 mode, int32 word1, float32 fraction, int32 word2, 8 zero
//   bytes.
//
// CSurfaceDefect:
//   | member         | meaning                                              | default        |
//   | phi1           | Phi1                                                 | 1.0            |
//   | amount         | amount, constant or a table over temperature         | constant 1.0,  |
//   |                |                                                      | dep -1, qty 25 |
//   | outputType     | not edited                                           | 1              |
//   | outputInterval | not edited                                           | 2.5            |
//   | enable         |                                                      | 0              |
//   | loaded         | 1 after any project load                             | 0              |
//   | aux[2]         | auxiliary values (the second is "Critical Value");   | 0.001, 0.001   |
//   |                | stored in the set-up data's own block                |                |
//   Set-up body after "[OXIDE_INCLUSION_TRACKING]", by the run mode of the analysis:
//     run mode 4 (heat only)   "0\n"
//     disabled                 "0\n"
//     otherwise                "1\n", "%f\n" Phi1, the plain input record (run mode 1: the
//                              constant Phi1 at quantity 25; else the amount), "1 2.500000\n"
//   Auxiliary section, label included:
//     [OXIDE_INCLUDION_TRACKING_AUX]
//     1 0.001000 0.001000       (enabled; disabled writes "0")
//     0
//   Project block, only from version 1.02: int32 enable, float32 Phi1, the amount's input
//   block, int32 output type, float32 output interval.
#pragma once

#include "setup/model/conditions/condition.h"
#include "setup/model/values/input.h"

class CElem;
class CSetupFile;
class CTextXML;
struct ZIF_FILE;

class CShrinkageMdl {
public:
    static constexpr const char* kLabel = "[SHRINKAGE](0:OFF,1:ON,2:Gravity_Shrinkage_Off)";
    enum Mode { OFF = 0, ON = 1, ON_WITHOUT_GRAVITY = 2 };

    CShrinkageMdl() = default;
    CShrinkageMdl(const CShrinkageMdl&) = default;
    CShrinkageMdl& operator=(const CShrinkageMdl&) = default;
    virtual ~CShrinkageMdl();

    int32_t word1 = 0;
    int32_t word2 = 0;
    int32_t mode = OFF;
    int32_t word3 = 0;
    int32_t word4 = 0;
    float criticalFraction = 0.5f;

    // The fraction the solver gets: the stored one, or 0.5 while shrinkage is off.
    float writtenFraction() const { return mode == OFF ? 0.5f : criticalFraction; }

    void writeText(CSetupFile& f) const;
    void writeBinary(CSetupFile& f) const;

    // save returns 1, or 0 when the stream failed. load returns 24, or -1 for a short block
    // (the model is then unchanged).
    int save(ZIF_FILE* f) const;
    long long load(ZIF_FILE* f);

    // Appends the "Shrinkage Model" element and returns it; clears word3 and word4.
    CTextXML* addSummary(CElem* parent);
};

class CSurfaceDefect : public CCondition {
public:
    static constexpr const char* kKey = "OXIDE_INCLUSION_MODEL";
    static constexpr const char* kSection = "[OXIDE_INCLUSION_TRACKING]";
    static constexpr const char* kAuxLabel = "[OXIDE_INCLUDION_TRACKING_AUX]";
    // Quantity of the amount table (a temperature: never converted on the way out).
    static constexpr int kAmountQuantity = 25;

    CSurfaceDefect();
    CSurfaceDefect(const CSurfaceDefect&) = default;
    CSurfaceDefect& operator=(const CSurfaceDefect&) = default;

    float phi1 = 1.0f;
    CInput amount;
    int32_t outputType = 1;
    float outputInterval = 2.5f;
    int32_t enable = 0;
    int32_t loaded = 0;
    float aux[2] = {0.001f, 0.001f};

    // The body after kSection for the run-mode code of the analysis (CTask::runMode).
    void writeText(CSetupFile& f, int runMode) const;
    void writeBinary(CSetupFile& f, int runMode) const;
    // The auxiliary section with its label (text) or its values (binary).
    void writeAuxText(CSetupFile& f) const;
    void writeAuxBinary(CSetupFile& f) const;

    // Nothing is written or read before version 1.02 (32-bit float comparison). save returns 1
    // (also when it writes nothing), or 0 when the stream failed. load returns the bytes read
    // (0 for an older project), or -1 for a short or damaged block, leaving the model
    // unchanged; a successful load sets `loaded`.
    int save(ZIF_FILE* f, float version) const;
    long long load(ZIF_FILE* f, float version);

    // Appends the "Surface Defect" element (empty before version 1.02) and returns it.
    CTextXML* addSummary(CElem* parent, float version) const;
};
