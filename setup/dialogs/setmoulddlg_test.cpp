/*
 * Drives the mould dialog through real widgets and checks what reaches the mesh data. The fixture
 * owns the document, hands it to the dialog through a global hook, and replaces message boxes with
 * a recorder that keeps their texts and plays scripted answers. A test opens the dialog, clicks
 * and types as a user would, then compares three places: the controls, the preview values and the
 * live record that OK writes. Closing takes effect through the event loop, so events must run
 * before the slot is read.
 */
#include "setup/dialogs/setmoulddlg.h"

#include "common/controls/ddxunits.h"
#include "platform/ui/messagebox.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/grid/meshdata.h"
#include "setup/model/entity/entitypool.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using tn::setup::CSetMouldDlg;

// A project of one CAST entity whose box is 0..100 x 0..50 x 0..25 mm, its mould not set yet.
// (The test's entities have no shapes: the pool's box is set by hand.)
class MouldDialogTest : public testing::Test {
protected:
    void SetUp() override {
        SetDisplayUnit(nullptr);
        AddEntity(ENTITY_CAST);
        doc_.meshData().setModelBox(Float3(0, 0, 0), Float3(100, 50, 25));
        // The hooks are global and this lambda captures the fixture, so TearDown must clear them
        // or the next caller would reach a destroyed document.
        tn::setup::ModelessDialogHooks().activeProject = [this] { return &doc_; };
    }
    void TearDown() override {
        tn::setup::ModelessDialogHooks() = {};
        // Lets pending events of closed dialogs run while the document and the recorder still
        // exist.
        QCoreApplication::processEvents();
    }
    void AddEntity(int32_t type) {
        auto e = std::make_unique<CEntity>();
        e->type = type;
        // The id is one more than the number of entities already in the pool, so the first gets 1.
        e->id = int32_t(doc_.entityPool().entities.size()) + 1;
        doc_.entityPool().addEntity(std::move(e));
    }
    CMeshData& MeshData() { return doc_.meshData(); }
    // The dialog as the main frame's command opens it; the command hands the pool's box over.
    CSetMouldDlg* Open() {
        // The box is written at each opening because entities without shapes cannot supply one.
        doc_.entityPool().boxMin = Float3(0, 0, 0);
        doc_.entityPool().boxMax = Float3(100, 50, 25);
        slot_ = nullptr;
        return tn::setup::OpenMouldDialog(&slot_);
    }
    // Runs events first so that a close just requested has taken effect. A null slot and a dialog
    // that reports itself closed both count as closed.
    bool IsOpen() {
        QCoreApplication::processEvents();
        return slot_ != nullptr && slot_->IsOpen();
    }
    static void Click(CSetMouldDlg* dlg, int id) {
        // Radios and check boxes need a real click, since that changes their checked state as well
        // as notifying. Plain push buttons have no state, so the notification alone is enough.
        if (auto* b = dlg->GetDlgItemAs<QAbstractButton>(id); b && b->isCheckable())
            b->click();
        else
            dlg->SendNotify(id, tn::ui::Notify::Clicked);
    }
    // Selecting everything first makes the typed keys replace the old text. The focus matters too,
    // because the dialog highlights sides of the mould by the edit that has it.
    static void Type(CSetMouldDlg* dlg, int id, const QString& text) {
        auto* e = dlg->GetDlgItemAs<QLineEdit>(id);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }

    CTQGeomDoc doc_;
    tn::ui::IModelessDialog* slot_ = nullptr;
    tn::ui::MessageRecorder recorder_;
    // Declared after the recorder it points to, so it is destroyed before it.
    tn::ui::ScopedMessageService service_{&recorder_};
};

