// The curve editor "Set Variable Data" (dialog 164): a property that varies with time, filling
// rate, solid fraction, temperature, angle, cycle, displacement or position, typed as a table
// of points beside a graph of the same points.
//
// The list form (setData): the caller's pairs in model units are shown in display units; OK
// empties the list and refills it (value mode "Constant": the single pair (0, constant)).
// Cancel leaves it as it was. The unit rules, the limits and the modified test are those of
// CVarDataDlg (setup/model/values/vardata.h).
//   | id   | control                                                                  |
//   | 1566 | property name (read-only)                                                |
//   | 1721 | "Constant" / "By Temperature" (value mode only)                          |
//   | 1052 | the constant in display units (value mode only); 1645 its unit label     |
//   | 1723 | dependency name (dependency mode only)                                   |
//   | 1331 | the points: X and Y cells, one empty row always last, sorted by X        |
//   | 1340 | the graph of the points; the selected row's point highlighted            |
//   | 1333, 1334, 1332 | "&Add", "&Delete", "&Edit"                                       |
#pragma once

#include "common/controls/graphctrl.h"
#include "common/controls/listctrl.h"
#include "common/math/vecmath.h"
#include "platform/ui/dialog.h"
#include "setup/model/values/vardata.h"

#include <vector>

class CUnit;

enum : int {
    IDD_VARDATA = 164,
    IDC_VARDATA_NAME = 1566,
    IDC_VARDATA_MODE = 1721,
    IDC_VARDATA_VALUE = 1052,
    IDC_VARDATA_UNIT = 1645,
    IDC_VARDATA_VALUE_LABEL = 1722,
    IDC_VARDATA_DEP_LABEL = 1724,
    IDC_VARDATA_DEPENDENCY = 1723,
    IDC_VARDATA_LIST = 1331,
    IDC_VARDATA_GRAPH = 1340,
    IDC_VARDATA_ADD = 1333,
    IDC_VARDATA_DELETE = 1334,
    IDC_VARDATA_EDIT = 1332,
};

// Bitmap 163 on a small push button of a condition dialog, in place of its "..." text: the
// table the button opens in this editor. Nothing for a widget that is not a push button.
void SetTableButtonBitmap(QWidget* button);

class CVarDataEditor : public tn::ui::Dialog {
    Q_OBJECT
public:
    // `valueMode` true: "Constant" or "By Temperature"; false: a table against the dependency.
    CVarDataEditor(bool valueMode, const CUnit& unit, QWidget* parent = nullptr);

    // The list form: kinds and the caller's pairs (model units), rewritten on OK.
    void setData(int dependencyKind, int propertyKind, std::vector<Float2>* target);
    // The array form: the kinds, then the caller's pairs (model units) as a table; after OK
    // getData gives the edited pairs in model units.
    void setKinds(int dependencyKind, int propertyKind);
    void loadModelArray(const std::vector<Float2>& pairs);
    std::vector<Float2> getData() const { return curveSI(); }
    // The property form: dependency and quantity of the property, its (x, y) values as a table;
    // values that are no pair are left out.
    CVarDataEditor(const CProperty& property, const CUnit& unit, QWidget* parent = nullptr);
    // True when the edited curve in model units differs from the one handed in (exactly).
    bool isModified() const;
    // (modified, the edited pairs in model units when modified).
    std::pair<bool, CProperty> getProperty() const;
    // The edited curve in model units; a cell still showing what the editor wrote gives back
    // the handed-in model value.
    std::vector<Float2> curveSI() const;

    CTnListCtrl* List() const { return list_; }
    CGraphCtrl* Graph() const { return graph_; }
    const CDataPointArray& Points() const { return points_; }

    int mode = 0; // 0 constant, 1 table
    float constant = 0.0f;
    QString caption;
    int readOnly = 0;
    int fewPointsAllowed = 0;
    int limitFlags = 0; // CVarDataDlg::LimitBit
    float xMin = 0, xMax = 0, yMin = 0, yMax = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    bool constantMode() const { return valueMode_ && mode == 0; }
    // The unit logic over the dialog's present state.
    CVarDataDlg Logic() const;
    float xFromSI(float x) const;
    void EnableByMode();
    // One empty row at the end, no other row with both cells empty.
    void TidyRows();
    // The points from the rows with an X, in row order; the graph refits.
    void ReadPoints();
    void Highlight(int row);

    bool valueMode_;
    const CUnit& unit_;
    int dependencyKind_ = -1;
    int propertyKind_ = -1;
    std::vector<Float2>* target_ = nullptr;
    std::vector<Float2> initialCurve_;
    CDataPointArray points_;
    CTnListCtrl* list_;
    CGraphCtrl* graph_;
};
