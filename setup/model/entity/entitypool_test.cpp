#include "setup/model/entity/entitypool.h"

#include "platform/base/debuglog.h"
#include "setup/grid/meshdata.h"
#include "setup/model/values/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

using testsupport::ZifTemp;

namespace {

// The document side of the pool: records what the pool tells it, in order (the document
// rewrites its cyclic-casting events from these; setup/process/cyclic_test.cpp tests that).
class TestDoc : public IEntityPoolDocument {
public:
    void onEntitiesRenumbered(const std::map<int32_t, int32_t>& oldToNew) override {
        maps.push_back(oldToNew);
        calls.push_back("renumbered");
    }
    void onEntitiesMerged(const std::vector<int32_t>& numbers, int32_t target) override {
        merges.emplace_back(numbers, target);
        calls.push_back("merged");
    }

    std::vector<std::map<int32_t, int32_t>> maps;
    std::vector<std::pair<std::vector<int32_t>, int32_t>> merges;
    std::vector<std::string> calls;
};

std::unique_ptr<CTriMesh> Triangle(float x, float size = 1.0f) {
    auto m = std::make_unique<CTriMesh>();
    TriFace f;
    f.v[1] = 1;
    f.v[2] = 2;
    EXPECT_TRUE(
        m->SetGeometry({{Float3(x, 0, 0), 0}, {Float3(x + size, 0, 0), 0}, {Float3(x, size, 0), 0}}, {f}));
    return m;
}

class EntityPool : public ::testing::Test {
protected:
    void SetUp() override {
        CEntitySelection::Instance().clear();
        pool.setDocument(&doc);
    }
    void TearDown() override { CEntitySelection::Instance().clear(); }

    CEntity* Add(const char* name, int32_t type, int32_t part = PART_NONE, float x = 0.0f) {
        CEntity* e = pool.createEntity(name, Triangle(x));
        e->type = type;
        e->part = part;
        return e;
    }
    void Select(std::initializer_list<CEntity*> list) {
        CEntitySelection::Instance().clear();
        for (CEntity* e : list) {
            CEntitySelection::Instance().add(e);
            e->selected = 1;
        }
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& e : pool.entities)
            out.push_back(e->name);
        return out;
    }
    void ExpectNumbered() const {
        for (std::size_t i = 0; i < pool.entities.size(); ++i)
            EXPECT_EQ(pool.entities[i]->id, static_cast<int32_t>(i + 1));
        EXPECT_EQ(pool.highestId, static_cast<int32_t>(pool.entities.size()));
    }

    CMeshData mesh;
    CGeomEntityPool pool{&mesh};
    TestDoc doc;
};

} // namespace

TEST_F(EntityPool, ImportedEntitiesAreNumberedByType) {
    Add("mold", ENTITY_MOLD);
    Add("cast", ENTITY_CAST, PART_CAVITY);
    Add("untyped", ENTITY_NOTYPE);
    EXPECT_EQ(pool.entities[0]->id, -1); // unsorted until the importer sorts
    pool.sortAndRenumber();
    EXPECT_EQ(Names(), (std::vector<std::string>{"untyped", "cast", "mold"}));
    ExpectNumbered();
    EXPECT_EQ(pool.entities[0]->stamp, 3);
    EXPECT_EQ(pool.entities[2]->color, 0xD6BEA5u);
    EXPECT_EQ(pool.entities[2]->creationOrder, 1);
    EXPECT_TRUE(doc.maps.back().empty()); // first numbering: nothing to rewrite
}

TEST_F(EntityPool, PaletteCyclesWithTheStamp) {
    const uint32_t palette[] = {0xD6BEA5, 0xA5A2BD, 0xA5AE94, 0xD99DC1, 0xB5B2B5, 0x7BC3B5, 0xD6BEA5};
    for (uint32_t c : palette)
        EXPECT_EQ(pool.createEntity("e", nullptr)->color, c);
    EXPECT_EQ(pool.entities.back()->stamp, 7);
}

