/*
 * Builds small meshes by hand whose contacts and face areas can be worked out on paper, and
 * compares them with what the pool finds. The first group calls ComputeCellContacts directly on
 * raw matrices. The rest use a fixture that adds entities, updates the simulation entities, fills
 * a mesh with their numbers and runs updateContacts, often twice, to see which contacts are
 * created, kept, repaired or deleted. The last test saves a pool and loads it into rebuilt,
 * smaller and truncated cases.
 */
#include "setup/model/contacts/contactpool.h"

#include "setup/model/contacts/contactstest.h"

#include "platform/base/debuglog.h"
#include "setup/grid/orthogrid.h"

using contactstest::ContactModel;

namespace {

// A mesh of nx x ny x nz cells of 2 x 3 x 4 (x, y, z).
COrthoGrid Mesh(int nx, int ny, int nz) {
    // The three edges differ on purpose of the checks: a face across x measures 3 * 4 = 12, across
    // y 2 * 4 = 8 and across z 2 * 3 = 6, so mixing up two axes changes the result. The cells are
    // allocated once all three axes are set.
    COrthoGrid m;
    m.setUniformAxis(0, 0.0f, 2.0f, nx);
    m.setUniformAxis(1, 0.0f, 3.0f, ny);
    m.setUniformAxis(2, 0.0f, 4.0f, nz);
    m.allocateCells();
    return m;
}

// Gives each test a fresh pool next to its own model. The pool is a member of the derived class
// and is therefore destroyed before the base with its simulation entities, which the contacts must
// not outlive.
class ContactPool : public ContactModel {
protected:
    // The pairs of the pool as entity numbers, in pool order.
    std::vector<std::pair<int, int>> Pairs() const {
        std::vector<std::pair<int, int>> out;
        for (const auto& b : pool.contacts) {
            const CPrepEntity* x = b->getFirstEntity();
            const CPrepEntity* y = b->getSecondEntity();
            // A contact whose entity is gone shows up as -1 instead of being left out, so it
            // cannot hide in a comparison.
            out.emplace_back(x ? x->number : -1, y ? y->number : -1);
        }
        return out;
    }
    // A null entity stands for the air, whose stamp is 0.
    CBoundary* Find(const CEntity* a, const CEntity* b) const {
        return pool.find(a ? a->stamp : 0, b ? b->stamp : 0);
    }
    CContactPool pool;
};

using PairList = std::vector<std::pair<int, int>>;

} // namespace

TEST(CellContacts, FaceAreasPerAxis) {
    struct Case {
        int nx, ny, nz;
        double area;
    };
    // Two cells 2 x 3 x 4 side by side along each axis.
    for (const Case& c : {Case{2, 1, 1, 12.0}, Case{1, 2, 1, 8.0}, Case{1, 1, 2, 6.0}}) {
        COrthoGrid m = Mesh(c.nx, c.ny, c.nz);
        m.setCell(0, 0, 0, 1);
        // For each of the three shapes this is the second cell, since two of the counts are 1 and
        // the third is 2.
        m.setCell(c.nx - 1, c.ny - 1, c.nz - 1, 2);
        std::vector<uint8_t> touches(9);
        std::vector<double> area(9);
        EXPECT_EQ(ComputeCellContacts(m, 3, touches.data(), area.data()), 0);
        // Row 1, column 2 of the 3 x 3 matrix. Exact comparison works because the areas are sums
        // of small whole numbers.
        EXPECT_EQ(area[1 * 3 + 2], c.area);
        EXPECT_EQ(area[2 * 3 + 1], c.area);
        EXPECT_EQ(touches[1 * 3 + 2], 1);
        // The other five faces of each cell lie on the domain boundary: the air.
        EXPECT_EQ(area[1 * 3 + 0], 2 * (12 + 8 + 6) - c.area);
        EXPECT_EQ(touches[0 * 3 + 1], 0) << "no air cell sees the domain boundary";
    }
}

