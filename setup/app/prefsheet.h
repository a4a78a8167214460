// The "Preference" sheet (string 61583) of the main frame's command 32778: five pages over
// CPreference, with OK, Cancel and Apply.
//
//   Color (259)         1104 "Gradient Background", 1103 background picker, 1150 highlight
//                       picker, 2015 "Show Bounding Box"
//   Entity Color (398)  2072 "Enable", pickers 2070 Cavity, 2069 Runner, 2071 Overflow,
//                       2073 "Default Entity Color"
//   Unit (261)          combos 1643 unit system, 1102 measurement unit, 1646 importer unit
//   Database (262)      1746 the user database (read-only), 1145 "...", 1644 default spec.
//   Misc. (260)         1745 mesh report, 1975 viewpoint animation, 1055/1996 sensor size
//                       1 to 10, 1054/1767 section line size 1 to 5
//
// A user database is never one of the installation's delivered databases ("tqmat2.tdb",
// "STDB.tdb"): refused by name in any folder and by file identity (a link or another spelling
// of the path), whatever the case of the name. A protected one is taken only after its
// password dialog (CQueryUserDBDlg) accepts.
#pragma once

#include "setup/dialogs/prpsheet.h"

#include <filesystem>
#include <functional>
#include <string>

namespace tn::setup {

// What a saved page asks of the program: the active view redrawn (Color, Entity Color), the
// property lists refilled in the new units (Unit).
struct PreferenceHooks {
    std::function<void()> redrawActiveView;
    std::function<void()> unitsChanged;
};

class CPrefColorDlg : public CPrpPageBase {
    Q_OBJECT
public:
    enum : int { IDD = 259, IDC_BACKGROUND = 1103, IDC_GRADIENT = 1104, IDC_HIGHLIGHT = 1150, IDC_BOUNDING_BOX = 2015 };
    CPrefColorDlg();
    int exchange(bool save) override;
    std::function<void()> saved;
    uint32_t background = 0, highlight = 0;
    int gradient = 0;
    bool boundingBox = false;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
};

class CPrefEntityColorDlg : public CPrpPageBase {
    Q_OBJECT
public:
    enum : int { IDD = 398, IDC_RUNNER = 2069, IDC_CAVITY = 2070, IDC_OVERFLOW = 2071, IDC_ENABLE = 2072, IDC_DEFAULT = 2073 };
    static constexpr uint32_t kDefaultCavity = 0x6600FF, kDefaultRunner = 0x668099, kDefaultOverflow = 0x998000;
    CPrefEntityColorDlg();
    int exchange(bool save) override;
    std::function<void()> saved;
    uint32_t cavity = 0, runner = 0, overflow = 0;
    int enable = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    void OnEnable();
    void OnDefaultColors();
};

class CPrefUnitDlg : public CPrpPageBase {
    Q_OBJECT
public:
    enum : int { IDD = 261, IDC_MEASURE = 1102, IDC_SYSTEM = 1643, IDC_IMPORTER = 1646 };
    CPrefUnitDlg();
    int exchange(bool save) override;
    std::function<void()> saved;
    int system = 1, measure = 0, importer = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
};

class CPrefDBDlg : public CPrpPageBase {
    Q_OBJECT
public:
    enum : int { IDD = 262, IDC_BROWSE = 1145, IDC_SPEC = 1644, IDC_PATH = 1746 };
    CPrefDBDlg();
    int exchange(bool save) override;
    std::string path;
    int spec = 0;

    // Whether `chosen` is one of the delivered databases of the installation in `programDir`.
    static bool IsDeliveredDatabase(const std::filesystem::path& chosen, const std::filesystem::path& programDir);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    void OnBrowse();
};

class CPrefMiscDlg : public CPrpPageBase {
    Q_OBJECT
public:
    enum : int {
        IDD = 260, IDC_LINE_SIZE = 1054, IDC_SENSOR_SIZE = 1055, IDC_MESH_REPORT = 1745, IDC_LINE_SPIN = 1767,
        IDC_ANIMATE = 1975, IDC_SENSOR_SPIN = 1996
    };
    CPrefMiscDlg();
    int exchange(bool save) override;
    int meshReport = 0, animate = 0;
    unsigned sensorSize = 1, lineSize = 1;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
};

class CPreferenceSheet : public CPrpSheetBase {
    Q_OBJECT
public:
    explicit CPreferenceSheet(QWidget* parent = nullptr, const PreferenceHooks& hooks = {});
    CPrefColorDlg colorPage;
    CPrefEntityColorDlg entityColorPage;
    CPrefUnitDlg unitPage;
    CPrefDBDlg databasePage;
    CPrefMiscDlg miscPage;
};

} // namespace tn::setup
