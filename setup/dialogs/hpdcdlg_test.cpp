/*
 * Drives the shot-sleeve dialog, its pages and the work condition list through their controls,
 * then checks the shown texts, the model, the modified flag and the recorded messages. The fixture
 * builds a small die-casting model and installs it as the active document, with its own display
 * unit and message service, because the pages reach these through global hooks. Some tests open a
 * page on its own with Open(); those about Apply, OK, Cancel or the keyboard open the whole
 * dialog. Most melt figures follow from the density 2500 and the volumes given at the fixture.
 * Tolerances allow for float arithmetic and for the few digits shown in the controls.
 */
#include "setup/dialogs/hpdcchargetab.h"
#include "setup/dialogs/hpdcdlg.h"
#include "setup/dialogs/hpdcplungertab.h"
#include "setup/dialogs/hpdcshottab.h"
#include "setup/dialogs/hpdcsleevetab.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/tntabs/tntabs.h"
#include "platform/ui/document.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/entity/entity.h"
#include "setup/model/material/materialinfo.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"
#include "setup/process/hpdc.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tn::setup;

// The lookup hook is given a plain function, which carries no state, so the current fixture's
// document reaches it through this pointer.
CTQGeomDoc* g_doc = nullptr;
CTQGeomDoc* ActiveDoc() {
    return g_doc;
}

// A die-casting model without a mesh: a 400 x 60 mm sleeve (Vs = 1130973 mm^3), a cavity of
// 100000 mm^3 and a runner of 20000 mm^3 (Vc = 120000), an INSERTED piston (number 3) and an
// ATTACHED block (number 4); the alloy has the density 2500 and the liquidus 615 (constant).
// The pouring temperature lives in the SLEEVE entity's initial condition (no inlet).
class HpdcDialogTest : public testing::Test {
protected:
    // The hooks are set before any page is opened, and the alloy is complete before the entities
    // are added, because Add() copies it into the CAST ones.
    void SetUp() override {
        unit_.setUnitSystem(CUnit::SYSTEM_SI);
        SetDisplayUnit(&unit_);
        g_doc = &doc_;
        SetActiveModelDocLookup(&ActiveDoc);
        alloy_.assigned = 1;
        alloy_.name = "A356";
        // One point makes the curve constant, so a change of temperature alone does not change the
        // melt volume.
        alloy_.curves[CMaterialInfo::kDensityCurve] = {Float2(0.0f, 2500.0f)};
        alloy_.curves[3] = {Float2(0.0f, 615.0f)};
        // The sleeve goes in first; the plunger test relies on that when it erases the first
        // entity.
        Add("Sleeve", 1, ENTITY_CAST, PART_SLEEVE, 0.0f);
        Add("Cavity", 2, ENTITY_CAST, PART_CAVITY, 100000.0f);
        Add("Piston", 3, ENTITY_INSERTED, PART_NONE, 0.0f);
        Add("Block", 4, ENTITY_ATTACHED, PART_NONE, 0.0f);
        Add("Runner", 5, ENTITY_CAST, PART_RUNNER, 20000.0f);
        Add("Die", 6, ENTITY_MOLD, PART_NONE, 0.0f);
        CHPDC& h = Hpdc();
        h.sleeve->length = 400.0f;
        h.sleeve->diameter = 60.0f;
        h.sleeve->biscuitLength = 20.0f;
        // The shot points at the fixture's alloy, so a test that changes alloy_.curves changes
        // what the charging page sees. The CAST entities keep the copies taken in Add().
        h.shot->material = &alloy_;
        // Has to follow the Add() calls, as the lookup can only find an entity already in the
        // pool.
        h.sleeveEntity = Prep().findPrepEntity(ENTITY_CAST, PART_SLEEVE);
    }
    // The document and the unit are members that die with the fixture, so the global hooks must
    // let go of them before that.
    void TearDown() override {
        SetActiveModelDocLookup(nullptr);
        g_doc = nullptr;
        SetDisplayUnit(nullptr);
    }
    // Makes a geometry entity that carries the volume and a prep entity linked to it, both with
    // the same type, part and number. The plunger page later stores such a number as its choice.
    void Add(const char* name, int number, int type, int part, float volume) {
        CEntity* e = doc_.entityPool().createEntity(name, nullptr);
        e->type = EntityType(type);
        e->part = part;
        e->id = number;
        e->volume = volume;
        auto pe = std::make_unique<CPrepEntity>(number, type, part, name, nullptr, nullptr, e);
        if (type == ENTITY_CAST) pe->getMaterialInfo() = alloy_;
        Prep().simEntityPool->entities.push_back(std::move(pe));
    }
    CPrepData& Prep() { return doc_.prepData(); }
    CHPDC& Hpdc() { return *Prep().hpdc; }
    // The texts in the order they were shown, so back() is the latest and comparing the whole list
    // also checks that nothing else was said.
    QStringList Messages() const {
        QStringList out;
        for (const auto& r : recorder_.records)
            out << r.text;
        return out;
    }
    // Opens a page without the dialog around it. Create() already loads it from the model, so the
    // model has to be prepared first; onModelWritten stays empty here.
    template <class Page> std::unique_ptr<Page> Open() {
        auto page = std::make_unique<Page>();
        page->Create();
        return page;
    }

