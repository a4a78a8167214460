// The entity list, priority, merge and rotate dialogs, driven by control id over a project
// document with a few cube entities.
#include "setup/dialogs/entitydlg.h"
#include "setup/dialogs/entitypriordlg.h"
#include "setup/dialogs/mergeentitydlg.h"
#include "setup/dialogs/rotatedlg.h"
#include "setup/dialogs/testmesh.h"

#include "common/controls/listctrl.h"
#include "platform/ui/document.h"
#include "platform/ui/messagebox.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/entity/entitypool.h"

#include <QLineEdit>
#include <QTabBar>

#include <gtest/gtest.h>

namespace tn::setup {
namespace {

using tn::ui::IDCANCEL;
using tn::ui::IDOK;

// One entity to create. The specs in these tests use -1 as the part of anything that is not a
// CAST.
struct Spec {
    const char* name;
    int type;
    int part;
};

// The document, its window-side shell and the message recorder live as long as one test, so tests
// that loop over cases reset them by hand between the cases.
class EntityListDialogs : public testing::Test {
protected:
    // Four entities: two CAST, a MOLD and an untyped one, in pool order after the sort.
    void SetUp() override {
        // The untyped entity is listed last here but sorts first, so the rows become "Loose",
        // "Cavity", "Runner", "Sand". Row numbers in the tests below count in that order.
        Make({{"Cavity", ENTITY_CAST, PART_CAVITY},
              {"Runner", ENTITY_CAST, PART_RUNNER},
              {"Sand", ENTITY_MOLD, -1},
              {"Loose", ENTITY_NOTYPE, -1}});
    }

    // Replaces the whole document, so pointers to entities or to the pool from an earlier call are
    // no longer valid.
    void Make(std::initializer_list<Spec> specs) {
        doc_ = std::make_unique<CTQGeomDoc>(&services_);
        for (const Spec& s : specs) {
            CEntity* e = pool().createEntity(s.name, testmesh::Cube(5));
            e->type = s.type;
            e->part = s.part;
        }
        // Has to follow the loop, because the order depends on the types, which are set only after
        // each entity is created.
        pool().sortAndRenumber();
    }
    CGeomEntityPool& pool() { return doc_->entityPool(); }
    // The document pointer is read when the closure is called, not when it is made, so a dialog
    // gets whichever document is current then. The last member counts the requests to recentre the
    // views.
    EntityProjectAccess access() {
        return [this] { return EntityProject{doc_.get(), &shell_, [this] { ++recentred_; }}; };
    }
    // Puts the model in the meshed state in which the list dialog refuses deletions. The mesh is
    // built on the address of the current pool.
    void Mesh() { doc_->model.mesh = std::make_unique<COrthoMesh>(&pool()); }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& e : pool().entities)
            out.push_back(e->name);
        return out;
    }
    std::vector<QString> messages() {
        std::vector<QString> out;
        for (const auto& r : recorder_.records)
            out.push_back(r.text);
        return out;
    }
    static std::vector<QString> column(tn::ui::ListCtrl* l, int c) {
        std::vector<QString> out;
        for (int r = 0; r < l->GetItemCount(); ++r)
            out.push_back(l->GetItemText(r, c));
        return out;
    }
    // Passes the same bits as state and as mask, so selection and focus are both switched on and
    // other state bits are left alone.
    static void select(tn::ui::ListCtrl* l, int row) {
        l->SetItemState(row, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED,
                        tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
    }
    // Sends only the click notification. A check box does not change its state through this, so
    // tests set the box before they call it.
    static void click(tn::ui::Dialog& d, int id) { d.SendNotify(id, tn::ui::Notify::Clicked); }

    // Declared before doc_, which is constructed with its address, so that it is destroyed after
    // the document.
    DocServices services_;
    std::unique_ptr<CTQGeomDoc> doc_;
    tn::ui::CDocument shell_;
    int recentred_ = 0;
    tn::ui::MessageRecorder recorder_;
    // Declared after recorder_, whose address it takes, so that the service goes away before the
    // recorder does.
    tn::ui::ScopedMessageService service_{&recorder_};
};

// ---- entity list ---------------------------------------------------------------------------

QTabBar* GetTab(tn::ui::Dialog& d) {
    return d.GetDlgItemAs<QTabBar>(IDC_ENTITY_LIST_TAB);
}

TEST_F(EntityListDialogs, ListShowsEveryEntityInPoolOrder) {
    CEntityDlg dlg(access());
    dlg.Create();
    tn::ui::ListCtrl* l = dlg.list();
    ASSERT_EQ(l->GetColumnCount(), 5);
    const char* headers[5] = {"No", "Name", "Type1", "Type2", "ID"};
    const int widths[5] = {30, 85, 90, 75, 75};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(l->headerItem()->text(c), headers[c]);
        EXPECT_EQ(l->GetColumnWidth(c), widths[c]);
    }
    EXPECT_EQ(GetTab(dlg)->tabText(0), "Entity");
    ASSERT_EQ(l->GetItemCount(), 4);
    for (int r = 0; r < 4; ++r) {
        // Row r has to show entity r of the pool, numbered from 1 in the first column.
        const CEntity& e = *pool().entities[size_t(r)];
        EXPECT_EQ(l->GetItemText(r, 0), QString::number(r + 1));
        EXPECT_EQ(l->GetItemText(r, 1).toStdString(), e.name);
        EXPECT_EQ(l->GetItemText(r, 4), QString::number(e.id));
    }
    // Type and part texts: CAST rows name their part, the others "NONE".
    EXPECT_EQ(column(l, 2), (std::vector<QString>{"NOTYPE", "CAST", "CAST", "MOLD"}));
    EXPECT_EQ(column(l, 3), (std::vector<QString>{"NONE", "CAVITY", "RUNNER", "NONE"}));
    EXPECT_FALSE(dlg.GetDlgItem(IDC_ENTITY_LIST_CLONE)->isVisible());
}

