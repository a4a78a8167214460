/*
 * Moves the fluid condition of the active set-up data into property pages and back, and builds the
 * three sheets that hold them. Model data reaches a page's members in exchange(false), passes
 * between members and controls through UpdateData and DoDataExchange, and returns to the model in
 * exchange(true). The back-pressure and viscosity pages load straight from the model, while the
 * surface-tension and turbulence pages load from copies that OnInitDialog has to fill first.
 * Handlers that enable or disable controls pull the controls into the members beforehand, because
 * those decisions rest on the members. No handler writes to the model itself.
 */
#include "setup/dialogs/fluidpages.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/ui/ddx.h"
#include "setup/dialogs/gravitydlg.h"
#include "setup/dialogs/modelparamdlg.h"
#include "setup/dialogs/vardatadlg.h"
#include "setup/model/castproc/fluidset.h"
#include "setup/model/entity/entity.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"

#include <QComboBox>
#include <QLineEdit>

#include <initializer_list>
#include <utility>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

// Quantity number for pressure. The unit label and the DDX_UnitFloat field both take it, so the
// text beside the edit and the number in it refer to the same quantity.
constexpr int kPressure = 18;
// Value of a material's dependency entry for a curve over temperature; onSetting passes an
// existing curve to the editor only under this code.
constexpr int kByTemperature = 3;

const DlgItem kBackPressureItems[] = {
    {Ctl::Group, IDC_STATIC, "General", 7, 4, 246, 100},
    {Ctl::Check, CFluidBPTab::IDC_ENABLE, "Enable", 14, 16, 80, 10},
    {Ctl::Static, IDC_STATIC, "Model :", 14, 34, 90, 8},
    {Ctl::Combo, CFluidBPTab::IDC_MODEL, "", 110, 32, 130, 60, tn::ui::DS_DISABLED},
    {Ctl::Static, IDC_STATIC, "Initial Pressure :", 14, 52, 90, 8},
    {Ctl::Edit, CFluidBPTab::IDC_PRESSURE, "", 110, 50, 80, 12},
    {Ctl::Static, CFluidBPTab::IDC_PRESSURE_UNIT, "PRESSURE_UNIT", 194, 52, 50, 8},
    {Ctl::Check, CFluidBPTab::IDC_PARTING, "Parting-Line", 14, 70, 90, 10},
    {Ctl::Static, IDC_STATIC, "Average Gap Thickness :", 14, 88, 94, 8},
    {Ctl::Edit, CFluidBPTab::IDC_GAP, "", 110, 86, 80, 12},
    {Ctl::Static, IDC_STATIC, "mm", 194, 88, 30, 8},
};

// The five radios must stay in this order: their position is the index that onSettings switches on
// and that exchange turns into the model code by adding 1. The control ids are not in sequence, so
// they cannot stand in for it.
const DlgItem kViscosityItems[] = {
    {Ctl::Group, IDC_STATIC, "General", 7, 4, 246, 150},
    {Ctl::Check, CFluidViscTab::IDC_ENABLE, "Enable", 14, 16, 80, 10},
    {Ctl::Static, IDC_STATIC, "Material :", 14, 32, 50, 8},
    {Ctl::Static, CFluidViscTab::IDC_MATERIAL, "", 66, 32, 180, 8},
    {Ctl::Radio, CFluidViscTab::IDC_EFFECTIVE, "Effective Viscosity Model", 24, 48, 200, 10, tn::ui::DS_GROUP},
    {Ctl::Radio, CFluidViscTab::IDC_BINGHAM, "Bingham Model", 24, 62, 200, 10},
    {Ctl::Radio, CFluidViscTab::IDC_CARREAU, "Carreau Model", 24, 76, 200, 10},
    {Ctl::Radio, CFluidViscTab::IDC_POWER, "Power Law Model", 24, 90, 200, 10},
    {Ctl::Radio, CFluidViscTab::IDC_ELLIS, "Ellis Model", 24, 104, 200, 10},
    {Ctl::Static, IDC_STATIC, "Click to set the model variables :", 14, 128, 130, 8, tn::ui::DS_GROUP},
    {Ctl::Button, CFluidViscTab::IDC_SETTINGS, "&Settings", 170, 125, 60, 14},
};

