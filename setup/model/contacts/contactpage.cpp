/*
 * Maps the contact page's combo selections to a coefficient type and derives from that code which
 * controls show, which axis the curve editor uses and what commit stores. CContactPageModel edits
 * its own copy of the coefficient, so the contact is unaffected until a caller takes that copy.
 * Visibility and enabling are kept in two maps, where a control without an entry counts as visible
 * and enabled.
 */
#include "setup/model/contacts/contactpage.h"

#include "common/units/unit.h"
#include "setup/model/contacts/boundary.h"
#include "setup/model/material/materialinfo.h"
#include "setup/model/values/vardata.h"

#include <algorithm>

const std::vector<std::string>& HtcCategoryItems() {
    static const std::vector<std::string> items = {"Database", "User define"};
    return items;
}

// The order is fixed by the type codes: HtcPageCode returns the index itself as the coefficient
// type.
const std::vector<std::string>& HtcDatabaseTypeItems() {
    static const std::vector<std::string> items = {"Gravity Force", "Low Pressure", "High Pressure"};
    return items;
}

// The order follows the user types from HTC_USER_CONSTANT upward, so a new item must keep index
// and code in step.
const std::vector<std::string>& HtcUserTypeItems() {
    static const std::vector<std::string> items = {"Constant", "Variable(Time)", "Variable(Fs)",
                                                   "Variable Temp."};
    return items;
}

// Only the chosen category's index is checked. Category 1 with user index 2 gives 3 + 2 = 5,
// HTC_USER_FS, whatever the database index is.
int HtcPageCode(int category, int databaseIndex, int userIndex) {
    if (category == 0)
        return databaseIndex >= 0 && databaseIndex < int(HtcDatabaseTypeItems().size()) ? databaseIndex : -1;
    if (category == 1)
        return userIndex >= 0 && userIndex < int(HtcUserTypeItems().size()) ? HTC_USER_CONSTANT + userIndex
                                                                            : -1;
    return -1;
}

std::vector<int> GetControlsForCode(int code) {
    if (code >= HTC_DB_GRAVITY && code <= HTC_DB_HIGH_PRESSURE) return {IDC_HTC_DB_TYPE};
    if (code == HTC_USER_CONSTANT) return {IDC_HTC_UNIT, IDC_HTC_VALUE, IDC_HTC_USER_TYPE};
    if (code >= HTC_USER_TIME && code <= HTC_USER_TEMPERATURE) return {IDC_HTC_GRAPH, IDC_HTC_USER_TYPE};
    return {};
}

int GraphDependencyForCode(int code, int ownDependency) {
    switch (code) {
    case HTC_USER_TIME:
        return 0;
    case HTC_USER_FS:
        return 2;
    case HTC_USER_TEMPERATURE:
        return 3;
    default:
        return ownDependency;
    }
}

HtcDatabaseState GetHtcDatabaseState(const std::vector<const CBoundary*>& contacts) {
    HtcDatabaseState state;
    // all_of is true for an empty range, so without this return no selection would count as
    // usable.
    if (contacts.empty()) return state;
    state.usable = std::all_of(contacts.begin(), contacts.end(),
                               [](const CBoundary* b) { return b && b->canUseDatabaseHTC(); });
    // The usable test has to come first: it rejects null contacts, which the lookup below
    // dereferences. Gravity stands for the three database types in this check.
    state.available = state.usable && std::all_of(contacts.begin(), contacts.end(), [](const CBoundary* b) {
                          std::vector<Float2> scratch;
                          return LookupDefaultHTC(scratch, HTC_DB_GRAVITY, b->getFirstEntity(),
                                                  b->getSecondEntity(), nullptr, true) == HTC_LOOKUP_OK;
                      });
    return state;
}

bool ApplyCoatingMaterial(CCoating& coating, const CMaterialInfo& material) {
    if (material.alloySystemName != "Coating") return false;
    coating.name = material.name;
    const auto& curve = material.curves[CMaterialInfo::kConductivityCurve];
    // A single point is a constant conductivity and its x is ignored; an empty or varying curve
    // gives 0. Thickness and the enable flag stay as they were.
    coating.conductivity = curve.size() == 1 ? curve.front().y : 0.0f;
    return true;
}

namespace {
// The controls that depend on the code. Others get no entry from showControlsForCode and so stay
// visible.
constexpr int kSwitched[] = {IDC_HTC_DB_TYPE, IDC_HTC_USER_TYPE, IDC_HTC_VALUE, IDC_HTC_UNIT, IDC_HTC_GRAPH};
}

