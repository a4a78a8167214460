// CRamSpeedDlg: "High Speed Optimization" (232). From the product's weight or its average wall
// thickness it takes the alloy family's recommended in-gate speed (GetAlloyRamSpeedValue) and
// from the in-gate and plunger areas the plunger speed that delivers it. It only computes and
// shows; the opener reads the members after OK.
//
//   | id   | control                          | member                       |
//   | 1753 | read-only "Alloy Name"           | alloyName                    |
//   | 1754 | radio "Weight :"                 | basis 0                      |
//   | 1755 | radio "Average Thickness :"      | basis 1                      |
//   | 1748 | edit, g                          | productWeight                |
//   | 1749 | edit, mm                         | averageThickness             |
//   | 1750 | edit "In-Gate Area :", mm^2      | ingateArea                   |
//   | 1751 | read-only "In-Gate Speed :", m/s | ingateSpeed                  |
//   | 1752 | read-only "High Speed :", m/s    | highSpeed                    |
//   | 1051 | "Apply"                          | computes                     |
//
// The results are computed at opening, on Apply, on Enter (which keeps the dialog open) and
// on OK, each time after the controls were read.
#pragma once

#include "platform/ui/dialog.h"

#include <string>

namespace tn::setup {

// The alloy family of the speed table for a material's alloy system: one of the four family
// names as it is; otherwise an element system ("Al-Si-Mg", "Zn-Al", "Cu") by its base metal
// (Al, Mg, Zn, Cu), as the delivered materials database names them; "" for any other.
std::string RamSpeedAlloyFamily(const std::string& alloySystem);

class CRamSpeedDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 232,
        IDC_PRODUCT_WEIGHT = 1748,
        IDC_AVERAGE_THICKNESS = 1749,
        IDC_INGATE_AREA = 1750,
        IDC_INGATE_SPEED = 1751,
        IDC_HIGH_SPEED = 1752,
        IDC_ALLOY_NAME = 1753,
        IDC_BASIS_WEIGHT = 1754,
        IDC_BASIS_THICKNESS = 1755,
        IDC_APPLY = 1051
    };

    // `area`: the plunger's cross-section in mm^2; `family`: the alloy family name.
    CRamSpeedDlg(float area, std::string family, QWidget* parent = nullptr);

    std::string alloyName;
    float averageThickness = 0.0f; // mm
    float ingateArea = 0.0f;       // mm^2
    float ingateSpeed = 0.0f;      // m/s
    float highSpeed = 0.0f;        // m/s
    float productWeight = 0.0f;    // g
    int basis = 0;                 // 0 weight, 1 average thickness
    float plungerArea = 0.0f;      // mm^2
    std::string alloyFamily;

    // The two results from the members; the result edits show them when the window exists.
    void Compute();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The weight edit only for the weight basis, the thickness edit only for the other.
    void EnableByBasis();
    // Reads the controls and computes; false when a control holds no number.
    bool ReadAndCompute();
};

} // namespace tn::setup
