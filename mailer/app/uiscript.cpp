#include "mailer/app/uiscript.h"

#include "platform/ui/dialog.h"
#include "platform/ui/listctrl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

#include <sstream>

namespace tn::mailer {

namespace {

tn::ui::Dialog* Top() {
    return qobject_cast<tn::ui::Dialog*>(QApplication::activeModalWidget());
}

} // namespace

bool UiScript::Run(const std::string& command, const std::string& rest) {
    const std::string line = command + " " + rest;
    std::istringstream args(rest);
    int id = 0;
    tn::ui::Dialog* dlg = Top();

    if (command == "wait") return dlg && dlg->windowTitle().toStdString() == rest;
    if (!dlg) return false;
    if (command == "title") {
        Log("title " + dlg->windowTitle().toStdString());
        return true;
    }
    if (command == "close") {
        QMetaObject::invokeMethod(dlg, "close", Qt::QueuedConnection);
        return true;
    }
    if (command == "grab") {
        dlg->grab().save(QString::fromStdString(rest), "PNG");
        return true;
    }
    args >> id;
    QWidget* control = id ? dlg->GetDlgItem(id) : dlg;
    if (command == "waitenabled") return control && control->isEnabled();
    if (!control) {
        Log("no control " + std::to_string(id) + " for: " + line);
        return true;
    }
    auto* button = qobject_cast<QAbstractButton*>(control);
    auto* list = qobject_cast<tn::ui::ListCtrl*>(control);
    if (command == "click") {
        if (button)
            QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(dlg, [dlg, id] { dlg->SendNotify(id, tn::ui::Notify::Clicked); }, Qt::QueuedConnection);
    } else if (command == "check") {
        int state = 0;
        args >> state;
        if (button && button->isChecked() != (state != 0)) QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
    } else if (command == "text") {
        std::string text;
        std::getline(args >> std::ws, text);
        dlg->SetDlgItemText(id, QString::fromStdString(text).replace("\\n", "\n"));
    } else if (command == "rowcheck" && list) {
        int row = 0, state = 0;
        args >> row >> state;
        if (QTreeWidgetItem* item = list->topLevelItem(row)) item->setCheckState(0, state ? Qt::Checked : Qt::Unchecked);
    } else if (command == "select" && list) {
        int row = 0;
        args >> row;
        list->SetItemState(row, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
    } else if (command == "key") {
        std::string name;
        args >> name;
        const int key = name == "escape" ? Qt::Key_Escape : name == "enter" ? Qt::Key_Return : Qt::Key_F1;
        QWidget* target = control;
        if (target == dlg && dlg->focusWidget()) target = dlg->focusWidget();
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Return ? "\r" : ""));
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    } else if (command == "state") {
        Log("state " + std::to_string(id) + " enabled=" + (control->isEnabled() ? "1" : "0") +
            " checked=" + (button && button->isChecked() ? "1" : "0") + " text=" + OneLine(dlg->GetDlgItemText(id)));
    } else if (command == "rows" && list) {
        for (int row = 0; row < list->GetItemCount(); ++row)
            Log("row " + std::to_string(row) + " checked=" +
                (list->topLevelItem(row)->checkState(0) == Qt::Checked ? "1" : "0") + " " +
                OneLine(list->GetItemText(row, 0)) + " | " + OneLine(list->GetItemText(row, 1)));
    } else {
        Log("unknown command: " + line);
    }
    return true;
}

} // namespace tn::mailer
