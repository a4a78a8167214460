// The graph dialog "Show/Edit Property" (template 148): one curve of a material property or
// of a heat-transfer record, as a table of points beside an x-y graph. Every point typed,
// changed or deleted is written at once (inside the caller's transaction); a write the
// database refuses is reported and the curve is read again, so the dialog never shows a point
// the file does not hold. "Constant" replaces the curve by one value when OK is pressed. A
// material property of a kind outside the program's property table is shown as its curve,
// read-only: no point edits, no "Constant", and OK writes nothing.
//
//   control  what
//   1005     property name          1008  value (Constant)     1068  its unit
//   1037     point table            1038  "Data Type"          1040  graph
//   1067 1070 1071 1072  add, edit, delete, delete all points
#pragma once

#include "common/controls/graphctrl.h"
#include "materials/core/curvepoints.h"
#include "platform/ui/dialog.h"

#include <list>
#include <memory>

namespace tnmat {

class CMaterialSession;
class CTnListCtrl;

// The program's form of the x-y graph: a picked point goes to the owner as message 45000
// (index, series), the square's right and bottom edges excluded; curves run only from their
// first to their last point, every series has markers, and the graph only picks (no zoom,
// no panning, no read-out).
class CMatGraphCtrl : public ::CGraphCtrl {
    Q_OBJECT
public:
    explicit CMatGraphCtrl(QWidget* parent = nullptr);
    // The point of a series under a window point: its index, -1 when none.
    int HitTestPoint(const CDataPointArray& series, const QPoint& at) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

class CGrpDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    // `kind`: kHtcCurve (owner HTC_ID, property HPRP_ID) or kMaterialCurve (MAT_ID, PRP_ID);
    // `captionId` 0 keeps "Show/Edit Property".
    CGrpDlg(CMaterialSession* doc, int kind, int ownerId, int propertyId, int editable, unsigned captionId,
            QWidget* parent = nullptr);
    ~CGrpDlg() override;

    // The property's name as the opener lists it (a display text); sets the unit quantity.
    void SetPropertyName(const QString& name);
    int Quantity() const { return quantity_; }
    int DataType() const { return dataType_; }
    CMatGraphCtrl* Graph() const { return graph_; }
    CTnListCtrl* Points() const { return list_; }
    const CDataPointArray& Series() const { return series_; }

    // 1 "By Temperature", 2 "Constant": resizes the dialog and shows the controls of the type.
    void SetDataType(int type);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void InitColumns();
    void InitButtons();
    void EnableDataType();
    void LoadPoints();
    void RebuildSeries();
    void Refit();
    void OnCellEdited(int row);
    void OnRowDeleted(intptr_t record);
    void SortRowsByX();
    void ReportWriteFailure();
    void ReportRefusal(const std::string& why);
    bool ByTemperature() const; // the property table says "curve over temperature"
    bool OutsideTable() const;  // a material property of a kind outside the property table (read-only)

    CMaterialSession* doc_;
    CTnListCtrl* list_;
    CMatGraphCtrl* graph_;
    QString name_;
    float value_ = 0;
    unsigned captionId_;
    CDataPointArray series_;
    int editable_, kind_, owner_, property_;
    int quantity_ = -1;
    std::list<tagGRPITEM> records_; // rows point at their record (stable addresses)
    int dataType_ = 1;
    bool reloadPending_ = false;
};

} // namespace tnmat
