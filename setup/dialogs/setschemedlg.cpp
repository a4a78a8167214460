/*
 * Keeps four ways of sizing a uniform mesh in step, using the controls themselves as the working
 * state. An edit's new value spreads when recompute() runs at Apply or OK, while a slider move
 * spreads at once; both end in applySpacings(), which shows spacings, counts and total together.
 * readChecked() then recomputes, checks the enabled edits and moves the controls into the members,
 * and store() copies the members to the document. That order matters, because the members are
 * stale until readChecked() has succeeded.
 */
#include "setup/dialogs/setschemedlg.h"

#include "common/controls/ddxunits.h"
#include "platform/base/numfmt.h"
#include "platform/ui/ddx.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/grid/meshdata.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/values/preference.h"

#include <QSlider>

#include <algorithm>
#include <climits>
#include <cmath>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;
using D = CSetSchemeDlg;

namespace {

// Edits for whole numbers carry DS_NUMBER; those for sizes do not, since they take decimals. The
// hidden MDRT check spans 15 to 75 on the same row as OK at 57 to 107, so the two would overlap if
// it were shown. Apply, not OK, is the default button.
const DlgItem kItems[] = {
    {Ctl::Group, IDC_STATIC, "Meshing Scheme", 7, 7, 216, 222},
    {Ctl::Static, IDC_STATIC, "Sub-Division Number = ", 15, 21, 80, 8},
    {Ctl::Edit, D::IDC_SUBDIVISION, "", 100, 19, 40, 12, tn::ui::DS_NUMBER},
    {Ctl::Radio, D::IDC_BY_TOTAL, "Total Number of Cell", 15, 38, 90, 10, tn::ui::DS_GROUP},
    {Ctl::Static, IDC_STATIC, "=", 110, 39, 8, 8},
    {Ctl::Edit, D::IDC_TOTAL, "", 120, 37, 60, 12, tn::ui::DS_NUMBER},
    {Ctl::Custom, D::IDC_SLIDER, "", 185, 34, 12, 60},
    {Ctl::Radio, D::IDC_BY_AXIS, "Number of Cell Along Axis", 15, 56, 110, 10},
    {Ctl::Static, IDC_STATIC, "X Axis (Nx)", 25, 71, 50, 8},
    {Ctl::Edit, D::IDC_NX, "", 120, 69, 60, 12, tn::ui::DS_NUMBER},
    {Ctl::Static, IDC_STATIC, "Y Axis (Ny)", 25, 85, 50, 8},
    {Ctl::Edit, D::IDC_NY, "", 120, 83, 60, 12, tn::ui::DS_NUMBER},
    {Ctl::Static, IDC_STATIC, "Z Axis (Nz)", 25, 99, 50, 8},
    {Ctl::Edit, D::IDC_NZ, "", 120, 97, 60, 12, tn::ui::DS_NUMBER},
    {Ctl::Radio, D::IDC_BY_UNIT, "Size of Unit Cell", 15, 116, 90, 10},
    {Ctl::Static, IDC_STATIC, "=", 110, 117, 8, 8},
    {Ctl::Edit, D::IDC_UNIT, "", 120, 115, 60, 12},
    {Ctl::Static, D::IDC_UNIT_LABEL, "(mm)", 182, 117, 20, 8},
    {Ctl::Radio, D::IDC_BY_SIZE, "Size of Cell", 15, 134, 90, 10},
    {Ctl::Static, D::IDC_SIZE_LABEL, "(mm)", 110, 135, 30, 8},
    {Ctl::Static, IDC_STATIC, "Spacing Along X (dx)", 25, 149, 90, 8},
    {Ctl::Edit, D::IDC_DX, "", 120, 147, 60, 12},
    {Ctl::Static, IDC_STATIC, "Spacing Along Y (dy)", 25, 163, 90, 8},
    {Ctl::Edit, D::IDC_DY, "", 120, 161, 60, 12},
    {Ctl::Static, IDC_STATIC, "Spacing Along Z (dz)", 25, 177, 90, 8},
    {Ctl::Edit, D::IDC_DZ, "", 120, 175, 60, 12},
    {Ctl::Static, IDC_STATIC, "Domain Size", 15, 194, 60, 8},
    {Ctl::Static, IDC_STATIC, "Lx (West/East)", 11, 205, 68, 8, tn::ui::DS_CENTER},
    {Ctl::Static, IDC_STATIC, "Ly (South/North)", 82, 205, 68, 8, tn::ui::DS_CENTER},
    {Ctl::Static, IDC_STATIC, "Lz (Back/Forward)", 153, 205, 68, 8, tn::ui::DS_CENTER},
    {Ctl::Static, D::IDC_LX, "", 11, 215, 52, 8, tn::ui::DS_RIGHT},
    {Ctl::Static, D::IDC_LX_UNIT, "mm", 65, 215, 14, 8},
    {Ctl::Static, D::IDC_LY, "", 82, 215, 52, 8, tn::ui::DS_RIGHT},
    {Ctl::Static, D::IDC_LY_UNIT, "mm", 136, 215, 14, 8},
    {Ctl::Static, D::IDC_LZ, "", 153, 215, 52, 8, tn::ui::DS_RIGHT},
    {Ctl::Static, D::IDC_LZ_UNIT, "mm", 207, 215, 14, 8},
    {Ctl::Check, D::IDC_MDRT, "Enable MDRT", 15, 236, 60, 10, tn::ui::DS_HIDDEN | tn::ui::DS_GROUP},
    {Ctl::Button, tn::ui::IDOK, "OK", 57, 236, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 115, 236, 50, 14},
    {Ctl::DefButton, D::IDC_APPLY, "Apply", 173, 236, 50, 14},
};

// In the order of the scheme values 0 to 3. The ids are consecutive, which the range calls from
// IDC_BY_TOTAL to IDC_BY_SIZE depend on.
const int kSchemeRadios[4] = {D::IDC_BY_TOTAL, D::IDC_BY_AXIS, D::IDC_BY_UNIT, D::IDC_BY_SIZE};
// Both edit arrays are indexed by axis, 0 for x, 1 for y and 2 for z, like the length, spacing and
// count arrays they are used with.
const int kSpacingEdits[3] = {D::IDC_DX, D::IDC_DY, D::IDC_DZ};
const int kCountEdits[3] = {D::IDC_NX, D::IDC_NY, D::IDC_NZ};

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

// Cells of one axis: the nearest whole count, within int.
int32_t CountOf(float length, float h) {
    // Worked in double because a float cannot hold INT_MAX exactly, which would blur the limit
    // test below. 100 / 30 + 0.5 = 3.83 gives 3, while 10 / 25 + 0.5 = 0.9 gives 0, so a short
    // side can come out with no cells.
    const double c = double(length) / double(h) + 0.5;
    return c >= double(INT_MAX) ? INT_MAX : c < 0.0 ? 0 : int32_t(c);
}

} // namespace

