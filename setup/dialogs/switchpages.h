// One-page sheets that switch optional result models on, each looking its condition up in the
// active set-up data on every exchange:
//
// CParticleTab "Particle" (dialog 174, sheet "Particle Tracing"): 1990 "Enable"; 2046 the
// source number at each gate (6..100, spin 1767; a stored number below 6 opens as 6); 1052
// the total generation step; radios 2052 "By Time" / 2053 "By Filling Rate"; 2057 the time
// range "from-to" (s) and 2056 the filling-rate range in percent (stored as fractions); 2051
// the write skip number. Both ends of the filling-rate range must lie in 0..100 as typed
// (100.5 is refused, not truncated to 100).
//
// CFlowIdTab (396, "Flow Tracking") and CMoldErosionTab (392, "Mold Erosion"): one check 1990.
//
// CPrpPageGasEntrapment "Setting" (406, "Gas Entrapment"): 1847 "Enable", 1052 "Coefficient
// C0", 1053 "Critical Pressure" (enabled with the check; kept when it is off).
// CPrpPageMisrun "Setting" (423, "Misrun"): 1847 "Enable".
#pragma once

#include "setup/dialogs/prpsheet.h"

#include <memory>

namespace tn::setup {

class CParticleTab : public CPrpPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 174;
    enum {
        IDC_ENABLE = 1990, IDC_SOURCE = 2046, IDC_SOURCE_SPIN = 1767, IDC_TOTAL_STEP = 1052, IDC_BY_TIME = 2052,
        IDC_BY_FILL = 2053, IDC_TIME_RANGE = 2057, IDC_FILL_RANGE = 2056, IDC_WRITE_SKIP = 2051,
    };
    CParticleTab();
    int exchange(bool save) override;

    int enable = 0, writeSkip = 0, radio = 0, sourceNumber = 6, totalStep = 0;
    float timeRange[2] = {0, 0};
    float fillRange[2] = {0, 0}; // percent

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    void applyEnabling();
    void onEnable();
    void onRadio();
};

// A page of one "Enable" check (1990 or 1847) over a flag of the active set-up data.
class CSwitchPage : public CPrpPageBase {
    Q_OBJECT
public:
    // The flag of the active set-up data (null: none).
    using Flag = bool* (*)(CPrepData&);
    CSwitchPage(const QString& title, int checkId, Flag flag);
    int exchange(bool save) override;
    int enable = 0;

protected:
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    int checkId_;
    Flag flag_;
};

class CFlowIdTab : public CSwitchPage {
    Q_OBJECT
public:
    static constexpr int kDialogId = 396;
    enum { IDC_ENABLE = 1990 };
    CFlowIdTab();
};

class CMoldErosionTab : public CSwitchPage {
    Q_OBJECT
public:
    static constexpr int kDialogId = 392;
    enum { IDC_ENABLE = 1990 };
    CMoldErosionTab();
};

class CPrpPageMisrun : public CSwitchPage {
    Q_OBJECT
public:
    static constexpr int kDialogId = 423;
    enum { IDC_ENABLE = 1847 };
    CPrpPageMisrun();
};

class CPrpPageGasEntrapment : public CPrpPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 406;
    enum { IDC_ENABLE = 1847, IDC_C0 = 1052, IDC_PRESSURE = 1053 };
    CPrpPageGasEntrapment();
    int exchange(bool save) override;
    int enable = 0;
    float c0 = 0.6f, criticalPressure = 40000.0f;

protected:
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    void applyEnabling();
};

// The sheets as their commands build them (unshown).
std::unique_ptr<CPrpSheetBase> MakeParticleTracingSheet(QWidget* parent = nullptr);
std::unique_ptr<CPrpSheetBase> MakeFlowTrackingSheet(QWidget* parent = nullptr);
std::unique_ptr<CPrpSheetBase> MakeMoldErosionSheet(QWidget* parent = nullptr);
std::unique_ptr<CPrpSheetBase> MakeGasEntrapmentSheet(QWidget* parent = nullptr);
std::unique_ptr<CPrpSheetBase> MakeMisrunSheet(QWidget* parent = nullptr);

} // namespace tn::setup
