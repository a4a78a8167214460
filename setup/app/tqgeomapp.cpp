#include "setup/app/dialogframe.h"
#include "setup/app/tqgeomapp.h"

#include "common/units/unit.h"
#include "platform/base/process.h"
#include "platform/base/settings.h"
#include "platform/base/updater.h"
#include "platform/tnboot/tnboot.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/document.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "setup/app/childfrm.h"
#include "setup/app/geomdoc.h"
#include "setup/app/geomview.h"
#include "setup/app/mainframe.h"
#include "setup/app/menus.h"
#include "setup/app/startup.h"
#include "setup/app/strings.h"
#include "setup/app/switchbar.h"
#include "setup/dialogs/matdbdlg.h"
#include "setup/model/entity/entity.h"
#include "setup/model/entity/entityselect.h"
#include "setup/model/fluid/defaulthtc.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/values/preference.h"

#include "libs/tnchrome/tnchrome.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPixmap>

#include <cstdio>
#include <filesystem>
#include <strings.h>

namespace tn::setup {

using namespace tn::ui;

namespace {

CTQGeomApp* g_app = nullptr;

const char* const kCompressedDocString =
    "\nUntitled\nUntitled\ntnsetup data file(*.gscx)\n.gscx\nTQGeom.Document\nZeriVU Document";

// The about box's picture: the program's name over the cavity colour of the preferences.
QPixmap AboutPicture() {
    QPixmap picture(320, 120);
    QPainter p(&picture);
    QLinearGradient ground(0, 0, 0, picture.height());
    ground.setColorAt(0, QColor(255, 153, 0));
    ground.setColorAt(1, QColor(102, 102, 153));
    p.fillRect(picture.rect(), ground);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(32);
    font.setBold(true);
    p.setFont(font);
    p.drawText(picture.rect(), Qt::AlignCenter, "tnsetup");
    return picture;
}

} // namespace

CTQGeomApp::CTQGeomApp(int& argc, char** argv) : Application(argc, argv, "tnsetup") {
    g_app = this;
    InitializeProcessTables();
    SetProgramStrings(&TnsetupStrings());
    OnCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    OnCommand(ID_FILE_OPEN, [this] {
        const QString path = GetOpenFileName(frame_.get(), "gscx", ProjectFileFilter());
        if (!path.isEmpty()) OpenDocumentFile(path.toStdString());
    });
    OnCommand(ID_HELP_CONTENTS, [this] { OnHelpContents(); });
    OnCommand(ID_FILE_SAVE_ALL, [this] { OnFileSaveAll(); });
    OnCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    // The page set-up is kept for the run: Print and Print Preview start from it.
    OnCommand(ID_FILE_PRINT_SETUP, [this] {
        if (!Interactive()) return; // nobody to answer the dialog
        QPageSetupDialog dialog(&PrintSettings(), frame_.get());
        dialog.exec();
    });
}

void CTQGeomApp::OnAppAbout() {
    if (about_.isNull()) about_ = AboutPicture();
    const std::u16string self = QCoreApplication::applicationFilePath().toStdU16String();
    TNCHROME_OpenAboutDlg(about_, self.c_str(), u"tnsetup", nullptr, nullptr, nullptr, nullptr, nullptr);
}

CTQGeomApp::~CTQGeomApp() {
    frame_.reset();
    DocumentHooks() = GeomDocHooks();
    if (g_app == this) g_app = nullptr;
}

CTQGeomApp* CTQGeomApp::Instance() {
    return g_app;
}

bool CTQGeomApp::InitInstance() {
    // 1, 2. The updater goes first unless told otherwise; one that cannot start does not stop
    // the program.
    const std::filesystem::path self = tn::ProgramDir() / "tnsetup";
    std::string refused;
    if (!CommandLine().ignoreUpdate && tn::LaunchUpdater(self, &refused) == 1) {
        updaterStarted_ = true;
        return false;
    }
    if (!refused.empty()) AfxMessageBox(QString::fromStdString(refused));
    // 3. Settings and recent files.
    if (tn::HomeFolder().empty()) {
        const std::string text = tn::NoHomeFolderMessage("tnsetup");
        std::fprintf(stderr, "%s\n", text.c_str());
        AfxMessageBox(QString::fromStdString(text));
        return false;
    }
    settings_ = std::make_unique<tn::SettingsStore>(tn::SettingsStore::DefaultPath("tnsetup"));
    settings_->load();
    recent_.ReadList(*settings_);
    DocumentHooks().settings = settings_.get();
    InstallMaterialBrowser(settings_.get()); // the material selection runs the browser
    DocumentHooks().addRecentFile = [this](const std::string& path) { recent_.Add(path); };
    DocumentHooks().removeRecentFile = [this](const std::string& path) {
        for (int i = 0; i < recent_.GetCount(); ++i)
            if (recent_[i] == path) {
                recent_.Remove(i);
                return;
            }
    };
    // 4. The language chooser.
    language_.Init("Tarnovalis", "tnsetup", self);
    language_.ShareStore(settings_.get());
    // 6. The default heat-transfer table (missing: the built-in values stay).
    LoadDefaultHtcTable(tn::ProgramDir() / "default_htc.xml");
    // 7. The folder the program started in.
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    settings_->setString("Settings", "Folder", ec ? std::string() : folder.string());
    // 10. Preferences.
    LoadPreferences();
    // 12. The templates: compressed first, then plain.
    auto doc = [] { return new CGeomDocument; };
    auto frame = [] { return new CChildFrame; };
    auto view = [] { return new CTQGeomView; };
    compressed_ = std::make_unique<CDocTemplate>(IDR_TQGEOMTYPE, kCompressedDocString, doc, frame, view);
    plain_ = std::make_unique<CDocTemplate>(IDR_TQGEOMTYPE, LoadString(IDS_PLAIN_DOC_STRING), doc, frame, view);
    // 13. The main frame.
    frame_ = std::make_unique<CMainFrame>(settings_.get());
    InstallDialogFrame();
    compressed_->SetHost(frame_.get());
    plain_->SetHost(frame_.get());
    frame_->SetAppTarget(this);
    frame_->SetRecentFileList(&recent_);
    frame_->languageChooser = &language_;
    frame_->openDocument = [this](const std::string& path) { return OpenDocumentFile(path) != nullptr; };
    frame_->openProject = [this](const std::string& path) { return OpenDocumentFile(path); };
    frame_->newProject = [this] { return OnFileNew(); };
    if (!frame_->LoadFrame()) {
        frame_.reset();
        return false;
    }
    // 14. The project of the command line, or a new one.
    if (!CommandLine().fileName.empty())
        OpenDocumentFile(CommandLine().fileName);
    else
        OnFileNew();
    // 15. Shown where it was.
    frame_->LoadLayout(CMainFrame::kLayoutPlacement);
    frame_->UpdateCommandUI();
    frame_->show();
    frame_->switchBar->FillSimulationFolders();
    InitUnitTemperatureLabels(LoadString(IDS_TEMP_LETTER_C).toStdString(), LoadString(IDS_TEMP_LETTER_F).toStdString());
    tnboot::app_initialize();
    return true;
}

int CTQGeomApp::ExitInstance(int loopResult) {
    if (settings_) {
        SavePreferences();
        recent_.WriteList(*settings_);
        settings_->save();
    }
    CSelectMngr<CEntity*>::Instance().clear();
    CSelectMngr<CSensor*>::Instance().clear();
    language_.Release();
    tnboot::app_uninitialize();
    return Application::ExitInstance(loopResult);
}

void CTQGeomApp::LoadPreferences() {
    CRegistryHelper::loadPreferences(*settings_, CPreference::Instance());
}

void CTQGeomApp::SavePreferences() {
    CRegistryHelper::savePreferences(*settings_, CPreference::Instance());
    // The user viewpoints of a run never outlive it.
    CRegistryHelper::DeleteKeyTree(*settings_, "UserViewport");
}

CGeomDocument* CTQGeomApp::OpenDocumentFile(const std::string& path) {
    if (!frame_) return nullptr;
    const std::string ext = std::filesystem::path(path).extension().string();
    CDocTemplate* tmpl = strcasecmp(ext.c_str(), ".gsc") == 0 ? plain_.get() : compressed_.get();
    auto* doc = dynamic_cast<CGeomDocument*>(tmpl->OpenDocumentFile(path.c_str()));
    if (doc) recent_.Add(path);
    return doc;
}

CGeomDocument* CTQGeomApp::OnFileNew() {
    if (!compressed_) {
        AfxMessageBox(IDS_FAILED_NEW);
        return nullptr;
    }
    return dynamic_cast<CGeomDocument*>(compressed_->OpenDocumentFile(nullptr));
}

void CTQGeomApp::OnHelpContents() {
    const bool korean = QLocale::system().language() == QLocale::Korean;
    const std::filesystem::path manual =
        tn::ProgramDir() / ".." / "help" / (korean ? "kor" : "eng") / "tnsetup.pdf";
    std::error_code ec;
    if (!std::filesystem::exists(manual, ec)) {
        AfxMessageBox(IDS_NO_HELP_FILE);
        return;
    }
    if (!tn::OpenWithDesktop(manual.lexically_normal().string())) AfxMessageBox(IDS_NO_PDF_READER);
}

void CTQGeomApp::OnFileSaveAll() {
    for (CDocTemplate* t : {compressed_.get(), plain_.get()})
        for (CDocument* d : t->GetDocuments())
            if (auto* g = dynamic_cast<CGeomDocument*>(d); g && g->IsModified() && !g->Doc().GetPathName().empty())
                if (g->Doc().SaveProject(g->Doc().GetPathName())) g->SetModifiedFlag(false);
}

} // namespace tn::setup
