// A project document for the mesh dialogs' tests: one cast box in a domain of the given size
// from the origin, typed and ready to mesh.
#pragma once

#include "setup/document/tqgeomdoc.h"
#include "setup/grid/meshdata.h"
#include "setup/mesh/meshblock.h"
#include "setup/mesh/meshtestkit.h"

#include <memory>

namespace meshdlgkit {

struct Project {
    DocServices services;
    CTQGeomDoc doc{&services};
    CEntity* cast = nullptr;
    Project(float lx, float ly, float lz) {
        const float box[6] = {0.2f * lx, 0.2f * ly, 0.2f * lz, 0.6f * lx, 0.6f * ly, 0.6f * lz};
        cast = meshkit::Add(doc.entityPool(), "cast", ENTITY_CAST, PART_CAVITY, box);
        doc.entityPool().updateBounds();
        CMeshData& md = doc.meshData();
        md.domainMin = Float3(0, 0, 0);
        md.domainMax = Float3(lx, ly, lz);
        for (int a = 0; a < 3; ++a) {
            doc.blocks().domainMin[a] = 0.0f;
            doc.blocks().domainMax[a] = a == 0 ? lx : a == 1 ? ly : lz;
        }
    }
    // One fixed block of `cells` over the whole of every axis.
    void WholeBlocks(int cells) {
        for (int a = 0; a < 3; ++a) {
            auto* b = new CMeshBlock(a);
            b->start = 0.0f;
            b->end = doc.blocks().domainMax[a];
            b->cellCount = cells;
            b->fixed = 1;
            b->buildCells(true);
            doc.blocks().addBlock(b);
        }
    }
};

} // namespace meshdlgkit
