#include "setup/model/entity/entitypool.h"

#include "common/io/filezif.h"
#include "platform/base/debuglog.h"
#include "setup/grid/meshdata.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr float kFloatMax = 3.4028235e38f;
constexpr uint32_t kPalette[6] = {0xD6BEA5, 0xA5A2BD, 0xA5AE94, 0xD99DC1, 0xB5B2B5, 0x7BC3B5};
constexpr uint32_t kGeneratedColor = 0xAAAAAA;
constexpr const char* kMergedSuffix = "(Merged)";
constexpr std::size_t kMergedSuffixLength = 8;
constexpr const char* kSeparator = "==================================\n";

bool endsWithMerged(const std::string& s) {
    return s.size() >= kMergedSuffixLength &&
           s.compare(s.size() - kMergedSuffixLength, kMergedSuffixLength, kMergedSuffix) == 0;
}

void stripMerged(std::string& s) {
    if (endsWithMerged(s)) s.erase(s.size() - kMergedSuffixLength);
}

void dropFromSelection(const CEntity* e) {
    CEntitySelection::Instance().remove(const_cast<CEntity*>(e));
}

} // namespace

IEntityPoolDocument::~IEntityPoolDocument() = default;

CGeomEntityPool::CGeomEntityPool(CMeshData* mesh) : meshData(mesh) {}

CGeomEntityPool::~CGeomEntityPool() {
    for (const auto& e : entities)
        dropFromSelection(e.get());
    for (const auto& e : mergedEntities)
        dropFromSelection(e.get());
}

int32_t CGeomEntityPool::priorityOf(int32_t type) const {
    // A type outside the table (a damaged file) sorts after every known one.
    return type >= 0 && type < kEntityTypeCount ? priorityTable[type] : std::numeric_limits<int32_t>::max();
}

int32_t CGeomEntityPool::nextStamp() {
    return ++stampCounter;
}

bool CGeomEntityPool::contains(const CEntity* entity) const {
    return entity != nullptr && std::any_of(entities.begin(), entities.end(),
                                            [entity](const auto& e) { return e.get() == entity; });
}

CEntity* CGeomEntityPool::findById(int32_t entityId) const {
    for (const auto& e : entities)
        if (e->id == entityId) return e.get();
    return nullptr;
}

CEntity* CGeomEntityPool::findByStamp(int32_t entityStamp) const {
    for (const auto& e : entities)
        if (e->stamp == entityStamp) return e.get();
    return nullptr;
}

std::unique_ptr<CEntity> CGeomEntityPool::takeOut(CEntity* entity) {
    const auto it =
        std::find_if(entities.begin(), entities.end(), [entity](const auto& e) { return e.get() == entity; });
    if (it == entities.end()) return nullptr;
    std::unique_ptr<CEntity> owned = std::move(*it);
    entities.erase(it);
    drawOrder.clear(); // may name the entity
    return owned;
}

// ---- creation and removal -----------------------------------------------------------------

CEntity* CGeomEntityPool::createEntity(const std::string& name, std::unique_ptr<CShape> shape) {
    auto e = std::make_unique<CEntity>();
    e->stamp = nextStamp();
    e->creationOrder = e->stamp;
    e->name = name;
    e->color = kPalette[static_cast<uint32_t>(e->stamp - 1) % 6];
    if (shape) {
        const Float3 mn = shape->boxMin, mx = shape->boxMax;
        e->addShape(std::move(shape));
        e->setBounds(mn, mx);
    }
    CEntity* raw = e.get();
    entities.push_back(std::move(e));
    return raw;
}

CEntity* CGeomEntityPool::createGeneratedEntity(const std::string& name, const Float3& min,
                                                const Float3& max) {
    auto e = std::make_unique<CEntity>();
    e->stamp = nextStamp();
    e->creationOrder = e->stamp;
    e->name = name;
    e->color = kGeneratedColor;
    e->visible = 0;
    e->opacity = 50.0f;
    e->type = ENTITY_MOLD;
    e->id = highestId + 1;
    e->meshGenerated = 1;
    e->setBounds(min, max);
    if (templateEntity) {
        e->material = templateEntity->material;
        e->initialCondition = templateEntity->initialCondition;
    }
    CEntity* raw = e.get();
    entities.push_back(std::move(e));
    sortAndRenumber();
    return raw;
}

