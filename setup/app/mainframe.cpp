#include "setup/app/mainframe.h"
#include "setup/app/viewportbar.h"
#include "setup/app/condcmds.h"
#include "setup/app/physcmds.h"
#include "setup/app/castmodcmds.h"
#include "setup/app/domainmouldcmds.h"
#include "setup/app/setupcmds.h"
#include "setup/app/channelcmds.h"
#include "setup/app/cycliccmds.h"
#include "setup/app/heattranscmds.h"
#include "setup/app/materialcmds.h"
#include "setup/app/hpdccmds.h"
#include "setup/app/optcondcmds.h"
#include "setup/app/testrunner.h"
#include "setup/app/displaycmds.h"

#include "setup/app/physcondcmds.h"
#include "setup/app/presetcmds.h"

#include "platform/base/debuglog.h"
#include "platform/tnlangsel/mlinterface.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/stringtable.h"
#include "setup/app/geomdoc.h"
#include "setup/app/geomview.h"
#include "setup/app/menus.h"
#include "setup/app/prefsheet.h"
#include "setup/app/propertybar.h"
#include "setup/app/strings.h"
#include "setup/app/switchbar.h"
#include "setup/app/version.h"
#include "setup/model/entity/entitypool.h"
#include "setup/mesh/orthomesh.h"
#include "setup/view/clipplane.h"
#include "setup/view/geomviewcore.h"
#include "setup/view/sectionposition.h"
#include "setup/model/values/preference.h"

#include <QCloseEvent>
#include <QCursor>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QDropEvent>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <filesystem>

