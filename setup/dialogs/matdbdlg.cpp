/*
 * Lets the user browse a material database by category or name, look at one material's properties
 * and pick it. On init the dialog gets its connection, fills the standards and the category tree,
 * and only then connects the signals. A category, a standard or a search runs one query whose
 * result fills both rows and the list on screen. A selected row sets selectedMaterial, which
 * drives the property queries, the curve popup and what OK hands back. The popup holds its points
 * in display units and reports its closing through an owner message, so that the browser can drop
 * its pointer.
 */
#include "setup/dialogs/matdbdlg.h"

#include "common/controls/graphctrl.h"
#include "common/db/archive.h"
#include "platform/base/numfmt.h"
#include "platform/base/settings.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/ownermsg.h"
#include "platform/ui/stringtable.h"
#include "setup/model/material/materialinfo.h"
#include "setup/model/values/preference.h"

#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QTreeWidget>

#include <ctime>
#include <map>

namespace {

using tn::ui::Ctl;
using tn::ui::DlgItem;

// Each row gives the control type, id and text, then x, y, width and height, with an optional
// style last. The Custom rows only reserve a place; the constructor supplies their tree and list
// widgets.
const DlgItem kItems[] = {
    {Ctl::Static, tn::ui::IDC_STATIC, "Naming Standard :", 7, 9, 62, 8},
    {Ctl::DropList, CMatDBDlg::IDC_STANDARD, "", 70, 7, 90, 100},
    {Ctl::Custom, CMatDBDlg::IDC_TREE, "", 7, 24, 153, 206},
    {Ctl::Edit, CMatDBDlg::IDC_SEARCH_TEXT, "", 167, 7, 150, 12},
    {Ctl::Button, CMatDBDlg::IDC_SEARCH, "&Search", 322, 6, 50, 14},
    {Ctl::Custom, CMatDBDlg::IDC_MATERIALS, "", 167, 24, 205, 110},
    {Ctl::Static, tn::ui::IDC_STATIC, "Material Name", 167, 142, 55, 8},
    {Ctl::Edit, CMatDBDlg::IDC_NAME, "", 225, 140, 147, 12, tn::ui::DS_READONLY},
    {Ctl::Static, tn::ui::IDC_STATIC, "Group", 167, 157, 55, 8},
    {Ctl::Edit, CMatDBDlg::IDC_GROUP, "", 225, 155, 147, 12, tn::ui::DS_READONLY},
    {Ctl::Static, tn::ui::IDC_STATIC, "Last Updated", 167, 172, 55, 8},
    {Ctl::Edit, CMatDBDlg::IDC_UPDATED, "", 225, 170, 147, 12, tn::ui::DS_READONLY},
    {Ctl::Custom, CMatDBDlg::IDC_PROPERTIES, "", 379, 7, 180, 223},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 455, 236, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 509, 236, 50, 14},
};

// Has the same 240 by 160 that the popup's constructor passes to its base, so the two sizes must
// change together.
const DlgItem kGraphItems[] = {{Ctl::Custom, CMatGraphDlg::IDC_GRAPH, "", 0, 0, 240, 160}};

