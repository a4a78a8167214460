/*
 * Lets the user divide each axis of the mesh domain into blocks and builds a mesh from them.
 * Opening copies the domain into both the dialog and the document's block container; edits then go
 * straight to the container, so OK has no blocks to commit. Most handlers fetch the document, pull
 * the controls into the members with UpdateData(true), change the container, then refill the list
 * and redraw. The list rows hold plain pointers to blocks the container owns, so the list must be
 * refilled whenever blocks are removed. restoreDocument undoes only the display state, not the
 * blocks.
 */
#include "setup/dialogs/varmeshdlg.h"

#include "common/controls/ddxunits.h"
#include "common/controls/menubutton.h"
#include "common/units/unit.h"
#include "platform/base/numfmt.h"
#include "platform/ui/ddx.h"
#include "platform/ui/listctrl.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/grid/meshdata.h"
#include "setup/mesh/autoblock.h"
#include "setup/mesh/meshblock.h"
#include "setup/mesh/meshgen.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/values/preference.h"

#include <QKeyEvent>

#include <algorithm>
#include <cmath>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;
using tn::ui::Notify;
using D = CVarMeshDlg;

namespace {

// The two Custom entries only reserve a place: the constructor puts its own list and menu button
// there. IDC_MDRT is hidden but still takes part in the data exchange.
const DlgItem kItems[] = {
    {Ctl::Static, IDC_STATIC, "Sub-Division Number :", 7, 9, 90, 8},
    {Ctl::Edit, D::IDC_SUBDIVISION, "", 100, 7, 40, 12, tn::ui::DS_NUMBER},
    {Ctl::Radio, D::IDC_AXIS_X, "X (YZ)", 7, 26, 45, 10, tn::ui::DS_GROUP},
    {Ctl::Radio, D::IDC_AXIS_Y, "Y (XZ)", 55, 26, 45, 10},
    {Ctl::Radio, D::IDC_AXIS_Z, "Z (XY)", 103, 26, 45, 10},
    {Ctl::Static, IDC_STATIC, "Blocks", 7, 41, 40, 8, tn::ui::DS_GROUP},
    {Ctl::Custom, D::IDC_BLOCKS, "", 7, 51, 175, 110},
    {Ctl::Static, IDC_STATIC, "Block Start", 185, 51, 60, 8},
    {Ctl::Edit, D::IDC_START, "", 185, 61, 70, 12},
    {Ctl::Static, IDC_STATIC, "Block End", 185, 77, 60, 8},
    {Ctl::Edit, D::IDC_END, "", 185, 87, 70, 12},
    {Ctl::Static, IDC_STATIC, "Dividing Number", 185, 103, 60, 8},
    {Ctl::Edit, D::IDC_DIVISIONS, "", 185, 113, 70, 12},
    {Ctl::DefButton, D::IDC_SET, "&Set", 185, 131, 33, 14},
    {Ctl::Custom, D::IDC_REMOVE, "&Remove", 222, 131, 33, 14},
    {Ctl::Static, IDC_STATIC, "Smooth Factor", 7, 170, 55, 8},
    {Ctl::Edit, D::IDC_SMOOTH, "", 65, 168, 40, 12},
    {Ctl::Static, IDC_STATIC, "Max. Size Ratio", 110, 170, 55, 8},
    {Ctl::Edit, D::IDC_MAX_RATIO, "", 168, 168, 40, 12},
    {Ctl::Button, D::IDC_AUTO_BLOCK, "&Auto-Block", 212, 167, 55, 14},
    {Ctl::Static, IDC_STATIC, "Min. Size", 7, 188, 55, 8},
    {Ctl::Edit, D::IDC_MIN_SIZE, "", 65, 186, 40, 12},
    {Ctl::Static, IDC_STATIC, "Max. Size", 110, 188, 55, 8},
    {Ctl::Edit, D::IDC_MAX_SIZE, "", 168, 186, 40, 12},
    {Ctl::Button, D::IDC_AUTO_MESH, "Auto Meshing", 212, 185, 55, 14},
    {Ctl::Check, D::IDC_SHOW_GRID, "Show Grid", 7, 208, 60, 10},
    {Ctl::Check, D::IDC_MDRT, "Enable MDRT", 70, 208, 60, 10, tn::ui::DS_HIDDEN},
    {Ctl::Button, D::IDC_THIN_PART, "Check Thin Part", 130, 206, 60, 14, tn::ui::DS_HIDDEN},
    {Ctl::Button, tn::ui::IDOK, "OK", 163, 226, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Close", 217, 226, 50, 14},
};

// Menu 182 "Reset".
const tn::ui::MenuEntry kResetMenu[] = {
    {0, 0, "Reset"},
    {1, D::ID_REMOVE_CURRENT, "&Current Block"},
    {1, D::ID_REMOVE_AUTO, "A&uto-Block"},
    {1, D::ID_REMOVE_ALL, "&All Block"},
};

// In axis order. The ids are not consecutive (1013, 1020, 1026), so they are listed instead of
// being counted up from the first.
const int kAxisRadios[3] = {D::IDC_AXIS_X, D::IDC_AXIS_Y, D::IDC_AXIS_Z};

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

void Warn(QWidget* parent, const QString& text) {
    tn::ui::MessageBox(parent, text, QString(), tn::ui::MB_OK | tn::ui::MB_ICONEXCLAMATION);
}

void Tell(QWidget* parent, const QString& text) {
    tn::ui::MessageBox(parent, text, QString(), tn::ui::MB_OK);
}

// True only for Yes. An icon of 0 adds no icon flag, as the questions in apply do.
bool Ask(QWidget* parent, const QString& text, const QString& caption, unsigned icon) {
    return tn::ui::MessageBox(parent, text, caption, tn::ui::MB_YESNO | icon) == tn::ui::IDYES;
}

} // namespace

// Builds and wires the controls without asking for a document; everything that needs one waits for
// OnInitDialog.
CVarMeshDlg::CVarMeshDlg(VarMeshHooks hooks)
    : CModelessDialog(IDD, tn::ui::ModelessKind::Exclusive, "Build Variable Mesh", 274, 247, kItems,
                      SetupMode::UntilBeforeDestroy, EditingMode::None, true),
      hooks_(std::move(hooks)) {
    setFont(QFont("Tahoma", 9));
    list_ = new tn::ui::ListCtrl();
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows must stay in the container's order, since fillList numbers them by index and puts the
    // two summary rows last.
    list_->setSortingEnabled(false);
    UseControl(IDC_BLOCKS, list_);
    auto* remove = new CMenuButton("&Remove");
    UseControl(IDC_REMOVE, remove);
    connect(remove, &QPushButton::clicked, this, [this, remove] {
        const int command = chooseRemoveCommand ? chooseRemoveCommand()
                                                : TrackPopupMenuFromResource(remove, kResetMenu, -1);
        OnRemoveCommand(command);
    });
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
        // fillList clears the list and selects a row again, which raises this signal too. Without
        // the guard a refill would overwrite the edits with the values of the selected block.
        if (!filling_) onSelectRow();
    });
    for (int id : kAxisRadios)
        On(Notify::Clicked, id, [this] { onAxis(); });
    On(Notify::Clicked, IDC_SHOW_GRID, [this] { onShowGrid(); });
    On(Notify::Clicked, IDC_SET, [this] { onSet(); });
    On(Notify::Clicked, IDC_AUTO_BLOCK, [this] { onAutoBlock(); });
    On(Notify::Clicked, IDC_AUTO_MESH, [this] { onAutoMeshing(); });
}

