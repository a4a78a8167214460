/*
 * Edits the presets of a cyclic casting process as a tree over a working copy of the data. The
 * nodes hold raw pointers into that copy, so a node must not be read once its object is gone. Menu
 * choices and double clicks both go through OnPresetCommand, which asks OnUpdatePresetCommand
 * whether the command fits the current node and then changes data and tree together. OK runs
 * CheckPresets on the copy and closes the dialog only when no error is found. Two smaller dialogs
 * choose the source cycle for a clone and plot the dynamic temperatures of one preset.
 */
#include "setup/dialogs/entitypresetdlg.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/base/numfmt.h"
#include "platform/ui/ddx.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/mdiframe.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/entitypreseteditdlg.h"
#include "setup/model/contacts/contactpool.h"
#include "setup/model/entity/entity.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/entitypresets.h"
#include "setup/persist/prepdata.h"
#include "setup/process/cyclic.h"

#include <QApplication>
#include <QBitmap>
#include <QContextMenuEvent>
#include <QFont>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

constexpr int kQtyTemperature = 25;
constexpr int kQtyHtc = 11;
constexpr int kTypeChannel = 5;

// The cast is unchecked: T must be the type that goes with the item's node kind, so callers test
// the kind first or know it from the item's place in the tree.
template <class T> T* NodeObject(const QTreeWidgetItem* item) {
    return static_cast<T*>(PresetNodeObject(item));
}

// A runChild hook takes the place of DoModal and its return value counts as the dialog's result,
// so it has to return IDOK for an edit or a clone to be taken over.
int RunChild(tn::ui::Dialog& dlg) {
    return EntityPresetDialogs().runChild ? EntityPresetDialogs().runChild(dlg) : dlg.DoModal();
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

int CycleCount(const CPrepData* prep) {
    return prep && prep->cycle ? prep->cycle->cycleCount() : 0;
}

// Cycle numbers start at 1 and the run modes at index 0, so cycle 3 reads runModes[2]. The result
// is null for -1, the number of a new cycle node, and for numbers above the model's cycle count.
const tagRUN_MODE* RunModeOf(const CPrepData* prep, int cycleNo) {
    if (cycleNo < 1 || cycleNo > CycleCount(prep)) return nullptr;
    return &prep->cycle->runModes[size_t(cycleNo - 1)];
}

CPrepEntity* PrepEntity(const CPrepData* prep, int id) {
    return prep && prep->simEntityPool ? prep->simEntityPool->findByNumber(id) : nullptr;
}

// The model entity's name, or the air's own; empty for an id no simulation entity has.
QString PrepEntityName(const CPrepData* prep, int id) {
    const CPrepEntity* pe = PrepEntity(prep, id);
    if (!pe) return {};
    return Q(pe->entity ? pe->entity->name : pe->name);
}

// The kind is the index into kTypes, so a further kind needs both a new text and a higher bound
// than 6. Index 5 has to stay in step with kTypeChannel.
QString PrepEntityTypeText(const CPrepData* prep, int id) {
    static const char* const kTypes[] = {"Air", "CAST", "MOLD", "INSERTED", "ATTACHED", "CHANNEL", "EXOTHERMIC"};
    const CPrepEntity* pe = PrepEntity(prep, id);
    if (!pe || pe->kind < 0 || pe->kind > 6) return {};
    return kTypes[pe->kind];
}

// Simulation entities a preset may name (every one but the channels).
int PresetableEntityCount(const CPrepData* prep) {
    if (!prep || !prep->simEntityPool) return 0;
    int n = 0;
    for (const auto& pe : prep->simEntityPool->entities)
        if (pe && pe->kind != kTypeChannel) ++n;
    return n;
}

// One for each contact side that is entity `id`.
int ContactSides(const CPrepData* prep, int id) {
    if (!prep || !prep->contactPool) return 0;
    int n = 0;
    for (size_t i = 0; i < prep->contactPool->size(); ++i) {
        const CBoundary* b = prep->contactPool->at(i);
        if (!b) continue;
        // The two sides are tested separately, so a contact of the entity with itself counts
        // twice. An entity that touches three others once each gives 3, which is then the highest
        // number of HTC nodes its preset can be given.
        if (const CPrepEntity* e = b->getFirstEntity(); e && e->number == id) ++n;
        if (const CPrepEntity* e = b->getSecondEntity(); e && e->number == id) ++n;
    }
    return n;
}

// The stored value stays in SI. Number and label come from the same unit object, so they cannot
// disagree.
QString ValueText(int quantity, float si) {
    const CUnit& u = DisplayUnit();
    return Q(tn::FormatC("%g %s", double(u.fromSI(quantity, si)), u.getUnitLabel(quantity).c_str()));
}

// True when `later` may follow `one` (a window of at least two points) without overlap.
bool DynamicPasses(const CPropInitTempDyn& one, const CPropInitTempDyn& later) {
    // A single point spans no time and cannot overlap anything, so it passes at once.
    if (later.table.size() == 1) return true;
    if (later.table.empty()) return false;
    const float first = one.table.front().x, last = one.table.back().x;
    // Only the end rows are compared, so the times are taken to ascend. Touching ends are allowed:
    // after 0 to 10 s, a window of 10 to 20 s passes because 10 <= 10, while 5 to 15 s fails since
    // neither 0 >= 15 nor 10 <= 5 holds.
    return first >= later.table.back().x || last <= later.table.front().x;
}

// Fails when there is no table at all, when a table is empty or when two windows overlap. Overlap
// does not depend on the order of the two, so each pair is tested once, with j starting after i.
bool DynamicCheckFails(const CEntityPreset& p) {
    if (p.initTempDyns.empty()) return true;
    for (size_t i = 0; i < p.initTempDyns.size(); ++i) {
        const CPropInitTempDyn& one = *p.initTempDyns[i];
        if (one.table.empty()) return true;
        // Together with the size test in DynamicPasses, this lets a single-point table lie inside
        // another window, whichever of the two comes first in the list.
        if (one.table.size() < 2) continue;
        for (size_t j = i + 1; j < p.initTempDyns.size(); ++j)
            if (!DynamicPasses(one, *p.initTempDyns[j])) return true;
    }
    return false;
}

// Draws the node images: root, cycle, entity preset, fixed temperature, HTC, dynamic
// temperature; the background is the mask colour.
void DrawNodeImage(QPainter& p, int kind) {
    // The node kind is also the image index, so kind 2 is drawn from x = 32 on. The save and
    // restore pair undoes the shift, pen and brush, which would otherwise carry over into the next
    // image.
    p.save();
    p.translate(16 * kind, 0);
    // Smoothed edges would mix with the grey background, and the mask matches only the exact grey,
    // so the mixed pixels would remain as a fringe around the icon.
    p.setRenderHint(QPainter::Antialiasing, false);
    switch (kind) {
    case kPresetNodeRoot: // a die: two grey blocks with a dark parting line
        p.fillRect(2, 3, 12, 10, QColor(70, 90, 140));
        p.fillRect(2, 7, 12, 2, QColor(20, 20, 20));
        break;
    case kPresetNodeCycle: // a circular arrow
        p.setPen(QPen(QColor(0, 120, 0), 2));
        // Qt counts arc angles in sixteenths of a degree: the arc starts at 30 degrees and sweeps
        // 300, which leaves a gap of 60 degrees on the right.
        p.drawArc(3, 3, 10, 10, 30 * 16, 300 * 16);
        p.fillRect(11, 2, 3, 3, QColor(0, 120, 0));
        break;
    case kPresetNodePreset: // a cube
        p.fillRect(3, 5, 8, 8, QColor(200, 140, 40));
        p.fillRect(6, 2, 8, 3, QColor(230, 180, 80));
        p.fillRect(11, 2, 3, 11, QColor(150, 100, 20));
        break;
    case kPresetNodeInitTemp: // a thermometer
        p.fillRect(7, 2, 3, 9, QColor(255, 255, 255));
        p.fillRect(7, 6, 3, 5, QColor(220, 0, 0));
        p.setBrush(QColor(220, 0, 0));
        p.setPen(Qt::NoPen);
        p.drawEllipse(5, 10, 7, 5);
        break;
    case kPresetNodeHtc: // two blocks with arrows between them
        p.fillRect(1, 3, 4, 10, QColor(60, 60, 200));
        p.fillRect(11, 3, 4, 10, QColor(200, 60, 60));
        p.fillRect(6, 5, 4, 2, QColor(0, 0, 0));
        p.fillRect(6, 9, 4, 2, QColor(0, 0, 0));
        break;
    case kPresetNodeInitTempDyn: // a falling curve
        p.setPen(QPen(QColor(220, 0, 0), 2));
        p.drawLine(2, 3, 7, 8);
        p.drawLine(7, 8, 14, 12);
        p.fillRect(1, 14, 14, 1, QColor(0, 0, 0));
        break;
    default:
        break;
    }
    p.restore();
}

const DlgItem kPresetItems[] = {
    {Ctl::Check, CEntityPresetDlg::IDC_ENABLE, "Enable", 7, 7, 100, 10},
    {Ctl::Custom, CEntityPresetDlg::IDC_TREE, "", 7, 21, 246, 170},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 143, 197, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 203, 197, 50, 14},
};

