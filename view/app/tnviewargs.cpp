#include "view/app/tnviewargs.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <strings.h>
#include <unistd.h>

namespace tn::view {

namespace {

// Qt's own switches, which QApplication takes from the same command line.
constexpr const char* kQtWithValue[] = {"-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-display",
                                        "-style", "-stylesheet", "-geometry", "-qwindowgeometry", "-qwindowtitle",
                                        "-qwindowicon", "-session", "-title"};
constexpr const char* kQtPlain[] = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync", "-qmljsdebugger"};

bool Is(const char* word, const char* name) {
    return strcasecmp(word, name) == 0;
}

template <std::size_t N>
bool OneOf(const char* word, const char* const (&names)[N]) {
    for (const char* n : names)
        if (Is(word, n)) return true;
    return false;
}

} // namespace

TnviewCommandLine ParseTnviewCommandLine(int argc, char** argv) {
    TnviewCommandLine c;
    bool inStates = false, stateBatch = false, report = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const bool isSwitch = a[0] == '-' && a[1] != '\0';
        if (!isSwitch) {
            if (inStates)
                c.states.emplace_back(a);
            else if (c.project.empty())
                c.project = a;
            continue;
        }
        inStates = false;
        if (Is(a, "-h") || Is(a, "-help") || Is(a, "--help") || Is(a, "-?")) {
            c.mode = TnviewCommandLine::Mode::Help;
            return c;
        }
        if (Is(a, "-statebatch")) {
            stateBatch = inStates = true;
        } else if (Is(a, "-slides")) {
            c.slides = true;
            if (i + 1 < argc && std::filesystem::path(argv[i + 1]).extension() == ".pptx") c.slidesPath = argv[++i];
        } else if (Is(a, "-report")) {
            report = true;
            if (i + 1 >= argc) {
                c.mode = TnviewCommandLine::Mode::Refused;
                c.refused = "-report needs an auto report file (.arf)";
                return c;
            }
            c.report = argv[++i];
        } else if (Is(a, "-ignore_update") || Is(a, "-autostart") || OneOf(a, kQtPlain)) {
        } else if (OneOf(a, kQtWithValue)) {
            if (i + 1 < argc) ++i;
        } else {
            c.mode = TnviewCommandLine::Mode::Refused;
            c.refused = std::string("unknown switch ") + a;
            return c;
        }
    }
    if (stateBatch && report) {
        c.mode = TnviewCommandLine::Mode::Refused;
        c.refused = "-statebatch and -report cannot be run together";
    } else if (stateBatch) {
        c.mode = TnviewCommandLine::Mode::StateBatch;
        if (c.project.empty() || c.states.empty()) {
            c.mode = TnviewCommandLine::Mode::Refused;
            c.refused = "-statebatch needs a result project and at least one state file (.sta)";
        }
    } else if (report) {
        c.mode = TnviewCommandLine::Mode::Report;
        if (c.project.empty()) {
            c.mode = TnviewCommandLine::Mode::Refused;
            c.refused = "-report needs a result project";
        }
    } else if (c.slides) {
        c.mode = TnviewCommandLine::Mode::Refused;
        c.refused = "-slides belongs to -statebatch";
    }
    return c;
}

const char* TnviewUsage() {
    return "usage: tnview [<project.rltx>] [-ignore_update]\n"
           "       tnview <project.rltx> -statebatch <a.sta> [<b.sta> ...] [-slides [out.pptx]]\n"
           "       tnview <project.rltx> -report <file.arf>\n"
           "       tnview -h | --help\n"
           "  <project.rltx>  the result project (.rltx or .rlt) to open in a result window\n"
           "  -statebatch     runs the saved states into movies beside them, without a window;\n"
           "                  prints \"movie: <path>\" or \"failed: <state>\" per state, exit status 1\n"
           "                  when a state made no movie\n"
           "  -slides         with -statebatch: the movies onto slides (StateBatchwork.pptx beside\n"
           "                  the first state, or the .pptx named)\n"
           "  -report         makes the overview report of a saved auto report file without a window;\n"
           "                  prints \"slides: <path>\", exit status 1 when a page was not made\n"
           "  -ignore_update  no check for updates at start\n"
           "  -h, --help      this text\n";
}

std::string CannotOpenReason(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return "it is a folder";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    return {};
}

} // namespace tn::view
