/*
 * Formats printf-style lines and hands them to the run log's stream when the mode allows it.
 * LogPrintf and LogPrintfW check the log before formatting, so a null or silent log costs no
 * formatting, then pass one finished string to InfoLog::Write. LogPartBanner builds on LogPrintfW.
 */
#include "compute/input/infolog.h"

#include "compute/output/projectfile.h"
#include "platform/base/numfmt.h"

#include <string>

namespace tn::compute {

InfoLog::InfoLog(const ProjectPaths* paths, int mode, bool restarting, const char* openMode)
    : mode_(mode), restarting_(restarting) {
    // Nothing is opened when nothing would be written: a restart leaves the log untouched.
    if (paths != nullptr && (mode_ == 0 || (mode_ == 1 && !restarting_)))
        file_ = OpenProjectFile(*paths, kFileRunLog, openMode, -1);
}

void InfoLog::Close() {
    if (file_ != nullptr) std::fclose(file_);
    // Clearing the pointer lets the destructor run after an explicit Close without closing twice.
    file_ = nullptr;
}

void InfoLog::Write(std::string_view text) {
    if (Writes()) std::fwrite(text.data(), 1, text.size(), file_);
}

void LogPrintf(InfoLog* log, const char* format, ...) {
    if (log == nullptr || !log->Writes()) return;
    std::va_list args;
    va_start(args, format);
    const std::string s = tn::VFormatC(format, args);
    va_end(args);
    log->Write(s);
}

void LogPrintfW(InfoLog* log, const char* format, ...) {
    if (log == nullptr || !log->Writes()) return;
    std::va_list args;
    va_start(args, format);
    const std::string s = tn::VFormatC(format, args);
    va_end(args);
    log->Write(s);
}

void LogPartBanner(InfoLog* log, int part, std::string_view title) {
    const std::string rule(50, '=');
    // The 2 counts the spaces around the title. With 11 characters, k = 37 / 2 = 18; the line then
    // has 31 characters and 19 more signs fill it to 50.
    const int k = (50 - static_cast<int>(title.size()) - 2) / 2;
    std::string line(k > 0 ? static_cast<std::size_t>(k) : 0u, '=');
    line += ' ';
    line += title;
    line += ' ';
    if (line.size() < 50) line.append(50 - line.size(), '=');
    LogPrintfW(log, "[%d]%s\n", part, rule.c_str());
    LogPrintfW(log, "[%d]%s\n", part, line.c_str());
    LogPrintfW(log, "[%d]%s\n", part, rule.c_str());
    LogPrintfW(log, "\n");
}

}  // namespace tn::compute
