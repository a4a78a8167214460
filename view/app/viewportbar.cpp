#include "view/app/viewportbar.h"

#include "libs/viewpoint/viewpoint.h"
#include "platform/base/text.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/ddx.h"
#include "platform/ui/mdiframe.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/ownermsg.h"
#include "platform/ui/stringtable.h"
#include "view/app/global.h"
#include "view/app/strings.h"
#include "view/app/viewcommands.h"
#include "view/results/resultproject.h"

#include <QFileInfo>
#include <QPixmap>
#include <QTreeWidget>

namespace tn::view {

using namespace tn::ui;

namespace {

constexpr const char* kGeneral = "General Viewpoint";
constexpr const char* kUser = "User Viewpoint";

// The six directions: text, image, item data, the view's command.
struct Direction {
    const char* text;
    int image;
    int data;
    int command;
};
const Direction kDirections[] = {
    {"West(-x)", 4, 1001, ID_AXIS_VIEW_FIRST + 1},     {"East(+x)", 5, 1000, ID_AXIS_VIEW_FIRST},
    {"South(-y)", 6, 1004, ID_AXIS_VIEW_FIRST + 3},    {"North(+y)", 7, 1002, ID_AXIS_VIEW_FIRST + 2},
    {"Backward(-z)", 8, 1006, ID_AXIS_VIEW_FIRST + 5}, {"Forward(+z)", 9, 1005, ID_AXIS_VIEW_FIRST + 4},
};

QIcon Image(int index) {
    static const QPixmap strip(":/tnview/images186.png");
    return QIcon(strip.copy(16 * index, 0, 16, 16));
}

std::u16string U16(const QString& s) {
    return s.toStdU16String();
}

QTreeWidgetItem* Item(QTreeWidgetItem* parent, const QString& text, int image, int data) {
    auto* item = new QTreeWidgetItem(parent, QStringList{text});
    item->setIcon(0, Image(image));
    item->setData(0, Qt::UserRole, data);
    // The chosen item shows the "selected" image of its pair where it has one.
    item->setData(0, Qt::UserRole + 1, image);
    return item;
}

int DataOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

const DlgItem kSaveVPItems[] = {
    {Ctl::Static, IDC_STATIC, "Input User Viewpoint Name", 7, 7, 150, 8},
    {Ctl::Edit, CSaveVPDlg::IDC_NAME, "", 7, 18, 150, 14},
    {Ctl::DefButton, IDOK, "OK", 50, 38, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 107, 38, 50, 14},
};

// Toolbar 228 and the context menu 270.
const tn::vp::CViewportBar::Button kPaneButtons[] = {
    {CViewportBar::ID_ADD, 0, "Add user viewpoint"},
    {CViewportBar::ID_DELETE, 1, "Delete user viewpoint"},
    {CViewportBar::ID_LOAD, 2, "Load user viewpoint"},
    {CViewportBar::ID_SAVE, 3, "Save user viewpoint"},
    {CViewportBar::ID_SAVE_IN_PROJECT, 4, "Save user viewpoint in this project"}};
const tn::vp::CViewportBar::MenuItem kPaneMenu[] = {
    {CViewportBar::ID_ADD, "&Add"}, {CViewportBar::ID_DELETE, "&Delete"}, {CViewportBar::ID_EDIT, "&Edit"}};

QIcon ToolbarImage(int index) {
    static const QPixmap strip(":/tnview/toolbar228.png");
    return QIcon(strip.copy(16 * index, 0, 16, 16));
}

tn::vp::CViewportBar::Shape PaneShape() {
    tn::vp::CViewportBar::Shape shape;
    shape.buttons = kPaneButtons;
    shape.image = ToolbarImage;
    shape.menu = kPaneMenu;
    return shape;
}

} // namespace

QString ModelViewpointPath(const QString& resultPath) {
    const QFileInfo info(resultPath);
    QString folder = info.path();
    if (!folder.endsWith('/')) folder += '/';
    return folder + "../" + info.completeBaseName() + ".vpx";
}

// ---- CSaveVPDlg ---------------------------------------------------------------------------

CSaveVPDlg::CSaveVPDlg(QWidget* parent, int keepTitle)
    : Dialog("Add User Viewpoint", 164, 58, kSaveVPItems, parent), m_bKeepTitle(keepTitle) {}

bool CSaveVPDlg::OnInitDialog() {
    if (!m_bKeepTitle) setWindowTitle(LoadString(IDS_EDIT_VIEWPORT_NAME));
    return Dialog::OnInitDialog();
}

void CSaveVPDlg::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_NAME, m_strName);
}

void CSaveVPDlg::OnOK() {
    if (!UpdateData(true)) return;
    if (m_strName.isEmpty()) {
        AfxMessageBox(IDS_ENTER_VIEWPOINT_NAME, MB_OK);
        GotoDlgCtrl(IDC_NAME);
        return;
    }
    EndDialog(IDOK);
}

// ---- CViewportBar -------------------------------------------------------------------------

CViewportBar::CViewportBar(QWidget* parent)
    : tn::vp::CViewportBar(new QTreeWidget, PaneShape(), parent), tree_(tn::vp::CViewportBar::Tree()) {
    setObjectName(QString::number(kPaneId));
    setFont(Global().NormalFont());
    tree_->setObjectName(QString::number(kTreeId));
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(true);
    tree_->setIconSize(QSize(16, 16));
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { ChooseItem(item); });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { ChooseItem(item); });
    askName = [this](const QString& old) {
        CSaveVPDlg dlg(this, 0);
        dlg.m_strName = old;
        return dlg.DoModal() == IDOK ? dlg.m_strName : QString();
    };
    FillTree();
}

