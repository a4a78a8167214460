#include "setup/dialogs/varmeshdlg.h"

#include "platform/base/usermsg.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/meshdlgtestkit.h"
#include "setup/dialogs/modeless.h"
#include "setup/mesh/orthomesh.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

using tn::setup::CVarMeshDlg;
using D = CVarMeshDlg;

namespace {

struct MeshRun {
    meshdlgkit::Project p;
    tn::ui::MessageRecorder rec;
    tn::ui::ScopedMessageService scope{&rec};
    std::vector<bool> editing;
    int redraws = 0;
    int modified = 0;
    CVarMeshDlg* dlg = nullptr;
    // The dialog as the main frame keeps it: it deletes itself once closed, clearing this.
    tn::ui::IModelessDialog* slot = nullptr;
    explicit MeshRun(float lx = 100, float ly = 50, float lz = 25) : p(lx, ly, lz) {}
    ~MeshRun() {
        QCoreApplication::processEvents();
        delete slot;
    }
    void Open() {
        tn::setup::VarMeshHooks hooks;
        hooks.activeDocument = [this] { return &p.doc; };
        hooks.redrawViews = [this] { ++redraws; };
        hooks.editing = [this](bool open) { editing.push_back(open); };
        hooks.modified = [this] { ++modified; };
        dlg = new CVarMeshDlg(hooks);
        slot = dlg;
        dlg->setOwnerSlot(&slot);
        dlg->Show();
    }
    void Axis(int radio) {
        dlg->CheckRadioButton(D::IDC_AXIS_X, D::IDC_AXIS_Z, radio);
        dlg->SendNotify(radio, tn::ui::Notify::Clicked);
    }
    void Set(const char* start, const char* end, const char* cells) {
        dlg->SetDlgItemText(D::IDC_START, start);
        dlg->SetDlgItemText(D::IDC_END, end);
        dlg->SetDlgItemText(D::IDC_DIVISIONS, cells);
        dlg->SendNotify(D::IDC_SET, tn::ui::Notify::Clicked);
    }
    std::vector<std::string> Rows() const {
        std::vector<std::string> out;
        tn::ui::ListCtrl* l = dlg->list();
        for (int r = 0; r < l->GetItemCount(); ++r)
            out.push_back((l->GetItemText(r, 0) + " " + l->GetItemText(r, 1) + " " + l->GetItemText(r, 2) + " " +
                           l->GetItemText(r, 3))
                              .trimmed()
                              .toStdString());
        return out;
    }
    std::vector<QString> Messages() const {
        std::vector<QString> out;
        for (const auto& r : rec.records)
            out.push_back(r.text);
        return out;
    }
    CTnBlock& Blocks() { return p.doc.blocks(); }
};

} // namespace

// "&Set": a new block, a re-count of the current one, and the refusals, in one sequence on X.
TEST(VarMeshDlg, SetCreatesRecountsAndRefuses) {
    struct Step {
        const char* start;
        const char* end;
        const char* cells;
        const char* message; // null: accepted
        size_t blocks;       // on X afterwards
    };
    const Step steps[] = {
        {"10", "60", "5", nullptr, 1},
        // The current block's start and end within the tolerance: its count changes.
        {"10.00001", "59.99999", "8", nullptr, 1},
        {"50", "80", "3", "BLOCK has been overlapped.\nplease change the start/end position.", 1},
        {"70", "65", "3", "The Block-End coordinate always greater than that of the Block-Start.", 1},
        {"70", "80", "0", "The Block dividing number always more than one.", 1},
        {"-0.000002", "5", "2", "The Coordinate of the Block-Start/End is out of the domain.", 1},
        {"90", "100.01", "2", "The Coordinate of the Block-Start/End is out of the domain.", 1},
        // Half the tolerance below the domain is the domain's start.
        {"-0.0000005", "5", "2", nullptr, 2},
    };
    MeshRun r;
    r.Open();
    for (const Step& s : steps) {
        r.rec.records.clear();
        r.Set(s.start, s.end, s.cells);
        if (s.message) {
            EXPECT_EQ(r.Messages(), std::vector<QString>{s.message}) << s.start;
        } else {
            EXPECT_TRUE(r.Messages().empty()) << s.start;
        }
        EXPECT_EQ(r.Blocks().axisBlocks[0].size(), s.blocks) << s.start;
    }
    const auto& x = r.Blocks().axisBlocks[0];
    EXPECT_EQ(x[0]->start, 0.0f);
    EXPECT_EQ(x[1]->cellCount, 8);
    EXPECT_EQ(x[1]->start, 10.0f);
    EXPECT_EQ(x[1]->fixed, 1);
    EXPECT_EQ(x[1]->cellSizes.size(), 8u);
    EXPECT_EQ(r.Rows(), (std::vector<std::string>{"1 0.000000 5.000000 2", "2 10.000000 60.000000 8",
                                                  "Sub Total 10", "Total 10"}));
    EXPECT_EQ(r.modified, 3); // the three accepted steps
    EXPECT_TRUE(r.p.doc.IsModified());
}

