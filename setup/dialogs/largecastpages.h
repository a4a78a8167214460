// The "Large Casting" sheet's pages and the exothermic powder page.
//
// CFastFlowTab "Fast Flow" (dialog 383) over the large-casting condition (CLargeCasting):
//   1990 "Enable"; 2051 the increasing rate of filling in % (the model keeps a fraction);
//   radios 2052 "By Time :" / 2053 "By Filling Rate :"; 2057 the time range "a-b" (s), 2056
//   the filling-rate range "a-b" in % (the model keeps fractions: 20-80 is (0.2, 0.8)).
//
// CAuxPourTab "Additional Pouring" (dialog 386) over the additional pouring times
// (CAdvPouring): 1990 "Enable"; list 1459 ("No", "Time(sec)"); 1099 "&Add" (at most 11
// rows), 1456 "&Edit", 1455 "&Delete", 1889 "D&elete All". The buttons edit a copy of the
// list, which OK and Apply write back.
//
// CExothermicTab "Exothermic" (dialog 384) over a working copy of one riser's exothermic
// powder record: 1990 "Enable", 2066 start time (s), 1560 combustion type "Flux" (0),
// "Temperature" (1), "Adiabatic" (2), 2055 "..." the curve of the type (none for
// "Adiabatic"). The caller fills `working` before the run and reads it after OK.
// "&Add" and "&Edit" open the pouring event dialog (CAuxPourPropertyDlg, pouringdlg.h).
#pragma once

#include "setup/dialogs/prpsheet.h"
#include "setup/model/pouring/addpouring.h"
#include "setup/model/simentity/floatexo.h"

#include <memory>

namespace tn::ui {
class ListCtrl;
}

namespace tn::setup {

class CFastFlowTab : public CPrpPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 383;
    enum {
        IDC_ENABLE = 1990,
        IDC_RATE = 2051,
        IDC_BY_TIME = 2052,
        IDC_BY_FILL = 2053,
        IDC_TIME = 2057,
        IDC_FILL = 2056
    };

    CFastFlowTab();
    int exchange(bool save) override;

    float rate = 0.0f; // percent
    int enable = 0;
    int radio = 0;
    float timeRange[2] = {0.0f, 0.0f};
    float fillRange[2] = {0.0f, 0.0f}; // percent

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    void enableControls();
};

class CAuxPourTab : public CPrpPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 386;
    enum {
        IDC_ENABLE = 1990,
        IDC_LIST = 1459,
        IDC_ADD = 1099,
        IDC_EDIT = 1456,
        IDC_DELETE = 1455,
        IDC_DELETE_ALL = 1889
    };
    static constexpr int kMaxRows = 11;

    CAuxPourTab();
    int exchange(bool save) override;
    tn::ui::ListCtrl* list();

    int enable = 0;
    CAdvPouring working; // the edited copy of the model's pouring times

    void onAdd();
    void onEdit();
    void onDelete();
    void onDeleteAll();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    void fillList();
    void enableControls();
    int lastSelected_ = -1;
};

class CExothermicTab : public CPrpPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 384;
    enum { IDC_ENABLE = 1990, IDC_START = 2066, IDC_TYPE = 1560, IDC_CURVE = 2055 };

    CExothermicTab();
    int exchange(bool save) override;

    int enable = 0;
    float startTime = 0.0f;
    int type = 0;
    CFloatExotherm working;

    void onCurve();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    void onType();
    void enableControls();
};

std::unique_ptr<CPrpSheetBase> MakeLargeCastingSheet(QWidget* parent = nullptr);

} // namespace tn::setup
