#include "platform/base/process.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tn {

namespace {

using Clock = std::chrono::steady_clock;

void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// Environment for the child: ours with the extra "NAME=value" entries added or replaced.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e)
        env.emplace_back(*e);
    for (const std::string& add : extra) {
        const std::size_t eq = add.find('=');
        if (eq == std::string::npos || eq == 0) continue; // not "NAME=value": ignored
        const std::string name = add.substr(0, eq + 1);
        std::erase_if(env, [&](const std::string& e) { return e.compare(0, name.size(), name) == 0; });
        env.push_back(add);
    }
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Writes to a pipe whose reader may have gone: SIGPIPE is blocked for this thread during the
// write and a pending one is consumed, so the program is never killed by a child that quits.
ssize_t WriteNoSigpipe(int fd, const void* data, std::size_t size) {
    sigset_t pipeSet, old;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
    const ssize_t n = ::write(fd, data, size);
    const int err = errno;
    if (n < 0 && err == EPIPE && !wasPending) {
        const timespec zero{0, 0};
        sigtimedwait(&pipeSet, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = err;
    return n;
}

int ExitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Spawns with the given stdio plan; each of stdinFd/stdoutFd/stderrFd is dup'ed onto 0/1/2
// when >= 0. Returns 0 or an errno value.
int Spawn(pid_t& pid, const std::filesystem::path& program, const std::vector<std::string>& args,
          const std::filesystem::path& workDir, const std::vector<std::string>& extraEnv, int stdinFd,
          int stdoutFd, int stderrFd, bool newSession, bool closeOthers = false) {
    std::vector<std::string> argStrings;
    argStrings.push_back(program.string());
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv = Pointers(argStrings);
    std::vector<std::string> envStrings = ChildEnvironment(extraEnv);
    std::vector<char*> envp = Pointers(envStrings);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
    if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    if (stderrFd >= 0) posix_spawn_file_actions_adddup2(&actions, stderrFd, 2);
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    if (closeOthers) posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The child starts with default signal handling and an empty mask, whatever ours is.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (newSession) flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&attr, flags);

    const std::string prog = program.string();
    // A bare name is looked up on PATH; anything with a slash is taken as a path.
    const bool search = prog.find('/') == std::string::npos;
    const int rc = search ? posix_spawnp(&pid, prog.c_str(), &actions, &attr, argv.data(), envp.data())
                          : posix_spawn(&pid, prog.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return rc;
}

} // namespace

Process::~Process() {
    CloseFd(in_);
    CloseFd(out_);
    CloseFd(err_);
}

bool Process::start(const std::filesystem::path& program, const std::vector<std::string>& args,
                    const ProcessOptions& options, std::string* error) {
    if (pid_ > 0 && !reaped_) {
        SetError(error, "A process is already running");
        return false;
    }
    CloseFd(in_);
    CloseFd(out_);
    CloseFd(err_);
    pid_ = -1;
    reaped_ = false;
    status_ = 0;
    if (program.empty()) {
        SetError(error, "No program given");
        return false;
    }
    std::error_code ec;
    if (!options.workDir.empty() && !std::filesystem::is_directory(options.workDir, ec)) {
        SetError(error, "Cannot start \"" + program.string() + "\": the working folder \"" +
                            options.workDir.string() + "\" does not exist");
        return false;
    }

    int pipes[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};
    const bool want[3] = {options.pipeStdin, options.pipeStdout, options.pipeStderr};
    auto closeAll = [&] {
        for (auto& p : pipes) {
            if (p[0] >= 0) ::close(p[0]);
            if (p[1] >= 0) ::close(p[1]);
        }
    };
    for (int k = 0; k < 3; ++k) {
        if (want[k] && ::pipe2(pipes[k], O_CLOEXEC) != 0) {
            const int err = errno;
            closeAll();
            SetError(error, std::string("Cannot create a pipe: ") + std::strerror(err));
            return false;
        }
    }
    pid_t pid = -1;
    const int errorFd = options.mergeStderr && options.pipeStdout ? pipes[1][1] : pipes[2][1];
    const int rc = Spawn(pid, program, args, options.workDir, options.extraEnv, pipes[0][0], pipes[1][1],
                         errorFd, false, options.closeOtherFds);
    if (rc != 0) {
        closeAll();
        SetError(error, "Cannot start \"" + program.string() + "\": " + std::strerror(rc));
        return false;
    }
    // Keep our ends only.
    for (int k = 0; k < 3; ++k) {
        const int childEnd = k == 0 ? 0 : 1;
        if (pipes[k][childEnd] >= 0) ::close(pipes[k][childEnd]);
    }
    in_ = pipes[0][1];
    out_ = pipes[1][0];
    err_ = pipes[2][0];
    pid_ = pid;
    return true;
}

bool Process::writeStdin(const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        if (in_ < 0) return false;
        const ssize_t n = WriteNoSigpipe(in_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd pfd{in_, POLLOUT, 0};
                ::poll(&pfd, 1, -1);
                continue;
            }
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void Process::closeStdin() {
    CloseFd(in_);
}

Process::WaitResult Process::wait(std::chrono::milliseconds timeout, int* exitCode) {
    if (pid_ <= 0) return WaitResult::Error;
    if (reaped_) {
        if (exitCode) *exitCode = ExitCodeOf(status_);
        return WaitResult::Exited;
    }
    const auto deadline = Clock::now() + timeout;
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid_, &status, timeout.count() < 0 ? 0 : WNOHANG);
        if (r == pid_) {
            reaped_ = true;
            status_ = status;
            if (exitCode) *exitCode = ExitCodeOf(status);
            return WaitResult::Exited;
        }
        if (r < 0 && errno != EINTR) return WaitResult::Error;
        if (r == 0) {
            const auto now = Clock::now();
            if (now >= deadline) return WaitResult::Timeout;
            // Short naps at first so quick children are reaped quickly; at most 20 ms later.
            std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
            pause = std::min(pause * 2, std::chrono::microseconds(20000));
        }
    }
}

bool Process::running() {
    if (pid_ <= 0 || reaped_) return false;
    return wait(std::chrono::milliseconds(0)) == WaitResult::Timeout;
}

bool Process::kill() {
    if (pid_ <= 0 || reaped_) return false;
    if (::kill(pid_, SIGKILL) != 0 && errno != ESRCH) return false;
    return wait(std::chrono::milliseconds(-1)) == WaitResult::Exited;
}

RunResult RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                     std::chrono::milliseconds timeout, std::string_view input,
                     const std::filesystem::path& workDir) {
    RunResult result;
    Process p;
    ProcessOptions options;
    options.pipeStdin = options.pipeStdout = options.pipeStderr = true;
    options.workDir = workDir;
    if (!p.start(program, args, options, &result.error)) return result;
    result.started = true;

    int in = p.stdinFd(), out = p.stdoutFd(), err = p.stderrFd();
    ::fcntl(in, F_SETFL, ::fcntl(in, F_GETFL) | O_NONBLOCK);
    std::size_t fed = 0;
    if (input.empty()) {
        p.closeStdin();
        in = -1;
    }
    const auto deadline = Clock::now() + timeout;
    // Both outputs are drained together: a child that fills the stderr pipe while we wait on
    // stdout would otherwise block for ever.
    while (out >= 0 || err >= 0 || in >= 0) {
        int waitMs = -1;
        if (timeout.count() >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                result.timedOut = true;
                break;
            }
            waitMs = static_cast<int>(std::min<long long>(left.count() + 1, INT_MAX));
        }
        pollfd fds[3];
        int n = 0;
        if (in >= 0) fds[n++] = {in, POLLOUT, 0};
        if (out >= 0) fds[n++] = {out, POLLIN, 0};
        if (err >= 0) fds[n++] = {err, POLLIN, 0};
        const int ready = ::poll(fds, static_cast<nfds_t>(n), waitMs);
        if (ready < 0) {
            if (errno == EINTR) continue;
            result.error = std::string("poll failed: ") + std::strerror(errno);
            break;
        }
        for (int k = 0; k < n; ++k) {
            if (fds[k].revents == 0) continue;
            if (fds[k].fd == in) {
                const ssize_t w = WriteNoSigpipe(in, input.data() + fed, input.size() - fed);
                if (w > 0) fed += static_cast<std::size_t>(w);
                // All fed, or the child stopped reading: either way it gets end-of-input.
                if (fed == input.size() || (w < 0 && errno != EAGAIN && errno != EINTR)) {
                    p.closeStdin();
                    in = -1;
                }
                continue;
            }
            char buf[65536];
            const ssize_t r = ::read(fds[k].fd, buf, sizeof buf);
            if (r > 0) {
                (fds[k].fd == out ? result.out : result.err).append(buf, static_cast<std::size_t>(r));
            } else if (r == 0 || (errno != EINTR && errno != EAGAIN)) {
                (fds[k].fd == out ? out : err) = -1; // closed by the child; the Process closes the fd
            }
        }
    }
    if (in >= 0) p.closeStdin();

    if (!result.timedOut) {
        std::chrono::milliseconds left(-1);
        if (timeout.count() >= 0) {
            left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() < 0) left = std::chrono::milliseconds(0);
        }
        if (p.wait(left, &result.exitCode) != Process::WaitResult::Exited) result.timedOut = true;
    }
    if (result.timedOut) {
        p.kill();
        result.exitCode = -1;
    }
    return result;
}

