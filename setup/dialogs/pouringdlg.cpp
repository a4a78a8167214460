/*
 * Edits one additional pouring event with its species concentrations, and the direct pouring path
 * of one gate. Both dialogs load from the model in OnInitDialog and write to it in OnOK, so Cancel
 * changes nothing there. A species stores event k at entry k + 1 as a pair of time and
 * concentration. SortPouringEntries puts these pairs back in step with the events after their
 * order has changed, matching them by time.
 */
#include "setup/dialogs/pouringdlg.h"

#include "common/controls/listctrl.h"
#include "common/controls/numedit.h"
#include "platform/base/numfmt.h"
#include "platform/ui/ddx.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/prpsheet.h"
#include "setup/dialogs/setdomaindlg.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/gates/gate.h"
#include "setup/model/pouring/addpouring.h"
#include "setup/model/pouring/segregation.h"
#include "setup/persist/prepdata.h"

#include <algorithm>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

// clang-format off
const DlgItem kAuxPourItems[] = {
    {Ctl::Group, IDC_STATIC, "General", 7, 4, 236, 44},
    {Ctl::Static, IDC_STATIC, "Time :", 14, 17, 30, 9},
    {Ctl::Edit, CAuxPourPropertyDlg::IDC_TIME, "", 48, 15, 60, 13},
    {Ctl::Static, IDC_STATIC, "sec.", 112, 17, 20, 9},
    {Ctl::Check, CAuxPourPropertyDlg::IDC_SOLUTE, "Solute concentration is changed.", 14, 33, 150, 10},
    {Ctl::Group, IDC_STATIC, "Material", 7, 52, 236, 110},
    {Ctl::Custom, CAuxPourPropertyDlg::IDC_LIST, "", 14, 64, 222, 92},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 139, 168, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 193, 168, 50, 14},
};
const DlgItem kDirectPourItems[] = {
    {Ctl::Group, IDC_STATIC, "Pouring Path", 7, 4, 186, 46},
    {Ctl::Static, IDC_STATIC, "Center Point", 14, 17, 60, 9},
    {Ctl::Custom, CDirectPourDlg::IDC_CENTRE, "", 80, 15, 106, 13},
    {Ctl::Static, IDC_STATIC, "Radius (mm)", 14, 33, 60, 9},
    {Ctl::Edit, CDirectPourDlg::IDC_RADIUS, "", 80, 31, 60, 13},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 89, 56, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 143, 56, 50, 14},
};
// clang-format on

CTQGeomDoc* ActiveDocument() {
    return ActiveProject();
}

// Null when there is no active document or it has no set-up data; callers test for it.
CPrepData* ActivePrep() {
    CTQGeomDoc* doc = ActiveDocument();
    return doc && doc->model.prepData ? doc->model.prepData.get() : nullptr;
}

// The pointer form of any_cast gives null for a value of another type instead of throwing, so null
// covers both a missing entry and a foreign one.
const PropertyPair* PairAt(const CSpecies& s, size_t entry) {
    return entry < s.concentration.values.size() ? boost::any_cast<PropertyPair>(&s.concentration.values[entry])
                                                 : nullptr;
}

// The species' list long enough for entry `entry`.
void Reserve(CSpecies& s, size_t entry) {
    // Grows but never shrinks: a list of 2 asked for entry 3 becomes 4 long, with entries 2 and 3
    // set to (0, 0).
    if (s.concentration.values.size() <= entry)
        s.concentration.values.resize(entry + 1, boost::any(PropertyPair(0.0f, 0.0f)));
}

} // namespace

