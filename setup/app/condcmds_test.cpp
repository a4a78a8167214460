// The Simulation menu's condition and instrument commands through the frame's command route on
// a project made in code: when each is enabled (no mesh, a mesh, the set-up complete) and what
// the commands with a hand-over give their dialogs. Dialogs and sheets are answered by the
// physics runners, messages by a recorder.
#include "platform/ui/document.h"
#include "platform/ui/mdiframe.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/propsheet.h"
#include "setup/app/castmodcmds.h"
#include "setup/app/channelcmds.h"
#include "setup/app/geomdoc.h"
#include "setup/app/heattranscmds.h"
#include "setup/app/materialcmds.h"
#include "setup/app/optcondcmds.h"
#include "setup/app/physcmds.h"
#include "setup/app/physcondcmds.h"
#include "setup/dialogs/coregaspages.h"
#include "setup/dialogs/dirsoliddlg.h"
#include "setup/dialogs/exodlg.h"
#include "setup/dialogs/heattransdlg.h"
#include "setup/dialogs/physrun.h"
#include "setup/dialogs/pourbasindlg.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/conditions/switchconds.h"
#include "setup/model/entity/entity.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/simentity/floatexo.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/values/preference.h"
#include "setup/model/vents/gravity.h"
#include "setup/persist/prepdata.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tn::setup {
namespace {

// Each test gets a shown frame, the commands of the registrars called in SetUp and one freshly
// opened project. A test changes that project through Doc() and Prep(), then asks the frame's
// command route for a state or sends it a command. The dialog and sheet runners live outside the
// fixture, so a test installs its own and TearDown clears them.
class ConditionCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        tmpl = std::make_unique<tn::ui::CDocTemplate>(
            1, "\ntest\ntest", [] { return new CGeomDocument; }, [] { return new tn::ui::CMDIChildWnd; },
            [] { return new tn::ui::CView; });
        // The host frame is set before the first document opens, because opening also makes the
        // child window and view from the factories above.
        tmpl->SetHost(&frame);
        RegisterPhysicsCommands(frame);
        RegisterPhysicsConditionCommands(frame);
        RegisterCastingModuleCommands(frame);
        RegisterHeatTransferCommands(frame);
        RegisterMaterialCommands(frame, {});
        RegisterChannelCommands(frame, {});
        RegisterOptionalConditionCommands(frame);
        frame.resize(400, 300);
        frame.show();
        // The handlers look up the active project themselves instead of being given one, so the
        // fixture checks here and below that the look-ups lead to this frame and this document.
        ASSERT_EQ(tn::ui::CMDIFrameWnd::MainFrame(), &frame);
        doc = dynamic_cast<CGeomDocument*>(tmpl->OpenDocumentFile(nullptr));
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(ActiveGeomDocument(), doc);
    }
    void TearDown() override {
        // The runners hold lambdas that captured locals of the test body by reference. Those
        // locals are gone by now, so the runners are cleared before anything else happens.
        PhysDialogRunner() = nullptr;
        PhysSheetRunner() = nullptr;
        tmpl->CloseAllDocuments();
    }
    CTQGeomDoc& Doc() { return doc->Doc(); }
    CPrepData& Prep() { return Doc().prepData(); }
    // Adds a geometry entity and brings the simulation entities up to date with it. The name takes
    // the pool size before creation plus one and the id the size after it, so the first entity is
    // "Entity1" with id 1 and the second "Entity2" with id 2.
    CEntity* Add(int32_t type, int32_t part, const char* alloy = "None") {
        CGeomEntityPool& pool = Doc().entityPool();
        CEntity* e = pool.createEntity("Entity" + std::to_string(pool.entities.size() + 1), nullptr);
        e->type = type;
        e->part = part;
        e->id = int32_t(pool.entities.size());
        e->material.alloySystemName = alloy;
        // This comes after type, part, id and alloy are set, as the rules on CAST parts and alloys
        // read the simulation pool and not the geometry pool.
        Prep().simEntityPool->updateEntities(&pool, &Prep().links, 0, false);
        return e;
    }
    // The rules ask only whether a mesh exists, so one built straight from the entity pool is
    // enough.
    void Mesh() { Doc().model.mesh = std::make_unique<COrthoMesh>(&Doc().entityPool()); }
    bool Enabled(int id) {
        tn::ui::CCmdUI ui = frame.QueryCommand(id);
        // A command whose enabled state no handler has set counts as disabled.
        return ui.enabled_.value_or(false);
    }

    // Members are destroyed in reverse order: the message service goes before the recorder it
    // points to, and the template before its host frame.
    tn::ui::CMDIFrameWnd frame;
    std::unique_ptr<tn::ui::CDocTemplate> tmpl;
    CGeomDocument* doc = nullptr;
    tn::ui::MessageRecorder messages;
    tn::ui::ScopedMessageService scopedMessages{&messages};
};