// Covers a destruction that did not go through onBeforeDestroy; after a normal close opened_ is
// already false and this does nothing.
CVarMeshDlg::~CVarMeshDlg() {
    restoreDocument();
}

// Asked afresh on each use, not cached, because the project can go while the modeless dialog is
// open. The result may be null, and the handlers then do nothing.
CTQGeomDoc* CVarMeshDlg::document() const {
    return hooks_.activeDocument ? hooks_.activeDocument() : ActiveProject();
}

void CVarMeshDlg::redraw() {
    if (hooks_.redrawViews)
        hooks_.redrawViews();
    else
        RedrawActiveViews();
}

// Runs in both directions: UpdateData(true) reads the controls, UpdateData(false) writes them. All
// fields go together, so a subdivision number outside 1 to 100 also stops Set, Auto-Block and Auto
// Meshing, which do not use it.
void CVarMeshDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    DDX_Text(dx, IDC_SUBDIVISION, subDivisions);
    DDV_MinMaxInt(dx, subDivisions, 1, 100);
    DDX_Radio(dx, IDC_AXIS_X, axis);
    // axis indexes arrays of three throughout the dialog. With no radio checked the exchange gives
    // -1, which becomes 0 here.
    if (dx.m_bSaveAndValidate) axis = std::clamp(axis, 0, 2);
    DDX_UnitFloat(dx, IDC_START, blockStart, QTY_DIMENSIONLESS);
    DDX_UnitFloat(dx, IDC_END, blockEnd, QTY_DIMENSIONLESS);
    DDX_Text(dx, IDC_DIVISIONS, divisions);
    DDX_Check(dx, IDC_SHOW_GRID, showGrid);
    DDX_UnitFloat(dx, IDC_MAX_RATIO, maxSizeRatio, QTY_DIMENSIONLESS);
    DDX_UnitFloat(dx, IDC_SMOOTH, smoothFactor, QTY_DIMENSIONLESS);
    DDX_Check(dx, IDC_MDRT, mdrt);
    DDX_UnitFloat(dx, IDC_MIN_SIZE, minSize, QTY_DIMENSIONLESS);
    DDX_UnitFloat(dx, IDC_MAX_SIZE, maxSize, QTY_DIMENSIONLESS);
}

