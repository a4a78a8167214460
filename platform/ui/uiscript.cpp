#include "platform/ui/uiscript.h"

#include "platform/ui/dialog.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/mdiframe.h"
#include "platform/ui/ownermsg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMimeData>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace tn::ui {

namespace {

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Dialog* Top() {
    return qobject_cast<Dialog*>(QApplication::activeModalWidget());
}

std::string OneLine(QString text) {
    return text.replace('\n', "\\n").toStdString();
}

// The main window while no modal window is open.
QWidget* MainTarget() {
    if (QApplication::activeModalWidget()) return nullptr;
    QWidget* main = MainWindow();
    if (!main) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<CMDIFrameWnd*>(w) && w->isVisible()) main = w;
    }
    return main && main->isVisible() ? main : nullptr;
}

// A numbered control of the main window: the visible one first.
QWidget* MainControl(QWidget* main, int id) {
    const QString name = QString::number(id);
    QWidget* hidden = nullptr;
    for (QWidget* w : main->findChildren<QWidget*>(name)) {
        if (w->isVisible()) return w;
        if (!hidden) hidden = w;
    }
    return hidden;
}

QString ControlText(QWidget* control) {
    if (auto* b = qobject_cast<QAbstractButton*>(control)) return b->text();
    const QVariant text = control->property("text");
    return text.isValid() ? text.toString() : control->windowTitle();
}

} // namespace

UiScript::UiScript() {
    const char* script = std::getenv("TN_UI_SCRIPT");
    if (!script || !*script) return;
    std::ifstream in(script);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') lines_.push_back(line);
    if (const char* log = std::getenv("TN_UI_SCRIPT_LOG"); log && *log)
        log_ = std::make_unique<std::ofstream>(log, std::ios::app);
    active_ = true;
    SetMessageService(this);
}

UiScript::~UiScript() {
    if (active_) SetMessageService(nullptr);
}

void UiScript::Start() {
    if (!active_) return;
    // The application may have installed a service of its own meanwhile.
    SetMessageService(this);
    timer_ = std::make_unique<QTimer>();
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { Tick(); });
    timer_->start(20);
}

void UiScript::Log(const std::string& line) {
    if (log_) {
        *log_ << line << std::endl;
    } else {
        std::cout << line << std::endl;
    }
}

int UiScript::Show(const MessageRequest& request) {
    int answer = DefaultAnswer(request.type);
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    Log("message " + OneLine(request.text));
    return answer;
}

void UiScript::Tick() {
    if (sleepUntil_ && NowMs() < sleepUntil_) return;
    sleepUntil_ = 0;
    while (next_ < lines_.size()) {
        if (!waitingSince_) waitingSince_ = NowMs();
        if (!Run(lines_[next_])) {
            if (NowMs() - waitingSince_ > 30000) {
                Log("timeout " + lines_[next_]);
                std::_Exit(3);
            }
            return;
        }
        waitingSince_ = 0;
        ++next_;
        if (sleepUntil_) return;
        // One action a tick: what it starts (a modal dialog) runs before the next command.
        return;
    }
    timer_->stop();
}

