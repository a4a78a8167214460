/*
 * Edits the opening rule of each stopper entity through working copies that reach the entities
 * only on OK. Row r of the list, workingCopies[r] and the entity pointer in the row's item data
 * belong together, so their order must not change while the dialog is open. selectRow loads a copy
 * into the controls, onChange stores each valid edit back at once, and OnOK checks the copies
 * before assigning them. busy_ stops the dialog's own control updates from coming back as user
 * edits. The second dialog ticks the reference entities of one copy.
 */
#include "setup/dialogs/stopperdlg.h"

#include "common/controls/ddxunits.h"
#include "common/controls/spinctrl.h"
#include "common/units/unit.h"
#include "platform/ui/ddx.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/prpsheet.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/entity/entity.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"

#include <QLineEdit>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

const char* const kNoReference = "Select Entity for the Reference Volume."; // 59421

// The hidden "Off" button opens the radio group, so the button index equals the mode: 0 off, 1
// holding time, 2 volume fraction. Removing or moving it would shift the stored modes. A stopper
// in mode 0 shows neither visible button ticked.
const DlgItem kStopperItems[] = {
    {Ctl::Custom, CStopperDlg::IDC_LIST, "", 7, 7, 200, 90},
    {Ctl::Group, IDC_STATIC, "Settings", 7, 102, 200, 78},
    {Ctl::Radio, CStopperDlg::IDC_OFF, "Off", 14, 114, 60, 10, tn::ui::DS_GROUP | tn::ui::DS_HIDDEN},
    {Ctl::Radio, CStopperDlg::IDC_HOLDING, "Holding Time", 14, 116, 80, 10},
    {Ctl::Radio, CStopperDlg::IDC_VOLUME, "Volume Fraction", 14, 132, 80, 10},
    {Ctl::Edit, CStopperDlg::IDC_HOLD_TIME, "", 100, 114, 60, 12, tn::ui::DS_GROUP},
    {Ctl::Custom, CStopperDlg::IDC_HOLD_SPIN, "", 160, 114, 10, 12},
    {Ctl::Static, IDC_STATIC, "sec.", 174, 116, 28, 8},
    {Ctl::Edit, CStopperDlg::IDC_FRACTION, "", 100, 130, 60, 12},
    {Ctl::Custom, CStopperDlg::IDC_FRACTION_SPIN, "", 160, 130, 10, 12},
    {Ctl::Static, IDC_STATIC, "%", 174, 132, 28, 8},
    {Ctl::Static, IDC_STATIC, "Select Entities for the reference volume", 14, 150, 130, 16},
    {Ctl::Button, CStopperDlg::IDC_SELECT, "&Select Entity", 146, 150, 56, 14},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 214, 7, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 214, 24, 50, 14},
};

const DlgItem kRefItems[] = {
    {Ctl::Static, IDC_STATIC, "Select Entity for the Reference Volume ", 7, 7, 200, 8},
    {Ctl::Custom, CStopperRefVolDlg::IDC_LIST, "", 7, 18, 200, 110},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 214, 18, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 214, 35, 50, 14},
};

// A mode outside 0 to 2 gives an empty status.
const char* StatusText(int mode) {
    switch (mode) {
    case 0: return "Off";
    case 1: return "Time";
    case 2: return "Volume";
    }
    return "";
}

// Without preparation data or an entity pool the result is empty, and the dialog opens with no
// rows.
std::vector<CPrepEntity*> Stoppers() {
    CPrepData* prep = GetActivePrepData();
    if (!prep || !prep->simEntityPool) return {};
    return prep->simEntityPool->getEntitiesOfKind(ENTITY_CAST, PART_STOPPER);
}

} // namespace

// ---- reference entities ----------------------------------------------------------------------------

CStopperRefVolDlg::CStopperRefVolDlg(CStopper& copy, const CGeomEntityPool* pool, QWidget* parent)
    : Dialog("Referece Entity for Stopper Open", 271, 135, kRefItems, parent), copy_(copy), pool_(pool) {
    UseControl(IDC_LIST, new tn::ui::ListCtrl());
}

tn::ui::ListCtrl* CStopperRefVolDlg::list() {
    return GetDlgItemAs<tn::ui::ListCtrl>(IDC_LIST);
}

