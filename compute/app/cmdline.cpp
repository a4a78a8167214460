#include "compute/app/cmdline.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>

namespace tn::compute {
namespace {

bool SameCaseBlind(const std::string& a, const char* b) {
    std::size_t n = 0;
    for (; b[n]; ++n)
        if (n >= a.size() || std::tolower(static_cast<unsigned char>(a[n])) != b[n]) return false;
    return n == a.size();
}

} // namespace

int WToI(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t v = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        v = v * 10 + (text[i] - '0');
        if (v > int64_t(INT_MAX) + 1) v = int64_t(INT_MAX) + 1;
    }
    if (negative) v = -v;
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

void CCommandLineInfoEx::ParseParam(const std::string& param, bool isFlag, bool /*isLast*/) {
    if (isFlag) {
        pending = 0;
        if (SameCaseBlind(param, "file")) pending = 1;
        else if (SameCaseBlind(param, "handle")) pending = 2;
        else if (SameCaseBlind(param, "restart")) restart = 1;
        else if (SameCaseBlind(param, "save_restart")) saveRestart = 1;
        else if (SameCaseBlind(param, "save_tqf")) saveHistory = 1;
        else if (SameCaseBlind(param, "save_tqr")) saveProgress = 1;
        else if (SameCaseBlind(param, "save_mid")) saveRestartFile = 1;
        else if (SameCaseBlind(param, "core")) pending = 8;
        else if (SameCaseBlind(param, "ignore_update")) ignoreUpdate = 1;
        else if (SameCaseBlind(param, "autostart")) autostart = 1;
        return;
    }
    switch (pending) {
    case 1: fileName = param; break;
    case 2: launcher = param; break;
    case 8: coreCount = WToI(param), coreGiven = 1; break;
    default:
        if (fileName.empty()) fileName = param;
    }
    pending = 0;
}

CCommandLineInfoEx ParseSolverCommandLine(const std::vector<std::string>& args) {
    CCommandLineInfoEx info;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool isLast = i + 1 == args.size();
        if (!a.empty() && a[0] == '-') {
            info.ParseParam(a.substr(1), true, isLast);
        } else {
            std::string word = a;
            std::replace(word.begin(), word.end(), '\\', '/');
            info.ParseParam(word, false, isLast);
        }
    }
    return info;
}

} // namespace tn::compute
