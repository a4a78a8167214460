#include "setup/dialogs/rotatedlg.h"

#include "common/controls/ddxunits.h"
#include "common/controls/numedit.h"
#include "platform/ui/ddx.h"

#include <cmath>

namespace tn::setup {

using tn::ui::Ctl;

namespace {

const tn::ui::DlgItem kItems[] = {
    {Ctl::Group, tn::ui::IDC_STATIC, "Axis", 7, 7, 130, 28},
    {Ctl::Radio, IDC_ROTATE_X, "X", 17, 19, 30, 10, tn::ui::DS_GROUP},
    {Ctl::Radio, IDC_ROTATE_Y, "Y", 57, 19, 30, 10},
    {Ctl::Radio, IDC_ROTATE_Z, "Z", 97, 19, 30, 10},
    {Ctl::Static, tn::ui::IDC_STATIC, "Origin", 7, 44, 30, 8},
    {Ctl::Custom, IDC_ROTATE_ORIGIN, "", 42, 42, 95, 12},
    {Ctl::Static, tn::ui::IDC_STATIC, "Angle", 7, 62, 30, 8},
    {Ctl::Custom, IDC_ROTATE_ANGLE, "", 42, 60, 60, 12},
    {Ctl::Static, tn::ui::IDC_STATIC, "Degree", 106, 62, 31, 8},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 144, 7, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 144, 25, 50, 14},
};

} // namespace

CRotateDlg::CRotateDlg(RotateResult& result, QWidget* parent)
    : tn::ui::Dialog("Rotate Entity", 201, 80, kItems, parent), result_(result) {
    auto* origin = new CNumEdit();
    origin->mode = 0; // three numbers separated by commas
    UseControl(IDC_ROTATE_ORIGIN, origin);
    UseControl(IDC_ROTATE_ANGLE, new CNumEdit());
}

bool CRotateDlg::OnInitDialog() {
    tn::ui::Dialog::OnInitDialog();
    SetDlgItemText(IDC_ROTATE_ORIGIN, "0,0,0");
    return true;
}

void CRotateDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Radio(dx, IDC_ROTATE_X, rotationAxis);
    tn::ui::DDX_Text(dx, IDC_ROTATE_ANGLE, rotationAngle);
    // "nan" passes the edit's character filter but would turn every vertex into NaN.
    if (dx.Validating() && !std::isfinite(rotationAngle)) {
        rotationAngle = 0.0f;
        tn::ui::FailWithMessage(dx, tn::ui::FrameworkString(tn::ui::AFX_IDP_PARSE_REAL));
    }
    // Loading leaves the origin to OnInitDialog; OK reads it into the result.
    if (dx.m_bSaveAndValidate) DDX_FloatTriple(dx, IDC_ROTATE_ORIGIN, result_.origin);
}

} // namespace tn::setup