// Generation fills the border with the generated mould (mode 1) or cavity (mode 4), a mesh
// read back from a file has 0 there: the domain faces are the air in both.
TEST(CellContacts, DomainFacesAreTheAirWhateverTheBorderHolds) {
    std::vector<uint8_t> touches[2];
    std::vector<double> area[2];
    for (int32_t border : {2, 0}) {
        // One cast cell at (1, 0) sits among five mould cells. Only what fillCells left in the
        // border layer differs between the two rounds.
        COrthoGrid m = Mesh(3, 2, 1);
        m.fillCells(border);
        for (int32_t i = 0; i < 3; ++i)
            for (int32_t j = 0; j < 2; ++j)
                m.setCell(i, j, 0, i == 1 && j == 0 ? 1 : 2);
        // Border 2 uses slot 0 and border 0 uses slot 1, so the two results can be compared after
        // the loop.
        std::vector<uint8_t>& t = touches[border == 0];
        std::vector<double>& a = area[border == 0];
        t.assign(9, 0);
        a.assign(9, 0.0);
        EXPECT_EQ(ComputeCellContacts(m, 3, t.data(), a.data()), 0);
        EXPECT_EQ(t[2 * 3 + 0], 1) << "the mould's outer faces meet the air; border " << border;
        // The mould's outer faces: x 2 rows of 12 on both ends, y 3 columns of 8 on both
        // sides less the cast's, z 5 cells of 6 below and above.
        EXPECT_EQ(a[2 * 3 + 0], 2 * 2 * 12.0 + (2 * 3 - 1) * 8.0 + 2 * 5 * 6.0) << "border " << border;
        // Inside: two faces across x and two across y, each seen from both cells.
        EXPECT_EQ(a[2 * 3 + 2], 2 * (2 * 12.0 + 2 * 8.0)) << "border " << border;
    }
    // Beyond the single values checked above, the complete matrices must agree, including the
    // cast's row.
    EXPECT_EQ(touches[0], touches[1]);
    EXPECT_EQ(area[0], area[1]);
}

TEST(CellContacts, CellsOfUnknownEntitiesAreSkipped) {
    COrthoGrid m = Mesh(3, 1, 1);
    m.setCell(0, 0, 0, 1);
    m.setCell(1, 0, 0, 7); // an entity deleted since meshing
    m.setCell(2, 0, 0, -3);
    // Filled with 9 beforehand so that the zeros expected below prove the arrays are cleared by
    // the call.
    std::vector<uint8_t> touches(4, 9);
    std::vector<double> area(4, 9.0);
    // The numbers 7 and -3 both lie outside 0 .. 1, one above and one below, so two cells are
    // counted as skipped.
    EXPECT_EQ(ComputeCellContacts(m, 2, touches.data(), area.data()), 2);
    EXPECT_EQ(touches, (std::vector<uint8_t>{0, 0, 1, 0}));
    // Only the five faces on the domain boundary count: 12 at the low x end, two of 8 and two of
    // 6, together 40. The sixth face looks at the cell numbered 7 and adds nothing.
    EXPECT_EQ(area[2], 12.0 + 8 * 2 + 6 * 2);
}

