#include "grid/app/meapp.h"

#include "grid/app/global.h"
#include "grid/app/mainframe.h"
#include "grid/app/medoc.h"
#include "grid/app/meview.h"
#include "grid/app/resource.h"
#include "grid/app/strings.h"
#include "grid/core/preference.h"
#include "libs/tnchrome/tnchrome.h"
#include "platform/base/process.h"
#include "platform/base/settings.h"
#include "platform/base/updater.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/document.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"

#include <QDir>
#include <QPageSetupDialog>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QTimer>

#include <filesystem>

namespace tn::grid {

using namespace tn::ui;

namespace {

namespace fs = std::filesystem;

QPixmap Picture(int width, int height) {
    QPixmap picture(width, height);
    QPainter p(&picture);
    QLinearGradient ground(0, 0, 0, height);
    ground.setColorAt(0, QColor(120, 190, 160));
    ground.setColorAt(1, QColor(30, 80, 70));
    p.fillRect(picture.rect(), ground);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(height / 5);
    font.setBold(true);
    p.setFont(font);
    p.drawText(picture.rect(), Qt::AlignCenter, "tngrid");
    return picture;
}

bool WithoutDisplay() {
    return QGuiApplication::platformName() == QLatin1String("offscreen") ||
           QGuiApplication::platformName() == QLatin1String("minimal");
}

} // namespace

CMEApp::CMEApp(int& argc, char** argv) : Application(argc, argv, "tngrid") {
    InstallGridStrings();
    OnCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    OnCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    OnCommand(ID_APP_EXIT, [this] {
        if (frame_) frame_->close();
    });
    // The about box shows the running program's version when it is given the program's path.
    QCoreApplication::setApplicationVersion(QString::fromStdString(GetFileVersionText()));
    OnCommand(ID_APP_ABOUT, [this] {
        const std::u16string self = QCoreApplication::applicationFilePath().toStdU16String();
        TNCHROME_OpenAboutDlg(about_, self.c_str(), u"tngrid", nullptr, nullptr, nullptr, nullptr, nullptr);
    });
    OnCommand(ID_HELP_CONTENTS, [this] { OnHelpContents(); });
    OnCommand(ID_FILE_PRINT_SETUP, [this] {
        if (!Interactive()) return;
        QPageSetupDialog dialog(&PrintSetup(), frame_.get());
        dialog.exec();
    });
}

CMEApp::~CMEApp() {
    frame_.reset();
    template_.reset();
}

bool CMEApp::InitInstance() {
    const fs::path self = ProgramDir() / "tngrid";
    if (!CommandLine().ignoreUpdate && LaunchUpdater(self) == 1) {
        updaterStarted_ = true;
        return false;
    }
    // Without a display nobody answers a question (a script may have taken them already).
    if (WithoutDisplay() && Interactive()) SetInteractive(false);
    settings_ = std::make_unique<SettingsStore>(SettingsStore::DefaultPath("tngrid"));
    settings_->load();
    recent_.ReadList(*settings_);
    language_.Init("Tarnovalis", "tngrid", self);
    language_.ShareStore(settings_.get());
    CPreference::Instance().Load(*settings_);
    LoadLogoImage();
    settings_->setString("Settings", "Work Folder", QDir::currentPath().left(512).toStdString());
    about_ = Picture(205, 90);
    splash_ = Picture(420, 260);
    // The splash window's library sees every event first while it is open (a click or a key
    // closes it).
    if (Interactive()) {
        TNCHROME_OpenSplashWnd(nullptr, splash_);
        TNCHROME_CloseSplashWnd(2000);
    }
    if (!Interactive()) CMEView::showMenus = false;

    frame_ = std::make_unique<CMainFrame>(settings_.get());
    frame_->SetAppTarget(this);
    frame_->SetRecentFileList(&recent_);
    frame_->languageChooser = &language_;
    frame_->openDocument = [this](const std::string& path) { return OpenDocumentFile(path); };
    frame_->canClose = [] { return !CMEDoc::Active() || CMEDoc::Active()->SaveModified(); };
    if (!frame_->LoadFrame()) return false;
    frame_->show();
    template_ = std::make_unique<CDocTemplate>(
        IDR_MAINFRAME, "tngrid\nUntitled\ntngrid\nTarnovalis Mesh file(*.mshx)\n.mshx\ntngrid.Document\ntngrid Document",
        [] { return new CMEDoc; }, [] { return new CMDIChildWnd; }, [] { return new CMEView; });
    template_->SetHost(frame_.get());
    if (!template_->OpenDocumentFile(nullptr)) return false;
    CMEDoc* doc = CMEDoc::Active();
    doc->addRecent = [this](const std::string& path) { recent_.Add(path); };
    doc->removeRecent = [this](const std::string& path) {
        for (int i = recent_.GetCount() - 1; i >= 0; --i)
            if (QString::fromStdString(recent_[i]).compare(QString::fromStdString(path), Qt::CaseInsensitive) == 0)
                recent_.Remove(i);
    };
    doc->afterLoad = [doc] {
        for (CView* view : doc->GetViews())
            view->OnInitialUpdate();
    };
    doc->OnNewDocument();
    const std::string& file = CommandLine().fileName;
    if (!file.empty() && !OpenDocumentFile(file)) return false;
    frame_->DragAcceptFiles(true);
    if (onStarted) QTimer::singleShot(0, frame_.get(), [this] { onStarted(); });
    return true;
}

int CMEApp::ExitInstance(int loopResult) {
    if (updaterStarted_) return 0;
    ReleaseLogoImage();
    if (settings_) {
        CPreference::Instance().Save(*settings_);
        recent_.WriteList(*settings_);
        settings_->save();
    }
    language_.Release();
    return loopResult;
}

bool CMEApp::OpenDocumentFile(const std::string& path) {
    CMEDoc* doc = CMEDoc::Active();
    if (!doc || !doc->SaveModified()) return false;
    std::error_code ec;
    const std::string absolute = fs::absolute(path, ec).lexically_normal().string();
    if (!doc->OnOpenDocument(ec ? path : absolute)) return false;
    return true;
}

void CMEApp::OnFileNew() {
    CMEDoc* doc = CMEDoc::Active();
    if (!doc || !doc->SaveModified()) return;
    doc->OnNewDocument();
}

void CMEApp::OnFileOpen() {
    const QString path = GetOpenFileName(frame_.get(), "mshx", CMEDoc::OpenFilter(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
    if (!path.isEmpty()) OpenDocumentFile(path.toStdString());
}

void CMEApp::OnHelpContents() {
    const bool korean = QLocale::languageToString(QLocale::system().language()).compare("Korean", Qt::CaseInsensitive) == 0;
    const fs::path file = ProgramDir() / (korean ? "../help/kor/tngrid.pdf" : "../help/eng/tngrid.pdf");
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        AfxMessageBox(IDS_NO_HELP, MB_OK);
        return;
    }
    if (!OpenWithDesktop(file.lexically_normal().string())) AfxMessageBox(IDS_NO_PDF_READER, MB_OK);
}

} // namespace tn::grid