const DlgItem kCloneItems[] = {
    {Ctl::Static, IDC_STATIC, "Please select a source cycle.", 7, 7, 180, 10},
    {Ctl::Custom, CDlgPresetCycleClone::IDC_LIST, "", 7, 19, 186, 100},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 83, 125, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 143, 125, 50, 14},
};

const DlgItem kChartItems[] = {
    {Ctl::Group, CDlgDispTempDyn::IDC_FRAME, "", 7, 7, 306, 180},
    {Ctl::Custom, CDlgDispTempDyn::IDC_CHART, "", 7, 7, 306, 180},
    {Ctl::Check, CDlgDispTempDyn::IDC_LABELS, "Enable Data Labels", 7, 193, 120, 10},
    {Ctl::DefButton, tn::ui::IDOK, "Close", 263, 191, 50, 14},
};

struct MenuItem {
    int id;
    const char* text;
};
const MenuItem kPresetMenu[] = {
    {CEntityPresetDlg::ID_PRESET_ADD, "&Add"},
    {CEntityPresetDlg::ID_PRESET_ADD_INIT_TEMP, "&Add Init Temp"},
    {CEntityPresetDlg::ID_PRESET_ADD_INIT_TEMP_DYN, "Add Init Temp. Dynamic"},
    {CEntityPresetDlg::ID_PRESET_SHOW_DYN, "Show Total Init Temp. Dynamic"},
    {CEntityPresetDlg::ID_PRESET_ADD_HTC, "&Add HTC"},
    {CEntityPresetDlg::ID_PRESET_EDIT, "&Edit"},
    {CEntityPresetDlg::ID_PRESET_DELETE, "&Delete"},
    {CEntityPresetDlg::ID_PRESET_CLONE, "&Clone Cycle"},
};

