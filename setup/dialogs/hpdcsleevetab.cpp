/*
 * Keeps four sleeve values in step between a dialog page and the active set-up's sleeve record.
 * Opening copies the record into members before the base class shows them, and storing writes the
 * members back and then notifies the sibling pages. The exchange moves values only between
 * controls and members, so the record itself changes in Apply alone.
 */
#include "setup/dialogs/hpdcsleevetab.h"

#include "platform/ui/ddx.h"
#include "setup/dialogs/prpsheet.h"
#include "setup/persist/prepdata.h"
#include "setup/process/hpdc.h"

namespace {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;
using T = CHPDCSleeveTab;

// clang-format off
const DlgItem kItems[] = {
    {Ctl::Group, IDC_STATIC, "Shot Sleeve", 7, 7, 206, 78},
    {Ctl::Static, IDC_STATIC, "Length(Ls)", 15, 22, 80, 9},
    {Ctl::Edit, T::IDC_LENGTH, "", 100, 20, 70, 13},
    {Ctl::Static, IDC_STATIC, "mm", 175, 22, 30, 9},
    {Ctl::Static, IDC_STATIC, "Inner Diameter(Ds)", 15, 40, 80, 9},
    {Ctl::Edit, T::IDC_DIAMETER, "", 100, 38, 70, 13},
    {Ctl::Static, IDC_STATIC, "mm", 175, 40, 30, 9},
    {Ctl::Static, IDC_STATIC, "Length(Lb)", 15, 58, 80, 9},
    {Ctl::Edit, T::IDC_BISCUIT_LENGTH, "", 100, 56, 70, 13},
    {Ctl::Static, IDC_STATIC, "mm", 175, 58, 30, 9},
    {Ctl::Check, T::IDC_BISCUIT_IN_DOMAIN, "'Biscuit' is included in the domain", 15, 92, 190, 10},
};
// clang-format on

} // namespace

CHPDCSleeveTab::CHPDCSleeveTab(QWidget* parent)
    : CBaseTntabs(kTemplateId, "Sleeve", 220, 110, kItems, parent) {}

bool CHPDCSleeveTab::OnInitDialog() {
    // Must come before the base call: loading afterwards would leave the controls showing the
    // members' initial zeros.
    load();
    return CBaseTntabs::OnInitDialog(); // shows the members
}

void CHPDCSleeveTab::load() {
    CPrepData* prep = tn::setup::GetActivePrepData();
    // Without a record the members keep what they held. The code relies on sleeve being set
    // whenever hpdc is.
    if (!prep || !prep->hpdc) return;
    const CHPDCSleeve& s = *prep->hpdc->sleeve;
    length = s.length;
    diameter = s.diameter;
    biscuitLength = s.biscuitLength;
    biscuitIncluded = s.biscuitInDomain;
}

void CHPDCSleeveTab::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_BISCUIT_IN_DOMAIN, biscuitIncluded);
    tn::ui::DDX_Text(dx, IDC_BISCUIT_LENGTH, biscuitLength);
    tn::ui::DDX_Text(dx, IDC_DIAMETER, diameter);
    tn::ui::DDX_Text(dx, IDC_LENGTH, length);
}

int CHPDCSleeveTab::Apply() {
    CPrepData* prep = tn::setup::GetActivePrepData();
    // No exchange runs here, so the controls must already have been read into the members.
    if (prep && prep->hpdc) {
        CHPDCSleeve& s = *prep->hpdc->sleeve;
        s.length = length;
        s.diameter = diameter;
        s.biscuitLength = biscuitLength;
        s.biscuitInDomain = biscuitIncluded;
    }
    // Sent after the write, so that a sibling which reads the record in answer finds the new
    // values.
    QuerySiblings(0, 0);
    return 0;
}
