/*
 * Tests CBoundary against a small model of one cast and one mould entity, with material records
 * and database files supplied by the ContactModel base. Contacts are built from entity stamps,
 * then their coefficient type, coating or materials are changed and the effective table, lookup
 * codes, stored record and set-up output are compared with worked values. Tests that replace the
 * database path or connection source do so through program-wide hooks, so the order of those calls
 * matters.
 */
#include "setup/model/contacts/boundary.h"

#include "setup/model/contacts/contactstest.h"

#include "common/io/textxml.h"

using contactstest::ContactModel;
using testsupport::ZifTemp;

namespace {

// Turns points into std::pair, which has equality and which the test framework can print. The
// comparison is exact, so the expected values must be what the code yields to the last bit.
std::vector<std::pair<float, float>> P(const std::vector<Float2>& v) {
    std::vector<std::pair<float, float>> out;
    for (const Float2& p : v)
        out.emplace_back(p.x, p.y);
    return out;
}

class Boundary : public ContactModel {
protected:
    // The base set-up comes first because Add and Update work on its model. Update follows the
    // Adds, so that the contacts find both stamps in sims().
    void SetUp() override {
        ContactModel::SetUp();
        cast = Add("Cast", ENTITY_CAST, 1, 1);
        mold = Add("Mold", ENTITY_MOLD, 2, 2);
        Update();
    }
    // A null entity becomes stamp 0, the air, which does have a simulation entity: Make(mold,
    // nullptr) is a mould-air contact and not one with a missing side.
    std::unique_ptr<CBoundary> Make(const CEntity* a, const CEntity* b, int castingType = 0) {
        return std::make_unique<CBoundary>(a ? a->stamp : 0, b ? b->stamp : 0, castingType, &sims());
    }
    CEntity* cast = nullptr;
    CEntity* mold = nullptr;
};

} // namespace

TEST_F(Boundary, NewContactTakesTheDefaultOfCastingTypeAndEntityTypes) {
    auto b = Make(cast, mold);
    EXPECT_EQ(b->htc->type, HTC_USER_CONSTANT);
    EXPECT_EQ(b->htc->isConstant, 1);
    EXPECT_EQ(b->htc->constantValue, 500.0f);
    EXPECT_EQ(Make(mold, nullptr)->htc->constantValue, 10.0f) << "mould against the air";
    EXPECT_EQ(Make(cast, mold, 5)->htc->constantValue, 3000.0f) << "low pressure is PRESSURIZED";
    EXPECT_EQ(Make(cast, mold, 1)->htc->constantValue, kFallbackHtc) << "no table for INVESTMENT";

    // A stamp that names no simulation entity: the plain default coefficient.
    auto lost = std::make_unique<CBoundary>(cast->stamp, 999, 0, &sims());
    // 999 resolves to null, so the casting type is not used and the coefficient keeps its default
    // type and 1e10.
    EXPECT_EQ(lost->htc->type, HTC_DB_GRAVITY);
    EXPECT_EQ(lost->htc->constantValue, 1e10f);
    EXPECT_EQ(lost->getSecondEntity(), nullptr);
    EXPECT_EQ(b->getPairName(), "Cast-Mold");
    EXPECT_EQ(b->getPairTypeName(), "CAST-MOLD");
    EXPECT_EQ(Make(mold, nullptr)->getPairName(), "Mold-Air");
}

