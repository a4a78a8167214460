/*
 * Drives the two heat-transfer pages, their host dialog and the tabs of the contact properties
 * dialog through their controls, then compares the list texts, the working copies and the contacts
 * in the document. One fixture builds a small project whose contacts are made by hand in a fixed
 * order, and the tests address them by that order. The second fixture reuses this project and
 * feeds the tabs through the global contact selection instead of a list. Display unit, database
 * path, default table, dialog hooks and selection are process-wide, so the fixture sets them
 * before a dialog is created and resets them after the dialog is gone.
 */
#include "setup/dialogs/contacttabs.h"
#include "setup/dialogs/heattransdlg.h"
#include "setup/dialogs/tabpages.h"
#include "setup/dialogs/thermaltest.h"
#include "setup/model/entity/entityselect.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/setdomaindlg.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/contacts/boundary.h"
#include "setup/model/contacts/contactpool.h"
#include "setup/model/entity/entity.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/fluid/defaulthtc.h"
#include "setup/model/material/materialinfo.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

using tn::setup::CHeatTransDlg;
using tn::setup::CHTCoatTab;
using tn::setup::CHTCoeffTab;

// The fixture's database source and the material connection of each entity name the same file in
// this directory, so a pair of materials is looked up in the database its materials came from.
const std::filesystem::path kData = TN_DATA_OUT;

// A project over the delivered general database: two A356 castings (material 1) in resin
// sand (12), a chill of another light alloy (3) and a channel. Contacts in pool order:
//   0 Cast1-Mold   1 Cast2-Mold   2 Cast1-Cast2 (not listed)   3 Cast1-Channel (not listed)
//   4 Cast1-Chill
// The database has a gravity table for light alloy against resin sand only.
class HeatTransferPages : public testing::Test {
protected:
    // Order matters here: the display unit, the database, the default table and the hooks stand
    // before any dialog exists, and the entities are complete with type and material before the
    // simulation entities and then the contacts are built from them.
    void SetUp() override {
        unit_.setUnitSystem(CUnit::SYSTEM_SI);
        // The display unit is registered by address. A test can therefore switch unit_ to another
        // system later without registering it again, and the pointer has to be withdrawn before
        // unit_ dies.
        SetDisplayUnit(&unit_);
        SetGeneralDatabasePathSource([] { return kData / "tqmat2.tdb"; });
        ResetDefaultHtcTable();
        ASSERT_EQ(LoadDefaultHtcTable(TN_HTC_TABLE), 1);
        // Both hooks capture the fixture, so TearDown must clear them. The second one counts how
        // often the document is marked modified, which lets the tests tell OK from Apply, Cancel
        // and direct stores.
        auto& hooks = tn::setup::ModelessDialogHooks();
        hooks.activeProject = [this] { return &doc_; };
        hooks.modified = [this] { ++modified_; };
        // The position in this table is the index into stamps_ used for the contact pairs below,
        // so inserting an entity in the middle would silently change every pair after it.
        const struct {
            const char* name;
            int32_t type;
            int material;
        } entities[] = {{"Cast1", ENTITY_CAST, 1},
                        {"Cast2", ENTITY_CAST, 1},
                        {"Mold", ENTITY_MOLD, 12},
                        {"Channel", ENTITY_CHANNEL, 12},
                        {"Chill", ENTITY_INSERTED, 3}};
        for (const auto& d : entities) {
            CEntity* e = doc_.entityPool().createEntity(d.name, nullptr);
            e->type = d.type;
            e->part = d.type == ENTITY_CAST ? PART_CAVITY : PART_NONE;
            ASSERT_TRUE(e->material.MIAI_GetConnection(d.material, "Commercial Name", kData / "tqmat2.tdb"))
                << d.name;
            // Contacts name their entities by stamp and not by pointer, so the stamps are kept in
            // table order.
            stamps_.push_back(e->stamp);
        }
        CPrepData& prep = doc_.prepData();
        // The contacts below are constructed with the simulation entity pool, so it is filled from
        // the document's entities first.
        prep.simEntityPool->updateEntities(&doc_.entityPool(), &prep.links, 0, false);
        // The pairs index stamps_ and their order fixes the contact numbers: {0, 2} becomes
        // contact 0, Cast1-Mold, and {0, 4} becomes contact 4, Cast1-Chill. The pages drop
        // contacts 2 and 3, so their rows 0, 1 and 2 stand for contacts 0, 1 and 4.
        for (auto [a, b] : {std::pair{0, 2}, {1, 2}, {0, 1}, {0, 3}, {0, 4}})
            prep.contactPool->contacts.push_back(std::make_unique<CBoundary>(
                stamps_[size_t(a)], stamps_[size_t(b)], 0, prep.simEntityPool.get()));
    }
    // The selection is a singleton holding raw pointers to contacts that doc_ owns, so it is
    // emptied before doc_ is destroyed. The dialog is deleted while the hooks, database source and
    // display unit are still in place. dlg_ may be null here, since some tests never call Open.
    void TearDown() override {
        CSelectMngr<CBoundary*>::Instance().clear();
        delete dlg_;
        tn::setup::ModelessDialogHooks() = {};
        SetGeneralDatabasePathSource(nullptr);
        ResetDefaultHtcTable();
        SetDisplayUnit(nullptr);
    }
    // Overwrites dlg_ without deleting an earlier dialog, so a test that opens more than once
    // deletes the old one first.
    CHeatTransDlg* Open() {
        dlg_ = new CHeatTransDlg();
        dlg_->Create();
        return dlg_;
    }
    // Takes the index in the contact pool, not the row on a page: row 2 of a page is Contact(4).
    CBoundary& Contact(int i) { return *doc_.prepData().contactPool->at(size_t(i)); }
    // Works for both pages because their contact lists share the id 1393.
    static tn::ui::ListCtrl* List(tn::ui::Dialog* page) { return page->GetDlgItemAs<tn::ui::ListCtrl>(1393); }
    static void Select(tn::ui::Dialog* page, std::initializer_list<int> rows) {
        thermaltest::SelectRows(List(page), rows);
    }
    static void Choose(tn::ui::Dialog* page, int id, int index) { thermaltest::Choose(page, id, index); }
    std::vector<std::string> Texts() const { return thermaltest::Texts(recorder_); }