TEST_F(ContactPool, CastInsideMouldGivesThreeContacts) {
    CEntity* cast = Add("Cast", ENTITY_CAST, 1, 1);
    CEntity* mold = Add("Mold", ENTITY_MOLD, 2, 2);
    Update(1);
    COrthoGrid m = Mesh(4, 4, 4);
    // The mould fills the whole block first and the cast then overwrites its 2 x 2 x 2 core; the
    // other way round the cast would vanish. The upper bounds are exclusive.
    m.fillBox(0, 0, 0, 4, 4, 4, 2);
    m.fillBox(1, 1, 1, 3, 3, 3, 1);
    // Must exist before updateContacts runs, as the checks at the end search the text it
    // collected.
    tn::DebugCapture log;
    pool.updateContacts(sims(), &m, 0, false);
    EXPECT_EQ(pool.meshFlag, 1);
    EXPECT_EQ(Pairs(), (PairList{{0, 1}, {0, 2}, {1, 2}}));
    // The cast never faces an air cell or the domain boundary, yet it touches the air.
    EXPECT_EQ(Find(nullptr, cast)->area, 0.0f);
    EXPECT_EQ(Find(nullptr, cast)->htc->constantValue, 10.0f);
    // The cast block shows four cell faces on each of its six sides: 96 + 64 + 48 = 208.
    EXPECT_EQ(Find(cast, mold)->area, 2 * 4 * 12 + 2 * 4 * 8 + 2 * 4 * 6);
    EXPECT_EQ(Find(cast, mold)->htc->constantValue, 500.0f);
    // The mould meets the air only on the domain boundary.
    EXPECT_EQ(Find(nullptr, mold)->area, 2 * 16 * 12 + 2 * 16 * 8 + 2 * 16 * 6);
    EXPECT_NE(log.text().find("CContactPool::updateContacts()============ \n"), std::string::npos);
    EXPECT_NE(log.text().find("mesh=1, sim_ent=3, contact=3\n==================================\n"),
              std::string::npos)
        << log.text();
}

TEST_F(ContactPool, SeparatedPairLosesItsContactAndUserSettingsSurvive) {
    CEntity* cast = Add("Cast", ENTITY_CAST, 1, 1);
    CEntity* mold = Add("Mold", ENTITY_MOLD, 2, 2);
    Update(1);
    COrthoGrid m = Mesh(4, 4, 4);
    m.fillBox(0, 0, 0, 4, 4, 4, 2);
    m.fillBox(1, 1, 1, 3, 3, 3, 1);
    pool.updateContacts(sims(), &m, 0, false);
    CBoundary* airMold = Find(nullptr, mold);
    // Two settings that differ from the defaults, to tell a kept contact from one created anew.
    airMold->htc->setUserConstant(777.0f);
    airMold->coating->enabled = 1;

    // In this row of five cells the mould takes cells 0 and 1 and the cast cells 3 and 4; cell 2
    // between them keeps the two from sharing a face.
    COrthoGrid apart = Mesh(5, 1, 1);
    apart.fillBox(0, 0, 0, 2, 1, 1, 2);
    apart.fillBox(3, 0, 0, 5, 1, 1, 1);
    pool.updateContacts(sims(), &apart, 0, false);
    EXPECT_EQ(Pairs(), (PairList{{0, 1}, {0, 2}}));
    // Comparing the pointers shows that the contact was kept and not replaced by an equal copy.
    EXPECT_EQ(Find(nullptr, mold), airMold) << "the same contact object";
    EXPECT_EQ(airMold->htc->constantValue, 777.0f);
    EXPECT_EQ(airMold->coating->enabled, 1);
    EXPECT_EQ(Find(cast, mold), nullptr);

    // Touching again gives a new contact with the default coefficient.
    pool.updateContacts(sims(), &m, 0, false);
    EXPECT_EQ(Pairs(), (PairList{{0, 1}, {0, 2}, {1, 2}}));
    EXPECT_EQ(Find(cast, mold)->htc->constantValue, 500.0f);
}

