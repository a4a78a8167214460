// The docking pane "Viewpoint Window": the viewpoints of the attached project in a tree with
// the roots "General Viewpoint" (the six built-in directions) and "User Viewpoint" (the ones
// the user saved). The tree observes the project's viewpoint manager and rebuilds itself on
// every notification; choosing an item makes that viewpoint current, which the 3-D view
// follows. The toolbar (136: Add, Delete, Load, Save) and the context menu (407: Add, Delete,
// Edit) post their commands to the active view, except Edit, which renames here.
//
// Tree items: the text is the viewpoint's name, the item data (Qt::UserRole) 1 for a user
// viewpoint and 0 for the roots and the built-in viewpoints.
#pragma once

#include "libs/viewpoint/viewportbar.h"
#include "platform/tnbase/subject.h"

#include <QPointer>
#include <QTreeWidget>
#include <QWidget>

#include <functional>

class CViewportManager;

namespace tn::setup {

class CGeomDocument;

class CViewportTreeCtrl : public QTreeWidget, public tnbase::IObserver {
    Q_OBJECT
public:
    enum : int { kControlId = 241 };
    explicit CViewportTreeCtrl(QWidget* parent = nullptr);
    // The manager's notification: the tree rebuilt from the active document's manager.
    int update(tnbase::ISubject* subject) override;
    using QTreeWidget::update;
    QTreeWidgetItem* UserRoot() const { return userRoot_; }
    // The selected item when it is a user viewpoint, else null.
    QTreeWidgetItem* SelectedUserItem() const;
    // Makes the viewpoint of `item` current on the active document's manager (the tree is
    // left out of the notification, so it is not rebuilt).
    void Choose(QTreeWidgetItem* item);

    // The document whose manager the tree shows (the main frame's active project).
    std::function<CGeomDocument*()> activeDocument;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTreeWidgetItem* userRoot_ = nullptr;
    bool rebuilding_ = false;
};

// The shared viewpoint pane bound to the attached project's manager.
class CViewportBar : public tn::vp::CViewportBar {
    Q_OBJECT
public:
    enum : int {
        ID_ADD = 32980,
        ID_LOAD = 33146,
        ID_SAVE = 33145,
        ID_DELETE = 33149,
        ID_EDIT = 61623,
        IDR_TOOLBAR = 136,
        IDR_MENU = 407,
    };
    explicit CViewportBar(QWidget* parent = nullptr);
    ~CViewportBar() override;

    // Attaching makes the manager notify, which fills the tree; detaching keeps the items.
    void AttachDocument(CGeomDocument* doc);
    void DetachDocument();
    CGeomDocument* Document() const { return document_; }

    bool IsCommandEnabled(int id) const override;

    CViewportTreeCtrl* Tree() const { return tree_; }

    // Posts a command to the active view (the main frame's route); set by the main frame.
    std::function<void(int id)> postToView;
    // Whether there is an active frame with an active view and document.
    std::function<bool()> hasActiveView;
    // askName (the base's): the rename dialog, dialog 203 out of add mode.

protected:
    void RunCommand(int id) override;

private:
    void Rename();
    CViewportTreeCtrl* tree_;
    QPointer<CGeomDocument> document_;
};

} // namespace tn::setup
