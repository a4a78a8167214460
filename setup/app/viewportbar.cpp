#include "setup/app/viewportbar.h"

#include "libs/viewpoint/viewpoint.h"
#include "setup/app/geomdoc.h"
#include "setup/dialogs/addviewdlg.h"

#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>

#include <filesystem>

namespace tn::setup {

namespace {

const char* const kGeneralRoot = "General Viewpoint"; // string 59619
const char* const kUserRoot = "User Viewpoint";       // string 59618
constexpr int kRootImage = 4, kFirstBuiltInImage = 6, kUserImage = 12;

// The 13 images of bitmap 367 (drawn at build time beside the program); none when missing.
const std::vector<QIcon>& Images() {
    static const std::vector<QIcon> images = [] {
        std::vector<QIcon> out;
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        QPixmap strip(QString::fromStdString((exe.parent_path() / "setupres" / "bitmap367.png").string()));
        if (ec || strip.width() < 13 * 16) return out;
        QImage image = strip.toImage().convertToFormat(QImage::Format_ARGB32);
        // Magenta is the mask colour.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == 0xFF00FF) image.setPixel(x, y, 0);
        for (int i = 0; i < 13; ++i)
            out.emplace_back(QPixmap::fromImage(image.copy(i * 16, 0, 16, 16)));
        return out;
    }();
    return images;
}

QIcon Image(int index) {
    const auto& images = Images();
    return index >= 0 && index < int(images.size()) ? images[size_t(index)] : QIcon();
}

QString FromName(const char16_t* name) {
    return QString::fromUtf16(name);
}

CViewportManager* ManagerOf(CGeomDocument* doc) {
    return doc ? doc->Viewpoints() : nullptr;
}

QTreeWidgetItem* Root(QTreeWidget* tree, const QString& text) {
    return tn::vp::CViewportBar::AddRoot(tree, text, Image(kRootImage), 0);
}

// Toolbar 136 and the first pop-up of menu 407.
const tn::vp::CViewportBar::Button kButtons[] = {{CViewportBar::ID_ADD, 0, "Add User Viewpoint"},
                                                 {CViewportBar::ID_DELETE, 1, "Delete Viewpoint"},
                                                 {CViewportBar::ID_LOAD, 2, "Load User Viewpoint"},
                                                 {CViewportBar::ID_SAVE, 3, "Save User Viewpoint"}};
const tn::vp::CViewportBar::MenuItem kMenu[] = {
    {CViewportBar::ID_ADD, "&Add"}, {CViewportBar::ID_DELETE, "&Delete"}, {CViewportBar::ID_EDIT, "&Edit"}};

tn::vp::CViewportBar::Shape BarShape() {
    tn::vp::CViewportBar::Shape shape;
    // Without the images the bar has no toolbar; the tree still works.
    if (!Images().empty()) shape.buttons = kButtons;
    shape.image = Image;
    shape.toolbarId = CViewportBar::IDR_TOOLBAR;
    shape.menu = kMenu;
    shape.menuId = CViewportBar::IDR_MENU;
    shape.treeTop = 22;
    return shape;
}

} // namespace

CViewportTreeCtrl::CViewportTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QString::number(kControlId));
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setIconSize(QSize(16, 16));
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
        if (!rebuilding_) Choose(item);
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) { Choose(item); });
}

int CViewportTreeCtrl::update(tnbase::ISubject* subject) {
    CViewportManager* manager = ManagerOf(activeDocument ? activeDocument() : nullptr);
    if (!manager) return 1;
    rebuilding_ = true;
    setUpdatesEnabled(false);
    clear();
    QTreeWidgetItem* general = Root(this, kGeneralRoot);
    VIEWPOINT vp{};
    int image = kFirstBuiltInImage;
    if (manager->BeginIteration())
        while (manager->GetNext(&vp))
            if (vp.userdefined != 1) {
                auto* item = new QTreeWidgetItem(general, QStringList(FromName(vp.name)));
                item->setIcon(0, Image(image++));
                item->setData(0, Qt::UserRole, 0);
            }
    general->setExpanded(true);
    userRoot_ = Root(this, kUserRoot);
    // Only a notification of the active document's own list fills the user root.
    if (manager->UpdateCheck(subject)) {
        if (manager->BeginIteration())
            while (manager->GetNext(&vp))
                if (vp.userdefined == 1) {
                    auto* item = new QTreeWidgetItem(userRoot_, QStringList(FromName(vp.name)));
                    item->setIcon(0, Image(kUserImage));
                    item->setData(0, Qt::UserRole, 1);
                }
        userRoot_->setExpanded(true);
    }
    setUpdatesEnabled(true);
    rebuilding_ = false;
    return 0;
}

