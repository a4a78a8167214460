// Carrying a result field of the orthogonal mesh onto a finite-element model: one value per
// node by trilinear interpolation between grid points, each grid point the mean of the checked
// entities' cells around it, and one value per element, the mean of its nodes' values.
//
// Where no checked cell reaches a node or an element, its value is the marker -1 (kNoValue).
// Any other value counts, zero and negative values included: a temperature of 0 or a negative
// stress is a result, not a gap.
#pragma once

#include "view/analysis/fem/femmodule.h"
#include "view/results/gridarrays.h"

#include <array>
#include <functional>
#include <vector>

class CMesh;
struct MeshEdgeSegment;

namespace tn::view::fem {

inline constexpr float kNoValue = -1.0f;

class CFemTrans {
public:
    // The open result project's mesh (no grid when none is open).
    CFemTrans();
    virtual ~CFemTrans();

    // The grid: per axis the cell count, n + 1 face coordinates and n widths; the entity
    // number of every cell, x outer and z fastest.
    void SetGrid(const std::array<int, 3>& n, const std::array<std::vector<float>, 3>& faces,
                 const std::array<std::vector<float>, 3>& widths, std::vector<int32_t> entities);
    void SetGrid(const CMesh& mesh);

    // The field, value[i][j][k].f (not owned).
    void SetValues(GridArray values) { values_ = values; }
    // Entities whose cells take part: flags[e] non-zero (entity numbers 0 to size - 1).
    void SetEntityFlags(std::vector<uint8_t> flags) { flags_ = std::move(flags); }
    void SetModel(const FemModel* model) { model_ = model; }
    // Model coordinate = FEM coordinate * scale + offset, per axis.
    void SetPosition(float scale, float ox, float oy, float oz);

    void ReleaseResults();
    // Fills the result block; 1, or 0 when the model has no nodes. `progress` (may be empty)
    // hears the integer percentage each time it changes.
    int MapValues(const std::function<void(int)>& progress = {});

    float InterpolateAt(int node) const;      // kNoValue when no cell reaches the node
    float CornerAverage(int i, int j, int k) const; // kNoValue when no checked cell surrounds it
    int FindCell(float x, int axis) const;    // -1 only for a coordinate that is not a number

    const FemResultBlock& Results() const { return block_; }
    const float* NodeValues() const { return block_.count > 0 ? block_.values[0] : nullptr; }
    const float* ElementValues() const { return block_.count > 1 ? block_.values[1] : nullptr; }
    int MismatchedElements() const { return mismatched_; }

private:
    bool Corner(int i, int j, int k, double& value) const;
    bool Interpolate(const FemNode& node, float& value) const;

    std::array<int, 3> n_{0, 0, 0};
    std::array<std::vector<float>, 3> face_, width_;
    std::vector<int32_t> entity_;
    GridArray values_ = nullptr;
    std::vector<uint8_t> flags_;
    const FemModel* model_ = nullptr;
    float offset_[3] = {0.0f, 0.0f, 0.0f};
    float scale_ = 1.0f;
    int mismatched_ = 0;
    FemResultBlock block_{};
    std::vector<float> nodeValues_, elementValues_, raw_;
    std::vector<uint8_t> rawValid_;
};

// The scale and offsets that put the FEM model's box on the checked entities' box (from their
// outline segments): 1 and the four values, or 0 with 1, 0, 0, 0 when there is no checked
// entity with an outline, a box is flat, the FEM model has no nodes, or the three axes' size
// ratios differ by more than 10 % from their mean. Offsets within half a mean cell of zero
// become zero.
int EstimatePosition(const std::vector<std::vector<MeshEdgeSegment>>& outlines, const std::vector<uint8_t>& flags,
                     int projectEntityCount, const std::array<int, 3>& cells, const FemNode* nodes, int nodeCount,
                     float out[4]);

// The wizard's mapping step: the field, the checked entities, the module's model and the
// position; on success the values go to the module by SetResults. 1 or 0.
int RunMapping(CFemTrans& trans, CFemModule& module, const FemModel& model, GridArray values,
               const std::vector<uint8_t>& flags, double scale, double ox, double oy, double oz,
               const std::function<void(int)>& progress = {});

} // namespace tn::view::fem