// Expects the events in their final order. With event times 5, 10 and stored entries start, (10,
// a), (5, b), the result is start, (5, b), (10, a). The start entry and entries beyond the event
// count are not touched.
void SortPouringEntries(const CAdvPouring& pouring, CMassTransfer& segregation) {
    const size_t events = pouring.pouringTimes.size();
    for (const auto& sp : segregation.species()) {
        CSpecies& s = *sp;
        // Guarantees events + 1 entries, so the range copied from entry 1 stays inside the list.
        Reserve(s, events);
        std::vector<boost::any> old(s.concentration.values.begin() + 1, s.concentration.values.begin() + 1 + long(events));
        // used marks old entries already taken, placed marks events already served. They are set
        // in pairs, so the unplaced events and the unused entries are equal in number and no entry
        // is lost or doubled.
        std::vector<bool> used(events, false);
        std::vector<boost::any> sorted(events);
        std::vector<bool> placed(events, false);
        for (size_t k = 0; k < events; ++k)
            for (size_t e = 0; e < events; ++e) {
                const auto* p = boost::any_cast<PropertyPair>(&old[e]);
                // Skipping used entries lets two events with the same time take two different
                // entries, in their old order.
                if (!used[e] && p && CAdvPouring::FloatNearlyEqual(pouring.pouringTimes[k].time, p->first)) {
                    sorted[k] = old[e], used[e] = true, placed[k] = true;
                    break;
                }
            }
        // Entries no event's time names fill the remaining places in their old order.
        size_t next = 0;
        // next only moves forward, since the entries behind it have all been used.
        for (size_t k = 0; k < events; ++k) {
            if (placed[k]) continue;
            while (next < events && used[next])
                ++next;
            sorted[k] = next < events ? old[next] : boost::any(PropertyPair(0.0f, 0.0f));
            if (next < events) used[next] = true;
        }
        std::copy(sorted.begin(), sorted.end(), s.concentration.values.begin() + 1);
    }
}

// ---- additional pouring event -------------------------------------------------------------

CAuxPourPropertyDlg::CAuxPourPropertyDlg(int index, float eventTime, int soluteFlag, QWidget* parent)
    : tn::ui::Dialog("Addtional Pouring Condition", 250, 188, kAuxPourItems, parent), time(eventTime),
      solute(soluteFlag), eventIndex(index), list_(new CTnListCtrl) {
    setFont(QFont("Tahoma", 10));
    UseControl(IDC_LIST, list_);
    // enableList() reads solute, so the check box is transferred to the member first.
    On(tn::ui::Notify::Clicked, IDC_SOLUTE, [this] {
        UpdateData(true);
        enableList();
    });
}

void CAuxPourPropertyDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Text(dx, IDC_TIME, time);
    tn::ui::DDX_Check(dx, IDC_SOLUTE, solute);
}

// Needs segregationUsable_, which OnInitDialog sets; until then the list would be disabled.
void CAuxPourPropertyDlg::enableList() {
    list_->setEnabled(solute != 0 && segregationUsable_);
}

bool CAuxPourPropertyDlg::OnInitDialog() {
    tn::ui::Dialog::OnInitDialog();
    CPrepData* prep = ActivePrep();
    CMassTransfer* seg = prep ? prep->segregation.get() : nullptr;
    // Species alone are not enough: the segregation model must also be switched on. Otherwise the
    // check box and the list are disabled, though existing species are still listed.
    segregationUsable_ = seg && seg->enable != 0 && seg->speciesCount() > 0;
    EnableDlgItem(IDC_SOLUTE, segregationUsable_);
    list_->InsertColumn(0, "No", 30);
    list_->InsertColumn(1, "Name", 60);
    list_->InsertColumn(2, "C0", 70);
    list_->InsertColumn(3, "C1", 70);
    list_->columnEditors = {0, 0, 0, 1};
    list_->SetEditLabels(true);
    list_->autoSort = 0; // rows keep the species order and their references
    if (seg)
        for (int i = 0; i < seg->speciesCount(); ++i) {
            const CSpecies& s = *seg->species()[size_t(i)];
            const int row = list_->InsertItem(i, QString::number(i + 1));
            list_->SetItemText(row, 1, QString::fromStdString(s.name));
            list_->SetItemText(row, 2, FormatG(s.initialConcentration));
            // Event 2 reads entry 3. An event without a stored pair shows 0.
            const PropertyPair* p = PairAt(s, size_t(eventIndex) + 1);
            list_->SetItemText(row, 3, FormatG(p ? p->second : 0.0f));
            // The row carries its species index, which OnOK uses to find the species again.
            list_->SetItemData(row, intptr_t(i));
        }
    // The flag stored in the model replaces the one passed to the constructor. A new event has no
    // matching index yet and keeps the passed flag.
    if (prep && prep->additionalPouring)
        for (const auto& e : prep->additionalPouring->pouringTimes)
            if (e.index == eventIndex) solute = e.soluteChange;
    if (!segregationUsable_) solute = 0;
    UpdateData(false);
    // Reading the controls back leaves time as its displayed text parses, the same value an OK
    // without edits would give.
    UpdateData(true);
    enableList();
    return true;
}

