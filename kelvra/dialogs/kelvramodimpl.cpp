#include "kelvra/dialogs/kelvramodimpl.h"

#include "kelvra/core/resultreader.h"
#include "kelvra/core/workfolder.h"
#include "kelvra/dialogs/graphdlg.h"
#include "kelvra/dialogs/kelvradlg.h"

#include <QApplication>

#include <filesystem>
#include <new>

namespace kelvra {

CKelvraModImpl::CKelvraModImpl(const char* folder) : programFolder(folder ? folder : "") {}
CKelvraModImpl::CKelvraModImpl(const CKelvraModImpl& other) = default;
CKelvraModImpl& CKelvraModImpl::operator=(const CKelvraModImpl& other) = default;

CKelvraModImpl::~CKelvraModImpl() {
    if (GraphModule() == this) GraphModule() = nullptr;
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
        if (GraphModule() != this) DeleteTempFiles();
        curves = std::move(result.curves);
        computedResult = dialog.Computed();
        propFilePath = dialog.ResultPath();
        return 1;
    } catch (...) {
        return 0;
    }
}

int CKelvraModImpl::Graph_IsValid() {
    return GraphWindow() ? 1 : 0;
}

int CKelvraModImpl::Graph_Hide() {
    if (CGraphDlg* window = GraphWindow()) {
        GraphWindow() = nullptr;
        window->close();
    }
    return 1;
}

int CKelvraModImpl::Graph_Show(QWidget* owner) {
    if (CGraphDlg* window = GraphWindow()) {
        window->show();
        window->raise();
        window->activateWindow();
        return 1;
    }
    auto* window = new (std::nothrow) CGraphDlg(GetExportInterface(), owner);
    if (!window) return 1;
    GraphWindow() = window;
    GraphModule() = this;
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