void CGeomEntityPool::addEntity(std::unique_ptr<CEntity> entity) {
    if (entity) entities.push_back(std::move(entity));
}

bool CGeomEntityPool::removeEntity(CEntity* entity) {
    if (entities.empty()) return false;
    std::unique_ptr<CEntity> owned = takeOut(entity);
    if (!owned) return false;
    dropFromSelection(owned.get());
    owned.reset();
    sortAndRenumber();
    updateBounds();
    return true;
}

bool CGeomEntityPool::removeEntityKeepTemplate(CEntity* entity) {
    std::unique_ptr<CEntity> owned = takeOut(entity);
    if (!owned) return true;
    if (!templateEntity) templateEntity = std::make_unique<CEntity>();
    templateEntity->material = owned->material;
    templateEntity->initialCondition = owned->initialCondition;
    dropFromSelection(owned.get());
    owned.reset();
    sortAndRenumber();
    updateBounds();
    return true;
}

int CGeomEntityPool::deleteSelected() {
    CEntitySelection& sel = CEntitySelection::Instance();
    if (sel.empty()) return 0;
    const std::vector<CEntity*> selected = sel.items();
    for (CEntity* e : selected) {
        std::unique_ptr<CEntity> owned = takeOut(e);
        if (!owned) continue; // another document's entity
        owned.reset();
        sortAndRenumber();
        updateBounds();
    }
    sel.Clear();
    return 0;
}

void CGeomEntityPool::deleteAll() {
    for (const auto& e : entities)
        dropFromSelection(e.get());
    drawOrder.clear();
    entities.clear();
}

// ---- ordering -----------------------------------------------------------------------------

void CGeomEntityPool::sortAndRenumber(IEntityPoolDocument* doc) {
    if (doc == nullptr) doc = document;
    for (std::size_t i = 0; i < entities.size(); ++i) {
        entities[i]->sortPriority = priorityOf(entities[i]->type);
        entities[i]->sortIndex = static_cast<int32_t>(i);
    }
    std::sort(entities.begin(), entities.end(), [](const auto& a, const auto& b) {
        if (a->sortPriority != b->sortPriority) return a->sortPriority < b->sortPriority;
        if (a->creationOrder != b->creationOrder) return a->creationOrder < b->creationOrder;
        return a->sortIndex < b->sortIndex;
    });
    std::map<int32_t, int32_t> oldToNew;
    int32_t n = 1;
    for (const auto& e : entities) {
        if (e->id != -1 && e->id != n) oldToNew[e->id] = n;
        e->id = n++;
    }
    tn::DebugOut("CGeomEntityPool::sortAndRenumber()============ \n");
    tn::DebugOutF("entities=%d, renumbered=%d\n", static_cast<int>(entities.size()),
                  static_cast<int>(oldToNew.size()));
    tn::DebugOut(kSeparator);
    if (doc != nullptr) doc->onEntitiesRenumbered(oldToNew);
    highestId = static_cast<int32_t>(entities.size());
}

const std::vector<CEntity*>& CGeomEntityPool::getDrawOrder() {
    drawOrder.clear();
    for (const auto& e : entities)
        drawOrder.push_back(e.get());
    std::partition(drawOrder.begin(), drawOrder.end(), [](const CEntity* e) { return e->opacity > 99.9f; });
    std::stable_partition(drawOrder.begin(), drawOrder.end(),
                          [](const CEntity* e) { return e->selected == 0; });
    return drawOrder;
}

// ---- type and selection commands ------------------------------------------------------------

