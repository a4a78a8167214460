// The modeless "Flow Tracking" window (dialog 176): for the shown flow-tracking frame, the melt
// volume in the cast per ID, each row with the legend's colour of its ID. Refreshed on every
// change of the shown result while it is visible (RefreshFlowTrackingDialog).
#pragma once

#include "common/controls/listctrl.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modeless.h"

#include <functional>
#include <map>
#include <vector>

class CMesh;

namespace tn::view {

class CPostDocCore;

class CFlowColorListCtrl : public CColorListCtrl {
    Q_OBJECT
public:
    std::function<const CPostDocCore*()> document;
    // The legend's colour of the row's ID (its item data): below- and above-range colours
    // outside the legend's range; black without a document.
    QColor GetItemColor(int row) const override;
};

class CFlowTrackingDlg : public tn::ui::Dialog, public tn::ui::IModelessDialog {
    Q_OBJECT
public:
    enum : int { IDD = 176, IDC_LIST = 1123 };

    explicit CFlowTrackingDlg(QWidget* parent = nullptr);
    int GetDialogId() const override { return IDD; }
    void Refresh() override;

    // The shown result's table, refilled into the list.
    void UpdateFlowTracking();
    // The document the table is taken from; the main frame's active one unless set (tests).
    std::function<CPostDocCore*()> activeDocument;

    CFlowColorListCtrl* List() const { return list_; }
    const std::map<float, float>& Volumes() const { return volumes_; }

protected:
    bool OnInitDialog() override;
    QWidget* CreateWindow() override;

private:
    CFlowColorListCtrl* list_ = nullptr;
    std::map<float, float> volumes_;
};

// The cut-cell volume fraction of every cell in flat grid order (i + nx (j + ny k)); empty
// when the mesh has no cut-cell stream.
std::vector<float> CellVolumeFractions(const CMesh& mesh);

// The main frame's "&Flow Tracking" (32950): makes the window once and shows it.
void ShowFlowTrackingDialog(QWidget* parent);
// After a change of the shown result: refills the window when it is visible.
void RefreshFlowTrackingDialog();

} // namespace tn::view
