/*
 * Edits the sensors of the active project and the values of one solute species. The rows of the
 * list dialog hold raw pointers to the project's sensors, so a change to the sensors is followed
 * by updateList, which rebuilds the rows and selects the current sensor again; the selection
 * handler then fills the read-only fields. Adding and editing both go through the properties
 * dialog, which checks the place before it writes to the sensor. Deleting first looks for a
 * channel that depends on the sensor. Hooks let the surrounding program follow changes and the
 * closing.
 */
#include "setup/dialogs/sensordlg.h"

#include "common/controls/ddxunits.h"
#include "common/controls/triple.h"
#include "common/units/unit.h"
#include "platform/ui/ddx.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/mdiframe.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/grid/meshdata.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"

#include <QScrollBar>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

const char* const kOutsideDomain = "The sensor can not be installed out of the domain.";  // 59609
const char* const kEmptySpace = "The sensor can not be installed at empty space.";        // 59602
// The placeholders have to match the arguments at the call, since asprintf takes them as plain
// variadic values: three doubles here, and one C string in the two deletion texts below.
const char* const kAlreadyInstalled = "A sensor is aleady install at (%f,%f,%f)";          // 59601
const char* const kDeleteControlled = "%s(CHANNEL)'s Media-Flow On/Off is Controlled By a Sensor\n"
                                      "Before Deleting a Sensor, Please Change Channel's Settings"; // 59574
const char* const kDeleteAllControlled = "%s(CHANNEL)'s Media-Flow On/Off is Controlled By a Sensor\n"
                                         "Before Deleting All Sensors, Please Change Channel's Settings"; // 59573
const char* const kDeleteAllQuestion = "Do you really want to delete all sensors?"; // 59572

const DlgItem kSensorNewItems[] = {
    {Ctl::Static, IDC_STATIC, "Name", 7, 9, 40, 8},
    {Ctl::Edit, CSensorNewDlg::IDC_NAME, "", 50, 7, 130, 13},
    {Ctl::Static, IDC_STATIC, "Position", 7, 27, 40, 8},
    {Ctl::Edit, CSensorNewDlg::IDC_POSITION, "", 50, 25, 112, 13},
    {Ctl::Static, IDC_STATIC, "mm", 165, 27, 15, 8},
    {Ctl::Static, IDC_STATIC, "Input the coordinate of the sensor.\nFor example: '1,2,3' or '-0.8,3.12,5.3'.",
     7, 44, 175, 18},
    {Ctl::Static, IDC_STATIC, "Range:", 7, 66, 30, 8},
    {Ctl::Static, CSensorNewDlg::IDC_RANGE_X, "", 40, 66, 140, 8},
    {Ctl::Static, CSensorNewDlg::IDC_RANGE_Y, "", 40, 76, 140, 8},
    {Ctl::Static, CSensorNewDlg::IDC_RANGE_Z, "", 40, 86, 140, 8},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 40, 102, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 100, 102, 50, 14},
};

