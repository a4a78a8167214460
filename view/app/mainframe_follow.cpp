// The main frame following the result folder of a running solver: the folder watcher's
// start and stop ("Auto Refreshing"), its reports, "Refresh Project", "&Convert" (a plain
// result set to the packed form or back), and closing the project with the last result window.
//
// Reports of the watcher thread reach this thread as queued calls. Reports that are queued
// and not yet handled are one report, and reports arriving while a refresh runs (or while a
// conversion holds refreshes) make one refresh after it: a solver writing many files at
// once costs one re-read, not one per file name.
#include "view/app/mainframe.h"
#include "view/app/pindlgs.h"
#include "view/app/sensordlg.h"

#include "platform/base/debuglog.h"
#include "platform/base/text.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/modeless.h"
#include "platform/ui/recentfiles.h"
#include "platform/ui/stringtable.h"
#include "view/app/outputbar.h"
#include "view/app/postdoc.h"
#include "view/app/seeddlg.h"
#include "view/app/strings.h"
#include "view/app/viewcommands.h"
#include "view/results/convert.h"
#include "view/results/eventdetector.h"
#include "view/results/resultproject.h"

#include <filesystem>

namespace tn::view {

using namespace tn::ui;

namespace {

enum WatcherState { kUnavailable = 0, kReady = 1, kStopping = 2, kRunning = 3 };

std::string Normalised(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

} // namespace

void CMainFrame::RegisterFollowCommands() {
    OnCommand(ID_AUTO_REFRESHING, [this] { OnAutoRefresh(); });
    OnUpdate(ID_AUTO_REFRESHING, [this](CCmdUI& ui) {
        const int state = watcher_->GetState();
        ui.SetCheck(state == kRunning || state == kStopping ? 1 : 0);
        ui.Enable(theResultProject && (state == kRunning || state == kReady));
    });
    OnCommand(ID_REFRESH_PROJECT, [this] { RefreshProject(); });
    // The documents' rule, also while no result window is open.
    OnUpdate(ID_REFRESH_PROJECT, [](CCmdUI& ui) { ui.Enable(theResultProject != nullptr); });
    OnCommand(ID_CONVERT, [this] { OnConvert(); });
    // Both ways: plain to packed and packed back to plain.
    OnUpdate(ID_CONVERT, [](CCmdUI& ui) {
        const CResultProject* p = theResultProject;
        ui.Enable(p && !p->GetPath().empty());
    });
}

// ---- the watcher --------------------------------------------------------------------------

int CMainFrame::SetAutoRefresh(const char* folder) {
    if (folder && *folder) {
        std::string f = folder;
        if (f.size() > 1 && (f.back() == '\\' || f.back() == '/')) f.pop_back();
        if (!watcher_->IsRunning()) watcher_->SetFolder(f);
        watcher_->SetWatchSubtree(1);
        watcher_->SetTarget(this, kFolderChanged);
        if (watcher_->GetState() == kReady) watcher_->Start();
        return 0;
    }
    if (watcher_->GetState() != kRunning) return 0;
    watcher_->Stop();
    return 1;
}

void CMainFrame::StopFolderWatcher() {
    SetAutoRefresh(nullptr);
}

void CMainFrame::StartFolderWatcher(const std::string& directory) {
    SetAutoRefresh(directory.c_str());
}

void CMainFrame::OnAutoRefresh() {
    switch (watcher_->GetState()) {
    case kRunning:
        watcher_->Stop();
        break;
    case kReady:
        watcher_->Start();
        break;
    default:
        break; // stopping: the thread is ending already
    }
}

void CMainFrame::PostMessage(uint32_t message, uintptr_t, intptr_t) {
    // The watcher's thread: only the first of the reports not yet handled queues a call.
    if (message != kFolderChanged || folderReportQueued_.exchange(true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            folderReportQueued_.store(false);
            OnFolderChanged();
        },
        Qt::QueuedConnection);
}

void CMainFrame::OnFolderChanged() {
    ++folderChanges_;
    tn::DebugOut("WMCUSTOM_SYSTEMNOTIFICATION\n");
    RefreshProject();
}

// ---- refresh ------------------------------------------------------------------------------

void CMainFrame::RefreshProject() {
    if (refreshing_ || refreshHeld_ > 0) {
        refreshAgain_ = true;
        return;
    }
    refreshing_ = true;
    do {
        refreshAgain_ = false;
        CTQPostDoc* doc = ActivePostDoc();
        if (!theResultProject || !doc || !alive_) break;
        theResultProject->RefreshResultLists();
        doc->ReloadResult();
        UpdateFromDocument(doc, 9);
        ++refreshCount_;
        RefreshSensorDialog();
    } while (refreshAgain_);
    refreshing_ = false;
}

// ---- conversion ---------------------------------------------------------------------------

void CMainFrame::OnConvert() {
    CResultProject* p = theResultProject;
    if (!p) return;
    const std::string oldPath = p->GetPath();
    if (oldPath.empty()) return;
    const int toPacked = p->IsPacked() ? 0 : 1;
    StopViews();
    // No is the button Enter presses; and the result set is converted into a copy unless the
    // user asks for it to be rewritten in place.
    if (AfxMessageBox(toPacked ? IDS_CONVERT_TO_PACKED : IDS_CONVERT_TO_PLAIN, MB_YESNO | MB_DEFBUTTON2) !=
        IDYES)
        return;
    const std::string copyFolder = ResultCopyFolder(oldPath, toPacked);
    const QString where =
        QString("The converted result set goes to a copy in %1.\n\nRewrite this result set in place "
                "instead?")
            .arg(QString::fromStdString(copyFolder));
    if (AfxMessageBox(where, MB_YESNO | MB_DEFBUTTON2) != IDYES) {
        ConvertIntoCopy(oldPath, copyFolder, toPacked);
        return;
    }
    std::string report;
    int ok;
    {
        // Reports queued before the watcher stopped wait for the end of the conversion.
        ++refreshHeld_;
        ok = ConvertResultProject(toPacked, &report);
        --refreshHeld_;
    }
    if (refreshAgain_) RefreshProject();
    if (!ok) {
        AfxMessageBox(LoadString(IDS_CONVERT_FAILED) + "\n\n" + QString::fromStdString(report),
                      MB_OK | MB_ICONERROR);
        return;
    }
    if (CRecentFileList* recent = GetRecentFileList()) {
        const std::string old = Normalised(oldPath);
        for (int i = recent->GetCount() - 1; i >= 0; --i)
            if (tn::EqualsNoCase((*recent)[i], old) || tn::EqualsNoCase((*recent)[i], oldPath))
                recent->Remove(i);
    }
    AddToRecentFiles(theResultProject ? theResultProject->GetPath() : std::string());
    // Files the conversion could not tidy (old companions it could not remove) are said.
    if (!report.empty()) AfxMessageBox(QString::fromStdString(report), MB_OK | MB_ICONWARNING);
}

void CMainFrame::ConvertIntoCopy(const std::string& project, const std::string& folder, int toPacked) {
    std::string report;
    std::string copy = CopyResultSet(project, folder, &report);
    const bool ok = !copy.empty() && ConvertResultSet(copy, toPacked, &report);
    if (!ok) {
        // A half-converted copy is no result set: it goes again.
        std::error_code ec;
        if (!copy.empty()) std::filesystem::remove_all(folder, ec);
        AfxMessageBox(LoadString(IDS_CONVERT_FAILED) + "\n\n" + QString::fromStdString(report),
                      MB_OK | MB_ICONERROR);
        return;
    }
    // The converted copy is opened in place of the original, which stays as it was.
    copy = ReplaceExtension(copy, toPacked ? "rltx" : "rlt");
    if (openProject) openProject(copy);
    if (!report.empty()) AfxMessageBox(QString::fromStdString(report), MB_OK | MB_ICONWARNING);
}

// ---- closing ------------------------------------------------------------------------------

void CMainFrame::CloseToolWindows() {
    // The sensor graph goes with the project; the streamline seed dialog and the eject-pin
    // installation dialog of a view close.
    CloseSensorDialog();
    if (auto* seeds = dynamic_cast<CStreamlinePresetDialog*>(CurrentModelessDialog())) seeds->Close();
    if (auto* pins = dynamic_cast<CEjectPinInstallDlg*>(CurrentModelessDialog())) pins->Close();
}

void CMainFrame::CloseProject() {
    if (theResultProject) {
        if (alive_) {
            UpdateFromDocument(nullptr, 9);
            if (COutputBar* bar = OutputBar()) bar->ClearLists();
            CloseToolWindows();
        }
        CloseResultProject();
        // The title named the closed project.
        SetApplicationTitle({});
    }
    SetAutoRefresh(nullptr);
}

} // namespace tn::view
