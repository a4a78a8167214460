// Jobs run one after another behind a progress read-out: the job base a long operation splits
// its work into, the log object a running job reports its progress to, and the runner.
//
//   | call                          | who      | what                                             |
//   | CJob::Run                     | runner   | the job's work; 0 for success, anything else fails |
//   | theLog.SetProgress            | job      | percent of the running job (0 to 100)             |
//   | theLog.SetProgressString      | job      | the text shown over the bar                       |
//   | theLog.CancelRequested        | job      | the user asked to stop: end early, report failure |
//   | TNJOBLOG_OpenProgressDialog   | caller   | runs every job; the count that succeeded           |
//   | theLog << text, TimeStamp     | program  | the progress log: text for its display            |
//   | theLog.SetDisplay             | program  | the window that shows the log (CLogInterface)      |
//
// Qt-free: the progress dialog is a runner the program installs (TNJOBLOG_SetDialogRunner,
// done by tnjoblog_qt's TNJOBLOG_InstallQtDialog). Without one, or where the installed runner
// finds no window, the jobs run on the calling thread with no dialog.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

class CJob {
public:
    CJob();
    CJob(const CJob& other);
    CJob& operator=(const CJob& other);
    virtual ~CJob();
    // The job's work: 0 for success. An exception leaving it counts as a failure.
    virtual int Run() = 0;
};

// The display of the progress log: one operation, append a text at the end.
class CLogInterface {
public:
    virtual ~CLogInterface();
    virtual void AppendText(const std::string& text) = 0;
};

// The running job's progress and the program's progress log. Progress is thread-safe: jobs
// write from the runner's worker thread while the dialog reads from the user-interface thread.
// Log text is handed to the display on the thread that writes it; text written while no
// display is attached waits (up to 1 MiB, the oldest dropped first) and goes to the next one.
class CJobLog {
public:
    CJobLog& operator<<(std::string_view text);
    CJobLog& operator<<(const char* text) { return *this << std::string_view(text ? text : ""); }
    CJobLog& operator<<(const std::string& text) { return *this << std::string_view(text); }
    CJobLog& operator<<(int64_t value);
    CJobLog& operator<<(int value) { return *this << int64_t(value); }
    // The local time as "[YYYY-MM-DD hh:mm:ss] ".
    CJobLog& TimeStamp();
    // The display (null detaches it).
    void SetDisplay(CLogInterface* display);
    CLogInterface* GetDisplay() const;

    void SetProgress(int percent);
    void SetProgressString(const std::string& text);
    int GetProgress() const { return m_percent.load(); }
    std::string GetProgressString() const;
    // Set by the dialog's Cancel; the runner starts no further job once it is set.
    void RequestCancel() { m_cancel.store(true); }
    bool CancelRequested() const { return m_cancel.load(); }
    // Clears progress, text and the cancel request (the runner does, before the first job).
    void Reset();

private:
    std::atomic<int> m_percent{0};
    std::atomic<bool> m_cancel{false};
    mutable std::mutex m_textLock;
    std::string m_text;
    mutable std::mutex m_logLock;
    CLogInterface* m_display = nullptr;
    std::string m_pending;
};

extern CJobLog theLog;

// Runs the `count` jobs of `jobs` in order and returns how many succeeded (`count` when all
// did). A job that fails does not stop the others; a cancel request does (the jobs not run
// count as failed). `modal` 1 shows the dialog modal to the program's windows.
int TNJOBLOG_OpenProgressDialog(CJob** jobs, int count, int modal);

// The jobs on the calling thread without a dialog; same result as above.
int TNJOBLOG_RunJobs(CJob** jobs, int count);

// A runner with a dialog; null restores running without one.
using TNJOBLOG_DialogRunner = int (*)(CJob** jobs, int count, int modal);
void TNJOBLOG_SetDialogRunner(TNJOBLOG_DialogRunner runner);
