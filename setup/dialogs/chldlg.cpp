/*
 * Lets the user set up the flow conditions, medium and model of the set-up's channels, and stores
 * them in the active prep data. CChlDlg lists the channel entities and opens child dialogs through
 * RunChild: properties, time switches, sensor switch, medium, clone and import. The property and
 * medium editors work on copies or on dialog members and hand the values over on OK, while the
 * time switch list changes the channel's controller as it goes. Lists keep a vector of raw
 * pointers parallel to their rows, so a change to the underlying data has to be followed by a
 * refill. Check marks in the main list live in the widget until writeChecks copies them to the
 * channels.
 */
#include "setup/dialogs/chldlg.h"

#include "common/controls/ddxunits.h"
#include "common/controls/menubutton.h"
#include "common/io/xmlelem.h"
#include "common/units/unit.h"
#include "platform/base/numfmt.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/ddx.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/mdiframe.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/chlimportdlg.h"
#include "setup/dialogs/setdomaindlg.h"
#include "setup/dialogs/vardatadlg.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/channels/channel.h"
#include "setup/model/channels/chlexport.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"
#include "setup/process/cyclic.h"

#include <QComboBox>
#include <QTabBar>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

// Refusals shown by the OnOK handlers below. Each handler returns right after the message box
// without calling EndOK, so the dialog stays open with the user's input.
const char* const kChlAreaPositive = "Average cross-sectional area must be greater than zero.";
const char* const kChlNeedSensorSwitch = "Please input Sensor-Control Condition(s).";
const char* const kChlNeedTimeSwitch = "Please input Time-Control Condition(s).";
const char* const kChlOffAfterOn = "Flow-Off Time must be greater than Flow-On Time.";
const char* const kChlFluxPositive = "Media Volume Flux must be greater than zero.";
const char* const kChlTemperatureDifference = "There must be temperature difference between In/Outlet.";
const char* const kChlSelectSensor = "Please select a reference sensor.";
const char* const kChlWorkingPositive = "Working Temperature must be greater than zero.";

// Prints both times with %g in the order they are stored, so a switch from 0 to 12.5 reads "0 ~
// 12.5".
QString ChlOverlapMessage(float on, float off) {
    return QString::fromStdString(
        tn::FormatC("Flow-On/Off Time is overlapped with range %g ~ %g", double(on), double(off)));
}

// One shared set of hooks, built on first use. The reference is mutable: a runChild put in here
// takes over the running of child dialogs from RunChild.
ChannelDialogHooks& ChannelDialogs() {
    static ChannelDialogHooks hooks;
    return hooks;
}

