// CImportChannelDlg "Import Channels" (421): which imported channel each channel entity of
// the set-up takes its settings from.
//   | 1576 "Current Channels": "No" | "Name" | "ID" | "Copy From", several rows selectable  |
//   | 1563 "Imported Channels": "No" | "Name" | "ID", one row at a time                     |
// A right click on either list offers "&Import" (57634) and "&Clear" (57632) (menu 422,
// "Import Channel"); "&Import" only on the imported list with a row selected in both lists,
// "&Clear" only on the current list with a row selected. The result is `assignment`: one
// entry per current row, the imported row's index or -1; the opener applies it after OK.
#pragma once

#include "platform/ui/dialog.h"

#include <cstdint>
#include <vector>

class CChannel;
class CPrepEntity;

namespace tn::ui {
class ListCtrl;
}

namespace tn::setup {

class CImportChannelDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 421;
    static constexpr int kMenuId = 422;
    enum { IDC_CURRENT = 1576, IDC_IMPORTED = 1563, ID_IMPORT = 57634, ID_CLEAR = 57632 };

    explicit CImportChannelDlg(std::vector<CChannel*> imported, QWidget* parent = nullptr);

    tn::ui::ListCtrl* currentList() { return current_; }
    tn::ui::ListCtrl* importedList() { return imported_; }
    // Whether the pop-up of the list `listId` offers "&Import" and "&Clear" enabled.
    void popupStates(int listId, bool& canImport, bool& canClear) const;
    void onImport();
    void onClear();

    std::vector<int32_t> assignment;

protected:
    bool OnInitDialog() override;

private:
    void showPopup(int listId);
    void writeCopyFrom();
    std::vector<CChannel*> channels_;
    std::vector<CPrepEntity*> entities_;
    tn::ui::ListCtrl* current_;
    tn::ui::ListCtrl* imported_;
};

} // namespace tn::setup