// The value edit and the "Setting..." button share one place on the page. The button starts
// hidden, and showState later shows one or the other.
const DlgItem kSurfaceItems[] = {
    {Ctl::Group, IDC_STATIC, "General", 7, 4, 246, 150},
    {Ctl::Check, CFluidSurfTab::IDC_ENABLE, "Enable", 14, 16, 80, 10},
    {Ctl::Static, IDC_STATIC, "Model :", 14, 34, 60, 8},
    {Ctl::Combo, CFluidSurfTab::IDC_MODEL, "", 80, 32, 120, 60},
    {Ctl::Static, IDC_STATIC, "Category :", 14, 52, 60, 8},
    {Ctl::DropList, CFluidSurfTab::IDC_CATEGORY, "", 80, 50, 120, 60},
    {Ctl::Static, IDC_STATIC, "Type :", 14, 70, 60, 8},
    {Ctl::DropList, CFluidSurfTab::IDC_TYPE, "", 80, 68, 120, 60},
    {Ctl::Static, IDC_STATIC, "Value :", 14, 88, 60, 8},
    {Ctl::Edit, CFluidSurfTab::IDC_VALUE, "", 80, 86, 80, 12},
    {Ctl::Static, CFluidSurfTab::IDC_UNIT, "", 164, 88, 60, 8},
    {Ctl::Button, CFluidSurfTab::IDC_SETTING, "Setting...", 80, 85, 80, 14, tn::ui::DS_HIDDEN},
    {Ctl::Check, CFluidSurfTab::IDC_WALL, "Wall Adhesion Model", 14, 110, 120, 10},
    {Ctl::Static, IDC_STATIC, "Contact Angle :", 24, 128, 60, 8},
    {Ctl::Edit, CFluidSurfTab::IDC_ANGLE, "", 90, 126, 70, 12},
    {Ctl::Static, IDC_STATIC, "Degree", 164, 128, 40, 8},
};

const DlgItem kTurbulenceItems[] = {
    {Ctl::Group, IDC_STATIC, "General", 7, 4, 246, 70},
    {Ctl::Check, CFluidTurbTab::IDC_ENABLE, "Enable", 14, 16, 80, 10},
    {Ctl::Static, IDC_STATIC, "Model :", 14, 34, 60, 8},
    {Ctl::DropList, CFluidTurbTab::IDC_MODEL, "", 80, 32, 140, 60},
    {Ctl::Static, IDC_STATIC, "Constants :", 14, 52, 60, 8},
    {Ctl::Combo, CFluidTurbTab::IDC_CONSTANTS, "", 80, 50, 140, 60},
};

// Null both when no set-up is active and when the set-up has no fluid condition. Callers test the
// result and leave the model alone in that case.
CFluid* Fluid() {
    CPrepData* prep = GetActivePrepData();
    return prep ? prep->fluid.get() : nullptr;
}

// A list that only shows its entry: its text cannot be typed and a choice from it goes back.
void DisplayOnly(tn::ui::Dialog* page, int id, std::initializer_list<const char*> entries) {
    auto* combo = page->GetDlgItemAs<QComboBox>(id);
    for (const char* e : entries)
        combo->addItem(e);
    combo->setCurrentIndex(0);
    // lineEdit() is null for a combo that is not editable, hence the test.
    if (combo->lineEdit()) combo->lineEdit()->setReadOnly(true);
    // Picking the second of two entries ends at index 0 again. DoDataExchange binds no member to
    // these combos, so nothing would store another choice.
    page->On(tn::ui::Notify::SelChange, id, [combo] { combo->setCurrentIndex(0); });
}

} // namespace

// ---- back pressure ---------------------------------------------------------------------------------

