#include "view/app/sensordlg.h"

#include "platform/base/numfmt.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/imagefile.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "view/app/plotutil.h"
#include "view/app/postdoc.h"
#include "view/app/progress.h"
#include "view/results/mesh.h"
#include "view/results/reportitems.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"
#include "view/results/sensorcsv.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace tn::view {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

const DlgItem kSensorItems[] = {
    {Ctl::Group, CSensorDlg::IDC_GROUP_CONTROL, "Data Control", 7, 4, 416, 34},
    {Ctl::Static, IDC_STATIC, "Degree of Freedom (Y)", 14, 18, 80, 8},
    {Ctl::DropList, CSensorDlg::IDC_VALUE_TYPE, "", 96, 16, 100, 100},
    {Ctl::Static, IDC_STATIC, "Coordinate (X)", 206, 18, 56, 8},
    {Ctl::DropList, CSensorDlg::IDC_X_KIND, "", 264, 16, 90, 60},
    {Ctl::Check, CSensorDlg::IDC_SHOW_SYMBOL, "Show Symbol", 362, 18, 56, 10},
    {Ctl::Group, CSensorDlg::IDC_GROUP_GRAPH, "Graph", 123, 40, 300, 200},
    {Ctl::Custom, CSensorDlg::IDC_GRAPH, "", 128, 50, 290, 185},
    {Ctl::Group, CSensorDlg::IDC_GROUP_DATA, "Data ", 7, 40, 112, 200},
    {Ctl::Static, IDC_STATIC, "Maximum Value", 12, 52, 50, 8},
    {Ctl::Edit, CSensorDlg::IDC_Y_MAX, "", 64, 50, 50, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Minimum Value", 12, 66, 50, 8},
    {Ctl::Edit, CSensorDlg::IDC_Y_MIN, "", 64, 64, 50, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "X Max", 12, 80, 50, 8},
    {Ctl::Edit, CSensorDlg::IDC_X_MAX, "", 64, 78, 50, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "X Min", 12, 94, 50, 8},
    {Ctl::Edit, CSensorDlg::IDC_X_MIN, "", 64, 92, 50, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "X Range Max", 12, 110, 50, 8},
    {Ctl::Edit, CSensorDlg::IDC_RANGE_MAX, "", 64, 108, 50, 12},
    {Ctl::Static, IDC_STATIC, "X Range Min", 12, 124, 50, 8},
    {Ctl::Edit, CSensorDlg::IDC_RANGE_MIN, "", 64, 122, 50, 12},
    {Ctl::Static, IDC_STATIC, "Intervals in X-Axis", 12, 138, 50, 8},
    {Ctl::Edit, CSensorDlg::IDC_INTERVAL, "", 64, 136, 50, 12},
    {Ctl::Button, CSensorDlg::IDC_RESET, "Reset", 12, 154, 48, 14},
    {Ctl::Button, CSensorDlg::IDC_APPLY, "Apply", 66, 154, 48, 14},
    {Ctl::Static, IDC_STATIC, "X", 12, 176, 10, 8},
    {Ctl::Edit, CSensorDlg::IDC_READ_X, "", 26, 174, 88, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Y", 12, 190, 10, 8},
    {Ctl::Edit, CSensorDlg::IDC_READ_Y, "", 26, 188, 88, 12, tn::ui::DS_READONLY},
    {Ctl::Static, CSensorDlg::IDC_NODES, "Number of Nodes", 316, 206, 50, 8, tn::ui::DS_HIDDEN},
    {Ctl::Static, CSensorDlg::IDC_NODES_SPIN, "", 368, 206, 10, 12, tn::ui::DS_HIDDEN},
    {Ctl::Custom, CSensorDlg::IDC_LIST, "", 7, 244, 416, 112},
    {Ctl::Button, CSensorDlg::IDC_SELECT_ALL, "Select All", 7, 362, 56, 14},
    {Ctl::Button, CSensorDlg::IDC_UNSELECT_ALL, "Unselect All", 67, 362, 56, 14},
    {Ctl::Button, CSensorDlg::IDC_RELOAD, "Reload", 247, 362, 56, 14},
    {Ctl::Button, CSensorDlg::IDC_EXPORT, "Data Export", 307, 362, 56, 14, tn::ui::DS_DISABLED},
    {Ctl::Button, tn::ui::IDCANCEL, "Exit", 367, 362, 56, 14},
    {Ctl::DefButton, CSensorDlg::IDC_SWALLOW, "", 0, 0, 1, 1, tn::ui::DS_HIDDEN},
};

constexpr COLORREF kColors[10] = {0x000080, 0x008000, 0x800000, 0x006464, 0x640064,
                                  0x646400, 0x646464, 0x0000FF, 0x00FF00, 0xFF0000};

// Column 1's colour swatch: white, the series colour in a box at most 12 pixels wide.
class SwatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (index.column() != 1) return QStyledItemDelegate::paint(p, option, index);
        QRect r = option.rect;
        p->fillRect(r, Qt::white);
        if (r.width() < 13) return;
        r.adjust(6, 3, -6, -3);
        if (r.width() > 12) r.setWidth(12);
        const QModelIndex first = index.sibling(index.row(), 0);
        const COLORREF c = CSensorDlg::SeriesColor(int(first.data(Qt::UserRole + 1).toLongLong()));
        p->setPen(Qt::black);
        p->setBrush(QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
        p->drawRect(r.adjusted(0, 0, -1, -1));
    }
};

QString F(double v) {
    return QString::fromStdString(tn::FormatC("%f", v));
}

} // namespace