QTreeWidgetItem* CViewportTreeCtrl::SelectedUserItem() const {
    QTreeWidgetItem* item = currentItem();
    return item && item->data(0, Qt::UserRole).toInt() == 1 ? item : nullptr;
}

void CViewportTreeCtrl::Choose(QTreeWidgetItem* item) {
    CViewportManager* manager = ManagerOf(activeDocument ? activeDocument() : nullptr);
    if (!manager || !item) return;
    const std::u16string name = item->text(0).toStdU16String();
    manager->SelectCurrent(name.c_str(), this);
}

void CViewportTreeCtrl::keyPressEvent(QKeyEvent* event) {
    CViewportManager* manager = ManagerOf(activeDocument ? activeDocument() : nullptr);
    if (event->key() == Qt::Key_Delete && manager) {
        if (QTreeWidgetItem* item = SelectedUserItem()) {
            const std::u16string name = item->text(0).toStdU16String();
            manager->Del(name.c_str());
            return;
        }
    }
    QTreeWidget::keyPressEvent(event);
}

// ---- the bar ----------------------------------------------------------------------------------

CViewportBar::CViewportBar(QWidget* parent)
    : tn::vp::CViewportBar(new CViewportTreeCtrl, BarShape(), parent),
      tree_(static_cast<CViewportTreeCtrl*>(tn::vp::CViewportBar::Tree())) {
    tree_->activeDocument = [this] { return document_; };
    askName = [this](const QString& oldName) {
        CAddViewDlg dlg(this);
        dlg.m_bAddMode = false;
        dlg.m_strName = oldName;
        return dlg.DoModal() == tn::ui::IDOK ? dlg.m_strName : QString();
    };
    UpdateToolbar();
}

CViewportBar::~CViewportBar() {
    // The frame around may be half gone: no toolbar states now.
    hasActiveView = nullptr;
    if (CViewportManager* manager = ManagerOf(document_)) manager->Detach(tree_);
}

void CViewportBar::AttachDocument(CGeomDocument* doc) {
    // Attaching another document leaves the tree attached to the previous one's manager too.
    document_ = doc;
    if (CViewportManager* manager = ManagerOf(doc)) manager->Attach(tree_);
    UpdateToolbar();
}

void CViewportBar::DetachDocument() {
    if (CViewportManager* manager = ManagerOf(document_)) manager->Detach(tree_);
    document_ = nullptr;
    UpdateToolbar();
}

bool CViewportBar::IsCommandEnabled(int id) const {
    switch (id) {
    case ID_ADD: return hasActiveView && hasActiveView();
    case ID_DELETE:
    case ID_EDIT: return tree_->SelectedUserItem() != nullptr;
    default: return true;
    }
}

void CViewportBar::RunCommand(int id) {
    switch (id) {
    case ID_ADD:
        // With a root selected no viewpoint stays current ("General Viewpoint" names none).
        if (QTreeWidgetItem* first = tree_->topLevelItem(0)) tree_->setCurrentItem(first);
        [[fallthrough]];
    case ID_LOAD:
    case ID_SAVE:
    case ID_DELETE:
        if (postToView) QMetaObject::invokeMethod(this, [this, id] { postToView(id); }, Qt::QueuedConnection);
        break;
    case ID_EDIT: Rename(); break;
    default: break;
    }
}

void CViewportBar::Rename() {
    CViewportManager* manager = ManagerOf(document_);
    QTreeWidgetItem* item = tree_->SelectedUserItem();
    if (!manager || !item) return;
    const QString oldName = item->text(0);
    const QString newName = askName ? askName(oldName) : QString();
    if (newName.isEmpty()) return;
    const std::u16string from = oldName.toStdU16String(), to = newName.toStdU16String();
    manager->EditName(from.c_str(), to.c_str());
    document_->SetModifiedFlag(true);
}

} // namespace tn::setup
