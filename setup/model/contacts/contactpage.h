// The logic of the contact property page (dialog 378): which coefficient type the page's
// combos stand for, which of its controls are shown and enabled, the curve editing of a
// variable coefficient and the coating taken from a database material. The page widget
// mirrors CContactPageModel's control states; nothing here touches the user interface.
//
// Controls:
//   | id   | control                                 | items                              |
//   | 2044 | category combo                          | "Database", "User define"          |
//   | 2045 | database type combo                     | "Gravity Force", "Low Pressure",   |
//   |      |                                         | "High Pressure"                    |
//   | 2047 | user type combo (same place as 2045)    | "Constant", "Variable(Time)",      |
//   |      |                                         | "Variable(Fs)", "Variable Temp."   |
//   | 2046 | value edit, 1700 its unit label         |                                    |
//   | 1477 | "Graph..." (same place as 2046)         |                                    |
// Coating tab: "Enable" check 1990; name 1414, conductivity 1412, thickness 1413 edits;
// "&Database" button 1124.
//
// Page code = coefficient type: category 0 with database index d gives d (0-2), category 1
// with user index u gives 3 + u (3-6). Controls shown per code (the others of 2045, 2047,
// 2046, 1700 and 1477 hidden): 0-2 2045; 3 2047, 2046, 1700; 4-6 2047, 1477.
#pragma once

#include "setup/model/contacts/heattrans.h"

#include <map>
#include <string>
#include <vector>

class CBoundary;
class CMaterialInfo;
class CUnit;
class CVarDataDlg;

enum ContactPageId : int {
    IDD_CONTACT_PROPERTY = 378,
    IDC_HTC_CATEGORY = 2044,
    IDC_HTC_DB_TYPE = 2045,
    IDC_HTC_VALUE = 2046,
    IDC_HTC_USER_TYPE = 2047,
    IDC_HTC_UNIT = 1700,
    IDC_HTC_GRAPH = 1477,
    IDC_COATING_ENABLE = 1990,
    IDC_COATING_NAME = 1414,
    IDC_COATING_CONDUCTIVITY = 1412,
    IDC_COATING_THICKNESS = 1413,
    IDC_COATING_DATABASE = 1124,
};

// Item texts of the three combos, in index order.
const std::vector<std::string>& HtcCategoryItems();
const std::vector<std::string>& HtcDatabaseTypeItems();
const std::vector<std::string>& HtcUserTypeItems();
// Shown when the coating tab's "&Database" picks a material outside the "Coating" group.
inline constexpr const char* kSelectCoatingMessage = "Select a Coating Material from Coating Group.";

// The code of the combos' selections; -1 when the selection of the chosen category's combo
// is outside its items (or the category is neither 0 nor 1).
int HtcPageCode(int category, int databaseIndex, int userIndex);
// The controls shown for a code (ascending ids); empty outside 0-6.
std::vector<int> GetControlsForCode(int code);
// The curve editor's dependency for a code: 0 for 4, 2 for 5, 3 for 6, else `ownDependency`.
int GraphDependencyForCode(int code, int ownDependency);

// Whether the database types may be used for the selected contacts: usable when every one
// can use a database coefficient (CBoundary::canUseDatabaseHTC); available when, moreover,
// the check-only database lookup of every one succeeds. No contact: neither.
struct HtcDatabaseState {
    bool usable = false;
    bool available = false;
};
HtcDatabaseState GetHtcDatabaseState(const std::vector<const CBoundary*>& contacts);

// Takes a database material as the coating: its name, and its thermal conductivity when that
// curve holds exactly one point (else 0). False, the coating unchanged, when the material's
// group is not "Coating" (the page then shows kSelectCoatingMessage).
bool ApplyCoatingMaterial(CCoating& coating, const CMaterialInfo& material);

class CContactPageModel {
public:
    // Works on a copy of `coefficient`; the combos start on its type.
    explicit CContactPageModel(const CHeatTransCoeff& coefficient);

    CHeatTransCoeff coefficient; // the page's working copy

    // Combo selections (index, -1 none).
    int category = 0;
    int databaseType = 0;
    int userType = 0;

    bool isVisible(int id) const;
    bool isEnabled(int id) const;
    int code() const { return HtcPageCode(category, databaseType, userType); }

    // Shows the controls of the current code and hides the others of the five (also after
    // every selection change of the category or user type combo).
    void showControlsForCode();
    // Enables or disables 2044, 2045, 2047 and 2046; when enabling, the category combo only
    // when the database is usable. Without an available database the category becomes "User
    // define" (disabled) and the database type combo is hidden.
    void EnableHtcCategoryControls(bool enable, bool databaseUsable, bool databaseAvailable);
    // The coating tab's "Enable" check: the name, conductivity and thickness edits and the
    // "&Database" button follow it.
    void enableCoatingControls(bool enabled);

    // "Graph...": fills the curve editor for the current code (quantity 11, the wanted
    // dependency; for codes 4-6 the working table when it holds two or more points over that
    // dependency, else nothing), its rows in the display units of `unit` (the unit the editor
    // was made with).
    void prepareCurveEditor(CVarDataDlg& editor, const CUnit& unit) const;
    // The editor closed with OK: the working copy becomes variable over the editor's
    // dependency with the edited points (in SI).
    void applyCurveEditor(const CVarDataDlg& editor);

    // The page is applied: the working copy takes the code as its type and, for a constant
    // (code 3), the constant flag and `constantValue` (SI). False for an invalid code.
    bool commit(float constantValue);

private:
    std::map<int, bool> visible_;
    std::map<int, bool> enabled_;
};
