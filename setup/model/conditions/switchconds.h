// Five small conditions that switch secondary solver models on: air in the cavity, chill
// tracing, gas entrapment, misrun prediction and mould erosion. None has a project-block
// record or summary items; their values travel through the condition XML (and, where marked,
// the set-up XML companion, written by the same writers).
//
// | element          | attributes, in order                                      | types              |
// | AIR_IN_CAST      | VERSION, ENABLE, CALCULATE_TEMPERATURE, AIR_TEMPERATURE   | int, 0/1, 0/1, float |
// | CHILL_TRACING    | VERSION, ENABLE, CRITICAL_GAP, SOLIDIFICATION_TO_FILM     | int, 0/1, float, float |
// | GAS_ENTRAPMENT   | VERSION (always 1), ENABLE, C0, CRITICAL_PRESSURE         | int, 0/1, float, float |
// | MISRUN           | ENABLE (always "TRUE"), TYPE (always "2"); only when on   | text               |
// | MOLD_EROSION     | ENABLE                                                    | "TRUE"/"FALSE"     |
//
//   <AIR_IN_CAST VERSION="1" ENABLE="1" CALCULATE_TEMPERATURE="1" AIR_TEMPERATURE="25"/>
//
// A missing or malformed attribute keeps the member's current value.
//
// Mould erosion has the set-up section "[MOLD_EROSION]" (label written by the generic section
// writer): "%d\n" enable; when 1 the nine fixed coefficients as "%e %e\n", "%e\n", "%e %e\n",
// "%e %e %e %e\n", then "0\n". Binary: int32 enable; when 1 float32 c1..c9 and int32 0.
#pragma once

#include "setup/model/conditions/condition.h"

class CElem;
class CSetupFile;

class CAirCondition : public CCondition {
public:
    static constexpr const char* kKey = "AIR_IN_CAST";
    static constexpr const char* kElement = "AIR_IN_CAST";

    CAirCondition() : CCondition(kKey) {}

    int32_t version = 1;
    int32_t enable = 1;
    int32_t calculateTemperature = 1;
    float airTemperature = 25.0f; // degrees Celsius

    int writeXml(CElem* parent) const;
    // Returns 0 for another element name; the flags are stored as 0/1.
    int readXml(const CElem* elem);
};

class CChillTracingCondition : public CCondition {
public:
    static constexpr const char* kKey = "CHILL_TRACING";
    static constexpr const char* kElement = "CHILL_TRACING";

    CChillTracingCondition() : CCondition(kKey) {}

    int32_t version = 1;
    int32_t enable = 0;
    float criticalGap = 0.1f;
    float solidificationToFilm = 0.3f;

    int writeXml(CElem* parent) const;
    int readXml(const CElem* elem);
};

// A plain record owned by the set-up data; not a keyed condition.
class CGasEntrapment {
public:
    static constexpr const char* kElement = "GAS_ENTRAPMENT";

    int32_t enable = 0;
    float c0 = 0.6f;
    float criticalPressure = 40000.0f;

    int writeXml(CElem* parent) const;
    // VERSION is not read.
    int readXml(const CElem* elem);
};

class CMisrun : public CCondition {
public:
    static constexpr const char* kKey = "MISRUN";
    static constexpr const char* kElement = "MISRUN";

    CMisrun() : CCondition(kKey) {}

    bool enable = false;

    // Writes the element only while misrun prediction is on; 0 (nothing written) otherwise.
    int writeXml(CElem* parent) const;
    // ENABLE when present; TYPE is not read.
    int readXml(const CElem* elem);
};

class CMoldErosion : public CCondition {
public:
    static constexpr const char* kKey = "MOLD_EROSION";
    static constexpr const char* kElement = "MOLD_EROSION";
    static constexpr const char* kSection = "[MOLD_EROSION]";

    CMoldErosion() : CCondition(kKey) {}

    bool enable = false;
    // Fixed coefficients of the erosion law: no dialog, attribute or record changes them.
    const float c[9] = {123.0f, -0.59f, 0.0f, 2.37f, 1.17e-8f, 7.6f, -12.2f, 7.6f, -1.69f};

    CMoldErosion& operator=(const CMoldErosion& o) {
        enable = o.enable;
        return *this;
    }
    CMoldErosion(const CMoldErosion& o) : CCondition(o), enable(o.enable) {}

    // Condition XML only.
    int writeXml(CElem* parent) const;
    int readXml(const CElem* elem);

    // Section body (the label line belongs to the generic section writer).
    void writeText(CSetupFile& f) const;
    void writeBinary(CSetupFile& f) const;
};
