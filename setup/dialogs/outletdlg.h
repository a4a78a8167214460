// COutletDlg: "Vacuum/Air-Vent" (dialog 268), exclusive modeless. Lists the openings the user
// marked as outlets (status 3, the current one 4) and sets how air leaves through the
// selected ones: continuous flow-out, exposed to the environment, or a user-defined pressure,
// constant or a table over time, filling rate or displacement.
//
//   | control                                     | member                                   |
//   | 1816 list (multiple selection)              | outlets: "No", "Vent", "Status"          |
//   | 1821 static "Settings"                      | the current outlet's name                |
//   | radios 1819 / 1818 / 1817                   | outletKind 0 flow-out, 1 environment, 2 pressure |
//   | 1350 "Constant" "Time" "Filling Rate" "Displacement" | pressureMode 0..3 (dependency -1, 0, 1, 6) |
//   | 1820 (+ unit label 1645)                    | pressure, Pa in SI                       |
//   | 1477                                        | the pressure table                       |
//   | 1051 "&Apply", 1 "OK", 2 "&Cancel"          |                                          |
//
// A user-defined pressure needs the set-up's back-pressure option; a constant one must lie in
// 0 <= p < 10132500 Pa. Outlets without a name of their own are named "Outlet_<number + 1>";
// a name the user gave is kept. Every write marks the document modified.
#pragma once

#include "setup/dialogs/setdomaindlg.h"

#include <vector>

class CGate;

namespace tn::ui {
class ListCtrl;
}

namespace tn::setup {

// Messages 61614 (built from the bound that is checked) and 61615.
QString VacuumPressureMessage();
extern const char* const kBackPressureNeeded;

class COutletDlg : public CModelessDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 268;
    static constexpr float kMaxPressure = 10132500.0f;
    enum {
        IDC_LIST = 1816,
        IDC_SETTINGS = 1821,
        IDC_FLOW_OUT = 1819,
        IDC_ENVIRONMENT = 1818,
        IDC_USER_PRESSURE = 1817,
        IDC_MODE = 1350,
        IDC_PRESSURE = 1820,
        IDC_UNIT = 1645,
        IDC_TABLE = 1477,
        IDC_APPLY = 1051,
    };

    COutletDlg();

    void updateList();
    void loadOutlet();
    // 1 stored into every selected outlet (or nothing to do), 0 refused (message shown).
    int storeOutlet();
    int apply() override { return storeOutlet(); }

    tn::ui::ListCtrl* List() const { return list_; }
    int currentRow() const { return currentRow_; }

    int outletKind = 0;
    int pressureMode = 0;
    float pressure = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void onBeforeDestroy() override;

private:
    CGate* currentOutlet() const;
    std::vector<CGate*> selectedOutlets() const;
    void onSelected(int row);
    void onKind();
    void onMode();
    void onTable();
    void writeStatus(int row);
    void setModified();

    tn::ui::ListCtrl* list_;
    std::vector<CGate*> rows_;
    int currentRow_ = -1;
    bool refilling_ = false;
};

// Command 33099 "&Vacuum/Air-Vent...": the dialog shown (made when `*slot` is null). Null
// without an active document.
COutletDlg* OpenOutletDialog(tn::ui::IModelessDialog** slot);

} // namespace tn::setup
