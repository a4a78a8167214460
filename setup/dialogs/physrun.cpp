#include "setup/dialogs/physrun.h"

#include "platform/ui/dialog.h"
#include "platform/ui/propsheet.h"
#include "setup/model/entity/entity.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"

namespace tn::setup {

std::function<int(tn::ui::Dialog&)>& PhysDialogRunner() {
    static std::function<int(tn::ui::Dialog&)> run;
    return run;
}

int RunPhysDialog(tn::ui::Dialog& dialog) {
    return PhysDialogRunner() ? PhysDialogRunner()(dialog) : dialog.DoModal();
}

std::function<int(tn::ui::CPropertySheet&)>& PhysSheetRunner() {
    static std::function<int(tn::ui::CPropertySheet&)> run;
    return run;
}

int RunPhysSheet(tn::ui::CPropertySheet& sheet) {
    return PhysSheetRunner() ? PhysSheetRunner()(sheet) : sheet.DoModal();
}

CPrepEntity* FirstCastEntity(const CPrepData& prep) {
    if (!prep.simEntityPool) return nullptr;
    for (const auto& s : prep.simEntityPool->entities)
        if (s->kind == ENTITY_CAST) return s.get();
    return nullptr;
}

} // namespace tn::setup
