#include "setup/dialogs/hpdcshottab.h"
#include "setup/dialogs/hpdcvolumedlg.h"
#include "setup/dialogs/ramspeeddlg.h"

#include "common/controls/ddxunits.h"
#include "common/controls/listctrl.h"
#include "common/units/unit.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/prpsheet.h"
#include "setup/dialogs/vardatadlg.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/entity/entity.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/gates/gate.h"
#include "setup/model/material/materialinfo.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/values/ramspeed.h"
#include "setup/persist/prepdata.h"
#include "setup/process/hpdc.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace tn::setup;

CTQGeomDoc* g_doc = nullptr;
CTQGeomDoc* ActiveDoc() {
    return g_doc;
}

// A die-casting project: a 400 mm sleeve of 50 mm bore with a 20 mm biscuit, an aluminium
// casting of a cavity, a runner, an overflow and a mould that the transition dialog skips.
class HpdcShotTest : public testing::Test {
protected:
    void SetUp() override {
        unit_.setUnitSystem(CUnit::SYSTEM_SI);
        SetDisplayUnit(&unit_);
        g_doc = &doc_;
        SetActiveModelDocLookup(&ActiveDoc);
        CHPDC& h = Hpdc();
        h.sleeve->length = 400.0f;
        h.sleeve->diameter = 50.0f;
        h.sleeve->biscuitLength = 20.0f;
        h.shot->setTwoStageProfile(0.3f, 4.0f, 150.0f, 0.05f);
    }
    void TearDown() override {
        HPDCShotChildDialogs() = {};
        SetActiveModelDocLookup(nullptr);
        g_doc = nullptr;
        SetDisplayUnit(nullptr);
    }
    CHPDC& Hpdc() { return *doc_.prepData().hpdc; }
    CEntity* AddEntity(const char* name, int type, int part, float volume, bool simulated = true) {
        auto e = std::make_unique<CEntity>();
        e->name = name;
        e->type = type;
        e->part = part;
        e->volume = volume;
        e->id = int(doc_.entityPool().entities.size()) + 1;
        if (type == ENTITY_CAST) {
            e->material.assigned = 1;
            e->material.name = "ADC12";
            e->material.alloySystemName = "Al-Si-Cu";
        }
        CEntity* raw = e.get();
        doc_.entityPool().addEntity(std::move(e));
        if (simulated)
            doc_.prepData().simEntityPool->addEntity(
                std::make_unique<CPrepEntity>(raw->id, type, part, name, nullptr, nullptr, raw));
        return raw;
    }
    void AddCasting() {
        cavity_ = AddEntity("cavity", ENTITY_CAST, PART_CAVITY, 100000.0f);
        runner_ = AddEntity("runner", ENTITY_CAST, PART_RUNNER, 20000.0f);
        overflow_ = AddEntity("overflow", ENTITY_CAST, PART_OVERFLOW, 5000.0f);
        AddEntity("die", ENTITY_MOLD, PART_NONE, 9e6f);
    }
    // Runs each child dialog through `child`, answering IDCANCEL when it stays open.
    void OnChild(std::function<void(tn::ui::Dialog&)> child) {
        HPDCShotChildDialogs().run = [child](tn::ui::Dialog& d) {
            d.Create();
            child(d);
            const int r = d.isVisible() ? tn::ui::IDCANCEL : d.result();
            d.close();
            return r;
        };
    }
    QStringList Messages() const {
        QStringList out;
        for (const auto& r : recorder_.records)
            out << r.text;
        return out;
    }
    static void Click(tn::ui::Dialog& d, int id) { d.GetDlgItemAs<QPushButton>(id)->click(); }

    CUnit unit_;
    CTQGeomDoc doc_;
    CEntity* cavity_ = nullptr;
    CEntity* runner_ = nullptr;
    CEntity* overflow_ = nullptr;
    tn::ui::MessageRecorder recorder_;
    tn::ui::ScopedMessageService service_{&recorder_};
};

