/*
 * Provides the deterministic and parametric pages of the microstructure model and the sheet that
 * holds both. On loading, exchange copies the model's record from the active CPrepData into the
 * page's working copy; edits stay in that copy and the page's members until exchange saves the
 * whole copy back. The alloy index chooses between a preset from the copy's defaults and the
 * user's own record in copy.current. On both pages onEnable ends in onAlloy, which reads the
 * controls before syncLoad picks the values to show.
 */
#include "setup/dialogs/micropages.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/ui/ddx.h"
#include "setup/dialogs/modelparamdlg.h"
#include "setup/persist/prepdata.h"

#include <QComboBox>
#include <QLineEdit>

#include <vector>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

// 61501, 61502, 61503, 59838, 59673
const char* const kAlloys[5] = {"Al-Cu Alloy", "Al-Si Alloy", "Ductile Cast Iron", "Magnesium Alloy", "User defined"};

// The two kinetics lists start disabled; onAlloy enables them for a user-defined alloy on an
// enabled page.
const DlgItem kDeterItems[] = {
    {Ctl::Group, IDC_STATIC, "General", 7, 4, 246, 110},
    {Ctl::Check, CMicroDeterTab::IDC_ENABLE, "Enable", 14, 16, 80, 10},
    {Ctl::Static, IDC_STATIC, "Alloy System :", 14, 34, 70, 8},
    {Ctl::DropList, CMicroDeterTab::IDC_ALLOY, "", 90, 32, 120, 80},
    {Ctl::Static, IDC_STATIC, "Nucleation Kinetics :", 14, 54, 100, 8},
    {Ctl::DropList, CMicroDeterTab::IDC_NUCLEATION, "", 24, 66, 120, 60, tn::ui::DS_DISABLED},
    {Ctl::Button, CMicroDeterTab::IDC_NUCLEATION_SET, "Setting...", 150, 65, 60, 14},
    {Ctl::Static, IDC_STATIC, "Growth Kinetics :", 14, 86, 100, 8},
    {Ctl::DropList, CMicroDeterTab::IDC_GROWTH, "", 24, 98, 120, 60, tn::ui::DS_DISABLED},
    {Ctl::Button, CMicroDeterTab::IDC_GROWTH_SET, "Setting...", 150, 97, 60, 14},
};