namespace uniformscheme {

bool CountsOf(const float length[3], const float h[3], int32_t counts[3]) {
    // The counts are left untouched here, so callers must not read them after false.
    if (h[0] * h[1] * h[2] <= 0.0f) return false;
    for (int a = 0; a < 3; ++a)
        counts[a] = CountOf(length[a], h[a]);
    return true;
}

void SpacingsOfCounts(const float length[3], const int32_t counts[3], float h[3]) {
    for (int a = 0; a < 3; ++a) {
        // A count of 0, as CountOf can return for a short side, would divide by zero; it is taken
        // as one cell over the whole length.
        const int32_t n = std::max<int32_t>(counts[a], 1);
        float s = length[a] / float(n);
        // What n cells of s fall short of the length, spread over them.
        s += (length[a] - s * float(n)) / float(n);
        h[a] = s;
    }
}

bool SpacingsOfTotal(const float length[3], int total, float h[3]) {
    // Written as a negated test so that a NaN length is refused as well.
    if (!(length[0] > 0.0f && length[1] > 0.0f && length[2] > 0.0f)) return false;
    // Dividing by the longest side leaves just the proportions. For 100 x 50 x 25 they are 1, 0.5
    // and 0.25, with a volume of 0.125.
    const float L = std::max({length[0], length[1], length[2]});
    const float volume = (length[0] / L) * (length[1] / L) * (length[2] / L);
    // f is the number of cells along the longest side.
    const float f = std::pow(float(std::max(total, 1)) / volume, 0.33333334f);
    int32_t counts[3];
    for (int a = 0; a < 3; ++a)
        counts[a] = std::max<int32_t>(1, CountOf(length[a] / L * f, 1.0f));
    SpacingsOfCounts(length, counts, h);
    return true;
}

} // namespace uniformscheme

