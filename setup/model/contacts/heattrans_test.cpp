/*
 * Checks the contact records, the template exchange, the summary text, the coating formula and the
 * database lookup. The record tests write through ZifTemp, read back into an object holding other
 * values and compare both the fields and the byte count. The lookup tests run on the MaterialDb
 * fixture, which builds a fresh database for each test; AddHtc must put the rows in before the
 * lookup that should find them. Several tests preload the result table or redirect the general
 * database path, so that a wrong branch shows up in the result.
 */
#include "setup/model/contacts/heattrans.h"

#include "setup/model/contacts/contactstest.h"

#include "common/db/archive.h"
#include "common/io/textxml.h"
#include "setup/model/entity/entity.h"
#include "setup/model/material/materialinfo.h"

#include <cstring>

using contactstest::MaterialDb;
using testsupport::ZifTemp;

namespace {

// The call's parentheses keep the commas of a braced list within one argument of the EXPECT
// macros.
std::vector<Float2> Pts(std::initializer_list<Float2> l) {
    return std::vector<Float2>(l);
}

// Float2 has no equality; tests compare the pairs.
std::vector<std::pair<float, float>> P(const std::vector<Float2>& v) {
    std::vector<std::pair<float, float>> out;
    for (const Float2& p : v)
        out.emplace_back(p.x, p.y);
    return out;
}

} // namespace

// ---- coefficient, coating and air-gap records ----

TEST(HeatTransCoeff, DefaultsAndValueConstructor) {
    CHeatTransCoeff d;
    EXPECT_EQ(d.type, HTC_DB_GRAVITY);
    EXPECT_EQ(d.isConstant, 1);
    EXPECT_EQ(d.constantValue, 1e10f);
    // Written as a number rather than QTY_HTC, so a shifted enum value fails here.
    EXPECT_EQ(d.input.quantity, 11);
    EXPECT_EQ(d.input.dependency, -1);
    ASSERT_TRUE(d.input.isConstant());
    EXPECT_EQ(d.input.getConstant(), 0.0f);
    EXPECT_EQ(d.table.label, "Heat Transfer Coefficient");
    EXPECT_EQ(d.table.quantity, 11);

    CHeatTransCoeff v(750.5f);
    EXPECT_EQ(v.type, HTC_USER_CONSTANT);
    EXPECT_EQ(v.constantValue, 750.5f);
    EXPECT_STREQ(HtcTypeName(5), "User,Fs");
    // 7 is the first index past the last name.
    EXPECT_STREQ(HtcTypeName(7), "");
}

// One round-trip table over the records: each case is written and read back into an object
// holding other values, and must come back equal, with the byte count of its layout.
TEST(HeatTransCoeff, RecordsRoundTripThroughContainer) {
    // `bytes` is the count load must return. The cases are copied into the vector, so the copy
    // constructor is exercised along with the records.
    struct Case {
        const char* name;
        CHeatTransCoeff c;
        long long bytes;
    };
    std::vector<Case> cases;
    // Flag, value and type take 4 bytes each, 12 in all; no table follows.
    cases.push_back({"constant", CHeatTransCoeff(5000.0f), 12});
    CHeatTransCoeff variable;
    variable.type = HTC_USER_FS;
    variable.isConstant = 0;
    variable.table.dependency = 2;
    variable.table.setPoints(Pts({{0.0f, 1000.0f}, {0.5f, 800.0f}, {1.0f, 300.0f}}));
    // 12 bytes of head, 8 for dependency and count, then three pairs of 8 bytes.
    cases.push_back({"variable", variable, 12 + 8 + 24});
    CHeatTransCoeff noPoints;
    noPoints.isConstant = 0;
    noPoints.type = HTC_USER_TIME;
    noPoints.table.dependency = 0;
    // An empty table still writes its dependency and count: 12 + 8 = 20.
    cases.push_back({"variable without points", noPoints, 20});

    for (Case& k : cases) {
        SCOPED_TRACE(k.name);
        ZifTemp file("htc");
        ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return k.c.save(f) == 1; }));
        // Starts as a user constant of 1 with a one-point table, so fields that load fails to set
        // keep values that differ from the saved ones.
        CHeatTransCoeff back(1.0f);
        back.table.setPoints(Pts({{9.0f, 9.0f}}));
        EXPECT_EQ(file.read([&](ZIF_FILE* f) { return back.load(f); }), k.bytes);
        EXPECT_EQ(back.type, k.c.type);
        EXPECT_EQ(back.isConstant, k.c.isConstant);
        EXPECT_EQ(back.constantValue, k.c.constantValue);
        if (k.c.isConstant == 0) {
            EXPECT_EQ(back.table.dependency, k.c.table.dependency);
            EXPECT_EQ(P(back.table.getPoints()), P(k.c.table.getPoints()));
        } else {
            EXPECT_EQ(back.table.getCount(), 1) << "a constant record keeps the table";
        }
    }
}

