#include "setup/mesh/orthomesh.h"

#include "setup/model/entity/entitypool.h"

const float kDirectionNormals[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};

COrthoMesh::COrthoMesh(CGeomEntityPool* pool) : entityPool(pool) {
    reset();
}

COrthoMesh::~COrthoMesh() {
    for (auto& m : domainFaceMaps)
        std::vector<int32_t>().swap(m);
    for (int a = 0; a < 3; ++a)
        allocatedN[a] = 0;
    // The generated entities exist only for this mesh.
    if (entityPool != nullptr) {
        if (mouldEntity.get() != nullptr) entityPool->removeEntityKeepTemplate(mouldEntity.get());
        if (cavityEntity.get() != nullptr) entityPool->removeEntity(cavityEntity.get());
    }
    mouldEntity = nullptr;
    cavityEntity = nullptr;
}

void COrthoMesh::reset() {
    mouldEntity = nullptr;
    cavityEntity = nullptr;
    for (int a = 0; a < 3; ++a) {
        n[a] = 0;
        size[a].clear();
        node[a].clear();
    }
    cells.clear();
    for (auto& m : domainFaceMaps)
        m.clear();
    for (float& p : sectionPlane)
        p = 0.0f;
    cutCellsValid = 0;
    meshedVolumes.clear();
    cutCells = std::make_unique<MeshParamInfo>();
    subdivision = 3;
}

int32_t COrthoMesh::getGeneratedMouldNumber() const {
    return mouldEntity.get() != nullptr ? mouldEntity->id : -1;
}