// Every command of the two tables (and 32910) in the three stages of a set-up: a model with a
// channel and one CAST entity of each device part, of cast iron once the materials are set.
TEST_F(ConditionCommandsTest, UpdateTableWithoutMeshWithMeshAndComplete) {
    struct Row {
        int id;
        bool noMesh, mesh, complete;
    };
    // The columns are the three stages in order. 33185, the cast iron rule, reads 0, 0, 1: the
    // alloy is "None" in the first two stages and becomes "Cast Iron" in the third.
    const Row rows[] = {
        {32922, 0, 0, 1}, {32924, 1, 1, 1}, {33096, 0, 0, 1}, {33082, 1, 1, 1}, {33098, 1, 1, 1},
        {33030, 1, 1, 1}, {33103, 1, 1, 1}, {33150, 1, 1, 1}, {33160, 1, 1, 1}, {33172, 1, 1, 1},
        {33173, 1, 1, 1}, {33185, 0, 0, 1}, {33186, 1, 1, 1}, {33191, 1, 1, 1}, {61678, 1, 1, 1},
        {33044, 1, 1, 1}, {33051, 0, 1, 1}, {32987, 0, 1, 1}, {33018, 0, 1, 1}, {33027, 0, 1, 1},
        {32893, 0, 1, 1}, {33097, 1, 1, 1}, {33170, 1, 1, 1}, {32911, 0, 0, 1}, {33023, 0, 1, 1},
        {32926, 0, 0, 1}, {32882, 0, 1, 1}, {32927, 0, 0, 1}, {32910, 0, 1, 1}, {32909, 0, 0, 1},
    };
    // A command bound to a CAST part needs an entity of that very part, so one of each is added.
    for (int32_t part : {PART_CAVITY, PART_BASIN, PART_STOPPER, PART_STALK, PART_FILTER})
        Add(ENTITY_CAST, part);
    Add(ENTITY_MOLD, PART_NONE);
    Add(ENTITY_CHANNEL, PART_NONE);
    // The channel rule tests this model flag and not the pool, so adding the CHANNEL entity alone
    // would leave its commands grey.
    Doc().model.modelFlags |= MODEL_HAS_CHANNEL;
    for (int stage = 0; stage < 3; ++stage) {
        // The stages build on each other: stage 2 still has the mesh made in stage 1.
        if (stage == 1) Mesh();
        if (stage == 2) {
            // The alloy is changed on the geometry entities without another updateEntities call,
            // so the cast iron row also checks that getMaterialInfo gives the simulation entities
            // the new value.
            for (auto& e : Doc().entityPool().entities)
                e->material.alloySystemName = "Cast Iron";
            Doc().model.setupFlags |= SETUP_COMPLETE;
        }
        for (const Row& r : rows) {
            const bool expected = stage == 0 ? r.noMesh : stage == 1 ? r.mesh : r.complete;
            EXPECT_EQ(Enabled(r.id), expected) << "command " << r.id << " stage " << stage;
        }
    }
    // Without entities the rule F commands go grey, the "always" ones stay.
    tmpl->CloseAllDocuments();
    // Closing the documents leaves the old pointer dangling, so it is replaced before Doc() or
    // Prep() is used again.
    doc = dynamic_cast<CGeomDocument*>(tmpl->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    for (int id : {33097, 33103, 33150, 33185})
        EXPECT_FALSE(Enabled(id)) << id;
    for (int id : {32924, 33044, 33170, 33172, 33173, 33186, 33191, 61678})
        EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(ConditionCommandsTest, CastIronNeedsEveryCastEntityOfCastIronExactly) {
    struct Case {
        std::vector<std::pair<int32_t, const char*>> entities;
        bool enabled;
    };
    const Case cases[] = {
        {{}, false}, // no simulation entity but the air
        {{{ENTITY_CAST, "Cast Iron"}}, true},
        {{{ENTITY_CAST, "cast iron"}}, false}, // letter case counts
        {{{ENTITY_CAST, "Cast Iron"}, {ENTITY_CAST, "Aluminum"}}, false},
        {{{ENTITY_MOLD, "Steel"}}, true}, // no CAST entity at all
    };
    for (const Case& c : cases) {
        // A new project for each case keeps entities of the previous case from deciding the
        // result.
        tmpl->CloseAllDocuments();
        doc = dynamic_cast<CGeomDocument*>(tmpl->OpenDocumentFile(nullptr));
        ASSERT_NE(doc, nullptr);
        for (const auto& [type, alloy] : c.entities)
            Add(type, type == ENTITY_CAST ? PART_CAVITY : PART_NONE, alloy);
        const size_t count = Prep().simEntityPool->entities.size();
        // One wrong CAST entity is enough to fail: in the fourth case "Cast Iron" passes, then
        // "Aluminum" turns the whole rule false.
        EXPECT_EQ(Enabled(33185), c.enabled && count > 0) << c.entities.size() << " entities, " << count;
    }
}

TEST_F(ConditionCommandsTest, PouringBasinNeedsGravityAndHandsOverTheBasin) {
    Add(ENTITY_CAST, PART_CAVITY);
    Add(ENTITY_CAST, PART_BASIN);
    Mesh();
    std::vector<std::string> opened;
    // The runner stands in for the user: it notes the title and answers Cancel, so no dialog waits
    // for input.
    PhysDialogRunner() = [&](tn::ui::Dialog& dlg) {
        opened.push_back(dlg.windowTitle().toStdString());
        return tn::ui::IDCANCEL;
    };
    ASSERT_TRUE(Prep().gravity);
    Prep().gravity->enable = 0;
    // The command counts as handled even when gravity is off; the message takes the place of the
    // dialog.
    EXPECT_TRUE(frame.SendCommand(32987));
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_EQ(messages.records[0].text, "Before setting [Pouring Basin]\nYou must turn on [Gravity force]");
    EXPECT_TRUE(opened.empty());
    Prep().gravity->enable = 1;
    EXPECT_TRUE(frame.SendCommand(32987));
    // Still one record: the second run adds no message and goes straight to the dialog.
    EXPECT_EQ(messages.records.size(), 1u);
    EXPECT_EQ(opened, std::vector<std::string>{"Pouring Basin"});
}

TEST_F(ConditionCommandsTest, CoreGasShowsOnePageChosenByThePreference) {
    std::vector<std::pair<int, bool>> seen; // page count, advanced page
    PhysSheetRunner() = [&](tn::ui::CPropertySheet& sheet) {
        // The page's type tells the two variants apart. Only the value 1 gives CPrpPageCoreGas; 2
        // gives the same page as 0.
        seen.emplace_back(sheet.GetPageCount(), dynamic_cast<CPrpPageCoreGas*>(sheet.GetPage(0)) != nullptr);
        EXPECT_EQ(sheet.windowTitle(), "Core Gas");
        return tn::ui::IDCANCEL;
    };
    int& advanced = CPreference::Instance().advancedCoreGas;
    // The preference belongs to a shared instance that outlives this test, so its value is put
    // back after the loop.
    const int kept = advanced;
    for (int value : {0, 1, 2}) {
        advanced = value;
        EXPECT_TRUE(frame.SendCommand(33186));
    }
    advanced = kept;
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{1, false}, {1, true}, {1, false}}));
}

