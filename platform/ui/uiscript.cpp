/*
 * Reads a command file at construction and runs it line by line from a timer, while standing in as
 * the program's message and common-dialog service. The commands answer, file and color fill queues
 * that Show, GetFileName and ChooseColor empty from the front, so an answer has to be queued
 * before the command that opens its box. Tick moves on when RunLine returns true and otherwise
 * tries the same line again. Words RunLine doesn't know go to the derived class's Run, which may
 * hand them to RunDialogCommand.
 */
#include "platform/ui/uiscript.h"

#include "platform/base/fileio.h"
#include "platform/ui/application.h"
#include "platform/ui/dialog.h"
#include "platform/ui/imagefile.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace tn::ui {

namespace {

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

UiScriptBase::UiScriptBase() {
    const char* script = std::getenv("TN_UI_SCRIPT");
    if (!script || !*script) return;
    std::ifstream in(script);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') lines_.push_back(line);
    if (const char* log = std::getenv("TN_UI_SCRIPT_LOG"); log && *log) log_.reset(tn::OpenInPlace(log, "a"));
    // A script that can't be opened still makes the object active, with no lines to run: message
    // boxes then get default answers and file dialogs get Cancel.
    active_ = true;
}

UiScriptBase::~UiScriptBase() {
    if (!active_) return;
    // The service is reset only while it is still this object, so one the program has installed
    // since stays in place.
    if (&Messages() == this) SetMessageService(nullptr);
    if (&CommonDialogs() == this) SetCommonDialogService(nullptr);
}

void UiScriptBase::Install() {
    if (!active_ || native_) return;
    SetMessageService(this);
    SetCommonDialogService(this);
}

void UiScriptBase::Start() {
    if (!active_) return;
    Install();
    // A second Start installs the services again but keeps the running timer and the place in the
    // script.
    if (timer_) return;
    timer_ = std::make_unique<QTimer>();
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { Tick(); });
    timer_->start(20);
}

std::string UiScriptBase::OneLine(QString text) {
    return text.replace('\n', "\\n").toStdString();
}

void UiScriptBase::Log(const std::string& line) {
    if (log_) {
        std::fprintf(log_.get(), "%s\n", line.c_str());
        std::fflush(log_.get());
    } else
        std::cout << line << std::endl;
}

int UiScriptBase::Show(const MessageRequest& request) {
    if (native_) {
        // The user's own box, and its text in the log for the test that reads the screen.
        Log("message " + OneLine(request.text));
        // Without this scope Messages() would give back this same object, and Show would call
        // itself without end.
        ScopedMessageService automatic(nullptr);
        return Messages().Show(request);
    }
    int answer = DefaultAnswer(request.type);
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    Log("message " + OneLine(request.text));
    return answer;
}

bool UiScriptBase::ChooseColor(QWidget*, uint32_t& color) {
    if (colors_.empty()) return false;
    color = colors_.front();
    colors_.pop_front();
    return true;
}

QString UiScriptBase::GetFileName(const FileDialogRequest&) {
    if (files_.empty()) return {};
    QString f = files_.front();
    files_.pop_front();
    return f;
}

void UiScriptBase::Tick() {
    // The sleep line has already finished when this holds back the next one, so waitingSince_ is 0
    // and a sleep longer than 30 s doesn't count as a timeout.
    if (sleepUntil_ && NowMs() < sleepUntil_) return;
    sleepUntil_ = 0;
    if (next_ >= lines_.size()) {
        timer_->stop();
        return;
    }
    if (!waitingSince_) waitingSince_ = NowMs();
    if (!RunLine(lines_[next_])) {
        // A test that makes the file decides how long that wait may last.
        if (NowMs() - waitingSince_ > 30000 && lines_[next_].rfind("waitfile ", 0) != 0) {
            Log("timeout " + lines_[next_]);
            // _Exit runs no destructors and needn't flush streams, so the timeout line reaches the
            // log because Log flushes it.
            std::_Exit(3);
        }
        return;
    }
    waitingSince_ = 0;
    ++next_;
}

