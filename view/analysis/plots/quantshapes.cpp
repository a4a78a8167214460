// The shape selection of the quantitative analysis: STL files voxelised by tntessel's mesher.
// The STL reader and the mesher each declare a 64-byte facet record of their own, so the
// facets cross between the two translation units as bytes.
#include "libs/tntessel/mesher.h"
#include "view/analysis/grid.h"
#include "view/analysis/plots/quantstats.h"

#include <cmath>
#include <cstring>
#include <memory>

// quantshapes_read.cpp: the facets of every file that opens, 64 bytes each; what the reader
// found in each file, a line each, named by its path.
std::vector<unsigned char> ReadShapeFacetBytes(const std::vector<std::string>& paths, std::string* warning);

bool SelectShapes(const AnalysisGrid& grid, const std::vector<std::string>& paths,
                  std::vector<int32_t>& flags, std::vector<QuantCell>& cells, std::string* warning) {
    const int nx = grid.nx, ny = grid.ny, nz = grid.nz;
    flags.assign(std::size_t(std::max(nx, 0) + 2) * std::size_t(std::max(ny, 0) + 2) *
                     std::size_t(std::max(nz, 0) + 2),
                 0);
    if (nx <= 0 || ny <= 0 || nz <= 0) return false;
    const std::vector<unsigned char> bytes = ReadShapeFacetBytes(paths, warning);
    std::vector<TRIANGLE_DATA> triangles(bytes.size() / sizeof(TRIANGLE_DATA));
    if (!triangles.empty())
        std::memcpy(triangles.data(), bytes.data(), triangles.size() * sizeof(TRIANGLE_DATA));
    // The reader leaves the vertex ids 0, which the mesher takes for a degenerate facet: give
    // every facet distinct ids of its own.
    // The mesher tells entering from leaving by the stored normal: a file with zero normals
    // (common in exported STL) gets the normal of its vertex order (right hand, outward).
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        TRIANGLE_DATA& f = triangles[t];
        for (int v = 0; v < 3; ++v)
            f.vertexIds[v] = int32_t(3 * t + std::size_t(v));
        const float* n = f.normal;
        if (n[0] * n[0] + n[1] * n[1] + n[2] * n[2] > 1e-7f) continue;
        const float u[3] = {f.B[0] - f.A[0], f.B[1] - f.A[1], f.B[2] - f.A[2]};
        const float w[3] = {f.C[0] - f.A[0], f.C[1] - f.A[1], f.C[2] - f.A[2]};
        const float c[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        const float len = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        if (len > 0.0f)
            for (int a = 0; a < 3; ++a)
                f.normal[a] = c[a] / len;
    }

    MESHER_INFO info{};
    for (int a = 0; a < 3; ++a) {
        const int n = a == 0 ? nx : a == 1 ? ny : nz;
        info.origin[a] = grid.node[a][0];
        info.extent[a] = grid.node[a][std::size_t(n)] - grid.node[a][0];
        info.count[a] = n;
        info.size[a] = grid.size[a].data();
        info.start[a] = grid.node[a].data(); // n + 1 node coordinates
    }
    std::unique_ptr<aux_mesh_stream> stream(AuxMesh_Create());
    // One shape entity with label 1, counted; the labels of every cell (halo included).
    const int32_t labelOfEntity[3] = {0, 1, 0};
    const uint8_t counted[3] = {0, 1, 0};
    const TRIMESH_DATA trimesh{1, labelOfEntity, counted, 1};
    std::vector<uint32_t> labels(flags.size(), 0);
    float volumes[3] = {0, 0, 0}; // labels 0 .. labelCount + 1
    if (!stream || Mesher_EntityListMeshGenerate_subdiv(&info, stream.get(), labels.data(), volumes,
                                                        &triangles, &trimesh, 3) != 1)
        return false;
    for (std::size_t c = 0; c < labels.size(); ++c)
        flags[c] = labels[c] == 1 ? 1 : 0;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k)
                if (flags[(std::size_t(i + 1) * std::size_t(ny + 2) + std::size_t(j + 1)) *
                              std::size_t(nz + 2) +
                          std::size_t(k + 1)] == 1)
                    cells.push_back({i, j, k});
    return true;
}
