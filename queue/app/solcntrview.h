// The task list: one row per task in queue order, with its cores, progress, state and needs.
//
//   | # | header            | width | content                                  |
//   | 0 | No                | 30    | row + 1                                  |
//   | 1 | Project           | 160   | the set-up file's name                   |
//   | 2 | Core              | 60    | cores asked for (edited in place)        |
//   | 3 | Using Core        | 100   | cores the solver reports                 |
//   | 4 | Elapsed Time      | 100   | "%d sec"                                 |
//   | 5 | Filling(%)        | 90    | "%g %%"                                  |
//   | 6 | Solidification(%) | 90    | "%g %%"                                  |
//   | 7 | Status            | 90    | the state's text                         |
//   | 8 | Memory            | 90    | size text                                |
//   | 9 | Diskspace         | 90    | size text                                |
//   | 10| Path              | 160   | the set-up file                          |
//   | 11| Description       | 200   | empty                                    |
//
// Row selection is copied into the tasks (except while `bulkUpdate` is set); the single-task
// commands (Pause 32774, Resume 32775, Save 32776, Stop 32777) act on exactly one selected row
// that is not busy. A double click on the focused row's "Core" cell opens a drop-down (control
// 1015) of 1 to the per-task maximum.
#pragma once

#include "platform/ui/document.h"

#include <QComboBox>
#include <QPointer>

namespace tn::ui {
class ListCtrl;
}

namespace tn::queue {

class CSolCntrDoc;
class CSolverProcess;

class CSolCntrView : public tn::ui::CView {
    Q_OBJECT
public:
    enum : int { kColumns = 12, kCoreColumn = 2, kStatusColumn = 7 };

    CSolCntrView();
    ~CSolCntrView() override;

    CSolCntrDoc* Doc() const;
    tn::ui::ListCtrl* List() const { return list_; }

    void OnInitialUpdate() override;
    void OnUpdate(tn::ui::CView* sender, uint32_t hint, void* pHint) override;

    void FillRow(int row, CSolverProcess* task);
    void AppendTaskRow(CSolverProcess* task, int row);
    void SetBulkUpdate(bool on);
    bool BulkUpdate() const { return bulkUpdate_ != 0; }

    // The one selected task (null when none or several are selected).
    CSolverProcess* SingleSelected() const;
    // Opens the core editor over the focused row; false when the cell is not that row's.
    bool EditCoreCount(int row);
    QComboBox* CoreEditor() const { return editor_; }
    void OnEndCoreEdit(int row, const QString* text);
    // Handles a double click on a cell (row -1: below the last row).
    void OnDoubleClick(int row, int column);
    // The tool tip of a row: "header : text" for columns 1 to 11.
    QString RowToolTip(int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DefineCommands();
    void OnSelectionChanged();
    // Puts the rows in the queue's order again and refills them.
    void ReorderRows();
    void SendToSelected(int64_t command);

    tn::ui::ListCtrl* list_;
    int bulkUpdate_ = 0;
    QPointer<QComboBox> editor_;
};

} // namespace tn::queue
