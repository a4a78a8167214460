#include "queue/app/solcntrdoc.h"

#include "platform/base/fileio.h"
#include "platform/base/process.h"
#include "platform/tnjoblog/joblog.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/mdiframe.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "queue/app/ids.h"
#include "queue/app/queueframe.h"
#include "queue/app/presetdlg.h"
#include "queue/core/launcherhub.h"
#include "common/io/xmlelem.h"
#include "queue/core/options.h"
#include "queue/core/pathlist.h"
#include "queue/core/recovery.h"
#include "queue/core/texts.h"

#include <QApplication>
#include <QGuiApplication>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <filesystem>

namespace tn::queue {

using namespace tn::ui;

namespace {

namespace fs = std::filesystem;

CSolCntrDoc* g_active = nullptr;

constexpr const char* kQueueFilter = "tnqueue data file(*.qrd)|*.qrd|All Files(*.*)|*.*||";
constexpr const char* kAddFilter = "tncompute Files(*.prpx, *.prp)|*.prpx;*.prp|All Files(*.*)|*.*||";

// The target can take the queue: an existing file opens for writing (nothing is truncated), a
// new one needs a writable folder.
bool CanWrite(const std::string& path) {
    std::error_code ec;
    if (fs::exists(path, ec)) {
        const int fd = tn::OpenForWrite(path, O_WRONLY);
        if (fd < 0) return false;
        ::close(fd);
        return true;
    }
    const std::string folder = fs::path(path).parent_path().string();
    return ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

} // namespace

CSolCntrDoc::CSolCntrDoc() {
    g_active = this;
    link = QueueFrame() ? &QueueFrame()->Hub() : nullptr;
    OnCommand(ID_ACTION_ADD, [this] { OnAdd(); });
    OnCommand(ID_ACTION_START, [this] { OnStart(); });
    OnUpdate(ID_ACTION_START, [this](CCmdUI& ui) { ui.Enable(running.empty() && !tasks.empty() && !IsTimerRunning()); });
    OnCommand(ID_KEEP_RUNNING, [this] {
        if (!running.empty()) keepRunning = keepRunning ? 0 : 1;
    });
    OnUpdate(ID_KEEP_RUNNING, [this](CCmdUI& ui) {
        ui.Enable(!running.empty());
        ui.SetCheck(keepRunning ? 1 : 0);
    });
    OnCommand(ID_TOOL_OPTION, [this] { OnOption(); });
    OnUpdate(ID_TOOL_OPTION, [this](CCmdUI& ui) { ui.Enable(running.empty()); });
    auto replaceable = [this](CCmdUI& ui) { ui.Enable(running.empty() || tasks.empty()); };
    OnCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    OnUpdate(ID_FILE_NEW, replaceable);
    OnCommand(ID_FILE_OPEN, [this] {
        if (!SaveModified()) return;
        const QString path = GetOpenFileName(QueueFrame() ? QueueFrame()->Window() : nullptr, "qrd", kQueueFilter, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
        if (!path.isEmpty()) OpenQueueFile(path.toStdString());
    });
    OnUpdate(ID_FILE_OPEN, replaceable);
    OnCommand(ID_FILE_SAVE, [this] { DoSave(false); });
    OnCommand(ID_FILE_SAVE_AS, [this] { DoSave(true); });
}

CSolCntrDoc::~CSolCntrDoc() {
    if (timerId != 0 && QueueFrame()) QueueFrame()->SetQueueTimer(0);
    timerId = 0;
    if (g_active == this) g_active = nullptr;
    Clear();
}

CSolCntrDoc* CSolCntrDoc::Active() {
    return g_active;
}

void CSolCntrDoc::UpdateTitle() {
    const std::string path = GetPathName();
    SetTitle(path.empty() ? QStringLiteral("Untitled") : QString::fromStdString(fs::path(path).filename().string()));
    if (QueueFrame()) QueueFrame()->SetDocumentTitle(GetTitle());
}

bool CSolCntrDoc::OnNewDocument() {
    Reset();
    SetPathName({});
    SetModifiedFlag(false);
    UpdateTitle();
    return true;
}

bool CSolCntrDoc::OnOpenDocument(const std::string& path) {
    theLog.TimeStamp() << path << " - loading...\n\n";
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    queuePath = path;
    openFault.clear();
    // What a save of this queue that was killed left beside it.
    RemoveStaleTemporaries(path);
    bool ok = false;
    if (LoadFile(path) == 1) {
        SetModifiedFlag(false);
        theLog << "\nThe document was loaded successfully.\n\n";
        ok = true;
    } else {
        std::vector<uint8_t> bytes;
        std::string why;
        ok = ReadFileBytes(path, bytes, &why) && LoadPathList(bytes.data(), bytes.size()) == 1;
        if (ok) {
            theLog << "\nThe document was loaded successfully.\n\n";
            SetModifiedFlag(false);
        } else {
            openFault = QueueFileFault(path);
            theLog << "\nThe document was not loaded: " << path << ": " << openFault << ".\n\n";
        }
    }
    QGuiApplication::restoreOverrideCursor();
    return ok;
}

std::string CSolCntrDoc::QueueFileFault(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return "the file does not exist";
    if (!fs::is_regular_file(path, ec)) return "it is not a file";
    if (const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); fd < 0)
        return std::string("it cannot be read: ") + std::strerror(errno);
    else
        ::close(fd);
    std::string xml, list;
    if (CSafePtr<CElem> root(CElem::Load(path, &xml)); root) {
        bool found = false;
        for (CElem* child : root->GetChildren()) found = found || child->GetName() == GetElementName();
        xml = found ? "its TnqueueDocument element could not be read" : "it holds no TnqueueDocument element";
    }
    std::vector<uint8_t> bytes;
    std::vector<std::string> paths;
    if (ReadFileBytes(path, bytes, &list)) ReadPathList(bytes.data(), bytes.size(), paths, &list);
    return "it is neither a queue file (" + xml + ") nor a queue of the older list form (" + list + ")";
}

bool CSolCntrDoc::OnSaveDocument(const std::string& path) {
    if (!CanWrite(path)) {
        AfxMessageBox(QStringLiteral("%1 cannot be written.").arg(QString::fromStdString(path)), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    queuePath = path;
    theLog << "The document is saving now...\n";
    theLog.TimeStamp() << path << " - saving...\n\n";
    if (SaveFile(path) != 1) {
        theLog << "Failed to save a document.\n\n";
        return false;
    }
    SetModifiedFlag(false);
    theLog << "The document was saved successfully.\n\n";
    return true;
}

void CSolCntrDoc::OnCloseDocument() {
    AutoSave(false);
    CDocument::OnCloseDocument();
    theLog << "The document was closed.\n\n";
}

void CSolCntrDoc::ResetToUntitled() {
    SetPathName({});
    UpdateTitle();
}

bool CSolCntrDoc::SaveModified() {
    if (!IsModified()) return true;
    const int answer = AfxMessageBox(FormatString(QString::fromUtf8(LoadResourceText(IDS_SAVE_CHANGES)), {GetTitle()}),
                                     MB_YESNOCANCEL | MB_ICONEXCLAMATION, IDNO);
    if (answer == IDCANCEL) return false;
    if (answer == IDYES) return DoSave(false);
    return true;
}

bool CSolCntrDoc::DoSave(bool ask) {
    std::string path = GetPathName();
    if (ask || path.empty()) {
        const QString chosen = GetSaveFileName(QueueFrame() ? QueueFrame()->Window() : nullptr, "qrd", kQueueFilter, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                                               QString::fromStdString(path.empty() ? "Untitled.qrd" : path));
        if (chosen.isEmpty()) return false;
        path = chosen.toStdString();
    }
    if (!OnSaveDocument(path)) return false;
    SetPathName(path);
    UpdateTitle();
    return true;
}

void CSolCntrDoc::OnFileNew() {
    if (!SaveModified()) return;
    OnNewDocument();
    UpdateAllViews(nullptr, 0, nullptr);
    Refresh();
}

bool CSolCntrDoc::OpenQueueFile(const std::string& path) {
    const bool ok = OnOpenDocument(path);
    if (ok) {
        SetPathName(path);
    } else {
        AfxMessageBox(QStringLiteral("Failed to open document %1: %2.")
                          .arg(QString::fromStdString(path), QString::fromStdString(openFault)),
                      MB_OK | MB_ICONEXCLAMATION);
        OnNewDocument();
    }
    UpdateTitle();
    UpdateAllViews(nullptr, 0, nullptr);
    Refresh();
    return ok;
}

void CSolCntrDoc::OnAdd() {
    const QStringList paths = GetOpenFileNames(QueueFrame() ? QueueFrame()->Window() : nullptr, "prpx", kAddFilter, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT);
    if (paths.isEmpty()) return;
    theLog << "Adding solver file...\n";
    FreezeViews(true);
    std::vector<std::string> list;
    for (const QString& p : paths) list.push_back(p.toStdString());
    const int added = AddFiles(list);
    FreezeViews(false);
    theLog << added << " solver file(s) added.\n";
}

void CSolCntrDoc::OnStart() {
    COption& o = theOption();
    std::error_code ec;
    if (o.SolverPath.empty() || !fs::is_regular_file(o.SolverPath, ec))
        o.SolverPath = (ProgramDir() / "tncompute").string();
    if (fs::is_regular_file(o.SolverPath, ec))
        StartBatch();
    else
        AfxMessageBox(QString::fromUtf8(LoadResourceText(IDS_NO_SOLVER)), MB_OK);
}

void CSolCntrDoc::OnOption() {
    CPresetDialog dialog(QueueFrame() ? QueueFrame()->Window() : nullptr);
    const COption& o = theOption();
    dialog.restart = o.Restart;
    dialog.autoStart = o.AutoStart;
    dialog.solverPath = QString::fromStdString(o.SolverPath);
    dialog.singleSolverMode = o.SingleSolverMode;
    dialog.retrialIndex = o.RetrialMode;
    dialog.limitCore = o.LimitCore;
    dialog.coreIndex = o.LimitCoreCount - 1;
    if (dialog.DoModal() != IDOK) return;
    COption& w = theOption();
    w.Restart = dialog.restart;
    w.AutoStart = dialog.autoStart;
    w.SolverPath = dialog.solverPath.toStdString();
    w.SingleSolverMode = dialog.singleSolverMode;
    w.RetrialMode = dialog.retrialIndex;
    w.LimitCore = dialog.limitCore;
    w.LimitCoreCount = dialog.coreIndex + 1;
    if (optionsChanged) optionsChanged();
}

// ---------------------------------------------------------------------------------------------
// The queue's document operations

void CSolCntrDoc::Refresh() {
    UpdateAllViews(nullptr, 0, nullptr);
    if (QueueFrame()) QueueFrame()->RepaintDetailPane();
}

void CSolCntrDoc::SetModified(bool modified) {
    if (modified) AutoSave(true);
    SetModifiedFlag(modified);
}

void CSolCntrDoc::AutoSave(bool keep) {
    if (!keep) {
        DeleteAutoSavedCopies();
        autoSavePath.clear();
        SaveLastDocPath({});
        DeleteRecoveryShortcut();
        return;
    }
    if (!theOption().AutoStart || autoSaving) return;
    autoSaving = 1;
    const bool wasModified = IsModified();
    if (autoSavePath.empty()) autoSavePath = ChooseAutoSavePath();
    const bool saved = !autoSavePath.empty() && OnSaveDocument(autoSavePath);
    SetModifiedFlag(wasModified);
    if (saved) {
        SaveLastDocPath(autoSavePath);
        CreateRecoveryShortcut((ProgramDir() / "tnqueue").string());
    }
    autoSaving = 0;
}

void CSolCntrDoc::OnTaskAdded(CSolverProcess* task) {
    // Its row goes at the end, where the task went.
    CDocument::UpdateAllViews(nullptr, MakeHint(kHintTaskAdded), task);
}

void CSolCntrDoc::SetSchedulerTimer(int milliseconds) {
    if (timerId != 0 && QueueFrame()) QueueFrame()->SetQueueTimer(0);
    timerId = 0;
    if (milliseconds != 0 && QueueFrame()) {
        QueueFrame()->SetQueueTimer(milliseconds);
        timerId = ID_SCHEDULER_TIMER;
    }
}

void CSolCntrDoc::UpdateAllViews(void* sender, uint32_t hint, void* object) {
    CDocument::UpdateAllViews(static_cast<CView*>(sender), hint, object);
}

void CSolCntrDoc::FreezeViews(bool freeze) {
    CDocument::UpdateAllViews(nullptr, MakeHint(freeze ? kHintFreeze : kHintThaw), nullptr);
}

bool CSolCntrDoc::IsUnattended() const {
    return theQueueGlobals().unattended;
}

} // namespace tn::queue
