// The result grid as the analyses see it: counts, node coordinates and cell sizes per axis,
// the entity number of every cell and the kind of every entity. A plain copy taken from the
// loaded mesh (or built by a test), so the cell loops read flat arrays only.
#pragma once

#include <cstdint>
#include <vector>
#include "view/results/resultsfwd.h"

class CMesh;

struct AnalysisGrid {
    int32_t nx = 0, ny = 0, nz = 0;
    std::vector<float> node[3];  // n + 1 coordinates per axis, mm
    std::vector<float> size[3];  // n sizes per axis, mm
    std::vector<int32_t> entity; // per cell, flat i + nx * (j + ny * k); 0 = none
    std::vector<int32_t> kind;   // per entity number: 1 cast, 2 mould, 0 other

    std::size_t Flat(int i, int j, int k) const {
        return static_cast<std::size_t>(i) +
               static_cast<std::size_t>(nx) *
                   (static_cast<std::size_t>(j) + static_cast<std::size_t>(ny) * k);
    }
    std::size_t CellCount() const {
        return static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) * static_cast<std::size_t>(nz);
    }
    int32_t EntityAt(int i, int j, int k) const { return entity[Flat(i, j, k)]; }
    int32_t KindOf(int32_t e) const {
        return e >= 0 && static_cast<std::size_t>(e) < kind.size() ? kind[e] : 0;
    }
    // The cell whose open range holds the coordinate on the axis (a coordinate on an inner
    // node belongs to the upper cell); -1 outside the grid.
    int FindCell(float coordinate, int axis) const;
    float Center(int index, int axis) const { return node[axis][index] + size[axis][index] * 0.5f; }

    // A uniform-free grid from node coordinates; entities all 0, kinds {0}.
    static AnalysisGrid FromNodes(std::vector<float> x, std::vector<float> y, std::vector<float> z);
    // The loaded mesh's grid and entity kinds.
    static AnalysisGrid FromMesh(const CMesh& mesh, const CEntitySet& entities);
};
