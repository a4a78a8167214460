#include "queue/core/launcherhub.h"

#include "platform/base/debuglog.h"
#include "platform/base/launcher.h"
#include "platform/base/launcherrecords.h"
#include "queue/core/tnqueue.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace tn::queue {

struct CLauncherHub::Listener {
    LauncherListener socket;
};

CLauncherHub::CLauncherHub() {
    if (const char* limit = std::getenv("TARNOVALIS_LAUNCHER_TIMEOUT_MS"); limit && std::atoi(limit) > 0)
        timeout_ = std::chrono::milliseconds(std::atoi(limit));
}

CLauncherHub::~CLauncherHub() {
    connections_.clear();
    listener_.reset(); // removes the socket
    if (!folder_.empty()) ::rmdir(folder_.c_str());
}

bool CLauncherHub::Listen(std::string* error) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string base = runtime && *runtime && std::filesystem::is_directory(runtime) ? runtime : "/tmp";
    std::string folder = base + "/tnqueue.XXXXXX";
    // direct-write: mkdtemp under the runtime or temporary folder (0700, a name nobody can guess)
    if (!::mkdtemp(folder.data())) {
        if (error) *error = "cannot make a folder for the launcher socket under " + base;
        return false;
    }
    auto l = std::make_unique<Listener>();
    if (!l->socket.Listen(folder + "/launcher.sock", error)) {
        ::rmdir(folder.c_str());
        return false;
    }
    folder_ = folder;
    listener_ = std::move(l);
    return true;
}

std::string CLauncherHub::HandleArgument() const {
    return listener_ ? listener_->socket.path() : std::string();
}

void CLauncherHub::SetReplyTimeout(std::chrono::milliseconds limit) {
    timeout_ = limit;
    for (auto& c : connections_) c->channel->SetReplyTimeout(limit);
}

int CLauncherHub::ListenFd() const {
    return listener_ ? listener_->socket.fd() : -1;
}

std::vector<CLauncherHub::ConnectionInfo> CLauncherHub::Connections() const {
    std::vector<ConnectionInfo> out;
    for (const auto& c : connections_)
        if (c->channel->Live()) out.push_back({c->id, c->channel->fd(), c->pid});
    return out;
}

void CLauncherHub::AcceptPending() {
    if (!listener_) return;
    bool changed = false;
    for (;;) {
        std::unique_ptr<LauncherChannel> channel = listener_->socket.Accept(std::chrono::milliseconds(0));
        if (!channel) break;
        const pid_t pid = PeerProcessId(channel->fd());
        const bool ours = pid > 0 && peerCheck_ && peerCheck_(pid);
        const bool second = std::any_of(connections_.begin(), connections_.end(),
                                        [&](const auto& c) { return c->pid == pid && c->channel->Live(); });
        if (!ours || second) {
            DebugOutF("tnqueue: a connection from process %d refused: %s\n", int(pid),
                      ours ? "it is connected already" : "no solver this queue started");
            continue; // the channel closes as it goes
        }
        auto c = std::make_unique<Connection>();
        c->id = nextId_++;
        c->pid = pid;
        c->channel = std::move(channel);
        c->channel->SetReplyTimeout(timeout_);
        Connection* raw = c.get();
        c->channel->SetHandler([this, raw](const LauncherFrame& f) { return OnFrame(*raw, f); });
        connections_.push_back(std::move(c));
        changed = true;
    }
    DropDead();
    if (changed && onConnectionsChanged) onConnectionsChanged();
}

int64_t CLauncherHub::OnFrame(const Connection& c, const LauncherFrame& f) {
    SolverReport r;
    r.connection = c.id;
    r.peerPid = c.pid;
    if (f.kind == FrameKind::Message && f.dwData == kLauncherMessage) {
        r.kind = f.wParam;
    } else if (NotifyRecord rec; f.kind == FrameKind::CopyData && f.dwData == kLauncherMessage &&
                                 ReadNotifyRecord(f.data.data(), f.data.size(), rec)) {
        r.kind = rec.kind;
        r.value = rec.value;
        r.pid = rec.pid;
        r.senderWindow = f.wParam;
        r.payload = rec.payload;
        r.payloadLength = static_cast<int32_t>(rec.payloadSize);
    } else {
        return 0; // not a launcher record: the default handling
    }
    if (handler_) handler_(r);
    return 0;
}

bool CLauncherHub::ServeConnection(int64_t id) {
    auto it = std::find_if(connections_.begin(), connections_.end(), [&](const auto& c) { return c->id == id; });
    if (it == connections_.end()) return false;
    const bool live = (*it)->channel->ServePending();
    if (!live) {
        DropDead();
        if (onConnectionsChanged) onConnectionsChanged();
    }
    return live;
}

void CLauncherHub::DropDead() {
    std::erase_if(connections_, [](const auto& c) { return !c->channel->Live(); });
}

std::optional<int64_t> CLauncherHub::SendCommand(int64_t window, int64_t command) {
    auto it = std::find_if(connections_.begin(), connections_.end(), [&](const auto& c) { return c->id == window; });
    if (it == connections_.end() || !(*it)->channel->Live()) return std::nullopt;
    // The connection object stays while the send waits: a report served inside the send drops
    // no connection.
    LauncherChannel& channel = *(*it)->channel;
    const std::string record = PackCommandRecord(command);
    std::optional<int64_t> reply = channel.SendCopyData(0, kLauncherMessage, record.data(), record.size());
    if (!channel.Live()) {
        DebugOutF("tnqueue: the solver of connection %lld did not answer command %lld\n", (long long)window,
                  (long long)command);
        // Its socket is closed: nobody may watch that descriptor number any longer.
        DropDead();
        if (onConnectionsChanged) onConnectionsChanged();
    }
    return reply;
}

void CLauncherHub::Pump(std::chrono::milliseconds limit) {
    std::vector<pollfd> fds;
    std::vector<int64_t> ids;
    if (ListenFd() >= 0) {
        fds.push_back({ListenFd(), POLLIN, 0});
        ids.push_back(0);
    }
    for (const ConnectionInfo& c : Connections()) {
        fds.push_back({c.fd, POLLIN, 0});
        ids.push_back(c.id);
    }
    if (fds.empty() || ::poll(fds.data(), fds.size(), int(limit.count())) <= 0) return;
    for (std::size_t i = 0; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        if (ids[i] == 0)
            AcceptPending();
        else
            ServeConnection(ids[i]);
    }
}

} // namespace tn::queue
