/*
 * Supplies an entity's geometry to a callback as vertex and face lists, and reduces such lists to
 * the edges worth drawing. A triangle surface is passed on as a view of its own arrays, while a
 * pipe is tessellated afresh on each visit into temporaries, so a view of it may be used only
 * until the callback returns. CollectEdges works on any such view by grouping the sides that faces
 * share; face normals and marks then decide which edges stay.
 */
#include "setup/dialogs/entitygeom.h"

#include "setup/model/entity/entity.h"

#include <algorithm>
#include <cmath>

namespace entitygeom {

void TessellatePipe(float r, float R, float L, std::vector<TriVertex>& verts, std::vector<TriFace>& faces) {
    constexpr int n = kPipeSegments;
    verts.clear();
    faces.clear();
    // Rings: 0 outer at z 0, 1 outer at L, 2 inner at 0, 3 inner at L.
    const float radius[4] = {R, R, r, r};
    const float z[4] = {0.0f, L, 0.0f, L};
    // The inner rings are stored even for r = 0, so that ring k starts at index 32 * k in both
    // cases; a solid rod has no face that refers to them.
    for (int ring = 0; ring < 4; ++ring)
        for (int i = 0; i < n; ++i) {
            const double a = 2.0 * M_PI * i / n;
            verts.push_back(
                {Float3(radius[ring] * float(std::cos(a)), radius[ring] * float(std::sin(a)), z[ring]), 0});
        }
    // The modulo closes the seam: on ring 1, i = 32 leads back to index 32, the first vertex of
    // that ring.
    auto idx = [](int ring, int i) { return ring * n + (i % n); };
    auto quad = [&](int a, int b, int c, int d) { // a-b-c-d counter-clockwise seen from outside
        faces.push_back(TriFace{{}, {a, b, c}, {0, 0, 0}, 0});
        faces.push_back(TriFace{{}, {a, c, d}, {0, 0, 0}, 0});
    };
    const bool hollow = r > 0.0f;
    for (int i = 0; i < n; ++i) {
        quad(idx(0, i), idx(0, i + 1), idx(1, i + 1), idx(1, i)); // outer wall
        if (hollow) {
            quad(idx(2, i + 1), idx(2, i), idx(3, i), idx(3, i + 1)); // inner wall, facing the axis
            quad(idx(1, i), idx(1, i + 1), idx(3, i + 1), idx(3, i)); // top ring
            quad(idx(0, i + 1), idx(0, i), idx(2, i), idx(2, i + 1)); // bottom ring
        }
    }
    if (!hollow) {
        // Solid rod: the end discs as fans around their centres.
        const int top = static_cast<int>(verts.size());
        // With 32 segments the rings fill indices 0 to 127, so the two centres become 128 and 129.
        verts.push_back({Float3(0, 0, L), 0});
        const int bottom = top + 1;
        verts.push_back({Float3(0, 0, 0), 0});
        for (int i = 0; i < n; ++i) {
            faces.push_back(TriFace{{}, {top, idx(1, i), idx(1, i + 1)}, {0, 0, 0}, 0});
            // Runs the other way round from the top fan, so that its normal points along -z.
            faces.push_back(TriFace{{}, {bottom, idx(0, i + 1), idx(0, i)}, {0, 0, 0}, 0});
        }
    }
    // Normals follow from the winding, so changing the corner order of a face above also turns its
    // normal.
    for (TriFace& t : faces) {
        Float3 nrm =
            VecCross(VecSub(verts[t.v[1]].p, verts[t.v[0]].p), VecSub(verts[t.v[2]].p, verts[t.v[0]].p));
        t.normal = VecNormalize(nrm);
    }
}

namespace {

void pipeMesh(const CSHPipe& pipe, const matrix_t* matrix, const MeshFn& fn) {
    std::vector<TriVertex> verts;
    std::vector<TriFace> faces;
    TessellatePipe(pipe.innerRadius(), pipe.outerRadius(), pipe.length(), verts, faces);
    fn(MeshView{&verts, &faces, nullptr}, matrix);
}

} // namespace

// Turns own indices into positions in `faces`, one flag per face. For faces with own indices 5, 0
// and 7, a mark of 7 fails the direct lookup and the search sets flags[2]. A mark that matches no
// face is dropped.
std::vector<char> MeshView::markedFlags() const {
    std::vector<char> flags(faces ? faces->size() : 0, 0);
    if (!marked) return flags;
    for (uint32_t own : *marked) {
        if (own < flags.size() && (*faces)[own].index == own) {
            flags[own] = 1;
            continue;
        }
        for (std::size_t i = 0; i < flags.size(); ++i)
            if ((*faces)[i].index == own) {
                flags[i] = 1;
                break;
            }
    }
    return flags;
}

void ForEachShapeMesh(const CShape& shape, const MeshFn& fn) {
    if (const auto* tri = dynamic_cast<const CTriMesh*>(&shape))
        fn(MeshView{&tri->vertices, &tri->triangles, &tri->boxFaces}, nullptr);
    else if (const auto* pipe = dynamic_cast<const CSHPipe*>(&shape))
        pipeMesh(*pipe, &pipe->matrix, fn);
}

void ForEachMesh(const CEntity& entity, const MeshFn& fn) {
    if (const auto* coil = dynamic_cast<const CEntityCoil*>(&entity)) {
        // The coil's pipe carries the coil's own frame; `transform` places it.
        if (coil->pipe) pipeMesh(*coil->pipe, &coil->transform, fn);
        return;
    }
    for (const auto& s : entity.shapes)
        if (s) ForEachShapeMesh(*s, fn);
}

std::vector<std::pair<int32_t, int32_t>> CollectEdges(const MeshView& m, EdgeKind kind) {
    struct Half {
        int32_t a, b; // a < b
        int32_t face;
    };
    const std::vector<TriFace>& faces = *m.faces;
    const auto vertexCount = static_cast<int64_t>(m.vertices->size());
    std::vector<Half> halves;
    halves.reserve(faces.size() * 3);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const TriFace& t = faces[i];
        for (int j = 0; j < 3; ++j) {
            int32_t a = t.v[j], b = t.v[(j + 1) % 3];
            // Drops sides with an index out of range or with the same vertex at both ends, so the
            // returned pairs can index the vertices directly.
            if (a < 0 || b < 0 || a >= vertexCount || b >= vertexCount || a == b) continue;
            // Orders the ends so that both faces at a side store the same pair: faces 0,1,2 and
            // 0,2,3 both give (0, 2).
            if (a > b) std::swap(a, b);
            halves.push_back({a, b, static_cast<int32_t>(i)});
        }
    }
    // Brings equal pairs together for the grouping below; the order of the faces within a group is
    // left open and does not affect the result.
    std::sort(halves.begin(), halves.end(),
              [](const Half& x, const Half& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
    const std::vector<char> marked = m.markedFlags();
    const float cosFeature = static_cast<float>(std::cos(kFeatureAngle * M_PI / 180.0));
    std::vector<std::pair<int32_t, int32_t>> out;
    for (std::size_t i = 0; i < halves.size();) {
        std::size_t j = i + 1;
        while (j < halves.size() && halves[j].a == halves[i].a && halves[j].b == halves[i].b)
            ++j;
        const std::size_t count = j - i;
        bool take = false;
        switch (kind) {
        case EdgeKind::All:
            take = true;
            break;
        case EdgeKind::Feature:
            if (count != 2) {
                take = true;
            } else {
                const Float3& n1 = faces[halves[i].face].normal;
                const Float3& n2 = faces[halves[i + 1].face].normal;
                // Comparing cosines needs unit normals: a cube's crease gives 0, below 0.866, and
                // is kept, while a flat diagonal gives 1 and is not.
                take = n1.x * n2.x + n1.y * n2.y + n1.z * n2.z < cosFeature;
            }
            break;
        case EdgeKind::MarkedOutline: {
            std::size_t count_marked = 0;
            for (std::size_t k = i; k < j; ++k)
                if (marked[halves[k].face]) ++count_marked;
            // With two faces, one marked makes an outline and both marked make an inner edge,
            // which is left out. At an open border the single face is enough if it is marked.
            take = count_marked > 0 && (count_marked < count || count == 1);
            break;
        }
        }
        if (take) out.emplace_back(halves[i].a, halves[i].b);
        i = j;
    }
    return out;
}

} // namespace entitygeom