// dbName is matched exactly, case and spaces included, which is why "CopperAlloy" and "Copper
// Alloy" are separate entries sharing one id.
struct DisplayName {
    const char* dbName;
    unsigned id;
    const char* text;
};
// The pairs of the program's string table; the text stands in where the table lacks the id.
const DisplayName kDisplayNames[] = {
    {"Material DB", 61579, "Material DB"},
    {"Metal", 59832, "Metal"},
    {"Non-Metal", 59833, "Non-Metal"},
    {"Functional", 59834, "Functional"},
    {"Filter", 59811, "Filter"},
    {"Cast Steel", 59835, "Cast Steel"},
    {"Cast Iron", 59836, "Cast Iron"},
    {"Aluminum Alloy", 59837, "Aluminum Alloy"},
    {"Magnesium Alloy", 59838, "Magnesium Alloy"},
    {"CopperAlloy", 59839, "Copper Alloy"},
    {"Copper Alloy", 59839, "Copper Alloy"},
    {"Zinc Alloy", 59840, "Zinc Alloy"},
    {"Sand", 59841, "Sand"},
    {"Ceramic", 59842, "Ceramic"},
    {"Insulation", 59843, "Insulation"},
    {"Cooling", 59844, "Cooling"},
    {"Heating", 59845, "Heating"},
    {"Coating", 59802, "Coating"},
    {"Ceramic Foam", 59846, "Ceramic Foam"},
    {"Extruded", 59847, "Extruded"},
    {"Screen", 59848, "Screen"},
    {"Density", 59849, "Density"},
    {"Specific Heat", 59850, "Specific Heat"},
    {"Thermal Conductivity", 59851, "Thermal Conductivity"},
    {"Liquidus Temperature", 59852, "Liquidus Temperature"},
    {"Solidus Temperature", 59853, "Solidus Temperature"},
    {"Latent Heat", 59854, "Latent Heat"},
    {"Thermal Expansion Coeff.", 59855, "Thermal Expansion Coeff."},
    {"Vol. Change of Sol. Shrinkage", 59856, "Solidification Shrinkage"},
    {"Surface Tension", 59686, "Surface Tension"},
    {"Critical Sol. Fraction", 59857, "Feedability"},
    {"Dynamic Viscosity", 59858, "Dynamic Viscosity"},
    {"Permeability", 59859, "Permeability"},
};

// Built on first use. The values point into kDisplayNames, which lives as long as the program, so
// they never dangle. emplace keeps the first entry if a name is listed twice.
const std::map<std::string, const DisplayName*>& MaterialDisplayNames() {
    static const std::map<std::string, const DisplayName*> table = [] {
        std::map<std::string, const DisplayName*> t;
        for (const DisplayName& d : kDisplayNames)
            t.emplace(d.dbName, &d);
        return t;
    }();
    return table;
}

// Dates in English whatever the user's locale, as the database keeps them.
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
// Indexed by tm_wday, which counts from Sunday as 0, just as kMonths is indexed by tm_mon from
// January as 0. The order of both arrays must not change.
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// The result follows the machine's time zone, so one stored second can fall on different days in
// different places. localtime_r writes to the caller's struct instead of a shared buffer.
std::tm LocalTime(int64_t seconds) {
    std::tm tm{};
    const std::time_t t = std::time_t(seconds);
    localtime_r(&t, &tm);
    return tm;
}
// "%b %d %Y"
QString ShortDate(int64_t seconds) {
    const std::tm tm = LocalTime(seconds);
    // "%.3s" cuts the month to three letters and tm_year counts from 1900: month 0, day 5, year
    // 100 gives "Jan 05 2000".
    return QString::fromStdString(
        tn::FormatC("%.3s %02d %d", kMonths[tm.tm_mon], tm.tm_mday, tm.tm_year + 1900));
}
// "%A %B %d %Y"
QString LongDate(int64_t seconds) {
    const std::tm tm = LocalTime(seconds);
    return QString::fromStdString(
        tn::FormatC("%s %s %02d %d", kDays[tm.tm_wday], kMonths[tm.tm_mon], tm.tm_mday, tm.tm_year + 1900));
}

// The rows of a query; null when it yields no record set.
std::unique_ptr<CArchiveRecordSet> Open(CArchiveConnection* c, CArchiveQuery& q) {
    // A missing connection and a failed query both end as null, so callers need one test and
    // simply list nothing. The caller owns the returned set.
    return c ? std::unique_ptr<CArchiveRecordSet>(c->OpenRecordSet(&q)) : nullptr;
}

// Indexed by CMatGraphDlg::xKind, whose default 3 selects "Temperature".
const char* const kXKinds[] = {"Time",  "Filling Rate", "Solid Fraction", "Temperature",
                               "Angle", "Cycle",        "Displacement",   "Position"};

} // namespace

