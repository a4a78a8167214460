#include "view/app/mainframe.h"
#include "view/app/statebatch.h"

#include "common/controls/spinctrl.h"
#include "common/controls/tnedit.h"
#include "common/gl/tgareader.h"
#include "libs/viewpoint/viewpoint.h"
#include "platform/base/debuglog.h"
#include "platform/base/fileio.h"
#include "platform/base/pathhelp.h"
#include "platform/base/process.h"
#include "platform/base/settings.h"
#include "platform/tnjoblog/progressdlg.h"
#include "platform/tnlangsel/mlinterface.h"
#include "platform/ui/colorpicker.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/ownermsg.h"
#include "platform/ui/stringtable.h"
#include "view/app/global.h"
#include "view/app/menus.h"
#include "view/app/postdoc.h"
#include "view/app/prefpages.h"
#include "view/app/reportdlg.h"
#include "view/app/resources.h"
#include "view/app/strings.h"
#include "view/app/viewcommands.h"
#include "view/app/viewportbar.h"
#include "view/document/helpers.h"
#include "view/document/preference.h"
#include "view/results/eventdetector.h"
#include "view/results/resultproject.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

namespace tn::view {

using namespace tn::ui;

namespace {

constexpr const char* kCommandBarName = "tnview CommandBar";
constexpr const char* kDockingPaneName = "tnview DockingPane";
constexpr const char* kPlacementName = "WindowPlacement";

// Pane toggles: command, pane.
constexpr std::pair<int, int> kPaneToggles[] = {
    {ID_FINAL_RESULT_WINDOW, CMainFrame::ID_PANE_FINAL},
    {ID_PROGRESS_RESULT_WINDOW, CMainFrame::ID_PANE_PROGRESS},
    {ID_ENTITY_WINDOW, CMainFrame::ID_PANE_ENTITY},
    {ID_VIEWPOINT_WINDOW, CMainFrame::ID_PANE_VIEWPOINT},
};

// The toolbar fields: id, width, message, right-aligned.
struct EditField {
    int id;
    int width;
    unsigned message;
    bool right;
};
constexpr EditField kEdits[] = {
    {ID_ANIMATION_VALUE, 70, WM_ANIMATION_VALUE_ENTER, false},
    {ID_ANIMATION_PERCENT, 70, WM_ANIMATION_PERCENT_STEP, false},
    {ID_SECTION_POSITION, 100, WM_SECTION_POSITION_STEP, true},
    {ID_SECTION_CELL, 50, WM_SECTION_CELL_ENTER, true}, // the cell index
};
// Spins: id, message, buddy.
constexpr int kSpins[][3] = {{ID_ANIMATION_PERCENT_SPIN, WM_ANIMATION_PERCENT_STEP, ID_ANIMATION_PERCENT},
                             {ID_SECTION_POSITION_SPIN, WM_SECTION_POSITION_STEP, ID_SECTION_POSITION},
                             {ID_SECTION_CELL_SPIN, WM_SECTION_STEP, ID_SECTION_CELL}};
// The fields shown and hidden with their toolbar.
constexpr int kSectionFields[] = {ID_SECTION_POSITION, ID_SECTION_CELL, ID_SECTION_CELL_SPIN};
constexpr int kAnimationFields[] = {ID_ANIMATION_SLIDER, ID_ANIMATION_VALUE, ID_ANIMATION_PERCENT,
                                    ID_ANIMATION_PERCENT_SPIN};

} // namespace

CMainFrame::CMainFrame(tn::SettingsStore* settings)
    : settings_(settings), watcher_(std::make_unique<CEventDetector>()) {
    InitResources();
    setObjectName("CMainFrame");
    // The title never shows the document's name.
    setWindowTitle(LoadString(IDS_APP_NAME));
    setWindowIcon(QIcon(":/tnview/icon128.png"));
    // Until a placement is saved: wide enough for the tool bars' three rows (the section's
    // position field ends the second at about 1260 pixels), as far as the screen allows.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(std::clamp(area.width(), 1024, 1280), std::clamp(area.height() - 40, 768, 960));
    } else {
        resize(1024, 768);
    }
    openWithDesktop = [](const std::string& path) { return tn::OpenWithDesktop(path); };
    SetLayoutStore(settings_, GetUIVersionString(), {kCommandBarName, kDockingPaneName, kPlacementName});
    SetMainWindow(this);
    SetResultHost(this);
    // Long jobs (the result-set conversion) run behind a progress dialog.
    TNJOBLOG_InstallQtDialog();
    RegisterCommands();
}