// Finds the element by address and frees it, so `which` must not be used after the call. A pointer
// that is not in the list leaves the list as it was.
template <class T> void EraseOwned(std::vector<std::unique_ptr<T>>& list, const T* which) {
    list.erase(std::remove_if(list.begin(), list.end(), [which](const auto& p) { return p.get() == which; }),
               list.end());
}

} // namespace

// ---- shared pieces ----

QString PresetCheckMessage(int code) {
    switch (code) {
    case 1:
        return "There are some errors in cycles. Please check the cycle and set a valid value for the cycle.";
    case 2:
        return "There are some errors in entities. Please check the cycle and set a valid value for the entity.";
    case 3:
        return "There are some errors in the Initial Dynamic Temperature. Please check the variable value and set a "
               "valid value for the variable value.";
    case 4:
        return "There are some errors in initial temperatures. Please check initial temperature and set a valid "
               "value for the initial temperature.";
    case 5:
        return "There are some errors in HTCs. Please check initial temperature and set a valid value for the "
               "initial HTCs.";
    default:
        return {};
    }
}

// Returns the first error met on the walk, not the lowest code: a preset with both an unset HTC
// neighbour and overlapping dynamic windows gives 5, because the dynamic test comes last. 0 means
// that nothing was found.
int CheckPresets(const CEntityPresetCondition& presets) {
    for (const auto& cycle : presets.cycles) {
        if (cycle->cycleNo < 0) return 1;
        for (const auto& p : cycle->presets) {
            if (p->entityId < 0) return 2;
            // The flag is tested first because initTemp keeps its old values after its node is
            // deleted, and those must not block OK. A constant temperature needs no table.
            if (p->hasInitTemp && !p->initTemp.constant && p->initTemp.table.empty()) return 4;
            for (const auto& h : p->htcs)
                if (h->neighbourId < 0) return 5;
            if (p->hasInitTempDyn && DynamicCheckFails(*p)) return 3;
        }
    }
    return 0;
}

// Flow and solidification together give Flow/Solidification. With no mode set to 1 the text is
// empty, and UpdateCycleLabel then leaves out the colon too.
QString GetRunModeText(const tagRUN_MODE& mode) {
    QStringList parts;
    if (mode.flow == 1) parts << "Flow";
    if (mode.solidification == 1) parts << "Solidification";
    if (mode.intermediate == 1) parts << "Intermediate";
    return parts.join('/');
}

// Turns the row index into a number that starts at 1. CDlgPresetCycleClone::OnOK takes the 1 off
// again and treats a row below 0 as no selection.
int GetSelectedItemNumber(const tn::ui::ListCtrl& list) {
    return list.GetSelectedRow() + 1;
}

// One set of hooks serves the whole process. It is created on the first call and returned by
// reference, so a hook set here acts on later RunChild calls.
EntityPresetDialogHooks& EntityPresetDialogs() {
    static EntityPresetDialogHooks hooks;
    return hooks;
}

// ---- CEntityPresetDlg ----

CEntityPresetDlg::CEntityPresetDlg(QWidget* parent)
    : CBaseDlgEx("Entity Preset", 260, 218, kPresetItems, parent),
      working_(std::make_unique<CEntityPresetCondition>()), tree_(new QTreeWidget) {
    setFont(QFont("Tahoma", 9));
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setIconSize(QSize(16, 16));
    // The filter sits on the viewport, so the mouse position it passes on is already in the
    // coordinates that itemAt expects.
    tree_->viewport()->installEventFilter(this);
    UseControl(IDC_TREE, tree_);
    On(tn::ui::Notify::Clicked, IDC_ENABLE, [this] { onEnable(); });
    menu_ = new QMenu("_ENTITY_PRESET_", this);
    for (const MenuItem& m : kPresetMenu) {
        QAction* a = menu_->addAction(m.text);
        // The id is kept in two places: on the action, where OnContextMenu reads it to set the
        // enabled state, and in the lambda, which runs the command.
        tn::ui::SetCmdIdOf(a, m.id);
        connect(a, &QAction::triggered, this, [this, id = m.id] { OnPresetCommand(id); });
    }
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // OnPresetCommand works on the current item, so the clicked node has to become current
        // first. A double click on the root then does nothing, because Edit is refused there.
        tree_->setCurrentItem(item);
        OnPresetCommand(ID_PRESET_EDIT);
    });
}

CEntityPresetDlg::~CEntityPresetDlg() {
    // The nodes point into the working copy: drop them first.
    tree_->clear();
}

QImage CEntityPresetDlg::ImageStrip() {
    QImage strip(16 * 6, 16, QImage::Format_RGB32);
    strip.fill(QColor(128, 128, 128));
    QPainter p(&strip);
    for (int k = 0; k < 6; ++k)
        DrawNodeImage(p, k);
    return strip;
}

