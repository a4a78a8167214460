// CMergeEntityDlg: the modal dialog "Merge Entity" (resource 132) that merges the checked
// entities into the selected one, the master.
//
// | id   | control              | does                                                        |
// | 1096 | list with check boxes| "", "Color" (the entity's colour), "Name", "Type" per entity |
// | 1108 | "Select All"         | every row's check box to the box's state                    |
// | 1097 | "&Merge" (default)   | master = the selected row, which must be checked (59459);  |
// |      |                      | the other checked rows are asked about (59460) and merged  |
// | 2    | "Cancel"             |                                                             |
//
// Merging with nothing checked besides the master does nothing and keeps the dialog open; so
// does Cancel of the question. After a merge the project's lists are refreshed and the dialog
// ends with IDOK (the opener marks the project modified and redraws).
#pragma once

#include "setup/dialogs/entitydlg.h"

class CColorListCtrl;

namespace tn::setup {

enum : int {
    IDD_MERGE_ENTITY = 132,
    IDC_MERGE_LIST = 1096,
    IDC_MERGE_SELECT_ALL = 1108,
    IDC_MERGE = 1097,
};

class CMergeEntityDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    explicit CMergeEntityDlg(EntityProjectAccess project, QWidget* parent = nullptr);
    ~CMergeEntityDlg() override;

    CColorListCtrl* list();
    int selectAll = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    void OnSelectAll();
    void OnMerge();

    EntityProjectAccess project_;
};

} // namespace tn::setup
