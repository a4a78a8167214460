// CEndCond: when the solver stops: at a filling rate, a solid fraction, a time or a maximum
// temperature. No XML element.
//
// | member | meaning                                                               | default |
// | value  | the limit in the type's unit                                          | 100     |
// | type   | 0 filling rate %, 1 solid fraction %, 2 time s, 3 max temperature C   | 1       |
//
// Set-up section body after "[END_CONDITION]": text "%d %e\n" (type, value); binary int32
// type, float32 value. Project block: int32 type, float32 value.
// Summary "End Condition": e.g. "Solid Fraction (100.000000)%".
#pragma once

#include "setup/model/conditions/condition.h"

class CElem;
class CSetupFile;
struct ZIF_FILE;

class CEndCond : public CCondition {
public:
    static constexpr const char* kKey = "ENDING";
    static constexpr const char* kSection = "[END_CONDITION]";

    CEndCond() : CCondition(kKey) {}
    CEndCond(const CEndCond&) = default;
    CEndCond& operator=(const CEndCond&) = default;

    float value = 100.0f;
    int32_t type = 1;
    // Set by the set-up data, in no record: the cast material's solidus (C) and the last
    // filling-time estimate (s).
    float solidusTemperature = 0.0f;
    float estimatedFillingTime = 0.0f;

    void writeText(CSetupFile& f) const;
    void writeBinary(CSetupFile& f) const;

    // save returns 1, or 0 when the stream failed. load returns the bytes read, or -1 for a
    // short block (the condition is then unchanged). The block has no version gates.
    int save(ZIF_FILE* f) const;
    long long load(ZIF_FILE* f, float version);

    // The summary text of the type and value; empty for an unknown type.
    std::string summaryText() const;
    void addSummary(CElem* parent) const;
};
