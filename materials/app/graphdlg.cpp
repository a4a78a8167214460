#include "materials/app/graphdlg.h"

#include "materials/app/global.h"
#include "materials/app/listctrls.h"
#include "materials/app/resource.h"
#include "materials/app/strings.h"
#include "materials/core/displaynames.h"
#include "materials/core/matunits.h"
#include "materials/core/session.h"
#include "platform/base/debuglog.h"
#include "platform/base/numfmt.h"
#include "platform/ui/ddx.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace tnmat {

using namespace tn::ui;

namespace {

const DlgItem kItems[] = {
    {Ctl::Static, IDC_STATIC, "Property", 7, 7, 50, 8},
    {Ctl::Edit, IDC_GRP_NAME, "", 60, 5, 150, 12, DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Data Type", 7, 23, 50, 8},
    {Ctl::DropList, IDC_GRP_TYPE, "", 60, 21, 90, 12},
    {Ctl::Static, IDC_STATIC, "Value", 160, 23, 25, 8},
    {Ctl::Edit, IDC_GRP_VALUE, "", 188, 21, 60, 12, DS_RIGHT},
    {Ctl::Static, IDC_GRP_UNIT, "", 252, 23, 80, 8, DS_HIDDEN},
    {Ctl::Custom, IDC_GRP_POINTS, "", 7, 40, 115, 195},
    {Ctl::Custom, IDC_GRP_GRAPH, "", 127, 40, 260, 215},
    {Ctl::Button, IDC_GRP_ADD, "", 7, 239, 20, 14},
    {Ctl::Button, IDC_GRP_EDIT, "", 30, 239, 20, 14},
    {Ctl::Button, IDC_GRP_DELETE, "", 53, 239, 20, 14},
    {Ctl::Button, IDC_GRP_DELETE_ALL, "", 76, 239, 20, 14},
    {Ctl::DefButton, IDOK, "OK", 337, 260, 50, 14},
};

// The part of the dialog that only "By Temperature" shows, in pixels.
constexpr int kCurveArea = 350;

QString G(double v) {
    return QString::fromStdString(tn::FormatC("%g", v));
}

// The button pictures: a sign drawn on a 16-pixel square.
QIcon ButtonIcon(const char* sign) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(0, 0, 128));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(13);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, QString::fromUtf8(sign));
    return QIcon(pm);
}

} // namespace

// ---- graph -------------------------------------------------------------------------------

CMatGraphCtrl::CMatGraphCtrl(QWidget* parent) : ::CGraphCtrl(parent) {
    stopAtEnds = 1;
    showMarkers = 1;
    mouseMode = 0;
    setMouseTracking(false);
    dataXMin = dataYMin = 0;
    dataXMax = dataYMax = 10;
}

int CMatGraphCtrl::HitTestPoint(const CDataPointArray& s, const QPoint& at) const {
    const int n = std::min<int>(s.count, int(s.points.size()));
    for (int i = 0; i < n; ++i) {
        const int x = X(s.points[size_t(i)].x), y = Y(s.points[size_t(i)].y);
        if (at.x() >= x - markerSize && at.x() < x + markerSize && at.y() >= y - markerSize &&
            at.y() < y + markerSize)
            return i;
    }
    return -1;
}

void CMatGraphCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        for (CDataPointArray* s : series) {
            if (!s) continue;
            const int i = HitTestPoint(*s, at);
            if (i < 0) continue;
            tn::ui::SendToOwner(this, MSG_POINT_PICKED, i, reinterpret_cast<intptr_t>(s));
            pointSelected = 1;
            selectedIndex = i;
            selectedSeries = s;
            update();
            break;
        }
    }
    QWidget::mousePressEvent(event);
}

// ---- dialog ------------------------------------------------------------------------------