bool CEntityPresetDlg::OnInitDialog() {
    // The image list: the strip cut into 16-pixel images, grey 128 transparent.
    const QImage strip = ImageStrip();
    icons_.clear();
    // The images are stored in the order of the node kinds, since makeItem uses the kind as the
    // index into icons_.
    for (int k = 0; k < 6; ++k) {
        QPixmap pm = QPixmap::fromImage(strip.copy(16 * k, 0, 16, 16));
        pm.setMask(QBitmap::fromImage(strip.copy(16 * k, 0, 16, 16).createMaskFromColor(qRgb(128, 128, 128))));
        icons_.push_back(QIcon(pm));
    }
    tree_->setRootIsDecorated(true); // buttons, lines and lines at the root
    enableCheck_ = working_->enable ? 1 : 0;
    CBaseDlgEx::OnInitDialog();
    BuildTree();
    // With the presets disabled the tree is only greyed out; its nodes and their data stay.
    tree_->setEnabled(enableCheck_ != 0);
    ExpandAll();
    tree_->scrollToTop();
    return true;
}

void CEntityPresetDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_ENABLE, enableCheck_);
}

void CEntityPresetDlg::onEnable() {
    // Reads the check box into enableCheck_. The working copy gets the new state only in OnOK.
    UpdateData(true);
    tree_->setEnabled(enableCheck_ != 0);
}

void CEntityPresetDlg::OnOK() {
    if (!UpdateData(true)) return;
    // The check also runs when the presets are disabled, so an unfinished node keeps the dialog
    // open in that case too. The enable state is stored only after the check has passed.
    if (const int code = CheckPresets(*working_)) {
        tn::ui::AfxMessageBox(PresetCheckMessage(code), tn::ui::MB_OK | tn::ui::MB_ICONEXCLAMATION);
        return;
    }
    working_->enable = enableCheck_ != 0;
    EndOK();
}

bool CEntityPresetDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree_->viewport() && event->type() == QEvent::ContextMenu) {
        auto* e = static_cast<QContextMenuEvent*>(event);
        // A keyboard request has no point to hit: no menu.
        if (e->reason() == QContextMenuEvent::Mouse) OnContextMenu(e->pos());
        // Reported as handled even when no menu was shown, so the event does not reach the
        // viewport afterwards.
        return true;
    }
    return CBaseDlgEx::eventFilter(watched, event);
}

void CEntityPresetDlg::OnContextMenu(const QPoint& viewportPos) {
    QTreeWidgetItem* item = tree_->itemAt(viewportPos);
    if (!item) return;
    // OnUpdatePresetCommand judges the current item, so the node under the mouse must be made
    // current before the menu states are worked out.
    tree_->setCurrentItem(item);
    // The states are those of the node now, before the menu opens; a chosen item runs through
    // its action's trigger (a script's choice arrives after the menu closed).
    for (QAction* a : menu_->actions())
        a->setEnabled(OnUpdatePresetCommand(tn::ui::CmdIdOf(a)));
    menu_->exec(tree_->viewport()->mapToGlobal(viewportPos));
}

QTreeWidgetItem* CEntityPresetDlg::root() const {
    return tree_->topLevelItemCount() ? tree_->topLevelItem(0) : nullptr;
}

QTreeWidgetItem* CEntityPresetDlg::selected() const {
    return tree_->currentItem();
}

// Serves both to grey out menu entries and to guard OnPresetCommand. The add, edit and delete
// helpers do not check the node kind again before casting, so a command allowed here for a wrong
// kind would read the wrong type.
bool CEntityPresetDlg::OnUpdatePresetCommand(int id) const {
    QTreeWidgetItem* item = selected();
    const int kind = PresetNodeKind(item);
    if (kind < 0) return false;
    const CPrepData* prep = GetActivePrepData();
    // Null for the other node kinds, which turns off the commands below that need a preset.
    auto* preset = kind == kPresetNodePreset ? NodeObject<CEntityPreset>(item) : nullptr;
    switch (id) {
    case ID_PRESET_ADD:
        if (kind == kPresetNodeRoot) {
            // At most one node per cycle of the cyclic model, and never over the model's limit.
            const int cycles = std::min(CycleCount(prep), int(CCycle::kMaxCycles));
            // A model with 3 cycles allows 3 nodes as long as kMaxCycles is not lower. Without a
            // cyclic model CycleCount is 0 and no cycle can be added.
            return int(working_->cycles.size()) < cycles;
        }
        if (kind == kPresetNodeCycle)
            return int(NodeObject<CEntityPresetCycle>(item)->presets.size()) < PresetableEntityCount(prep) - 1;
        return false;
    case ID_PRESET_ADD_INIT_TEMP:
        // Fixed and dynamic temperatures exclude each other in a preset. The fixed one needs both
        // flags clear, while a dynamic one may join earlier dynamic ones.
        return preset && !preset->hasInitTemp && !preset->hasInitTempDyn;
    case ID_PRESET_ADD_INIT_TEMP_DYN:
        return preset && !preset->hasInitTemp;
    case ID_PRESET_SHOW_DYN:
        return preset && preset->hasInitTempDyn;
    case ID_PRESET_ADD_HTC:
        return preset && int(preset->htcs.size()) < ContactSides(prep, preset->entityId);
    case ID_PRESET_EDIT:
    case ID_PRESET_DELETE:
        // The range test relies on the property kinds being numbered between the cycle and the
        // dynamic temperature, with the root outside.
        return kind >= kPresetNodeCycle && kind <= kPresetNodeInitTempDyn;
    case ID_PRESET_CLONE:
        return kind == kPresetNodeCycle;
    default:
        return false;
    }
}

