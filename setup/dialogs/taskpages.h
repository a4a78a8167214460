// The pages of the "Task Design" and "Solution Method" sheets, and the sheets themselves.
//
// CTaskTargetTab "Target Process" (dialog 238): 1259 the process group, 1260 the group's
// processes (item data = process type 0..10, groups of 2, 2, 5, 2). A changed process asks
// 61633 whether the contacts' heat-transfer coefficients go back to the new process's
// defaults; the process is stored either way. With no row selected the stored type stays.
//
// CTaskAnalysisTab "Analysis Type" (dialog 239): radios 1589..1592 (analysis 0..3), check
// 1593 "continue the flow after filling" (analysis 3 only). An analysis whose recommended
// ending (filling rate for 0 and 2, solid fraction for 1 and 3) differs from the model's asks
// 59589/59588/59587/59586: Yes stores it and the ending becomes the recommended one at 100,
// No stores nothing.
//
// CSolveFluidTab "Mold Filling" (247) and CSolveHeatTab "Heat/Solidification" (248) edit a
// copy of the solver configuration; each page's apply writes only its own fields back.
//   fluid: 1426 method (Jacobi, SOR), 1065 its relaxation 0..2, 1070 convergence, 1073
//          iterations, 1430 convection (Central, Fully Upwind, Hybrid), 1431 hybrid weight
//          0..1 (shown for Hybrid), 1432 VOF ratio 0..1, 1845 slip -1..1, 2016 filling end
//          0.97..0.995, 1794 solidified cells as obstacles.
//   heat:  1435 / 1438 fixed "Hybrid" / "SOR", 1439 relaxation, 1440 convergence, 1441
//          iterations, 1444 time-step weighting, 1791 limit the time step to 1792 (s).
#pragma once

#include "setup/dialogs/prpsheet.h"
#include "setup/model/conditions/solverconfig.h"

#include <memory>

class CPrepData;

namespace tn::ui {
class ListCtrl;
}

namespace tn::setup {

class CTaskTargetTab : public CPrpPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 238;
    enum { IDC_GROUP = 1259, IDC_PROCESSES = 1260 };
    static constexpr int kGroupSizes[4] = {2, 2, 5, 2};
    static int GroupOf(int type);
    static int FirstType(int group);

    CTaskTargetTab();
    int exchange(bool save) override;
    // save: the controls into processType (the stored type kept without a selected row);
    // load: the group and row of processType shown. UpdateData's result.
    virtual int updateControls(int save);

    int processType = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    tn::ui::ListCtrl* list();
    void fillList(int group, int row);
    void onGroupChanged();
    void onRowChanged();
    bool busy_ = false;
};

class CTaskAnalysisTab : public CPrpPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 239;
    enum { IDC_FILL_ONLY = 1589, IDC_HEAT_ONLY = 1590, IDC_FILL_HEAT = 1591, IDC_FILL_SOLID = 1592, IDC_CONTINUE = 1593 };

    CTaskAnalysisTab();
    int exchange(bool save) override;
    virtual int updateControls(int save);

    int continueFlow = 0;
    int analysisType = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    void onRadio();
};

class CSolveFluidTab : public CPrpPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 247;
    enum {
        IDC_TARGET = 1433, IDC_SOLVER = 1434, IDC_ITER_TARGET = 1059, IDC_METHOD = 1426, IDC_RELAX = 1065,
        IDC_CONVERGENCE = 1070, IDC_ITERATIONS = 1073, IDC_CONVECTION = 1430, IDC_HYBRID = 1431, IDC_VOF = 1432,
        IDC_SLIP = 1845, IDC_FILL_END = 2016, IDC_OBSTACLE = 1794,
    };
    CSolveFluidTab();
    int exchange(bool save) override;
    bool OnApply() override;
    CSolvCond copy;
    float relaxation = 1.8f; // of the method shown

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    void onConvection();
    void onMethod();
    CSolvCond edit_; // the controls' values, taken into the copy when they all read
};

class CSolveHeatTab : public CPrpPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 248;
    enum {
        IDC_TARGET = 1436, IDC_SOLVER = 1435, IDC_ITER_TARGET = 1437, IDC_METHOD = 1438, IDC_RELAX = 1439,
        IDC_CONVERGENCE = 1440, IDC_ITERATIONS = 1441, IDC_WEIGHT = 1444, IDC_LIMIT = 1791, IDC_MAX_STEP = 1792,
    };
    CSolveHeatTab();
    int exchange(bool save) override;
    bool OnApply() override;
    CSolvCond copy;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    void onLimit();
    CSolvCond edit_;
};

// The sheets as the main frame's commands build them (unshown).
std::unique_ptr<CPrpSheetBase> MakeTaskDesignSheet(QWidget* parent = nullptr);
std::unique_ptr<CPrpSheetBase> MakeSolutionMethodSheet(QWidget* parent = nullptr);

} // namespace tn::setup