CSetSchemeDlg::CSetSchemeDlg(std::function<CTQGeomDoc*()> activeDocument, std::function<void()> redraw,
                             QWidget* parent)
    : Dialog("Build Uniform Mesh", 230, 257, kItems, parent), activeDocument_(std::move(activeDocument)),
      redraw_(std::move(redraw)) {
    setFont(QFont("Tahoma", 9));
    auto* slider = new QSlider(Qt::Vertical);
    // Puts the slider in the place the Custom item reserves for IDC_SLIDER.
    UseControl(IDC_SLIDER, slider);
    connect(slider, &QSlider::valueChanged, this, [this](int position) {
        // Moves made by the program also raise valueChanged. Without this guard they would
        // overwrite the total that the slider was just set from.
        if (settingSlider_) return;
        // Position 901000 stands for 1001000 - 901000 = 100000 cells. The number shown here is
        // then replaced by the product of the rounded counts, unless a domain length is not
        // positive.
        SetDlgItemInt(IDC_TOTAL, kSliderBase - position);
        spacingsFromTotal(kSliderBase - position);
    });
    // Choosing a scheme just switches the edits on and off; the numbers stay until the next
    // recompute.
    for (int id : kSchemeRadios)
        On(tn::ui::Notify::Clicked, id, [this] { enableScheme(); });
    On(tn::ui::Notify::Clicked, IDC_APPLY, [this] { onApply(); });
}

void CSetSchemeDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    DDX_Text(dx, IDC_SUBDIVISION, subDivisions);
    DDV_MinMaxInt(dx, subDivisions, 1, 100);
    DDX_Radio(dx, IDC_BY_TOTAL, scheme);
    DDX_Text(dx, IDC_TOTAL, totalCells);
    DDX_Text(dx, IDC_NX, cellsX);
    DDX_Text(dx, IDC_NY, cellsY);
    DDX_Text(dx, IDC_NZ, cellsZ);
    DDX_Check(dx, IDC_MDRT, mdrt);
    // When the members are being shown, the float edits are left to setFloat(), which also
    // remembers their exact values.
    if (!dx.Validating()) return;
    // The float edits show "%g" and keep their exact value while their text is as shown.
    bool ok = true;
    const float u = getFloat(IDC_UNIT, &ok);
    // One flag serves all four edits, because getFloat() clears it on a failure and does not set
    // it again. Disabled edits are read too, so each must hold a readable number.
    const float x = getFloat(IDC_DX, &ok), y = getFloat(IDC_DY, &ok), z = getFloat(IDC_DZ, &ok);
    if (!ok) {
        dx.PrepareEditCtrl(IDC_UNIT);
        tn::ui::FailWithMessage(dx, tn::ui::FrameworkString(tn::ui::AFX_IDP_PARSE_REAL));
        return;
    }
    // Assigned after all four have parsed, so an unreadable text leaves the previous sizes whole.
    unitCellSize = u;
    spacingX = x;
    spacingY = y;
    spacingZ = z;
}

void CSetSchemeDlg::setFloat(int id, float value) {
    const QString text = Text(tn::FormatC("%g", double(value)));
    SetDlgItemText(id, text);
    // Remembers the text as the control gives it back, not as it was sent, since getFloat()
    // compares with what the control returns.
    shown_[id] = {GetDlgItemText(id), value};
}

float CSetSchemeDlg::getFloat(int id, bool* ok) {
    const QString text = GetDlgItemText(id);
    if (auto it = shown_.find(id); it != shown_.end() && it->second.first == text) return it->second.second;
    float v = 0.0f;
    // The flag is only cleared on failure, so a caller must start it at true. A caller that passes
    // none ignores the failure.
    if (!tn::ParseFloat(text.trimmed().toStdString(), v) && ok) *ok = false;
    return v;
}

