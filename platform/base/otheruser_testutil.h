// Tests that play another local user: a forked child drops to a second uid (root can; CI runs
// as root) and does what that user could do, such as planting a link in a shared folder.
#pragma once

#include <cerrno>
#include <functional>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tn::test {

// The uid the attacker runs as ("nobody" on Debian).
inline constexpr uid_t kOtherUid = 65534;

// True when this process may become another user (it runs as root).
inline bool CanActAsOtherUser() {
    return ::geteuid() == 0;
}

// Runs `action` in a child process as kOtherUid (no supplementary groups); true when the child
// became that user and `action` returned true.
inline bool AsOtherUser(const std::function<bool()>& action) {
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        const bool dropped = ::setgroups(0, nullptr) == 0 &&
                             ::setresgid(kOtherUid, kOtherUid, kOtherUid) == 0 &&
                             ::setresuid(kOtherUid, kOtherUid, kOtherUid) == 0;
        ::_exit(dropped && action() ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace tn::test
