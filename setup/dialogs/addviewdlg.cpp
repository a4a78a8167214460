#include "setup/dialogs/addviewdlg.h"

#include "platform/ui/ddx.h"

#include <QLineEdit>

namespace tn::setup {

namespace {

const tn::ui::DlgItem kItems[] = {
    {tn::ui::Ctl::Static, tn::ui::IDC_STATIC, "Name :", 7, 9, 30, 8},
    {tn::ui::Ctl::Edit, CAddViewDlg::IDC_NAME, "", 40, 7, 150, 12},
    {tn::ui::Ctl::DefButton, tn::ui::IDOK, "OK", 84, 26, 50, 14},
    {tn::ui::Ctl::Button, tn::ui::IDCANCEL, "Cancel", 140, 26, 50, 14},
};

const char* const kRenameCaption = ""; // string 61623

} // namespace

CAddViewDlg::CAddViewDlg(QWidget* parent) : tn::ui::Dialog("Add User View Point", 197, 47, kItems, parent) {}

bool CAddViewDlg::OnInitDialog() {
    tn::ui::Dialog::OnInitDialog();
    if (auto* edit = GetDlgItemAs<QLineEdit>(IDC_NAME)) edit->setMaxLength(kMaxName);
    if (!m_bAddMode) setWindowTitle(kRenameCaption);
    return true;
}

void CAddViewDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Text(dx, IDC_NAME, m_strName);
    // Pasted text passes no length limit of the edit: the name keeps its first 256.
    if (m_strName.size() > kMaxName) m_strName.truncate(kMaxName);
}

} // namespace tn::setup