// Forwards the worker's reports to the dialog's thread as queued calls.
class CSensorDlg::ReadTarget : public ISensorReadTarget {
public:
    ReadTarget(CSensorDlg* dlg, int generation) : dlg_(dlg), generation_(generation) {}
    void OnSensorEstimate(int64_t records) override {
        QMetaObject::invokeMethod(
            dlg_, [d = dlg_, g = generation_, records] { d->OnEstimate(g, records); }, Qt::QueuedConnection);
    }
    void OnSensorProgress(int64_t records) override {
        QMetaObject::invokeMethod(
            dlg_, [d = dlg_, g = generation_, records] { d->OnProgress(g, records); }, Qt::QueuedConnection);
    }
    void OnSensorDone(bool complete) override {
        QMetaObject::invokeMethod(
            dlg_, [d = dlg_, g = generation_, complete] { d->OnDone(g, complete); }, Qt::QueuedConnection);
    }

private:
    CSensorDlg* dlg_;
    int generation_;
};

COLORREF CSensorDlg::SeriesColor(int row) {
    return kColors[((row % 10) + 10) % 10];
}

CSensorDlg::CSensorDlg(QWidget* parent) : tn::ui::Dialog("Sensor", 430, 387, kSensorItems, parent) {
    setSizeGripEnabled(true);
    graph_ = new CGraphCtrl;
    UseControl(IDC_GRAPH, graph_);
    list_ = new tn::ui::ListCtrl;
    UseControl(IDC_LIST, list_);
    list_->setItemDelegate(new SwatchDelegate(list_));
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(list_, &QTreeWidget::itemChanged, this, [this] {
        if (!filling_) OnItemChanged();
    });
    using tn::ui::Notify;
    On(Notify::SelChange, IDC_X_KIND, [this] { OnXKindChanged(); });
    On(Notify::SelChange, IDC_VALUE_TYPE, [this] { OnValueTypeChanged(); });
    On(Notify::Clicked, IDC_SHOW_SYMBOL, [this] {
        const int on = IsDlgButtonChecked(IDC_SHOW_SYMBOL) ? 1 : 0;
        if (graph_->showMarkers != on) {
            graph_->showMarkers = on;
            graph_->update();
        }
    });
    On(Notify::Clicked, IDC_SELECT_ALL, [this] {
        for (int r = 0; r < list_->GetItemCount(); ++r)
            SetRowChecked(r, true);
    });
    On(Notify::Clicked, IDC_UNSELECT_ALL, [this] {
        for (int r = 0; r < list_->GetItemCount(); ++r)
            SetRowChecked(r, false);
    });
    On(Notify::Clicked, IDC_RESET, [this] {
        ResetView();
        ShowRanges();
        SetDlgItemText(IDC_RANGE_MAX, F(graph_->dataXMax));
        SetDlgItemText(IDC_RANGE_MIN, F(graph_->dataXMin));
        graph_->update();
    });
    On(Notify::Clicked, IDC_APPLY, [this] { ApplyXRange(); });
    On(Notify::Clicked, IDC_RELOAD, [this] { LoadSensorFile(1); });
    On(Notify::Clicked, IDC_EXPORT, [this] { OnExport(); });
    On(Notify::Clicked, IDC_SWALLOW, [] {}); // Enter ends nothing
    OnMessage(MSG_GRAPH_PICK, [this](intptr_t index, intptr_t curve) {
        const auto* s = reinterpret_cast<const CDataPointArray*>(curve);
        if (s && index >= 0 && index < intptr_t(s->points.size())) {
            SetDlgItemText(IDC_READ_X, F(s->points[size_t(index)].x));
            SetDlgItemText(IDC_READ_Y, F(s->points[size_t(index)].y));
        }
        return 0;
    });
    OnMessage(MSG_STOP_READING, [this](intptr_t, intptr_t) {
        if (sensor_) sensor_->Abort();
        return 0;
    });
}