    CUnit unit_;
    CTQGeomDoc doc_;
    std::vector<int32_t> stamps_;
    CHeatTransDlg* dlg_ = nullptr;
    int modified_ = 0;
    // Declared before service_, which holds its address: members are destroyed in reverse order,
    // so the service goes first.
    tn::ui::MessageRecorder recorder_;
    tn::ui::ScopedMessageService service_{&recorder_};
};

TEST_F(HeatTransferPages, ListsContactsWithoutCastCastAndChannelAndLooksEachMaterialPairUpOnce) {
    CHTCoeffTab* page = Open()->coefficientPage();
    tn::ui::ListCtrl* l = List(page);
    ASSERT_EQ(l->GetItemCount(), 3);
    const char* const expected[3][3] = {
        {"1", "Cast1", "Mold"}, {"2", "Cast2", "Mold"}, {"3", "Cast1", "Chill"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(l->GetItemText(r, c).toStdString(), expected[r][c]);
    EXPECT_EQ(List(dlg_->coatingPage())->GetItemCount(), 3);
    // Gravity only for A356 in resin sand; nothing for the two light alloys.
    EXPECT_EQ(page->availability(0), 1);
    EXPECT_EQ(page->availability(1), 1);
    EXPECT_EQ(page->availability(2), 0);
    // Three rows make two material pairs: 1 with 12 serves rows 0 and 1, and 1 with 3 serves row
    // 2. A lookup per row would count 3.
    EXPECT_EQ(page->databaseLookups(), 2);
    // The entities of the current contact with their databases.
    auto* e = page->GetDlgItemAs<tn::ui::ListCtrl>(1563);
    EXPECT_EQ(e->GetItemText(0, 0).toStdString(), "Entity #1");
    EXPECT_EQ(e->GetItemText(1, 1).toStdString(), "Mold");
    EXPECT_EQ(e->GetItemText(1, 4).toStdString(), "General DB");
    EXPECT_EQ(page->GetDlgItemText(1325).toStdString(), "Set Cast1-Mold");
    // The contact without database values disables "From".
    Select(page, {2});
    EXPECT_FALSE(page->GetDlgItem(1831)->isEnabled());
    Select(page, {0});
    EXPECT_TRUE(page->GetDlgItem(1831)->isEnabled());
}

TEST_F(HeatTransferPages, AUserConstantIsStoredInSiAndListedInTheDisplaySystem) {
    const struct {
        int system;
        const char* typed;
        const char* listed;
    } cases[] = {{CUnit::SYSTEM_SI, "5000", "5000.00000"},
                 {CUnit::SYSTEM_CGS, "0.11941725", "0.11942"},
                 {CUnit::SYSTEM_ENGLISH, "880.5918", "880.59180"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.system);
        unit_.setUnitSystem(k.system);
        // The unit system is switched before the new dialog is built, so its labels and values
        // start in that system. On the first pass dlg_ is null and the delete does nothing. The
        // document lives on, so later passes open on contacts that already hold 5000.
        delete dlg_;
        CHTCoeffTab* page = Open()->coefficientPage();
        Select(page, {0, 1});
        Choose(page, 1831, 1);
        Choose(page, 1832, 0);
        page->SetDlgItemText(1405, k.typed);
        ASSERT_EQ(page->store(), 0);
        for (int c : {0, 1}) {
            EXPECT_EQ(Contact(c).htc->type, HTC_USER_CONSTANT);
            // The value went through a unit conversion in float. A tolerance of 0.05 is one part
            // in 100000: wide enough for rounding, far too narrow for a wrong factor.
            EXPECT_NEAR(Contact(c).htc->constantValue, 5000.0f, 0.05f);
            EXPECT_EQ(List(page)->GetItemText(c, 4).toStdString(), k.listed);
            EXPECT_EQ(List(page)->GetItemText(c, 3).toStdString(), "User,Constant");
        }
        EXPECT_EQ(page->GetDlgItemText(1700).toStdString(), unit_.getUnitLabel(11));
    }
}

TEST_F(HeatTransferPages, RefusalsOfTheCoefficientStoreKeepTheDialogOpenAndTheContacts) {
    CHeatTransDlg* dlg = Open();
    CHTCoeffTab* page = dlg->coefficientPage();
    const float before = Contact(0).htc->constantValue;
    // A variable type without a table: 4, nothing written; OK keeps the dialog open.
    Choose(page, 1831, 1);
    Choose(page, 1832, 1);
    EXPECT_TRUE(page->GetDlgItem(1359)->isVisibleTo(page));
    EXPECT_FALSE(page->GetDlgItem(1405)->isVisibleTo(page));
    EXPECT_EQ(page->store(), 4);
    EXPECT_EQ(dlg->apply(), 0);
    EXPECT_EQ(Contact(0).htc->constantValue, before);
    // A database type for a contact the database lacks: 1, message, every contact restored.
    Select(page, {0, 2});
    Choose(page, 1831, 0);
    Choose(page, 1833, 0);
    EXPECT_EQ(page->store(), 1);
    // The complete message list is compared, not just its end, so this also checks that the two
    // refusals for a missing table above showed no message.
    EXPECT_EQ(Texts(), std::vector<std::string>{"There is no HTC value in the Database."});
    EXPECT_EQ(Contact(0).htc->type, HTC_USER_CONSTANT);
    EXPECT_EQ(Contact(4).htc->type, HTC_USER_CONSTANT);
    // The pair the database has takes the gravity table.
    Select(page, {0, 1});
    Choose(page, 1831, 0);
    Choose(page, 1833, 0);
    EXPECT_EQ(page->store(), 0);
    EXPECT_EQ(Contact(0).htc->type, HTC_DB_GRAVITY);
    EXPECT_EQ(List(page)->GetItemText(1, 3).toStdString(), "DB,Gravity");
    EXPECT_EQ(List(page)->GetItemText(1, 4).toStdString(), "Variable");
}

TEST_F(HeatTransferPages, ATableTypeTakesTheEditedTableAndAChangedTypeDiscardsIt) {
    CHTCoeffTab* page = Open()->coefficientPage();
    int dependency = -1;
    // Stands in for the curve editor, which would wait for a user. It captures locals by
    // reference, so the clicks that call it must happen within this test body.
    page->editTable = [&](int dep, std::vector<Float2>& points) {
        dependency = dep;
        points = {Float2(0, 100), Float2(10, 400)};
        return true;
    };
    Choose(page, 1831, 1);
    Choose(page, 1832, 2); // Variable(Fs)
    page->SendNotify(1359, tn::ui::Notify::Clicked);
    // The dependency is not the index in the type list: "Variable(Fs)" has index 2 and dependency
    // 2, while "Variable(Time)" has index 1 and dependency 0.
    EXPECT_EQ(dependency, 2);
    Choose(page, 1832, 1); // Variable(Time): the table goes
    // The points were entered as a function of Fs. Keeping them would store them as a function of
    // time, so the change of type leaves no table and the store refuses until the editor has run
    // again.
    EXPECT_EQ(page->store(), 4);
    page->SendNotify(1359, tn::ui::Notify::Clicked);
    EXPECT_EQ(dependency, 0);
    EXPECT_EQ(page->store(), 0);
    const CHeatTransCoeff& h = *Contact(0).htc;
    EXPECT_EQ(h.type, HTC_USER_TIME);
    EXPECT_EQ(h.isConstant, 0);
    EXPECT_EQ(h.table.dependency, 0);
    ASSERT_EQ(h.table.getCount(), 2);
    EXPECT_EQ(h.table.getPoints()[1].y, 400.0f);
}

TEST_F(HeatTransferPages, ResetToDefaultAnsweredNoChangesNothingYesTakesTheDefaultTable) {
    CHeatTransDlg* dlg = Open();
    CHTCoeffTab* page = dlg->coefficientPage();
    Select(page, {0, 1, 2});
    Choose(page, 1831, 1);
    Choose(page, 1832, 0);
    page->SetDlgItemText(1405, "77");
    ASSERT_EQ(page->store(), 0);
    page->writeBack();
    // The question is asked inside SendNotify, so the answer has to be scripted before the click.
    recorder_.Script({tn::ui::IDNO});
    dlg->SendNotify(1091, tn::ui::Notify::Clicked);
    EXPECT_EQ(page->working(2).constantValue, 77.0f);
    recorder_.Script({tn::ui::IDYES});
    dlg->SendNotify(1091, tn::ui::Notify::Clicked);
    EXPECT_EQ(Texts().back(), "Do you want to reset HTC values to default settings?");
    for (int r = 0; r < 3; ++r) {
        // Row 2 is Cast1-Chill, whose second entity is of type ENTITY_INSERTED, so its default
        // comes from another entry than that of the two mold contacts.
        const int kind = r == 2 ? ENTITY_INSERTED : ENTITY_MOLD;
        EXPECT_EQ(page->working(r).type, HTC_USER_CONSTANT);
        EXPECT_EQ(page->working(r).constantValue, GetTaskHtc(0, ENTITY_CAST, kind)) << r;
    }
    // The contacts change only when the host writes back (its OK).
    EXPECT_EQ(Contact(0).htc->constantValue, 77.0f);
    dlg->SendNotify(1, tn::ui::Notify::Clicked);
    EXPECT_EQ(Contact(0).htc->constantValue, GetTaskHtc(0, ENTITY_CAST, ENTITY_MOLD));
    // The store and write-back called directly on the page, and both resets, left the count at 0;
    // the one modification comes from OK.
    EXPECT_EQ(modified_, 1);
}

TEST_F(HeatTransferPages, CoatingEditsFollowTheRowsSelectedBeforeTheSelectionMoves) {
    CHeatTransDlg* dlg = Open();
    CHTCoatTab* page = dlg->coatingPage();
    // Apply stores the page of the current tab, so the coating tab must be in front before the
    // click on 1051 below.
    dlg->tabs()->setCurrentIndex(1);
    Select(page, {0, 1, 2});
    page->CheckDlgButton(1396, 1);
    // Setting the check box in code does not stand for a click. The notification is what enables
    // the fields and updates the status of the selected rows.
    page->SendNotify(1396, tn::ui::Notify::Clicked);
    EXPECT_TRUE(page->GetDlgItem(1412)->isEnabled());
    page->SetDlgItemText(1414, "Zirconia wash");
    page->SetDlgItemText(1412, "1.2");
    page->SetDlgItemText(1413, "50");
    // Moving the selection is the step under test: the texts typed above belong to rows 0, 1 and 2
    // and must be collected into all three before row 1 alone is loaded.
    Select(page, {1});
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(page->working(r).enabled, 1);
        EXPECT_EQ(page->working(r).name, "Zirconia wash");
        EXPECT_EQ(page->working(r).thickness, 50.0f);
    }
    // Unticked: only the flag goes; the status says so.
    page->CheckDlgButton(1396, 0);
    page->SendNotify(1396, tn::ui::Notify::Clicked);
    EXPECT_EQ(page->working(1).enabled, 0);
    EXPECT_EQ(page->working(1).name, "Zirconia wash");
    EXPECT_EQ(List(page)->GetItemText(1, 3).toStdString(), "No Coating");
    EXPECT_EQ(Contact(0).coating->enabled, 0); // nothing stored yet
    // Apply on the coating tab stores the coatings only.
    const float htc = Contact(0).htc->constantValue;
    dlg->SendNotify(1051, tn::ui::Notify::Clicked);
    EXPECT_EQ(Contact(0).coating->enabled, 1);
    EXPECT_NEAR(Contact(0).coating->conductivity, 1.2f, 1e-6f);
    // Contact 1 is the row that was unticked after the selection moved, so the stored coatings
    // differ by row: contacts 0 and 4 are enabled and this one is not.
    EXPECT_EQ(Contact(1).coating->enabled, 0);
    EXPECT_EQ(Contact(4).coating->name, "Zirconia wash");
    EXPECT_EQ(Contact(0).htc->constantValue, htc);
}

TEST_F(HeatTransferPages, AnEnabledCoatingWithoutConductivityOrThicknessIsRefused) {
    CHeatTransDlg* dlg = Open();
    CHTCoatTab* page = dlg->coatingPage();
    page->CheckDlgButton(1396, 1);
    page->SendNotify(1396, tn::ui::Notify::Clicked);
    page->SetDlgItemText(1412, "0");
    page->SetDlgItemText(1413, "0");
    EXPECT_EQ(page->store(), 0);
    EXPECT_EQ(Texts().back(),
              "'Thermal Conductivity' must greater than zero\n'Thickness' must greater than zero");
    // The coefficient page stores first and has nothing to refuse here, so the 0 comes from the
    // coating page.
    EXPECT_EQ(dlg->apply(), 0);
    EXPECT_EQ(Contact(0).coating->enabled, 0);
    // A material whose conductivity is a table gives 0; one outside "Coating" is refused.
    CMaterialInfo m;
    m.name = "Graphite wash";
    m.alloySystemName = "Coating";
    // Two points make the conductivity a table, which has no single value to put in the field, so
    // the page takes 0. A curve of one point would give its value.
    m.curves[CMaterialInfo::kConductivityCurve] = {Float2(20, 1), Float2(600, 2)};
    EXPECT_TRUE(page->applyMaterial(m));
    EXPECT_EQ(page->working(0).conductivity, 0.0f);
    EXPECT_EQ(page->GetDlgItemText(1414).toStdString(), "Graphite wash");
    m.alloySystemName = "Sand";
    EXPECT_FALSE(page->applyMaterial(m));
    EXPECT_EQ(Texts().back(), "Select a Coating Material from Coating Group.");
    // Disabled, whatever it holds, it is stored.
    page->CheckDlgButton(1396, 0);
    // Conductivity and thickness are still 0, yet the store succeeds because they are checked for
    // an enabled coating. No click was sent after unticking, so the store reads the check box
    // itself.
    EXPECT_EQ(page->store(), 1);
}

TEST_F(HeatTransferPages, TheFrameKeepsItsSizeBetweenTheInitialAndTheLimitAndFollowsWithItsControls) {
    CHeatTransDlg* dlg = Open();
    const QSize start = dlg->initialSize();
    EXPECT_EQ(dlg->minimumSize(), start);
    EXPECT_EQ(dlg->maximumSize(), QSize(1280, 1024));
    QWidget* ok = dlg->GetDlgItem(1);
    QWidget* list = List(dlg->coefficientPage());
    const QRect okBefore = ok->geometry();
    const int listWidth = list->width();
    dlg->resize(start + QSize(100, 60));
    // Lets pending resize and layout events run before the geometry is compared.
    QApplication::processEvents();
    EXPECT_EQ(ok->geometry().topLeft(), okBefore.topLeft() + QPoint(100, 60));
    EXPECT_EQ(list->width(), listWidth + 100);
    // The coating page is not the current tab, but it has to follow the frame as well; otherwise
    // its controls would be misplaced when the tab is switched.
    EXPECT_EQ(List(dlg->coatingPage())->width(), listWidth + 100);
    // "Reset To Default" belongs to the coefficient page: it goes with it.
    EXPECT_TRUE(dlg->GetDlgItem(1091)->isVisible());
    dlg->tabs()->setCurrentIndex(1);
    EXPECT_FALSE(dlg->GetDlgItem(1091)->isVisible());
    dlg->tabs()->setCurrentIndex(0);
    EXPECT_TRUE(dlg->GetDlgItem(1091)->isVisible());
}

TEST_F(HeatTransferPages, EveryCommandOpensADialogOfItsOwnThatGoesWhenClosed) {
    // QPointer turns null when its object is deleted, so the test can watch dialogs that delete
    // themselves. They are not put in dlg_, because TearDown would then delete them a second time.
    QPointer<CHeatTransDlg> first = tn::setup::OpenHeatTransferDialog();
    QPointer<CHeatTransDlg> second = tn::setup::OpenHeatTransferDialog();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.data(), second.data());
    EXPECT_TRUE(first->isVisible() && second->isVisible());
    first->SendNotify(2, tn::ui::Notify::Clicked);
    // The check for deletion comes after events have run, so a deletion posted to the event loop
    // has taken place by then.
    QApplication::processEvents();
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_TRUE(second->isVisible());
    second->SendNotify(1, tn::ui::Notify::Clicked);
    QApplication::processEvents();
    EXPECT_TRUE(second.isNull());
    // The first dialog was cancelled and the second closed with OK, so one modification in total
    // means that Cancel adds none.
    EXPECT_EQ(modified_, 1);
}

