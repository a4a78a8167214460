// A window that receives messages posted from another thread (the folder watcher's 1147).
#pragma once

#include <cstdint>

namespace tn::view {

class IMessageTarget {
public:
    virtual ~IMessageTarget() = default;
    // Whether the window still exists.
    virtual bool IsWindow() const = 0;
    // Queues the message for the window's thread and returns at once; thread-safe.
    virtual void PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
};

} // namespace tn::view
