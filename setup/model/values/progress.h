// IProgressDlg: how a long operation (reading a project, meshing) reports to whoever shows
// its progress, and the headless runner that plays the dialog's part without a window.
//
// The nine operations keep their fixed order. A worker runs on a thread of its own (a short
// one on the caller's), reports through the interface and calls Finish as its last act; the
// runner's DoModal then returns IDOK (1) for success and IDCANCEL (2) otherwise.
//
// One process-wide pointer names the current progress interface; the mesh generation sets it
// around its run (GenerateMeshCallback) and the voxeliser and post-processing report through
// it when it is set.
#pragma once

#include "setup/model/values/blockio.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class IProgressDlg {
public:
    virtual ~IProgressDlg() = default;
    virtual int GetUpper() = 0;
    virtual bool StepIt() = 0;
    virtual bool SetStep(int step) = 0;
    virtual bool SetRange(int lower, int upper) = 0;
    virtual bool SetTitle(const std::string& title) = 0;
    virtual bool SetMessage(unsigned stringId) = 0;
    virtual bool SetMessage(const std::string& text) = 0;
    virtual bool SetPos(int pos) = 0;
    virtual int Finish(bool success, bool wait) = 0;
};

IProgressDlg* GetCurrentProgress();
void SetCurrentProgress(IProgressDlg* progress);

// The entity readers' byte-count sink over a progress interface (SetPos, clamped to int).
ReadProgress MakeReadProgress(IProgressDlg* progress);

// The text of the progress messages the mesher uses (string-table ids).
const char* ProgressMessageText(unsigned stringId);

// Plays the progress dialog without a window: keeps the range, step, position and message
// the worker reports, runs the worker on its own thread and ends when it calls Finish.
class ProgressRunner : public IProgressDlg {
public:
    using Worker = std::function<unsigned(void*)>;
    ProgressRunner(Worker worker, void* argument);
    ~ProgressRunner() override;

    // Starts the worker, waits for Finish (or for the worker's return without Finish, then
    // for Cancel/OK as a user would give: here IDCANCEL) and joins the thread.
    int DoModal();
    // The same on the calling thread, for work that ends sooner than a thread starts: the
    // caller waits for the worker either way, so the result and the reported state are the same.
    int RunOnCallingThread();

    int GetUpper() override;
    bool StepIt() override;
    bool SetStep(int step) override;
    bool SetRange(int lower, int upper) override;
    bool SetTitle(const std::string& title) override;
    bool SetMessage(unsigned stringId) override;
    bool SetMessage(const std::string& text) override;
    bool SetPos(int pos) override;
    int Finish(bool success, bool wait) override;

    // The state as the dialog would show it.
    int lower() const;
    int position() const;
    int percent() const;
    std::string message() const;
    std::string title() const;
    int finishCount() const;

    std::atomic<bool> cancelRequested{false};

private:
    void setPercent(int pos);

    Worker worker_;
    void* argument_;
    mutable std::mutex mutex_;
    std::condition_variable done_;
    int lower_ = 0, upper_ = 100, step_ = 1, lastPos_ = 0, minIncrement_ = 1, pos_ = 0, percent_ = 0;
    std::string message_ = "Processing data... Please wait.";
    std::string title_;
    bool finished_ = false;
    bool workerReturned_ = false;
    int result_ = 0;
    int finishes_ = 0;
};
