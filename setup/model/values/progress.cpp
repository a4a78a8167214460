#include "setup/model/values/progress.h"

#include <algorithm>
#include <climits>

namespace {
std::atomic<IProgressDlg*> g_current{nullptr};
}

IProgressDlg* GetCurrentProgress() {
    return g_current.load();
}

void SetCurrentProgress(IProgressDlg* p) {
    g_current.store(p);
}

ReadProgress MakeReadProgress(IProgressDlg* p) {
    if (p == nullptr) return {};
    return [p](long long bytes) { p->SetPos(int(std::clamp<long long>(bytes, INT_MIN, INT_MAX))); };
}

const char* ProgressMessageText(unsigned id) {
    switch (id) {
    case 59745: return "Generating Mesh";
    case 59749: return "Clearing buffer...";
    case 59750: return "Verifying a mesh...";
    case 61600: return "Allocating memory...";
    default: return nullptr;
    }
}

ProgressRunner::ProgressRunner(Worker worker, void* argument) : worker_(std::move(worker)), argument_(argument) {}

ProgressRunner::~ProgressRunner() = default;

int ProgressRunner::DoModal() {
    {
        std::lock_guard<std::mutex> l(mutex_);
        finished_ = false;
        workerReturned_ = false;
    }
    cancelRequested = false;
    std::thread t([this]() {
        worker_(argument_);
        std::lock_guard<std::mutex> l(mutex_);
        workerReturned_ = true;
        done_.notify_all();
    });
    int result;
    {
        std::unique_lock<std::mutex> l(mutex_);
        done_.wait(l, [this] { return finished_ || workerReturned_; });
        // A worker that returns without Finish leaves the dialog for the user to close:
        // without a user that is Cancel.
        result = finished_ ? result_ : 2;
    }
    // The runner outlives its worker thread.
    t.join();
    return result;
}

int ProgressRunner::RunOnCallingThread() {
    {
        std::lock_guard<std::mutex> l(mutex_);
        finished_ = false;
        workerReturned_ = false;
    }
    cancelRequested = false;
    worker_(argument_);
    std::lock_guard<std::mutex> l(mutex_);
    workerReturned_ = true;
    return finished_ ? result_ : 2;
}

int ProgressRunner::GetUpper() {
    std::lock_guard<std::mutex> l(mutex_);
    return upper_;
}

void ProgressRunner::setPercent(int pos) {
    const float span = float(upper_ - lower_);
    int p = span != 0.0f ? int(float(pos - lower_) * 100.0f / span) : 0;
    percent_ = std::min(p, 100);
}

bool ProgressRunner::StepIt() {
    std::lock_guard<std::mutex> l(mutex_);
    const int next = pos_ + step_ > upper_ ? upper_ : pos_ + step_;
    pos_ = next;
    setPercent(next);
    return true;
}

bool ProgressRunner::SetStep(int step) {
    std::lock_guard<std::mutex> l(mutex_);
    step_ = step;
    return true;
}

bool ProgressRunner::SetRange(int lower, int upper) {
    std::lock_guard<std::mutex> l(mutex_);
    lower_ = lower;
    upper_ = upper;
    lastPos_ = lower;
    minIncrement_ = int(float(upper - lower) * 0.01f);
    pos_ = lower;
    return true;
}

bool ProgressRunner::SetTitle(const std::string& t) {
    std::lock_guard<std::mutex> l(mutex_);
    title_ = t;
    return cancelRequested;
}

bool ProgressRunner::SetMessage(unsigned id) {
    const char* text = id != 0 ? ProgressMessageText(id) : nullptr;
    std::lock_guard<std::mutex> l(mutex_);
    if (text != nullptr) message_ = text;
    return cancelRequested;
}

bool ProgressRunner::SetMessage(const std::string& text) {
    std::lock_guard<std::mutex> l(mutex_);
    message_ = text;
    return cancelRequested;
}

bool ProgressRunner::SetPos(int pos) {
    std::lock_guard<std::mutex> l(mutex_);
    if (pos - lastPos_ <= minIncrement_) return cancelRequested;
    pos_ = pos;
    setPercent(pos);
    lastPos_ = pos;
    return cancelRequested;
}

int ProgressRunner::Finish(bool success, bool) {
    std::lock_guard<std::mutex> l(mutex_);
    finished_ = true;
    result_ = success ? 1 : 2;
    ++finishes_;
    done_.notify_all();
    return 1;
}

int ProgressRunner::lower() const {
    std::lock_guard<std::mutex> l(mutex_);
    return lower_;
}
int ProgressRunner::position() const {
    std::lock_guard<std::mutex> l(mutex_);
    return pos_;
}
int ProgressRunner::percent() const {
    std::lock_guard<std::mutex> l(mutex_);
    return percent_;
}
std::string ProgressRunner::message() const {
    std::lock_guard<std::mutex> l(mutex_);
    return message_;
}
std::string ProgressRunner::title() const {
    std::lock_guard<std::mutex> l(mutex_);
    return title_;
}
int ProgressRunner::finishCount() const {
    std::lock_guard<std::mutex> l(mutex_);
    return finishes_;
}
