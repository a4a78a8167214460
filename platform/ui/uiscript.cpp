#include "platform/ui/uiscript.h"

#include <QTimer>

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

} // namespace

UiScriptBase::UiScriptBase() {
    const char* script = std::getenv("TN_UI_SCRIPT");
    if (!script || !*script) return;
    std::ifstream in(script);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') lines_.push_back(line);
    if (const char* log = std::getenv("TN_UI_SCRIPT_LOG"); log && *log)
        log_ = std::make_unique<std::ofstream>(log, std::ios::app);
    active_ = true;
}

UiScriptBase::~UiScriptBase() {
    if (!active_) return;
    if (&Messages() == this) SetMessageService(nullptr);
    if (&CommonDialogs() == this) SetCommonDialogService(nullptr);
}

void UiScriptBase::Install() {
    if (!active_) return;
    SetMessageService(this);
    SetCommonDialogService(this);
}

void UiScriptBase::Start() {
    if (!active_) return;
    Install();
    if (timer_) return;
    timer_ = std::make_unique<QTimer>();
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { Tick(); });
    timer_->start(20);
}

std::string UiScriptBase::OneLine(QString text) {
    return text.replace('\n', "\\n").toStdString();
}

void UiScriptBase::Log(const std::string& line) {
    if (log_)
        *log_ << line << std::endl;
    else
        std::cout << line << std::endl;
}

int UiScriptBase::Show(const MessageRequest& request) {
    int answer = DefaultAnswer(request.type);
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    Log("message " + OneLine(request.text));
    return answer;
}

QString UiScriptBase::GetFileName(const FileDialogRequest&) {
    if (files_.empty()) return {};
    QString f = files_.front();
    files_.pop_front();
    return f;
}

void UiScriptBase::Tick() {
    if (sleepUntil_ && NowMs() < sleepUntil_) return;
    sleepUntil_ = 0;
    if (next_ >= lines_.size()) {
        timer_->stop();
        return;
    }
    if (!waitingSince_) waitingSince_ = NowMs();
    if (!RunLine(lines_[next_])) {
        if (NowMs() - waitingSince_ > 30000) {
            Log("timeout " + lines_[next_]);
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
    return Run(command, rest);
}

} // namespace tn::ui
