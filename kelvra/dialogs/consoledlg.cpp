#include "kelvra/dialogs/consoledlg.h"

#include "kelvra/dialogs/resource.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <dlfcn.h>
#include <filesystem>

namespace kelvra {
namespace {

using tn::ui::IDOK;

const tn::ui::DlgItem kItems[] = {
    {tn::ui::Ctl::MultiEdit, IDC_CON_OUTPUT, "", 7, 7, 366, 190, tn::ui::DS_READONLY},
    {tn::ui::Ctl::Button, IDC_CON_START, "Start", 7, 203, 60, 14},
    {tn::ui::Ctl::Button, IDC_CON_TERMINATE, "Terminate", 72, 203, 60, 14},
    {tn::ui::Ctl::Button, IDC_CON_PAUSE, "Pause", 137, 203, 60, 14},
    {tn::ui::Ctl::Button, IDC_CON_STOP, "Stop", 202, 203, 60, 14, tn::ui::DS_HIDDEN | tn::ui::DS_DISABLED},
    {tn::ui::Ctl::DefButton, IDOK, "Close", 313, 203, 60, 14},
};

} // namespace

std::string DriverPath() {
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<void*>(&DriverPath), &info) || !info.dli_fname) return {};
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::canonical(info.dli_fname, ec);
    if (ec) return {};
    return (self.parent_path() / "kelvra").string();
}

CConsoleDlg::CConsoleDlg(const MatCalcInput& input, QWidget* parent)
    : tn::ui::Dialog("Material Property Calculator", 380, 224, kItems, parent), input_(input) {}

CConsoleDlg::~CConsoleDlg() {
    // Joins the runner's threads (and kills a child still running) while the window exists.
    runner_.reset();
}

std::string CConsoleDlg::GetResultFilePath() const {
    std::string folder = input_.resPath;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + "zidoduzu.out";
}

bool CConsoleDlg::OnInitDialog() {
    tn::ui::Dialog::OnInitDialog();
    On(tn::ui::Notify::Clicked, IDC_CON_START, [this] { StartCalculation(); });
    On(tn::ui::Notify::Clicked, IDC_CON_PAUSE, [this] { OnPause(); });
    On(tn::ui::Notify::Clicked, IDC_CON_TERMINATE, [this] { OnTerminate(); });
    On(tn::ui::Notify::Clicked, IDC_CON_STOP, [] {});
    On(tn::ui::Notify::Clicked, IDOK, [this] { OnClose(); });
    EnableDlgItem(IDOK, true);
    EnableDlgItem(IDC_CON_START, true);
    EnableDlgItem(IDC_CON_TERMINATE, false);
    EnableDlgItem(IDC_CON_PAUSE, false);
    StartCalculation();
    return true;
}

void CConsoleDlg::StartCalculation() {
    if (runner_ && runner_->GetState() != CConProc::NotStarted) return;
    std::string folder = input_.resPath;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const std::string input = folder + "input.kmf";
    if (!SaveMaterialFile(input, input_)) return;
    const std::string program = DriverPath();
    if (program.empty()) return;
    runner_ = std::make_unique<CConProc>();
    runner_->Create(this, program, {input}, folder);
    if (!runner_->Start()) return; // the runner has said why in the output
    EnableDlgItem(IDOK, false);
    EnableDlgItem(IDC_CON_START, false);
    EnableDlgItem(IDC_CON_TERMINATE, true);
    EnableDlgItem(IDC_CON_PAUSE, true);
}

void CConsoleDlg::OnOutput(const std::string& text) {
    const QString piece = QString::fromUtf8(text.data(), qsizetype(text.size()));
    QMetaObject::invokeMethod(this, [this, piece] { AppendOutput(piece); }, Qt::QueuedConnection);
}

void CConsoleDlg::OnExit(int exitCode) {
    QMetaObject::invokeMethod(this, [this, exitCode] { Ended(exitCode); }, Qt::QueuedConnection);
}

void CConsoleDlg::AppendOutput(const QString& text) {
    auto* edit = qobject_cast<QPlainTextEdit*>(GetDlgItem(IDC_CON_OUTPUT));
    if (!edit) return;
    QTextCursor end = edit->textCursor();
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    edit->setTextCursor(end);
    edit->ensureCursorVisible();
}

void CConsoleDlg::Ended(int code) {
    exitCode_ = code;
    EnableDlgItem(IDOK, true);
    EnableDlgItem(IDC_CON_START, false);
    EnableDlgItem(IDC_CON_TERMINATE, false);
    EnableDlgItem(IDC_CON_PAUSE, false);
}

void CConsoleDlg::OnPause() {
    if (!runner_) return;
    if (runner_->GetState() == CConProc::Running) {
        runner_->Suspend();
        SetDlgItemText(IDC_CON_PAUSE, "Resume");
    } else {
        runner_->Resume();
        SetDlgItemText(IDC_CON_PAUSE, "Pause");
    }
}

void CConsoleDlg::OnTerminate() {
    if (runner_) runner_->Terminate();
    EnableDlgItem(IDOK, true);
    EnableDlgItem(IDC_CON_START, false);
    EnableDlgItem(IDC_CON_TERMINATE, false);
    EnableDlgItem(IDC_CON_PAUSE, false);
}

void CConsoleDlg::OnClose() {
    const int state = runner_ ? runner_->GetState() : CConProc::NotStarted;
    if (state == CConProc::Running || state == CConProc::Suspended) return;
    EndDialog(state == CConProc::Succeeded ? tn::ui::IDOK : tn::ui::IDCANCEL);
}

void CConsoleDlg::OnCancel() {
    const int state = runner_ ? runner_->GetState() : CConProc::NotStarted;
    if (state == CConProc::Running || state == CConProc::Suspended) return;
    EndDialog(tn::ui::IDCANCEL);
}

void CConsoleDlg::keyPressEvent(QKeyEvent* event) {
    // Neither Enter nor Escape ends the dialog.
    event->accept();
}

} // namespace kelvra
