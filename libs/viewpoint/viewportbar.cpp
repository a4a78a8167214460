#include "libs/viewpoint/viewportbar.h"

#include <QContextMenuEvent>
#include <QIcon>
#include <QMenu>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>

namespace tn::vp {

CViewportBar::CViewportBar(QTreeWidget* tree, const Shape& shape, QWidget* parent)
    : QWidget(parent), tree_(tree), menuItems_(shape.menu), menuId_(shape.menuId), treeTop_(shape.treeTop) {
    tree_->setParent(this);
    if (!shape.buttons.empty()) {
        toolbar_ = new QToolBar(this);
        if (shape.toolbarId) toolbar_->setObjectName(QString::number(shape.toolbarId));
        toolbar_->setIconSize(QSize(16, 16));
        for (const Button& b : shape.buttons) {
            QAction* a = toolbar_->addAction(shape.image ? shape.image(b.image) : QIcon(), b.tip);
            a->setData(b.id);
            a->setObjectName(QString::number(b.id));
            toolbar_->widgetForAction(a)->setObjectName(QString::number(b.id));
            connect(a, &QAction::triggered, this, [this, id = b.id] { OnCommand(id); });
        }
    }
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { UpdateToolbar(); });
}

bool CViewportBar::IsCommandEnabled(int) const {
    return true;
}

void CViewportBar::OnCommand(int id) {
    if (IsCommandEnabled(id)) RunCommand(id);
}

void CViewportBar::UpdateToolbar() {
    if (!toolbar_) return;
    for (QAction* a : toolbar_->actions())
        if (a->data().isValid()) a->setEnabled(IsCommandEnabled(a->data().toInt()));
}

QTreeWidgetItem* CViewportBar::AddRoot(QTreeWidget* tree, const QString& text, const QIcon& image, int data) {
    auto* root = new QTreeWidgetItem(tree, QStringList(text));
    QFont bold = root->font(0);
    bold.setBold(true);
    root->setFont(0, bold);
    root->setIcon(0, image);
    root->setData(0, Qt::UserRole, data);
    return root;
}

void CViewportBar::contextMenuEvent(QContextMenuEvent* event) {
    // Opened by the mouse, the item under the cursor is chosen first.
    if (event->reason() == QContextMenuEvent::Mouse) {
        const QPoint at = tree_->viewport()->mapFrom(this, event->pos());
        if (QTreeWidgetItem* item = tree_->itemAt(at)) tree_->setCurrentItem(item);
    }
    // The menu outlives its run: an item chosen by a queued trigger still finds its action.
    if (!menu_) {
        menu_ = new QMenu(this);
        if (menuId_) menu_->setObjectName(QString::number(menuId_));
        for (const MenuItem& it : menuItems_) {
            QAction* a = menu_->addAction(it.text);
            a->setData(it.id);
            a->setProperty("tnCmdId", it.id);
            connect(a, &QAction::triggered, this, [this, id = it.id] { OnCommand(id); });
        }
    }
    for (QAction* a : menu_->actions())
        a->setEnabled(IsCommandEnabled(a->data().toInt()));
    menu_->exec(event->globalPos());
}

void CViewportBar::resizeEvent(QResizeEvent* event) {
    const int barHeight = toolbar_ ? toolbar_->sizeHint().height() : 0;
    if (toolbar_) toolbar_->setGeometry(0, 0, width(), barHeight);
    const int top = treeTop_ >= 0 ? treeTop_ : barHeight + 3;
    tree_->setGeometry(0, top, width(), std::max(0, height() - top));
    QWidget::resizeEvent(event);
}

} // namespace tn::vp