namespace {

constexpr int kQtyTemperature = 25;
// Command ids that kModelMenu offers and onModelCommand turns into the channel model number. The
// two places must agree.
constexpr int kMenuHtcModel = 33053;
constexpr int kMenuFluxModel = 33052;

// Child dialogs have to be started through here rather than with DoModal, or the runChild hook
// would not see them. The hook's return value is treated just like DoModal's, so IDOK means the
// values are taken.
int RunChild(tn::ui::Dialog& dlg) {
    return ChannelDialogs().runChild ? ChannelDialogs().runChild(dlg) : dlg.DoModal();
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

QString EntityCaption(const CPrepEntity& e) {
    return Q(tn::FormatC("%s's Properties", e.name.c_str()));
}

// A temperature shown in the list: Fahrenheit in English units; unset values as they are.
QString ListTemperature(float t) {
    // 100 becomes 212 in English units. Values from 1e10 upwards mark an unset temperature and
    // skip the conversion, which would otherwise alter the marker.
    if (DisplayUnit().getUnitSystem() == CUnit::SYSTEM_ENGLISH && t < 1e10f) t = t * 1.8f + 32.0f;
    return FormatG(t);
}

// A temperature difference: scaled only, never offset.
void DDX_TemperatureDifference(tn::ui::DataExchange& dx, int id, float& value) {
    // A difference of 10 is shown as 18 in English units, and 27 typed over it is stored as 15.
    // With the offset of 32 added, the same 10 would read 50, which is right for a temperature but
    // not for a range.
    const float f = DisplayUnit().getUnitSystem() == CUnit::SYSTEM_ENGLISH && value < 1e10f ? 1.8f : 1.0f;
    float shown = value * f;
    const float before = shown;
    tn::ui::DDX_Text(dx, id, shown);
    // The value is written back only when the exchanged number differs from the one put in, so a
    // plain OK does not push the stored value through a multiplication and division that could
    // change its last digits.
    if (dx.m_bSaveAndValidate && shown != before) value = shown < 1e10f ? shown / f : shown;
}

CPrepData* Prep() {
    return GetActivePrepData();
}

// Sets the flag on the model entity with this stamp, and does nothing without a document, a pool
// or a match. It does not repaint, so callers set all their flags first and then call RedrawViews
// once.
void MarkEntityHighlight(int32_t stamp, int on) {
    CTQGeomDoc* doc = GetActiveModelDoc();
    if (!doc || !doc->model.entityPool) return;
    if (CEntity* e = doc->model.entityPool->findByStamp(stamp)) e->highlighted = on;
}

void RedrawViews() {
    RedrawActiveViews();
}

// clang-format off
const DlgItem kMediaItems[] = {
    {Ctl::Static, IDC_STATIC, "Type", 7, 9, 60, 9},
    {Ctl::DropList, CChlMediaDlg::IDC_TYPE, "", 92, 7, 100, 90},
    {Ctl::Static, IDC_STATIC, "Density(rho) :", 7, 27, 84, 9},
    {Ctl::Edit, CChlMediaDlg::IDC_DENSITY, "", 92, 25, 60, 13, tn::ui::DS_READONLY},
    {Ctl::Button, CChlMediaDlg::IDC_DENSITY_EDIT, "...", 154, 25, 14, 13},
    {Ctl::Static, CChlMediaDlg::IDC_DENSITY_UNIT, "", 170, 27, 50, 9},
    {Ctl::Static, IDC_STATIC, "Specific Heat (Cp) :", 7, 43, 84, 9},
    {Ctl::Edit, CChlMediaDlg::IDC_SPECIFIC_HEAT, "", 92, 41, 60, 13, tn::ui::DS_READONLY},
    {Ctl::Button, CChlMediaDlg::IDC_SPECIFIC_HEAT_EDIT, "...", 154, 41, 14, 13},
    {Ctl::Static, CChlMediaDlg::IDC_SPECIFIC_HEAT_UNIT, "", 170, 43, 50, 9},
    {Ctl::Static, IDC_STATIC, "Conductivity (k) :", 7, 59, 84, 9},
    {Ctl::Edit, CChlMediaDlg::IDC_CONDUCTIVITY, "", 92, 57, 60, 13, tn::ui::DS_READONLY},
    {Ctl::Button, CChlMediaDlg::IDC_CONDUCTIVITY_EDIT, "...", 154, 57, 14, 13},
    {Ctl::Static, CChlMediaDlg::IDC_CONDUCTIVITY_UNIT, "", 170, 59, 50, 9},
    {Ctl::Static, IDC_STATIC, "Dynamic Viscosity :", 7, 75, 84, 9},
    {Ctl::Edit, CChlMediaDlg::IDC_VISCOSITY, "", 92, 73, 60, 13, tn::ui::DS_READONLY},
    {Ctl::Button, CChlMediaDlg::IDC_VISCOSITY_EDIT, "...", 154, 73, 14, 13},
    {Ctl::Static, CChlMediaDlg::IDC_VISCOSITY_UNIT, "", 170, 75, 50, 9},
    {Ctl::Static, CChlMediaDlg::IDC_DIR_LABEL, "Channel Direction :", 7, 27, 84, 9},
    {Ctl::Edit, CChlMediaDlg::IDC_DIR_X, "", 92, 25, 30, 13},
    {Ctl::Edit, CChlMediaDlg::IDC_DIR_Y, "", 124, 25, 30, 13},
    {Ctl::Edit, CChlMediaDlg::IDC_DIR_Z, "", 156, 25, 30, 13},
    {Ctl::Static, CChlMediaDlg::IDC_HTC_LABEL, "HTC :", 7, 27, 84, 9},
    {Ctl::Edit, CChlMediaDlg::IDC_HTC, "", 92, 25, 60, 13},
    {Ctl::Static, CChlMediaDlg::IDC_HTC_UNIT, "", 156, 27, 60, 9},
    {Ctl::Button, CChlMediaDlg::IDC_SETTINGS, "Settings...", 7, 94, 50, 14, tn::ui::DS_DISABLED},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 116, 94, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 170, 94, 50, 14},
};
// The "C" texts of the units are placeholders that OnInitDialog replaces with the label of the
// current unit system.
const DlgItem kTimePropItems[] = {
    {Ctl::Static, IDC_STATIC, "Flow-On Time", 7, 9, 80, 9},
    {Ctl::Edit, CChlTimePropertyDlg::IDC_ON, "", 92, 7, 60, 13},
    {Ctl::Static, IDC_STATIC, "sec.", 156, 9, 40, 9},
    {Ctl::Static, IDC_STATIC, "Flow-Off Time", 7, 25, 80, 9},
    {Ctl::Edit, CChlTimePropertyDlg::IDC_OFF, "", 92, 23, 60, 13},
    {Ctl::Static, IDC_STATIC, "sec.", 156, 25, 40, 9},
    {Ctl::Static, IDC_STATIC, "Volume Flux", 7, 41, 80, 9},
    {Ctl::Edit, CChlTimePropertyDlg::IDC_FLUX, "", 92, 39, 60, 13},
    {Ctl::Static, CChlTimePropertyDlg::IDC_FLUX_UNIT, "L/min", 156, 41, 40, 9},
    {Ctl::Static, IDC_STATIC, "Inlet Temperature", 7, 57, 80, 9},
    {Ctl::Edit, CChlTimePropertyDlg::IDC_INLET, "", 92, 55, 60, 13},
    {Ctl::Static, CChlTimePropertyDlg::IDC_INLET_UNIT, "C", 156, 57, 40, 9},
    {Ctl::Static, IDC_STATIC, "Outlet Temperature", 7, 73, 80, 9},
    {Ctl::Edit, CChlTimePropertyDlg::IDC_OUTLET, "", 92, 71, 60, 13},
    {Ctl::Static, CChlTimePropertyDlg::IDC_OUTLET_UNIT, "C", 156, 73, 40, 9},
    {Ctl::Static, CChlTimePropertyDlg::IDC_MEDIUM, "", 7, 91, 140, 9},
    {Ctl::Button, CChlTimePropertyDlg::IDC_SETTINGS, "Settings...", 150, 88, 50, 14},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 96, 110, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 150, 110, 50, 14},
};
// The single closing button carries IDOK and there is no Cancel button, because additions,
// deletions and edits have already reached the controller by then.
const DlgItem kTimeItems[] = {
    {Ctl::Custom, CChlTimeDlg::IDC_LIST, "", 7, 7, 300, 110},
    {Ctl::Button, CChlTimeDlg::IDC_ADD, "&Add", 7, 122, 50, 14},
    {Ctl::Button, CChlTimeDlg::IDC_DELETE, "&Delete", 61, 122, 50, 14},
    {Ctl::Button, CChlTimeDlg::IDC_PROPERTIES, "&Properties", 115, 122, 50, 14},
    {Ctl::DefButton, tn::ui::IDOK, "&Close", 257, 122, 50, 14},
};
const DlgItem kSensorItems[] = {
    {Ctl::DropList, CChlSensorDlg::IDC_SENSOR, "", 7, 7, 140, 80},
    {Ctl::Static, IDC_STATIC, "Working Temperature", 7, 27, 84, 9},
    {Ctl::Edit, CChlSensorDlg::IDC_WORKING, "", 94, 25, 60, 13},
    {Ctl::Static, CChlSensorDlg::IDC_WORKING_UNIT, "C", 158, 27, 40, 9},
    {Ctl::Static, IDC_STATIC, "Working Range", 7, 43, 84, 9},
    {Ctl::Edit, CChlSensorDlg::IDC_RANGE, "", 94, 41, 60, 13},
    {Ctl::Static, CChlSensorDlg::IDC_RANGE_UNIT, "C", 158, 43, 40, 9},
    {Ctl::Static, IDC_STATIC, "Volume Flux", 7, 59, 84, 9},
    {Ctl::Edit, CChlSensorDlg::IDC_FLUX, "", 94, 57, 60, 13},
    {Ctl::Static, CChlSensorDlg::IDC_FLUX_UNIT, "L/min", 158, 59, 40, 9},
    {Ctl::Static, IDC_STATIC, "Inlet Temperature", 7, 75, 84, 9},
    {Ctl::Edit, CChlSensorDlg::IDC_INLET, "", 94, 73, 60, 13},
    {Ctl::Static, CChlSensorDlg::IDC_INLET_UNIT, "C", 158, 75, 40, 9},
    {Ctl::Static, IDC_STATIC, "Outlet Temperature", 7, 91, 84, 9},
    {Ctl::Edit, CChlSensorDlg::IDC_OUTLET, "", 94, 89, 60, 13},
    {Ctl::Static, CChlSensorDlg::IDC_OUTLET_UNIT, "C", 158, 91, 40, 9},
    {Ctl::Static, CChlSensorDlg::IDC_MEDIUM, "", 7, 109, 140, 9},
    {Ctl::Button, CChlSensorDlg::IDC_SETTINGS, "Settings...", 150, 106, 50, 14},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 96, 128, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 150, 128, 50, 14},
};
// "By Time" must stay ahead of "By Sensor Temperature" and start the group: DDX_Radio stores the
// position in the group, and OnOK reads 0 as time control and 1 as sensor control.
const DlgItem kPropItems[] = {
    {Ctl::Static, IDC_STATIC, "Average Cross-Sectional Area", 7, 9, 110, 9},
    {Ctl::Edit, CChlPropertyDlg::IDC_AREA, "", 120, 7, 60, 13},
    {Ctl::Static, CChlPropertyDlg::IDC_AREA_UNIT, "mm^2", 184, 9, 30, 9},
    {Ctl::Radio, CChlPropertyDlg::IDC_BY_TIME, "By Time", 7, 28, 100, 10, tn::ui::DS_GROUP},
    {Ctl::Radio, CChlPropertyDlg::IDC_BY_SENSOR, "By Sensor Temperature", 7, 44, 100, 10},
    {Ctl::Button, CChlPropertyDlg::IDC_TIME_SET, "&Time/Flux setting...", 120, 26, 90, 14},
    {Ctl::Button, CChlPropertyDlg::IDC_SENSOR_SET, "&Sensor/Flux setting...", 120, 42, 90, 14},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 106, 64, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 160, 64, 50, 14},
};
const DlgItem kCloneItems[] = {
    {Ctl::Static, IDC_STATIC, "Selected Channel(s) settings will be copied from ", 7, 7, 170, 9},
    {Ctl::Static, CChlCloneDlg::IDC_SOURCE, "", 7, 18, 170, 9},
    {Ctl::Custom, CChlCloneDlg::IDC_LIST, "", 7, 30, 170, 90},
    {Ctl::Check, CChlCloneDlg::IDC_ALL, "Select &All", 7, 124, 80, 10},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 73, 138, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 127, 138, 50, 14},
};
// The Custom entries only reserve a place and an id. The CChlDlg constructor supplies the tab bar,
// list and menu button for them with UseControl.
const DlgItem kChlItems[] = {
    {Ctl::Custom, CChlDlg::IDC_TAB, "", 7, 7, 200, 14},
    {Ctl::Custom, CChlDlg::IDC_LIST, "", 7, 21, 200, 120},
    {Ctl::Button, CChlDlg::IDC_PROPERTIES, "&Properties", 213, 21, 60, 14},
    {Ctl::Custom, CChlDlg::IDC_MODEL, "", 213, 39, 60, 14},
    {Ctl::Button, CChlDlg::IDC_SETTINGS, "&Settings", 213, 57, 60, 14},
    {Ctl::Button, CChlDlg::IDC_CLONE, "&Clone", 213, 75, 60, 14},
    {Ctl::Button, CChlDlg::IDC_IMPORT, "Import...", 213, 99, 60, 14},
    {Ctl::Button, CChlDlg::IDC_EXPORT, "Export...", 213, 117, 60, 14},
    {Ctl::Check, CChlDlg::IDC_CLONE_CYCLES, "Clone CHANNEL conditions for the cyclic casting", 7, 146, 200, 10},
    {Ctl::Static, CChlDlg::IDC_SEPARATOR, "", 7, 159, 266, 1},
    {Ctl::DefButton, tn::ui::IDOK, "&Close", 223, 164, 50, 14},
};
// The first entry is a heading without a command id; the two below it send the ids that
// onModelCommand handles.
const tn::ui::MenuEntry kModelMenu[] = {
    {0, 0, "Channel Model"},
    {1, kMenuHtcModel, "Constant &HTC Model"},
    {1, kMenuFluxModel, "Constant &Flux Model"},
};
// clang-format on

