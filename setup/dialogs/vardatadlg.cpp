/*
 * Edits one property as a constant or as a curve over another quantity, in display units, while
 * the caller's data stays in model units. setData or loadModelArray converts the input into
 * points_ and keeps the original in initialCurve_. OnInitDialog turns the points into list rows,
 * and edits flow back from the rows through TidyRows and ReadPoints; the graph draws points_
 * directly. curveSI converts back for OnOK, isModified and getProperty. The kinds must be set
 * before values are converted, and the data loaded before the dialog initialises.
 */
#include "setup/dialogs/vardatadlg.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/ui/ddx.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"

#include <QComboBox>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

enum : unsigned { IDS_MORE_POINTS = 59414 };

const tn::ui::StringTable kStrings{{IDS_MORE_POINTS, "Input more than 2 points."}};

// Indexed by dependency kind, so the order is fixed: xFromSI and OnInitDialog test the same
// numbers, such as 3 for "Temperature" and 6 for "Displacement".
const char* const kDependencyNames[] = {"Time",  "Filling Rate", "Solid Fraction", "Temperature",
                                        "Angle", "Cycle",        "Displacement",   "Position"};
// Indexed by property kind, the number that is also passed to the unit conversions. An entry
// inserted in the middle would shift the names of all kinds after it.
const char* const kPropertyNames[] = {
    "Density", "Specific Heat", "Thermal Conductivity", "Liquidus Temperature", "Solidus Temperature",
    "Latent Heat", "Dynamic Viscosity", "Thermal Expansion Coeff.", "Solidification Shrinkage", "Feedability",
    "Surface Tension", "Heat Transfer Coeff.", "Heat Flux", "Length/Height", "Area", "Volume", "Velocity",
    "Acceleration", "Pressure", "Gibbs Thomson Coeff.", "Diffusivity", "Rotation Speed", "Ux", "Uy", "Uz",
    "Temperature", "Weight", "Energy", "Power", "Efficiency", "Dimensionless", "Angle", "Permeability",
    "Heat Generation Rate", "Filling Rate"};

// A kind outside the table, negative ones included, gives an empty text.
QString Name(const char* const* names, size_t count, int kind) {
    return kind >= 0 && size_t(kind) < count ? QString::fromLatin1(names[kind]) : QString();
}

// The "Value" row and the "Dependent on" row occupy the same place; OnInitDialog hides one of them
// according to valueMode_. The two Custom entries are filled by UseControl in the constructor.
const DlgItem kItems[] = {
    {Ctl::Static, 1720, "Property Name", 7, 9, 55, 8},
    {Ctl::Edit, IDC_VARDATA_NAME, "", 65, 7, 120, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_VARDATA_VALUE_LABEL, "Value", 7, 25, 55, 8},
    {Ctl::DropList, IDC_VARDATA_MODE, "", 65, 23, 70, 60},
    {Ctl::Edit, IDC_VARDATA_VALUE, "", 140, 23, 60, 12, tn::ui::DS_RIGHT},
    {Ctl::Static, IDC_VARDATA_UNIT, "", 204, 25, 40, 8},
    {Ctl::Static, IDC_VARDATA_DEP_LABEL, "Dependent on", 7, 25, 55, 8},
    {Ctl::Edit, IDC_VARDATA_DEPENDENCY, "", 65, 23, 120, 12, tn::ui::DS_READONLY},
    {Ctl::Group, IDC_STATIC, "Input Data", 7, 40, 150, 170},
    {Ctl::Custom, IDC_VARDATA_LIST, "", 12, 52, 140, 135},
    {Ctl::Button, IDC_VARDATA_ADD, "&Add", 12, 191, 40, 14},
    {Ctl::Button, IDC_VARDATA_DELETE, "&Delete", 56, 191, 40, 14},
    {Ctl::Button, IDC_VARDATA_EDIT, "&Edit", 100, 191, 40, 14},
    {Ctl::Custom, IDC_VARDATA_GRAPH, "", 162, 44, 220, 166},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 276, 216, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 332, 216, 50, 14},
};

