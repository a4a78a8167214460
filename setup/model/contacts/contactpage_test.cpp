/*
 * Runs a contact page's model through what a user can do and reads back the visible and enabled
 * controls, the combo choices and the resulting coefficient. The page works on its own
 * coefficient: combo fields are set, showControlsForCode refreshes the visibility, and commit
 * writes the chosen type into the coefficient. Table values make a round trip through
 * prepareCurveEditor, which fills the editor in display units, and applyCurveEditor, which brings
 * them back to SI. The remaining tests cover taking a coating from a database material and
 * deciding whether database coefficients suit the selected contacts.
 */
#include "setup/model/contacts/contactpage.h"

#include "setup/model/contacts/boundary.h"
#include "setup/model/contacts/contactstest.h"
#include "common/units/unit.h"
#include "setup/model/values/vardata.h"

using contactstest::ContactModel;

namespace {

// The ids come out in the order of this list, not in the order they were shown, so expected
// vectors must follow the same order.
std::vector<int> Shown(const CContactPageModel& page) {
    std::vector<int> ids;
    for (int id : {IDC_HTC_UNIT, IDC_HTC_GRAPH, IDC_HTC_DB_TYPE, IDC_HTC_VALUE, IDC_HTC_USER_TYPE})
        if (page.isVisible(id)) ids.push_back(id);
    return ids;
}

// The type and the table's dependency are set independently, so the caller has to pass a matching
// pair, such as HTC_USER_TIME with 0 or HTC_USER_TEMPERATURE with 3.
CHeatTransCoeff Variable(int type, int dependency, std::vector<Float2> points) {
    CHeatTransCoeff c;
    c.type = type;
    c.isConstant = 0;
    c.table.dependency = dependency;
    c.table.setPoints(points);
    return c;
}

} // namespace

// Only the index that belongs to the category counts: {0, 0, 3} gives code 0 although the user
// index is 3, and {1, 2, 0} gives code 3 although the database index is 2. An index outside its
// list, or a category other than 0 and 1, gives -1, for which no control is shown.
TEST(ContactPage, CodesAndTheirControls) {
    struct Case {
        int category, databaseIndex, userIndex, code;
        std::vector<int> shown;
    };
    const std::vector<Case> cases = {
        {0, 0, 3, 0, {2045}},       {0, 2, 0, 2, {2045}},       {1, 2, 0, 3, {1700, 2046, 2047}},
        {1, 0, 1, 4, {1477, 2047}}, {1, 0, 3, 6, {1477, 2047}}, {0, 3, 0, -1, {}},
        {1, 0, 4, -1, {}},          {2, 0, 0, -1, {}},          {0, -1, 0, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.category << "/" << c.databaseIndex << "/" << c.userIndex);
        EXPECT_EQ(HtcPageCode(c.category, c.databaseIndex, c.userIndex), c.code);
        EXPECT_EQ(GetControlsForCode(c.code), c.shown);
    }
    // A code just past the largest one in the table behaves like -1 and yields an empty list.
    EXPECT_TRUE(GetControlsForCode(7).empty());
    EXPECT_EQ(HtcUserTypeItems().at(3), "Variable Temp.");
    EXPECT_EQ(HtcDatabaseTypeItems().at(0), "Gravity Force");
    EXPECT_EQ(HtcCategoryItems().at(1), "User define");
}

TEST(ContactPage, ComboChangesShowAndHideControls) {
    // A coefficient built from a single number opens the page on the user category with the first
    // user type, the constant.
    CContactPageModel page{CHeatTransCoeff(2500.0f)};
    EXPECT_EQ(page.category, 1);
    EXPECT_EQ(page.userType, 0);
    EXPECT_EQ(Shown(page), (std::vector<int>{1700, 2046, 2047}));

    // User index 2 is the valid one that the table of the previous test leaves out.
    page.userType = 2; // "Variable(Fs)"
    page.showControlsForCode();
    EXPECT_EQ(Shown(page), (std::vector<int>{1477, 2047}));
    EXPECT_FALSE(page.isVisible(IDC_HTC_VALUE));

    // userType stays at 2 here; with category 0 the page must ignore it and follow databaseType
    // alone.
    page.category = 0;
    page.databaseType = 1;
    page.showControlsForCode();
    EXPECT_EQ(Shown(page), (std::vector<int>{2045}));
    // Asserted, because the coefficient's type says nothing about the combos if commit refuses.
    ASSERT_TRUE(page.commit(0.0f));
    EXPECT_EQ(page.coefficient.type, HTC_DB_LOW_PRESSURE);

    CContactPageModel fromDb{CHeatTransCoeff()};
    EXPECT_EQ(fromDb.category, 0);
    EXPECT_EQ(fromDb.databaseType, 0);
}

