// The "Core Gas" sheet: one page, the advanced CPrpPageCoreGas (dialog 399) when the
// preference Enable_Core_Adv is 1, else CPrpPageCoreGasRel (dialog 405), which shows only the
// core entities, porosity and binder weight and carries the other values through unchanged.
// The command hands the page the set-up data's CCoreGas.
//
//   | id   | control                              | value (advanced page only: *)      |
//   | 1990 | "Enable"                             | enable                             |
//   | 2104 | "Entity..." beside "Core Entity"     | the core entity list               |
//   | 2097 | "Porosity"                           | porosity                           |
//   | 2098 | "Permeability" (cm^2) *              | permeability                       |
//   | 2096 | "Binder Weight" (wt%)                | weight fraction x 100              |
//   | 2103 | "Decomposition Rate" (1/sec) *       | decomposition rate                 |
//   | 2102 | "Binding Energy" (cal/mol) *         | binding energy                     |
//   | 2099 | "Gas Viscosity" (poise) *            | gas viscosity                      |
//   | 2095 | "Gas Constant(Rcg)" (erg/Kg) *       | gas constant                       |
//   | 1136 | "Entity..." beside "Select Vent Entity" * | the vent entity list          |
// Apply writes the values first, then refuses an enabled model without core entities (61613,
// the sheet stays open); the entity lists reach the condition only on an accepted apply, each
// id once.
#pragma once

#include "setup/dialogs/prpsheet.h"

#include <functional>
#include <memory>
#include <vector>

class CCoreGas;

namespace tn::setup {

// The core- and vent-entity selection dialogs (dialogs 403 and 400) run through this seam:
// it gets the dialog id and the page's list, returns the dialog's result and, on IDOK, the
// chosen list. Unset: the buttons open nothing.
using CoreGasEntityPicker = std::function<int(int dialogId, std::vector<int>& entities)>;
CoreGasEntityPicker& CoreGasEntityPick();

class CPrpPageCoreGasRel : public CPrpPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 405;
    static constexpr int kCoreDialogId = 403;
    static constexpr int kVentDialogId = 400;
    enum {
        IDC_ENABLE = 1990, IDC_CORE_ENTITY = 2104, IDC_POROSITY = 2097, IDC_PERMEABILITY = 2098,
        IDC_BINDER = 2096, IDC_DECOMPOSITION = 2103, IDC_ENERGY = 2102, IDC_VISCOSITY = 2099,
        IDC_GAS_CONSTANT = 2095, IDC_VENT_ENTITY = 1136,
    };

    explicit CPrpPageCoreGasRel(CCoreGas* coreGas);
    int exchange(bool save) override;

    CCoreGas* coreGas;
    int enable = 0;
    float permeability = 0, porosity = 0, gasViscosity = 0, gasConstant = 0, binderPercent = 0,
          decompositionRate = 0, bindingEnergy = 0;
    std::vector<int> coreEntities;
    std::vector<int> ventEntities;

protected:
    CPrpPageCoreGasRel(CCoreGas* coreGas, std::span<const tn::ui::DlgItem> items, bool advanced);
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void applyEnabling();

private:
    void onEnable();
    void pick(int dialogId, std::vector<int>& entities);
    bool advanced_;
};

class CPrpPageCoreGas : public CPrpPageCoreGasRel {
    Q_OBJECT
public:
    static constexpr int kDialogId = 399;
    explicit CPrpPageCoreGas(CCoreGas* coreGas);
};

// The sheet as its command builds it (unshown): the advanced page when `advanced`.
std::unique_ptr<CPrpSheetBase> MakeCoreGasSheet(CCoreGas* coreGas, bool advanced, QWidget* parent = nullptr);

} // namespace tn::setup
