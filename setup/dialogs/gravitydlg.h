// The "Gravity Force" and "Gravity Tilting" sheets' pages.
//
// CGravityDlg "Settings" (dialog 241) edits the gravity condition of the set-up data:
//   | id   | control                                                                        |
//   | 1990 | "Enable"                                                                       |
//   | 1903 | "Direction :" 0 "-x", 1 "+x", 2 "-y", 3 "+y", 4 "-z", 5 "+z", 6 "Other"         |
//   | 1904 | the vector "x,y,z": the unit vector of 0..5 (read-only), typed for "Other"     |
//   | 1905 | "Magnitude :" in display units (acceleration, quantity 17); 1645 its unit      |
// A vector of (0, 0, 0) is refused (61664) whether or not gravity is enabled.
//
// CRotateForceDlg "Settings" (dialog 242) edits the tilting condition: 1990 "Enable", 1580
// the axis' origin and 1066 its vector ("x,y,z", list-mode number edits), 1581 and 1582 the
// first and last angle of the table (read-only), 2008 "Setting..." the "Time vs Angle" table
// in the curve editor. The table is typed as angles and stored as rotation speeds
// (tilttable.h); a zero axis is refused (61663).
#pragma once

#include "common/math/vecmath.h"
#include "setup/dialogs/prpsheet.h"

#include <functional>
#include <memory>
#include <vector>

class CVarDataEditor;

namespace tn::setup {

class CGravityDlg : public CPrpPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 241;
    enum { IDC_ENABLE = 1990, IDC_DIRECTION = 1903, IDC_VECTOR = 1904, IDC_MAGNITUDE = 1905, IDC_UNIT = 1645 };
    static constexpr int kOther = 6;

    CGravityDlg();
    int exchange(bool save) override;
    bool OnApply() override;

    int enable = 0;
    int direction = 0;
    float magnitude = 9.8f; // model units
    float vector[3] = {0.0f, 0.0f, 0.0f};

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    void onEnable();
    void onDirection();
    void show();
    bool showing_ = false;
};

class CRotateForceDlg : public CPrpPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 242;
    enum { IDC_ENABLE = 1990, IDC_ORIGIN = 1580, IDC_AXIS = 1066, IDC_START = 1581, IDC_END = 1582, IDC_SETTING = 2008 };

    CRotateForceDlg();
    int exchange(bool save) override;
    bool OnApply() override;


    int enable = 0;
    Float3 origin, axis;
    float startAngle = 0.0f, endAngle = 0.0f;
    std::vector<Float2> table{Float2(0.0f, 0.0f)}; // (s, degrees), never empty

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    void onEnable();
    void onSetting();
    void show();
    bool showing_ = false;
};

// How the pages' "Setting..." buttons run the curve editor: the hook when one is set (tests),
// else DoModal.
std::function<int(CVarDataEditor&)>& CurveEditorHook();
int RunCurveEditor(CVarDataEditor& dlg);

// "x,y,z" of three "%g" numbers, and its reading: false (and (0, 0, 0)) unless the text is
// exactly three comma-separated numbers.
QString FormatTriple(const Float3& v);
bool ParseTriple(const QString& text, Float3& v);

// The sheets as the Simulation menu opens them (unshown).
std::unique_ptr<CPrpSheetBase> MakeGravityForceSheet(QWidget* parent = nullptr);
std::unique_ptr<CPrpSheetBase> MakeGravityTiltingSheet(QWidget* parent = nullptr);

} // namespace tn::setup