CFluidBPTab::CFluidBPTab() : CPrpPageBase("Settings", 260, 110, kBackPressureItems) {
    for (int id : {IDC_ENABLE, IDC_PARTING})
        On(tn::ui::Notify::Clicked, id, [this] { onCheck(); });
    for (int id : {IDC_PRESSURE, IDC_GAP})
        On(tn::ui::Notify::EditChange, id, [this] { MarkModified(); });
}

// Copies between the members and the model without touching the controls, so saving writes what
// the last UpdateData(true) read. Without a fluid condition it does nothing and still returns 1.
int CFluidBPTab::exchange(bool save) {
    CFluid* f = Fluid();
    if (!f) return 1;
    if (!save) {
        enable = f->backPressure.enable;
        initialPressure = f->backPressure.initialPressure;
        // Any non-zero stored flag becomes 1, a plain checked state for the check box.
        partingLine = f->partingLine != 0 ? 1 : 0;
        gapThickness = f->gapThickness;
        return 1;
    }
    // The pressure, flag and gap are written even when enable is 0, so switching the condition off
    // does not lose them.
    f->backPressure.enable = enable;
    f->backPressure.initialPressure = initialPressure;
    f->partingLine = partingLine;
    f->gapThickness = gapThickness;
    return 1;
}

void CFluidBPTab::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_ENABLE, enable);
    DDX_UnitFloat(dx, IDC_PRESSURE, initialPressure, kPressure);
    tn::ui::DDX_Check(dx, IDC_PARTING, partingLine);
    tn::ui::DDX_Text(dx, IDC_GAP, gapThickness);
}

bool CFluidBPTab::OnInitDialog() {
    DisplayOnly(this, IDC_MODEL, {"Simple Back-Presssure"}); // 61561
    SetDlgItemText(IDC_PRESSURE_UNIT, QString::fromStdString(DisplayUnit().getUnitLabel(kPressure)));
    CPrpPageBase::OnInitDialog();
    // Has to follow the base call: onCheck reads the controls back into the members and would
    // otherwise take over controls that are not filled yet.
    onCheck();
    return true;
}

void CFluidBPTab::onCheck() {
    // Marked even while opening: the sheet opens with Apply lit.
    SetModified(true);
    // The tests below use the members, which still hold the state before the click until this
    // read.
    UpdateData(true);
    EnableDlgItem(IDC_PRESSURE, enable != 0);
    EnableDlgItem(IDC_PARTING, enable != 0);
    // The gap needs both checks. With enable 0 and partingLine 1 the edit is grey, yet partingLine
    // keeps its 1 and the gap opens again once Enable is set.
    EnableDlgItem(IDC_GAP, enable != 0 && partingLine != 0);
}

// ---- viscosity -------------------------------------------------------------------------------------

CFluidViscTab::CFluidViscTab() : CPrpPageBase("Settings", 260, 160, kViscosityItems) {
    On(tn::ui::Notify::Clicked, IDC_ENABLE, [this] {
        MarkModified();
        onEnable();
    });
    for (int id : {IDC_EFFECTIVE, IDC_BINGHAM, IDC_CARREAU, IDC_POWER, IDC_ELLIS})
        On(tn::ui::Notify::Clicked, id, [this] { MarkModified(); });
    On(tn::ui::Notify::Clicked, IDC_SETTINGS, [this] { onSettings(); });
}

// Loading takes the whole viscosity model into copy, and saving puts the whole copy back, so the
// parameters of the laws not chosen survive as well.
int CFluidViscTab::exchange(bool save) {
    CPrepData* prep = GetActivePrepData();
    if (!prep || !prep->fluid) return 1;
    CViscoMdl& v = prep->fluid->viscosity;
    if (save) {
        // Carreau is radio 2 and is stored as 3; loading 3 gives radio 2 again. With enable off
        // the code becomes MATERIAL, so the chosen law is not kept, though its parameters are.
        copy.model = enable ? radio + 1 : CViscoMdl::MATERIAL;
        v = copy;
        return 1;
    }
    copy = v;
    material = QString::fromStdString(prep->getCastMaterialName());
    // A code outside the range of the laws counts as not enabled. radio then keeps its earlier
    // value, and the next save stores MATERIAL in place of the odd code.
    if (v.model <= CViscoMdl::MATERIAL || v.model > CViscoMdl::ELLIS) {
        enable = 0;
    } else {
        enable = 1;
        radio = v.model - 1;
    }
    // A load can run before the window exists; OnInitDialog sets the text again for that case.
    if (HasWindow()) SetDlgItemText(IDC_MATERIAL, material);
    return 1;
}