tn::ui::ListCtrl* MakeList() {
    // Sorting must stay off and the selection single: the dialogs use the selected row number
    // directly as an index into their rows_ vector, and a sorted view would pair a row with the
    // wrong entity or switch.
    auto* list = new tn::ui::ListCtrl;
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSortingEnabled(false);
    return list;
}

// Setting a check state is also what gives the row its check box, so rows need this call even when
// they start unchecked. It makes the tree widget emit itemChanged, which CChlDlg holds off with
// filling_ during a fill.
void SetRowCheck(tn::ui::ListCtrl* list, int row, bool on) {
    if (QTreeWidgetItem* item = list->topLevelItem(row))
        item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

// A row that does not exist counts as unchecked.
bool RowChecked(tn::ui::ListCtrl* list, int row) {
    QTreeWidgetItem* item = list->topLevelItem(row);
    return item && item->checkState(0) == Qt::Checked;
}

// With true it returns entities of whatever kind that own a channel, so callers may dereference
// e->channel. With false it goes by kind alone and the channel may be null. The pointers still
// belong to the pool and are good only while it keeps the entities. Without prep data or a pool
// the result is empty.
std::vector<CPrepEntity*> ChannelEntities(bool withChannelOnly) {
    std::vector<CPrepEntity*> out;
    CPrepData* prep = Prep();
    if (!prep || !prep->simEntityPool) return out;
    for (const auto& e : prep->simEntityPool->entities)
        if (e && (withChannelOnly ? e->channel != nullptr : e->kind == ENTITY_CHANNEL))
            out.push_back(e.get());
    return out;
}

bool HasSensors() {
    CPrepData* prep = Prep();
    return prep && prep->sensorList && !prep->sensorList->sensors().empty();
}

// The sensor dialog on the channel's last sensor switch, or on a new one added on OK.
int RunSensorSettings(CPrepEntity& entity, QWidget* parent) {
    // The entity must have a channel; it is dereferenced without a test. The callers make sure of
    // that beforehand.
    CChannel& ch = *entity.channel;
    CChlSwitch* existing = nullptr;
    // The loop does not stop at a match, so with several sensor switches the last one is edited
    // and the others stay as they are.
    for (const auto& sw : ch.controller.switches())
        if (sw->getKind() == CChlSwitch::kKindSensor) existing = sw.get();
    CChlSensorDlg dlg(entity, parent);
    if (existing) {
        // A sensor switch keeps its working temperature in the field that a time switch uses for
        // its flow-on time. The same mapping is used in the other direction when the result is
        // stored.
        dlg.working = existing->getTimeOn();
        dlg.range = existing->getRange();
        dlg.flux = existing->getFlux();
        dlg.inlet = existing->getInletTemperature();
        dlg.outlet = existing->getOutletTemperature();
        dlg.medium->assign(existing->medium);
    }
    const int r = RunChild(dlg);
    // Anything but OK leaves the controller as it was, and no switch has been created yet.
    if (r != tn::ui::IDOK) return r;
    std::unique_ptr<CChlSwitch> made;
    CChlSwitch* target = existing;
    // A new switch is made only after OK. It is filled in completely before the controller takes
    // ownership, so the controller does not get to hold a half-set switch.
    if (!target) {
        made = CChlSwitchFactory::instance().create(CChlSwitch::kKindSensor);
        target = made.get();
    }
    target->medium.assign(*dlg.medium);
    target->setFlux(dlg.flux);
    target->setInletTemperature(dlg.inlet);
    target->setOutletTemperature(dlg.outlet);
    target->setRange(dlg.range);
    target->setTimeOn(dlg.working);
    if (made) ch.controller.addSwitch(std::move(made));
    return r;
}

} // namespace

// ---- medium ----

namespace {

// Quantity and dependency codes for the unit conversion and the table editor: a media property
// varies with temperature, the HTC of a channel with position.
constexpr int kQtyHtc = 11;
constexpr int kDependencyTemperature = 3;
constexpr int kDependencyPosition = 7;
// The four arrays and PropertyOf share one index: 0 density, 1 specific heat, 2 conductivity, 3
// viscosity. Reordering one of them alone would show or edit a property under another one's unit.
constexpr int kPropertyEdits[4] = {CChlMediaDlg::IDC_DENSITY, CChlMediaDlg::IDC_SPECIFIC_HEAT,
                                   CChlMediaDlg::IDC_CONDUCTIVITY, CChlMediaDlg::IDC_VISCOSITY};
constexpr int kPropertyUnits[4] = {CChlMediaDlg::IDC_DENSITY_UNIT, CChlMediaDlg::IDC_SPECIFIC_HEAT_UNIT,
                                   CChlMediaDlg::IDC_CONDUCTIVITY_UNIT, CChlMediaDlg::IDC_VISCOSITY_UNIT};
constexpr int kPropertyButtons[4] = {CChlMediaDlg::IDC_DENSITY_EDIT, CChlMediaDlg::IDC_SPECIFIC_HEAT_EDIT,
                                     CChlMediaDlg::IDC_CONDUCTIVITY_EDIT, CChlMediaDlg::IDC_VISCOSITY_EDIT};
constexpr int kPropertyQuantity[4] = {CHL_PROP_DENSITY, CHL_PROP_SPECIFIC_HEAT, CHL_PROP_CONDUCTIVITY,
                                      CHL_PROP_VISCOSITY};

// Returns a reference into the medium, so writing to it changes the medium itself. An index
// outside 0 to 2 gives the viscosity.
CChlProperty& PropertyOf(CChlMedia& m, int which) {
    switch (which) {
    case 0:
        return m.density;
    case 1:
        return m.specificHeat;
    case 2:
        return m.conductivity;
    default:
        return m.viscosity;
    }
}

// The medium dialog on a copy of `medium`, taken back on OK; true then.
bool EditMedium(CChlMedia& medium, QWidget* parent) {
    // The copy is needed because CChlMediaDlg writes into its medium while it is open, on each
    // change of type or property. On Cancel the copy is dropped and the caller's medium has not
    // been touched.
    CChlMedia copy(medium);
    CChlMediaDlg dlg(copy, parent);
    if (RunChild(dlg) != tn::ui::IDOK) return false;
    medium.assign(copy);
    return true;
}

} // namespace