TEST_F(ConditionCommandsTest, ExothermicPowderSyncsTheOverflowEntitiesEvenOnCancel) {
    CEntity* overflow = Add(ENTITY_CAST, PART_OVERFLOW);
    // The -1 would remain if the expected dialog never opened, which sets that failure apart from
    // a dialog with 0 records.
    int shownRecords = -1;
    PhysDialogRunner() = [&](tn::ui::Dialog& dlg) {
        if (auto* d = dynamic_cast<CFloatingExothermDlg*>(&dlg))
            shownRecords = int(d->working.records.size());
        return tn::ui::IDCANCEL;
    };
    // Cleared after the set-up steps, so that a modified flag seen below can come only from the
    // command.
    doc->SetModifiedFlag(false);
    EXPECT_TRUE(frame.SendCommand(33097));
    EXPECT_EQ(shownRecords, 1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Prep().floatExotherm->records.count(overflow->id), 1u);
    // Nothing new: the project stays unmodified.
    doc->SetModifiedFlag(false);
    EXPECT_TRUE(frame.SendCommand(33097));
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ConditionCommandsTest, HeatTransferOpensANewDialogEachTime) {
    Add(ENTITY_CAST, PART_CAVITY);
    Mesh();
    Doc().model.setupFlags |= SETUP_COMPLETE;
    auto open = [] {
        std::vector<CHeatTransDlg*> dialogs;
        // SendCommand returns while these dialogs are still open, so they are looked up among the
        // application's top-level windows rather than through a runner.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<CHeatTransDlg*>(w); d && d->isVisible()) dialogs.push_back(d);
        return dialogs;
    };
    EXPECT_TRUE(frame.SendCommand(32927));
    EXPECT_TRUE(frame.SendCommand(32927));
    const std::vector<CHeatTransDlg*> dialogs = open();
    EXPECT_EQ(dialogs.size(), 2u);
    for (CHeatTransDlg* d : dialogs)
        d->Close();
    // Lets pending events run before the windows are counted again.
    QApplication::processEvents();
    EXPECT_TRUE(open().empty());
}

