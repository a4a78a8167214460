/*
 * Scans the mesh once per axis for neighbouring cells that join the two entities, summing face
 * area both plain and signed by direction. The signed sums give the normal, the plain ones the
 * weighted area, so contact on opposite sides cancels in the normal but still adds to the area.
 */
#include "setup/persist/meshquery.h"

#include "setup/grid/orthogrid.h"

#include <algorithm>
#include <cmath>

namespace {

bool Usable(const COrthoGrid& m) {
    return m.isConsistent() && m.n[0] > 0 && m.n[1] > 0 && m.n[2] > 0;
}

} // namespace

void MeshContactFaces(const COrthoGrid& mesh, int32_t a, int32_t b, const Float3& d, float& area, Float3& vector) {
    area = 0.0f;
    vector = Float3(0.0f, 0.0f, 0.0f);
    if (a == b || !Usable(mesh)) return;
    // Per axis: the face areas between a and b, and their sum signed by the side b lies on.
    double sums[3] = {0.0, 0.0, 0.0}, signed_[3] = {0.0, 0.0, 0.0};
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        int32_t idx[3];
        for (idx[0] = 0; idx[0] < mesh.n[0]; ++idx[0])
            for (idx[1] = 0; idx[1] < mesh.n[1]; ++idx[1])
                for (idx[2] = 0; idx[2] < mesh.n[2]; ++idx[2]) {
                    // The last layer has no next cell; each inner face is met once, from its
                    // lower-index cell.
                    if (idx[axis] + 1 >= mesh.n[axis]) continue;
                    const int32_t c1 = mesh.cellAt(idx[0], idx[1], idx[2]);
                    int32_t next[3] = {idx[0], idx[1], idx[2]};
                    ++next[axis];
                    const int32_t c2 = mesh.cellAt(next[0], next[1], next[2]);
                    if (!((c1 == a && c2 == b) || (c1 == b && c2 == a))) continue;
                    // The face spans the other two axes: for axis 1 its area is size[2] times
                    // size[0].
                    const double f = double(mesh.size[u][size_t(idx[u])]) * mesh.size[v][size_t(idx[v])];
                    sums[axis] += f;
                    // c1 has the lower index, so a there puts b on the positive side.
                    signed_[axis] += c1 == a ? f : -f;
                }
    }
    // The mean normal from a towards b, snapped to an axis it nearly lies on: the way a gate
    // entity pours into its neighbour.
    const double len = std::sqrt(signed_[0] * signed_[0] + signed_[1] * signed_[1] + signed_[2] * signed_[2]);
    double n[3] = {0.0, 0.0, 0.0};
    if (len > 0.0)
        for (int q = 0; q < 3; ++q)
            n[q] = signed_[q] / len;
    // Taken before any component is cleared, so the three tests below do not affect one another.
    const double x = std::fabs(n[0]), y = std::fabs(n[1]), z = std::fabs(n[2]);
    bool snapped = false;
    // Strict comparison: a zero normal passes none of the tests and stays zero.
    if (y + z > 10000.0 * x) n[0] = 0.0, snapped = true;
    if (x + z > 10000.0 * y) n[1] = 0.0, snapped = true;
    if (x + y > 10000.0 * z) n[2] = 0.0, snapped = true;
    const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (snapped && l > 0.0)
        for (double& c : n)
            c /= l;
    vector = Float3(float(n[0]), float(n[1]), float(n[2]));
    const double dl = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
    // For d = (0, 3, 4) the weights are 0, 0.6 and 0.8.
    const double w[3] = {dl > 0 ? std::fabs(d.x) / dl : 1.0, dl > 0 ? std::fabs(d.y) / dl : 1.0,
                         dl > 0 ? std::fabs(d.z) / dl : 1.0};
    area = float(sums[0] * w[0] + sums[1] * w[1] + sums[2] * w[2]);
}