// The edits 1309 to 1314 stand in the same order as kQuantities and Values. The empty unit labels
// get their text in OnInitDialog, as it depends on the display units.
const DlgItem kParamItems[] = {
    {Ctl::Group, IDC_STATIC, "General", 7, 4, 246, 146},
    {Ctl::Check, CMicroParamTab::IDC_ENABLE, "Enable", 14, 16, 80, 10},
    {Ctl::Static, IDC_STATIC, "Alloy System :", 14, 34, 70, 8},
    {Ctl::DropList, CMicroParamTab::IDC_ALLOY, "", 130, 32, 110, 80, tn::ui::DS_DISABLED},
    {Ctl::Static, IDC_STATIC, "Gibbs-Thomson Coefficient (G) :", 14, 54, 114, 8},
    {Ctl::Edit, 1309, "", 130, 52, 70, 12, tn::ui::DS_READONLY},
    {Ctl::Static, 1681, "", 204, 54, 46, 8},
    {Ctl::Static, IDC_STATIC, "Initial Solute Concentration (Co) :", 14, 70, 114, 8},
    {Ctl::Edit, 1310, "", 130, 68, 70, 12, tn::ui::DS_READONLY},
    {Ctl::Static, 1682, "wt%", 204, 70, 46, 8},
    {Ctl::Static, IDC_STATIC, "Solute Diffusivity in Liquid (DL) :", 14, 86, 114, 8},
    {Ctl::Edit, 1311, "", 130, 84, 70, 12, tn::ui::DS_READONLY},
    {Ctl::Static, 1683, "", 204, 86, 46, 8},
    {Ctl::Static, IDC_STATIC, "Liquid Slope (mL) :", 14, 102, 114, 8},
    {Ctl::Edit, 1312, "", 130, 100, 70, 12, tn::ui::DS_READONLY},
    {Ctl::Static, 1684, "", 204, 102, 46, 8},
    {Ctl::Static, IDC_STATIC, "Partition Coefficient (k) :", 14, 118, 114, 8},
    {Ctl::Edit, 1313, "", 130, 116, 70, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Interatomic Distance (a0) :", 14, 134, 114, 8},
    {Ctl::Edit, 1314, "", 130, 132, 70, 12, tn::ui::DS_READONLY},
    {Ctl::Static, 1685, "", 204, 134, 46, 8},
};

// The six constants' quantities; -1 shows the value as it is (wt%, the partition coefficient),
// 25 the liquidus slope, a temperature difference per wt% (no offset).
constexpr int kQuantities[6] = {QTY_LENGTH_TEMPERATURE, -1, QTY_DIFFUSIVITY, QTY_TEMPERATURE, -1, QTY_HEIGHT};

// The position in the list serves as the alloy number, both in the record and as index into the
// defaults, so the order of kAlloys must not change.
void FillAlloys(tn::ui::Dialog* page, int id) {
    auto* combo = page->GetDlgItemAs<QComboBox>(id);
    for (const char* a : kAlloys)
        combo->addItem(a);
}

// The pointers lead into s itself, so writing through them changes the record, and they hold no
// longer than s does. Their order must match kQuantities and the edit ids.
std::array<float*, 6> Values(MicParamSet& s) {
    return {&s.gibbsThomson, &s.initialConcentration, &s.liquidDiffusivity, &s.liquidusSlope,
            &s.partitionCoefficient, &s.interAtomicDistance};
}

// Kelvin (or Celsius) per wt% in the display system: the English system's degree is 1/1.8.
float SlopeFactor() {
    return DisplayUnit().getUnitSystem() == CUnit::SYSTEM_ENGLISH ? 1.8f : 1.0f;
}

} // namespace

// ---- deterministic ---------------------------------------------------------------------------------

CMicroDeterTab::CMicroDeterTab() : CPrpPageBase("Deterministic Model", 260, 120, kDeterItems) {
    On(tn::ui::Notify::Clicked, IDC_ENABLE, [this] {
        MarkModified();
        onEnable();
    });
    On(tn::ui::Notify::SelChange, IDC_ALLOY, [this] {
        // The member still holds the former index here. onAlloy reads the new one from the
        // control, so calling it first would make the two equal and hide the change.
        MarkModifiedIfChanged(GetDlgItemAs<QComboBox>(IDC_ALLOY)->currentIndex(), alloy);
        onAlloy();
    });
    for (int id : {IDC_NUCLEATION, IDC_GROWTH})
        On(tn::ui::Notify::SelChange, id, [this, id] {
            MarkModifiedIfChanged(GetDlgItemAs<QComboBox>(id)->currentIndex(), id == IDC_NUCLEATION ? nucleation : growth);
            UpdateData(true);
        });
    On(tn::ui::Notify::Clicked, IDC_NUCLEATION_SET, [this] { onNucleationSetting(); });
    On(tn::ui::Notify::Clicked, IDC_GROWTH_SET, [this] { onGrowthSetting(); });
}

// Returns 1 in every case; without an active CPrepData or its microstructure nothing is loaded or
// saved.
int CMicroDeterTab::exchange(bool save) {
    CPrepData* prep = GetActivePrepData();
    if (!prep || !prep->microstructure) return 1;
    CMicDetermin& model = prep->microstructure->determin;
    if (!save) {
        copy = model;
        enable = copy.enable;
        // A stored number outside the list is taken as user defined, which keeps it from indexing
        // the defaults.
        alloy = copy.alloySystem >= 0 && copy.alloySystem <= kUserDefined ? copy.alloySystem : kUserDefined;
        // Has to come before onEnable, which reads the controls back into the members and would
        // otherwise pick up what they showed before.
        syncLoad();
        if (HasWindow()) onEnable();
        return 1;
    }
    copy.enable = enable;
    copy.alloySystem = alloy;
    // For a preset the two kinetics are not written into copy.current, since the members then show
    // the preset's choice and not the user's.
    if (alloy == kUserDefined) {
        copy.useDefaults = 0;
        copy.current.nucleation = nucleation;
        copy.current.growth = growth;
    }
    // The whole copy goes back, including the parameters that the two setting dialogs changed in
    // copy.current.
    model = copy;
    return 1;
}