bool UiScript::Run(const std::string& line) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    std::string rest;
    std::getline(in >> std::ws, rest);
    std::istringstream args(rest);
    int id = 0;
    Dialog* dlg = Top();

    if (command == "answer") {
        int n = 0;
        args >> n;
        answers_.push_back(n);
        return true;
    }
    if (command == "sleep") {
        long long ms = 0;
        args >> ms;
        sleepUntil_ = NowMs() + ms;
        return true;
    }
    if (command == "wait") return dlg && dlg->windowTitle().toStdString() == rest;
    if (!dlg) return RunOnMain(command, rest, line);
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
    auto* list = qobject_cast<ListCtrl*>(control);
    if (command == "click") {
        if (button)
            QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(dlg, [dlg, id] { dlg->SendNotify(id, Notify::Clicked); }, Qt::QueuedConnection);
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
        list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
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
    } else if (command == "cells" && list) {
        LogCells(list);
    } else if (command == "geometry") {
        LogGeometry(id, control, dlg);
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

void UiScript::LogCells(ListCtrl* list) {
    for (int row = 0; row < list->GetItemCount(); ++row) {
        std::string line = "cells " + std::to_string(row) + " checked=" +
                           (list->topLevelItem(row)->checkState(0) == Qt::Checked ? "1" : "0");
        for (int c = 0; c < list->GetColumnCount(); ++c)
            line += (c ? " | " : " ") + OneLine(list->GetItemText(row, c));
        Log(line);
    }
}

void UiScript::LogGeometry(int id, QWidget* control, QWidget* window) {
    const QPoint at = control->mapTo(window, QPoint(0, 0));
    Log("geometry " + std::to_string(id) + " " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " " +
        std::to_string(control->width()) + " " + std::to_string(control->height()));
}

bool UiScript::RunOnMain(const std::string& command, const std::string& rest, const std::string& line) {
    QWidget* main = MainTarget();
    if (!main) return false; // not up yet, or a modal window that is not a dialog
    // The window a user drives is the active one (its workspace then has a current window).
    if (!main->isActiveWindow()) main->activateWindow();
    std::istringstream args(rest);
    if (command == "title") {
        Log("title " + main->windowTitle().toStdString());
        return true;
    }
    if (command == "grab") {
        main->grab().save(QString::fromStdString(rest), "PNG");
        return true;
    }
    if (command == "end") {
        QMetaObject::invokeMethod(main, "close", Qt::QueuedConnection);
        return true;
    }
    if (command == "resize") {
        int w = 0, h = 0;
        args >> w >> h;
        main->resize(w, h);
        return true;
    }
    if (command == "drop") {
        QList<QUrl> urls;
        for (std::string path; args >> path;)
            urls << QUrl::fromLocalFile(QString::fromStdString(path));
        auto* mime = new QMimeData;
        mime->setUrls(urls);
        QMetaObject::invokeMethod(
            main,
            [main, mime] {
                // As a file manager's drag: the drop goes to the widget that took the drag's entry.
                const QPoint at = main->rect().center();
                QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(main, &enter);
                QDropEvent drop(QPointF(at), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(main, &drop);
                delete mime;
            },
            Qt::QueuedConnection);
        return true;
    }
    int id = 0;
    args >> id;
    if (command == "command") {
        auto* frame = qobject_cast<CMDIFrameWnd*>(main);
        if (!frame) {
            Log("no command route for: " + line);
            return true;
        }
        // Queued: the command may open a modal window, which the next commands then drive.
        QMetaObject::invokeMethod(
            frame,
            [this, frame, id] {
                if (!frame->SendCommand(id)) Log("command " + std::to_string(id) + " refused");
            },
            Qt::QueuedConnection);
        return true;
    }
    QWidget* control = MainControl(main, id);
    if (command == "waitenabled") return control && control->isEnabled();
    if (command == "visible") {
        Log("visible " + std::to_string(id) + " " + (control && control->isVisible() ? "1" : "0"));
        return true;
    }
    if (!control) {
        Log("no control " + std::to_string(id) + " for: " + line);
        return true;
    }
    auto* button = qobject_cast<QAbstractButton*>(control);
    auto* list = qobject_cast<ListCtrl*>(control);
    if (command == "click" && button) {
        QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
    } else if (command == "state") {
        Log("state " + std::to_string(id) + " enabled=" + (control->isEnabled() ? "1" : "0") +
            " checked=" + (button && button->isChecked() ? "1" : "0") + " text=" + OneLine(ControlText(control)));
    } else if (command == "tab") {
        int index = 0;
        args >> index;
        if (auto* tabs = qobject_cast<QTabWidget*>(control))
            tabs->setCurrentIndex(index);
        else if (auto* bar = qobject_cast<QTabBar*>(control))
            bar->setCurrentIndex(index);
    } else if (command == "cells" && list) {
        LogCells(list);
    } else if (command == "cellrect" && list) {
        int row = 0, column = 0;
        args >> row >> column;
        QTreeWidgetItem* item = list->topLevelItem(row);
        const QRect r = item ? list->visualItemRect(item) : QRect();
        const int x = list->header()->sectionViewportPosition(column);
        const QPoint at = list->viewport()->mapTo(main, QPoint(x, r.top()));
        Log("cellrect " + std::to_string(id) + " " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " " +
            std::to_string(list->header()->sectionSize(column)) + " " + std::to_string(r.height()));
    } else if (auto* plain = qobject_cast<QListWidget*>(control); plain && command == "items") {
        for (int row = 0; row < plain->count(); ++row)
            Log("item " + std::to_string(row) + " " + OneLine(plain->item(row)->text()));
    } else if (plain && command == "clickitem") {
        int row = 0;
        args >> row;
        if (QListWidgetItem* item = plain->item(row))
            QMetaObject::invokeMethod(plain, [plain, item] { emit plain->itemClicked(item); }, Qt::QueuedConnection);
    } else if (command == "select" && list) {
        int row = 0;
        args >> row;
        list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    } else if (command == "rowcheck" && list) {
        int row = 0, state = 0;
        args >> row >> state;
        if (QTreeWidgetItem* item = list->topLevelItem(row)) item->setCheckState(0, state ? Qt::Checked : Qt::Unchecked);
    } else if (command == "geometry") {
        LogGeometry(id, control, main);
    } else {
        Log("unknown command: " + line);
    }
    return true;
}

} // namespace tn::ui
