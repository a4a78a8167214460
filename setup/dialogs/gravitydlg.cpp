/*
 * Implements the property pages for gravity force and gravity tilting, and the functions that put
 * each on a sheet of its own. A page works on copies: exchange(false) loads them from the active
 * preparation data, DoDataExchange moves them between members and controls, and OnApply checks
 * them before exchange(true) writes them back. The tilting page edits angles over time while the
 * model keeps speeds, so its exchange converts both ways. In both pages showing_ is set while the
 * code itself fills the controls, so that their change notifications do not mark the page as
 * modified.
 */
#include "setup/dialogs/gravitydlg.h"

#include "common/controls/ddxunits.h"
#include "common/controls/numedit.h"
#include "common/units/unit.h"
#include "platform/base/numfmt.h"
#include "platform/ui/ddx.h"
#include "setup/dialogs/tilttable.h"
#include "setup/dialogs/vardatadlg.h"
#include "setup/model/vents/gravity.h"
#include "setup/model/vents/tilting.h"
#include "setup/persist/prepdata.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

// Quantity codes handed to the unit functions for labels and conversion; they have to agree with
// the unit table's numbering.
constexpr int kAcceleration = 17;
constexpr int kAngle = 31;
constexpr int kByTime = 0;

const char* const kZeroGravity = "Gravity Direction Vector cannot be the vector(0, 0, 0)."; // 61664
const char* const kZeroAxis = "Tilting Axis cannot be the vector(0, 0, 0).";                // 61663
const char* const kTimeVsAngle = "Time vs Angle";                                            // 59781

// 61504, 61597, 61598, 61507, 61508, 61509, 61510
const char* const kDirections[7] = {"-x", "+x", "-y", "+y", "-z", "+z", "Other"};
// In the order of the first six names above. The list index is also the direction code stored in
// the model, so reordering either array would change what stored data means. "Other" has no row
// here.
const float kAxes[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};

// The vector starts read-only; onDirection unlocks it when "Other" is chosen.
const DlgItem kGravityItems[] = {
    {Ctl::Group, IDC_STATIC, "General", 7, 4, 246, 84},
    {Ctl::Check, CGravityDlg::IDC_ENABLE, "Enable", 14, 16, 80, 10},
    {Ctl::Static, IDC_STATIC, "Direction :", 14, 34, 60, 8},
    {Ctl::DropList, CGravityDlg::IDC_DIRECTION, "", 80, 32, 60, 100},
    {Ctl::Edit, CGravityDlg::IDC_VECTOR, "", 146, 32, 100, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Magnitude :", 14, 54, 60, 8},
    {Ctl::Edit, CGravityDlg::IDC_MAGNITUDE, "", 80, 52, 60, 12},
    {Ctl::Static, CGravityDlg::IDC_UNIT, "m/s^2", 146, 54, 60, 8},
};

// The inputs start disabled and onEnable switches them. Start and End stay read-only even then,
// because they are taken from the first and last row of the table.
const DlgItem kTiltingItems[] = {
    {Ctl::Group, IDC_STATIC, "General", 7, 4, 246, 26},
    {Ctl::Check, CRotateForceDlg::IDC_ENABLE, "Enable", 14, 14, 80, 10},
    {Ctl::Group, IDC_STATIC, "Tilting Axis", 7, 34, 246, 48},
    {Ctl::Static, IDC_STATIC, "Origin :", 14, 48, 50, 8},
    {Ctl::Edit, CRotateForceDlg::IDC_ORIGIN, "", 70, 46, 100, 12, tn::ui::DS_DISABLED},
    {Ctl::Static, IDC_STATIC, "(Ox, Oy, Oz)", 176, 48, 70, 8},
    {Ctl::Static, IDC_STATIC, "Vector :", 14, 64, 50, 8},
    {Ctl::Edit, CRotateForceDlg::IDC_AXIS, "", 70, 62, 100, 12, tn::ui::DS_DISABLED},
    {Ctl::Static, IDC_STATIC, "(Rx, Ry, Rz)", 176, 64, 70, 8},
    {Ctl::Group, IDC_STATIC, "Tilting Angle", 7, 86, 246, 32},
    {Ctl::Static, IDC_STATIC, "Start :", 14, 100, 30, 8},
    {Ctl::Edit, CRotateForceDlg::IDC_START, "", 46, 98, 50, 12, tn::ui::DS_READONLY | tn::ui::DS_DISABLED},
    {Ctl::Static, IDC_STATIC, "Degree", 100, 100, 30, 8},
    {Ctl::Static, IDC_STATIC, "End :", 136, 100, 26, 8},
    {Ctl::Edit, CRotateForceDlg::IDC_END, "", 164, 98, 50, 12, tn::ui::DS_READONLY | tn::ui::DS_DISABLED},
    {Ctl::Static, IDC_STATIC, "Degree", 218, 100, 30, 8},
    {Ctl::Group, IDC_STATIC, "Tilting Speed", 7, 122, 246, 28},
    {Ctl::Static, IDC_STATIC, "Time vs Angle :", 14, 134, 80, 8},
    {Ctl::Button, CRotateForceDlg::IDC_SETTING, "Setting...", 164, 132, 60, 14, tn::ui::DS_DISABLED},
};

// An exact comparison: a very short vector such as (0, 0, 1e-6) passes.
bool IsZero(const float v[3]) {
    return v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f;
}

} // namespace