CSensorDlg::~CSensorDlg() {
    // The worker ends before the curves and the dialog it reports to go.
    sensor_.reset();
    ClearSensors();
}

QWidget* CSensorDlg::CreateWindow() {
    Create();
    return this;
}

void CSensorDlg::Refresh() {
    if (isVisible()) LoadSensorFile(1);
}

bool CSensorDlg::OnInitDialog() {
    tn::ui::Dialog::OnInitDialog();
    graph_->xReadoutId = IDC_READ_X;
    graph_->yReadoutId = IDC_READ_Y;
    graph_->showMarkers = 0;
    if (auto* x = GetDlgItemAs<QComboBox>(IDC_X_KIND)) {
        x->clear();
        x->addItem("Time", 61533);
        x->addItem("Filling Fraction", 61536);
        x->addItem("Solidification Fraction", 59462);
        x->setCurrentIndex(-1);
    }
    setMinimumSize(QSize(400, 400).expandedTo(size()));
    setMaximumSize(1280, 1024);
    lastClient_ = size();
    if (!LoadSensorFile(0))
        QMetaObject::invokeMethod(
            this, [this] { OnCancel(); }, Qt::QueuedConnection);
    return true;
}

void CSensorDlg::OnCancel() {
    if (sensor_) {
        sensor_->Abort();
        sensor_->Join();
    }
    if (progress_) progress_->deleteLater();
    hide();
}

void CSensorDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return; // swallowed
    tn::ui::Dialog::keyPressEvent(event);
}

int CSensorDlg::LoadSensorFile(int) {
    EnableDlgItem(IDC_EXPORT, false);
    ClearSensors();
    graph_->update();
    sensor_.reset(); // aborts and joins a worker still reading
    target_ = std::make_unique<ReadTarget>(this, ++generation_);
    sensor_ = std::make_unique<CSensor>();
    sensor_->owner = target_.get();
    if (auto* t = GetDlgItemAs<QComboBox>(IDC_VALUE_TYPE)) t->clear();
    if (auto* x = GetDlgItemAs<QComboBox>(IDC_X_KIND)) x->setCurrentIndex(-1);
    filling_ = true;
    list_->DeleteAllItems();
    filling_ = false;
    slots_.clear();
    std::string path;
    if (theResultProject) path = theResultProject->GetDirectory() + theResultProject->GetName() + ".sen";
    path_ = path;
    std::string message;
    if (path.empty() || !sensor_->Load(path, &message)) {
        tn::ui::AfxMessageBox(QString::fromStdString(message.empty() ? "There is no sensor file." : message));
        return 0;
    }
    return 1;
}

