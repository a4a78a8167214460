/*
 * Decides from the project's present data whether a menu command is available. EnableByRule gives
 * the CCmdUI the answer of ActiveCondRuleHolds, which passes the active project, or null, on to
 * CondRuleHolds. Nothing is cached, so a new mesh or a changed flag counts at the next update.
 */
#include "setup/app/condrules.h"

#include "platform/ui/cmdtarget.h"
#include "setup/app/geomdoc.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/entity/entity.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"

namespace tn::setup {

namespace {

// Other kinds are skipped: a pool holding just a mold passes, an empty pool fails.
bool AllCastIsCastIron(const CPrepData& prep) {
    if (!prep.simEntityPool || prep.simEntityPool->entities.empty()) return false;
    for (const auto& e : prep.simEntityPool->entities)
        if (e->kind == ENTITY_CAST && e->getMaterialInfo().alloySystemName != "Cast Iron") return false;
    return true;
}

} // namespace

bool CondRuleHolds(CondRule rule, const CTQGeomDoc* doc, int32_t part) {
    // Tested before prepData is dereferenced; it makes even Open false without a project.
    if (!doc || !doc->model.prepData) return false;
    const CPrepData& prep = *doc->model.prepData;
    const bool meshed = doc->mesh() != nullptr;
    switch (rule) {
    case CondRule::Open:
        return true;
    case CondRule::B:
        return meshed;
    case CondRule::C:
        return meshed && (doc->model.setupFlags & SETUP_COMPLETE) != 0;
    case CondRule::D:
        return meshed && prep.findPrepEntity(ENTITY_CAST, part) != nullptr;
    case CondRule::E:
        // Reads the flag, so whoever adds or removes channels must keep it current.
        return meshed && (doc->model.modelFlags & MODEL_HAS_CHANNEL) != 0;
    case CondRule::F:
        return doc->model.entityPool && !doc->model.entityPool->entities.empty();
    case CondRule::G:
        return AllCastIsCastIron(prep);
    }
    return false;
}

bool ActiveCondRuleHolds(CondRule rule, int32_t part) {
    const CGeomDocument* doc = ActiveGeomDocument();
    return CondRuleHolds(rule, doc ? &doc->Doc() : nullptr, part);
}

void EnableByRule(tn::ui::CCmdUI& ui, CondRule rule, int32_t part) {
    ui.Enable(ActiveCondRuleHolds(rule, part));
}

} // namespace tn::setup