// %g keeps six significant digits, so 1.2345678 is shown as 1.23457, and reading the text back
// gives the shortened value.
QString FormatTriple(const Float3& v) {
    return QString::asprintf("%g,%g,%g", double(v.x), double(v.y), double(v.z));
}

// All or nothing: "1, 2,3" is read, but "1,2" or one bad number sets the whole of v to zero and
// returns false. The old content of v never survives.
bool ParseTriple(const QString& text, Float3& v) {
    const QStringList parts = text.split(',');
    float r[3];
    bool ok = parts.size() == 3;
    for (int i = 0; ok && i < 3; ++i)
        ok = tn::ParseFloat(parts[i].trimmed().toStdString(), r[i]);
    v = ok ? Float3(r[0], r[1], r[2]) : Float3(0.0f, 0.0f, 0.0f);
    return ok;
}

// ---- gravity force ---------------------------------------------------------------------------------

CGravityDlg::CGravityDlg() : CPrpPageBase("Settings", 260, 94, kGravityItems) {
    On(tn::ui::Notify::Clicked, IDC_ENABLE, [this] {
        MarkModified();
        onEnable();
    });
    On(tn::ui::Notify::SelChange, IDC_DIRECTION, [this] {
        // Must come before onDirection, which overwrites the member this comparison needs.
        MarkModifiedIfChanged(GetDlgItemAs<QComboBox>(IDC_DIRECTION)->currentIndex(), direction);
        onDirection();
    });
    On(tn::ui::Notify::EditChange, IDC_MAGNITUDE, [this] {
        // Writing the text from code also raises this notification, and showing_ filters that out.
        if (!showing_) MarkModified();
    });
}

// With no active data or no gravity object there is nothing to copy, and that counts as success.
int CGravityDlg::exchange(bool save) {
    CPrepData* prep = GetActivePrepData();
    if (!prep || !prep->gravity) return 1;
    CGravityForce& g = *prep->gravity;
    if (!save) {
        enable = g.enable;
        // "No direction" (and any code the list lacks) is shown as the general direction.
        direction = g.direction >= 0 && g.direction <= kOther ? g.direction : kOther;
        magnitude = g.magnitude;
        vector[0] = g.vector.x, vector[1] = g.vector.y, vector[2] = g.vector.z;
        return 1;
    }
    g.enable = enable;
    g.direction = direction;
    g.magnitude = magnitude;
    g.vector = Float3(vector[0], vector[1], vector[2]);
    return 1;
}

bool CGravityDlg::OnApply() {
    // Without a window there are no controls to read, and the members are checked and stored as
    // they stand.
    if (HasWindow() && !UpdateData(true)) return false;
    if (IsZero(vector)) {
        tn::ui::AfxMessageBox(kZeroGravity, tn::ui::MB_OK);
        return false;
    }
    return exchange(true) != 0;
}

void CGravityDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_CBIndex(dx, IDC_DIRECTION, direction);
    tn::ui::DDX_Check(dx, IDC_ENABLE, enable);
    DDX_FloatTriple(dx, IDC_VECTOR, vector);
    DDX_UnitFloat(dx, IDC_MAGNITUDE, magnitude, kAcceleration);
}

