#include "mailer/core/netaddr.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace tn::mailer {

namespace {

// An address and port, IPv4-mapped IPv6 addresses taken as IPv4.
struct Endpoint {
    bool v4 = true;
    std::array<unsigned char, 16> addr{};
    uint16_t port = 0;
    bool operator==(const Endpoint& o) const {
        return v4 == o.v4 && port == o.port && std::memcmp(addr.data(), o.addr.data(), v4 ? 4 : 16) == 0;
    }
    bool loopback() const {
        if (v4) return addr[0] == 127;
        static const unsigned char one[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        return std::memcmp(addr.data(), one, 16) == 0;
    }
    bool wildcard() const {
        for (std::size_t i = 0; i < (v4 ? 4u : 16u); ++i)
            if (addr[i]) return false;
        return true;
    }
};

void normalise(Endpoint& e) {
    static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (!e.v4 && std::memcmp(e.addr.data(), mapped, 12) == 0) {
        std::memmove(e.addr.data(), e.addr.data() + 12, 4);
        std::memset(e.addr.data() + 4, 0, 12);
        e.v4 = true;
    }
}

bool fromSockaddr(const sockaddr_storage& s, Endpoint& e) {
    if (s.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(s);
        e.v4 = true;
        std::memcpy(e.addr.data(), &in.sin_addr, 4);
        e.port = ntohs(in.sin_port);
    } else if (s.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(s);
        e.v4 = false;
        std::memcpy(e.addr.data(), &in6.sin6_addr, 16);
        e.port = ntohs(in6.sin6_port);
    } else {
        return false;
    }
    normalise(e);
    return true;
}

// "0100007F:0019": the kernel prints each 32-bit word of the address as it lies in memory.
bool fromProcText(const std::string& text, bool v6, Endpoint& e) {
    const std::size_t colon = text.find(':');
    const std::size_t words = v6 ? 4 : 1;
    if (colon != words * 8 || text.size() != colon + 5) return false;
    e.v4 = !v6;
    for (std::size_t w = 0; w < words; ++w) {
        char* end = nullptr;
        const std::string word = text.substr(w * 8, 8);
        const uint32_t value = uint32_t(std::strtoul(word.c_str(), &end, 16));
        if (*end) return false;
        std::memcpy(e.addr.data() + 4 * w, &value, 4);
    }
    char* end = nullptr;
    e.port = uint16_t(std::strtoul(text.c_str() + colon + 1, &end, 16));
    if (*end) return false;
    normalise(e);
    return true;
}

struct TcpEntry {
    Endpoint local, remote;
    unsigned state = 0;
    long uid = -1;
};

constexpr unsigned kListen = 0x0A;

std::vector<TcpEntry> tcpTable() {
    std::vector<TcpEntry> entries;
    for (const auto& [file, v6] : {std::pair{"/proc/net/tcp", false}, std::pair{"/proc/net/tcp6", true}}) {
        std::ifstream in(file);
        std::string line;
        std::getline(in, line); // the column heads
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits;
            long uid = -1;
            if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid)) continue;
            TcpEntry e;
            e.state = unsigned(std::strtoul(state.c_str(), nullptr, 16));
            e.uid = uid;
            if (fromProcText(local, v6, e.local) && fromProcText(remote, v6, e.remote)) entries.push_back(e);
        }
    }
    return entries;
}

bool trustedOwner(long uid) {
    return uid == 0 || (uid >= 0 && uid_t(uid) == ::geteuid());
}

} // namespace

bool IsLoopbackAddress(const sockaddr* address) {
    if (!address) return false;
    if (address->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
        if (IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr)) return true;
        return IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr) && in6->sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

bool IsLoopbackHost(const std::string& host) {
    if (host.empty()) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    bool all = true;
    for (const addrinfo* a = found; a; a = a->ai_next)
        all = all && IsLoopbackAddress(a->ai_addr);
    ::freeaddrinfo(found);
    return all;
}

long LoopbackPeerOwner(int fd) {
    sockaddr_storage mine{}, theirs{};
    socklen_t mineLength = sizeof mine, theirsLength = sizeof theirs;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&mine), &mineLength) != 0 ||
        ::getpeername(fd, reinterpret_cast<sockaddr*>(&theirs), &theirsLength) != 0)
        return -1;
    Endpoint self, peer;
    if (!fromSockaddr(mine, self) || !fromSockaddr(theirs, peer) || !peer.loopback()) return -1;
    // The serving socket is the one whose local end is our peer and whose remote end is us.
    for (const TcpEntry& e : tcpTable())
        if (e.state != kListen && e.local == peer && e.remote == self) return e.uid;
    return -1;
}

bool IsTrustedLocalPeer(int fd) {
    sockaddr_storage theirs{};
    socklen_t length = sizeof theirs;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&theirs), &length) != 0) return false;
    Endpoint peer;
    if (!fromSockaddr(theirs, peer) || !peer.loopback()) return false;
    if (peer.port < 1024) return true;
    return trustedOwner(LoopbackPeerOwner(fd));
}

bool IsTrustedLocalPort(uint16_t port) {
    if (port < 1024) return true;
    bool any = false;
    for (const TcpEntry& e : tcpTable()) {
        if (e.state != kListen || e.local.port != port || !(e.local.loopback() || e.local.wildcard())) continue;
        if (!trustedOwner(e.uid)) return false;
        any = true;
    }
    return any;
}

} // namespace tn::mailer
