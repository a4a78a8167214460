#include "mailer/app/uiscript.h"

#include "platform/ui/dialog.h"
#include "platform/ui/listctrl.h"

#include <QAbstractButton>
#include <QApplication>

#include <sstream>

namespace tn::mailer {

namespace {

tn::ui::Dialog* Top() {
    return qobject_cast<tn::ui::Dialog*>(QApplication::activeModalWidget());
}

} // namespace

bool UiScript::Run(const std::string& command, const std::string& rest) {
    tn::ui::Dialog* dlg = Top();
    bool known = false;
    const bool done = RunDialogCommand(dlg, command, rest, known);
    if (known) return done;
    if (!dlg) return false;
    std::istringstream args(rest);
    int id = 0;
    args >> id;
    QWidget* control = id ? dlg->GetDlgItem(id) : dlg;
    if (!control) {
        Log("no control " + std::to_string(id) + " for: " + command + " " + rest);
        return true;
    }
    auto* button = qobject_cast<QAbstractButton*>(control);
    auto* list = qobject_cast<tn::ui::ListCtrl*>(control);
    if (command == "rowcheck" && list) {
        int row = 0, state = 0;
        args >> row >> state;
        if (QTreeWidgetItem* item = list->topLevelItem(row)) item->setCheckState(0, state ? Qt::Checked : Qt::Unchecked);
    } else if (command == "select" && list) {
        int row = 0;
        args >> row;
        list->SetItemState(row, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
    } else if (command == "state") {
        Log("state " + std::to_string(id) + " enabled=" + (control->isEnabled() ? "1" : "0") +
            " checked=" + (button && button->isChecked() ? "1" : "0") + " text=" + OneLine(dlg->GetDlgItemText(id)));
    } else if (command == "rows" && list) {
        for (int row = 0; row < list->GetItemCount(); ++row)
            Log("row " + std::to_string(row) + " checked=" +
                (list->topLevelItem(row)->checkState(0) == Qt::Checked ? "1" : "0") + " " +
                OneLine(list->GetItemText(row, 0)) + " | " + OneLine(list->GetItemText(row, 1)));
    } else {
        Log("unknown command: " + command + " " + rest);
    }
    return true;
}

} // namespace tn::mailer
