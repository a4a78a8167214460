// CSetGateDlg: "Gate Condition" (dialog 171), exclusive modeless. Lists the inlets of the
// active set-up, gate entities (CAST entities of part GATE, CXGate) first, then the picked
// boundary gates (CGate of status 1 or 2), and edits the current gate's thermal condition
// during filling, flow condition, thermal condition after filling, direct pouring and the
// set-up's back-flow switch.
//
//   | control                               | member                                       |
//   | 1466 list (multiple selection)        | gates: "No", "Gate", "Dir.", "Area (mm^2)", "State" |
//   | 1481 "Name"                           | name (read-only for a gate entity)            |
//   | 1846 "Flow Direction" "(x,y,z)"       | a gate entity's direction                     |
//   | 1729 thermal during filling           | thermalFillChoice; 1730 fillTemperature, 1716 |
//   | 1728 "Velocity" "Pressure" "Height"   | flowChoice                                    |
//   | 1479 / 1470 / 1472 (one shown)        | velocityChoice / pressureChoice / heightChoice|
//   | 1734 / 1735 / 1736 (+1717/1718/1719)  | velocity / pressure (1..10132500 Pa) / height |
//   | 1727 after filling                    | afterChoice: Normal, Adiabatic, Temperature, Heat Flux |
//   | 1739 / 1740                           | afterTemperatureChoice / afterFluxChoice      |
//   | 1737 / 1738 (+1714/1715)              | afterTemperature / afterFlux                  |
//   | 1731 / 1733 / 1732                    | the table of the thermal, flow, after group   |
//   | 1597 "Direct Pouring", 1154           | directPouring; the direct-pouring path dialog |
//   | 1848 "Enable 'Back-Flow'"             | backFlow (set-up wide)                        |
//   | 1482 "Estimated Filling Time"         | the set-up's estimate, "-" when none          |
//   | 1484 "Flow Rate" (+1485 unit)         | the inlets' area x velocity, "-" when none    |
//   | 1483                                  | what to do next: pick, picking, no mesh       |
//   | 1051 "&Apply", 1 "OK", 2 "Close"      |                                               |
//
// Input kinds, one number per group, as a boundary gate keeps them (CGate::thermalSel,
// flowSel, afterSel): 0 constant, 1/2 table over time / filling ratio (thermal during
// filling); 3..11 velocity, pressure, height, each constant, over time, over filling ratio;
// 12 normal, 13 adiabatic, 14/15 temperature constant / over time, 16/17 heat flux constant /
// over time. A combo change writes the gate at once; every write marks the document modified.
//
// Apply with several rows selected copies the current gate's condition fields (kinds, values
// and tables; never name, cells, status or direct-pouring path) to every selected gate.
#pragma once

#include "setup/dialogs/setdomaindlg.h"

#include <functional>
#include <vector>

class CGate;
class CGateObj;
class CGatePool;
class CXGate;

namespace tn::ui {
class ListCtrl;
}