bool CGravityDlg::OnInitDialog() {
    // The entries must exist before the data exchange can select one by index.
    auto* list = GetDlgItemAs<QComboBox>(IDC_DIRECTION);
    for (const char* d : kDirections)
        list->addItem(d);
    SetDlgItemText(IDC_UNIT, QString::fromStdString(DisplayUnit().getUnitLabel(kAcceleration)));
    CPrpPageBase::OnInitDialog();
    // The handlers' work without their marks: opening never lights Apply.
    showing_ = true;
    onEnable();
    onDirection();
    showing_ = false;
    return true;
}

// Restores the earlier flag instead of clearing it, since OnInitDialog gets here through
// onDirection with the flag already set and needs it to stay set.
void CGravityDlg::show() {
    const bool was = showing_;
    showing_ = true;
    UpdateData(false);
    showing_ = was;
}

void CGravityDlg::onEnable() {
    // Brings the new tick into enable before the controls are switched by it.
    UpdateData(true);
    for (int id : {IDC_VECTOR, IDC_DIRECTION, IDC_MAGNITUDE})
        EnableDlgItem(id, enable != 0);
    if (enable) onDirection();
}

void CGravityDlg::onDirection() {
    // Takes in what has been typed, such as a new magnitude, because show() below writes the
    // members back over the controls.
    UpdateData(true);
    // The list's own choice counts even when another field failed to read.
    direction = GetDlgItemAs<QComboBox>(IDC_DIRECTION)->currentIndex();
    GetDlgItemAs<QLineEdit>(IDC_VECTOR)->setReadOnly(direction != kOther);
    // An axis choice replaces the vector. "Other" keeps the last one as a starting point: after -z
    // the edit offers 0,0,-1. An index of -1, no selection, changes nothing.
    if (direction >= 0 && direction < kOther) std::copy(kAxes[direction], kAxes[direction] + 3, vector);
    show();
}

// ---- gravity tilting -------------------------------------------------------------------------------

std::function<int(CVarDataEditor&)>& CurveEditorHook() {
    static std::function<int(CVarDataEditor&)> run;
    return run;
}

// A hook, when set, takes the place of the modal run, and its return value is used as the dialog
// result; it has to return IDOK for the edit to be kept.
int RunCurveEditor(CVarDataEditor& dlg) {
    return CurveEditorHook() ? CurveEditorHook()(dlg) : dlg.DoModal();
}

CRotateForceDlg::CRotateForceDlg() : CPrpPageBase("Settings", 260, 156, kTiltingItems) {
    for (int id : {IDC_ORIGIN, IDC_AXIS}) {
        auto* e = new CNumEdit();
        e->mode = 0; // "x,y,z"
        UseControl(id, e);
        On(tn::ui::Notify::EditChange, id, [this] {
            if (!showing_) MarkModified();
        });
    }
    On(tn::ui::Notify::Clicked, IDC_ENABLE, [this] {
        onEnable();
        MarkModified();
    });
    // No mark here: onSetting sets it itself, and only if the table really changed.
    On(tn::ui::Notify::Clicked, IDC_SETTING, [this] { onSetting(); });
}

int CRotateForceDlg::exchange(bool save) {
    CPrepData* prep = GetActivePrepData();
    if (!prep || !prep->gravityTilting) return 1;
    CRotateForce& r = *prep->gravityTilting;
    if (!save) {
        // The model stores speeds, so the angles are rebuilt from them with the start angle as the
        // first value.
        table = AnglesFromSpeeds(r.angleTable.getPoints(), r.startAngle);
        enable = r.enable;
        origin = r.origin;
        axis = r.axis;
        // front() and back() need at least one row. The conversion has to supply it here, and
        // onSetting never leaves the table empty.
        startAngle = table.front().y;
        endAngle = table.back().y;
        return 1;
    }
    r.angleTable.setPoints(SpeedFromAngles(table));
    r.angleTable.dependency = kByTime;
    r.angleTable.quantity = CRotateForce::kQuantity;
    r.angleTable.toInput(r.angleVelocity, r.angleInput);
    r.enable = enable;
    r.origin = origin;
    r.axis = axis;
    // Read from the table, not from the members behind the two read-only edits.
    r.startAngle = table.front().y;
    r.endAngle = table.back().y;
    r.dataType = CRotateForce::BY_TIME;
    // Set after toInput, which is handed this field, so that zero is what remains.
    r.angleVelocity = 0.0f;
    r.reserved[0] = r.reserved[1] = 0;
    return 1;
}

