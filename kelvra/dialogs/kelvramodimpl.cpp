#include "kelvra/dialogs/kelvramodimpl.h"

#include "kelvra/core/resultreader.h"
#include "kelvra/core/workfolder.h"
#include "kelvra/dialogs/graphdlg.h"
#include "kelvra/dialogs/kelvradlg.h"

#include <QApplication>

#include <filesystem>
#include <new>

namespace kelvra {
namespace {

// The process's one graph window and the module whose result it shows.
CGraphDlg* g_window = nullptr;
CKelvraModImpl* g_module = nullptr;

} // namespace

CKelvraModImpl::CKelvraModImpl(const char* folder) : programFolder(folder ? folder : "") {}
CKelvraModImpl::CKelvraModImpl(const CKelvraModImpl& other) = default;
CKelvraModImpl& CKelvraModImpl::operator=(const CKelvraModImpl& other) = default;

CKelvraModImpl::~CKelvraModImpl() {
    if (g_module == this) g_module = nullptr;
}

int CKelvraModImpl::Query() {
    try {
        CKelvraDlg dialog(QApplication::activeWindow());
        if (dialog.DoModal() != tn::ui::IDOK) return 0;
        CMatProps result;
        if (!ReadPropertyResultFile(dialog.ResultPath(), result, kFormatEngine)) {
            if (dialog.Computed()) DeleteWorkFolder(std::filesystem::path(dialog.ResultPath()).parent_path().string());
            return 0;
        }
        // The former result's folder goes when a new one replaces it.
        if (g_module != this) DeleteTempFiles();
        curves = std::move(result.curves);
        computedResult = dialog.Computed();
        propFilePath = dialog.ResultPath();
        return 1;
    } catch (...) {
        return 0;
    }
}

int CKelvraModImpl::Graph_IsValid() {
    return g_window ? 1 : 0;
}

int CKelvraModImpl::Graph_Hide() {
    // Destroyed at once, so that its end (the work folder's removal) is over when this returns.
    if (CGraphDlg* window = g_window) {
        g_window = nullptr;
        delete window;
    }
    return 1;
}

int CKelvraModImpl::Graph_Show(QWidget* owner) {
    if (CGraphDlg* window = g_window) {
        window->show();
        window->raise();
        window->activateWindow();
        return 1;
    }
    auto* window = new (std::nothrow) CGraphDlg(GetExportInterface(), owner);
    if (!window) return 1;
    g_window = window;
    g_module = this;
    window->computedResult = computedResult;
    window->resultFile = propFilePath;
    window->onDestroyed = [window] {
        // A computed result's folder goes with the window that shows it.
        if (g_module) {
            g_module->DeleteTempFiles();
            g_module = nullptr;
        }
        if (g_window == window) g_window = nullptr;
    };
    window->Create();
    window->SetCurves(*this);
    window->show();
    window->activateWindow();
    return 1;
}

void CKelvraModImpl::DeleteTempFiles() {
    if (computedResult == 1 && !propFilePath.empty())
        DeleteWorkFolder(std::filesystem::path(propFilePath).parent_path().string());
    computedResult = 1;
    propFilePath.clear();
}

} // namespace kelvra

CKelvraMod::CKelvraMod() = default;
CKelvraMod::CKelvraMod(const CKelvraMod& other) = default;
CKelvraMod& CKelvraMod::operator=(const CKelvraMod& other) = default;
CKelvraMod::~CKelvraMod() = default;

extern "C" KELVRAMOD_API CKelvraMod* KELVRAMOD_Create(const char* programFolder) {
    return new (std::nothrow) kelvra::CKelvraModImpl(programFolder);
}

extern "C" KELVRAMOD_API void KELVRAMOD_Release(CKelvraMod* module) {
    delete static_cast<kelvra::CKelvraModImpl*>(module); // every module object is one
}