TEST_F(EntityPool, ImportedEntityComesBeforeOneFromTheFile) {
    auto loaded = std::make_unique<CEntity>();
    loaded->name = "from file";
    loaded->type = ENTITY_MOLD;
    loaded->id = 1;
    pool.addEntity(std::move(loaded));
    Add("imported", ENTITY_MOLD);
    pool.sortAndRenumber();
    EXPECT_EQ(Names(), (std::vector<std::string>{"imported", "from file"}));
    EXPECT_EQ((doc.maps.back()), (std::map<int32_t, int32_t>{{1, 2}}));
}

TEST_F(EntityPool, RetypingRenumbersAndTellsTheDocument) {
    CEntity* cast = Add("cast", ENTITY_CAST, PART_CAVITY);
    CEntity* channel = Add("channel", ENTITY_CHANNEL);
    CEntity* mold = Add("mold", ENTITY_MOLD);
    pool.sortAndRenumber();
    EXPECT_EQ(mold->id, 3);

    Select({mold});
    EXPECT_EQ(pool.setSelectedType(ENTITY_CAST, PART_RUNNER), 0);
    EXPECT_EQ(mold->id, 2); // CAST sorts before CHANNEL now
    EXPECT_EQ(channel->id, 3);
    EXPECT_EQ(cast->id, 1);
    // Only the numbers that changed: the document's events follow the channel and the mould.
    EXPECT_EQ(doc.maps.back(), (std::map<int32_t, int32_t>{{2, 3}, {3, 2}}));
    ExpectNumbered();
}

TEST_F(EntityPool, OnlyOneSleeveOrBasin) {
    CEntity* a = Add("a", ENTITY_MOLD);
    CEntity* b = Add("b", ENTITY_MOLD);
    pool.sortAndRenumber();
    const uint32_t colour = a->color;
    Select({a, b});
    EXPECT_EQ(pool.setSelectedType(ENTITY_CAST, PART_SLEEVE), 1);
    EXPECT_EQ(a->type, ENTITY_MOLD);

    pool.colorPrefs.enableEntityColor = 1;
    Select({a});
    EXPECT_EQ(pool.setSelectedType(ENTITY_CAST, PART_SLEEVE), 0);
    EXPECT_EQ(a->type, ENTITY_CAST);
    EXPECT_EQ(a->part, PART_SLEEVE);
    EXPECT_EQ(a->color, colour);                                  // no colour change for sleeve and basin
    EXPECT_EQ(pool.setSelectedType(ENTITY_CAST, PART_SLEEVE), 0); // already is

    Select({b});
    EXPECT_EQ(pool.setSelectedType(ENTITY_CAST, PART_SLEEVE), 2);
    EXPECT_EQ(b->type, ENTITY_MOLD);
    EXPECT_EQ(pool.setSelectedType(ENTITY_CAST, PART_BASIN), 0);
    EXPECT_EQ(b->part, PART_BASIN);
}

TEST_F(EntityPool, CastColoursFromThePreferences) {
    CEntity* a = Add("a", ENTITY_MOLD);
    const uint32_t own = a->color;
    Select({a});
    pool.setSelectedType(ENTITY_CAST, PART_RUNNER);
    EXPECT_EQ(a->color, own); // preference off
    pool.colorPrefs = {1, 0x000001, 0x000002, 0x000003};
    const struct {
        int32_t part;
        uint32_t color;
    } cases[] = {{PART_RUNNER, 2}, {PART_OVERFLOW, 3}, {PART_CAVITY, 1}, {PART_GATE, 1}};
    for (const auto& c : cases) {
        pool.setSelectedType(ENTITY_CAST, c.part);
        EXPECT_EQ(a->color, c.color) << c.part;
    }
    pool.setSelectedType(ENTITY_MOLD, PART_NONE);
    EXPECT_EQ(a->color, 1u); // other types keep the colour
}