const DlgItem kSensorItems[] = {
    {Ctl::Custom, CSensorDlg::IDC_LIST, "", 7, 7, 150, 120},
    {Ctl::Static, IDC_STATIC, "Name", 164, 9, 30, 8},
    {Ctl::Edit, CSensorDlg::IDC_NAME, "", 196, 7, 80, 13, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Parent", 164, 25, 30, 8},
    {Ctl::Edit, CSensorDlg::IDC_PARENT, "", 196, 23, 80, 13, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "x =", 164, 43, 20, 8},
    {Ctl::Edit, CSensorDlg::IDC_X, "", 196, 41, 62, 13, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "mm", 261, 43, 15, 8},
    {Ctl::Static, IDC_STATIC, "y =", 164, 59, 20, 8},
    {Ctl::Edit, CSensorDlg::IDC_Y, "", 196, 57, 62, 13, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "mm", 261, 59, 15, 8},
    {Ctl::Static, IDC_STATIC, "z =", 164, 75, 20, 8},
    {Ctl::Edit, CSensorDlg::IDC_Z, "", 196, 73, 62, 13, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "mm", 261, 75, 15, 8},
    {Ctl::Button, CSensorDlg::IDC_ADD, "&Add", 7, 133, 50, 14},
    {Ctl::Button, CSensorDlg::IDC_PROPERTIES, "&Properties", 61, 133, 50, 14},
    {Ctl::Button, CSensorDlg::IDC_DELETE, "&Delete", 115, 133, 50, 14},
    {Ctl::Button, CSensorDlg::IDC_DELETE_ALL, "Delete &All", 169, 133, 50, 14},
    {Ctl::DefButton, tn::ui::IDOK, "&Close", 226, 133, 50, 14},
};

const DlgItem kSpeciesItems[] = {
    {Ctl::Static, IDC_STATIC, "Species", 7, 9, 110, 8},
    {Ctl::Edit, CSpeciesDlg::IDC_NAME, "", 120, 7, 80, 13},
    {Ctl::Static, IDC_STATIC, "Initial Concentration (Co) :", 7, 27, 110, 8},
    {Ctl::Edit, CSpeciesDlg::IDC_CONCENTRATION, "", 120, 25, 80, 13},
    {Ctl::Static, IDC_STATIC, "Partition Coefficient (k) :", 7, 45, 110, 8},
    {Ctl::Edit, CSpeciesDlg::IDC_PARTITION, "", 120, 43, 80, 13},
    {Ctl::Static, IDC_STATIC, "Diffusivity in Liquid (Dl) :", 7, 63, 110, 8},
    {Ctl::Edit, CSpeciesDlg::IDC_DIFF_LIQUID, "", 120, 61, 80, 13},
    {Ctl::Static, CSpeciesDlg::IDC_LIQUID_UNIT, "", 204, 63, 40, 8},
    {Ctl::Static, IDC_STATIC, "Diffusivity in Solid (Ds) :", 7, 81, 110, 8},
    {Ctl::Edit, CSpeciesDlg::IDC_DIFF_SOLID, "", 120, 79, 80, 13},
    {Ctl::Static, CSpeciesDlg::IDC_SOLID_UNIT, "", 204, 81, 40, 8},
    {Ctl::Static, IDC_STATIC, "Solutal Expansion Coeff. :", 7, 99, 110, 8},
    {Ctl::Edit, CSpeciesDlg::IDC_EXPANSION, "", 120, 97, 80, 13},
    {Ctl::Static, IDC_STATIC, "/wt%", 204, 99, 40, 8},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 70, 118, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 126, 118, 50, 14},
};

// Borrowed pointer: the list belongs to the active project's prep data. It is null without a
// project, prep data or list, and callers test for that before they use it.
CSensorList* ActiveSensors() {
    CTQGeomDoc* doc = ActiveProject();
    return doc && doc->model.prepData ? doc->model.prepData->sensorList.get() : nullptr;
}

bool HasMesh() {
    CTQGeomDoc* doc = ActiveProject();
    return doc && doc->mesh() != nullptr;
}

void SetModified() {
    if (ActiveProject()) MarkActiveDocumentModified();
}

void SensorsChanged() {
    // An unset hook is skipped, since calling an empty std::function throws.
    if (SensorDialogs().sensorsChanged) SensorDialogs().sensorsChanged();
    RedrawActiveViews();
}

void Warn(const QString& text) {
    tn::ui::AfxMessageBox(text, tn::ui::MB_OK | tn::ui::MB_ICONEXCLAMATION);
}

// The name of a channel entity whose medium a sensor switches (`sensor` null: any sensor).
const CPrepEntity* ControllingChannel(const CSensor* sensor) {
    CTQGeomDoc* doc = ActiveProject();
    if (!doc || !doc->model.prepData || !doc->model.prepData->simEntityPool) return nullptr;
    // Compares the sensor by ID, not by address, and counts only channels with controlType 1. The
    // first match is returned, so a message names one channel even when several depend on the
    // sensor.
    for (const auto& e : doc->model.prepData->simEntityPool->entities)
        if (e->channel && e->channel->controlType == 1 && (!sensor || e->channel->refSensorId == sensor->ID))
            return e.get();
    return nullptr;
}