// The four rules, first failing one wins; nothing is stored when one fails.
TEST_F(MouldDialogTest, ValidationRules) {
    // One row is one dialog session. A mouldTypeId of 0 leaves the mould type as the dialog opened
    // it, and rule is the number validate() must return, 0 for a pass.
    struct Case {
        const char* what;
        std::vector<int32_t> extraTypes;
        bool castingOnly;
        int mouldTypeId;
        const char* wall;
        bool castFromCavity;
        int rule;
        const char* message;
    } cases[] = {
        {"channel, casting only", {ENTITY_CHANNEL}, true, 0, "10", false, 1,
         "If you have a CHANNEL ENTITY, you must select [Casting+Mold]"},
        {"negative wall", {}, false, CSetMouldDlg::IDC_BOX, "-5", false, 2, "Input data is not valid"},
        {"mould, no cast", {ENTITY_MOLD}, false, CSetMouldDlg::IDC_MOULD_ENTITY, "0", false, 3,
         "There must exist CAST entity.\nor you must check 'Make CAST from the Cavity of Mold'"},
        {"mould, box chosen", {ENTITY_MOLD}, false, CSetMouldDlg::IDC_BOX, "10", false, 4,
         "Because there is MOLD type entity, Box or Shell type mold could not be selected.\nPlease select 'Mold "
         "Entity' or change MOLD type entity to other."},
        {"mould entity, cavity cast", {ENTITY_MOLD}, false, CSetMouldDlg::IDC_MOULD_ENTITY, "0", true, 0, ""},
        {"box", {ENTITY_CHANNEL}, false, CSetMouldDlg::IDC_BOX, "10", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc_.entityPool().deleteAll();
        // The rule 3 row must have no CAST entity, and the cavity row shows that the tick replaces
        // one. The other rows get a CAST so that its absence cannot be what fails.
        if (c.rule != 3 && !(c.castFromCavity)) AddEntity(ENTITY_CAST);
        for (int32_t t : c.extraTypes)
            AddEntity(t);
        recorder_.records.clear();
        CSetMouldDlg* dlg = Open();
        Click(dlg, c.castingOnly ? CSetMouldDlg::IDC_CASTING_ONLY : CSetMouldDlg::IDC_CASTING_MOULD);
        if (c.mouldTypeId) Click(dlg, c.mouldTypeId);
        if (c.castFromCavity) dlg->CheckDlgButton(CSetMouldDlg::IDC_CAST_FROM_CAVITY, 1);
        dlg->SetDlgItemText(CSetMouldDlg::IDC_WALL, c.wall);
        // A copy, not a reference: it has to keep the values from before OK is clicked.
        const MouldRecord before = MeshData().liveMould;
        // validate() shows the message itself, so the record count is checked here, before OK
        // validates once more.
        EXPECT_EQ(dlg->validate(), c.rule);
        if (c.rule != 0) {
            ASSERT_EQ(recorder_.records.size(), 1u);
            EXPECT_EQ(recorder_.records[0].text, c.message);
            Click(dlg, tn::ui::IDOK);
            EXPECT_TRUE(IsOpen());
            EXPECT_EQ(MeshData().liveMould.domainType, before.domainType);
            // Still 0 on later rows too, because the passing rows are cancelled and no row applies
            // a mould.
            EXPECT_EQ(MeshData().moldDefined, 0);
        } else {
            EXPECT_TRUE(recorder_.records.empty());
        }
        // Ends the session so the next row starts from a newly opened dialog.
        Click(dlg, tn::ui::IDCANCEL);
        QCoreApplication::processEvents();
    }
}

// The sides are numbered alike in several places: edit 1531 is 3 after 1528, its highlight bit is
// 0x100 shifted by 3, which is 0x800, and its gate flag is gateFace[3]. Edit 1530 likewise gives
// 0x400.
TEST_F(MouldDialogTest, WallThicknessFillsTheSidesAndAGatePlaneTakesTheNorthSide) {
    CSetMouldDlg* dlg = Open();
    Click(dlg, CSetMouldDlg::IDC_CASTING_MOULD);
    Click(dlg, CSetMouldDlg::IDC_BOX);
    dlg->GetDlgItem(1530)->setFocus(); // a side's edit highlights its side
    QApplication::processEvents();
    EXPECT_EQ(MeshData().displayFlags & 0x3f00, 0x400);
    Type(dlg, CSetMouldDlg::IDC_WALL, "20");
    QApplication::processEvents();
    for (int id : CSetMouldDlg::kSideIds)
        EXPECT_EQ(dlg->GetDlgItemText(id), "20") << id;
    EXPECT_EQ(MeshData().displayFlags & 0x3f00, 0x3f00); // the wall edit's, every side
    // Making the side a gate plane replaces its thickness edit with a label and moves the
    // highlight to that side alone.
    Click(dlg, 1524);
    EXPECT_FALSE(dlg->GetDlgItem(1531)->isVisibleTo(dlg));
    EXPECT_TRUE(dlg->GetDlgItem(1537)->isVisibleTo(dlg));
    EXPECT_EQ(dlg->GetDlgItemText(1537), "Gate Plane");
    EXPECT_EQ(MeshData().displayFlags & 0x3f00, 0x800);
    EXPECT_NE(MeshData().displayFlags & 4, 0);
    // The preview mould box: 20 mm out on every side but the gate plane.
    EXPECT_EQ(MeshData().appliedMin.x, -20.0f);
    EXPECT_EQ(MeshData().appliedMax.y, 50.0f);
    EXPECT_EQ(MeshData().appliedMax.z, 45.0f);
    // The preview box has changed, but no mould counts as defined until OK.
    EXPECT_EQ(MeshData().moldDefined, 0);
    Click(dlg, tn::ui::IDOK); // first mould: the domain follows it without a question
    EXPECT_TRUE(recorder_.records.empty());
    EXPECT_FALSE(IsOpen());
    EXPECT_TRUE(doc_.IsModified());
    const MouldRecord& r = MeshData().liveMould;
    EXPECT_EQ(r.domainType, 1);
    EXPECT_EQ(r.mouldType, 0);
    EXPECT_EQ(r.gateFace[3], 1);
    EXPECT_EQ(r.wallThickness[0], 20.0f);
    EXPECT_EQ(MeshData().moldMax.y, 50.0f);
    EXPECT_EQ(MeshData().domainMin.x, -20.0f);
    EXPECT_NE(MeshData().displayFlags & 1, 0);
}

// A shell has one thickness, so the gate button is disabled and the value is copied to each entry
// of wallThickness. Readers of the wall array then need no special case for a shell.
TEST_F(MouldDialogTest, ShellWritesItsThicknessOnAllSides) {
    CSetMouldDlg* dlg = Open();
    Click(dlg, CSetMouldDlg::IDC_CASTING_MOULD);
    Click(dlg, CSetMouldDlg::IDC_SHELL);
    EXPECT_TRUE(dlg->GetDlgItem(CSetMouldDlg::IDC_SHELL_THICKNESS)->isEnabled());
    EXPECT_FALSE(dlg->GetDlgItem(1521)->isEnabled());
    dlg->SetDlgItemText(CSetMouldDlg::IDC_SHELL_THICKNESS, "7.5");
    Click(dlg, tn::ui::IDOK);
    const MouldRecord& r = MeshData().liveMould;
    EXPECT_EQ(r.mouldType, 1);
    EXPECT_EQ(r.shellThickness, 7.5f);
    for (float t : r.wallThickness)
        EXPECT_EQ(t, 7.5f);
}

// The stored walls of 30 give a larger mould than the 20 typed here, so OK has to ask before it
// shrinks the domain.
TEST_F(MouldDialogTest, ExtentQuestionNoKeepsTheDialogOpenYesApplies) {
    MouldRecord first;
    first.domainType = 1;
    for (float& t : first.wallThickness)
        t = 30.0f;
    MeshData().setMouldRecord(first, 2);
    CSetMouldDlg* dlg = Open();
    EXPECT_EQ(dlg->GetDlgItemText(1528), "30");
    Type(dlg, CSetMouldDlg::IDC_WALL, "20"); // a smaller mould than the domain
    // The answer is queued before the click because the question is asked and answered inside it.
    recorder_.Script({tn::ui::IDNO});
    Click(dlg, tn::ui::IDOK);
    ASSERT_EQ(recorder_.records.size(), 1u);
    EXPECT_EQ(recorder_.records[0].text, "Domain extent will be adjusted automatically according to the mold "
                                         "extent.\nDo you want to change the domain extent?");
    EXPECT_TRUE(IsOpen());
    // No leaves the live record at 30 although the edit already reads 20.
    EXPECT_EQ(MeshData().liveMould.wallThickness[0], 30.0f);
    recorder_.Script({tn::ui::IDYES});
    Click(dlg, tn::ui::IDOK);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(MeshData().liveMould.wallThickness[0], 20.0f);
    EXPECT_EQ(MeshData().domainMin.x, -20.0f); // clamped to the new mould box
}

// A stored mould type of 2 needs a MOLD entity, but the pool holds just the CAST from SetUp. The
// dialog must fall back to Box and disable the choice that cannot be met.
TEST_F(MouldDialogTest, AppliedMouldEntityWithoutMouldEntityOpensAsBox) {
    MouldRecord rec;
    rec.domainType = 1;
    rec.mouldType = 2;
    MeshData().setMouldRecord(rec, 2);
    CSetMouldDlg* dlg = Open();
    EXPECT_EQ(dlg->IsDlgButtonChecked(CSetMouldDlg::IDC_CASTING_MOULD), 1);
    EXPECT_EQ(dlg->IsDlgButtonChecked(CSetMouldDlg::IDC_BOX), 1);
    EXPECT_FALSE(dlg->GetDlgItem(CSetMouldDlg::IDC_MOULD_ENTITY)->isEnabled());
    Click(dlg, tn::ui::IDCANCEL);
}

TEST_F(MouldDialogTest, MouldEntityWithCavityCastIsKindThree) {
    // Removes the CAST from SetUp, so the cavity tick is what lets OK pass.
    doc_.entityPool().deleteAll();
    AddEntity(ENTITY_MOLD);
    CSetMouldDlg* dlg = Open();
    Click(dlg, CSetMouldDlg::IDC_CASTING_MOULD);
    Click(dlg, CSetMouldDlg::IDC_MOULD_ENTITY);
    EXPECT_NE(MeshData().displayFlags & 16, 0);
    dlg->CheckDlgButton(CSetMouldDlg::IDC_CAST_FROM_CAVITY, 1);
    Click(dlg, tn::ui::IDOK);
    EXPECT_FALSE(IsOpen());
    // Kind 3 combines two controls, the mould entity radio and the cavity tick. The stored walls
    // are 0 because the entity itself is the mould.
    EXPECT_EQ(MeshData().liveMould.mouldType, 3);
    for (float t : MeshData().liveMould.wallThickness)
        EXPECT_EQ(t, 0.0f);
    // Reopened: the tick and the type come back from the kind.
    CSetMouldDlg* again = Open();
    EXPECT_EQ(again->IsDlgButtonChecked(CSetMouldDlg::IDC_MOULD_ENTITY), 1);
    EXPECT_EQ(again->IsDlgButtonChecked(CSetMouldDlg::IDC_CAST_FROM_CAVITY), 1);
    Click(again, tn::ui::IDCANCEL);
}

// Apply writes the preview record and leaves the live one alone: 15 against 0. Cancel then puts
// the preview back to 0 and leaves the document unmodified.
TEST_F(MouldDialogTest, CastingOnlyDisablesTheMouldAndCancelRestoresThePreview) {
    CSetMouldDlg* dlg = Open();
    Click(dlg, CSetMouldDlg::IDC_CASTING_MOULD);
    Type(dlg, CSetMouldDlg::IDC_WALL, "15");
    Click(dlg, CSetMouldDlg::IDC_APPLY);
    EXPECT_EQ(MeshData().previewMould.wallThickness[2], 15.0f);
    EXPECT_EQ(MeshData().liveMould.wallThickness[2], 0.0f);
    Click(dlg, CSetMouldDlg::IDC_CASTING_ONLY);
    EXPECT_FALSE(dlg->GetDlgItem(1528)->isEnabled());
    EXPECT_FALSE(dlg->GetDlgItem(CSetMouldDlg::IDC_BOX)->isEnabled());
    EXPECT_NE(MeshData().displayFlags & 16, 0);
    Click(dlg, tn::ui::IDCANCEL);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(MeshData().previewMould.wallThickness[2], 0.0f);
    EXPECT_EQ(MeshData().moldDefined, 0);
    EXPECT_FALSE(doc_.IsModified());
}

// Calls the command directly with its own slot, to show that a refusal returns null and leaves the
// slot null. The CAST from SetUp has a type, so the one untyped entity is enough to refuse.
TEST_F(MouldDialogTest, OpenCommandRefusesUntypedEntities) {
    AddEntity(ENTITY_NOTYPE);
    tn::ui::IModelessDialog* slot = nullptr;
    EXPECT_EQ(tn::setup::OpenMouldDialog(&slot), nullptr);
    ASSERT_EQ(recorder_.records.size(), 1u);
    EXPECT_EQ(recorder_.records[0].text, "Before setting a mold, all entities must have their 'Type'.\n");
    EXPECT_EQ(slot, nullptr);
}

} // namespace
