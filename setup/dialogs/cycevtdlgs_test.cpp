/*
 * Exercises the event dialogs and their two pickers against a real document whose pool holds seven
 * entities, without an event loop. A test installs a callback with OnModal, then opens a dialog
 * through AddCycleEvent or EditCycleEvent. The hook shows the dialog, lets the callback type and
 * click, and turns the outcome into a modal answer. Other tests build a dialog themselves and use
 * the hook just for the pickers it opens. Message boxes land in a recorder, and the checks then
 * read the cyclic model. The hooks and the display unit outlive a test, so the fixture sets them
 * before it and clears them after.
 */
#include "setup/dialogs/cycevtdlgs.h"
#include "setup/dialogs/resettempdlg.h"
#include "setup/dialogs/surfacebrowsedlg.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/modeless.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/contacts/contactpool.h"
#include "setup/model/entity/entity.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"
#include "setup/process/cyclic.h"

#include <QComboBox>
#include <QImage>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

namespace {

using namespace tn::setup;

// These are pool numbers, the values that event targets hold. 0 is left free because AddContact
// uses it for the air side of a contact.
enum : int32_t { kCasting = 1, kMoldA = 2, kMoldB = 3, kInsert = 4, kAttach = 5, kCool = 6, kRunner = 7 };

class CycleEventDialogTest : public testing::Test {
protected:
    // The entities go in by table order, and the expected row lists rely on that order: a dialog
    // that lists moulds shows MoldA before MoldB.
    void SetUp() override {
        unit_.setUnitSystem(CUnit::SYSTEM_SI);
        SetDisplayUnit(&unit_);
        // The callback captures the fixture, so it must not outlive it; TearDown clears it.
        ModelessDialogHooks().activeProject = [this] { return &doc_; };
        const struct {
            int32_t number, kind, part;
            const char* name;
        } entities[] = {
            {kCasting, ENTITY_CAST, PART_CAVITY, "Casting"},
            {kMoldA, ENTITY_MOLD, -1, "MoldA"},
            {kMoldB, ENTITY_MOLD, -1, "MoldB"},
            {kInsert, ENTITY_INSERTED, -1, "Insert"},
            {kAttach, ENTITY_ATTACHED, -1, "Attach"},
            {kCool, ENTITY_CHANNEL, -1, "Cool"},
            {kRunner, ENTITY_CAST, PART_RUNNER, "Runner"},
        };
        for (const auto& e : entities) {
            auto pe =
                std::make_unique<CPrepEntity>(e.number, e.kind, e.part, e.name, nullptr, nullptr, nullptr);
            // The entity id differs from the number on purpose: MoldA has number 2 and id 102.
            // Targets use the number and contacts the id, so code that mixes up the two finds no
            // entity or the wrong one.
            pe->entityId = 100 + e.number;
            Prep().simEntityPool->addEntity(std::move(pe));
        }
        // The cycle gets a plain pointer to the pool that the document's data owns. New events are
        // later expected to carry this same pointer.
        Cycle().entityPool = Prep().simEntityPool.get();
    }
    // The hooks hold lambdas that refer to the fixture and to a test's locals, and the display
    // unit is the address of a member. All of them are dropped here, while the fixture still
    // exists.
    void TearDown() override {
        CycleEventDialogs() = {};
        ModelessDialogHooks() = {};
        SetDisplayUnit(nullptr);
    }
    CPrepData& Prep() { return doc_.prepData(); }
    CCycle& Cycle() { return *Prep().cycle; }
    // Appends without sorting, so the order of calls is the order of events until a dialog's OK
    // sorts them. The model owns the event; the returned pointer stays good when the vector is
    // reordered, because only the owning pointers move, and ends when the event is removed.
    CCycEvt* AddEvent(int32_t kind, float time, std::vector<int32_t> targets, float duration = 0) {
        auto e = std::make_unique<CCycEvt>(kind, time, duration, Prep().simEntityPool.get());
        e->id = Cycle().takeFreshId();
        e->targets = std::move(targets);
        CCycEvt* raw = e.get();
        Cycle().events.push_back(std::move(e));
        return raw;
    }
    // Takes entity numbers and turns them into ids: (1, 2) becomes 101 and 102. A 0 is passed on
    // as 0, without the offset, and makes a contact with the air.
    void AddContact(int32_t a, int32_t b) {
        Prep().contactPool->contacts.push_back(
            std::make_unique<CBoundary>(a ? 100 + a : 0, b ? 100 + b : 0, 0, Prep().simEntityPool.get()));
    }
    // Every modal run goes through `fn` (it types and presses buttons); a dialog still open
    // afterwards answers IDCANCEL. Returns how many dialogs ran.
    int* OnModal(std::function<void(tn::ui::Dialog&)> fn) {
        // The counter is shared by the hook and runs_, so the raw pointer returned stays valid
        // until the next OnModal call replaces both. Read it before installing another callback.
        auto count = std::make_shared<int>(0);
        runs_ = count;
        // The callback itself is copied, but the tests' lambdas capture their locals by reference,
        // so a dialog must be opened while those locals are still in scope.
        CycleEventDialogs().runModal = [fn, count](tn::ui::Dialog& d) {
            ++*count;
            // Create shows the dialog and returns at once, unlike a modal run, so the callback can
            // work on live controls in the same call.
            d.Create();
            fn(d);
            // A dialog that refused OK is still visible and so counts as cancelled, which is how
            // the refusal cases below get their IDCANCEL. The answer is taken before close so that
            // closing cannot influence it.
            const int r = d.isVisible() ? tn::ui::IDCANCEL : d.result();
            d.close();
            return r;
        };
        return count.get();
    }
    // Sends the click notification only and does not toggle a check box. To operate one, set its
    // state with CheckDlgButton first and then click, so that the dialog reacts to the new state.
    static void Click(tn::ui::Dialog& d, int id) { d.SendNotify(id, tn::ui::Notify::Clicked); }
    // Gives the first column of each row, with "*" added when the row is checked, so one
    // comparison covers text, order and check state.
    static QStringList Rows(tn::ui::ListCtrl* list) {
        QStringList out;
        for (int r = 0; r < list->GetItemCount(); ++r)
            out << list->GetItemText(r, 0) + (list->topLevelItem(r)->checkState(0) == Qt::Checked ? "*" : "");
        return out;
    }
    // Goes through the tree item, which makes the list emit its item-changed signal when the state
    // really changes; a dialog that follows its checks live sees it.
    static void CheckRow(tn::ui::ListCtrl* list, int row, bool on) {
        list->topLevelItem(row)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    QStringList Messages() const {
        QStringList out;
        for (const auto& r : recorder_.records)
            out << r.text;
        return out;
    }

    // SetDisplayUnit is given this object's address, so a test can switch the unit system here and
    // the dialogs opened afterwards use it.
    CUnit unit_;
    CTQGeomDoc doc_;
    std::shared_ptr<int> runs_;
    // Must be declared before service_, which takes its address: members are built in this order
    // and destroyed in reverse, so the service never outlives its recorder.
    tn::ui::MessageRecorder recorder_;
    tn::ui::ScopedMessageService service_{&recorder_};
};

// The four entity dialogs on a new event: the entity types each lists, the refused times (0
// only for Die Close), the empty choice, and the new event's id, targets and duration.
TEST_F(CycleEventDialogTest, EntityDialogsListRefuseAndMakeEvents) {
    // An empty message means that OK is expected to succeed. The cases with a bad time also check
    // a row, and those with no row checked have a good time, so each refusal has a single cause.
    struct Case {
        const char* name;
        int kind;
        QStringList rows;
        const char* time;
        int check; // row checked before OK, -1 none
        QString message;
    };
    const Case cases[] = {
        {"disassemble", CYCEVT_DISASSEMBLE, {"Insert", "Attach"}, "0", 1, ""},
        {"disassemble below 0",
         CYCEVT_DISASSEMBLE,
         {"Insert", "Attach"},
         "-1",
         1,
         "Disassemble Time must be greater than zero."},
        {"disassemble empty",
         CYCEVT_DISASSEMBLE,
         {"Insert", "Attach"},
         "3",
         -1,
         "You must select at least one Entity to eject."},
        {"die open at 0", CYCEVT_DIE_OPEN, {"MoldA", "MoldB"}, "0", 0, ""},
        {"die open below 0",
         CYCEVT_DIE_OPEN,
         {"MoldA", "MoldB"},
         "-0.5",
         0,
         "Die-Open Time must be greater than zero."},
        {"die open empty",
         CYCEVT_DIE_OPEN,
         {"MoldA", "MoldB"},
         "2",
         -1,
         "Moving-Die must exist at least one."},
        {"remove at 0", CYCEVT_REMOVE, {"Casting", "Insert", "Attach", "Runner"}, "0", 3, ""},
        {"remove below 0",
         CYCEVT_REMOVE,
         {"Casting", "Insert", "Attach", "Runner"},
         "-2",
         0,
         "Ejection Time must be greater than zero."},
        {"die close at 0",
         CYCEVT_DIE_CLOSE,
         {"MoldA", "MoldB", "Insert", "Attach"},
         "0",
         0,
         "Die-Close Time must be greater than zero."},
        {"die close empty",
         CYCEVT_DIE_CLOSE,
         {"MoldA", "MoldB", "Insert", "Attach"},
         "4",
         -1,
         "Moving-Die must exist at least one."},
        {"die close", CYCEVT_DIE_CLOSE, {"MoldA", "MoldB", "Insert", "Attach"}, "4", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, an entity targeted in one case would be missing from the rows of the next
        // case of the same kind. The next id is set after the removal, and to 7 rather than 0, so
        // that an event left with a default id would be noticed.
        Cycle().removeAllEvents();
        Cycle().nextEventId = 7;
        recorder_.records.clear();
        QStringList rows;
        OnModal([&](tn::ui::Dialog& d) {
            // The reference cast throws when another dialog was opened, so a wrong mapping from
            // kind to dialog fails the test here.
            auto& dlg = dynamic_cast<CCycEvtEntityDlg&>(d);
            rows = Rows(dlg.list());
            d.SetDlgItemText(dlg.timeId(), c.time);
            if (c.check >= 0) CheckRow(dlg.list(), c.check, true);
            Click(d, tn::ui::IDOK);
        });
        // The callback runs inside this call, so rows is filled by the time it returns.
        const int result = AddCycleEvent(c.kind);
        EXPECT_EQ(rows, c.rows);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(Messages(), QStringList{c.message});
            // The refusal leaves the dialog open and OnModal answers for it. The model must be
            // untouched, including its next id: a refused OK may not use up 7.
            EXPECT_EQ(result, tn::ui::IDCANCEL);
            EXPECT_TRUE(Cycle().events.empty());
            EXPECT_EQ(Cycle().nextEventId, 7);
            continue;
        }
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
        EXPECT_EQ(result, tn::ui::IDOK);
        ASSERT_EQ(Cycle().events.size(), 1u);
        const CCycEvt& e = *Cycle().events[0];
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.id, 7);
        EXPECT_EQ(Cycle().nextEventId, 8);
        EXPECT_FLOAT_EQ(e.time, QString(c.time).toFloat());
        EXPECT_EQ(e.duration, 0.0f);
        EXPECT_EQ(e.entityPool, Prep().simEntityPool.get());
        // Follows the target number back to a name. In "remove at 0" row 3 is checked, the event
        // stores 7, and the pool finds "Runner" for it, which is also the name in row 3.
        ASSERT_EQ(e.targets.size(), 1u);
        EXPECT_EQ(QString::fromStdString(Prep().simEntityPool->findByNumber(e.targets[0])->name),
                  c.rows[c.check]);
    }
}

// A mould that one Die Open event opens is not offered to a second one; the first event's own
// dialog lists it checked. Die Open presets the force control from the model and writes it
// back on OK only; the percentage follows the check box.
TEST_F(CycleEventDialogTest, DieOpenSharesMouldsAndSolidControl) {
    CCycEvt* first = AddEvent(CYCEVT_DIE_OPEN, 10, {kMoldA});
    // Both values differ from the dialog's own defaults of 0 and 95, so seeing them in the dialog
    // proves that they were copied from the model.
    Cycle().solidControl = {1, 80.0f};
    QStringList rows;
    // Nothing is pressed, so this run only records the rows and ends as a cancel.
    OnModal([&](tn::ui::Dialog& d) { rows = Rows(dynamic_cast<CCycEvtEntityDlg&>(d).list()); });
    EXPECT_EQ(AddCycleEvent(CYCEVT_DIE_OPEN), tn::ui::IDCANCEL);
    EXPECT_EQ(rows, QStringList{"MoldB"});
    EXPECT_EQ(Cycle().events.size(), 1u);

    OnModal([&](tn::ui::Dialog& d) {
        rows = Rows(dynamic_cast<CCycEvtEntityDlg&>(d).list());
        EXPECT_EQ(d.GetDlgItemText(CCycEvtDieOpenDlg::IDC_TIME), "10");
        EXPECT_EQ(d.IsDlgButtonChecked(CCycEvtDieOpenDlg::IDC_FORCE), 1);
        EXPECT_EQ(d.GetDlgItemText(CCycEvtDieOpenDlg::IDC_PERCENT), "80");
        EXPECT_TRUE(d.GetDlgItem(CCycEvtDieOpenDlg::IDC_PERCENT)->isEnabled());
        // Setting the state does not tell the dialog; the click after it makes the dialog disable
        // the percentage edit.
        d.CheckDlgButton(CCycEvtDieOpenDlg::IDC_FORCE, 0);
        Click(d, CCycEvtDieOpenDlg::IDC_FORCE);
        EXPECT_FALSE(d.GetDlgItem(CCycEvtDieOpenDlg::IDC_PERCENT)->isEnabled());
        d.SetDlgItemText(CCycEvtDieOpenDlg::IDC_PERCENT, "70");
        Click(d, tn::ui::IDCANCEL);
    });
    EXPECT_EQ(EditCycleEvent(first), tn::ui::IDCANCEL);
    EXPECT_EQ(rows, (QStringList{"MoldA*", "MoldB"}));
    // The dialog was left with the box cleared and 70 typed, yet the model keeps 1 and 80 because
    // the copy back happens after OK alone.
    EXPECT_EQ(Cycle().solidControl, (tagSOLID_CONTROL{1, 80.0f}));

    OnModal([&](tn::ui::Dialog& d) {
        d.CheckDlgButton(CCycEvtDieOpenDlg::IDC_FORCE, 0);
        d.SetDlgItemText(CCycEvtDieOpenDlg::IDC_PERCENT, "70");
        d.SetDlgItemText(CCycEvtDieOpenDlg::IDC_TIME, "12");
        // The "all" box works like the others, state first and click second, and checks both rows,
        // so MoldB joins the targets.
        d.CheckDlgButton(CCycEvtEntityDlg::IDC_ALL, 1);
        Click(d, CCycEvtEntityDlg::IDC_ALL);
        Click(d, tn::ui::IDOK);
    });
    EXPECT_EQ(EditCycleEvent(first), tn::ui::IDOK);
    // The percentage is written back even with the force control off: 1 and 80 become 0 and 70.
    EXPECT_EQ(Cycle().solidControl, (tagSOLID_CONTROL{0, 70.0f}));
    EXPECT_EQ(first->targets, (std::vector<int32_t>{kMoldA, kMoldB}));
    EXPECT_FLOAT_EQ(first->time, 12);
    EXPECT_EQ(Cycle().events.size(), 1u);
}

// Kinds without a dialog, no event and no project show nothing and answer 2; cancelling a
// new event's dialog adds nothing and takes no id.
TEST_F(CycleEventDialogTest, NothingToEditAnswersCancel) {
    int* runs = OnModal([](tn::ui::Dialog&) {});
    EXPECT_EQ(EditCycleEvent(nullptr), 2);
    EXPECT_EQ(AddCycleEvent(CYCEVT_NONE), 2);
    EXPECT_EQ(AddCycleEvent(CYCEVT_COOLING), 2);
    EXPECT_EQ(AddCycleEvent(42), 2);
    // This event is a local that was never added to the model; its kind has no dialog, so the call
    // must answer before showing anything.
    CCycEvt cooling(CYCEVT_COOLING, 1, 2);
    EXPECT_EQ(EditCycleEvent(&cooling), 2);
    EXPECT_EQ(*runs, 0);
    // One run for each kind that has a dialog, none of them answered, so each ends as a cancel and
    // the counter reaches 7.
    for (int kind : {1, 2, 3, 4, 6, 7, 8})
        EXPECT_EQ(AddCycleEvent(kind), 2) << kind;
    EXPECT_EQ(*runs, 7);
    EXPECT_TRUE(Cycle().events.empty());
    EXPECT_EQ(Cycle().nextEventId, 0);
    // Lead Time does have a dialog, so the answer 2 and the unchanged run count can only come from
    // the absent project.
    ModelessDialogHooks().activeProject = [] { return nullptr; };
    EXPECT_EQ(AddCycleEvent(CYCEVT_LEAD_TIME), 2);
    EXPECT_EQ(*runs, 7);
}

// Unchecking an entity in a Remove dialog takes it out of the targets only: its reset choice
// stays.
TEST_F(CycleEventDialogTest, RemoveKeepsResetTargets) {
    CCycEvt* remove = AddEvent(CYCEVT_REMOVE, 5, {kCasting, kInsert});
    remove->resetTempTargets = {kInsert};
    OnModal([&](tn::ui::Dialog& d) {
        auto* list = dynamic_cast<CCycEvtEntityDlg&>(d).list();
        EXPECT_EQ(Rows(list), (QStringList{"Casting*", "Insert*", "Attach", "Runner"}));
        // Row 1 is Insert. The targets go from 1 and 4 to 1 alone, while the reset list still
        // holds 4.
        CheckRow(list, 1, false);
        Click(d, tn::ui::IDOK);
    });
    EXPECT_EQ(EditCycleEvent(remove), tn::ui::IDOK);
    EXPECT_EQ(remove->targets, std::vector<int32_t>{kCasting});
    EXPECT_EQ(remove->resetTempTargets, std::vector<int32_t>{kInsert});
}

// "Reset Temperature" lists every Remove event's targets in turn (an entity removed twice
// twice); a chosen entity goes to each Remove event that removes it, but only when the Die
// Close dialog ends with OK: Cancel leaves every reset list as it was.
TEST_F(CycleEventDialogTest, ResetTemperatureCommittedOnOkOnly) {
    CCycEvt* r1 = AddEvent(CYCEVT_REMOVE, 5, {kCasting, kInsert});
    CCycEvt* r2 = AddEvent(CYCEVT_REMOVE, 6, {kInsert, kAttach});
    r2->resetTempTargets = {kAttach};
    CCycEvt* close = AddEvent(CYCEVT_DIE_CLOSE, 8, {kMoldA});
    // Cancel has to come first. The second pass expects the same opening rows as the first, which
    // also shows that the cancelled choice was dropped; after an OK the picker would open with
    // Insert already checked.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // The dialog is built directly and not run through the hook, so the hook handles just the
        // picker that the button opens.
        CCycEvtDieCloseDlg dlg(Prep(), close);
        dlg.Create();
        QStringList rows;
        OnModal([&](tn::ui::Dialog& d) {
            auto& picker = dynamic_cast<CResetTempDlg&>(d);
            rows = Rows(picker.list());
            CheckRow(picker.list(), 1, true);  // the first Insert row
            CheckRow(picker.list(), 3, false); // Attach
            Click(d, tn::ui::IDOK);
        });
        Click(dlg, CCycEvtDieCloseDlg::IDC_RESET_TEMP);
        EXPECT_EQ(rows, (QStringList{"Casting", "Insert", "Insert", "Attach*"}));
        // The picker has ended with OK, but the choice is still held by the Die Close dialog, so
        // both events read as before.
        EXPECT_EQ(r1->resetTempTargets, std::vector<int32_t>{});
        EXPECT_EQ(r2->resetTempTargets, std::vector<int32_t>{kAttach});
        // A second look shows the choice awaiting OK.
        OnModal([&](tn::ui::Dialog& d) { rows = Rows(dynamic_cast<CResetTempDlg&>(d).list()); });
        Click(dlg, CCycEvtDieCloseDlg::IDC_RESET_TEMP);
        // Only the first Insert row was checked, yet both show a check now: the choice belongs to
        // the entity, not to the row.
        EXPECT_EQ(rows, (QStringList{"Casting", "Insert*", "Insert*", "Attach"}));
        Click(dlg, ok ? tn::ui::IDOK : tn::ui::IDCANCEL);
        EXPECT_FALSE(dlg.isVisible());
    }
    // Insert is a target of both Remove events, so each gets 4. Attach was cleared and leaves the
    // second event's list.
    EXPECT_EQ(r1->resetTempTargets, std::vector<int32_t>{kInsert});
    EXPECT_EQ(r2->resetTempTargets, std::vector<int32_t>{kInsert});
}