TEST_F(EntityPool, MergeAndSmashRestoreEntities) {
    CEntity* a = Add("A", ENTITY_CAST, PART_CAVITY, 0);
    CEntity* b = Add("B", ENTITY_CAST, PART_RUNNER, 10);
    CEntity* c = Add("C", ENTITY_MOLD, PART_NONE, 20);
    CEntity* d = Add("D", ENTITY_MOLD, PART_NONE, 30);
    pool.sortAndRenumber();
    EXPECT_EQ(d->id, 4);
    doc.calls.clear();
    Select({a, b, c});

    const std::vector<CEntity*> list{b, c};
    EXPECT_EQ(pool.mergeEntities(a, &list), 0);
    EXPECT_EQ(a->name, "A(Merged)");
    EXPECT_EQ(a->shapes.size(), 3u);
    EXPECT_EQ(a->shapes[2]->mergeNumber, 1);
    EXPECT_EQ(a->boxMax.x, 21.0f);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A(Merged)", "D"}));
    EXPECT_FALSE(CEntitySelection::Instance().contains(b)); // left the pool, left the selection
    ExpectNumbered();
    // B (2) and C (3) became A (1), told before the renumbering that moved D from 4 to 2.
    ASSERT_EQ(doc.merges.size(), 1u);
    EXPECT_EQ(doc.merges[0], (std::pair<std::vector<int32_t>, int32_t>{{1, 2, 3}, 1}));
    EXPECT_EQ(doc.calls, (std::vector<std::string>{"merged", "renumbered"}));
    EXPECT_EQ(doc.maps.back(), (std::map<int32_t, int32_t>{{4, 2}}));

    EXPECT_EQ(pool.smashMergedEntity(a), 0);
    EXPECT_EQ(a->name, "A");
    EXPECT_EQ(a->shapes.size(), 1u);
    EXPECT_EQ(a->boxMax.x, 1.0f);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(b->shapes.size(), 1u);
    EXPECT_EQ(b->shapes[0]->mergeNumber, 0);
    EXPECT_EQ(b->mergeNumber, 0);
    ExpectNumbered();
    EXPECT_EQ(pool.smashMergedEntity(a), 1);
}