void CFluidViscTab::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Radio(dx, IDC_EFFECTIVE, radio);
    tn::ui::DDX_Check(dx, IDC_ENABLE, enable);
}

bool CFluidViscTab::OnInitDialog() {
    CPrpPageBase::OnInitDialog();
    SetDlgItemText(IDC_MATERIAL, material);
    onEnable();
    return true;
}

void CFluidViscTab::onEnable() {
    UpdateData(true);
    // The name is fetched again on each click of Enable; with no active set-up the last known name
    // stays.
    if (CPrepData* prep = GetActivePrepData()) material = QString::fromStdString(prep->getCastMaterialName());
    SetDlgItemText(IDC_MATERIAL, material);
    for (int id : {IDC_EFFECTIVE, IDC_BINGHAM, IDC_CARREAU, IDC_POWER, IDC_ELLIS, IDC_SETTINGS})
        EnableDlgItem(id, enable != 0);
}

// Runs the dialog of the selected law on that law's own fields in copy. Each pair given to
// EditParams ties a dialog field to the field it edits, so a wrong pairing would put a value under
// another parameter. The laws share no fields, so editing one leaves the others as they were.
void CFluidViscTab::onSettings() {
    // The radio handlers only mark the page, so the current choice has to be read here before the
    // switch.
    UpdateData(true);
    CViscoMdl& c = copy;
    bool changed = false;
    switch (radio) {
    case 0: {
        CViscoEffectiveDlg d(this);
        changed = EditParams(d, {{&d.c1, &c.effectiveC1}, {&d.c2, &c.effectiveC2}});
        break;
    }
    case 1: {
        CViscoBinghamDlg d(this);
        changed = EditParams(d, {{&d.mu0, &c.binghamNu}, {&d.tauY, &c.binghamTau}, {&d.rateFrom, &c.binghamLow},
                                 {&d.rateTo, &c.binghamHigh}});
        break;
    }
    case 2: {
        CViscoCarreauDlg d(this);
        changed = EditParams(d, {{&d.mu0, &c.carreauNu}, {&d.n, &c.carreauN}, {&d.muInf, &c.carreauNuInf},
                                 {&d.lambda, &c.carreauLambda}, {&d.rateFrom, &c.carreauLow},
                                 {&d.rateTo, &c.carreauHigh}});
        break;
    }
    case 3: {
        CViscoPowerDlg d(this);
        changed = EditParams(d, {{&d.mu0, &c.powerNu}, {&d.n, &c.powerN}, {&d.rateFrom, &c.powerLow},
                                 {&d.rateTo, &c.powerHigh}});
        break;
    }
    case 4: {
        CViscoEllisDlg d(this);
        changed = EditParams(d, {{&d.mu0, &c.ellisNu}, {&d.alpha, &c.ellisAlpha}, {&d.tau0, &c.ellisTau},
                                 {&d.rateFrom, &c.ellisLow}, {&d.rateTo, &c.ellisHigh}});
        break;
    }
    default: break;
    }
    // The new values wait in the page's copy for OK or Apply: Cancel drops them.
    if (changed) MarkModified();
}

// ---- surface tension -------------------------------------------------------------------------------