void CEntityPresetDlg::OnPresetCommand(int id) {
    // A double click arrives without the menu states having been set, so the command is tested
    // here as well.
    if (!OnUpdatePresetCommand(id)) return;
    QTreeWidgetItem* item = selected();
    switch (id) {
    case ID_PRESET_ADD:
        addNode();
        break;
    case ID_PRESET_ADD_INIT_TEMP:
        addInitTemp(item);
        break;
    case ID_PRESET_ADD_INIT_TEMP_DYN:
        addInitTempDyn(item);
        break;
    case ID_PRESET_SHOW_DYN:
        showDynamic(item);
        break;
    case ID_PRESET_ADD_HTC:
        addHtc(item);
        break;
    case ID_PRESET_EDIT:
        editNode(item);
        break;
    case ID_PRESET_DELETE:
        deleteNode(item);
        break;
    case ID_PRESET_CLONE:
        cloneCycle(item);
        break;
    default:
        break;
    }
}

void CEntityPresetDlg::addNode() {
    QTreeWidgetItem* item = selected();
    if (PresetNodeKind(item) == kPresetNodeRoot) {
        auto cycle = std::make_unique<CEntityPresetCycle>();
        // -1 stands for a number not chosen yet: the label reads Cycle -1 without a run mode, and
        // CheckPresets answers 1 until an edit sets a number.
        cycle->cycleNo = -1;
        cycle->htType = 0;
        // Taken before the move, which leaves `cycle` null. The address stays good when the vector
        // grows, because the vector moves only the owning pointers and not the objects; the tree
        // nodes depend on this.
        CEntityPresetCycle* raw = cycle.get();
        working_->cycles.push_back(std::move(cycle));
        InsertCycleItem(raw, false);
    } else {
        auto* cycle = NodeObject<CEntityPresetCycle>(item);
        cycle->presets.push_back(std::make_unique<CEntityPreset>());
        InsertPresetItem(item, cycle->presets.back().get(), false);
    }
    ExpandAll();
}

void CEntityPresetDlg::addInitTemp(QTreeWidgetItem* presetItem) {
    auto* preset = NodeObject<CEntityPreset>(presetItem);
    preset->hasInitTemp = true; // with the values it had before
    // initTemp is a member of the preset and not an object of its own, so this pointer is good for
    // as long as the preset lives, and the flag alone decides whether the node exists.
    InsertPropertyItem(presetItem, kPresetNodeInitTemp, &preset->initTemp, false);
    ExpandAll();
}

void CEntityPresetDlg::addInitTempDyn(QTreeWidgetItem* presetItem) {
    auto* preset = NodeObject<CEntityPreset>(presetItem);
    preset->hasInitTempDyn = true;
    auto dyn = std::make_unique<CPropInitTempDyn>();
    dyn->dependency = 1;
    preset->initTempDyns.push_back(std::move(dyn));
    InsertPropertyItem(presetItem, kPresetNodeInitTempDyn, preset->initTempDyns.back().get(), false);
    ExpandAll();
}

void CEntityPresetDlg::addHtc(QTreeWidgetItem* presetItem) {
    auto* preset = NodeObject<CEntityPreset>(presetItem);
    preset->htcs.push_back(std::make_unique<CPropHTC>());
    InsertPropertyItem(presetItem, kPresetNodeHtc, preset->htcs.back().get(), false);
    ExpandAll();
}

void CEntityPresetDlg::deleteNode(QTreeWidgetItem* item) {
    // Parent, kind and object have to be read while the item still exists. The parent leads to the
    // list that owns the object.
    QTreeWidgetItem* parent = item->parent();
    const int kind = PresetNodeKind(item);
    void* object = PresetNodeObject(item);
    // The node first: it points at the object removed below.
    delete item;
    switch (kind) {
    case kPresetNodeCycle:
        // Deleting the item has deleted its child items as well, so no node is left that points at
        // the presets freed with the cycle.
        EraseOwned(working_->cycles, static_cast<CEntityPresetCycle*>(object));
        break;
    case kPresetNodePreset:
        EraseOwned(NodeObject<CEntityPresetCycle>(parent)->presets, static_cast<CEntityPreset*>(object));
        break;
    case kPresetNodeInitTemp:
        NodeObject<CEntityPreset>(parent)->hasInitTemp = false; // the values stay for a later add
        break;
    case kPresetNodeHtc:
        EraseOwned(NodeObject<CEntityPreset>(parent)->htcs, static_cast<CPropHTC*>(object));
        break;
    case kPresetNodeInitTempDyn: {
        auto* preset = NodeObject<CEntityPreset>(parent);
        EraseOwned(preset->initTempDyns, static_cast<CPropInitTempDyn*>(object));
        // The flag has to go with the last dynamic temperature; otherwise a fixed temperature
        // could not be added and CheckPresets would answer 3 for the empty list.
        if (preset->initTempDyns.empty()) preset->hasInitTempDyn = false;
        break;
    }
    default:
        break;
    }
}

