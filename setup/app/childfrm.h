// CChildFrame: the window of one project in the tabbed workspace, always maximised, with its
// views in a splitter of at most two rows and two columns. The commands "4", "2" and "1"
// arrange four, two (side by side) or one pane, keeping the active pane's view:
//   "4": one pane: split a row, then a column; two panes: the column without the active pane
//        goes first, then as from one pane; four panes: nothing.
//   "2": one pane: split a column; four panes: the row, then the column without the active
//        pane go, then a column is split; two panes: nothing.
//   "1": two panes: the other column goes; four panes: the other row, then the other column.
// A new pane shows a new view of the same project. The frame registers itself with the main
// frame for its life; the last one to go empties the panes' lists.
#pragma once

#include "platform/ui/mdiframe.h"

#include <vector>

class QSplitter;

namespace tn::setup {

class CChildFrame : public tn::ui::CMDIChildWnd {
    Q_OBJECT
public:
    CChildFrame();
    ~CChildFrame() override;

    QWidget* OnCreateClient(tn::ui::CView* view) override;

    int GetRowCount() const { return int(panes_.size()); }
    int GetColumnCount() const { return panes_.empty() ? 0 : int(panes_[0].size()); }
    tn::ui::CView* GetPane(int row, int column) const;
    // A pane's control id: the first pane's id (0xE900) plus 16 a row and one a column.
    static constexpr int PaneId(int row, int column) { return 0xE900 + row * 16 + column; }
    // Makes the pane showing `view` the active one (its view takes the commands).
    void SetActivePane(tn::ui::CView* view);
    int ActiveRow() const { return activeRow_; }
    int ActiveColumn() const { return activeColumn_; }

    void OnSplit4();
    void OnSplit2();
    void OnSplit1();

protected:
    bool IsCurrent() const;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    tn::ui::CView* NewPaneView();
    void SplitRow();
    void SplitColumn();
    void DeleteRow(int row);
    void DeleteColumn(int column);
    void Rebuild();

    QSplitter* splitter_ = nullptr;
    std::vector<std::vector<tn::ui::CView*>> panes_; // [row][column]
    int activeRow_ = 0, activeColumn_ = 0;
};

} // namespace tn::setup
