// CPourBasinDlg "Pouring Basin" (dialog 233): how the basin of a gravity-cast model is fed.
//
//   | id   | control                                    | value                               |
//   | 1760 | entity name (read-only)                    |                                     |
//   | 1487 | material name (read-only)                  |                                     |
//   | 1761 | "Melt-Amount" (% of Basin), spin 1994      | meltAmount 0..100                   |
//   | 1920 | "Melt Tempeature", label 1691              | quantity 25, shown in display units |
//   | 1757 1758 1759 | continuously / once / from a ladle | feedingType 0..2                    |
//   | 1788 | "Additional Pressure"                      | pressureKind 0..3                   |
//   | 1790 | the constant pressure, label 1789          | quantity 18, shown in display units |
//   | 1151 | the pressure curve (time or filling rate)  | pressureInput                       |
// The ladle choice is offered only with a single gate. An empty melt amount of a meshed model
// opens as the basin's share of the casting volume. OK collects every failure in one message
// (59539), then checks the curve (59400, 59414), and stores into the basin record only when
// all pass. Everything — the pressure kind and curve included — is edited on working copies:
// Cancel leaves the record as it was.
#pragma once

#include "setup/dialogs/prpsheet.h"
#include "setup/model/values/input.h"

#include <functional>

class CPrepEntity;
class CVarDataEditor;

namespace tn::setup {

class CPourBasinDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 233;
    enum {
        IDC_NAME = 1760, IDC_MATERIAL = 1487, IDC_AMOUNT = 1761, IDC_AMOUNT_SPIN = 1994, IDC_TEMPERATURE = 1920,
        IDC_TEMP_UNIT = 1691, IDC_CONTINUOUS = 1757, IDC_ONCE = 1758, IDC_LADLE = 1759, IDC_PRESSURE_KIND = 1788,
        IDC_PRESSURE = 1790, IDC_PRESSURE_UNIT = 1789, IDC_CURVE = 1151,
    };
    enum { kAtmosphere = 0, kConstant = 1, kVariableTime = 2, kVariableFill = 3 };

    explicit CPourBasinDlg(CPrepEntity* basin, QWidget* parent = nullptr);

    float meltAmount = 0;
    float meltTemperature = 0;
    int feedingType = 0;
    int pressureKind = -1;
    float pressureValue = 0;
    CInput pressureInput;
    // Runs the curve editor (tests replace it); DoModal when empty.
    std::function<int(CVarDataEditor&)> runCurve;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void load();
    void pressureRule();
    void onCurve();
    CPrepEntity* basin_;
    QString name_, material_;
    // The kind the working curve belongs to: the record's at opening, the edited one after
    // the curve editor's OK.
    int curveKind_ = -1;
};

} // namespace tn::setup