TEST_F(Boundary, EffectiveTablePerType) {
    auto b = Make(cast, mold);
    // One curve serves the three variable user types, so their cases differ only in the dependency
    // code.
    b->htc->table.setPoints(std::vector<Float2>{{0.0f, 900.0f}, {0.5f, 600.0f}, {1.0f, 200.0f}});
    // Gravity finds these two rows for materials 1 and 2; low pressure finds none and yields the
    // single pair (1e10, 0).
    AddHtc(1, 2, {{1, 550.0f, 1500.0f}, {1, 650.0f, 1100.0f}});
    struct Case {
        int type;
        int dependency;
        std::vector<std::pair<float, float>> table;
    };
    // Type 9 is outside the known types and reaches the default branch: an empty table with
    // dependency 3.
    const std::vector<Case> cases = {
        {HTC_USER_CONSTANT, 3, {{1e10f, 500.0f}}},
        {HTC_USER_TIME, 0, {{0.0f, 900.0f}, {0.5f, 600.0f}, {1.0f, 200.0f}}},
        {HTC_USER_FS, 2, {{0.0f, 900.0f}, {0.5f, 600.0f}, {1.0f, 200.0f}}},
        {HTC_USER_TEMPERATURE, 3, {{0.0f, 900.0f}, {0.5f, 600.0f}, {1.0f, 200.0f}}},
        {HTC_DB_GRAVITY, 3, {{550.0f, 1500.0f}, {650.0f, 1100.0f}}},
        {HTC_DB_LOW_PRESSURE, 3, {{1e10f, 0.0f}}},
        {9, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        b->htc->type = c.type;
        // -7 is no dependency code, so a branch that forgot to set one would show up.
        int dependency = -7;
        EXPECT_EQ(P(b->getHTCTable(dependency)), c.table);
        EXPECT_EQ(dependency, c.dependency);
    }

    // The general database gone: a database type leaves the table empty.
    SetGeneralDatabasePathSource([] { return std::filesystem::path(); });
    // An empty table tells a database that cannot be opened from one that merely lacks the record,
    // which gave (1e10, 0) above.
    b->htc->type = HTC_DB_GRAVITY;
    int dependency = 0;
    EXPECT_TRUE(b->getHTCTable(dependency).empty());
}

TEST_F(Boundary, CoatingActsInSeriesOnTheEffectiveTable) {
    auto b = Make(cast, mold);
    b->htc->setUserConstant(5000.0f);
    b->coating->enabled = 1;
    b->coating->conductivity = 1.0f;
    b->coating->thickness = 100.0f;
    int dependency = 0;
    const auto& t = b->getHTCTable(dependency);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].x, 1e10f);
    // Resistances add: 1/5000 is 2e-4 and the layer's 100e-6/1.0 is 1e-4, together 3e-4, whose
    // inverse is 3333.33.
    EXPECT_NEAR(t[0].y, 3333.333f, 0.01f);

    b->htc->type = HTC_USER_TEMPERATURE;
    // 1e10 and 0 must pass through unchanged; plain addition would turn 1e10 into about 10000. The
    // last point does change: 1e-4 + 1e-4 is 2e-4, so 10000 becomes 5000.
    b->htc->table.setPoints(std::vector<Float2>{{600.0f, 1e10f}, {650.0f, 0.0f}, {700.0f, 10000.0f}});
    EXPECT_EQ(P(b->getHTCTable(dependency)),
              (std::vector<std::pair<float, float>>{{600.0f, 1e10f}, {650.0f, 0.0f}, {700.0f, 5000.0f}}));
}

TEST_F(Boundary, DatabaseUsability) {
    auto b = Make(cast, mold);
    EXPECT_TRUE(b->canUseDatabaseHTC());
    std::vector<Float2> t;
    b->htc->type = HTC_DB_GRAVITY;
    EXPECT_EQ(b->lookupDatabaseHTC(nullptr), 0) << "check only: different general materials";
    b->htc->type = HTC_USER_TIME;
    // -1 is the answer for a user type, given before the entities or the database are looked at.
    EXPECT_EQ(b->lookupDatabaseHTC(&t), -1);

    // The model entity's material counts, not the simulation entity's own.
    Sim(mold)->material = contactstest::MaterialDb::Material(0, 1);
    EXPECT_TRUE(b->canUseDatabaseHTC());
    // Now both model entities name material 1, whatever the simulation entity's own record says.
    mold->material.materialId = 1;
    EXPECT_FALSE(b->canUseDatabaseHTC()) << "same material";
    b->htc->type = HTC_DB_GRAVITY;
    // -2 is the code for two equal materials; the table still gets a pair, with coefficient 0.
    EXPECT_EQ(b->lookupDatabaseHTC(&t), -2);
    EXPECT_EQ(P(t), (std::vector<std::pair<float, float>>{{1e10f, 0.0f}}));

    mold->material = Material(1, 2);
    EXPECT_FALSE(b->canUseDatabaseHTC()) << "general and user database";
    cast->material = Material(1, 1);
    cast->material.databasePath = mold->material.databasePath = dbFile().string();
    EXPECT_TRUE(b->canUseDatabaseHTC()) << "the same existing user database";
    // The cast's file exists but the mould's path names another, so the comparison of the two
    // files decides.
    mold->material.databasePath = (dir() / "other.tdb").string();
    EXPECT_FALSE(b->canUseDatabaseHTC()) << "another user database";
    // The paths are equal again, yet the existence check on the first one refuses them.
    cast->material.databasePath = mold->material.databasePath;
    EXPECT_FALSE(b->canUseDatabaseHTC()) << "a user database that does not exist";
    mold->material.assigned = 0;
    EXPECT_FALSE(b->canUseDatabaseHTC()) << "no material";
    EXPECT_FALSE(Make(cast, nullptr)->canUseDatabaseHTC()) << "the air has no material";
}

