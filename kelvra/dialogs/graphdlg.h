// CGraphDlg, "Property Graph": the modeless window of a result's curves that the host can
// use; the selected one drawn (smoothed, or raw with "Raw Data"), "Save" copies a computed
// table, "Apply" passes the curves chosen in CExportDlg to the host. One per process.
#pragma once

#include "kelvra/module/kelvramod.h"
#include "platform/ui/dialog.h"

#include <functional>
#include <string>
#include <vector>

namespace kelvra {

class CGraphCtrl;

struct ExportItem {
    int checked = 1;
    int dataType = 0;
    int count = 0;
};

class CExportDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    explicit CExportDlg(QWidget* parent = nullptr);
    std::vector<ExportItem> items;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};

class CGraphDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    explicit CGraphDlg(IKelvraModExport* host, QWidget* parent = nullptr);
    ~CGraphDlg() override;
    void SetCurves(const CMatProps& set);
    CGraphCtrl* Graph() const { return graph_; }
    const CMatProps& ShownCurves() const { return shown_; }

    // Set before the window is made: whether its result was computed (then "Save" copies
    // resultFile), and what its end means to the module.
    int computedResult = 0;
    std::string resultFile;
    std::function<void()> onDestroyed;

protected:
    bool OnInitDialog() override;
    // Close, Enter and the title bar's close end the modeless window (a close() here would be
    // refused: the dialog's own close event asks OnCancel again while it is closing).
    void OnOK() override { OnCancel(); }
    void OnCancel() override {
        hide();
        deleteLater();
    }

private:
    void ShowSelectedCurve();
    void Refill(int i);
    void OnRawData();
    void OnShowSymbol();
    void OnApply();
    void OnSave();
    int Selected();

    IKelvraModExport* host_;
    CGraphCtrl* graph_ = nullptr;
    CMatProps shown_, raw_;
    std::vector<int> smoothed_;
};

} // namespace kelvra