CFluidSurfTab::CFluidSurfTab() : CPrpPageBase("Surface Tension", 260, 160, kSurfaceItems) {
    On(tn::ui::Notify::Clicked, IDC_ENABLE, [this] {
        onEnable();
        MarkModified();
    });
    On(tn::ui::Notify::Clicked, IDC_WALL, [this] {
        onWall();
        MarkModified();
    });
    for (int id : {IDC_CATEGORY, IDC_TYPE})
        On(tn::ui::Notify::SelChange, id, [this, id] { onList(id); });
    On(tn::ui::Notify::EditChange, IDC_VALUE, [this] {
        // Changes made by show() also reach this handler; the flag keeps them from counting as the
        // user's edits.
        if (!showing_) MarkModified();
    });
    On(tn::ui::Notify::Clicked, IDC_SETTING, [this] { onSetting(); });
}

// State of the material copy, not of the lists: the two can differ until saveCopies has run. -1
// stands for no casting material.
int CFluidSurfTab::state() const {
    return hasMaterial ? materialCopy.getPropertyStatus(kSurfaceTension) : -1;
}

int CFluidSurfTab::exchange(bool save) {
    if (save) {
        // Brings the latest typed value and angle into the copies before they are written to the
        // model.
        if (HasWindow()) saveCopies();
        CPrepData* prep = GetActivePrepData();
        if (!prep || !prep->fluid) return 1;
        prep->fluid->surfaceTension = fields;
        if (hasMaterial) prep->applyCastProperty(materialCopy, kSurfaceTension);
        return 1;
    }
    // Without a material the members keep their defaults, and showState is left to OnInitDialog.
    if (!hasMaterial) return 1;
    enable = fields.enable;
    wallAdhesion = fields.wallAdhesion;
    contactAngle = fields.contactAngle;
    value = 0.0f;
    const int s = state();
    if (s >= 0) {
        // State 4 gives category 1 and type 1, state 3 gives 1 and 0, state 1 gives 0 and 1, state
        // 0 gives 0 and 0. A state of -1 leaves both lists as they were.
        category = s >= 3 ? 1 : 0;
        type = s == 1 || s == 4 ? 1 : 0;
    }
    const std::vector<Float2>& curve = materialCopy.curves[kSurfaceTension];
    // A constant is read from the first point of the curve. For a table, or an empty curve, value
    // stays 0.
    if ((s == 0 || s == 3) && !curve.empty()) value = curve.front().y;
    if (!HasWindow()) return 1;
    // Must come before onEnable and onWall, which read the controls back: run first, they would
    // overwrite the members just loaded with the old contents of the page.
    show();
    showState(s);
    onEnable();
    onWall();
    MarkModified();
    return 1;
}

void CFluidSurfTab::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_ENABLE, enable);
    tn::ui::DDX_CBIndex(dx, IDC_CATEGORY, category);
    tn::ui::DDX_CBIndex(dx, IDC_TYPE, type);
    DDX_UnitFloat(dx, IDC_VALUE, value, kSurfaceTension);
    tn::ui::DDX_Check(dx, IDC_WALL, wallAdhesion);
    tn::ui::DDX_Text(dx, IDC_ANGLE, contactAngle);
}

bool CFluidSurfTab::OnInitDialog() {
    DisplayOnly(this, IDC_MODEL, {"Standard CSF Model", "Revised CSF Model"}); // 61543, 61544
    GetDlgItemAs<QComboBox>(IDC_CATEGORY)->addItems({"Database", "User define"}); // 61528, 61529
    GetDlgItemAs<QComboBox>(IDC_TYPE)->addItems({"Constant", "Variable Temp."});  // 61482, 59730
    // The copies are filled before the base call because exchange(false) reads them and not the
    // model. The first CAST entity supplies the material; later ones are not looked at.
    if (CPrepData* prep = GetActivePrepData()) {
        if (prep->fluid) fields = prep->fluid->surfaceTension;
        for (const auto& e : prep->simEntityPool->entities)
            if (e->kind == ENTITY_CAST) {
                materialCopy = e->getMaterialInfo();
                hasMaterial = true;
                break;
            }
    }
    SetDlgItemText(IDC_UNIT, QString::fromStdString(DisplayUnit().getUnitLabel(kSurfaceTension)));
    CPrpPageBase::OnInitDialog();
    // exchange(false) returns early without a material and never reaches showState, so the look of
    // the page is set here.
    if (!hasMaterial) showState(-1);
    return true;
}

