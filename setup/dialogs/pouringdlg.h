// Two small modal dialogs opened for one item of another dialog.
//
// CAuxPourPropertyDlg "Addtional Pouring Condition" (dialog 388): one additional pouring event
// of a large casting, its time and, when the segregation model is on and holds species, the
// solute concentration of every species that the event pours.
//   | 2057 "Time :" (sec.)            | event time                                       |
//   | 1990 "Solute concentration is changed." | the event's solute flag             |
//   | 1563 list "No" "Name" "C0" "C1" | one row per species; only C1 is edited in place   |
//   | 1 "OK", 2 "Cancel"              |                                                  |
// A species' concentration property keeps (time, concentration) of event k as entry k + 1
// (entry 0 is the start). The entries are sized by the event count and keyed by the event's
// time, so re-sorting the events by time re-sorts the entries with them (SortPouringEntries).
//
// CDirectPourDlg "Direct Pouring" (dialog 181): the pouring path of one boundary gate, a
// centre "x,y,z" (1595) and a radius in mm (1596). OK accepts the path only when at least
// four of the gate's cell centres lie within the radius (a centre on the radius counts),
// else message 59457 (CGate::kTooSmallRadius) and the dialog stays open.
#pragma once

#include "platform/ui/dialog.h"

class CAdvPouring;
class CGate;
class CMassTransfer;

namespace tn::ui {
class ListCtrl;
}
class CTnListCtrl;

namespace tn::setup {

// Entries 1 .. events of every species' concentration list put in the order of the events'
// times: an entry goes to the event whose time it carries (an entry with no matching event
// keeps its place after the matched ones). Lists shorter than the events are grown.
void SortPouringEntries(const CAdvPouring& pouring, CMassTransfer& segregation);

class CAuxPourPropertyDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum { IDD = 388, IDC_TIME = 2057, IDC_SOLUTE = 1990, IDC_LIST = 1563 };

    // `eventIndex`: the event edited (the page's row count for a new one).
    CAuxPourPropertyDlg(int eventIndex, float eventTime, int soluteFlag, QWidget* parent = nullptr);

    CTnListCtrl* List() const { return list_; }
    float time;
    int solute;
    int eventIndex;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void enableList();
    CTnListCtrl* list_;
    bool segregationUsable_ = false;
};

class CDirectPourDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum { IDD = 181, IDC_CENTRE = 1595, IDC_RADIUS = 1596 };

    explicit CDirectPourDlg(CGate& gate, QWidget* parent = nullptr);

    float radius = 0;
    float centre[3] = {0, 0, 0};

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CGate& gate_;
};

} // namespace tn::setup
