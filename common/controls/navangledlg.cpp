#include "common/controls/navangledlg.h"

#include "common/controls/spinctrl.h"
#include "platform/ui/ddx.h"

#include <QLineEdit>

namespace tn::controls {

using tn::ui::Ctl;

const NavAngleDlgLayout kSetupNavAngleLayout = {
    412,
    "Edit Angle Step",
    142,
    49,
    1052,
    1767,
    {{{Ctl::Static, tn::ui::IDC_STATIC, "Angle : ", 7, 9, 60, 8},
      {Ctl::Edit, 1052, "", 70, 7, 40, 12, tn::ui::DS_NUMBER | tn::ui::DS_RIGHT},
      {Ctl::Custom, 1767, "", 110, 7, 10, 12},
      {Ctl::DefButton, tn::ui::IDOK, "OK", 30, 28, 50, 14},
      {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 85, 28, 50, 14}}},
};

CEditNavAngleDlg::CEditNavAngleDlg(const NavAngleDlgLayout& layout, QWidget* parent)
    : Dialog(layout.caption, layout.cx, layout.cy, layout.items, parent), m_layout(layout) {
    UseControl(layout.spinId, new CTnSpinButtonCtrl);
}

bool CEditNavAngleDlg::OnInitDialog() {
    if (auto* spin = GetDlgItemAs<CTnSpinButtonCtrl>(m_layout.spinId)) {
        spin->SetRange(1, 180);
        spin->SetBuddy(GetDlgItemAs<QLineEdit>(m_layout.editId));
        spin->SetPos(m_nAngle);
    }
    UpdateData(false);
    return true;
}

void CEditNavAngleDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Text(dx, m_layout.editId, m_nAngle);
    // A step of 0 or beyond half a turn is no step the tool can take.
    tn::ui::DDV_MinMaxInt(dx, m_nAngle, 1, 180);
}

} // namespace tn::controls