TEST_F(EntityListDialogs, DeleteAsksAndRefusesOnAMeshedModel) {
    struct Case {
        const char* what;
        bool meshed;
        int answer;
        bool removed;
        bool asked;
    } cases[] = {
        {"confirmed", false, IDOK, true, true},
        {"cancelled", false, IDCANCEL, false, true},
        {"meshed model", true, IDOK, false, false},
    };
    for (const Case& c : cases) {
        // The fixture has already run this once; running it again gives each case its four
        // entities back after the previous case deleted one.
        SetUp();
        recorder_.records.clear();
        recentred_ = 0;
        shell_.SetModifiedFlag(false);
        if (c.meshed) Mesh();
        CEntityDlg dlg(access());
        dlg.Create();
        // Row 0 is the untyped "Loose", which sorts before the CAST entities.
        select(dlg.list(), 1); // "Cavity"
        // An answer is scripted only where a question is expected; the meshed model gets a notice
        // instead.
        if (c.asked) recorder_.Script({c.answer});
        click(dlg, IDC_ENTITY_LIST_DELETE);
        const std::vector<std::string> left = names();
        EXPECT_EQ(std::find(left.begin(), left.end(), "Cavity") == left.end(), c.removed) << c.what;
        EXPECT_EQ(dlg.list()->GetItemCount(), int(left.size())) << c.what;
        EXPECT_EQ(shell_.IsModified(), c.removed) << c.what;
        EXPECT_EQ(recentred_, c.removed ? 1 : 0) << c.what; // the views look at what is left
        // Each case shows exactly one message: the question, or the notice that stops the deletion
        // before anything is asked.
        ASSERT_EQ(recorder_.records.size(), 1u) << c.what;
        EXPECT_EQ(recorder_.records[0].text,
                  c.asked ? QString("Do you want to delete 'Cavity'") : UndoMeshingFirstText())
            << c.what;
        // Deleting a single entity leaves the dialog open whatever the answer, unlike a confirmed
        // Delete All.
        EXPECT_TRUE(dlg.isVisible()) << c.what;
        // The mesh was built on this document's pool, so it goes before the next SetUp replaces
        // the document.
        doc_->model.mesh.reset();
    }
}

TEST_F(EntityListDialogs, DeletingTheLastEntityLeavesAnEmptyList) {
    Make({{"Only", ENTITY_CAST, PART_CAVITY}});
    CEntityDlg dlg(access());
    dlg.Create();
    select(dlg.list(), 0);
    recorder_.Script({IDOK});
    click(dlg, IDC_ENTITY_LIST_DELETE);
    EXPECT_TRUE(pool().entities.empty());
    EXPECT_EQ(dlg.list()->GetItemCount(), 0);
    // Nothing selected: nothing asked.
    click(dlg, IDC_ENTITY_LIST_DELETE);
    // The one record is the question from the first deletion; the second click has added nothing.
    EXPECT_EQ(recorder_.records.size(), 1u);
}