TEST(HeatTransCoeff, DamagedRecordsChangeNothing) {
    CHeatTransCoeff variable;
    variable.isConstant = 0;
    variable.type = HTC_USER_TIME;
    variable.table.setPoints(Pts({{0.0f, 1.0f}, {2.0f, 3.0f}}));
    ZifTemp file("htcshort");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return variable.save(f) == 1; }, 0));
    // The full record is 12 + 8 + 16 = 36 bytes. The cuts leave nothing, a head without its type,
    // a table broken off inside the first pair, and a record one byte short.
    for (std::uintmax_t size :
         {std::uintmax_t(0), std::uintmax_t(8), std::uintmax_t(24), std::uintmax_t(35)}) {
        SCOPED_TRACE(size);
        ZifTemp cut("htccut");
        // Written with 0 as the last argument, the file holds just the record's bytes, as the
        // 20-byte size in the air-gap test shows, so the sizes above are offsets into the record.
        ASSERT_TRUE(cut.write([&](ZIF_FILE* f) { return variable.save(f) == 1; }, 0));
        cut.truncate(size);
        // 42 is neither the default nor a value in the file, so a partial assignment would be
        // noticed.
        CHeatTransCoeff keep(42.0f);
        EXPECT_EQ(cut.read([&](ZIF_FILE* f) { return keep.load(f); }), -1);
        EXPECT_EQ(keep.type, HTC_USER_CONSTANT);
        EXPECT_EQ(keep.constantValue, 42.0f);
        EXPECT_EQ(keep.isConstant, 1);
    }
}

TEST(Coating, RecordRoundTripAndLongNameCut) {
    CCoating c;
    c.enabled = 1;
    c.conductivity = 1.25f;
    c.thickness = 150.0f;
    // Longer than the 255 bytes of text that the name field can hold.
    c.name = std::string(300, 'n');
    ZifTemp file("coating");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return c.save(f) == 1; }, 0));
    EXPECT_EQ(std::filesystem::file_size(file.path()) >= 12 + 256, true);
    CCoating back;
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return back.load(f); }), 12 + 256);
    EXPECT_EQ(back.enabled, 1);
    EXPECT_EQ(back.conductivity, 1.25f);
    EXPECT_EQ(back.thickness, 150.0f);
    EXPECT_EQ(back.name, std::string(255, 'n'));

    // A multi-byte name is cut at a character boundary, never inside a character.
    c.name = std::string(254, 'a') + "\xC3\xA9\xC3\xA9";
    // 254 letters and two 2-byte characters make 258 bytes. A cut at 255 would split the first of
    // them, so the text must end at 254.
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return c.save(f) == 1; }, 0));
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return back.load(f); }), 268);
    EXPECT_EQ(back.name, std::string(254, 'a'));

    CCoating keep;
    // Byte 100 lies inside the name field, which starts at 12: the three numbers can be read, yet
    // the load must fail as a whole.
    file.truncate(100);
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return keep.load(f); }), -1);
    EXPECT_EQ(keep.name, "User defined");
}