CMainFrame::~CMainFrame() {
    alive_ = false;
    watcher_->Stop();
    // The windows over the project go first, then the project itself.
    for (CTQPostDoc* doc : OpenPostDocuments())
        doc->OnCloseDocument();
    for (QMdiSubWindow* w : MdiClient()->subWindowList())
        delete w;
    CloseResultProject();
    if (MainWindow() == this) SetMainWindow(nullptr);
    if (&ResultHost() == this) SetResultHost(nullptr);
}

bool CMainFrame::LoadFrame() {
    LoadLayout(kLayoutPlacement);
    CreateControls();
    SetIndicators(StatusIndicators());
    statusBar()->setObjectName(QString::number(ID_VIEW_STATUS_BAR));
    if (!CreateCommandBars()) return false;
    LoadLayout(kLayoutCommandBars);
    if (!InstallDockingPanes()) return false;
    LoadLayout(kLayoutPanes);
    // The command bars and pane captions take font entry 0.
    menuBar()->setFont(Global().NormalFont());
    for (QToolBar* bar : ToolBars())
        bar->setFont(Global().NormalFont());
    LoadLogo();
    return true;
}

// ---- layout -------------------------------------------------------------------------------

void CMainFrame::closeEvent(QCloseEvent* event) {
    SaveLayout(fullScreen_ || printPreviewLayout_ ? kLayoutPlacement : kLayoutAll);
    CMDIFrameWnd::closeEvent(event);
}

void CMainFrame::ToggleFullScreen() {
    fullScreen_ = !fullScreen_;
    if (fullScreen_) {
        SaveLayout(kLayoutCommandBars);
        SetPanesPreviewMode(true);
        SetCommandBarsPreviewMode(true);
        SetTabsVisible(false);
    } else {
        SetPanesPreviewMode(false);
        SetCommandBarsPreviewMode(false);
        SetTabsVisible(true);
    }
}

// ---- command bars -------------------------------------------------------------------------

void CMainFrame::CreateControls() {
    for (const EditField& f : kEdits) {
        auto* edit = new CTnEdit(this);
        edit->setObjectName(QString::number(f.id));
        edit->setFixedSize(f.width, 23);
        edit->notifyMessage = f.message;
        edit->target = this;
        edit->setFont(Global().NormalFont());
        edit->setFrame(true);
        if (f.right) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->hide();
        controls_[f.id] = edit;
    }
    for (const auto& s : kSpins) {
        auto* spin = new CTnSpinButtonCtrl(this);
        spin->setObjectName(QString::number(s[0]));
        spin->notifyMessage = unsigned(s[1]);
        spin->setFixedSize(16, 23);
        spin->SetBuddy(static_cast<QLineEdit*>(controls_[s[2]]));
        spin->hide();
        controls_[s[0]] = spin;
    }
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(QString::number(ID_ANIMATION_SLIDER));
    slider->setFixedSize(170, 23);
    slider->setRange(0, 0);
    // The slider's moves reach the frame as its command (handled with the animation fields).
    connect(slider, &QSlider::valueChanged, this, [this] { SendCommand(ID_ANIMATION_SLIDER); });
    slider->hide();
    controls_[ID_ANIMATION_SLIDER] = slider;
}