// Keeps a reference to the medium, which must outlive the dialog. EditMedium passes its local
// copy.
CChlMediaDlg::CChlMediaDlg(CChlMedia& medium, QWidget* parent)
    : CBaseDlgEx("User-Defined Media Properties", 227, 114, kMediaItems, parent), medium_(medium) {
    On(tn::ui::Notify::SelChange, IDC_TYPE, [this] { onType(); });
    // The index is captured by value, so each button keeps its own property number after the loop
    // has moved on.
    for (int i = 0; i < 4; ++i)
        On(tn::ui::Notify::Clicked, kPropertyButtons[i], [this, i] { onProperty(i); });
    On(tn::ui::Notify::Clicked, IDC_SETTINGS, [this] { onSettings(); });
}

bool CChlMediaDlg::OnInitDialog() {
    auto* combo = GetDlgItemAs<QComboBox>(IDC_TYPE);
    // The position in this list is the type number that goes to setType, so entries must keep this
    // order.
    for (const char* t : {"Water", "Oil", "Air", "User-Defined", "Constant HTC", "Variable HTC"})
        combo->addItem(t);
    // Forces a stored type outside the list into range: 7 selects the last entry and -1 the first,
    // instead of leaving the combo without a selection.
    type_ = std::clamp(medium_.type, 0, 5);
    for (int i = 0; i < 4; ++i)
        SetDlgItemText(kPropertyUnits[i], Q(DisplayUnit().getUnitLabel(kPropertyQuantity[i])));
    SetDlgItemText(IDC_HTC_UNIT, Q(DisplayUnit().getUnitLabel(kQtyHtc)));
    CBaseDlgEx::OnInitDialog();
    // Runs last because onType begins by reading the controls back; type_ and the fields have to
    // be in place by then. It also gives the dialog its first visible set of fields.
    onType();
    return true;
}

void CChlMediaDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    // The type goes into type_ and reaches the medium through setType, while direction and HTC are
    // exchanged with the medium directly. The HTC is converted to the display unit and the
    // direction components are taken as typed. The four media properties are absent since their
    // edits are read-only.
    tn::ui::DDX_CBIndex(dx, IDC_TYPE, type_);
    tn::ui::DDX_Text(dx, IDC_DIR_X, medium_.direction[0]);
    tn::ui::DDX_Text(dx, IDC_DIR_Y, medium_.direction[1]);
    tn::ui::DDX_Text(dx, IDC_DIR_Z, medium_.direction[2]);
    DDX_UnitFloat(dx, IDC_HTC, medium_.constantHtc, kQtyHtc);
}

void CChlMediaDlg::showProperties() {
    for (int i = 0; i < 4; ++i) {
        // Constants are converted from SI for display, and a property given as a table shows the
        // word "Variable". This text is output only; values change through onProperty.
        const CChlProperty& p = PropertyOf(medium_, i);
        SetDlgItemText(kPropertyEdits[i], p.isConstant
                                              ? FormatG(DisplayUnit().fromSI(kPropertyQuantity[i], p.value))
                                              : QString("Variable"));
    }
}

void CChlMediaDlg::onType() {
    // Fetches the new type together with whatever was typed as HTC or direction, before those
    // fields are hidden below.
    if (!UpdateData(true)) return;
    // The user's values of every type stay in the medium while the type changes.
    medium_.setType(type_);
    showProperties();
    // The density edit, the HTC edit and the first direction edit all stand at 92,25 in
    // kMediaItems, so at most one of the three groups of edits may be visible. Water, Oil and Air
    // show none of them.
    const bool user = type_ == CChlMedia::kTypeUserDefined;
    for (int i = 0; i < 4; ++i) {
        ShowDlgItem(kPropertyEdits[i], user);
        ShowDlgItem(kPropertyUnits[i], user);
        ShowDlgItem(kPropertyButtons[i], user);
    }
    const bool constHtc = type_ == CChlMedia::kTypeConstantHtc, varHtc = type_ == CChlMedia::kTypeVariableHtc;
    for (int id : {IDC_HTC, IDC_HTC_LABEL, IDC_HTC_UNIT})
        ShowDlgItem(id, constHtc);
    for (int id : {IDC_DIR_X, IDC_DIR_Y, IDC_DIR_Z, IDC_DIR_LABEL})
        ShowDlgItem(id, varHtc);
    EnableDlgItem(IDC_SETTINGS, varHtc);
}

void CChlMediaDlg::onProperty(int which) {
    CChlProperty& p = PropertyOf(medium_, which);
    // The editor works on points, so a constant is passed as a single one: a value of 998 becomes
    // (0, 998). The vector is local, which leaves the property unchanged on Cancel or when the
    // editor returns no points.
    std::vector<Float2> points = p.isConstant ? std::vector<Float2>{Float2(0.0f, p.value)} : p.table;
    CVarDataEditor editor(true, DisplayUnit(), this);
    editor.setData(kDependencyTemperature, kPropertyQuantity[which], &points);
    if (RunChild(editor) != tn::ui::IDOK || points.empty()) return;
    // Mode 0 means a constant, and its value is the y of the first point. The test for an empty
    // vector above is what makes front() valid. The table is left in place when a constant is
    // chosen, and the value when a table is chosen; isConstant says which of them counts.
    if (editor.mode == 0) {
        p.isConstant = 1;
        p.value = points.front().y;
    } else {
        p.isConstant = 0;
        p.table = points;
    }
    showProperties();
}

void CChlMediaDlg::onSettings() {
    // The button is enabled for this type alone, and the test keeps the table from being edited
    // under another one. The editor gets a local vector, so Cancel leaves the medium's table as it
    // was.
    if (type_ != CChlMedia::kTypeVariableHtc) return;
    std::vector<Float2> points = medium_.htcTable;
    CVarDataEditor editor(false, DisplayUnit(), this);
    editor.setData(kDependencyPosition, kQtyHtc, &points);
    if (RunChild(editor) == tn::ui::IDOK) medium_.htcTable = points;
}

void CChlMediaDlg::OnOK() {
    // Reads the fields once more, since an HTC or direction typed after the last change of type
    // has not reached the medium yet.
    if (!UpdateData(true)) return;
    medium_.setType(type_);
    EndOK();
}

// ---- time switch property ----

CChlTimePropertyDlg::CChlTimePropertyDlg(CChlController& controller, CChlSwitch* edited,
                                         const QString& caption, QWidget* parent)
    : CBaseDlgEx(caption, 206, 130, kTimePropItems, parent), controller_(controller), edited_(edited) {
    // The medium is edited inside the working copy, so it is dropped with the rest if this dialog
    // is cancelled. copy_ exists only after OnInitDialog, hence the test.
    On(tn::ui::Notify::Clicked, IDC_SETTINGS, [this] {
        if (copy_ && EditMedium(copy_->medium, this))
            SetDlgItemText(IDC_MEDIUM, Q(CChlMedia::getTypeLabel(copy_->medium.type, true)));
    });
}

CChlTimePropertyDlg::~CChlTimePropertyDlg() = default;

bool CChlTimePropertyDlg::OnInitDialog() {
    // The dialog works on a switch of its own. With edited_ null, as when adding, the fields show
    // what the factory gives a new time switch; otherwise they show the values of the edited one.
    copy_ = CChlSwitchFactory::instance().create(CChlSwitch::kKindTime);
    if (edited_) copy_->assign(*edited_);
    on_ = copy_->getTimeOn();
    off_ = copy_->getTimeOff();
    flux_ = copy_->getFlux();
    inlet_ = copy_->getInletTemperature();
    outlet_ = copy_->getOutletTemperature();
    const QString t = Q(DisplayUnit().getUnitLabel(kQtyTemperature));
    SetDlgItemText(IDC_INLET_UNIT, t);
    SetDlgItemText(IDC_OUTLET_UNIT, t);
    SetDlgItemText(IDC_FLUX_UNIT, "L/min");
    SetDlgItemText(IDC_MEDIUM, Q(CChlMedia::getTypeLabel(copy_->medium.type, true)));
    return CBaseDlgEx::OnInitDialog();
}

void CChlTimePropertyDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    // The times are plain seconds. The flux passes through the per-minute exchange and the
    // temperatures through the unit conversion, so the members hold stored units and the checks in
    // OnOK do not depend on the display units.
    tn::ui::DDX_Text(dx, IDC_ON, on_);
    tn::ui::DDX_Text(dx, IDC_OFF, off_);
    DDX_FlowPerMinute(dx, IDC_FLUX, flux_);
    DDX_UnitFloat(dx, IDC_INLET, inlet_, kQtyTemperature);
    DDX_UnitFloat(dx, IDC_OUTLET, outlet_, kQtyTemperature);
}

void CChlTimePropertyDlg::OnOK() {
    if (!UpdateData(true)) return;
    if (off_ < on_) return void(tn::ui::AfxMessageBox(kChlOffAfterOn));
    if (flux_ <= 0) return void(tn::ui::AfxMessageBox(kChlFluxPositive));
    if (inlet_ == outlet_) return void(tn::ui::AfxMessageBox(kChlTemperatureDifference));
    for (const auto& sw : controller_.switches()) {
        // The switch being edited is left out, as it would nearly always overlap with its own old
        // range. Sensor switches have no time range to compare.
        if (sw->getKind() != CChlSwitch::kKindTime || sw.get() == edited_) continue;
        // The stored times are sorted so that the comparison also works for a switch whose off
        // time is below its on time.
        const float a = std::min(sw->getTimeOn(), sw->getTimeOff()),
                    b = std::max(sw->getTimeOn(), sw->getTimeOff());
        // Ranges that merely touch are accepted. Against a stored 10 to 20, a new 20 to 30 passes
        // because 20 < 20 is false, while 15 to 30 is refused because 10 < 30 and 15 < 20.
        if (a < off_ && on_ < b)
            return void(tn::ui::AfxMessageBox(ChlOverlapMessage(sw->getTimeOn(), sw->getTimeOff())));
    }
    // Reached only when all checks have passed. The values go into the working copy and not into
    // the controller; CChlTimeDlg fetches them with workingCopy() while this dialog still exists.
    copy_->setTimeOn(on_);
    copy_->setTimeOff(off_);
    copy_->setInletTemperature(inlet_);
    copy_->setOutletTemperature(outlet_);
    copy_->setFlux(flux_);
    EndOK();
}

// ---- time switch list ----

CChlTimeDlg::CChlTimeDlg(CChlController& controller, const QString& caption, QWidget* parent)
    : CBaseDlgEx(caption, 314, 142, kTimeItems, parent), controller_(controller), list_(MakeList()) {
    // Puts the list in the place that kTimeItems reserves under this id. A double click on a row
    // does the same as the Properties button.
    UseControl(IDC_LIST, list_);
    On(tn::ui::Notify::Clicked, IDC_ADD, [this] { onAdd(); });
    On(tn::ui::Notify::Clicked, IDC_DELETE, [this] { onDelete(); });
    On(tn::ui::Notify::Clicked, IDC_PROPERTIES, [this] { onProperties(); });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { onProperties(); });
}

bool CChlTimeDlg::OnInitDialog() {
    CBaseDlgEx::OnInitDialog();
    // The column numbers are repeated in fillRows, so a column added or moved here has to be
    // changed there as well.
    list_->InsertColumn(0, "No", 25);
    list_->InsertColumn(1, "Media", 100);
    list_->InsertColumn(2, "On(t)", 50);
    list_->InsertColumn(3, "Off(t)", 50);
    list_->InsertColumn(4, "Flux(L/min)", 90);
    list_->InsertColumn(5, "Inlet(T)", 70);
    list_->InsertColumn(6, "Outlet(T)", 70);
    fillRows();
    return true;
}

// Rebuilds the list and rows_ together, so that row n always stands for rows_[n]. Sensor switches
// are skipped, which is why a row number is not an index into the controller: for sensor, time,
// time the rows 0 and 1 are the second and third switch, numbered "1" and "2".
void CChlTimeDlg::fillRows() {
    list_->DeleteAllItems();
    rows_.clear();
    for (const auto& sw : controller_.switches()) {
        if (sw->getKind() != CChlSwitch::kKindTime) continue;
        const int row = list_->InsertItem(int(rows_.size()), QString::number(rows_.size() + 1));
        list_->SetItemText(row, 1, Q(CChlMedia::getTypeLabel(sw->medium.type, false)));
        list_->SetItemText(row, 2, FormatG(sw->getTimeOn()));
        list_->SetItemText(row, 3, FormatG(sw->getTimeOff()));
        // The factor turns cubic metres per second into litres per minute (1000 litres times 60
        // seconds), so 0.0005 is listed as 30.
        list_->SetItemText(row, 4, FormatG(sw->getFlux() * 60000.0f));
        list_->SetItemText(row, 5, ListTemperature(sw->getInletTemperature()));
        list_->SetItemText(row, 6, ListTemperature(sw->getOutletTemperature()));
        rows_.push_back(sw.get());
    }
}

void CChlTimeDlg::onAdd() {
    // Passing no edited switch makes the overlap check run against all time switches of the
    // controller.
    CChlTimePropertyDlg dlg(controller_, nullptr, "Add Time-Control Condtion", this);
    if (RunChild(dlg) != tn::ui::IDOK) return;
    // The dialog keeps its working copy, so a second switch is made, filled from it and handed to
    // the controller, which then owns it.
    auto sw = CChlSwitchFactory::instance().create(CChlSwitch::kKindTime);
    sw->assign(dlg.workingCopy());
    controller_.addSwitch(std::move(sw));
    fillRows();
}

