// CConProc: one console program as a child process, its standard output and standard error
// joined on one pipe and handed to an owner piece by piece, with pause, resume and terminate.
//
//   state   0 not started --Start--> 1 running <--Suspend/Resume--> 2 suspended
//           1 or 2 --the child ends--> 3 (exit code 0) or 4 (any other; Terminate gives 3)
//
// Threads: the owner's (Create, Start, Suspend, Resume, Terminate, the destructor), the
// process thread (waits for the child, then forwards the exit line "Exit Code: %d\n" and
// the exit code) and the reader thread (forwards the output). Invariants:
//   1. the exit line comes after every byte the child wrote before it ended;
//   2. a signal is only ever sent to the child while it is unreaped, so a recycled process
//      id is never hit (the child is waited for without reaping, then marked ended under the
//      lock, then reaped);
//   3. the pipe's only writer is the child: the runner's descriptors are close-on-exec and
//      the child gets nothing but 0, 1 and 2; its standard input reads end of file;
//   4. the destructor kills a child still running and joins both threads, so OnOutput and
//      OnExit must never wait for the owner's thread (post the text to it instead).
// UTF-8 text is never cut inside a character: a sequence split across two reads is
// forwarded with the second.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/process.h"

namespace kelvra {

class IConProcOwner {
public:
    // Text to show (UTF-8); from the reader and process threads, and from the owner's thread
    // for an error in Start.
    virtual void OnOutput(const std::string& text) = 0;
    // Once, from the process thread, after the exit line.
    virtual void OnExit(int exitCode) = 0;

protected:
    ~IConProcOwner() = default;
};

class CConProc {
public:
    enum State { NotStarted = 0, Running = 1, Suspended = 2, Succeeded = 3, Failed = 4 };
    static constexpr int kTerminatedExitCode = 3;
    static constexpr std::size_t kReadSize = 10240;

    CConProc();
    virtual ~CConProc();
    CConProc(const CConProc&) = delete;
    CConProc& operator=(const CConProc&) = delete;

    // Keeps the owner, the program and its arguments (never through a shell) and the folder
    // it runs in (empty: ours). 1; 0 for a null owner or an empty program.
    int Create(IConProcOwner* owner, const std::string& program, const std::vector<std::string>& args,
               const std::string& workDir = {});
    // Starts the child and both threads: 1; 0 after an error report ("CreateProcess" when
    // the child could not start, "Worker Thread Launch Failure" for the threads), the state
    // then still 0. A runner serves one run.
    virtual int Start();
    // Kills the child; it is reported as ended with exit code 3. 1, or 0 when no child runs.
    virtual int Terminate();
    // Stops (SIGSTOP) and continues (SIGCONT) the whole child process. 1, or 0 when it is
    // not in the state to.
    virtual int Suspend();
    virtual int Resume();
    int GetState() const { return state_.load(); }
    int IsActive() const { return state_.load() < Succeeded; }
    pid_t ProcessId() const { return pid_; }

private:
    void RunProcess();
    void ReadPipe();
    void ReportError(const char* call, int error);
    void Forward(std::string& pending, const char* data, std::size_t size, bool last);
    bool Signal(int sig);

    IConProcOwner* owner_ = nullptr;
    std::string program_, workDir_;
    std::vector<std::string> args_;
    std::atomic<int> state_{NotStarted};
    tn::Process process_;
    pid_t pid_ = -1;
    std::mutex lock_;        // guards ended_ and terminated_ against the signals
    bool ended_ = false;     // the child has exited (perhaps not yet reaped)
    bool terminated_ = false;
    int wake_[2] = {-1, -1}; // tells the reader the child has ended
    std::thread processThread_, readerThread_;
};

} // namespace kelvra