void CSensorDlg::OnEstimate(int generation, int64_t records) {
    if (generation != generation_) return;
    if (!progress_) progress_ = new CProgressDlg(nullptr, this);
    progress_->Create();
    progress_->show();
    progress_->setFocus();
    // The whole estimate (the bar is not limited to 16 bits here).
    progress_->Progress()->SetRange(0, int(std::clamp<int64_t>(records, 0, INT32_MAX)));
    progress_->m_strLabel = "Sensor File Reading...";
    progress_->UpdateData(false);
}

void CSensorDlg::OnProgress(int generation, int64_t records) {
    if (generation != generation_ || !progress_) return;
    progress_->Progress()->SetPos(int(std::min<int64_t>(records, INT32_MAX)));
}

void CSensorDlg::OnDone(int generation, bool complete) {
    if (generation != generation_) return; // a replaced reader's last word
    if (progress_) {
        progress_->hide();
        progress_->deleteLater();
        progress_ = nullptr;
    }
    if (sensor_) sensor_->Join();
    if (!complete) {
        tn::ui::AfxMessageBox(QString("Reading a sensor file is canceled."));
        OnCancel();
        return;
    }
    FillValueTypes();
    FillRows();
    // What a damaged file holds is shown as read, and the user told which file it is.
    if (sensor_ && (sensor_->ExitCode() == 1 || sensor_->ExitCode() == 3)) TellNotCorrectResult(path_);
}

void CSensorDlg::FillValueTypes() {
    auto* combo = GetDlgItemAs<QComboBox>(IDC_VALUE_TYPE);
    if (!combo || !sensor_) return;
    bool marked[CSensorItem::kSlots] = {};
    for (const CSensorItem& item : sensor_->items)
        for (int id = 0; id < CSensorItem::kSlots; ++id)
            marked[id] = marked[id] || item.HasValue(id);
    const CResultTypeHelper& types = CResultTypeHelper::GetInstance();
    const int count = std::min(types.GetTypeCount(CResultTypeHelper::kSensor), int(CSensorItem::kSlots));
    combo->clear();
    for (int id = 0; id < count; ++id)
        if (marked[id]) combo->addItem(QString::fromStdString(types.GetSensorTypeName(id)), id);
    combo->setCurrentIndex(-1);
}

void CSensorDlg::FillRows() {
    filling_ = true;
    list_->DeleteAllItems();
    while (list_->GetColumnCount() > 0 && list_->columnCount() > 1)
        list_->setColumnCount(list_->columnCount() - 1);
    list_->setColumnCount(0);
    const char* titles[] = {"No", "Color", "Name", "Installed at", "Coordinate", "Index"};
    const int widths[] = {50, 50, 100, 100, 250, 150};
    for (int c = 0; c < 6; ++c)
        list_->InsertColumn(c, titles[c], widths[c]);
    if (theResultProject) {
        const auto& records = theResultProject->sensors;
        for (std::size_t r = 0; r < records.size(); ++r) {
            const ProjectSensorRecord& s = records[r];
            const int row = list_->InsertItem(int(r), QString::number(r + 1));
            list_->SetItemText(row, 2, QString::fromStdString(s.name));
            const CMesh* mesh = theResultProject->mesh.get();
            const CEntitySet* set = theResultProject->entitySet.get();
            if (mesh && set && s.i >= 1 && s.j >= 1 && s.k >= 1 && s.i <= mesh->nx && s.j <= mesh->ny &&
                s.k <= mesh->nz) {
                const int32_t e = mesh->EntityAt(s.i - 1, s.j - 1, s.k - 1);
                if (e > 0 && e <= set->GetCount())
                    if (const CEntity* ent = set->Get(e))
                        list_->SetItemText(row, 3,
                                           QString::fromStdString(GetEntityTypeName(ent->type, ent->kind)));
            }
            list_->SetItemText(row, 4, QString::fromStdString(tn::FormatC("%g, %g, %g", s.x, s.y, s.z)));
            list_->SetItemText(row, 5, QString::fromStdString(tn::FormatC("%4d, %4d, %4d", s.i, s.j, s.k)));
            list_->SetItemData(row, intptr_t(r));
            QTreeWidgetItem* item = list_->topLevelItem(row);
            item->setData(0, Qt::UserRole + 1, qlonglong(r));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
        }
        slots_.resize(records.size());
    }
    filling_ = false;
}