void CChlTimeDlg::onDelete() {
    const int row = list_->GetSelectedRow();
    // GetSelectedRow is negative when nothing is selected, so the button then does nothing.
    if (row < 0 || size_t(row) >= rows_.size()) return;
    // rows_ still holds the pointer to the removed switch after this call. It must not be used
    // again before fillRows has rebuilt the vector.
    controller_.removeSwitch(rows_[size_t(row)]);
    fillRows();
    // The refill drops the selection, so the first row is selected to let the user go on deleting
    // or editing.
    if (!rows_.empty()) list_->SetItemState(0, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
}

void CChlTimeDlg::onProperties() {
    const int row = list_->GetSelectedRow();
    if (row < 0 || size_t(row) >= rows_.size()) return;
    CChlSwitch* sw = rows_[size_t(row)];
    // The switch is passed along for two reasons: its values fill the dialog, and the overlap
    // check can leave it out. The title counts from 1, like the "No" column.
    CChlTimePropertyDlg dlg(controller_, sw, Q(tn::FormatC("No %d Time-Temperature Condition", row + 1)),
                            this);
    if (RunChild(dlg) != tn::ui::IDOK) return;
    // Copies into the existing switch, so its place in the controller and the row number stay the
    // same and the row can be selected again.
    sw->assign(dlg.workingCopy());
    fillRows();
    list_->SetItemState(row, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
}

void CChlTimeDlg::OnOK() {
    EndOK();
}

// ---- sensor switch ----

CChlSensorDlg::CChlSensorDlg(CPrepEntity& entity, QWidget* parent)
    : CBaseDlgEx(Q(tn::FormatC("%s's Flow Control by Sensor Temperature ", entity.name.c_str())), 206, 148,
                 kSensorItems, parent),
      medium(std::make_unique<CChlMedia>()), entity_(entity) {
    // Unlike the switch values, which the opener sets before running the dialog, the medium is an
    // object owned by the dialog. RunSensorSettings copies it in beforehand and out again after
    // OK.
    On(tn::ui::Notify::Clicked, IDC_SETTINGS, [this] {
        if (EditMedium(*medium, this))
            SetDlgItemText(IDC_MEDIUM, Q(CChlMedia::getTypeLabel(medium->type, true)));
    });
}

CChlSensorDlg::~CChlSensorDlg() = default;

bool CChlSensorDlg::OnInitDialog() {
    const QString t = Q(DisplayUnit().getUnitLabel(kQtyTemperature));
    for (int id : {IDC_WORKING_UNIT, IDC_RANGE_UNIT, IDC_INLET_UNIT, IDC_OUTLET_UNIT})
        SetDlgItemText(id, t);
    SetDlgItemText(IDC_FLUX_UNIT, "L/min");
    auto* combo = GetDlgItemAs<QComboBox>(IDC_SENSOR);
    // The placeholder takes index 0, so OnOK can treat index 0 and "no selection" alike as no
    // sensor chosen.
    combo->addItem("Select a Sensor", -1);
    CPrepData* prep = Prep();
    int selected = 0;
    // A negative id means no reference sensor. It then matches nothing in the loop and the
    // placeholder stays selected, as it does when the id belongs to no listed sensor.
    const int32_t ref = entity_.channel ? entity_.channel->refSensorId : -1;
    if (prep && prep->sensorList)
        for (const auto& s : prep->sensorList->sensors()) {
            combo->addItem(Q(s->name), s->ID);
            if (ref >= 0 && s->ID == ref) selected = combo->count() - 1;
        }
    // With the placeholder as the single entry there is nothing to choose and the box is disabled;
    // OK is then refused for lack of a sensor.
    combo->setEnabled(combo->count() > 1);
    combo->setCurrentIndex(selected);
    SetDlgItemText(IDC_MEDIUM, Q(CChlMedia::getTypeLabel(medium->type, true)));
    return CBaseDlgEx::OnInitDialog();
}

void CChlSensorDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    DDX_UnitFloat(dx, IDC_WORKING, working, kQtyTemperature);
    DDX_UnitFloat(dx, IDC_INLET, inlet, kQtyTemperature);
    DDX_UnitFloat(dx, IDC_OUTLET, outlet, kQtyTemperature);
    // The range is a difference and must not go through DDX_UnitFloat as the temperatures do,
    // since the offset of 32 does not apply to it.
    DDX_TemperatureDifference(dx, IDC_RANGE, range);
    DDX_FlowPerMinute(dx, IDC_FLUX, flux);
}

void CChlSensorDlg::OnOK() {
    if (!UpdateData(true)) return;
    auto* combo = GetDlgItemAs<QComboBox>(IDC_SENSOR);
    if (combo->currentIndex() <= 0) return void(tn::ui::AfxMessageBox(kChlSelectSensor));
    if (working <= 0) return void(tn::ui::AfxMessageBox(kChlWorkingPositive));
    if (flux <= 0) return void(tn::ui::AfxMessageBox(kChlFluxPositive));
    if (inlet == outlet) return void(tn::ui::AfxMessageBox(kChlTemperatureDifference));
    // The sensor id goes straight to the channel, after all checks. The other values remain in the
    // dialog's public members, from where RunSensorSettings moves them into the switch.
    if (entity_.channel) entity_.channel->refSensorId = combo->currentData().toInt();
    EndOK();
}

// ---- channel properties ----

CChlPropertyDlg::CChlPropertyDlg(CPrepEntity& entity, QWidget* parent)
    : CBaseDlgEx(EntityCaption(entity), 218, 84, kPropItems, parent), entity_(entity) {
    On(tn::ui::Notify::Clicked, IDC_BY_TIME, [this] { enableSettings(); });
    On(tn::ui::Notify::Clicked, IDC_BY_SENSOR, [this] { enableSettings(); });
    On(tn::ui::Notify::Clicked, IDC_TIME_SET, [this] {
        // The button is tied to its radio button by enableSettings; the test repeats this and also
        // guards the channel, which is dereferenced next. The list dialog edits the channel's own
        // controller, the one in which OnOK counts the switches.
        if (GetCheckedRadioButton(IDC_BY_TIME, IDC_BY_SENSOR) != IDC_BY_TIME || !entity_.channel) return;
        CChlTimeDlg dlg(entity_.channel->controller, EntityCaption(entity_), this);
        RunChild(dlg);
    });
    On(tn::ui::Notify::Clicked, IDC_SENSOR_SET, [this] {
        if (GetCheckedRadioButton(IDC_BY_TIME, IDC_BY_SENSOR) != IDC_BY_SENSOR || !entity_.channel) return;
        RunSensorSettings(entity_, this);
    });
}

bool CChlPropertyDlg::OnInitDialog() {
    // Must be read before the reset below, because OnCancel puts this value back.
    openedControlType_ = entity_.channel ? entity_.channel->controlType : 0;
    SetDlgItemText(IDC_AREA_UNIT, Q(tn::FormatC("%s^2", DisplayUnit().getLengthUnitLabel().c_str())));
    // Without a sensor in the set-up, sensor control cannot be chosen. Both the channel and the
    // member that feeds the radio buttons go back to time control before the base class fills the
    // controls.
    if (!HasSensors()) {
        if (entity_.channel) entity_.channel->controlType = 0;
        controlType = 0;
        EnableDlgItem(IDC_BY_SENSOR, false);
    }
    CBaseDlgEx::OnInitDialog();
    enableSettings();
    return true;
}

void CChlPropertyDlg::enableSettings() {
    // Reads the radio buttons themselves, so it can run in OnInitDialog only once the controls
    // have been filled.
    const int checked = GetCheckedRadioButton(IDC_BY_TIME, IDC_BY_SENSOR);
    EnableDlgItem(IDC_TIME_SET, checked == IDC_BY_TIME);
    EnableDlgItem(IDC_SENSOR_SET, checked == IDC_BY_SENSOR);
}

void CChlPropertyDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Radio(dx, IDC_BY_TIME, controlType);
    DDX_LengthInch(dx, IDC_AREA, sectionArea, 14);
}

void CChlPropertyDlg::OnOK() {
    if (!UpdateData(true)) return;
    if (sectionArea <= 0) return void(tn::ui::AfxMessageBox(kChlAreaPositive));
    // A missing channel is treated like a controller without switches, so either control type is
    // refused.
    const CChlController* c = entity_.channel ? &entity_.channel->controller : nullptr;
    // The chosen kind of control needs at least one switch of its own kind. Switches of the other
    // kind do not count, nor do they stand in the way.
    if (controlType == 1 && (!c || c->countOfKind(CChlSwitch::kKindSensor) == 0))
        return void(tn::ui::AfxMessageBox(kChlNeedSensorSwitch));
    if (controlType == 0 && (!c || c->countOfKind(CChlSwitch::kKindTime) == 0))
        return void(tn::ui::AfxMessageBox(kChlNeedTimeSwitch));
    // The area and the control type reach the channel together and only here, after all checks.
    if (entity_.channel) {
        entity_.channel->sectionArea = sectionArea;
        entity_.channel->controlType = controlType;
    }
    EndOK();
}

void CChlPropertyDlg::OnCancel() {
    // Opening without sensors may have reset the control type; Cancel takes nothing.
    if (entity_.channel) entity_.channel->controlType = openedControlType_;
    CBaseDlgEx::OnCancel();
}

// ---- clone ----

CChlCloneDlg::CChlCloneDlg(CPrepEntity& source, QWidget* parent)
    : CBaseDlgEx("Clone Channel Settings", 184, 158, kCloneItems, parent), source_(source),
      list_(MakeList()) {
    UseControl(IDC_LIST, list_);
    On(tn::ui::Notify::Clicked, IDC_ALL, [this] {
        // Copies the state of "Select All" to every row. There is no link in the other direction:
        // changing a single row leaves this box as it is.
        const bool on = IsDlgButtonChecked(IDC_ALL) != 0;
        for (int r = 0; r < list_->GetItemCount(); ++r)
            SetRowCheck(list_, r, on);
    });
}

