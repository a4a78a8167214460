/*
 * Edits how a pouring basin is fed: melt amount, melt temperature, feeding type and additional
 * pressure. On opening, load() copies the basin's record into the dialog's members, and UpdateData
 * moves them to and from the controls through DoDataExchange. A new pressure kind runs
 * pressureRule(), and the curve button opens an editor on the working curve. OnOK() checks the
 * members and only then writes them to the record and to the gate or the basin's initial state.
 */
#include "setup/dialogs/pourbasindlg.h"

#include "common/controls/ddxunits.h"
#include "common/controls/spinctrl.h"
#include "common/units/unit.h"
#include "platform/ui/ddx.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/vardatadlg.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/entity/entity.h"
#include "setup/model/gates/gate.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"

#include <QComboBox>
#include <QLineEdit>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;
using D = CPourBasinDlg;

namespace {

// A quantity code selects both the unit label and the conversion of a field, so the label set in
// OnInitDialog and the exchange of the value must use the same code.
constexpr int kPressureQuantity = 18;
constexpr int kTemperatureQuantity = 25;

const char* const kInvalidHeader = "Invalid Input Data :\n- ";     // 59539
const char* const kFeedingVolume = "Feeding Volume";               // 59600
const char* const kNoSingleGate = "- You can not select 'Feeding from Ladle', because there is no gate or more "
                                  "than two gates are exist.\n"; // 59575
// Filled by asprintf with the limit as a double, then the material name as a C string; the
// arguments must keep the order and types of the placeholders.
const char* const kBelowLiquidus = "- Melt Temperature must be higher than %g? (%s's Liquidus Temperature)\n"; // 59576
const char* const kInputInvalid = "Input data is not valid"; // 59400
const char* const kTwoPoints = "Input more than 2 points.";  // 59414

// The three radio buttons stay in one run because feedingType is the position within the group,
// and the group flag on the label after them ends it. The pressure edit and the curve button share
// the position 170, 154; pressureRule() shows at most one of them.
const DlgItem kItems[] = {
    {Ctl::Group, IDC_STATIC, "Entity", 7, 7, 240, 46},
    {Ctl::Static, IDC_STATIC, "Name", 14, 20, 60, 8},
    {Ctl::Edit, D::IDC_NAME, "", 80, 18, 160, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Material", 14, 36, 60, 8},
    {Ctl::Edit, D::IDC_MATERIAL, "", 80, 34, 160, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Melt-Amount", 14, 62, 60, 8},
    {Ctl::Edit, D::IDC_AMOUNT, "", 80, 60, 60, 12},
    {Ctl::Custom, D::IDC_AMOUNT_SPIN, "", 140, 60, 10, 12},
    {Ctl::Static, IDC_STATIC, "% of Basin", 154, 62, 60, 8},
    {Ctl::Static, IDC_STATIC, "Melt Tempeature", 14, 78, 60, 8},
    {Ctl::Edit, D::IDC_TEMPERATURE, "", 80, 76, 60, 12},
    {Ctl::Static, D::IDC_TEMP_UNIT, "", 144, 78, 40, 8},
    {Ctl::Group, IDC_STATIC, "How to Feed", 7, 94, 240, 52},
    {Ctl::Radio, D::IDC_CONTINUOUS, "Feeding Continuously (Constant Level)", 14, 106, 220, 10, tn::ui::DS_GROUP},
    {Ctl::Radio, D::IDC_ONCE, "Feeding Once", 14, 119, 220, 10},
    {Ctl::Radio, D::IDC_LADLE, "Feeding From a Ladle", 14, 132, 220, 10},
    {Ctl::Static, IDC_STATIC, "Additional Pressure", 14, 156, 70, 8, tn::ui::DS_GROUP},
    {Ctl::DropList, D::IDC_PRESSURE_KIND, "", 86, 154, 80, 60},
    {Ctl::Edit, D::IDC_PRESSURE, "", 170, 154, 44, 12},
    {Ctl::Button, D::IDC_CURVE, "...", 170, 154, 16, 12},
    {Ctl::Static, D::IDC_PRESSURE_UNIT, "", 216, 156, 30, 8},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 140, 174, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 196, 174, 50, 14},
};

} // namespace

// The basin is held as a plain pointer and is read again on OK, so it must outlive the dialog.
CPourBasinDlg::CPourBasinDlg(CPrepEntity* basin, QWidget* parent)
    : CBaseDlgEx("Pouring Basin", 254, 195, kItems, parent), basin_(basin) {
    UseControl(IDC_AMOUNT_SPIN, new CTnSpinButtonCtrl());
    // The combo is read into pressureKind first, because pressureRule() tests the member and not
    // the control.
    On(tn::ui::Notify::SelChange, IDC_PRESSURE_KIND, [this] {
        UpdateData(true);
        pressureRule();
    });
    On(tn::ui::Notify::Clicked, IDC_CURVE, [this] { onCurve(); });
}

bool CPourBasinDlg::OnInitDialog() {
    // The index of an entry becomes pressureKind, so the order must follow kAtmosphere 0 to
    // kVariableFill 3. The entries must exist before load() selects one.
    GetDlgItemAs<QComboBox>(IDC_PRESSURE_KIND)->addItems({"Atmosphere", "Constant", "Variable(Time)", "Variable(Fill)"});
    SetDlgItemText(IDC_PRESSURE_UNIT, QString::fromStdString(DisplayUnit().getUnitLabel(kPressureQuantity)));
    SetDlgItemText(IDC_TEMP_UNIT, QString::fromStdString(DisplayUnit().getUnitLabel(kTemperatureQuantity)));
    auto* spin = GetDlgItemAs<CTnSpinButtonCtrl>(IDC_AMOUNT_SPIN);
    spin->SetRange(0, 100);
    spin->SetBuddy(GetDlgItemAs<QLineEdit>(IDC_AMOUNT));
    load();
    CPrepData* prep = GetActivePrepData();
    // A record already set to ladle feeding still loads as such without a unique gate; OnOK() then
    // refuses it until another feeding type is chosen.
    if (!prep || !prep->getUniqueGate()) EnableDlgItem(IDC_LADLE, false);
    return true;
}

void CPourBasinDlg::load() {
    CPourBasin* record = basin_ ? basin_->devices.basin.get() : nullptr;
    if (!record) return;
    name_ = QString::fromStdString(basin_->name);
    material_ = QString::fromStdString(basin_->getMaterialInfo().name);
    feedingType = record->feedingKind;
    meltAmount = record->meltAmount;
    CTQGeomDoc* doc = GetActiveModelDoc();
    CPrepData* prep = GetActivePrepData();
    // An amount no larger than float epsilon counts as not set. A cast volume of 30 with a basin
    // volume of 120 gives 25 %, while 300 with 120 gives 250 % and is capped at 100. A basin
    // volume of zero leaves the amount as it was, which also avoids the division.
    if (meltAmount <= 1.1920929e-7f && doc && doc->model.mesh && prep) {
        const COrthoMesh& mesh = *doc->model.mesh;
        float cast = 0.0f;
        for (const auto& e : prep->simEntityPool->entities)
            if (e->kind == ENTITY_CAST &&
                (e->part == PART_CAVITY || e->part == PART_INGATE || e->part == PART_RUNNER ||
                 e->part == PART_OVERFLOW || e->part == PART_STOPPER))
                cast += mesh.getEntityVolume(e->number);
        const float basinVolume = mesh.getEntityVolume(basin_->number);
        if (basinVolume > 0.0f) meltAmount = std::min(100.0f, 100.0f * cast / basinVolume);
    }
    CGateObj* ladle = prep ? prep->getUniqueGate() : nullptr;
    // The temperature has two homes: the gate for ladle feeding, the basin's initial state for the
    // other types. OnOK() writes back by the same rule.
    if (feedingType == 2)
        meltTemperature = ladle ? ladle->getConstantTemperature() : 0.0f;
    else
        meltTemperature = basin_->getInit().temperature;
    pressureKind = record->pressureMode;
    // Remembers which kind the loaded points belong to, so that onCurve() does not offer a time
    // curve as a fill curve.
    curveKind_ = record->pressureMode;
    pressureInput = record->addPressure;
    // Only a one-point input feeds the constant field; with a longer table pressureValue keeps its
    // earlier value, 0 by default.
    if (pressureInput.points.size() == 1) pressureValue = pressureInput.points.front().y;
    UpdateData(false);
    pressureRule();
}

void CPourBasinDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Text(dx, IDC_NAME, name_);
    tn::ui::DDX_Text(dx, IDC_MATERIAL, material_);
    // The spin takes whole numbers and the text is written after it: for 37.5 the spin gets 37,
    // then the field gets 37.5.
    if (!dx.m_bSaveAndValidate) GetDlgItemAs<CTnSpinButtonCtrl>(IDC_AMOUNT_SPIN)->SetPos(int(meltAmount));
    tn::ui::DDX_Text(dx, IDC_AMOUNT, meltAmount);
    tn::ui::DDV_MinMaxFloat(dx, meltAmount, 0.0f, 100.0f);
    // Shown and typed in the display unit, stored in degrees Celsius (as the gate dialog does).
    DDX_UnitFloat(dx, IDC_TEMPERATURE, meltTemperature, kTemperatureQuantity);
    tn::ui::DDX_Radio(dx, IDC_CONTINUOUS, feedingType);
    tn::ui::DDX_CBIndex(dx, IDC_PRESSURE_KIND, pressureKind);
    DDX_UnitFloat(dx, IDC_PRESSURE, pressureValue, kPressureQuantity);
}

