// The modal "Distribution" window (dialog 173) of the contour settings' "Distribution Value":
// the cumulative distribution of the shown result over the cells of visible, result-coloured
// entities that hold fluid, plotted as the percentage of cells at or below each value. The
// user picks a point on the curve or types a value (Enter looks it up: the value itself, or
// the nearest counted value above it, clamped to the ends); OK returns the value.
#pragma once

#include "platform/ui/dialog.h"
#include "view/analysis/plots/distribution.h"
#include "view/app/postgraph.h"

namespace tn::view {

class CPostDocCore;

class CDistDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 173,
        IDC_GRAPH = 1122,
        IDC_MAX = 1118,
        IDC_MIN = 1119,
        IDC_READ_X = 1054,
        IDC_READ_Y = 1055,
        IDC_PERCENT = 1258,
        IDC_VALUE = 1265,
        IDC_GROUP_DATA = 1213,
        IDC_GROUP_GRAPH = 1214,
    };
    enum : unsigned { MSG_PERCENT_ENTER = 32859, MSG_VALUE_ENTER = 32860 };

    // The distribution of the document's shown result (its value array, else its fluid
    // fraction); an empty one without a document or mesh.
    explicit CDistDlg(const CPostDocCore* doc, QWidget* parent = nullptr);
    // A distribution made by the caller.
    CDistDlg(CDistribution distribution, QWidget* parent);

    // The document's cells in the flat order of the counting (for the window and for tests).
    static CDistribution Build(const CPostDocCore& doc);

    float m_fValue = 0; // valid after OK
    CGraphCtrl* Graph() const { return graph_; }
    const CDistribution& Distribution() const { return dist_; }
    // Enter in "Value".
    void LookUpTypedValue();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Init();
    CDistribution dist_;
    CDataPointArray curve_;
    CGraphCtrl* graph_ = nullptr;
    QSize lastClient_;
    bool setting_ = false;
};

} // namespace tn::view
