// The modeless "Quantitative Analysis Dialog" (dialog 269): the shown result measured over a
// box of cell indices, a box of coordinates, checked entities or the inside of STL shapes:
// volume, average, largest and smallest value and standard deviation, copied to the
// clipboard or the cells exported as CSV. The region is drawn in the view that opened it.
#pragma once

#include "platform/ui/dialog.h"
#include "platform/ui/modeless.h"
#include "view/analysis/plots/quantstats.h"

#include <QPointer>

#include <functional>
#include <vector>

namespace tn::ui {
class ListCtrl;
}
class CColorListCtrl;

namespace tn::view {

class CPostDocCore;
class CTQPostView;

class CPartialMonitorDlg : public tn::ui::Dialog, public tn::ui::IModelessDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 269,
        IDC_SELECT_TYPE = 1295,
        IDC_START_I = 1283,
        IDC_START_J = 1284,
        IDC_START_K = 1285,
        IDC_END_I = 1286,
        IDC_END_J = 1287,
        IDC_END_K = 1288,
        IDC_START_X = 1289,
        IDC_START_Y = 1290,
        IDC_START_Z = 1291,
        IDC_END_X = 1292,
        IDC_END_Y = 1293,
        IDC_END_Z = 1294,
        IDC_ENTITIES = 1074,
        IDC_SHAPES = 1080,
        IDC_ADD = 235,
        IDC_DELETE = 238,
        IDC_USE_MIN = 1298,
        IDC_MIN = 1297,
        IDC_USE_MAX = 1300,
        IDC_MAX = 1299,
        IDC_FILLED_ONLY = 1164,
        IDC_RESULT = 1296,
        IDC_CLIPBOARD = 32852,
        IDC_EXPORT = 32876,
        IDC_APPLY = 236,
    };
    enum SelectType { kByIndex = 0, kByCoordinate = 1, kByEntity = 2, kByShape = 3 };

    explicit CPartialMonitorDlg(CTQPostView* view, QWidget* parent = nullptr);
    int GetDialogId() const override { return IDD; }

    // False when a control holds no valid number (the framework's message was shown).
    bool OnApply();
    void OnSelectType();
    void OnClipboard();
    void OnExport();
    // The open dialog with multiple selection: a checked row per chosen file.
    void OnAddShape();
    void OnDeleteShapes();
    // A shape row (checked) for an STL file.
    void AddShapeRow(const QString& path);

    std::function<CPostDocCore*()> activeDocument;
    const std::vector<QuantCell>& Cells() const { return cells_; }
    const QuantBox& Box() const { return box_; }
    tn::ui::ListCtrl* Results() const { return results_; }
    tn::ui::ListCtrl* Entities() const;
    tn::ui::ListCtrl* Shapes() const { return shapes_; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    QWidget* CreateWindow() override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowMembers();
    int SelectType();
    std::vector<float> ValueArray(const CPostDocCore& doc, bool fill) const;

    // The view may close while the window is open.
    QPointer<CTQPostView> view_;
    CColorListCtrl* entities_ = nullptr;
    tn::ui::ListCtrl* shapes_ = nullptr;
    tn::ui::ListCtrl* results_ = nullptr;
    std::vector<QuantCell> cells_;
    QuantBox box_;
    QuantOptions options_;
};

// The view's "&Quantitative Analysis" (33148): one window at a time, over the issuing view.
void ShowQuantitativeAnalysis(CTQPostView* view, QWidget* parent);

} // namespace tn::view
