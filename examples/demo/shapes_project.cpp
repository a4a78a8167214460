// shapes_project: a small project saved through the pre-processor's document for the entity
// library's tests: a cast block with a core entity inside it (two entities, one box shape
// each). The project carries no mesh or set-up beyond the document's defaults.
//
//   usage: shapes_project <project>.gscx       exit status 0 saved, 1 not
#include "platform/base/fileio.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/entity/trimesh.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

// A closed box surface, counter-clockwise seen from outside.
std::unique_ptr<CTriMesh> BoxShape(const float b[6]) {
    std::vector<TriVertex> verts;
    for (int i = 0; i < 8; ++i) {
        TriVertex v;
        v.p = Float3((i & 1) ? b[3] : b[0], (i & 2) ? b[4] : b[1], (i & 4) ? b[5] : b[2]);
        verts.push_back(v);
    }
    static const int quads[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                    {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    std::vector<TriFace> faces;
    for (const auto& q : quads) {
        TriFace a, c;
        a.v[0] = q[0], a.v[1] = q[1], a.v[2] = q[2];
        c.v[0] = q[0], c.v[1] = q[2], c.v[2] = q[3];
        faces.push_back(a);
        faces.push_back(c);
    }
    auto mesh = std::make_unique<CTriMesh>();
    if (!mesh->SetGeometry(std::move(verts), std::move(faces))) return nullptr;
    return mesh;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: shapes_project <project>.gscx\n");
        return 1;
    }
    tn::MakeFolders(std::filesystem::path(argv[1]).parent_path());
    DocServices services;
    CTQGeomDoc doc(&services);
    CGeomEntityPool& pool = doc.entityPool();
    const float block[6] = {0, 0, 0, 80, 60, 40}, core[6] = {20, 20, 10, 50, 40, 30};
    CEntity* cast = nullptr;
    CEntity* inner = nullptr;
    if (auto s = BoxShape(block)) cast = pool.createEntity("Block", std::move(s));
    if (auto s = BoxShape(core)) inner = pool.createEntity("Core", std::move(s));
    if (cast == nullptr || inner == nullptr) {
        std::fprintf(stderr, "shapes_project: the entities could not be made\n");
        return 1;
    }
    cast->type = ENTITY_CAST;
    cast->part = PART_CAVITY;
    pool.sortAndRenumber();
    pool.updateBounds();
    doc.updateAfterModelChange(0);
    const bool ok = doc.WriteProject(argv[1], kProjectVersion) == 1;
    for (const std::string& m : services.messages)
        std::fprintf(stderr, "shapes_project: note: %s\n", m.c_str());
    if (!ok) std::fprintf(stderr, "shapes_project: %s could not be saved\n", argv[1]);
    return ok ? 0 : 1;
}