// ---- transition-volume dialog ---------------------------------------------------------------

// The volume of the ticked rows less the biscuit (50 mm bore, 20 mm: 39269.9 mm^3), never below 0.
TEST_F(HpdcShotTest, TransitionVolumeLessBiscuitNeverNegative) {
    AddCasting();
    struct Case {
        const char* name;
        float biscuit;
        std::vector<CEntity*> ticked;
        std::vector<float> ratios;
        float volume;
    };
    const Case cases[] = {
        {"3 % cavity and the runner less the biscuit", 20.0f, {cavity_, runner_}, {0.03f, 1.0f}, 0.0f},
        {"no biscuit", 0.0f, {cavity_, runner_}, {0.03f, 1.0f}, 23000.0f},
        {"half the cavity", 20.0f, {cavity_}, {0.5f}, 50000.0f - 25.0f * kHpdcPi * 25.0f * 20.0f},
        {"nothing ticked", 0.0f, {}, {}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hpdc().sleeve->biscuitLength = c.biscuit;
        CHPDCVolumeDlg dlg(c.ticked, c.ratios);
        dlg.Create();
        EXPECT_NEAR(dlg.volume, c.volume, 0.05f);
        EXPECT_EQ(dlg.GetDlgItemText(CHPDCVolumeDlg::IDC_VOLUME),
                  QString::asprintf("%g", double(dlg.volume)));
        EXPECT_EQ(dlg.selectedEntities, c.ticked);
        EXPECT_EQ(dlg.selectedRatios.size(), c.ratios.size());
        dlg.close();
    }
}

// Every CAST cavity, ingate, runner and overflow in pool order with its default ratio; the
// given entities ticked with their ratios; unticking all and Apply empties both vectors.
TEST_F(HpdcShotTest, TransitionVolumeRowsDefaultsAndApply) {
    AddCasting();
    AddEntity("sleeve", ENTITY_CAST, PART_SLEEVE, 1000.0f);
    CEntity* ingate = AddEntity("ingate", ENTITY_CAST, PART_INGATE, 800.0f);
    CHPDCVolumeDlg dlg({runner_}, {0.5f});
    dlg.Create();
    CTnListCtrl* l = dlg.List();
    ASSERT_EQ(l->GetItemCount(), 4);
    const char* names[] = {"cavity", "runner", "overflow", "ingate"};
    const char* ratios[] = {"3", "50", "0", "100"};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(l->GetItemText(row, 0), names[row]);
        EXPECT_EQ(l->GetItemText(row, 2), ratios[row]);
        EXPECT_EQ(l->topLevelItem(row)->checkState(0), row == 1 ? Qt::Checked : Qt::Unchecked);
    }
    EXPECT_EQ(l->GetItemText(0, 1),
              QString::fromStdString(CEntityTypeNames::instance().getName(ENTITY_CAST, PART_CAVITY)));
    EXPECT_EQ(dlg.volume, 0.0f); // 10000 less the biscuit
    EXPECT_EQ(l->columnEditors, (std::vector<int>{0, 0, 1}));

    // A ratio that is no number counts as 0, and the row is still taken.
    Hpdc().sleeve->biscuitLength = 0.0f;
    l->topLevelItem(3)->setCheckState(0, Qt::Checked);
    l->SetItemText(3, 2, "abc");
    Click(dlg, CHPDCVolumeDlg::IDC_APPLY);
    EXPECT_EQ(dlg.selectedEntities, (std::vector<CEntity*>{runner_, ingate}));
    EXPECT_EQ(dlg.selectedRatios, (std::vector<float>{0.5f, 0.0f}));
    EXPECT_FLOAT_EQ(dlg.volume, 10000.0f);

    for (int row = 0; row < 4; ++row)
        l->topLevelItem(row)->setCheckState(0, Qt::Unchecked);
    Click(dlg, CHPDCVolumeDlg::IDC_APPLY);
    EXPECT_TRUE(dlg.selectedEntities.empty());
    EXPECT_TRUE(dlg.selectedRatios.empty());
    EXPECT_EQ(dlg.GetDlgItemText(CHPDCVolumeDlg::IDC_VOLUME), "0");
    dlg.close();
}

