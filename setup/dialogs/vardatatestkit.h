// The curve editor driven as the user would: its rows replaced by typed ones (tests only).
#pragma once

#include "common/controls/listctrl.h"
#include "setup/dialogs/vardatadlg.h"

#include <QString>

#include <utility>
#include <vector>

// Deletes every row of the editor (created already), then types `rows` (x, y) in order.
inline void TypeVarDataRows(CVarDataEditor& dlg, const std::vector<std::pair<const char*, const char*>>& rows) {
    while (dlg.List()->GetItemCount() > 1) {
        dlg.List()->SetItemState(0, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
        dlg.List()->OnMenuCommand(ID_LIST_DELETE);
    }
    for (const auto& [x, y] : rows) {
        const int last = dlg.List()->GetItemCount() - 1;
        const QString tx = x, ty = y;
        dlg.List()->OnEndLabelEdit(last, 0, &tx);
        for (int r = 0; r < dlg.List()->GetItemCount(); ++r)
            if (dlg.List()->GetItemText(r, 0) == tx) dlg.List()->OnEndLabelEdit(r, 1, &ty);
    }
}