bool StartDetached(const std::filesystem::path& program, const std::vector<std::string>& args,
                   std::string* error) {
    if (program.empty()) {
        SetError(error, "No program given");
        return false;
    }
    // The child gets its own session and no terminal input, and a helper thread reaps it,
    // so it outlives us without ever staying a zombie.
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    pid_t pid = -1;
    const int rc = Spawn(pid, program, args, {}, {}, devNull, -1, -1, true);
    if (devNull >= 0) ::close(devNull);
    if (rc != 0) {
        SetError(error, "Cannot start \"" + program.string() + "\": " + std::strerror(rc));
        return false;
    }
    try {
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to reap it: the child still runs; it stays a zombie only until we exit.
    }
    return true;
}

bool OpenWithDesktop(std::string_view pathOrUrl, std::string* error) {
    std::string arg(pathOrUrl);
    if (arg.empty()) {
        SetError(error, "Nothing to open");
        return false;
    }
    // A name starting with '-' would be taken as an option by xdg-open.
    if (arg.front() == '-') arg = "./" + arg;
    return StartDetached("xdg-open", {arg}, error);
}

namespace {
std::mutex programDirLock;
std::filesystem::path programDirOverride;
} // namespace

void SetProgramDirForTests(const std::filesystem::path& dir) {
    std::lock_guard<std::mutex> guard(programDirLock);
    programDirOverride = dir;
}

std::filesystem::path ProgramDir() {
    {
        std::lock_guard<std::mutex> guard(programDirLock);
        if (!programDirOverride.empty()) return programDirOverride;
    }
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

} // namespace tn
