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

namespace detail {

inline std::optional<TestUser> lookUp(const char* name) {
    if (const passwd* pw = ::getpwnam(name)) return TestUser{pw->pw_uid, pw->pw_gid};
    return std::nullopt;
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
    run.exit = detail::Spawn(user, program, args, env, cwd, seconds, int(mask), true, run.output);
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