CGrpDlg::CGrpDlg(CMaterialSession* doc, int kind, int ownerId, int propertyId, int editable,
                 unsigned captionId, QWidget* parent)
    : Dialog("Show/Edit Property", 395, 280, kItems, parent), doc_(doc), list_(new CTnListCtrl),
      graph_(new CMatGraphCtrl), captionId_(captionId), editable_(editable), kind_(kind), owner_(ownerId),
      property_(propertyId) {
    // A kind the property table does not know (a newer database's): its curve is shown as it
    // is and never written, as this program cannot tell how it would be edited.
    if (OutsideTable()) editable_ = 0;
    series_.color = RGB(128, 0, 0);
    UseControl(IDC_GRP_POINTS, list_);
    UseControl(IDC_GRP_GRAPH, graph_);
    setFont(Global().GetNormalFont());
    On(Notify::SelChange, IDC_GRP_TYPE, [this] {
        SetDataType(static_cast<QComboBox*>(GetDlgItem(IDC_GRP_TYPE))->currentIndex() == 0 ? 1 : 2);
    });
    On(Notify::Clicked, IDC_GRP_ADD, [this] { list_->OnListCommand(ID_LIST_ADD); });
    On(Notify::Clicked, IDC_GRP_EDIT, [this] {
        list_->EditRow(list_->GetSelectedRow());
        list_->OnListCommand(ID_LIST_EDIT);
    });
    On(Notify::Clicked, IDC_GRP_DELETE, [this] { list_->OnListCommand(ID_LIST_DELETE); });
    On(Notify::Clicked, IDC_GRP_DELETE_ALL, [this] {
        if (MessageBox(this, "Delete all items?", Text(IDS_APP_TITLE), MB_YESNO | MB_ICONQUESTION) == IDYES)
            list_->OnListCommand(ID_LIST_DELETE_ALL);
    });
    OnMessage(MSG_CELL_EDITED, [this](intptr_t row, intptr_t) {
        OnCellEdited(int(row));
        return intptr_t(0);
    });
    OnMessage(MSG_ROW_SELECTED, [this](intptr_t, intptr_t l) {
        const auto* n = reinterpret_cast<const ListNotify*>(l);
        if (!n) return intptr_t(0);
        graph_->pointSelected = 1;
        graph_->selectedIndex = n->item;
        graph_->selectedSeries = &series_;
        graph_->update();
        return intptr_t(0);
    });
    OnMessage(MSG_ROW_DELETING, [this](intptr_t record, intptr_t) {
        OnRowDeleted(record);
        return intptr_t(0);
    });
    OnMessage(MSG_POINT_PICKED, [this](intptr_t index, intptr_t) {
        list_->clearSelection();
        list_->SetItemState(int(index), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        return intptr_t(0);
    });
}

CGrpDlg::~CGrpDlg() {
    graph_->series.clear();
}

bool CGrpDlg::ByTemperature() const {
    if (OutsideTable()) return true;
    return property_ >= 1 && property_ <= kPropertyCount && kPropertyKinds[property_ - 1].curve;
}

bool CGrpDlg::OutsideTable() const {
    return kind_ == kMaterialCurve && (property_ < 1 || property_ > kPropertyCount);
}

void CGrpDlg::SetPropertyName(const QString& name) {
    name_ = name;
    if (kind_ == kHtcCurve) {
        quantity_ = kHtcQuantity;
        return;
    }
    std::string stored;
    if (FindStoredCategoryName(name.toStdString(), stored)) quantity_ = CUnit::FindPropertyIndex(stored);
}

void CGrpDlg::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_GRP_NAME, name_);
    DDX_Text(dx, IDC_GRP_VALUE, value_);
}

