#include "setup/mesh/orthomesh.h"

#include <algorithm>

bool COrthoMesh::setAxis(int axis, const std::vector<float>& nodes) {
    if (axis < 0 || axis > 2 || nodes.size() < 2) return false;
    for (size_t i = 1; i < nodes.size(); ++i)
        if (!(nodes[i] > nodes[i - 1])) // also rejects NaN
            return false;
    node[axis] = nodes;
    n[axis] = int32_t(nodes.size() - 1);
    size[axis].resize(nodes.size() - 1);
    for (size_t i = 0; i + 1 < nodes.size(); ++i)
        size[axis][i] = nodes[i + 1] - nodes[i];
    minCoord[axis] = nodes.front();
    extent[axis] = nodes.back() - nodes.front();
    return true;
}

bool COrthoMesh::setUniformAxis(int axis, float minimum, float cellSize, int32_t count) {
    if (count < 1 || !(cellSize > 0.0f)) return false;
    std::vector<float> nodes(size_t(count) + 1);
    for (int32_t i = 0; i <= count; ++i)
        nodes[size_t(i)] = minimum + cellSize * float(i);
    return setAxis(axis, nodes);
}

void COrthoMesh::allocateCells() {
    cells.assign(cellArraySize(), 0);
}

void COrthoMesh::clear() {
    for (int a = 0; a < 3; ++a) {
        n[a] = 0;
        size[a].clear();
        node[a].clear();
        minCoord[a] = 0.0f;
        extent[a] = 0.0f;
    }
    cells.clear();
    gateVertices.clear();
    gateFaces.clear();
    gatePatches.clear();
}

size_t COrthoMesh::cellArraySize() const {
    if (n[0] <= 0 || n[1] <= 0 || n[2] <= 0) return 0;
    return size_t(n[0] + 2) * size_t(n[1] + 2) * size_t(n[2] + 2);
}

bool COrthoMesh::isConsistent() const {
    for (int a = 0; a < 3; ++a) {
        if (n[a] <= 0 || size[a].size() != size_t(n[a]) || node[a].size() != size_t(n[a]) + 1) return false;
    }
    return cells.size() == cellArraySize();
}

void COrthoMesh::setCell(int32_t i, int32_t j, int32_t k, int32_t entity) {
    if (i < 0 || j < 0 || k < 0 || i >= n[0] || j >= n[1] || k >= n[2] || cells.empty()) return;
    cells[cellIndex(i, j, k)] = entity;
}

void COrthoMesh::fillBox(int32_t i0, int32_t j0, int32_t k0, int32_t i1, int32_t j1, int32_t k1,
                         int32_t entity) {
    if (cells.empty()) return;
    i0 = std::max(i0, 0);
    j0 = std::max(j0, 0);
    k0 = std::max(k0, 0);
    i1 = std::min(i1, n[0]);
    j1 = std::min(j1, n[1]);
    k1 = std::min(k1, n[2]);
    for (int32_t i = i0; i < i1; ++i)
        for (int32_t j = j0; j < j1; ++j)
            for (int32_t k = k0; k < k1; ++k)
                cells[cellIndex(i, j, k)] = entity;
}