TEST(AirGap, RecordKeepsFieldOrderAndTableOnlyForKindTwo) {
    CAirGap g;
    // Four different values, so two swapped fields cannot go unnoticed.
    g.gapValue1 = 1.0f;
    g.gapValue2 = 2.0f;
    g.gapValue3 = 3.0f;
    g.gapValue4 = 4.0f;
    g.gapKind = 2;
    g.table.dependency = 3;
    g.table.setPoints(Pts({{600.0f, 1500.0f}, {700.0f, 900.0f}}));
    ZifTemp file("airgap");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return g.save(f) == 1; }, 0));
    // Stored order: value 2, 3, 1, 4.
    CAirGap back;
    // Reads the raw floats, because a round trip alone would also pass if save and load shared the
    // same wrong order. The lambda returns 0 merely to give read a result to compare.
    ASSERT_EQ(file.read([&](ZIF_FILE* f) {
        float v[4];
        ZifRead(v, 4, 4, f);
        EXPECT_EQ(v[0], 2.0f);
        EXPECT_EQ(v[1], 3.0f);
        EXPECT_EQ(v[2], 1.0f);
        EXPECT_EQ(v[3], 4.0f);
        return 0LL;
    }),
              0);
    // Four values and the kind take 20 bytes, the table's head 8 and its two pairs 16.
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return back.load(f); }), 20 + 8 + 16);
    EXPECT_EQ(back.gapValue1, 1.0f);
    EXPECT_EQ(back.gapValue4, 4.0f);
    EXPECT_EQ(P(back.table.getPoints()), P(g.table.getPoints()));

    // g.table still has its two points; the kind alone decides whether they are stored.
    g.gapKind = 1; // no table stored
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return g.save(f) == 1; }, 0));
    EXPECT_EQ(std::filesystem::file_size(file.path()), 20u);
}

// ---- template exchange ----

TEST(HeatTransCoeff, SyncDataBothWays) {
    CHeatTransCoeff c;
    c.type = HTC_USER_FS;
    c.isConstant = 0;
    c.table.dependency = 2;
    c.table.setPoints(Pts({{0.0f, 900.0f}, {0.6f, 700.0f}, {1.0f, 400.0f}}));
    c.syncData(false);
    EXPECT_EQ(c.input.dependency, 2);
    EXPECT_EQ(P(c.input.points), P(c.table.getPoints()));

    // The three-point table is left in place on purpose: it must not reach the input once the type
    // is a constant.
    c.type = HTC_USER_CONSTANT;
    c.constantValue = 1234.0f;
    c.syncData(false);
    EXPECT_EQ(c.input.dependency, -1);
    ASSERT_EQ(c.input.points.size(), 1u) << "a constant travels without the old table";
    EXPECT_EQ(c.input.getConstant(), 1234.0f);

    // Reading back: one point is a constant, two or more a table, none changes nothing.
    CHeatTransCoeff r;
    // Only y of a single point is used; x may hold the 1e10 marker.
    r.input.points = {{1e10f, 321.0f}};
    r.syncData(true);
    EXPECT_EQ(r.isConstant, 1);
    EXPECT_EQ(r.constantValue, 321.0f);
    r.input.dependency = 0;
    r.input.points = {{0.0f, 5.0f}, {10.0f, 6.0f}};
    r.syncData(true);
    EXPECT_EQ(r.isConstant, 0);
    EXPECT_EQ(r.table.dependency, 0);
    EXPECT_EQ(P(r.table.getPoints()), P(r.input.points));
    // With no points the variable state of the previous step must survive, both flag and table.
    r.input.points.clear();
    r.syncData(true);
    EXPECT_EQ(r.isConstant, 0);
    EXPECT_EQ(r.table.getCount(), 2);
}

TEST(HeatTransCoeff, SummaryItems) {
    CElem root("ROOT");
    CHeatTransCoeff c;
    c.type = HTC_USER_TIME;
    c.isConstant = 0;
    c.table.dependency = 0;
    c.table.setPoints(Pts({{0.0f, 10.0f}, {5.0f, 20.0f}}));
    c.writeSummary(&root);
    CCoating coat;
    coat.enabled = 1;
    coat.conductivity = 0.5f;
    coat.writeSummary(&root);
    std::string text;
    CTextXML::WriteText(&root, 0, text);
    EXPECT_NE(text.find("Constant : FALSE\n"), std::string::npos) << text;
    // The constant is listed for a variable coefficient too; here it is still the default 1e10.
    EXPECT_NE(text.find("Constant HTC Value : 1e+10\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Status : 4\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Data Count : 2"), std::string::npos) << text;
    EXPECT_NE(text.find("Enable : TRUE\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Conductivity : 0.5\n"), std::string::npos) << text;
    // Both sections hang under the same root, so one text covers the coefficient and the coating.
    EXPECT_NE(text.find("Name : User defined\n"), std::string::npos) << text;
}

