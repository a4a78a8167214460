/*
 * Builds the core gas sheet and moves values between its page and a CCoreGas. Both page kinds run
 * the same code: the item table and the advanced_ flag passed to the shared constructor decide
 * which controls are exchanged and greyed, and whether the vent list is stored. Data takes two
 * hops, from the condition to the page members in exchange and from the members to the controls in
 * DoDataExchange, and goes back the same way. The entity buttons change the page's own lists,
 * which reach the condition through exchange(true).
 */
#include "setup/dialogs/coregaspages.h"

#include "platform/ui/ddx.h"
#include "platform/ui/messagebox.h"
#include "setup/model/conditions/coregas.h"

#include <algorithm>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;
using P = CPrpPageCoreGasRel;

namespace {

const char* const kNoCore = "If you want to enable the core gas module, you must select one or more core entity."; // 61613

const DlgItem kAdvancedItems[] = {
    {Ctl::Check, P::IDC_ENABLE, "Enable", 10, 7, 80, 10},
    {Ctl::Group, IDC_STATIC, "Core", 7, 20, 240, 62},
    {Ctl::Static, IDC_STATIC, "Core Entity", 14, 33, 100, 8},
    {Ctl::Button, P::IDC_CORE_ENTITY, "Entity...", 150, 31, 60, 13},
    {Ctl::Static, IDC_STATIC, "Porosity", 14, 49, 100, 8},
    {Ctl::Edit, P::IDC_POROSITY, "", 120, 47, 80, 12},
    {Ctl::Static, IDC_STATIC, "Permeability", 14, 65, 100, 8},
    {Ctl::Edit, P::IDC_PERMEABILITY, "", 120, 63, 80, 12},
    {Ctl::Static, IDC_STATIC, "cm^2", 204, 65, 40, 8},
    {Ctl::Group, IDC_STATIC, "Binder", 7, 86, 240, 94},
    {Ctl::Static, IDC_STATIC, "Binder Weight", 14, 99, 100, 8},
    {Ctl::Edit, P::IDC_BINDER, "", 120, 97, 80, 12},
    {Ctl::Static, IDC_STATIC, "wt%", 204, 99, 40, 8},
    {Ctl::Static, IDC_STATIC, "Decomposition Rate", 14, 115, 100, 8},
    {Ctl::Edit, P::IDC_DECOMPOSITION, "", 120, 113, 80, 12},
    {Ctl::Static, IDC_STATIC, "1/sec", 204, 115, 40, 8},
    {Ctl::Static, IDC_STATIC, "Binding Energy", 14, 131, 100, 8},
    {Ctl::Edit, P::IDC_ENERGY, "", 120, 129, 80, 12},
    {Ctl::Static, IDC_STATIC, "cal/mol", 204, 131, 40, 8},
    {Ctl::Static, IDC_STATIC, "Gas Viscosity", 14, 147, 100, 8},
    {Ctl::Edit, P::IDC_VISCOSITY, "", 120, 145, 80, 12},
    {Ctl::Static, IDC_STATIC, "poise", 204, 147, 40, 8},
    {Ctl::Static, IDC_STATIC, "Gas Constant(Rcg)", 14, 163, 100, 8},
    {Ctl::Edit, P::IDC_GAS_CONSTANT, "", 120, 161, 80, 12},
    {Ctl::Static, IDC_STATIC, "erg/Kg", 204, 163, 40, 8},
    {Ctl::Group, IDC_STATIC, "Venting", 7, 184, 240, 30},
    {Ctl::Static, IDC_STATIC, "Select Vent Entity", 14, 197, 100, 8},
    {Ctl::Button, P::IDC_VENT_ENTITY, "Entity...", 150, 195, 60, 13},
};

const DlgItem kReleaseItems[] = {
    {Ctl::Check, P::IDC_ENABLE, "Enable", 10, 7, 80, 10},
    {Ctl::Group, IDC_STATIC, "Core", 7, 20, 240, 46},
    {Ctl::Static, IDC_STATIC, "Core Entity", 14, 33, 100, 8},
    {Ctl::Button, P::IDC_CORE_ENTITY, "Entity...", 150, 31, 60, 13},
    {Ctl::Static, IDC_STATIC, "Porosity", 14, 49, 100, 8},
    {Ctl::Edit, P::IDC_POROSITY, "", 120, 47, 80, 12},
    {Ctl::Group, IDC_STATIC, "Binder", 7, 70, 240, 30},
    {Ctl::Static, IDC_STATIC, "Binder Weight", 14, 83, 100, 8},
    {Ctl::Edit, P::IDC_BINDER, "", 120, 81, 80, 12},
    {Ctl::Static, IDC_STATIC, "wt%", 204, 83, 40, 8},
};

// Each id once, in first-seen order.
void StoreUnique(std::vector<int>& target, const std::vector<int>& source) {
    // The target is emptied first, so it must not be the same vector as the source. A source of 7,
    // 3, 7, 5, 3 is stored as 7, 3, 5.
    target.clear();
    for (int id : source)
        if (std::find(target.begin(), target.end(), id) == target.end()) target.push_back(id);
}

} // namespace

// Returns a reference, so assigning to the result installs the picker for every page; pick reads
// it at each click.
CoreGasEntityPicker& CoreGasEntityPick() {
    static CoreGasEntityPicker picker;
    return picker;
}

CPrpPageCoreGasRel::CPrpPageCoreGasRel(CCoreGas* c) : CPrpPageCoreGasRel(c, kReleaseItems, false) {}