bool CVarMeshDlg::OnInitDialog() {
    CModelessDialog::OnInitDialog();
    list_->InsertColumn(0, "No", 25);
    list_->InsertColumn(1, "Start", 100);
    list_->InsertColumn(2, "End", 100);
    list_->InsertColumn(3, "DivNum", 45);
    // A modeless dialog beside the main window: its controls answer to their numbers there
    // (the window script finds the main window's controls by name).
    for (const DlgItem& item : kItems)
        if (item.id != IDC_STATIC) GetDlgItem(item.id)->setObjectName(QString::number(item.id));
    setObjectName(QString::number(IDD));
    CTQGeomDoc* doc = document();
    // opened_ stays false on this path, so closing will not undo changes that were never made.
    if (doc == nullptr) return true;
    opened_ = true;
    if (hooks_.editing) hooks_.editing(true);
    CMeshData& md = doc->meshData();
    // Must be saved before the bit is set: flags of 16 become 18 while the dialog is open and go
    // back to 16 on closing.
    savedMeshDataFlags = md.displayFlags;
    md.displayFlags |= 2;
    // apply writes these two back, once its checks have passed. Leaving with Close keeps the
    // document's earlier values.
    minSize = doc->variableMeshValues[0];
    maxSize = doc->variableMeshValues[1];
    const Float3 lo = md.domainMin, hi = md.domainMax;
    domainMin[0] = lo.x, domainMin[1] = lo.y, domainMin[2] = lo.z;
    domainMax[0] = hi.x, domainMax[1] = hi.y, domainMax[2] = hi.z;
    CTnBlock& blocks = doc->blocks();
    // The blocks are measured from this domain: the container checks them against it.
    for (int a = 0; a < 3; ++a) {
        blocks.domainMin[a] = domainMin[a];
        blocks.domainMax[a] = domainMax[a];
    }
    axis = std::clamp(int(blocks.currentAxis), 0, 2);
    // The first X block doubles as the store for both factors, whichever axis is current;
    // onAutoBlock writes them there. With no block on X the dialog starts from 1.1 and 3.0.
    if (!blocks.axisBlocks[0].empty()) {
        smoothFactor = blocks.axisBlocks[0].front()->growthFactor;
        maxSizeRatio = blocks.axisBlocks[0].front()->maxRatio;
    } else {
        smoothFactor = 1.1f;
        maxSizeRatio = 3.0f;
    }
    subDivisions = doc->mesh() ? doc->mesh()->subdivision : 3;
    // The controls must be filled before onAxis, which reads them back into the members. The
    // domain must be known by then as well, because fillList adds its minimum to each coordinate.
    UpdateData(false);
    onAxis();
    blocks.displayOn = 1;
    redraw();
    return true;
}

// Reached from both onBeforeDestroy and the destructor; clearing opened_ first makes the second
// call do nothing. The editing hook gets its false even when the document is gone, so it pairs
// with the true sent on opening.
void CVarMeshDlg::restoreDocument() {
    if (!opened_) return;
    opened_ = false;
    if (hooks_.editing) hooks_.editing(false);
    if (CTQGeomDoc* doc = document()) {
        doc->blocks().displayOn = 0;
        redraw();
        doc->meshData().displayFlags = savedMeshDataFlags;
    }
}

void CVarMeshDlg::onBeforeDestroy() {
    restoreDocument();
}