void CFluidSurfTab::show() {
    // The earlier value is put back instead of false, so a nested call would not lift the guard of
    // the outer one.
    const bool was = showing_;
    showing_ = true;
    UpdateData(false);
    showing_ = was;
}

void CFluidSurfTab::showState(int s) {
    const bool table = s == 1 || s == 4;
    ShowDlgItem(IDC_VALUE, !table);
    ShowDlgItem(IDC_UNIT, !table);
    ShowDlgItem(IDC_SETTING, table);
    // Only a user constant is typed; without a material the page looks as for state 0.
    GetDlgItemAs<QLineEdit>(IDC_VALUE)->setReadOnly(s != 3);
    // In state 0 the type list stays grey, leaving the category as the way to a user value.
    EnableDlgItem(IDC_TYPE, enable != 0 && s != 0 && s != -1);
}

void CFluidSurfTab::onEnable() {
    UpdateData(true);
    // This also enables the type list. When enable is on, saveCopies below ends in showState,
    // which greys the list again for state 0 or a missing material.
    for (int id : {IDC_CATEGORY, IDC_TYPE, IDC_VALUE, IDC_WALL, IDC_SETTING})
        EnableDlgItem(id, enable != 0);
    EnableDlgItem(IDC_ANGLE, enable != 0 && wallAdhesion != 0);
    if (enable) saveCopies();
}

void CFluidSurfTab::onWall() {
    UpdateData(true);
    EnableDlgItem(IDC_ANGLE, enable != 0 && wallAdhesion != 0);
}

void CFluidSurfTab::onList(int id) {
    auto* list = GetDlgItemAs<QComboBox>(id);
    // The comparison needs the members from before the choice, so it must precede saveCopies,
    // whose UpdateData(true) overwrites them with the new indexes.
    MarkModifiedIfChanged(list->currentIndex(), id == IDC_CATEGORY ? category : type);
    saveCopies();
}

void CFluidSurfTab::saveCopies() {
    UpdateData(true);
    // Stays -1 when either list has no selection, and then the material copy is left alone.
    int s = -1;
    if (category == 0 && type == 0) s = 0;
    if (category == 0 && type == 1) s = 1;
    if (category == 1 && type == 0) s = 3;
    if (category == 1 && type == 1) s = 4;
    // Going back to the database drops the user's data and reloads the curve. The reloaded data
    // then decides the state: if the lists say "Database" and "Variable Temp." (1) but the
    // material holds a constant, s becomes 0, type goes back to 0 and the value comes from the
    // curve. show() then puts this on the page.
    if ((s == 0 || s == 1) && hasMaterial && materialCopy.assigned) {
        materialCopy.userSet[kSurfaceTension] = 0;
        materialCopy.reloadProperty(kSurfaceTension);
        s = materialCopy.getPropertyStatus(kSurfaceTension);
        category = 0;
        type = s == 1 ? 1 : 0;
        const std::vector<Float2>& curve = materialCopy.curves[kSurfaceTension];
        if (s == 0) value = curve.empty() ? 0.0f : curve.front().y;
        show();
    } else if (s == 3 && hasMaterial) {
        // A user constant goes into the material at once. State 4 changes nothing here, since the
        // points of a table arrive through onSetting.
        materialCopy.setConstantProperty(kSurfaceTension, value);
    }
    fields.enable = enable;
    fields.contactAngle = contactAngle;
    fields.wallAdhesion = wallAdhesion;
    showState(hasMaterial ? s : -1);
}

