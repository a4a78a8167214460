// The stopper dialogs (plain dialogs over the stopper records of the active set-up data).
//
// CStopperDlg "Stopper" (dialog 254): list 1617 ("No", "Stopper", "Status"; item data = the
// prep entity) of every CAST entity of part STOPPER; radios 1778 "Off" (hidden), 1772
// "Holding Time", 1773 "Volume Fraction"; 1775 holding time (0..10000 s, spin 1777); 1776
// volume fraction (0..100 %, spin 1774); 1148 "&Select Entity" opens the reference dialog.
// Every row edits a working copy of its stopper; OK refuses a "Volume Fraction" stopper
// without reference entities (59421) and otherwise copies every working copy into its
// record and marks the document modified; Cancel leaves the records alone.
//
// CStopperRefVolDlg "Referece Entity for Stopper Open" (dialog 256): list 1780 with check
// boxes of the CAST entities that are not stoppers ("", "Entity", "Volume(mm^3)"); OK replaces
// the working copy's reference list by the checked ids in row order.
#pragma once

#include "setup/dialogs/prpsheet.h"
#include "setup/model/gates/castdevice.h"

#include <functional>

#include <vector>

class CGeomEntityPool;

namespace tn::ui {
class ListCtrl;
}

namespace tn::setup {

class CStopperRefVolDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 256;
    enum { IDC_LIST = 1780 };
    CStopperRefVolDlg(CStopper& copy, const CGeomEntityPool* pool, QWidget* parent = nullptr);
    tn::ui::ListCtrl* list();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CStopper& copy_;
    const CGeomEntityPool* pool_;
};

class CStopperDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 254;
    enum {
        IDC_LIST = 1617, IDC_OFF = 1778, IDC_HOLDING = 1772, IDC_VOLUME = 1773, IDC_HOLD_TIME = 1775,
        IDC_HOLD_SPIN = 1777, IDC_FRACTION = 1776, IDC_FRACTION_SPIN = 1774, IDC_SELECT = 1148,
    };
    explicit CStopperDlg(QWidget* parent = nullptr);
    tn::ui::ListCtrl* list();

    float holdingTime = 0;
    float volumeFraction = 0;
    int openingType = 0;
    int currentRow = -1;
    std::vector<CStopper> workingCopies;
    // Runs the reference dialog (tests replace it); DoModal when empty.
    std::function<int(CStopperRefVolDlg&)> runReference;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void selectRow(int row);
    void onChange();
    void applyEnabling();
    void onSelect();
    bool busy_ = false;
};

} // namespace tn::setup
