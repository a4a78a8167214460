// The "Option" dialog (131): restart, recovery, single solver, solver program, retrials and the
// core budget, edited on copies that the document takes back on OK.
//
//   | id   | control                                     | option           |
//   | 1001 | "Restart if restart file(*.mid) exist"      | Restart          |
//   | 1003 | "Auto restart after abnormal termination"   | AutoStart        |
//   | 1005 | "Single solver mode"                        | SingleSolverMode |
//   | 1013 | edit                                        | SolverPath       |
//   | 1014 | "..." browse for the solver program         |                  |
//   | 1017 | "(none)", "1", "2", "3"                     | RetrialMode      |
//   | 1016 | "Limit Core Usage"                          | LimitCore        |
//   | 1018 | "1" to the processor count                  | LimitCoreCount - 1 |
#pragma once

#include "platform/ui/dialog.h"

namespace tn::queue {

class CPresetDialog : public tn::ui::Dialog {
    Q_OBJECT
public:
    explicit CPresetDialog(QWidget* parent = nullptr);

    int restart = 1;
    int autoStart = 1;
    QString solverPath;
    int singleSolverMode = 1;
    int retrialIndex = 0;
    int limitCore = 0;
    int coreIndex = 0;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void TakeValues();
    void OnBrowse();
};

} // namespace tn::queue
