// tnview's command line: what the program is asked to do, read before any window exists, so
// that help, refused switches and a project that cannot be opened are answered on the terminal.
//
//   | word                         | meaning                                                  |
//   | <project>                    | the result project (.rltx, .rlt) to open; the first word  |
//   |                              | that is no switch (a word starting with '/' is a path)    |
//   | -h, -help, --help            | the usage on stdout, exit status 0                        |
//   | -statebatch <a.sta> ...      | the saved states into movies, without a window            |
//   | -slides [out.pptx]           | with -statebatch: the movies onto slides                  |
//   | -report <file.arf>           | the overview report of a saved auto report file           |
//   | -ignore_update, -autostart   | the suite's common switches                               |
//   | -platform, -display, -style… | Qt's own switches (with their values)                     |
// Switches are matched case-blind; any other switch is refused (usage, exit status 2).
#pragma once

#include <string>
#include <vector>

namespace tn::view {

struct TnviewCommandLine {
    enum class Mode { Window, Help, StateBatch, Report, Refused };
    Mode mode = Mode::Window;
    std::string project;
    std::vector<std::string> states; // -statebatch
    bool slides = false;
    std::string slidesPath;
    std::string report;  // -report
    std::string refused; // the switch that was refused, or what was missing
};

TnviewCommandLine ParseTnviewCommandLine(int argc, char** argv);

// The usage text, every switch with a line of its own.
const char* TnviewUsage();

// Why `path` cannot be opened for reading ("No such file or directory", "it is a folder"),
// empty when it can.
std::string CannotOpenReason(const std::string& path);

} // namespace tn::view
