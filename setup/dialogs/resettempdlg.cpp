#include "setup/dialogs/resettempdlg.h"

#include "platform/ui/listctrl.h"
#include "setup/model/entity/entity.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"

#include <algorithm>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

// clang-format off
const DlgItem kItems[] = {
    {Ctl::Static, IDC_STATIC, "Target Entity", 7, 7, 120, 9},
    {Ctl::Custom, CResetTempDlg::IDC_LIST, "", 7, 18, 210, 110},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 113, 134, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 167, 134, 50, 14},
};
// clang-format on

} // namespace

CResetTempDlg::CResetTempDlg(const CSimEntityPool* pool, QWidget* parent)
    : CBaseDlgEx("Reset Temperature Dialog", 224, 155, kItems, parent), pool_(pool),
      list_(new tn::ui::ListCtrl) {
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setHeaderHidden(true);
    UseControl(IDC_LIST, list_);
}

bool CResetTempDlg::OnInitDialog() {
    CBaseDlgEx::OnInitDialog();
    list_->InsertColumn(0, "", 150);
    list_->InsertColumn(1, "", 150);
    for (int32_t id : candidateIds) {
        const CPrepEntity* e = pool_ ? pool_->findByNumber(id) : nullptr;
        if (!e) continue;
        const int row = list_->InsertItem(list_->GetItemCount(), QString::fromStdString(e->name));
        list_->SetItemText(row, 1,
                           QString::fromStdString(CEntityTypeNames::instance().getName(e->kind, e->part)));
        list_->SetItemData(row, reinterpret_cast<intptr_t>(e));
        const bool on = std::find(targetIds.begin(), targetIds.end(), id) != targetIds.end();
        list_->topLevelItem(row)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        rows_.push_back(id);
    }
    return true;
}

void CResetTempDlg::OnOK() {
    targetIds.clear();
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (list_->topLevelItem(int(r))->checkState(0) == Qt::Checked) targetIds.push_back(rows_[r]);
    EndOK();
}

} // namespace tn::setup