// ---- high speed optimisation dialog ---------------------------------------------------------

TEST_F(HpdcShotTest, RamSpeedProposals) {
    struct Case {
        const char* name;
        float plungerArea;
        const char* family;
        int basis;
        const char *weight, *thickness, *ingateArea;
        float ingateSpeed, highSpeed;
    };
    const float aluminium1000 = GetAlloyRamSpeedValue("Aluminum Alloy", 0, 1000.0f);
    const Case cases[] = {
        {"weight 0 gives nothing", 1963.5f, "Aluminum Alloy", 0, "0", "3.5", "100", 0.0f, 0.0f},
        {"no plunger area: in-gate speed only", 0.0f, "Aluminum Alloy", 0, "1000", "0", "100", aluminium1000,
         0.0f},
        {"equal areas: equal speeds", 100.0f, "Aluminum Alloy", 0, "1000", "0", "100", aluminium1000,
         aluminium1000},
        {"thickness basis", 200.0f, "Zinc Alloy", 1, "1000", "5", "100", 65.0f, 32.5f},
        {"unknown family", 100.0f, "Cast Iron", 0, "1000", "0", "100", 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRamSpeedDlg dlg(c.plungerArea, c.family);
        dlg.basis = c.basis;
        dlg.Create();
        EXPECT_EQ(dlg.GetDlgItem(CRamSpeedDlg::IDC_PRODUCT_WEIGHT)->isEnabled(), c.basis == 0);
        EXPECT_EQ(dlg.GetDlgItem(CRamSpeedDlg::IDC_AVERAGE_THICKNESS)->isEnabled(), c.basis == 1);
        dlg.SetDlgItemText(CRamSpeedDlg::IDC_PRODUCT_WEIGHT, c.weight);
        dlg.SetDlgItemText(CRamSpeedDlg::IDC_AVERAGE_THICKNESS, c.thickness);
        dlg.SetDlgItemText(CRamSpeedDlg::IDC_INGATE_AREA, c.ingateArea);
        Click(dlg, CRamSpeedDlg::IDC_APPLY);
        EXPECT_FLOAT_EQ(dlg.ingateSpeed, c.ingateSpeed);
        EXPECT_FLOAT_EQ(dlg.highSpeed, c.highSpeed);
        EXPECT_EQ(dlg.GetDlgItemText(CRamSpeedDlg::IDC_INGATE_SPEED),
                  QString::asprintf("%g", double(c.ingateSpeed)));
        EXPECT_EQ(dlg.GetDlgItemText(CRamSpeedDlg::IDC_HIGH_SPEED),
                  QString::asprintf("%g", double(c.highSpeed)));
        dlg.close();
    }
}

// The family of a material's alloy system: the table's own names, or the base metal of an
// element system as the delivered database writes them.
TEST_F(HpdcShotTest, RamSpeedFamilyOfAnAlloySystem) {
    const std::pair<const char*, const char*> cases[] = {
        {"Aluminum Alloy", "Aluminum Alloy"},
        {"Zinc Alloy", "Zinc Alloy"},
        {"Al-Si-Mg", "Aluminum Alloy"},
        {"Al-Si", "Aluminum Alloy"},
        {"Mg-Al-Zn", "Magnesium Alloy"},
        {"Zn-Al", "Zinc Alloy"},
        {"Cu", "Copper Alloy"},
        {"Cu-Zn", "Copper Alloy"},
        {"Fe-C-Si (grey iron)", ""},
        {"Alloy", ""},
        {"", ""},
        {"Non-metallic", ""},
    };
    for (const auto& [system, family] : cases)
        EXPECT_EQ(RamSpeedAlloyFamily(system), family) << system;
}

// Enter in an edit computes and keeps the dialog open; the radios switch the edits; OK closes
// with the results in the members.
TEST_F(HpdcShotTest, RamSpeedEnterRadiosAndOk) {
    CRamSpeedDlg dlg(100.0f, "Magnesium Alloy");
    dlg.Create();
    dlg.SetDlgItemText(CRamSpeedDlg::IDC_PRODUCT_WEIGHT, "3000");
    dlg.SetDlgItemText(CRamSpeedDlg::IDC_INGATE_AREA, "50");
    QWidget* edit = dlg.GetDlgItem(CRamSpeedDlg::IDC_PRODUCT_WEIGHT);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &press);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.GetDlgItemText(CRamSpeedDlg::IDC_INGATE_SPEED), "65");
    EXPECT_EQ(dlg.GetDlgItemText(CRamSpeedDlg::IDC_HIGH_SPEED), "32.5");

    dlg.GetDlgItemAs<QAbstractButton>(CRamSpeedDlg::IDC_BASIS_THICKNESS)->click();
    EXPECT_EQ(dlg.basis, 1);
    EXPECT_FALSE(dlg.GetDlgItem(CRamSpeedDlg::IDC_PRODUCT_WEIGHT)->isEnabled());
    EXPECT_TRUE(dlg.GetDlgItem(CRamSpeedDlg::IDC_AVERAGE_THICKNESS)->isEnabled());
    dlg.SetDlgItemText(CRamSpeedDlg::IDC_AVERAGE_THICKNESS, "3");
    Click(dlg, tn::ui::IDOK);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), tn::ui::IDOK);
    EXPECT_FLOAT_EQ(dlg.ingateSpeed, 35.0f);
    EXPECT_FLOAT_EQ(dlg.highSpeed, 17.5f);
}