int32_t CGeomEntityPool::setSelectedType(int32_t newType, int32_t newPart) {
    const std::vector<CEntity*>& sel = CEntitySelection::Instance().items();
    if (newType == ENTITY_CAST && (newPart == PART_SLEEVE || newPart == PART_BASIN)) {
        // Only one sleeve and one basin may exist: the set-up has one record of each.
        if (sel.size() > 1) return 1;
        if (sel.empty() || !contains(sel.front())) return 0;
        CEntity* chosen = sel.front();
        for (const auto& e : entities)
            if (e.get() != chosen && e->type == ENTITY_CAST && e->part == newPart) return 2;
        if (chosen->type == ENTITY_CAST && chosen->part == newPart) return 0;
        chosen->type = ENTITY_CAST;
        chosen->part = newPart;
        return 0;
    }
    for (CEntity* e : sel) {
        if (!contains(e)) continue;
        e->type = newType;
        e->part = newPart;
        if (newType == ENTITY_CAST && colorPrefs.enableEntityColor != 0) {
            e->color = newPart == PART_RUNNER     ? colorPrefs.runnerColor
                       : newPart == PART_OVERFLOW ? colorPrefs.overflowColor
                                                  : colorPrefs.cavityColor;
        }
    }
    sortAndRenumber();
    return 0;
}

void CGeomEntityPool::clearSelection() {
    selectionCount = 0;
    for (const auto& e : entities)
        e->selected = 0;
}

void CGeomEntityPool::getSelectionBounds(Float3& min, Float3& max) const {
    bool any = false;
    Float3 mn(kFloatMax, kFloatMax, kFloatMax), mx(-kFloatMax, -kFloatMax, -kFloatMax);
    for (const CEntity* e : CEntitySelection::Instance().items()) {
        if (e == nullptr || e->selected == 0) continue;
        any = true;
        mn = Float3(std::min(mn.x, e->boxMin.x), std::min(mn.y, e->boxMin.y), std::min(mn.z, e->boxMin.z));
        mx = Float3(std::max(mx.x, e->boxMax.x), std::max(mx.y, e->boxMax.y), std::max(mx.z, e->boxMax.z));
    }
    min = any ? mn : Float3();
    max = any ? mx : Float3();
}

int CGeomEntityPool::mirrorSelection(int plane) {
    for (CEntity* e : CEntitySelection::Instance().items())
        if (contains(e)) e->mirror(plane);
    updateBounds();
    return 0;
}

int CGeomEntityPool::resetSelectedTransformation() {
    bool any = false;
    for (CEntity* e : CEntitySelection::Instance().items()) {
        if (!contains(e)) continue;
        e->resetTransformation();
        any = true;
    }
    if (any) updateBounds();
    return 0;
}

// ---- merging ------------------------------------------------------------------------------

void CGeomEntityPool::destroyMerged() {
    for (const auto& e : mergedEntities)
        dropFromSelection(e.get());
    mergedEntities.clear();
}

int32_t CGeomEntityPool::mergeEntities(CEntity* target, const std::vector<CEntity*>* list) {
    if (list == nullptr || list->empty()) return 1;
    if (!contains(target)) return 1;
    ++mergeCounter;
    destroyMerged(); // only the last merge can be undone
    std::vector<int32_t> mergedNumbers{target->id};
    for (CEntity* e : *list) {
        if (e == target) continue;
        std::unique_ptr<CEntity> owned = takeOut(e);
        if (!owned) continue;
        owned->mergeNumber = mergeCounter;
        for (auto& s : owned->shapes) {
            s->mergeNumber = mergeCounter;
            target->shapes.push_back(std::move(s));
        }
        owned->shapes.clear();
        target->recomputeFromShapes();
        mergedNumbers.push_back(owned->id);
        dropFromSelection(owned.get());
        mergedEntities.push_back(std::move(owned));
        updateBounds();
    }
    if (document != nullptr) document->onEntitiesMerged(mergedNumbers, mergedNumbers.front());
    tn::DebugOut("CGeomEntityPool::mergeEntities()============ \n");
    tn::DebugOutF("target=%d, merged=%d, merge=%d\n", target->id, static_cast<int>(mergedNumbers.size()) - 1,
                  mergeCounter);
    tn::DebugOut(kSeparator);
    sortAndRenumber();
    if (!endsWithMerged(target->name)) target->name += kMergedSuffix;
    return 0;
}