TEST(Coating, InSeriesWithContact) {
    CCoating c;
    c.conductivity = 1.0f;
    c.thickness = 100.0f; // 10000 W/(m^2 K)
    EXPECT_EQ(c.inSeries(5000.0f), 5000.0f) << "disabled";
    c.enabled = 1;
    // 1 / (1/10000 + 1/5000) = 3333.33.
    EXPECT_NEAR(c.inSeries(5000.0f), 3333.333f, 0.01f);
    // Without the exception for the marker the formula would give about 10000, the coating's own
    // coefficient.
    EXPECT_EQ(c.inSeries(1e10f), 1e10f);
    // Zero and negative coefficients make the product non-positive and come back before 1 / htc is
    // formed.
    EXPECT_EQ(c.inSeries(0.0f), 0.0f);
    EXPECT_EQ(c.inSeries(-5.0f), -5.0f);
    c.thickness = 0.0f;
    EXPECT_EQ(c.inSeries(5000.0f), 5000.0f);
}

// ---- the database lookup against a real enciphered materials database ----

class HtcLookup : public MaterialDb {};

TEST_F(HtcLookup, RulesBeforeTheDatabase) {
    CMaterialInfo m1 = Material(0, 1), m2 = Material(0, 2), user = Material(1, 2);
    // The row put in beforehand shows that the CAST pair replaces the table instead of adding to
    // it.
    std::vector<Float2> t = {{7.0f, 7.0f}};
    EXPECT_EQ(LookupDefaultHTC(t, 0, {ENTITY_CAST, &m1}, {ENTITY_CAST, &m2}, nullptr, false), -1);
    EXPECT_EQ(P(t), P(Pts({{1e10f, 1e10f}})));
    t.clear();
    EXPECT_EQ(LookupDefaultHTC(t, 0, {ENTITY_CAST, &m1}, {ENTITY_MOLD, &user}, nullptr, false), -4);
    EXPECT_EQ(P(t), P(Pts({{1e10f, 1e10f}})));
    t.clear();
    EXPECT_EQ(LookupDefaultHTC(t, 0, {ENTITY_CAST, &m1}, {ENTITY_MOLD, &m1}, nullptr, false), -2);
    EXPECT_EQ(P(t), P(Pts({{1e10f, 0.0f}})));
    t.clear();
    // No record exists for this pair, yet the result is 0: with checkOnly the database is not
    // consulted.
    EXPECT_EQ(LookupDefaultHTC(t, 0, {ENTITY_CAST, &m1}, {ENTITY_MOLD, &m2}, nullptr, true), 0);
    EXPECT_TRUE(t.empty());
    // Kind and id are equal on both sides, so -4 rather than -2 shows that the kind is checked
    // before the ids.
    CMaterialInfo odd = Material(2, 5);
    EXPECT_EQ(LookupDefaultHTC(t, 0, {ENTITY_CAST, &odd}, {ENTITY_MOLD, &odd}, nullptr, false), -4);
}

