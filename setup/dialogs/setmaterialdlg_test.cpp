/*
 * Runs CSetMaterialDlg against a small project and checks what it shows, asks and writes back. The
 * fixture builds the document, points process-wide state (program folder, database path, hooks,
 * preferences) at test data and undoes nearly all of it in TearDown. A test opens the dialog, then
 * drives it through Select, SendNotify or its public methods. It compares the dialog's working
 * copies in `materials` with the model, which Prep reads, since the two may differ until OK.
 * Message boxes are answered by a recorder, so answers have to be scripted before the step that
 * asks.
 */
#include "setup/dialogs/setmaterialdlg.h"

#include "setup/dialogs/modeless.h"
#include "setup/dialogs/thermaltest.h"
#include "setup/dialogs/vardatadlg.h"

#include "platform/base/process.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/contacts/boundary.h"
#include "setup/model/contacts/contactpool.h"
#include "setup/model/entity/entity.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/fluid/defaulthtc.h"
#include "setup/model/material/materialinfo.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/values/preference.h"
#include "setup/persist/prepdata.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <QFontMetrics>
#include <QStyle>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using tn::setup::CSetMaterialDlg;

const fs::path kData = TN_DATA_OUT;

// A project over the delivered general database: three A356 castings (material 1), a resin
// sand mould (12), a channel (not listed) and the air. Contacts: Cast1-Mold, Cast1-Cast2.
class SetMaterialDlgTest : public testing::Test {
protected:
    // An ASSERT that fails here makes GoogleTest skip the test body but still run TearDown, which
    // copes because dlg_ is then null.
    void SetUp() override {
        // The process id keeps the folders of test programs running at the same time apart.
        tmp_ = fs::temp_directory_path() / ("setmaterial." + std::to_string(::getpid()));
        fs::create_directories(tmp_ / "bin");
        // Overwriting lets a folder left behind by an aborted run with the same process id be used
        // again; otherwise copy_file would throw on the existing file.
        fs::copy_file(TN_FAKE_KELVRAMOD, tmp_ / "bin" / "libkelvramod.so", fs::copy_options::overwrite_existing);
        // The databases' key is found beside the program.
        fs::copy_file(tn::ProgramDir() / "tnmatdb.conf", tmp_ / "bin" / "tnmatdb.conf",
                      fs::copy_options::overwrite_existing);
        // Has to come after the copy of tnmatdb.conf, whose source is still looked up through the
        // program folder in force before this call.
        tn::SetProgramDirForTests(tmp_ / "bin");
        tn::kelvra::ForgetKelvraModuleLibrary();
        // CPreference is a singleton and TearDown leaves the unit system alone, so a test that
        // switched to CGS would otherwise pass its units on to the next one.
        CPreference::Instance().unit().setUnitSystem(CUnit::SYSTEM_SI);
        CPreference::Instance().userDatabasePath.clear();
        SetGeneralDatabasePathSource([] { return kData / "tqmat2.tdb"; });
        ResetDefaultHtcTable();
        ASSERT_EQ(LoadDefaultHtcTable(TN_HTC_TABLE), 1);
        auto& hooks = tn::setup::ModelessDialogHooks();
        // Both hooks capture `this`, so TearDown has to clear them before the fixture goes away.
        hooks.activeProject = [this] { return &doc_; };
        hooks.modified = [this] { ++modified_; };
        const struct {
            const char* name;
            int32_t type;
            int material;
        } entities[] = {{"Cast1", ENTITY_CAST, 1},
                        {"Cast2", ENTITY_CAST, 1},
                        {"Cast3", ENTITY_CAST, 1},
                        {"Mold", ENTITY_MOLD, 12},
                        {"Channel", ENTITY_CHANNEL, 12}};
        // The creation order is the index used by stamps_ and Prep. For 0 to 3 it is also the
        // dialog's row, because the channel comes last: stamps_[4] is the channel, while row 4 of
        // the dialog is the air. An entity inserted further up would shift the row numbers in the
        // tests.
        for (const auto& d : entities) {
            CEntity* e = doc_.entityPool().createEntity(d.name, nullptr);
            e->type = d.type;
            e->part = d.type == ENTITY_CAST ? PART_CAVITY : PART_NONE;
            ASSERT_TRUE(e->material.MIAI_GetConnection(d.material, "Commercial Name", kData / "tqmat2.tdb"));
            stamps_.push_back(e->stamp);
        }
        CPrepData& prep = doc_.prepData();
        // Derives the simulation entities from the pool filled above. It runs before the contacts
        // are made, as they refer to entities of this pool by stamp.
        prep.simEntityPool->updateEntities(&doc_.entityPool(), &prep.links, 0, false);
        // The pairs are indices into stamps_: {0, 3} is Cast1-Mold and becomes contact 0, which
        // the test of the database coefficients fetches by that position.
        for (auto [a, b] : {std::pair{0, 3}, {0, 1}})
            prep.contactPool->contacts.push_back(std::make_unique<CBoundary>(
                stamps_[size_t(a)], stamps_[size_t(b)], 0, prep.simEntityPool.get()));
    }
    // The dialog goes first, while the document, the hooks and the message recorder it works with
    // still exist. Deleting a null pointer does nothing, so tests that closed their dialog
    // themselves need no special case.
    void TearDown() override {
        delete dlg_;
        dlg_ = nullptr;
        tn::setup::ModelessDialogHooks() = {};
        SetMaterialSelectionDialog(nullptr);
        SetGeneralDatabasePathSource(nullptr);
        ResetDefaultHtcTable();
        tn::kelvra::ForgetKelvraModuleLibrary();
        tn::SetProgramDirForTests({});
        ::unsetenv("KELVRAMOD_FAKE_CURVES");
        CPreference::Instance().userDatabasePath.clear();
        // With an error code remove_all does not throw when the folder cannot be removed, so
        // cleaning up cannot fail a test.
        std::error_code ec;
        fs::remove_all(tmp_, ec);
    }
    // The dialog is created without a modal loop, so control returns and the test can go on
    // driving it. The fixture owns it through dlg_; a test that opens several in turn has to
    // delete the old one first, because the pointer is simply overwritten.
    CSetMaterialDlg* Open() {
        dlg_ = new CSetMaterialDlg();
        dlg_->Create();
        return dlg_;
    }
    tn::ui::ListCtrl* Entities() { return dlg_->EntityList(); }
    tn::ui::ListCtrl* Properties() { return dlg_->PropertyList(); }
    // Makes the first of `rows` the current row, whose properties are shown, and then selects the
    // whole set. The current item is set first because setting it can itself change the selection.
    // `rows` must not be empty, since front() is taken unchecked.
    void Select(const std::vector<int>& rows) {
        Entities()->setCurrentItem(Entities()->topLevelItem(rows.front()));
        thermaltest::SelectRows(Entities(), rows);
    }
    CMaterialInfo Material(int id) {
        CMaterialInfo m;
        EXPECT_TRUE(m.MIAI_GetConnection(id, "Commercial Name", kData / "tqmat2.tdb"));
        m.setDatabasePath(kData / "tqmat2.tdb");
        return m;
    }
    // The module's "result": curves in the fake module's file form.
    void ModuleCurves(const std::string& lines) {
        // Each line holds a chosen flag (0 or 1), the curve type, its name and then x:y points, as
        // in "1 31 Liquidus 905:0". The unnamed stream closes at the end of the statement, so the
        // file is complete before the environment variable names it.
        const fs::path file = tmp_ / "curves.txt";
        std::ofstream(file) << lines;
        ::setenv("KELVRAMOD_FAKE_CURVES", file.c_str(), 1);
    }
    // Takes an index into stamps_, not a dialog row, and looks the entity up anew on each call, so
    // a test sees the model as it is now.
    CPrepEntity* Prep(int i) { return doc_.prepData().simEntityPool->findByStamp(stamps_[size_t(i)]); }
    std::vector<std::string> Texts() const { return thermaltest::Texts(recorder_); }