void CMicroDeterTab::syncLoad() {
    if (alloy == kUserDefined) {
        nucleation = copy.current.nucleation;
        growth = copy.current.growth;
    } else if (alloy >= 0 && alloy < kUserDefined) {
        // While useDefaults is set, choosing a preset also overwrites the user's record: going
        // from preset 1 to user defined then starts from preset 1's values. Once it is 0, looking
        // at presets leaves copy.current alone.
        if (copy.useDefaults) copy.current = copy.defaults[size_t(alloy)];
        nucleation = copy.defaults[size_t(alloy)].nucleation;
        growth = copy.defaults[size_t(alloy)].growth;
    }
    if (HasWindow()) UpdateData(false);
}

void CMicroDeterTab::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_ENABLE, enable);
    tn::ui::DDX_CBIndex(dx, IDC_ALLOY, alloy);
    tn::ui::DDX_CBIndex(dx, IDC_NUCLEATION, nucleation);
    tn::ui::DDX_CBIndex(dx, IDC_GROWTH, growth);
}

bool CMicroDeterTab::OnInitDialog() {
    FillAlloys(this, IDC_ALLOY);
    // Filled before the base class initialises the page, because an index set on an empty combo
    // box does not hold. The positions are the stored codes: nucleation 1 is Gaussian, as
    // onNucleationSetting tests it.
    GetDlgItemAs<QComboBox>(IDC_NUCLEATION)->addItems({"Power", "Gaussian", "Hyperbolic"}); // 61556..61558
    GetDlgItemAs<QComboBox>(IDC_GROWTH)->addItems({"Power", "Polynomial"});                 // 61556, 61559
    return CPrpPageBase::OnInitDialog();
}

// The controls are read first because both the enabling and syncLoad depend on the new alloy.
// syncLoad then replaces the nucleation and growth just read with those of the chosen record.
void CMicroDeterTab::onAlloy() {
    UpdateData(true);
    EnableDlgItem(IDC_NUCLEATION, enable != 0 && alloy == kUserDefined);
    EnableDlgItem(IDC_GROWTH, enable != 0 && alloy == kUserDefined);
    syncLoad();
}

void CMicroDeterTab::onEnable() {
    UpdateData(true);
    for (int id : {IDC_ALLOY, IDC_NUCLEATION_SET, IDC_GROWTH_SET})
        EnableDlgItem(id, enable != 0);
    // The kinetics lists depend on the alloy as well as on the check box, so onAlloy decides about
    // them.
    onAlloy();
}

// Opens the dialog that fits the nucleation index and lets EditParams work on pairs of dialog
// member and word of copy.current. Moving the unique_ptr does not move the dialog, so the member
// addresses taken beforehand stay valid.
void CMicroDeterTab::onNucleationSetting() {
    UpdateData(true);
    MicDeterminSet& u = copy.current;
    std::unique_ptr<CModelParamDlg> dlg;
    std::vector<std::pair<float*, float*>> fields; // (dialog member, user record word)
    if (nucleation == 0) {
        auto d = std::make_unique<CMSNucleationPowerDlg>(this);
        fields = {{&d->a, &u.nMax}, {&d->b, &u.meanUndercooling}};
        dlg = std::move(d);
    } else if (nucleation == 1 || nucleation == 2) {
        std::unique_ptr<CModelParamDlg> made;
        // The two dialogs are different classes, so their member addresses are gathered in plain
        // pointers and one field list can serve both.
        float *a, *b, *c;
        if (nucleation == 1) {
            auto d = std::make_unique<CMSNucleationGaussianDlg>(this);
            a = &d->a, b = &d->b, c = &d->c, made = std::move(d);
        } else {
            auto d = std::make_unique<CMSNucleationHyperbolicDlg>(this);
            a = &d->a, b = &d->b, c = &d->c, made = std::move(d);
        }
        fields = {{a, &u.nMax}, {b, &u.meanUndercooling}, {c, &u.stdDeviation}};
        dlg = std::move(made);
    } else {
        // An index outside the three kinds, such as -1 for no selection, opens nothing.
        return;
    }
    // The parameters of a preset can be looked at but not changed.
    dlg->readOnly = alloy != kUserDefined;
    // Marked even while opening, as the kinetics' dialogs always did.
    if (EditParams(*dlg, fields)) SetModified(true);
}