TEST_F(EntityPool, OnlyTheLastMergeCanBeUndone) {
    CEntity* a = Add("A", ENTITY_CAST, PART_CAVITY, 0);
    CEntity* b = Add("B", ENTITY_CAST, PART_CAVITY, 10);
    CEntity* c = Add("C", ENTITY_CAST, PART_CAVITY, 20);
    pool.sortAndRenumber();
    const std::vector<CEntity*> first{b}, second{c};
    EXPECT_EQ(pool.mergeEntities(a, &first), 0);
    EXPECT_EQ(pool.mergeEntities(a, &second), 0);
    EXPECT_EQ(a->name, "A(Merged)"); // not appended twice
    EXPECT_EQ(pool.mergedEntities.size(), 1u);
    EXPECT_EQ(pool.smashMergedEntity(a), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(a->shapes.size(), 2u); // B's shape stays with A
    EXPECT_EQ(pool.mergeCounter, 1);
}

TEST_F(EntityPool, MergeWithNothingToDo) {
    CEntity* a = Add("A", ENTITY_CAST);
    const std::vector<CEntity*> empty;
    EXPECT_EQ(pool.mergeEntities(a, nullptr), 1);
    EXPECT_EQ(pool.mergeEntities(a, &empty), 1);
    EXPECT_EQ(pool.mergeCounter, 0);
    EXPECT_EQ(pool.smashMergedEntity(a), 1);
    EXPECT_EQ(a->name, "A");
}

TEST_F(EntityPool, EmptyPoolQueries) {
    EXPECT_EQ(pool.getCastingVolume(), 0.0f);
    EXPECT_EQ(pool.getTriangleCount(), 0);
    EXPECT_EQ(pool.warnUntypedEntities(), 0);
    Float3 mn(1, 1, 1), mx(1, 1, 1);
    pool.getSelectionBounds(mn, mx);
    EXPECT_EQ(mn.x + mn.y + mn.z + mx.x + mx.y + mx.z, 0.0f);
    pool.updateBounds();
    EXPECT_EQ(pool.boxMin.x, 3.4028235e38f);
    EXPECT_EQ(pool.boxMax.z, -3.4028235e38f);
    EXPECT_EQ(mesh.modelMin.x, 3.4028235e38f);
    EXPECT_FALSE(pool.removeEntity(nullptr));
    EXPECT_EQ(pool.deleteSelected(), 0);
}

TEST_F(EntityPool, BoundsReachTheMeshSettings) {
    Add("a", ENTITY_CAST, PART_CAVITY, 0);
    Add("b", ENTITY_MOLD, PART_NONE, 5);
    mesh.liveMould.wallThickness[1] = mesh.previewMould.wallThickness[1] = 10.0f;
    pool.updateBounds();
    EXPECT_EQ(pool.boxMin.x, 0.0f);
    EXPECT_EQ(pool.boxMax.x, 6.0f);
    EXPECT_EQ(mesh.modelMax.x, 6.0f);
    EXPECT_EQ(mesh.moldMax.x, 16.0f);
    EXPECT_EQ(mesh.appliedMax.x, 16.0f);
}

TEST_F(EntityPool, QueriesOverTypesAndSelection) {
    CEntity* cav = Add("cavity", ENTITY_CAST, PART_CAVITY, 0);
    CEntity* slv = Add("sleeve", ENTITY_CAST, PART_SLEEVE, 10);
    CEntity* ovf = Add("overflow", ENTITY_CAST, PART_OVERFLOW, 20);
    Add("mold", ENTITY_MOLD, PART_NONE, 30);
    EXPECT_FLOAT_EQ(pool.getCastingVolume(), cav->getVolume() + ovf->getVolume());
    cav->volume = 2.0f;
    slv->volume = 100.0f;
    ovf->volume = 3.0f;
    EXPECT_FLOAT_EQ(pool.getCastingVolume(), 5.0f);
    EXPECT_EQ(pool.getTriangleCount(), 4);
    EXPECT_EQ(pool.warnUntypedEntities(), 0);

    std::string shown;
    pool.messageSink = [&](const std::string& t) { shown = t; };
    pool.createEntity("untyped", nullptr);
    EXPECT_EQ(pool.warnUntypedEntities(), 1);
    EXPECT_EQ(shown, "Before setting a mold, all entities must have their 'Type'.\n");

    Select({slv, ovf});
    ovf->selected = 0; // only flagged entities count
    Float3 mn, mx;
    pool.getSelectionBounds(mn, mx);
    EXPECT_EQ(mn.x, 10.0f);
    EXPECT_EQ(mx.x, 11.0f);
    pool.clearSelection();
    EXPECT_EQ(slv->selected, 0);
}

TEST_F(EntityPool, DeleteSelectedRenumbersAndEmptiesTheSelection) {
    CEntity* a = Add("a", ENTITY_CAST, PART_CAVITY);
    CEntity* b = Add("b", ENTITY_CAST, PART_CAVITY);
    Add("c", ENTITY_CAST, PART_CAVITY);
    pool.sortAndRenumber();
    CGeomEntityPool other;
    CEntity* foreign = other.createEntity("foreign", nullptr);
    struct Told : tnbase::IObserver {
        int count = 0;
        int update(tnbase::ISubject* s) override {
            count += s == &CEntitySelection::Instance();
            return 0;
        }
    } observer;
    CEntitySelection::Instance().attachObserver(&observer);
    Select({a, foreign, b});
    EXPECT_EQ(pool.deleteSelected(), 0);
    CEntitySelection::Instance().dettachObserver(&observer);
    const int told = observer.count;
    EXPECT_EQ(Names(), (std::vector<std::string>{"c"}));
    EXPECT_EQ(pool.entities[0]->id, 1);
    EXPECT_TRUE(CEntitySelection::Instance().empty());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(other.entities.size(), 1u); // another pool's entity is not touched
    // Told after each deletion: a went (b 2 -> 1, c 3 -> 2), then b went (c 2 -> 1).
    ASSERT_GE(doc.maps.size(), 2u);
    EXPECT_EQ(doc.maps[doc.maps.size() - 2], (std::map<int32_t, int32_t>{{2, 1}, {3, 2}}));
    EXPECT_EQ(doc.maps.back(), (std::map<int32_t, int32_t>{{2, 1}}));
}

TEST_F(EntityPool, GeneratedEntitiesInheritTheRemovedOnesMaterial) {
    CEntity* g = pool.createGeneratedEntity("mold box", Float3(-1, -1, -1), Float3(1, 1, 1));
    EXPECT_EQ(g->color, 0xAAAAAAu);
    EXPECT_EQ(g->visible, 0);
    EXPECT_EQ(g->opacity, 50.0f);
    EXPECT_EQ(g->type, ENTITY_MOLD);
    EXPECT_EQ(g->meshGenerated, 1);
    EXPECT_EQ(g->id, 1);
    EXPECT_EQ(g->boxCorners.size(), 8u);
    g->material.assigned = 1;
    g->material.materialId = 77;
    g->initialCondition.temperature = 250.0f;
    Select({g});
    EXPECT_TRUE(pool.removeEntityKeepTemplate(g));
    EXPECT_TRUE(pool.entities.empty());
    EXPECT_TRUE(CEntitySelection::Instance().empty());
    EXPECT_TRUE(pool.removeEntityKeepTemplate(nullptr)); // true in every case

    CEntity* again = pool.createGeneratedEntity("mold box", Float3(), Float3(1, 1, 1));
    EXPECT_EQ(again->material.materialId, 77);
    EXPECT_EQ(again->initialCondition.temperature, 250.0f);
    EXPECT_EQ(again->stamp, 2);
    EXPECT_TRUE(pool.removeEntity(again));
    EXPECT_FALSE(pool.removeEntity(again));
}

TEST_F(EntityPool, DrawOrderPutsSelectedLastAndOpaqueFirst) {
    CEntity* a = Add("a", ENTITY_CAST);
    CEntity* b = Add("b", ENTITY_CAST);
    CEntity* c = Add("c", ENTITY_CAST);
    CEntity* d = Add("d", ENTITY_CAST);
    a->opacity = 50.0f;
    c->opacity = 99.9f; // not above 99.9: translucent
    b->selected = 1;
    const auto& order = pool.getDrawOrder();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0]->opacity > 99.9f, true);
    EXPECT_EQ(order[1]->opacity > 99.9f, false);
    EXPECT_EQ(order[2]->opacity > 99.9f, false);
    EXPECT_EQ(order[0], d);
    EXPECT_EQ(order[3], b);
}