bool CGrpDlg::OnInitDialog() {
    if (captionId_) setWindowTitle(Text(captionId_));
    auto* type = static_cast<QComboBox*>(GetDlgItem(IDC_GRP_TYPE));
    type->addItems({"By Temperature", "Constant"});
    const std::string unit = CUnit::GetInstance().GetUnitLabel(quantity_);
    SetDlgItemText(IDC_GRP_UNIT, QString::fromStdString(unit));
    ShowDlgItem(IDC_GRP_UNIT, false);
    InitColumns();
    InitButtons();
    graph_->xTitle = QString("%1(%2)").arg(
        "Temperature", QString::fromStdString(CUnit::GetInstance().GetUnitLabel(kTemperatureQuantity)));
    graph_->yTitle = unit.empty() ? name_ : QString("%1 (%2)").arg(name_, QString::fromStdString(unit));
    EnableDataType();
    LoadPoints();
    auto* value = static_cast<QLineEdit*>(GetDlgItem(IDC_GRP_VALUE));
    if (ByTemperature()) {
        type->setCurrentIndex(0);
        value->setReadOnly(true);
    } else {
        type->setCurrentIndex(1);
        value->setReadOnly(!editable_);
        SetDataType(2);
    }
    graph_->series.append(&series_);
    graph_->FitRanges();
    graph_->CalcTicks();
    return Dialog::OnInitDialog();
}

void CGrpDlg::InitColumns() {
    list_->InsertColumn(0, "X Value", 80);
    list_->InsertColumn(1, "Y Value", 80);
    list_->SetReportStyles();
    list_->columnKinds = {editable_ ? 1 : 0, editable_ ? 1 : 0};
    list_->numberFormat = 3;
    list_->userDatabase = [this] { return editable_ != 0; };
}

void CGrpDlg::InitButtons() {
    const struct {
        int id;
        const char* sign;
        const char* tip;
    } buttons[] = {{IDC_GRP_ADD, "+", "Add Item"},
                   {IDC_GRP_EDIT, "E", "Edit Item"},
                   {IDC_GRP_DELETE, "-", "Delete Item"},
                   {IDC_GRP_DELETE_ALL, "X", "Delete All Items"}};
    for (const auto& b : buttons) {
        auto* button = static_cast<QPushButton*>(GetDlgItem(b.id));
        button->setIcon(ButtonIcon(b.sign));
        button->setToolTip(b.tip);
        button->setVisible(editable_);
    }
}

void CGrpDlg::EnableDataType() {
    EnableDlgItem(IDC_GRP_TYPE, editable_ && ByTemperature());
}

void CGrpDlg::LoadPoints() {
    const CCurvePoints curve(doc_ ? doc_->Connection() : nullptr, kind_, owner_, property_, quantity_);
    std::vector<tagGRPITEM> points;
    if (!curve.Load(points)) tn::DebugOut("Get Matrial Name Recordset Failure!\n");
    list_->DeleteAllItems();
    records_.clear();
    for (const tagGRPITEM& p : points) {
        records_.push_back(p);
        const int row = list_->InsertItem(list_->GetItemCount(), G(p.x));
        list_->SetItemText(row, 1, G(p.y));
        list_->SetItemData(row, reinterpret_cast<intptr_t>(&records_.back()));
    }
    if (!points.empty()) value_ = points.front().y;
    RebuildSeries();
    Refit();
    UpdateData(false);
}

void CGrpDlg::RebuildSeries() {
    series_.SetSize(int(records_.size()));
    int i = 0;
    for (const tagGRPITEM& r : records_)
        series_.points[size_t(i++)] = {r.x, r.y};
    std::stable_sort(series_.points.begin(), series_.points.end(),
                     [](const CDataPoint& a, const CDataPoint& b) { return a.x < b.x; });
}

void CGrpDlg::Refit() {
    graph_->FitRanges();
    graph_->update();
}

void CGrpDlg::SetDataType(int type) {
    if (type == dataType_) return;
    const int shift = type == 1 ? kCurveArea : -kCurveArea;
    resize(width(), height() + shift);
    if (QWidget* ok = GetDlgItem(IDOK)) ok->move(ok->x(), ok->y() + shift);
    auto* value = static_cast<QLineEdit*>(GetDlgItem(IDC_GRP_VALUE));
    const bool curve = type == 1;
    value->setReadOnly(curve || !editable_);
    ShowDlgItem(IDC_GRP_UNIT, !curve);
    for (int id : {IDC_GRP_ADD, IDC_GRP_EDIT, IDC_GRP_DELETE, IDC_GRP_DELETE_ALL})
        ShowDlgItem(id, curve && editable_);
    ShowDlgItem(IDC_GRP_GRAPH, curve);
    ShowDlgItem(IDC_GRP_POINTS, curve);
    dataType_ = type;
}