void CSensorDlg::SetRowChecked(int row, bool checked) {
    if (QTreeWidgetItem* item = list_->topLevelItem(row))
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

bool CSensorDlg::IsRowChecked(int row) const {
    const QTreeWidgetItem* item = list_->topLevelItem(row);
    return item && item->checkState(0) == Qt::Checked;
}

bool CSensorDlg::HasCheckedSensor() const {
    for (int r = 0; r < list_->GetItemCount(); ++r)
        if (IsRowChecked(r)) return true;
    return false;
}

bool CSensorDlg::BothSelected() const {
    auto* t = const_cast<CSensorDlg*>(this)->GetDlgItemAs<QComboBox>(IDC_VALUE_TYPE);
    auto* x = const_cast<CSensorDlg*>(this)->GetDlgItemAs<QComboBox>(IDC_X_KIND);
    return t && x && t->currentIndex() >= 0 && x->currentIndex() >= 0;
}

void CSensorDlg::ClearSensors() {
    graph_->pointSelected = 0;
    graph_->series.clear();
    for (auto& s : slots_)
        s.reset();
}

void CSensorDlg::BuildSeries() {
    if (!BothSelected() || !sensor_) return;
    ClearSensors();
    const int xKind = GetDlgItemAs<QComboBox>(IDC_X_KIND)->currentIndex();
    const int typeId = GetDlgItemAs<QComboBox>(IDC_VALUE_TYPE)->currentData().toInt();
    slots_.resize(std::size_t(list_->GetItemCount()));
    for (int r = 0; r < list_->GetItemCount(); ++r) {
        if (!IsRowChecked(r)) continue;
        auto curve = std::make_unique<CDataPointArray>();
        curve->color = SeriesColor(r);
        curve->name = list_->GetItemText(r, 2);
        std::vector<SensorPoint> pts;
        sensor_->GetSeries(pts, int(list_->GetItemData(r)), xKind, typeId);
        curve->SetSize(int(pts.size()));
        for (std::size_t p = 0; p < pts.size() && p < curve->points.size(); ++p)
            curve->points[p] = {pts[p].x, pts[p].y};
        graph_->series.append(curve.get());
        slots_[std::size_t(r)] = std::move(curve);
    }
    graph_->FitRanges();
    graph_->AddMargins();
    graph_->CalcTicks();
}

void CSensorDlg::SetTitles() {
    const int xKind = GetDlgItemAs<QComboBox>(IDC_X_KIND)->currentIndex();
    graph_->SetXTitle(xKind == 0 ? "Time(sec)" : xKind == 1 ? "Filling Fraction" : "Solidification Fraction");
    const int typeId = GetDlgItemAs<QComboBox>(IDC_VALUE_TYPE)->currentData().toInt();
    const CResultTypeHelper& types = CResultTypeHelper::GetInstance();
    QString y = QString::fromStdString(types.GetSensorTypeName(typeId));
    const std::string unit = types.GetSensorTypeUnit(typeId);
    if (!unit.empty()) y += "(" + QString::fromStdString(unit) + ")";
    graph_->yTitle = y;
}

void CSensorDlg::ResetView() {
    graph_->AddMargins();
    graph_->pointSelected = 0;
    graph_->CalcTicks();
    graph_->update();
}

void CSensorDlg::ShowRanges() {
    SetDlgItemText(IDC_Y_MAX, F(graph_->dataYMax));
    SetDlgItemText(IDC_Y_MIN, F(graph_->dataYMin));
    SetDlgItemText(IDC_X_MAX, F(graph_->dataXMax));
    SetDlgItemText(IDC_X_MIN, F(graph_->dataXMin));
}

void CSensorDlg::GetXRange(float& xmax, float& xmin) {
    const QString hi = GetDlgItemText(IDC_RANGE_MAX), lo = GetDlgItemText(IDC_RANGE_MIN);
    xmax = hi.isEmpty() ? graph_->dataXMax : float(ParseLeadingNumber(hi));
    xmin = lo.isEmpty() ? graph_->dataXMin : float(ParseLeadingNumber(lo));
    if (xmax > graph_->dataXMax) xmax = graph_->dataXMax;
    if (xmin < graph_->dataXMin) xmin = graph_->dataXMin;
}

void CSensorDlg::ApplyXRange() {
    float xmax, xmin;
    GetXRange(xmax, xmin);
    graph_->SetViewRange(xmax, xmin);
    graph_->CalcTicks();
    graph_->update();
}

void CSensorDlg::OnXKindChanged() {
    if (BothSelected()) {
        BuildSeries();
        SetTitles();
        ResetView();
        ShowRanges();
    }
    EnableDlgItem(IDC_EXPORT, BothSelected());
    graph_->setFocus();
}

void CSensorDlg::OnValueTypeChanged() {
    OnXKindChanged();
    if (BothSelected()) ApplyXRange();
    graph_->update();
}

void CSensorDlg::OnItemChanged() {
    if (!BothSelected()) return;
    BuildSeries();
    ResetView();
    ShowRanges();
    ApplyXRange();
}

void CSensorDlg::OnExport() {
    ApplyXRange();
    float xmax, xmin;
    GetXRange(xmax, xmin);
    const QString step = GetDlgItemText(IDC_INTERVAL);
    const float interval = step.isEmpty() ? -1.0f : float(ParseLeadingNumber(step));
    if (!BothSelected()) return;
    if (!HasCheckedSensor()) {
        tn::ui::AfxMessageBox(QString("Please check one or more sensors"));
        return;
    }
    UpdateAllPostDocuments(kHintStopTimers);
    const QString path = tn::ui::GetSaveFileName(this, "*.csv", "Data Export File (*.csv)|*.csv||");
    if (path.isEmpty()) return;
    auto* types = GetDlgItemAs<QComboBox>(IDC_VALUE_TYPE);
    const int xKind = GetDlgItemAs<QComboBox>(IDC_X_KIND)->currentIndex();
    const char* xNames[] = {"Time", "Filling Fraction", "Solidification Fraction"};
    std::vector<SensorCurve> curves;
    for (int r = 0; r < list_->GetItemCount(); ++r) {
        if (!IsRowChecked(r)) continue;
        SensorCurve c;
        c.name = list_->GetItemText(r, 2).toStdString();
        if (r < int(slots_.size()) && slots_[std::size_t(r)])
            for (const CDataPoint& p : slots_[std::size_t(r)]->points)
                c.points.push_back({p.x, p.y});
        curves.push_back(std::move(c));
    }
    if (!WriteSensorCsv(path.toStdString(), types->currentText().toStdString(), xNames[xKind], curves, xmin,
                        xmax, interval))
        tn::ui::AfxMessageBox(QString("Failed to open a file."));
}

QImage CSensorDlg::CaptureGraph() const {
    const int w = graph_->width() & ~3, h = graph_->height();
    if (w <= 0 || h <= 0) return {};
    return graph_->PrintToImage().copy(0, 0, w, h);
}

void CSensorDlg::OnGraphCommand(int id) {
    switch (id) {
    case ID_SEARCH:
    case ID_ZOOM_WINDOW:
    case ID_MOVE:
        graph_->SetMode(id - ID_SEARCH);
        break;
    case ID_RESET_VIEW:
        ResetView();
        break;
    case ID_COPY_CLIPBOARD: {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QImage shot = CaptureGraph();
        if (!shot.isNull()) QApplication::clipboard()->setImage(shot);
        QApplication::restoreOverrideCursor();
        break;
    }
    case ID_AUTO_REPORT: {
        if (!BothSelected()) return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        std::string image;
        AddReportResult(GetDlgItemAs<QComboBox>(IDC_VALUE_TYPE)->currentText().toStdString(), 0, 0, 0, 2,
                        nullptr, image);
        const QImage shot = CaptureGraph();
        if (!shot.isNull() && !image.empty()) tn::ui::SaveImageFile(shot, image, "JPG");
        QApplication::restoreOverrideCursor();
        break;
    }
    default:
        break;
    }
}

void CSensorDlg::contextMenuEvent(QContextMenuEvent* event) {
    if (!graph_->geometry().contains(graph_->parentWidget()->mapFrom(this, event->pos()))) return;
    QMenu menu(this);
    menu.setObjectName("172");
    const struct {
        int id;
        const char* text;
    } items[] = {{ID_SEARCH, "&Search\t&S"},
                 {ID_ZOOM_WINDOW, "Zoom Window\t&C"},
                 {ID_MOVE, "Move"},
                 {ID_RESET_VIEW, "&Reset\t&R"},
                 {0, nullptr},
                 {ID_COPY_CLIPBOARD, "Copy to Clipboard"}};
    for (const auto& it : items) {
        if (!it.text) {
            menu.addSeparator();
            continue;
        }
        menu.addAction(it.text)->setData(it.id);
    }
    if (QAction* chosen = menu.exec(event->globalPos())) OnGraphCommand(chosen->data().toInt());
}

void CSensorDlg::resizeEvent(QResizeEvent* event) {
    tn::ui::Dialog::resizeEvent(event);
    const QSize now = size();
    if (lastClient_.isValid() && !lastClient_.isEmpty()) {
        const int dw = now.width() - lastClient_.width(), dh = now.height() - lastClient_.height();
        MoveControlsOnResize(this, dw, dh,
                             {{IDC_GROUP_CONTROL, 0, 0, 1, 0},
                              {IDC_GROUP_DATA, 0, 0, 0, 1},
                              {IDC_GROUP_GRAPH, 0, 0, 1, 1},
                              {IDC_GRAPH, 0, 0, 1, 1},
                              {IDC_LIST, 0, 1, 1, 0},
                              {IDC_SELECT_ALL, 0, 1, 0, 0},
                              {IDC_UNSELECT_ALL, 0, 1, 0, 0},
                              {IDC_RELOAD, 1, 1, 0, 0},
                              {IDC_EXPORT, 1, 1, 0, 0},
                              {tn::ui::IDOK, 1, 1, 0, 0},
                              {tn::ui::IDCANCEL, 1, 1, 0, 0}});
    }
    lastClient_ = now;
    update();
}

namespace {
QPointer<CSensorDlg> g_sensorDlg;
}

void ShowSensorDialog(QWidget* parent) {
    if (!g_sensorDlg) {
        g_sensorDlg = new CSensorDlg(parent);
        g_sensorDlg->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    g_sensorDlg->Show();
}

void RefreshSensorDialog() {
    if (g_sensorDlg) g_sensorDlg->Refresh();
}

void CloseSensorDialog() {
    // The window reads the project's sensor file: it goes with the project.
    delete g_sensorDlg.data();
}

} // namespace tn::view