bool CSetSchemeDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    CTQGeomDoc* doc = activeDocument_ ? activeDocument_() : nullptr;
    SetDlgItemText(IDC_TOTAL, "0");
    auto* slider = GetDlgItemAs<QSlider>(IDC_SLIDER);
    // Raising the minimum to 1000 pushes the slider up from its initial 0 and signals a change.
    // Unguarded, that would put 1001000 - 1000 = 1000000 into the total.
    settingSlider_ = true;
    slider->setRange(1000, 1000000);
    settingSlider_ = false;
    if (doc == nullptr) return true;
    CMeshData& md = doc->meshData();
    lengthX = md.domainMax.x - md.domainMin.x;
    lengthY = md.domainMax.y - md.domainMin.y;
    lengthZ = md.domainMax.z - md.domainMin.z;
    // Keeps a stored value outside 0 to 3 from selecting a radio that does not exist.
    scheme = std::clamp(md.sizes.scheme, 0, 3);
    totalCells = md.sizes.totalCells;
    cellsX = md.sizes.counts[0];
    cellsY = md.sizes.counts[1];
    cellsZ = md.sizes.counts[2];
    spacingX = md.sizes.uniformSize[0];
    spacingY = md.sizes.uniformSize[1];
    spacingZ = md.sizes.uniformSize[2];
    unitCellSize = md.sizes.unitCellSize;
    // A mesh that exists supplies its own subdivision; the document's setting is used when there
    // is none.
    subDivisions = doc->mesh() ? doc->mesh()->subdivision : doc->scheme.subdivision;
    mdrt = 0;
    // Shows the whole numbers first, because applySpacings() below replaces the counts and the
    // total with those the stored spacings give. If a stored spacing is 0 it changes nothing, and
    // the stored numbers stay visible.
    UpdateData(false);
    for (int a = 0; a < 3; ++a)
        setFloat(kSpacingEdits[a], md.sizes.uniformSize[a]);
    applySpacings(spacingX, spacingY, spacingZ);
    // A project whose mesh was never sized would open at zero everywhere, and OK would then mesh
    // the domain as one cell: propose a total instead. Nothing is stored before Apply or OK.
    const bool neverSized = totalCells <= 0 && unitCellSize <= 0 && cellsX <= 0 && cellsY <= 0 && cellsZ <= 0 &&
                            spacingX <= 0 && spacingY <= 0 && spacingZ <= 0;
    if (neverSized && lengthX > 0 && lengthY > 0 && lengthZ > 0) {
        scheme = 0;
        CheckRadioButton(IDC_BY_TOTAL, IDC_BY_SIZE, IDC_BY_TOTAL);
        // The total shown is the one reached: in a domain of 100 x 50 x 25 the counts are 93, 46
        // and 23, so 98394 appears instead of 100000.
        spacingsFromTotal(kProposedTotal);
    }
    // The stored size as it is: "%d" would show 2.5 as 2 and read back 2.
    setFloat(IDC_UNIT, unitCellSize);
    // Reads the total from its edit, so it must come after the last step that can change it.
    sliderFollowsTotal();
    enableScheme();

    const bool inch = CPreference::Instance().unit().getMeasureUnit() == CUnit::MEASURE_INCH;
    // Lengths are held in mm and divided just for display: 254 mm reads as 10 inches.
    const float factor = inch ? 25.4f : 1.0f;
    const float lengths[3] = {lengthX, lengthY, lengthZ};
    const int lengthIds[3] = {IDC_LX, IDC_LY, IDC_LZ};
    for (int a = 0; a < 3; ++a)
        SetDlgItemText(lengthIds[a], Text(tn::FormatC("%.6f", double(lengths[a] / factor))));
    const std::string label = CPreference::Instance().unit().getLengthUnitLabel();
    SetDlgItemText(IDC_UNIT_LABEL, Text(tn::FormatC("(%s)", label.c_str())));
    SetDlgItemText(IDC_SIZE_LABEL, Text(tn::FormatC("(%s)", label.c_str())));
    for (int id : {IDC_LX_UNIT, IDC_LY_UNIT, IDC_LZ_UNIT})
        SetDlgItemText(id, Text(label));

    md.displayFlags = (md.displayFlags & ~0xFF) | 2;
    if (redraw_) redraw_();
    return true;
}