TEST_F(Boundary, FixCastCastHtc) {
    CEntity* gate = Add("Gate", ENTITY_CAST, 3, 3);
    Update();
    auto cc = Make(cast, gate);
    // The new contact already has the 1e10 constant, so the type is changed first to make the
    // repair visible.
    cc->htc->type = HTC_DB_GRAVITY;
    cc->fixCastCastHtc();
    EXPECT_EQ(cc->htc->type, HTC_USER_CONSTANT);
    EXPECT_EQ(cc->htc->constantValue, 1e10f);
    auto cm = Make(cast, mold);
    // A cast-mould pair must keep its database type, since only two CAST entities are overridden.
    cm->htc->type = HTC_DB_GRAVITY;
    cm->fixCastCastHtc();
    EXPECT_EQ(cm->htc->type, HTC_DB_GRAVITY);
}

TEST_F(Boundary, ContactRecordRoundTripAndDamage) {
    auto b = Make(cast, mold);
    b->airGap->gapKind = 2;
    b->airGap->gapValue3 = 0.25f;
    b->airGap->table.setPoints(std::vector<Float2>{{1.0f, 2.0f}});
    b->coating->enabled = 1;
    b->coating->name = "Zircon wash";
    b->coating->conductivity = 0.8f;
    b->coating->thickness = 200.0f;
    b->htc->type = HTC_USER_TIME;
    b->htc->isConstant = 0;
    b->htc->table.dependency = 0;
    b->htc->table.setPoints(std::vector<Float2>{{0.0f, 800.0f}, {30.0f, 400.0f}});
    int dependency = 0;
    // Fills effectiveTable before saving. The layer's 200e-6/0.8 is 2.5e-4, so 800 becomes about
    // 666.7 and 400 about 363.6.
    b->getHTCTable(dependency);
    // Air gap 36, coating 268, coefficient 36 and effective table 20 bytes, 360 in all. A pair
    // takes 8 bytes: one in the air gap, two in the coefficient and two in the effective table.
    const long long size = (20 + 8 + 8) + (12 + 256) + (12 + 8 + 16) + (4 + 16);

    ZifTemp file("boundary");
    for (int compressed : {1, 0}) {
        SCOPED_TRACE(compressed);
        ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return b->save(f) == 1; }, compressed));
        // Made for another pair on purpose, so that reading can be seen to leave the stamps alone.
        auto back = Make(mold, nullptr);
        EXPECT_EQ(file.read([&](ZIF_FILE* f) { return back->load(f); }), size);
        EXPECT_EQ(back->airGap->gapValue3, 0.25f);
        EXPECT_EQ(back->airGap->table.getCount(), 1);
        EXPECT_EQ(back->coating->name, "Zircon wash");
        EXPECT_EQ(back->coating->thickness, 200.0f);
        EXPECT_EQ(back->htc->type, HTC_USER_TIME);
        EXPECT_EQ(P(back->htc->table.getPoints()), P(b->htc->table.getPoints()));
        EXPECT_EQ(P(back->effectiveTable), P(b->effectiveTable));
        EXPECT_EQ(back->firstStamp, mold->stamp) << "the pair is not part of the record";
    }

    // Cut inside each of the four records: -1 and nothing changed.
    for (long long cut : {10LL, 40LL, 200LL, 320LL, size - 4}) {
        SCOPED_TRACE(cut);
        // Written uncompressed, because the cut positions are offsets into the plain record: 10
        // falls in the air gap, 40 and 200 in the coating, 320 in the coefficient and 356 in the
        // last pair.
        ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return b->save(f) == 1; }, 0));
        file.truncate(static_cast<std::uintmax_t>(cut));
        auto keep = Make(cast, mold);
        EXPECT_EQ(file.read([&](ZIF_FILE* f) { return keep->load(f); }), -1);
        EXPECT_EQ(keep->airGap->gapKind, 0);
        EXPECT_EQ(keep->coating->enabled, 0);
        // At cut 356 the first three records were read in full, and even then the starting 500
        // must remain.
        EXPECT_EQ(keep->htc->constantValue, 500.0f);
        EXPECT_TRUE(keep->effectiveTable.empty());
    }
}