// Depends on pressureKind alone, so it has to run after each load or change of that member.
// Atmosphere hides the value, its unit and the curve button.
void CPourBasinDlg::pressureRule() {
    const bool constant = pressureKind == kConstant;
    const bool variable = pressureKind == kVariableTime || pressureKind == kVariableFill;
    ShowDlgItem(IDC_PRESSURE, constant);
    ShowDlgItem(IDC_PRESSURE_UNIT, constant);
    ShowDlgItem(IDC_CURVE, variable);
}

void CPourBasinDlg::onCurve() {
    // Brings pressureKind up to date before it is tested, and stops when a field is refused.
    if (!UpdateData(true)) return;
    if (pressureKind != kVariableTime && pressureKind != kVariableFill) return;
    const int dependency = pressureKind == kVariableTime ? 0 : 1;
    CVarDataEditor editor(false, DisplayUnit(), this);
    editor.setKinds(dependency, kPressureQuantity);
    // The working curve when it belongs to this kind, else a new empty table.
    editor.loadModelArray(pressureKind == curveKind_ ? pressureInput.points : std::vector<Float2>{});
    const int result = runCurve ? runCurve(editor) : editor.DoModal();
    if (result != tn::ui::IDOK) return;
    // Reached only on the editor's OK. The points and curveKind_ change together, so a cancelled
    // editor leaves the old curve with its old kind.
    pressureInput.setTable(dependency, kPressureQuantity, editor.getData());
    curveKind_ = pressureKind;
}

