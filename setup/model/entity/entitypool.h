// CGeomEntityPool: the entities of one project, kept sorted by type so that every entity's
// number (`id`) is its 1-based position.
//
// The project document owns one pool. Import adds entities, the mesh generator adds and
// removes generated ones, the view's commands delete, retype, mirror, merge and smash them.
// Every change that can move an entity re-sorts and renumbers the pool and hands the
// old-to-new number map to the document, which rebuilds what refers to entities by number.
//
// Order invariant: after every sortAndRenumber, `entities` is sorted ascending by
// (sortPriority, creationOrder, sortIndex) and the entity at position i has id i + 1;
// highestId is the count. Entities created since the project was opened carry their stamp as
// creationOrder and so come, within one priority, before entities read from a file.
//
// Ownership: the pool owns every entity in `entities` and `mergedEntities` and the template
// entity. An entity leaving the pool (deleted, merged away) also leaves the process-wide
// entity selection, which must never name an entity that is not in the pool.
//
// Project file's entity section (new layout): int32 count, int32 highest entity number, then
// per entity int32 class kind (0 plain, 3 ingot, 4 coil) and its record (entity.h); the old
// layout has no class kinds. Mesh file's entity list: int32 count twice, then the 528-byte
// record of each entity in ascending id.
#pragma once

#include "setup/model/entity/entity.h"
#include "setup/model/entity/entityselect.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CMeshData;
struct ZIF_FILE;

// What the pool needs of its project document.
class IEntityPoolDocument {
public:
    virtual ~IEntityPoolDocument();
    // Told after every renumbering with the numbers that changed (old -> new); the document
    // rebuilds its simulation entities and rewrites the cyclic-casting events through it.
    virtual void onEntitiesRenumbered(const std::map<int32_t, int32_t>& oldToNew) = 0;
    // Told when entities were merged, before the renumbering that follows: `merged` holds the
    // target's number first, then the numbers of the entities merged into it; `target` is the
    // target's number. The document rewrites its cyclic-casting events.
    virtual void onEntitiesMerged(const std::vector<int32_t>& merged, int32_t target) = 0;
};

// The entity colour preferences of the shell, copied in by it.
struct EntityColorPrefs {
    int32_t enableEntityColor = 0;
    uint32_t cavityColor = 0x0000FF;
    uint32_t runnerColor = 0x00FFFF;
    uint32_t overflowColor = 0xFF00FF;
};

class CGeomEntityPool {
public:
    // `meshData` (may be null) receives the model box; it must outlive the pool.
    explicit CGeomEntityPool(CMeshData* meshData = nullptr);
    ~CGeomEntityPool();
    CGeomEntityPool(const CGeomEntityPool&) = delete;
    CGeomEntityPool& operator=(const CGeomEntityPool&) = delete;

    void setDocument(IEntityPoolDocument* doc) { document = doc; }

    // Creation and removal.
    CEntity* createEntity(const std::string& name, std::unique_ptr<CShape> shape);
    CEntity* createGeneratedEntity(const std::string& name, const Float3& boxMin, const Float3& boxMax);
    void addEntity(std::unique_ptr<CEntity> entity);
    bool removeEntity(CEntity* entity);
    bool removeEntityKeepTemplate(CEntity* entity);
    int deleteSelected();
    void deleteAll();

    // Ordering. Without a document argument the pool's own document is told.
    void sortAndRenumber(IEntityPoolDocument* doc = nullptr);
    const std::vector<CEntity*>& getDrawOrder();

    // Type and selection commands.
    // 1: SLEEVE/BASIN asked for more than one entity; 2: another entity already has it.
    int32_t setSelectedType(int32_t type, int32_t part);
    void clearSelection();
    void getSelectionBounds(Float3& min, Float3& max) const;
    int mirrorSelection(int plane);
    int resetSelectedTransformation();

    // Merging: 1 when there is nothing to do, else 0.
    int32_t mergeEntities(CEntity* target, const std::vector<CEntity*>* list);
    int32_t smashMergedEntity(CEntity* target);

    // Queries and bounds.
    void updateBounds();
    void updateEntityBounds();
    int32_t getTriangleCount() const;
    int32_t warnUntypedEntities() const;
    float getCastingVolume() const;
    bool contains(const CEntity* entity) const;
    CEntity* findById(int32_t entityId) const;
    CEntity* findByStamp(int32_t entityStamp) const;

    // Files. writeMeshEntityList returns 1, or 0 when the stream failed. The loaders return
    // the bytes of the section and add them to bytesRead, or return -1 for a short or damaged
    // section or an entity class this program does not know (kind 1); the pool then keeps
    // the entities it held before. Neither sorts.
    int writeMeshEntityList(ZIF_FILE* f) const;
    long long loadEntities(ZIF_FILE* f, float version, const ReadProgress& progress, long long& bytesRead);
    long long loadEntitiesOld(ZIF_FILE* f, float version, const ReadProgress& progress, long long& bytesRead);
    // The project file's entity section as the document writes it: new layout above version
    // 1.009 (records as version 1.02), else the old one (records as 1.009). 1, or 0 on failure.
    int saveEntities(ZIF_FILE* f, float version);

    // Where warnUntypedEntities' message goes (the shell shows a message box); debug output
    // when empty.
    std::function<void(const std::string&)> messageSink;
    EntityColorPrefs colorPrefs;

    int32_t stampCounter = 0;
    int32_t highestId = 0;
    int32_t selectionCount = 0;
    int32_t priorityTable[kEntityTypeCount] = {0, 1, 5, 0, 4, 2, 3};
    int32_t mergeCounter = 0;
    COriginFrame origin;
    CMeshData* meshData = nullptr;
    IEntityPoolDocument* document = nullptr;
    std::vector<CEntity*> drawOrder;
    std::vector<std::unique_ptr<CEntity>> entities;
    std::vector<std::unique_ptr<CEntity>> mergedEntities;
    Float3 boxMin;
    Float3 boxMax;
    std::unique_ptr<CEntity> templateEntity;

private:
    int32_t priorityOf(int32_t type) const;
    int32_t nextStamp();
    // Takes the entity out of `entities`; null when it is not there.
    std::unique_ptr<CEntity> takeOut(CEntity* entity);
    void destroyMerged();
    long long load(ZIF_FILE* f, float version, const ReadProgress& progress, long long& bytesRead,
                   bool newLayout);
};
