#include "platform/base/launcher.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tn {
namespace {

std::atomic<bool> peerInjected{false};
std::atomic<uid_t> injectedUid{0};

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutU64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetU32(const uint8_t* p) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
}
uint64_t GetU64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
}

// A socket's address. A path too long for sun_path (a project deep in a long folder) is
// reached through its folder: the folder is opened and the address names the socket through
// /proc/self/fd, which the kernel resolves like the folder itself. The folder stays open while
// the address is in use.
struct SocketAddress {
    sockaddr_un addr{};
    int folderFd = -1;
    SocketAddress() = default;
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;
    ~SocketAddress() {
        if (folderFd >= 0) ::close(folderFd);
    }
    bool Set(const std::string& path, std::string* error) {
        addr.sun_family = AF_UNIX;
        if (path.empty()) {
            if (error) *error = "socket path empty";
            return false;
        }
        std::string name = path;
        if (path.size() >= sizeof addr.sun_path) {
            const std::size_t slash = path.find_last_of('/');
            const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
            const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
            folderFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (folderFd < 0) {
                if (error) *error = std::strerror(errno);
                return false;
            }
            name = "/proc/self/fd/" + std::to_string(folderFd) + "/" + leaf;
            if (leaf.empty() || name.size() >= sizeof addr.sun_path) {
                if (error) *error = "socket name too long";
                return false;
            }
        }
        std::memcpy(addr.sun_path, name.data(), name.size());
        return true;
    }
    sockaddr* get() { return reinterpret_cast<sockaddr*>(&addr); }
};

// Waits until fd is readable or the deadline passes; false on timeout or error.
bool WaitReadable(int fd, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() < 0) left = std::chrono::milliseconds(0);
        pollfd p{fd, POLLIN, 0};
        int r = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), 1 << 30)));
        if (r > 0) return true;
        if (r == 0) return false;
        if (errno != EINTR) return false;
    }
}

} // namespace

bool PeerIsOurUser(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
    uid_t uid = peerInjected.load() ? injectedUid.load() : cred.uid;
    return uid == ::geteuid();
}

pid_t PeerProcessId(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return -1;
    return cred.pid;
}

namespace launcher_fault {
void InjectPeerUid(uid_t uid) {
    injectedUid = uid;
    peerInjected = true;
}
void ResetPeerUid() { peerInjected = false; }
} // namespace launcher_fault

std::unique_ptr<LauncherChannel> LauncherChannel::Connect(const std::string& socketPath, std::string* error) {
    SocketAddress addr;
    if (!addr.Set(socketPath, error)) return nullptr;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return nullptr;
    }
    if (::connect(fd, addr.get(), sizeof addr.addr) != 0) {
        if (error) *error = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    if (!PeerIsOurUser(fd)) {
        if (error) *error = "the launcher runs as another user";
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<LauncherChannel>(fd);
}

LauncherChannel::LauncherChannel(int fd) : fd_(fd) {}

LauncherChannel::~LauncherChannel() { Close(); }

void LauncherChannel::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool LauncherChannel::WriteFrame(const LauncherFrame& frame) {
    if (fd_ < 0 || frame.data.size() > kLauncherMaxRecord) return false;
    std::vector<uint8_t> bytes(kLauncherFrameHeader + frame.data.size());
    PutU32(bytes.data(), static_cast<uint32_t>(bytes.size() - 4));
    PutU32(bytes.data() + 4, static_cast<uint32_t>(frame.kind));
    PutU64(bytes.data() + 8, static_cast<uint64_t>(frame.wParam));
    PutU64(bytes.data() + 16, frame.dwData);
    if (!frame.data.empty()) std::memcpy(bytes.data() + kLauncherFrameHeader, frame.data.data(), frame.data.size());
    std::size_t done = 0;
    auto deadline = std::chrono::steady_clock::now() + timeout_;
    while (done < bytes.size()) {
        ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{fd_, POLLOUT, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
            continue;
        }
        return false;
    }
    return true;
}

bool LauncherChannel::ReadFrame(LauncherFrame& frame, std::chrono::steady_clock::time_point deadline) {
    auto readAll = [&](uint8_t* p, std::size_t size) {
        std::size_t done = 0;
        while (done < size) {
            if (!WaitReadable(fd_, deadline)) return false;
            ssize_t n = ::recv(fd_, p + done, size - done, MSG_DONTWAIT);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            return false; // closed or failed
        }
        return true;
    };
    uint8_t head[kLauncherFrameHeader];
    if (!readAll(head, sizeof head)) return false;
    uint32_t length = GetU32(head);
    uint32_t kind = GetU32(head + 4);
    if (length < kLauncherFrameHeader - 4 || length - (kLauncherFrameHeader - 4) > kLauncherMaxRecord) return false;
    if (kind < 1 || kind > 3) return false;
    frame.kind = static_cast<FrameKind>(kind);
    frame.wParam = static_cast<int64_t>(GetU64(head + 8));
    frame.dwData = GetU64(head + 16);
    frame.data.assign(length - (kLauncherFrameHeader - 4), 0);
    if (frame.kind != FrameKind::CopyData && !frame.data.empty()) return false;
    return frame.data.empty() || readAll(frame.data.data(), frame.data.size());
}

bool LauncherChannel::Serve(const LauncherFrame& request) {
    int64_t result = handler_ ? handler_(request) : 0;
    if (fd_ < 0) return false; // the handler's own send found the peer gone
    LauncherFrame reply;
    reply.kind = FrameKind::Reply;
    reply.wParam = result;
    if (!WriteFrame(reply)) {
        Close();
        return false;
    }
    return true;
}

std::optional<int64_t> LauncherChannel::Send(const LauncherFrame& frame) {
    if (fd_ < 0) return std::nullopt;
    if (!WriteFrame(frame)) {
        Close();
        return std::nullopt;
    }
    auto deadline = std::chrono::steady_clock::now() + timeout_;
    for (;;) {
        LauncherFrame in;
        if (!ReadFrame(in, deadline)) {
            Close();
            return std::nullopt;
        }
        if (in.kind == FrameKind::Reply) return in.wParam;
        if (!Serve(in)) return std::nullopt;
        // Serving may take long (a nested send waits too); the reply still gets its full time.
        deadline = std::chrono::steady_clock::now() + timeout_;
    }
}

std::optional<int64_t> LauncherChannel::SendCopyData(int64_t sender, uint64_t dwData, const void* data,
                                                      std::size_t size) {
    LauncherFrame f;
    f.kind = FrameKind::CopyData;
    f.wParam = sender;
    f.dwData = dwData;
    if (size) f.data.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    return Send(f);
}

std::optional<int64_t> LauncherChannel::SendMessage(uint32_t message, int64_t wParam) {
    LauncherFrame f;
    f.kind = FrameKind::Message;
    f.wParam = wParam;
    f.dwData = message;
    return Send(f);
}

bool LauncherChannel::ServePending() {
    while (fd_ >= 0) {
        pollfd p{fd_, POLLIN, 0};
        int r = ::poll(&p, 1, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return true;
        LauncherFrame in;
        // A frame that has begun arrives whole soon; a peer that stalls inside one is gone.
        if (!ReadFrame(in, std::chrono::steady_clock::now() + timeout_)) {
            Close();
            return false;
        }
        if (in.kind == FrameKind::Reply) { // a reply nobody waits for: the peer is confused
            Close();
            return false;
        }
        if (!Serve(in)) return false;
    }
    return false;
}

LauncherListener::~LauncherListener() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(path_.c_str());
    }
    if (!folder_.empty()) ::rmdir(folder_.c_str());
}

