#include "platform/tnlangsel/languagedlg.h"

#include "platform/ui/ddx.h"

#include <QComboBox>

namespace tn {

using namespace tn::ui;

namespace {

const DlgItem kItems[] = {
    {Ctl::Static, CLanguageDlg::IDC_PROMPT, "", 7, 7, 172, 8},
    {Ctl::DropList, CLanguageDlg::IDC_LANGUAGE, "", 7, 18, 172, 80},
    {Ctl::DefButton, IDOK, "OK", 72, 40, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 129, 40, 50, 14},
};

} // namespace

CLanguageDlg::CLanguageDlg(const QStringList& languages, const QString& prompt, QWidget* parent)
    : Dialog("Language", 186, 61, kItems, parent), languages_(languages),
      prompt_(prompt.isEmpty() ? QStringLiteral("Language of the program:") : prompt) {}

bool CLanguageDlg::OnInitDialog() {
    SetDlgItemText(IDC_PROMPT, prompt_);
    if (auto* list = GetDlgItemAs<QComboBox>(IDC_LANGUAGE)) list->addItems(languages_);
    if (m_nLanguage < 0 || m_nLanguage >= languages_.size()) m_nLanguage = 0;
    return Dialog::OnInitDialog();
}

void CLanguageDlg::DoDataExchange(DataExchange& dx) {
    DDX_CBIndex(dx, IDC_LANGUAGE, m_nLanguage);
}

} // namespace tn
