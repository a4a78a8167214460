#include "setup/app/geomdoc.h"

#include "common/gl/axistriad.h"
#include "libs/viewpoint/viewpoint.h"

#include "platform/ui/commondlg.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/ownermsg.h"
#include "platform/ui/uithread.h"
#include "setup/app/menus.h"
#include "setup/app/progressdlg.h"
#include "setup/app/strings.h"
#include "setup/dialogs/meshinfodlg.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/entity/entityselect.h"
#include "setup/model/entity/geomimport.h"
#include "setup/model/values/preference.h"
#include "setup/persist/prepdata.h"
#include "setup/persist/setupcheck.h"

#include <QCoreApplication>
#include <QTimer>
#include <QThread>

#include <atomic>
#include <filesystem>

namespace tn::setup {

void RegisterMeshDialogCommands(CGeomDocument& doc); // meshcommands.cpp

GeomDocHooks& DocumentHooks() {
    static GeomDocHooks hooks;
    return hooks;
}

// The document's messages go to the user (or, without one, to the log); a change of the
// model refreshes the views and the panes.
class CGeomDocument::Services : public DocServices {
public:
    explicit Services(CGeomDocument* owner) : owner_(owner) {}
    int MessageBox(const std::string& text, int buttons) override {
        // A worker (a long read under the progress dialog) has its messages shown by the
        // user-interface thread and waits for the answer.
        QCoreApplication* app = QCoreApplication::instance();
        if (app && QThread::currentThread() != app->thread()) {
            int answer = 0;
            tn::ui::CallAndWait(app, [&] { answer = MessageBox(text, buttons); });
            return answer;
        }
        const unsigned type = buttons == DOC_MB_YESNO         ? tn::ui::MB_YESNO | tn::ui::MB_ICONQUESTION
                              : buttons == DOC_MB_YESNOCANCEL ? tn::ui::MB_YESNOCANCEL | tn::ui::MB_ICONQUESTION
                                                              : tn::ui::MB_OK | tn::ui::MB_ICONINFORMATION;
        return tn::ui::AfxMessageBox(QString::fromStdString(text), type);
    }
    void AddRecentFile(const std::filesystem::path& path) override {
        if (DocumentHooks().addRecentFile) DocumentHooks().addRecentFile(path.string());
    }
    void RemoveRecentFile(const std::filesystem::path& path) override {
        if (DocumentHooks().removeRecentFile) DocumentHooks().removeRecentFile(path.string());
    }
    // A long read shows the progress dialog over the main window.
    int RunWithProgress(const std::function<unsigned(IProgressDlg*)>& worker, bool shortWork) override {
        if (shortWork || !tn::ui::MainWindow()) return DocServices::RunWithProgress(worker, shortWork);
        CProgressDlg* self = nullptr;
        CProgressDlg dlg([&worker, &self](void*) { return worker(self); }, nullptr, tn::ui::MainWindow());
        self = &dlg;
        return dlg.DoModal();
    }
    void RefreshPropertyBar(int32_t flags) override {
        DocServices::RefreshPropertyBar(flags);
        if (DocumentHooks().modelChanged) DocumentHooks().modelChanged(owner_);
    }
    void RefreshAfterModelChange(int) override {
        ++refreshCount;
        owner_->UpdateAllViews(nullptr);
        if (DocumentHooks().modelChanged) DocumentHooks().modelChanged(owner_);
    }

private:
    CGeomDocument* owner_;
};

CGeomDocument::CGeomDocument()
    : services_(std::make_unique<Services>(this)), doc_(std::make_unique<CTQGeomDoc>(services_.get())) {
    doc_->settings = DocumentHooks().settings;
    doc_->unitSystem = CPreference::Instance().unit().getUnitSystem();
    viewpoints_.reset(Create_ViewpointManager());
    worldAxis_ = std::make_unique<COrigin>();
    doc_->setup.loadViewpoints = [this](const std::filesystem::path& path) {
        return viewpoints_->LoadFile(path.u16string().c_str()) == 1;
    };
    doc_->setup.saveViewpoints = [this](const std::filesystem::path& path) {
        return viewpoints_->SaveFile(path.u16string().c_str()) == 1;
    };
    RegisterCommands();
}

void CGeomDocument::ManagerDeleter::operator()(CViewportManager* m) const {
    Destroy_ViewpointManager(m);
}

CGeomDocument::~CGeomDocument() {
    if (DocumentHooks().going) DocumentHooks().going(this);
    // Views destroyed after this point find no manager to detach from.
    viewpoints_.reset();
}

bool CGeomDocument::WorkerBusy() {
    return WorkerJobsRunning();
}

void CGeomDocument::SetWorkerBusy(bool busy) {
    CountWorkerJob(busy);
}

bool CGeomDocument::OnNewDocument() {
    // A new project is always of the compressed format.
    doc_->m_bCompressed = 1;
    return true;
}

bool CGeomDocument::OnOpenDocument(const std::string& path) {
    if (!doc_->OnOpenDocument(path)) return false;
    SetTitle(QString::fromStdString(std::filesystem::path(path).filename().string()));
    return true;
}

void CGeomDocument::OnCloseDocument() {
    if (DocumentHooks().going) DocumentHooks().going(this);
    CDocument::OnCloseDocument();
}

CGeomDocument* ActiveGeomDocument() {
    return dynamic_cast<CGeomDocument*>(tn::ui::ActiveDocument());
}

// A saved set-up that the solver would not compute as meant says so (the save is done).
void CGeomDocument::WarnAfterSave() {
    if (!doc_->model.prepData || !doc_->mesh()) return;
    const std::vector<std::string> findings = CheckSetupPhysics(doc_->prepData());
    if (!findings.empty())
        tn::ui::AfxMessageBox(QString::fromStdString(PhysicsWarningText(findings, "The project is saved as it is.")),
                              tn::ui::MB_OK | tn::ui::MB_ICONEXCLAMATION);
}

void CGeomDocument::RegisterCommands() {
    RegisterMeshDialogCommands(*this);
    // The set-up is judged against the physics first; the user may run it all the same.
    OnCommand(ID_RUN, [this] {
        if (doc_->model.prepData) {
            const std::vector<std::string> findings = CheckSetupPhysics(doc_->prepData());
            if (!findings.empty() &&
                tn::ui::AfxMessageBox(QString::fromStdString(PhysicsWarningText(findings, "Run the simulation anyway?")),
                                      tn::ui::MB_YESNO | tn::ui::MB_ICONEXCLAMATION) != tn::ui::IDYES)
                return;
        }
        doc_->Run();
    });
    OnUpdate(ID_RUN, [this](tn::ui::CCmdUI& ui) {
        ui.Enable(doc_->mesh() != nullptr && (doc_->model.setupFlags & SETUP_COMPLETE) != 0);
    });
    // Close asks first when the project has unsaved changes (Yes saves, Cancel keeps it open).
    OnCommand(ID_FILE_CLOSE, [this] {
        if (IsModified()) {
            const int answer = tn::ui::AfxMessageBox(QString("Save changes to %1?").arg(GetTitle()),
                                                     tn::ui::MB_YESNOCANCEL | tn::ui::MB_ICONQUESTION);
            if (answer == tn::ui::IDCANCEL) return;
            if (answer == tn::ui::IDYES) {
                if (doc_->GetPathName().empty() || !doc_->SaveProject(doc_->GetPathName())) return;
                SetModifiedFlag(false);
            }
        }
        OnCloseDocument();
    });
    // A project without a file yet is saved as a new one (the file dialog asks its name).
    OnCommand(ID_FILE_SAVE, [this] {
        if (doc_->GetPathName().empty()) {
            SaveAs();
            return;
        }
        if (doc_->SaveProject(doc_->GetPathName())) {
            SetModifiedFlag(false);
            WarnAfterSave();
        }
    });
    OnUpdate(ID_FILE_SAVE, [this](tn::ui::CCmdUI& ui) { ui.Enable(!doc_->entityPool().entities.empty()); });
    OnCommand(ID_UNDO_MESHING, [this] {
        // The gates and contacts are kept for the next mesh (found again where they were).
        if (tn::ui::AfxMessageBox(kUndoMeshingQuestion,
                                  tn::ui::MB_YESNO | tn::ui::MB_ICONEXCLAMATION) != tn::ui::IDYES)
            return;
        doc_->deleteMesh();
        doc_->updateAfterModelChange(1); // as after meshing: the set-up follows the model without a mesh
        SetModifiedFlag(true);
    });
    OnUpdate(ID_UNDO_MESHING, [this](tn::ui::CCmdUI& ui) { ui.Enable(doc_->mesh() != nullptr); });
    OnCommand(ID_FILE_SAVE_AS, [this] { SaveAs(); });
    OnUpdate(ID_FILE_SAVE_AS, [this](tn::ui::CCmdUI& ui) { ui.Enable(!doc_->entityPool().entities.empty()); });
    // Import: geometry files become entities; once there is a mesh, a condition template.
    OnCommand(ID_FILE_IMPORT, [this] {
        std::vector<std::filesystem::path> files;
        if (doc_->mesh()) {
            const QString f = tn::ui::GetOpenFileName(tn::ui::MainWindow(), "*.gst",
                                                      "tnsetup template files(*.gst)|*.gst|All files(*.*)|*.*||");
            if (!f.isEmpty()) files.emplace_back(f.toStdString());
        } else {
            for (const QString& f : tn::ui::GetOpenFileNames(tn::ui::MainWindow(), "*.stl",
                                                             "STL File, STEP File (*.stl, *.stp)|*.stl;*.stp||"))
                files.emplace_back(f.toStdString());
        }
        if (files.empty()) return;
        const size_t before = doc_->entityPool().entities.size();
        const bool meshed = doc_->mesh() != nullptr;
        doc_->OnImport(files, doc_->settings);
        if (meshed) {
            // The template's conditions replace the project's: the panes and views show them.
            UpdateAllViews(nullptr);
            if (DocumentHooks().modelChanged) DocumentHooks().modelChanged(this);
            return; // the template import marks the document itself
        }
        if (doc_->entityPool().entities.size() != before) {
            doc_->updateAfterModelChange(0);
            SetModifiedFlag(true);
            ResetGeomViews(*this);
            UpdateAllViews(nullptr);
        }
    });
    OnCommand(ID_IMPORT_MESH, [this] {
        const QString f = tn::ui::GetOpenFileName(
            tn::ui::MainWindow(), "mshx",
            "Advanced mesh file(*.mshx)|*.mshx|Old mesh file(*.msh)|*.msh|All files(*.*)|*.*||",
            tn::ui::OFN_FILEMUSTEXIST | tn::ui::OFN_HIDEREADONLY);
        if (!f.isEmpty() && doc_->OnImportMesh(f.toStdString()) == 0) SetModifiedFlag(true);
    });
    OnUpdate(ID_IMPORT_MESH, [this](tn::ui::CCmdUI& ui) { ui.Enable(doc_->mesh() != nullptr); });
    OnCommand(ID_MESH_INFORMATION, [this] { ShowMeshInformation(doc_->mesh(), doc_->entityPool(), tn::ui::MainWindow()); });
    OnUpdate(ID_MESH_INFORMATION, [this](tn::ui::CCmdUI& ui) { ui.Enable(doc_->mesh() != nullptr); });
    // The mesh editor repairs the saved mesh file, so it needs a mesh to open.
    OnCommand(ID_MESH_EDITOR, [this] {
        if (!doc_->OnMeshEditor()) return;
        // The editor's saves are taken while it runs (and once after its end).
        auto* watch = new QTimer(this);
        connect(watch, &QTimer::timeout, this, [this, watch] {
            if (doc_->PollMeshEditor()) {
                SetModifiedFlag(true);
                UpdateAllViews(nullptr);
            }
            if (doc_->meshEditor == nullptr) watch->deleteLater();
        });
        watch->start(500);
    });
    OnUpdate(ID_MESH_EDITOR, [this](tn::ui::CCmdUI& ui) { ui.Enable(doc_->mesh() != nullptr); });
    RegisterEntityListCommands(*this);
    RegisterModelCommands(*this);
    RegisterFileCommands();
}

void CGeomDocument::SaveAs() {
    const QString path = tn::ui::GetSaveFileName(tn::ui::MainWindow(), "gscx", ProjectFileFilter());
    if (path.isEmpty() || !doc_->SaveProject(path.toStdString())) return;
    SetModifiedFlag(false);
    TitleFromPath();
    WarnAfterSave();
}

void CGeomDocument::TitleFromPath() {
    const std::filesystem::path path = doc_->GetPathName();
    if (path.empty()) return;
    SetPathName(path.string());
    SetTitle(QString::fromStdString(path.filename().string()));
}

// Convert, File Version and the exports of the File menu; Export of the Entity menu.
void CGeomDocument::RegisterFileCommands() {
    OnCommand(ID_CONVERT, [this] {
        const std::string before = doc_->GetPathName().string();
        if (doc_->ConvertFormat(doc_->m_bCompressed == 1 ? 0 : 1) != 1) return;
        SetModifiedFlag(false);
        TitleFromPath();
        if (DocumentHooks().removeRecentFile) DocumentHooks().removeRecentFile(before);
        if (DocumentHooks().addRecentFile) DocumentHooks().addRecentFile(doc_->GetPathName().string());
    });
    OnUpdate(ID_CONVERT, [this](tn::ui::CCmdUI& ui) { ui.Enable(!doc_->GetPathName().empty()); });
    OnCommand(ID_FILE_VERSION, [this] {
        const std::string version = doc_->m_strVersionText.c_str(); // the text up to its first zero
        tn::ui::AfxMessageBox(QString("File Version is %1").arg(QString::fromStdString(version)),
                              tn::ui::MB_OK | tn::ui::MB_ICONINFORMATION);
    });
    OnCommand(ID_EXPORT_ASCII_PRP, [this] {
        const QString f = tn::ui::GetSaveFileName(
            tn::ui::MainWindow(), "prp", "Simulation condition file(*.prp)|*.prp|All files(*.*)|*.*||");
        if (!f.isEmpty()) doc_->ExportAsciiPrp(f.toStdString());
    });
    // The set-up names the mesh's cells and entities: it is written once the model is meshed
    // and every entity has its material.
    OnUpdate(ID_EXPORT_ASCII_PRP, [this](tn::ui::CCmdUI& ui) {
        ui.Enable(doc_->mesh() != nullptr && (doc_->model.setupFlags & SETUP_COMPLETE) != 0);
    });
    OnCommand(ID_CONDITION_TEMPLATE, [this] {
        if (!doc_->mesh()) return;
        const QString f = tn::ui::GetSaveFileName(tn::ui::MainWindow(), "gst",
                                                  "tnsetup template file(*.gst)|*.gst|All files(*.*)|*.*||");
        if (!f.isEmpty()) doc_->ExportConditionTemplate(f.toStdString());
    });
    OnUpdate(ID_CONDITION_TEMPLATE, [this](tn::ui::CCmdUI& ui) { ui.Enable(doc_->mesh() != nullptr); });
    OnCommand(ID_EXPORT_STL, [this] {
        const std::vector<CEntity*> selection = CEntitySelection::Instance().items();
        if (!CanExportStl(selection)) return;
        const QString f = tn::ui::GetSaveFileName(tn::ui::MainWindow(), "*.stl", "STL Files(*.STL)|*.stl||",
                                                  tn::ui::OFN_HIDEREADONLY | tn::ui::OFN_OVERWRITEPROMPT,
                                                  QString::fromStdString(selection.front()->name));
        if (!f.isEmpty()) doc_->OnExportStl(selection, f.toStdString());
    });
    OnUpdate(ID_EXPORT_STL,
             [](tn::ui::CCmdUI& ui) { ui.Enable(CanExportStl(CEntitySelection::Instance().items())); });
}

} // namespace tn::setup
