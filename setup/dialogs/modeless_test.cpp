/*
 * Drives the set-up dialogs through notifications, keys and messages, and checks the effect on a
 * project, on the shared selection and on recorded message boxes. The fixture makes its own
 * document the active project through the hook, so no program shell is needed. Dialogs are made
 * with new, given an owner slot and shown; a slot that has become null after Settle is the proof
 * of closing, since the object itself may be gone by then. TearDown closes what is left before the
 * hooks are cleared, because closing still asks for the active project.
 */
#include "setup/dialogs/modeless.h"
#include "setup/dialogs/setentitydlg.h"
#include "setup/dialogs/testmesh.h"
#include "setup/dialogs/transparencydlg.h"

#include "common/controls/sliderctrl.h"
#include "platform/ui/colorpicker.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/mdiframe.h"
#include "platform/ui/messagebox.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/entity/entitypool.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

using tn::setup::CModelessDialog;
using tn::setup::CSetEntityDialog;
using tn::setup::CTransparencyDlg;
using tn::ui::ModelessKind;

// Runs the queued deletions of closed dialogs.
void Settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A member of the family that counts its hooks and may refuse its apply.
class Probe : public CModelessDialog {
public:
    // The hooks append to one log shared by several probes, so the order of events across dialogs
    // can be compared as one list. The log must outlive the dialog, whose closing hooks still
    // write to it.
    Probe(int id, ModelessKind kind, std::vector<std::string>* log, SetupMode mode = SetupMode::None)
        : CModelessDialog(id, kind, "Probe", 60, 30, kItems, mode), log_(log) {}
    int apply() override {
        log_->push_back("apply " + std::to_string(GetDialogId()));
        return refuse ? 0 : 1;
    }
    void onBeforeDestroy() override { log_->push_back("before " + std::to_string(GetDialogId())); }
    void onAfterDestroy() override { log_->push_back("after " + std::to_string(GetDialogId())); }
    bool OnInitDialog() override {
        log_->push_back("init " + std::to_string(GetDialogId()));
        return CModelessDialog::OnInitDialog();
    }
    void ClickOK() { SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked); }
    bool refuse = false;

private:
    static constexpr tn::ui::DlgItem kItems[] = {{tn::ui::Ctl::DefButton, tn::ui::IDOK, "OK", 5, 10, 50, 14}};
    std::vector<std::string>* log_;
};

// A member that switches the document into an editing mode.
class Editing : public CModelessDialog {
public:
    explicit Editing(tn::setup::EditingMode mode)
        : CModelessDialog(171, ModelessKind::Exclusive, "Editing", 60, 30, kItems, SetupMode::None, mode) {}

private:
    static constexpr tn::ui::DlgItem kItems[] = {{tn::ui::Ctl::Button, tn::ui::IDOK, "OK", 5, 10, 50, 14}};
};