TEST(ContactPage, CategoryControlsByDatabaseState) {
    CContactPageModel page{CHeatTransCoeff()};
    // With the database available but not usable for the selection, only the category combo is
    // locked; the database type and value controls stay enabled and the category is kept.
    page.EnableHtcCategoryControls(true, false, true);
    EXPECT_FALSE(page.isEnabled(IDC_HTC_CATEGORY));
    EXPECT_TRUE(page.isEnabled(IDC_HTC_DB_TYPE));
    EXPECT_TRUE(page.isEnabled(IDC_HTC_VALUE));
    EXPECT_EQ(page.category, 0) << "an available database keeps the choice";

    // A false first argument disables all four controls, whatever the other two say.
    page.EnableHtcCategoryControls(false, true, true);
    for (int id : {IDC_HTC_CATEGORY, IDC_HTC_DB_TYPE, IDC_HTC_USER_TYPE, IDC_HTC_VALUE})
        EXPECT_FALSE(page.isEnabled(id)) << id;

    // Without an available database the call itself moves the category from 0 to 1 and swaps the
    // visible combos; no showControlsForCode is needed after it.
    page.EnableHtcCategoryControls(true, true, false);
    EXPECT_EQ(page.category, 1);
    EXPECT_FALSE(page.isEnabled(IDC_HTC_CATEGORY));
    EXPECT_FALSE(page.isVisible(IDC_HTC_DB_TYPE));
    EXPECT_TRUE(page.isVisible(IDC_HTC_USER_TYPE));

    page.enableCoatingControls(false);
    for (int id : {IDC_COATING_NAME, IDC_COATING_CONDUCTIVITY, IDC_COATING_THICKNESS, IDC_COATING_DATABASE})
        EXPECT_FALSE(page.isEnabled(id)) << id;
    page.enableCoatingControls(true);
    EXPECT_TRUE(page.isEnabled(IDC_COATING_DATABASE));
}

TEST(ContactPage, GraphStartsWithTheTableOnlyForItsOwnDependency) {
    CUnit unit; // CGS display: W/(m^2 K) shows as cal/(cm^2 s K)
    // The SI values are chosen to give round display values: 8374 / 41870 = 0.2 for the second
    // row. The time axis is not converted, so its 10 stays 10.
    CContactPageModel page{Variable(HTC_USER_TIME, 0, {{0.0f, 4187.0f}, {10.0f, 8374.0f}})};
    CVarDataDlg editor(unit);
    page.prepareCurveEditor(editor, unit);
    EXPECT_EQ(editor.quantity, 11);
    EXPECT_EQ(editor.dependency, 0);
    ASSERT_EQ(editor.rows.size(), 2u);
    EXPECT_NEAR(editor.rows[1].y, 0.2f, 1e-6f);
    EXPECT_EQ(editor.rows[1].x, 10.0f);

    // The editor's dependency follows the user type combo, not the stored table. Values over time
    // would be misread as values over solid fraction, so the editor must open empty.
    page.userType = 2; // "Variable(Fs)": a time table does not fit
    CVarDataDlg fs(unit);
    page.prepareCurveEditor(fs, unit);
    EXPECT_EQ(fs.dependency, 2);
    EXPECT_TRUE(fs.rows.empty());
    EXPECT_TRUE(fs.original.empty());

    // OK with edited rows: the copy becomes variable over solid fraction, back in SI.
    fs.rows = {{0.0f, 0.1f}, {1.0f, 0.05f}};
    page.applyCurveEditor(fs);
    EXPECT_EQ(page.coefficient.isConstant, 0);
    EXPECT_EQ(page.coefficient.table.dependency, 2);
    ASSERT_EQ(page.coefficient.table.getCount(), 2);
    EXPECT_NEAR(page.coefficient.table.getPoints()[0].y, 4187.0f, 0.5f);
    EXPECT_NEAR(page.coefficient.table.getPoints()[1].y, 2093.5f, 0.5f);
    ASSERT_TRUE(page.commit(0.0f));
    EXPECT_EQ(page.coefficient.type, HTC_USER_FS);

    // Reopened unchanged, OK keeps the same points.
    CVarDataDlg again(unit);
    // Now the table's dependency agrees with the combo, so the editor receives both points again,
    // and applying them without edits must neither lose nor shift one.
    page.prepareCurveEditor(again, unit);
    ASSERT_EQ(again.original.size(), 2u);
    page.applyCurveEditor(again);
    EXPECT_EQ(page.coefficient.table.getCount(), 2);
    EXPECT_NEAR(page.coefficient.table.getPoints()[1].y, 2093.5f, 0.5f);
}

