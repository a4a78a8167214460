// The exothermic sleeve and exothermic powder dialogs.
//
// CExothermicDlg "Exothermic Sleeve" (dialog 117): every EXOTHERMIC entity with its sleeve
// definition (list 1770: "Name", "Entity", "Ignition Temp.", "Burn Time", "Heat Rate",
// "Type"), 1847 "Enable", 1 "&Close". A double click opens the definition in
// CExothermicPropDlg; its OK writes the definition at once (the sleeve dialog has no
// Cancel). Listing an entity without a definition gives it the default one. Close (also the
// window's close box) stores Enable and marks the document modified; Escape stores nothing.
//
// CExothermicPropDlg "Exothermic Property" (dialog 118): 1052 the entity's name, 1561 the
// preset group ("Blind", "Blind Dome", "Open", "User defined"), 1560 the preset, 1053
// ignition temperature (shown in the unit system), 1054 burn time (s), 1056 heat rate (shown
// in the unit system), 1847 "Dependency", 2101 "..." the heat rate over time. A preset fills
// the three values and locks them; "User defined" unlocks them.
//
// CFloatingExothermDlg "Exothermic Powder" (dialog 127): 1847 "Enable", list 1563 of the
// risers (CAST entities of part OVERFLOW; check mark = powder on, "Start" its start time),
// 1052 "Edit" the riser's powder in the "Exothermic Powder" sheet. Everything edits the
// working copy, which the opener writes back on OK.
#pragma once

#include "setup/dialogs/prpsheet.h"
#include "setup/model/devices/sleeve.h"
#include "setup/model/simentity/floatexo.h"

#include <vector>

class CPrepData;

namespace tn::ui {
class ListCtrl;
}

namespace tn::setup {

class CExothermicPropDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 118;
    enum {
        IDC_NAME = 1052,
        IDC_GROUP = 1561,
        IDC_PRESET = 1560,
        IDC_IGNITION = 1053,
        IDC_BURN = 1054,
        IDC_HEAT = 1056,
        IDC_DEPENDENCY = 1847,
        IDC_TABLE = 2101,
        IDC_IGNITION_UNIT = 1620,
        IDC_BURN_UNIT = 1621,
        IDC_HEAT_UNIT = 1622,
    };
    explicit CExothermicPropDlg(QWidget* parent = nullptr);

    QString name;
    int preset = 0;
    float ignitionTemperature = 500.0f;
    float burnTime = 150.0f;
    float heatRate = 2.4f;
    int dependency = 0;
    std::vector<Float2> table;

    void onTable();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void fillPresets(int group);
    void onPreset();
    void onGroup();
    void enableControls();
    bool filling_ = false;
};

class CExothermicDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 117;
    enum { IDC_LIST = 1770, IDC_ENABLE = 1847 };
    explicit CExothermicDlg(QWidget* parent = nullptr);

    tn::ui::ListCtrl* list();
    // Opens the property dialog for a row (the selected one with -1).
    void editRow(int row = -1);

    int enable = 0;
    int selected = -1;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fillList();
    void clearHighlights();
};

class CFloatingExothermDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 127;
    enum { IDC_ENABLE = 1847, IDC_LIST = 1563, IDC_EDIT = 1052 };
    explicit CFloatingExothermDlg(QWidget* parent = nullptr);

    tn::ui::ListCtrl* list();
    void onEdit();

    int enable = 0;
    CFloatExothermCondition working;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void enableControls();
    bool busy_ = false;
};

// The commands: the sleeve dialog on the set-up's condition; the powder dialog on a copy
// (the records first brought in step with the risers), written back on OK. The dialog's
// result.
int RunExothermicSleeve(CPrepData& prep, QWidget* parent = nullptr);
int RunExothermicPowder(CPrepData& prep, QWidget* parent = nullptr);

} // namespace tn::setup