// Both growth forms edit the same two words of copy.current, so changing the form keeps the
// numbers entered before.
void CMicroDeterTab::onGrowthSetting() {
    UpdateData(true);
    std::unique_ptr<CModelParamDlg> dlg;
    float *a = nullptr, *b = nullptr;
    if (growth == 0) {
        auto d = std::make_unique<CMSGrowthPowerDlg>(this);
        a = &d->a, b = &d->b, dlg = std::move(d);
    } else if (growth == 1) {
        auto d = std::make_unique<CMSGrowthPolynomialDlg>(this);
        a = &d->a, b = &d->b, dlg = std::move(d);
    } else {
        return;
    }
    dlg->readOnly = alloy != kUserDefined;
    if (EditParams(*dlg, {{a, &copy.current.k}, {b, &copy.current.n}})) SetModified(true);
}

// ---- parametric ------------------------------------------------------------------------------------

CMicroParamTab::CMicroParamTab() : CPrpPageBase("Parametric Model", 260, 156, kParamItems) {
    On(tn::ui::Notify::Clicked, IDC_ENABLE, [this] {
        MarkModified();
        onEnable();
    });
    On(tn::ui::Notify::SelChange, IDC_ALLOY, [this] {
        MarkModifiedIfChanged(GetDlgItemAs<QComboBox>(IDC_ALLOY)->currentIndex(), alloy);
        onAlloy();
    });
    for (int i = 0; i < 6; ++i)
        On(tn::ui::Notify::EditChange, IDC_VALUE0 + i, [this] {
            // Filling the edits from code also raises EditChange; showing_ keeps that from
            // counting as a change by the user.
            if (!showing_) MarkModified();
        });
}

int CMicroParamTab::exchange(bool save) {
    CPrepData* prep = GetActivePrepData();
    if (!prep || !prep->microstructure) return 1;
    CMicParam& model = prep->microstructure->param;
    if (!save) {
        copy = model;
        alloy = copy.alloySystem >= 0 && copy.alloySystem <= kUserDefined ? copy.alloySystem : kUserDefined;
        enable = copy.enable;
        // Sets the members alone, unlike syncLoad of the deterministic page, so show has to write
        // them to the controls before onEnable reads those back.
        syncLoad();
        if (HasWindow()) {
            show();
            onEnable();
        }
        return 1;
    }
    copy.enable = enable;
    copy.alloySystem = alloy;
    // The six shown values are stored for a user-defined alloy alone; for a preset they are the
    // preset's and must not land in the user's record.
    if (alloy == kUserDefined) {
        const std::array<float*, 6> user = Values(copy.current);
        for (int i = 0; i < 6; ++i)
            *user[size_t(i)] = values[i];
        // This word has no field on the page, and copy.current may have been copied whole from a
        // preset, so it is cleared rather than left with that alloy's value.
        copy.current.sdasCoarsening = 0.0f;
        // From now on choosing a preset no longer overwrites copy.current in syncLoad.
        copy.useDefaults = 0;
    }
    model = copy;
    return 1;
}

void CMicroParamTab::syncLoad() {
    // Guards the defaults below against an index such as -1.
    if (alloy < 0 || alloy > kUserDefined) return;
    if (alloy != kUserDefined && copy.useDefaults) copy.current = copy.defaults[size_t(alloy)];
    // A preset is shown from the defaults even when useDefaults is 0 and copy.current holds
    // something else.
    MicParamSet& shown = alloy == kUserDefined ? copy.current : copy.defaults[size_t(alloy)];
    const std::array<float*, 6> v = Values(shown);
    for (int i = 0; i < 6; ++i)
        values[i] = *v[size_t(i)];
}