TEST_F(Boundary, SetupRecordTextAndBinaryCarryTheEffectiveTable) {
    auto b = Make(cast, mold);
    b->htc->type = HTC_USER_FS;
    b->htc->table.setPoints(std::vector<Float2>{{0.0f, 4187.0f}, {1.0f, 1e10f}});
    const std::string text = testsupport::Text([&](CSetupFile& f) { b->writeText(f); });
    // W/(m^2 K) to cal/(cm^2 s K): 4187 W is 1000 cal/s, over 10000 cm^2.
    EXPECT_EQ(text, "2 2 0.000000e+00 1.000000e-01 1.000000e+00 1.000000e+10 \n");
    const std::string binary = testsupport::Text([&](CSetupFile& f) { b->writeBinary(f); });
    EXPECT_TRUE(testsupport::SameValues(text, binary));
}

TEST_F(Boundary, SummaryHoldsCoatingThenCoefficient) {
    auto b = Make(cast, mold);
    CTextXML root("casting");
    b->writeSummary(&root);
    std::string text;
    CTextXML::WriteText(&root, 0, text);
    const auto boundary = text.find("[Boundary]");
    const auto coating = text.find("[Coating]");
    const auto coeff = text.find("[Heat Transfer Coeff]");
    ASSERT_NE(boundary, std::string::npos) << text;
    // The order of the sections in the text is the order in which writeSummary adds them.
    EXPECT_LT(boundary, coating);
    EXPECT_LT(coating, coeff);
    EXPECT_NE(text.find("Enable : FALSE"), std::string::npos);
    EXPECT_NE(text.find("Constant HTC Value : 500"), std::string::npos);
    EXPECT_NE(text.find("Status : 3"), std::string::npos);
}

TEST_F(Boundary, LookupUsesTheProgramsConnection) {
    AddHtc(1, 2, {{1, 500.0f, 900.0f}});
    std::unique_ptr<CArchiveConnection> conn(OpenArchiveConnection(dbFile()));
    ASSERT_NE(conn, nullptr);
    // With no path to open, the rows can come only from the borrowed connection, which was opened
    // beforehand.
    SetGeneralDatabasePathSource([] { return std::filesystem::path(); }); // no file to open
    CArchiveConnection* raw = conn.get();
    // The hook holds a bare pointer while conn keeps ownership, so it is reset at the end of the
    // test, before conn closes the connection.
    SetBorrowedConnectionSource([raw] { return raw; });
    auto b = Make(cast, mold);
    b->htc->type = HTC_DB_GRAVITY;
    int dependency = 0;
    EXPECT_EQ(P(b->getHTCTable(dependency)), (std::vector<std::pair<float, float>>{{500.0f, 900.0f}}));
    SetBorrowedConnectionSource(nullptr);
}
