// "Reset Temperature Dialog" (387): picks, out of candidate entity numbers, the entities whose
// temperature a Remove event resets. List 1563 ("Target Entity"): one row per candidate in
// order (name, type text), checked when the number is among the targets. OK refills
// targetIds from the checked rows in row order; the opener takes them only after IDOK.
#pragma once

#include "setup/dialogs/prpsheet.h"

#include <cstdint>
#include <vector>

class CSimEntityPool;

namespace tn::ui {
class ListCtrl;
}

namespace tn::setup {

class CResetTempDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 387;
    enum { IDC_LIST = 1563 };
    // Candidate numbers without an entity in `pool` are left out.
    CResetTempDlg(const CSimEntityPool* pool, QWidget* parent = nullptr);
    tn::ui::ListCtrl* list() { return list_; }

    std::vector<int32_t> candidateIds;
    std::vector<int32_t> targetIds;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    const CSimEntityPool* pool_;
    tn::ui::ListCtrl* list_;
    std::vector<int32_t> rows_;
};

} // namespace tn::setup