// The pictures of the Add (215), Delete (216) and Edit (217) buttons: a plus, a cross and a
// pencil, 16 pixels square, drawn here so the editor needs no picture files. 163 is the small
// table of the buttons that open this editor from the condition dialogs.
const QColor kTableHeader(0, 0, 160);

// Draws on a transparent ground so the button's face shows through. Any id other than 215, 163 and
// 216 gets the pencil.
QPixmap ButtonBitmap(int id) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    switch (id) {
    case 215:
        p.fillRect(7, 2, 2, 12, QColor(0, 128, 0));
        p.fillRect(2, 7, 12, 2, QColor(0, 128, 0));
        break;
    case 163:
        // Two columns of values under a header row.
        p.fillRect(1, 2, 14, 12, Qt::white);
        p.fillRect(1, 2, 14, 3, kTableHeader);
        p.setPen(QColor(96, 96, 96));
        // An outline drawn with a one-pixel pen covers one pixel more than the given size, so 13 x
        // 11 here matches the 14 x 12 area filled above.
        p.drawRect(1, 2, 13, 11);
        p.drawLine(7, 5, 7, 13);
        p.drawLine(1, 8, 14, 8);
        p.drawLine(1, 11, 14, 11);
        break;
    case 216:
        p.setPen(QPen(QColor(192, 0, 0), 2));
        p.drawLine(3, 3, 12, 12);
        p.drawLine(12, 3, 3, 12);
        break;
    default:
        p.setPen(QPen(QColor(0, 0, 160), 2));
        p.drawLine(3, 12, 12, 3);
        p.setPen(QPen(QColor(0, 0, 0), 1));
        p.drawLine(2, 13, 4, 13);
        break;
    }
    return pixmap;
}

} // namespace

void SetTableButtonBitmap(QWidget* button) {
    auto* b = qobject_cast<QPushButton*>(button);
    // A null pointer or a widget that is no QPushButton is left alone.
    if (!b) return;
    b->setIcon(QIcon(ButtonBitmap(163)));
    b->setText(QString());
}

namespace {

// A row with text in just one column is not empty, so TidyRows keeps a half-typed row.
bool IsEmptyRow(const CTnListCtrl& list, int row) {
    return list.GetItemText(row, 0).isEmpty() && list.GetItemText(row, 1).isEmpty();
}

} // namespace

