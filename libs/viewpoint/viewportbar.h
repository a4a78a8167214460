// The viewpoint pane both programs dock: a toolbar of viewpoint commands on top, the tree of
// viewpoints below it and a context menu over the tree. The pane owns what the programs share
// (toolbar and menu built from tables, their enabled states, choosing the item under the mouse
// before the menu opens, the layout); each program binds it to its viewpoints (the result
// view's process-wide list, a project document's manager) by overriding IsCommandEnabled and
// RunCommand and filling the tree.
//
// Commands: the toolbar's buttons and the menu's items carry their command ids (the action's
// data, the button's and action's object names, and the action's "tnCmdId" property that the
// window scripts read).
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <span>

class QIcon;
class QMenu;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace tn::vp {

class CViewportBar : public QWidget {
    Q_OBJECT
public:
    struct Button {
        int id;
        int image; // index for the pane's image source
        const char* tip;
    };
    struct MenuItem {
        int id;
        const char* text;
    };
    struct Shape {
        std::span<const Button> buttons; // empty: no toolbar
        std::function<QIcon(int image)> image;
        int toolbarId = 0; // the toolbar's numbered name (0: none)
        std::span<const MenuItem> menu;
        int menuId = 0; // the context menu's numbered name (0: none)
        // The tree's distance below the pane's top; negative: 3 pixels under the toolbar.
        int treeTop = -1;
    };

    // The pane takes `tree` as its child.
    CViewportBar(QTreeWidget* tree, const Shape& shape, QWidget* parent = nullptr);

    // Runs command `id` when it is enabled.
    void OnCommand(int id);
    virtual bool IsCommandEnabled(int id) const;
    // The toolbar's buttons take their enabled states.
    void UpdateToolbar();

    QTreeWidget* Tree() const { return tree_; }
    QToolBar* ToolBar() const { return toolbar_; }

    // A bold top-level item with an image and item data (Qt::UserRole).
    static QTreeWidgetItem* AddRoot(QTreeWidget* tree, const QString& text, const QIcon& image, int data);

    // The dialog that asks for a new name (tests replace it); empty for Cancel.
    std::function<QString(const QString& oldName)> askName;

protected:
    // What an enabled command does.
    virtual void RunCommand(int id) = 0;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QTreeWidget* tree_;
    QToolBar* toolbar_ = nullptr;
    QPointer<QMenu> menu_;
    std::span<const MenuItem> menuItems_;
    int menuId_ = 0;
    int treeTop_ = -1;
};

} // namespace tn::vp
