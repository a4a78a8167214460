#include "setup/dialogs/queryuserdbdlg.h"

#include "common/db/archive.h"
#include "common/db/ownerpwd.h"
#include "platform/ui/messagebox.h"

#include <QLineEdit>

#include <memory>

namespace tn::setup {

namespace {

const tn::ui::DlgItem kItems[] = {
    {tn::ui::Ctl::Static, CQueryUserDBDlg::IDC_DATABASE, "DATABASE_PATH", 7, 7, 200, 8},
    {tn::ui::Ctl::Static, tn::ui::IDC_STATIC, "Password :", 7, 24, 45, 8},
    {tn::ui::Ctl::Edit, CQueryUserDBDlg::IDC_PASSWORD, "", 55, 22, 152, 12},
    {tn::ui::Ctl::DefButton, tn::ui::IDOK, "&OK", 101, 42, 50, 14},
    {tn::ui::Ctl::Button, tn::ui::IDCANCEL, "&Cancel", 157, 42, 50, 14},
};

const char* const kCheckPassword = "Please make sure your 'Password'"; // string 59782

} // namespace

CQueryUserDBDlg::CQueryUserDBDlg(QWidget* parent) : tn::ui::Dialog("Open User Database", 214, 63, kItems, parent) {}

bool CQueryUserDBDlg::OnInitDialog() {
    tn::ui::Dialog::OnInitDialog();
    if (auto* edit = GetDlgItemAs<QLineEdit>(IDC_PASSWORD)) edit->setEchoMode(QLineEdit::Password);
    const std::filesystem::path name = m_strDBPath.filename();
    SetDlgItemText(IDC_DATABASE, QString::asprintf("Database : %s%s", name.stem().string().c_str(),
                                                   name.extension().string().c_str()));
    return true;
}

std::optional<std::string> CQueryUserDBDlg::ReadOwnerValue(const std::filesystem::path& path) {
    if (path.empty()) return std::nullopt;
    std::unique_ptr<CArchiveConnection> connection(OpenArchiveConnection(path));
    if (!connection) return std::nullopt;
    CArchiveQuery query;
    if (query.Format(1) != 1) return std::nullopt;
    std::unique_ptr<CArchiveRecordSet> owner(connection->OpenRecordSet(&query));
    if (!owner || owner->IsEOF()) return std::nullopt;
    std::string stored = owner->GetUsrPwd();
    owner.reset(); // a record set goes before its connection
    return stored;
}

void CQueryUserDBDlg::OnOK() {
    QString typed = GetDlgItemText(IDC_PASSWORD);
    const std::optional<std::string> stored = ReadOwnerValue(m_strDBPath);
    // An empty path, a database that does not open or one without an owner row: no message,
    // the dialog stays.
    if (!stored) return;
    const bool accepted = tn::db::OwnerPasswordMatches(stored, typed.toStdString());
    typed.fill(QChar(0));
    if (!accepted) {
        tn::ui::AfxMessageBox(kCheckPassword, tn::ui::MB_OK | tn::ui::MB_ICONINFORMATION);
        return;
    }
    EndDialog(tn::ui::IDOK);
}

} // namespace tn::setup
