// CSensorControlDlg "Sensor Control" (297): lets one sensor control the cycle of cyclic
// casting: a threshold temperature and whether the control acts below or above it.
//   | 1847 "Enable Sensor Control" | 1052 threshold (display temperature, unit label 1053) |
//   | 1560 "BELOW_THAN" (0) / "ABOVE_THAN" (1)                                              |
// The caller fills enable, comparison and temperature (C) and reads them back after OK. The
// threshold is shown and read through the temperature quantity (25), so the model keeps C
// whatever the unit system. OK stays open, without a message, for a threshold below 0 C.
#pragma once

#include "setup/dialogs/prpsheet.h"

namespace tn::setup {

class CSensorControlDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 297;
    enum { IDC_ENABLE = 1847, IDC_TEMPERATURE = 1052, IDC_UNIT = 1053, IDC_SETTING = 1560 };

    explicit CSensorControlDlg(QWidget* parent = nullptr);

    int comparison = 0; // 0 below, 1 above
    int enable = 0;
    float temperature = 0; // C

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void enableControls(bool on);
};

} // namespace tn::setup
