// "Open User Database": asks for the owner password of a user materials database and ends
// with OK only when it opens the database (or the database has none). The password is checked
// against the owner row's stored value (a salted verifier, or the plain text older versions
// kept) and is never logged or kept after the check.
#pragma once

#include "platform/ui/dialog.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tn::setup {

class CQueryUserDBDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int { IDD = 283, IDC_PASSWORD = 1843, IDC_DATABASE = 2002 };

    explicit CQueryUserDBDlg(QWidget* parent = nullptr);
    std::filesystem::path m_strDBPath;

    // The stored owner value of a database: nullopt when it cannot be opened or has no owner row.
    static std::optional<std::string> ReadOwnerValue(const std::filesystem::path& path);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};

} // namespace tn::setup
