// The two dialogs over the contour settings of the shown result: "Contour" (169: range and
// its sources, contour number, colour map, boundary colours, label decimals, display
// fraction) and "Contour Curve" (189: the curve that bends the scale). Both preview the
// legend in sample-legend controls and work on copies: nothing reaches the project or the
// legend before OK, when the document applies what they hold (CTQPostDoc::OnContourSetting,
// OnContourCurve).
#pragma once

#include "platform/ui/dialog.h"
#include "view/results/postrecords.h"

#include <memory>

class CFormula;
class QMenu;

namespace tn::view {

class CPostDocCore;
class CSampleLegendCtrl;

class CContourDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDC_MIN_REF = 1224,
        IDC_MAX_REF = 1223,
        IDC_SAMPLE = 1102,
        IDC_COLOR_MAP = 1008,
        IDC_MIN_SOURCE = 1023,
        IDC_MIN_VALUE = 1030,
        IDC_MAX_VALUE = 1032,
        IDC_MAX_SOURCE = 1021,
        IDC_FRACTION_TYPE = 1015,
        IDC_FRACTION = 1028,
        IDC_CONTOUR_NUMBER = 1105,
        IDC_SET_DEFAULT = 1233,
        IDC_RESULT_ITEM = 1235,
        IDC_UPPER_COLOR = 1278,
        IDC_LOWER_COLOR = 1124,
        IDC_DEFAULT_BOUNDARY = 1164,
        IDC_AUTO = 1310,
        IDC_DECIMALS = 1257,
        IDC_CONTOUR_SPIN = 1204,
        IDC_DECIMAL_SPIN = 1107,
    };
    // Reference values of the "<" menu (menu 233) and the distribution value.
    enum : int { ID_REF_FIRST = 32916, ID_REF_LAST = 32921, ID_DISTRIBUTION = 61643 };

    // `doc` answers the ranges of the "Visible Entity" and "Total Entity" sources.
    explicit CContourDlg(const CPostDocCore* doc, QWidget* parent = nullptr);
    ~CContourDlg() override;

    // Loads the entry into the controls (flag 0) or the controls into the entry (1); with 1,
    // false when the contour number as typed lay outside 2 to 50 (the edit then shows it
    // held to that range).
    bool ExchangeEntry(int flag);
    // The "<" menu for the maximum (target 0) or the minimum (1), with the project's
    // reference values; the caller owns it.
    QMenu* MakeReferenceMenu(int target);
    // A reference command: the value written with "%f" into the target edit.
    void OnReferenceCommand(int id);
    CSampleLegendCtrl* SampleLegend() const { return sample_; }

    tagCONTOURINFO m_entry{};
    int m_bSetDefault = 1;
    int m_nRefTarget = 0;
    QString m_strResultItem;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void UpdateValueEdits();
    void OnSourceChanged(int combo);
    void EnableForFlowTracking();
    const CPostDocCore* doc_;
    CSampleLegendCtrl* sample_ = nullptr;
};

class CContourCurveDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDC_TYPE = 1005,
        IDC_SOURCE = 1301,
        IDC_DESTINATION = 1302,
        IDC_PARAM = 1256,
        IDC_PREVIEW = 1278
    };

    explicit CContourCurveDlg(QWidget* parent = nullptr);
    ~CContourCurveDlg() override;

    // Takes a copy of `formula` (null: none yet).
    void SetFormula(const CFormula* formula);
    // The formula built at OK; the caller takes it.
    CFormula* TakeFormula();
    CSampleLegendCtrl* Source() const { return source_; }
    CSampleLegendCtrl* Destination() const { return destination_; }
    // "Preview" (and Enter in the parameter edit): the destination takes the curve of the
    // chosen type and parameter.
    void OnPreview();

    float m_fParam = 0.0f;
    tagCONTOURINFO m_entry{};
    int m_nType = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;
    bool OnCommand(int id, tn::ui::Notify code) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowParameter();
    void OnTypeChanged();
    int SelectedType();
    std::unique_ptr<CFormula> formula_;
    CSampleLegendCtrl* source_ = nullptr;
    CSampleLegendCtrl* destination_ = nullptr;
};

} // namespace tn::view
