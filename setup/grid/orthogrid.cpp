#include "setup/grid/orthogrid.h"

#include "platform/base/usermsg.h"

#include <algorithm>
#include <limits>
#include <new>

COrthoGrid::~COrthoGrid() = default;

int COrthoGrid::allocateGrid(int32_t cx, int32_t cy, int32_t cz) {
    const int32_t req[3] = {cx, cy, cz};
    for (int a = 0; a < 3; ++a) {
        n[a] = req[a] <= 0 ? 1 : req[a];
        allocatedN[a] = n[a];
        std::vector<float>().swap(size[a]);
        std::vector<float>().swap(node[a]);
    }
    std::vector<int32_t>().swap(cells);
    // The product is formed in 64 bits and checked against what an allocation can hold.
    const unsigned __int128 total =
        (unsigned __int128)(n[0] + 2LL) * (unsigned __int128)(n[1] + 2LL) * (unsigned __int128)(n[2] + 2LL);
    bool ok = total <= std::numeric_limits<size_t>::max() / sizeof(int32_t) / 2;
    if (ok) {
        try {
            for (int a = 0; a < 3; ++a) {
                size[a].assign(size_t(n[a]), 0.0f);
                node[a].assign(size_t(n[a]) + 1, 0.0f);
            }
            cells.assign(size_t(total), 0);
        } catch (const std::bad_alloc&) {
            ok = false;
        } catch (const std::length_error&) {
            ok = false;
        }
    }
    if (!ok) {
        std::vector<int32_t>().swap(cells);
        tn::ShowUserMessage(59418, "Fail to allocate memory.", 0);
        return 0;
    }
    return 1;
}

void COrthoGrid::fillCells(int32_t value) {
    std::fill(cells.begin(), cells.end(), value);
}

void COrthoGrid::accumulateNodes() {
    for (int a = 0; a < 3; ++a) {
        if (node[a].empty()) continue;
        node[a][0] = minCoord[a];
        for (int32_t i = 0; i < n[a]; ++i)
            node[a][size_t(i) + 1] = node[a][size_t(i)] + size[a][size_t(i)];
    }
}

bool COrthoGrid::setAxis(int axis, const std::vector<float>& nodes) {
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

bool COrthoGrid::setUniformAxis(int axis, float minimum, float cellSize, int32_t count) {
    if (count < 1 || !(cellSize > 0.0f)) return false;
    std::vector<float> nodes(size_t(count) + 1);
    for (int32_t i = 0; i <= count; ++i)
        nodes[size_t(i)] = minimum + cellSize * float(i);
    return setAxis(axis, nodes);
}

void COrthoGrid::allocateCells() {
    cells.assign(cellArraySize(), 0);
    for (int a = 0; a < 3; ++a)
        allocatedN[a] = n[a];
}

void COrthoGrid::clear() {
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

size_t COrthoGrid::cellArraySize() const {
    if (n[0] <= 0 || n[1] <= 0 || n[2] <= 0) return 0;
    return size_t(n[0] + 2) * size_t(n[1] + 2) * size_t(n[2] + 2);
}

bool COrthoGrid::isConsistent() const {
    for (int a = 0; a < 3; ++a) {
        if (n[a] <= 0 || size[a].size() != size_t(n[a]) || node[a].size() != size_t(n[a]) + 1) return false;
    }
    return cells.size() == cellArraySize();
}

void COrthoGrid::setCell(int32_t i, int32_t j, int32_t k, int32_t entity) {
    if (i < 0 || j < 0 || k < 0 || i >= n[0] || j >= n[1] || k >= n[2] || cells.empty()) return;
    cells[cellIndex(i, j, k)] = entity;
}

void COrthoGrid::fillBox(int32_t i0, int32_t j0, int32_t k0, int32_t i1, int32_t j1, int32_t k1,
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

float COrthoGrid::getEntityVolume(int32_t number) const {
    auto it = meshedVolumes.find(number);
    return it == meshedVolumes.end() ? 0.0f : it->second;
}

void COrthoGrid::getEntityCellBounds(int32_t number, float mn[3], float mx[3]) const {
    for (int a = 0; a < 3; ++a) {
        mn[a] = 3.4028235e38f;
        mx[a] = -3.4028235e38f;
    }
    if (cells.empty()) return;
    for (int32_t i = 0; i < n[0]; ++i)
        for (int32_t j = 0; j < n[1]; ++j) {
            const int32_t* row = &cells[cellIndex(i, j, 0)];
            for (int32_t k = 0; k < n[2]; ++k) {
                if (row[k] != number) continue;
                const float p[3] = {node[0][size_t(i)], node[1][size_t(j)], node[2][size_t(k)]};
                for (int a = 0; a < 3; ++a) {
                    mn[a] = std::min(mn[a], p[a]);
                    mx[a] = std::max(mx[a], p[a]);
                }
            }
        }
}

bool COrthoGrid::getCellSizeRange(float smallest[3], float largest[3]) const {
    for (int a = 0; a < 3; ++a) {
        smallest[a] = 3.4028235e38f;
        largest[a] = -3.4028235e38f;
        for (float s : size[a]) {
            smallest[a] = std::min(smallest[a], s);
            largest[a] = std::max(largest[a], s);
        }
    }
    return true;
}

int32_t FindGridCellIndex(const COrthoGrid& grid, float x, int axis) {
    if (axis < 0 || axis > 2) return -1;
    const std::vector<float>& nodes = grid.node[axis];
    const int32_t n = grid.n[axis];
    if (n < 1 || nodes.size() < size_t(n) + 1) return -1;
    const float lo = nodes[0], hi = nodes[size_t(n)];
    if (x == lo) return 0;
    if (x == hi) return n - 1;
    if (x > hi) return -2;
    if (!(x > lo)) return -1; // below, or NaN
    // The first cell whose upper node lies above x.
    const auto upper = std::upper_bound(nodes.begin() + 1, nodes.begin() + n + 1, x);
    if (upper == nodes.begin() + n + 1) return -1;
    return int32_t(upper - nodes.begin()) - 1;
}