void CMicroParamTab::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_ENABLE, enable);
    tn::ui::DDX_CBIndex(dx, IDC_ALLOY, alloy);
    for (int i = 0; i < 6; ++i) {
        const int id = IDC_VALUE0 + i;
        if (kQuantities[i] == QTY_TEMPERATURE) {
            // A slope takes the degree's size but not its offset; an untouched text keeps the
            // stored value exactly, as the unit fields do.
            if (!dx.m_bSaveAndValidate) {
                // A stored slope of 2 shows as 3.6 in the English system. Values from UNSET_VALUE
                // upwards mark an unset constant and pass unscaled, here and on the way back, so
                // that the mark survives.
                float shown = values[i] >= UNSET_VALUE ? values[i] : values[i] * SlopeFactor();
                tn::ui::DDX_Text(dx, id, shown);
                // Keeps the text as it was formatted. While the edit still shows it, saving skips
                // the conversion, and rounding in the display cannot creep into the stored value.
                slopeText_ = GetDlgItemText(id);
            } else if (GetDlgItemText(id) != slopeText_) {
                float typed = 0.0f;
                tn::ui::DDX_Text(dx, id, typed);
                // The reverse of the display: 3.6 typed in the English system is stored as 2. If
                // the text cannot be read, the former value stays.
                if (!dx.Failed()) values[i] = typed >= UNSET_VALUE ? typed : typed / SlopeFactor();
            }
        } else if (kQuantities[i] >= 0) {
            DDX_UnitFloat(dx, id, values[i], kQuantities[i]);
        } else {
            tn::ui::DDX_Text(dx, id, values[i]);
        }
    }
}

bool CMicroParamTab::OnInitDialog() {
    FillAlloys(this, IDC_ALLOY);
    const CUnit& unit = DisplayUnit();
    SetDlgItemText(1681, QString::fromStdString(unit.getUnitLabel(QTY_LENGTH_TEMPERATURE)));
    SetDlgItemText(1683, QString::fromStdString(unit.getUnitLabel(QTY_DIFFUSIVITY)));
    SetDlgItemText(1684, QString::fromStdString(unit.getUnitLabel(QTY_TEMPERATURE)) + "/wt%");
    SetDlgItemText(1685, QString::fromStdString(unit.getUnitLabel(QTY_HEIGHT)));
    // Set around the base initialisation, so that edits filled during it do not mark the page as
    // modified.
    showing_ = true;
    CPrpPageBase::OnInitDialog();
    showing_ = false;
    return true;
}

void CMicroParamTab::show() {
    const bool was = showing_;
    showing_ = true;
    UpdateData(false);
    // Puts back the former state instead of false, so a call made while OnInitDialog holds the
    // flag does not clear it early.
    showing_ = was;
}

void CMicroParamTab::onAlloy() {
    UpdateData(true);
    // Read-only is separate from enabled: on an enabled page a preset's values are active but
    // cannot be typed over.
    for (int i = 0; i < 6; ++i)
        GetDlgItemAs<QLineEdit>(IDC_VALUE0 + i)->setReadOnly(alloy != kUserDefined);
    syncLoad();
    // syncLoad changed just the members, so the edits need this to show the chosen alloy.
    show();
}

void CMicroParamTab::onEnable() {
    UpdateData(true);
    for (int i = 0; i < 6; ++i)
        EnableDlgItem(IDC_VALUE0 + i, enable != 0);
    onAlloy();
    EnableDlgItem(IDC_ALLOY, enable != 0);
}

// The caller owns the returned sheet, which is built but not opened here.
std::unique_ptr<CPrpSheetBase> MakeMicrostructureSheet(QWidget* parent) {
    auto sheet = std::make_unique<CPrpSheetBase>("Microstructure Model", true, parent); // 59827
    sheet->AddPage(new CMicroDeterTab());
    sheet->AddPage(new CMicroParamTab());
    return sheet;
}

} // namespace tn::setup
