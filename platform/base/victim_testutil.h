// Tests of what one local user can do to another's files need a victim that is a plain user:
// root passes every permission check, so a test run as root proves nothing about the modes it
// sets. The victim is an account of its own, made with useradd when it is missing (CI runs as
// root); the attacker is kOtherUid (otheruser_testutil.h). Without root both parts are skipped.
#pragma once

#include "platform/base/otheruser_testutil.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <optional>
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

inline constexpr const char* kVictimName = "tnvictim";

struct TestUser {
    uid_t uid = 0;
    gid_t gid = 0;
};

namespace detail {

inline std::optional<TestUser> lookUp(const char* name) {
    if (const passwd* pw = ::getpwnam(name)) return TestUser{pw->pw_uid, pw->pw_gid};
    return std::nullopt;
}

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

} // namespace detail

// The victim's account; made when missing (several test programs may ask at once: useradd
// then waits for the user database's lock or fails, and the account made by another counts).
// Empty when this process is not root or the account cannot be made.
inline std::optional<TestUser> VictimUser() {
    if (!CanActAsOtherUser()) return std::nullopt;
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (auto u = detail::lookUp(kVictimName)) return u;
        const pid_t pid = ::fork();
        if (pid < 0) return std::nullopt;
        if (pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) {
                ::dup2(null, 1);
                ::dup2(null, 2);
            }
            ::execl("/usr/sbin/useradd", "useradd", "--system", "--user-group", "--no-create-home", "--home-dir",
                    "/nonexistent", "--shell", "/usr/sbin/nologin", kVictimName, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (detail::waitFor(pid) == 0) continue;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return detail::lookUp(kVictimName);
}

// The attacker as a TestUser.
inline TestUser OtherUser() {
    return {kOtherUid, kOtherUid};
}

// Runs `action` in a child process as `user` with the umask `mask`; true when the child became
// that user and `action` returned true.
inline bool AsUser(const TestUser& user, const std::function<bool()>& action, mode_t mask = 022) {
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::umask(mask);
        ::_exit(detail::become(user) && action() ? 0 : 1);
    }
    return detail::waitFor(pid) == 0;
}

struct UserRun {
    int exit = -1; // -1: not started, killed or past its deadline
    std::string output; // standard output and error together
};

// Runs `program` as `user` from `cwd` with no environment but `env` and the umask `mask`.
inline UserRun RunAsUser(const TestUser& user, const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env, const std::string& cwd, int seconds = 120,
                         mode_t mask = 022) {
    UserRun run;
    std::vector<char*> argv{const_cast<char*>(program.c_str())}, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return run;
    const pid_t pid = ::fork();
    if (pid < 0) return run;
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0) ::dup2(null, 0);
        ::umask(mask);
        if (::chdir(cwd.c_str()) == 0 && detail::become(user)) ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    char buf[4096];
    pollfd p{out[0], POLLIN, 0};
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0) break;
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        run.output.append(buf, std::size_t(n));
    }
    ::close(out[0]);
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (ended != pid) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return run;
    }
    run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Another user holding a read lock (an open-file-description lock, which anyone who may read a
// file can take) on `file` for as long as this object lives. held() is false when the other user
// could not open the file or lock it.
class ReadLockOfOther {
public:
    explicit ReadLockOfOther(const std::string& file, const TestUser& user = OtherUser()) {
        int ready[2], stop[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) return;
        if (::pipe2(stop, O_CLOEXEC) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(stop[1]);
            char answer = 'n';
            int fd = -1;
            if (detail::become(user) && (fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC)) >= 0) {
                struct flock fl {};
                fl.l_type = F_RDLCK;
                fl.l_whence = SEEK_SET;
                if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) answer = 'y';
            }
            (void)!::write(ready[1], &answer, 1);
            char c;
            while (::read(stop[0], &c, 1) < 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(stop[0]);
        stop_ = stop[1];
        char answer = 'n';
        if (pid_ > 0) {
            while (::read(ready[0], &answer, 1) < 0 && errno == EINTR) {
            }
        }
        ::close(ready[0]);
        held_ = answer == 'y';
    }
    ~ReadLockOfOther() {
        if (stop_ >= 0) ::close(stop_);
        if (pid_ > 0) detail::waitFor(pid_);
    }
    ReadLockOfOther(const ReadLockOfOther&) = delete;
    ReadLockOfOther& operator=(const ReadLockOfOther&) = delete;
    bool held() const { return held_; }

private:
    pid_t pid_ = -1;
    int stop_ = -1;
    bool held_ = false;
};

} // namespace tn::test