// Here the x axis is converted as well: 100 C is shown as 100 * 1.8 + 32 = 212. Only x is edited,
// so the second y checks that 400 survives the way to display units and back within float
// rounding.
TEST(ContactPage, GraphTemperatureAxisInEnglishUnits) {
    CUnit unit;
    unit.setUnitSystem(CUnit::SYSTEM_ENGLISH);
    CContactPageModel page{Variable(HTC_USER_TEMPERATURE, 3, {{100.0f, 500.0f}, {200.0f, 400.0f}})};
    CVarDataDlg editor(unit);
    page.prepareCurveEditor(editor, unit);
    ASSERT_EQ(editor.rows.size(), 2u);
    EXPECT_NEAR(editor.rows[0].x, 212.0f, 1e-3f);
    editor.rows[0].x = 392.0f; // 200 C
    editor.rows[1].x = 572.0f; // 300 C
    page.applyCurveEditor(editor);
    ASSERT_EQ(page.coefficient.table.getCount(), 2);
    EXPECT_NEAR(page.coefficient.table.getPoints()[0].x, 200.0f, 1e-3f);
    EXPECT_NEAR(page.coefficient.table.getPoints()[1].y, 400.0f, 0.05f);
}

TEST(ContactPage, CoatingFromDatabaseMaterial) {
    CCoating coating;
    coating.name = "Mine";
    coating.conductivity = 3.0f;
    CMaterialInfo sand;
    sand.name = "Silica sand";
    sand.alloySystemName = "Sand";
    // A material outside the coating group is refused before anything is copied, so both name and
    // conductivity keep their old values.
    EXPECT_FALSE(ApplyCoatingMaterial(coating, sand));
    EXPECT_EQ(coating.name, "Mine");
    EXPECT_EQ(coating.conductivity, 3.0f);
    EXPECT_STREQ(kSelectCoatingMessage, "Select a Coating Material from Coating Group.");

    CMaterialInfo wash;
    wash.name = "Zircon wash";
    wash.alloySystemName = "Coating";
    // A curve of one point counts as a single value: its y of 0.75 is taken and its x plays no
    // part.
    wash.curves[CMaterialInfo::kConductivityCurve] = {{1e10f, 0.75f}};
    ASSERT_TRUE(ApplyCoatingMaterial(coating, wash));
    EXPECT_EQ(coating.name, "Zircon wash");
    EXPECT_EQ(coating.conductivity, 0.75f);
    // Two points still count as success, but the conductivity becomes 0 instead of keeping the
    // 0.75 of the call before.
    wash.curves[CMaterialInfo::kConductivityCurve] = {{20.0f, 0.7f}, {600.0f, 0.8f}};
    ASSERT_TRUE(ApplyCoatingMaterial(coating, wash));
    EXPECT_EQ(coating.conductivity, 0.0f) << "a curve is not a single value";
}

class ContactPageState : public ContactModel {};

TEST_F(ContactPageState, SameMaterialFixesTheCategoryOnUserDefine) {
    CEntity* cast = Add("Cast", ENTITY_CAST, 1, 1);
    CEntity* mold = Add("Mold", ENTITY_MOLD, 2, 2);
    CEntity* core = Add("Core", ENTITY_INSERTED, 3, 2);
    Update();
    CBoundary castMold(cast->stamp, mold->stamp, 0, &sims());
    CBoundary moldCore(mold->stamp, core->stamp, 0, &sims());
    CBoundary airMold(0, mold->stamp, 0, &sims());

    HtcDatabaseState s = GetHtcDatabaseState({&castMold});
    EXPECT_TRUE(s.usable);
    EXPECT_TRUE(s.available);
    // One pair with equal materials is enough to rule the database out for the whole selection,
    // even though castMold alone could use it. A contact with the air and an empty selection are
    // ruled out too.
    s = GetHtcDatabaseState({&castMold, &moldCore});
    EXPECT_FALSE(s.usable);
    EXPECT_FALSE(s.available);
    EXPECT_FALSE(GetHtcDatabaseState({&airMold}).usable);
    EXPECT_FALSE(GetHtcDatabaseState({}).available);

    CContactPageModel page(*moldCore.htc);
    // Set to 0 first so that the 1 expected below can come only from EnableHtcCategoryControls and
    // not from how the page opened.
    page.category = 0;
    page.EnableHtcCategoryControls(true, s.usable, s.available);
    EXPECT_EQ(page.category, 1);
    EXPECT_FALSE(page.isEnabled(IDC_HTC_CATEGORY));
    EXPECT_FALSE(page.isVisible(IDC_HTC_DB_TYPE));
}
