/*
 * Lets a modal dialog or property sheet be answered by an installed function instead of a user,
 * and turns a property's values into points and back. Each runner is one process-wide slot:
 * assigning through the returned reference installs it, and it serves later calls until an empty
 * function replaces it.
 */
#include "setup/dialogs/physrun.h"

#include "platform/ui/dialog.h"
#include "platform/ui/propsheet.h"
#include "setup/model/entity/entity.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/values/property.h"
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

std::vector<Float2> PropertyPoints(const CProperty& property) {
    std::vector<Float2> out;
    // The pointer form of any_cast gives null for another type instead of throwing, so the result
    // can be shorter than property.values.
    for (const boost::any& v : property.values)
        if (const auto* p = boost::any_cast<PropertyPair>(&v)) out.emplace_back(p->first, p->second);
    return out;
}

void SetPropertyPoints(CProperty& property, const std::vector<Float2>& points) {
    property.values.clear();
    for (const Float2& p : points)
        property.values.emplace_back(PropertyPair(p.x, p.y));
}

CPrepEntity* FirstCastEntity(const CPrepData& prep) {
    if (!prep.simEntityPool) return nullptr;
    for (const auto& s : prep.simEntityPool->entities)
        if (s->kind == ENTITY_CAST) return s.get();
    return nullptr;
}

} // namespace tn::setup