// ---- shot page -------------------------------------------------------------------------------

// The page loads the two-stage profile in each unit system: speeds converted as velocities
// with the system's label, lengths in mm; storing writes back what the user typed in that unit.
TEST_F(HpdcShotTest, ShotPageInThreeUnitSystems) {
    using T = CHPDCShotTab;
    for (int system : {CUnit::SYSTEM_SI, CUnit::SYSTEM_CGS, CUnit::SYSTEM_ENGLISH}) {
        SCOPED_TRACE(system);
        unit_.setUnitSystem(system);
        Hpdc().shot->setTwoStageProfile(0.3f, 4.0f, 150.0f, 0.05f);
        T page;
        page.Create();
        const QString label = QString::fromStdString(unit_.getUnitLabel(kHpdcVelocityQuantity));
        EXPECT_EQ(page.GetDlgItemText(T::IDC_LOW_SPEED_UNIT), label);
        EXPECT_EQ(page.GetDlgItemText(T::IDC_HIGH_SPEED_UNIT), label);
        EXPECT_FLOAT_EQ(page.GetDlgItemText(T::IDC_LOW_SPEED).toFloat(),
                        unit_.fromSI(kHpdcVelocityQuantity, 0.3f));
        EXPECT_FLOAT_EQ(page.GetDlgItemText(T::IDC_HIGH_SPEED).toFloat(),
                        unit_.fromSI(kHpdcVelocityQuantity, 4.0f));
        EXPECT_EQ(page.GetDlgItemText(T::IDC_LOW_SPEED_LENGTH), "150");
        EXPECT_EQ(page.GetDlgItemText(T::IDC_HIGH_SPEED_LENGTH), "230"); // 400 - 150 - 20
        EXPECT_EQ(page.GetDlgItemText(T::IDC_TRANSITION_FACTOR), "0.05");
        if (system == CUnit::SYSTEM_CGS) {
            EXPECT_FLOAT_EQ(page.GetDlgItemText(T::IDC_HIGH_SPEED).toFloat(), 400.0f);
        }

        page.SetDlgItemText(T::IDC_HIGH_SPEED,
                            QString::asprintf("%g", double(unit_.fromSI(kHpdcVelocityQuantity, 2.5f))));
        page.SetDlgItemText(T::IDC_LOW_SPEED_LENGTH, "180");
        ASSERT_EQ(page.Apply(), 0);
        float lo, hi, len, f;
        Hpdc().shot->getTwoStageProfile(lo, hi, len, f);
        EXPECT_NEAR(hi, 2.5f, 1e-5f);
        EXPECT_NEAR(lo, 0.3f, 1e-6f);
        EXPECT_FLOAT_EQ(len, 180.0f);
        EXPECT_FLOAT_EQ(f, 0.05f);
        EXPECT_EQ(page.GetDlgItemText(T::IDC_HIGH_SPEED_LENGTH), "200");
        page.close();
    }
}