    fs::path tmp_;
    CTQGeomDoc doc_;
    std::vector<int32_t> stamps_;
    // Owned by the fixture; null while no dialog is open.
    CSetMaterialDlg* dlg_ = nullptr;
    // Counts the calls of the `modified` hook, that is, how often the document was reported
    // changed.
    int modified_ = 0;
    tn::ui::MessageRecorder recorder_;
    // Declared after recorder_ so that it is destroyed before the recorder it points to.
    tn::ui::ScopedMessageService service_{&recorder_};
};

TEST_F(SetMaterialDlgTest, ListsEntitiesButChannelsWithTheFirstRowsPropertiesAndOkEnabled) {
    Open();
    // Cast1..3, Mold and the air; the channel is left out.
    ASSERT_EQ(Entities()->GetItemCount(), 5);
    EXPECT_EQ(Entities()->GetItemText(0, 0).toStdString(), "1");
    EXPECT_EQ(Entities()->GetItemText(3, 1).toStdString(), "Mold");
    EXPECT_EQ(Entities()->GetItemText(0, 3).toStdString(), Prep(0)->getMaterialInfo().name);
    EXPECT_EQ(Entities()->GetItemText(0, 5).toStdString(), "Commercial Name");
    ASSERT_EQ(Properties()->GetItemCount(), 11);
    EXPECT_EQ(Properties()->GetItemText(8, 1).toStdString(), "Solidification Shrinkage");
    EXPECT_EQ(dlg_->currentRow, 0);
    auto* combo = dlg_->GetDlgItemAs<QComboBox>(CSetMaterialDlg::IDC_SOURCE);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(2).toStdString(), "KELVRA Module");
    EXPECT_TRUE(dlg_->GetDlgItem(tn::ui::IDOK)->isEnabled());
    // On failure the loader's own problem text is printed, which tells why the module could not be
    // used.
    EXPECT_NE(dlg_->Module(), nullptr) << tn::kelvra::KelvraModuleProblem();
}

