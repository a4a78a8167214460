// Launcher frames from a hostile or broken peer: whatever bytes arrive, the channel serves
// whole frames, answers them, or declares the peer gone; it never reads past a frame.
#include "platform/base/launcher.h"

#include <cstddef>
#include <cstdint>
#include <sys/socket.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return 0;
    if (size > 60000) size = 60000; // stays within the socket buffer
    if (size && ::send(fds[1], data, size, MSG_NOSIGNAL) < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return 0;
    }
    ::shutdown(fds[1], SHUT_WR);
    tn::LauncherChannel channel(fds[0]);
    channel.SetReplyTimeout(std::chrono::milliseconds(10));
    channel.SetHandler([](const tn::LauncherFrame& f) -> int64_t {
        // Wrapping: a peer's wParam may be anything, up to the largest value.
        return static_cast<int64_t>(static_cast<uint64_t>(f.data.size()) + static_cast<uint64_t>(f.wParam));
    });
    channel.ServePending();
    ::close(fds[1]);
    return 0;
}
