// "Surface Browse Dialog" (369): picks the contact surfaces a spray reaches. A surface is a
// contact seen from one side: PackEntityPair(primary, other), i.e. other x 65536 + primary, so
// the same contact picked from the other entity is another surface.
//   | 1563 "Primary Entity"   | every entity but NOTYPE and CHANNEL (name, type text)        |
//   | 1096 "Secondary Entity" | the primary's contact partners, neither CHANNEL nor both      |
//   |                         | CAST; checked when the surface is in surfacePairs             |
// Checking a partner adds its surface at once, clearing removes it; the choice made for one
// primary entity stays while another is shown. The opener takes surfacePairs after IDOK.
#pragma once

#include "setup/dialogs/prpsheet.h"

#include <cstdint>
#include <vector>

class CContactPool;
class CPrepEntity;
class CSimEntityPool;
class QTreeWidgetItem;

namespace tn::ui {
class ListCtrl;
}

namespace tn::setup {

class CSurfaceBrowseDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 369;
    enum { IDC_PRIMARY = 1563, IDC_SECONDARY = 1096 };
    CSurfaceBrowseDlg(const CSimEntityPool* pool, const CContactPool* contacts, QWidget* parent = nullptr);
    tn::ui::ListCtrl* primary() { return primary_; }
    tn::ui::ListCtrl* secondary() { return secondary_; }

    std::vector<int32_t> surfacePairs;

protected:
    bool OnInitDialog() override;

private:
    void fillSecondary();
    void onSecondaryChanged(QTreeWidgetItem* item);
    CPrepEntity* selectedPrimary() const;

    const CSimEntityPool* pool_;
    const CContactPool* contacts_;
    tn::ui::ListCtrl* primary_;
    tn::ui::ListCtrl* secondary_;
    std::vector<CPrepEntity*> primaryRows_;
    std::vector<CPrepEntity*> secondaryRows_;
    bool refilling_ = false;
};

} // namespace tn::setup
