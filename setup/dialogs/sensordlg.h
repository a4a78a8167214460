// The sensor dialogs and the species dialog.
//
// CSensorDlg: "Sensor" (dialog 151), exclusive modeless. The set-up's sensors, the current
// one's name, parent entity and position (read-only), and buttons to add, edit, delete the
// selected sensors or all of them:
//   | 1180 list "No" | "Sensor" | "State" (the parent entity), item data = sensor, multi-select |
//   | 1566 name, 1594 parent, 1183/1184/1185 x, y, z (read-only)                                 |
//   | 1152 "&Add", 1162 "&Properties", 1041 "&Delete", 1889 "Delete &All", 1 "&Close"              |
// At most one sensor is active (current); it is the list's current row. Add and Properties
// run only while the project has a mesh. A sensor whose channel switches its medium by it
// cannot be deleted (59574 / 59573). Every delete marks the document modified: the model
// changed and closing must not drop that silently.
//
// CSensorNewDlg: "Sensor Properties" (dialog 266). Name (1566) and position "x,y,z" (1810)
// of one sensor, the domain box as the range labels 1812..1814. OK places it: outside the
// domain 59609, a cell of no entity 59602, a cell that another sensor occupies 59601 with
// that sensor's coordinates; the sensor's own cell is fine (a rename, or a move inside it).
//
// CSpeciesDlg: "Set Species" (dialog 282). A solute species of the segregation model: name
// 1566, Co 1837, Dl 1839 and Ds 1840 (display unit of diffusivity, labels 1841/1842), k 1838,
// expansion 2049. OK refuses, in this order, an empty name (59581), Co <= 0 (59582),
// k <= 0 (59583), Ds <= 0 (59584), Dl <= 0 (59585); the opener copies the members.
#pragma once

#include "setup/dialogs/setdomaindlg.h"

#include <functional>
#include <string>

class CSensor;
class CSensorList;

namespace tn::ui {
class ListCtrl;
}

namespace tn::setup {

// What the sensor dialogs need beyond the set-up hooks (the main frame sets them).
struct SensorDialogHooks {
    // The property bar's sensor list refilled.
    std::function<void()> sensorsChanged;
    // Runs the property dialog modally (tests replace it); DoModal when empty.
    std::function<int(class CSensorNewDlg&)> runProperties;
    // The sensor dialog has gone: the document's sensor mode and clip plane go with it.
    std::function<void()> closed;
};
SensorDialogHooks& SensorDialogs();

class CSensorNewDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 266;
    enum { IDC_NAME = 1566, IDC_POSITION = 1810, IDC_RANGE_X = 1812, IDC_RANGE_Y = 1813, IDC_RANGE_Z = 1814 };

    CSensorNewDlg(CSensor* sensor, const QString& title, QWidget* parent = nullptr);

    CSensor* sensor;
    std::string sensorName;
    float sensorPosition[3] = {0, 0, 0};
    float domainMin[3] = {0, 0, 0};
    float domainMax[3] = {0, 0, 0};

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;
};

class CSensorDlg : public CModelessDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 151;
    enum {
        IDC_LIST = 1180,
        IDC_NAME = 1566,
        IDC_PARENT = 1594,
        IDC_X = 1183,
        IDC_Y = 1184,
        IDC_Z = 1185,
        IDC_ADD = 1152,
        IDC_PROPERTIES = 1162,
        IDC_DELETE = 1041,
        IDC_DELETE_ALL = 1889,
    };

    CSensorDlg();

    void updateList();
    QString newSensorName() const;
    tn::ui::ListCtrl* list();

    void onAdd();
    void onProperties();
    void onDelete();
    void onDeleteAll();

    std::string name, parentName;
    float x = 0, y = 0, z = 0;
    int currentRow = -1;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void onBeforeDestroy() override;

private:
    void onSelectionChanged();
    void afterChange(bool deleted);
    bool busy_ = false;
};

// The sensor properties dialog on `sensor`, titled `title`, run as the sensor dialog runs it
// (through the hooks when a test set them); true on OK.
bool EditSensorProperties(CSensor& sensor, const QString& title, QWidget* parent = nullptr);

// Opens the frame's sensor dialog (null without a project), its list filled.
CSensorDlg* OpenSensorDialog(tn::ui::IModelessDialog** slot);

class CSpeciesDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 282;
    enum {
        IDC_NAME = 1566,
        IDC_CONCENTRATION = 1837,
        IDC_PARTITION = 1838,
        IDC_DIFF_LIQUID = 1839,
        IDC_DIFF_SOLID = 1840,
        IDC_LIQUID_UNIT = 1841,
        IDC_SOLID_UNIT = 1842,
        IDC_EXPANSION = 2049,
    };

    explicit CSpeciesDlg(QWidget* parent = nullptr);

    QString speciesName;
    float initialConcentration = 0;
    float liquidDiffusivity = 0;
    float solidDiffusivity = 0;
    float partitionCoefficient = 0;
    float solutalExpansion = 0;
    QString captionText = "Set Species";

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;
};

} // namespace tn::setup
