// Meshed volumes and areas: what the mesh holds of each entity, corrected by the cut-cell
// volume fractions when the advanced mesh is valid. One pass over the cells in memory order
// each, reading the cut-cell records in the same order.
#include "setup/mesh/orthomesh.h"

#include "setup/model/entity/entitypool.h"

#include <cmath>

// Sums the cell volumes per entity value into meshedVolumes. With valid cut cells the volume of
// cast and other cuttable types is scaled by the cell's fraction; otherwise each cell counts in
// full. Any other state of cutCellsValid, or an empty mesh, returns before the clear and so keeps
// the earlier sums.
void COrthoMesh::computeCutCellVolumes() {
    if (cutCellsValid != 0 && cutCellsValid != 1) return;
    if (cells.empty()) return;
    const std::vector<int32_t> types = buildTypeTable(0);
    auto typeOf = [&types](int32_t v) { return v >= 0 && size_t(v) < types.size() ? types[size_t(v)] : 0; };
    meshedVolumes.clear();
    if (cutCellsValid == 1 && cutCells) {
        cutCells->readPosition = 0;
        float c[7];
        for (int32_t i = 0; i < n[0]; ++i)
            for (int32_t j = 0; j < n[1]; ++j)
                for (int32_t k = 0; k < n[2]; ++k) {
                    // Fetched before the type test, so that cells without a type still take their
                    // turn in the record order.
                    cutCells->getCell(i, j, k, c);
                    const int32_t v = cellAt(i, j, k);
                    const int32_t t = typeOf(v);
                    if (t == 0) continue;
                    // Computed in centimetres and scaled back, as the volumes always were.
                    float vol = (0.1f * size[1][size_t(j)]) * (0.1f * size[0][size_t(i)]) * (0.1f * size[2][size_t(k)]);
                    // These types keep the full cell volume even where a record holds a smaller
                    // fraction; the remaining ones are multiplied by c[6].
                    const bool whole = t == ENTITY_MOLD || t == ENTITY_INSERTED || t == ENTITY_ATTACHED ||
                                       t == ENTITY_CHANNEL || t == ENTITY_EXOTHERMIC;
                    if (!whole) vol *= c[6];
                    meshedVolumes[v] += vol;
                }
        for (auto& kv : meshedVolumes)
            kv.second *= 1000.0f;
        return;
    }
    for (int32_t i = 0; i < n[0]; ++i)
        for (int32_t j = 0; j < n[1]; ++j)
            for (int32_t k = 0; k < n[2]; ++k) {
                const int32_t v = cellAt(i, j, k);
                if (typeOf(v) == 0) continue;
                meshedVolumes[v] += size[0][size_t(i)] * size[1][size_t(j)] * size[2][size_t(k)];
            }
}

// Adds up the full faces between cells of value v and any other value, without the open fractions
// that buildSurface applies. A lone unit cell gives 6, two side by side give 10. Neighbours are
// read one layer past the domain too, so faces on its border are compared like the others.
float COrthoMesh::getEntitySurfaceArea(int32_t v) const {
    if (v == 0 || cells.empty()) return 0.0f;
    float area = 0.0f;
    for (int32_t i = 0; i < n[0]; ++i)
        for (int32_t j = 0; j < n[1]; ++j)
            for (int32_t k = 0; k < n[2]; ++k) {
                if (cellAt(i, j, k) != v) continue;
                const float dx = size[0][size_t(i)], dy = size[1][size_t(j)], dz = size[2][size_t(k)];
                if (cellAt(i - 1, j, k) != v) area += dy * dz;
                if (cellAt(i + 1, j, k) != v) area += dy * dz;
                if (cellAt(i, j - 1, k) != v) area += dx * dz;
                if (cellAt(i, j + 1, k) != v) area += dx * dz;
                if (cellAt(i, j, k - 1) != v) area += dx * dy;
                if (cellAt(i, j, k + 1) != v) area += dx * dy;
            }
    return area;
}

float COrthoMesh::getCastVolume() const {
    float sum = 0.0f;
    if (entityPool == nullptr) return sum;
    for (const auto& e : entityPool->entities)
        if (e->type == ENTITY_CAST) sum += getEntityVolume(e->id);
    return sum;
}

// Narrower than getCastVolume: cast entities with a part outside this list, such as PART_GATE, are
// left out.
float COrthoMesh::getMeshedCastingVolume() const {
    float sum = 0.0f;
    if (entityPool == nullptr) return sum;
    for (const auto& e : entityPool->entities)
        if (e->type == ENTITY_CAST && (e->part == PART_CAVITY || e->part == PART_INGATE || e->part == PART_RUNNER ||
                                       e->part == PART_OVERFLOW || e->part == PART_STOPPER))
            sum += getEntityVolume(e->id);
    return sum;
}