// "AlSi7Mg0.3..." and "Commer...": the name, material, group and spec columns were cut.
TEST_F(SetMaterialDlgTest, EntityColumnsShowTheirWholeTexts) {
    // Stands in for the database browser: it fills in the id and the specification and returns 1,
    // upon which the dialog loads and applies that material.
    SetMaterialSelectionDialog([](const fs::path&, int, int32_t& id, std::string& spec) {
        id = 3;
        spec = "Commercial Name";
        return 1;
    });
    // The first answer accepts the copy to the other castings, which is asked because only one of
    // the three is selected below.
    recorder_.Script({tn::ui::IDOK, tn::ui::IDYES});
    Open();
    auto check = [this](const char* when) {
        tn::ui::ListCtrl* l = Entities();
        const QFontMetrics fm(l->font());
        // The item view's margin on each side of a text (as the style draws it).
        const int margin = 2 * (l->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, l) + 1);
        for (int row = 0; row < l->GetItemCount(); ++row)
            for (int c = 1; c < l->columnCount(); ++c) {
                const QString text = l->GetItemText(row, c);
                // With a focus frame margin of 2 pixels, `margin` is 2 * (2 + 1) = 6, so a text 70
                // pixels wide needs a column of at least 76. Column 0, the row number, is not
                // checked.
                EXPECT_LE(fm.horizontalAdvance(text) + margin, l->columnWidth(c))
                    << when << ": " << text.toStdString();
            }
    };
    check("opened");
    Select({0});
    // The widths are checked again afterwards because the new material changes texts in the list,
    // and columns fitted only at opening could cut them.
    dlg_->SendNotify(CSetMaterialDlg::IDC_DATABASE, tn::ui::Notify::Clicked);
    check("a database material taken");
}

TEST_F(SetMaterialDlgTest, ValueTextsAreNoneConvertedConstantOrVariableAndChangedRowsRed) {
    CPreference::Instance().unit().setUnitSystem(CUnit::SYSTEM_CGS);
    Open();
    // Writing to a working copy directly does not redraw the property list; the selection changes
    // further down do that.
    CMaterialInfo& m = dlg_->materials[0];
    m.curves[0] = {{25.0f, 2700.0f}};           // kg/m^3 -> g/cm^3
    m.curves[1] = {{25.0f, 900.0f}, {600.0f, 1000.0f}};
    m.curves[2].clear();
    // This flag, not the content of the curve, turns a row red: property 0 also got a new curve
    // above but keeps its normal colour.
    m.userSet[1] = 1;
    Select({0});
    // A row outside the list must return at once. If an editor opened here, its modal loop would
    // hold up the test, as no timer is queued to close it.
    dlg_->EditProperty(-1); // nothing
    dlg_->SetSource(0);
    // Refreshed through a selection change.
    Select({1});
    // Row 0 was already current, so selecting it again would be no change; the detour over row 1
    // makes the dialog show the properties of row 0 anew.
    Select({0});
    EXPECT_EQ(Properties()->GetItemText(0, 2).toStdString(), "2.7");
    EXPECT_EQ(Properties()->GetItemText(1, 2).toStdString(), "Variable");
    EXPECT_EQ(Properties()->GetItemText(2, 2).toStdString(), "None");
    EXPECT_EQ(Properties()->GetItemData(1), 1);
    QTreeWidgetItem* changed = Properties()->topLevelItem(1);
    // The number column keeps the colour of an untouched item; only columns 1 to 3 turn red.
    EXPECT_EQ(changed->foreground(0).color(), QTreeWidgetItem().foreground(0).color());
    for (int c = 1; c < 4; ++c)
        EXPECT_EQ(changed->foreground(c).color(), QColor(255, 0, 0)) << c;
    EXPECT_NE(Properties()->topLevelItem(0)->foreground(1).color(), QColor(255, 0, 0));
}