TEST_F(ContactPool, WithoutMeshOnlyVanishedEntitiesLoseTheirContacts) {
    CEntity* cast = Add("Cast", ENTITY_CAST, 1, 1);
    CEntity* mold = Add("Mold", ENTITY_MOLD, 2, 2);
    CEntity* core = Add("Core", ENTITY_INSERTED, 3, 3);
    Update(1);
    // The cast lies between mould and core, so those two never share a face and the pair (2, 3) is
    // missing from the list below.
    COrthoGrid m = Mesh(6, 1, 1);
    m.fillBox(0, 0, 0, 2, 1, 1, 2);
    m.fillBox(2, 0, 0, 4, 1, 1, 1);
    m.fillBox(4, 0, 0, 6, 1, 1, 3);
    pool.updateContacts(sims(), &m, 0, false);
    EXPECT_EQ(Pairs(), (PairList{{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}}));
    EXPECT_EQ(Find(cast, core)->htc->constantValue, 800.0f);

    // Without a mesh there is no touch information, so it must not be taken as "nothing touches":
    // all five contacts stay.
    pool.updateContacts(sims(), nullptr, 0, false);
    EXPECT_EQ(pool.meshFlag, 0);
    EXPECT_EQ(pool.size(), 5u);

    // Copied before the removal, because the entity must not be read through its pointer
    // afterwards.
    const int32_t coreStamp = core->stamp;
    ASSERT_TRUE(model.removeEntity(core));
    cast->id = 1;
    mold->id = 2;
    Update(0);
    pool.updateContacts(sims(), nullptr, 0, false);
    // Both contacts of the core, with the air and with the cast, are gone; the other three stay
    // although no mesh was given.
    EXPECT_EQ(Pairs(), (PairList{{0, 1}, {0, 2}, {1, 2}}));
    EXPECT_EQ(pool.find(coreStamp, cast->stamp), nullptr);
}

TEST_F(ContactPool, DatabaseCoefficientThatNoLongerAppliesBecomesUserConstant) {
    CEntity* cast = Add("Cast", ENTITY_CAST, 1, 1);
    CEntity* mold = Add("Mold", ENTITY_MOLD, 2, 2);
    CEntity* gate = Add("Gate", ENTITY_CAST, 3, 3);
    Update(1);
    COrthoGrid m = Mesh(3, 1, 1);
    m.setCell(0, 0, 0, 2);
    m.setCell(1, 0, 0, 1);
    m.setCell(2, 0, 0, 3);
    pool.updateContacts(sims(), &m, 0, false);
    CBoundary* castMold = Find(cast, mold);
    CBoundary* castGate = Find(cast, gate);
    ASSERT_TRUE(castMold && castGate);
    // The types are written directly, as if chosen on the page; the first update below must leave
    // them alone while the materials of each pair differ.
    castMold->htc->type = HTC_DB_GRAVITY;
    castGate->htc->type = HTC_DB_HIGH_PRESSURE;
    pool.updateContacts(sims(), &m, 0, false);
    EXPECT_EQ(castMold->htc->type, HTC_DB_GRAVITY) << "different materials of the general database";
    EXPECT_EQ(castGate->htc->type, HTC_DB_HIGH_PRESSURE) << "materials 1 and 3 are different";

    // Now all three entities share material 1, so neither pair can use the database. The same loss
    // leads to two values: the fallback for cast against mould, 1e10 for cast against cast.
    mold->material.materialId = 1;
    gate->material.materialId = 1;
    pool.updateContacts(sims(), &m, 0, false);
    EXPECT_EQ(castMold->htc->type, HTC_USER_CONSTANT);
    EXPECT_EQ(castMold->htc->isConstant, 1);
    EXPECT_EQ(castMold->htc->constantValue, kFallbackHtc);
    EXPECT_EQ(castGate->htc->type, HTC_USER_CONSTANT);
    EXPECT_EQ(castGate->htc->constantValue, 1e10f);
}

// Two cast parts are one melt: a new contact between them, and the reset of the defaults,
// give the same 1e10 a reopened project gives them, whatever the casting type's table holds.
TEST_F(ContactPool, CastAgainstCastStartsWithoutResistance) {
    CEntity* cast = Add("Cast", ENTITY_CAST, 1, 1);
    CEntity* mold = Add("Mold", ENTITY_MOLD, 2, 2);
    CEntity* gate = Add("Gate", ENTITY_CAST, 3, 3);
    Update(1);
    COrthoGrid m = Mesh(3, 1, 1);
    m.setCell(0, 0, 0, 2);
    m.setCell(1, 0, 0, 1);
    m.setCell(2, 0, 0, 3);
    const struct {
        int castingType;
        float castMold;
    } cases[] = {{0, 500.0f}, {1, kFallbackHtc}, {5, 3000.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.castingType);
        // Needed in each round: updateContacts keeps an existing contact with its coefficient, so
        // the values of the previous casting type would otherwise remain.
        pool.clear();
        pool.updateContacts(sims(), &m, c.castingType, false);
        ASSERT_TRUE(Find(cast, gate) && Find(cast, mold));
        EXPECT_EQ(Find(cast, gate)->htc->type, HTC_USER_CONSTANT);
        EXPECT_EQ(Find(cast, gate)->htc->constantValue, kCastCastHtc);
        EXPECT_EQ(Find(cast, mold)->htc->constantValue, c.castMold);
    }
    // Unlike the rounds above, this contact stays in the pool and holds a user value, which
    // setDefaultHtcs has to overwrite.
    Find(cast, gate)->htc->setUserConstant(7.0f);
    pool.setDefaultHtcs(0);
    EXPECT_EQ(Find(cast, gate)->htc->constantValue, kCastCastHtc);
    EXPECT_EQ(Find(cast, mold)->htc->constantValue, 500.0f);
}