int32_t CGeomEntityPool::smashMergedEntity(CEntity* target) {
    if (mergeCounter < 1) return 1;
    if (!contains(target)) return 1;
    for (auto it = mergedEntities.begin(); it != mergedEntities.end();) {
        CEntity* e = it->get();
        if (e == target || e->mergeNumber != mergeCounter) {
            ++it;
            continue;
        }
        for (auto s = target->shapes.begin(); s != target->shapes.end();) {
            if ((*s)->ownerStamp != e->stamp) {
                ++s;
                continue;
            }
            e->shapes.push_back(std::move(*s));
            s = target->shapes.erase(s);
            e->recomputeFromShapes();
            target->recomputeFromShapes();
        }
        e->mergeNumber = mergeCounter - 1;
        for (auto& s : e->shapes)
            s->mergeNumber = mergeCounter - 1;
        stripMerged(e->name);
        entities.push_back(std::move(*it));
        it = mergedEntities.erase(it);
    }
    --mergeCounter;
    tn::DebugOut("CGeomEntityPool::smashMergedEntity()============ \n");
    tn::DebugOutF("target=%d, merge=%d\n", target->id, mergeCounter);
    tn::DebugOut(kSeparator);
    updateBounds();
    sortAndRenumber();
    stripMerged(target->name);
    return 0;
}

// ---- queries and bounds ---------------------------------------------------------------------

void CGeomEntityPool::updateBounds() {
    Float3 mn(kFloatMax, kFloatMax, kFloatMax), mx(-kFloatMax, -kFloatMax, -kFloatMax);
    for (const auto& e : entities) {
        e->recomputeFromShapes();
        mn = Float3(std::min(mn.x, e->boxMin.x), std::min(mn.y, e->boxMin.y), std::min(mn.z, e->boxMin.z));
        mx = Float3(std::max(mx.x, e->boxMax.x), std::max(mx.y, e->boxMax.y), std::max(mx.z, e->boxMax.z));
    }
    boxMin = mn;
    boxMax = mx;
    if (meshData != nullptr) meshData->setModelBox(boxMin, boxMax);
}

void CGeomEntityPool::updateEntityBounds() {
    for (const auto& e : entities) {
        for (auto& s : e->shapes) {
            Float3 mx, mn;
            s->UpdateBounds(mx, mn);
        }
        // The entity's box is the union of its shapes' boxes.
        e->recomputeFromShapes();
    }
}

int32_t CGeomEntityPool::getTriangleCount() const {
    int32_t n = 0;
    for (const auto& e : entities)
        n += e->getTriangleCount();
    return n;
}

int32_t CGeomEntityPool::warnUntypedEntities() const {
    const bool untyped =
        std::any_of(entities.begin(), entities.end(), [](const auto& e) { return e->type == ENTITY_NOTYPE; });
    if (!untyped) return 0;
    const std::string text = "Before setting a mold, all entities must have their 'Type'.\n";
    if (messageSink)
        messageSink(text);
    else
        tn::DebugOut(text);
    return 1;
}

float CGeomEntityPool::getCastingVolume() const {
    float v = 0.0f;
    for (const auto& e : entities) {
        if (e->type != ENTITY_CAST) continue;
        if (e->part == PART_CAVITY || e->part == PART_INGATE || e->part == PART_RUNNER ||
            e->part == PART_OVERFLOW)
            v += e->getVolume();
    }
    return v;
}

// ---- files --------------------------------------------------------------------------------