TEST_F(EntityListDialogs, DeleteAllAsksOnlyWithEntitiesAndNeverOnAMeshedModel) {
    struct Case {
        const char* what;
        bool empty, meshed;
        int answer;
        size_t left;
        const char* message; // null: none
        // True when the dialog closes with IDOK. The same cases also mark the document as modified
        // and recentre the views once, so this one flag drives all three checks.
        bool ended;
    } cases[] = {
        {"confirmed", false, false, IDOK, 0, "Do you really want to delete all entities?", true},
        {"cancelled", false, false, IDCANCEL, 4, "Do you really want to delete all entities?", false},
        {"empty pool", true, false, IDOK, 0, nullptr, false},
        {"meshed model", false, true, IDOK, 4, "Please undo meshing first, before you change the domain.",
         false},
    };
    for (const Case& c : cases) {
        if (c.empty)
            Make({});
        else
            SetUp();
        // The recorder, the counter and the modified flag outlive a case, so they are cleared
        // before the dialog is used.
        recorder_.records.clear();
        recentred_ = 0;
        shell_.SetModifiedFlag(false);
        if (c.meshed) Mesh();
        CEntityDlg dlg(access());
        dlg.SetDocument(&shell_);
        dlg.Create();
        // Only the first two cases ask something; an empty pool stays silent and a meshed model
        // shows its notice.
        if (!c.empty && !c.meshed) recorder_.Script({c.answer});
        click(dlg, IDC_ENTITY_LIST_DELETE_ALL);
        EXPECT_EQ(pool().entities.size(), c.left) << c.what;
        EXPECT_EQ(messages(), c.message ? std::vector<QString>{c.message} : std::vector<QString>{}) << c.what;
        // Both halves are needed: a cancelled question leaves the dialog visible, and a closed one
        // must also report IDOK.
        EXPECT_EQ(!dlg.isVisible() && dlg.result() == IDOK, c.ended) << c.what;
        EXPECT_EQ(shell_.IsModified(), c.ended) << c.what;
        EXPECT_EQ(recentred_, c.ended ? 1 : 0) << c.what;
        doc_->model.mesh.reset();
    }
}

TEST_F(EntityListDialogs, PropertiesRefillAndMarkOnlyAfterOkAndCloseMarksModified) {
    CEntityDlg dlg(access());
    dlg.SetDocument(&shell_);
    int answer = IDCANCEL;
    // Stands in for the property tabs. It renames the entity even when it answers Cancel, so a row
    // that still reads "Cavity" shows that the list was not refilled. `answer` is captured by
    // reference, which lets the test switch it to IDOK later.
    dlg.showProperties = [&answer](CEntity& e, QWidget*) {
        e.name = "Renamed";
        return answer;
    };
    dlg.Create();
    select(dlg.list(), 1);
    click(dlg, IDC_ENTITY_LIST_PROPERTIES);
    EXPECT_EQ(dlg.list()->GetItemText(1, 1), "Cavity"); // no refill after Cancel
    EXPECT_FALSE(shell_.IsModified());
    answer = IDOK;
    click(dlg, IDC_ENTITY_LIST_PROPERTIES);
    EXPECT_EQ(dlg.list()->GetItemText(1, 1), "Renamed");
    EXPECT_TRUE(shell_.IsModified()); // the tabs wrote the entity
    // Cleared so that the last check sees the mark set by closing the dialog, not the one left by
    // the properties.
    shell_.SetModifiedFlag(false);
    click(dlg, IDOK);
    EXPECT_EQ(dlg.result(), IDOK);
    EXPECT_TRUE(shell_.IsModified());
}

// ---- priority --------------------------------------------------------------------------------

