// A loopback server of servers.py for one test: started with its arguments, its port read
// from its first output line, stopped by closing its standard input when the test ends.
#pragma once

#include "platform/base/process.h"
#include "platform/base/victim_testutil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace tn::mailer::test {

class LoopbackServer {
public:
    // `host`: the address to listen on (empty: 127.0.0.1); `as`: the user it runs as (null:
    // this process's), through setpriv.
    explicit LoopbackServer(std::vector<std::string> args, std::vector<std::string> env = {}, const std::string& host = {},
                            const tn::test::TestUser* as = nullptr) {
        if (!host.empty()) args.insert(args.begin(), {"--host", host});
        args.insert(args.begin(), TN_MAIL_SERVERS);
        std::string program = TN_MAIL_PYTHON;
        if (as) {
            args.insert(args.begin(), {"--reuid=" + std::to_string(as->uid), "--regid=" + std::to_string(as->gid),
                                       "--clear-groups", "--", program});
            program = "/usr/bin/setpriv";
        }
        tn::ProcessOptions options;
        options.pipeStdin = true;
        options.pipeStdout = true;
        options.extraEnv = std::move(env);
        std::string why;
        if (!process_.start(program, args, options, &why)) {
            ADD_FAILURE() << "server did not start: " << why;
            return;
        }
        std::string line;
        pollfd p{process_.stdoutFd(), POLLIN, 0};
        while (line.find('\n') == std::string::npos && ::poll(&p, 1, 20000) > 0) {
            char c[64];
            const ssize_t n = ::read(process_.stdoutFd(), c, sizeof c);
            if (n <= 0) break;
            line.append(c, size_t(n));
        }
        port_ = std::atoi(line.c_str());
        if (port_ <= 0) ADD_FAILURE() << "server gave no port: " << line;
    }
    ~LoopbackServer() {
        process_.closeStdin();
        if (process_.wait(std::chrono::seconds(10)) != tn::Process::WaitResult::Exited) process_.kill();
    }
    uint16_t port() const { return uint16_t(port_); }

private:
    tn::Process process_;
    int port_ = 0;
};

// A self-signed certificate for localhost, 127.0.0.1 and `alsoFor` when given (an IPv4
// address; cert.pem, key.pem in `dir`); false when openssl could not make it.
inline bool MakeTestCertificate(const std::string& dir, const std::string& alsoFor = {}) {
    std::string names = "subjectAltName=DNS:localhost,IP:127.0.0.1";
    if (!alsoFor.empty()) names += ",IP:" + alsoFor;
    tn::RunResult made = tn::RunProcess(
        "openssl",
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", dir + "/key.pem", "-out", dir + "/cert.pem", "-days",
         "2", "-subj", "/CN=localhost", "-addext", names},
        std::chrono::seconds(60));
    return made.exitCode == 0;
}

// An IPv4 address of this machine that is not loopback (the address a server elsewhere would
// see), or empty when the machine has none: the rules for plain connections differ there.
inline std::string NonLoopbackAddress() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return {};
    std::string found;
    for (const ifaddrs* a = list; a && found.empty(); a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK))
            continue;
        char text[INET_ADDRSTRLEN] = "";
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
        found = text;
    }
    ::freeifaddrs(list);
    return found;
}

} // namespace tn::mailer::test