TEST_F(ContactPool, SortByEntityNumbersAndResetDefaults) {
    CEntity* e2 = Add("Two", ENTITY_CAST, 2);
    CEntity* e3 = Add("Three", ENTITY_MOLD, 3);
    CEntity* e5 = Add("Five", ENTITY_MOLD, 5);
    Update(0);
    // Pushed by hand in an order that is sorted neither way, to show that the first update leaves
    // the order alone and the second one sorts it.
    pool.contacts.push_back(std::make_unique<CBoundary>(e3->stamp, e5->stamp, 0, &sims()));
    pool.contacts.push_back(std::make_unique<CBoundary>(0, e2->stamp, 0, &sims()));
    pool.contacts.push_back(std::make_unique<CBoundary>(e2->stamp, e3->stamp, 0, &sims()));
    // Four simulation entities, the air included, make n = 4, so number 5 lies outside the matrix.
    // Its contact stays all the same, because without a mesh the touch test is not applied. The
    // contact of the cast with the air exists already and is not added twice.
    pool.updateContacts(sims(), nullptr, 0, false);
    EXPECT_EQ(Pairs(), (PairList{{3, 5}, {0, 2}, {2, 3}}));
    pool.updateContacts(sims(), nullptr, 0, true);
    EXPECT_EQ(Pairs(), (PairList{{0, 2}, {2, 3}, {3, 5}}));

    // The pool is sorted by now, so the positions below mean air and cast, cast and mould, mould
    // and mould.
    pool.setDefaultHtcs(5);
    EXPECT_EQ(pool.at(0)->htc->constantValue, 20.0f);
    EXPECT_EQ(pool.at(1)->htc->constantValue, 3000.0f);
    EXPECT_EQ(pool.at(2)->htc->constantValue, kFallbackHtc) << "mould against mould";
    pool.clear();
    EXPECT_EQ(pool.size(), 0u);
}

TEST_F(ContactPool, RenumberingKeepsContacts) {
    CEntity* cast = Add("Cast", ENTITY_CAST, 1, 1);
    CEntity* mold = Add("Mold", ENTITY_MOLD, 2, 2);
    Update(1);
    COrthoGrid m = Mesh(2, 1, 1);
    m.setCell(0, 0, 0, 1);
    m.setCell(1, 0, 0, 2);
    pool.updateContacts(sims(), &m, 0, false);
    CBoundary* castMold = Find(cast, mold);
    // A value no default supplies, so finding it again proves that the contact came through the
    // renumbering.
    castMold->htc->setUserConstant(1.5f);

    // The numbers swap; the mesh is rebuilt with the new numbers.
    cast->id = 2;
    mold->id = 1;
    Update(1);
    // The geometry is unchanged, cast on the left and mould on the right; only the numbers written
    // into the cells follow the new ids.
    m.setCell(0, 0, 0, 2);
    m.setCell(1, 0, 0, 1);
    pool.updateContacts(sims(), &m, 0, true);
    EXPECT_EQ(Find(cast, mold), castMold);
    EXPECT_EQ(castMold->htc->constantValue, 1.5f);
    // The kept contact still stores the cast first, which now has number 2, so it reads (2, 1) and
    // sorts last.
    EXPECT_EQ(Pairs(), (PairList{{0, 1}, {0, 2}, {2, 1}}));
}

