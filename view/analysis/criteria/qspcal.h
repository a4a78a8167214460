// Probabilistic defect ranking (final result type 8): the cast cells considered are ordered
// by a criterion, and each cell's share of the considered volume before it is mapped through
// a curve with its knee at the defect potential g (1 at the start, g at g, 0 at the end).
// Also the saved-result file ".prd" that the field loader reads instead of computing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "view/analysis/grid.h"
#include "view/results/gridarrays.h"

// The settings the result project keeps.
struct QspSettings {
    int32_t qspCriterion = -1;
    float defectPotential = 0.0f;
    int32_t qspInverse = 0;
    float criticalVolumeFraction = 0.5f;
    float volumeShrinkage = -1.0f;
    float feedingRatio = -1.0f;
    float squeezingRatio = 1.0f;
    int32_t removeDefectDuringFilling = 0;
    int32_t loadSavedResult = 0;
};

class CQSPCal {
public:
    // values: the criterion field; fraction: the final fluid fraction (not owned).
    // solidTime: the final solidification time, flat i + nx * (j + ny * k), or null when
    // cells that solidify before the end of filling are not removed; fillEndTime the
    // project's "FILLING_END_TIME".
    CQSPCal(GridArray values, GridArray fraction, float potential, int32_t inverse, float threshold,
            const float* solidTime = nullptr, float fillEndTime = 0.0f);
    virtual ~CQSPCal() = default;

    // Fills the grid of `out` (not the halo): the ranked value of every candidate, -1
    // elsewhere. entityFlags[e] is 1 for a shown entity. False only for null arrays.
    bool Run(GridArray out, const AnalysisGrid& grid, const std::vector<int32_t>& entityFlags);

    float TotalVolume() const { return m_totalVolume; }
    float ExcludedVolume() const { return m_excludedVolume; }

    // The curve: B the volume share before the cell, g the potential (taken in [0, 1]).
    static float Curve(float B, float g);

private:
    struct Candidate {
        int32_t i, j, k; // 32 bits: grids beyond 32767 cells an axis stay addressable
    };
    GridArray m_values;
    GridArray m_fraction;
    std::vector<Candidate> m_candidates;
    float m_potential;
    int32_t m_inverse;
    float m_threshold;
    const float* m_solidTime;
    float m_fillEndTime;
    float m_totalVolume = 0.0f;
    float m_excludedVolume = 0.0f;
};

// ".prd": int32 criterion, float potential, int32 inverse, float critical fraction, then
// nx * ny * nz floats with k fastest, then float shrinkage, feeding and squeezing ratios.
// The file must hold exactly the open grid's cells and a potential within [0, 1]; otherwise
// false with a message in `error`, and neither `settings` nor `out` is touched.
bool ReadSavedQspResult(const std::string& path, int nx, int ny, int nz, QspSettings& settings, GridArray out,
                        std::string* error = nullptr);
// Writes that file through a temporary name. False when it cannot be written.
bool WriteSavedQspResult(const std::string& path, int nx, int ny, int nz, const QspSettings& settings,
                         GridArray values, std::string* error = nullptr);