int CGeomEntityPool::writeMeshEntityList(ZIF_FILE* f) const {
    BlockWriter w(f);
    const auto n = static_cast<int32_t>(entities.size());
    w.i32(n);
    w.i32(n);
    if (!w.ok()) return 0;
    std::vector<const CEntity*> byId;
    for (const auto& e : entities)
        byId.push_back(e.get());
    std::stable_sort(byId.begin(), byId.end(),
                     [](const CEntity* a, const CEntity* b) { return a->id < b->id; });
    for (const CEntity* e : byId)
        if (e->writeMeshEntityRecord(f) == 0) return 0;
    return 1;
}

int CGeomEntityPool::saveEntities(ZIF_FILE* f, float version) {
    BlockWriter w(f);
    w.i32(static_cast<int32_t>(entities.size()));
    w.i32(highestId);
    if (!w.ok()) return 0;
    const bool newLayout = version > kEntityOldVersion;
    for (const auto& e : entities) {
        if (newLayout) {
            w.i32(e->getEntityKind());
            if (!w.ok()) return 0;
        }
        if (e->save(f, newLayout ? kEntityVersion : kEntityOldVersion) == 0) return 0;
    }
    return 1;
}

long long CGeomEntityPool::load(ZIF_FILE* f, float version, const ReadProgress& progress,
                                long long& bytesRead, bool newLayout) {
    BlockReader r(f);
    const int32_t count = r.i32();
    if (!r.ok() || count < 0) return -1;
    long long running = bytesRead + r.bytes();
    if (progress) progress(running);
    const int32_t highest = r.i32();
    if (r.ok() && highest == std::numeric_limits<int32_t>::max()) {
        // A generated entity takes the number after the highest: none would be left.
        tn::DebugOutF("CGeomEntityPool::loadEntities: highest entity number %d\n", highest);
        return -1;
    }
    std::vector<std::unique_ptr<CEntity>> read;
    int32_t highestStamp = 0;
    for (int32_t i = 0; i < count && r.ok(); ++i) {
        std::unique_ptr<CEntity> e;
        const int32_t kind = newLayout ? r.i32() : kEntityKindPlain;
        if (!r.ok()) break;
        if (kind == 1) {
            // No class of this program reads such a record, and its length is unknown.
            tn::DebugOutF("CGeomEntityPool::loadEntities: entity %d has the unknown class kind 1\n", i + 1);
            return -1;
        }
        if (kind == kEntityKindIngot)
            e = std::make_unique<CEntityIHIngot>();
        else if (kind == kEntityKindCoil)
            e = std::make_unique<CEntityCoil>();
        else
            e = std::make_unique<CEntity>();
        const long long base = bytesRead + r.bytes();
        const ReadProgress nested =
            progress ? ReadProgress([&](long long b) { progress(base + b); }) : ReadProgress();
        r.account(e->load(f, version, nested));
        if (!r.ok()) break;
        if (e->stamp == std::numeric_limits<int32_t>::max()) {
            // The next stamp would not fit: a damaged record, not a real project.
            tn::DebugOutF("CGeomEntityPool::loadEntities: entity %d has the stamp %d\n", i + 1, e->stamp);
            return -1;
        }
        e->sortPriority = priorityOf(e->type);
        highestStamp = std::max(highestStamp, e->stamp);
        read.push_back(std::move(e));
    }
    if (!r.ok()) return -1;
    for (auto& e : read)
        entities.push_back(std::move(e));
    highestId = highest;
    // Stamps are never reused: entities already in the pool keep theirs out of reach too.
    for (const auto& e : entities)
        highestStamp = std::max(highestStamp, e->stamp);
    stampCounter = highestStamp;
    bytesRead += r.bytes();
    return r.bytes();
}

long long CGeomEntityPool::loadEntities(ZIF_FILE* f, float version, const ReadProgress& progress,
                                        long long& bytesRead) {
    return load(f, version, progress, bytesRead, true);
}

long long CGeomEntityPool::loadEntitiesOld(ZIF_FILE* f, float version, const ReadProgress& progress,
                                           long long& bytesRead) {
    return load(f, version, progress, bytesRead, false);
}