TEST_F(ContactPool, SetupBlockRoundTripIntoTheRebuiltPool) {
    CEntity* cast = Add("Cast", ENTITY_CAST, 1, 1);
    CEntity* mold = Add("Mold", ENTITY_MOLD, 2, 2);
    CEntity* gate = Add("Gate", ENTITY_CAST, 3, 3);
    Update(1);
    COrthoGrid m = Mesh(3, 1, 1);
    m.setCell(0, 0, 0, 2);
    m.setCell(1, 0, 0, 1);
    m.setCell(2, 0, 0, 3);
    pool.updateContacts(sims(), &m, 0, false);
    ASSERT_EQ(Pairs(), (PairList{{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}}));
    Find(cast, mold)->coating->enabled = 1;
    Find(cast, mold)->coating->name = "Graphite";
    // Different from the 10 and 500 a new contact would start with elsewhere in these tests, so
    // the value can only have come from the stored list.
    Find(nullptr, mold)->htc->setUserConstant(42.0f);
    Find(cast, gate)->htc->setUserConstant(7.0f); // not a valid value between cast parts
    int dependency = 0;
    for (const auto& b : pool.contacts)
        b->getHTCTable(dependency);

    testsupport::ZifTemp file("contactpool");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return pool.save(f) == 1; }));

    CContactPool rebuilt;
    // Same entities, mesh and casting type, hence the same order of pairs as in the saved pool;
    // load assigns the records by position and depends on it.
    rebuilt.updateContacts(sims(), &m, 0, false);
    tn::DebugCapture log;
    const long long bytes = file.read([&](ZIF_FILE* f) { return rebuilt.load(f); });
    // The count alone takes 4 bytes, so a larger total means that records were read too.
    EXPECT_GT(bytes, 4);
    EXPECT_NE(log.text().find("written=5, contactPool->size()=5\n"), std::string::npos) << log.text();
    EXPECT_EQ(rebuilt.find(cast->stamp, mold->stamp)->coating->name, "Graphite");
    EXPECT_EQ(rebuilt.find(0, mold->stamp)->htc->constantValue, 42.0f);
    // The 7 was stored and read back, then replaced when load fixed the pairs of cast parts.
    EXPECT_EQ(rebuilt.find(cast->stamp, gate->stamp)->htc->constantValue, 1e10f) << "cast against cast";
    // The effective table travels with the record; for a constant coefficient it holds a single
    // entry.
    EXPECT_EQ(rebuilt.find(0, mold->stamp)->effectiveTable.size(), 1u);

    // A smaller pool reads the leading records and steps over the rest.
    CContactPool smaller;
    // With one contact against five stored records, four are read and dropped. The returned byte
    // count must still cover the whole list.
    smaller.contacts.push_back(std::make_unique<CBoundary>(0, cast->stamp, 0, &sims()));
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return smaller.load(f); }), bytes);

    // Cut short: nothing changes.
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return pool.save(f) == 1; }, 0));
    // Ten bytes are missing at the end, so the failure comes only after reading has begun, when a
    // direct load would already have changed the leading contacts.
    file.truncate(static_cast<std::uintmax_t>(bytes - 10));
    CContactPool keep;
    keep.updateContacts(sims(), &m, 0, false);
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return keep.load(f); }), -1);
    // Still the default of 10, not the stored 42, and the coating below is still off.
    EXPECT_EQ(keep.find(0, mold->stamp)->htc->constantValue, 10.0f);
    EXPECT_EQ(keep.find(cast->stamp, mold->stamp)->coating->enabled, 0);

    // Contacts found without a mesh are not stored.
    pool.updateContacts(sims(), nullptr, 0, false);
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return pool.save(f) == 1; }, 0));
    EXPECT_EQ(std::filesystem::file_size(file.path()), 4u);
}
