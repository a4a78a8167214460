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

// The groups a document shows a result of (its main type); -1 shows none.
namespace MainType {
enum : int { kNone = -1, kFinal = 0, kProgress = 1 };
}

// Final result types (group 0) by the number result files, saved states and the project file
// store; named after their string-table names.
namespace FinalType {
enum : int {
    kFillingTime = 0,
    kSolidificationTime = 1,
    kEmptyingTime = 2,
    kTemperatureGradient = 3,
    kInterfaceVelocityReciprocal = 4,
    kCoolingRate = 5,
    kRetainedMeltModulus = 6,
    kCombinedDefect = 7,
    kProbabilisticDefect = 8,
    kSolidificationFraction = 9,
    kCastVolumeFraction = 10,
    kFinalVolumeFraction = 11,
    kSoluteDiffusionLength = 12,
    kThermalDiffusionLength = 13,
    kCapillarityLength = 14,
    kMicrostructureLength = 15,
    kNucleiDensity = 16,
    kGrainSize = 17,
    kLocalSolidificationTime = 18,
    kVickersHardness = 19,
    kTensileStrength = 20,
    kElongation = 21,
    kSdas = 22,
    kRetainedMeltVolume = 23,
    kRetainedMeltSurfaceArea = 24,
    kRetainedCavityVolume = 25,
    kRetainedSurfaceArea = 26,
    kRetainedCavityModulus = 27,
    kSurfaceFolding = 28,
    kFillingSequence = 29,
    kSolidificationSequence = 30,
    kIsoSolidFractionCurvature = 31,
    kReserved32 = 32, // a sequence of its own side file
    kReserved33 = 33, // a density of the final frame
    kReserved34 = 34, // a density of the final frame, masked by the fill
    kOxideInclusion = 35,
    kAirEntrapmentSequence = 36,
    kAirPressure = 37,
    kParticleTracing = 38,
    kColdFlake = 39,
    kMoldErosion = 40,
    kEjectPinSafety = 41,
    kSoldering = 42,
    kShrinkageVolume = 43,
    kLeak = 44,
    // Solidification times of the critical solid fractions 1 to 9.
    kCsfTimeFirst = 45,
    kCsfTimeLast = 53,
    // Microstructure and mechanical properties of the microstructure module.
    kGraphite = 54,
    kCarbide = 55,
    kFerrite = 56,
    kPearlite = 57,
    kBrinellHardness = 58,
    kMicroTensileStrength = 59,
    kYieldStrength = 60,
    kMicroElongation = 61,
    kNoduleCount = 62,
    kCellCount = 63,
    kShrinkagePressure = 64,
    kCount = 65
};
} // namespace FinalType

// Final types whose value in a cell is a time of the run: the filling, solidification and
// emptying times, the sequences and the particle results.
bool IsFinalTimeType(int type);

// Progress result types (group 1), likewise; ids 0 to 99.
namespace ProgressType {
enum : int {
    kTemperature = 0,
    kPressure = 1,
    kVelocity = 2,
    kReserved3 = 3, // a density of the frame
    kOxideInclusion = 4,
    kFlowTracking = 5,
    kOxide = 6,
    kFoldedOxide = 7,
    kCoreGasInCast = 8,
    kCoreGasOutCore = 9,
    kCoreGasBinder = 10,
    kViscosity = 11,
    // The solutes of a project are 49 + n; the module results from 50 on.
    kSoluteBase = 49,
    kGasEntrapment = 50,
    kGasPocket = 51,
    kModuleFirst = 50,
    kLast = 99
};
} // namespace ProgressType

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