TEST_F(EntityListDialogs, PriorityMainTabOrdersTypesAndCloseResorts) {
    // Here rows stand for entity types, and a smaller value in the pool's table puts a type nearer
    // the top.
    CEntityPriorDlg dlg(access());
    dlg.SetDocument(&shell_);
    dlg.Create();
    tn::ui::ListCtrl* l = dlg.list();
    ASSERT_EQ(l->GetColumnCount(), 2);
    EXPECT_EQ(l->headerItem()->text(0), "Name");
    EXPECT_EQ(l->GetColumnWidth(1), 130);
    auto* tabs = dlg.GetDlgItemAs<QTabBar>(IDC_PRIORITY_TAB);
    ASSERT_EQ(tabs->count(), 6);
    EXPECT_EQ(tabs->tabText(5), "CHANNEL");
    // The pool's table {_, CAST 1, MOLD 5, INSERTED 0, ATTACHED 4, CHANNEL 2, EXOTHERMIC 3}.
    EXPECT_EQ(column(l, 0),
              (std::vector<QString>{"INSERTED", "CAST", "CHANNEL", "EXOTHERMIC", "ATTACHED", "MOLD"}));
    // MOLD to the top, five moves up; the untyped type has no row and goes last.
    select(l, 5);
    // The selection travels with the moved row, so five calls in a row take the same type from row
    // 5 to row 0.
    for (int i = 0; i < 5; ++i)
        dlg.moveUp();
    EXPECT_EQ(l->GetItemText(0, 0), "MOLD");
    EXPECT_EQ(l->GetSelectedRow(), 0);
    EXPECT_FALSE(dlg.GetDlgItem(IDC_PRIORITY_UP)->isEnabled());
    EXPECT_TRUE(dlg.GetDlgItem(IDC_PRIORITY_DOWN)->isEnabled());
    dlg.moveUp(); // the first row stays first
    EXPECT_EQ(l->GetItemText(0, 0), "MOLD");
    // Read before OK is clicked: the moves write straight into the pool's table, which is why
    // Cancel has something to undo.
    const std::vector<int32_t> table(std::begin(pool().priorityTable), std::end(pool().priorityTable));
    // Indexed by type. MOLD now has 0, and the types that were above it each move down by one:
    // INSERTED from 0 to 1, CAST from 1 to 2, ATTACHED from 4 to 5. The untyped entry 0 holds the
    // largest int32_t value.
    EXPECT_EQ(table, (std::vector<int32_t>{2147483647, 2, 0, 1, 5, 3, 4}));
    click(dlg, IDOK);
    EXPECT_EQ(dlg.result(), IDOK);
    EXPECT_TRUE(shell_.IsModified());
    pool().sortAndRenumber(); // the opener's part
    // MOLD has 0 and CAST 2, so "Sand" comes before the two CAST entities; "Loose" has the largest
    // value and goes last.
    EXPECT_EQ(names(), (std::vector<std::string>{"Sand", "Cavity", "Runner", "Loose"}));
}

// Separates what the tab shows from what is stored: the rows return to the opening order after a
// tab change, while the move made earlier still takes effect in the final sort.
TEST_F(EntityListDialogs, PriorityWithinATypeAndTheOpeningOrderOnReturn) {
    Make({{"A", ENTITY_CAST, PART_CAVITY}, {"B", ENTITY_CAST, PART_RUNNER}, {"C", ENTITY_CAST, PART_INGATE}});
    CEntityPriorDlg dlg(access());
    dlg.Create();
    tn::ui::ListCtrl* l = dlg.list();
    dlg.showTab(1);
    EXPECT_EQ(column(l, 0), (std::vector<QString>{"A", "B", "C"}));
    EXPECT_EQ(column(l, 1), (std::vector<QString>{"CAST(CAVITY)", "CAST(RUNNER)", "CAST(INGATE)"}));
    select(l, 2);
    // A move past the end must change nothing; otherwise the moveUp below would start from a
    // different order.
    dlg.moveDown(); // the last row stays last
    EXPECT_EQ(column(l, 0), (std::vector<QString>{"A", "B", "C"}));
    dlg.moveUp();
    EXPECT_EQ(column(l, 0), (std::vector<QString>{"A", "C", "B"}));
    // "C" has moved from row 2 to row 1 and is still selected. With a neighbour on both sides,
    // both buttons are enabled.
    EXPECT_EQ(l->GetSelectedRow(), 1);
    EXPECT_TRUE(dlg.GetDlgItem(IDC_PRIORITY_UP)->isEnabled());
    EXPECT_TRUE(dlg.GetDlgItem(IDC_PRIORITY_DOWN)->isEnabled());
    // Away and back: the opening order again, the stored priorities unchanged.
    dlg.GetDlgItemAs<QTabBar>(IDC_PRIORITY_TAB)->setCurrentIndex(2);
    EXPECT_EQ(dlg.currentTab(), 2);
    // No entity of the tab's type exists, so there is no row to move and both buttons are off.
    EXPECT_EQ(l->GetItemCount(), 0);
    EXPECT_FALSE(dlg.GetDlgItem(IDC_PRIORITY_UP)->isEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(IDC_PRIORITY_DOWN)->isEnabled());
    dlg.GetDlgItemAs<QTabBar>(IDC_PRIORITY_TAB)->setCurrentIndex(1);
    // The rows read A, B, C again although the stored priorities already give A, C, B.
    EXPECT_EQ(column(l, 0), (std::vector<QString>{"A", "B", "C"}));
    click(dlg, IDOK);
    pool().sortAndRenumber();
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "C", "B"}));
}