// Returns what the entity's own volume exceeds its meshed volume by, and 0 if its box stays within
// the domain; a box that just touches the border counts as within. A non-zero divisor first
// divides the own volume by twice its value: with volume 800, divisor 1 and 300 meshed, the result
// is 400 - 300 = 100.
float COrthoMesh::getEntityVolumeBeyondDomain(int32_t a, int divisor) const {
    const CEntity* e = entityPool != nullptr ? entityPool->findById(a) : nullptr;
    if (e == nullptr) return 0.0f;
    const float mn[3] = {e->boxMin.x, e->boxMin.y, e->boxMin.z};
    const float mx[3] = {e->boxMax.x, e->boxMax.y, e->boxMax.z};
    bool beyond = false;
    for (int ax = 0; ax < 3 && !beyond; ++ax)
        beyond = mn[ax] < minCoord[ax] || mx[ax] > minCoord[ax] + extent[ax];
    if (!beyond) return 0.0f;
    float v = e->getVolume();
    if (divisor != 0) v = v / (2.0f * float(divisor));
    return v - getEntityVolume(a);
}

// Measures where cells of a touch cells of b. The area weighs each face with its open fraction in
// a's cell and with the component of d across it, while the normal comes from the plain signed
// face areas and points from a to b. A 2 x 3 face on +X with d = (1, 0, 0) and fraction 0.5 gives
// area 3 and normal (1, 0, 0). Contacts on opposite sides cancel in the normal but not in the
// area.
bool COrthoMesh::getContactArea(int32_t a, int32_t b, float* areaOut, float normal[3], const float d[3]) {
    float A = 0.0f, S[3] = {0, 0, 0};
    int64_t C[3] = {0, 0, 0};
    if (!cells.empty()) {
        cutCells->readPosition = 0;
        float c[7];
        for (int32_t i = 0; i < n[0]; ++i)
            for (int32_t j = 0; j < n[1]; ++j)
                for (int32_t k = 0; k < n[2]; ++k) {
                    cutCells->getCell(i, j, k, c);
                    if (cellAt(i, j, k) != a) continue;
                    const float dx = size[0][size_t(i)], dy = size[1][size_t(j)], dz = size[2][size_t(k)];
                    if (cellAt(i - 1, j, k) == b) A += dy * dz * std::fabs(-d[0]) * c[0], S[0] += -dy * dz, ++C[0];
                    if (cellAt(i + 1, j, k) == b) A += dy * dz * std::fabs(d[0]) * c[3], S[0] += dy * dz, ++C[0];
                    if (cellAt(i, j - 1, k) == b) A += dx * dz * std::fabs(-d[1]) * c[1], S[1] += -dx * dz, ++C[1];
                    if (cellAt(i, j + 1, k) == b) A += dx * dz * std::fabs(d[1]) * c[4], S[1] += dx * dz, ++C[1];
                    if (cellAt(i, j, k - 1) == b) A += dx * dy * std::fabs(-d[2]) * c[2], S[2] += -dx * dy, ++C[2];
                    if (cellAt(i, j, k + 1) == b) A += dx * dy * std::fabs(d[2]) * c[5], S[2] += dx * dy, ++C[2];
                }
    }
    for (int q = 0; q < 3; ++q)
        if (C[q] == 0) S[q] = 0.0f;
    const float len = std::sqrt(S[0] * S[0] + S[1] * S[1] + S[2] * S[2]);
    // Without a shared face the normal is (0, 0, 0); callers use it only with a positive area.
    for (int q = 0; q < 3; ++q)
        normal[q] = len > 0.0f ? S[q] / len : 0.0f;
    snapToAxis(normal);
    *areaOut = A;
    return A > 0.0f;
}

// Clears a component when the other two together exceed it more than 10000 times, then restores
// unit length. (1, 0.00005, 0) becomes (1, 0, 0). The comparisons use the magnitudes taken at the
// start, so clearing one component does not affect the next test. A zero vector passes none of
// them and returns unchanged.
void COrthoMesh::snapToAxis(float v[3]) {
    const float x = std::fabs(v[0]), y = std::fabs(v[1]), z = std::fabs(v[2]);
    bool snapped = false;
    if (y + z > 10000.0f * x) v[0] = 0.0f, snapped = true;
    if (x + z > 10000.0f * y) v[1] = 0.0f, snapped = true;
    if (x + y > 10000.0f * z) v[2] = 0.0f, snapped = true;
    if (!snapped) return;
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l > 0.0f)
        for (int q = 0; q < 3; ++q)
            v[q] /= l;
}
