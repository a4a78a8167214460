// COutputCond (key "OUTPUT"): the moments at which the solver saves result frames, as three
// ordered lists: filling percentages (0), solid-fraction percentages (1) and times in s (2).
// The set-up data holds two: the result output (argument 0: project block, summary, set-up
// sections) and the intermediate output (argument 1: the OUTPUT_CONDITION element).
//
// Set-up sections: per list "[OUTPUT_FILLING]", "[OUTPUT_SOLID]", "[OUTPUT_TIME]", then
// "%d\n" count and one "%e\n" per value; binary int32 count and float32 values.
// Project block: 16 zero bytes, then per list int32 count and float32 values.
//
//   <OUTPUT_CONDITION INTERMEDIATE="TRUE">
//       <TABLE TYPE="LIST" NAME="FILLING"><![CDATA[|  VALUES  |
//   0.000000E+00
//   ]]></TABLE>
//       <TABLE TYPE="LIST" NAME="SOLIDIFICATION">...</TABLE>
//       <TABLE TYPE="LIST" NAME="TIME">...</TABLE>
//   </OUTPUT_CONDITION>
// Reading: INTERMEDIATE absent means on; the lists are emptied and filled from the TABLE
// children by NAME, in file order (not sorted); other names are ignored.
#pragma once

#include "setup/model/conditions/condition.h"

#include <vector>

class CElem;
class CSetupFile;
struct ZIF_FILE;

class COutputCond : public CCondition {
public:
    static constexpr const char* kKey = "OUTPUT";
    static constexpr const char* kElement = "OUTPUT_CONDITION";

    explicit COutputCond(int intermediate);
    COutputCond(const COutputCond&) = default;
    COutputCond& operator=(const COutputCond&) = default;

    int32_t intermediate;
    std::vector<float> lists[3];

    // Appends `value` to list 0, 1 or 2 and sorts it (equal values kept); 1 on success, 0 for
    // a percentage outside 0..100 or an unknown list index (nothing changes).
    int addOutputPoint(int list, float value);
    // Copies the three lists of `other` (not the intermediate flag).
    void assignLists(const COutputCond& other);

    void writeText(CSetupFile& f) const;
    void writeBinary(CSetupFile& f) const;
    int save(ZIF_FILE* f) const;
    // Bytes read, or -1 for a short or damaged block (the lists are then unchanged).
    long long load(ZIF_FILE* f);
    void addSummary(CElem* parent) const;

    int writeXml(CElem* parent) const;
    int readXml(const CElem* elem);
};