TEST_F(SetMaterialDlgTest, OnlyChannelsOpenEmptyWithoutValuesAndOkEnabled) {
    for (auto& e : doc_.entityPool().entities)
        e->type = ENTITY_CHANNEL;
    doc_.prepData().simEntityPool->updateEntities(&doc_.entityPool(), &doc_.prepData().links, 0, false);
    // The air stays: without it nothing is listed.
    auto& pool = doc_.prepData().simEntityPool->entities;
    // Takes out every simulation entity that is not a channel. The dialog does not list channels,
    // so the list ends up empty although the pool need not be.
    pool.erase(std::remove_if(pool.begin(), pool.end(), [](const auto& p) { return p->kind != ENTITY_CHANNEL; }),
               pool.end());
    Open();
    EXPECT_EQ(Entities()->GetItemCount(), 0);
    EXPECT_EQ(dlg_->currentRow, -1);
    for (int r = 0; r < 11; ++r)
        EXPECT_EQ(Properties()->GetItemText(r, 2).toStdString(), "None");
    // OK waits for materials that are not assigned; with no rows there are none, so it is enabled.
    EXPECT_TRUE(dlg_->GetDlgItem(tn::ui::IDOK)->isEnabled());
}

// The choices of a database material and what each asks.
TEST_F(SetMaterialDlgTest, DatabaseMaterialRefusalsQuestionsAndCopies) {
    // One row per situation: the rows selected, how the offered material differs from database
    // material 3, the answers given, and the messages and changes expected.
    const struct {
        const char* what;
        std::vector<int> selected;
        const char* group; // null: the material's own
        // Not 0 marks the material as coming from the user database, which brings the question
        // about the HTC reset.
        int userDatabase;
        std::vector<int> answers;
        std::vector<std::string> messages;
        // Rows that must hold material 3 afterwards; the others must keep the id they had.
        std::vector<int> changedRows;
        bool reset;
    } cases[] = {
        {"coating refused", {3}, "Coating", 0, {},
         {"Coating group can not be choosen, Please select another group."}, {}, false},
        {"filter refused", {3}, "Filter", 0, {},
         {"Filter group can not be choosen, Please select another group."}, {}, false},
        {"one of three castings: copied", {1}, nullptr, 0, {tn::ui::IDOK},
         {"CAST Entity must have the same material properties.\nDo you want to copy the selected material to "
          "other CAST entity?"},
         {0, 1, 2}, false},
        {"one of three castings: cancelled", {1}, nullptr, 0, {tn::ui::IDCANCEL},
         {"CAST Entity must have the same material properties.\nDo you want to copy the selected material to "
          "other CAST entity?"},
         {}, false},
        {"all three castings: not asked", {0, 1, 2}, nullptr, 0, {}, {}, {0, 1, 2}, false},
        {"the mould only", {3}, nullptr, 0, {}, {}, {3}, false},
        {"a user material, declined", {3}, nullptr, 1, {tn::ui::IDNO},
         {"If material is changed, HTC information will be reset. Proceed?"}, {}, false},
        {"a user material, accepted", {3}, nullptr, 1, {tn::ui::IDYES},
         {"If material is changed, HTC information will be reset. Proceed?"}, {3}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recorder_.records.clear();
        recorder_.Script(std::initializer_list<int>{});
        for (int a : c.answers)
            recorder_.Script({a});
        Open();
        // Material 3 is used by no entity of the project (the castings have 1, the mould 12), so
        // the id alone shows which rows changed.
        CMaterialInfo chosen = Material(3);
        if (c.group) chosen.alloySystemName = c.group;
        chosen.userDatabase = c.userDatabase;
        // A copy by value, taken after Open because the dialog fills `materials` while it opens.
        const std::vector<CMaterialInfo> before = dlg_->materials;
        Select(c.selected);
        dlg_->ApplyDatabaseMaterial(chosen);
        EXPECT_EQ(Texts(), c.messages);
        for (size_t r = 0; r < before.size(); ++r) {
            const bool changed =
                std::find(c.changedRows.begin(), c.changedRows.end(), int(r)) != c.changedRows.end();
            EXPECT_EQ(dlg_->materials[r].materialId, changed ? 3 : before[r].materialId) << r;
        }
        EXPECT_EQ(dlg_->contactReset, c.reset);
        if (!c.changedRows.empty()) {
            EXPECT_EQ(Entities()->GetItemText(c.changedRows.front(), 3).toStdString(), chosen.name);
        }
        // OK was not pressed, so the model is unchanged and the next case starts from the same
        // materials in a new dialog.
        delete dlg_;
        dlg_ = nullptr;
    }
}

// A database material the solver could not run on (its density runs back in temperature) is
// refused by curve and point for a casting, and no entity's material changes; before, it was
// taken and only the run refused it. A mould does not use a viscosity, so a bad one passes.
TEST_F(SetMaterialDlgTest, ADatabaseMaterialTheSolverCannotUseIsRefusedByCurveAndPoint) {
    Open();
    CMaterialInfo chosen = Material(3);
    chosen.curves[0] = {{25, 2670}, {25, 2600}};
    const std::vector<CMaterialInfo> before = dlg_->materials;
    // All three castings are selected, so no copy question comes up and the refusal is the only
    // message.
    Select({0, 1, 2});
    dlg_->ApplyDatabaseMaterial(chosen);
    ASSERT_EQ(Texts().size(), 1u);
    // The message counts points from one: the second entry of the density curve, {25, 2600}, is
    // "point 2 (25 C)", refused because 25 is not above the 25 of the point before.
    EXPECT_EQ(Texts()[0], "The material was not applied; the entities keep theirs.\n\nMaterial \"" + chosen.name +
                              "\": Density, point 2 (25 C): its temperature is not above the point before (25 C): two "
                              "points at one temperature, or out of order");
    for (size_t r = 0; r < before.size(); ++r)
        EXPECT_EQ(dlg_->materials[r].materialId, before[r].materialId) << r;

    recorder_.records.clear();
    chosen = Material(3);
    // A negative viscosity for the mould; the id 3 found in row 3 below proves that the material
    // was taken and not silently dropped.
    chosen.curves[6] = {{600, -1}};
    Select({3});
    dlg_->ApplyDatabaseMaterial(chosen);
    EXPECT_EQ(Texts(), std::vector<std::string>{});
    EXPECT_EQ(dlg_->materials[3].materialId, 3);
}

// A liquidus typed below the casting's solidus is refused and the curve stays as it was.
TEST_F(SetMaterialDlgTest, AnEditedCurveTheSolverCannotUseIsRefusedAndKeptAsItWas) {
    Open();
    Select({0});
    const std::vector<Float2> before = dlg_->materials[0].curves[3];
    // Queued before EditProperty, which does not return until the editor closes. The timer fires
    // inside the editor's own event loop, when the editor is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<CVarDataEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        editor->GetDlgItemAs<QComboBox>(IDC_VARDATA_MODE)->setCurrentIndex(0);
        // The mode is set from code, so the editor's handler is called explicitly, as a user's
        // choice would do. Mode 0 takes a single value.
        editor->SendNotify(IDC_VARDATA_MODE, tn::ui::Notify::SelChange);
        editor->GetDlgItemAs<QLineEdit>(IDC_VARDATA_VALUE)->setText("100");
        editor->SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    });
    dlg_->EditProperty(3);
    ASSERT_EQ(Texts().size(), 1u);
    // rfind with position 0 matches only at the start of the text. The comparison stops after "the
    // solidus " because the number that follows comes from the database material.
    EXPECT_EQ(Texts()[0].rfind("The curve was not changed.\n\nMaterial \"" + dlg_->materials[0].name + "\": the solidus ", 0),
              0u)
        << Texts()[0];
    EXPECT_NE(Texts()[0].find("lies above the liquidus 100 C"), std::string::npos) << Texts()[0];
    // The sizes are asserted first so that the loop cannot index past the end of a curve that
    // became shorter.
    ASSERT_EQ(dlg_->materials[0].curves[3].size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(dlg_->materials[0].curves[3][i].y, before[i].y);
    // A refused edit must not mark the property as changed either, or its row would be drawn red.
    EXPECT_EQ(dlg_->materials[0].userSet[3], 0);
}