// The contact properties dialog as the document builds it: tab kinds 0 and 1.
class ContactTabs : public HeatTransferPages {
protected:
    void SetUp() override {
        HeatTransferPages::SetUp();
        tn::setup::RegisterContactTabs();
    }
    // Selects the given contacts, then builds and creates the dialog, because the tabs take their
    // contacts from the selection. The order of the arguments counts: the tabs show the last one,
    // so {1, 0} shows contact 0. The returned pointer is valid until the next call or TearDown,
    // since host_ owns the dialog and is replaced each time.
    tn::tntabs::CBaseWithTntabs* Properties(std::initializer_list<int> contacts) {
        auto& selection = CSelectMngr<CBoundary*>::Instance();
        selection.clear();
        for (int c : contacts)
            selection.add(&Contact(c));
        const unsigned titles[] = {59823, 59802};
        const int kinds[] = {0, 1};
        host_ = tn::setup::MakeTabbedDialog("Properties", titles, kinds);
        host_->Create();
        return host_.get();
    }
    // The page index follows the order of the kinds passed in Properties. The cast yields null
    // when the page is of another class.
    tn::setup::CContactPropertyTab* Htc() {
        return dynamic_cast<tn::setup::CContactPropertyTab*>(host_->GetPage(0));
    }
    tn::setup::CContactCoatingTab* Coating() {
        return dynamic_cast<tn::setup::CContactCoatingTab*>(host_->GetPage(1));
    }
    // The dialog goes first, while the selection, hooks and database source it was built on still
    // exist; the base class then clears them.
    void TearDown() override {
        host_.reset();
        HeatTransferPages::TearDown();
    }
    std::unique_ptr<tn::tntabs::CBaseWithTntabs> host_;
};

