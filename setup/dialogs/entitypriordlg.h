// CEntityPriorDlg: the modal dialog "Entity Priority" (resource 284) that orders the entity
// types, and the entities within each type, for the pool's sort.
//
// | id   | control                 | does                                                   |
// | 1855 | tab strip               | "MAIN", "CAST", "MOLD", "INSERTED", "ATTACHED",        |
// |      |                         | "CHANNEL" (tab index = entity type; none for EXOTHERMIC)|
// | 1614 | report list             | "Name", "Type": MAIN one row per type 1-6 in priority  |
// |      |                         | order, else the type's entities in pool order          |
// | 1849 | "Move &Up"              | swaps the selected row with the one above, stores      |
// | 1163 | "Move &Down"            | swaps it with the one below, stores                    |
// | 1    | "&Close"                | ends with IDOK, marks the project modified             |
// | 2    | "Cancel" (hidden)       | Escape: the priorities go back to those at opening     |
//
// Storing the order: on MAIN the row numbers become the pool's type priority table (type 0,
// which has no row, gets 2147483647); on a type's tab every row's entity takes its row number
// as its priority within the type (the entity's creationOrder, the pool's second sort key).
// The opener sorts and renumbers the pool after IDOK.
//
// The entities of each tab are taken from the pool at opening: moves change the rows shown
// and the stored priorities, never those lists, so a tab shown again lists its entities in
// their order at opening.
#pragma once

#include "setup/dialogs/entitydlg.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tn::setup {

enum : int {
    IDD_ENTITY_PRIORITY = 284,
    IDC_PRIORITY_TAB = 1855,
    IDC_PRIORITY_LIST = 1614,
    IDC_PRIORITY_UP = 1849,
    IDC_PRIORITY_DOWN = 1163,
};

class CEntityPriorDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    explicit CEntityPriorDlg(EntityProjectAccess project, QWidget* parent = nullptr);
    ~CEntityPriorDlg() override;

    tn::ui::ListCtrl* list();
    // Shows tab `tab` (0 MAIN, 1-5 a type) in the list.
    void showTab(int tab);
    int currentTab() const { return tab_; }
    void moveUp() { move(-1); }
    void moveDown() { move(+1); }

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    void move(int step);
    void storeOrder();
    void updateButtons();

    EntityProjectAccess project_;
    CGeomEntityPool* pool_ = nullptr;
    int tab_ = 0;
    std::array<std::vector<CEntity*>, 7> byType_;
    // What Cancel puts back.
    std::array<int32_t, 7> savedTable_{};
    std::vector<std::pair<CEntity*, int32_t>> savedOrder_;
};

} // namespace tn::setup