// Apply runs the shot calculation over the page's values: the inlet gets the inflow, and a
// sleeve without bore shows the calculation's message (and the page still stores, 0).
TEST_F(HpdcShotTest, ShotPageApplyCalculatesTheShot) {
    CGate gate(0, 1);
    gate.area = 100.0f;
    Hpdc().inlet = &gate;
    CHPDCShotTab page;
    page.Create();
    // An empty sleeve: 150 mm at low speed is shorter than the 40 cm to fill, so it says so.
    EXPECT_EQ(page.Apply(), 0);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_EQ(Messages()[0], QString::asprintf(kTextLowSpeedTooShort, 40.0));

    // Melt for 200 mm of the bore and 300 mm at low speed: the inlet gets both speeds.
    CMaterialInfo melt;
    melt.assigned = 1;
    melt.curves[0] = {Float2(0.0f, 2500.0f)};
    Hpdc().shot->material = &melt;
    Hpdc().shot->meltWeight = 200.0f * (25.0f * kHpdcPi * 25.0f) * 1e-9f * 2500.0f;
    recorder_.records.clear();
    page.SetDlgItemText(CHPDCShotTab::IDC_LOW_SPEED, "0.5");
    page.SetDlgItemText(CHPDCShotTab::IDC_LOW_SPEED_LENGTH, "300");
    EXPECT_EQ(page.Apply(), 0);
    EXPECT_TRUE(Messages().empty()) << Messages().join("|").toStdString();
    ASSERT_EQ(gate.velocity.points.size(), 2u);
    const float Y = (25.0f * kHpdcPi * 25.0f / 100.0f) / 1.0f; // sleeve over inlet area, both cm^2
    EXPECT_NEAR(gate.velocity.points[0].y, 0.5f * Y, 1e-4f);
    EXPECT_NEAR(gate.velocity.points[1].y, 4.0f * Y, 1e-4f);

    // A sleeve without bore: the calculation's own message.
    Hpdc().sleeve->diameter = 0.0f;
    recorder_.records.clear();
    EXPECT_EQ(page.Apply(), 0);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith("The shot was not calculated: the sleeve diameter is zero"))
        << Messages()[0].toStdString();

    // A speed that is no number is refused and nothing is stored.
    page.SetDlgItemText(CHPDCShotTab::IDC_HIGH_SPEED, "fast");
    EXPECT_NE(page.Apply(), 0);
    float lo, hi, len, f;
    Hpdc().shot->getTwoStageProfile(lo, hi, len, f);
    EXPECT_FLOAT_EQ(hi, 4.0f);
    page.close();
    Hpdc().inlet = nullptr;
    Hpdc().shot->material = nullptr;
}