TEST_F(SetMaterialDlgTest, DatabaseButtonRunsTheSelectionAndOkGivesAllThreeCastingsTheMaterial) {
    int runs = 0;
    SetMaterialSelectionDialog([&](const fs::path& path, int user, int32_t& id, std::string& spec) {
        ++runs;
        EXPECT_EQ(path, kData / "tqmat2.tdb");
        EXPECT_EQ(user, 0);
        id = 3;
        spec = "Commercial Name";
        return 1;
    });
    // The first answer accepts the copy to the other castings; without it rows 1 and 2 would keep
    // material 1.
    recorder_.Script({tn::ui::IDOK, tn::ui::IDYES});
    Open();
    Select({0});
    dlg_->SendNotify(CSetMaterialDlg::IDC_DATABASE, tn::ui::Notify::Clicked);
    EXPECT_EQ(runs, 1);
    // Nothing in the model before OK.
    EXPECT_EQ(Prep(1)->getMaterialInfo().materialId, 1);
    dlg_->SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    EXPECT_EQ(dlg_->result(), tn::ui::IDOK);
    for (int i = 0; i < 3; ++i) {
        // Only Cast1 was selected; Cast2 and Cast3 have the material through the accepted copy.
        EXPECT_EQ(Prep(i)->getMaterialInfo().materialId, 3) << i;
        EXPECT_EQ(Prep(i)->materialMark, 1) << i;
    }
    EXPECT_EQ(Prep(3)->getMaterialInfo().materialId, 12);
    // At least one report is required; the exact number is deliberately left open.
    EXPECT_GE(modified_, 1);
}

