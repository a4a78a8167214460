#include "mailer/app/uiscript.h"

#include "platform/ui/dialog.h"
#include "platform/ui/listctrl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace tn::mailer {

namespace {

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

tn::ui::Dialog* Top() {
    return qobject_cast<tn::ui::Dialog*>(QApplication::activeModalWidget());
}

std::string OneLine(QString text) {
    return text.replace('\n', "\\n").toStdString();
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
    tn::ui::SetMessageService(this);
}

UiScript::~UiScript() {
    if (active_) tn::ui::SetMessageService(nullptr);
}

void UiScript::Start() {
    if (!active_) return;
    // The application may have installed a service of its own meanwhile.
    tn::ui::SetMessageService(this);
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

int UiScript::Show(const tn::ui::MessageRequest& request) {
    int answer = tn::ui::DefaultAnswer(request.type);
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
    tn::ui::Dialog* dlg = Top();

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