// A type outside 0-6 leaves the selections at 0, so the page starts on the first database type
// while the copy keeps its odd type until commit.
CContactPageModel::CContactPageModel(const CHeatTransCoeff& c) : coefficient(c) {
    if (IsDatabaseHtcType(c.type)) {
        category = 0;
        databaseType = c.type;
    } else if (c.type >= HTC_USER_CONSTANT && c.type <= HTC_USER_TEMPERATURE) {
        category = 1;
        userType = c.type - HTC_USER_CONSTANT;
    }
    showControlsForCode();
}

bool CContactPageModel::isVisible(int id) const {
    const auto it = visible_.find(id);
    return it == visible_.end() || it->second;
}

bool CContactPageModel::isEnabled(int id) const {
    const auto it = enabled_.find(id);
    return it == enabled_.end() || it->second;
}

void CContactPageModel::showControlsForCode() {
    const std::vector<int> shown = GetControlsForCode(code());
    for (int id : kSwitched)
        visible_[id] = std::find(shown.begin(), shown.end(), id) != shown.end();
}

// Order matters: the category combo is first set with the rest, then narrowed by databaseUsable,
// and a missing database overrides both. userType is kept, so the switch to category 1 shows that
// type's controls.
void CContactPageModel::EnableHtcCategoryControls(bool enable, bool databaseUsable, bool databaseAvailable) {
    for (int id : {IDC_HTC_CATEGORY, IDC_HTC_DB_TYPE, IDC_HTC_USER_TYPE, IDC_HTC_VALUE})
        enabled_[id] = enable;
    if (enable) enabled_[IDC_HTC_CATEGORY] = databaseUsable;
    if (!databaseAvailable) {
        category = 1;
        enabled_[IDC_HTC_CATEGORY] = false;
        showControlsForCode();
        visible_[IDC_HTC_DB_TYPE] = false;
    }
}

void CContactPageModel::enableCoatingControls(bool enabled) {
    for (int id : {IDC_COATING_NAME, IDC_COATING_CONDUCTIVITY, IDC_COATING_THICKNESS, IDC_COATING_DATABASE})
        enabled_[id] = enabled;
}

void CContactPageModel::prepareCurveEditor(CVarDataDlg& editor, const CUnit& unit) const {
    const int c = code();
    const CPolyData& table = coefficient.table;
    editor.quantity = QTY_HTC;
    editor.dependency = GraphDependencyForCode(c, table.dependency);
    editor.constantMode = false;
    // Both lists are emptied first, so an editor used before shows no old rows when the table does
    // not qualify.
    editor.original.clear();
    editor.rows.clear();
    // A curve over another axis is not offered: time points must not reappear as temperatures
    // after the type is changed.
    if (c >= HTC_USER_TIME && c <= HTC_USER_TEMPERATURE && table.getCount() >= 2 &&
        table.dependency == editor.dependency)
        editor.original = table.getPoints();
    // original stays in SI while rows hold display values: 600 on a temperature axis becomes 600 *
    // 1.8 + 32 = 1112 in English units. An x at or above UNSET_VALUE is not converted.
    for (const Float2& p : editor.original) {
        float x = p.x;
        // Only a temperature axis has a display unit of its own (Fahrenheit in English units).
        if (editor.dependency == 3 && x < UNSET_VALUE && unit.getUnitSystem() == CUnit::SYSTEM_ENGLISH)
            x = x * 1.8f + 32.0f;
        editor.rows.emplace_back(x, unit.fromSI(QTY_HTC, p.y));
    }
}

void CContactPageModel::applyCurveEditor(const CVarDataDlg& editor) {
    auto [changed, property] = editor.getProperty();
    std::vector<Float2> points;
    // Unchanged points are taken from original and not from the displayed rows, which spares them
    // rounding by a unit conversion there and back.
    if (changed) {
        // The pointer form of any_cast gives null for an entry of another type, so such entries
        // are skipped without an exception.
        for (const boost::any& v : property.values)
            if (const PropertyPair* p = boost::any_cast<PropertyPair>(&v))
                points.emplace_back(p->first, p->second);
    } else {
        points = editor.original;
    }
    // The type is not set here; commit takes it from the combos.
    coefficient.isConstant = 0;
    coefficient.table.dependency = editor.dependency;
    coefficient.table.setPoints(points);
}

bool CContactPageModel::commit(float constantValue) {
    const int c = code();
    // Returns before the first assignment, so an invalid selection leaves the working copy whole.
    if (c < 0) return false;
    coefficient.type = c;
    if (c == HTC_USER_CONSTANT) {
        coefficient.isConstant = 1;
        coefficient.constantValue = constantValue;
    }
    return true;
}