CVarDataEditor::CVarDataEditor(bool valueMode, const CUnit& unit, QWidget* parent)
    : Dialog("Set Variable Data", 390, 236, kItems, parent), valueMode_(valueMode), unit_(unit) {
    // The static initialiser registers the strings once per process, however many editors are
    // made. The table is handed over by address, which works because kStrings has static storage.
    static const bool added = (tn::ui::AddLibraryStrings(&kStrings), true);
    (void)added;
    list_ = new CTnListCtrl();
    graph_ = new CGraphCtrl();
    UseControl(IDC_VARDATA_LIST, list_);
    UseControl(IDC_VARDATA_GRAPH, graph_);
    // The graph gets a pointer to points_ and not a copy, so a change to the points needs only new
    // ranges, ticks and a repaint.
    graph_->series.append(&points_);
    On(tn::ui::Notify::SelChange, IDC_VARDATA_MODE, [this] { EnableByMode(); });
    On(tn::ui::Notify::Clicked, IDC_VARDATA_ADD, [this] {
        // Makes sure the last row is a blank one, so the new entry is typed there and last is
        // never negative.
        TidyRows();
        const int last = list_->GetItemCount() - 1;
        list_->SetItemState(last, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
        list_->EditSubItem(last, 0);
    });
    On(tn::ui::Notify::Clicked, IDC_VARDATA_DELETE, [this] {
        const int row = list_->GetSelectedRow();
        if (row < 0) return;
        list_->DeleteItem(row);
        // Selects the row that moved into the deleted one's place, or the new last row: after
        // deleting row 4 of 0..4, row 3 is selected. This comes before TidyRows, which reads the
        // selection and restores it.
        if (list_->GetItemCount() > 0)
            list_->SetItemState(std::min(row, list_->GetItemCount() - 1), tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
        TidyRows();
        ReadPoints();
    });
    On(tn::ui::Notify::Clicked, IDC_VARDATA_EDIT, [this] {
        if (const int row = list_->GetSelectedRow(); row >= 0) list_->EditSubItem(row, 0);
    });
    OnMessage(MSG_LIST_VALUES_CHANGED, [this](intptr_t, intptr_t) {
        TidyRows();
        ReadPoints();
        return intptr_t(0);
    });
    // Without a record the rows themselves changed (the list's own menu added, deleted or
    // opened one): the points follow, or OK would write a row the user deleted.
    OnMessage(MSG_LIST_SELECTION_CHANGED, [this](intptr_t, intptr_t record) {
        if (!record) ReadPoints();
        Highlight(list_->GetSelectedRow());
        return intptr_t(0);
    });
    OnMessage(MSG_GRAPH_POINT_PICKED, [this](intptr_t index, intptr_t) {
        if (index >= 0 && index < list_->GetItemCount())
            list_->SetItemState(int(index), tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
        // Runs for an index out of range too; Highlight then switches the graph's mark off.
        Highlight(int(index));
        return intptr_t(0);
    });
}

float CVarDataEditor::xFromSI(float x) const {
    // Values from 1e10 up pass through unconverted. Only kinds 3 and 6 are converted; the other
    // dependencies show the model's number.
    if (x >= 1e10f) return x;
    if (dependencyKind_ == 3) return unit_.fromSI(QTY_TEMPERATURE, x);
    if (dependencyKind_ == 6) return unit_.fromSI(QTY_HEIGHT, x);
    return x;
}

// Packs the current state into a CVarDataDlg, which does the range check and the X conversion. A
// constant becomes the single row (0, constant). The rows are in display units, while original is
// in model units.
CVarDataDlg CVarDataEditor::Logic() const {
    CVarDataDlg logic(unit_);
    logic.quantity = propertyKind_;
    logic.dependency = dependencyKind_;
    logic.original = initialCurve_;
    logic.constantMode = constantMode();
    logic.constant = constant;
    if (logic.constantMode)
        logic.rows = {Float2(0.0f, constant)};
    else
        for (const CDataPoint& p : points_.points)
            logic.rows.emplace_back(p.x, p.y);
    logic.limitFlags = limitFlags;
    logic.xMin = xMin;
    logic.xMax = xMax;
    logic.yMin = yMin;
    logic.yMax = yMax;
    return logic;
}

// More than one point selects table mode. A single point becomes the constant and its X is not
// shown; a null or empty target leaves constant as it was. The target is kept as a raw pointer and
// written in OnOK, so it must live until then.
void CVarDataEditor::setData(int dependencyKind, int propertyKind, std::vector<Float2>* target) {
    dependencyKind_ = dependencyKind;
    propertyKind_ = propertyKind;
    target_ = target;
    points_.points.clear();
    if (target && target->size() > 1) {
        // xFromSI reads dependencyKind_, which is why the kinds are stored at the top.
        for (const Float2& p : *target)
            points_.points.push_back({xFromSI(p.x), unit_.fromSI(propertyKind, p.y)});
        mode = 1;
    } else {
        if (target && target->size() == 1) constant = unit_.fromSI(propertyKind, (*target)[0].y);
        mode = 0;
    }
    // count mirrors points.size() and has to be set again after each change to the vector;
    // Highlight checks its row against it.
    points_.count = int(points_.points.size());
    initialCurve_ = target ? *target : std::vector<Float2>{};
}

CVarDataEditor::CVarDataEditor(const CProperty& property, const CUnit& unit, QWidget* parent)
    : CVarDataEditor(false, unit, parent) {
    // The kinds have to be known before loadModelArray, which converts with them.
    setKinds(property.dependency, GetQuantityId(property.name));
    std::vector<Float2> pairs;
    // The pointer form of any_cast gives null for a value of another type, so such values are
    // skipped without an exception.
    for (const boost::any& v : property.values)
        if (const auto* pair = boost::any_cast<PropertyPair>(&v)) pairs.emplace_back(pair->first, pair->second);
    loadModelArray(pairs);
}

void CVarDataEditor::setKinds(int dependencyKind, int propertyKind) {
    dependencyKind_ = dependencyKind;
    propertyKind_ = propertyKind;
}

// Unlike setData, this selects table mode whatever the number of pairs, and sets no target: the
// caller fetches the result with getProperty.
void CVarDataEditor::loadModelArray(const std::vector<Float2>& pairs) {
    initialCurve_ = pairs;
    points_.points.clear();
    for (const Float2& p : pairs)
        points_.points.push_back({xFromSI(p.x), unit_.fromSI(propertyKind_, p.y)});
    points_.count = int(points_.points.size());
    mode = 1;
}

// A display unit other than the model's turns a value into a float that rarely comes back
// bit for bit (7000 kg/m^3 -> 7 g/cm^3 -> 7000.0005), and the table's "%g" text keeps six
// digits of a seventh-digit value. A cell that still shows what the editor wrote into it
// therefore gives back the handed-in model value, so an untouched curve stays exactly as it
// was and counts as unmodified in every unit system.
std::vector<Float2> CVarDataEditor::curveSI() const {
    const CVarDataDlg logic = Logic();
    // True when the cell still holds what the editor put there: either the converted value itself,
    // as loaded into points_, or that value after a trip through the list's text, as ReadPoints
    // brings it back.
    auto shows = [this](float cell, float model, bool isX) {
        const float display = isX ? xFromSI(model) : (model >= 1e10f ? model : unit_.fromSI(propertyKind_, model));
        return cell == display || cell == float(list_->FormatValue(display).toDouble());
    };
    std::vector<Float2> curve;
    if (constantMode()) {
        const bool kept = initialCurve_.size() == 1 && shows(constant, initialCurve_[0].y, false);
        curve.emplace_back(0.0f, kept ? initialCurve_[0].y : unit_.toSI(propertyKind_, constant));
        return curve;
    }
    // Marks the original points already matched, so repeated X values pair off one by one: with
    // originals (100, 5) and (100, 8), the first row showing 100 takes the first and the next row
    // the second.
    std::vector<bool> used(initialCurve_.size(), false);
    for (const Float2& r : logic.rows) {
        // The plain conversion is the fallback for edited cells. X and Y are restored separately:
        // a row whose Y alone was edited keeps its exact original X.
        Float2 si(logic.xToSI(r.x), unit_.toSI(propertyKind_, r.y));
        for (size_t i = 0; i < initialCurve_.size(); ++i) {
            if (used[i] || !shows(r.x, initialCurve_[i].x, true)) continue;
            used[i] = true;
            si.x = initialCurve_[i].x;
            if (shows(r.y, initialCurve_[i].y, false)) si.y = initialCurve_[i].y;
            break;
        }
        curve.push_back(si);
    }
    return curve;
}

// Exact float comparison works here because curveSI returns the original numbers for untouched
// cells. A changed number of points or a changed order counts as a modification.
bool CVarDataEditor::isModified() const {
    const std::vector<Float2> curve = curveSI();
    if (curve.size() != initialCurve_.size()) return true;
    for (size_t i = 0; i < curve.size(); ++i)
        if (curve[i].x != initialCurve_[i].x || curve[i].y != initialCurve_[i].y) return true;
    return false;
}

// The property gets values only when the flag is true; otherwise it is a default CProperty and the
// caller should keep its own. The values are in model units.
std::pair<bool, CProperty> CVarDataEditor::getProperty() const {
    std::pair<bool, CProperty> result{isModified(), CProperty()};
    if (result.first) {
        result.second.values.clear();
        for (const Float2& v : curveSI())
            result.second.values.emplace_back(PropertyPair(v.x, v.y));
    }
    return result;
}

bool CVarDataEditor::OnInitDialog() {
    auto* combo = GetDlgItemAs<QComboBox>(IDC_VARDATA_MODE);
    combo->addItems({"Constant", "By Temperature"});
    combo->setCurrentIndex(mode);
    for (int id : {IDC_VARDATA_ADD, IDC_VARDATA_DELETE, IDC_VARDATA_EDIT}) {
        auto* button = GetDlgItemAs<QPushButton>(id);
        // The picture stands for the text, which stays as the tip.
        button->setToolTip(button->text().remove('&'));
        button->setIcon(QIcon(ButtonBitmap(id == IDC_VARDATA_ADD ? 215 : id == IDC_VARDATA_DELETE ? 216 : 217)));
        button->setText(QString());
    }
    const QString dependency = Name(kDependencyNames, std::size(kDependencyNames), dependencyKind_);
    const QString property = Name(kPropertyNames, std::size(kPropertyNames), propertyKind_);
    // The columns must exist before the rows below are filled.
    list_->InsertColumn(0, dependency, 103);
    list_->InsertColumn(1, property, 103);
    list_->columnEditors = {1, 1};
    list_->sortColumn = 0;
    // The dependency mode always edits a table; its rows come from the curve in table mode.
    if (mode == 1 || !valueMode_)
        for (const CDataPoint& p : points_.points) {
            const int row = list_->InsertItem(list_->GetItemCount(), list_->FormatValue(p.x));
            list_->SetItemText(row, 1, list_->FormatValue(p.y));
        }
    if (!valueMode_ && mode == 0) points_.points.clear();
    points_.count = int(points_.points.size());
    // Adds the blank row at the end in which a new point can be typed.
    TidyRows();

    QString xUnit;
    // Kinds without a case leave the unit empty, and the axis title is then the bare name; kind 0
    // gives "Time (sec)".
    switch (dependencyKind_) {
    case 0: xUnit = "sec"; break;
    case 1: xUnit = QString::fromStdString(unit_.getUnitLabel(QTY_PERCENTAGE2)); break;
    case 3: xUnit = QString::fromStdString(unit_.getUnitLabel(QTY_TEMPERATURE)); break;
    case 4: xUnit = "degree"; break;
    case 6: xUnit = QString::fromStdString(unit_.getUnitLabel(QTY_HEIGHT)); break;
    case 7: xUnit = unit_.getMeasureUnit() == 1 ? "in" : "mm"; break;
    default: break;
    }
    const QString yUnit = QString::fromStdString(unit_.getUnitLabel(propertyKind_));
    graph_->xTitle = xUnit.isEmpty() ? dependency : QStringLiteral("%1 (%2)").arg(dependency, xUnit);
    graph_->yTitle = QStringLiteral("%1 (%2)").arg(property, yUnit);
    graph_->FitRanges();
    graph_->CalcTicks();

    if (!caption.isEmpty()) setWindowTitle(caption);
    SetDlgItemText(IDC_VARDATA_NAME, property);
    if (valueMode_) {
        ShowDlgItem(IDC_VARDATA_DEPENDENCY, false);
        ShowDlgItem(IDC_VARDATA_DEP_LABEL, false);
        SetDlgItemText(IDC_VARDATA_UNIT, yUnit);
        // These keep the form their handed-in curve gave them.
        const int fixed[] = {3, 4, 5, 8, 9};
        if (std::find(std::begin(fixed), std::end(fixed), propertyKind_) != std::end(fixed))
            EnableDlgItem(IDC_VARDATA_MODE, false);
    } else {
        SetDlgItemText(IDC_VARDATA_DEPENDENCY, dependency);
        for (int id : {IDC_VARDATA_MODE, IDC_VARDATA_VALUE, IDC_VARDATA_VALUE_LABEL, IDC_VARDATA_UNIT})
            ShowDlgItem(id, false);
    }
    Dialog::OnInitDialog();
    // EnableByMode reads the controls back into the members, so it comes after the base class has
    // initialised the dialog.
    if (valueMode_) EnableByMode();
    // Has to follow EnableByMode, and also covers the dependency mode, where EnableByMode is not
    // called here.
    if (readOnly)
        for (int id : {IDC_VARDATA_ADD, IDC_VARDATA_DELETE, IDC_VARDATA_EDIT, IDC_VARDATA_LIST})
            EnableDlgItem(id, false);
    list_->setFocus();
    // The focus is set above; false would make DoModal end the editor before it shows.
    return true;
}

void CVarDataEditor::DoDataExchange(tn::ui::DataExchange& dx) {
    if (!valueMode_) return;
    tn::ui::DDX_CBIndex(dx, IDC_VARDATA_MODE, mode);
    // In table mode the value is written to its edit but not read back, so leftover text in the
    // disabled edit cannot stop OK.
    if (constantMode() || !dx.m_bSaveAndValidate) tn::ui::DDX_Text(dx, IDC_VARDATA_VALUE, constant);
}

void CVarDataEditor::EnableByMode() {
    // Fetches the newly chosen mode; DoDataExchange transfers it ahead of the value.
    UpdateData(true);
    const bool table = mode == 1;
    EnableDlgItem(IDC_VARDATA_VALUE, !table);
    for (int id : {IDC_VARDATA_LIST, IDC_VARDATA_ADD, IDC_VARDATA_DELETE, IDC_VARDATA_EDIT})
        EnableDlgItem(id, table && !readOnly);
}

// Keeps exactly one blank row, at the end. For the rows A, blank, B it deletes the middle one and
// appends a new one: A, B, blank.
void CVarDataEditor::TidyRows() {
    const int selected = list_->GetSelectedRow();
    // Runs from the bottom up so a deletion does not shift rows still to be visited. It starts at
    // the last but one, as a blank last row may stay.
    for (int row = list_->GetItemCount() - 2; row >= 0; --row)
        if (IsEmptyRow(*list_, row)) list_->DeleteItem(row);
    const int n = list_->GetItemCount();
    if (n == 0 || !IsEmptyRow(*list_, n - 1)) list_->InsertItem(n, QString());
    if (selected >= 0)
        list_->SetItemState(std::min(selected, list_->GetItemCount() - 1), tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
}

// Rebuilds points_ from the texts of the rows. A row without an X gives no point, which leaves out
// the trailing blank row; an X with an empty Y reads as Y = 0, since toFloat returns 0 for text it
// cannot parse.
void CVarDataEditor::ReadPoints() {
    points_.points.clear();
    for (int row = 0; row < list_->GetItemCount(); ++row) {
        const QString x = list_->GetItemText(row, 0);
        if (x.isEmpty()) continue;
        points_.points.push_back({x.toFloat(), list_->GetItemText(row, 1).toFloat()});
    }
    points_.count = int(points_.points.size());
    graph_->FitRanges();
    graph_->CalcTicks();
    graph_->update();
}

void CVarDataEditor::Highlight(int row) {
    graph_->selectedSeries = &points_;
    graph_->selectedIndex = row;
    // The trailing blank row has an index but no point: with two points, selecting row 2 shows no
    // mark.
    graph_->pointSelected = row >= 0 && row < points_.count ? 1 : 0;
    graph_->update();
}

// Each check returns with the dialog open, and the caller's vector is written only after all have
// passed, so a refused OK leaves it unchanged.
void CVarDataEditor::OnOK() {
    if (!UpdateData(true)) return;
    const int bits = Logic().checkRange();
    if (bits) {
        QString text = "Out of range.";
        // The bits can be combined, so one message may name several limits, each on its own line.
        if (bits & CVarDataDlg::X_BELOW) text += QString::asprintf("\n X below %g", double(xMin));
        if (bits & CVarDataDlg::Y_BELOW) text += QString::asprintf("\n Y below %g", double(yMin));
        if (bits & CVarDataDlg::X_ABOVE) text += QString::asprintf("\n X above %g", double(xMax));
        if (bits & CVarDataDlg::Y_ABOVE) text += QString::asprintf("\n Y above %g", double(yMax));
        tn::ui::AfxMessageBox(text, tn::ui::MB_OK);
        return;
    }
    // The trailing blank row does not count: with an X in rows 0 and 1 and row 2 blank, filled
    // ends at 2.
    int filled = 0; // rows up to and including the last one with an X
    for (int row = 0; row < list_->GetItemCount(); ++row)
        if (!list_->GetItemText(row, 0).isEmpty()) filled = row + 1;
    if (!constantMode() && filled < 2 && !fewPointsAllowed) {
        tn::ui::AfxMessageBox(IDS_MORE_POINTS, tn::ui::MB_OK);
        return;
    }
    // Null when the editor was made from a CProperty or setData got no target.
    if (target_) *target_ = curveSI();
    EndDialog(tn::ui::IDOK);
}