void CSetSchemeDlg::enableScheme() {
    // Everything goes off first, so exactly the chosen scheme's edits end up enabled.
    // readChecked() relies on this, as it checks enabled edits and skips the rest.
    for (int id : {IDC_TOTAL, IDC_SLIDER, IDC_NX, IDC_NY, IDC_NZ, IDC_UNIT, IDC_DX, IDC_DY, IDC_DZ})
        EnableDlgItem(id, false);
    switch (GetCheckedRadioButton(IDC_BY_TOTAL, IDC_BY_SIZE)) {
    case IDC_BY_TOTAL:
        EnableDlgItem(IDC_TOTAL);
        EnableDlgItem(IDC_SLIDER);
        break;
    case IDC_BY_AXIS:
        for (int id : kCountEdits)
            EnableDlgItem(id);
        break;
    case IDC_BY_UNIT: EnableDlgItem(IDC_UNIT); break;
    case IDC_BY_SIZE:
        for (int id : kSpacingEdits)
            EnableDlgItem(id);
        break;
    }
}

// Changes the controls and not the members, which follow at UpdateData(true). Spacings without
// valid counts leave the whole display as it was. The spacings appear as given, even when they do
// not divide the length evenly; alongAxis() makes them fit.
void CSetSchemeDlg::applySpacings(float a, float b, float c) {
    const float length[3] = {lengthX, lengthY, lengthZ};
    const float h[3] = {a, b, c};
    int32_t counts[3];
    if (!uniformscheme::CountsOf(length, h, counts)) return;
    for (int i = 0; i < 3; ++i) {
        setFloat(kSpacingEdits[i], h[i]);
        SetDlgItemInt(kCountEdits[i], counts[i]);
    }
    // Multiplied in 64 bits, then capped for the edit: 2000 cells on each axis make 8000000000,
    // shown as 2147483647.
    const long long total = (long long)counts[0] * counts[1] * counts[2];
    SetDlgItemInt(IDC_TOTAL, int(std::min<long long>(total, INT_MAX)));
}

void CSetSchemeDlg::spacingsFromTotal(int total) {
    const float length[3] = {lengthX, lengthY, lengthZ};
    float h[3];
    if (uniformscheme::SpacingsOfTotal(length, total, h)) applySpacings(h[0], h[1], h[2]);
}

// Takes the counts now shown and replaces the spacings with ones that fill each length. After a
// size of 30 on a length of 100 the count is 3 and the spacing becomes 33.3333.
void CSetSchemeDlg::alongAxis() {
    const float length[3] = {lengthX, lengthY, lengthZ};
    int32_t counts[3];
    for (int a = 0; a < 3; ++a)
        counts[a] = GetDlgItemInt(kCountEdits[a]);
    float h[3];
    uniformscheme::SpacingsOfCounts(length, counts, h);
    applySpacings(h[0], h[1], h[2]);
}

void CSetSchemeDlg::sliderFollowsTotal() {
    settingSlider_ = true;
    // The slider clamps totals outside its range: 500 cells ask for position 1000500 and get
    // 1000000. The guard keeps the edit at 500 instead of the 1000 that position stands for.
    GetDlgItemAs<QSlider>(IDC_SLIDER)->setValue(kSliderBase - GetDlgItemInt(IDC_TOTAL));
    settingSlider_ = false;
}

void CSetSchemeDlg::recompute() {
    switch (GetCheckedRadioButton(IDC_BY_TOTAL, IDC_BY_SIZE)) {
    case IDC_BY_TOTAL:
        // Placed before the spacings are worked out, so the slider marks the total asked for and
        // not the rounded one that replaces it in the edit.
        sliderFollowsTotal();
        spacingsFromTotal(GetDlgItemInt(IDC_TOTAL));
        break;
    case IDC_BY_AXIS:
        alongAxis();
        sliderFollowsTotal();
        break;
    case IDC_BY_UNIT: {
        const float u = getFloat(IDC_UNIT);
        // In a domain of 100 x 50 x 25 a size of 30 gives counts 3, 2 and 1, and alongAxis() turns
        // the spacings into 33.3333, 25 and 25. The size edit itself is not rewritten, so an
        // unusable entry is still there for readChecked() to find.
        applySpacings(u, u, u);
        sliderFollowsTotal();
        alongAxis();
        break;
    }
    case IDC_BY_SIZE:
        applySpacings(getFloat(IDC_DX), getFloat(IDC_DY), getFloat(IDC_DZ));
        sliderFollowsTotal();
        alongAxis();
        break;
    }
}

