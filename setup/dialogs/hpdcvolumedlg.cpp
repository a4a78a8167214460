/*
 * Works out a low-speed volume from a list of casting entities, where a ticked row adds its volume
 * times an editable percentage. The opener's vectors seed the ticks and ratios when Fill builds
 * the rows; after that the list is the source, and Compute rebuilds both vectors and the volume
 * from it. The opener reads the public members once the dialog closes. Ratios are fractions in the
 * vectors and percentages in the list.
 */
#include "setup/dialogs/hpdcvolumedlg.h"

#include "common/controls/listctrl.h"
#include "platform/ui/ddx.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/entity/entity.h"
#include "setup/model/entity/entitypool.h"
#include "setup/persist/prepdata.h"
#include "setup/process/hpdc.h"

#include <algorithm>

namespace tn::setup {
namespace {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using D = CHPDCVolumeDlg;

const DlgItem kItems[] = {
    {Ctl::Static, tn::ui::IDC_STATIC, "Entity for Low Speed", 8, 8, 200, 8},
    {Ctl::Custom, D::IDC_ENTITY_LIST, "", 8, 20, 224, 110},
    {Ctl::Static, tn::ui::IDC_STATIC, "Volume for Low Speed :", 8, 140, 90, 8},
    {Ctl::Edit, D::IDC_VOLUME, "", 100, 138, 80, 12, tn::ui::DS_READONLY},
    {Ctl::Static, tn::ui::IDC_STATIC, "mm^3", 185, 140, 30, 8},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 70, 160, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 126, 160, 50, 14},
    {Ctl::Button, D::IDC_APPLY, "&Apply", 182, 160, 50, 14},
};

// Starting percentage for a row without a ratio from the opener. The final 100 serves ingates and
// runners, the other parts that pass IsLowSpeedEntity.
float DefaultRatioPercent(int part) {
    if (part == PART_CAVITY) return 3.0f;
    if (part == PART_OVERFLOW) return 0.0f;
    return 100.0f;
}

} // namespace

bool IsLowSpeedEntity(int type, int part) {
    return type == ENTITY_CAST &&
           (part == PART_CAVITY || part == PART_INGATE || part == PART_RUNNER || part == PART_OVERFLOW);
}

CHPDCVolumeDlg::CHPDCVolumeDlg(std::vector<CEntity*> entities, std::vector<float> ratios, QWidget* parent)
    : CBaseDlgEx("Optimization of Transition Point", 240, 180, kItems, parent),
      selectedEntities(std::move(entities)), selectedRatios(std::move(ratios)) {
    auto* list = new CTnListCtrl();
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->autoSort = 0;
    list->contextMenu = 0;
    list->columnEditors = {0, 0, 1};
    UseControl(IDC_ENTITY_LIST, list);
    On(tn::ui::Notify::Clicked, IDC_APPLY, [this] { Compute(); });
}

CTnListCtrl* CHPDCVolumeDlg::List() {
    return GetDlgItemAs<CTnListCtrl>(IDC_ENTITY_LIST);
}

bool CHPDCVolumeDlg::OnInitDialog() {
    CTnListCtrl* l = List();
    l->InsertColumn(kColName, "Name", 110);     // 59754
    l->InsertColumn(kColType, "Type", 120);     // 59765
    l->InsertColumn(kColRatio, "Ratio(%)", 80); // 59706
    CBaseDlgEx::OnInitDialog();
    // Fill has to run before Compute: it reads the opener's vectors, which Compute clears, so the
    // reverse order would lose the ticks and ratios passed in.
    Fill();
    Compute();
    return true;
}

void CHPDCVolumeDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Text(dx, IDC_VOLUME, volume);
}

void CHPDCVolumeDlg::Fill() {
    CTnListCtrl* l = List();
    l->DeleteAllItems();
    CTQGeomDoc* doc = GetActiveModelDoc();
    if (!doc || !doc->model.entityPool) return;
    for (const auto& owned : doc->entityPool().entities) {
        CEntity* e = owned.get();
        if (!e || !IsLowSpeedEntity(e->type, e->part)) continue;
        float percent = DefaultRatioPercent(e->part);
        // Matched by pointer, so an entity that is not in the active document's pool finds no row
        // and drops out at the first Compute.
        const auto at = std::find(selectedEntities.begin(), selectedEntities.end(), e);
        const bool ticked = at != selectedEntities.end();
        if (ticked) {
            const size_t i = size_t(at - selectedEntities.begin());
            // Ratios pair with entities by index, and a shorter ratio vector leaves the default. A
            // stored 0.25 is shown as 25.
            if (i < selectedRatios.size()) percent = selectedRatios[i] * 100.0f;
        }
        const int row = l->InsertItem(l->GetItemCount(), QString::fromStdString(e->name));
        l->SetItemText(row, kColType,
                       QString::fromStdString(CEntityTypeNames::instance().getName(e->type, e->part)));
        l->SetItemText(row, kColRatio, FormatG(percent));
        // The row keeps a plain pointer that Compute dereferences later, so the entity must
        // outlive the list.
        l->SetItemData(row, reinterpret_cast<intptr_t>(e));
        l->topLevelItem(row)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    }
}

void CHPDCVolumeDlg::Compute() {
    selectedEntities.clear();
    selectedRatios.clear();
    volume = 0.0f;
    CTnListCtrl* l = List();
    for (int row = 0; l && row < l->GetItemCount(); ++row) {
        if (l->topLevelItem(row)->checkState(0) != Qt::Checked) continue;
        bool ok = false;
        float ratio = l->GetItemText(row, kColRatio).trimmed().toFloat(&ok) / 100.0f;
        if (!ok) ratio = 0.0f; // a cell that is no number counts as 0
        auto* e = reinterpret_cast<CEntity*>(l->GetItemData(row));
        if (!e) continue;
        volume += e->getVolume() * ratio;
        selectedEntities.push_back(e);
        selectedRatios.push_back(ratio);
    }
    if (const CPrepData* prep = GetActivePrepData(); prep && prep->hpdc) {
        const CHPDCSleeve& s = *prep->hpdc->sleeve;
        // The biscuit counts as a cylinder: a diameter of 80 and a length of 30 take off about
        // 150,796 mm^3.
        volume -= (s.diameter * 0.5f) * kHpdcPi * (s.diameter * 0.5f) * s.biscuitLength;
    }
    // The negated test also turns a NaN into 0, which a plain "less than 0" test would let
    // through.
    if (!(volume > 0.0f)) volume = 0.0f;
    if (GetDlgItem(IDC_VOLUME)) UpdateData(false);
}

void CHPDCVolumeDlg::OnOK() {
    // Ticks or ratios may have changed since the last Apply, so the vectors are rebuilt before the
    // opener reads them.
    Compute();
    // The dialog writes nothing into the model: the opener takes the result.
    EndDialog(tn::ui::IDOK);
}

} // namespace tn::setup
