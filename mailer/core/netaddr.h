// Whether a peer is this machine, and whose its listening end is: the one case where the mailer
// may log in without TLS is a server on this machine that nobody but the user (or root) can be.
// Any local account may listen on a loopback port of 1024 or more, the FTP default 2121
// included, and read whatever a client sends it there.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

struct sockaddr;

namespace tn::mailer {

// True for 127.0.0.0/8, ::1 and IPv4-mapped 127.x addresses.
bool IsLoopbackAddress(const sockaddr* address);
// True when `host` (a name or a literal address) resolves, and only to loopback addresses.
bool IsLoopbackHost(const std::string& host);

// The user the socket serving the loopback connection `fd` belongs to (read from
// /proc/net/tcp and tcp6: the entry whose ends are this connection's, reversed); -1 when the
// peer is not loopback or no entry is found.
long LoopbackPeerOwner(int fd);
// True when the peer of the connected `fd` is loopback and may hear a login in clear: its port
// lies below 1024 (only root binds those) or its socket is this user's or root's.
bool IsTrustedLocalPeer(int fd);
// Before connecting: true when `port` lies below 1024, or at least one socket listens on it at a
// loopback or wildcard address and every such socket is this user's or root's.
bool IsTrustedLocalPort(uint16_t port);

} // namespace tn::mailer
