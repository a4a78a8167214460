// Whether a peer is this machine: the one case where the mailer may log in without TLS.
#pragma once

#include <string>

struct sockaddr;

namespace tn::mailer {

// True for 127.0.0.0/8, ::1 and IPv4-mapped 127.x addresses.
bool IsLoopbackAddress(const sockaddr* address);
// True when `host` (a name or a literal address) resolves, and only to loopback addresses.
bool IsLoopbackHost(const std::string& host);

} // namespace tn::mailer
