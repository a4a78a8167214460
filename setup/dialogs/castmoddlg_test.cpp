#include "setup/dialogs/centrifugaldlg.h"
#include "setup/dialogs/dirsoliddlg.h"
#include "setup/dialogs/exodlg.h"
#include "setup/dialogs/largecastpages.h"
#include "setup/dialogs/modeless.h"
#include "setup/dialogs/oxidedlg.h"
#include "setup/dialogs/physrun.h"
#include "setup/dialogs/pouringdlg.h"
#include "setup/dialogs/shrinkpage.h"
#include "setup/dialogs/testmesh.h"
#include "setup/dialogs/vardatadlg.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/ui/document.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/propsheet.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/castproc/largecasting.h"
#include "setup/model/castproc/shrinkage.h"
#include "setup/model/entity/entity.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/gates/gate.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/values/property.h"
#include "setup/model/vents/centrifugal.h"
#include "setup/persist/prepdata.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace tn::setup;
using tn::ui::ID_APPLY_NOW;
using tn::ui::IDCANCEL;
using tn::ui::IDOK;

// A set-up with one CAST entity (solidus 550, shrinkage 4 % and feedability 0.3 set by the
// user) and, on request, an inlet at a given temperature.
class CastModulePages : public testing::Test {
protected:
    void SetUp() override {
        SetDisplayUnit(nullptr);
        active_ = &doc_;
        SetActiveModelDocLookup([] { return active_; });
    }
    void TearDown() override {
        SetActiveModelDocLookup(nullptr);
        PhysDialogRunner() = {};
        PhysSheetRunner() = {};
        SetDisplayUnit(nullptr);
        QCoreApplication::processEvents();
    }
    CPrepData& Prep() { return doc_.prepData(); }
    CPrepEntity* AddCast(const char* name, float shrinkage = 4.0f) {
        auto e = std::make_unique<CPrepEntity>(int(Prep().simEntityPool->entities.size()) + 1, ENTITY_CAST,
                                               PART_CAVITY, name, nullptr, nullptr, nullptr);
        CMaterialInfo& m = e->getMaterialInfo();
        m.assigned = 1;
        m.name = "AC4C";
        m.curves[CMaterialInfo::kSolidusCurve] = {Float2(1e10f, 550.0f)};
        m.curves[8] = {Float2(1e10f, shrinkage)};
        m.userSet[8] = 1;
        m.curves[9] = {Float2(1e10f, 0.3f)};
        m.userSet[9] = 1;
        Prep().simEntityPool->entities.push_back(std::move(e));
        return Prep().simEntityPool->entities.back().get();
    }
    CPrepEntity* AddEntity(int number, int kind, int part, const char* name) {
        Prep().simEntityPool->entities.push_back(
            std::make_unique<CPrepEntity>(number, kind, part, name, nullptr, nullptr, nullptr));
        return Prep().simEntityPool->entities.back().get();
    }
    void AddInlet(float temperature) {
        auto g = std::make_unique<CGate>(Prep().gatePool->size() + 1, 0);
        g->status = kGateInlet;
        g->thermalType = 0;
        g->tempConst = temperature;
        Prep().gatePool->add(std::move(g));
    }
    std::vector<QString> Texts() {
        std::vector<QString> t;
        for (const auto& r : recorder_.records)
            t.push_back(r.text);
        recorder_.records.clear();
        return t;
    }

    static inline CTQGeomDoc* active_ = nullptr;
    CTQGeomDoc doc_;
    tn::ui::MessageRecorder recorder_;
    tn::ui::ScopedMessageService service_{&recorder_};
};

std::vector<std::pair<float, float>> Pairs(const std::vector<Float2>& points) {
    std::vector<std::pair<float, float>> out;
    for (const Float2& p : points)
        out.emplace_back(p.x, p.y);
    return out;
}

// A sheet around one page, shown without blocking.
struct Sheet {
    explicit Sheet(CPrpPageBase* page) : sheet("Sheet", true) {
        sheet.AddPage(page);
        sheet.Create();
    }
    QPushButton* Apply() { return sheet.GetButton(ID_APPLY_NOW); }
    CPrpSheetBase sheet;
};

// The curve editor's runner: replaces the table with `rows` (display units) and presses OK.
void EditorTypes(std::vector<std::pair<QString, QString>> rows) {
    PhysDialogRunner() = [rows](tn::ui::Dialog& d) {
        auto& editor = dynamic_cast<CVarDataEditor&>(d);
        editor.Create();
        CTnListCtrl* l = editor.List();
        while (l->GetItemCount() > 1)
            l->DeleteItem(0);
        for (size_t i = 0; i < rows.size(); ++i) {
            const int r = l->GetItemCount() - 1;
            QString x = rows[i].first, y = rows[i].second;
            l->OnEndLabelEdit(r, 0, &x);
            l->OnEndLabelEdit(r, 1, &y);
        }
        editor.SendNotify(IDOK, tn::ui::Notify::Clicked);
        return editor.result();
    };
}

// ---- oxide inclusion -------------------------------------------------------------------------------

