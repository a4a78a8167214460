#include "view/app/postapp.h"
#include "view/render/realshape/realshapehooks.h"

#include "common/io/xmlelem.h"
#include "libs/tnchrome/tnchrome.h"
#include "libs/viewpoint/viewpoint.h"
#include "platform/base/debuglog.h"
#include "platform/base/pathhelp.h"
#include "platform/base/process.h"
#include "platform/base/settings.h"
#include "platform/base/sysinfo.h"
#include "platform/base/updater.h"
#include "platform/base/usermsg.h"
#include "platform/ui/document.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "view/app/global.h"
#include "view/app/mainframe.h"
#include "view/app/postdoc.h"
#include "view/app/postview.h"
#include "view/app/strings.h"
#include "view/app/viewcommands.h"
#include "view/app/viewportbar.h"
#include "view/document/legend.h"
#include "view/document/preference.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

#include <QApplication>
#include <QFileInfo>
#include <QPageSetupDialog>

#include <cstdio>

namespace tn::view {

using namespace tn::ui;

namespace {

CTQPostApp* g_app = nullptr;

// Events pass the splash window's check first: a click or key closes the splash window and
// goes no further.
class PreTranslateFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* receiver, QEvent* event) override {
        return TNCHROME_PreTranslateAppMessage(receiver, event) != 0;
    }
};

} // namespace

CTQPostApp::CTQPostApp(int& argc, char** argv) : Application(argc, argv, "tnview") {
    g_app = this;
    // The result layer's texts are the program's.
    SetProgramStrings(&TnviewStrings());
    OnCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    // A new result window over the open project.
    OnCommand(ID_FILE_NEW, [this] {
        if (theResultProject && template_) template_->OpenDocumentFile(nullptr);
    });
    OnCommand(ID_FILE_OPEN, [this] {
        if (frame_) frame_->SendCommand(ID_OPEN_PROJECT);
    });
    OnCommand(ID_FILE_PRINT_SETUP, [this] {
        QPageSetupDialog dialog(&printer_, frame_.get());
        dialog.exec();
    });
}

CTQPostApp::~CTQPostApp() {
    frame_.reset();
    template_.reset();
    if (g_app == this) g_app = nullptr;
}

CTQPostApp* CTQPostApp::Instance() {
    return g_app;
}

void TellUser(const std::string& text) {
    // A run without a user logs the box (to stderr in the headless runs).
    tn::ui::AfxMessageBox(QString::fromStdString(text));
}