namespace tn::setup {

// What the gate and outlet dialogs tell the program around them (empty hooks do nothing).
struct OpeningDialogHooks {
    // The property bar's list of boundary gates.
    std::function<void(const CGatePool*)> boundaryListChanged;
    // The view's gate / outlet picking mode (on while the dialog is open).
    std::function<void(bool on)> gateEditing;
    std::function<void(bool on)> outletEditing;
    // Space in the gate dialog: the view takes the focus and its pick mode turns over; the
    // new pick mode.
    std::function<bool()> togglePicking;
};
OpeningDialogHooks& OpeningDialogs();

// Gate kinds by group choice.
int GateThermalKind(int thermalChoice);
int GateFlowKind(int flowChoice, int subChoice);
int GateAfterKind(int afterChoice, int temperatureChoice, int fluxChoice);
// The boundary gate's condition fields only (kinds, flags, constants, tables and the generic
// inputs): what a multi-row Apply copies. False for the gate itself.
bool CopyGateCondition(CGate& to, const CGate& from);
bool CopyGateCondition(CXGate& to, const CXGate& from);

class CSetGateDlg : public CModelessDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 171;
    static constexpr float kMaxPressure = 10132500.0f;
    enum {
        IDC_LIST = 1466,
        IDC_NAME = 1481,
        IDC_DIRECTION = 1846,
        IDC_THERMAL = 1729,
        IDC_FILL_TEMPERATURE = 1730,
        IDC_THERMAL_LABEL = 1726,
        IDC_FLOW = 1728,
        IDC_VELOCITY_CHOICE = 1479,
        IDC_PRESSURE_CHOICE = 1470,
        IDC_HEIGHT_CHOICE = 1472,
        IDC_VELOCITY = 1734,
        IDC_PRESSURE = 1735,
        IDC_HEIGHT = 1736,
        IDC_AFTER = 1727,
        IDC_AFTER_TEMPERATURE_CHOICE = 1739,
        IDC_AFTER_FLUX_CHOICE = 1740,
        IDC_AFTER_TEMPERATURE = 1737,
        IDC_AFTER_FLUX = 1738,
        IDC_THERMAL_TABLE = 1731,
        IDC_FLOW_TABLE = 1733,
        IDC_AFTER_TABLE = 1732,
        IDC_DIRECT_POURING = 1597,
        IDC_DIRECT_POURING_PATH = 1154,
        IDC_BACK_FLOW = 1848,
        IDC_ESTIMATE = 1482,
        IDC_APPLY = 1051,
        IDC_PICK_HINT = 1483,
        IDC_FLOW_RATE = 1484,
        IDC_FLOW_RATE_UNIT = 1485,
    };

    CSetGateDlg();

    // Refills the list from the active set-up (gate entities, then the picked openings).
    void updateList();
    void loadGate();
    // False when a value was refused (its message shown).
    bool storeGate();
    int apply() override;
    // The view's pick mode changed (by Space here or in the view): the hint follows.
    void setPicking(bool on);
    bool picking = false;

    tn::ui::ListCtrl* List() const { return list_; }
    CGateObj* currentGate() const { return current_; }
    int currentRow() const { return currentRow_; }

    int thermalFillChoice = 0, flowChoice = 0, velocityChoice = 0, pressureChoice = 0, heightChoice = 0;
    int afterChoice = 0, afterTemperatureChoice = 0, afterFluxChoice = 0;
    float fillTemperature = 0, velocity = 0, pressure = 1.0f, height = 0, afterTemperature = 0, afterFlux = 0;
    int directPouring = 0;
    int backFlow = 0;
    QString name;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void onBeforeDestroy() override;
    // Space outside the edits activates the main window: the user goes on picking in the view.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Group { kThermal = 0, kFlow = 1, kAfter = 2 };
    CGate* currentOpening() const;
    CXGate* currentEntityGate() const;
    int groupKind(int group) const;
    void onSelected(int row);
    void onGroupChanged(int group);
    void onDirectPouring();
    void onDirectPouringPath();
    void onTable(int group);
    // Writes the group's kind (and its constant) into the current opening.
    void writeKind(CGate& gate, int group);
    void loadEntityGate(CXGate& gate);
    bool storeEntityGate(CXGate& gate);
    void showKinds();
    void enableInputs();
    void refreshEstimate();
    void refreshHint();
    void setModified();
    bool directPouringAllowed() const;

    tn::ui::ListCtrl* list_;
    std::vector<CGateObj*> rows_;
    CGateObj* current_ = nullptr;
    int currentRow_ = -1;
    bool refilling_ = false;
    bool loading_ = false;
};

// Command 32897 "&Gate Condition...": the document's gate editing on, the dialog shown (made
// when `*slot` is null) and its list filled. Null without an active document.
CSetGateDlg* OpenGateDialog(tn::ui::IModelessDialog** slot);

} // namespace tn::setup
