// Named parameter sets of the combined-defect criterion and their list files: the XML list
// ".dpc" (also written under any other extension) and the older text list ".csp".
//
// XML list: root "TARNOVALIS" (exact case), child "COMBINED_DEFECT_PARAMETER", one
// "ARGUMENTS" element per set with the attributes ID, NAME, RESULT_A, RESULT_B, RESULT_C,
// PARAM_K, EXP_A, EXP_B, EXP_C, EXP_D, MAX_FACTOR, MIN_FACTOR. Results are written by their
// final-result display names, "none" for -1. An element without RESULT_C or EXP_D is a
// two-input set whose EXP_C is the outer exponent d. From the first element that lacks a
// required attribute on, no further set is taken.
//
// Text list: a count n, then n groups "name idA idB a b d maxFactor minFactor"; such a set has
// no C (c = 0) and K = 1.
#pragma once

#include <cstdint>
#include <string>

// Lists hold at most this many sets (the selection dialog's table).
constexpr int32_t kMaxCombinedDefectSets = 100;

struct CombinedDefectParamSet {
    char name[1024] = {}; // UTF-8, zero-terminated, at most 1023 bytes
    int32_t resultA = 0;
    int32_t resultB = 0;
    int32_t resultC = 0;
    float expA = 0.0f;
    float expB = 0.0f;
    float expC = 0.0f;
    float expD = 0.0f;
    float maxFactor = 0.0f;
    float minFactor = 0.0f;
    float paramK = 1.0f;
};

// With sets null: count receives the number of sets the file yields (at most
// kMaxCombinedDefectSets); with sets: fills at most `count` entries (the capacity) in file
// order and leaves count unchanged. 0 for a missing or unparsable file, a root of another
// name, or no "COMBINED_DEFECT_PARAMETER" element; else 1.
int32_t ReadCombinedDefectParams(const std::string& path, CombinedDefectParamSet* sets, int32_t& count);
// The same for the text list; with sets, 0 (nothing read) when count is below the file's
// announced number. 0 when the file cannot be opened.
int32_t ReadCombinedDefectParamsText(const std::string& path, CombinedDefectParamSet* sets, int32_t& count);
// The first `count` sets as an XML list, written through a temporary name. 1 or 0.
int32_t WriteCombinedDefectParams(const std::string& path, const CombinedDefectParamSet* sets, int32_t count);

// "ParametricShrinkage.csp" in the given program folder.
std::string GetDefaultCombinedDefectListPath(const std::string& programFolder);
// "none" for a negative id, else the final result's display name ("" when unknown).
std::string GetResultNameOrNone(int32_t id);
// Ids, the seven numbers (NaN never equal) and the names byte for byte.
bool IsSameParamSet(const CombinedDefectParamSet& x, const CombinedDefectParamSet& y);
std::string FormatG(float value);

// `text` cut to at most maxBytes bytes without splitting a UTF-8 character.
std::string CutUtf8(const std::string& text, std::size_t maxBytes);
