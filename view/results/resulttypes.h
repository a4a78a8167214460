// The result types of the post-processor by group and number, with their names and units.
//
// Group 0: final results (the values of the whole run, 65 types, 0 to 64); group 1: progress
// results (the fields of one progress frame, ids 0 to 99); group 2: sensor value types (ids 0
// to 99). Names come from the string table (viewstrings.h), units are fixed texts. An id a
// map does not hold reads as empty text.
//
// The table is process-wide, filled by Initialize when the program starts and again every
// time a result project loads, which drops the solute names of the previous project; the
// project file then renames its solutes (progress and sensor ids 49 + n). Used from the
// user-interface thread only.
#pragma once

#include <map>
#include <string>

#include "view/results/viewstrings.h"

class CResultTypeHelper {
public:
    enum Group { kFinal = 0, kProgress = 1, kSensor = 2 };

    // The one table of the process; made empty on first use.
    static CResultTypeHelper& GetInstance();

    virtual ~CResultTypeHelper();

    // Empties the six maps and fills them: 65 final types, the 14 named progress types and
    // "Unknown" for the other progress ids 0..99, the 7 sensor types and "Sensor-Unknown" for
    // the other sensor ids 0..99. Returns true.
    bool Initialize();

    std::string GetFinalResultName(int id) const;
    std::string GetProgressResultName(int id) const;
    std::string GetSensorTypeName(int id) const;
    std::string GetFinalResultUnit(int id) const;
    std::string GetProgressResultUnit(int id) const;
    std::string GetSensorTypeUnit(int id) const;
    // Entries in the name map of group 0, 1 or 2; 0 for any other group.
    int GetTypeCount(int group) const;
    // Renames progress type and sensor type `id` (adding them when missing); units stay.
    bool SetProgressResultName(int id, const std::string& name);
    // The smallest final id whose name equals `name` exactly (case-sensitive), or -1.
    int FindFinalResultType(const std::string& name) const;

private:
    CResultTypeHelper() = default;
    CResultTypeHelper(const CResultTypeHelper&) = delete;
    CResultTypeHelper& operator=(const CResultTypeHelper&) = delete;

    std::map<int, std::string> m_progressNames, m_finalNames, m_sensorNames;
    std::map<int, std::string> m_progressUnits, m_finalUnits, m_sensorUnits;
    // A fill is skipped while the tables hold the last one unchanged, from the same lookup.
    bool m_filled = false, m_renamed = false;
    tn::view::ViewStringLookup m_filledWith = nullptr;
};
