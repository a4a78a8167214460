// The model Import Mesh reads into in the mesh-file harness, shared with the seed writer so the
// seeds' mesh files (written by the pre-processor's own writer over this model) pass the
// reader's entity-count and cell-count checks: three entities (a cast, two moulds) over a
// 4 x 4 x 4 mesh of 1 mm cells.
#pragma once

#include "setup/mesh/meshgen.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/entity/entitypool.h"

#include <memory>

namespace tnfuzz {

struct MeshFileModel {
    CGeomEntityPool pool;
    MeshDocument doc;
    MeshFileModel() {
        for (int e = 0; e < 3; ++e)
            pool.createEntity("e", nullptr)->type = e == 0 ? 1 : 2;
        pool.sortAndRenumber();
        doc.entityPool = &pool;
        doc.mesh = std::make_unique<COrthoMesh>(&pool);
        for (int a = 0; a < 3; ++a)
            doc.mesh->setUniformAxis(a, 0.0f, 1.0f, 4);
        doc.mesh->allocateCells();
    }
};

} // namespace tnfuzz
