// CMassTransferDlg "Segregation Model" (dialog 281): the segregation condition's enable flag
// (1990), secondary dendrite arm spacing (2048, a length in display units, label 2050) and its
// solute species (list 1770: "No", "Species", "Co", "k", "Ds(unit)", "Dl(unit)", diffusivities
// in display units, 1e10 and above unconverted). "&Add" 1138 and "&Properties" 1836 (or a
// double click) run the species dialog; "&Delete" 1160 removes the selected species; "Delete
// All" 1889 asks first (59569).
//
// The dialog edits a copy of the condition, species included; "&Close" (OK) writes the copy
// back and marks the document modified, and closing the window (Cancel) leaves the model as
// it was, species and all.
#pragma once

#include "setup/dialogs/prpsheet.h"
#include "setup/model/pouring/segregation.h"

#include <functional>

class CTnListCtrl;

namespace tn::setup {

class CSpeciesDlg;

class CMassTransferDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 281;
    enum {
        IDC_TABS = 1429, IDC_LIST = 1770, IDC_ENABLE = 1990, IDC_SDAS = 2048, IDC_SDAS_UNIT = 2050, IDC_ADD = 1138,
        IDC_PROPERTIES = 1836, IDC_DELETE = 1160, IDC_DELETE_ALL = 1889, IDC_SAVE = 1232, IDC_LOAD = 1771,
    };
    explicit CMassTransferDlg(QWidget* parent = nullptr);
    CTnListCtrl* list();

    CMassTransfer working;
    int enable = 0;
    float sdas = 0;
    // Runs the species dialog (tests replace it); DoModal when empty.
    std::function<int(CSpeciesDlg&)> runSpecies;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void fillList();
    int run(CSpeciesDlg& dlg);
    void onAdd();
    void onProperties();
    void onDelete();
    void onDeleteAll();
};

} // namespace tn::setup
