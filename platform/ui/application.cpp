#include "platform/ui/application.h"

#include <vector>

#include "platform/base/process.h"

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
    // One notion of the program folder, so tests can move it (tn::SetProgramDirForTests).
    std::filesystem::path dir = tn::ProgramDir();
    if (dir.empty()) {
        std::error_code ec;
        dir = std::filesystem::current_path(ec);
    }
    return dir;
}

} // namespace tn::ui