TEST_F(HtcLookup, ReadsThePropertyOfTheTypeFromTheGeneralDatabase) {
    // The rows of property 1 are split by one of property 2, so the lookup has to filter by
    // property and still keep the order.
    AddHtc(1, 2, {{1, 600.0f, 1500.0f}, {2, 0.0f, 9.0f}, {1, 700.0f, 1200.0f}, {3, 1.0f, 2.0f}});
    CMaterialInfo m1 = Material(0, 1), m2 = Material(0, 2);
    std::vector<Float2> t;
    // Type 0 (gravity) reads property 1 in the stored order, either material first.
    EXPECT_EQ(LookupDefaultHTC(t, 0, {ENTITY_CAST, &m2}, {ENTITY_MOLD, &m1}, nullptr, false), 0);
    EXPECT_EQ(P(t), P(Pts({{600.0f, 1500.0f}, {700.0f, 1200.0f}})));
    t.clear();
    // Type 2 reads property 3, which has a single row.
    EXPECT_EQ(LookupDefaultHTC(t, 2, {ENTITY_CAST, &m1}, {ENTITY_MOLD, &m2}, nullptr, false), 0);
    EXPECT_EQ(P(t), P(Pts({{1.0f, 2.0f}})));

    // Through the document's open connection instead of opening the file.
    std::unique_ptr<CArchiveConnection> conn(OpenArchiveConnection(dbFile()));
    ASSERT_NE(conn, nullptr);
    // With an empty path any attempt to open the general database would end in -5, so success
    // proves that `conn` was used.
    SetGeneralDatabasePathSource([] { return std::filesystem::path(); });
    t.clear();
    EXPECT_EQ(LookupDefaultHTC(t, 1, {ENTITY_CAST, &m1}, {ENTITY_MOLD, &m2}, conn.get(), false), 0);
    EXPECT_EQ(P(t), P(Pts({{0.0f, 9.0f}})));
    // Without a connection and without a general database: -5, table unchanged.
    t = Pts({{3.0f, 3.0f}});
    EXPECT_EQ(LookupDefaultHTC(t, 1, {ENTITY_CAST, &m1}, {ENTITY_MOLD, &m2}, nullptr, false), -5);
    EXPECT_EQ(P(t), P(Pts({{3.0f, 3.0f}})));
}

TEST_F(HtcLookup, MissingRecordOrPropertyGivesZeroConstant) {
    AddHtc(1, 2, {{1, 600.0f, 1500.0f}});
    CMaterialInfo m1 = Material(0, 1), m2 = Material(0, 2), m3 = Material(0, 3);
    std::vector<Float2> t = {{5.0f, 5.0f}};
    // Material 3 exists but no record joins it to material 1.
    EXPECT_EQ(LookupDefaultHTC(t, 0, {ENTITY_CAST, &m1}, {ENTITY_MOLD, &m3}, nullptr, false), -3);
    EXPECT_EQ(P(t), P(Pts({{1e10f, 0.0f}})));
    t = Pts({{5.0f, 5.0f}});
    // Here the pair has a record, but type 1 needs property 2 and only property 1 has points. The
    // result is the same -3.
    EXPECT_EQ(LookupDefaultHTC(t, 1, {ENTITY_CAST, &m1}, {ENTITY_MOLD, &m2}, nullptr, false), -3);
    EXPECT_EQ(P(t), P(Pts({{1e10f, 0.0f}})));
}

TEST_F(HtcLookup, UserDatabaseIsOpenedAtTheSecondMaterialsPath) {
    AddHtc(1, 2, {{2, 20.0f, 444.0f}});
    // The general path leads nowhere, so the lookup can succeed only through the material's own
    // path.
    SetGeneralDatabasePathSource([] { return std::filesystem::path("/nonexistent/general.tdb"); });
    CMaterialInfo m1 = Material(1, 1), m2 = Material(1, 2);
    // m1 gets no path: the file must be found through the second material alone.
    m2.databasePath = dbFile().string();
    std::vector<Float2> t;
    EXPECT_EQ(LookupDefaultHTC(t, 1, {ENTITY_INSERTED, &m1}, {ENTITY_MOLD, &m2}, nullptr, false), 0);
    EXPECT_EQ(P(t), P(Pts({{20.0f, 444.0f}})));
    // A file that cannot be opened gives -5 and, unlike a missing record, adds no zero constant to
    // the table.
    m2.databasePath = (dir() / "missing.tdb").string();
    t.clear();
    EXPECT_EQ(LookupDefaultHTC(t, 1, {ENTITY_INSERTED, &m1}, {ENTITY_MOLD, &m2}, nullptr, false), -5);
    EXPECT_TRUE(t.empty());
}
