#include "platform/ui/application.h"

#include <vector>

namespace tn::ui {

namespace {
Application* g_app = nullptr;
}

Application::Application(int& argc, char** argv, const char* programName,
                         std::span<const CommandLineSwitch> programSwitches)
    : qt_(QCoreApplication::instance() ? nullptr : std::make_unique<QApplication>(argc, argv)) {
    QCoreApplication::setApplicationName(QString::fromUtf8(programName));
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    commandLine_ = ParseCommandLine(args, programSwitches);
    g_app = this;
}

Application::~Application() {
    if (!interactive_) SetMessageService(nullptr);
    if (g_app == this) g_app = nullptr;
}

Application* Application::Instance() {
    return g_app;
}

void Application::SetInteractive(bool interactive) {
    interactive_ = interactive;
    SetMessageService(interactive ? nullptr : &logService_);
}

int Application::Run() {
    if (!InitInstance()) return ExitInstance(1);
    return ExitInstance(QApplication::exec());
}

std::filesystem::path ProgramFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec);
    return exe.parent_path();
}

} // namespace tn::ui