TEST_F(SetMaterialDlgTest, MissingUserDatabaseResetsTheSource) {
    // No file is ever created at this path, so the check in OnDatabase fails before a browser
    // could open.
    CPreference::Instance().userDatabasePath = (tmp_ / "absent.tdb").string();
    Open();
    dlg_->SetSource(1);
    dlg_->OnDatabase();
    EXPECT_EQ(Texts(), std::vector<std::string>{"There is no 'User Database' file.\nPlease make sure the "
                                                "path(File::Preference::Database)."});
    // Both the field and the combo box have to go back, otherwise the dialog would show one source
    // and use another.
    EXPECT_EQ(dlg_->source, 0);
    EXPECT_EQ(dlg_->GetDlgItemAs<QComboBox>(CSetMaterialDlg::IDC_SOURCE)->currentIndex(), 0);
}

// "No" to the existing ".tdb" imports anew; the failed import keeps the old file and the
// preferences as they were and opens no browser.
TEST_F(SetMaterialDlgTest, AFailedLegacyImportKeepsTheOldDatabaseAndThePreferences) {
    // The upper-case extension also checks that letter case does not matter: the target is still
    // "mine.tdb". The content is plain text, so the conversion has to fail.
    const fs::path mdb = tmp_ / "mine.MDB";
    std::ofstream(mdb) << "not an access database";
    const fs::path tdb = tmp_ / "mine.tdb";
    std::ofstream(tdb) << "the earlier import";
    CPreference::Instance().userDatabasePath = mdb.string();
    int runs = 0;
    // The comma expression counts the call and returns 2; here it only matters whether the browser
    // was opened at all.
    SetMaterialSelectionDialog([&](const fs::path&, int, int32_t&, std::string&) { return ++runs, 2; });
    recorder_.Script({tn::ui::IDNO});
    Open();
    dlg_->SetSource(1);
    dlg_->OnDatabase();
    const std::vector<std::string> texts = Texts();
    // Asserted before the texts are indexed, because fewer messages would make the lines below
    // read past the end.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Imported TDB File is exist already.\nWill you open TDB file?");
    EXPECT_EQ(texts[1], "Import to new version.\n\nCurrent : " + mdb.string() + "\nNew : " + tdb.string());
    EXPECT_EQ(texts[2], "Failed to import");
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(CPreference::Instance().userDatabasePath, mdb.string());
    std::ifstream in(tdb);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "the earlier import");
    // The import works on a temporary file beside the target; a failed one must not leave it
    // behind.
    for (const auto& f : fs::directory_iterator(tmp_))
        EXPECT_EQ(f.path().string().find(".tmp"), std::string::npos) << f.path();

    // "Yes" opens the existing file and remembers it.
    recorder_.Script({tn::ui::IDYES});
    // The preferences still name the ".mdb", so the same question comes again; this time the
    // existing file is opened without a conversion.
    dlg_->OnDatabase();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(CPreference::Instance().userDatabasePath, tdb.string());
}

TEST_F(SetMaterialDlgTest, ImportReplacesTheTargetOnlyOnSuccess) {
    const fs::path target = tmp_ / "t.tdb";
    std::ofstream(target) << "old";
    auto content = [&] {
        std::ifstream in(target);
        std::string s;
        std::getline(in, s);
        return s;
    };
    // `to` is the temporary file, not `target`, so the half-written content is gone after the
    // failure and "old" remains. The source "a.mdb" need not exist, as this conversion ignores its
    // first argument.
    EXPECT_FALSE(tn::setup::ImportLegacyDatabase(tmp_ / "a.mdb", target, [](const fs::path&, const fs::path& to) {
        std::ofstream(to) << "half";
        return false;
    }));
    EXPECT_EQ(content(), "old");
    EXPECT_TRUE(tn::setup::ImportLegacyDatabase(tmp_ / "a.mdb", target, [](const fs::path&, const fs::path& to) {
        std::ofstream(to) << "new";
        return true;
    }));
    EXPECT_EQ(content(), "new");
    size_t files = 0;
    for ([[maybe_unused]] const auto& f : fs::directory_iterator(tmp_))
        ++files;
    // A temporary file left by either import would make it three.
    EXPECT_EQ(files, 2u); // bin/ and t.tdb
    EXPECT_EQ(tn::setup::LegacyDatabaseTarget("/x/y.Mdb"), fs::path("/x/y.tdb"));
    EXPECT_TRUE(tn::setup::LegacyDatabaseTarget("/x/y.tdb").empty());
}

