// The progress dialog of a long operation: the operation (the worker) runs on a thread of its
// own and reports through IProgressDlg; the dialog shows the bar, a percentage and a message
// line, and ends when the worker calls Finish and the posted OK or Cancel arrives.
//
// Reporting calls from the worker are handed to the dialog's thread and wait there until
// done; the flags both threads touch are atomic; the dialog waits for the worker's thread
// before it goes (its modal run returns only after the thread has been joined).
#pragma once

#include "platform/ui/dialog.h"
#include "setup/model/entity/shapeprogress.h"
#include "setup/model/values/progress.h"

#include <atomic>
#include <functional>
#include <thread>

class QProgressBar;

namespace tn::setup {

// Worker jobs running (every progress dialog's worker counts while it runs; jobs may nest).
bool WorkerJobsRunning();
void CountWorkerJob(bool starts);

class CProgressDlg : public tn::ui::Dialog, public IProgressDlg {
    Q_OBJECT
public:
    using Worker = std::function<unsigned(void*)>;
    enum : int { IDD = 108, IDC_PROGRESS = 1006, IDC_PERCENT = 1007, IDC_MESSAGE = 1009 };
    enum : int { kStartDelayMs = 500 };

    // Becomes the process's current progress dialog (also of the geometry readers).
    CProgressDlg(Worker worker, void* argument, QWidget* parent = nullptr);
    ~CProgressDlg() override;

    // IDOK when the worker finished with success, IDCANCEL otherwise; the worker's thread has
    // ended when it returns.
    int DoModal();
    void SetCancellable(bool cancellable) { cancellable_ = cancellable; }
    bool CancelRequested() const { return cancel_; }
    unsigned WorkerResult() const { return result_; }
    // The same dialog as the geometry readers' progress.
    IShapeProgress* ShapeProgress() { return &shape_; }

    int GetUpper() override;
    bool StepIt() override;
    bool SetStep(int step) override;
    bool SetRange(int lower, int upper) override;
    bool SetTitle(const std::string& title) override;
    bool SetMessage(unsigned stringId) override;
    bool SetMessage(const std::string& text) override;
    bool SetPos(int pos) override;
    int Finish(bool success, bool wait) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    class Shape : public IShapeProgress {
    public:
        explicit Shape(CProgressDlg* dlg) : dlg_(dlg) {}
        void SetMessage(const std::string& text) override { dlg_->SetMessage(text); }
        void SetRange(int lower, int upper) override { dlg_->SetRange(lower, upper); }
        void SetStep(int step) override { dlg_->SetStep(step); }
        void StepIt() override { dlg_->StepIt(); }
        void SetPos(long long pos) override;
        void Finish(bool success) override { dlg_->Finish(success, false); }

    private:
        CProgressDlg* dlg_;
    };

    // Runs `f` on the dialog's thread: at once there, else handed over and waited for.
    void OnUiThread(const std::function<void()>& f);
    void ShowPercent(int pos);
    void StartWorker();
    void WaitForWorker();

    Worker worker_;
    void* argument_;
    QProgressBar* bar_;
    std::thread thread_;
    // Touched by the dialog's thread only (the worker reaches them through OnUiThread).
    int lower_ = 0, step_ = 1, lastPos_ = 0, minIncrement_ = 1;
    QString title_;
    bool windowUp_ = false;
    std::atomic<int> upper_{100};
    std::atomic<bool> finished_{false}, cancel_{false}, cancellable_{false};
    std::atomic<bool> workerRunning_{false}, closed_{false};
    std::atomic<unsigned> result_{0};
    Shape shape_{this};
};

} // namespace tn::setup