bool LookupMaterialDisplayName(const std::string& name, QString& text) {
    const auto& table = MaterialDisplayNames();
    const auto it = table.find(name);
    if (it == table.end()) return false;
    if (!tn::ui::LoadString(it->second->id, text)) text = it->second->text;
    // Caps the text at 260 characters; a shorter one is left as it is.
    text.truncate(260);
    return true;
}

// A category the table lacks, such as "Tool Steel", comes back as stored, so a new database entry
// shows up without a change here.
QString MaterialDisplayName(const std::string& name) {
    QString text;
    return LookupMaterialDisplayName(name, text) ? text : QString::fromStdString(name);
}

// ---- the curve popup ------------------------------------------------------------------------

CMatGraphDlg::CMatGraphDlg(tn::ui::Dialog* owner)
    : tn::ui::Dialog("", 240, 160, kGraphItems, owner), owner_(owner),
      data_(std::make_unique<CDataPointArray>()) {
    setWindowFlags(Qt::Popup);
    // Nothing else of the program takes input while it is up (it closes on the first click
    // outside), and a script finds it as the window on top.
    setWindowModality(Qt::ApplicationModal);
    UseControl(IDC_GRAPH, new CGraphCtrl());
}

// Defined here because the header only forward-declares CDataPointArray, and unique_ptr needs the
// complete type to destroy it.
CMatGraphDlg::~CMatGraphDlg() = default;

CGraphCtrl* CMatGraphDlg::Graph() {
    return GetDlgItemAs<CGraphCtrl>(IDC_GRAPH);
}

// Has to run before Create(), as OpenPropertyGraph does: OnInitDialog takes the y title from
// propertyIndex and fits the ranges to data_, and nothing here redraws the graph.
void CMatGraphDlg::SetCurve(int index, const std::vector<std::pair<float, float>>& points) {
    propertyIndex = index;
    const CUnit& unit = CPreference::Instance().unit();
    data_->SetSize(int(points.size()));
    // The second bound keeps the writes inside data_ should it hold fewer points than were asked
    // for.
    for (size_t i = 0; i < points.size() && i < data_->points.size(); ++i) {
        // x is converted as a temperature whatever the property is; only y follows the property's
        // own quantity.
        data_->points[i].x = unit.fromSI(QTY_TEMPERATURE, points[i].first);
        data_->points[i].y = unit.fromSI(index, points[i].second);
    }
}

bool CMatGraphDlg::OnInitDialog() {
    tn::ui::Dialog::OnInitDialog();
    const CUnit& unit = CPreference::Instance().unit();
    CGraphCtrl* g = Graph();
    // xKind is used as an index directly, so it must lie between 0 and 7.
    g->xTitle =
        QString("%1(%2)").arg(kXKinds[xKind], QString::fromStdString(unit.getUnitLabel(QTY_TEMPERATURE)));
    std::string name;
    // The name is searched for by index because index and row position differ: permeability has
    // index 32 but is the twelfth row. An unknown index leaves the name empty and the title with
    // the unit alone.
    for (const auto& r : CMatDBDlg::PropertyRows())
        if (r.index == propertyIndex) name = r.shown;
    g->yTitle = QString("%1 (%2)").arg(MaterialDisplayName(name),
                                       QString::fromStdString(unit.getUnitLabel(propertyIndex)));
    g->series.clear();
    // The graph gets a plain pointer while data_ stays owned by this dialog. The series must be in
    // place before FitRanges, which works out the axes from it.
    g->series.append(data_.get());
    g->FitRanges();
    g->Redraw();
    return true;
}

void CMatGraphDlg::changeEvent(QEvent* event) {
    tn::ui::Dialog::changeEvent(event);
    // The visibility test ignores activation changes while the popup is not on screen. The close
    // is queued so that it runs after this event has been dealt with, and using this as context
    // drops the call if the popup is deleted first.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
}

