// Debug output sink (the debugger output of the original platform).
//
// Goes to stderr when the environment variable TARNOVALIS_DEBUG is set, else nowhere.
// While a DebugCapture lives, every line from any thread is also collected for tests.
#pragma once

#include <string>
#include <string_view>

namespace tn {

void DebugOut(std::string_view text);
void DebugOutF(const char* fmt, ...) __attribute__((format(printf, 1, 2)));  // C locale

class DebugCapture {
public:
    DebugCapture();
    ~DebugCapture();
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;
    std::string text() const;
    void clear();
};

}  // namespace tn