// The spray dialog: the model choice swaps medium and flux for the coefficient, hidden values
// are written as they were, any medium becomes water, Browse Surface follows "Auto" and its
// choice is kept only after OK; negative times, flux and coefficient are refused.
TEST_F(CycleEventDialogTest, SprayDialog) {
    // The medium starts as 195, not the dialog's water id 26, so the rewrite at OK can be seen in
    // the stored record.
    auto spray = std::make_unique<CCycEvt>(CYCEVT_SPRAY, 12, 3, tagSPRAY_DATA{195, 30, 2e-5f});
    spray->sprayHtc = 5000;
    spray->controlType = 0;
    spray->sprayGlobal = 0;
    // The first argument is the primary entity and the second the one it touches: the picker shows
    // Casting checked when MoldA is selected.
    spray->targets = {PackEntityPair(kMoldA, kCasting)};
    CCycEvt* e = spray.get();
    Cycle().events.push_back(std::move(spray));
    // These two contacts give MoldA two neighbours, Casting, which is already a target, and MoldB,
    // which the picker step adds.
    AddContact(kCasting, kMoldA);
    AddContact(kMoldA, kMoldB);

    CCycEvtSprayDlg dlg(Prep(), e);
    dlg.Create();
    auto visible = [&](int id) { return dlg.GetDlgItem(id)->isVisible(); };
    EXPECT_EQ(dlg.GetDlgItemText(CCycEvtSprayDlg::IDC_MEDIUM), "Water");
    EXPECT_FALSE(dlg.GetDlgItem(CCycEvtSprayDlg::IDC_MEDIUM)->isEnabled());
    EXPECT_TRUE(visible(CCycEvtSprayDlg::IDC_FLUX));
    EXPECT_FALSE(visible(CCycEvtSprayDlg::IDC_HTC));
    EXPECT_EQ(dlg.GetDlgItemText(CCycEvtSprayDlg::IDC_FLUX_UNIT), "m^3/s");
    EXPECT_TRUE(dlg.GetDlgItem(CCycEvtSprayDlg::IDC_BROWSE)->isEnabled());
    auto* model = dlg.GetDlgItemAs<QComboBox>(CCycEvtSprayDlg::IDC_MODEL);
    // The selection notification is sent by hand, so the swap of rows does not depend on whether a
    // change made in code raises it.
    model->setCurrentIndex(1);
    dlg.SendNotify(CCycEvtSprayDlg::IDC_MODEL, tn::ui::Notify::SelChange);
    EXPECT_FALSE(visible(CCycEvtSprayDlg::IDC_FLUX));
    EXPECT_FALSE(visible(CCycEvtSprayDlg::IDC_MEDIUM));
    EXPECT_TRUE(visible(CCycEvtSprayDlg::IDC_HTC));
    EXPECT_TRUE(visible(CCycEvtSprayDlg::IDC_TEMPERATURE));

    // The picker: cancelled first (nothing kept), then the second surface added.
    for (bool ok : {false, true}) {
        OnModal([&](tn::ui::Dialog& d) {
            auto& picker = dynamic_cast<CSurfaceBrowseDlg&>(d);
            picker.primary()->SetItemState(1, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED); // MoldA
            // Checked in both passes. In the second, MoldB must be unchecked again, so the check
            // made before the cancel was not kept.
            EXPECT_EQ(Rows(picker.secondary()), (QStringList{"Casting*", "MoldB"}));
            CheckRow(picker.secondary(), 1, true);
            Click(d, ok ? tn::ui::IDOK : tn::ui::IDCANCEL);
        });
        Click(dlg, CCycEvtSprayDlg::IDC_BROWSE);
    }
    dlg.CheckDlgButton(CCycEvtSprayDlg::IDC_AUTO, 1);
    Click(dlg, CCycEvtSprayDlg::IDC_AUTO);
    EXPECT_FALSE(dlg.GetDlgItem(CCycEvtSprayDlg::IDC_BROWSE)->isEnabled());

    struct Refusal {
        int id;
        const char* text;
        QString message;
    };
    // Flux is not among these because the coefficient model is active and its edit is hidden; the
    // flux refusal is covered with the new events below.
    const Refusal refusals[] = {
        {CCycEvtSprayDlg::IDC_START, "-1", kCycSprayStartPositive},
        {CCycEvtSprayDlg::IDC_DURATION, "-3", kCycSprayTimePositive},
        {CCycEvtSprayDlg::IDC_HTC, "-5", kCycSprayHtcPositive},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.text);
        // The old text is put back after each refusal, so the next round has one bad field and one
        // message.
        const QString before = dlg.GetDlgItemText(r.id);
        dlg.SetDlgItemText(r.id, r.text);
        recorder_.records.clear();
        Click(dlg, tn::ui::IDOK);
        EXPECT_EQ(Messages(), QStringList{r.message});
        EXPECT_TRUE(dlg.isVisible());
        dlg.SetDlgItemText(r.id, before);
    }
    // Three refused OKs have passed, and the event still has its first start time: nothing is
    // written before all checks succeed.
    EXPECT_FLOAT_EQ(e->time, 12);
    dlg.SetDlgItemText(CCycEvtSprayDlg::IDC_HTC, "0");
    recorder_.records.clear();
    Click(dlg, tn::ui::IDOK);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(e->controlType, 1);
    EXPECT_EQ(e->sprayGlobal, 1);
    EXPECT_EQ(e->sprayHtc, 0.0f);
    // Temperature 30 and flux 2e-5 survive although the flux edit was hidden at OK; only the
    // medium changes, from 195 to 26.
    EXPECT_EQ(*e->spray, (tagSPRAY_DATA{26, 30, 2e-5f}));
    // The surface list is written even with "Auto" on. The picker's new pair follows the one that
    // was there.
    EXPECT_EQ(e->targets,
              (std::vector<int32_t>{PackEntityPair(kMoldA, kCasting), PackEntityPair(kMoldA, kMoldB)}));
    EXPECT_EQ(Cycle().events.size(), 1u);
}