void CMatGraphDlg::closeEvent(QCloseEvent* event) {
    tn::ui::Dialog::closeEvent(event);
    // owner_ is a QPointer and reads null once the owner is gone. The message comes last, because
    // the owner answers it by scheduling this object for deletion.
    if (owner_) owner_->OnOwnerMessage(kDestroyMessage, 0, 0);
}

// ---- the browser ----------------------------------------------------------------------------

CMatDBDlg::CMatDBDlg(QWidget* parent) : tn::ui::Dialog("Material Selection", 566, 257, kItems, parent) {
    // The widgets have to exist before OnInitDialog, which adds columns to both lists and fills
    // the tree.
    UseControl(IDC_TREE, new QTreeWidget());
    UseControl(IDC_MATERIALS, new tn::ui::ListCtrl());
    UseControl(IDC_PROPERTIES, new tn::ui::ListCtrl());
    OnMessage(CMatGraphDlg::kDestroyMessage, [this](intptr_t, intptr_t) -> intptr_t {
        // The message arrives from inside the popup's own closeEvent, so deleting it at once would
        // destroy an object that is still running. The pointer is cleared right away, so
        // GraphPopup() reads null as soon as the popup has closed.
        if (graph_) graph_->deleteLater();
        graph_ = nullptr;
        return 1;
    });
}

CMatDBDlg::~CMatDBDlg() {
    // The popup goes first, while the browser it points back to is still whole. Deleting null does
    // nothing.
    delete graph_;
}

// index serves twice: as the quantity for unit conversion and as the position in the material's
// curves. Permeability, 32, is the exception and has a vector of its own. dbName must match the
// database, while shown goes through MaterialDisplayName.
const std::vector<CMatDBDlg::PropertyRow>& CMatDBDlg::PropertyRows() {
    static const std::vector<PropertyRow> rows = {
        {0, "Density", "Density"},
        {1, "Specific Heat", "Specific Heat"},
        {2, "Thermal Conductivity", "Thermal Conductivity"},
        {3, "Liquidus Temperature", "Liquidus Temperature"},
        {4, "Solidus Temperature", "Solidus Temperature"},
        {5, "Latent Heat", "Latent Heat"},
        {6, "Dynamic Viscosity", "Dynamic Viscosity"},
        {7, "Coefficient of Thermal Expansion", "Thermal Expansion Coeff."},
        {8, "Volume Change of Solidification Shrinkage", "Solidification Shrinkage"},
        {9, "Critical Solid Fraction", "Feedability"},
        {10, "Surface Tension", "Surface Tension"},
        {32, "Permeability", "Permeability"},
    };
    return rows;
}

QTreeWidget* CMatDBDlg::Tree() {
    return GetDlgItemAs<QTreeWidget>(IDC_TREE);
}
tn::ui::ListCtrl* CMatDBDlg::Materials() {
    return GetDlgItemAs<tn::ui::ListCtrl>(IDC_MATERIALS);
}
tn::ui::ListCtrl* CMatDBDlg::Properties() {
    return GetDlgItemAs<tn::ui::ListCtrl>(IDC_PROPERTIES);
}