bool UiScriptBase::RunLine(const std::string& line) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    std::string rest;
    std::getline(in >> std::ws, rest);
    if (command == "answer") {
        answers_.push_back(std::atoi(rest.c_str()));
        return true;
    }
    if (command == "color") {
        // Base 0 lets the prefix choose the number system: 0xFF is 255, 255 is the same, and 010
        // is 8.
        colors_.push_back(uint32_t(std::strtoul(rest.c_str(), nullptr, 0)));
        return true;
    }
    if (command == "file") {
        files_.push_back(QString::fromStdString(rest));
        return true;
    }
    if (command == "sleep") {
        sleepUntil_ = NowMs() + std::atoll(rest.c_str());
        return true;
    }
    if (command == "echo") {
        Log(rest);
        return true;
    }
    if (command == "waitfile") {
        std::error_code ec;
        // With the error code a failed check gives false instead of throwing, so the line is tried
        // again on the next tick.
        return std::filesystem::exists(rest, ec);
    }
    if (command == "native") {
        // A program that a script made a run without a user has one again.
        native_ = true;
        if (Application* app = Application::Instance()) app->SetInteractive(true);
        SetMessageService(this); // shown as to a user, and logged
        // Left in place, this object would answer a file dialog with Cancel whenever files_ is
        // empty.
        if (&CommonDialogs() == this) SetCommonDialogService(nullptr);
        return true;
    }
    return Run(command, rest);
}

bool UiScriptBase::RunDialogCommand(Dialog* dlg, const std::string& command, const std::string& rest, bool& known) {
    static const char* const kCommands[] = {"wait", "title", "close", "grab", "waitenabled", "click", "check", "text", "choose", "key"};
    known = std::find(std::begin(kCommands), std::end(kCommands), command) != std::end(kCommands);
    // An unknown command also returns true, so the caller has to look at known before it trusts
    // the result.
    if (!known) return true;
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
        SaveImageFile(dlg->grab(), rest, "PNG");
        return true;
    }
    std::istringstream args(rest);
    int id = 0;
    args >> id;
    // Id 0 means the dialog itself, and a missing or non-numeric id reads as 0 too.
    QWidget* control = id ? dlg->GetDlgItem(id) : dlg;
    if (command == "waitenabled") return control && control->isEnabled();
    if (!control) {
        Log("no control " + std::to_string(id) + " for: " + command + " " + rest);
        return true;
    }
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (command == "click") {
        // A click may open a modal dialog that returns only once it is closed. Queued, it lets
        // RunLine return first and next_ move on to the lines that deal with that dialog.
        if (button)
            QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(dlg, [dlg, id] { dlg->SendNotify(id, Notify::Clicked); }, Qt::QueuedConnection);
    } else if (command == "check") {
        int state = 0;
        args >> state;
        // Clicking only when the state differs makes the command repeatable, and the box's click
        // handlers run as they would for a user.
        if (button && button->isChecked() != (state != 0)) QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
    } else if (command == "choose") {
        std::string text;
        std::getline(args >> std::ws, text);
        auto* combo = qobject_cast<QComboBox*>(control);
        const int index = combo ? combo->findText(QString::fromStdString(text)) : -1;
        if (index < 0) {
            Log("no entry " + text + " in " + std::to_string(id));
            return true;
        }
        // Both steps share one queued call, so the dialog's SelChange handler finds the new index
        // already set.
        QMetaObject::invokeMethod(dlg, [dlg, combo, id, index] {
            combo->setCurrentIndex(index);
            dlg->SendNotify(id, Notify::SelChange);
        }, Qt::QueuedConnection);
    } else if (command == "text") {
        std::string text;
        std::getline(args >> std::ws, text);
        dlg->SetDlgItemText(id, QString::fromStdString(text).replace("\\n", "\n"));
    } else {
        std::string name;
        args >> name;
        // Names other than escape and enter all give F1.
        const int key = name == "escape" ? Qt::Key_Escape : name == "enter" ? Qt::Key_Return : Qt::Key_F1;
        QWidget* target = control;
        if (target == dlg && dlg->focusWidget()) target = dlg->focusWidget();
        // The event queue takes ownership of posted events and deletes them, so they have to be
        // created with new.
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Return ? "\r" : ""));
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    }
    return true;
}

} // namespace tn::ui
