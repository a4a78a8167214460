#include "view/app/windowsizedlg.h"

#include "platform/ui/ddx.h"

#include <QComboBox>

#include <algorithm>

namespace tn::view {

using namespace tn::ui;

namespace {

const DlgItem kItems[] = {
    {Ctl::Static, IDC_STATIC, "Preset", 7, 9, 40, 8},
    {Ctl::DropList, CChangeWindowSizeDialog::IDC_PRESETS, "", 50, 7, 110, 80},
    {Ctl::Static, IDC_STATIC, "Width", 7, 29, 40, 8},
    {Ctl::Edit, CChangeWindowSizeDialog::IDC_WIDTH, "", 50, 27, 50, 12, DS_RIGHT | DS_NUMBER},
    {Ctl::Static, IDC_STATIC, "Height", 7, 47, 40, 8},
    {Ctl::Edit, CChangeWindowSizeDialog::IDC_HEIGHT, "", 50, 45, 50, 12, DS_RIGHT | DS_NUMBER},
    {Ctl::Button, CChangeWindowSizeDialog::ID_ADD, "Add", 110, 27, 50, 14},
    {Ctl::Button, CChangeWindowSizeDialog::ID_DELETE, "Delete", 110, 45, 50, 14},
    {Ctl::DefButton, IDOK, "OK", 55, 68, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 110, 68, 50, 14},
};

constexpr int kMinSize = 128, kMaxSize = 2048;

} // namespace

CChangeWindowSizeDialog::CChangeWindowSizeDialog(QWidget* parent, std::string presetPath)
    : Dialog("Change Window Size", 167, 89, kItems, parent), m_path(std::move(presetPath)) {
    On(Notify::SelChange, IDC_PRESETS, [this] { ShowSelectedSize(); });
    On(Notify::Clicked, ID_ADD, [this] { OnAdd(); });
    On(Notify::Clicked, ID_DELETE, [this] { OnDelete(); });
}

bool CChangeWindowSizeDialog::OnInitDialog() {
    if (m_path.empty()) m_path = GetReportFitPath();
    m_doc = std::make_unique<CReportFitDoc>();
    // A missing or unreadable file is an empty list.
    if (!m_doc->LoadFile(m_path)) m_doc->Init();
    FillPresetCombo();
    ShowSelectedSize();
    return true;
}

void CChangeWindowSizeDialog::FillPresetCombo() {
    auto* combo = GetDlgItemAs<QComboBox>(IDC_PRESETS);
    combo->clear();
    for (int i = 0; i < m_doc->GetCount(); ++i)
        combo->addItem(QString::fromStdString(m_doc->GetSize(i)->m_name));
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

void CChangeWindowSizeDialog::ShowSelectedSize() {
    const int sel = GetDlgItemAs<QComboBox>(IDC_PRESETS)->currentIndex();
    const CReportFitSize* preset =
        m_doc && sel >= 0 && sel < m_doc->GetCount() ? m_doc->GetSize(sel) : nullptr;
    if (preset && (preset->m_size.cx != 0 || preset->m_size.cy != 0)) {
        SetDlgItemInt(IDC_WIDTH, preset->m_size.cx);
        SetDlgItemInt(IDC_HEIGHT, preset->m_size.cy);
    } else {
        SetDlgItemText(IDC_WIDTH, {});
        SetDlgItemText(IDC_HEIGHT, {});
    }
}

void CChangeWindowSizeDialog::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_HEIGHT, m_nHeight);
    DDV_MinMaxInt(dx, m_nHeight, kMinSize, kMaxSize);
    DDX_Text(dx, IDC_WIDTH, m_nWidth);
    DDV_MinMaxInt(dx, m_nWidth, kMinSize, kMaxSize);
}

void CChangeWindowSizeDialog::MakeSizeFromEdits(CReportFitSize& preset) const {
    const int cx = std::clamp(m_nWidth, kMinSize, kMaxSize);
    const int cy = std::clamp(m_nHeight, kMinSize, kMaxSize);
    preset.m_size = CSize{cx, cy};
    preset.m_name = std::to_string(cx) + " x " + std::to_string(cy);
}

bool CChangeWindowSizeDialog::IsDuplicateSizeName(const CReportFitSize& preset, int except) {
    const auto* combo = GetDlgItemAs<QComboBox>(IDC_PRESETS);
    const QString name = QString::fromStdString(preset.m_name);
    for (int i = 0; i < combo->count(); ++i)
        if (i != except && combo->itemText(i).compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void CChangeWindowSizeDialog::SavePresets() {
    // The list stays as edited for this session; the user learns it will not come back.
    if (!m_doc->SaveFile(m_path))
        AfxMessageBox(QString("The window size presets could not be written to %1.")
                          .arg(QString::fromStdString(m_path)),
                      MB_OK | MB_ICONWARNING);
}

void CChangeWindowSizeDialog::OnAdd() {
    if (!m_doc || !UpdateData(true)) return;
    CReportFitSize preset;
    MakeSizeFromEdits(preset);
    if (IsDuplicateSizeName(preset, -1)) {
        AfxMessageBox("The same size already exists.");
        return;
    }
    m_doc->Add(m_doc->CloneItem(preset));
    SavePresets();
    auto* combo = GetDlgItemAs<QComboBox>(IDC_PRESETS);
    combo->addItem(QString::fromStdString(preset.m_name));
    combo->setCurrentIndex(combo->count() - 1);
}

void CChangeWindowSizeDialog::OnDelete() {
    auto* combo = GetDlgItemAs<QComboBox>(IDC_PRESETS);
    const int sel = combo->currentIndex();
    if (!m_doc || sel < 0 || sel >= m_doc->GetCount()) return;
    m_doc->RemoveAt(sel);
    SavePresets();
    combo->removeItem(sel);
    combo->setCurrentIndex(combo->count() > 0 ? std::max(sel - 1, 0) : -1);
    ShowSelectedSize();
}

void CChangeWindowSizeDialog::OnOK() {
    CReportFitSize preset;
    if (m_doc && UpdateData(true)) {
        MakeSizeFromEdits(preset);
        m_size = preset.m_size;
        EndDialog(IDOK);
        return;
    }
    // After the range message the view keeps its size.
    EndDialog(IDCANCEL);
}

} // namespace tn::view
