#include "setup/persist/meshquery.h"

#include "setup/mesh/orthomesh.h"

#include <algorithm>
#include <cmath>

namespace {

bool Usable(const COrthoMesh& m) {
    return m.isConsistent() && m.n[0] > 0 && m.n[1] > 0 && m.n[2] > 0;
}

} // namespace

void MeshContactFaces(const COrthoMesh& mesh, int32_t a, int32_t b, const Float3& d, float& area, Float3& vector) {
    area = 0.0f;
    vector = Float3(0.0f, 0.0f, 0.0f);
    if (a == b || !Usable(mesh)) return;
    double sums[3] = {0.0, 0.0, 0.0};
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        int32_t idx[3];
        for (idx[0] = 0; idx[0] < mesh.n[0]; ++idx[0])
            for (idx[1] = 0; idx[1] < mesh.n[1]; ++idx[1])
                for (idx[2] = 0; idx[2] < mesh.n[2]; ++idx[2]) {
                    if (idx[axis] + 1 >= mesh.n[axis]) continue;
                    const int32_t c1 = mesh.cellAt(idx[0], idx[1], idx[2]);
                    int32_t next[3] = {idx[0], idx[1], idx[2]};
                    ++next[axis];
                    const int32_t c2 = mesh.cellAt(next[0], next[1], next[2]);
                    if ((c1 == a && c2 == b) || (c1 == b && c2 == a))
                        sums[axis] += double(mesh.size[u][size_t(idx[u])]) * mesh.size[v][size_t(idx[v])];
                }
    }
    vector = Float3(float(sums[0]), float(sums[1]), float(sums[2]));
    const double len = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
    const double w[3] = {len > 0 ? std::fabs(d.x) / len : 1.0, len > 0 ? std::fabs(d.y) / len : 1.0,
                         len > 0 ? std::fabs(d.z) / len : 1.0};
    area = float(sums[0] * w[0] + sums[1] * w[1] + sums[2] * w[2]);
}
