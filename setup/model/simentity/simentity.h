// CSimEntityPool: the simulation entities (CPrepEntity twins, prepentity.h) of one project's
// set-up, kept in step with the model's entity pool.
//
// updateEntities (entityPool, owner, meshFlag, sortByNumber), in this order:
//   1. debug line "CSimEntityPool::updateEntities()============ "; meshFlag is recorded;
//   2. sleeve definitions and floating-exotherm records of renumbered entities move with
//      them (old number -> new number, all at once; one left behind on a new number is a
//      deleted entity's and is dropped), so settings never pass to the entity that takes
//      a number over;
//   3. per model entity, in pool order, the twin whose entityId is the entity's stamp:
//        none  - a new twin (number, type, part, name, the set-up data, the entity's initial
//                condition, the entity); a CHANNEL twin gets the channel defaults
//                (setDefaultMaterial) and the entity's surface area, volume and picked-face
//                (section) area; appended;
//        found - follows the entity: model entity, number, kind (setKind), part, name; a
//                CHANNEL twin keeps its channel geometry only while area and volume equal the
//                entity's exactly, else takes area, volume and section area again;
//      then the set-up data's exothermic condition gets a definition for the number when the
//      type is EXOTHERMIC and loses every definition of the number otherwise;
//   4. with sortByNumber the list is sorted ascending by entity number (stable);
//   5. twins whose entityId is 0 or names no model entity are deleted (the old air too);
//   6. a new "Air" twin is appended last: number 0, type 0, part -1, no model entity; it
//      takes over the old air's material and initial condition (the ambient temperature the
//      user set), and gets the default material and 25 C only the first time; debug lines "Air is added." and "mesh=%d, ent=%d, sim_ent=%d", then the separator.
//
// Ownership: the pool owns its twins; pointers to them stay valid until the update that
// deletes them (or clear). Twins point at model entities they do not own: update after every
// change of the entity pool before using a twin's entity.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CGeomEntityPool;
class CPrepEntity;
struct CPrepDataLinks;

class CSimEntityPool {
public:
    CSimEntityPool();
    virtual ~CSimEntityPool();
    CSimEntityPool(const CSimEntityPool&) = delete;
    CSimEntityPool& operator=(const CSimEntityPool&) = delete;

    // See the file comment. A null entity pool counts as an empty one; `owner` is what the set-up
    // data that owns the pool gives its entities (null: the exothermic conditions are left alone).
    void updateEntities(const CGeomEntityPool* entityPool, CPrepDataLinks* owner, int32_t meshFlag,
                        bool sortByNumber);
    // Appends a twin (the mesh generator adds its own); null is ignored.
    void addEntity(std::unique_ptr<CPrepEntity> prepEntity);
    // Deletes every twin.
    void clear();

    CPrepEntity* findByStamp(int32_t stamp) const;
    // The first twin with this entity number, or null.
    CPrepEntity* findByNumber(int32_t number) const;
    // Twins of this type and part, in pool order.
    std::vector<CPrepEntity*> getEntitiesOfKind(int32_t type, int32_t part) const;
    // Numbers of the twins of this type, in pool order.
    std::vector<int32_t> numbersOfType(int32_t type) const;

    std::size_t size() const { return entities.size(); }
    CPrepEntity* at(std::size_t i) const { return entities[i].get(); }

    std::vector<std::unique_ptr<CPrepEntity>> entities;
    int32_t meshFlag = 0;
};