bool CTQPostApp::InitInstance() {
    // 1. Fonts.
    if (!Global().Init()) return false;
    // 2, 3. Command line; the updater goes first unless told otherwise.
    const std::filesystem::path self = tn::ProgramDir() / "tnview";
    std::string updaterRefused;
    if (!CommandLine().ignoreUpdate && tn::LaunchUpdater(self, &updaterRefused) == 1) {
        updaterStarted_ = true;
        return false;
    }
    if (!updaterRefused.empty()) tn::ui::AfxMessageBox(QString::fromStdString(updaterRefused));
    // 4. The settings store and the recent files, in the user's home folder: without one the
    // program does not start rather than keep them in a folder others share.
    if (tn::HomeFolder().empty()) {
        const std::string text = tn::NoHomeFolderMessage("tnview");
        std::fprintf(stderr, "%s\n", text.c_str());
        tn::ui::AfxMessageBox(QString::fromStdString(text));
        return false;
    }
    settings_ = std::make_unique<tn::SettingsStore>(tn::SettingsStore::DefaultPath("tnview"));
    settings_->load();
    recent_.ReadList(*settings_);
    // 5. The language chooser.
    language_.Init("Tarnovalis", "tnview", self);
    language_.ShareStore(settings_.get());
    // 6. The processors that size the parallel passes.
    tn::CSystemInfo::Instance().Refresh();
    SetLogicalProcessorCount(tn::CSystemInfo::Instance().ProcessorCount());
    // The real-surface layer reads and shows RealShape files from here on.
    tn::realshape::InstallRealShape();
    // 7. The user colour maps.
    std::vector<std::string> refusedMaps;
    if (ReadUserColorMaps(tn::GetProgramFolder() + "colormap.xml", &refusedMaps) == 1)
        tn::DebugOut("User ColorMap file is successfully loaded.\n");
    else
        tn::DebugOut("User ColorMap file is missing or invalid.\n");
    // A map that cannot be drawn is named; the built-in maps and the file's others are kept.
    if (!refusedMaps.empty()) {
        QString text;
        for (const std::string& line : refusedMaps)
            text += (text.isEmpty() ? "" : "\n") + QString::fromStdString(line);
        tn::ui::AfxMessageBox(text);
    }
    // 8. The result types.
    CResultTypeHelper::GetInstance().Initialize();
    // Messages and progress of the result layer reach the user.
    tn::SetUserMessages(&userMessages_);
    SetProgressSink(&progressSink_);
    // 10, 11. Pictures and the splash window (not for a run without a user).
    about_ = QPixmap(":/tnview/about205.png");
    splash_ = QPixmap(":/tnview/splash134.png");
    if (Interactive()) {
        TNCHROME_OpenSplashWnd(nullptr, splash_);
        TNCHROME_CloseSplashWnd(2000);
    }
    if (!eventFilterInstalled_) {
        Qt().installEventFilter(new PreTranslateFilter(&Qt()));
        eventFilterInstalled_ = true;
    }
    // 12. The result-window template.
    template_ = std::make_unique<CDocTemplate>(
        129, "\ntnview\ntnview\n\n\ntnview.Document\ntnview Document", [] { return new CTQPostDoc; },
        [] { return new CChildFrame; }, [] { return new CTQPostView; });
    // 13. Plug-ins from the program's own folder only.
    plugins_.Initialize(tn::GetProgramFolder() + "Plugins");
    if (!plugins_.Refused().empty()) {
        QString text;
        for (const std::string& refused : plugins_.Refused())
            text += (text.isEmpty() ? "" : "\n") + QString::fromStdString(refused);
        tn::ui::AfxMessageBox(text);
    }
    // 14. The main frame.
    frame_ = std::make_unique<CMainFrame>(settings_.get());
    template_->SetHost(frame_.get());
    frame_->SetAppTarget(this);
    frame_->SetRecentFileList(&recent_);
    frame_->languageChooser = &language_;
    frame_->openDocument = [this](const std::string& path) { return OpenDocumentFile(path) != nullptr; };
    frame_->openProject = frame_->openDocument;
    frame_->addRecentFile = [this](const std::string& path) { recent_.Add(path); };
    frame_->newDocument = [this] {
        if (CDocument* doc = template_->OpenDocumentFile(nullptr))
            SetActivePostDoc(static_cast<CTQPostDoc*>(doc));
    };
    QObject::connect(frame_.get(), &CMDIFrameWnd::activeChildChanged, frame_.get(), [](CMDIChildWnd* child) {
        SetActivePostDoc(child ? dynamic_cast<CTQPostDoc*>(child->GetActiveDocument()) : nullptr);
    });
    if (!frame_->LoadFrame()) {
        frame_.reset();
        return false;
    }
    // 15. Preferences; new projects take the preferred contour number and colour map.
    LoadPreferences();
    CIContour::SetPreferredDefaults(CPreference::Instance().m_nDivisionNumber,
                                    CPreference::Instance().m_nColorMap);
    // 16. The project of the command line; without one no result window opens.
    if (!CommandLine().fileName.empty() && !OpenDocumentFile(CommandLine().fileName)) return false;
    // 17. The window, where it was.
    frame_->LoadLayout(CMainFrame::kLayoutPlacement);
    frame_->UpdateCommandUI();
    frame_->show();
    frame_->DragAcceptFiles(true);
    return true;
}

int CTQPostApp::ExitInstance(int loopResult) {
    plugins_.RemoveAll();
    if (settings_) {
        SavePreferences();
        recent_.WriteList(*settings_);
        settings_->save();
    }
    language_.Release();
    SetProgressSink(nullptr);
    tn::SetUserMessages(nullptr);
    return Application::ExitInstance(loopResult);
}

CDocument* CTQPostApp::OpenDocumentFile(const std::string& path) {
    // The viewpoints of the model project are loaded only for a project that opened.
    if (!CResultProject::OpenProject(path)) return nullptr;
    LoadProjectViewpoints(path);
    return frame_ ? frame_->GetActiveDocument() : nullptr;
}

void CTQPostApp::LoadProjectViewpoints(const std::string& path) {
    Viewpoint_Clear();
    const QString vpx = ModelViewpointPath(QString::fromStdString(path));
    if (QFileInfo::exists(vpx)) Viewpoint_LoadFile(vpx.toStdU16String().c_str());
    if (frame_ && frame_->ViewportBar()) frame_->ViewportBar()->FillTree();
}

int CTQPostApp::LoadPreferences() {
    return CPreference::Instance().LoadPreferences(*settings_, tn::GetProgramFolder());
}

int CTQPostApp::SavePreferences() {
    return CPreference::Instance().SavePreferences(*settings_);
}

void CTQPostApp::OnAppAbout() {
    UpdateAllPostDocuments(MakeHint(kHintStopTimers));
    const std::u16string module = u"tnview";
    const std::u16string name = LoadString(IDS_APP_NAME).toStdU16String();
    TNCHROME_OpenAboutDlg(about_, module.c_str(), name.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
}

} // namespace tn::view
