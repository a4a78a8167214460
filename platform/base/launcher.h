// Launcher channel: window messages between a launching program (the batch runner) and the
// solver, over one Unix-domain stream socket.
//
// The launcher listens on a socket whose path it hands to the solver on the command line
// ("-handle <path>"); the solver connects once, and that one connection stands for both
// windows: reports go out on it and commands come back on it. Both ends check the peer with
// SO_PEERCRED and accept only their own user.
//
// Frame, little-endian, in both directions:
//
//   offset size field
//   0      4    length of the frame after this field: 20 + n
//   4      4    kind: 1 copy-data (WM_COPYDATA), 2 numbered message, 3 reply
//   8      8    wParam, signed: copy-data: the sender's window (connection id, 0 for none);
//               message: its wParam; reply: the handler's result
//   16     8    dwData: copy-data: dwData (1075 for the launcher records); message: the
//               message number (1075 for commands); reply: 0
//   24     n    copy-data only: the record bytes exactly as the protocol lays them out
//               (24 bytes, or 104 for a progress record); n <= 4096
//
// A send works as SendMessage does: it writes its frame and waits for the reply; requests
// that arrive meanwhile are handed to the handler at once and answered, so a nested send made
// by that handler completes before the outer reply. Replies pair with sends last-in first-out.
// A peer that closes, sends garbage or does not answer within the time limit is gone: the
// channel is then dead, later sends return nothing and the caller goes on without it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tn {

enum class FrameKind : uint32_t { CopyData = 1, Message = 2, Reply = 3 };

struct LauncherFrame {
    FrameKind kind = FrameKind::Message;
    int64_t wParam = 0;
    uint64_t dwData = 0;
    std::vector<uint8_t> data;
};

inline constexpr std::size_t kLauncherFrameHeader = 24;
inline constexpr std::size_t kLauncherMaxRecord = 4096;

class LauncherChannel {
public:
    // The result sent back for a request (copy-data or numbered message).
    using Handler = std::function<int64_t(const LauncherFrame&)>;

    // Connects to a listening launcher and checks that it runs as our user. Null (with a
    // reason) when the path is not a socket, nobody listens, or the peer is another user.
    // Any path length works: a path longer than a socket address holds is reached through its
    // folder (only its last name must stay under about 90 bytes).
    static std::unique_ptr<LauncherChannel> Connect(const std::string& socketPath, std::string* error = nullptr);

    // Adopts a connected socket whose peer was already checked.
    explicit LauncherChannel(int fd);
    ~LauncherChannel();
    LauncherChannel(const LauncherChannel&) = delete;
    LauncherChannel& operator=(const LauncherChannel&) = delete;

    // True while the peer is there ("IsWindow").
    bool Live() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    void SetHandler(Handler handler) { handler_ = std::move(handler); }
    // How long a send waits for its reply before the peer counts as gone (default 120 s).
    void SetReplyTimeout(std::chrono::milliseconds limit) { timeout_ = limit; }

    // Send and wait for the reply; nothing when the channel is or becomes dead.
    std::optional<int64_t> SendCopyData(int64_t sender, uint64_t dwData, const void* data, std::size_t size);
    std::optional<int64_t> SendMessage(uint32_t message, int64_t wParam);

    // Serves every request that can be read without waiting; false when the peer has gone.
    bool ServePending();
    // Closes the connection (the channel is dead afterwards).
    void Close();

private:
    std::optional<int64_t> Send(const LauncherFrame& frame);
    bool WriteFrame(const LauncherFrame& frame);
    // Reads one frame, waiting at most until the deadline; false on timeout, close or garbage.
    bool ReadFrame(LauncherFrame& frame, std::chrono::steady_clock::time_point deadline);
    bool Serve(const LauncherFrame& request);

    int fd_ = -1;
    Handler handler_;
    std::chrono::milliseconds timeout_{120000};
};

// The launcher's side: a listening socket whose path goes to the solver ("-handle <path>").
class LauncherListener {
public:
    LauncherListener() = default;
    ~LauncherListener();
    LauncherListener(const LauncherListener&) = delete;
    LauncherListener& operator=(const LauncherListener&) = delete;

    // Listens on "launcher.sock" in a new folder of its own (mkdtemp, mode 0700) under
    // $XDG_RUNTIME_DIR, else the temporary folder; socket and folder go with the listener.
    // The way to listen: nobody else can hold or reach the name.
    bool Listen(std::string* error = nullptr);
    // Listens at a path of the caller's choice, of any length as for Connect. The socket is
    // made in a private folder beside it, closed to others (mode 0600), and then given the
    // name; a name already taken (by anyone) is never replaced: false, "in use".
    bool Listen(const std::string& socketPath, std::string* error = nullptr);
    const std::string& path() const { return path_; }
    int fd() const { return fd_; }
    // Waits up to `limit` for a peer of our own user; peers of other users are refused and
    // waiting goes on. Null on timeout.
    std::unique_ptr<LauncherChannel> Accept(std::chrono::milliseconds limit);

private:
    bool Bind(const std::string& socketPath, std::string* error);

    int fd_ = -1;
    std::string path_;
    std::string folder_; // the private folder of Listen(), removed with the listener
};

// True when the peer of a connected Unix socket runs as our effective user.
bool PeerIsOurUser(int fd);
// The process id of the peer of a connected Unix socket (as it was when it connected); -1 when
// the system cannot tell.
pid_t PeerProcessId(int fd);

namespace launcher_fault {
// Tests: pretend every peer runs as `uid` (a foreign user); ResetPeerUid ends that.
void InjectPeerUid(uid_t uid);
void ResetPeerUid();
} // namespace launcher_fault

} // namespace tn
