// The cooling-channel dialogs.
//
// CChlDlg "Channel" (264): the set-up's channel entities, one row each (check box = enabled,
// name, length V/A "%g" in mm or inches, "Time"/"Sensor"), and the commands on the current
// row. Row check states reach the channels only through Properties, Clone, Settings and
// "&Close"; a checked row highlights its model entity. Escape or Cancel clears the highlights
// (no entity stays marked after the dialog) but writes no check state.
//   | 1770 list (1429 tab "Channel")   | 1857 "&Properties" | 1799 "&Model >>" (menu 289)   |
//   | 1871 "&Settings" | 1859 "&Clone" | 2101 "Import..."    | 2100 "Export..."              |
//   | 1850 "Clone CHANNEL conditions for the cyclic casting" (enabled only with cycles)    |
// CChlPropertyDlg (285): cross-section 1781 (mm^2 or in^2), control type 1852/1853, the
// setting buttons 1164/1858. OK refuses, in order, a cross-section <= 0, by sensor without a
// sensor switch, by time without a time switch. Cancel restores the control type it may have
// reset because the set-up holds no sensor.
// CChlCloneDlg (290): copies the source channel's enabled, control type, reference sensor and
// switches (and the source entity's material) into the checked channels.
// CChlTimeDlg (286), CChlTimePropertyDlg (291): the time switches of one channel; an interval
// overlapping another time switch is refused (59522). CChlSensorDlg (287): the sensor switch
// with its reference sensor. Temperatures through quantity 25; the working range is a
// temperature difference (x1.8 only in English units); fluxes in L/min.
#pragma once

#include "setup/dialogs/prpsheet.h"

#include <QSize>
#include <QString>

#include <functional>

#include <memory>
#include <string>
#include <vector>

class CChannel;
class CChlController;
class CChlSwitch;
class CChlSwitchTime;
class CChlMedia;
class CPrepEntity;

namespace tn::ui {
class ListCtrl;
}

namespace tn::setup {

// Message texts shared with the tests.
extern const char* const kChlAreaPositive;
extern const char* const kChlNeedSensorSwitch;
extern const char* const kChlNeedTimeSwitch;
extern const char* const kChlOffAfterOn;
extern const char* const kChlFluxPositive;
extern const char* const kChlTemperatureDifference;
extern const char* const kChlSelectSensor;
extern const char* const kChlWorkingPositive;
// "Flow-On/Off Time is overlapped with range %g ~ %g" (59522).
QString ChlOverlapMessage(float on, float off);

// Modal runs of the channel dialogs' children (tests replace them); DoModal when empty.
struct ChannelDialogHooks {
    std::function<int(tn::ui::Dialog&)> runChild;
};
ChannelDialogHooks& ChannelDialogs();

class CChlMediaDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 356;
    enum {
        IDC_TYPE = 1128,
        IDC_DENSITY = 1980,
        IDC_SPECIFIC_HEAT = 1981,
        IDC_CONDUCTIVITY = 1982,
        IDC_VISCOSITY = 1629,
        IDC_DENSITY_UNIT = 1977,
        IDC_SPECIFIC_HEAT_UNIT = 1978,
        IDC_CONDUCTIVITY_UNIT = 1979,
        IDC_VISCOSITY_UNIT = 1628,
        IDC_DENSITY_EDIT = 2101,
        IDC_SPECIFIC_HEAT_EDIT = 2100,
        IDC_CONDUCTIVITY_EDIT = 1230,
        IDC_VISCOSITY_EDIT = 1231,
        IDC_DIR_X = 1052,
        IDC_DIR_Y = 1053,
        IDC_DIR_Z = 1054,
        IDC_DIR_LABEL = 1620,
        IDC_HTC = 1056,
        IDC_HTC_LABEL = 1625,
        IDC_HTC_UNIT = 1626,
        IDC_SETTINGS = 1976,
    };
    // Edits `medium` in place (the opener hands a copy and takes it back on OK).
    explicit CChlMediaDlg(CChlMedia& medium, QWidget* parent = nullptr);
    void onType();
    // The curve editor on property `which` (0 density, 1 specific heat, 2 conductivity, 3 viscosity).
    void onProperty(int which);
    void onSettings();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void showProperties();
    CChlMedia& medium_;
    int type_ = 0;
};

class CChlTimePropertyDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 291;
    enum {
        IDC_ON = 1872,
        IDC_OFF = 1873,
        IDC_FLUX = 1489,
        IDC_FLUX_UNIT = 1910,
        IDC_INLET = 1299,
        IDC_OUTLET = 1304,
        IDC_INLET_UNIT = 1874,
        IDC_OUTLET_UNIT = 1693,
        IDC_MEDIUM = 1620,
        IDC_SETTINGS = 1976,
    };
    // `edited` null when adding.
    CChlTimePropertyDlg(CChlController& controller, CChlSwitch* edited, const QString& caption,
                        QWidget* parent = nullptr);
    ~CChlTimePropertyDlg() override;
    CChlSwitch& workingCopy() { return *copy_; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    CChlController& controller_;
    CChlSwitch* edited_;
    std::unique_ptr<CChlSwitch> copy_;
    float on_ = 0, off_ = 0, flux_ = 0, inlet_ = 0, outlet_ = 0;
};

class CChlTimeDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 286;
    enum { IDC_LIST = 1459, IDC_ADD = 1099, IDC_DELETE = 1455, IDC_PROPERTIES = 1857 };
    CChlTimeDlg(CChlController& controller, const QString& caption, QWidget* parent = nullptr);
    tn::ui::ListCtrl* list() { return list_; }
    void fillRows();
    void onAdd();
    void onDelete();
    void onProperties();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CChlController& controller_;
    tn::ui::ListCtrl* list_;
    std::vector<CChlSwitch*> rows_;
};

class CChlSensorDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 287;
    enum {
        IDC_SENSOR = 1863,
        IDC_WORKING = 1868,
        IDC_RANGE = 1869,
        IDC_WORKING_UNIT = 1864,
        IDC_RANGE_UNIT = 1865,
        IDC_FLUX = 1870,
        IDC_FLUX_UNIT = 1910,
        IDC_INLET = 1061,
        IDC_OUTLET = 1067,
        IDC_INLET_UNIT = 1866,
        IDC_OUTLET_UNIT = 1867,
        IDC_MEDIUM = 1620,
        IDC_SETTINGS = 1976,
    };
    CChlSensorDlg(CPrepEntity& entity, QWidget* parent = nullptr);
    ~CChlSensorDlg() override;

    // Filled by the opener, read back after OK.
    float working = 0, inlet = 0, outlet = 0, flux = 0, range = 0;
    std::unique_ptr<CChlMedia> medium;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    CPrepEntity& entity_;
};

class CChlPropertyDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 285;
    enum {
        IDC_AREA = 1781,
        IDC_AREA_UNIT = 1851,
        IDC_BY_TIME = 1852,
        IDC_BY_SENSOR = 1853,
        IDC_TIME_SET = 1164,
        IDC_SENSOR_SET = 1858
    };
    CChlPropertyDlg(CPrepEntity& entity, QWidget* parent = nullptr);

    float sectionArea = 0; // mm^2
    int controlType = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void enableSettings();
    CPrepEntity& entity_;
    int openedControlType_ = 0;
};

class CChlCloneDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 290;
    enum { IDC_SOURCE = 1862, IDC_LIST = 1860, IDC_ALL = 1861 };
    CChlCloneDlg(CPrepEntity& source, QWidget* parent = nullptr);
    tn::ui::ListCtrl* list() { return list_; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CPrepEntity& source_;
    tn::ui::ListCtrl* list_;
    std::vector<CPrepEntity*> rows_;
};

class CChlDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 264;
    enum {
        IDC_TAB = 1429,
        IDC_LIST = 1770,
        IDC_PROPERTIES = 1857,
        IDC_MODEL = 1799,
        IDC_SETTINGS = 1871,
        IDC_CLONE = 1859,
        IDC_IMPORT = 2101,
        IDC_EXPORT = 2100,
        IDC_CLONE_CYCLES = 1850,
        IDC_SEPARATOR = 1118,
    };
    explicit CChlDlg(QWidget* parent = nullptr);
    tn::ui::ListCtrl* list() { return list_; }

    void fillList();
    void onProperties();
    void onSettings();
    void onClone();
    void onExport();
    void onImport();
    // Sets the channel model as the menu's commands do (33053: 0, 33052: 1).
    void onModelCommand(int command);

    int cloneForCycles = 0;
    int currentRow = -1;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;
    void OnCancel() override;
    // Buttons follow the right edge, the list grows, the check box and Close follow the bottom.
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize lastSize_;
    CPrepEntity* currentEntity() const;
    void writeChecks();
    void highlightRows();
    void clearHighlights();
    void reselect(int row);
    tn::ui::ListCtrl* list_;
    std::vector<CPrepEntity*> rows_;
    bool filling_ = false;
};

// The document's "&Channel..." command: the dialog on the active project; IDOK or IDCANCEL.
int OpenChannelDialog(QWidget* parent);

} // namespace tn::setup
