#include "grid/app/extrudedlg.h"

#include "common/controls/spinctrl.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace tn::grid {

using namespace tn::ui;

namespace {

const DlgItem kItems[] = {
    {Ctl::Static, IDC_STATIC, "Axis : ", 7, 7, 40, 10},
    {Ctl::Static, 1018, "", 50, 7, 40, 10},
    {Ctl::Static, IDC_STATIC, "Total Layer : ", 95, 7, 50, 10},
    {Ctl::Static, 1019, "", 148, 7, 40, 10},
    {Ctl::Static, IDC_STATIC, "Start    :", 7, 25, 40, 10},
    {Ctl::Edit, 1015, "", 50, 23, 50, 14, DS_NUMBER},
    {Ctl::Custom, 1017, "", 101, 23, 10, 14},
    {Ctl::Static, IDC_STATIC, "End     :", 7, 45, 40, 10},
    {Ctl::Edit, 1014, "", 50, 43, 50, 14, DS_NUMBER},
    {Ctl::Custom, 1016, "", 101, 43, 10, 14},
    {Ctl::DefButton, IDOK, "OK", 40, 66, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 96, 66, 50, 14},
};

} // namespace

CExtrudeDlg::CExtrudeDlg(int total, const QString& axis, int current, QWidget* parent)
    : Dialog("Extrude", 194, 87, kItems, parent), total_(total), axis_(axis) {
    startLayer = endLayer = current;
    UseControl(1017, new CTnSpinButtonCtrl);
    UseControl(1016, new CTnSpinButtonCtrl);
}

bool CExtrudeDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    SetDlgItemText(1018, axis_);
    SetDlgItemInt(1019, total_);
    const int edits[2] = {1015, 1014}, spins[2] = {1017, 1016};
    for (int i = 0; i < 2; ++i) {
        auto* spin = GetDlgItemAs<CTnSpinButtonCtrl>(spins[i]);
        spin->SetRange(1, std::max(total_, 1));
        spin->SetBuddy(GetDlgItemAs<QLineEdit>(edits[i]));
        spin->SetPos(i == 0 ? startLayer : endLayer);
        // The spin shows its value in the edit even outside the range it steps in.
        SetDlgItemInt(edits[i], i == 0 ? startLayer : endLayer);
    }
    return true;
}

bool CExtrudeDlg::Correct(bool all) {
    startLayer = GetDlgItemInt(1015);
    endLayer = GetDlgItemInt(1014);
    bool changed = false;
    const auto rule = [&](bool holds, int& value, int to, int id) {
        if (!holds || (changed && !all)) return;
        value = to;
        SetDlgItemInt(id, to);
        changed = true;
    };
    rule(startLayer > total_, startLayer, total_, 1015);
    rule(endLayer > total_, endLayer, total_, 1014);
    rule(startLayer < 1, startLayer, 1, 1015);
    rule(endLayer < startLayer, endLayer, startLayer, 1014);
    return !changed;
}

void CExtrudeDlg::OnOK() {
    if (Correct(false)) EndDialog(IDOK);
}

void CExtrudeDlg::OnCancel() {
    EndDialog(IDCANCEL);
}

void CExtrudeDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Correct(true);
        return;
    }
    Dialog::keyPressEvent(event);
}

} // namespace tn::grid