TEST_F(EntityListDialogs, PriorityCancelPutsThePrioritiesBack) {
    // Copied before the dialog exists, as the table changes with each move.
    const std::vector<int32_t> before(std::begin(pool().priorityTable), std::end(pool().priorityTable));
    const std::vector<std::string> order = names();
    CEntityPriorDlg dlg(access());
    dlg.Create();
    // Makes one change of each kind, since Cancel has to undo both: first INSERTED goes below CAST
    // in the type table, then "Runner" goes above "Cavity" within CAST.
    select(dlg.list(), 0);
    dlg.moveDown();
    dlg.showTab(1);
    select(dlg.list(), 1);
    dlg.moveUp();
    click(dlg, IDCANCEL);
    EXPECT_EQ(dlg.result(), IDCANCEL);
    EXPECT_EQ(std::vector<int32_t>(std::begin(pool().priorityTable), std::end(pool().priorityTable)), before);
    // Priorities affect the entity order only through a sort, so a value that was not put back
    // would show up here.
    pool().sortAndRenumber();
    EXPECT_EQ(names(), order);
}

// ---- merge -----------------------------------------------------------------------------------

TEST_F(EntityListDialogs, MergeNeedsACheckedMasterAndAsksWithTheCount) {
    // The selected row is the master and has to be among the checked rows. The count in the
    // question leaves the master out, so four checked rows ask about 3 entities.
    struct Case {
        const char* what;
        int master;               // selected row, -1 none
        std::vector<int> checked; // checked rows
        int answer;
        const char* message; // null: none
        bool merged;
    } cases[] = {
        {"no master", -1, {0, 1}, IDOK, "Please select a master entity among the checked items.", false},
        {"master unchecked",
         0,
         {1, 2},
         IDOK,
         "Please select a master entity among the checked items.",
         false},
        {"only the master", 0, {0}, IDOK, nullptr, false},
        {"three more", 1, {0, 1, 2, 3}, IDOK, "Do you really want to 3 selected entities to 'Cavity'?", true},
        {"one more", 1, {1, 3}, IDOK, "Do you really want to 1 selected entity to 'Cavity'?", true},
        {"question cancelled",
         1,
         {1, 3},
         IDCANCEL,
         "Do you really want to 1 selected entity to 'Cavity'?",
         false},
    };
    for (const Case& c : cases) {
        // A merge removes entities and renames the master, so each case starts from a fresh
        // document.
        SetUp();
        recorder_.records.clear();
        CMergeEntityDlg dlg(access());
        dlg.Create();
        CColorListCtrl* l = dlg.list();
        ASSERT_EQ(l->GetItemCount(), 4);
        for (int row : c.checked)
            l->topLevelItem(row)->setCheckState(0, Qt::Checked);
        if (c.master >= 0) select(l, c.master);
        // Only the question needs an answer; the request to select a master is just recorded.
        if (c.message && QString(c.message).startsWith("Do you")) recorder_.Script({c.answer});
        click(dlg, IDC_MERGE);
        EXPECT_EQ(messages(), c.message ? std::vector<QString>{c.message} : std::vector<QString>{}) << c.what;
        // The master stays and the other checked entities go: four checked rows leave 4 - 3 = 1
        // entity, two leave 4 - 1 = 3.
        EXPECT_EQ(pool().entities.size(), c.merged ? 4 - (c.checked.size() - 1) : 4u) << c.what;
        // Only a completed merge closes the dialog. With nothing but the master checked it stays
        // open and shows no message.
        EXPECT_EQ(dlg.isVisible(), !c.merged) << c.what;
        if (c.merged) {
            EXPECT_EQ(dlg.result(), IDOK);
            const std::vector<std::string> left = names();
            EXPECT_TRUE(std::find(left.begin(), left.end(), "Cavity(Merged)") != left.end()) << c.what;
        }
    }
}

