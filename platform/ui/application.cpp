#include "platform/ui/application.h"

#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "platform/base/process.h"
#include "platform/ui/tabkeys.h"

namespace tn::ui {

namespace {
Application* g_app = nullptr;
int g_signalWrite = -1;

void OnTerminationSignal(int) {
    // Only a write to the pipe: the event loop does the rest.
    const char byte = 1;
    if (g_signalWrite >= 0) (void)!::write(g_signalWrite, &byte, 1);
}
} // namespace

Application::Application(int& argc, char** argv, const char* programName,
                         std::span<const CommandLineSwitch> programSwitches)
    : qt_(QCoreApplication::instance() ? nullptr : std::make_unique<QApplication>(argc, argv)) {
    QCoreApplication::setApplicationName(QString::fromUtf8(programName));
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    commandLine_ = ParseCommandLine(args, programSwitches);
    g_app = this;
    InstallTabStripKeys();
}

Application::~Application() {
    if (!interactive_) SetMessageService(nullptr);
    if (g_app == this) g_app = nullptr;
    if (signalPipe_[0] >= 0) {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        g_signalWrite = -1;
        ::close(signalPipe_[0]);
        ::close(signalPipe_[1]);
    }
}

void Application::EndOnTerminationSignals() {
    if (signalPipe_[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe_) != 0) return;
    g_signalWrite = signalPipe_[1];
    auto* notifier = new QSocketNotifier(signalPipe_[0], QSocketNotifier::Read, &Qt());
    QObject::connect(notifier, &QSocketNotifier::activated, &Qt(), [this] {
        char byte;
        (void)!::read(signalPipe_[0], &byte, 1);
        // A program that stops its work first ends by itself, from its event loop.
        if (OnTerminationRequest()) return;
        terminationRequested_ = true;
        // The windows close as if the user closed them (layouts are saved), then the loop ends.
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

Application* Application::Instance() {
    return g_app;
}

void Application::SetInteractive(bool interactive) {
    interactive_ = interactive;
    SetMessageService(interactive ? nullptr : &logService_);
}

void Application::LogMessagesToConsole() {
    logService_.SetSink([](const QString& line) {
        std::fputs(line.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
    });
}

int Application::Run() {
    if (!InitInstance()) return ExitInstance(1);
    // A signal taken while start-up ran event loops of its own (progress, boxes) found no
    // main loop to end; the loop would now run for good. End as it would have.
    if (terminationRequested_) {
        QApplication::closeAllWindows();
        return ExitInstance(0);
    }
    return ExitInstance(QApplication::exec());
}

std::filesystem::path ProgramFolder() {
    // One notion of the program folder, so tests can move it (tn::SetProgramDirForTests).
    std::filesystem::path dir = tn::ProgramDir();
    if (dir.empty()) {
        std::error_code ec;
        dir = std::filesystem::current_path(ec);
    }
    return dir;
}

} // namespace tn::ui