int RunProperties(CSensorNewDlg& dlg) {
    return SensorDialogs().runProperties ? SensorDialogs().runProperties(dlg) : dlg.DoModal();
}

} // namespace

// The dialog writes to the sensor in its own OK handler, so with the default modal run the changes
// are already in place on true, and the sensor is as it was on false.
bool EditSensorProperties(CSensor& sensor, const QString& title, QWidget* parent) {
    CSensorNewDlg dlg(&sensor, title, parent);
    return RunProperties(dlg) == tn::ui::IDOK;
}

SensorDialogHooks& SensorDialogs() {
    static SensorDialogHooks hooks;
    return hooks;
}

// ---- sensor properties ---------------------------------------------------------------------------

CSensorNewDlg::CSensorNewDlg(CSensor* s, const QString& title, QWidget* parent)
    : tn::ui::Dialog(title, 187, 123, kSensorNewItems, parent), sensor(s) {
    setFont(QFont("Tahoma", 9));
}

bool CSensorNewDlg::OnInitDialog() {
    // With a null sensor the fields keep their defaults, and OnOK then returns without closing.
    if (sensor) {
        sensorName = sensor->name;
        sensorPosition[0] = sensor->position.x;
        sensorPosition[1] = sensor->position.y;
        sensorPosition[2] = sensor->position.z;
    }
    // Without mesh data the bounds stay at 0, and each label shows a range of 0 ~ 0.
    if (CTQGeomDoc* doc = ActiveProject(); doc && doc->model.meshData) {
        const CMeshData& md = *doc->model.meshData;
        const float mn[3] = {md.domainMin.x, md.domainMin.y, md.domainMin.z};
        const float mx[3] = {md.domainMax.x, md.domainMax.y, md.domainMax.z};
        for (int a = 0; a < 3; ++a)
            domainMin[a] = mn[a], domainMax[a] = mx[a];
    }
    tn::ui::Dialog::OnInitDialog();
    setWindowTitle("Sensor Properties"); // 59780
    const char* const axes[3] = {"x= %g ~ %g mm", "y= %g ~ %g mm", "z= %g ~ %g mm"};
    // Relies on the three range ids being consecutive: a = 2 gives 1814, the z label.
    for (int a = 0; a < 3; ++a)
        SetDlgItemText(IDC_RANGE_X + a, QString::asprintf(axes[a], double(domainMin[a]), double(domainMax[a])));
    return true;
}

void CSensorNewDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Text(dx, IDC_NAME, sensorName);
    DDX_FloatTriple(dx, IDC_POSITION, sensorPosition);
}

// Nothing is written to the sensor until its place is accepted, so a refused OK leaves it
// untouched and the dialog open for another try.
void CSensorNewDlg::OnOK() {
    if (!UpdateData(true) || !sensor) return;
    CSensorList* sensors = ActiveSensors();
    if (!sensors) return;
    const Float3 point(sensorPosition[0], sensorPosition[1], sensorPosition[2]);
    int32_t i = -1, j = -1, k = -1;
    auto [code, found] = sensors->addSensorAtPoint(point, i, j, k, true);
    // The list compares positions; a cell holds one sensor, so another one in it refuses too.
    if (code == kSensorPlaced)
        for (const auto& s : sensors->sensors())
            if (s.get() != sensor && s->cell[0] == i && s->cell[1] == j && s->cell[2] == k) {
                // Turned into the same overlap result, so one branch below serves both cases. The
                // edited sensor is skipped in the search, which lets it move within its own cell;
                // one that is being added is not in the list yet, so any sensor in the cell
                // refuses it.
                code = kSensorOverlap;
                found = s.get();
                break;
            }
    switch (code) {
    case kSensorPlaced:
        sensor->name = sensorName;
        sensor->position = point;
        // The cell is stored along with the position because the search above compares cells, and
        // the next sensor placed is tested against this one.
        sensor->cell[0] = i, sensor->cell[1] = j, sensor->cell[2] = k;
        sensors->assignParent(*sensor);
        break;
    case kSensorOverlap:
        // Finding the sensor itself means its position has not changed, so the new name is all
        // there is to store.
        if (found == sensor) {
            sensor->name = sensorName;
            break;
        }
        Warn(QString::asprintf(kAlreadyInstalled, double(found->position.x), double(found->position.y),
                               double(found->position.z)));
        return;
    case kSensorEmptyCell:
        Warn(kEmptySpace);
        return;
    default: // outside the domain, or no mesh to place it in
        Warn(kOutsideDomain);
        return;
    }
    SetModified();
    EndDialog(tn::ui::IDOK);
}

