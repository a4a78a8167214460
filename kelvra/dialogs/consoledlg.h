// CConsoleDlg, "Material Property Calculator": writes input.kmf into the work folder, runs
// kelvra on it through the child-process runner and shows what it prints; OK only when kelvra
// exited with 0 and the user pressed Close. The runner's threads reach the window only by
// queued calls, so a worker never waits for the dialog's thread.
#pragma once

#include "kelvra/core/conproc.h"
#include "kelvra/core/matfile.h"
#include "platform/ui/dialog.h"

namespace kelvra {

class CConsoleDlg : public tn::ui::Dialog, public IConProcOwner {
    Q_OBJECT
public:
    CConsoleDlg(const MatCalcInput& input, QWidget* parent = nullptr);
    ~CConsoleDlg() override;
    // The work folder's property table.
    std::string GetResultFilePath() const;
    int ExitCode() const { return exitCode_; }

    void OnOutput(const std::string& text) override;
    void OnExit(int exitCode) override;

protected:
    bool OnInitDialog() override;
    void OnCancel() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void StartCalculation();
    void OnPause();
    void OnTerminate();
    void OnClose();
    void AppendOutput(const QString& text);
    void Ended(int code);

    MatCalcInput input_;
    std::unique_ptr<CConProc> runner_;
    int exitCode_ = 0;
};

// kelvra in the folder of the module's own file (dladdr); empty when it cannot be had.
std::string DriverPath();

} // namespace kelvra