TEST_F(SetMaterialDlgTest, PropertyIndexOfEachModuleType) {
    Open();
    // Pairs of module type and property index. The four conductivity types 10 to 13 share index 2,
    // which is why only one of them can be applied; -1 means that the type has no property here.
    const std::pair<int, int> table[] = {{10, 2}, {11, 2}, {12, 2}, {13, 2}, {15, 0}, {23, 1}, {30, 4},
                                         {31, 3}, {32, 5}, {34, 8}, {35, 6}, {2, -1}, {14, -1}, {33, -1}};
    for (auto [type, index] : table)
        EXPECT_EQ(dlg_->GetPropertyIndex(KELVRAMOD_DATATYPE(type)), index) << type;
}

// The module's curves through the fake library, applied to the current row (a casting, so
// the other castings follow).
TEST_F(SetMaterialDlgTest, ModuleCurvesAppliedThroughTheLibrary) {
    const struct {
        const char* what;
        const char* curves;
        // The property whose curve is compared, also in the cases where nothing may change.
        int index;
        std::vector<Float2> expected; // empty: unchanged
        std::vector<std::string> messages;
    } cases[] = {
        {"liquidus of one point takes its x", "1 31 Liquidus 905:0\n", 3, {{905, 905}}, {}},
        {"a two-point latent heat is passed over", "1 32 Latent 500:1 600:2\n", 5, {}, {}},
        {"an unselected conductivity changes nothing", "0 10 TC-TOTAL 100:150 300:160\n", 2, {}, {}},
        {"conductivity with all its points", "1 10 TC-TOTAL 100:150 300:160 500:170\n", 2,
         {{100, 150}, {300, 160}, {500, 170}}, {}},
        {"the first chosen conductivity, one warning for the rest",
         "0 10 TC-TOTAL 1:1\n1 12 TC-LAMELLAR 100:40\n1 11 TC-SPHEROIDAL 100:30\n1 13 TC-COMPACTED 100:35\n", 2,
         {{100, 40}},
         {"Only one thermal conductivity curve can be taken: \"TC-LAMELLAR\" is applied, not: TC-SPHEROIDAL, "
          "TC-COMPACTED."}},
        {"an unsupported type", "1 4 WT-LIQUID 500:1 600:0\n", 2, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recorder_.records.clear();
        ModuleCurves(c.curves);
        Open();
        ASSERT_NE(dlg_->Module(), nullptr) << tn::kelvra::KelvraModuleProblem();
        // The middle casting is made current, so rows 0 and 2 show that the curve is copied both
        // upwards and downwards.
        Select({1});
        dlg_->SetSource(2);
        EXPECT_TRUE(dlg_->GetDlgItem(CSetMaterialDlg::IDC_DATABASE)->isEnabled());
        // Taken before the button is pressed; it is the expected curve for the cases that must
        // change nothing.
        const std::vector<Float2> before = dlg_->materials[1].curves[size_t(c.index)];
        dlg_->SendNotify(CSetMaterialDlg::IDC_DATABASE, tn::ui::Notify::Clicked);
        EXPECT_EQ(Texts(), c.messages);
        const std::vector<Float2> want = c.expected.empty() ? before : c.expected;
        for (int row : {0, 1, 2}) {
            const auto& got = dlg_->materials[size_t(row)].curves[size_t(c.index)];
            ASSERT_EQ(got.size(), want.size()) << row;
            for (size_t i = 0; i < want.size(); ++i) {
                EXPECT_EQ(got[i].x, want[i].x);
                EXPECT_EQ(got[i].y, want[i].y);
            }
            // The changed flag has to follow the curve: 1 in every casting when it was replaced, 0
            // when the module's curve was passed over.
            EXPECT_EQ(dlg_->materials[size_t(row)].userSet[size_t(c.index)], c.expected.empty() ? 0 : 1);
        }
        EXPECT_EQ(dlg_->materials[3].userSet[size_t(c.index)], 0); // the mould keeps its own
        if (!c.expected.empty()) {
            EXPECT_EQ(Properties()->GetItemData(c.index), 1);
        }
        delete dlg_;
        dlg_ = nullptr;
    }
}

TEST_F(SetMaterialDlgTest, ModuleSourceNeedsAssignedMaterials) {
    Open();
    // Makes the mould's working copy count as unassigned without touching the model.
    dlg_->materials[3].assigned = 0;
    Select({3});
    dlg_->SetSource(2);
    EXPECT_FALSE(dlg_->GetDlgItem(CSetMaterialDlg::IDC_DATABASE)->isEnabled());
    EXPECT_EQ(Texts(), std::vector<std::string>{"User have to set specific material to use KELVRA module.\n"
                                                "(recommand : same alloy system)"});
    dlg_->SetSource(0);
    // The database source stays available for such a row, since it is the way to give it a
    // material.
    EXPECT_TRUE(dlg_->GetDlgItem(CSetMaterialDlg::IDC_DATABASE)->isEnabled());
}

// 700 typed as the liquidus of one casting reaches every casting; red and marked changed.
TEST_F(SetMaterialDlgTest, ACurveEditedForACastingReachesEveryCasting) {
    Open();
    Select({0});
    bool edited = false;
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<CVarDataEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle().toStdString(), dlg_->materials[0].name + " - Liquidus Temperature");
        editor->GetDlgItemAs<QComboBox>(IDC_VARDATA_MODE)->setCurrentIndex(0);
        editor->SendNotify(IDC_VARDATA_MODE, tn::ui::Notify::SelChange);
        editor->GetDlgItemAs<QLineEdit>(IDC_VARDATA_VALUE)->setText("700");
        editor->SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        // Set last, so an assertion that leaves the lambda early is also noticed by the check
        // after EditProperty.
        edited = true;
    });
    dlg_->EditProperty(3);
    ASSERT_TRUE(edited);
    for (int row : {0, 1, 2}) {
        ASSERT_EQ(dlg_->materials[size_t(row)].curves[3].size(), 1u) << row;
        // A constant is kept as a single point whose y is the value.
        EXPECT_EQ(dlg_->materials[size_t(row)].curves[3][0].y, 700.0f) << row;
        EXPECT_EQ(dlg_->materials[size_t(row)].userSet[3], 1) << row;
    }
    EXPECT_NE(dlg_->materials[3].curves[3].size() == 1 && dlg_->materials[3].curves[3][0].y == 700.0f, true);
    EXPECT_EQ(Properties()->GetItemText(3, 2).toStdString(), "700");
    EXPECT_EQ(Properties()->topLevelItem(3)->foreground(2).color(), QColor(255, 0, 0));
}