// ---- the sensor list -----------------------------------------------------------------------------

CSensorDlg::CSensorDlg()
    : CModelessDialog(kDialogId, tn::ui::ModelessKind::Exclusive, "Sensor", 283, 154, kSensorItems,
                      SetupMode::UntilAfterDestroy) {
    setFont(QFont("Tahoma", 9));
    auto* l = new tn::ui::ListCtrl();
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    UseControl(IDC_LIST, l);
    On(tn::ui::Notify::Clicked, IDC_ADD, [this] { onAdd(); });
    On(tn::ui::Notify::Clicked, IDC_PROPERTIES, [this] { onProperties(); });
    On(tn::ui::Notify::Clicked, IDC_DELETE, [this] { onDelete(); });
    On(tn::ui::Notify::Clicked, IDC_DELETE_ALL, [this] { onDeleteAll(); });
}

tn::ui::ListCtrl* CSensorDlg::list() {
    return GetDlgItemAs<tn::ui::ListCtrl>(IDC_LIST);
}

bool CSensorDlg::OnInitDialog() {
    CModelessDialog::OnInitDialog();
    tn::ui::ListCtrl* l = list();
    l->InsertColumn(0, "No", 30);
    l->InsertColumn(1, "Sensor", 85);
    l->InsertColumn(2, "State", 90);
    connect(l, &QTreeWidget::itemSelectionChanged, this, [this] { onSelectionChanged(); });
    connect(l, &QTreeWidget::itemDoubleClicked, this, [this] { onProperties(); });
    return true;
}

void CSensorDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Text(dx, IDC_NAME, name);
    tn::ui::DDX_Text(dx, IDC_PARENT, parentName);
    tn::ui::DDX_Text(dx, IDC_X, x);
    tn::ui::DDX_Text(dx, IDC_Y, y);
    tn::ui::DDX_Text(dx, IDC_Z, z);
}

QString CSensorDlg::newSensorName() const {
    // list() is not const, hence the cast. Three rows give Sensor_4, an empty list Sensor_1.
    const int count = const_cast<CSensorDlg*>(this)->list()->GetItemCount();
    return QString::asprintf("Sensor_%d", count < 0 ? 1 : count + 1);
}

