// The batch runner's end of the launcher channel: one listening socket for all its solvers,
// one connection per solver ("the solver's window").
//
// The socket lives in a folder of its own (mode 0700) under $XDG_RUNTIME_DIR, else /tmp; its
// path is the "-handle" argument of every solver. A connection is kept only when its peer runs
// as our user (the channel checks) and is a solver process this runner started and still runs
// (the peer check, by the process id SO_PEERCRED gives); one live connection per process.
//
// Requests on a connection become reports: copy-data with dwData 1075 and at least 24 bytes
// (kind, value and process id from the record, the rest as payload), and the numbered message
// 1075 (kind from wParam, no process id, so it matches no task). Each report carries the
// connection's id and its peer's process id, so the queue can tell a solver's own report from
// a forged one. Other requests are answered 0 and go no further.
//
// Commands go on the connection named by its id only, and wait for the solver's reply (the
// solver's reports that arrive meanwhile are served first); a peer that closes or does not
// answer within the reply limit is dropped.
#pragma once

#include "queue/core/solverprocess.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tn {
class LauncherChannel;
struct LauncherFrame;
} // namespace tn

namespace tn::queue {

struct SolverReport;

class CLauncherHub : public ISolverLink {
public:
    using ReportHandler = std::function<int64_t(const SolverReport&)>;
    using PeerCheck = std::function<bool(pid_t)>;

    CLauncherHub();
    ~CLauncherHub();
    CLauncherHub(const CLauncherHub&) = delete;
    CLauncherHub& operator=(const CLauncherHub&) = delete;

    // Makes the socket; false (with a reason) when it cannot.
    bool Listen(std::string* error = nullptr);
    std::string HandleArgument() const override;
    std::optional<int64_t> SendCommand(int64_t window, int64_t command) override;

    void SetReportHandler(ReportHandler handler) { handler_ = std::move(handler); }
    void SetPeerCheck(PeerCheck check) { peerCheck_ = std::move(check); }
    // How long a command waits for the solver's reply (default 10 s; the environment variable
    // TARNOVALIS_LAUNCHER_TIMEOUT_MS overrides it).
    void SetReplyTimeout(std::chrono::milliseconds limit);

    int ListenFd() const;
    // Takes the connections that wait; refused ones are closed.
    void AcceptPending();
    // Serves what connection `id` has sent; false when it has gone (it is then dropped).
    bool ServeConnection(int64_t id);
    struct ConnectionInfo {
        int64_t id;
        int fd;
        pid_t pid;
    };
    std::vector<ConnectionInfo> Connections() const;
    // Called whenever a connection was added or dropped.
    std::function<void()> onConnectionsChanged;

    // Waits up to `limit` for traffic on the socket or any connection and serves it (programs
    // and tests without an event loop).
    void Pump(std::chrono::milliseconds limit);

private:
    struct Connection {
        int64_t id;
        pid_t pid;
        std::unique_ptr<LauncherChannel> channel;
    };
    int64_t OnFrame(const Connection& c, const LauncherFrame& frame);
    void DropDead();

    struct Listener;
    std::unique_ptr<Listener> listener_;
    std::string folder_;
    std::vector<std::unique_ptr<Connection>> connections_;
    int64_t nextId_ = 1;
    ReportHandler handler_;
    PeerCheck peerCheck_;
    std::chrono::milliseconds timeout_{10000};
};

} // namespace tn::queue