bool CSetSchemeDlg::readChecked() {
    // Must come first, so that the checks and the stored values see numbers that agree with each
    // other.
    recompute();
    // The enabled edits: whole numbers below 1 and sizes of 0 or below are wrong.
    bool wrong = false;
    for (int id : {IDC_TOTAL, IDC_NX, IDC_NY, IDC_NZ}) {
        QWidget* w = GetDlgItem(id);
        bool ok = false;
        // The call fills ok before it is tested, so text that is not a number is wrong whatever
        // value came back.
        if (w && w->isEnabled() && (GetDlgItemInt(id, &ok) < 1 || !ok)) wrong = true;
    }
    for (int id : {IDC_DX, IDC_DY, IDC_DZ, IDC_UNIT}) {
        QWidget* w = GetDlgItem(id);
        bool ok = true;
        // Here ok starts as true because getFloat() can only clear it. The negated comparison also
        // catches NaN.
        if (w && w->isEnabled() && (!(getFloat(id, &ok) > 0.0f) || !ok)) wrong = true;
    }
    if (wrong) {
        tn::ui::MessageBox(this, "Wrong parameters exist.", QString(), tn::ui::MB_OK | tn::ui::MB_ICONEXCLAMATION);
        return false;
    }
    // Last, so the members change after the checks have passed. It can still fail, for example on
    // a sub-division outside 1 to 100.
    return UpdateData(true);
}

void CSetSchemeDlg::store() {
    // The document is asked for again at each use instead of being kept, and with none active
    // nothing is stored.
    CTQGeomDoc* doc = activeDocument_ ? activeDocument_() : nullptr;
    if (doc == nullptr) return;
    MeshSizeRecord& s = doc->meshData().sizes;
    s.scheme = scheme;
    s.totalCells = totalCells;
    s.counts[0] = cellsX;
    s.counts[1] = cellsY;
    s.counts[2] = cellsZ;
    s.uniformSize[0] = spacingX;
    s.uniformSize[1] = spacingY;
    s.uniformSize[2] = spacingZ;
    s.unitCellSize = unitCellSize;
    doc->scheme.subdivision = subDivisions;
    doc->scheme.enableMdrt = mdrt;
    doc->SetModifiedFlag(true);
    // Called after the record is complete, so a listener that reads the document sees the new
    // values.
    if (modified) modified();
}

// Stores without CheckBeforeOK(), so sizes can be applied while entities still have no type. The
// dialog stays open.
void CSetSchemeDlg::onApply() {
    if (readChecked()) store();
}

int CSetSchemeDlg::CheckBeforeOK() {
    CTQGeomDoc* doc = activeDocument_ ? activeDocument_() : nullptr;
    if (doc == nullptr) return 2;
    const auto& entities = doc->entityPool().entities;
    if (std::any_of(entities.begin(), entities.end(), [](const auto& e) { return e->type == ENTITY_NOTYPE; })) {
        tn::ui::MessageBox(this, "Before setting a mold, all entities must have their 'Type'.\n", QString(),
                           tn::ui::MB_OK | tn::ui::MB_ICONEXCLAMATION);
        return 1;
    }
    // Tests the spacings in the document, not the members, so the result describes what was last
    // stored. This case returns without a message.
    for (float h : doc->meshData().sizes.uniformSize)
        if (!(h > 0.0f)) return 2;
    return 0;
}

void CSetSchemeDlg::OnOK() {
    if (!readChecked()) return;
    // Stored first because CheckBeforeOK() reads the document's spacings. When it refuses, the
    // dialog stays open and the values are already in the document.
    store();
    if (CheckBeforeOK() != 0) return;
    // A new mesh keeps the gates and contacts where they are found again (the document says
    // which it could not find): nothing to ask first.
    EndDialog(tn::ui::IDOK);
}

int RunUniformMeshDialog(CSetSchemeDlg& dlg, CTQGeomDoc& doc) {
    const int32_t flags = doc.meshData().displayFlags;
    const int result = dlg.DoModal();
    // Puts back the whole value after OK and Cancel alike, including bits changed by others during
    // the run. The views are not redrawn here.
    doc.meshData().displayFlags = flags;
    return result;
}

} // namespace tn::setup