TEST_F(CastModulePages, OxideDefaultTableOnlyWhileTheAmountIsUnset) {
    struct Case {
        const char* what;
        bool inlet;
        bool loaded;
        int index;                  // amount shown
        std::vector<Float2> points; // the page's amount
    } cases[] = {
        {"a new model proposes solidus to inlet", true, false, 1, {Float2(550, 0), Float2(700, 1)}},
        {"a model read from a project keeps its amount", true, true, 0, {Float2(1e10f, 1.0f)}},
        {"no inlet, no default", false, false, 0, {Float2(1e10f, 1.0f)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prep().simEntityPool->entities.clear();
        Prep().gatePool->clear();
        *Prep().oxideInclusion = CSurfaceDefect();
        AddCast("Cast");
        if (c.inlet) AddInlet(700.0f);
        Prep().oxideInclusion->loaded = c.loaded;
        auto* page = new CSurfaceDefectDlg();
        Sheet s(page);
        EXPECT_EQ(page->GetDlgItemAs<QComboBox>(CSurfaceDefectDlg::IDC_AMOUNT)->currentIndex(), c.index);
        EXPECT_EQ(Pairs(page->amount.points), Pairs(c.points));
        EXPECT_EQ(page->GetDlgItem(CSurfaceDefectDlg::IDC_SETTING)->isVisibleTo(page), c.index == 1);
        EXPECT_EQ(page->GetDlgItem(CSurfaceDefectDlg::IDC_CONSTANT)->isVisibleTo(page), c.index == 0);
        EXPECT_FALSE(s.Apply()->isEnabled());
        // Opening writes nothing: Cancel leaves the constructed amount.
        s.sheet.PressButton(IDCANCEL);
        EXPECT_EQ(Pairs(Prep().oxideInclusion->amount.points), Pairs({Float2(1e10f, 1.0f)}));
    }
}

TEST_F(CastModulePages, OxideTableEditsReachTheModelOnlyOnApply) {
    AddCast("Cast");
    AddInlet(700.0f);
    CSurfaceDefect& model = *Prep().oxideInclusion;
    {
        // The editor's table, then Cancel: the model keeps its amount.
        auto* page = new CSurfaceDefectDlg();
        Sheet s(page);
        page->CheckDlgButton(CSurfaceDefectDlg::IDC_ENABLE, 1);
        page->SendNotify(CSurfaceDefectDlg::IDC_ENABLE, tn::ui::Notify::Clicked);
        EXPECT_TRUE(page->GetDlgItem(CSurfaceDefectDlg::IDC_SETTING)->isEnabled());
        EditorTypes({{"600", "0"}, {"650", "0.5"}, {"720", "1"}});
        page->SendNotify(CSurfaceDefectDlg::IDC_SETTING, tn::ui::Notify::Clicked);
        EXPECT_EQ(page->amount.points.size(), 3u);
        EXPECT_TRUE(s.Apply()->isEnabled());
        s.sheet.PressButton(IDCANCEL);
        EXPECT_EQ(model.amount.dependency, -1);
        EXPECT_EQ(model.enable, 0);
    }
    {
        // The same with OK: stored; the next opening shows the user's table, not the default.
        auto* page = new CSurfaceDefectDlg();
        Sheet s(page);
        page->CheckDlgButton(CSurfaceDefectDlg::IDC_ENABLE, 1);
        page->SendNotify(CSurfaceDefectDlg::IDC_ENABLE, tn::ui::Notify::Clicked);
        page->SetDlgItemText(CSurfaceDefectDlg::IDC_CRITICAL, "0.25");
        page->SendNotify(CSurfaceDefectDlg::IDC_SETTING, tn::ui::Notify::Clicked);
        s.sheet.PressButton(IDOK);
        EXPECT_EQ(model.enable, 1);
        EXPECT_EQ(model.amount.dependency, 3);
        EXPECT_EQ(Pairs(model.amount.points), Pairs({Float2(600, 0), Float2(650, 0.5f), Float2(720, 1)}));
        EXPECT_FLOAT_EQ(model.aux[1], 0.25f);
    }
    {
        auto* page = new CSurfaceDefectDlg();
        Sheet s(page);
        EXPECT_EQ(page->amount.points.size(), 3u);
        // "Constant" and OK: the constant is stored and the table dropped.
        auto* combo = page->GetDlgItemAs<QComboBox>(CSurfaceDefectDlg::IDC_AMOUNT);
        combo->setCurrentIndex(0);
        page->SendNotify(CSurfaceDefectDlg::IDC_AMOUNT, tn::ui::Notify::SelChange);
        EXPECT_TRUE(page->GetDlgItem(CSurfaceDefectDlg::IDC_CONSTANT)->isVisibleTo(page));
        page->SetDlgItemText(CSurfaceDefectDlg::IDC_CONSTANT, "0.75");
        s.sheet.PressButton(IDOK);
        EXPECT_EQ(model.amount.dependency, -1);
        EXPECT_EQ(Pairs(model.amount.points), Pairs({Float2(1e10f, 0.75f)}));
    }
}

TEST_F(CastModulePages, OxideComboReselectedDoesNotMarkModified) {
    auto* page = new CSurfaceDefectDlg();
    Sheet s(page);
    page->CheckDlgButton(CSurfaceDefectDlg::IDC_ENABLE, 1);
    page->SendNotify(CSurfaceDefectDlg::IDC_ENABLE, tn::ui::Notify::Clicked);
    page->SetModified(false);
    page->SendNotify(CSurfaceDefectDlg::IDC_AMOUNT, tn::ui::Notify::SelChange);
    EXPECT_FALSE(page->IsModified());
}

// ---- shrinkage -------------------------------------------------------------------------------------

TEST_F(CastModulePages, ShrinkageWithoutCastingLoadsNothing) {
    auto* page = new CShrinkageTab();
    Sheet s(page);
    EXPECT_FALSE(page->GetDlgItem(CShrinkageTab::IDC_SHRINK_SOURCE)->isEnabled());
    EXPECT_EQ(page->GetDlgItemText(CShrinkageTab::IDC_MATERIAL), "");
    s.sheet.PressButton(IDOK);
    EXPECT_FALSE(s.sheet.isVisible());
    EXPECT_EQ(Prep().shrinkage->mode, 0);
}

TEST_F(CastModulePages, ShrinkageWritesModeAndEveryCastingsProperties) {
    struct Case {
        const char* what;
        bool gravity;
        const char* shrinkage;
        const char* feedability;
        int mode;
        float storedShrinkage;
        float storedFeedability;
    } cases[] = {
        {"with gravity shrinkage", true, "5.5", "0.6", 1, 5.5f, 0.6f},
        {"without: feedability untouched", false, "6", "0.9", 2, 6.0f, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prep().simEntityPool->entities.clear();
        *Prep().shrinkage = CShrinkageMdl();
        AddCast("Cavity");
        AddCast("Riser");
        auto* page = new CShrinkageTab();
        Sheet s(page);
        EXPECT_EQ(page->GetDlgItemText(CShrinkageTab::IDC_MATERIAL), "AC4C");
        EXPECT_EQ(page->GetDlgItemAs<QComboBox>(CShrinkageTab::IDC_SHRINK_SOURCE)->currentIndex(), 1);
        EXPECT_EQ(page->GetDlgItemText(CShrinkageTab::IDC_SHRINKAGE), "4");
        EXPECT_FALSE(s.Apply()->isEnabled());
        page->CheckDlgButton(CShrinkageTab::IDC_ENABLE, 1);
        page->SendNotify(CShrinkageTab::IDC_ENABLE, tn::ui::Notify::Clicked);
        page->CheckDlgButton(CShrinkageTab::IDC_GRAVITY, c.gravity);
        page->SendNotify(CShrinkageTab::IDC_GRAVITY, tn::ui::Notify::Clicked);
        EXPECT_EQ(page->GetDlgItem(CShrinkageTab::IDC_FEEDABILITY)->isEnabled(), c.gravity);
        page->SetDlgItemText(CShrinkageTab::IDC_SHRINKAGE, c.shrinkage);
        page->SetDlgItemText(CShrinkageTab::IDC_FEEDABILITY, c.feedability);
        page->SetDlgItemText(CShrinkageTab::IDC_FRACTION, "0.4");
        s.sheet.PressButton(IDOK);
        EXPECT_EQ(Prep().shrinkage->mode, c.mode);
        EXPECT_FLOAT_EQ(Prep().shrinkage->criticalFraction, 0.4f);
        for (const auto& e : Prep().simEntityPool->entities) {
            EXPECT_FLOAT_EQ(e->getMaterialInfo().curves[8].front().y, c.storedShrinkage) << e->name;
            EXPECT_FLOAT_EQ(e->getMaterialInfo().curves[9].front().y, c.storedFeedability) << e->name;
        }
    }
}

TEST_F(CastModulePages, ShrinkageOutOfRangeRefusedAndPutBack) {
    AddCast("Cast");
    auto* page = new CShrinkageTab();
    Sheet s(page);
    page->CheckDlgButton(CShrinkageTab::IDC_ENABLE, 1);
    page->SendNotify(CShrinkageTab::IDC_ENABLE, tn::ui::Notify::Clicked);
    page->SetDlgItemText(CShrinkageTab::IDC_SHRINKAGE, "150");
    s.sheet.PressButton(IDOK);
    EXPECT_EQ(Texts().size(), 1u);
    EXPECT_TRUE(s.sheet.isVisible());
    EXPECT_EQ(page->GetDlgItemText(CShrinkageTab::IDC_SHRINKAGE), "4");
    EXPECT_EQ(Prep().shrinkage->mode, 0);
    // A source change edits the page's copy only: Cancel leaves the material as it was.
    auto* source = page->GetDlgItemAs<QComboBox>(CShrinkageTab::IDC_SHRINK_SOURCE);
    source->setCurrentIndex(0);
    page->SendNotify(CShrinkageTab::IDC_SHRINK_SOURCE, tn::ui::Notify::SelChange);
    EXPECT_TRUE(page->GetDlgItemAs<QLineEdit>(CShrinkageTab::IDC_SHRINKAGE)->isReadOnly());
    s.sheet.PressButton(IDCANCEL);
    EXPECT_EQ(Prep().simEntityPool->entities[0]->getMaterialInfo().userSet[8], 1);
}

// ---- large casting ---------------------------------------------------------------------------------

TEST_F(CastModulePages, FastFlowRanges) {
    struct Case {
        const char* what;
        int radio;
        const char* range;
        const char* message; // empty: stored
        int kind;
        float begin, end;
    } cases[] = {
        {"filling rate in percent", 1, "20-80", "", 1, 0.2f, 0.8f},
        {"time in seconds", 0, "10-25", "", 0, 10.0f, 25.0f},
        {"a backward range", 0, "10-5", "The input value is not valid or have no hypoon(-) to set the range.",
         0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *Prep().largeCasting = CLargeCasting();
        auto* page = new CFastFlowTab();
        Sheet s(page);
        page->CheckDlgButton(CFastFlowTab::IDC_ENABLE, 1);
        page->SendNotify(CFastFlowTab::IDC_ENABLE, tn::ui::Notify::Clicked);
        const int radio = c.radio ? CFastFlowTab::IDC_BY_FILL : CFastFlowTab::IDC_BY_TIME;
        page->CheckRadioButton(CFastFlowTab::IDC_BY_TIME, CFastFlowTab::IDC_BY_FILL, radio);
        page->SendNotify(radio, tn::ui::Notify::Clicked);
        EXPECT_EQ(page->GetDlgItem(CFastFlowTab::IDC_FILL)->isEnabled(), c.radio == 1);
        page->SetDlgItemText(c.radio ? CFastFlowTab::IDC_FILL : CFastFlowTab::IDC_TIME, c.range);
        page->SetDlgItemText(CFastFlowTab::IDC_RATE, "150");
        s.sheet.PressButton(IDOK);
        if (*c.message) {
            EXPECT_EQ(Texts(), std::vector<QString>{c.message});
            EXPECT_TRUE(s.sheet.isVisible());
            EXPECT_FALSE(Prep().largeCasting->fastFlowEnable);
            continue;
        }
        EXPECT_TRUE(Prep().largeCasting->fastFlowEnable);
        EXPECT_FLOAT_EQ(Prep().largeCasting->step, 1.5f);
        EXPECT_EQ(Prep().largeCasting->rangeType(), c.kind);
        EXPECT_FLOAT_EQ(Prep().largeCasting->rangeBegin(), c.begin);
        EXPECT_FLOAT_EQ(Prep().largeCasting->rangeEnd(), c.end);
        auto* again = new CFastFlowTab();
        Sheet t(again);
        EXPECT_EQ(again->GetDlgItemText(c.radio ? CFastFlowTab::IDC_FILL : CFastFlowTab::IDC_TIME), c.range);
        EXPECT_EQ(again->IsDlgButtonChecked(radio), 1);
    }
}

TEST_F(CastModulePages, AdditionalPouringListOnACopy) {
    auto* page = new CAuxPourTab();
    Sheet s(page);
    float typed = 0;
    PhysDialogRunner() = [&typed](tn::ui::Dialog& d) {
        d.Create();
        d.SetDlgItemText(CAuxPourPropertyDlg::IDC_TIME, FormatG(typed));
        d.SendNotify(IDOK, tn::ui::Notify::Clicked);
        return d.result();
    };
    page->CheckDlgButton(CAuxPourTab::IDC_ENABLE, 1);
    page->SendNotify(CAuxPourTab::IDC_ENABLE, tn::ui::Notify::Clicked);
    for (int i = 12; i >= 1; --i) {
        typed = float(i * 10);
        page->onAdd();
    }
    // Eleven rows; the twelfth is refused; times sorted and numbered.
    tn::ui::ListCtrl* l = page->list();
    ASSERT_EQ(l->GetItemCount(), 11);
    EXPECT_EQ(l->GetItemText(0, 0), "1");
    EXPECT_EQ(l->GetItemText(0, 1), "20");
    EXPECT_EQ(l->GetItemText(10, 1), "120");
    // Cancel leaves the model's list empty.
    EXPECT_TRUE(Prep().additionalPouring->pouringTimes.empty());

    // A time that exists changes nothing; an edit below an earlier time re-sorts.
    l->DeleteItem(10), page->working.pouringTimes.pop_back();
    typed = 50;
    page->onAdd();
    EXPECT_EQ(l->GetItemCount(), 10);
    l->SetItemState(9, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
    typed = 5;
    page->onEdit();
    EXPECT_EQ(l->GetItemText(0, 1), "5");
    EXPECT_EQ(l->GetItemText(0, 0), "1");
    EXPECT_EQ(page->working.pouringTimes[0].index, 0);
    // An edit onto another pouring's time keeps the row.
    l->SetItemState(0, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
    typed = 30;
    page->onEdit();
    EXPECT_EQ(l->GetItemText(0, 1), "5");
    s.sheet.PressButton(ID_APPLY_NOW);
    EXPECT_EQ(Prep().additionalPouring->enable, 1);
    ASSERT_EQ(Prep().additionalPouring->pouringTimes.size(), 10u);
    EXPECT_EQ(Prep().additionalPouring->pouringTimes[0].time, 5.0f);

    // Delete All asks; Cancel keeps; OK empties; on an empty list nothing is asked.
    recorder_.Script({IDCANCEL});
    page->onDeleteAll();
    EXPECT_EQ(Texts(), std::vector<QString>{"Do you really want to delete all values?"});
    EXPECT_EQ(l->GetItemCount(), 10);
    recorder_.Script({IDOK});
    page->onDeleteAll();
    EXPECT_EQ(l->GetItemCount(), 0);
    Texts();
    page->onDeleteAll();
    EXPECT_TRUE(Texts().empty());
    s.sheet.PressButton(IDCANCEL);
    EXPECT_EQ(Prep().additionalPouring->pouringTimes.size(), 10u);
}

TEST_F(CastModulePages, ExothermicPageCurveByType) {
    struct Case {
        int type;
        bool curveButton;
    } cases[] = {{0, true}, {1, true}, {2, false}, {7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto* page = new CExothermicTab();
        page->working.type = c.type;
        page->working.enable = true;
        Sheet s(page);
        EXPECT_EQ(page->GetDlgItem(CExothermicTab::IDC_CURVE)->isEnabled(), c.curveButton);
    }
    auto* page = new CExothermicTab();
    page->working.enable = true;
    page->working.startTime = 2.5f;
    Sheet s(page);
    EXPECT_EQ(page->GetDlgItemText(CExothermicTab::IDC_START), "2.5");
    EditorTypes({{"0", "5000"}, {"10", "2000"}});
    page->onCurve();
    EXPECT_EQ(page->working.heatFlux->values.size(), 2u);
    EXPECT_TRUE(s.Apply()->isEnabled());
    auto* combo = page->GetDlgItemAs<QComboBox>(CExothermicTab::IDC_TYPE);
    combo->setCurrentIndex(2);
    page->SendNotify(CExothermicTab::IDC_TYPE, tn::ui::Notify::SelChange);
    EXPECT_FALSE(page->GetDlgItem(CExothermicTab::IDC_CURVE)->isEnabled());
    page->SetDlgItemText(CExothermicTab::IDC_START, "4");
    s.sheet.PressButton(IDOK);
    EXPECT_EQ(page->working.type, 2);
    EXPECT_EQ(page->working.startTime, 4.0f);
}

// ---- every page in every unit system -----------------------------------------------------------------

TEST_F(CastModulePages, UnsetValuePassesEveryUnitSystem) {
    AddCast("Cast");
    Prep().centrifugal->rotation.axis = Float3(0, 0, 1);
    struct Page {
        const char* what;
        std::function<CPrpPageBase*()> make;
        int id;
        std::function<float()> stored;
        bool refused; // out of the field's range: the range message, nothing stored
    };
    const Page pages[] = {
        {"oxide critical value", [] { return new CSurfaceDefectDlg(); }, CSurfaceDefectDlg::IDC_CRITICAL,
         [this] { return Prep().oxideInclusion->aux[1]; }, false},
        {"shrinkage solid fraction", [] { return new CShrinkageTab(); }, CShrinkageTab::IDC_FRACTION,
         [this] { return Prep().shrinkage->criticalFraction; }, true},
        {"fast-flow rate (percent)", [] { return new CFastFlowTab(); }, CFastFlowTab::IDC_RATE,
         [this] { return Prep().largeCasting->step * 100.0f; }, false},
        {"centrifugal speed (r.p.m.)", [] { return new CCentrifugalCastingDlg(); },
         CCentrifugalCastingDlg::IDC_SPEED, [this] { return Prep().centrifugal->rotation.angleVelocity; },
         false},
        {"centrifugal gate radius", [] { return new CCentrifugalCastingAdvDlg(); },
         CCentrifugalCastingAdvDlg::IDC_RADIUS, [this] { return Prep().centrifugal->gateRadius; }, false},
    };
    for (int system : {CUnit::SYSTEM_SI, CUnit::SYSTEM_CGS, CUnit::SYSTEM_ENGLISH}) {
        CUnit unit;
        unit.setUnitSystem(system);
        SetDisplayUnit(&unit);
        for (const Page& p : pages) {
            SCOPED_TRACE(testing::Message() << p.what << " in system " << system);
            CPrpPageBase* page = p.make();
            Sheet s(page);
            page->SetDlgItemText(p.id, "1e10");
            s.sheet.PressButton(IDOK);
            EXPECT_EQ(Texts().size(), p.refused ? 1u : 0u);
            EXPECT_EQ(p.stored(), p.refused ? 0.5f : 1e10f);
        }
        // The dialogs: the pouring time and the cold flake's gap.
        CAuxPourPropertyDlg pour(0, 0.0f, 0);
        pour.Create();
        pour.SetDlgItemText(CAuxPourPropertyDlg::IDC_TIME, "1e10");
        pour.SendNotify(IDOK, tn::ui::Notify::Clicked);
        EXPECT_EQ(pour.time, 1e10f);
        PhysDialogRunner() = [](tn::ui::Dialog& d) {
            d.Create();
            d.SetDlgItemText(CChillTracingDlg::IDC_GAP, "1e10");
            d.SendNotify(IDOK, tn::ui::Notify::Clicked);
            return d.result();
        };
        RunChillTracing(Prep());
        EXPECT_EQ(Prep().chillTracing->criticalGap, 1e10f);
        PhysDialogRunner() = {};
        auto* exo = new CExothermicTab();
        Sheet s(exo);
        exo->SetDlgItemText(CExothermicTab::IDC_START, "1e10");
        s.sheet.PressButton(IDOK);
        EXPECT_EQ(exo->working.startTime, 1e10f);
        SetDisplayUnit(nullptr);
    }
}

// ---- exothermic sleeves and powder ---------------------------------------------------------------

TEST_F(CastModulePages, SleeveListAndPresets) {
    AddEntity(4, ENTITY_EXOTHERMIC, PART_NONE, "Sleeve");
    AddEntity(5, ENTITY_MOLD, PART_NONE, "Sand");
    CExothermicCondition& exo = *Prep().exotherm;
    exo.enable = 0;
    tn::ui::CDocument uidoc;
    CExothermicDlg dlg;
    dlg.SetDocument(&uidoc);
    dlg.Create();
    tn::ui::ListCtrl* l = dlg.list();
    ASSERT_EQ(l->GetItemCount(), 1);
    EXPECT_EQ(l->GetItemText(0, 1), "4");
    EXPECT_EQ(l->GetItemText(0, 2), "500");
    EXPECT_EQ(l->GetItemText(0, 3), "150");
    EXPECT_EQ(l->GetItemText(0, 4), "2.4");
    EXPECT_EQ(l->GetItemText(0, 5), "User defined");
    ASSERT_EQ(exo.definitions.size(), 1u);
    EXPECT_EQ(exo.definitions[0].id, 4);

    struct Step {
        const char* what;
        int group;  // -1: keep
        int preset; // -1: keep
        bool dependency;
        bool editsOn, tableOn;
        float burn, heat;
    } steps[] = {
        {"the group's first preset", 0, -1, false, false, false, 144.0f, 2.604f},
        {"another preset of the group", -1, 3, false, false, false, 160.0f, 2.343f},
        {"Open's first", 2, -1, false, false, false, 210.0f, 1.904f},
        {"User defined keeps the values", 3, -1, true, true, true, 210.0f, 1.904f},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        PhysDialogRunner() = [&](tn::ui::Dialog& d) {
            auto& p = dynamic_cast<CExothermicPropDlg&>(d);
            p.Create();
            EXPECT_EQ(p.GetDlgItemText(CExothermicPropDlg::IDC_NAME), "Sleeve");
            auto* groups = p.GetDlgItemAs<QComboBox>(CExothermicPropDlg::IDC_GROUP);
            auto* presets = p.GetDlgItemAs<QComboBox>(CExothermicPropDlg::IDC_PRESET);
            if (st.group >= 0) {
                groups->setCurrentIndex(st.group);
                p.SendNotify(CExothermicPropDlg::IDC_GROUP, tn::ui::Notify::SelChange);
            }
            if (st.preset >= 0) {
                presets->setCurrentIndex(presets->findData(st.preset));
                p.SendNotify(CExothermicPropDlg::IDC_PRESET, tn::ui::Notify::SelChange);
            }
            p.CheckDlgButton(CExothermicPropDlg::IDC_DEPENDENCY, st.dependency);
            p.SendNotify(CExothermicPropDlg::IDC_DEPENDENCY, tn::ui::Notify::Clicked);
            EXPECT_EQ(p.GetDlgItem(CExothermicPropDlg::IDC_BURN)->isEnabled(), st.editsOn);
            EXPECT_EQ(p.GetDlgItem(CExothermicPropDlg::IDC_TABLE)->isEnabled(), st.tableOn);
            p.SendNotify(IDOK, tn::ui::Notify::Clicked);
            return p.result();
        };
        dlg.editRow(0);
        EXPECT_FLOAT_EQ(exo.definitions[0].burnTime, st.burn);
        EXPECT_FLOAT_EQ(exo.definitions[0].heatRate, st.heat);
        EXPECT_EQ(l->GetItemText(0, 3), FormatG(st.burn));
    }
    EXPECT_EQ(exo.definitions[0].presetType, 0);
    EXPECT_EQ(exo.definitions[0].dependency, 1);
    // Cancel in the property dialog changes nothing.
    PhysDialogRunner() = [](tn::ui::Dialog& d) {
        d.Create();
        d.SetDlgItemText(CExothermicPropDlg::IDC_BURN, "999");
        d.SendNotify(tn::ui::IDCANCEL, tn::ui::Notify::Clicked);
        return d.result();
    };
    dlg.editRow(0);
    EXPECT_FLOAT_EQ(exo.definitions[0].burnTime, 210.0f);
    // Close stores Enable and marks the document modified.
    dlg.CheckDlgButton(CExothermicDlg::IDC_ENABLE, 1);
    dlg.SendNotify(CExothermicDlg::IDC_ENABLE, tn::ui::Notify::Clicked);
    dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
    EXPECT_EQ(exo.enable, 1);
    EXPECT_TRUE(uidoc.IsModified());
}

TEST_F(CastModulePages, SleeveEscapeStoresNothingTheCloseBoxStoresEnable) {
    CEntity* model = doc_.entityPool().createEntity("Sleeve", testmesh::Cube(5));
    model->type = ENTITY_EXOTHERMIC;
    model->highlighted = 1;
    Prep().simEntityPool->entities.push_back(
        std::make_unique<CPrepEntity>(4, ENTITY_EXOTHERMIC, PART_NONE, "Sleeve", nullptr, nullptr, model));
    Prep().exotherm->enable = 0;
    int viewUpdates = 0;
    ModelessDialogHooks().redrawViews = [&viewUpdates] { ++viewUpdates; };
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox);
        tn::ui::CDocument uidoc;
        CExothermicDlg dlg;
        dlg.SetDocument(&uidoc);
        dlg.Create();
        // Selecting a row clears the sleeves' highlight and redraws the views.
        dlg.list()->SetItemState(0, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
        EXPECT_EQ(model->highlighted, 0);
        EXPECT_GT(viewUpdates, 0);
        dlg.CheckDlgButton(CExothermicDlg::IDC_ENABLE, 1);
        dlg.SendNotify(CExothermicDlg::IDC_ENABLE, tn::ui::Notify::Clicked);
        if (closeBox)
            dlg.close();
        else
            dlg.SendNotify(tn::ui::IDCANCEL, tn::ui::Notify::Clicked);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(Prep().exotherm->enable, closeBox ? 1 : 0);
        EXPECT_EQ(uidoc.IsModified(), closeBox);
        // The listed sleeve got its default definition either way.
        EXPECT_EQ(Prep().exotherm->definitions.size(), 1u);
    }
    ModelessDialogHooks() = {};
}

TEST_F(CastModulePages, SleevePropertyValuesInTheUnitSystem) {
    struct Case {
        int system;
        const char* ignition; // typed
        float stored;
    } cases[] = {
        {CUnit::SYSTEM_SI, "600", 600.0f},
        {CUnit::SYSTEM_CGS, "600", 600.0f},
        {CUnit::SYSTEM_ENGLISH, "932", 500.0f},
        {CUnit::SYSTEM_ENGLISH, "1e10", 1e10f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ignition);
        CUnit unit;
        unit.setUnitSystem(c.system);
        SetDisplayUnit(&unit);
        tn::ui::CDocument uidoc;
        CExothermicPropDlg p;
        p.SetDocument(&uidoc);
        p.heatRate = 1e10f;
        p.Create();
        EXPECT_EQ(p.GetDlgItemText(CExothermicPropDlg::IDC_IGNITION_UNIT),
                  QString::fromStdString(unit.getUnitLabel(QTY_TEMPERATURE)));
        p.SetDlgItemText(CExothermicPropDlg::IDC_IGNITION, c.ignition);
        p.SendNotify(IDOK, tn::ui::Notify::Clicked);
        EXPECT_FLOAT_EQ(p.ignitionTemperature, c.stored);
        EXPECT_EQ(p.heatRate, 1e10f);
        SetDisplayUnit(nullptr);
    }
}

TEST_F(CastModulePages, PowderEditsAWorkingCopy) {
    AddEntity(3, ENTITY_CAST, PART_OVERFLOW, "Riser");
    AddEntity(6, ENTITY_CAST, PART_OVERFLOW, "New riser");
    AddEntity(7, ENTITY_CAST, PART_CAVITY, "Cavity");
    CFloatExothermCondition& model = *Prep().floatExotherm;
    model.getExotherm(3).enable = true;
    model.getExotherm(3).startTime = 2.5f;
    model.getExotherm(9).enable = true; // a riser that is gone
    model.enable = true;
    struct Case {
        const char* what;
        int answer;
    } cases[] = {{"Cancel discards", tn::ui::IDCANCEL}, {"OK writes", IDOK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysSheetRunner() = [](tn::ui::CPropertySheet& sheet) {
            sheet.Create();
            auto* page = dynamic_cast<CExothermicTab*>(sheet.GetPage(0));
            EXPECT_FALSE(sheet.GetButton(ID_APPLY_NOW));
            page->SetDlgItemText(CExothermicTab::IDC_START, "7");
            page->CheckDlgButton(CExothermicTab::IDC_ENABLE, 1);
            sheet.PressButton(IDOK);
            return sheet.result();
        };
        PhysDialogRunner() = [&](tn::ui::Dialog& d) {
            auto& dlg = dynamic_cast<CFloatingExothermDlg&>(d);
            dlg.Create();
            tn::ui::ListCtrl* l = dlg.list();
            EXPECT_EQ(l->GetItemCount(), 2);
            EXPECT_EQ(l->GetItemText(0, 2), "2.5");
            EXPECT_EQ(l->topLevelItem(0)->checkState(0), Qt::Checked);
            EXPECT_EQ(l->GetItemText(1, 1), "New riser");
            EXPECT_EQ(l->GetItemText(1, 2), "0");
            EXPECT_EQ(l->topLevelItem(1)->checkState(0), Qt::Unchecked);
            l->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
            l->SetItemState(1, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
            dlg.onEdit();
            EXPECT_EQ(l->GetItemText(1, 2), "7");
            EXPECT_EQ(l->topLevelItem(1)->checkState(0), Qt::Checked);
            dlg.SendNotify(c.answer, tn::ui::Notify::Clicked);
            return dlg.result();
        };
        EXPECT_EQ(RunExothermicPowder(Prep()), c.answer);
        EXPECT_EQ(model.records.count(9), 0u);
        const bool ok = c.answer == IDOK;
        EXPECT_EQ(model.records.at(3).enable, !ok);
        EXPECT_EQ(model.records.at(6).enable, ok);
        EXPECT_EQ(model.records.at(6).startTime, ok ? 7.0f : 0.0f);
    }
}

// ---- directional solidification and chill tracing ----------------------------------------------------

TEST_F(CastModulePages, DirSolidHeaterMarkAndConstants) {
    AddEntity(2, ENTITY_MOLD, PART_NONE, "Sand");
    AddEntity(3, ENTITY_CAST, PART_CAVITY, "Cast");
    AddEntity(4, ENTITY_ATTACHED, PART_NONE, "Heater");
    CDirSolidCond& model = *Prep().directionalSolidification;
    model.heatingEntities = {4, 2};
    model.direction = 5;
    SetPropertyPoints(model.temperature, {Float2(0, 1500), Float2(100, 1400)});
    PhysDialogRunner() = [&](tn::ui::Dialog& d) {
        auto& dlg = dynamic_cast<CDirSolidDlg&>(d);
        dlg.Create();
        tn::ui::ListCtrl* l = dlg.list();
        EXPECT_EQ(l->GetItemCount(), 2);
        EXPECT_EQ(dlg.GetDlgItemAs<QComboBox>(CDirSolidDlg::IDC_DIRECTION)->currentText(), "+z");
        // Only the first stored heater is shown; a checked row cannot be cleared.
        EXPECT_EQ(l->topLevelItem(1)->checkState(0), Qt::Checked);
        EXPECT_EQ(l->topLevelItem(0)->checkState(0), Qt::Unchecked);
        l->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        EXPECT_EQ(l->topLevelItem(1)->checkState(0), Qt::Checked);
        // With Enable off everything but Enable, OK and Cancel is disabled.
        for (int id : {CDirSolidDlg::IDC_DIRECTION, CDirSolidDlg::IDC_MODE, CDirSolidDlg::IDC_MOVE_KIND,
                       CDirSolidDlg::IDC_MOVE, CDirSolidDlg::IDC_ENTITIES})
            EXPECT_FALSE(dlg.GetDlgItem(id)->isEnabled()) << id;
        dlg.CheckDlgButton(CDirSolidDlg::IDC_ENABLE, 1);
        dlg.SendNotify(CDirSolidDlg::IDC_ENABLE, tn::ui::Notify::Clicked);
        EXPECT_TRUE(dlg.GetDlgItem(CDirSolidDlg::IDC_ENTITIES)->isEnabled());
        EXPECT_FALSE(dlg.GetDlgItem(CDirSolidDlg::IDC_MODE)->isEnabled());
        // Checking another row moves the mark.
        l->topLevelItem(0)->setCheckState(0, Qt::Checked);
        EXPECT_EQ(l->topLevelItem(1)->checkState(0), Qt::Unchecked);
        // "Variable" swaps the edit and its unit against "...".
        auto* kind = dlg.GetDlgItemAs<QComboBox>(CDirSolidDlg::IDC_MOVE_KIND);
        kind->setCurrentIndex(1);
        dlg.SendNotify(CDirSolidDlg::IDC_MOVE_KIND, tn::ui::Notify::SelChange);
        EXPECT_FALSE(dlg.GetDlgItem(CDirSolidDlg::IDC_MOVE)->isVisibleTo(&dlg));
        EXPECT_FALSE(dlg.GetDlgItem(CDirSolidDlg::IDC_MOVE_UNIT)->isVisibleTo(&dlg));
        EXPECT_TRUE(dlg.GetDlgItem(CDirSolidDlg::IDC_MOVE_TABLE)->isVisibleTo(&dlg));
        // A text that is no number is refused.
        dlg.SetDlgItemText(CDirSolidDlg::IDC_TEMP, "hot");
        dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
        EXPECT_EQ(Texts().size(), 1u);
        EXPECT_TRUE(dlg.isVisible());
        dlg.SetDlgItemText(CDirSolidDlg::IDC_TEMP, "212");
        dlg.SetDlgItemText(CDirSolidDlg::IDC_HTC, "1e10");
        dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
        return dlg.result();
    };
    CUnit unit;
    unit.setUnitSystem(CUnit::SYSTEM_ENGLISH);
    SetDisplayUnit(&unit);
    EXPECT_EQ(RunDirectionalSolidification(Prep()), IDOK);
    EXPECT_TRUE(model.enable);
    EXPECT_EQ(model.heatingEntities, std::vector<int>{2});
    EXPECT_FALSE(model.velocityConstant);
    EXPECT_TRUE(model.temperatureConstant);
    EXPECT_FLOAT_EQ(model.temperatureValue, 100.0f);
    EXPECT_EQ(model.htcValue, 1e10f);
    EXPECT_EQ(model.direction, 5);
}

TEST_F(CastModulePages, DirSolidCancelKeepsTablesAndAnEmptyListStoresNoHeater) {
    CDirSolidCond& model = *Prep().directionalSolidification;
    model.heatingEntities = {9};
    SetPropertyPoints(model.velocity, {Float2(0, 1), Float2(10, 2)});
    for (int answer : {int(tn::ui::IDCANCEL), int(IDOK)}) {
        SCOPED_TRACE(answer);
        PhysDialogRunner() = [answer](tn::ui::Dialog& d) {
            if (auto* editor = dynamic_cast<CVarDataEditor*>(&d)) {
                // The velocity's first value becomes 5 (shown in CGS: cm/s).
                editor->Create();
                QString y = "5";
                editor->List()->OnEndLabelEdit(0, 1, &y);
                editor->SendNotify(IDOK, tn::ui::Notify::Clicked);
                return editor->result();
            }
            auto& dlg = dynamic_cast<CDirSolidDlg&>(d);
            dlg.Create();
            EXPECT_EQ(dlg.list()->GetItemCount(), 0);
            dlg.onTable(0);
            EXPECT_FLOAT_EQ(PropertyPoints(dlg.working.velocity)[0].y, 0.05f);
            dlg.SendNotify(answer, tn::ui::Notify::Clicked);
            return dlg.result();
        };
        RunDirectionalSolidification(Prep());
        EXPECT_FLOAT_EQ(PropertyPoints(model.velocity)[0].y, answer == IDOK ? 0.05f : 1.0f);
        EXPECT_EQ(model.heatingEntities, answer == IDOK ? std::vector<int>{} : std::vector<int>{9});
    }
}

TEST_F(CastModulePages, ChillTracingFilmRange) {
    struct Case {
        float storedFilm;
        bool closes;
    } cases[] = {{0.3f, true}, {0.05f, false}, {1.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedFilm);
        *Prep().chillTracing = CChillTracingCondition();
        Prep().chillTracing->solidificationToFilm = c.storedFilm;
        PhysDialogRunner() = [&](tn::ui::Dialog& d) {
            d.Create();
            EXPECT_FALSE(d.GetDlgItem(CChillTracingDlg::IDC_GAP)->isEnabled());
            EXPECT_FALSE(d.GetDlgItem(CChillTracingDlg::IDC_FILM)->isVisibleTo(&d));
            d.CheckDlgButton(CChillTracingDlg::IDC_ENABLE, 1);
            d.SendNotify(CChillTracingDlg::IDC_ENABLE, tn::ui::Notify::Clicked);
            EXPECT_TRUE(d.GetDlgItem(CChillTracingDlg::IDC_GAP)->isEnabled());
            d.SetDlgItemText(CChillTracingDlg::IDC_GAP, "0.2");
            d.SendNotify(IDOK, tn::ui::Notify::Clicked);
            EXPECT_EQ(d.isVisible(), !c.closes);
            if (!c.closes) d.SendNotify(tn::ui::IDCANCEL, tn::ui::Notify::Clicked);
            return d.result();
        };
        RunChillTracing(Prep());
        Texts();
        EXPECT_EQ(Prep().chillTracing->enable, c.closes ? 1 : 0);
        EXPECT_FLOAT_EQ(Prep().chillTracing->criticalGap, c.closes ? 0.2f : 0.1f);
    }
}

// ---- centrifugal casting ---------------------------------------------------------------------------

struct CentrifugalSheet {
    CentrifugalSheet() : sheet("Centrifugal Casting", true) {
        sheet.AddPage(general);
        sheet.AddPage(advanced);
        sheet.Create();
        sheet.SetActivePage(1);
        sheet.SetActivePage(0);
    }
    void Kind(int index) {
        general->GetDlgItemAs<QComboBox>(CCentrifugalCastingDlg::IDC_KIND)->setCurrentIndex(index);
        general->SendNotify(CCentrifugalCastingDlg::IDC_KIND, tn::ui::Notify::SelChange);
    }
    CCentrifugalCastingDlg* general = new CCentrifugalCastingDlg();
    CCentrifugalCastingAdvDlg* advanced = new CCentrifugalCastingAdvDlg();
    CPrpSheetBase sheet;
};

TEST_F(CastModulePages, CentrifugalSpeedTableAndAxis) {
    CCentrifugal& model = *Prep().centrifugal;
    model.rotation.axis = Float3(0, 1, 0);
    model.rotation.dataType = CRotateForce::BY_TIME;
    model.rotation.startAngle = 30.0f;
    model.rotation.angleTable.dependency = 0;
    model.rotation.angleTable.setPoints(std::vector<Float2>{Float2(0, 100), Float2(10, 300)});
    CentrifugalSheet s;
    CCentrifugalCastingDlg* g = s.general;
    // Enable off: everything of the page but Enable is disabled.
    for (int id : {CCentrifugalCastingDlg::IDC_ORIGIN, CCentrifugalCastingDlg::IDC_AXIS,
                   CCentrifugalCastingDlg::IDC_KIND, CCentrifugalCastingDlg::IDC_SETTING,
                   CCentrifugalCastingDlg::IDC_ENTITIES})
        EXPECT_FALSE(g->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_TRUE(g->GetDlgItem(CCentrifugalCastingDlg::IDC_SETTING)->isVisibleTo(g));
    EXPECT_EQ(g->GetDlgItemText(CCentrifugalCastingDlg::IDC_AXIS), "0,1,0");
    EXPECT_FALSE(s.sheet.GetButton(ID_APPLY_NOW)->isEnabled());
    g->CheckDlgButton(CCentrifugalCastingDlg::IDC_ENABLE, 1);
    g->SendNotify(CCentrifugalCastingDlg::IDC_ENABLE, tn::ui::Notify::Clicked);

    // The same points confirmed again do not mark the page.
    std::vector<std::pair<QString, QString>> rows = {{"0", "100"}, {"10", "300"}};
    int handedIn = -1;
    PhysDialogRunner() = [&](tn::ui::Dialog& d) {
        auto& editor = dynamic_cast<CVarDataEditor&>(d);
        editor.Create();
        CTnListCtrl* l = editor.List();
        handedIn = l->GetItemCount() - 1;
        while (l->GetItemCount() > 1)
            l->DeleteItem(0);
        for (auto& [x, y] : rows) {
            QString a = x, b = y;
            const int r = l->GetItemCount() - 1;
            l->OnEndLabelEdit(r, 0, &a);
            l->OnEndLabelEdit(r, 1, &b);
        }
        editor.SendNotify(IDOK, tn::ui::Notify::Clicked);
        return editor.result();
    };
    g->SetModified(false);
    g->onSetting();
    EXPECT_EQ(handedIn, 2);
    EXPECT_FALSE(g->IsModified());
    // Another kind: the stored table is not handed in; confirming replaces it.
    s.Kind(1);
    EXPECT_TRUE(g->IsModified());
    rows = {{"0", "50"}, {"90", "60"}, {"180", "70"}};
    g->onSetting();
    EXPECT_EQ(handedIn, 0);
    EXPECT_EQ(model.rotation.angleTable.getCount(), 2); // the model waits for Apply

    // A zero axis, then junk, is refused; a good axis applies.
    g->SetDlgItemText(CCentrifugalCastingDlg::IDC_AXIS, "0,0,0");
    s.sheet.PressButton(ID_APPLY_NOW);
    EXPECT_EQ(Texts(), std::vector<QString>{"Rotation Axis cannot be the vector(0, 0, 0)."});
    g->SetDlgItemText(CCentrifugalCastingDlg::IDC_AXIS, "1,x,0");
    s.sheet.PressButton(ID_APPLY_NOW);
    EXPECT_EQ(Texts(), std::vector<QString>{"Input format is 'X,Y,Z'"});
    EXPECT_EQ(model.rotation.angleTable.getCount(), 2);
    g->SetDlgItemText(CCentrifugalCastingDlg::IDC_AXIS, "0,0,1");
    s.sheet.PressButton(ID_APPLY_NOW);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(model.rotation.enable, 1);
    EXPECT_EQ(model.rotation.dataType, CRotateForce::BY_ANGLE);
    EXPECT_EQ(model.rotation.angleTable.dependency, 4);
    EXPECT_EQ(model.rotation.angleTable.getCount(), 3);
    EXPECT_EQ(model.rotation.angleInput.points.size(), 3u);
    EXPECT_EQ(model.rotation.startAngle, 0.0f);
    EXPECT_EQ(model.rotation.axis.z, 1.0f);

    // "Constant" empties the table and makes the speed the constant.
    s.Kind(0);
    EXPECT_TRUE(g->GetDlgItem(CCentrifugalCastingDlg::IDC_SPEED)->isVisibleTo(g));
    g->SetDlgItemText(CCentrifugalCastingDlg::IDC_SPEED, "250");
    s.sheet.PressButton(IDOK);
    EXPECT_EQ(model.rotation.angleTable.getCount(), 0);
    EXPECT_TRUE(model.rotation.angleInput.isConstant());
    EXPECT_FLOAT_EQ(model.rotation.angleInput.getConstant(), 250.0f);
    EXPECT_FLOAT_EQ(model.rotation.angleVelocity, 250.0f);
}

TEST_F(CastModulePages, CentrifugalGateOnAxisKeepsItsValues) {
    CCentrifugal& model = *Prep().centrifugal;
    model.rotation.axis = Float3(0, 0, 1);
    model.gateOrigin = Float3(1, 2, 3);
    CentrifugalSheet s;
    CCentrifugalCastingAdvDlg* a = s.advanced;
    EXPECT_FALSE(a->GetDlgItem(CCentrifugalCastingAdvDlg::IDC_CENTER)->isEnabled());
    EXPECT_EQ(a->GetDlgItemText(CCentrifugalCastingAdvDlg::IDC_CENTER), "1,2,3");
    a->CheckDlgButton(CCentrifugalCastingAdvDlg::IDC_ON_AXIS, 0);
    a->SendNotify(CCentrifugalCastingAdvDlg::IDC_ON_AXIS, tn::ui::Notify::Clicked);
    EXPECT_TRUE(a->GetDlgItem(CCentrifugalCastingAdvDlg::IDC_RADIUS)->isEnabled());
    a->SetDlgItemText(CCentrifugalCastingAdvDlg::IDC_RADIUS, "25");
    s.sheet.PressButton(IDCANCEL);
    EXPECT_EQ(model.onRotationAxis, 1);
    EXPECT_EQ(model.gateRadius, 10.0f);
}

TEST_F(CastModulePages, EntityPickLists) {
    struct Spec {
        const char* name;
        int type;
    } specs[] = {{"Cast", ENTITY_CAST},
                 {"Sand", ENTITY_MOLD},
                 {"Core", ENTITY_INSERTED},
                 {"Vent", ENTITY_ATTACHED},
                 {"Cool", ENTITY_CHANNEL}};
    for (const Spec& sp : specs)
        doc_.entityPool().createEntity(sp.name, testmesh::Cube(5))->type = sp.type;
    doc_.entityPool().sortAndRenumber();
    auto names = [](CEntityPickDlg& d) {
        std::vector<QString> out;
        for (int r = 0; r < d.list()->GetItemCount(); ++r)
            out.push_back(d.list()->GetItemText(r, 0));
        return out;
    };
    int32_t coreId = -1;
    for (const auto& e : doc_.entityPool().entities)
        if (e->name == "Core") coreId = e->id;
    {
        std::vector<int32_t> picked = {coreId};
        CCGCoreEntityDlg d;
        d.values = &picked;
        d.Create();
        const std::vector<QString> shown = names(d); // pool order, without CAST and CHANNEL
        EXPECT_EQ(std::set<QString>(shown.begin(), shown.end()), (std::set<QString>{"Sand", "Core", "Vent"}));
        for (int r = 0; r < d.list()->GetItemCount(); ++r)
            EXPECT_EQ(d.list()->topLevelItem(r)->checkState(0),
                      shown[size_t(r)] == "Core" ? Qt::Checked : Qt::Unchecked);
        EXPECT_EQ(d.IsDlgButtonChecked(CEntityPickDlg::IDC_ALL), 0);
        d.CheckDlgButton(CEntityPickDlg::IDC_ALL, 1);
        d.SendNotify(CEntityPickDlg::IDC_ALL, tn::ui::Notify::Clicked);
        d.list()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        EXPECT_EQ(d.IsDlgButtonChecked(CEntityPickDlg::IDC_ALL), 0); // follows the rows
        d.SendNotify(tn::ui::IDCANCEL, tn::ui::Notify::Clicked);
        EXPECT_EQ(picked, std::vector<int32_t>{coreId});
    }
    {
        std::vector<int32_t> picked = {coreId};
        CCGVentEntityDlg d;
        d.values = &picked;
        d.Create();
        EXPECT_EQ(names(d), std::vector<QString>{"Vent"});
        d.SendNotify(IDOK, tn::ui::Notify::Clicked);
        EXPECT_TRUE(picked.empty());
    }
    {
        // The rotating list shows every entity and keeps stamps; through the page, Cancel of
        // the sheet leaves the model's list.
        CentrifugalSheet s;
        PhysDialogRunner() = [](tn::ui::Dialog& d) {
            auto& pick = dynamic_cast<CCentrifugalEntityDlg&>(d);
            pick.Create();
            EXPECT_EQ(pick.list()->GetItemCount(), 5);
            pick.list()->topLevelItem(0)->setCheckState(0, Qt::Checked);
            pick.SendNotify(IDOK, tn::ui::Notify::Clicked);
            return pick.result();
        };
        s.general->onEntities();
        EXPECT_EQ(s.general->entities, std::vector<int32_t>{doc_.entityPool().entities[0]->stamp});
        s.sheet.PressButton(IDCANCEL);
        EXPECT_TRUE(Prep().centrifugal->entities.empty());
    }
}

} // namespace
