// The docking pane "Viewpoint": the six fixed viewing directions ("General Viewpoint") and
// the user's named viewpoints ("User Viewpoint") that the shared viewpoint library keeps.
// Choosing an entry turns the active view to it; a toolbar (228) and a context menu (270)
// add, delete, rename, import and export user viewpoints, and write them into the model
// project's viewpoint file beside the result folder.
//
// Tree items and their data: the groups 9999; West 1001, East 1000, South 1004, North 1002,
// Backward 1006, Forward 1005 (commands 32799, 32798, 32801, 32800, 32803, 32802 to the
// view); user viewpoints 0 (message 32901 to the view with the name).
#pragma once

#include "libs/viewpoint/viewportbar.h"
#include "platform/ui/dialog.h"

#include <QString>
#include <QWidget>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

namespace tn::ui {
class CMDIFrameWnd;
}

namespace tn::view {

// Dialog 187 "Add User Viewpoint": the name in edit 1218. With keepTitle 0 it is titled
// "Edit User Viewport Name". OK is refused with a message while the name is empty.
class CSaveVPDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int { IDC_NAME = 1218 };
    explicit CSaveVPDlg(QWidget* parent = nullptr, int keepTitle = 1);

    QString m_strName;
    int m_bKeepTitle;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;
};

// The shared viewpoint pane bound to the viewpoint library's process-wide list.
class CViewportBar : public tn::vp::CViewportBar {
    Q_OBJECT
public:
    enum : int {
        kPaneId = 32955,
        kTreeId = 32892,
        ID_ADD = 32902,
        ID_DELETE = 32903,
        ID_LOAD = 32904,
        ID_SAVE = 32905,
        ID_EDIT = 61640,
        ID_SAVE_IN_PROJECT = 61626,
        kGroupData = 9999,
        kSelectUserViewpoint = 32901,
    };
    explicit CViewportBar(QWidget* parent = nullptr);

    // Rebuilds the whole tree from the viewpoint library.
    void FillTree();
    // 1 when a user viewpoint of exactly this name is listed.
    int HasUserViewpoint(const QString& name) const;
    // Lists a user viewpoint the view has just added (once).
    void AddUserViewpointItem(const QString& name);

    // The enabled states of the pane's commands (its toolbar and context menu).
    bool IsCommandEnabled(int id) const override;
    // What choosing an item does (a click, a double click, a selection change).
    void ChooseItem(QTreeWidgetItem* item);

    QTreeWidgetItem* GeneralGroup() const { return general_; }
    QTreeWidgetItem* UserGroup() const { return user_; }
    const QString& LastChosenName() const { return lastName_; }

protected:
    void RunCommand(int id) override;

private:
    QTreeWidgetItem* SelectedUserItem() const;
    void StopViews();
    tn::ui::CMDIFrameWnd* Frame() const;

    QTreeWidget* tree_;
    QTreeWidgetItem* general_ = nullptr;
    QTreeWidgetItem* user_ = nullptr;
    QString lastName_;
};

// The viewpoint file of the model project a result belongs to: the project's name with the
// extension "vpx" in the folder above the result folder ("/Cast/Run1/Part.rltx" gives
// "/Cast/Run1/../Part.vpx").
QString ModelViewpointPath(const QString& resultPath);

} // namespace tn::view