bool CChlCloneDlg::OnInitDialog() {
    CBaseDlgEx::OnInitDialog();
    SetDlgItemText(IDC_SOURCE, Q(source_.name));
    list_->InsertColumn(0, "", 200);
    list_->setHeaderHidden(true);
    // Takes entities that own a channel, which is what allows OnOK to dereference e->channel. The
    // source is left out by address, since two entities could share a name.
    for (CPrepEntity* e : ChannelEntities(true)) {
        if (e == &source_) continue;
        const int row = list_->InsertItem(int(rows_.size()), Q(e->name));
        SetRowCheck(list_, row, false);
        rows_.push_back(e);
    }
    return true;
}

void CChlCloneDlg::OnOK() {
    // With no channel on the source the loop does not run, and the dialog closes without changing
    // anything.
    const CChannel* src = source_.channel.get();
    for (size_t r = 0; r < rows_.size() && src; ++r) {
        if (!RowChecked(list_, int(r))) continue;
        CPrepEntity* e = rows_[r];
        // Keeps the controller from being assigned to itself. The section area is not among the
        // copied settings, so each target keeps its own.
        if (e->channel.get() != src) {
            e->channel->enabled = src->enabled;
            e->channel->controlType = src->controlType;
            e->channel->refSensorId = src->refSensorId;
            e->channel->controller.assign(src->controller);
        }
        // The material is copied only if the source has one assigned; a target's material is not
        // cleared by a source without one.
        if (source_.getMaterialInfo().assigned) e->getMaterialInfo() = source_.getMaterialInfo();
    }
    EndOK();
}

// ---- channel dialog ----

CChlDlg::CChlDlg(QWidget* parent) : CBaseDlgEx("Channel", 280, 184, kChlItems, parent), list_(MakeList()) {
    auto* tabs = new QTabBar;
    tabs->addTab("Channel");
    UseControl(IDC_TAB, tabs);
    UseControl(IDC_LIST, list_);
    auto* model = new CMenuButton("&Model >>");
    UseControl(IDC_MODEL, model);
    connect(model, &QPushButton::clicked, this, [this, model] {
        CPrepData* prep = Prep();
        // The chosen command goes directly to onModelCommand, which ignores ids it does not know.
        onModelCommand(TrackPopupMenuFromResource(model, kModelMenu, prep ? prep->channelModel : -1));
    });
    On(tn::ui::Notify::Clicked, IDC_PROPERTIES, [this] { onProperties(); });
    On(tn::ui::Notify::Clicked, IDC_SETTINGS, [this] { onSettings(); });
    On(tn::ui::Notify::Clicked, IDC_CLONE, [this] { onClone(); });
    On(tn::ui::Notify::Clicked, IDC_EXPORT, [this] { onExport(); });
    On(tn::ui::Notify::Clicked, IDC_IMPORT, [this] { onImport(); });
    // Stored at the click and not held back until the dialog closes. The write in OnOK repeats it.
    On(tn::ui::Notify::Clicked, IDC_CLONE_CYCLES, [this] {
        if (CPrepData* prep = Prep())
            prep->cloneChannelsForCycles = IsDlgButtonChecked(IDC_CLONE_CYCLES) ? 1 : 0;
    });
    // itemChanged is emitted for texts as well as check marks. Without the filling_ test, fillList
    // would set highlights and redraw the views for each cell it writes.
    connect(list_, &QTreeWidget::itemChanged, this, [this] {
        if (!filling_) highlightRows();
    });
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (filling_) return;
        const int row = list_->GetSelectedRow();
        // Clearing the selection does not clear currentRow, so the buttons keep working on the row
        // selected last.
        if (row >= 0) currentRow = row;
        highlightRows();
    });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int column) {
        // Column 0 holds the check box, where quick clicks are meant to switch the channel on and
        // off and not to open the properties.
        if (column != 0) onProperties();
    });
}

void CChlDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_CLONE_CYCLES, cloneForCycles);
}

bool CChlDlg::OnInitDialog() {
    list_->InsertColumn(0, "On", 30);
    list_->InsertColumn(1, "Name", 85);
    list_->InsertColumn(2, Q(tn::FormatC("Length(%s)", DisplayUnit().getLengthUnitLabel().c_str())), 90);
    list_->InsertColumn(3, "Control", 75);
    fillList();
    CPrepData* prep = Prep();
    // The member must be set before the base class call, which brings it into the check box.
    if (prep) cloneForCycles = prep->cloneChannelsForCycles;
    CBaseDlgEx::OnInitDialog();
    // Cloning for cycles needs a total cycle time above zero: 5 cycles of 60 s give 300 and enable
    // the box, while a missing cycle, no cycles or a zero cycle time disable it.
    const bool cycles =
        prep && prep->cycle && prep->cycle->getCycleTime() * float(prep->cycle->cycleCount()) > 0;
    EnableDlgItem(IDC_CLONE_CYCLES, cycles);
    // The opening size is the lower limit, so the controls are not pushed together more closely
    // than laid out in kChlItems.
    setMinimumSize(size());
    setMaximumSize(1280, 1024);
    // Set last on purpose: an invalid lastSize_ makes resizeEvent ignore the size changes that
    // happen while the dialog is being built.
    lastSize_ = size();
    return true;
}

void CChlDlg::resizeEvent(QResizeEvent* event) {
    CBaseDlgEx::resizeEvent(event);
    if (!lastSize_.isValid()) return;
    // The controls are shifted by the change since the previous event. Growing from 400 x 300 to
    // 450 x 320 gives dx 50 and dy 20: the side buttons move right by 50, the list grows by both,
    // and Close moves by both. lastSize_ is updated each time, or the same change would be applied
    // twice.
    const int dx = width() - lastSize_.width(), dy = height() - lastSize_.height();
    lastSize_ = size();
    // mx and my shift the control, gx and gy add to its width and height. An id without a control
    // is skipped.
    auto move = [this](int id, int mx, int my, int gx, int gy) {
        if (QWidget* w = GetDlgItem(id))
            w->setGeometry(w->x() + mx, w->y() + my, w->width() + gx, w->height() + gy);
    };
    for (int id : {IDC_PROPERTIES, IDC_MODEL, IDC_CLONE, IDC_SETTINGS, IDC_IMPORT, IDC_EXPORT})
        move(id, dx, 0, 0, 0);
    move(IDC_TAB, 0, 0, dx, 0);
    move(IDC_LIST, 0, 0, dx, dy);
    move(IDC_CLONE_CYCLES, 0, dy, 0, 0);
    move(tn::ui::IDOK, dx, dy, 0, 0);
    move(IDC_SEPARATOR, 0, dy, dx, 0);
}

void CChlDlg::fillList() {
    // Holds off the list's signal handlers while rows are deleted and written; otherwise they
    // would work on rows_ and the list while the two do not match.
    filling_ = true;
    list_->DeleteAllItems();
    rows_.clear();
    const bool inch = DisplayUnit().getMeasureUnit() == CUnit::MEASURE_INCH;
    for (CPrepEntity* e : ChannelEntities(true)) {
        // A row therefore always has both the channel kind and a channel, so the row handlers use
        // rows_[n]->channel without a test.
        if (e->kind != ENTITY_CHANNEL) continue;
        const int row = list_->InsertItem(int(rows_.size()), "");
        list_->SetItemText(row, 1, Q(e->name));
        float length = e->channel->length();
        // Lengths are kept in millimetres, so 254 is listed as 10 when inches are set.
        if (inch) length /= 25.4f;
        list_->SetItemText(row, 2, FormatG(length));
        list_->SetItemText(row, 3, e->channel->controlType == 1 ? "Sensor" : "Time");
        // The mark comes from the stored state, not from what was ticked before the refill. This
        // is why onProperties and onClone call writeChecks before they do anything else.
        SetRowCheck(list_, row, e->channel->enabled != 0);
        rows_.push_back(e);
    }
    filling_ = false;
}