// OK with a mould material the database has no gravity table for against A356: asked once;
// No keeps the dialog open and the model untouched, Yes makes the coefficient the constant.
TEST_F(SetMaterialDlgTest, OkChecksDatabaseCoefficientsOfTheNewMaterials) {
    CBoundary& mould = *doc_.prepData().contactPool->at(0);
    // Makes contact 0, Cast1-Mold, take its coefficient from the database, so OK has to look it up
    // with the new materials.
    mould.htc->type = HTC_DB_GRAVITY;
    const auto question = std::vector<std::string>{
        "If material is changed, some HTC values will be set to the default value. Proceed?"};
    // No comes first because it leaves the model as it was, so the second pass starts from the
    // same state; after Yes the contact would already hold the constant.
    for (int answer : {tn::ui::IDNO, tn::ui::IDYES}) {
        SCOPED_TRACE(answer);
        recorder_.records.clear();
        recorder_.Script({answer});
        Open();
        // Written straight into the working copy, past ApplyDatabaseMaterial and its questions, so
        // that the one asked on OK is the only message.
        dlg_->materials[3] = Material(3); // a light alloy as the mould: no table
        dlg_->SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        EXPECT_EQ(Texts(), question);
        if (answer == tn::ui::IDNO) {
            EXPECT_TRUE(dlg_->isVisible() || dlg_->result() != tn::ui::IDOK);
            EXPECT_EQ(Prep(3)->getMaterialInfo().materialId, 12);
            EXPECT_EQ(mould.htc->type, HTC_DB_GRAVITY);
        } else {
            EXPECT_EQ(dlg_->result(), tn::ui::IDOK);
            EXPECT_EQ(Prep(3)->getMaterialInfo().materialId, 3);
            EXPECT_EQ(mould.htc->type, 3);
            EXPECT_EQ(mould.htc->isConstant, 1);
            // The same number as kFallbackHtc; an exact comparison holds because the constant is
            // stored, not calculated.
            EXPECT_EQ(mould.htc->constantValue, 25122.002f);
        }
        delete dlg_;
        dlg_ = nullptr;
    }
}

} // namespace