// Ticking "Multi-Step Injection" stores the page, disables the seven two-stage controls and
// enables "Setting..."; unticking reverses it.
TEST_F(HpdcShotTest, MultiStepCheckSwitchesControls) {
    using T = CHPDCShotTab;
    T page;
    page.Create();
    const int twoStage[] = {T::IDC_HIGH_SPEED,       T::IDC_LOW_SPEED,         T::IDC_TRANSITION_FACTOR,
                            T::IDC_LOW_SPEED_LENGTH, T::IDC_HIGH_SPEED_LENGTH, T::IDC_REFERENCE,
                            T::IDC_OPTIMIZING};
    for (int on : {1, 0}) {
        SCOPED_TRACE(on);
        page.SetDlgItemText(T::IDC_LOW_SPEED, on ? "0.4" : "0.2");
        page.GetDlgItemAs<QAbstractButton>(T::IDC_MULTI_STEP)->click();
        EXPECT_EQ(Hpdc().shot->shotMode, on);
        float lo, hi, len, f;
        Hpdc().shot->getTwoStageProfile(lo, hi, len, f);
        EXPECT_FLOAT_EQ(lo, on ? 0.4f : 0.2f);
        for (int id : twoStage)
            EXPECT_EQ(page.GetDlgItem(id)->isEnabled(), !on) << id;
        EXPECT_EQ(page.GetDlgItem(T::IDC_MULTI_STEP_SETTING)->isEnabled(), bool(on));
    }
    page.close();
}

// The multi-step profile goes to the curve editor in mm (0.35 m shows 350) with the caption
// "Multi-Step Injection" and comes back in m; Cancel keeps it; OK's profile is stored by Apply.
TEST_F(HpdcShotTest, MultiStepProfileInTheCurveEditor) {
    std::vector<std::pair<float, float>> points{{0.1f, 0.3f}, {0.35f, 4.0f}};
    Hpdc().setShotSpeedPoints(1, points);
    CHPDCShotTab page;
    page.Create();
    QStringList shown;
    QString caption;
    bool ok = false;
    OnChild([&](tn::ui::Dialog& d) {
        auto& editor = dynamic_cast<CVarDataEditor&>(d);
        caption = editor.windowTitle();
        CTnListCtrl* l = editor.List();
        shown.clear();
        for (int row = 0; row < l->GetItemCount(); ++row)
            shown << l->GetItemText(row, 0) + ":" + l->GetItemText(row, 1);
        if (!ok) return;
        const QString moved = "420";
        l->OnEndLabelEdit(1, 0, &moved);
        d.GetDlgItemAs<QPushButton>(tn::ui::IDOK)->click();
    });
    EXPECT_TRUE(page.GetDlgItem(CHPDCShotTab::IDC_MULTI_STEP_SETTING)->isEnabled());
    Click(page, CHPDCShotTab::IDC_MULTI_STEP_SETTING);
    EXPECT_EQ(caption, "Multi-Step Injection");
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown[0], "100:0.3");
    EXPECT_EQ(shown[1], "350:4");
    ASSERT_EQ(page.multiStepPoints.size(), 2u);
    EXPECT_FLOAT_EQ(page.multiStepPoints[1].first, 0.35f);

    ok = true;
    Click(page, CHPDCShotTab::IDC_MULTI_STEP_SETTING);
    ASSERT_EQ(page.multiStepPoints.size(), 2u);
    EXPECT_FLOAT_EQ(page.multiStepPoints[1].first, 0.42f);
    EXPECT_FLOAT_EQ(page.multiStepPoints[1].second, 4.0f);
    EXPECT_EQ(page.Apply(), 0);
    ASSERT_EQ(Hpdc().shot->multiStepProfile.points.size(), 2u);
    EXPECT_FLOAT_EQ(Hpdc().shot->multiStepProfile.points[1].x, 0.42f);
    page.close();
}