TEST_F(EntityListDialogs, MergeRowsShowColourNameAndTypeAndSelectAllSetsEveryBox) {
    CMergeEntityDlg dlg(access());
    dlg.Create();
    CColorListCtrl* l = dlg.list();
    ASSERT_EQ(l->GetColumnCount(), 4);
    EXPECT_EQ(l->headerItem()->text(1), "Color");
    EXPECT_EQ(l->GetColumnWidth(2), 140);
    EXPECT_EQ(column(l, 2), (std::vector<QString>{"Loose", "Cavity", "Runner", "Sand"}));
    EXPECT_EQ(column(l, 3), (std::vector<QString>{"NOTYPE", "CAST(CAVITY)", "CAST(RUNNER)", "MOLD"}));
    const uint32_t c = pool().entities[1]->color;
    // The entity's colour keeps red in its lowest byte, so the bytes are taken apart from the low
    // end.
    EXPECT_EQ(l->GetItemColor(1), QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    auto states = [l] {
        std::vector<int> out;
        for (int r = 0; r < l->GetItemCount(); ++r)
            out.push_back(l->topLevelItem(r)->checkState(0) == Qt::Checked);
        return out;
    };
    EXPECT_EQ(states(), (std::vector<int>{0, 0, 0, 0}));
    // One box is checked beforehand, so selecting all has to work from a mixed state and not
    // merely flip each box.
    l->topLevelItem(2)->setCheckState(0, Qt::Checked);
    dlg.CheckDlgButton(IDC_MERGE_SELECT_ALL, 1);
    click(dlg, IDC_MERGE_SELECT_ALL);
    EXPECT_EQ(states(), (std::vector<int>{1, 1, 1, 1}));
    // The state is set by hand before the click, because the handler is expected to copy the box's
    // current state to the rows.
    dlg.CheckDlgButton(IDC_MERGE_SELECT_ALL, 0);
    click(dlg, IDC_MERGE_SELECT_ALL);
    EXPECT_EQ(states(), (std::vector<int>{0, 0, 0, 0}));
}

// ---- rotate ----------------------------------------------------------------------------------

TEST(RotateDlg, TakesAxisOriginAndAngleAndRefusesBadNumbers) {
    // This test does not use the fixture, so it installs its own recorder; the service is declared
    // second and is destroyed first.
    tn::ui::MessageRecorder recorder;
    tn::ui::ScopedMessageService service(&recorder);
    struct Case {
        int axisId;
        const char* origin;
        const char* angle;
        bool accepted;
        int axis;
        float o[3];
        float degrees;
    } cases[] = {
        {IDC_ROTATE_Y, "1,2.5,-3", "90", true, 1, {1, 2.5f, -3}, 90},
        {IDC_ROTATE_Z, "0,0,0", "-45", true, 2, {0, 0, 0}, -45},
        {IDC_ROTATE_X, "1,2", "10", false, 0, {0, 0, 0}, 0},    // two numbers: 59554
        {IDC_ROTATE_X, "1,2,3", "nan", false, 0, {0, 0, 0}, 0}, // no finite angle
        {IDC_ROTATE_X, "1,2,3", "", false, 0, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        // The dialog receives this object by reference and leaves the origin in it, while axis and
        // angle are read from the dialog itself.
        RotateResult result;
        CRotateDlg dlg(result);
        dlg.Create();
        // A new dialog starts with the origin at zero, the X axis and an angle of 0, whatever the
        // previous case entered.
        EXPECT_EQ(dlg.GetDlgItemText(IDC_ROTATE_ORIGIN), "0,0,0");
        EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_ROTATE_X, IDC_ROTATE_Z), IDC_ROTATE_X);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_ROTATE_ANGLE), "0");
        dlg.CheckRadioButton(IDC_ROTATE_X, IDC_ROTATE_Z, c.axisId);
        dlg.SetDlgItemText(IDC_ROTATE_ORIGIN, c.origin);
        dlg.SetDlgItemText(IDC_ROTATE_ANGLE, c.angle);
        // The recorder is shared by the cases, so it is emptied just before OK to count the
        // messages of this click alone.
        recorder.records.clear();
        dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
        // A refused entry leaves the dialog open and shows one message; an accepted one closes it
        // silently.
        EXPECT_EQ(!dlg.isVisible(), c.accepted) << c.origin << " " << c.angle;
        EXPECT_EQ(recorder.records.size(), c.accepted ? 0u : 1u) << c.origin << " " << c.angle;
        // The expected axis, origin and angle of the refused cases are fillers and are not
        // compared.
        if (!c.accepted) continue;
        EXPECT_EQ(dlg.result(), IDOK);
        EXPECT_EQ(dlg.rotationAxis, c.axis);
        // Exact comparison works because the chosen values, such as 90, -45 and 2.5, have exact
        // float representations.
        EXPECT_EQ(dlg.rotationAngle, c.degrees);
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(result.origin[a], c.o[a]);
    }
}

} // namespace
} // namespace tn::setup