// The summary rows: none on an empty axis; "Total" multiplies the axes, an empty one counting 1.
TEST(VarMeshDlg, SummaryRowsAndTotal) {
    MeshRun r;
    r.Open();
    EXPECT_TRUE(r.Rows().empty());
    r.Set("0", "100", "5");
    r.Axis(D::IDC_AXIS_Z);
    EXPECT_TRUE(r.Rows().empty());
    r.Set("0", "10", "4");
    EXPECT_EQ(r.Rows(), (std::vector<std::string>{"1 0.000000 10.000000 4", "Sub Total 4", "Total 20"}));
    EXPECT_EQ(r.Blocks().currentAxis, 2);
    // Selecting a row shows its block.
    r.Axis(D::IDC_AXIS_X);
    r.dlg->list()->SetItemState(0, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
    EXPECT_EQ(r.dlg->GetDlgItemText(D::IDC_END), "100.000000");
    EXPECT_EQ(r.dlg->GetDlgItemText(D::IDC_DIVISIONS), "5");
    // "Close" keeps the blocks set, without a mesh.
    r.dlg->SendNotify(tn::ui::IDCANCEL, tn::ui::Notify::Clicked);
    EXPECT_FALSE(r.dlg->isVisible());
    EXPECT_EQ(r.Blocks().axisBlocks[0].size(), 1u);
    EXPECT_EQ(r.Blocks().axisBlocks[2].size(), 1u);
    EXPECT_EQ(r.p.doc.mesh(), nullptr);
    EXPECT_EQ(r.editing, (std::vector<bool>{true, false}));
}

// Auto-Block needs a user block; with one it fills the axis around it and keeps it.
TEST(VarMeshDlg, AutoBlockFillsAroundTheUserBlocks) {
    MeshRun r;
    r.Open();
    auto* automatic = new CMeshBlock(0);
    automatic->end = 100.0f;
    automatic->cellCount = 10;
    automatic->buildCells(true);
    r.Blocks().addBlock(automatic);
    r.dlg->SendNotify(D::IDC_AUTO_BLOCK, tn::ui::Notify::Clicked);
    EXPECT_EQ(r.Messages(), std::vector<QString>{"There must be at least one user block."});
    ASSERT_EQ(r.Blocks().axisBlocks[0].size(), 1u);
    EXPECT_EQ(r.Blocks().axisBlocks[0][0].get(), automatic);

    r.dlg->OnRemoveCommand(D::ID_REMOVE_AUTO);
    EXPECT_TRUE(r.Blocks().axisBlocks[0].empty());
    r.Set("40", "50", "5");
    r.dlg->SetDlgItemText(D::IDC_SMOOTH, "1.2");
    r.dlg->SendNotify(D::IDC_AUTO_BLOCK, tn::ui::Notify::Clicked);
    const auto& x = r.Blocks().axisBlocks[0];
    ASSERT_EQ(x.size(), 3u);
    EXPECT_EQ(x[0]->start, 0.0f);
    EXPECT_EQ(x[2]->end, 100.0f);
    EXPECT_EQ(x[1]->fixed, 1);
    EXPECT_EQ(x[0]->growthFactor, 1.2f); // where the next opening reads it
    r.rec.Script({tn::ui::IDNO, tn::ui::IDYES});
    r.dlg->OnRemoveCommand(D::ID_REMOVE_ALL);
    EXPECT_EQ(x.size(), 3u);
    r.dlg->OnRemoveCommand(D::ID_REMOVE_ALL);
    EXPECT_TRUE(x.empty());
    EXPECT_TRUE(r.Rows().empty());

    // Auto Meshing proposes the axis's blocks from the cast box (20..60 on x) over the domain.
    r.dlg->SendNotify(D::IDC_AUTO_MESH, tn::ui::Notify::Clicked);
    ASSERT_GE(x.size(), 2u);
    EXPECT_EQ(x.front()->start, 0.0f);
    EXPECT_NEAR(x.back()->end, 100.0f, 1e-4f);
    EXPECT_TRUE(std::any_of(x.begin(), x.end(), [](const auto& b) { return std::fabs(b->start - 20.0f) < 1e-4f; }));
    EXPECT_EQ(r.Rows().size(), x.size() + 2);
}

// The view's two vertices fill Start and End in either order, on the current axis.
TEST(VarMeshDlg, PickedPointsFillStartAndEnd) {
    MeshRun r;
    r.Open();
    r.Axis(D::IDC_AXIS_Y);
    const float a[4] = {1, 30, 2, 0}, b[4] = {5, 10.5f, 3, 0};
    for (const auto& [first, second] : {std::pair{a, b}, std::pair{b, a}}) {
        r.dlg->setPickedPoints(first, second);
        EXPECT_EQ(r.dlg->GetDlgItemText(D::IDC_START), "10.500000");
        EXPECT_EQ(r.dlg->GetDlgItemText(D::IDC_END), "30.000000");
    }
    r.dlg->SetDlgItemText(D::IDC_DIVISIONS, "4");
    r.dlg->SendNotify(D::IDC_SET, tn::ui::Notify::Clicked);
    ASSERT_EQ(r.Blocks().axisBlocks[1].size(), 1u);
    EXPECT_EQ(r.Blocks().axisBlocks[1][0]->pickedPoints[0][1], 10.5f);
    EXPECT_EQ(r.Blocks().axisBlocks[1][0]->pickedPoints[1][1], 30.0f);
}

// OK refuses blocks that cannot make a mesh, with the message of each.
TEST(VarMeshDlg, OkRefusesUnusableBlocks) {
    struct Case {
        const char* what;
        std::function<void(MeshRun&)> spoil;
        const char* message;
    };
    // Cells of 1e-4 beside cells of 10: below a thousandth of the mean size.
    const auto tiny = [](MeshRun& r) {
        r.Blocks().clearAxis(0);
        for (const auto& [start, end] : {std::pair{0.0f, 0.001f}, std::pair{0.001f, 100.0f}}) {
            auto* b = new CMeshBlock(0);
            b->start = start;
            b->end = end;
            b->cellCount = 10;
            b->fixed = 1;
            b->buildCells(true);
            r.Blocks().addBlock(b);
        }
    };
    const auto failedChoice = [](MeshRun& r) {
        r.Blocks().axisBlocks[0][0]->fixed = 0;
        r.Blocks().axisBlocks[0][0]->state = 0;
    };
    // The two questions are answered No.
    const Case cases[] = {
        {"cells too small", tiny, "There are too small blocks in the mesh.\nCheck the X direction, No1 block."},
        {"a block without cells", failedChoice,
         "There is an error BLOCK(Red Colored) and mesh number is one\nProceed It?"},
        {"a gap", [](MeshRun& r) { r.Blocks().axisBlocks[1][0]->end = 20.0f; }, "You must set whole DOMAIN."},
        {"out of the domain", [](MeshRun& r) { r.Blocks().axisBlocks[2][0]->start = -1.0f; },
         "Z-Direction, No 1 Block is out of the domain range. Please adjust it."},
        {"an untyped entity", [](MeshRun& r) { r.p.cast->type = ENTITY_NOTYPE; },
         "Before setting a mold, all entities must have their 'Type'.\n"},
    };
    for (const Case& c : cases) {
        MeshRun r;
        r.p.WholeBlocks(10);
        c.spoil(r);
        r.Open();
        r.rec.Script({tn::ui::IDNO});
        r.dlg->SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        EXPECT_EQ(r.Messages(), std::vector<QString>{c.message}) << c.what;
        EXPECT_TRUE(r.dlg->isVisible()) << c.what;
        EXPECT_EQ(r.p.doc.mesh(), nullptr) << c.what;
    }
}

// OK generates the mesh from the blocks and closes, putting the document back as it was.
TEST(VarMeshDlg, OkGeneratesAndCloseRestoresTheDocument) {
    MeshRun r;
    r.p.WholeBlocks(10);
    r.p.doc.meshData().displayFlags = 16;
    r.Open();
    EXPECT_EQ(r.p.doc.meshData().displayFlags, 18);
    EXPECT_EQ(r.Blocks().displayOn, 1);
    r.dlg->SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    ASSERT_NE(r.p.doc.mesh(), nullptr);
    EXPECT_EQ(r.p.doc.mesh()->n[0], 10);
    EXPECT_EQ(r.p.doc.mesh()->n[2], 10);
    EXPECT_FLOAT_EQ(r.p.doc.mesh()->size[1][0], 5.0f);
    EXPECT_TRUE(r.Messages().empty());
    EXPECT_TRUE(r.p.doc.IsModified());
    EXPECT_FALSE(r.dlg->isVisible());
    EXPECT_EQ(r.p.doc.meshData().displayFlags, 16);
    EXPECT_EQ(r.Blocks().displayOn, 0);
    EXPECT_EQ(r.editing, (std::vector<bool>{true, false}));
}

// A generation that fails keeps the old mesh and the dialog with 61599; asked first, No keeps
// everything as it is.
TEST(VarMeshDlg, FailedGenerationKeepsTheOldMeshAndStaysOpen) {
    MeshRun r;
    r.p.WholeBlocks(10);
    ASSERT_NE(r.p.doc.generateMesh(1, 0, 0, 0.0f, 1), 0);
    const COrthoMesh* old = r.p.doc.mesh();
    // 1.5 million cells an axis: a grid no allocation can hold.
    for (auto& list : r.Blocks().axisBlocks) {
        list[0]->cellCount = 1500000;
        list[0]->buildCells(true);
    }
    r.Open();
    // A new mesh keeps the gates and contacts: OK asks nothing first.
    tn::UserMessageRecorder userMessages;
    r.dlg->SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    EXPECT_EQ(r.Messages().size(), 1u);
    EXPECT_EQ(r.Messages().back(), "Failed to generate mesh.");
    EXPECT_EQ(userMessages.ids(), std::vector<unsigned>{59418});
    EXPECT_EQ(r.p.doc.mesh(), old);
    EXPECT_EQ(r.p.cast->meshGenerated, 1);
    EXPECT_TRUE(r.dlg->isVisible());
    EXPECT_EQ(r.editing, (std::vector<bool>{true}));
}

// While open the main frame is in set-up mode and the auxiliary axis shows; the keys: Space
// activates the main window, has the views take their cursor afresh and types nothing; Delete
// in the block list deletes the current block. The project's view going closes the dialog and
// puts the document back, as Close does.
TEST(VarMeshDlg, SetupModeKeysAndTheViewGoing) {
    auto& family = tn::setup::ModelessDialogHooks();
    std::vector<bool> axis;
    int cursors = 0;
    family.auxiliaryAxis = [&](bool on) { axis.push_back(on); };
    family.refreshViewCursors = [&] { ++cursors; };
    struct Reset {
        ~Reset() { tn::setup::ModelessDialogHooks() = {}; }
    } reset;
    MeshRun r;
    r.p.doc.meshData().displayFlags = 16;
    r.Open();
    EXPECT_TRUE(tn::setup::InSetupMode());
    EXPECT_EQ(axis, std::vector<bool>{true});

    auto* start = r.dlg->GetDlgItemAs<QLineEdit>(D::IDC_START);
    r.dlg->SetDlgItemText(D::IDC_START, "7");
    QTest::keyClick(start, Qt::Key_Space);
    EXPECT_EQ(cursors, 1);
    EXPECT_EQ(r.dlg->GetDlgItemText(D::IDC_START), "7");
    QTest::keyClick(start, Qt::Key_A);
    EXPECT_EQ(cursors, 1); // any other key is the edit's
    EXPECT_EQ(r.dlg->GetDlgItemText(D::IDC_START), "7a");

    r.Set("0", "50", "5");
    r.Set("50", "100", "5");
    ASSERT_EQ(r.Blocks().axisBlocks[0].size(), 2u);
    r.rec.Script({tn::ui::IDYES});
    QTest::keyClick(r.dlg->list(), Qt::Key_Delete);
    EXPECT_EQ(r.Messages().back(), "Do you want to delete the current block?");
    EXPECT_EQ(r.Blocks().axisBlocks[0].size(), 1u);

    tn::setup::CloseExclusiveOnViewGone();
    EXPECT_FALSE(r.dlg->isVisible());
    EXPECT_FALSE(tn::setup::InSetupMode());
    EXPECT_EQ(axis, (std::vector<bool>{true, false}));
    EXPECT_EQ(r.editing, (std::vector<bool>{true, false}));
    EXPECT_EQ(r.p.doc.meshData().displayFlags, 16);
    EXPECT_EQ(r.Blocks().displayOn, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(r.slot, nullptr);
    EXPECT_EQ(r.Blocks().axisBlocks[0].size(), 1u); // the blocks stay with the document
}
