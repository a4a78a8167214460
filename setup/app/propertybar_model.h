// A project model made in code for the property bar's test and benchmark: entities with their
// simulation entities, and contacts between them (no shapes, no mesh).
#pragma once

#include "setup/app/geomdoc.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/contacts/boundary.h"
#include "setup/model/contacts/contactpool.h"
#include "setup/model/entity/entity.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tn::setup::testmodel {

// Entity i (number i + 1, named "Entity<i + 1>") of type types[i % types.size()] (CAST
// entities of part CAVITY).
inline void AddEntities(CGeomDocument& doc, int count, const std::vector<int32_t>& types) {
    CGeomEntityPool& pool = doc.Doc().entityPool();
    for (int i = 0; i < count; ++i) {
        CEntity* e = pool.createEntity("Entity" + std::to_string(i + 1), nullptr);
        e->type = types[size_t(i) % types.size()];
        e->part = e->type == ENTITY_CAST ? PART_CAVITY : PART_NONE;
        e->id = i + 1;
    }
    CPrepData& prep = doc.Doc().prepData();
    prep.simEntityPool->updateEntities(&pool, &prep.links, 0, false);
}

// A contact between the entities of these pool positions, with this area.
inline CBoundary* AddContact(CGeomDocument& doc, int first, int second, float area) {
    CGeomEntityPool& pool = doc.Doc().entityPool();
    CPrepData& prep = doc.Doc().prepData();
    prep.contactPool->contacts.push_back(std::make_unique<CBoundary>(
        pool.entities[size_t(first)]->stamp, pool.entities[size_t(second)]->stamp, 0, prep.simEntityPool.get()));
    prep.contactPool->contacts.back()->area = area;
    return prep.contactPool->contacts.back().get();
}

} // namespace tn::setup::testmodel