bool CMatDBDlg::OnInitDialog() {
    tn::ui::Dialog::OnInitDialog();
    // In mode 0 the connection is borrowed and own_ stays empty, so the dialog never deletes it.
    // Otherwise own_ holds the connection and connection_ is just a second pointer to it.
    if (mode == 0) {
        connection_ = BorrowMaterialConnection();
    } else {
        own_.reset(OpenArchiveConnection(databasePath));
        connection_ = own_.get();
    }
    tn::ui::ListCtrl* m = Materials();
    m->InsertColumn(0, "No", 35);
    m->InsertColumn(1, "Material", 110);
    m->InsertColumn(2, "Group", 105);
    m->InsertColumn(3, "Last Updated", 95);
    tn::ui::ListCtrl* p = Properties();
    p->InsertColumn(0, "Property", 100);
    p->InsertColumn(1, "Value", 100);
    p->InsertColumn(2, "Unit", 50);
    // With single selection GetSelectedRow has one possible answer, and the name fields always
    // describe one material.
    for (tn::ui::ListCtrl* l : {m, p}) {
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        l->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    Tree()->setHeaderHidden(true);
    // The filters let eventFilter see Enter before the search field or the property list handles
    // it.
    GetDlgItem(IDC_SEARCH_TEXT)->installEventFilter(this);
    p->installEventFilter(this);
    // Filled before the signals are connected, so restoring the stored standard runs no material
    // query and the list stays empty until a category is chosen.
    FillStandards();
    FillTree();

    connect(Tree(), &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Qt reports a null item when the tree loses its current one; the last category then stays
        // in force.
        if (!item) return;
        currentCategory = item->data(0, Qt::UserRole).toInt();
        ListCategory();
    });
    // A new standard lists the current category again, even if the list came from a name search.
    On(tn::ui::Notify::SelChange, IDC_STANDARD, [this] { ListCategory(); });
    On(tn::ui::Notify::Clicked, IDC_SEARCH, [this] { ListByName(); });
    connect(m, &QTreeWidget::itemSelectionChanged, this, [this, m] {
        const int row = m->GetSelectedRow();
        // A cleared selection gives a negative row, and the last material with its fields stays as
        // it was.
        if (row >= 0) SelectMaterialRow(row);
    });
    connect(m, &QTreeWidget::itemDoubleClicked, this, [this] { OnOK(); });
    connect(p, &QTreeWidget::itemDoubleClicked, this, [this, p](QTreeWidgetItem* item, int column) {
        // Columns 0 and 1, the name and the value, open the curve; the unit column does not.
        if (column <= 1) OpenPropertyGraph(p->indexOfTopLevelItem(item), QCursor::pos());
    });
    return true;
}

void CMatDBDlg::FillStandards() {
    auto* combo = GetDlgItemAs<QComboBox>(IDC_STANDARD);
    CArchiveQuery q;
    q.Format(9);
    if (auto rs = Open(connection_, q))
        for (; !rs->IsEOF(); rs->MoveNext())
            combo->addItem(QString::fromStdString(rs->GetNmsName()));
    uint32_t stored = 0;
    const bool has = settings && settings->getDword("Standard", "Item", stored);
    // With three standards a stored 2 selects the last, a stored 5 falls back to 0, and an empty
    // combo gets -1.
    combo->setCurrentIndex(has && int(stored) < combo->count() ? int(stored) : (combo->count() ? 0 : -1));
}

void CMatDBDlg::AddCategories(QTreeWidgetItem* parent, int32_t parentId, int depth) {
    // A damaged database whose categories name each other as parents must not recurse forever.
    if (depth > 32) return;
    CArchiveQuery q;
    q.Format(8, int(parentId));
    // The children are collected first so that this record set is closed before the recursion
    // opens the next one.
    std::vector<std::pair<int32_t, std::string>> children;
    if (auto rs = Open(connection_, q))
        for (; !rs->IsEOF(); rs->MoveNext())
            children.emplace_back(rs->GetMdbId(), rs->GetMdbName());
    for (const auto& [id, name] : children) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Tree());
        item->setText(0, MaterialDisplayName(name));
        item->setData(0, Qt::UserRole, id);
        // A category that names itself as parent is shown once and not entered. Longer loops end
        // at the depth limit above.
        if (id != parentId) AddCategories(item, id, depth + 1);
    }
}

void CMatDBDlg::FillTree() {
    QTreeWidget* tree = Tree();
    // Keeps clear() and the refill from reporting a changed current item.
    const QSignalBlocker quiet(tree);
    tree->clear();
    AddCategories(nullptr, 0, 0);
    if (QTreeWidgetItem* first = tree->topLevelItem(0)) {
        first->setExpanded(true);
        for (int i = 0; i < first->childCount(); ++i)
            first->child(i)->setExpanded(true);
    }
}

