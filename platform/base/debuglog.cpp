#include "platform/base/debuglog.h"

#include "platform/base/numfmt.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace tn {

namespace {

std::mutex gMutex;
// Text collected per live capture; several may live at once (nested test scopes).
std::map<const DebugCapture*, std::string>& Captures() {
    static std::map<const DebugCapture*, std::string> captures;
    return captures;
}

} // namespace

void DebugOut(std::string_view text) {
    std::lock_guard lock(gMutex);
    for (auto& [capture, collected] : Captures())
        collected.append(text);
    const char* env = std::getenv("TARNOVALIS_DEBUG");
    if (env && *env) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }
}

void DebugOutF(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    const std::string s = VFormatC(fmt, args);
    va_end(args);
    DebugOut(s);
}

DebugCapture::DebugCapture() {
    std::lock_guard lock(gMutex);
    Captures()[this];
}

DebugCapture::~DebugCapture() {
    std::lock_guard lock(gMutex);
    Captures().erase(this);
}

std::string DebugCapture::text() const {
    std::lock_guard lock(gMutex);
    const auto it = Captures().find(this);
    return it == Captures().end() ? std::string() : it->second;
}

void DebugCapture::clear() {
    std::lock_guard lock(gMutex);
    Captures()[this].clear();
}

} // namespace tn
