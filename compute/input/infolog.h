// The run log (".inf" in the result folder) and the echo the readers write into it.
//
// Each reader makes its own InfoLog, writes its lines and lets it go; the log is opened for
// appending, so lines arrive in the order the readers run. Text is UTF-8 ("℃" is U+2103) and
// numbers are formatted in the C locale whatever the process locale. A line is never cut.
//
// | mode | writes                       |
// |------|------------------------------|
// | 0    | always                       |
// | 1    | unless the run is restarting |
// | else | never                        |
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string_view>

namespace tn::compute {

struct ProjectPaths;

class InfoLog {
public:
    // Opens the run log of `paths` with `openMode` ("at"); with null paths or a failed open
    // the log has no stream and every line is dropped.
    InfoLog(const ProjectPaths* paths, int mode, bool restarting, const char* openMode = "at");
    ~InfoLog() { Close(); }
    InfoLog(const InfoLog&) = delete;
    InfoLog& operator=(const InfoLog&) = delete;

    void Close();
    bool Writes() const { return file_ != nullptr && (mode_ == 0 || (mode_ == 1 && !restarting_)); }
    void Write(std::string_view text);

    int mode() const { return mode_; }
    bool restarting() const { return restarting_; }

private:
    int mode_;
    bool restarting_;
    std::FILE* file_ = nullptr;
};

void LogPrintf(InfoLog* log, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The twin of LogPrintf for lines that print names; names are UTF-8 already, so both write
// the same bytes.
void LogPrintfW(InfoLog* log, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The three banner lines that open part `part` of the run log, then an empty line:
// "[n]" + 50 "=", "[n]" + the title centred in "=", "[n]" + 50 "=".
void LogPartBanner(InfoLog* log, int part, std::string_view title);

}  // namespace tn::compute