// A project of three cubes (NOTYPE "a", CAST "b" as runner, MOLD "c") as the active one.
class ModelessTest : public testing::Test {
protected:
    void SetUp() override {
        // The lambda holds the fixture's address, which is why TearDown empties the hook table for
        // the next test.
        tn::setup::ModelessDialogHooks().activeProject = [this] { return &doc; };
        for (const char* n : {"a", "b", "c"})
            doc.entityPool().createEntity(n, testmesh::Cube(5));
        entity(1)->type = ENTITY_CAST;
        entity(1)->part = PART_RUNNER;
        entity(2)->type = ENTITY_MOLD;
        // Gives 30, 60 and 90: three different values, so a write to the wrong entity shows.
        for (int i = 0; i < 3; ++i)
            entity(i)->opacity = float(30 * (i + 1));
        CEntitySelection::Instance().clear();
    }
    void TearDown() override {
        // The list copies both pointers first, since closing a dialog sets its slot to null. The
        // document and hooks must still be in place here, as the closing callbacks use them.
        for (tn::ui::IModelessDialog* d : {slot, beside})
            if (d) d->Close();
        Settle();
        CEntitySelection::Instance().clear();
        tn::setup::ModelessDialogHooks() = {};
    }
    // Goes by position in the pool. A change of type sorts the pool again, so afterwards a
    // position can mean another entity; named() does not depend on the order.
    CEntity* entity(int i) { return doc.entityPool().entities[size_t(i)].get(); }
    CEntity* named(const std::string& n) {
        for (const auto& e : doc.entityPool().entities)
            if (e->name == n) return e.get();
        return nullptr;
    }
    CSetEntityDialog* OpenEntityDialog() {
        auto* d = new CSetEntityDialog;
        slot = d;
        // The slot is set before Show, so the dialog can clear it whenever it closes; the returned
        // pointer is good until then.
        d->setOwnerSlot(&slot);
        d->Show();
        return d;
    }
    // Selects exactly these rows of the dialog's list, as the user's clicks do.
    static void SelectRows(CSetEntityDialog* d, std::initializer_list<int> rows) {
        d->list()->clearSelection();
        for (int r : rows)
            d->list()->SetItemState(r, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
    }
    static void Choose(CSetEntityDialog* d, int id, int index) {
        d->GetDlgItemAs<QComboBox>(id)->setCurrentIndex(index);
        // The change of index is followed by the notice a user's choice would send. A test that
        // wants a value pending until Apply or OK sets the index alone.
        d->SendNotify(id, tn::ui::Notify::SelChange);
    }

    CTQGeomDoc doc;
    std::vector<std::string> log; // of the probes, which may outlive a test's body
    tn::ui::IModelessDialog* slot = nullptr;
    tn::ui::IModelessDialog* beside = nullptr;
    // Declared before the service that holds its address, so it is destroyed after it.
    tn::ui::MessageRecorder recorder;
    tn::ui::ScopedMessageService service{&recorder};
};

// ---- the family ------------------------------------------------------------------------------

TEST_F(ModelessTest, ExclusiveDialogsReplaceEachOtherBesideOnesStayApart) {
    log.clear();
    tn::ui::IModelessDialog* first = nullptr;
    tn::ui::IModelessDialog* second = nullptr;
    auto* a = new Probe(175, ModelessKind::Exclusive, &log);
    first = a;
    a->setOwnerSlot(&first);
    a->Show();
    auto* pop = new Probe(202, ModelessKind::Beside, &log);
    beside = pop;
    pop->setOwnerSlot(&beside);
    pop->Show();
    EXPECT_EQ(tn::ui::CurrentModelessDialogId(), 175); // a beside dialog never becomes current
    a->Show();                                         // again: only activated
    auto* b = new Probe(173, ModelessKind::Exclusive, &log);
    second = b;
    b->setOwnerSlot(&second);
    b->Show();
    Settle();
    // The new dialog was made before the old one's close hooks ran; the beside one stays.
    EXPECT_EQ(log, (std::vector<std::string>{"init 175", "init 202", "init 173", "before 175", "after 175"}));
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(tn::ui::CurrentModelessDialogId(), 173);
    ASSERT_NE(beside, nullptr);
    EXPECT_TRUE(beside->IsOpen());
    second->Close();
    Settle();
    EXPECT_EQ(second, nullptr);
    // The open beside dialog does not count, so -1 is reported although a dialog is still there.
    EXPECT_EQ(tn::ui::CurrentModelessDialogId(), -1);
    EXPECT_NE(beside, nullptr);
}

TEST_F(ModelessTest, OkAppliesMarksTheDocumentAndClosesUnlessApplyRefuses) {
    struct Case {
        bool refuse;
        bool closed;
        bool modified;
    };
    // A refusal leaves the dialog open and the document unmodified; an accepted OK closes it and
    // sets the flag. The flag is reset per round so that one case cannot lend its result to the
    // next.
    for (const Case c : {Case{true, false, false}, Case{false, true, true}}) {
        doc.SetModifiedFlag(false);
        log.clear();
        auto* p = new Probe(171, ModelessKind::Exclusive, &log);
        slot = p;
        p->setOwnerSlot(&slot);
        p->Show();
        p->refuse = c.refuse;
        p->ClickOK();
        Settle();
        EXPECT_EQ(slot == nullptr, c.closed) << c.refuse;
        EXPECT_EQ(doc.IsModified(), c.modified) << c.refuse;
        // The refused dialog is still open here and would otherwise meet the next round's
        // exclusive dialog.
        if (slot) slot->Close();
        Settle();
    }
}

TEST_F(ModelessTest, SetupModeDisablesTheFrameBarsUntilItsMemberCloses) {
    tn::ui::CMDIFrameWnd frame;
    // Must come before the probe is built, because the dialog takes the main window as its parent
    // in its constructor.
    tn::ui::SetMainWindow(&frame);
    QToolBar* bar = frame.AddToolBar(1, "Bar", {}, Qt::TopToolBarArea, false);
    for (auto mode :
         {CModelessDialog::SetupMode::UntilBeforeDestroy, CModelessDialog::SetupMode::UntilAfterDestroy}) {
        log.clear();
        auto* p = new Probe(268, ModelessKind::Exclusive, &log, mode);
        slot = p;
        p->setOwnerSlot(&slot);
        p->Show();
        EXPECT_TRUE(tn::setup::InSetupMode());
        EXPECT_FALSE(bar->isEnabled());
        p->Close();
        Settle();
        EXPECT_FALSE(tn::setup::InSetupMode());
        EXPECT_TRUE(bar->isEnabled());
    }
    // The frame is a local, so the global pointer to it is withdrawn before it is destroyed.
    tn::ui::SetMainWindow(nullptr);
}

TEST_F(ModelessTest, GateAndSensorModesFollowTheirDialogAndThePropertyBarTab) {
    struct Case {
        tn::setup::EditingMode mode;
        int tab; // the property bar's tab that keeps the mode on
        bool CTQGeomDoc::*flag;
    };
    for (const Case c : {Case{tn::setup::EditingMode::Gate, 1, &CTQGeomDoc::m_bGateEditing},
                         Case{tn::setup::EditingMode::Sensor, 2, &CTQGeomDoc::m_bSensorEditing}}) {
        // The dialog turns the mode on in both rounds. With tab -1 it falls when the dialog
        // closes; with the mode's own tab, 1 for gate and 2 for sensor, it stays on.
        for (int tab : {-1, c.tab}) {
            doc.propertyBarTab = tab;
            auto* d = new Editing(c.mode);
            slot = d;
            d->setOwnerSlot(&slot);
            d->Show();
            EXPECT_TRUE(doc.*c.flag);
            d->Close();
            Settle();
            EXPECT_EQ(doc.*c.flag, tab == c.tab) << tab;
        }
    }
    doc.propertyBarTab = -1;
}

TEST_F(ModelessTest, ViewGoingClosesTheCurrentExclusiveDialogButTheEntityDialog) {
    CSetEntityDialog* d = OpenEntityDialog();
    // The same call is made twice: here the entity dialog stays, further down the probe with id
    // 175 closes.
    tn::setup::CloseExclusiveOnViewGone();
    Settle();
    ASSERT_EQ(slot, d);
    EXPECT_TRUE(d->IsOpen());
    log.clear();
    tn::ui::IModelessDialog* domain = nullptr;
    auto* p = new Probe(175, ModelessKind::Exclusive, &log);
    domain = p;
    p->setOwnerSlot(&domain);
    p->Show(); // closes the entity dialog
    Settle();
    EXPECT_EQ(slot, nullptr);
    tn::setup::CloseExclusiveOnViewGone();
    Settle();
    EXPECT_EQ(domain, nullptr);
}

// ---- the entity set-up dialog ------------------------------------------------------------------

TEST_F(ModelessTest, EntityDialogOpensOnTheFirstEntityWhenNothingIsSelected) {
    // With nothing selected beforehand the dialog makes a selection itself, and the checks follow
    // it through the shared selection, the entity's own mark and the controls.
    CSetEntityDialog* d = OpenEntityDialog();
    ASSERT_EQ(d->list()->GetItemCount(), 3);
    EXPECT_EQ(d->list()->GetItemText(1, 1), "CAST(RUNNER)");
    EXPECT_EQ(CEntitySelection::Instance().items(), std::vector<CEntity*>{entity(0)});
    EXPECT_EQ(entity(0)->selected, 1);
    EXPECT_EQ(d->GetDlgItemText(CSetEntityDialog::kName), "a");
    EXPECT_EQ(d->GetDlgItemText(CSetEntityDialog::kTransparency), "30");
    EXPECT_FALSE(d->GetDlgItem(CSetEntityDialog::kPart)->isEnabled()); // not a CAST entity
}

TEST_F(ModelessTest, EntityDialogOpensOnTheViewsSelection) {
    // Added before opening, so the dialog has to take over the existing selection in place of the
    // first entity.
    CEntitySelection::Instance().add(entity(2));
    CSetEntityDialog* d = OpenEntityDialog();
    EXPECT_EQ(d->selectedEntities(), std::vector<CEntity*>{entity(2)});
    EXPECT_EQ(d->GetDlgItemText(CSetEntityDialog::kName), "c");
}

TEST_F(ModelessTest, TypeChoiceWritesEverySelectedEntity) {
    struct Case {
        std::initializer_list<int> rows;
        int type;
        std::vector<std::pair<int, int>> typeAndPart; // of a, b, c after the choice
        bool partEnabled;
    };
    const Case cases[] = {
        // Two entities made CAST: both CAVITY, the one with a part keeps none of it.
        {{0, 2},
         ENTITY_CAST,
         {{ENTITY_CAST, PART_CAVITY}, {ENTITY_CAST, PART_RUNNER}, {ENTITY_CAST, PART_CAVITY}},
         true},
        // MOLD for the CAST entity clears its part.
        {{1},
         ENTITY_MOLD,
         {{ENTITY_NOTYPE, PART_NONE}, {ENTITY_MOLD, PART_NONE}, {ENTITY_MOLD, PART_NONE}},
         false},
    };
    for (const Case& c : cases) {
        // Each case starts from fresh cubes: the fixture's are deleted and SetUp makes three new
        // ones, so the types written by the case before do not carry over.
        doc.entityPool().deleteAll();
        SetUp();
        CSetEntityDialog* d = OpenEntityDialog();
        CEntity* a = named("a");
        CEntity* b = named("b");
        CEntity* cc = named("c");
        SelectRows(d, c.rows);
        Choose(d, CSetEntityDialog::kType, c.type);
        int i = 0;
        for (CEntity* e : {a, b, cc}) {
            // In the first case rows 0 and 2 become CAST with CAVITY, while b, not selected, keeps
            // RUNNER.
            EXPECT_EQ(std::make_pair(e->type, e->part), c.typeAndPart[size_t(i)]) << e->name;
            ++i;
        }
        EXPECT_EQ(d->GetDlgItem(CSetEntityDialog::kPart)->isEnabled(), c.partEnabled);
        // The pool is sorted by type again: numbers follow positions.
        for (size_t k = 0; k < doc.entityPool().entities.size(); ++k)
            EXPECT_EQ(doc.entityPool().entities[k]->id, int(k) + 1);
        d->Close();
        Settle();
    }
}

TEST_F(ModelessTest, SecondSleeveIsRefusedWith59604AndChangesNothing) {
    // Sets up the conflict: b holds the one SLEEVE, and a is made CAST so that the part choice
    // applies to it.
    entity(1)->part = PART_SLEEVE;
    entity(0)->type = ENTITY_CAST;
    entity(0)->part = PART_CAVITY;
    CSetEntityDialog* d = OpenEntityDialog();
    SelectRows(d, {0});
    Choose(d, CSetEntityDialog::kPart, PART_SLEEVE);
    ASSERT_EQ(recorder.records.size(), 1u);
    EXPECT_EQ(recorder.records[0].text, "SLEEVE/BASIN type entity must exist only one.");
    EXPECT_EQ(named("a")->part, PART_CAVITY);
    // The one that holds it may choose it again.
    SelectRows(d, {1});
    // No second message: the count stays at 1 because the entity asking is the one that already
    // has the part.
    Choose(d, CSetEntityDialog::kPart, PART_SLEEVE);
    EXPECT_EQ(recorder.records.size(), 1u);
}

TEST_F(ModelessTest, GeneratedEntityKeepsItsTypeButTakesANameAlone) {
    entity(0)->meshGenerated = 1;
    CSetEntityDialog* d = OpenEntityDialog();
    SelectRows(d, {0});
    EXPECT_FALSE(d->GetDlgItem(CSetEntityDialog::kType)->isEnabled());
    ASSERT_TRUE(d->GetDlgItem(CSetEntityDialog::kName)->isEnabled());
    d->SetDlgItemText(CSetEntityDialog::kName, "renamed");
    // The box is disabled for the user but can still be set from code, which shows that Apply
    // itself leaves the type alone.
    d->GetDlgItemAs<QComboBox>(CSetEntityDialog::kType)->setCurrentIndex(ENTITY_CAST);
    d->SendNotify(CSetEntityDialog::kApply, tn::ui::Notify::Clicked);
    EXPECT_EQ(entity(0)->name, "renamed");
    EXPECT_EQ(entity(0)->type, ENTITY_NOTYPE);
    EXPECT_EQ(d->list()->GetItemText(0, 0), "renamed");
    // Two rows: no name is written.
    SelectRows(d, {0, 1});
    EXPECT_FALSE(d->GetDlgItem(CSetEntityDialog::kName)->isEnabled());
}

TEST_F(ModelessTest, SliderWritesAtOnceTheNumberBoxOnlyMovesTheSlider) {
    CSetEntityDialog* d = OpenEntityDialog();
    SelectRows(d, {0, 1});
    // Typing 70 moves the slider to 70 while the opacity stays 30. The message sent next is what
    // writes, giving a and b 45 and leaving c at 90.
    d->SetDlgItemText(CSetEntityDialog::kTransparency, "70");
    EXPECT_EQ(d->GetDlgItemAs<QSlider>(CSetEntityDialog::kSlider)->value(), 70);
    EXPECT_EQ(entity(0)->opacity, 30.0f);
    tn::ui::SendOwnerMessage(d, CSetEntityDialog::kSliderMessage, 45, 0);
    EXPECT_EQ(entity(0)->opacity, 45.0f);
    EXPECT_EQ(entity(1)->opacity, 45.0f);
    EXPECT_EQ(entity(2)->opacity, 90.0f);
    EXPECT_EQ(d->GetDlgItemText(CSetEntityDialog::kTransparency), "45");
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ModelessTest, ColourAndVisibilityGoToEverySelectedEntity) {
    CSetEntityDialog* d = OpenEntityDialog();
    SelectRows(d, {0, 2});
    auto* picker = d->GetDlgItemAs<tn::ui::CColorPicker>(CSetEntityDialog::kColor);
    picker->SetColor(0x00FF00);
    emit picker->colorChanged(0x00FF00);
    EXPECT_EQ(entity(0)->color, 0x00FF00u);
    EXPECT_EQ(entity(2)->color, 0x00FF00u);
    EXPECT_NE(entity(1)->color, 0x00FF00u);
    d->CheckDlgButton(CSetEntityDialog::kVisible, 0);
    d->SendNotify(CSetEntityDialog::kVisible, tn::ui::Notify::Clicked);
    EXPECT_EQ(entity(0)->visible, 0);
    EXPECT_EQ(entity(2)->visible, 0);
    EXPECT_FALSE(d->GetDlgItem(CSetEntityDialog::kSlider)->isEnabled());
}

TEST_F(ModelessTest, DeleteAsksPerEntityAndStopsAtNo) {
    CSetEntityDialog* d = OpenEntityDialog();
    SelectRows(d, {0, 1, 2});
    // Yes removes a, No keeps b and ends the run, so c is not asked about: two questions, two
    // entities left.
    recorder.Script({tn::ui::IDYES, tn::ui::IDNO});
    d->SendNotify(CSetEntityDialog::kDelete, tn::ui::Notify::Clicked);
    ASSERT_EQ(recorder.records.size(), 2u);
    EXPECT_EQ(recorder.records[0].text, "Do you want to delete this Entity?");
    EXPECT_EQ(recorder.records[0].caption, "Confirm");
    ASSERT_EQ(doc.entityPool().entities.size(), 2u);
    EXPECT_EQ(named("a"), nullptr);
    // The list keeps no row of the removed entity.
    ASSERT_EQ(d->list()->GetItemCount(), 2);
    for (int r = 0; r < 2; ++r)
        EXPECT_NE(d->list()->GetItemText(r, 0), "a");
}

TEST_F(ModelessTest, DeleteOnAMeshedProjectOnlyShows59603) {
    // Gives the project a mesh, which turns a delete request into a message with no question
    // asked.
    doc.model.mesh = std::make_unique<COrthoMesh>(&doc.entityPool());
    CSetEntityDialog* d = OpenEntityDialog();
    struct Way {
        const char* name;
        std::function<void()> run;
    };
    // Both routes must end in the same refusal, so neither can go round the check on the mesh.
    const Way ways[] = {
        {"button", [d] { d->SendNotify(CSetEntityDialog::kDelete, tn::ui::Notify::Clicked); }},
        {"key in the list", [d] { QTest::keyClick(d->list(), Qt::Key_Delete); }},
    };
    for (const Way& w : ways) {
        recorder.records.clear();
        w.run();
        ASSERT_EQ(recorder.records.size(), 1u) << w.name;
        EXPECT_EQ(recorder.records[0].text, "Please undo meshing first, before you change the domain.");
        EXPECT_EQ(doc.entityPool().entities.size(), 3u);
    }
}

TEST_F(ModelessTest, EntityDialogKeys) {
    CSetEntityDialog* d = OpenEntityDialog();
    auto* nameBox = d->GetDlgItemAs<QLineEdit>(CSetEntityDialog::kName);
    // Escape does nothing, from the list or the name box.
    QTest::keyClick(d->list(), Qt::Key_Escape);
    QTest::keyClick(nameBox, Qt::Key_Escape);
    Settle();
    // Still the same pointer after the queued events have run, so neither Escape started a close.
    ASSERT_EQ(slot, d);
    EXPECT_TRUE(d->IsOpen());
    // Delete in the name box edits the text.
    nameBox->setFocus();
    // Delete removes the character after the cursor, so from position 0 the name "a" becomes
    // empty. No message and three entities show that the key was not taken as a request to delete
    // the entity.
    nameBox->setCursorPosition(0);
    QTest::keyClick(nameBox, Qt::Key_Delete);
    EXPECT_EQ(nameBox->text(), "");
    EXPECT_TRUE(recorder.records.empty());
    EXPECT_EQ(doc.entityPool().entities.size(), 3u);
    // Enter applies without closing.
    QTest::keyClicks(nameBox, "typed");
    QTest::keyClick(nameBox, Qt::Key_Return);
    Settle();
    EXPECT_EQ(entity(0)->name, "typed");
    EXPECT_TRUE(d->IsOpen());
}

TEST_F(ModelessTest, EntityOkWritesMarksTheChannelAndCloses) {
    CSetEntityDialog* d = OpenEntityDialog();
    // Set without a change notice, so the new type reaches the entity through OK.
    d->GetDlgItemAs<QComboBox>(CSetEntityDialog::kType)->setCurrentIndex(ENTITY_CHANNEL);
    d->SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    Settle();
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(entity(0)->type, ENTITY_CHANNEL);
    EXPECT_NE(doc.model.modelFlags & MODEL_HAS_CHANNEL, 0);
    EXPECT_TRUE(doc.IsModified());
    // The selection outlives the dialog, so a closed dialog must have taken itself off its
    // observers, or it would be told of changes after its deletion.
    EXPECT_EQ(CEntitySelection::Instance().observerCount(), 0u);
}

TEST_F(ModelessTest, EntityDialogWithoutAProjectDisablesItsControls) {
    CSetEntityDialog* d = OpenEntityDialog();
    tn::setup::ModelessDialogHooks().activeProject = nullptr;
    d->updateList(false);
    EXPECT_FALSE(d->GetDlgItem(CSetEntityDialog::kName)->isEnabled());
    EXPECT_FALSE(d->GetDlgItem(CSetEntityDialog::kDelete)->isEnabled());
    EXPECT_EQ(d->list()->GetItemCount(), 3); // the rows stay as they were
}

TEST_F(ModelessTest, EntityDialogListsTheProjectThatIsActiveWhenClicked) {
    CSetEntityDialog* d = OpenEntityDialog();
    CTQGeomDoc other;
    other.entityPool().createEntity("x", testmesh::Cube(1));
    tn::setup::ModelessDialogHooks().activeProject = [&other] { return &other; };
    // A click on a row of the project no longer active writes and selects nothing of it.
    SelectRows(d, {2});
    EXPECT_EQ(entity(2)->selected, 0);
    ASSERT_EQ(d->list()->GetItemCount(), 1);
    EXPECT_EQ(d->list()->GetItemText(0, 0), "x");
    // Restored before the local project goes out of scope: TearDown closes the dialog later, and
    // closing asks for the active project.
    tn::setup::ModelessDialogHooks().activeProject = [this] { return &doc; };
}

TEST_F(ModelessTest, SpaceRuleActivatesTheMainWindowAndIsConsumed) {
    class Gate : public Probe {
    public:
        using Probe::Probe;
        bool preTranslateKey(QWidget*, QKeyEvent* event) override { return activateMainOnSpace(event); }
    };
    QWidget main;
    main.show();
    tn::ui::SetMainWindow(&main);
    auto* g = new Gate(171, ModelessKind::Exclusive, &log);
    slot = g;
    g->setOwnerSlot(&slot);
    g->Show();
    // The dialog is made active first, so that the main window being active at the end is the
    // effect of the key.
    g->activateWindow();
    QCoreApplication::processEvents();
    QTest::keyClick(g->GetDlgItem(tn::ui::IDOK), Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.empty() || log.back() != "apply 171"); // the focused OK button took no click
    EXPECT_TRUE(main.isActiveWindow());
    tn::ui::SetMainWindow(nullptr);
}

// ---- the transparency pop-up -------------------------------------------------------------------

TEST_F(ModelessTest, TransparencyPopupStartsAtTheOnlySelectedEntityElse100) {
    struct Case {
        std::vector<int> selected;
        int start;
    };
    // One entity gives its own value, 60 for b. With two or none there is no single value to show,
    // so the slider starts at 100.
    for (const Case& c : {Case{{1}, 60}, Case{{0, 2}, 100}, Case{{}, 100}}) {
        CEntitySelection::Instance().clear();
        for (int i : c.selected)
            CEntitySelection::Instance().add(entity(i));
        tn::setup::ShowTransparencyDlg(&beside, QPoint(40, 50));
        ASSERT_NE(beside, nullptr);
        auto* pop = dynamic_cast<CTransparencyDlg*>(beside);
        EXPECT_EQ(pop->slider()->value(), c.start);
        EXPECT_EQ(pop->pos(), QPoint(40, 50));
        pop->repaint(); // painting writes nothing
        QCoreApplication::processEvents();
        // A slider at 100 over entities at 30 and 90 must not write its starting value: opening
        // and painting leave the opacities and the modified flag alone.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(entity(i)->opacity, float(30 * (i + 1)));
        EXPECT_FALSE(doc.IsModified());
        beside->Close();
        Settle();
        EXPECT_EQ(beside, nullptr);
    }
}

TEST_F(ModelessTest, TransparencyPopupWritesTheUsersMoveIntoEverySelectedEntity) {
    CEntitySelection::Instance().add(entity(0));
    CEntitySelection::Instance().add(entity(2));
    tn::setup::ShowTransparencyDlg(&beside, QPoint(0, 0));
    auto* pop = dynamic_cast<CTransparencyDlg*>(beside);
    // triggerAction moves the slider as a user's page step does. The value is written as it stands
    // and not as a difference, so a goes from 30 to 90 and c, already at 90, stays.
    pop->slider()->triggerAction(QAbstractSlider::SliderPageStepSub); // 100 -> 90
    EXPECT_EQ(entity(0)->opacity, 90.0f);
    EXPECT_EQ(entity(2)->opacity, 90.0f);
    EXPECT_EQ(entity(1)->opacity, 60.0f);
    EXPECT_TRUE(doc.IsModified());
    // Another window becoming active closes it.
    QWidget other;
    other.show();
    // The pop-up must be active first, as it closes on losing that state.
    pop->activateWindow();
    QCoreApplication::processEvents();
    other.activateWindow();
    Settle();
    EXPECT_EQ(beside, nullptr);
    tn::setup::ShowTransparencyDlg(&beside, QPoint(0, 0));
    // The earlier pop-up is gone, so the pointer is taken again from the slot.
    pop = dynamic_cast<CTransparencyDlg*>(beside);
    // Enter closes it through OK.
    QTest::keyClick(pop->slider(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(beside, nullptr);
}

} // namespace