bool CStopperRefVolDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    tn::ui::ListCtrl* l = list();
    l->setRootIsDecorated(false);
    l->InsertColumn(0, "", 25);
    l->InsertColumn(1, "Entity", 120);
    const QString volume = QString("%1(%2^3)").arg("Volume", QString::fromStdString(DisplayUnit().getLengthUnitLabel()));
    l->InsertColumn(2, volume, 100);
    if (!pool_) return true;
    for (const auto& e : pool_->entities) {
        // Only cast entities that are not stoppers themselves can serve as the reference.
        if (e->type != ENTITY_CAST || e->part == PART_STOPPER) continue;
        const int row = l->InsertItem(l->GetItemCount(), "");
        l->SetItemText(row, 1, QString::fromStdString(e->name));
        l->SetItemText(row, 2, FormatG(e->getVolume()));
        // The row carries the entity's id, the same value that `targets` holds, so ticks can be
        // restored here and collected in OnOK.
        l->SetItemData(row, e->id);
        const bool on = std::find(copy_.targets.begin(), copy_.targets.end(), e->id) != copy_.targets.end();
        l->topLevelItem(row)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    return true;
}

void CStopperRefVolDlg::OnOK() {
    tn::ui::ListCtrl* l = list();
    // The list is rebuilt from the ticks rather than merged, so an id whose entity is not listed
    // drops out. Until this point the caller's copy is untouched, so Cancel needs no undo.
    copy_.targets.clear();
    for (int r = 0; r < l->GetItemCount(); ++r)
        if (l->topLevelItem(r)->checkState(0) == Qt::Checked) copy_.targets.push_back(int32_t(l->GetItemData(r)));
    EndDialog(tn::ui::IDOK);
}

// ---- stoppers --------------------------------------------------------------------------------------

CStopperDlg::CStopperDlg(QWidget* parent) : CBaseDlgEx("Stopper", 271, 187, kStopperItems, parent) {
    UseControl(IDC_LIST, new tn::ui::ListCtrl());
    UseControl(IDC_HOLD_SPIN, new CTnSpinButtonCtrl());
    UseControl(IDC_FRACTION_SPIN, new CTnSpinButtonCtrl());
    for (int id : {IDC_HOLDING, IDC_VOLUME})
        On(tn::ui::Notify::Clicked, id, [this] { onChange(); });
    for (int id : {IDC_HOLD_TIME, IDC_FRACTION})
        On(tn::ui::Notify::EditChange, id, [this] { onChange(); });
    On(tn::ui::Notify::Clicked, IDC_SELECT, [this] { onSelect(); });
}

tn::ui::ListCtrl* CStopperDlg::list() {
    return GetDlgItemAs<tn::ui::ListCtrl>(IDC_LIST);
}

bool CStopperDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    tn::ui::ListCtrl* l = list();
    l->setRootIsDecorated(false);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->InsertColumn(0, "No", 30);
    l->InsertColumn(1, "Stopper", 120);
    l->InsertColumn(2, "Status", 120);
    // Keeps onChange quiet while the rows and copies are being built.
    busy_ = true;
    for (CPrepEntity* e : Stoppers()) {
        const int row = l->InsertItem(l->GetItemCount(), QString::number(l->GetItemCount() + 1));
        l->SetItemText(row, 1, QString::fromStdString(e->name));
        const CStopper* s = e->devices.stopper.get();
        l->SetItemText(row, 2, StatusText(s ? s->mode : 0));
        l->SetItemData(row, reinterpret_cast<intptr_t>(e));
        // One copy is added for each row, even for an entity without a stopper device, which gets
        // a default one; otherwise the row index would no longer match the copies.
        CStopper copy;
        if (s) copy.assign(*s);
        workingCopies.push_back(copy);
    }
    busy_ = false;
    connect(l, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!busy_) selectRow(list()->GetSelectedRow());
    });
    auto* holdSpin = GetDlgItemAs<CTnSpinButtonCtrl>(IDC_HOLD_SPIN);
    // The spin ranges match the limits checked in DoDataExchange, 0 to 10000 seconds and 0 to 100
    // percent.
    holdSpin->SetRange(0, 10000);
    holdSpin->SetBuddy(GetDlgItemAs<QLineEdit>(IDC_HOLD_TIME));
    auto* fractionSpin = GetDlgItemAs<CTnSpinButtonCtrl>(IDC_FRACTION_SPIN);
    fractionSpin->SetRange(0, 100);
    fractionSpin->SetBuddy(GetDlgItemAs<QLineEdit>(IDC_FRACTION));
    if (!workingCopies.empty()) {
        l->SetItemState(0, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
        // Selecting the row normally runs selectRow through the signal connected above; this
        // covers the case where it did not.
        if (currentRow != 0) selectRow(0);
    }
    applyEnabling();
    return true;
}

void CStopperDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Radio(dx, IDC_OFF, openingType);
    tn::ui::DDX_Text(dx, IDC_HOLD_TIME, holdingTime);
    tn::ui::DDV_MinMaxFloat(dx, holdingTime, 0.0f, 10000.0f);
    tn::ui::DDX_Text(dx, IDC_FRACTION, volumeFraction);
    tn::ui::DDV_MinMaxFloat(dx, volumeFraction, 0.0f, 100.0f);
}