// "&Reference..." opens the high speed dialog over the sleeve's area and the casting's alloy,
// with the melt weight in g the first time; Yes puts the proposal into the high speed edit,
// and the inputs come back at the next use.
TEST_F(HpdcShotTest, ReferenceProposesTheHighSpeed) {
    AddCasting();
    Hpdc().shot->meltWeight = 1.2f;
    CHPDCShotTab page;
    page.Create();
    float area = -1, weight = -1;
    std::string family, name;
    OnChild([&](tn::ui::Dialog& d) {
        auto& r = dynamic_cast<CRamSpeedDlg&>(d);
        area = r.plungerArea;
        family = r.alloyFamily;
        name = r.alloyName;
        weight = r.productWeight;
        r.SetDlgItemText(CRamSpeedDlg::IDC_INGATE_AREA, "200");
        d.GetDlgItemAs<QPushButton>(tn::ui::IDOK)->click();
    });
    recorder_.Script({tn::ui::IDYES});
    Click(page, CHPDCShotTab::IDC_REFERENCE);
    EXPECT_FLOAT_EQ(area, 25.0f * kHpdcPi * 25.0f);
    EXPECT_EQ(family, "Aluminum Alloy");
    EXPECT_EQ(name, "ADC12");
    EXPECT_FLOAT_EQ(weight, 1200.0f);
    const float speed =
        200.0f / (25.0f * kHpdcPi * 25.0f) * GetAlloyRamSpeedValue("Aluminum Alloy", 0, 1200.0f);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_EQ(Messages()[0],
              QString::asprintf("Reference speed is %gm/s\nDo you want to set this value as 'High Speed'?",
                                double(speed)));
    EXPECT_EQ(recorder_.records[0].type & 0xF, unsigned(tn::ui::MB_YESNO));
    EXPECT_EQ(page.GetDlgItemText(CHPDCShotTab::IDC_HIGH_SPEED), QString::asprintf("%g", double(speed)));

    // No keeps the edit; the inputs of the last OK come back.
    recorder_.Script({tn::ui::IDNO});
    page.SetDlgItemText(CHPDCShotTab::IDC_HIGH_SPEED, "3");
    float ingate = -1;
    OnChild([&](tn::ui::Dialog& d) {
        ingate = dynamic_cast<CRamSpeedDlg&>(d).ingateArea;
        d.GetDlgItemAs<QPushButton>(tn::ui::IDOK)->click();
    });
    Click(page, CHPDCShotTab::IDC_REFERENCE);
    EXPECT_FLOAT_EQ(ingate, 200.0f);
    EXPECT_EQ(page.GetDlgItemText(CHPDCShotTab::IDC_HIGH_SPEED), "3");
    page.close();
}

// "&Optimizing..." needs two casting entities (59562 otherwise, nothing opened); with them the
// chosen volume becomes the optimal transition position offered by 59563; OK takes it as the
// low-speed length, and the dialog's choice is remembered for the next opening.
TEST_F(HpdcShotTest, OptimizingTheTransitionPoint) {
    CHPDCShotTab page;
    page.Create();
    bool opened = false;
    OnChild([&](tn::ui::Dialog&) { opened = true; });
    cavity_ = AddEntity("cavity", ENTITY_CAST, PART_CAVITY, 100000.0f);
    AddEntity("die", ENTITY_MOLD, PART_NONE, 9e6f);
    Click(page, CHPDCShotTab::IDC_OPTIMIZING);
    EXPECT_FALSE(opened);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_EQ(Messages()[0],
              "To optimize the transition position,\nCAVITY, OVERFLOW, RUNNER, INGATE type Entity must "
              "exist more than two");

    runner_ = AddEntity("runner", ENTITY_CAST, PART_RUNNER, 60000.0f);
    Hpdc().sleeve->biscuitLength = 0.0f;
    std::vector<CEntity*> handed;
    OnChild([&](tn::ui::Dialog& d) {
        auto& v = dynamic_cast<CHPDCVolumeDlg&>(d);
        handed = v.selectedEntities;
        v.List()->topLevelItem(1)->setCheckState(0, Qt::Checked); // the runner at 100 %
        d.GetDlgItemAs<QPushButton>(tn::ui::IDOK)->click();
    });
    recorder_.records.clear();
    recorder_.Script({tn::ui::IDOK});
    page.SetDlgItemText(CHPDCShotTab::IDC_TRANSITION_FACTOR, "0.1");
    Click(page, CHPDCShotTab::IDC_OPTIMIZING);
    EXPECT_FLOAT_EQ(Hpdc().shot->transitionFactor, 0.1f); // stored before the dialog opened
    EXPECT_TRUE(handed.empty());
    const float p = Hpdc().optimalTransitionPosition(60000.0f);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_EQ(Messages()[0],
              QString::asprintf("Optimized transition position in the shot-sleeve is %g mm\nDo you want "
                                "to set this value as 'Low Speed Length'?",
                                double(p)));
    EXPECT_EQ(page.GetDlgItemText(CHPDCShotTab::IDC_LOW_SPEED_LENGTH), QString::asprintf("%g", double(p)));
    EXPECT_EQ(page.GetDlgItemText(CHPDCShotTab::IDC_HIGH_SPEED_LENGTH),
              QString::asprintf("%g", double(400.0f - p)));
    EXPECT_EQ(page.volumeEntities, std::vector<CEntity*>{runner_});

    // Cancel on the question keeps the length; the last choice is handed in again.
    recorder_.Script({tn::ui::IDCANCEL});
    page.SetDlgItemText(CHPDCShotTab::IDC_LOW_SPEED_LENGTH, "123");
    Click(page, CHPDCShotTab::IDC_OPTIMIZING);
    EXPECT_EQ(handed, std::vector<CEntity*>{runner_});
    EXPECT_EQ(page.GetDlgItemText(CHPDCShotTab::IDC_LOW_SPEED_LENGTH), "123");
    page.close();
}

