// Tests that play another local user: a forked child drops to a second uid (root can; CI runs
// as root) and does what that user could do, such as planting a link in a shared folder.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tn::test {

// The uid the attacker runs as ("nobody" on Debian).
inline constexpr uid_t kOtherUid = 65534;

// True when this process may become another user (it runs as root).
inline bool CanActAsOtherUser() {
    return ::geteuid() == 0;
}

// A uid with no entry in the user database, for the victim of a two-user test (who must never
// be root: root's files and links pass every owner check).
inline uid_t VictimUid() {
    static const uid_t uid = [] {
        uid_t u = 54320;
        while (::getpwuid(u))
            ++u;
        return u;
    }();
    return uid;
}

// Runs `action` in a child process as `uid` (group the same number, no supplementary groups);
// true when the child became that user and `action` returned true.
inline bool AsUser(uid_t uid, const std::function<bool()>& action) {
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setresgid(uid, uid, uid) == 0 &&
                             ::setresuid(uid, uid, uid) == 0;
        ::_exit(dropped && action() ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The same as kOtherUid.
inline bool AsOtherUser(const std::function<bool()>& action) {
    return AsUser(kOtherUid, action);
}

// Starts `program` with `args` and no environment but `env`, as the uid `stranger` (group the
// same number, no supplementary groups), from the folder `cwd`; RunAsStranger takes a uid with no
// entry in the user database (so, without HOME, no home folder at all). Returns its
// exit status (-1 when it did not end within `seconds` or was not started) and its stderr.
inline int RunAs(uid_t stranger, const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& env, const std::string& cwd, std::string& err, int seconds = 60) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())}, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::dup2(out[1], 2);
        if (::chdir(cwd.c_str()) == 0 && ::setgroups(0, nullptr) == 0 &&
            ::setresgid(stranger, stranger, stranger) == 0 && ::setresuid(stranger, stranger, stranger) == 0)
            ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    char buf[4096];
    pollfd p{out[0], POLLIN, 0};
    ssize_t n = 0;
    while (::poll(&p, 1, seconds * 1000) > 0 && (n = ::read(out[0], buf, sizeof buf)) > 0)
        err.append(buf, std::size_t(n));
    ::close(out[0]);
    // Its stderr closed: the program is ending (or closed it and runs on, which the deadline ends).
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    pid_t ended = 0;
    while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (ended != pid) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// RunAs a uid that has no entry in the user database.
inline int RunAsStranger(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env, const std::string& cwd, std::string& err,
                         int seconds = 60) {
    uid_t stranger = 54321;
    while (::getpwuid(stranger))
        ++stranger;
    return RunAs(stranger, program, args, env, cwd, err, seconds);
}

} // namespace tn::test
