// Records of the set-up data that are not keyed conditions: low-pressure die casting with its
// back flow at the gate (CLPDC, CBackFlow), the back pressure of the air trapped in the cavity
// (CBackPressure, held by the fluid model set) and the induction-heating manager (CIHMng).
//
// CBackFlow:
//   | member | meaning                                             | default |
//   | up     | used by type 2                                      | 0       |
//   | down   | used by type 2                                      | 0       |
//   | delay  | used by type 2, seconds                             | 0       |
//   | type   | back-flow type (0 disabled, 1 enabled, 2 controlled | 0       |
//   |        | by the pressure of the gate)                        |         |
//   Set-up body after "[BACK_FLOW_AT_GATE]": "%d\n" type (binary int32); up, down and delay
//   never reach the solver.
//   Project record: int32 type, and for type 2 float32 up, down, delay (4 or 16 bytes);
//   written always, read only from version 1.007 on.
//
// CBackPressure:
//   | enable          | back pressure on                         | 0        |
//   | initialPressure | pascal                                   | 101325.0 |
//   Set-up body after "[BACK_PRESSURE]": "%d" enable, " %f" pressure only when enabled, "\n".
//     1 101325.000000
//   Project record (inside the fluid block): int32 enable, float32 initial pressure.
//
// CIHMng: two empty lists that no file carries; its set-up body after "[INDUCTION_HEATING]"
// is always "0\n" (binary int32 0).
//
// The set-up writer writes the labels (kSection); the writers here write the bodies.
#pragma once

#include <cstdint>
#include <vector>

class CElem;
class CGate;
class CGateObj;
class CMaterialInfo;
class CSetupFile;
class CTextXML;
struct ZIF_FILE;

class CBackFlow {
public:
    static constexpr const char* kSection = "[BACK_FLOW_AT_GATE]";
    // The type whose up, down and delay values are used (and stored).
    static constexpr int32_t kControlled = 2;

    CBackFlow() = default;
    CBackFlow(const CBackFlow&) = default;
    CBackFlow& operator=(const CBackFlow&) = default;
    virtual ~CBackFlow();

    float up = 0.0f;
    float down = 0.0f;
    float delay = 0.0f;
    int32_t type = 0;

    void writeText(CSetupFile& f) const;
    void writeBinary(CSetupFile& f) const;

    // save returns 1, or 0 when the stream failed. load returns the bytes read (0 for a file
    // older than 1.007, which has no record), or -1 for a short block; the record is then
    // unchanged.
    int save(ZIF_FILE* f) const;
    long long load(ZIF_FILE* f, float version);

    // Appends the "Back Flow" element and returns it.
    CTextXML* addSummary(CElem* parent) const;
};

// The low-pressure die-casting record. Its gate list is rebuilt by the set-up data from the
// simulation entities of type CAST and part GATE before each save and is never persisted;
// the record does not own the gates.
class CLPDC {
public:
    CLPDC() = default;
    CLPDC(const CLPDC&) = default;
    CLPDC& operator=(const CLPDC&) = default;
    virtual ~CLPDC();

    CBackFlow backFlow;
    // The inlets (boundary gates and the gate objects of CAST GATE entities; not owned) and
    // the cast material the melt is made of (not owned; null until the set-up gives one).
    std::vector<CGateObj*> gates;
    const CMaterialInfo* meltMaterial = nullptr;

    void clearGates() { gates.clear(); }
    void addGate(CGateObj* gate) {
        if (gate != nullptr) gates.push_back(gate);
    }
};

class CBackPressure {
public:
    static constexpr const char* kSection = "[BACK_PRESSURE]";
    static constexpr float kAtmosphere = 101325.0f;

    CBackPressure() = default;
    CBackPressure(const CBackPressure&) = default;
    CBackPressure& operator=(const CBackPressure&) = default;
    virtual ~CBackPressure();

    int32_t enable = 0;
    float initialPressure = kAtmosphere;

    void writeText(CSetupFile& f) const;
    void writeBinary(CSetupFile& f) const;

    // The two fields of the fluid block; load returns 8, or -1 for a short block (unchanged).
    int save(ZIF_FILE* f) const;
    long long load(ZIF_FILE* f);

    // Appends the "Back Pressure" element and returns it.
    CTextXML* addSummary(CElem* parent) const;
};

class CIHMng {
public:
    static constexpr const char* kSection = "[INDUCTION_HEATING]";

    CIHMng();
    CIHMng(const CIHMng&) = default;
    CIHMng& operator=(const CIHMng&) = default;
    virtual ~CIHMng();

    // Kept for the induction-heating pages; nothing of them reaches a file.
    std::vector<void*> coils;
    std::vector<void*> targets;

    // Always 0: the solver takes no induction heating from the set-up file.
    void writeText(CSetupFile& f) const;
    void writeBinary(CSetupFile& f) const;
};
