// A loopback server of servers.py for one test: started with its arguments, its port read
// from its first output line, stopped by closing its standard input when the test ends.
#pragma once

#include "platform/base/process.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace tn::mailer::test {

class LoopbackServer {
public:
    explicit LoopbackServer(std::vector<std::string> args, std::vector<std::string> env = {}) {
        args.insert(args.begin(), TN_MAIL_SERVERS);
        tn::ProcessOptions options;
        options.pipeStdin = true;
        options.pipeStdout = true;
        options.extraEnv = std::move(env);
        std::string why;
        if (!process_.start(TN_MAIL_PYTHON, args, options, &why)) {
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

// A self-signed certificate for localhost and 127.0.0.1 (cert.pem, key.pem in `dir`); false
// when openssl could not make it.
inline bool MakeTestCertificate(const std::string& dir) {
    tn::RunResult made = tn::RunProcess(
        "openssl",
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", dir + "/key.pem", "-out", dir + "/cert.pem", "-days",
         "2", "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"},
        std::chrono::seconds(60));
    return made.exitCode == 0;
}

} // namespace tn::mailer::test