// Of the event itself only soluteChange is written; the edited time goes into the species entries
// and stays in the public time member. The entries are written whether or not the flag is set.
void CAuxPourPropertyDlg::OnOK() {
    if (!UpdateData(true)) return;
    CPrepData* prep = ActivePrep();
    if (prep && prep->additionalPouring)
        for (auto& e : prep->additionalPouring->pouringTimes)
            if (e.index == eventIndex) e.soluteChange = solute;
    CMassTransfer* seg = prep ? prep->segregation.get() : nullptr;
    // The index guard protects the start: with -1 the expression eventIndex + 1 would address
    // entry 0.
    if (seg && eventIndex >= 0)
        for (int row = 0; row < list_->GetItemCount(); ++row) {
            const size_t i = size_t(list_->GetItemData(row));
            if (i >= seg->species().size()) continue;
            double c = 0;
            // Empty or unreadable text is stored as concentration 0 and does not refuse the OK.
            if (!tn::ParseDouble(list_->GetItemText(row, 3).trimmed().toStdString(), c)) c = 0;
            CSpecies& s = *seg->species()[i];
            // Sized by the events, so an eleventh event writes its own entry, never past the end.
            Reserve(s, size_t(eventIndex) + 1);
            s.concentration.values[size_t(eventIndex) + 1] = boost::any(PropertyPair(time, float(c)));
        }
    // This class derives from the plain Dialog, not from CBaseDlgEx, so it has to mark the
    // document modified itself.
    if (CTQGeomDoc* doc = ActiveDocument()) {
        doc->SetModifiedFlag(true);
        MarkActiveDocumentModified();
    }
    EndDialog(tn::ui::IDOK);
}

// ---- direct pouring path ------------------------------------------------------------------

CDirectPourDlg::CDirectPourDlg(CGate& gate, QWidget* parent)
    : tn::ui::Dialog("Direct Pouring", 200, 76, kDirectPourItems, parent), gate_(gate) {
    auto* centreEdit = new CNumEdit;
    centreEdit->mode = 0;
    UseControl(IDC_CENTRE, centreEdit);
}

bool CDirectPourDlg::OnInitDialog() {
    tn::ui::Dialog::OnInitDialog();
    radius = gate_.pourRadius;
    centre[0] = gate_.pourPoint.x, centre[1] = gate_.pourPoint.y, centre[2] = gate_.pourPoint.z;
    SetDlgItemText(IDC_CENTRE, QString::fromStdString(tn::FormatC("%g,%g,%g", double(centre[0]), double(centre[1]),
                                                                  double(centre[2]))));
    SetDlgItemText(IDC_RADIUS, FormatG(radius));
    return true;
}

void CDirectPourDlg::OnOK() {
    const QStringList parts = GetDlgItemText(IDC_CENTRE).split(',');
    // A missing or unreadable coordinate becomes 0 and parts after the third are ignored: "10,20"
    // gives (10, 20, 0). The radius below is stricter and refuses unreadable text.
    for (int a = 0; a < 3; ++a) {
        double v = 0;
        centre[a] = a < parts.size() && tn::ParseDouble(parts[a].trimmed().toStdString(), v) ? float(v) : 0.0f;
    }
    double r = 0;
    if (!tn::ParseDouble(GetDlgItemText(IDC_RADIUS).trimmed().toStdString(), r)) {
        tn::ui::AfxMessageBox("Input data is not valid", tn::ui::MB_OK | tn::ui::MB_ICONEXCLAMATION);
        return;
    }
    radius = float(r);
    const Float3 point(centre[0], centre[1], centre[2]);
    // The members already hold the tried path here, but the gate is written only after this test,
    // so a refused path leaves the gate as it was.
    if (!gate_.acceptsPouringRadius(radius, point)) {
        tn::ui::AfxMessageBox(CGate::kTooSmallRadius, tn::ui::MB_OK | tn::ui::MB_ICONEXCLAMATION);
        return;
    }
    gate_.pourRadius = radius;
    gate_.pourPoint = point;
    EndDialog(tn::ui::IDOK);
}

} // namespace tn::setup
