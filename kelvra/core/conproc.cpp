#include "kelvra/core/conproc.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelvra {
namespace {

// Bytes at the end of `data` that begin a UTF-8 sequence not yet complete.
std::size_t incompleteTail(const char* data, std::size_t size) {
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const unsigned char c = static_cast<unsigned char>(data[size - back]);
        if ((c & 0xC0) == 0x80) continue; // a continuation byte: look further back
        const std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return need > back ? back : 0;
    }
    return 0;
}

} // namespace

CConProc::CConProc() = default;

CConProc::~CConProc() {
    if (IsActive() && pid_ > 0) Signal(SIGKILL);
    if (processThread_.joinable()) processThread_.join();
    if (readerThread_.joinable()) readerThread_.join();
    for (int& fd : wake_)
        if (fd >= 0) ::close(fd);
}

int CConProc::Create(IConProcOwner* owner, const std::string& program, const std::vector<std::string>& args,
                     const std::string& workDir) {
    if (!owner || program.empty() || state_ != NotStarted) return 0;
    owner_ = owner;
    program_ = program;
    args_ = args;
    workDir_ = workDir;
    return 1;
}

void CConProc::ReportError(const char* call, int error) {
    char text[512];
    std::snprintf(text, sizeof text, "ERROR: API    = %s.\n   error code = %d.\n   message    = %s.\n", call, error,
                  std::strerror(error));
    if (owner_) owner_->OnOutput(text);
}

int CConProc::Start() {
    if (!owner_ || state_ != NotStarted || processThread_.joinable()) return 0;
    if (::pipe2(wake_, O_CLOEXEC) != 0) {
        ReportError("pipe", errno);
        return 0;
    }
    tn::ProcessOptions options;
    options.pipeStdin = true;
    options.pipeStdout = true;
    options.mergeStderr = true;
    options.closeOtherFds = true; // a host's stray descriptors are none of the child's business
    options.workDir = workDir_;
    std::string why;
    if (!process_.start(program_, args_, options, &why)) {
        ReportError("CreateProcess", errno ? errno : ENOENT);
        if (owner_) owner_->OnOutput(why + "\n");
        return 0;
    }
    process_.closeStdin(); // nothing is ever written: the child reads end of file
    pid_ = process_.pid();
    state_ = Running;
    try {
        readerThread_ = std::thread(&CConProc::ReadPipe, this);
        processThread_ = std::thread(&CConProc::RunProcess, this);
    } catch (const std::system_error& e) {
        ReportError("Worker Thread Launch Failure", e.code().value());
        Signal(SIGKILL);
        if (!processThread_.joinable()) RunProcess(); // reaps the child and ends the reader
        return 0;
    }
    return 1;
}

bool CConProc::Signal(int sig) {
    std::lock_guard<std::mutex> hold(lock_);
    if (ended_ || pid_ <= 0) return false;
    if (sig == SIGKILL) terminated_ = true;
    return ::kill(pid_, sig) == 0;
}

int CConProc::Terminate() {
    if (!IsActive() || pid_ <= 0) return 0;
    if (!Signal(SIGKILL)) return 0;
    Signal(SIGCONT); // a stopped child takes the kill at once anyway; harmless otherwise
    return 1;
}

int CConProc::Suspend() {
    if (state_ != Running) return 0;
    state_ = Suspended;
    if (Signal(SIGSTOP)) return 1;
    int expected = Suspended;
    state_.compare_exchange_strong(expected, Running);
    return 0;
}

int CConProc::Resume() {
    if (state_ != Suspended) return 0;
    state_ = Running;
    return Signal(SIGCONT) ? 1 : 0;
}

void CConProc::RunProcess() {
    // Waited for without reaping: until it is marked ended, its id cannot be reused.
    siginfo_t info{};
    while (::waitid(P_PID, id_t(pid_), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {}
    bool terminated;
    {
        std::lock_guard<std::mutex> hold(lock_);
        ended_ = true;
        terminated = terminated_;
    }
    int code = 1;
    if (process_.wait(std::chrono::milliseconds(-1), &code) != tn::Process::WaitResult::Exited) code = 1;
    if (terminated) code = kTerminatedExitCode;
    // The child's output is all in the pipe now: the reader drains it and ends.
    const char one = 1;
    if (::write(wake_[1], &one, 1) < 0) {}
    if (readerThread_.joinable()) readerThread_.join();
    char line[64];
    std::snprintf(line, sizeof line, "Exit Code: %d\n", code);
    if (owner_) owner_->OnOutput(line);
    state_ = code == 0 ? Succeeded : Failed;
    if (owner_) owner_->OnExit(code);
}

void CConProc::Forward(std::string& pending, const char* data, std::size_t size, bool last) {
    pending.append(data, size);
    pending.erase(std::remove(pending.begin(), pending.end(), '\0'), pending.end());
    const std::size_t keep = last ? 0 : incompleteTail(pending.data(), pending.size());
    if (pending.size() > keep && owner_) owner_->OnOutput(pending.substr(0, pending.size() - keep));
    pending.erase(0, pending.size() - keep);
}

void CConProc::ReadPipe() {
    const int out = process_.stdoutFd();
    std::vector<char> buffer(kReadSize);
    std::string pending;
    bool draining = false;
    for (;;) {
        if (!draining) {
            pollfd fds[2] = {{out, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                ReportError("poll", errno);
                break;
            }
            if (fds[1].revents) {
                // The child has ended: what it wrote is in the pipe; a descendant that still
                // holds the pipe must not keep us here.
                draining = true;
                ::fcntl(out, F_SETFL, ::fcntl(out, F_GETFL) | O_NONBLOCK);
            } else if (!fds[0].revents) {
                continue;
            }
        }
        const ssize_t n = ::read(out, buffer.data(), buffer.size());
        if (n > 0) {
            Forward(pending, buffer.data(), std::size_t(n), false);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) ReportError("ReadFile", errno);
        break; // end of file, or nothing more after the child's end
    }
    Forward(pending, nullptr, 0, true);
}

} // namespace kelvra
