/*
 * Matches twins to model entities by stamp, so a twin and its settings survive when the entity's
 * number, name or type changes. Sleeve definitions are filed by number instead, so an update moves
 * them first, while the twins still hold the old numbers. It then refreshes or adds twins, sorts
 * if asked, drops the leftovers and puts a new air last. The lookups are linear scans of the same
 * list and return pointers the pool still owns.
 */
#include "setup/model/simentity/simentity.h"

#include "platform/base/debuglog.h"
#include "setup/model/devices/sleeve.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/simentity/prepentity.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_set>

namespace {

void TakeChannelGeometry(CChannel& channel, const CEntity& e) {
    channel.surfaceArea = e.getArea();
    channel.volume = e.getVolume();
    channel.sectionArea = e.getPickedFaceArea();
}

// Moves the sleeve definitions of renumbered entities to their new numbers in one step, so a
// chain 3 -> 2, 2 -> 1 cannot hand one entity's sleeve to another. A definition that does not
// move loses its number to a moved one (its entity is gone).
void RenumberSleeves(CExothermicCondition& exo, const std::map<int32_t, int32_t>& oldToNew) {
    if (oldToNew.empty()) return;
    // With the map 2 -> 1, 3 -> 2, taken is {1, 2}: definition 2 becomes 1, 3 becomes 2, and an
    // old definition 1 is dropped, being taken but no key of the map. Each id is looked up once,
    // so nothing moves twice.
    std::set<int32_t> taken;
    for (const auto& kv : oldToNew)
        taken.insert(kv.second);
    std::vector<CExothermDef> kept;
    for (CExothermDef& d : exo.definitions) {
        const auto it = oldToNew.find(d.id);
        if (it != oldToNew.end())
            d.id = it->second;
        else if (taken.count(d.id) != 0)
            continue;
        kept.push_back(std::move(d));
    }
    exo.definitions = std::move(kept);
}

} // namespace

CSimEntityPool::CSimEntityPool() = default;

// Defined here because the header only declares CPrepEntity, and unique_ptr needs the complete
// type to delete it.
CSimEntityPool::~CSimEntityPool() {
    clear();
}

void CSimEntityPool::clear() {
    entities.clear();
}

void CSimEntityPool::addEntity(std::unique_ptr<CPrepEntity> prepEntity) {
    if (prepEntity) entities.push_back(std::move(prepEntity));
}

// Stamp 0 would match a twin without a model entity, such as the air, so updateEntities asks only
// for nonzero stamps.
CPrepEntity* CSimEntityPool::findByStamp(int32_t stamp) const {
    for (const auto& s : entities)
        if (s->entityId == stamp) return s.get();
    return nullptr;
}

CPrepEntity* CSimEntityPool::findByNumber(int32_t number) const {
    for (const auto& s : entities)
        if (s->number == number) return s.get();
    return nullptr;
}

std::vector<CPrepEntity*> CSimEntityPool::getEntitiesOfKind(int32_t type, int32_t part) const {
    std::vector<CPrepEntity*> out;
    for (const auto& s : entities)
        if (s->kind == type && s->part == part) out.push_back(s.get());
    return out;
}

std::vector<int32_t> CSimEntityPool::numbersOfType(int32_t type) const {
    std::vector<int32_t> out;
    for (const auto& s : entities)
        if (s->kind == type) out.push_back(s->number);
    return out;
}

void CSimEntityPool::updateEntities(const CGeomEntityPool* entityPool, CPrepDataLinks* owner, int32_t meshFlag_,
                                    bool sortByNumber) {
    tn::DebugOut("CSimEntityPool::updateEntities()============ \n");
    meshFlag = meshFlag_;
    // Gives the reference below something to bind to for a null pool; a vector of unique_ptr
    // cannot be copied.
    static const std::vector<std::unique_ptr<CEntity>> kNone;
    const auto& model = entityPool != nullptr ? entityPool->entities : kNone;

    CExothermicCondition* exo = owner != nullptr ? owner->exothermic : nullptr;

    std::map<int32_t, int32_t> oldToNew;
    for (const auto& e : model) {
        const CPrepEntity* s = e->stamp != 0 ? findByStamp(e->stamp) : nullptr;
        if (s != nullptr && s->number != e->id) oldToNew[s->number] = e->id;
    }
    if (exo != nullptr) RenumberSleeves(*exo, oldToNew);
    if (owner != nullptr && owner->renumbered) owner->renumbered(oldToNew);

    for (const auto& up : model) {
        CEntity& e = *up;
        CPrepEntity* s = e.stamp != 0 ? findByStamp(e.stamp) : nullptr;
        if (s == nullptr) {
            auto created =
                std::make_unique<CPrepEntity>(e.id, e.type, e.part, e.name, owner, &e.initialCondition, &e);
            s = created.get();
            if (s->kind == ENTITY_CHANNEL) {
                s->setDefaultMaterial();
                TakeChannelGeometry(*s->channel, e);
            }
            entities.push_back(std::move(created));
        } else {
            s->setModelEntity(&e);
            // The number goes before the kind, because setKind files a sleeve definition under the
            // twin's current number.
            s->setNumber(e.id);
            s->setKind(e.type, owner);
            s->setSubKind(e.part);
            s->name = e.name;
            if (s->kind == ENTITY_CHANNEL) {
                if (!s->channel) s->channel = std::make_unique<CChannel>();
                // The section area is not compared, so a value edited on the twin lasts until area
                // or volume changes.
                if (s->channel->surfaceArea != e.getArea() || s->channel->volume != e.getVolume())
                    TakeChannelGeometry(*s->channel, e);
            }
        }
        if (exo != nullptr) exo->entityTypeChanged(s->number, s->kind);
    }

    // Sorting has to precede moving the air out, since the comparison dereferences each pointer.
    // The old air sorts to the front, yet the new one ends up last: 1, 2, 0 becomes 0, 1, 2, then
    // 1, 2 and finally 1, 2, 0.
    if (sortByNumber)
        std::stable_sort(entities.begin(), entities.end(),
                         [](const auto& a, const auto& b) { return a->number < b->number; });

    std::unordered_set<int32_t> stamps;
    for (const auto& e : model)
        stamps.insert(e->stamp);
    // The air is made anew, but keeps what the user set on it (its material and the ambient
    // temperature); only a first air gets the defaults.
    std::unique_ptr<CPrepEntity> oldAir;
    for (auto& s : entities)
        if (s->entityId == 0 && s->entity == nullptr && s->kind == ENTITY_NOTYPE && !oldAir) oldAir = std::move(s);
    // The old air's slot is null by now, so the null test stands first. Stamps decide, as a twin's
    // entity pointer may already dangle.
    std::erase_if(entities, [&](const std::unique_ptr<CPrepEntity>& s) {
        return !s || s->entityId == 0 || stamps.count(s->entityId) == 0;
    });

    auto air = std::make_unique<CPrepEntity>(0, ENTITY_NOTYPE, PART_NONE, "Air", owner, nullptr, nullptr);
    if (oldAir && oldAir->material.assigned != 0) {
        air->material = oldAir->material;
        air->material.permeability = oldAir->material.permeability;
        air->init = oldAir->init;
    } else {
        air->setDefaultMaterial(); // again while the database could not give it
        // Copied after the defaults, so the ambient temperature the user set wins over them.
        if (oldAir) air->init = oldAir->init;
    }
    entities.push_back(std::move(air));
    tn::DebugOut("Air is added.\n");
    tn::DebugOutF("mesh=%d, ent=%d, sim_ent=%d\n", meshFlag, int(model.size()), int(entities.size()));
    tn::DebugOut("==================================\n");
}
