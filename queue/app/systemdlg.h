// "System Information" (dialog 132): a tree of "CPU" (one item per processor record), "Diskspace"
// (one item per mounted file system) and "Memory" over a list (1006) of element and value rows
// for the chosen item. Every row is read afresh when its item is chosen.
#pragma once

#include "platform/ui/dialog.h"
#include "queue/core/systemrows.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace tn::ui {
class ListCtrl;
}

namespace tn::queue {

class CSystemDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    explicit CSystemDlg(QWidget* parent = nullptr);

    QTreeWidget* Tree() const { return tree_; }
    tn::ui::ListCtrl* List() const { return list_; }
    // Chooses the item at "CPU", "CPU/3", "Diskspace//home" ...; false when there is none.
    bool SelectItem(const QString& path);
    const SystemRows& Rows() const { return rows_; }

protected:
    bool OnInitDialog() override;

private:
    void ShowItem(QTreeWidgetItem* item);

    QTreeWidget* tree_;
    tn::ui::ListCtrl* list_;
    SystemRows rows_;
};

} // namespace tn::queue