// kind is the number of the query: 7 filters by category and ignores text, any other value runs 6,
// which filters by text and ignores category.
void CMatDBDlg::RunMaterialQuery(int kind, int32_t category, const std::string& text) {
    // Returns before anything is cleared. A name search thus needs some category to have been
    // chosen, although it is not limited to it.
    if (currentCategory == -1) return;
    tn::ui::ListCtrl* list = Materials();
    const QSignalBlocker quiet(list);
    // rows and the list are emptied together and refilled in the same order, so list row i always
    // stands for rows[i]. A failed query leaves both empty.
    rows.clear();
    list->DeleteAllItems();
    const std::string standard = GetDlgItemAs<QComboBox>(IDC_STANDARD)->currentText().toStdString();
    CArchiveQuery q;
    if (kind == 7)
        q.Format(7, int(category), standard.c_str());
    else
        q.Format(6, text.c_str(), standard.c_str());
    auto rs = Open(connection_, q);
    if (!rs) return;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        tagMAT_DATA r;
        r.id = rs->GetMatId();
        r.name = rs->GetNmName();
        r.group = rs->GetAlsName();
        r.date = rs->GetMatDate();
        r.memo = rs->GetMatMemo();
        rows.push_back(std::move(r));
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        // Numbers start at 1 and have at least three digits: index 0 shows as "001".
        const int row = list->InsertItem(int(i), QString::fromStdString(tn::FormatC("%03d", int(i) + 1)));
        list->SetItemText(row, 1, QString::fromStdString(rows[i].name));
        list->SetItemText(row, 2, QString::fromStdString(rows[i].group));
        list->SetItemText(row, 3, ShortDate(rows[i].date));
        list->SetItemData(row, intptr_t(i));
    }
    list->FitColumnsToContents(1);
}

void CMatDBDlg::ListCategory() {
    RunMaterialQuery(7, currentCategory, {});
}

void CMatDBDlg::ListByName() {
    RunMaterialQuery(6, 0, GetDlgItemText(IDC_SEARCH_TEXT).toStdString());
}

void CMatDBDlg::SelectMaterialRow(int row) {
    // The list row is used directly as an index into rows, which relies on the order
    // RunMaterialQuery keeps.
    if (row < 0 || size_t(row) >= rows.size()) return;
    const tagMAT_DATA& r = rows[size_t(row)];
    // Must be set before FillProperties, which queries by it.
    selectedMaterial = r.id;
    SetDlgItemText(IDC_NAME, QString::fromStdString(r.name));
    SetDlgItemText(IDC_GROUP, QString::fromStdString(r.group));
    SetDlgItemText(IDC_UPDATED, LongDate(r.date));
    FillProperties();
}

void CMatDBDlg::FillProperties() {
    tn::ui::ListCtrl* list = Properties();
    list->DeleteAllItems();
    const CUnit& unit = CPreference::Instance().unit();
    for (const PropertyRow& p : PropertyRows()) {
        CArchiveQuery q;
        q.Format(3, int(selectedMaterial), p.dbName);
        std::vector<float> values;
        // Two values are enough to tell a constant from a curve, so longer curves are not read to
        // the end.
        if (auto rs = Open(connection_, q))
            for (; !rs->IsEOF() && values.size() < 2; rs->MoveNext())
                values.push_back(rs->GetGrpY());
        // No record gives "None", one gives the number in display units, two or more give
        // "Variable".
        QString value = "None";
        if (values.size() == 1)
            value = QString::fromStdString(tn::FormatC("%g", double(unit.fromSI(p.index, values[0]))));
        else if (values.size() > 1)
            value = "Variable";
        const int row = list->InsertItem(list->GetItemCount(), MaterialDisplayName(p.shown));
        list->SetItemText(row, 1, value);
        list->SetItemText(row, 2, QString::fromStdString(unit.getUnitLabel(p.index)));
        // Keeps the quantity index, not the row: the last row carries 32. OpenPropertyGraph reads
        // it back.
        list->SetItemData(row, p.index);
    }
}

