// Helpers of the thermal dialogs' tests: rows selected in a page's list, a combo entry chosen
// as the user does, and the texts of the recorded messages.
#pragma once

#include "platform/ui/dialog.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"

#include <QComboBox>

#include <string>
#include <vector>

namespace thermaltest {

inline void SelectRows(tn::ui::ListCtrl* l, const std::vector<int>& rows) {
    l->clearSelection();
    for (int r : rows)
        l->SetItemState(r, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
}

inline void Choose(tn::ui::Dialog* page, int id, int index) {
    page->GetDlgItemAs<QComboBox>(id)->setCurrentIndex(index);
    page->SendNotify(id, tn::ui::Notify::SelChange);
}

inline std::vector<std::string> Texts(const tn::ui::MessageRecorder& recorder) {
    std::vector<std::string> out;
    for (const auto& r : recorder.records)
        out.push_back(r.text.toStdString());
    return out;
}

} // namespace thermaltest