void CEntityPresetDlg::editNode(QTreeWidgetItem* item) {
    CEntityPresetEditDlg page(item, tree_, this);
    // On any other result the object and its label stay as they were, since the fields are copied
    // only below.
    if (RunChild(page) != tn::ui::IDOK) return;
    // The page keeps its results to itself: each kind takes its own fields.
    switch (PresetNodeKind(item)) {
    case kPresetNodeCycle: {
        auto* cycle = NodeObject<CEntityPresetCycle>(item);
        cycle->cycleNo = page.cycleNo;
        cycle->htType = page.htType;
        // The label also shows the run mode of the cycle, so it is rebuilt once the new number is
        // stored.
        UpdateCycleLabel(item);
        break;
    }
    case kPresetNodePreset:
        NodeObject<CEntityPreset>(item)->entityId = page.entityId;
        UpdatePresetLabel(item);
        break;
    case kPresetNodeInitTemp: {
        auto* t = NodeObject<CPropInitTemp>(item);
        t->constant = page.constant != 0;
        t->value = page.value;
        t->table = page.table;
        UpdatePropertyLabel(item, false);
        break;
    }
    case kPresetNodeHtc: {
        auto* h = NodeObject<CPropHTC>(item);
        h->neighbourId = page.entityId;
        h->constant = page.constant != 0;
        h->value = page.value;
        h->table = page.table;
        h->dependency = page.dependency;
        UpdatePropertyLabel(item, false);
        break;
    }
    case kPresetNodeInitTempDyn: {
        auto* d = NodeObject<CPropInitTempDyn>(item);
        d->constant = page.constant != 0;
        d->table = page.table;
        d->dependency = page.dependency;
        UpdatePropertyLabel(item, false);
        break;
    }
    default:
        break;
    }
}

void CEntityPresetDlg::cloneCycle(QTreeWidgetItem* item) {
    CDlgPresetCycleClone dlg(tree_, item, this);
    if (RunChild(dlg) != tn::ui::IDOK) return;
    auto* target = NodeObject<CEntityPresetCycle>(item);
    // Kept aside and written back after assign, so the clone takes the source's contents under the
    // target's own number.
    const int own = target->cycleNo;
    // The target loses its presets before the search, so it ends up empty if no other cycle has
    // the chosen number.
    target->presets.clear();
    for (const auto& c : working_->cycles)
        if (c.get() != target && c->cycleNo == dlg.sourceCycle) {
            target->assign(*c);
            target->cycleNo = own;
        }
    // Until this call the child nodes still point at the presets cleared above. The rebuild
    // deletes those nodes without reading their objects, so nothing that reads them may be put
    // before it.
    RebuildCycleItems(item, true);
    ExpandAll();
}

void CEntityPresetDlg::showDynamic(QTreeWidgetItem* item) {
    auto* preset = NodeObject<CEntityPreset>(item);
    std::vector<const CPropInitTempDyn*> temps;
    for (const auto& d : preset->initTempDyns)
        temps.push_back(d.get());
    CDlgDispTempDyn dlg(std::move(temps), this);
    RunChild(dlg);
}

// ---- tree building ----

QTreeWidgetItem* CEntityPresetDlg::makeItem(int kind, void* data) {
    auto* item = new QTreeWidgetItem;
    SetPresetNode(item, kind, data);
    // OnInitDialog fills icons_ before it builds the tree. A kind without an image gets an item
    // without an icon.
    if (kind >= 0 && size_t(kind) < icons_.size()) item->setIcon(0, icons_[size_t(kind)]);
    return item;
}

void CEntityPresetDlg::BuildTree() {
    tree_->clear();
    QTreeWidgetItem* top = makeItem(kPresetNodeRoot, nullptr);
    top->setText(0, "Cyclic Casting");
    tree_->addTopLevelItem(top);
    for (const auto& cycle : working_->cycles)
        InsertCycleItem(cycle.get(), true);
}

QTreeWidgetItem* CEntityPresetDlg::InsertCycleItem(CEntityPresetCycle* cycle, bool whole) {
    QTreeWidgetItem* item = makeItem(kPresetNodeCycle, cycle);
    // The root item must already be in the tree, which is why BuildTree adds it before the first
    // cycle.
    root()->addChild(item);
    UpdateCycleLabel(item);
    RebuildCycleItems(item, whole);
    return item;
}

void CEntityPresetDlg::RebuildCycleItems(QTreeWidgetItem* cycleItem, bool whole) {
    // takeChildren only detaches the items and hands them over, so they have to be deleted here.
    qDeleteAll(cycleItem->takeChildren());
    UpdateCycleLabel(cycleItem);
    for (const auto& p : NodeObject<CEntityPresetCycle>(cycleItem)->presets)
        InsertPresetItem(cycleItem, p.get(), whole);
}

QTreeWidgetItem* CEntityPresetDlg::InsertPresetItem(QTreeWidgetItem* cycleItem, CEntityPreset* preset, bool whole) {
    QTreeWidgetItem* item = makeItem(kPresetNodePreset, preset);
    cycleItem->addChild(item);
    UpdatePresetLabel(item);
    // The fixed temperature wins: if both flags are set, the dynamic temperatures get no nodes
    // although they remain in the data.
    if (preset->hasInitTemp)
        InsertPropertyItem(item, kPresetNodeInitTemp, &preset->initTemp, whole);
    else if (preset->hasInitTempDyn)
        for (const auto& d : preset->initTempDyns)
            InsertPropertyItem(item, kPresetNodeInitTempDyn, d.get(), whole);
    for (const auto& h : preset->htcs)
        InsertPropertyItem(item, kPresetNodeHtc, h.get(), whole);
    return item;
}