// A new spray, blowing and lead time event: each made with its record and the next id; the
// blowing refusals in their order, 0 accepted; the Lead Time made unset, then placed by the sort.
TEST_F(CycleEventDialogTest, NewTimedEvents) {
    // Takes id 0, so the new events get 1, 2 and 3. Its time of 20 puts it behind the spray and
    // blowing events once they are sorted.
    AddEvent(CYCEVT_DIE_CLOSE, 20, {kMoldA});
    // A refused OK leaves the dialog open, so the correction and the second OK happen within the
    // same run.
    OnModal([](tn::ui::Dialog& d) {
        d.SetDlgItemText(CCycEvtSprayDlg::IDC_START, "4");
        d.SetDlgItemText(CCycEvtSprayDlg::IDC_DURATION, "2");
        d.SetDlgItemText(CCycEvtSprayDlg::IDC_FLUX, "-1");
        Click(d, tn::ui::IDOK); // refused
        d.SetDlgItemText(CCycEvtSprayDlg::IDC_FLUX, "0.001");
        d.SetDlgItemText(CCycEvtSprayDlg::IDC_TEMPERATURE, "25");
        Click(d, tn::ui::IDOK);
    });
    EXPECT_EQ(AddCycleEvent(CYCEVT_SPRAY), tn::ui::IDOK);
    EXPECT_EQ(Messages(), QStringList{kCycSprayFluxPositive});
    ASSERT_EQ(Cycle().events.size(), 2u);
    // The spray event was appended after Die Close, but its time 4 sorts it ahead of 20.
    const CCycEvt& spray = *Cycle().events[0];
    EXPECT_EQ(spray.kind, CYCEVT_SPRAY);
    EXPECT_EQ(spray.id, 1);
    EXPECT_EQ(*spray.spray, (tagSPRAY_DATA{26, 25, 0.001f}));
    EXPECT_EQ(spray.controlType, 0);
    EXPECT_EQ(spray.sprayGlobal, 0);
    // An empty surface list is accepted here, unlike an empty choice in the entity dialogs.
    EXPECT_TRUE(spray.targets.empty());

    struct Case {
        const char *start, *duration, *htc;
        QString message;
    };
    // Each row repairs the field that the previous row was refused for. With all three at -1 only
    // the start is reported, then the duration, then the coefficient, so the checks stop at the
    // first failure.
    const Case cases[] = {
        {"-1", "-1", "-1", "Blowing Start Time must be greater than zero."},
        {"0", "-1", "-1", "Blowing Time must be greater than zero."},
        {"0", "0", "-1", "Heat Transfer Coeff. of Air-Others must be greater than zero."},
        {"0", "0", "0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start + std::string(c.duration) + c.htc);
        recorder_.records.clear();
        OnModal([&](tn::ui::Dialog& d) {
            EXPECT_EQ(d.GetDlgItemText(CCycEvtBlowDlg::IDC_HTC_UNIT), "W/m^2*K");
            d.SetDlgItemText(CCycEvtBlowDlg::IDC_START, c.start);
            d.SetDlgItemText(CCycEvtBlowDlg::IDC_DURATION, c.duration);
            d.SetDlgItemText(CCycEvtBlowDlg::IDC_HTC, c.htc);
            d.SetDlgItemText(CCycEvtBlowDlg::IDC_TEMPERATURE, "40");
            Click(d, tn::ui::IDOK);
        });
        EXPECT_EQ(AddCycleEvent(CYCEVT_AIR_BLOW), c.message.isEmpty() ? tn::ui::IDOK : tn::ui::IDCANCEL);
        EXPECT_EQ(Messages(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    }
    // Four blowing runs added one event, the last. At time 0 it sorts ahead of the spray at 4.
    ASSERT_EQ(Cycle().events.size(), 3u);
    const CCycEvt& blow = *Cycle().events[0];
    EXPECT_EQ(blow.kind, CYCEVT_AIR_BLOW);
    EXPECT_EQ(*blow.blow, (tagBLOW_DATA{0, 0, 40, 0}));

    recorder_.records.clear();
    OnModal([](tn::ui::Dialog& d) {
        d.SetDlgItemText(CCycEvtLeadTimeDlg::IDC_DURATION, "-1");
        Click(d, tn::ui::IDOK);
        d.SetDlgItemText(CCycEvtLeadTimeDlg::IDC_DURATION, "5");
        Click(d, tn::ui::IDOK);
    });
    EXPECT_EQ(AddCycleEvent(CYCEVT_LEAD_TIME), tn::ui::IDOK);
    EXPECT_EQ(Messages(), QStringList{"Lead Time must be greater than zero."});
    ASSERT_EQ(Cycle().events.size(), 4u);
    const CCycEvt& lead = *Cycle().events.back();
    EXPECT_EQ(lead.kind, CYCEVT_LEAD_TIME);
    EXPECT_EQ(lead.duration, 5.0f);
    EXPECT_FLOAT_EQ(lead.time, 20); // the end of the Die Close event before it
    // Ids 0 to 3 went to Die Close, spray, blowing and lead time; the refused runs took none.
    EXPECT_EQ(Cycle().nextEventId, 4);
    OnModal([](tn::ui::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(CCycEvtLeadTimeDlg::IDC_DURATION), "5");
        d.SetDlgItemText(CCycEvtLeadTimeDlg::IDC_DURATION, "0");
        Click(d, tn::ui::IDOK);
    });
    // Edits the stored event itself, so the duration becomes 0 in place and no further event
    // appears.
    EXPECT_EQ(EditCycleEvent(Cycle().events.back().get()), tn::ui::IDOK);
    EXPECT_EQ(Cycle().events.back()->duration, 0.0f);
}

// An existing blowing event in English units: the air temperature shown in Fahrenheit and
// stored back in Celsius; the event changed in place, no id taken.
TEST_F(CycleEventDialogTest, BlowDialogEditsInUserUnits) {
    // Switched before the dialog opens, so its edits are filled in English units while the event
    // keeps its own.
    unit_.setUnitSystem(CUnit::SYSTEM_ENGLISH);
    // Pushed without taking an id, so the next id is still 0 at the end. The air temperature 30
    // shows as 30 x 1.8 + 32 = 86, and the typed 212 is stored as (212 - 32) / 1.8 = 100.
    auto blow = std::make_unique<CCycEvt>(CYCEVT_AIR_BLOW, 3, 4, tagBLOW_DATA{2, 10, 30, 7});
    CCycEvt* e = blow.get();
    Cycle().events.push_back(std::move(blow));
    OnModal([](tn::ui::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(CCycEvtBlowDlg::IDC_TEMPERATURE).toDouble(), 86.0);
        EXPECT_EQ(d.GetDlgItemText(CCycEvtBlowDlg::IDC_START), "3");
        d.SetDlgItemText(CCycEvtBlowDlg::IDC_TEMPERATURE, "212");
        d.SetDlgItemText(CCycEvtBlowDlg::IDC_DURATION, "6");
        Click(d, tn::ui::IDOK);
    });
    EXPECT_EQ(EditCycleEvent(e), tn::ui::IDOK);
    EXPECT_FLOAT_EQ(e->blow->temperature, 100);
    // The coefficient was not edited and must come back unchanged from its trip through the user's
    // units. The type has to survive the edit as well.
    EXPECT_FLOAT_EQ(e->blow->htc, 10);
    EXPECT_EQ(e->blow->type, 2);
    EXPECT_EQ(e->duration, 6.0f);
    EXPECT_EQ(Cycle().nextEventId, 0);
    EXPECT_EQ(Cycle().events.size(), 1u);
}

// The reset-temperature picker on its own: a candidate that is a target opens checked;
// clearing it and OK takes it out; candidates without an entity are not listed.
TEST_F(CycleEventDialogTest, ResetTempPicker) {
    CResetTempDlg dlg(Prep().simEntityPool.get());
    // No entity has number 99, so Insert moves up to row 1. The targets are given in the opposite
    // order to show that the rows follow the candidates.
    dlg.candidateIds = {kCasting, 99, kInsert};
    dlg.targetIds = {kInsert, kCasting};
    dlg.Create();
    EXPECT_EQ(Rows(dlg.list()), (QStringList{"Casting*", "Insert*"}));
    EXPECT_EQ(dlg.list()->GetItemText(0, 1), "CAST(CAVITY)");
    EXPECT_EQ(dlg.list()->GetItemText(1, 1), "INSERTED");
    CheckRow(dlg.list(), 0, false);
    Click(dlg, tn::ui::IDOK);
    EXPECT_EQ(dlg.result(), tn::ui::IDOK);
    EXPECT_EQ(dlg.targetIds, std::vector<int32_t>{kInsert});
}

// The surface picker: CAST-CAST and channel contacts and the air never appear; a surface is
// packed other x 65536 + primary, so one contact seen from its two sides gives two surfaces;
// checks made for one primary entity survive showing another.
TEST_F(CycleEventDialogTest, SurfacePicker) {
    // Casting stands first in some contacts and second in the one with Insert; the picker must
    // find its neighbours on either side.
    AddContact(kCasting, kMoldA);
    AddContact(kCasting, kRunner);
    AddContact(kMoldA, kCool);
    AddContact(0, kMoldA);
    AddContact(kInsert, kCasting);
    CSurfaceBrowseDlg dlg(Prep().simEntityPool.get(), Prep().contactPool.get());
    // Insert seen with Casting as primary: 4 x 65536 + 1 = 262145.
    dlg.surfacePairs = {kInsert * 65536 + kCasting};
    dlg.Create();
    // MoldB, Attach and Runner are listed although no contact here gives them a surface to offer;
    // only the channel is left out.
    EXPECT_EQ(Rows(dlg.primary()), (QStringList{"Casting", "MoldA", "MoldB", "Insert", "Attach", "Runner"}));
    EXPECT_EQ(dlg.primary()->GetSelectedRow(), 0);
    EXPECT_EQ(Rows(dlg.secondary()), (QStringList{"MoldA", "Insert*"}));
    EXPECT_EQ(dlg.secondary()->GetItemText(0, 1), "MOLD");
    CheckRow(dlg.secondary(), 0, true);
    // The list changes as soon as a row is checked, before OK, and the new pair goes to the end: 2
    // x 65536 + 1 = 131073.
    EXPECT_EQ(dlg.surfacePairs,
              (std::vector<int32_t>{kInsert * 65536 + kCasting, kMoldA * 65536 + kCasting}));
    dlg.primary()->SetItemState(1, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
    EXPECT_EQ(Rows(dlg.secondary()), QStringList{"Casting"});
    // The same contact from MoldA's side packs to 1 x 65536 + 2 = 65538, a separate entry beside
    // 131073.
    CheckRow(dlg.secondary(), 0, true);
    dlg.primary()->SetItemState(0, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
    EXPECT_EQ(Rows(dlg.secondary()), (QStringList{"MoldA*", "Insert*"}));
    // Removes 262145 alone; the pair made while MoldA was selected, not on show now, must stay.
    CheckRow(dlg.secondary(), 1, false);
    EXPECT_EQ(dlg.surfacePairs, (std::vector<int32_t>{kMoldA * 65536 + kCasting, kCasting * 65536 + kMoldA}));
    Click(dlg, tn::ui::IDOK);
    EXPECT_EQ(dlg.result(), tn::ui::IDOK);
}

// The spray dialog drawn offscreen in both models: only the swapped rows and the model list
// change, the medium list and flux edit show something in the media model and plain
// background in the HTC model, and the coefficient edit the reverse.
TEST_F(CycleEventDialogTest, SprayPictureFollowsTheModel) {
    CCycEvtSprayDlg dlg(Prep(), nullptr);
    dlg.Create();
    // grab renders the widget into a pixmap, so the two pictures can be compared pixel by pixel.
    const QImage media = dlg.grab().toImage();
    auto* model = dlg.GetDlgItemAs<QComboBox>(CCycEvtSprayDlg::IDC_MODEL);
    model->setCurrentIndex(1);
    dlg.SendNotify(CCycEvtSprayDlg::IDC_MODEL, tn::ui::Notify::SelChange);
    const QImage htc = dlg.grab().toImage();
    ASSERT_EQ(media.size(), htc.size());
    // A control's geometry is relative to its parent and is used directly as picture coordinates,
    // so these controls must be direct children of the dialog and the picture unscaled.
    auto rect = [&](int id) { return dlg.GetDlgItem(id)->geometry(); };
    // Taken near the top left corner, where no control may lie, or the plain checks would compare
    // with the wrong colour.
    const QRgb background = media.pixel(1, 1);
    auto plain = [&](const QImage& picture, const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (picture.pixel(x, y) != background) return false;
        return true;
    };
    // The flux and coefficient rows share one spot; the medium row is empty in the HTC model.
    for (int id : {int(CCycEvtSprayDlg::IDC_MEDIUM), int(CCycEvtSprayDlg::IDC_MEDIUM_LABEL),
                   int(CCycEvtSprayDlg::IDC_FLUX)})
        EXPECT_FALSE(plain(media, rect(id))) << id;
    EXPECT_TRUE(plain(htc, rect(CCycEvtSprayDlg::IDC_MEDIUM_LABEL)));
    EXPECT_TRUE(plain(htc, rect(CCycEvtSprayDlg::IDC_MEDIUM)));
    EXPECT_FALSE(plain(htc, rect(CCycEvtSprayDlg::IDC_HTC)));
    EXPECT_FALSE(plain(htc, rect(CCycEvtSprayDlg::IDC_HTC_LABEL)));
    // Each rectangle grows by 2 pixels on every side, for drawing just outside a control's bounds.
    // The model list is included because its shown text changes too.
    QRegion changing;
    for (int id : {int(CCycEvtSprayDlg::IDC_MODEL), int(CCycEvtSprayDlg::IDC_MEDIUM),
                   int(CCycEvtSprayDlg::IDC_MEDIUM_LABEL), int(CCycEvtSprayDlg::IDC_FLUX),
                   int(CCycEvtSprayDlg::IDC_FLUX_LABEL), int(CCycEvtSprayDlg::IDC_FLUX_UNIT),
                   int(CCycEvtSprayDlg::IDC_HTC), int(CCycEvtSprayDlg::IDC_HTC_LABEL),
                   int(CCycEvtSprayDlg::IDC_HTC_UNIT)})
        changing += rect(id).adjusted(-2, -2, 2, 2);
    int changed = 0;
    for (int y = 0; y < media.height(); ++y)
        for (int x = 0; x < media.width(); ++x)
            if (media.pixel(x, y) != htc.pixel(x, y)) {
                ++changed;
                EXPECT_TRUE(changing.contains(QPoint(x, y))) << x << "," << y;
            }
    // Without this, two identical pictures would pass the loop above, since it checks only pixels
    // that differ.
    EXPECT_GT(changed, 0);
}

} // namespace