bool LauncherListener::Bind(const std::string& socketPath, std::string* error) {
    SocketAddress addr;
    if (!addr.Set(socketPath, error)) return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    if (::bind(fd, addr.get(), sizeof addr.addr) != 0 || ::listen(fd, 4) != 0) {
        if (error) *error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = socketPath;
    return true;
}

bool LauncherListener::Listen(std::string* error) {
    // A folder only we may enter holds the socket: nobody else can take its name first or
    // reach it, and no process-wide umask has to change around the bind.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    std::string base =
        runtime && *runtime == '/' ? runtime : std::filesystem::temp_directory_path(ec).string();
    if (base.empty()) base = "/tmp";
    std::string pattern = base + "/tnlaunch-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        if (error) *error = std::string("cannot make a folder for the socket: ") + std::strerror(errno);
        return false;
    }
    if (!Bind(pattern + "/launcher.sock", error)) {
        ::rmdir(pattern.c_str());
        return false;
    }
    folder_ = pattern;
    return true;
}

bool LauncherListener::Listen(const std::string& socketPath, std::string* error) {
    // Made in a private folder beside the name, closed to others there, then linked to the
    // name: a link never replaces what is already at the name.
    const std::size_t slash = socketPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : socketPath.substr(0, slash);
    std::string pattern = (folder == "/" ? std::string() : folder) + "/.tnlaunch-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        if (error) *error = std::string("cannot make a folder for the socket: ") + std::strerror(errno);
        return false;
    }
    const std::string leaf = slash == std::string::npos ? socketPath : socketPath.substr(slash + 1);
    const std::string inside = pattern + "/" + leaf;
    bool ok = Bind(inside, error);
    if (ok && (::chmod(inside.c_str(), 0600) != 0 || ::link(inside.c_str(), socketPath.c_str()) != 0)) {
        if (error) *error = errno == EEXIST ? std::string("the socket path is in use") : std::strerror(errno);
        ok = false;
    }
    ::unlink(inside.c_str());
    ::rmdir(pattern.c_str());
    if (!ok && fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    path_ = ok ? socketPath : std::string();
    return ok;
}

std::unique_ptr<LauncherChannel> LauncherListener::Accept(std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (fd_ >= 0) {
        if (!WaitReadable(fd_, deadline)) return nullptr;
        int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) continue;
        if (PeerIsOurUser(c)) return std::make_unique<LauncherChannel>(c);
        ::close(c);
    }
    return nullptr;
}

} // namespace tn