namespace tn::setup {

using namespace tn::ui;

CMainFrame* g_pMainFrame = nullptr;

namespace {

const int kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

bool HasExtension(const std::string& path, const char* ext) {
    const std::string e = std::filesystem::path(path).extension().string();
    return e.size() == std::strlen(ext) &&
           std::equal(e.begin(), e.end(), ext, [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

} // namespace

CMainFrame::CMainFrame(tn::SettingsStore* settings) : settings_(settings) {
    g_pMainFrame = this;
    setObjectName("CMainFrame");
    // "tnsetup - <project>" while a project window is active.
    SetTitleWithDocument(LoadString(IDS_APP_NAME));
    resize(1024, 768);
    SetLayoutStore(settings_, GetUIVersionString(), {"CommandBar", "DockingPane", "WindowPlacement"});
    SetMainWindow(this);
    DocumentHooks().modelChanged = [this](CGeomDocument* doc) { RefreshPanes(doc); };
    DocumentHooks().going = [this](CGeomDocument* doc) { DocumentGoing(doc); };
    propertyBar = new CPropertyBar;
    switchBar = new CSwitchBar;
    viewportBar = new CViewportBar;
    viewportBar->setObjectName(QString::number(ID_PANE_VIEWPOINT));
    viewportBar->postToView = [this](int id) { SendCommand(id); };
    viewportBar->hasActiveView = [this] { return GetActiveView() && GetActiveDocument(); };
    propertyBar->sendCommand = [this](int id) { SendCommand(id); };
    propertyBar->showMenu = [this](int menuId, const QString& title) {
        ExecTitledMenu(PopupMenu(menuId), title, false, QCursor::pos(), this);
    };
    switchBar->documentPopup = [this](int position) { return PopupMenu(IDR_TQGEOMTYPE, position); };
    switchBar->sendCommand = [this](int id) {
        if (!GetActiveDocument()) return false;
        SendCommand(id);
        return true;
    };
    RegisterCommands();
    RegisterDomainMouldCommands(*this);
    RegisterConditionCommands(*this, {[this](const CSensorList* s) { propertyBar->UpdateSensorList(s); },
                                      [this] { StepSectionPosition(0); }});
    RegisterSetupCommands(*this);
    RegisterHeatTransferCommands(*this);

    RegisterPhysicsConditionCommands(*this);

    RegisterPhysicsCommands(*this);

    RegisterChannelCommands(*this, [this] { propertyBar->UpdateEntityList(0); });
    RegisterCyclicCommands(*this);

    RegisterCastingModuleCommands(*this);

    RegisterMaterialCommands(*this, [this] { return propertyBar; });
    RegisterOptionalConditionCommands(*this);
    RegisterPresetCommands(*this);
    RegisterHpdcCommands(*this);
    RegisterDocumentDisplayCommands(*this);
    GeomViewHooks& view = ViewHooks();
    view.sectionMessage = [this](int message, int w) { OnSectionMessage(message, w); };
    view.sendCommand = [this](int id) { SendCommand(id); };
    view.popupMenu = [this](int menuId) { return PopupMenu(menuId); };
    view.updateCommandUI = [this] { UpdateCommandUI(); };
    // The views of the project stop spinning before a modal sheet opens on it.
    beforeModalSheet = [](CGeomDocument* doc) {
        for (CView* v : doc->GetViews())
            if (auto* g = dynamic_cast<CTQGeomView*>(v)) g->StopMotion();
    };
    view.refreshPanes = [this](CGeomDocument* doc) {
        RefreshPanes(doc);
        RefreshSetEntityDialog();
    };
}

CMainFrame::~CMainFrame() {
    // The project windows go before the panes they fill.
    for (QMdiSubWindow* w : MdiClient()->subWindowList())
        delete w;
    attachedDoc = nullptr;
    DocumentHooks().modelChanged = nullptr;
    DocumentHooks().going = nullptr;
    ViewHooks() = GeomViewHooks{};
    g_pMainFrame = nullptr;
    if (MainWindow() == this) SetMainWindow(nullptr);
}

bool CMainFrame::LoadFrame() {
    LoadLayout(kLayoutPlacement);
    SetIndicators(kIndicators);
    statusBar()->setObjectName(QString::number(ID_VIEW_STATUS_BAR));
    SetPaneText(0, LoadString(IDS_READY));
    MdiClient()->setFont(QFont("Tahoma"));
    DefineMenu(IDR_MAINFRAME, MainMenu());
    DefineMenu(IDR_TQGEOMTYPE, DocumentMenu());
    DefineMenu(IDR_VIEW_MENU, ViewContextMenu());
    DefineMenu(IDR_ENTITY_MENU, EntityContextMenu());
    for (const MenuTable& m : PropertyBarMenus())
        DefineMenu(m.id, m.entries);
    SetDefaultMenu(IDR_MAINFRAME);
    ShowMenu(IDR_MAINFRAME);
    // The panes: property and viewpoint windows first, then the switch bar's.
    if (!CreatePane(ID_PANE_PROPERTY, LoadString(IDS_PANE_PROPERTY), Qt::BottomDockWidgetArea, QSize(150, 150)) ||
        !CreatePane(ID_PANE_MODULES, LoadString(IDS_PANE_MODULES), Qt::LeftDockWidgetArea, QSize(225, 100)) ||
        !CreatePane(ID_PANE_VIEWPOINT, LoadString(IDS_PANE_VIEWPOINT), Qt::RightDockWidgetArea, QSize(200, 120)))
        return false;
    for (int id : {ID_PANE_PROPERTY, ID_PANE_MODULES, ID_PANE_VIEWPOINT})
        ShowPane(id);
    switchBar->FillMeshFolder();
    LoadLayout(kLayoutPanes);
    for (const MenuTable& m : ToolBarMenus())
        DefineMenu(m.id, m.entries);
    for (const ToolBarLabel& l : ToolBarLabels())
        CommandAction(l.id)->setText(QString::fromUtf8(l.text));
    for (const ToolBarSpec& t : tn::setup::ToolBars())
        if (!AddToolBar(t.id, LoadString(t.title), t.buttons, Qt::TopToolBarArea, t.newRow)) return false;
    SetCommandIcons(ToolBarIcons());
    LoadLayout(kLayoutCommandBars);
    DragAcceptFiles(true);
    OpenTestRunnerIfDeveloper(settings_);
    return true;
}

QWidget* CMainFrame::OnCreatePaneWindow(int id) {
    switch (id) {
    case ID_PANE_PROPERTY: return propertyBar;
    case ID_PANE_MODULES: return switchBar;
    case ID_PANE_VIEWPOINT: return viewportBar;
    default: return nullptr;
    }
}

QWidget* CMainFrame::OnCreateControl(int toolbarId, int id) {
    if (toolbarId != IDR_SECTION_BAR) return nullptr;
    auto edit = [](int cid, int width, Qt::Alignment align) {
        auto* e = new QLineEdit;
        e->setObjectName(QString::number(cid));
        e->setFixedSize(width, 23);
        e->setAlignment(align);
        e->setEnabled(false);
        return e;
    };
    // A spin: two arrows whose delta (+1 up, -1 down) goes with the message.
    auto spin = [this](int cid, int message) {
        auto* box = new QWidget;
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (int delta : {1, -1}) {
            auto* b = new QToolButton(box);
            // The up arrow carries the spin's number, the down arrow its negative.
            b->setObjectName(QString::number(delta > 0 ? cid : -cid));
            b->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
            b->setFixedSize(12, 11);
            connect(b, &QToolButton::clicked, this, [this, message, delta] { OnSectionMessage(message, delta); });
            layout->addWidget(b);
        }
        return box;
    };
    switch (id) {
    case ID_SECTION_POSITION:
        positionEdit = edit(id, 100, Qt::AlignRight | Qt::AlignVCenter);
        connect(positionEdit, &QLineEdit::returnPressed, this, [this] { OnSectionMessage(1128, 0); });
        return positionEdit;
    case ID_SECTION_POSITION_SPIN: return spin(id, 1126);
    case ID_SECTION_CELL:
        cellEdit = edit(id, 60, Qt::AlignRight | Qt::AlignVCenter);
        connect(cellEdit, &QLineEdit::returnPressed, this, [this] { OnSectionMessage(1129, 0); });
        return cellEdit;
    case ID_SECTION_CELL_SPIN: return spin(id, 1127);
    case ID_SECTION_COUNT:
        countEdit = edit(id, 50, Qt::AlignCenter);
        countEdit->setReadOnly(true);
        return countEdit;
    default: return nullptr;
    }
}

QMenu* CMainFrame::OnCreateSplitMenu(int toolbarId, int id) {
    if (toolbarId != IDR_VIEW_BAR) return nullptr;
    if (id != IDR_VIEWPOINT_MENU && id != IDR_PROJECTION_MENU && (id < 413 || id > 418)) return nullptr;
    return PopupMenu(id);
}

void CMainFrame::OnSectionMessage(int message, int w) {
    if (!positionEdit || !cellEdit || !countEdit) return;
    auto* view = dynamic_cast<CTQGeomView*>(GetActiveView());
    CGeomDocument* doc = GetActiveGeomDoc();
    CTQGeomViewCore* core = view ? view->Core() : nullptr;
    if (!doc || !core || !core->Model().clipPlane) {
        // Without an active view the controls are emptied and disabled.
        for (QLineEdit* e : {positionEdit, cellEdit, countEdit}) {
            e->clear();
            e->setEnabled(false);
        }
        return;
    }
    CClipPlane& clip = *core->Model().clipPlane;
    const CGeomEntityPool& pool = doc->Doc().entityPool();
    const float mn[3] = {pool.boxMin.x, pool.boxMin.y, pool.boxMin.z};
    const float mx[3] = {pool.boxMax.x, pool.boxMax.y, pool.boxMax.z};
    const COrthoGrid* mesh = doc->Doc().mesh() && doc->Doc().mesh()->hasCells() ? doc->Doc().mesh() : nullptr;
    CSectionPosition section(clip, mn, mx, mesh);
    SectionFields f;
    f.position = positionEdit->text().toStdString();
    f.cell = cellEdit->text().toStdString();
    f.count = countEdit->text().toStdString();
    bool moved = false;
    switch (message) {
    case 1126: moved = section.Step(w, core->camera.zoom, f) && w != 0; break;
    case 1127: moved = !pool.entities.empty() && section.CellStep(w, f); break;
    case 1128:
        switch (section.TypedPosition(f)) {
        case CSectionPosition::kInvalid: tn::ui::AfxMessageBox(LoadString(IDS_INVALID_COORDINATE)); return;
        case CSectionPosition::kTaken: moved = true; break;
        default: break;
        }
        break;
    case 1129:
        if (!mesh) {
            cellEdit->clear();
            cellEdit->setEnabled(false);
            return;
        }
        moved = section.TypedCell(f) == CSectionPosition::kTaken;
        break;
    default: return;
    }
    // The view's update rules: the position with the plane active and not free, the cell and
    // count with a mesh as well; disabled controls show nothing.
    const bool on = clip.active && clip.mode != 1;
    const bool cells = on && mesh;
    auto show = [](QLineEdit* e, const std::string& text, bool enabled) {
        const QString t = enabled ? QString::fromStdString(text) : QString();
        if (e->text() != t) e->setText(t);
        e->setEnabled(enabled);
    };
    show(positionEdit, f.position, on);
    show(cellEdit, f.cell, cells);
    show(countEdit, f.count, cells);
    if (moved) doc->UpdateAllViews(nullptr);
}

void CMainFrame::RegisterCommands() {
    for (int id : {int(ID_PANE_MODULES), int(ID_PANE_PROPERTY), int(ID_PANE_VIEWPOINT)}) {
        OnCommand(id, [this, id] { TogglePane(id); });
        OnUpdate(id, [this, id](CCmdUI& ui) {
            ui.Enable(!fullScreen);
            ui.SetCheck(!fullScreen && !IsPaneClosed(id));
        });
    }
    OnCommand(ID_PREFERENCE, [this] { OnPreference(); });
    OnUpdate(ID_PREFERENCE, [](CCmdUI& ui) { ui.Enable(GetActiveGeomDoc() != nullptr); });
    OnCommand(ID_FULLSCREEN, [this] { ToggleFullScreen(); });
    OnCommand(ID_LANGUAGE, [this] {
        if (languageChooser) languageChooser->Browse(this, nullptr);
    });
    OnUpdate(ID_FULLSCREEN, [this](CCmdUI& ui) { ui.SetCheck(fullScreen); });
    OnCommand(ID_BACKGROUND_COLOR, [this] {
        CPreference& p = CPreference::Instance();
        uint32_t color = p.backgroundColor;
        if (!ChooseColorDialog(this, color)) return;
        p.backgroundColor = color;
        if (CDocument* doc = GetActiveDocument()) doc->UpdateAllViews(nullptr);
    });
    OnCommand(ID_BACKGROUND_GRADIENT, [this] {
        CPreference& p = CPreference::Instance();
        p.gradientBackground = p.gradientBackground ? 0 : 1;
        if (CDocument* doc = GetActiveDocument()) doc->UpdateAllViews(nullptr);
    });
    OnUpdate(ID_BACKGROUND_GRADIENT,
             [](CCmdUI& ui) { ui.SetCheck(CPreference::Instance().gradientBackground != 0); });
    RegisterModelessCommands(*this);
}

void CMainFrame::OnPreference() {
    CGeomDocument* doc = GetActiveGeomDoc();
    if (!doc) return;
    if (beforeModalSheet) beforeModalSheet(doc);
    PreferenceHooks hooks;
    // The active project's view shows the new colours (its background repainted).
    hooks.redrawActiveView = [this] {
        if (CView* view = GetActiveView()) view->update();
    };
    // The property lists follow the new units (titles and values).
    hooks.unitsChanged = [this] { propertyBar->RefreshUnitLists(); };
    CPreferenceSheet sheet(this, hooks);
    if (sheet.DoModal() == IDOK) doc->UpdateAllViews(nullptr);
}

void CMainFrame::TogglePane(int id) {
    if (fullScreen) return;
    if (IsPaneClosed(id))
        ShowPane(id);
    else
        ClosePane(id);
}

void CMainFrame::ToggleFullScreen() {
    fullScreen = !fullScreen;
    if (fullScreen) {
        SaveLayout(kLayoutCommandBars);
        SetPanesPreviewMode(true);
        SetCommandBarsPreviewMode(true);
        SetTabsVisible(false);
    } else {
        SetCommandBarsPreviewMode(false);
        SetPanesPreviewMode(false);
        SetTabsVisible(true);
    }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    SaveLayout(fullScreen || printing ? kLayoutPlacement : kLayoutAll);
    CMDIFrameWnd::closeEvent(event);
}

// ---- pane integrity ---------------------------------------------------------------------------

void CMainFrame::AttachActiveDocument(CGeomDocument* doc) {
    if (doc == attachedDoc) return;
    attachedDoc = doc;
    propertyBar->SetDocument(doc);
    propertyBar->RefreshAll();
    viewportBar->AttachDocument(doc);
    tn::DebugOut("\n------------Attach------------\n");
}

void CMainFrame::DetachActiveDocument(CGeomDocument* doc) {
    if (!doc || doc != attachedDoc) return;
    // The selection marks of a document that no window shows any more are reset.
    for (const auto& e : doc->Doc().entityPool().entities)
        e->highlighted = 0;
    attachedDoc = nullptr;
    propertyBar->SetDocument(nullptr);
    viewportBar->DetachDocument();
    tn::DebugOut("\n------------Detach------------\n");
}

void CMainFrame::RefreshPanes(CGeomDocument* doc) {
    if (doc && doc == attachedDoc) propertyBar->RefreshAll();
}

void CMainFrame::DocumentGoing(CGeomDocument* doc) {
    DetachActiveDocument(doc);
}

void CMainFrame::LastProjectWindowClosed() {
    propertyBar->SetDocument(nullptr);
    propertyBar->ClearLists();
}

void CMainFrame::OnActiveChildChanged(CMDIChildWnd* child) {
    if (auto* doc = child ? dynamic_cast<CGeomDocument*>(child->GetActiveDocument()) : nullptr)
        AttachActiveDocument(doc);
    StepSectionPosition(0);
    viewportBar->UpdateToolbar();
}

// ---- dropped files ----------------------------------------------------------------------------

void CMainFrame::dropEvent(QDropEvent* event) {
    activateWindow();
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    event->acceptProposedAction();
    OnDropFiles(paths);
}

void CMainFrame::OnDropFiles(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    const auto stl = std::count_if(paths.begin(), paths.end(), [](const std::string& p) { return HasExtension(p, ".stl"); });
    if (size_t(stl) == paths.size()) {
        auto* doc = dynamic_cast<CGeomDocument*>(GetActiveDocument());
        if (doc && doc->Doc().mesh()) return; // a meshed project takes no new geometry
        if (!doc && newProject) doc = newProject();
        if (!doc) return;
        for (const std::string& p : paths)
            doc->Doc().ImportGeometryFile(p);
        doc->Doc().updateAfterModelChange(0);
        doc->SetModifiedFlag(true);
        ResetGeomViews(*doc);
        doc->UpdateAllViews(nullptr);
        return;
    }
    for (const std::string& p : paths)
        if ((HasExtension(p, ".gsc") || HasExtension(p, ".gscx")) && openProject) openProject(p);
}

CGeomDocument* GetActiveGeomDoc() {
    return g_pMainFrame ? dynamic_cast<CGeomDocument*>(g_pMainFrame->GetActiveDocument()) : nullptr;
}

bool RefreshSetEntityDialog() {
    if (!g_pMainFrame || !g_pMainFrame->setEntityDialog) return false;
    g_pMainFrame->setEntityDialog->Refresh();
    return true;
}

bool RefreshPinVentList(const CPinVentPool* vents) {
    if (!g_pMainFrame || !g_pMainFrame->propertyBar) return false;
    g_pMainFrame->propertyBar->UpdatePinVentList(vents);
    return true;
}

} // namespace tn::setup