void CFluidSurfTab::onSetting() {
    UpdateData(true);
    const int s = state();
    const std::vector<Float2>& curve = materialCopy.curves[kSurfaceTension];
    const int dependency = materialCopy.dependency[kSurfaceTension];
    // The editor works on its own points, so cancelling leaves the material's curve untouched.
    std::vector<Float2> points;
    // A curve of one point is a constant, not a table, and the editor then starts empty.
    if (dependency == kByTemperature && curve.size() > 1) points = curve;
    CVarDataEditor dlg(false, DisplayUnit(), this);
    dlg.caption = "Surface Tension"; // 59686
    dlg.setData(dependency, kSurfaceTension, &points);
    dlg.readOnly = s == 1;
    // A database table is opened for viewing, so state 1 returns without storing anything, even
    // after OK.
    if (RunCurveEditor(dlg) != tn::ui::IDOK || !dlg.isModified() || s == 1) return;
    materialCopy.curves[kSurfaceTension] = points;
    // Marks the curve as the user's own; saveCopies clears this mark again when "Database" is
    // chosen.
    materialCopy.userSet[kSurfaceTension] = 1;
    MarkModified();
}

// ---- turbulence ------------------------------------------------------------------------------------

CFluidTurbTab::CFluidTurbTab() : CPrpPageBase("Turbulence", 260, 80, kTurbulenceItems) {
    On(tn::ui::Notify::Clicked, IDC_ENABLE, [this] {
        onEnable();
        MarkModified();
    });
    On(tn::ui::Notify::SelChange, IDC_MODEL,
       [this] { MarkModifiedIfChanged(GetDlgItemAs<QComboBox>(IDC_MODEL)->currentIndex(), model); });
}

// Both directions go through copy, so whatever else the stored turbulence model holds is written
// back unchanged beside the switch and the model index.
int CFluidTurbTab::exchange(bool save) {
    if (save) {
        copy.enable = enable;
        copy.modelType = model;
        if (CFluid* f = Fluid()) f->turbulence = copy;
        return 1;
    }
    enable = copy.enable;
    model = copy.modelType;
    if (!HasWindow()) return 1;
    // Written out and read straight back, so the members end up with what the controls accepted.
    UpdateData(false);
    UpdateData(true);
    EnableDlgItem(IDC_MODEL, enable != 0);
    MarkModified();
    return 1;
}

void CFluidTurbTab::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_ENABLE, enable);
    tn::ui::DDX_CBIndex(dx, IDC_MODEL, model);
}

bool CFluidTurbTab::OnInitDialog() {
    // 61551, 61552, 61553
    GetDlgItemAs<QComboBox>(IDC_MODEL)->addItems({"Standard k-e Model", "RNG k-e Model", "Wilcox's k-e Model"});
    DisplayOnly(this, IDC_CONSTANTS, {"Original", "Revised"}); // 61554, 61555
    // Has to precede the base call: exchange(false) takes its values from copy, not from the
    // model. The list is filled earlier still, so that an index finds its entry.
    if (CFluid* f = Fluid()) copy = f->turbulence;
    return CPrpPageBase::OnInitDialog();
}

void CFluidTurbTab::onEnable() {
    UpdateData(true);
    EnableDlgItem(IDC_MODEL, enable != 0);
}

// The two pages store into separate members of the fluid condition, surfaceTension and turbulence,
// so saving one does not overwrite the other.
std::unique_ptr<CPrpSheetBase> MakeFluidFlowSheet(QWidget* parent) {
    auto sheet = std::make_unique<CPrpSheetBase>("Fluid Flow Model", true, parent); // 59826
    sheet->AddPage(new CFluidSurfTab());
    sheet->AddPage(new CFluidTurbTab());
    return sheet;
}

std::unique_ptr<CPrpSheetBase> MakeDynamicViscositySheet(QWidget* parent) {
    auto sheet = std::make_unique<CPrpSheetBase>("Dynamic Viscosity", true, parent); // 59858
    sheet->AddPage(new CFluidViscTab());
    return sheet;
}

std::unique_ptr<CPrpSheetBase> MakeBackPressureSheet(QWidget* parent) {
    auto sheet = std::make_unique<CPrpSheetBase>("Back Pressure", true, parent); // 59610
    sheet->AddPage(new CFluidBPTab());
    return sheet;
}

} // namespace tn::setup