CMDIFrameWnd* CViewportBar::Frame() const {
    return qobject_cast<CMDIFrameWnd*>(MainWindow());
}

void CViewportBar::FillTree() {
    QSignalBlocker block(tree_);
    tree_->clear();
    general_ = AddRoot(tree_, kGeneral, Image(0), kGroupData);
    user_ = AddRoot(tree_, kUser, Image(0), kGroupData);
    for (QTreeWidgetItem* group : {general_, user_}) group->setData(0, Qt::UserRole + 1, 0);
    for (const Direction& d : kDirections)
        Item(general_, d.text, d.image, d.data);
    if (Viewpoint_BeginIteration()) {
        VIEWPOINT vp;
        while (Viewpoint_GetNext(&vp))
            if (vp.userdefined == 1) Item(user_, QString::fromStdU16String(vp.name), 2, 0);
    }
    general_->setExpanded(true);
    user_->setExpanded(true);
    UpdateToolbar();
}

int CViewportBar::HasUserViewpoint(const QString& name) const {
    for (int i = 0; user_ && i < user_->childCount(); ++i)
        if (user_->child(i)->text(0) == name) return 1;
    return 0;
}

void CViewportBar::AddUserViewpointItem(const QString& name) {
    if (!user_ || HasUserViewpoint(name)) return;
    const bool first = user_->childCount() == 0;
    Item(user_, name, 2, 0);
    if (first) user_->setExpanded(true);
}

void CViewportBar::ChooseItem(QTreeWidgetItem* item) {
    // The image pair of a user viewpoint marks the chosen one.
    for (int i = 0; user_ && i < user_->childCount(); ++i)
        user_->child(i)->setIcon(0, Image(user_->child(i) == item ? 3 : 2));
    CMDIFrameWnd* frame = Frame();
    CView* view = frame ? frame->GetActiveView() : nullptr;
    if (!item || !view) return;
    const int data = DataOf(item);
    if (data >= 0 && data <= 999) {
        lastName_ = item->text(0);
        SendOwnerMessage(view, kSelectUserViewpoint, reinterpret_cast<intptr_t>(&lastName_), 0);
        return;
    }
    for (const Direction& d : kDirections)
        if (d.data == data) frame->SendCommand(d.command);
}

QTreeWidgetItem* CViewportBar::SelectedUserItem() const {
    QTreeWidgetItem* item = tree_->currentItem();
    return item && item->parent() == user_ ? item : nullptr;
}

bool CViewportBar::IsCommandEnabled(int id) const {
    switch (id) {
    case ID_ADD: {
        CMDIFrameWnd* frame = Frame();
        return frame && frame->GetActiveView();
    }
    case ID_DELETE:
    case ID_EDIT: {
        QTreeWidgetItem* item = tree_->currentItem();
        return item && item->text(0) != kGeneral && item->text(0) != kUser && item->parent() &&
               item->parent()->text(0) != kGeneral;
    }
    case ID_SAVE_IN_PROJECT:
        return theResultProject != nullptr;
    default:
        return true;
    }
}

void CViewportBar::StopViews() {
    // Every result view stops its timers before a file dialog opens.
    if (CMDIFrameWnd* frame = Frame())
        for (CMDIChildWnd* child : frame->ChildFrames())
            if (CDocument* doc = child->GetActiveDocument()) doc->UpdateAllViews(nullptr, MakeHint(9));
}

void CViewportBar::RunCommand(int id) {
    switch (id) {
    case ID_ADD:
        if (CMDIFrameWnd* frame = Frame()) frame->SendCommand(ID_ADD_USER_VIEWPOINT);
        break;
    case ID_DELETE:
        if (QTreeWidgetItem* item = SelectedUserItem()) {
            Viewpoint_Del(U16(item->text(0)).c_str());
            delete item;
        }
        break;
    case ID_EDIT:
        if (QTreeWidgetItem* item = SelectedUserItem()) {
            const QString name = askName ? askName(item->text(0)) : QString();
            if (name.isEmpty()) break;
            if (Viewpoint_EditName(U16(item->text(0)).c_str(), U16(name).c_str())) item->setText(0, name);
        }
        break;
    case ID_SAVE: {
        StopViews();
        const QString path = GetSaveFileName(this, "*.xml", "Viewport XML files(*.xml)|*.xml||");
        if (!path.isEmpty()) Viewpoint_SaveFile(U16(path).c_str());
        break;
    }
    case ID_LOAD: {
        StopViews();
        const QString path = GetOpenFileName(this, "*.xml", "Viewport XML files(*.xml)|*.xml||");
        if (!path.isEmpty() && Viewpoint_LoadFile(U16(path).c_str()) == 1) FillTree();
        break;
    }
    case ID_SAVE_IN_PROJECT: {
        const QString path = ModelViewpointPath(QString::fromStdString(theResultProject->GetPath()));
        // The pre-processor's file is replaced only when the user agrees, and a failed write
        // is reported (the old file stays: the library writes through a temporary file).
        if (QFileInfo::exists(path) &&
            AfxMessageBox(QString("%1 exists.\nReplace its viewpoints with those of this window?").arg(path),
                          MB_YESNO | MB_ICONQUESTION, IDNO) != IDYES)
            break;
        if (!Viewpoint_SaveFile(U16(path).c_str()))
            AfxMessageBox(QString("The viewpoints could not be written to %1.").arg(path),
                          MB_OK | MB_ICONERROR);
        break;
    }
    default:
        break;
    }
}

} // namespace tn::view