void CGrpDlg::ReportWriteFailure() {
    // The rows may be in the middle of a change of the list: read the curve once it is over.
    if (reloadPending_) return;
    reloadPending_ = true;
    QTimer::singleShot(0, this, [this] {
        reloadPending_ = false;
        MessageBox(this, Text(IDS_POINT_NOT_WRITTEN), Text(IDS_APP_TITLE), MB_OK | MB_ICONERROR);
        LoadPoints();
    });
}

void CGrpDlg::ReportRefusal(const std::string& why) {
    if (reloadPending_) return;
    reloadPending_ = true;
    const QString text = QString("%1: the point was not written: %2.").arg(name_, QString::fromStdString(why));
    QTimer::singleShot(0, this, [this, text] {
        reloadPending_ = false;
        MessageBox(this, text, Text(IDS_APP_TITLE), MB_OK | MB_ICONERROR);
        LoadPoints();
    });
}

void CGrpDlg::OnCellEdited(int row) {
    if (!editable_ || row < 0 || row >= list_->GetItemCount()) return;
    auto* record = reinterpret_cast<tagGRPITEM*>(list_->GetItemData(row));
    // A new row is stored once both its values are typed.
    if (!record && (list_->GetItemText(row, 0).trimmed().isEmpty() || list_->GetItemText(row, 1).trimmed().isEmpty()))
        return SortRowsByX();
    const float x = float(TypedNumber(list_->GetItemText(row, 0)));
    const float y = float(TypedNumber(list_->GetItemText(row, 1)));
    const CCurvePoints curve(doc_ ? doc_->Connection() : nullptr, kind_, owner_, property_, quantity_);
    if (const std::string why = curve.Refusal(x, y); !why.empty()) return ReportRefusal(why);
    if (record) {
        if (!curve.Store(*record, x, y)) return ReportWriteFailure();
    } else {
        tagGRPITEM fresh;
        if (!curve.Store(fresh, x, y)) return ReportWriteFailure();
        records_.push_back(fresh);
        list_->SetItemData(row, reinterpret_cast<intptr_t>(&records_.back()));
    }
    SortRowsByX();
    RebuildSeries();
    Refit();
}

void CGrpDlg::SortRowsByX() {
    std::vector<QTreeWidgetItem*> rows;
    while (list_->topLevelItemCount() > 0)
        rows.push_back(list_->takeTopLevelItem(0));
    std::stable_sort(rows.begin(), rows.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return LeadingNumber(a->text(0)) < LeadingNumber(b->text(0));
    });
    for (QTreeWidgetItem* r : rows)
        list_->addTopLevelItem(r);
}

void CGrpDlg::OnRowDeleted(intptr_t data) {
    auto* record = reinterpret_cast<tagGRPITEM*>(data);
    if (record) {
        const CCurvePoints curve(doc_ ? doc_->Connection() : nullptr, kind_, owner_, property_, quantity_);
        if (!curve.Delete(*record)) return ReportWriteFailure();
        records_.remove_if([&](const tagGRPITEM& r) { return &r == record; });
    }
    RebuildSeries();
    Refit();
}

void CGrpDlg::OnOK() {
    if (editable_) {
        if (!UpdateData(true)) return;
        if (dataType_ == 2) {
            const CCurvePoints curve(doc_ ? doc_->Connection() : nullptr, kind_, owner_, property_,
                                     quantity_);
            if (const std::string why = curve.Refusal(0, value_); !why.empty()) {
                MessageBox(this, QString("%1: the value was not written: %2.").arg(name_, QString::fromStdString(why)),
                           Text(IDS_APP_TITLE), MB_OK | MB_ICONERROR);
                return;
            }
            if (!curve.ReplaceByConstant(value_)) {
                MessageBox(this, Text(IDS_POINT_NOT_WRITTEN), Text(IDS_APP_TITLE), MB_OK | MB_ICONERROR);
                LoadPoints();
                return;
            }
        }
    }
    EndDialog(IDOK);
}

} // namespace tnmat