void CPourBasinDlg::OnOK() {
    if (!UpdateData(true)) return;
    CPourBasin* record = basin_ ? basin_->devices.basin.get() : nullptr;
    CPrepData* prep = GetActivePrepData();
    CGateObj* ladle = prep ? prep->getUniqueGate() : nullptr;
    QString errors;
    if (meltAmount <= 0.0f) errors += QString::asprintf("- %s\n", kFeedingVolume);
    if (feedingType == 2 && !ladle) errors += kNoSingleGate;
    // The conditional yields a temporary whose life is extended by the const reference, so the
    // material stays valid to the end of the function.
    const CMaterialInfo& material = basin_ ? basin_->getMaterialInfo() : CMaterialInfo();
    const auto& liquidus = material.curves[3];
    // Only a single-valued curve gives a limit; an empty or longer one gives 0. A temperature
    // equal to the limit passes.
    const float limit = liquidus.size() == 1 ? liquidus.front().y : 0.0f;
    if (meltTemperature < limit)
        errors += QString::asprintf(kBelowLiquidus, double(limit), material.name.c_str());
    if (!errors.isEmpty()) {
        tn::ui::AfxMessageBox(kInvalidHeader + errors);
        return;
    }
    if (pressureInput.points.empty()) {
        tn::ui::AfxMessageBox(kInputInvalid);
        return;
    }
    // A dependency other than -1 marks a table, which needs at least two points.
    if (pressureInput.dependency != -1 && pressureInput.points.size() == 1) {
        tn::ui::AfxMessageBox(kTwoPoints);
        return;
    }
    // A non-null record also proves that basin_ is non-null, which the writes below rely on.
    if (!record) return;
    record->feedingKind = feedingType;
    record->meltAmount = meltAmount;
    if (feedingType == 2 && ladle) {
        ladle->setConstantTemperature(meltTemperature);
    } else {
        basin_->getInit().temperature = meltTemperature;
        basin_->getInit().temperatureConstant = 1;
    }
    // The kind is kept both in the input's extraCode and in the record's pressureMode, so the two
    // must be set together. Atmosphere leaves the points and the dependency unchanged.
    pressureInput.extraCode = pressureKind;
    if (pressureKind == kConstant)
        pressureInput.setConstant(pressureValue);
    else if (pressureKind == kVariableTime)
        pressureInput.dependency = 0;
    else if (pressureKind == kVariableFill)
        pressureInput.dependency = 1;
    record->pressureMode = pressureKind;
    record->addPressure = pressureInput;
    EndOK();
}

} // namespace tn::setup