// In the case {2, 0} contact 2 joins materials 1 and 1 and contact 0 joins 1 and 12, so no single
// database pair fits the selection. In the case {0} the category stays open to change but still
// shows index 1, because the contact starts with a user value.
TEST_F(ContactTabs, OpeningForcesUserDefineWhereTheDatabaseCannotServeTheSelection) {
    const struct {
        std::initializer_list<int> selection;
        bool categoryEnabled;
        int category;
    } cases[] = {
        {{0}, true, 1},     // A356 in resin sand: a gravity table exists
        {{2, 0}, false, 1}, // with two castings of one material: mixed
        {{4}, false, 1},    // two light alloys: no table for any process
    };
    for (const auto& k : cases) {
        Properties(k.selection);
        ASSERT_NE(Htc(), nullptr);
        SCOPED_TRACE(Htc()->GetDlgItemText(1566).toStdString());
        EXPECT_EQ(Htc()->GetDlgItem(2044)->isEnabled(), k.categoryEnabled);
        EXPECT_EQ(Htc()->GetDlgItemAs<QComboBox>(2044)->currentIndex(), k.category);
        if (!k.categoryEnabled) {
            EXPECT_FALSE(Htc()->GetDlgItem(2045)->isVisibleTo(Htc()));
        }
    }
    // The dialog of the last case is still open, so the name is that of contact 4.
    EXPECT_EQ(Htc()->GetDlgItemText(1566).toStdString(), "Cast1-Chill");
}

