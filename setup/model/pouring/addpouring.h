// CAdvPouring (key "ADDTIONAL_POURING", spelled so; stored files and the solver rely on it):
// melt poured again at given times after the first filling, as when topping up risers.
//
// | member       | meaning                                                          | default |
// | enable       | additional pouring switched on                                   | 0       |
// | pouringTimes | records (index, time s, solute change flag), sorted by time      | empty   |
//
// Invariants: the list is sorted by time, ascending; no two times match (FloatNearlyEqual);
// each record's index is its position. At most kMaxSolutePourings pourings can carry their
// own solute concentrations: value n (1..9) of a species' concentration property holds the
// (time, concentration) pair of pouring number n.
//
// Condition XML (species in the segregation model's order, whether that model is on or not):
//   <ADDITIONAL_POURING ENABLE="TRUE">
//       <POURING ID="1" TIME="10" ENABLE_SOLUTE_CONCENTRATION_CHANGE="TRUE">
//           <SPECIES NAME="Cu" SOLUTE_CONCENTRATION="4.2"/>
//       </POURING>
//   </ADDITIONAL_POURING>
// Reading clears the list; ENABLE is taken when present; a POURING missing ID, TIME or the
// flag reads them as 0; a duplicate or non-finite time is dropped. A SPECIES child whose NAME matches a
// species exactly and has SOLUTE_CONCENTRATION sets value ID of that species' property.
// Pourings numbered past kMaxSolutePourings carry no SPECIES children: the property has no
// value for them.
//
// Set-up section body after "[ADDITIONAL_POURING]": text "%d" (1 when enabled with times),
// then " %d" count and " %f" per time, then "\n"; binary int32 flag, int32 count, float32
// times. Project block (file version 1.02 on): int32 enable, int32 count, float32 times.
#pragma once

#include "setup/model/conditions/condition.h"

#include <vector>

class CElem;
class CMassTransfer;
class CSetupFile;
struct ZIF_FILE;

class CAdvPouring : public CCondition {
public:
    static constexpr const char* kKey = "ADDTIONAL_POURING";
    static constexpr const char* kElement = "ADDITIONAL_POURING";
    static constexpr const char* kSection = "[ADDITIONAL_POURING]";
    // Pourings that can carry their own solute concentrations (values 1..9 of a species'
    // concentration property).
    static constexpr int kMaxSolutePourings = 9;

    struct PouringTime {
        int32_t index = 0;
        float time = 0.0f; // seconds
        int32_t soluteChange = 0;
        bool operator==(const PouringTime&) const = default;
    };
    using List = std::vector<PouringTime>;

    CAdvPouring() : CCondition(kKey) {}
    CAdvPouring(const CAdvPouring&) = default;
    CAdvPouring& operator=(const CAdvPouring&) = default;

    int32_t enable = 0;
    List pouringTimes;

    // True when the probe `b` matches the stored time `a`: |a| x 1e-5 >= |a - b| (relative to
    // the stored value, so a stored 0 matches only 0).
    static bool FloatNearlyEqual(float a, float b);

    // Returns 1, changing nothing, when a matching time exists, and -1, changing nothing, for
    // a time that is not finite; otherwise inserts the time (solute change 0) in time order,
    // renumbers and returns 0.
    int addPouringTime(float time);
    void clearPouringTimes() { pouringTimes.clear(); }
    void renumberPouringTimes();
    // The first record whose time matches, or end().
    List::iterator findPouringTime(float time);
    List::const_iterator findPouringTime(float time) const;

    // True when the solver gets pourings: enabled and at least one time.
    bool isActive() const { return enable != 0 && !pouringTimes.empty(); }

    void writeText(CSetupFile& f) const;
    void writeBinary(CSetupFile& f) const;

    // The project record, written only for file version 1.02 and later. save returns 1, or
    // 0 when the stream failed. load returns the bytes read (0 before 1.02), or -1 for a
    // short or damaged block (negative count, a time that is not finite), leaving the
    // condition unchanged.
    int save(ZIF_FILE* f, float version) const;
    long long load(ZIF_FILE* f, float version);

    // Condition XML; the species come from the segregation model. writeXml returns 0
    // without a parent; readXml returns 0, changing nothing, for another element name. The
    // reader writes per-pouring concentrations into `segregation`'s species.
    int writeXml(CElem* parent, const CMassTransfer& segregation) const;
    int readXml(const CElem* elem, CMassTransfer& segregation);
};

// Reads the first SEGREGATION_MODEL and then the first ADDITIONAL_POURING child of `root`,
// whatever their order in the file: the pourings' concentrations go into species that the
// segregation element rebuilds, so the other order would lose them. Returns the number of
// the two elements read (0 for a null root).
int ReadPouringAndSegregationXml(const CElem* root, CAdvPouring& pouring, CMassTransfer& segregation);