// Called after a change to the model. Refused input returns before reaching it, so a rejected
// block does not mark the project modified.
void CVarMeshDlg::touched() {
    if (CTQGeomDoc* doc = document()) doc->SetModifiedFlag(true);
    if (hooks_.modified) hooks_.modified();
}

void CVarMeshDlg::fillList() {
    CTQGeomDoc* doc = document();
    if (doc == nullptr) return;
    const CTnBlock& blocks = doc->blocks();
    // Remembers the first visible row, -1 for an empty list, so that a refill does not throw the
    // user back to the top.
    const int top = list_->topLevelItemCount() > 0 ? list_->indexOfTopLevelItem(list_->itemAt(0, 0)) : -1;
    filling_ = true;
    list_->DeleteAllItems();
    int64_t sum = 0;
    int selected = -1;
    const auto& axisBlocks = blocks.axisBlocks[axis];
    for (size_t i = 0; i < axisBlocks.size(); ++i) {
        const CMeshBlock* b = axisBlocks[i].get();
        const int row = list_->InsertItem(int(i), Text(tn::FormatC("%d", int(i) + 1)));
        // Blocks store offsets from the domain minimum: with a minimum of 20, a block starting at
        // 5 is shown at 25.
        list_->SetItemText(row, 1, Text(tn::FormatC("%f", double(b->start + domainMin[axis]))));
        list_->SetItemText(row, 2, Text(tn::FormatC("%f", double(b->end + domainMin[axis]))));
        list_->SetItemText(row, 3, Text(tn::FormatC("%d", int(b->cellCount))));
        // The pointer does not own the block. onSelectRow casts it back, so a row must not outlive
        // its block.
        list_->SetItemData(row, intptr_t(b));
        sum += b->cellCount;
        if (b == blocks.currentBlock[axis]) selected = row;
    }
    // An empty axis gets no summary rows. These rows are given no block pointer; onSelectRow acts
    // only on rows that have one.
    if (!axisBlocks.empty()) {
        int row = list_->InsertItem(list_->GetItemCount(), "");
        list_->SetItemText(row, 1, "Sub Total");
        // A sum of 0 is shown as 1. The total multiplies the axes and counts an empty one as 1: 5
        // cells on X, none on Y and 4 on Z give 20.
        list_->SetItemText(row, 2, Text(tn::FormatC("%lld", (long long)(sum == 0 ? 1 : sum))));
        row = list_->InsertItem(list_->GetItemCount(), "");
        list_->SetItemText(row, 1, "Total");
        list_->SetItemText(row, 2, Text(tn::FormatC("%lld", (long long)blocks.getCellCount())));
    }
    // Done while filling_ is still set, so the current block is highlighted without touching what
    // the user has typed in the edits.
    if (selected >= 0) list_->SetItemState(selected, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
    // The list may have become shorter, so the remembered row is checked against the new count.
    if (top >= 0 && top < list_->GetItemCount()) list_->scrollToItem(list_->topLevelItem(top), QAbstractItemView::PositionAtTop);
    filling_ = false;
}

// Makes the chosen block current, which is the one that Set re-counts and Remove deletes. A
// summary row or an empty selection leaves the current block and the edits as they were.
void CVarMeshDlg::onSelectRow() {
    CTQGeomDoc* doc = document();
    if (doc == nullptr) return;
    const int row = list_->GetSelectedRow();
    auto* block = row >= 0 ? reinterpret_cast<CMeshBlock*>(list_->GetItemData(row)) : nullptr;
    if (block != nullptr) {
        doc->blocks().currentBlock[block->axis] = block;
        divisions = block->cellCount;
        SetDlgItemInt(IDC_DIVISIONS, divisions);
        // Six decimals can round the stored float, which is one reason onSet compares positions
        // with a tolerance and not for equality.
        SetDlgItemText(IDC_START, Text(tn::FormatC("%.6f", double(block->start + domainMin[block->axis]))));
        SetDlgItemText(IDC_END, Text(tn::FormatC("%.6f", double(block->end + domainMin[block->axis]))));
    }
    redraw();
}

void CVarMeshDlg::onAxis() {
    CTQGeomDoc* doc = document();
    if (doc == nullptr) return;
    const int before = axis;
    // When a field fails validation the previous axis is kept, and the list and currentAxis are
    // still brought in line with it.
    if (!UpdateData(true)) axis = before;
    fillList();
    doc->blocks().currentAxis = axis;
    redraw();
}

// Applies to the blocks of all three axes, not just the current one. It changes only the display,
// so the document is not marked modified.
void CVarMeshDlg::onShowGrid() {
    CTQGeomDoc* doc = document();
    if (doc == nullptr || !UpdateData(true)) return;
    for (auto& list : doc->blocks().axisBlocks)
        for (auto& b : list)
            b->showCells = uint8_t(showGrid != 0);
    redraw();
}

void CVarMeshDlg::onSet() {
    CTQGeomDoc* doc = document();
    if (doc == nullptr || !UpdateData(true)) return;
    // Written as a negation so that equal ends, and a NaN in either field, are refused too.
    if (!(blockStart < blockEnd)) {
        Tell(this, "The Block-End coordinate always greater than that of the Block-Start.");
        return;
    }
    if (divisions < 1) {
        Tell(this, "The Block dividing number always more than one.");
        return;
    }
    // Compared in absolute coordinates with a fixed slack of 1e-6: for a domain starting at 0,
    // -0.0000005 passes and -0.000002 is refused.
    if (blockStart - domainMin[axis] < -1e-6f || blockEnd - domainMax[axis] > 1e-6f) {
        Tell(this, "The Coordinate of the Block-Start/End is out of the domain.");
        return;
    }
    CTnBlock& blocks = doc->blocks();
    const float extent = domainMax[axis] - domainMin[axis];
    // A millionth of the axis length, but at least 1e-6. On an axis of 100 it is 0.0001, so
    // 10.00001 to 59.99999 still means the existing block 10 to 60.
    const float tolerance = std::max(1e-6f * extent, 1e-6f);
    // A block the tolerance lets past the domain's ends starts and ends on them: the coverage
    // check of generation would refuse it otherwise.
    const float start = std::clamp(blockStart - domainMin[axis], 0.0f, std::max(extent, 0.0f));
    // The inner max keeps the upper bound from falling below 0; std::clamp requires its bounds in
    // order.
    const float end = std::clamp(blockEnd - domainMin[axis], 0.0f, std::max(extent, 0.0f));
    CMeshBlock* block = blocks.currentBlock[axis];
    // The same position as the current block means a re-count. Setting fixed also turns an
    // automatic block into a user block, which then survives the removal of automatic ones. Any
    // other position creates a new block.
    if (block != nullptr && std::fabs(block->start - start) <= tolerance && std::fabs(block->end - end) <= tolerance) {
        block->cellCount = divisions;
        block->fixed = 1;
    } else {
        block = new CMeshBlock(axis);
        block->cellCount = divisions;
        block->start = start;
        block->end = end;
        block->fixed = 1;
        block->state = 2;
        block->maxRatio = maxSizeRatio;
        block->growthFactor = smoothFactor;
        // The container takes ownership only when it accepts the block, hence the delete on
        // refusal. Start and end must be set by now, as they decide the overlap: 50 to 80 is
        // refused beside 10 to 60. After success the pointer is only borrowed.
        if (blocks.addBlock(block) == 0) {
            delete block;
            Tell(this, "BLOCK has been overlapped.\nplease change the start/end position.");
            return;
        }
        UpdateData(true);
        block->showCells = uint8_t(showGrid != 0);
        // Copies both points as one run of eight floats. They keep the order in which they were
        // picked, unlike start and end, and are zero if nothing was picked.
        std::copy(&pickedPoints[0][0], &pickedPoints[0][0] + 8, &block->pickedPoints[0][0]);
    }
    // Needed on both paths, since the cell sizes follow from the count: 8 divisions give 8 sizes.
    block->buildCells(true);
    touched();
    fillList();
    redraw();
}

// Shared by the menu and the Delete key; both callers redraw afterwards. The list is refilled
// whether or not the removal succeeds, and block must not be used after a successful one.
void CVarMeshDlg::removeCurrent() {
    CTQGeomDoc* doc = document();
    if (doc == nullptr) return;
    CTnBlock& blocks = doc->blocks();
    CMeshBlock* block = blocks.currentBlock[axis];
    if (block == nullptr) return;
    if (!Ask(this, "Do you want to delete the current block?", "Confirm", tn::ui::MB_ICONQUESTION)) return;
    if (blocks.removeBlock(block) == 0)
        Tell(this, "Fail to delete the current BLOCK.");
    else
        touched();
    fillList();
}

void CVarMeshDlg::OnRemoveCommand(int command) {
    CTQGeomDoc* doc = document();
    if (doc == nullptr || command == 0) return;
    // The result is not checked: the removals need only axis, so a bad number in an edit does not
    // stop them.
    UpdateData(true);
    CTnBlock& blocks = doc->blocks();
    switch (command) {
    case ID_REMOVE_CURRENT: removeCurrent(); break;
    // Asks no question, unlike the other two commands. Blocks with fixed set stay.
    case ID_REMOVE_AUTO:
        blocks.removeUnfixedBlocks(axis);
        touched();
        fillList();
        break;
    case ID_REMOVE_ALL:
        if (Ask(this, "Do you want to delete all block?", "Confirm", tn::ui::MB_ICONQUESTION)) {
            blocks.clearAxis(axis);
            touched();
        }
        fillList();
        break;
    default: return;
    }
    redraw();
}

// Needs a document: callers check for null first. Quality is looked at only when coverage reports
// 0, starting from a fresh result. apply reads the codes as 2 out of the domain, 3 cells too
// small, 4 domain not covered, 5 error block. The block may be null, and its axis is then -1.
int CVarMeshDlg::checkBlocks(CMeshBlock*& block, int& blockAxis) const {
    const CTnBlock& blocks = document()->blocks();
    BlockCheckResult r;
    blocks.checkCoverage(r);
    if (r.code == 0) {
        r = BlockCheckResult();
        blocks.checkQuality(r);
    }
    block = r.block;
    blockAxis = r.block ? r.block->axis : -1;
    return r.code;
}

// Block indexes count from 0 and are shown from 1; a missing block is shown as 0. An unknown axis
// leaves the direction empty.
void CVarMeshDlg::showOutOfDomain(const CMeshBlock* block, int blockAxis) {
    static const char* const kDirections[3] = {"X-Direction", "Y-Direction", "Z-Direction"};
    const char* direction = blockAxis >= 0 && blockAxis < 3 ? kDirections[blockAxis] : "";
    Warn(this, Text(tn::FormatC("%s, No %d Block is out of the domain range. Please adjust it.", direction,
                                block ? int(block->index) + 1 : 0)));
}

void CVarMeshDlg::onAutoBlock() {
    CTQGeomDoc* doc = document();
    if (doc == nullptr || !UpdateData(true)) return;
    CTnBlock& blocks = doc->blocks();
    const auto& list = blocks.axisBlocks[axis];
    // An axis with no blocks at all is refused here as well, since none_of is true for an empty
    // range.
    if (std::none_of(list.begin(), list.end(), [](const auto& b) { return b->fixed != 0; })) {
        Tell(this, "There must be at least one user block.");
        return;
    }
    CMeshBlock* bad = nullptr;
    int badAxis = -1;
    // Only a block outside the domain stops the command. Gaps are expected, as filling them is the
    // purpose.
    if (checkBlocks(bad, badAxis) == 2) {
        showOutOfDomain(bad, badAxis);
        return;
    }
    // Earlier automatic blocks go first, so a second run with other factors replaces them. It
    // comes after the checks, so a refusal leaves the axis as it was.
    blocks.removeUnfixedBlocks(axis);
    // With one user block at 40 to 50 on an axis from 0 to 100, the axis ends up with three
    // blocks, running from 0 to 100.
    if (blocks.fillGaps(axis, maxSizeRatio, smoothFactor) != 0) {
        // Stored on X whichever axis was filled, because that is where the next opening reads the
        // factors.
        if (!blocks.axisBlocks[0].empty()) {
            blocks.axisBlocks[0].front()->growthFactor = smoothFactor;
            blocks.axisBlocks[0].front()->maxRatio = maxSizeRatio;
        }
        for (auto& l : blocks.axisBlocks)
            for (auto& b : l)
                b->showCells = uint8_t(showGrid != 0);
        touched();
        redraw();
    }
    // Runs even when nothing was filled: the automatic blocks removed above may still have rows
    // pointing to them.
    fillList();
}

void CVarMeshDlg::onAutoMeshing() {
    CTQGeomDoc* doc = document();
    if (doc == nullptr || !UpdateData(true)) return;
    // The builder works directly on the document's entities and blocks, for the current axis.
    CXFAutoBlock builder(axis, &doc->entityPool(), &doc->blocks());
    for (int a = 0; a < 3; ++a) {
        // Slots 0 to 2 take the domain minimum and 3 to 5 the maximum, followed by the smooth
        // factor and the size limits. A domain from 0 to 100, 50 and 25 puts those three numbers
        // in 3, 4 and 5. All must be set before build.
        builder.parameters[a] = domainMin[a];
        builder.parameters[3 + a] = domainMax[a];
    }
    builder.parameters[6] = smoothFactor;
    builder.parameters[7] = minSize;
    builder.parameters[8] = maxSize;
    builder.build();
    touched();
    redraw();
    fillList();
}

// Every refusal comes before the dialog hides or the document is written, so a 0 from the checks
// leaves everything as it was.
int CVarMeshDlg::apply() {
    CTQGeomDoc* doc = document();
    if (doc == nullptr) return 0;
    const auto& entities = doc->entityPool().entities;
    if (std::any_of(entities.begin(), entities.end(), [](const auto& e) { return e->type == ENTITY_NOTYPE; })) {
        Tell(this, "Before setting a mold, all entities must have their 'Type'.\n");
        return 0;
    }
    CMeshBlock* bad = nullptr;
    int badAxis = -1;
    // Codes 2 and 4 refuse outright, while 3 and 5 let the user go on with Yes. Only the first
    // finding is reported, and the checks are not run again after a Yes.
    switch (checkBlocks(bad, badAxis)) {
    case 2: showOutOfDomain(bad, badAxis); return 0;
    case 3: {
        static const char* const kAxes[3] = {"X", "Y", "Z"};
        const char* name = badAxis >= 0 && badAxis < 3 ? kAxes[badAxis] : "Unknown";
        const QString text = Text(tn::FormatC("There are too small blocks in the mesh.\nCheck the %s direction, No%d block.",
                                              name, bad ? int(bad->index) + 1 : 0));
        if (!Ask(this, text, QString(), 0)) return 0;
        break;
    }
    case 4: Tell(this, "You must set whole DOMAIN."); return 0;
    case 5:
        if (!Ask(this, "There is an error BLOCK(Red Colored) and mesh number is one\nProceed It?", QString(), 0))
            return 0;
        break;
    default: break;
    }
    // Comes before hide, so a field that fails validation leaves the dialog on screen.
    if (!UpdateData(true)) return 0;
    hide();
    doc->variableMeshValues[0] = minSize;
    doc->variableMeshValues[1] = maxSize;
    // Both ways end in the same result code: the document's own generation returns non-zero for
    // success, which becomes IDOK. Anything else, a cancel included, is handled as a failure
    // below.
    const int result = hooks_.generate ? hooks_.generate(*doc, subDivisions, mdrt)
                                       : (doc->generateMesh(1, mdrt, 0, 0.0f, subDivisions) != 0 ? tn::ui::IDOK
                                                                                                : tn::ui::IDCANCEL);
    if (result != tn::ui::IDOK) {
        // The blocks and whatever mesh the generation kept stay; the user may change them.
        QString text = kMeshGenerationFailed;
        Warn(this, text);
        show();
        fillList();
        return 0;
    }
    // The dialog's own project, whichever the frame calls active (the family's OK marks that).
    touched();
    if (CPreference::Instance().showMeshReport != 0 && hooks_.meshReport) hooks_.meshReport(*doc);
    return 1;
}

// Start and end are sorted, the stored points are not: y values of 30 and 10.5 give 10.500000 and
// 30.000000 in either order. Only these two edits are written, so entries in the other fields
// stay.
void CVarMeshDlg::setPickedPoints(const float first[4], const float second[4]) {
    std::copy(first, first + 4, pickedPoints[0]);
    std::copy(second, second + 4, pickedPoints[1]);
    blockStart = std::min(first[axis], second[axis]);
    blockEnd = std::max(first[axis], second[axis]);
    SetDlgItemText(IDC_START, Text(tn::FormatC("%.6f", double(blockStart))));
    SetDlgItemText(IDC_END, Text(tn::FormatC("%.6f", double(blockEnd))));
}

bool CVarMeshDlg::preTranslateKey(QWidget* target, QKeyEvent* event) {
    // Only a Delete aimed at the list removes a block; in an edit the key still deletes text.
    // Returning true consumes the key.
    if (event->key() == Qt::Key_Delete && target == list_) {
        removeCurrent();
        redraw();
        return true;
    }
    return activateMainOnSpace(event, true);
}

} // namespace tn::setup