QWidget* CMainFrame::ToolbarControl(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

QWidget* CMainFrame::OnCreateControl(int, int id) {
    // The section position's spin belongs to no toolbar: it stays a hidden window.
    if (id == ID_SECTION_POSITION_SPIN) return nullptr;
    return ToolbarControl(id);
}

QMenu* CMainFrame::OnCreateSplitMenu(int toolbarId, int id) {
    if (toolbarId != 177) return nullptr;
    static constexpr int kSplit[] = {ID_VIEWPOINT_BUTTON, ID_CAST_BUTTON,       ID_ATTACHED_BUTTON,
                                     ID_CHANNEL_BUTTON,   ID_EXOTHERMIC_BUTTON, ID_INSERTED_BUTTON,
                                     ID_MOLD_BUTTON,      ID_PROJECTION_BUTTON};
    if (std::find(std::begin(kSplit), std::end(kSplit), id) == std::end(kSplit)) return nullptr;
    // The drop-down menus of the view's commands; the result view fills them.
    auto* menu = new QMenu(this);
    menu->setObjectName(QString::number(id));
    splitMenus_[id] = menu;
    return menu;
}

bool CMainFrame::CreateCommandBars() {
    DefineMenu(128, Menu128());
    DefineMenu(129, Menu129());
    DefineMenu(183, Menu183());
    SetDefaultMenu(128);
    ShowMenu(128);
    for (const ToolBarTable& t : ToolBarTables()) {
        QToolBar* bar = AddToolBar(t.id, LoadString(t.titleString), t.buttons, Qt::TopToolBarArea, t.newRow);
        if (!bar) return false;
        // The bar's images, one per button in order (fields and separators take none).
        const QPixmap strip(QString(":/tnview/toolbar%1.png").arg(t.id));
        int image = 0;
        for (int b : t.buttons) {
            if (b == 0 || ToolbarControl(b)) continue;
            SetCommandIcon(b, QIcon(strip.copy(16 * image++, 0, 16, 16)));
        }
        for (QAction* a : bar->actions())
            if (QWidget* w = bar->widgetForAction(a)) {
                for (auto& [id, control] : controls_)
                    if (control == w) controlActions_[id] = a;
            }
    }
    SetAccelerators(Accelerators128());
    return true;
}

void CMainFrame::OnToolBarVisibilityChanged(QToolBar* bar, bool visible) {
    std::span<const int> fields;
    if (bar->windowTitle() == LoadString(IDS_BAR_SECTION)) fields = kSectionFields;
    if (bar->windowTitle() == LoadString(IDS_BAR_ANIMATION)) fields = kAnimationFields;
    for (int id : fields)
        if (auto it = controlActions_.find(id); it != controlActions_.end()) it->second->setVisible(visible);
}

// ---- panes --------------------------------------------------------------------------------

bool CMainFrame::InstallDockingPanes() {
    setDockOptions(dockOptions() & ~QMainWindow::AnimatedDocks);
    QDockWidget* final = CreatePane(ID_PANE_FINAL, "Final Result", Qt::LeftDockWidgetArea, QSize(150, 150));
    QDockWidget* progress =
        CreatePane(ID_PANE_PROGRESS, "Progress Result", Qt::LeftDockWidgetArea, QSize(), final);
    QDockWidget* viewpoint =
        CreatePane(ID_PANE_VIEWPOINT, "Viewpoint", Qt::RightDockWidgetArea, QSize(180, 0));
    QDockWidget* entity = CreatePane(ID_PANE_ENTITY, "Entities", Qt::BottomDockWidgetArea, QSize(0, 150));
    if (!final || !progress || !viewpoint || !entity) return false;
    for (QDockWidget* d : {final, progress, viewpoint, entity}) {
        d->setFont(Global().NormalFont());
        const int id = d->objectName().mid(4).toInt();
        if (!d->widget()) d->setWidget(OnCreatePaneWindow(id));
    }
    return true;
}

QWidget* CMainFrame::OnCreatePaneWindow(int id) {
    if (auto it = paneWindows_.find(id); it != paneWindows_.end() && it->second) return it->second;
    QWidget* w = nullptr;
    if (id == ID_PANE_VIEWPOINT) {
        viewportBar_ = new CViewportBar;
        w = viewportBar_;
    } else if (id == ID_PANE_FINAL || id == ID_PANE_PROGRESS || id == ID_PANE_ENTITY) {
        w = CreateResultPane(id);
    }
    if (w) paneWindows_[id] = w;
    return w;
}

CViewportBar* CMainFrame::ViewportBar() const {
    return viewportBar_.data();
}

QWidget* CMainFrame::PaneWindow(int paneId) const {
    auto it = paneWindows_.find(paneId);
    return it == paneWindows_.end() ? nullptr : it->second.data();
}

void CMainFrame::TogglePane(int paneId) {
    if (IsPaneClosed(paneId))
        ShowPane(paneId);
    else
        ClosePane(paneId);
}

// ---- logo ---------------------------------------------------------------------------------

void CMainFrame::LoadLogo() {
    QFile file(":/tnview/logo246.tga");
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray data = file.readAll();
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
    // An unreadable logo leaves it empty: the views then draw none.
    if (!ReadTGA(data.constData(), size_t(data.size()), &w, &h, &pixels)) return;
    logoWidth_ = w;
    logoHeight_ = h;
    logo_ = std::move(pixels);
}

// ---- commands -----------------------------------------------------------------------------

void CMainFrame::StopViews() {
    UpdateAllPostDocuments(MakeHint(kHintStopTimers));
}

void CMainFrame::OnEnable(bool enabled) {
    if (!enabled) {
        // Every modal dialog runs with the views stopped.
        StopViews();
        tn::DebugOut("CMainFrame Disabled!\n");
    } else {
        tn::DebugOut("CMainFrame Enabled!\n");
    }
}

void CMainFrame::RegisterCommands() {
    auto always = [](CCmdUI& ui) { ui.Enable(true); };
    OnCommand(ID_OPEN_PROJECT, [this] { OnOpenProject(); });
    OnUpdate(ID_OPEN_PROJECT, always);
    RegisterStateCommands(*this); // "State Batchwork..." and "Load State..."
    OnCommand(ID_PREFERENCE, [this] { OnPreference(); });
    OnUpdate(ID_PREFERENCE, always);
    OnUpdate(ID_FILE_NEW, [this](CCmdUI& ui) { ui.Enable(theResultProject && MDIGetActive()); });
    OnCommand(ID_FULLSCREEN, [this] { ToggleFullScreen(); });
    OnUpdate(ID_FULLSCREEN, always);
    for (auto [command, pane] : kPaneToggles) {
        const int p = pane;
        OnCommand(command, [this, p] { TogglePane(p); });
        OnUpdate(command, [this, p](CCmdUI& ui) {
            ui.Enable(true);
            ui.SetCheck(!IsPaneClosed(p));
        });
    }
    OnUpdate(ID_VIEWPOINT_BUTTON, [this](CCmdUI& ui) { ui.Enable(MDIGetActive() && GetActiveView()); });
    OnCommand(ID_HELP_CONTENTS, [this] { OnHelpContents(); });
    OnUpdate(ID_HELP_CONTENTS, always);
    OnCommand(ID_LANGUAGE, [this] {
        if (languageChooser) languageChooser->Browse(this, nullptr);
    });
    OnUpdate(ID_LANGUAGE, always);
    OnCommand(ID_BACKGROUND_COLOR, [this] { OnBackgroundColor(); });
    OnUpdate(ID_BACKGROUND_COLOR, always);
    OnCommand(ID_BACKGROUND_GRADIENT, [this] {
        CPreference& pref = CPreference::Instance();
        pref.m_bGradient = !pref.m_bGradient;
        if (CDocument* doc = GetActiveDocument()) doc->UpdateAllViews(nullptr, MakeHint(kHintRedraw));
    });
    OnUpdate(ID_BACKGROUND_GRADIENT, [](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(CPreference::Instance().m_bGradient ? 1 : 0);
    });
    OnCommand(ID_AUTO_REPORT, [this] { RunReportDialog(this); });
    OnUpdate(ID_AUTO_REPORT, always);
    RegisterResultCommands();
    RegisterFollowCommands();
}

void CMainFrame::OnOpenProject() {
    StopViews();
    const QString path =
        GetOpenFileName(this, "", "Tarnovalis Result Files(*.rltx, *.rlt)|*.rltx;*.rlt|All Files(*.*)|*.*||",
                        OFN_HIDEREADONLY);
    if (path.isEmpty()) return;
    if (openProject) openProject(path.toStdString());
}

void CMainFrame::OnPreference() {
    const bool singleColor = CPreference::Instance().m_bSequenceSingleColor;
    CPrpSheetPref sheet(this);
    if (sheet.DoModal() != IDOK) return;
    const bool changed = CPreference::Instance().m_bSequenceSingleColor != singleColor;
    for (CTQPostDoc* doc : OpenPostDocuments()) {
        if (changed) doc->ReloadIfLoaded();
        doc->Notify(kHintPreferences);
    }
}

QString CMainFrame::UserLanguageName() {
    return QLocale::languageToString(QLocale::system().language());
}

QString CMainFrame::HelpFilePath(const QString& programFolder, const QString& languageName) {
    QString folder = programFolder;
    if (!folder.endsWith('/')) folder += '/';
    const bool korean = languageName.compare("Korean", Qt::CaseInsensitive) == 0;
    return folder + (korean ? "../help/kor/" : "../help/eng/") + "tnview.pdf";
}

void CMainFrame::OnHelpContents() {
    const QString folder = QString::fromStdString(tn::GetProgramFolder());
    QString path = HelpFilePath(folder, UserLanguageName());
    // The English help stands in for a language whose own is not installed.
    if (!tn::FileExists(path.toStdString())) path = HelpFilePath(folder, "English");
    if (!tn::FileExists(path.toStdString())) {
        AfxMessageBox(IDS_NO_HELP_FILE, MB_OK);
        return;
    }
    // The reader is started with the path as one argument, never through a shell.
    if (!openWithDesktop || !openWithDesktop(path.toStdString())) AfxMessageBox(IDS_NO_PDF_READER, MB_OK);
}

void CMainFrame::OnBackgroundColor() {
    CPreference& pref = CPreference::Instance();
    uint32_t color = pref.m_colBackground;
    if (!ChooseColorDialog(this, color)) return;
    pref.SetBackground(color);
    if (CDocument* doc = GetActiveDocument()) doc->UpdateAllViews(nullptr, MakeHint(kHintPreferences));
}

// ---- documents and the result host --------------------------------------------------------

void CMainFrame::UpdateFromDocument(int code) {
    // 9: a project was opened; the animation slider spans its continuous steps.
    if (code == 9) {
        if (auto* slider = qobject_cast<QSlider*>(ToolbarControl(ID_ANIMATION_SLIDER))) {
            QSignalBlocker block(slider);
            slider->setRange(0, theResultProject ? CPreference::Instance().m_nTotalFrame + 1 : 0);
        }
    }
    UpdateFromDocument(ActivePostDoc(), code);
}

void CMainFrame::CloseDocumentWindows() {
    for (CTQPostDoc* doc : OpenPostDocuments())
        doc->OnCloseDocument();
    // The closed windows and documents go now, before the old project is destroyed.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void CMainFrame::BeginWaitCursor() {
    if (waitCursors_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CMainFrame::EndWaitCursor() {
    if (waitCursors_ > 0 && --waitCursors_ == 0) QApplication::restoreOverrideCursor();
}

void CMainFrame::SetApplicationTitle(const std::string& title) {
    setWindowTitle(title.empty()
                       ? LoadString(IDS_APP_NAME)
                       : QString("%1 - %2").arg(QString::fromStdString(title), LoadString(IDS_APP_NAME)));
}

void CMainFrame::AddToRecentFiles(const std::string& path) {
    if (addRecentFile) addRecentFile(path);
}

void CMainFrame::NewResultDocument() {
    if (newDocument) newDocument();
}

void CMainFrame::LoadViewState(const std::string& path) {
    // The saved view state of a project is read by the result view's state files.
    tn::DebugOutF("view state %s is applied by the result view\n", path.c_str());
}

} // namespace tn::view
