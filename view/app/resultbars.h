// The two panes that choose the shown result: "Final Result" (CRltABar: a cycle chooser over
// an outlook bar of five folders of final results) and "Progress Result" (CRltBBar: a type
// chooser over the list of progress frames with time, filled and solidified fraction). A
// click asks the main frame to select the result in the active document; the main frame
// refills both panes after every document change. The panes keep no result data: every fill
// reads the project and the document afresh, and a null document empties them.
#pragma once

#include "platform/ui/listctrl.h"
#include "view/app/controls.h"

#include <QWidget>

#include <cstdint>
#include <functional>

class QComboBox;
class QListWidget;
class QToolBar;

namespace tn::view {

class CMainFrame;
class CTQPostDoc;

// The outlook bar's folders and items (the toolkit's outlook-bar calls on a tool box).
class CResultOutBar : public CJSOutBarCtrl {
    Q_OBJECT
public:
    explicit CResultOutBar(QWidget* parent = nullptr);
    int AddFolder(const QString& name, intptr_t data);
    int GetFolderCount() const { return count(); }
    void RemoveAllItems(int folder);
    void InsertItem(int folder, int index, const QString& text, int image, intptr_t data);
    int GetItemCount(int folder) const;
    QString GetItemText(int folder, int index) const;
    intptr_t GetItemData(int folder, int index) const;
    void SetSelFolder(int folder) { setCurrentIndex(folder); }
    QListWidget* FolderList(int folder) const;
    // Outlook-bar notification code 1 (an item was clicked).
    std::function<void(int folder, int index)> onItemClick;
};

// The final result types of each folder (61 pairs, in their order). The shrinkage folder ends
// with the emptying time, which on a gravity casting is the time the feeding drew a cell's melt:
// the shrinkage pipe.
struct FinalFolderEntry {
    int folder;
    int type;
};
extern const FinalFolderEntry kFinalFolders[61];

class CRltABar : public QWidget {
    Q_OBJECT
public:
    enum : int { ID_CYCLE_COMBO = 32906, ID_OUTBAR = 100000 };
    explicit CRltABar(CMainFrame* frame, QWidget* parent = nullptr);

    // 0 when the chooser does not exist; 1 otherwise.
    int FillCycleCombo(CTQPostDoc* doc);
    int FillResultFolders(CTQPostDoc* doc);
    // A cycle chosen (command 32906): ignored unless a project with two cycles or more is open.
    void OnCycleChosen();
    // An item of the outlook bar clicked: select that final result.
    void OnItemClicked(int folder, int index);

    QComboBox* CycleCombo() const { return combo_; }
    CResultOutBar* OutBar() const { return outbar_; }
    int CurrentCycle() const { return m_nCycle; }

private:
    CMainFrame* frame_;
    int m_nCycle = -1;
    QToolBar* toolbar_ = nullptr;
    CResultOutBar* outbar_ = nullptr;
    QComboBox* combo_ = nullptr;
};

class CRltBBar : public QWidget {
    Q_OBJECT
public:
    enum : int { ID_LIST = 1099, ID_TYPE_COMBO = 32909 };
    explicit CRltBBar(CMainFrame* frame, QWidget* parent = nullptr);

    int FillTypeCombo(CTQPostDoc* doc);
    int ResetList(CTQPostDoc* doc);
    // Item data of the chosen type, -1 when there is none.
    int GetSelectedType() const;
    // A type chosen (command 32909).
    void OnTypeChosen();
    // A row clicked or selected.
    void OnRowChosen(int row);

    tn::ui::ListCtrl* List() const { return list_; }
    QComboBox* TypeCombo() const { return combo_; }
    int LastChosenRow() const { return m_nLastRow; }
    // Set by the main frame while it refills the pane: selection changes then choose nothing.
    int m_bRefreshing = 0;

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    CMainFrame* frame_;
    tn::ui::ListCtrl* list_ = nullptr;
    QComboBox* combo_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    int m_nLastRow = -1;
};

} // namespace tn::view
