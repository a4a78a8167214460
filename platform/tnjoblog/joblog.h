// Jobs run one after another behind a progress read-out: the job base a long operation splits
// its work into, the log object a running job reports its progress to, and the runner.
//
//   | call                          | who      | what                                             |
//   | CJob::Run                     | runner   | the job's work; 0 for success, anything else fails |
//   | theLog.SetProgress            | job      | percent of the running job (0 to 100)             |
//   | theLog.SetProgressString      | job      | the text shown over the bar                       |
//   | theLog.CancelRequested        | job      | the user asked to stop: end early, report failure |
//   | TNJOBLOG_OpenProgressDialog   | caller   | runs every job; the count that succeeded           |
//
// Qt-free: the progress dialog is a runner the program installs (TNJOBLOG_SetDialogRunner,
// done by tnjoblog_qt's TNJOBLOG_InstallQtDialog). Without one, or where the installed runner
// finds no window, the jobs run on the calling thread with no dialog.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

class CJob {
public:
    CJob();
    CJob(const CJob& other);
    CJob& operator=(const CJob& other);
    virtual ~CJob();
    // The job's work: 0 for success. An exception leaving it counts as a failure.
    virtual int Run() = 0;
};

// The running job's progress. Thread-safe: jobs write from the runner's worker thread while
// the dialog reads from the user-interface thread.
class CJobLog {
public:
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