TEST_F(EntityPool, MirrorAndResetTheSelection) {
    CEntity* a = Add("a", ENTITY_CAST, PART_CAVITY, 5);
    Select({a});
    EXPECT_EQ(pool.mirrorSelection(0), 0);
    EXPECT_EQ(a->boxMin.x, -6.0f);
    EXPECT_EQ(pool.boxMin.x, -6.0f);
    EXPECT_EQ(pool.resetSelectedTransformation(), 0);
    EXPECT_EQ(a->boxMin.x, 5.0f);
    EXPECT_EQ(pool.boxMin.x, 5.0f);
}

TEST_F(EntityPool, MeshEntityListInNumberOrder) {
    Add("mold", ENTITY_MOLD);
    Add("cast", ENTITY_CAST, PART_STALK);
    pool.sortAndRenumber();
    ZifTemp file("meshlist");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return pool.writeMeshEntityList(f) == 1; }, 0));
    std::ifstream in(file.path(), std::ios::binary);
    const std::vector<char> b((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(b.size(), 8u + 2 * 528);
    int32_t v[4];
    std::memcpy(v, b.data(), 8);
    std::memcpy(v + 2, b.data() + 8, 4);
    std::memcpy(v + 3, b.data() + 8 + 528, 4);
    EXPECT_EQ(v[0], 2);
    EXPECT_EQ(v[1], 2);
    EXPECT_EQ(v[2], 1);
    EXPECT_EQ(v[3], 2);
    EXPECT_EQ(std::string(b.data() + 8 + 268), "cast");
}

TEST_F(EntityPool, SectionRoundTripKeepsClassesAndStamps) {
    // The writer writes the newest entity layout (or the old one up to 1.009): the versions it
    // can write are the ones a round trip checks.
    for (float version : {1.02f, 1.009f}) {
        CGeomEntityPool src;
        CEntity* plain = src.createEntity("plain", Triangle(0));
        plain->type = ENTITY_MOLD;
        auto coil = std::make_unique<CEntityCoil>();
        coil->name = "coil";
        coil->stamp = 40;
        coil->pipe->dims[1] = 3.0f;
        src.addEntity(std::move(coil));
        src.sortAndRenumber();
        ZifTemp file("section");
        ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return src.saveEntities(f, version) == 1; }));

        CGeomEntityPool dst;
        long long total = 100;
        std::vector<long long> progress;
        const long long n = file.read([&](ZIF_FILE* f) {
            return version > 1.009f ? dst.loadEntities(
                                          f, version, [&](long long b) { progress.push_back(b); }, total)
                                    : dst.loadEntitiesOld(f, version, {}, total);
        });
        ASSERT_GT(n, 0) << version;
        EXPECT_EQ(total, 100 + n);
        ASSERT_EQ(dst.entities.size(), 2u);
        EXPECT_EQ(dst.highestId, 2);
        EXPECT_EQ(dst.stampCounter, 40);
        EXPECT_EQ(dst.entities[1]->name, "plain");
        EXPECT_EQ(dst.entities[1]->sortPriority, 5);
        EXPECT_EQ(dst.entities[1]->creationOrder, 2147483647);
        if (version > 1.009f) {
            EXPECT_EQ(dst.entities[0]->getEntityKind(), kEntityKindCoil);
            EXPECT_EQ(static_cast<CEntityCoil*>(dst.entities[0].get())->outerRadius, 3.0f);
            ASSERT_FALSE(progress.empty());
            EXPECT_EQ(progress.front(), 104);
        } else {
            EXPECT_EQ(dst.entities[0]->getEntityKind(), kEntityKindPlain); // old files have no classes
        }
        EXPECT_EQ(dst.createEntity("new", nullptr)->stamp, 41);
    }
}

