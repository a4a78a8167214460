// The result folder watcher: while the solver still runs, a thread of its own tells a window
// whenever a file name in the folder changes (a file created, deleted or renamed, as when the
// solver finishes a result file). Content changes are not reported. It only signals; it
// reads no file.
//
// States (GetState): 0 stopped, cannot watch; 1 stopped, can watch; 3 running; 2 stopping.
//   stopped -(Start)-> running -(Stop)-> stopping -(thread ended)-> stopped
//   running -(watch lost: the notification cannot be made or renewed)-> stopped
// Invariants:
//   1. The stop request and the running state are atomics shared by the two threads; Stop
//      returns only after the thread has ended (joined).
//   2. The thread checks the stop request at least every 500 ms, so a stop takes at most
//      about that long.
//   3. Several changes within one wait post one message; changes made after a signal are
//      reported at the next wait.
// Linux: inotify, one watch per folder (subfolders too when watching the subtree; folders
// made later join the watch).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace tn::view {
class IMessageTarget;
}

class CEventDetector {
public:
    CEventDetector();
    // Stops a running thread first.
    virtual ~CEventDetector();
    CEventDetector(const CEventDetector&) = delete;
    CEventDetector& operator=(const CEventDetector&) = delete;

    // The folder to watch; a trailing '/' or '\\' is cut. A running watch keeps its folder.
    void SetFolder(const std::string& folder);
    const std::string& GetFolder() const { return m_folder; }
    void SetWatchSubtree(int subtree) { m_subtree = subtree; }
    // The window that receives `message` (wParam 0, lParam 0) for every signalled change.
    void SetTarget(tn::view::IMessageTarget* target, uint32_t message);

    // 1 when the folder exists as a directory and the target window is valid.
    int CanWatch() const;
    // Starts watching when not running and CanWatch gives 1: the watch is in place when Start
    // returns, so no change after it is missed. True when it runs; false (exit code 2) when
    // the notification cannot be made.
    bool Start();
    // Asks a running thread to end and waits until it has; nothing when stopped or when a
    // stop was already asked for.
    void Stop();
    int GetState() const;
    bool IsRunning() const { return m_running.load(); }
    // The thread's exit code: 0 stopped on request, 2 the watch could not be made, 3 it
    // could not be renewed; -1 before the first run ends.
    int ExitCode() const { return m_exitCode.load(); }

private:
    void Run(int fd);
    bool AddWatch(int fd, const std::string& dir);

    mutable std::mutex m_threadLock; // guards m_thread and its start and join
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_exitCode{-1};
    std::string m_folder;
    std::string m_watched;
    std::map<int, std::string> m_watches; // watch descriptor -> folder; the thread's own while it runs
    int m_subtree = 0;
    tn::view::IMessageTarget* m_target = nullptr;
    uint32_t m_message = 0;
};