bool CRotateForceDlg::OnApply() {
    if (HasWindow() && !UpdateData(true)) return false;
    // Also catches an axis text that could not be read, since ParseTriple turns it into the zero
    // vector.
    if (axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f) {
        tn::ui::AfxMessageBox(kZeroAxis, tn::ui::MB_OK);
        return false;
    }
    return exchange(true) != 0;
}

void CRotateForceDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_ENABLE, enable);
    tn::ui::DDX_Text(dx, IDC_START, startAngle);
    tn::ui::DDX_Text(dx, IDC_END, endAngle);
    // Not tested beyond the zero axis: an unreadable text reads as (0, 0, 0).
    if (dx.m_bSaveAndValidate) {
        // The results are not looked at: an unreadable axis is stopped by OnApply, while an
        // unreadable origin is accepted as (0, 0, 0).
        ParseTriple(GetDlgItemText(IDC_ORIGIN), origin);
        ParseTriple(GetDlgItemText(IDC_AXIS), axis);
    } else {
        SetDlgItemText(IDC_ORIGIN, FormatTriple(origin));
        SetDlgItemText(IDC_AXIS, FormatTriple(axis));
    }
}

bool CRotateForceDlg::OnInitDialog() {
    CPrpPageBase::OnInitDialog();
    // Keeps the initial enabling from counting as an edit.
    showing_ = true;
    onEnable();
    showing_ = false;
    return true;
}

void CRotateForceDlg::show() {
    const bool was = showing_;
    showing_ = true;
    UpdateData(false);
    showing_ = was;
}

void CRotateForceDlg::onEnable() {
    UpdateData(true);
    for (int id : {IDC_ORIGIN, IDC_AXIS, IDC_START, IDC_END, IDC_SETTING})
        EnableDlgItem(id, enable != 0);
}

void CRotateForceDlg::onSetting() {
    // Saves a typed origin and axis in the members first; show() at the end would otherwise write
    // the old ones back.
    UpdateData(true);
    CVarDataEditor dlg(false, DisplayUnit(), this);
    dlg.caption = kTimeVsAngle;
    dlg.setKinds(kByTime, kAngle);
    dlg.loadModelArray(table);
    dlg.limitFlags = CVarDataDlg::Y_BELOW;
    // The limit applies to values in the display unit, so the zero angle is converted before it is
    // set.
    dlg.yMin = DisplayUnit().fromSI(kAngle, 0.0f);
    const int result = RunCurveEditor(dlg);
    // Leaving the editor any other way keeps the table and the page as they were.
    if (result != tn::ui::IDOK) return;
    std::vector<Float2> edited = dlg.getData();
    // An emptied table becomes the single point (0, 0), which keeps front() and back() valid here
    // and in exchange.
    if (edited.empty()) edited.emplace_back(0.0f, 0.0f);
    // A changed table lights Apply, as every other edit of the page does.
    const bool changed = edited.size() != table.size() ||
                         !std::equal(edited.begin(), edited.end(), table.begin(),
                                     [](const Float2& a, const Float2& b) { return a.x == b.x && a.y == b.y; });
    // The comparison has to be done by now, as the move gives up the contents of edited.
    table = std::move(edited);
    startAngle = table.front().y;
    endAngle = table.back().y;
    // Refreshes Start and End, which follow the new table.
    show();
    if (changed) MarkModified();
}

// The caller owns the sheet returned.
std::unique_ptr<CPrpSheetBase> MakeGravityForceSheet(QWidget* parent) {
    auto sheet = std::make_unique<CPrpSheetBase>("Gravity Force", true, parent); // 59822
    sheet->AddPage(new CGravityDlg());
    return sheet;
}

std::unique_ptr<CPrpSheetBase> MakeGravityTiltingSheet(QWidget* parent) {
    auto sheet = std::make_unique<CPrpSheetBase>("Gravity Tilting", true, parent); // 59824
    sheet->AddPage(new CRotateForceDlg());
    return sheet;
}

} // namespace tn::setup