// The pictures of the page (two-stage and multi-step) and of both dialogs: the edits show
// their numbers (dark text on the edit's base), and disabled edits are drawn differently.
TEST_F(HpdcShotTest, PicturesShowTheControls) {
    AddCasting();
    auto darkPixelsIn = [](QWidget& top, QWidget* control) {
        const QImage img = top.grab().toImage();
        const QRect r(control->mapTo(&top, QPoint(0, 0)), control->size());
        int dark = 0;
        for (int y = r.top() + 2; y < r.bottom() - 1; ++y)
            for (int x = r.left() + 2; x < r.right() - 1; ++x)
                dark += qGray(img.pixel(x, y)) < 100;
        return dark;
    };
    auto colourAt = [](QWidget& top, QWidget* control) {
        const QImage img = top.grab().toImage();
        const QPoint p = control->mapTo(&top, QPoint(control->width() - 4, control->height() / 2));
        return img.pixel(p);
    };
    CHPDCShotTab page;
    page.Create();
    page.resize(page.DialogSize());
    EXPECT_GT(darkPixelsIn(page, page.GetDlgItem(CHPDCShotTab::IDC_HIGH_SPEED)), 5);
    EXPECT_GT(darkPixelsIn(page, page.GetDlgItem(CHPDCShotTab::IDC_HIGH_SPEED_LENGTH)), 5);
    const QRgb enabled = colourAt(page, page.GetDlgItem(CHPDCShotTab::IDC_LOW_SPEED));
    page.GetDlgItemAs<QAbstractButton>(CHPDCShotTab::IDC_MULTI_STEP)->click();
    EXPECT_NE(colourAt(page, page.GetDlgItem(CHPDCShotTab::IDC_LOW_SPEED)), enabled);
    page.close();

    CHPDCVolumeDlg volume({cavity_}, {0.5f});
    volume.Create();
    EXPECT_GT(darkPixelsIn(volume, volume.List()->viewport()), 20);
    EXPECT_GT(darkPixelsIn(volume, volume.GetDlgItem(CHPDCVolumeDlg::IDC_VOLUME)), 5);
    volume.close();

    CRamSpeedDlg ram(100.0f, "Aluminum Alloy");
    ram.productWeight = 1000.0f;
    ram.ingateArea = 100.0f;
    ram.Create();
    EXPECT_GT(darkPixelsIn(ram, ram.GetDlgItem(CRamSpeedDlg::IDC_HIGH_SPEED)), 5);
    ram.close();
}

} // namespace