QTreeWidgetItem* CEntityPresetDlg::InsertPropertyItem(QTreeWidgetItem* presetItem, int kind, CEntityProperty* prop,
                                                      bool whole) {
    // addInitTemp therefore sets the flag before it asks for the node.
    if (kind == kPresetNodeInitTemp && !NodeObject<CEntityPreset>(presetItem)->hasInitTemp) return nullptr;
    // After the last child of the same kind, else at the end.
    int at = presetItem->childCount();
    // With the children dynamic, HTC, a new dynamic temperature finds its kind at index 0 and goes
    // in at 1, ahead of the HTC; a new HTC goes in at 2. Nodes of one kind stay together in the
    // order of their list.
    for (int i = presetItem->childCount() - 1; i >= 0; --i)
        if (PresetNodeKind(presetItem->child(i)) == kind) {
            at = i + 1;
            break;
        }
    QTreeWidgetItem* item = makeItem(kind, prop);
    presetItem->insertChild(at, item);
    UpdatePropertyLabel(item, whole);
    return item;
}

void CEntityPresetDlg::UpdateCycleLabel(QTreeWidgetItem* item) {
    const auto* cycle = NodeObject<CEntityPresetCycle>(item);
    QString label = Q(tn::FormatC("Cycle %2d", cycle->cycleNo));
    if (const tagRUN_MODE* mode = RunModeOf(GetActivePrepData(), cycle->cycleNo)) {
        const QString text = GetRunModeText(*mode);
        if (!text.isEmpty()) label += " : " + text;
    }
    item->setText(0, label);
}

void CEntityPresetDlg::UpdatePresetLabel(QTreeWidgetItem* item) {
    const auto* preset = NodeObject<CEntityPreset>(item);
    const CPrepData* prep = GetActivePrepData();
    // An id without a simulation entity leaves name and type empty, so id 12 reads (12, ). The
    // temporary strings behind c_str() live until the whole statement ends, which covers the
    // FormatC call.
    item->setText(0, Q(tn::FormatC("%s(%2d, %s)", PrepEntityName(prep, preset->entityId).toStdString().c_str(),
                                   preset->entityId, PrepEntityTypeText(prep, preset->entityId).toStdString().c_str())));
}

void CEntityPresetDlg::UpdatePropertyLabel(QTreeWidgetItem* item, bool whole) {
    const int kind = PresetNodeKind(item);
    QString label;
    if (kind == kPresetNodeInitTemp) {
        const auto* p = NodeObject<CPropInitTemp>(item);
        label = p->constant ? "Init Temp : " + ValueText(kQtyTemperature, p->value) : QString("Init Temp (var)");
    } else if (kind == kPresetNodeHtc) {
        const auto* h = NodeObject<CPropHTC>(item);
        const QString with = Q(tn::FormatC("HTC with %s(%d)",
                                           PrepEntityName(GetActivePrepData(), h->neighbourId).toStdString().c_str(),
                                           h->neighbourId));
        label = h->constant ? with + " : " + ValueText(kQtyHtc, h->value) : with + " (var)";
    } else if (kind == kPresetNodeInitTempDyn) {
        const auto* d = NodeObject<CPropInitTempDyn>(item);
        // The window comes from the first and last rows. For 0 to 12.5 s the label reads
        // 0.00~12.50 after an add or an edit, and 0.000000~12.500000 with `whole`, as when the
        // tree is built or a cycle is cloned.
        if (d->table.empty())
            label = "Init Temp. Dynamic(var)";
        else
            label = Q(tn::FormatC(whole ? "Init Temp. Dynamic(%f~%f sec.)" : "Init Temp. Dynamic(%.2f~%.2f sec.)",
                                  double(d->table.front().x), double(d->table.back().x)));
    }
    item->setText(0, label);
}

void CEntityPresetDlg::ExpandAll() {
    tree_->expandAll();
}

// ---- CDlgPresetCycleClone ----

CDlgPresetCycleClone::CDlgPresetCycleClone(QTreeWidget* tree, QTreeWidgetItem* target, QWidget* parent)
    : Dialog("Clone Cycle", 200, 146, kCloneItems, parent), tree_(tree), target_(target),
      list_(new tn::ui::ListCtrl) {
    UseControl(IDC_LIST, list_);
}

bool CDlgPresetCycleClone::OnInitDialog() {
    Dialog::OnInitDialog();
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->InsertColumn(0, "No", 50);
    const int scroll = list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Takes what the first column and a vertical scroll bar leave over: a header 300 wide with a
    // scroll bar of 16 gives 300 - 50 - 16 = 234. The lower bound of 20 keeps the column visible
    // in a narrow list.
    list_->InsertColumn(1, "Analysis Type", std::max(20, list_->header()->width() - 50 - scroll));
    const CPrepData* prep = GetActivePrepData();
    const int own = NodeObject<CEntityPresetCycle>(target_)->cycleNo;
    QTreeWidgetItem* top = tree_->topLevelItemCount() ? tree_->topLevelItem(0) : nullptr;
    for (int i = 0; top && i < top->childCount(); ++i) {
        QTreeWidgetItem* node = top->child(i);
        if (node == target_) continue;
        const int no = NodeObject<CEntityPresetCycle>(node)->cycleNo;
        const tagRUN_MODE* mode = RunModeOf(prep, no);
        // Cycles that share the target's number or have no run mode in the model are left out. The
        // second test also drops new cycles, whose number is still -1.
        if (no == own || !mode) continue;
        const int row = list_->InsertItem(list_->GetItemCount(), Q(tn::FormatC("Cycle %2d", no)));
        list_->SetItemText(row, 1, GetRunModeText(*mode));
        // The skipped cycles make row and cycle number differ, so the number is stored with the
        // row: for target 2 out of 1, 2 and 3, row 1 stands for cycle 3.
        list_->SetItemData(row, no);
    }
    return true;
}