TEST_F(EntityPool, UnknownClassKindOneIsRejectedAndOthersReadPlain) {
    for (int32_t kind : {1, 7}) {
        ZifTemp file("kinds");
        ASSERT_TRUE(file.write([&](ZIF_FILE* f) {
            BlockWriter w(f);
            w.i32(1);
            w.i32(1);
            w.i32(kind);
            CEntity e;
            e.name = "odd";
            return w.ok() && e.save(f, 1.02f) == 1;
        }));
        pool.createEntity("kept", nullptr);
        long long total = 0;
        tn::DebugCapture log;
        const long long n = file.read([&](ZIF_FILE* f) { return pool.loadEntities(f, 1.02f, {}, total); });
        if (kind == 1) {
            EXPECT_EQ(n, -1);
            EXPECT_NE(log.text().find("unknown class kind 1"), std::string::npos);
            EXPECT_EQ(Names(), (std::vector<std::string>{"kept"})); // nothing half-read was added
            EXPECT_EQ(total, 0);
        } else {
            EXPECT_GT(n, 0);
            EXPECT_EQ(Names(), (std::vector<std::string>{"kept", "kept", "odd"}));
            EXPECT_EQ(pool.entities.back()->getEntityKind(), kEntityKindPlain);
        }
    }
}

// A stamp or number read from a file must leave room for the next one.
TEST_F(EntityPool, NumbersLeavingNoRoomAreDamage) {
    const struct {
        int32_t highest, stamp;
        bool ok;
    } cases[] = {{2147483646, 2147483646, true}, {2147483647, 5, false}, {1, 2147483647, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        ZifTemp file("stamps");
        ASSERT_TRUE(file.write([&](ZIF_FILE* f) {
            BlockWriter w(f);
            w.i32(1);
            w.i32(c.highest);
            w.i32(kEntityKindPlain);
            CEntity e;
            e.name = "e";
            e.stamp = c.stamp;
            return w.ok() && e.save(f, 1.02f) == 1;
        }));
        CGeomEntityPool dst;
        long long total = 0;
        const long long n = file.read([&](ZIF_FILE* f) { return dst.loadEntities(f, 1.02f, {}, total); });
        EXPECT_EQ(n > 0, c.ok);
        EXPECT_EQ(dst.entities.size(), c.ok ? 1u : 0u);
        if (c.ok) {
            EXPECT_EQ(dst.highestId, 2147483646);
            EXPECT_EQ(dst.createEntity("next", nullptr)->stamp, 2147483647);
        }
    }
}

TEST_F(EntityPool, ShortSectionLeavesThePoolAsItWas) {
    CGeomEntityPool src;
    src.createEntity("a", Triangle(0));
    src.createEntity("b", Triangle(1));
    ZifTemp file("shortsection");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return src.saveEntities(f, 1.02f) == 1; }, 0));
    file.truncate(std::filesystem::file_size(file.path()) - 3);
    long long total = 0;
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return pool.loadEntities(f, 1.02f, {}, total); }), -1);
    EXPECT_TRUE(pool.entities.empty());
    EXPECT_EQ(pool.stampCounter, 0);
}