// Rebuilds the rows from the project's sensors and puts the selection and scroll position back. It
// has to run after a sensor is removed, because the old rows still carry its address as item data.
void CSensorDlg::updateList() {
    tn::ui::ListCtrl* l = list();
    const int top = l->verticalScrollBar()->value();
    // Clearing and refilling can emit selection changes; the flag makes onSelectionChanged ignore
    // them while the rows are incomplete.
    busy_ = true;
    l->DeleteAllItems();
    currentRow = -1;
    CSensorList* sensors = ActiveSensors();
    int row = 0;
    if (sensors)
        for (const auto& s : sensors->sensors()) {
            l->InsertItem(row, QString::asprintf("%d", row + 1));
            l->SetItemText(row, 1, QString::fromStdString(s->name));
            l->SetItemText(row, 2, QString::fromStdString(s->parentText));
            l->SetItemData(row, reinterpret_cast<intptr_t>(s.get()));
            if (s->current) currentRow = row;
            ++row;
        }
    // No sensor is flagged, for example after the current one was deleted, so the first takes
    // over. With A and B left, A becomes current and row 0 is selected.
    if (currentRow < 0 && row > 0) {
        for (const auto& s : sensors->sensors())
            s->current = 0;
        sensors->sensors().front()->current = 1;
        currentRow = 0;
    }
    // Released before the selection below, because that selection has to reach onSelectionChanged,
    // which copies the sensor into the fields.
    busy_ = false;
    if (currentRow >= 0) {
        l->SetItemState(currentRow, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED,
                        tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
    } else {
        // With no row there is nothing to select, so the handler does not fill the fields and they
        // must be emptied here.
        name.clear(), parentName.clear();
        x = y = z = 0;
        UpdateData(false);
    }
    // Restored after the selection, since selecting a row can scroll the list.
    l->verticalScrollBar()->setValue(top);
    if (SensorDialogs().sensorsChanged) SensorDialogs().sensorsChanged();
}

void CSensorDlg::onSelectionChanged() {
    if (busy_) return;
    tn::ui::ListCtrl* l = list();
    int row = -1;
    // The tree's current item counts if it is selected, so a multiple selection still yields one
    // row for the fields; otherwise GetSelectedRow decides.
    if (QTreeWidgetItem* item = l->currentItem(); item && item->isSelected()) row = l->indexOfTopLevelItem(item);
    if (row < 0) row = l->GetSelectedRow();
    // An emptied selection keeps the previous current row and sensor.
    if (row < 0) return;
    currentRow = row;
    auto* current = reinterpret_cast<CSensor*>(l->GetItemData(row));
    // Sets the flag on one row and clears it on the rest, which keeps a single sensor current.
    for (int r = 0; r < l->GetItemCount(); ++r)
        reinterpret_cast<CSensor*>(l->GetItemData(r))->current = r == currentRow ? 1 : 0;
    name = current->name;
    parentName = current->parentText;
    x = current->position.x, y = current->position.y, z = current->position.z;
    RedrawActiveViews();
    UpdateData(false);
}

void CSensorDlg::onAdd() {
    CSensorList* sensors = ActiveSensors();
    if (!sensors || !HasMesh()) return;
    // Owned here until the dialog returns OK; a cancel destroys it, and the project's list has not
    // changed.
    auto sensor = std::make_unique<CSensor>();
    sensor->name = newSensorName().toStdString();
    CSensorNewDlg dlg(sensor.get(), "Add New Sensor", this);
    if (RunProperties(dlg) != tn::ui::IDOK) return;
    // Copied before the move below, which leaves the pointer null.
    name = sensor->name;
    x = sensor->position.x, y = sensor->position.y, z = sensor->position.z;
    sensors->addSensor(std::move(sensor), false);
    updateList();
    SensorsChanged();
    SetModified();
    RedrawActiveViews();
}

void CSensorDlg::onProperties() {
    // currentRow is -1 for an empty list, which has no item data to read.
    if (currentRow < 0 || !HasMesh()) return;
    auto* sensor = reinterpret_cast<CSensor*>(list()->GetItemData(currentRow));
    if (!sensor) return;
    CSensorNewDlg dlg(sensor, QString::fromStdString(sensor->name) + " Properties", this);
    if (RunProperties(dlg) != tn::ui::IDOK) return;
    updateList();
    SensorsChanged();
    SetModified();
    RedrawActiveViews();
}

// Shared end of both deletions. The rows are rebuilt even when nothing was removed, but the
// document is marked modified only when something was.
void CSensorDlg::afterChange(bool deleted) {
    currentRow = -1;
    updateList();
    SensorsChanged();
    if (deleted) SetModified();
}

void CSensorDlg::onDelete() {
    CSensorList* sensors = ActiveSensors();
    if (!sensors) return;
    tn::ui::ListCtrl* l = list();
    // Collected before the first removal, so that the loop below does not read rows whose sensors
    // are already gone.
    std::vector<CSensor*> selected;
    for (int r = 0; r < l->GetItemCount(); ++r)
        if (l->GetItemState(r, tn::ui::LVIS_SELECTED)) selected.push_back(reinterpret_cast<CSensor*>(l->GetItemData(r)));
    bool deleted = false;
    for (CSensor* s : selected) {
        // Checked one at a time in row order. With rows A, B and C selected and B in use, A is
        // removed, B is refused and C is not reached.
        if (const CPrepEntity* channel = ControllingChannel(s)) {
            // Those removed before it stay removed: the list must not keep their rows.
            afterChange(deleted);
            Warn(QString::asprintf(kDeleteControlled, channel->name.c_str()));
            return;
        }
        sensors->removeSensor(s);
        deleted = true;
    }
    afterChange(deleted);
}

void CSensorDlg::onDeleteAll() {
    CSensorList* sensors = ActiveSensors();
    if (!sensors) return;
    if (tn::ui::AfxMessageBox(kDeleteAllQuestion, tn::ui::MB_YESNO | tn::ui::MB_ICONQUESTION) != tn::ui::IDYES) return;
    // Null asks for any controlled channel, whichever sensor it refers to. One is enough to refuse
    // the whole deletion, so this is all or nothing, unlike onDelete.
    if (const CPrepEntity* channel = ControllingChannel(nullptr)) {
        Warn(QString::asprintf(kDeleteAllControlled, channel->name.c_str()));
        return;
    }
    // Read before clear(), after which the list would look empty in either case.
    const bool deleted = !sensors->sensors().empty();
    sensors->clear();
    afterChange(deleted);
}

void CSensorDlg::onBeforeDestroy() {
    if (SensorDialogs().closed) SensorDialogs().closed();
}

CSensorDlg* OpenSensorDialog(tn::ui::IModelessDialog** slot) {
    if (!ActiveProject()) return nullptr;
    if (!*slot) {
        auto* dlg = new CSensorDlg;
        *slot = dlg;
        dlg->setOwnerSlot(slot);
    }
    (*slot)->Show();
    // The slot has the general dialog type; if it holds another kind, the result is null and no
    // list is filled. A sensor dialog that was already open is refilled too, so it shows sensors
    // changed in the meantime.
    auto* dlg = dynamic_cast<CSensorDlg*>(*slot);
    if (dlg) dlg->updateList();
    return dlg;
}

// ---- species -------------------------------------------------------------------------------------

CSpeciesDlg::CSpeciesDlg(QWidget* parent) : tn::ui::Dialog("Set Species", 250, 139, kSpeciesItems, parent) {
    setFont(QFont("Tahoma", 9));
}

bool CSpeciesDlg::OnInitDialog() {
    setWindowTitle(captionText);
    // Quantity 20 must be the same one that DoDataExchange passes for the two diffusivities, or
    // label and number would disagree.
    const QString unit = QString::fromStdString(DisplayUnit().getUnitLabel(20));
    tn::ui::Dialog::OnInitDialog();
    SetDlgItemText(IDC_LIQUID_UNIT, unit);
    SetDlgItemText(IDC_SOLID_UNIT, unit);
    return true;
}

void CSpeciesDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Text(dx, IDC_NAME, speciesName);
    tn::ui::DDX_Text(dx, IDC_CONCENTRATION, initialConcentration);
    DDX_UnitFloat(dx, IDC_DIFF_LIQUID, liquidDiffusivity, 20);
    DDX_UnitFloat(dx, IDC_DIFF_SOLID, solidDiffusivity, 20);
    tn::ui::DDX_Text(dx, IDC_PARTITION, partitionCoefficient);
    tn::ui::DDX_Text(dx, IDC_EXPANSION, solutalExpansion);
}

void CSpeciesDlg::OnOK() {
    if (!UpdateData(true)) return;
    const char* failure = nullptr;
    // The chain stops at the first failure, so one message appears per OK. Zero is refused along
    // with negative values: a concentration of 0 fails, 0.01 passes. The expansion coefficient has
    // no test and may be zero or negative.
    if (speciesName.isEmpty())
        failure = "Please input Species' Name."; // 59581
    else if (initialConcentration <= 0)
        failure = "Initial Concentration(Co) must be greater than zero."; // 59582
    else if (partitionCoefficient <= 0)
        failure = "Partition Coeffient(k) must be greater than zero."; // 59583
    else if (solidDiffusivity <= 0)
        failure = "Diffusivity in Solid(Ds) must be greater than zero."; // 59584
    else if (liquidDiffusivity <= 0)
        failure = "Diffusivity in Liquid(Dl) must be greater than zero."; // 59585
    if (failure) {
        Warn(failure);
        return;
    }
    SetModified();
    EndDialog(tn::ui::IDOK);
}

} // namespace tn::setup