// The row being left needs no saving, because onChange has already stored its valid edits; text
// that did not validate is lost. An index outside the copies changes nothing, so the earlier row
// stays current.
void CStopperDlg::selectRow(int row) {
    if (row < 0 || row >= int(workingCopies.size())) return;
    currentRow = row;
    const CStopper& c = workingCopies[size_t(row)];
    openingType = c.mode;
    holdingTime = c.holdingTime;
    volumeFraction = c.volumeFraction;
    busy_ = true;
    GetDlgItemAs<CTnSpinButtonCtrl>(IDC_HOLD_SPIN)->SetPos(int(holdingTime));
    GetDlgItemAs<CTnSpinButtonCtrl>(IDC_FRACTION_SPIN)->SetPos(int(volumeFraction));
    // Has to follow the two SetPos calls: the spins take whole numbers, so a holding time of 12.5
    // gives position 12, and this exchange then puts the full 12.5 into the edit field.
    UpdateData(false);
    busy_ = false;
    applyEnabling();
}

// Runs on each keystroke and radio click, so half-typed text is normal here and is not stored.
void CStopperDlg::onChange() {
    if (busy_ || currentRow < 0) return;
    // A value that cannot be read (or lies out of range) leaves the copy as it was.
    const float hold = holdingTime, fraction = volumeFraction;
    const int type = openingType;
    busy_ = true;
    const bool ok = UpdateData(true);
    busy_ = false;
    if (!ok) {
        // A failed exchange may have changed some members already; putting all three back keeps
        // them equal to the current copy.
        holdingTime = hold, volumeFraction = fraction, openingType = type;
        return;
    }
    CStopper& c = workingCopies[size_t(currentRow)];
    c.mode = openingType;
    c.holdingTime = holdingTime;
    c.volumeFraction = volumeFraction;
    applyEnabling();
}

// Works from openingType, not from the buttons, so callers must have updated that member first. It
// also refreshes the status column of the current row.
void CStopperDlg::applyEnabling() {
    const bool time = openingType == 1, volume = openingType == 2;
    EnableDlgItem(IDC_HOLD_TIME, time);
    EnableDlgItem(IDC_HOLD_SPIN, time);
    for (int id : {IDC_FRACTION, IDC_FRACTION_SPIN, IDC_SELECT})
        EnableDlgItem(id, volume);
    if (currentRow >= 0) list()->SetItemText(currentRow, 2, StatusText(openingType));
}

void CStopperDlg::onSelect() {
    if (currentRow < 0) return;
    CTQGeomDoc* doc = GetActiveModelDoc();
    // The dialog holds a reference into workingCopies, so the vector must not grow or shrink while
    // it runs. Its OK changes that copy only; the entity follows when this dialog is accepted.
    CStopperRefVolDlg dlg(workingCopies[size_t(currentRow)], doc ? doc->model.entityPool.get() : nullptr, this);
    // When set, runReference takes the place of the modal loop and gets the dialog before it is
    // opened.
    if (runReference)
        runReference(dlg);
    else
        dlg.DoModal();
}

void CStopperDlg::OnOK() {
    // Checks the copies of all rows, not just the current one: a single volume-driven stopper
    // without reference entities keeps the dialog open.
    for (const CStopper& c : workingCopies)
        if (c.mode == 2 && c.targets.empty()) {
            tn::ui::AfxMessageBox(kNoReference);
            return;
        }
    if (currentRow < 0) return;
    busy_ = true;
    // onChange ignores text it cannot read, so the controls are read again here; a bad value in
    // the current row stops OK instead of being passed over.
    const bool ok = UpdateData(true);
    busy_ = false;
    if (!ok) return;
    CStopper& current = workingCopies[size_t(currentRow)];
    current.mode = openingType;
    current.holdingTime = holdingTime;
    current.volumeFraction = volumeFraction;
    tn::ui::ListCtrl* l = list();
    // The entities are written only after the checks have passed, so a refused OK or a Cancel
    // leaves them as they were.
    for (int r = 0; r < l->GetItemCount() && r < int(workingCopies.size()); ++r) {
        // The row holds a plain pointer taken when the dialog opened, so the entities must outlive
        // the dialog.
        auto* e = reinterpret_cast<CPrepEntity*>(l->GetItemData(r));
        if (e && e->devices.stopper) e->devices.stopper->assign(workingCopies[size_t(r)]);
    }
    EndOK();
}

} // namespace tn::setup
