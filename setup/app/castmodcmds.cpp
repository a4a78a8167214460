#include "setup/app/castmodcmds.h"

#include "platform/ui/mdiframe.h"
#include "setup/app/condrules.h"
#include "setup/app/geomdoc.h"
#include "setup/dialogs/dirsoliddlg.h"
#include "setup/dialogs/largecastpages.h"
#include "setup/dialogs/modeless.h"
#include "setup/dialogs/oxidedlg.h"
#include "setup/dialogs/shrinkpage.h"
#include "setup/persist/prepdata.h"

#include <functional>

namespace tn::setup {

namespace {

CPrepData* ActiveSetup() {
    CGeomDocument* doc = ActiveGeomDocument();
    return doc && doc->Doc().model.prepData ? doc->Doc().model.prepData.get() : nullptr;
}

// Runs a sheet or dialog on the active project's set-up; the views follow what it changed.
void RunOnSetup(const std::function<void(CPrepData&)>& run) {
    CPrepData* prep = ActiveSetup();
    if (!prep) return;
    run(*prep);
    if (CGeomDocument* doc = ActiveGeomDocument()) doc->UpdateAllViews(nullptr);
}

} // namespace

void RegisterCastingModuleCommands(tn::ui::CMDIFrameWnd& frame) {
    using Sheet = std::unique_ptr<CPrpSheetBase> (*)(QWidget*);
    const std::pair<int, Sheet> sheets[] = {
        {33082, &MakeOxideInclusionSheet}, {32909, &MakeShrinkageSheet}, {33103, &MakeLargeCastingSheet}};
    for (const auto& [id, make] : sheets)
        frame.OnCommand(id,
                        [&frame, make = make] { RunOnSetup([&](CPrepData&) { make(&frame)->DoModal(); }); });
    frame.OnCommand(32911, [&frame] {
        RunOnSetup([&](CPrepData& prep) {
            if (RunDirectionalSolidification(prep, &frame) == tn::ui::IDOK) MarkActiveDocumentModified();
        });
    });
    const std::pair<int, CondRule> rules[] = {
        {33082, CondRule::Open}, {32909, CondRule::C}, {33103, CondRule::F}, {32911, CondRule::C}};
    for (const auto& [id, rule] : rules)
        frame.OnUpdate(id, [rule = rule](tn::ui::CCmdUI& ui) { EnableByRule(ui, rule); });
}

} // namespace tn::setup