    CUnit unit_;
    CTQGeomDoc doc_;
    CMaterialInfo alloy_;
    tn::ui::MessageRecorder recorder_;
    // Declared after the recorder it points to, so it is destroyed first and never refers to a
    // dead recorder.
    tn::ui::ScopedMessageService service_{&recorder_};
};

// Empty or non-numeric text reads as 0 here, so tests that expect an empty control compare the
// text itself.
float Shown(tn::ui::Dialog& d, int id) {
    return d.GetDlgItemText(id).toFloat();
}

TEST_F(HpdcDialogTest, SleeveStoreWritesTheRecordAndAsksItsSiblings) {
    CHPDCDlg dlg;
    tn::ui::CDocument uidoc;
    // The document is attached before Create(), since loading the pages can already mark it as
    // modified.
    dlg.SetDocument(&uidoc);
    dlg.Create();
    CHPDCSleeveTab& sleeve = *dlg.sleevePage();
    EXPECT_EQ(sleeve.GetDlgItemText(CHPDCSleeveTab::IDC_LENGTH), "400");
    EXPECT_EQ(sleeve.GetDlgItemText(CHPDCSleeveTab::IDC_DIAMETER), "60");
    EXPECT_EQ(sleeve.GetDlgItemText(CHPDCSleeveTab::IDC_BISCUIT_LENGTH), "20");
    CHPDCChargeTab& charge = *dlg.chargePage();
    // Taken before the sleeve changes, so the later check does not depend on the weight the model
    // starts with.
    const QString ratioBefore = charge.GetDlgItemText(CHPDCChargeTab::IDC_RATIO);
    sleeve.SetDlgItemText(CHPDCSleeveTab::IDC_LENGTH, "200");
    sleeve.SetDlgItemText(CHPDCSleeveTab::IDC_DIAMETER, "60");
    sleeve.SetDlgItemText(CHPDCSleeveTab::IDC_BISCUIT_LENGTH, "25");
    sleeve.CheckDlgButton(CHPDCSleeveTab::IDC_BISCUIT_IN_DOMAIN, 1);
    // The sleeve page is the first tab and still in front, so this click applies it and no other
    // page.
    dlg.SendNotify(CHPDCDlg::IDC_APPLY, tn::ui::Notify::Clicked);
    EXPECT_FLOAT_EQ(Hpdc().sleeve->length, 200.0f);
    EXPECT_FLOAT_EQ(Hpdc().sleeve->diameter, 60.0f);
    EXPECT_FLOAT_EQ(Hpdc().sleeve->biscuitLength, 25.0f);
    EXPECT_EQ(Hpdc().sleeve->biscuitInDomain, 1);
    EXPECT_TRUE(uidoc.IsModified());
    // The melt-charging page heard of it: half the sleeve, twice the ratio.
    EXPECT_FLOAT_EQ(charge.sleeveVolume(), 30.0f * kHpdcPi * 30.0f * 200.0f);
    // The weight stays, while Vs drops from 1130973 to about 565487 mm^3. The text is compared,
    // which shows that the control was refreshed and not just the member.
    EXPECT_NEAR(Shown(charge, CHPDCChargeTab::IDC_RATIO), 2.0f * ratioBefore.toFloat(), 1e-3);
    // Enter in a page's edit is the dialog's "&Apply"; the dialog stays open.
    uidoc.SetModifiedFlag(false);
    // A value different from the stored 200, so the next check can only pass if the key really
    // applied the page.
    sleeve.SetDlgItemText(CHPDCSleeveTab::IDC_LENGTH, "210");
    // The key goes to the edit, as in real use, and reaches the dialog through the filter on the
    // page.
    QTest::keyClick(sleeve.GetDlgItem(CHPDCSleeveTab::IDC_LENGTH), Qt::Key_Return);
    EXPECT_FLOAT_EQ(Hpdc().sleeve->length, 210.0f);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(uidoc.IsModified());
    // A non-numeric entry is refused by the exchange and stores nothing.
    sleeve.SetDlgItemText(CHPDCSleeveTab::IDC_LENGTH, "abc");
    // OK takes the same route as Apply: the failed exchange makes applyShownPage() return 1, so
    // the dialog neither stores nor closes.
    dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FLOAT_EQ(Hpdc().sleeve->length, 210.0f);
    EXPECT_EQ(Messages().back(), "Please enter a number.");
    // Escape in a page cancels the dialog.
    QTest::keyClick(sleeve.GetDlgItem(CHPDCSleeveTab::IDC_DIAMETER), Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    // The result matters besides the visibility: it shows that Escape ran the dialog's Cancel and
    // did not just hide a page.
    EXPECT_EQ(dlg.result(), tn::ui::IDCANCEL);
}

TEST_F(HpdcDialogTest, DialogTabsAndOkAppliesOnlyThePageShown) {
    Hpdc().shot->meltWeight = 0.5f;
    Hpdc().setPouringTemperature(700.0f);
    {
        // A melt corrected while the dialog opens is an edit of the model: Cancel keeps it.
        Hpdc().shot->meltWeight = 0.0f;
        CHPDCDlg opened;
        tn::ui::CDocument opening;
        opened.SetDocument(&opening);
        opened.Create();
        opened.SendNotify(tn::ui::IDCANCEL, tn::ui::Notify::Clicked);
        // The casting volume of 120000 mm^3 at 2500 weighs 0.3 kg. It was stored during Create(),
        // so Cancel has nothing to take back.
        EXPECT_NEAR(Hpdc().shot->meltWeight, 0.3f, 1e-6);
        EXPECT_TRUE(opening.IsModified());
    }
    // The model now holds 0.3 kg at 700, which the melt check accepts, so this second dialog opens
    // without a correction.
    CHPDCDlg dlg;
    tn::ui::CDocument uidoc;
    dlg.SetDocument(&uidoc);
    dlg.Create();
    EXPECT_EQ(dlg.windowTitle(), "Shot-Sleeve");
    // The demo-like model holds a melt: opening changes nothing, so nothing is marked.
    EXPECT_FALSE(uidoc.IsModified());
    tn::tntabs::CXTabCtrl& tabs = *dlg.tabs();
    ASSERT_EQ(tabs.count(), 4);
    EXPECT_EQ(tabs.tabText(0), " Sleeve ");
    EXPECT_EQ(tabs.tabText(1), " Melt-Charging ");
    EXPECT_EQ(tabs.tabText(2), " Shot ");
    EXPECT_EQ(tabs.tabText(3), " Plunger ");
    // The dialog has no accessor for the shot page, so it is reached through its tab.
    EXPECT_EQ(dynamic_cast<tn::tntabs::CBaseTntabs*>(tabs.widget(2))->TemplateId(), 310);
    EXPECT_EQ(dlg.sleevePage()->TemplateId(), 308);
    EXPECT_EQ(dlg.chargePage()->TemplateId(), 311);
    EXPECT_EQ(dlg.plungerPage()->TemplateId(), 312);
    // Apply on the shot page stores the shot (and recalculates it).
    tabs.setCurrentIndex(2);
    auto* shot = dynamic_cast<tn::ui::Dialog*>(tabs.widget(2));
    shot->SetDlgItemText(tn::setup::CHPDCShotTab::IDC_LOW_SPEED, "0.25");
    dlg.SendNotify(CHPDCDlg::IDC_APPLY, tn::ui::Notify::Clicked);
    float low = 0, high = 0, length = 0, factor = 0;
    Hpdc().shot->getTwoStageProfile(low, high, length, factor);
    EXPECT_FLOAT_EQ(low, 0.25f);
    EXPECT_TRUE(uidoc.IsModified());
    // Cleared so that the refused OK further down can be told apart from this Apply.
    uidoc.SetModifiedFlag(false);
    // An edit on the sleeve page is not stored by OK on the plunger page.
    dlg.sleevePage()->SetDlgItemText(CHPDCSleeveTab::IDC_LENGTH, "333");
    // The text 333 stays in the sleeve page's edit; only the page in front is applied from here
    // on.
    tabs.setCurrentWidget(dlg.plungerPage());
    dlg.plungerPage()->CheckDlgButton(CHPDCPlungerTab::IDC_ENABLE, 1);
    dlg.plungerPage()->SendNotify(CHPDCPlungerTab::IDC_ENABLE, tn::ui::Notify::Clicked);
    // Enabled without a chosen plunger: refused, the dialog stays, the document unmodified.
    dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(Messages().back(), kHpdcSelectPlunger);
    EXPECT_FALSE(uidoc.IsModified());
    // Entry 0 is the prompt to select a plunger, so index 1 is the first real choice: the piston,
    // number 3.
    dlg.plungerPage()->GetDlgItemAs<QComboBox>(CHPDCPlungerTab::IDC_PLUNGER)->setCurrentIndex(1);
    dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), tn::ui::IDOK);
    EXPECT_TRUE(uidoc.IsModified());
    EXPECT_EQ(Hpdc().plunger->enable, 1);
    EXPECT_EQ(Hpdc().plunger->entityId, 3);
    // Still 400 after a successful OK: the 333 typed on the hidden page was dropped.
    EXPECT_FLOAT_EQ(Hpdc().sleeve->length, 400.0f);
}

