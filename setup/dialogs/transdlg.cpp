/*
 * Takes a translation offset in three edits and exchanges them with offset[0..2]. The same loop
 * loads the edits and validates them, refusing a value that is not finite.
 */
#include "setup/dialogs/transdlg.h"

#include "platform/ui/ddx.h"

#include <cmath>

namespace tn::setup {

using tn::ui::Ctl;

namespace {

const tn::ui::DlgItem kItems[] = {
    {Ctl::Group, tn::ui::IDC_STATIC, "", 7, 3, 166, 74},
    {Ctl::Static, tn::ui::IDC_STATIC, "Translate X", 15, 16, 45, 8},
    {Ctl::Edit, IDC_TRANSLATE_X, "", 64, 14, 50, 12},
    {Ctl::Static, tn::ui::IDC_STATIC, "Translate Y", 15, 34, 45, 8},
    {Ctl::Edit, IDC_TRANSLATE_Y, "", 64, 32, 50, 12},
    {Ctl::Static, tn::ui::IDC_STATIC, "Translate Z", 15, 52, 45, 8},
    {Ctl::Edit, IDC_TRANSLATE_Z, "", 64, 50, 50, 12},
    {Ctl::DefButton, tn::ui::IDOK, "Ok", 122, 14, 44, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 122, 32, 44, 14},
};

} // namespace

CTransDlg::CTransDlg(QWidget* parent) : tn::ui::Dialog("Translate Entity", 180, 84, kItems, parent) {}

void CTransDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    // The ids are not consecutive, so this table pairs each edit with its axis: index 1 is
    // IDC_TRANSLATE_Y and offset[1].
    const int ids[3] = {IDC_TRANSLATE_X, IDC_TRANSLATE_Y, IDC_TRANSLATE_Z};
    for (int a = 0; a < 3; ++a) {
        tn::ui::DDX_Text(dx, ids[a], offset[a]);
        // "nan" or "inf" would carry every vertex of the selection out of the model.
        if (dx.Validating() && !std::isfinite(offset[a])) {
            // Reset before failing, so that no NaN or infinity stays in the member after the
            // refusal.
            offset[a] = 0.0f;
            tn::ui::FailWithMessage(dx, tn::ui::FrameworkString(tn::ui::AFX_IDP_PARSE_REAL));
        }
    }
}

} // namespace tn::setup
