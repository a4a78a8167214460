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
#include <sys/stat.h>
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

struct TestUser {
    uid_t uid = 0;
    gid_t gid = 0;
};

namespace detail {

inline int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool become(const TestUser& u) {
    return ::setgroups(0, nullptr) == 0 && ::setresgid(u.gid, u.gid, u.gid) == 0 &&
           ::setresuid(u.uid, u.uid, u.uid) == 0;
}

// Starts `program` as `user` from `cwd` with no environment but `env` (umask `mask` when it is
// not -1), its stderr (and with `bothStreams` its stdout) into `out`; the exit status, -1 when it
// did not start, or did not end within `seconds` and was killed.
inline int Spawn(const TestUser& user, const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& env, const std::string& cwd, int seconds, int mask,
                 bool bothStreams, std::string& out) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())}, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::dup2(pipe[1], 2);
        if (bothStreams) {
            ::dup2(pipe[1], 1);
            const int null = ::open("/dev/null", O_RDONLY);
            if (null >= 0) ::dup2(null, 0);
        }
        if (mask >= 0) ::umask(mode_t(mask));
        if (::chdir(cwd.c_str()) == 0 && become(user)) ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(pipe[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    char buf[4096];
    pollfd p{pipe[0], POLLIN, 0};
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0) break;
        const ssize_t n = ::read(pipe[0], buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, std::size_t(n));
    }
    ::close(pipe[0]);
    // Its output closed: the program is ending (or closed it and runs on, which the deadline ends).
    int status = 0;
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

} // namespace detail

// Runs `action` in a child process as `uid` (group the same number, no supplementary groups);
// true when the child became that user and `action` returned true.
inline bool AsUser(uid_t uid, const std::function<bool()>& action) {
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) ::_exit(detail::become(TestUser{uid, uid}) && action() ? 0 : 1);
    return detail::waitFor(pid) == 0;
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
    return detail::Spawn(TestUser{stranger, stranger}, program, args, env, cwd, seconds, -1, false, err);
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