TEST_F(ConditionCommandsTest, ColdFlakeWritesItsThreeValuesBackOnOkOnly) {
    CChillTracingCondition& c = *Prep().chillTracing;
    c.enable = 0;
    c.criticalGap = 0.1f;
    c.solidificationToFilm = 0.3f;
    struct Case {
        int answer;
        int enable;
        float gap, film;
        bool modified;
    };
    // Cancel comes first on purpose: it leaves 0, 0.1 and 0.3 in place, so the OK case starts from
    // the same values and one check of the shown values serves both.
    const Case cases[] = {{tn::ui::IDCANCEL, 0, 0.1f, 0.3f, false}, {tn::ui::IDOK, 1, 0.25f, 0.5f, true}};
    for (const Case& k : cases) {
        std::vector<float> shown;
        PhysDialogRunner() = [&](tn::ui::Dialog& dlg) {
            auto* d = dynamic_cast<CChillTracingDlg*>(&dlg);
            // The cast keeps both return statements of type int, which the lambda's deduced return
            // type requires.
            if (!d) return int(tn::ui::IDCANCEL);
            shown = {float(d->enable), d->criticalGap, d->solidificationToFilm};
            // The fields are changed for both answers, so the Cancel case proves that edited
            // values are dropped.
            d->enable = 1;
            d->criticalGap = 0.25f;
            d->solidificationToFilm = 0.5f;
            return k.answer;
        };
        doc->SetModifiedFlag(false);
        EXPECT_TRUE(frame.SendCommand(33170));
        EXPECT_EQ(shown, (std::vector<float>{0.0f, 0.1f, 0.3f}));
        EXPECT_EQ(c.enable, k.enable);
        EXPECT_FLOAT_EQ(c.criticalGap, k.gap);
        EXPECT_FLOAT_EQ(c.solidificationToFilm, k.film);
        EXPECT_EQ(doc->IsModified(), k.modified);
    }
}

} // namespace
} // namespace tn::setup