TEST_F(ContactTabs, StoresGiveEverySelectedContactTheDefinitionOrRefuseWithoutChange) {
    Properties({0, 1, 4});
    tn::setup::CContactPropertyTab* page = Htc();
    // Constant against a variable type swaps the value and its label against "Graph...".
    Choose(page, 2047, 1);
    EXPECT_TRUE(page->GetDlgItem(1477)->isVisibleTo(page));
    EXPECT_FALSE(page->GetDlgItem(2046)->isVisibleTo(page));
    Choose(page, 2047, 0);
    EXPECT_TRUE(page->GetDlgItem(2046)->isVisibleTo(page));
    EXPECT_TRUE(page->GetDlgItem(1700)->isVisibleTo(page));
    page->SetDlgItemText(2046, "5000");
    Coating()->CheckDlgButton(1990, 1);
    Coating()->SetDlgItemText(1412, "1.5");
    Coating()->SetDlgItemText(1413, "40");
    host_->OnOK();
    EXPECT_EQ(host_->Result(), tn::ui::IDOK);
    for (int c : {0, 1, 4}) {
        EXPECT_EQ(Contact(c).htc->type, HTC_USER_CONSTANT);
        EXPECT_EQ(Contact(c).htc->constantValue, 5000.0f);
        EXPECT_EQ(Contact(c).coating->enabled, 1);
        EXPECT_EQ(Contact(c).coating->thickness, 40.0f);
    }
    // Contact 2 was not selected, so it keeps the value castings get against each other.
    EXPECT_EQ(Contact(2).htc->constantValue, kCastCastHtc);
    // Gravity from the database for a pair that has it; refused (61586) for one that has not.
    Properties({0});
    Choose(Htc(), 2044, 0);
    Htc()->GetDlgItemAs<QComboBox>(2045)->setCurrentIndex(0);
    host_->OnOK();
    EXPECT_EQ(Contact(0).htc->type, HTC_DB_GRAVITY);
    // Choosing a database type is not just a flag: the store also fills the table the contact will
    // use.
    EXPECT_FALSE(Contact(0).effectiveTable.empty());
    Properties({1, 0});
    Choose(Htc(), 2044, 0);
    // The database has a gravity table for this pair and nothing for index 2, so both contacts are
    // refused although another process would be available.
    Htc()->GetDlgItemAs<QComboBox>(2045)->setCurrentIndex(2); // High Pressure: not in the database
    host_->OnOK();
    EXPECT_NE(host_->Result(), tn::ui::IDOK);
    EXPECT_EQ(Texts().back(), "There is no HTC value in the Database.");
    EXPECT_EQ(Contact(1).htc->type, HTC_USER_CONSTANT);
    // The two contacts had different types before the refused store, and each must get its own
    // back: contact 1 the user constant, contact 0 gravity.
    EXPECT_EQ(Contact(0).htc->type, HTC_DB_GRAVITY);
    // The tab is reloaded from the last selected contact.
    EXPECT_EQ(Htc()->GetDlgItemAs<QComboBox>(2045)->currentIndex(), 0);
}

