// Tests that run a program on an X display: an X server of the test's own (Xvfb), on the
// first free display, without listening on TCP.
#pragma once

#include "platform/base/process.h"

#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace tn::test {

// Starts Xvfb in `xvfb` and returns its display (":N"); empty when it cannot be started or
// names no display within 20 s. The caller ends it (xvfb.kill()).
inline std::string StartXvfb(tn::Process& xvfb, const std::vector<std::string>& extraArgs = {}) {
    tn::ProcessOptions o;
    o.pipeStdout = true;
    std::vector<std::string> args = {"-displayfd", "1", "-nolisten", "tcp"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    if (!xvfb.start("/usr/bin/Xvfb", args, o)) return {};
    std::string number;
    char c = 0;
    pollfd p{xvfb.stdoutFd(), POLLIN, 0};
    while (::poll(&p, 1, 20000) > 0 && ::read(xvfb.stdoutFd(), &c, 1) == 1 && c != '\n')
        number += c;
    return number.empty() ? std::string() : ":" + number;
}

} // namespace tn::test