void CDlgPresetCycleClone::OnOK() {
    const int row = GetSelectedItemNumber(*list_) - 1;
    if (row < 0) {
        tn::ui::AfxMessageBox("Please select a source cycle.", tn::ui::MB_OK);
        return;
    }
    // Only the number is handed back; cloneCycle does the copying after IDOK.
    sourceCycle = int(list_->GetItemData(row));
    EndDialog(tn::ui::IDOK);
}

// ---- CDlgDispTempDyn ----

void CPresetTempChart::Render(QPainter& p) {
    CGraphCtrl::Render(p);
    // This also skips the second marker pass, which is needed only when labels may cover markers.
    if (!showDataLabels) return;
    p.save();
    // A label may reach into the top margin (kept wide for it); never past the control.
    p.setClipRect(rect());
    const QFontMetrics fm(p.font());
    for (const CDataPointArray* s : series) {
        // The count and the vector size are separate values, so the smaller one bounds the loop. A
        // null series has no points to draw.
        const int n = s ? std::min<int>(s->count, int(s->points.size())) : 0;
        for (int i = 0; i < n; ++i) {
            const CDataPoint& pt = s->points[size_t(i)];
            const QString text = Q(tn::FormatC("(%g, %g)", double(pt.x), double(pt.y)));
            const int x = X(pt.x), y = Y(pt.y);
            QRect box = fm.boundingRect(text).adjusted(-3, -2, 3, 2);
            // The label ends about 12 pixels above the marker. For y = 100, markerSize 5 and a box
            // 18 high the centre is 100 - 5 - 12 - 9 = 74, so the box spans roughly 65 to 83 and
            // the drop line runs on to 95.
            box.moveCenter(QPoint(x, y - markerSize - 12 - box.height() / 2));
            // Drop line from the label to its marker, then the framed label.
            p.setPen(QPen(Qt::black, 1));
            p.drawLine(QPoint(x, box.bottom()), QPoint(x, y - markerSize));
            p.fillRect(box, Qt::white);
            p.drawRect(box);
            p.drawText(box, Qt::AlignCenter, text);
        }
    }
    // The markers stay on top of a neighbour's label.
    for (const CDataPointArray* s : series) {
        const int n = s ? std::min<int>(s->count, int(s->points.size())) : 0;
        const QColor c = Color(s ? s->color : 0);
        p.setPen(QPen(c, 1));
        p.setBrush(c);
        for (int i = 0; i < n; ++i) {
            const int x = X(s->points[size_t(i)].x), y = Y(s->points[size_t(i)].y);
            p.drawRect(QRect(QPoint(x - markerSize, y - markerSize), QPoint(x + markerSize, y + markerSize)));
        }
    }
    p.restore();
}

// The tables are borrowed, not copied, so they must outlive the dialog. showDynamic ensures this
// by running it while the preset stays untouched.
CDlgDispTempDyn::CDlgDispTempDyn(std::vector<const CPropInitTempDyn*> temps, QWidget* parent)
    : Dialog("Total Initial Temperature Dynamic", 320, 212, kChartItems, parent), temps_(std::move(temps)),
      chart_(new CPresetTempChart) {
    UseControl(IDC_CHART, chart_);
    On(tn::ui::Notify::Clicked, IDC_LABELS, [this] { onLabels(); });
}

CDlgDispTempDyn::~CDlgDispTempDyn() {
    // The chart holds raw pointers to arrays that series_ owns, so its list is emptied before
    // series_ frees them.
    chart_->series.clear();
}

bool CDlgDispTempDyn::OnInitDialog() {
    Dialog::OnInitDialog();
    CheckDlgButton(IDC_LABELS, 1);
    ShowDlgItem(IDC_FRAME, false);
    chart_->xTitle = "Time[sec.]";
    chart_->yTitle = "Temperature[C]";
    chart_->stopAtEnds = 1;
    chart_->showMarkers = 1;
    chart_->markerSize = 5;
    // Leaves room for the label of a point at the top of the plot: a box 18 high needs 5 + 12 + 18
    // = 35 pixels above the point.
    chart_->marginTop = 40;
    // One red series per dynamic temperature, its points as stored (s, °C).
    for (const CPropInitTempDyn* t : temps_) {
        auto s = std::make_unique<CDataPointArray>();
        s->SetSize(int(t->table.size()));
        for (size_t i = 0; i < t->table.size() && i < s->points.size(); ++i)
            s->points[i] = CDataPoint{t->table[i].x, t->table[i].y};
        s->color = RGB(255, 0, 0);
        // The chart gets the raw pointer before the move empties `s`. The array itself does not
        // move when series_ grows, so the pointer stays good.
        chart_->series.append(s.get());
        series_.push_back(std::move(s));
    }
    // Has to follow the loop, since the ranges can only cover series that are already in the
    // chart.
    chart_->FitRanges();
    // Set to match the check box, which was checked above without going through onLabels.
    chart_->showDataLabels = true;
    chart_->Redraw();
    return true;
}

void CDlgDispTempDyn::onLabels() {
    chart_->showDataLabels = IsDlgButtonChecked(IDC_LABELS) == 1;
    chart_->Redraw();
}

} // namespace tn::setup
