// The directional solidification and chill tracing dialogs, both on working copies that the
// opener writes back on OK.
//
// CDirSolidDlg "Directional Solidification" (dialog 124):
//   | id               | control                                                          |
//   | 1847             | "Enable"                                                         |
//   | 1560             | direction "-x" ... "+z" (item data 0..5)                         |
//   | 1561             | mode "By Velocity" / "By Position" (always disabled)             |
//   | 1118             | "Velocity" or "Position" by the mode                             |
//   | 1562, 1564, 1565 | "Constant" / "Variable" of movement, temperature, HTC            |
//   | 1052, 1053, 1054 | their constants, in the unit system (quantities 16, 25, 11)      |
//   | 1119, 1120, 1121 | their unit labels                                                |
//   | 2101, 2100, 1230 | "..." their tables over time                                     |
//   | 1563             | MOLD, INSERTED and ATTACHED entities; one checked = the heater   |
// A text that is no number is refused with the framework's number message.
//
// CChillTracingDlg "Cold Flake" (dialog 234): 1990 "Enable", 1052 critical gap (mm), 1053
// solidification to film 0.1..1 (hidden, kept).
#pragma once

#include "setup/dialogs/prpsheet.h"
#include "setup/model/conditions/dirsolid.h"
#include "setup/model/conditions/switchconds.h"

class CPrepData;

namespace tn::ui {
class ListCtrl;
}

namespace tn::setup {

class CDirSolidDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 124;
    enum {
        IDC_ENABLE = 1847,
        IDC_DIRECTION = 1560,
        IDC_MODE = 1561,
        IDC_MOVE_LABEL = 1118,
        IDC_MOVE_KIND = 1562,
        IDC_TEMP_KIND = 1564,
        IDC_HTC_KIND = 1565,
        IDC_MOVE = 1052,
        IDC_TEMP = 1053,
        IDC_HTC = 1054,
        IDC_MOVE_TABLE = 2101,
        IDC_TEMP_TABLE = 2100,
        IDC_HTC_TABLE = 1230,
        IDC_MOVE_UNIT = 1119,
        IDC_TEMP_UNIT = 1120,
        IDC_HTC_UNIT = 1121,
        IDC_ENTITIES = 1563,
    };
    explicit CDirSolidDlg(QWidget* parent = nullptr);

    tn::ui::ListCtrl* list();
    // "..." of quantity 0 movement, 1 temperature, 2 HTC.
    void onTable(int which);

    int enable = 0;
    CDirSolidCond working;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void fillList();
    void updateControls();
    void onCheck(int row);
    bool busy_ = false;
    float constants_[3] = {0, 0, 0};
};

class CChillTracingDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 234;
    enum { IDC_ENABLE = 1990, IDC_GAP = 1052, IDC_FILM = 1053, IDC_GAP_UNIT = 1691, IDC_FILM_LABEL = 1692 };
    explicit CChillTracingDlg(QWidget* parent = nullptr);

    int enable = 0;
    float criticalGap = 0.0f;
    float solidificationToFilm = 0.0f;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
};

// The commands: the dialog on a copy of the set-up's condition, copied back on OK (the
// dialog's result).
int RunDirectionalSolidification(CPrepData& prep, QWidget* parent = nullptr);
int RunChillTracing(CPrepData& prep, QWidget* parent = nullptr);

} // namespace tn::setup
