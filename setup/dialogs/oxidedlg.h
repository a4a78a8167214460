// The "Oxide/Inclusion Model" sheet's page CSurfaceDefectDlg "Settings" (dialog 351), over the
// set-up data's oxide inclusion model (CSurfaceDefect):
//   | id   | control                                                              |
//   | 1990 | "Enable"                                                             |
//   | 1354 | "Amount :" 0 "Constant" (item data -1), 1 "Variable Temp." (3)       |
//   | 1971 | the constant amount (shown for "Constant")                           |
//   | 1969 | "Setting..." the amount over temperature (shown for "Variable Temp.")|
//   | 2010 | "Critical Value :"                                                   |
// The page edits a copy of the amount; the editor's table reaches the model on OK or Apply,
// so Cancel leaves the model as the last Apply left it.
//
// Until the amount is the user's (read from a project, or applied once) the page proposes a
// table from 0 at the casting material's solidus to 1 at the highest inlet temperature.
#pragma once

#include "setup/dialogs/prpsheet.h"
#include "setup/model/values/input.h"

#include <memory>

class CPrepData;

namespace tn::setup {

// The highest temperature of the inlets (boundary gates of status 1 or 2 and the inside
// gates of the CAST GATE entities; a table gives its largest value); `found` false without
// an inlet.
float MaxGateTemperature(const CPrepData& prep, bool& found);

class CSurfaceDefectDlg : public CPrpPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 351;
    enum {
        IDC_ENABLE = 1990,
        IDC_AMOUNT = 1354,
        IDC_CONSTANT = 1971,
        IDC_SETTING = 1969,
        IDC_CRITICAL = 2010
    };
    // The curve editor's property kind of the amount (dimensionless).
    static constexpr int kAmountKind = 30;

    CSurfaceDefectDlg();
    int exchange(bool save) override;

    int amountIndex = 0;
    float constantAmount = 0.0f;
    float criticalValue = 0.0f;
    int enable = 0;
    CInput amount; // the working copy of the model's amount

    void onSetting();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    void onAmount();
    void onEnable();
    void showAmount();
};

std::unique_ptr<CPrpSheetBase> MakeOxideInclusionSheet(QWidget* parent = nullptr);

} // namespace tn::setup