// The page height follows the item table: the last group ends at 184 + 30 = 214 on the advanced
// page and at 70 + 30 = 100 on the short one, and each page is 6 higher, 220 and 106. Adding rows
// to a table means changing its height here.
CPrpPageCoreGasRel::CPrpPageCoreGasRel(CCoreGas* c, std::span<const DlgItem> items, bool advanced)
    : CPrpPageBase("General", 254, advanced ? 220 : 106, items), coreGas(c), advanced_(advanced) {
    On(tn::ui::Notify::Clicked, IDC_ENABLE, [this] { onEnable(); });
    On(tn::ui::Notify::Clicked, IDC_CORE_ENTITY, [this] { pick(kCoreDialogId, coreEntities); });
    On(tn::ui::Notify::Clicked, IDC_VENT_ENTITY, [this] { pick(kVentDialogId, ventEntities); });
    for (int id : {IDC_POROSITY, IDC_PERMEABILITY, IDC_BINDER, IDC_DECOMPOSITION, IDC_ENERGY, IDC_VISCOSITY,
                   IDC_GAS_CONSTANT})
        On(tn::ui::Notify::EditChange, id, [this] { MarkModified(); });
}

CPrpPageCoreGas::CPrpPageCoreGas(CCoreGas* c) : CPrpPageCoreGasRel(c, kAdvancedItems, true) {}

// Returns 1 when accepted and 0 to refuse. Without a condition there is nothing to load or store,
// which counts as accepted.
int CPrpPageCoreGasRel::exchange(bool save) {
    if (!coreGas) return 1;
    CCoreGas& g = *coreGas;
    if (!save) {
        enable = g.enable ? 1 : 0;
        permeability = g.permeability;
        porosity = g.porosity;
        gasViscosity = g.gasViscosity;
        gasConstant = g.gasConstant;
        // The condition holds a fraction and the page a percentage: 0.025 is shown as 2.5, and the
        // store divides by 100 again.
        binderPercent = g.weightFraction * 100.0f;
        decompositionRate = g.decompositionRate;
        bindingEnergy = g.bindingEnergy;
        coreEntities = g.coreEntities;
        ventEntities = g.ventingEntities;
        return 1;
    }
    g.enable = enable ? 1 : 0;
    // These are written on the short page too, although it has no controls for most of them. They
    // keep their values only because exchange(false) loaded them earlier; a store without that
    // load would write the members' initial zeros.
    g.permeability = permeability;
    g.porosity = porosity;
    g.gasViscosity = gasViscosity;
    g.gasConstant = gasConstant;
    g.weightFraction = binderPercent / 100.0f;
    g.decompositionRate = decompositionRate;
    g.bindingEnergy = bindingEnergy;
    // The page's list is tested, not the condition's. A disabled model passes with no core
    // entities, and its empty list is then stored.
    if (enable && coreEntities.empty()) {
        tn::ui::AfxMessageBox(kNoCore, tn::ui::MB_OK);
        return 0;
    }
    // The short page cannot edit the vents, so it leaves the condition's list as it is.
    if (advanced_) StoreUnique(g.ventingEntities, ventEntities);
    StoreUnique(g.coreEntities, coreEntities);
    return 1;
}

void CPrpPageCoreGasRel::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_ENABLE, enable);
    tn::ui::DDX_Text(dx, IDC_POROSITY, porosity);
    tn::ui::DDX_Text(dx, IDC_BINDER, binderPercent);
    if (advanced_) {
        tn::ui::DDX_Text(dx, IDC_PERMEABILITY, permeability);
        tn::ui::DDX_Text(dx, IDC_DECOMPOSITION, decompositionRate);
        tn::ui::DDX_Text(dx, IDC_ENERGY, bindingEnergy);
        tn::ui::DDX_Text(dx, IDC_VISCOSITY, gasViscosity);
        tn::ui::DDX_Text(dx, IDC_GAS_CONSTANT, gasConstant);
    }
    // Done on loading, after DDX_Check has set the box, because applyEnabling reads the control
    // and not the member.
    if (!dx.m_bSaveAndValidate) applyEnabling();
}

void CPrpPageCoreGasRel::applyEnabling() {
    const bool on = IsDlgButtonChecked(IDC_ENABLE) != 0;
    for (int id : {IDC_POROSITY, IDC_BINDER, IDC_CORE_ENTITY})
        EnableDlgItem(id, on);
    if (advanced_)
        for (int id : {IDC_PERMEABILITY, IDC_VISCOSITY, IDC_GAS_CONSTANT, IDC_DECOMPOSITION, IDC_ENERGY, IDC_VENT_ENTITY})
            EnableDlgItem(id, on);
}

void CPrpPageCoreGasRel::onEnable() {
    UpdateData(true);
    MarkModified();
    applyEnabling();
}

// The picker works on a copy, so a cancelled dialog leaves the page's list alone even if the
// picker has altered its argument.
void CPrpPageCoreGasRel::pick(int dialogId, std::vector<int>& entities) {
    CoreGasEntityPicker& picker = CoreGasEntityPick();
    if (!picker) return;
    std::vector<int> chosen = entities;
    if (picker(dialogId, chosen) != tn::ui::IDOK) return;
    if (chosen == entities) return; // the same list, in the same order, changes nothing
    entities = std::move(chosen);
    MarkModified();
}

// The page keeps the bare coreGas pointer, so the condition must outlive the sheet.
std::unique_ptr<CPrpSheetBase> MakeCoreGasSheet(CCoreGas* coreGas, bool advanced, QWidget* parent) {
    auto sheet = std::make_unique<CPrpSheetBase>("Core Gas", true, parent); // 61612
    if (advanced)
        sheet->AddPage(new CPrpPageCoreGas(coreGas));
    else
        sheet->AddPage(new CPrpPageCoreGasRel(coreGas));
    return sheet;
}

} // namespace tn::setup
