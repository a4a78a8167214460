#include "view/analysis/grid.h"

#include <algorithm>

#include "view/results/entityset.h"
#include "view/results/mesh.h"

int AnalysisGrid::FindCell(float coordinate, int axis) const {
    const std::vector<float>& n = node[axis];
    if (n.size() < 2 || !(coordinate > n.front()) || !(coordinate < n.back())) return -1;
    const auto it = std::upper_bound(n.begin(), n.end(), coordinate);
    return static_cast<int>(it - n.begin()) - 1;
}

AnalysisGrid AnalysisGrid::FromNodes(std::vector<float> x, std::vector<float> y, std::vector<float> z) {
    AnalysisGrid g;
    g.node[0] = std::move(x);
    g.node[1] = std::move(y);
    g.node[2] = std::move(z);
    for (int a = 0; a < 3; ++a) {
        const std::vector<float>& n = g.node[a];
        for (std::size_t i = 1; i < n.size(); ++i)
            g.size[a].push_back(n[i] - n[i - 1]);
    }
    g.nx = static_cast<int32_t>(g.size[0].size());
    g.ny = static_cast<int32_t>(g.size[1].size());
    g.nz = static_cast<int32_t>(g.size[2].size());
    g.entity.assign(g.CellCount(), 0);
    g.kind.assign(1, 0);
    return g;
}

AnalysisGrid AnalysisGrid::FromMesh(const CMesh& mesh, const CEntitySet& entities) {
    AnalysisGrid g;
    g.nx = mesh.nx;
    g.ny = mesh.ny;
    g.nz = mesh.nz;
    for (int a = 0; a < 3; ++a) {
        const int n = mesh.Count(a);
        const float* nodes = mesh.NodeArray(a);
        const float* sizes = mesh.SizeArray(a);
        g.node[a].assign(nodes, nodes + n + 1);
        g.size[a].assign(sizes, sizes + n);
    }
    g.entity.resize(g.CellCount());
    for (int k = 0; k < g.nz; ++k)
        for (int j = 0; j < g.ny; ++j)
            for (int i = 0; i < g.nx; ++i)
                g.entity[g.Flat(i, j, k)] = mesh.EntityAt(i, j, k);
    const int32_t count = entities.GetCount();
    g.kind.assign(static_cast<std::size_t>(std::max(count, 0)) + 1, 0);
    for (int32_t e = 1; e <= count; ++e)
        if (const CEntity* ent = entities.Get(e)) g.kind[e] = ent->type;
    return g;
}