TEST_F(ContactTabs, TheGraphTakesATableOfTheChosenDependencyOnly) {
    Contact(0).htc->type = HTC_USER_FS;
    Contact(0).htc->isConstant = 0;
    Contact(0).htc->table.dependency = 2;
    Contact(0).htc->table.setPoints(std::vector<Float2>{Float2(0, 10), Float2(1, 20)});
    Properties({0});
    std::vector<Float2> handed;
    Htc()->editTable = [&](int, std::vector<Float2>& points) {
        // The points are copied before they are replaced, so handed shows what the page passed in
        // and not what the editor returned.
        handed = points;
        points = {Float2(0, 1), Float2(5, 2), Float2(9, 3)};
        return true;
    };
    Htc()->SendNotify(1477, tn::ui::Notify::Clicked);
    EXPECT_EQ(handed.size(), 2u);
    Choose(Htc(), 2047, 1); // Variable(Time): the Fs table is not shown
    Htc()->SendNotify(1477, tn::ui::Notify::Clicked);
    // The page holds the three points returned by the first click, but they were made for Fs.
    // After the change to time the editor starts empty, and its new points are stored with
    // dependency 0.
    EXPECT_TRUE(handed.empty());
    host_->OnOK();
    EXPECT_EQ(Contact(0).htc->type, HTC_USER_TIME);
    EXPECT_EQ(Contact(0).htc->table.dependency, 0);
    EXPECT_EQ(Contact(0).htc->table.getCount(), 3);
}