// Opening on a melt weight of 0 fills the melt from the casting volume and stores it at once;
// an unset temperature becomes 100 above the liquidus, also for a liquidus table.
TEST_F(HpdcDialogTest, ChargeLoadCorrectsTheMeltAndTheTemperature) {
    // Each case sets a weight and a temperature, opens the page and names what the model must hold
    // afterwards. The 3 kg case needs 1200000 mm^3, about 106 % of the sleeve, and falls back to
    // 0.3 kg. Without a liquidus the temperature stays 0, yet the valid weight is kept.
    struct Case {
        const char* name;
        std::vector<Float2> liquidus;
        float weight, temperature;
        float weightAfter, temperatureAfter;
    } cases[] = {
        {"no melt", {Float2(0, 615)}, 0.0f, 700.0f, 0.3f, 700.0f},
        {"unset temperature, constant liquidus", {Float2(0, 615)}, 0.5f, 0.0f, 0.5f, 715.0f},
        {"unset temperature, liquidus table", {Float2(0, 600), Float2(1, 640)}, 0.5f, 0.0f, 0.5f, 740.0f},
        {"unset temperature, no liquidus", {}, 0.5f, 0.0f, 0.5f, 0.0f},
        {"more melt than the sleeve", {Float2(0, 615)}, 3.0f, 700.0f, 0.3f, 700.0f},
        {"kept", {Float2(0, 615)}, 0.5f, 700.0f, 0.5f, 700.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seen by the page because the shot refers to this very object.
        alloy_.curves[3] = c.liquidus;
        Hpdc().shot->meltWeight = c.weight;
        Hpdc().setPouringTemperature(c.temperature);
        auto page = Open<CHPDCChargeTab>();
        // Checked right after opening and without Apply(): the load itself has written the
        // correction.
        EXPECT_NEAR(Hpdc().shot->meltWeight, c.weightAfter, 1e-6);
        EXPECT_FLOAT_EQ(Hpdc().getPouringTemperature(), c.temperatureAfter);
        EXPECT_NEAR(Shown(*page, CHPDCChargeTab::IDC_MELT_AMOUNT), c.weightAfter, 1e-5);
        // 0.3 kg gives 120000 mm^3 and 0.5 kg gives 200000 mm^3.
        const float vmelt = c.weightAfter / 2500.0f * 1e9f;
        EXPECT_NEAR(Shown(*page, CHPDCChargeTab::IDC_MELT_VOLUME), vmelt, 1.0f);
        EXPECT_NEAR(Shown(*page, CHPDCChargeTab::IDC_RATIO), vmelt / page->sleeveVolume() * 100.0f, 1e-3);
        EXPECT_EQ(page->GetDlgItemText(CHPDCChargeTab::IDC_ALLOY), "A356");
        // Without a mesh there is no mesh-based ratio.
        EXPECT_EQ(page->GetDlgItemText(CHPDCChargeTab::IDC_MESH_RATIO), "");
    }
    // Corrections made while loading are silent; only Apply() reports wrong parameters.
    EXPECT_TRUE(Messages().isEmpty());
}

// Each edit drives the other two; the ratio is a share of the sleeve.
TEST_F(HpdcDialogTest, ChargeEditsFollowEachOther) {
    Hpdc().shot->meltWeight = 0.5f;
    Hpdc().setPouringTemperature(700.0f);
    auto page = Open<CHPDCChargeTab>();
    const float vs = page->sleeveVolume();
    // Setting the text fires the same change notification as typing, so the handler runs at once.
    // Half of 1130973 mm^3 is about 565487 mm^3, or 1.414 kg.
    page->SetDlgItemText(CHPDCChargeTab::IDC_RATIO, "50");
    EXPECT_NEAR(Shown(*page, CHPDCChargeTab::IDC_MELT_VOLUME), 0.5f * vs, 1.0f);
    EXPECT_NEAR(Shown(*page, CHPDCChargeTab::IDC_MELT_AMOUNT), 0.5f * vs * 2500.0f / 1e9f, 1e-5);
    page->SetDlgItemText(CHPDCChargeTab::IDC_MELT_VOLUME, "200000");
    // 200000 mm^3 at 2500 weigh 0.5 kg.
    EXPECT_NEAR(Shown(*page, CHPDCChargeTab::IDC_MELT_AMOUNT), 0.5f, 1e-6);
    EXPECT_NEAR(Shown(*page, CHPDCChargeTab::IDC_RATIO), 200000.0f / vs * 100.0f, 1e-3);
    page->SetDlgItemText(CHPDCChargeTab::IDC_MELT_AMOUNT, "1");
    // 1 / 2500 * 1e9 = 400000 mm^3.
    EXPECT_NEAR(Shown(*page, CHPDCChargeTab::IDC_MELT_VOLUME), 400000.0f, 1.0f);
    // Nothing reaches the model before Apply; Apply stores the weight.
    EXPECT_FLOAT_EQ(Hpdc().shot->meltWeight, 0.5f);
    // Apply() stores the members, so the controls have to be read first, in the order the dialog
    // uses.
    ASSERT_TRUE(page->UpdateValues(true));
    // 1 kg takes about 35 % of the sleeve and passes the melt check unchanged.
    EXPECT_EQ(page->Apply(), 0);
    EXPECT_FLOAT_EQ(Hpdc().shot->meltWeight, 1.0f);
    // Over-filling the sleeve is corrected to the casting's melt, with 59456; the page stays.
    page->SetDlgItemText(CHPDCChargeTab::IDC_RATIO, "150");
    ASSERT_TRUE(page->UpdateValues(true));
    // 150 % is about 4.24 kg. Apply() first stores that weight, then overwrites it with the
    // corrected 0.3 kg.
    EXPECT_NE(page->Apply(), 0);
    // The list holds this one text only, so the accepted Apply() above showed no message.
    EXPECT_EQ(Messages(), QStringList{kHpdcWrongParameters});
    EXPECT_NEAR(Hpdc().shot->meltWeight, 0.3f, 1e-6);
    EXPECT_NEAR(Shown(*page, CHPDCChargeTab::IDC_MELT_VOLUME), 120000.0f, 1.0f);
    // "Reset Melt Setting" goes back to the casting volume too.
    page->SetDlgItemText(CHPDCChargeTab::IDC_MELT_AMOUNT, "0.9");
    page->SendNotify(CHPDCChargeTab::IDC_RESET, tn::ui::Notify::Clicked);
    EXPECT_NEAR(Shown(*page, CHPDCChargeTab::IDC_MELT_AMOUNT), 0.3f, 1e-6);
}

// A material without a density: no infinite volumes, the weight is never reset to 0, and
// Apply says why the volume is missing.
TEST_F(HpdcDialogTest, ChargeWithoutDensityKeepsTheWeight) {
    // An empty curve leaves the alloy assigned and named but without a density.
    alloy_.curves[CMaterialInfo::kDensityCurve].clear();
    // A valid weight and a missing one take different ways through the melt check; both must come
    // out unchanged.
    for (float weight : {0.7f, 0.0f}) {
        SCOPED_TRACE(weight);
        // The messages of the previous turn, the reset's included, would otherwise break the
        // comparison of the whole list.
        recorder_.records.clear();
        Hpdc().shot->meltWeight = weight;
        Hpdc().setPouringTemperature(0.0f); // unset: the melt check runs its reset
        auto page = Open<CHPDCChargeTab>();
        EXPECT_FLOAT_EQ(Hpdc().shot->meltWeight, weight);
        // 615 + 100: the default temperature comes from the liquidus and needs no density.
        EXPECT_FLOAT_EQ(Hpdc().getPouringTemperature(), 715.0f);
        EXPECT_EQ(page->GetDlgItemText(CHPDCChargeTab::IDC_MELT_VOLUME), "");
        EXPECT_EQ(page->GetDlgItemText(CHPDCChargeTab::IDC_RATIO), "");
        // With no density a typed volume could not be turned into a weight, so the edit is locked.
        EXPECT_TRUE(page->GetDlgItemAs<QLineEdit>(CHPDCChargeTab::IDC_MELT_VOLUME)->isReadOnly());
        page->SetDlgItemText(CHPDCChargeTab::IDC_MELT_AMOUNT, "0.8");
        EXPECT_EQ(page->GetDlgItemText(CHPDCChargeTab::IDC_MELT_VOLUME), "");
        ASSERT_TRUE(page->UpdateValues(true));
        // The temperature is already set to 715, so the check changes nothing, and a ratio of 0 is
        // accepted as unknown.
        EXPECT_EQ(page->Apply(), 0);
        EXPECT_FLOAT_EQ(Hpdc().shot->meltWeight, 0.8f);
        // Opening the page said nothing; the single message comes from Apply().
        EXPECT_EQ(Messages(), QStringList{kHpdcNoDensity});
        page->SendNotify(CHPDCChargeTab::IDC_RESET, tn::ui::Notify::Clicked);
        // Without a density the reset takes the weight back from the model, which is the 0.8 just
        // applied.
        EXPECT_FLOAT_EQ(Hpdc().shot->meltWeight, 0.8f);
    }
}

// The model stores Celsius whatever the display shows: 700 * 1.8 + 32 = 1292 and 650 * 1.8 + 32 =
// 1202.
TEST_F(HpdcDialogTest, ChargeTemperatureInEachUnitSystem) {
    struct Case {
        int system;
        const char* label;
        const char* shown;
        const char* typed;
        float stored;
    } cases[] = {
        {CUnit::SYSTEM_SI, "C", "700", "650", 650.0f},
        {CUnit::SYSTEM_CGS, "C", "700", "650", 650.0f},
        {CUnit::SYSTEM_ENGLISH, "F", "1292", "1202", 650.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        // Set before the page opens, because the unit label is written only while the page is
        // initialised.
        unit_.setUnitSystem(c.system);
        Hpdc().shot->meltWeight = 0.5f;
        // Set again for each case, since the previous one has stored 650.
        Hpdc().setPouringTemperature(700.0f);
        auto page = Open<CHPDCChargeTab>();
        EXPECT_EQ(page->GetDlgItemText(CHPDCChargeTab::IDC_TEMPERATURE_UNIT), c.label);
        EXPECT_EQ(page->GetDlgItemText(CHPDCChargeTab::IDC_TEMPERATURE), c.shown);
        // The edit is read in display units. With a constant density the 0.5 kg still take 200000
        // mm^3 afterwards.
        page->SetDlgItemText(CHPDCChargeTab::IDC_TEMPERATURE, c.typed);
        ASSERT_TRUE(page->UpdateValues(true));
        EXPECT_EQ(page->Apply(), 0);
        EXPECT_NEAR(Hpdc().getPouringTemperature(), c.stored, 1e-3);
        // The melt is a weight, a volume and a ratio in every system.
        EXPECT_NEAR(Shown(*page, CHPDCChargeTab::IDC_MELT_VOLUME), 200000.0f, 1.0f);
    }
}

TEST_F(HpdcDialogTest, PlungerPageLoadsStoresAndFollowsTheInlet) {
    CHPDCPlunger& p = *Hpdc().plunger;
    p.enable = 1;
    // Number 4 is the attached block, so the page must find its entry by entity number and not by
    // position.
    p.entityId = 4;
    p.movingDirection = 3;
    p.sleeveInitialState = 1;
    Hpdc().shot->holdTime = 2.5f;
    {
        // No single inlet: the stored empty state shows filled and cannot be chosen.
        auto page = Open<CHPDCPlungerTab>();
        auto* plunger = page->GetDlgItemAs<QComboBox>(CHPDCPlungerTab::IDC_PLUNGER);
        // The prompt plus the inserted and the attached entity; the cast and mold ones are not
        // offered.
        ASSERT_EQ(plunger->count(), 3);
        EXPECT_EQ(plunger->itemText(0), kHpdcSelectPlunger);
        EXPECT_EQ(plunger->itemText(1), "Piston");
        EXPECT_EQ(plunger->itemText(2), "Block");
        // The prompt takes entry 0, so the block is at 2.
        EXPECT_EQ(plunger->currentIndex(), 2);
        auto* dir = page->GetDlgItemAs<QComboBox>(CHPDCPlungerTab::IDC_DIRECTION);
        EXPECT_EQ(dir->count(), 6);
        // The stored direction 3 is used directly as the entry's index, as is the 5 chosen below.
        EXPECT_EQ(dir->currentText(), "+y");
        EXPECT_EQ(page->IsDlgButtonChecked(CHPDCPlungerTab::IDC_FILLED), 1);
        EXPECT_FALSE(page->GetDlgItem(CHPDCPlungerTab::IDC_EMPTY)->isEnabled());
        EXPECT_EQ(page->GetDlgItemText(CHPDCPlungerTab::IDC_HOLD_TIME), "2.5");
        // The holding time is refused outside 0..300.
        page->SetDlgItemText(CHPDCPlungerTab::IDC_HOLD_TIME, "301");
        // 301 is just beyond the upper limit, and the refusal comes from reading the controls,
        // before Apply().
        EXPECT_FALSE(page->UpdateValues(true));
        page->SetDlgItemText(CHPDCPlungerTab::IDC_HOLD_TIME, "12");
        dir->setCurrentIndex(5);
        ASSERT_TRUE(page->UpdateValues(true));
        EXPECT_EQ(page->Apply(), 0);
        EXPECT_EQ(p.movingDirection, 5);
        // The page could only show "filled", so applying it replaces the stored 1.
        EXPECT_EQ(p.sleeveInitialState, 0);
        EXPECT_FLOAT_EQ(Hpdc().shot->holdTime, 12.0f);
        // Unticking disables the settings and stores only the switch.
        page->CheckDlgButton(CHPDCPlungerTab::IDC_ENABLE, 0);
        page->SendNotify(CHPDCPlungerTab::IDC_ENABLE, tn::ui::Notify::Clicked);
        for (int id : {CHPDCPlungerTab::IDC_PLUNGER, CHPDCPlungerTab::IDC_DIRECTION,
                       CHPDCPlungerTab::IDC_FILLED, CHPDCPlungerTab::IDC_HOLD_TIME})
            EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
        // Written by code into a disabled control, to prove that Apply() ignores it: the hold time
        // must stay at 12.
        page->SetDlgItemText(CHPDCPlungerTab::IDC_HOLD_TIME, "40");
        ASSERT_TRUE(page->UpdateValues(true));
        EXPECT_EQ(page->Apply(), 0);
        // The switch is stored even though the other settings are skipped.
        EXPECT_EQ(p.enable, 0);
        EXPECT_FLOAT_EQ(Hpdc().shot->holdTime, 12.0f);
    }
    {
        // Without a SLEEVE entity the check is disabled and the model is left alone.
        Prep().simEntityPool->entities.erase(Prep().simEntityPool->entities.begin());
        // The erased entity was the sleeve this pointer referred to. The pool owned it, so the
        // pointer would dangle if it were not cleared.
        Hpdc().sleeveEntity = nullptr;
        p.enable = 1;
        auto page = Open<CHPDCPlungerTab>();
        EXPECT_FALSE(page->GetDlgItem(CHPDCPlungerTab::IDC_ENABLE)->isEnabled());
        // Not even the prompt is there, as the list is not filled without a sleeve.
        EXPECT_EQ(page->GetDlgItemAs<QComboBox>(CHPDCPlungerTab::IDC_PLUNGER)->count(), 0);
        ASSERT_TRUE(page->UpdateValues(true));
        EXPECT_EQ(page->Apply(), 0);
        // Apply() reports success but writes nothing: the 1 set above survives.
        EXPECT_EQ(p.enable, 1);
    }
}

// Pins the bare state of the list dialog: its tabs, its columns, no entries, and every button but
// Close disabled.
TEST_F(HpdcDialogTest, WorkConditionListOffersOnlyClose) {
    CHPDCListDlg dlg;
    dlg.Create();
    EXPECT_EQ(dlg.windowTitle(), "HPDC Work Condition");
    auto* tabs = dlg.GetDlgItemAs<QTabBar>(CHPDCListDlg::IDC_TABS);
    // Asserted and not just expected, as the next lines index the tabs; the column count below is
    // treated the same way.
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), " Shot ");
    EXPECT_EQ(tabs->tabText(1), " Sleeve ");
    EXPECT_EQ(tabs->tabText(2), " Machine ");
    auto* list = dlg.GetDlgItemAs<tn::ui::ListCtrl>(CHPDCListDlg::IDC_LIST);
    ASSERT_EQ(list->GetColumnCount(), 4);
    // Both arrays are in column order, matching the indices given to InsertColumn().
    const char* titles[] = {"No", "Title", "Sleeve", "Machine"};
    const int widths[] = {30, 120, 80, 80};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list->headerItem()->text(i), titles[i]);
        EXPECT_EQ(list->GetColumnWidth(i), widths[i]);
    }
    EXPECT_EQ(list->GetItemCount(), 0);
    for (int id : {CHPDCListDlg::IDC_ADD, CHPDCListDlg::IDC_REMOVE, CHPDCListDlg::IDC_PROPERTIES,
                   CHPDCListDlg::IDC_SAVE, CHPDCListDlg::IDC_LOAD})
        EXPECT_FALSE(dlg.GetDlgItem(id)->isEnabled()) << id;
    EXPECT_EQ(dlg.GetDlgItemText(tn::ui::IDCANCEL), "&Close");
    // The Close button has the id of Cancel, so it ends the dialog without a handler of its own.
    dlg.SendNotify(tn::ui::IDCANCEL, tn::ui::Notify::Clicked);
    EXPECT_FALSE(dlg.isVisible());
}

} // namespace
