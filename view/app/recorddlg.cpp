#include "view/app/recorddlg.h"

#include "platform/ui/commondlg.h"
#include "platform/ui/ddx.h"
#include "view/app/postdoc.h"
#include "view/document/moviefiles.h"

#include <QComboBox>

namespace tn::view {

using namespace tn::ui;

namespace {

const DlgItem kRecordItems[] = {
    {Ctl::Static, IDC_STATIC, "Compressor", 7, 9, 60, 8},
    {Ctl::DropList, CMotionCaptureDlg::IDC_COMPRESSOR, "", 70, 7, 150, 100},
    {Ctl::Button, CMotionCaptureDlg::IDC_INFO, "Info", 225, 6, 50, 14},
    {Ctl::Static, CMotionCaptureDlg::IDC_FPS_LABEL, "Frames per Second", 7, 27, 90, 8},
    {Ctl::Edit, CMotionCaptureDlg::IDC_FPS, "", 100, 25, 40, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Capture Frame", 7, 45, 60, 8},
    {Ctl::Edit, CMotionCaptureDlg::IDC_FIRST, "", 70, 43, 40, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "~", 114, 45, 8, 8},
    {Ctl::Edit, CMotionCaptureDlg::IDC_LAST, "", 125, 43, 40, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Movie File", 7, 63, 60, 8},
    {Ctl::Edit, CMotionCaptureDlg::IDC_PATH, "", 70, 61, 185, 12},
    {Ctl::Button, CMotionCaptureDlg::IDC_BROWSE, "...", 258, 60, 17, 14},
    {Ctl::Check, CMotionCaptureDlg::IDC_MAKE_JPEG, "Make JPG files.", 7, 80, 120, 10},
    {Ctl::Check, CMotionCaptureDlg::IDC_CURRENT_TO_FIRST, "Current Frame to First Frame", 130, 80, 140, 10},
    {Ctl::Static, IDC_STATIC,
     "Caution: some compressors do not work on every system. If recording fails, select another one.", 7, 96,
     268, 18},
    {Ctl::Button, CMotionCaptureDlg::IDC_RESET, "Reset to Default", 7, 120, 70, 14},
    {Ctl::DefButton, IDOK, "Make Movie File", 150, 120, 70, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 225, 120, 50, 14},
};

} // namespace

CMotionCaptureDlg::CMotionCaptureDlg(QWidget* parent) : Dialog("Record", 282, 141, kRecordItems, parent) {
    On(Notify::SelChange, IDC_COMPRESSOR, [this] { OnCompressorChanged(); });
    On(Notify::Clicked, IDC_BROWSE, [this] { OnBrowse(); });
    On(Notify::Clicked, IDC_RESET, [this] { OnReset(); });
    // No encoder here has a settings dialog of its own: "Info" stays disabled.
    On(Notify::Clicked, IDC_INFO, [] {});
}

void CMotionCaptureDlg::FillCodecList() {
    m_codecs.clear();
    if (m_pFormat) m_codecs = ListVideoCodecs(m_pFormat->width, m_pFormat->height, 50);
    if (!m_codecs.empty()) m_chosen = m_codecs.front();
}

bool CMotionCaptureDlg::OnInitDialog() {
    if (!m_pFormat) AfxMessageBox("There is no available codec.");
    FillCodecList();
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_COMPRESSOR)) {
        combo->clear();
        for (const VideoCodecInfo& c : m_codecs)
            combo->addItem(QString::fromStdString(c.description));
        combo->setCurrentIndex(m_codecs.empty() ? -1 : 0);
    }
    OnCompressorChanged();
    m_nFirst = m_nMin;
    m_nLast = m_nMax;
    UpdateData(false);
    SetDlgItemText(IDC_FIRST, QString::asprintf("%d", m_nMin));
    SetDlgItemText(IDC_LAST, QString::asprintf("%d", m_nMax));
    SetDlgItemText(IDC_FPS_LABEL,
                   QString::asprintf("%s (%d-%d)", qPrintable(GetDlgItemText(IDC_FPS_LABEL)), 1, 50));
    return true;
}

void CMotionCaptureDlg::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_FPS, m_nFps);
    DDX_Text(dx, IDC_PATH, m_strPath);
    DDX_Text(dx, IDC_FIRST, m_nFirst);
    DDX_Text(dx, IDC_LAST, m_nLast);
    DDX_Check(dx, IDC_MAKE_JPEG, m_bMakeJpeg);
    DDX_Check(dx, IDC_CURRENT_TO_FIRST, m_bCurrentToFirst);
}

void CMotionCaptureDlg::OnCompressorChanged() {
    auto* combo = GetDlgItemAs<QComboBox>(IDC_COMPRESSOR);
    const int index = combo ? combo->currentIndex() : -1;
    const bool configurable = index >= 0 && index < int(m_codecs.size()) && m_codecs[index].configurable;
    EnableDlgItem(IDC_INFO, configurable);
}

void CMotionCaptureDlg::OnBrowse() {
    UpdateData(true);
    UpdateAllPostDocuments(kHintStopTimers);
    const QString path =
        GetSaveFileName(this, "*.avi", "AVI Movie File(*.avi)|*.avi|MPEG Movie File(*.mpg)|*.mpg||",
                        OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    if (path.isEmpty()) return;
    m_strPath = path.toStdString();
    SetDlgItemText(IDC_PATH, path);
}

void CMotionCaptureDlg::OnReset() {
    UpdateData(true);
    m_nFps = 5;
    m_nFirst = m_nMin;
    m_nLast = m_nMax;
    UpdateData(false);
}

void CMotionCaptureDlg::OnOK() {
    if (!UpdateData(true)) return;
    auto refuse = [this](const char* text, int control) {
        AfxMessageBox(text);
        GotoDlgCtrl(control);
    };
    if (m_nFirst <= 0 || m_nFirst < m_nMin)
        return refuse("Please enter the correct start-frame number.", IDC_FIRST);
    if (m_nLast <= 0 || m_nLast > m_nMax)
        return refuse("Please enter the correct end-frame number.", IDC_LAST);
    if (m_nFirst >= m_nLast)
        return refuse("The end-frame number must be bigger than the start-frame number.", IDC_FIRST);
    if (m_strPath.empty()) return refuse("Please enter the file name.", IDC_BROWSE);
    if (m_nFps < 1 || m_nFps > 50) return refuse("Please enter the frame-per-second.", IDC_FPS);
    if (m_codecs.empty()) return refuse("Please select a codec.", IDC_COMPRESSOR);
    auto* combo = GetDlgItemAs<QComboBox>(IDC_COMPRESSOR);
    const int index = combo ? combo->currentIndex() : 0;
    m_chosen = m_codecs[index >= 0 && index < int(m_codecs.size()) ? index : 0];
    m_nMin = m_nFirst;
    m_nMax = m_nLast;
    // In use by another program (it holds a lock) or not writable: stay. Nothing is created here.
    if (!CanWriteFile(m_strPath)) {
        AfxMessageBox("Because the file is already in use, you can not create a new file.");
        return;
    }
    EndDialog(IDOK);
}

} // namespace tn::view