void CMatDBDlg::OpenPropertyGraph(int row, const QPoint& where) {
    tn::ui::ListCtrl* list = Properties();
    // Tests for the very text that FillProperties writes, so the two must change together.
    if (row < 0 || row >= list->GetItemCount() || list->GetItemText(row, 1) != "Variable") return;
    const int index = int(list->GetItemData(row));
    CMaterialInfo material;
    const std::string standard = GetDlgItemAs<QComboBox>(IDC_STANDARD)->currentText().toStdString();
    // The list keeps no points, so the material is loaded again here. A result other than 1 opens
    // no popup.
    if (material.loadFromDatabase(selectedMaterial, standard, connection_) != 1) return;
    const std::vector<Float2>* curve = nullptr;
    if (index == 32)
        curve = &material.permeability;
    else if (index >= 0 && size_t(index) < material.curves.size())
        curve = &material.curves[size_t(index)];
    if (!curve) return;
    // curve points into the local material, so the points are copied before it goes out of scope.
    std::vector<std::pair<float, float>> points;
    for (const Float2& p : *curve)
        points.emplace_back(p.x, p.y);
    // At most one popup exists at a time; the old one goes before its pointer is replaced.
    delete graph_;
    graph_ = new CMatGraphDlg(this);
    graph_->SetCurve(index, points);
    graph_->Create();
    graph_->move(where);
    graph_->show();
}

void CMatDBDlg::OnOK() {
    chosenMaterialId = selectedMaterial;
    auto* combo = GetDlgItemAs<QComboBox>(IDC_STANDARD);
    namingStandard = combo->currentText().toStdString();
    // With no standard the index is -1, which would be stored as 4294967295, so the setting is
    // left alone.
    if (settings && combo->currentIndex() >= 0)
        settings->setDword("Standard", "Item", uint32_t(combo->currentIndex()));
    EndDialog(tn::ui::IDOK);
}

namespace {
bool IsEnter(const QEvent* event) {
    // The type is tested before the cast because eventFilter passes in events of every kind.
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

// Enter in the search field searches; anywhere else it does nothing (never OK).
void CMatDBDlg::keyPressEvent(QKeyEvent* event) {
    if (IsEnter(event)) {
        // Accepting the key without handing it to the base class keeps it from reaching the
        // default OK button.
        event->accept();
        return;
    }
    tn::ui::Dialog::keyPressEvent(event);
}

bool CMatDBDlg::eventFilter(QObject* watched, QEvent* event) {
    if (IsEnter(event) && watched == GetDlgItem(IDC_SEARCH_TEXT)) {
        ListByName();
        return true;
    }
    // Enter on a property row does what a double-click does: the keyboard's way to the curve.
    if (IsEnter(event) && watched == GetDlgItem(IDC_PROPERTIES)) {
        tn::ui::ListCtrl* p = Properties();
        const int row = p->GetSelectedRow();
        // The keyboard gives no click position, so the popup opens at the middle of the row.
        // GetItemRect is relative to the viewport, while OpenPropertyGraph expects a screen point.
        if (row >= 0) OpenPropertyGraph(row, p->viewport()->mapToGlobal(p->GetItemRect(row).center()));
        return true;
    }
    return tn::ui::Dialog::eventFilter(watched, event);
}

namespace tn::setup {
// The callback keeps the bare settings pointer, so the store must live as long as the callback
// stays installed.
void InstallMaterialBrowser(tn::SettingsStore* settings) {
    SetMaterialSelectionDialog(
        [settings](const std::filesystem::path& path, int userDatabase, int32_t& id, std::string& spec) {
            CMatDBDlg dlg(tn::ui::MainWindow());
            dlg.databasePath = path;
            dlg.mode = userDatabase;
            dlg.settings = settings;
            const int result = dlg.DoModal();
            // On Cancel id and spec keep the values the caller passed in.
            if (result == tn::ui::IDOK) {
                id = dlg.chosenMaterialId;
                spec = dlg.namingStandard;
            }
            return result;
        });
}
} // namespace tn::setup
