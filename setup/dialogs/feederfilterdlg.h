// The stalk and filter dialogs over the CAST entities of part STALK and FILTER of the active
// set-up data.
//
// CFeederDlg "Stalk" (dialog 263): list 1795 ("No", "Stalk", "Status"; item data = the set-up
// entity); 1797 solid fraction (0..1), 1796 stalk-out time (0..1e10 s), 1798 air temperature
// (display unit of quantity 25, label 1835). Each row edits a working copy of its feeder
// record; OK copies them all back and marks the document modified; Cancel writes nothing.
//
// CFilterDlg "Filter" (dialog 177): list 1583 ("No", "Name", "Material"); 1559 "Enable"; 1584
// the type (fixed "Ceramic Form", not stored); 1566 the material; 1587 the permeability
// (display unit of quantity 32, label 1645); 1124 "&Database" picks a material of the "Filter"
// group through the material browser; "Apply" 1051 and OK write the fields into the filter of
// every selected row. A permeability of 1e-10 m^2 or less asks first; declining writes
// nothing and keeps the dialog open.
#pragma once

#include "setup/dialogs/prpsheet.h"
#include "setup/model/gates/castdevice.h"

#include <functional>
#include <vector>

class CMaterialInfo;

namespace tn::ui {
class ListCtrl;
}

namespace tn::setup {

class CFeederDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 263;
    enum { IDC_LIST = 1795, IDC_STALK_OUT = 1796, IDC_SOLID = 1797, IDC_AIR = 1798, IDC_AIR_UNIT = 1835 };
    explicit CFeederDlg(QWidget* parent = nullptr);
    tn::ui::ListCtrl* list();

    float solidFraction = 0.5f;
    float stalkOutTime = 0;
    float airTemperature = 0;
    int currentRow = -1;
    std::vector<CFeeder> working;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void fillList();
    void onRowChanged();
    void onFieldChanged();
    bool busy_ = false;
};

// The material browser the "&Database" button runs: SelectMaterialFromDatabase on the general
// database by default; tests put their own choice here.
using FilterMaterialChooser = std::function<int(CMaterialInfo& chosen)>;
FilterMaterialChooser& FilterMaterialChoice();

class CFilterDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 177;
    enum {
        IDC_LIST = 1583, IDC_ENABLE = 1559, IDC_TYPE = 1584, IDC_MATERIAL = 1566, IDC_PERMEABILITY = 1587,
        IDC_PERM_UNIT = 1645, IDC_DATABASE = 1124, IDC_APPLY = 1051,
    };
    explicit CFilterDlg(QWidget* parent = nullptr);
    tn::ui::ListCtrl* list();

    int enable = 0;
    QString materialName;
    float permeability = 0;
    int currentRow = -1;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void fillList();
    void onRowChanged();
    void applyEnabling();
    void onDatabase();
    // The permeability check and the write into the selected rows' filters; false when the
    // controls did not read or the question was declined (nothing written).
    bool writeSelected();
    void refreshMaterials();
    bool busy_ = false;
};

} // namespace tn::setup
