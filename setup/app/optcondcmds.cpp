#include "setup/app/optcondcmds.h"

#include "platform/ui/mdiframe.h"
#include "platform/ui/messagebox.h"
#include "setup/app/condrules.h"
#include "setup/app/geomdoc.h"
#include "setup/dialogs/castironpages.h"
#include "setup/dialogs/centrifugaldlg.h"
#include "setup/dialogs/coregaspages.h"
#include "setup/dialogs/dirsoliddlg.h"
#include "setup/dialogs/exodlg.h"
#include "setup/dialogs/feederfilterdlg.h"
#include "setup/dialogs/masstransferdlg.h"
#include "setup/dialogs/modeless.h"
#include "setup/dialogs/physrun.h"
#include "setup/dialogs/pourbasindlg.h"
#include "setup/dialogs/stopperdlg.h"
#include "setup/dialogs/switchpages.h"
#include "setup/model/entity/entity.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/values/preference.h"
#include "setup/model/vents/gravity.h"
#include "setup/persist/prepdata.h"

#include <functional>
#include <memory>

namespace tn::setup {

const char* const kPouringBasinNeedsGravity =
    "Before setting [Pouring Basin]\nYou must turn on [Gravity force]";

namespace {

using Sheet = std::unique_ptr<CPrpSheetBase>;

// Runs `run` on the active project's set-up, then redraws its views (they show the devices
// and the models' entities).
void OnSetup(const std::function<void(CPrepData&)>& run) {
    CGeomDocument* doc = ActiveGeomDocument();
    if (!doc || !doc->Doc().model.prepData) return;
    run(doc->Doc().prepData());
    if ((doc = ActiveGeomDocument())) doc->UpdateAllViews(nullptr);
}

void Command(tn::ui::CMDIFrameWnd& frame, int id, CondRule rule, int32_t part,
             std::function<void(CPrepData&, QWidget*)> run) {
    frame.OnCommand(id,
                    [&frame, run = std::move(run)] { OnSetup([&](CPrepData& prep) { run(prep, &frame); }); });
    frame.OnUpdate(id, [rule, part](tn::ui::CCmdUI& ui) { EnableByRule(ui, rule, part); });
}

template <class Dlg> void RunPlain(CPrepData&, QWidget* parent) {
    Dlg dlg(parent);
    RunPhysDialog(dlg);
}

void RunPouringBasin(CPrepData& prep, QWidget* parent) {
    CPrepEntity* basin = prep.findPrepEntity(ENTITY_CAST, PART_BASIN);
    if (!basin) return;
    if (!prep.gravity || !prep.gravity->enable) {
        tn::ui::AfxMessageBox(kPouringBasinNeedsGravity, tn::ui::MB_OK);
        return;
    }
    CPourBasinDlg dlg(basin->devices.basin ? basin : nullptr, parent);
    RunPhysDialog(dlg);
}

} // namespace

void RegisterOptionalConditionCommands(tn::ui::CMDIFrameWnd& frame) {
    using R = CondRule;
    auto sheet = [](Sheet (*make)(QWidget*)) {
        return [make](CPrepData&, QWidget* parent) { RunPhysSheet(*make(parent)); };
    };
    Command(frame, 33150, R::F, -1, sheet(&MakeCentrifugalSheet));
    Command(frame, 33172, R::Open, -1, sheet(&MakeMoldErosionSheet));
    Command(frame, 33173, R::Open, -1, sheet(&MakeFlowTrackingSheet));
    Command(frame, 61678, R::Open, -1, sheet(&MakeMisrunSheet));
    Command(frame, 33185, R::G, -1, [](CPrepData& prep, QWidget* parent) {
        if (prep.castIron) RunPhysSheet(*MakeCastIronSheet(prep.castIron.get(), parent));
    });
    Command(frame, 33186, R::Open, -1, [](CPrepData& prep, QWidget* parent) {
        const bool advanced = CPreference::Instance().advancedCoreGas == 1;
        if (prep.coreGas) RunPhysSheet(*MakeCoreGasSheet(prep.coreGas.get(), advanced, parent));
    });
    Command(frame, 33044, R::Open, -1, &RunPlain<CMassTransferDlg>);
    Command(frame, 32987, R::D, PART_BASIN, &RunPouringBasin);
    Command(frame, 33018, R::D, PART_STOPPER, &RunPlain<CStopperDlg>);
    Command(frame, 33027, R::D, PART_STALK, &RunPlain<CFeederDlg>);
    Command(frame, 32893, R::D, PART_FILTER, &RunPlain<CFilterDlg>);
    Command(frame, 33097, R::F, -1,
            [](CPrepData& prep, QWidget* parent) { RunExothermicPowder(prep, parent); });
    Command(frame, 33170, R::Open, -1, [](CPrepData& prep, QWidget* parent) {
        if (RunChillTracing(prep, parent) == tn::ui::IDOK) MarkActiveDocumentModified();
    });
    Command(frame, 33023, R::B, -1,
            [](CPrepData& prep, QWidget* parent) { RunExothermicSleeve(prep, parent); });
    // Shares the channel command's rule; it has no menu item and does nothing.
    frame.OnCommand(32910, [] {});
    frame.OnUpdate(32910, [](tn::ui::CCmdUI& ui) { EnableByRule(ui, CondRule::E); });
}

} // namespace tn::setup
