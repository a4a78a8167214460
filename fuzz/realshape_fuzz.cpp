// The RealShape file (".fse"/".fsx") read for a 2 x 2 x 2 result mesh: tag, mesh block,
// entity records with their patches and shells, node flags. A file that loads must write and
// load again.
#include <fstream>
#include <memory>

#include "fuzz/fuzzinput.h"
#include "view/render/realshape/vxmanager.h"
#include "view/results/entityset.h"
#include "view/results/mesh.h"

namespace {
struct Model {
    CEntitySet set{2};
    CMesh mesh;
    Model() {
        set.Get(1)->type = 1;
        set.Get(2)->type = 2;
        const auto path = tnfuzz::WorkDir() / "grid.msh";
        std::ofstream f(path, std::ios::binary);
        auto i32 = [&](int32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto f32 = [&](float v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        f.write("010000", 6);
        i32(0);
        i32(2);
        i32(0);
        for (int n : {2, 2, 2})
            i32(n);
        for (float s : {1.0f, 2.0f, 0.5f, 0.5f, 3.0f, 1.5f})
            f32(s);
        for (int c = 0; c < 8; ++c)
            f.put(static_cast<char>(c < 4 ? 1 : 2));
        f.close();
        tnfuzz::Check(mesh.Load(path.string(), "", &set) == 1);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Model model;
    const auto path = tnfuzz::InputFile("in.fse", data, size);
    tn::realshape::CVXManager m;
    if (!m.LoadFile(path, &model.mesh)) {
        tnfuzz::Check(m.m_entities.empty() && m.m_nodeFlags.empty());
        return 0;
    }
    tnfuzz::Check(m.m_mesh.m_nCells == 6 * 6 * 6 && m.m_nodeFlags.size() == 216u);
    for (const auto& e : m.m_entities) {
        tnfuzz::Check(e->m_pMesh == &m.m_mesh);
        for (const auto& f : e->m_facets)
            tnfuzz::Check(f.a < static_cast<int32_t>(e->m_vertices.size()) &&
                          f.patchFacet < e->m_patch.m_nFacets);
    }
    const auto again = tnfuzz::WorkDir() / "again.fsx";
    tnfuzz::Check(m.SaveFile(again, 1) == 1);
    tn::realshape::CVXManager n;
    tnfuzz::Check(n.LoadFile(again, &model.mesh) == 1 && n.m_entities.size() == m.m_entities.size());
    return 0;
}