// Null when no row has been selected yet or when currentRow lies beyond the rows; callers then
// return without doing anything.
CPrepEntity* CChlDlg::currentEntity() const {
    return currentRow >= 0 && size_t(currentRow) < rows_.size() ? rows_[size_t(currentRow)] : nullptr;
}

void CChlDlg::writeChecks() {
    for (size_t r = 0; r < rows_.size(); ++r)
        rows_[r]->channel->enabled = RowChecked(list_, int(r)) ? 1 : 0;
}

// Highlighting follows the check marks, not the selection: the ticked channels are marked in the
// model views. The views are redrawn once, after all flags are set.
void CChlDlg::highlightRows() {
    for (size_t r = 0; r < rows_.size(); ++r)
        MarkEntityHighlight(rows_[r]->entityId, RowChecked(list_, int(r)) ? 1 : 0);
    RedrawViews();
}

// Depends on rows_ still listing the entities, so it is called before the dialog ends.
void CChlDlg::clearHighlights() {
    for (CPrepEntity* e : rows_)
        MarkEntityHighlight(e->entityId, 0);
    RedrawViews();
}

void CChlDlg::reselect(int row) {
    if (row < 0 || row >= list_->GetItemCount()) return;
    // The selection handler is silenced because it would redraw the views; currentRow is set by
    // hand below instead. A row outside the list leaves currentRow unchanged.
    filling_ = true;
    list_->SetItemState(row, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED,
                        tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
    filling_ = false;
    currentRow = row;
}

void CChlDlg::onProperties() {
    CPrepEntity* e = currentEntity();
    if (!e) return;
    writeChecks();
    CChlPropertyDlg dlg(*e, this);
    // The dialog starts from these two members and writes them to the channel itself on OK, so
    // nothing has to be copied back here.
    dlg.sectionArea = e->channel->sectionArea;
    dlg.controlType = e->channel->controlType;
    if (RunChild(dlg) != tn::ui::IDOK) return;
    // The refill deletes all items and with them the selection. The row number is still valid
    // afterwards, as the properties dialog neither adds nor removes entities.
    const int row = currentRow;
    fillList();
    reselect(row);
}

void CChlDlg::onSettings() {
    CPrepEntity* e = currentEntity();
    if (!e) return;
    writeChecks();
    // Goes directly to the editor that fits the channel's control type, skipping the properties
    // dialog. No refill follows, since none of the columns shows anything from the switches.
    if (e->channel->controlType == 1) {
        RunSensorSettings(*e, this);
    } else {
        CChlTimeDlg dlg(e->channel->controller, EntityCaption(*e), this);
        RunChild(dlg);
    }
}

void CChlDlg::onClone() {
    CPrepEntity* e = currentEntity();
    if (!e) return;
    writeChecks();
    CChlCloneDlg dlg(*e, this);
    if (RunChild(dlg) != tn::ui::IDOK) return;
    const int row = currentRow;
    // The targets may have received a new enabled state and control type, both of which the list
    // shows.
    fillList();
    reselect(row);
}

// Pairs of description and pattern separated by a bar and closed by two, shared by the import and
// export file dialogs.
const char* const kChlFileFilter = "cxm Files(*.cxm)|*.cxm||";

void CChlDlg::onExport() {
    const QString path = tn::ui::GetSaveFileName(this, "*.cxm", kChlFileFilter, tn::ui::OFN_HIDEREADONLY);
    CPrepData* prep = Prep();
    if (path.isEmpty() || !prep) return;
    // The channel settings are collected under a root element first, and the file is written in
    // one go by Save.
    CSafePtr<CElem> root(XmlAddElement("TARNOVALIS", nullptr));
    prep->writeAdvancedChannelXml(root.get());
    // A file that was not written is said so rather than taken for an export.
    if (!root->Save(path.toStdString()))
        tn::ui::AfxMessageBox(
            Q(tn::FormatC("The channel settings could not be written to %s.", path.toStdString().c_str())));
}

void CChlDlg::onImport() {
    CPrepData* prep = Prep();
    std::vector<ChannelEntitySlot> channelSlots;
    if (prep && prep->simEntityPool)
        for (auto& e : prep->simEntityPool->entities)
            if (e && e->kind == ENTITY_CHANNEL) channelSlots.push_back({e->number, &e->channel});
    // Slots can exist only if prep was found, so the lines below use prep without another test.
    if (channelSlots.empty()) return;
    const QString path = tn::ui::GetOpenFileName(this, "*.cxm", kChlFileFilter);
    if (path.isEmpty()) return;
    std::vector<std::unique_ptr<CChannel>> imported;
    // Gives the reference below something to bind to when the set-up has no sensor list. It is
    // static so that it lives at least as long as that reference.
    static const std::vector<std::unique_ptr<CSensor>> kNone;
    const auto& sensors = prep->sensorList ? prep->sensorList->sensors() : kNone;
    if (ReadChannelImport(path.toStdString(), int32_t(sensors.size()), imported) != ChannelImportStatus::Ok)
        return;
    // The reference sensor must be one of this set-up's sensors; otherwise none, so that the
    // set-up stays incomplete until the user picks one (a stale id would write a short record).
    for (auto& c : imported) {
        // With sensors 1 and 2 in the set-up, an imported reference to 5 becomes -1, while 2 is
        // kept. A channel without a reference needs no lookup.
        if (c->refSensorId < 0) continue;
        bool known = false;
        for (const auto& s : sensors)
            known = known || s->ID == c->refSensorId;
        if (!known) c->refSensorId = -1;
    }
    // The dialog gets plain pointers just to show the channels and build the assignment. Ownership
    // stays with imported, which must outlive the dialog.
    std::vector<CChannel*> list;
    for (auto& c : imported)
        list.push_back(c.get());
    CImportChannelDlg dlg(list, this);
    if (RunChild(dlg) != tn::ui::IDOK) return;
    // The slots still point into the pool's entities, so the pool must not change between
    // collecting them and this call. Without a positive result the list is not refilled and the
    // document is not marked as modified.
    if (ApplyChannelImport(channelSlots, imported, dlg.assignment) > 0) {
        const int row = currentRow;
        fillList();
        reselect(row);
        MarkActiveDocumentModified();
    }
}

void CChlDlg::onModelCommand(int command) {
    CPrepData* prep = Prep();
    if (!prep) return;
    // 0 is the constant HTC model and 1 the constant flux model. Other ids, such as that of a menu
    // closed without a choice, leave the model unchanged.
    if (command == kMenuHtcModel) prep->channelModel = 0;
    if (command == kMenuFluxModel) prep->channelModel = 1;
}

void CChlDlg::OnOK() {
    if (CPrepData* prep = Prep()) prep->cloneChannelsForCycles = IsDlgButtonChecked(IDC_CLONE_CYCLES) ? 1 : 0;
    // The check marks exist only in the list until now, so they must be stored before the dialog
    // ends.
    writeChecks();
    clearHighlights();
    EndOK();
}

void CChlDlg::OnCancel() {
    // Escape writes no check state, but no entity stays highlighted after the dialog.
    clearHighlights();
    CBaseDlgEx::OnCancel();
}

int OpenChannelDialog(QWidget* parent) {
    // The dialog has nothing to work on without active prep data, so the caller gets the same
    // answer as for a cancelled dialog. The main dialog is run with DoModal directly; the runChild
    // hook applies to the dialogs opened from it.
    if (!Prep()) return tn::ui::IDCANCEL;
    CChlDlg dlg(parent);
    return dlg.DoModal();
}

} // namespace tn::setup