TEST_F(EntityPool, ReadsASectionWrittenByAnIndependentWriter) {
    // section_v102.bin comes from testdata/make_section.py, built from the record tables.
    ZIF_FILE* f = ZifOpen(std::filesystem::path(TN_TESTDATA_DIR) / "section_v102.bin", ZIF_READ, 0, 0);
    ASSERT_NE(f, nullptr);
    long long total = 0;
    const long long n = pool.loadEntities(f, 1.02f, {}, total);
    EXPECT_EQ(ZifRead(&total, 1, 1, f), 0u); // the whole file was the section
    ZifClose(f);
    // The material record counts its flag, id, curve counts and points, not its names.
    ASSERT_EQ(n, 1124);
    ASSERT_EQ(pool.entities.size(), 2u);
    const CEntity& riser = *pool.entities[0];
    EXPECT_EQ(riser.name, "Riser \u00fc");
    EXPECT_EQ(riser.stamp, 5);
    EXPECT_EQ(riser.color, 0x00A5BED6u);
    EXPECT_EQ(riser.part, PART_OVERFLOW);
    EXPECT_EQ(riser.origin.position.z, 7.0f);
    EXPECT_EQ(riser.material.materialId, 195);
    EXPECT_EQ(riser.material.specName, "A356");
    EXPECT_EQ(riser.material.curves[CMaterialInfo::kConductivityCurve][1].y, 110.0f);
    EXPECT_EQ(riser.material.dependency[10], 110);
    EXPECT_EQ(riser.material.databasePath, "/opt/tarnovalis/general.tdb");
    EXPECT_FLOAT_EQ(riser.area, 6.0f);
    EXPECT_EQ(riser.shapes[0]->ownerStamp, 5);

    const auto* billet = dynamic_cast<const CEntityIHIngot*>(pool.entities[1].get());
    ASSERT_NE(billet, nullptr);
    EXPECT_EQ(billet->displayMode, 2);
    EXPECT_EQ(billet->displayFlags, 5);
    EXPECT_EQ(billet->hpdcVolumeType, 1);
    EXPECT_EQ(billet->meshGenerated, 1);
    EXPECT_EQ(billet->boxMin.x, -10.0f); // no shapes: the stored box stays
    EXPECT_EQ(billet->value1, 4);
    EXPECT_EQ(billet->input2.getConstant(), 2.5f);
    EXPECT_EQ(billet->input3.getConstant(), 3.5f);
    ASSERT_EQ(billet->input4.points.size(), 2u);
    EXPECT_EQ(billet->input4.points[1].y, 650.0f);
    EXPECT_EQ(billet->input1.getConstant(), 1.5f);
    EXPECT_EQ(pool.stampCounter, 9);
    EXPECT_EQ(pool.highestId, 2);
}