TEST_F(ContactTabs, WithoutASelectedContactTheCoatingTabShowsAndWritesNothing) {
    Properties({});
    EXPECT_EQ(Coating()->GetDlgItemText(1414).toStdString(), "");
    EXPECT_FALSE(Coating()->GetDlgItem(1412)->isEnabled());
    // The check box still works without a contact and opens the fields, so the test can type a
    // value and prove that OK writes it to none of the five contacts.
    Coating()->CheckDlgButton(1990, 1);
    Coating()->SendNotify(1990, tn::ui::Notify::Clicked);
    EXPECT_TRUE(Coating()->GetDlgItem(1412)->isEnabled());
    Coating()->SetDlgItemText(1413, "30");
    host_->OnOK();
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(Contact(c).coating->enabled, 0);
    CMaterialInfo m;
    m.name = "Zircon wash";
    m.alloySystemName = "Coating";
    m.curves[CMaterialInfo::kConductivityCurve] = {Float2(20, 0.8f)};
    Properties({1});
    EXPECT_TRUE(Coating()->applyMaterial(m));
    EXPECT_EQ(Coating()->GetDlgItemText(1414).toStdString(), "Zircon wash");
    EXPECT_FLOAT_EQ(Coating()->GetDlgItemText(1412).toFloat(), 0.8f);
    // With a second point the conductivity is no longer one value, so the field falls from 0.8 to
    // 0.
    m.curves[CMaterialInfo::kConductivityCurve].push_back(Float2(600, 1.0f));
    EXPECT_TRUE(Coating()->applyMaterial(m));
    EXPECT_EQ(Coating()->GetDlgItemText(1412).toFloat(), 0.0f);
}

} // namespace
