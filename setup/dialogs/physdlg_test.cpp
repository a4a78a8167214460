/*
 * Drives the physics dialogs as a user would, by typing, clicking and selecting rows, and checks
 * what reaches the set-up data, which messages appear and whether the document is marked modified.
 * The fixture gives every test its own document and publishes it through a global lookup, which is
 * how dialogs built without arguments find their data. Dialogs that would open a second one are
 * given a hook that plays the user's part. Several tests run the same dialog twice over one model,
 * cancelled first and confirmed second, so the second pass also shows that the first left nothing
 * behind.
 */
#include "setup/dialogs/castironpages.h"
#include "setup/dialogs/coregaspages.h"
#include "setup/dialogs/feederfilterdlg.h"
#include "setup/dialogs/masstransferdlg.h"
#include "setup/dialogs/pourbasindlg.h"
#include "setup/dialogs/sensordlg.h"
#include "setup/dialogs/stopperdlg.h"
#include "setup/dialogs/vardatadlg.h"
#include "setup/dialogs/switchpages.h"

#include "common/controls/ddxunits.h"
#include "common/controls/listctrl.h"
#include "common/units/unit.h"
#include "platform/ui/document.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "setup/model/entity/entity.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/castproc/fluidset.h"
#include "setup/model/conditions/coregas.h"
#include "setup/model/conditions/switchconds.h"
#include "setup/model/devices/particletrace.h"
#include "setup/model/material/materialinfo.h"
#include "setup/model/pouring/castiron.h"
#include "setup/model/pouring/segregation.h"
#include "setup/persist/prepdata.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>

#include <functional>

#include <gtest/gtest.h>

// Messages read as text in failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

using namespace tn::setup;
using tn::ui::IDCANCEL;
using tn::ui::IDOK;

// Holds the document, units and message recorder that the dialogs reach through global setters.
// Googletest builds a new fixture for each test, so entities added by one test are gone in the
// next, but the globals are not and have to be reset in TearDown.
class PhysDialogs : public testing::Test {
protected:
    // The lookup lambda captures nothing and finds the document through the static `active_`, so
    // that pointer must be set before a dialog asks for the active document. Unit system 0 is the
    // default here; tests that need another one install their own CUnit.
    void SetUp() override {
        si_.setUnitSystem(0);
        SetDisplayUnit(&si_);
        active_ = &doc_;
        SetActiveModelDocLookup([] { return active_; });
    }
    // Clears the globals that outlive the fixture. A test may have installed a CUnit from its own
    // stack, which is already destroyed at this point, so the display unit must not be used before
    // the next SetUp. Queued Qt events are handled last, while the fixture's members still exist.
    void TearDown() override {
        SetActiveModelDocLookup(nullptr);
        SetDisplayUnit(nullptr);
        // The pick hooks are global too, and a test's lambda can hold references to that test's
        // locals; left in place, it would be called with dangling references by a later test.
        CoreGasEntityPick() = {};
        FilterMaterialChoice() = {};
        active_ = nullptr;
        QCoreApplication::processEvents();
    }
    CPrepData& Prep() { return doc_.prepData(); }
    // A model entity and its set-up twin of type CAST and `part`.
    CPrepEntity* AddCast(int id, const char* name, int part, float volume = 0) {
        // Builds the pair the dialogs expect: an entity in the geometry model and a set-up entity
        // with the same id, name and part that is given a pointer to it. The part matters to the
        // callers, which go on to use the matching device record, such as `devices.stopper` for
        // PART_STOPPER.
        auto e = std::make_unique<CEntity>();
        e->id = id;
        e->name = name;
        e->type = ENTITY_CAST;
        e->part = part;
        e->volume = volume;
        // The raw pointer is taken before the move. Moving a unique_ptr does not move the object,
        // so the pointer stays valid once the pool owns the entity.
        CEntity* model = e.get();
        doc_.model.entityPool->entities.push_back(std::move(e));
        auto p = std::make_unique<CPrepEntity>(id, ENTITY_CAST, part, name, nullptr, nullptr, model);
        // Taken before ownership passes to the pool. The returned pointer is good only as long as
        // the pool keeps the entity, so a test that clears the pool has to fetch a new one.
        CPrepEntity* twin = p.get();
        Prep().simEntityPool->addEntity(std::move(p));
        return twin;
    }
    // Returns the recorded messages and empties the recorder, so each call covers just the time
    // since the previous one. Even a check of the size alone uses the messages up, which lets a
    // later check for an empty list stand by itself.
    std::vector<QString> Texts() {
        std::vector<QString> t;
        for (const auto& r : recorder_.records)
            t.push_back(r.text);
        recorder_.records.clear();
        return t;
    }
    // QAbstractButton::click does nothing on a disabled button, so a test that clicks also depends
    // on the control being enabled at that moment.
    static void Click(tn::ui::Dialog* d, int id) { d->GetDlgItemAs<QAbstractButton>(id)->click(); }
    static bool ApplyEnabled(tn::ui::CPropertySheet& s) { return s.GetButton(tn::ui::ID_APPLY_NOW)->isEnabled(); }

    // Static because the lookup lambda in SetUp has no capture through which it could reach the
    // fixture.
    static inline CTQGeomDoc* active_ = nullptr;
    CUnit si_;
    CTQGeomDoc doc_;
    // Separate from `doc_`, which holds the data: this one is handed to a dialog by SetDocument
    // and is read back only for its modified flag.
    tn::ui::CDocument uiDoc_;
    // Must stay declared before `service_`, which takes its address. Members are destroyed in
    // reverse order, so the service goes before the recorder it points to.
    tn::ui::MessageRecorder recorder_;
    tn::ui::ScopedMessageService service_{&recorder_};
};

// The value starts at -1, so a name for which getFloat writes nothing shows up as -1 in a failed
// comparison and not as a plausible zero.
float Pool(const CCastIron& c, const char* name) {
    float v = -1;
    c.values.getFloat(name, v);
    return v;
}

// Types a cell of the composition list as the in-place editor's end does.
void TypeCell(CTnListCtrl* l, int row, const QString& text) {
    // Calls the end-of-edit handler itself, so the page gets the chance to react. The tests that
    // only need a text in a cell use SetItemText instead.
    l->OnEndLabelEdit(row, 1, &text);
}

// ---- cast iron -------------------------------------------------------------------------------------

TEST_F(PhysDialogs, CastIronDerivesLiveAndStores) {
    CCastIron& ci = *Prep().castIron;
    // The first three rows differ only in magnesium, so the graphite type follows from it alone
    // while the carbon equivalent stays the same. At 3.5 carbon the expected 4.3600 means that the
    // other elements add 0.86; with carbon alone the last row gives exactly 3.0000.
    struct Case {
        float c, si, mn, p, mg;
        const char* ce;
        const char* graphite;
    } cases[] = {
        {3.5f, 2.4f, 0.3f, 0.03f, 0.004f, "4.3600", "Flake"},
        {3.5f, 2.4f, 0.3f, 0.03f, 0.01f, "4.3600", "Vermicular"},
        {3.5f, 2.4f, 0.3f, 0.03f, 0.04f, "4.3600", "Globular"},
        {3.0f, 0.0f, 0.0f, 0.0f, -0.01f, "3.0000", "Globular"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mg);
        // A new sheet is made for each case over the same record, so it opens with what the
        // previous case stored. All five cells are therefore typed again.
        auto sheet = MakeCastIronSheet(&ci);
        sheet->Create();
        auto* page = dynamic_cast<CPrpPageCastIronComposition*>(sheet->GetPage(0));
        auto* l = page->GetDlgItemAs<CTnListCtrl>(CPrpPageCastIronComposition::IDC_LIST);
        ASSERT_EQ(l->GetItemCount(), 9);
        EXPECT_EQ(l->GetItemText(1, 0), "Si");
        EXPECT_EQ(l->GetItemText(8, 0), "Fe Base");
        // Opening the sheet must not count as a change; Apply becomes available only after the
        // cells are edited below.
        EXPECT_FALSE(ApplyEnabled(*sheet));
        const float v[5] = {c.c, c.si, c.mn, c.p, c.mg};
        // The order of `v` has to match the list's rows 0 to 4. QString::number writes six
        // significant digits, so a float such as 0.03f, which widens to a slightly different
        // double, is still typed as "0.03".
        for (int r = 0; r < 5; ++r)
            TypeCell(l, r, QString::number(double(v[r])));
        // Read before OK is pressed, so the two derived fields must have followed the typed cells
        // and not the stored record.
        EXPECT_EQ(page->GetDlgItemText(CPrpPageCastIronComposition::IDC_CE), c.ce);
        EXPECT_EQ(page->GetDlgItemText(CPrpPageCastIronComposition::IDC_GRAPHITE), c.graphite);
        EXPECT_TRUE(ApplyEnabled(*sheet));
        sheet->PressButton(IDOK);
        EXPECT_FLOAT_EQ(Pool(ci, "SI"), c.si);
        EXPECT_FLOAT_EQ(Pool(ci, "MG"), c.mg);
    }
}

TEST_F(PhysDialogs, CastIronBalanceEnableAndBadCells) {
    CCastIron& ci = *Prep().castIron;
    const char* names[8] = {"C", "SI", "MN", "P", "MG", "CU", "CR", "MO"};
    // The weights add up to 6.5, which leaves 93.5 for the iron base row. They are sums of powers
    // of two, so the float total is exact and the text comparison below has no rounding to fear.
    const float wt[8] = {3.0f, 2.0f, 0.5f, 0.25f, 0.25f, 0.25f, 0.25f, 0.0f}; // 6.5
    for (int i = 0; i < 8; ++i)
        ci.values.setFloat(names[i], wt[i]);
    auto sheet = MakeCastIronSheet(&ci);
    sheet->Create();
    auto* page = dynamic_cast<CPrpPageCastIronComposition*>(sheet->GetPage(0));
    auto* l = page->GetDlgItemAs<CTnListCtrl>(CPrpPageCastIronComposition::IDC_LIST);
    EXPECT_EQ(l->GetItemText(0, 1), "3.0000");
    EXPECT_EQ(l->GetItemText(8, 1), "93.500");
    // The list follows the enable box, which is still off here; clicking it both unlocks the list
    // and marks the sheet as changed.
    EXPECT_FALSE(l->isEnabled());
    Click(page, CPrpPageCastIronComposition::IDC_ENABLE);
    EXPECT_TRUE(l->isEnabled());
    EXPECT_TRUE(ApplyEnabled(*sheet));

    // A cell that is not a number is refused with the number message, nothing stored.
    l->SetItemText(5, 1, "abc");
    sheet->PressButton(IDOK);
    EXPECT_EQ(Texts(), std::vector<QString>{"Please enter a number."});
    EXPECT_TRUE(sheet->isVisible());
    // The box on the page is already ticked, so a 0 in the record shows that the refusal stops the
    // whole store and not just the bad cell.
    EXPECT_EQ(ci.enable, 0);
    // Row 5 is copper, the sixth name in the array, which is why the corrected value is looked up
    // under "CU" afterwards.
    l->SetItemText(5, 1, "1.5");
    sheet->PressButton(IDOK);
    EXPECT_EQ(ci.enable, 1);
    EXPECT_FLOAT_EQ(Pool(ci, "CU"), 1.5f);
}

TEST_F(PhysDialogs, CastIronInoculationRangeAndNames) {
    CCastIron& ci = *Prep().castIron;
    auto sheet = MakeCastIronSheet(&ci);
    sheet->Create();
    sheet->SetActivePage(1);
    auto* page = dynamic_cast<CPrpPageCastIronInoculation*>(sheet->GetPage(1));
    EXPECT_EQ(page->GetDlgItemText(CPrpPageCastIronInoculation::IDC_OS), "70");
    EXPECT_FALSE(ApplyEnabled(*sheet));
    // 70000 is refused and 65535 accepted below, so the upper limit lies between them or at 65535
    // itself. The edit still enables Apply, because the range is checked only when the sheet is
    // confirmed.
    page->SetDlgItemText(CPrpPageCastIronInoculation::IDC_DENSITY, "70000");
    EXPECT_TRUE(ApplyEnabled(*sheet));
    sheet->PressButton(IDOK);
    // Reading the messages here also clears them, so the empty list expected after the second OK
    // concerns that press alone.
    ASSERT_EQ(Texts().size(), 1u);
    // The refused density must not reach the record, which still holds 1.
    EXPECT_FLOAT_EQ(Pool(ci, "NR"), 1.0f);
    page->SetDlgItemText(CPrpPageCastIronInoculation::IDC_DENSITY, "65535");
    page->SetDlgItemText(CPrpPageCastIronInoculation::IDC_KINETIC, "0.02");
    sheet->PressButton(IDOK);
    EXPECT_TRUE(Texts().empty());
    EXPECT_FLOAT_EQ(Pool(ci, "NR"), 65535.0f);
    EXPECT_FLOAT_EQ(Pool(ci, "K1"), 0.02f);
}

// ---- core gas --------------------------------------------------------------------------------------

TEST_F(PhysDialogs, CoreGasRefusesEnabledWithoutCores) {
    // Runs the same steps on the release page and on the advanced page. Whatever is expected of
    // only one of them is written in terms of `advanced`.
    for (bool advanced : {false, true}) {
        SCOPED_TRACE(advanced);
        // The record is a local one, passed directly to the sheet, so the document's own core gas
        // settings play no part in this test.
        CCoreGas g;
        g.enable = 0;
        g.coreEntities.clear();
        g.ventingEntities = {};
        auto sheet = MakeCoreGasSheet(&g, advanced);
        sheet->Create();
        auto* page = dynamic_cast<CPrpPageCoreGasRel*>(sheet->GetPage(0));
        // The advanced page class derives from the release page class. The cast to the base
        // therefore succeeds for both, and the cast to the derived class tells them apart.
        EXPECT_EQ(advanced, dynamic_cast<CPrpPageCoreGas*>(page) != nullptr);
        EXPECT_EQ(page->GetDlgItem(CPrpPageCoreGasRel::IDC_PERMEABILITY) != nullptr, advanced);
        EXPECT_FALSE(page->GetDlgItem(CPrpPageCoreGasRel::IDC_POROSITY)->isEnabled());
        EXPECT_EQ(page->GetDlgItemText(CPrpPageCoreGasRel::IDC_BINDER), "3");
        Click(page, CPrpPageCoreGasRel::IDC_ENABLE);
        EXPECT_TRUE(page->GetDlgItem(CPrpPageCoreGasRel::IDC_POROSITY)->isEnabled());
        // The binder field is in percent while the record holds a fraction: a typed 5 is expected
        // as 0.05.
        page->SetDlgItemText(CPrpPageCoreGasRel::IDC_BINDER, "5");
        sheet->PressButton(IDOK);
        EXPECT_EQ(Texts(), std::vector<QString>{
                               "If you want to enable the core gas module, you must select one or more core entity."});
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_FLOAT_EQ(g.weightFraction, 0.05f); // the values are written before the refusal
        EXPECT_EQ(g.enable, 1);
        // The release page carries the values it does not show.
        EXPECT_FLOAT_EQ(g.decompositionRate, 4.25e10f);
        EXPECT_FLOAT_EQ(g.gasConstant, 4.94e6f);

        // Picking cores: the same list again does not mark the page; lists stored once each.
        std::vector<int> next = {4, 7, 4};
        // Replaces the entity picker. It takes the list by reference, as the dialog would change
        // it, and answers OK; the two accepted ids are those passed for the core and venting
        // buttons. The repeated 4 in `next` checks that duplicates are dropped.
        CoreGasEntityPick() = [&](int id, std::vector<int>& list) {
            EXPECT_TRUE(id == 403 || id == 400);
            list = next;
            return IDOK;
        };
        Click(page, CPrpPageCoreGasRel::IDC_CORE_ENTITY);
        // The venting button is pressed only on the advanced page, so on the release page the
        // venting list has to remain empty to the end.
        if (advanced) Click(page, CPrpPageCoreGasRel::IDC_VENT_ENTITY);
        EXPECT_TRUE(g.coreEntities.empty()); // only on apply
        // The refusal left this sheet open, so the same sheet is confirmed again, now with cores
        // chosen. The pick {4, 7, 4} arrives in the record as {4, 7}.
        sheet->PressButton(IDOK);
        EXPECT_TRUE(Texts().empty());
        EXPECT_EQ(g.coreEntities, (std::vector<int>{4, 7}));
        EXPECT_EQ(g.ventingEntities, advanced ? (std::vector<int>{4, 7}) : std::vector<int>{});
    }
}

TEST_F(PhysDialogs, CoreGasSameCoresLeaveThePageUnmodified) {
    CCoreGas g;
    g.enable = 1;
    // The first pick returns the same ids in the same order and must not mark the page. The second
    // returns {5, 3}, which does mark it: the comparison depends on order and not just on which
    // ids are present.
    g.coreEntities = {3, 5};
    auto sheet = MakeCoreGasSheet(&g, true);
    sheet->Create();
    auto* page = dynamic_cast<CPrpPageCoreGasRel*>(sheet->GetPage(0));
    CoreGasEntityPick() = [](int, std::vector<int>& list) {
        list = {3, 5};
        return IDOK;
    };
    Click(page, CPrpPageCoreGasRel::IDC_CORE_ENTITY);
    EXPECT_FALSE(page->IsModified());
    CoreGasEntityPick() = [](int, std::vector<int>& list) {
        list = {5, 3};
        return IDOK;
    };
    Click(page, CPrpPageCoreGasRel::IDC_CORE_ENTITY);
    EXPECT_TRUE(page->IsModified());
}

// ---- particle tracing, flow tracking, mould erosion, gas entrapment, misrun ----------------------

TEST_F(PhysDialogs, ParticleRangesAndSourceNumber) {
    // A filling range is typed in percent and stored as a fraction, so "20-80" becomes 0.2 to 0.8,
    // while a time range is stored as typed. Refused rows expect type 0 and the range 0 to 0.6,
    // which is what the loop stores before opening the sheet. `source2` is the density expected
    // after acceptance.
    struct Case {
        const char* what;
        int storedSource;
        bool byFill;
        const char* range;
        const char* source;
        bool accepted;
        int type;
        float begin, end;
        int source2;
    } cases[] = {
        {"source 3 opens as 6", 3, false, "1-4", "", true, 0, 1, 4, 6},
        {"filling 20-80", 6, true, "20-80", "", true, 1, 0.2f, 0.8f, 6},
        {"filling end 100.5 refused", 6, true, "10-100.5", "", false, 0, 0, 0.6f, 6},
        {"filling end 100", 6, true, "10-100", "", true, 1, 0.1f, 1.0f, 6},
        {"a reversed range", 6, false, "5-2", "", false, 0, 0, 0.6f, 6},
        {"source 101", 6, false, "1-2", "101", false, 0, 0, 0.6f, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CParticleTrace& p = *Prep().particleTracing;
        // The record is shared by all cases, so it is reset first; otherwise an accepted range
        // would carry over into the next row.
        p = CParticleTrace();
        p.enable = 1;
        p.sourceDensity = c.storedSource;
        p.setRange(0, 0, 0.6f);
        auto sheet = MakeParticleTracingSheet();
        sheet->Create();
        auto* page = dynamic_cast<CParticleTab*>(sheet->GetPage(0));
        // Every row opens with 6, also the one that stored 3. The displayed value reaches the
        // record only on acceptance, so a refused row keeps `storedSource`.
        EXPECT_EQ(page->GetDlgItemText(CParticleTab::IDC_SOURCE), "6");
        EXPECT_FALSE(page->GetDlgItem(CParticleTab::IDC_FILL_RANGE)->isEnabled());
        if (c.byFill) {
            Click(page, CParticleTab::IDC_BY_FILL);
            // The two range fields exclude each other: choosing the filling range enables its
            // field and disables the time range.
            EXPECT_TRUE(page->GetDlgItem(CParticleTab::IDC_FILL_RANGE)->isEnabled());
            EXPECT_FALSE(page->GetDlgItem(CParticleTab::IDC_TIME_RANGE)->isEnabled());
        }
        page->SetDlgItemText(c.byFill ? CParticleTab::IDC_FILL_RANGE : CParticleTab::IDC_TIME_RANGE, c.range);
        if (*c.source) page->SetDlgItemText(CParticleTab::IDC_SOURCE, c.source);
        sheet->PressButton(IDOK);
        // Acceptance has to show in two ways at once, no message and a closed sheet; a refusal
        // gives a message and leaves the sheet open.
        EXPECT_EQ(Texts().empty(), c.accepted);
        EXPECT_EQ(sheet->isVisible(), !c.accepted);
        EXPECT_EQ(p.rangeType(), c.type);
        EXPECT_FLOAT_EQ(p.rangeBegin(), c.begin);
        EXPECT_FLOAT_EQ(p.rangeEnd(), c.end);
        EXPECT_EQ(p.sourceDensity, c.accepted ? c.source2 : c.storedSource);
    }
}

TEST_F(PhysDialogs, ParticleDisabledKeepsTheLoadedValues) {
    CParticleTrace& p = *Prep().particleTracing;
    p.enable = 0;
    // Stored as the fractions 0.25 to 0.5 and shown as "25-50". Since the page is disabled nothing
    // can be edited, so OK has to bring the same range and period back unchanged.
    p.setRange(1, 0.25f, 0.5f);
    p.writePeriod = 9;
    auto sheet = MakeParticleTracingSheet();
    sheet->Create();
    auto* page = dynamic_cast<CParticleTab*>(sheet->GetPage(0));
    EXPECT_EQ(page->GetDlgItemText(CParticleTab::IDC_FILL_RANGE), "25-50");
    // The filling range is the stored type, yet its field is disabled as well: the enable box
    // overrides the choice between time and filling.
    for (int id : {CParticleTab::IDC_SOURCE, CParticleTab::IDC_SOURCE_SPIN, CParticleTab::IDC_TOTAL_STEP,
                   CParticleTab::IDC_BY_TIME, CParticleTab::IDC_BY_FILL, CParticleTab::IDC_TIME_RANGE,
                   CParticleTab::IDC_FILL_RANGE, CParticleTab::IDC_WRITE_SKIP})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    sheet->PressButton(IDOK);
    EXPECT_EQ(p.rangeType(), 1);
    EXPECT_FLOAT_EQ(p.rangeEnd(), 0.5f);
    EXPECT_EQ(p.writePeriod, 9);
}

TEST_F(PhysDialogs, OneCheckPagesStoreTheirFlag) {
    // One row per sheet that has a single check box. The makers are held as plain function
    // pointers, through which default arguments are not available, so the parent is passed
    // explicitly as null. `flag` finds the member in this test's set-up data when the row runs.
    struct Case {
        const char* what;
        std::unique_ptr<CPrpSheetBase> (*make)(QWidget*);
        int check;
        bool* (*flag)(CPrepData&);
    } cases[] = {
        {"flow tracking", MakeFlowTrackingSheet, 1990, [](CPrepData& p) { return &p.flowTracing->enable; }},
        {"mould erosion", MakeMoldErosionSheet, 1990, [](CPrepData& p) { return &p.moldErosion->enable; }},
        {"misrun", MakeMisrunSheet, 1847, [](CPrepData& p) { return &p.misrun->enable; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool& flag = *c.flag(Prep());
        flag = false;
        auto sheet = c.make(nullptr);
        sheet->Create();
        auto* page = sheet->GetPage(0);
        EXPECT_FALSE(ApplyEnabled(*sheet));
        Click(page, c.check);
        EXPECT_TRUE(ApplyEnabled(*sheet));
        // Apply instead of OK, because the sheet must stay open for the second click and the
        // Cancel.
        sheet->PressButton(tn::ui::ID_APPLY_NOW);
        EXPECT_TRUE(flag);
        // Clears the box again without applying, so Cancel has a pending change to drop.
        Click(page, c.check);
        sheet->PressButton(IDCANCEL);
        EXPECT_TRUE(flag); // Cancel after Apply keeps the applied value
    }
}

TEST_F(PhysDialogs, GasEntrapmentDefaultsAndKeptValues) {
    auto sheet = MakeGasEntrapmentSheet();
    sheet->Create();
    auto* page = sheet->GetPage(0);
    EXPECT_EQ(page->GetDlgItemText(CPrpPageGasEntrapment::IDC_C0), "0.6");
    EXPECT_EQ(page->GetDlgItemText(CPrpPageGasEntrapment::IDC_PRESSURE), "40000");
    EXPECT_FALSE(page->GetDlgItem(CPrpPageGasEntrapment::IDC_C0)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(CPrpPageGasEntrapment::IDC_PRESSURE)->isEnabled());
    Click(page, CPrpPageGasEntrapment::IDC_ENABLE);
    EXPECT_TRUE(page->GetDlgItem(CPrpPageGasEntrapment::IDC_C0)->isEnabled());
    // Typed while the page is enabled, after which the box is switched off again. OK must store
    // the 0.8 along with enable 0: disabling the model does not discard its values.
    page->SetDlgItemText(CPrpPageGasEntrapment::IDC_C0, "0.8");
    Click(page, CPrpPageGasEntrapment::IDC_ENABLE);
    sheet->PressButton(IDOK);
    const CGasEntrapment& g = *Prep().gasEntrapment;
    EXPECT_EQ(g.enable, 0);
    EXPECT_FLOAT_EQ(g.c0, 0.8f);
    // This field was never edited, so the displayed default has to come back from its text
    // unchanged.
    EXPECT_FLOAT_EQ(g.criticalPressure, 40000.0f);
}

// ---- stoppers --------------------------------------------------------------------------------------

TEST_F(PhysDialogs, StopperRowsKeepTheirCopiesUntilOk) {
    // Both references point into set-up entities that stay in the pool for the whole test, so they
    // remain valid across the two passes and show what each dialog wrote.
    CStopper& a = *AddCast(3, "StopA", PART_STOPPER)->devices.stopper;
    CStopper& b = *AddCast(5, "StopB", PART_STOPPER)->devices.stopper;
    // These two are not stoppers, so they stay out of the dialog's own list but appear as
    // candidates for the reference volume.
    AddCast(7, "Cavity", PART_CAVITY, 125);
    AddCast(8, "Runner", PART_RUNNER, 2.5f);
    a.mode = 0;
    b.mode = 1;
    b.holdingTime = 4;
    // The cancelled pass runs first. The second one expects the row to read "Off" again and the
    // document to be unmodified until OK, which would fail had the first pass written anything.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        CStopperDlg dlg;
        dlg.SetDocument(&uiDoc_);
        dlg.Create();
        tn::ui::ListCtrl* l = dlg.list();
        ASSERT_EQ(l->GetItemCount(), 2);
        EXPECT_EQ(l->GetItemText(1, 1), "StopB");
        EXPECT_EQ(l->GetItemText(0, 2), "Off"); // the first pass was cancelled
        // Type 0: no visible radio checked, every setting disabled.
        EXPECT_FALSE(dlg.IsDlgButtonChecked(CStopperDlg::IDC_HOLDING));
        EXPECT_FALSE(dlg.IsDlgButtonChecked(CStopperDlg::IDC_VOLUME));
        for (int id : {CStopperDlg::IDC_HOLD_TIME, CStopperDlg::IDC_FRACTION, CStopperDlg::IDC_SELECT})
            EXPECT_FALSE(dlg.GetDlgItem(id)->isEnabled()) << id;
        Click(&dlg, CStopperDlg::IDC_HOLDING);
        dlg.SetDlgItemText(CStopperDlg::IDC_HOLD_TIME, "12");
        // The status column follows the radio at once, although the stopper's own record is
        // untouched until OK.
        EXPECT_EQ(l->GetItemText(0, 2), "Time");
        // Out of range: the message at once, the copy keeps its value.
        dlg.SetDlgItemText(CStopperDlg::IDC_HOLD_TIME, "10001");
        EXPECT_EQ(Texts().size(), 1u);
        EXPECT_EQ(dlg.workingCopies[0].holdingTime, 12.0f);
        // Puts an accepted text back, so field and working copy agree again before another row is
        // selected.
        dlg.SetDlgItemText(CStopperDlg::IDC_HOLD_TIME, "12");
        // Row 2 to volume fraction: OK refuses until reference entities are chosen.
        l->SetItemState(1, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
        EXPECT_EQ(dlg.currentRow, 1);
        // The 4 is StopB's stored holding time, so the fields have switched to the second row and
        // do not carry over the 12 typed for the first.
        EXPECT_EQ(dlg.GetDlgItemText(CStopperDlg::IDC_HOLD_TIME), "4");
        Click(&dlg, CStopperDlg::IDC_VOLUME);
        EXPECT_TRUE(dlg.GetDlgItem(CStopperDlg::IDC_SELECT)->isEnabled());
        dlg.SetDlgItemText(CStopperDlg::IDC_FRACTION, "40");
        // The incomplete row is deselected before OK is pressed. The refusal therefore proves that
        // the check covers all rows and not just the one on display.
        l->SetItemState(0, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
        dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
        EXPECT_EQ(Texts(), std::vector<QString>{"Select Entity for the Reference Volume."});
        EXPECT_TRUE(dlg.isVisible());
        l->SetItemState(1, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
        // Takes the place of running the reference dialog. It creates the dialog, ticks the second
        // row and confirms, so the choice is written by the dialog's own OK handling. That row is
        // the Runner with id 8, which is the one target expected afterwards.
        dlg.runReference = [](CStopperRefVolDlg& ref) {
            ref.Create();
            tn::ui::ListCtrl* r = ref.list();
            EXPECT_EQ(r->GetItemCount(), 2); // never the stoppers
            EXPECT_EQ(r->headerItem()->text(2), "Volume(mm^3)");
            EXPECT_EQ(r->GetItemText(0, 2), "125");
            r->topLevelItem(1)->setCheckState(0, Qt::Checked);
            ref.SendNotify(IDOK, tn::ui::Notify::Clicked);
            return IDOK;
        };
        Click(&dlg, CStopperDlg::IDC_SELECT);
        EXPECT_EQ(dlg.workingCopies[1].targets, std::vector<int32_t>{8});
        // By now both working copies differ from the model, so the unchanged modes show that
        // Cancel discards them together.
        if (!ok) {
            dlg.SendNotify(IDCANCEL, tn::ui::Notify::Clicked);
            EXPECT_EQ(a.mode, 0);
            EXPECT_EQ(b.mode, 1);
            EXPECT_FALSE(uiDoc_.IsModified());
            continue;
        }
        dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
        EXPECT_TRUE(Texts().empty());
        EXPECT_EQ(a.mode, 1);
        EXPECT_EQ(a.holdingTime, 12.0f);
        EXPECT_EQ(b.mode, 2);
        EXPECT_EQ(b.volumeFraction, 40.0f);
        EXPECT_EQ(b.targets, std::vector<int32_t>{8});
        EXPECT_TRUE(uiDoc_.IsModified());
    }
}

// With no stopper there is no current row, given as -1, and OK neither closes the dialog nor marks
// the document.
TEST_F(PhysDialogs, StopperWithoutStoppersStaysOpen) {
    CStopperDlg dlg;
    dlg.SetDocument(&uiDoc_);
    dlg.Create();
    EXPECT_EQ(dlg.list()->GetItemCount(), 0);
    EXPECT_EQ(dlg.currentRow, -1);
    dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(uiDoc_.IsModified());
}

// ---- pouring basin ---------------------------------------------------------------------------------

class PourBasin : public PhysDialogs {
protected:
    // The base SetUp comes first, as it publishes the document. The basin is then filled so that
    // an untouched dialog passes its checks: 700 lies above the liquidus of 610, and the melt
    // amount is not zero.
    void SetUp() override {
        PhysDialogs::SetUp();
        basin_ = AddCast(2, "Basin", PART_BASIN);
        CMaterialInfo& m = basin_->getMaterialInfo();
        m.name = "AC4C";
        // A curve with a single point stands for a constant, so its y value 610 is the liquidus
        // whatever the x value is.
        m.curves[3] = {Float2(1e10f, 610.0f)}; // liquidus
        basin_->init.temperature = 700;
        Record().meltAmount = 50;
    }
    // Goes through `basin_` on each call, so it follows when a test replaces the basin entity.
    CPourBasin& Record() { return *basin_->devices.basin; }
    CPrepEntity* basin_ = nullptr;
};

TEST_F(PourBasin, EveryFailureInOneMessage) {
    // The first row breaks two rules at once and expects both in one message. The second breaks
    // only the ladle rule, which needs exactly one gate.
    struct Case {
        const char* what;
        int gates;
        const char* amount;
        const char* temperature;
        int radio; // 0: none clicked
        const char* message;
    } cases[] = {
        {"below the liquidus with no amount", 1, "0", "600", 0,
         "Invalid Input Data :\n- - Feeding Volume\n- Melt Temperature must be higher than 610? (AC4C's Liquidus "
         "Temperature)\n"},
        {"a ladle without a single gate", 2, "50", "700", 0,
         "Invalid Input Data :\n- - You can not select 'Feeding from Ladle', because there is no gate or more than "
         "two gates are exist.\n"},
        {"accepted", 1, "60", "650", CPourBasinDlg::IDC_ONCE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Destroys the entities of the previous case, including the one from SetUp, so `basin_`
        // dangles until it is assigned again just below. The set-up entities go first, as they
        // were given pointers to the model entities.
        Prep().simEntityPool->clear();
        doc_.model.entityPool->entities.clear();
        basin_ = AddCast(2, "Basin", PART_BASIN);
        basin_->getMaterialInfo().name = "AC4C";
        basin_->getMaterialInfo().curves[3] = {Float2(1e10f, 610.0f)};
        for (int g = 0; g < c.gates; ++g)
            AddCast(10 + g, "Gate", PART_GATE);
        // The ladle radio is disabled unless there is one gate, so this state cannot be clicked
        // together; it is written to the record before the dialog opens.
        if (c.gates != 1) Record().feedingKind = 2; // stored before the second gate came
        CPourBasinDlg dlg(basin_);
        dlg.SetDocument(&uiDoc_);
        dlg.Create();
        EXPECT_EQ(dlg.GetDlgItemText(CPourBasinDlg::IDC_NAME), "Basin");
        EXPECT_EQ(dlg.GetDlgItem(CPourBasinDlg::IDC_LADLE)->isEnabled(), c.gates == 1);
        dlg.SetDlgItemText(CPourBasinDlg::IDC_AMOUNT, c.amount);
        dlg.SetDlgItemText(CPourBasinDlg::IDC_TEMPERATURE, c.temperature);
        if (c.radio) Click(&dlg, c.radio);
        dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
        const std::vector<QString> t = Texts();
        if (*c.message) {
            // The comparison is with a list of one, so two separate messages would fail even if
            // their texts were right.
            EXPECT_EQ(t, std::vector<QString>{c.message});
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_FALSE(uiDoc_.IsModified());
        } else {
            EXPECT_TRUE(t.empty());
            EXPECT_EQ(Record().feedingKind, 1);
            EXPECT_EQ(Record().meltAmount, 60.0f);
            // Amount and temperature arrive together with the feeding kind on the accepted OK. The
            // temperature goes to the entity's initial conditions and not to the basin record.
            EXPECT_EQ(basin_->getInit().temperature, 650.0f);
            EXPECT_TRUE(uiDoc_.IsModified());
        }
    }
}

TEST_F(PourBasin, PressureKindAndCurveOnlyOnOk) {
    // Set once, outside the loop: the second pass relies on the cancelled one having left both the
    // mode and the 5000 in place.
    Record().pressureMode = 1;
    Record().addPressure.setConstant(5000);
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        CPourBasinDlg dlg(basin_);
        dlg.SetDocument(&uiDoc_);
        dlg.Create();
        EXPECT_EQ(dlg.GetDlgItemText(CPourBasinDlg::IDC_PRESSURE), "5000.00000");
        EXPECT_FALSE(dlg.GetDlgItem(CPourBasinDlg::IDC_PRESSURE)->isHidden());
        EXPECT_TRUE(dlg.GetDlgItem(CPourBasinDlg::IDC_CURVE)->isHidden());
        dlg.GetDlgItemAs<QComboBox>(CPourBasinDlg::IDC_PRESSURE_KIND)->setCurrentIndex(3);
        // The notification is sent explicitly after the index is set, so that the dialog's own
        // handler runs and swaps the constant field for the curve button.
        dlg.SendNotify(CPourBasinDlg::IDC_PRESSURE_KIND, tn::ui::Notify::SelChange);
        EXPECT_TRUE(dlg.GetDlgItem(CPourBasinDlg::IDC_PRESSURE)->isHidden());
        EXPECT_FALSE(dlg.GetDlgItem(CPourBasinDlg::IDC_CURVE)->isHidden());
        // A new kind starts from an empty table; one point is refused on OK.
        std::vector<Float2> typed = {Float2(0, 100)};
        // Stands in for the curve editor: it inspects what the dialog handed over, loads the typed
        // points and answers OK. `typed` is captured by reference, so the points are those it
        // holds when the button is clicked.
        dlg.runCurve = [&](CVarDataEditor& e) {
            EXPECT_TRUE(e.getData().empty());
            e.loadModelArray(typed);
            return IDOK;
        };
        Click(&dlg, CPourBasinDlg::IDC_CURVE);
        EXPECT_EQ(Record().pressureMode, 1); // the record waits for OK
        dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
        EXPECT_EQ(Texts(), std::vector<QString>{"Input more than 2 points."});
        typed = {Float2(0, 100), Float2(1, 300)};
        dlg.runCurve = [&](CVarDataEditor& e) {
            // The refused one-point curve is still the working curve, so the user corrects it and
            // does not have to start over.
            EXPECT_EQ(e.getData().size(), 1u); // the working curve of this kind
            e.loadModelArray(typed);
            return IDOK;
        };
        Click(&dlg, CPourBasinDlg::IDC_CURVE);
        if (!ok) {
            dlg.SendNotify(IDCANCEL, tn::ui::Notify::Clicked);
            EXPECT_EQ(Record().pressureMode, 1);
            EXPECT_EQ(Record().addPressure.getConstant(), 5000.0f);
            continue;
        }
        dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
        EXPECT_TRUE(Texts().empty());
        // The mode is the index chosen in the combo box, 3, while the curve carries its own
        // dependency, 1. The two numbers are independent and both have to be stored.
        EXPECT_EQ(Record().pressureMode, 3);
        EXPECT_EQ(Record().addPressure.dependency, 1);
        ASSERT_EQ(Record().addPressure.points.size(), 2u);
        EXPECT_EQ(Record().addPressure.points[1].y, 300.0f);
    }
}

TEST_F(PourBasin, TemperatureAndPressureFollowTheUnitSystem) {
    CUnit unit;
    // In this system temperatures are in degrees Fahrenheit: the typed 1292 is (1292 - 32) * 5 / 9
    // = 700 in the model.
    unit.setUnitSystem(2);
    SetDisplayUnit(&unit);
    Record().pressureMode = 1;
    Record().addPressure.setConstant(1e10f);
    CPourBasinDlg dlg(basin_);
    dlg.SetDocument(&uiDoc_);
    dlg.Create();
    EXPECT_EQ(dlg.GetDlgItemText(CPourBasinDlg::IDC_PRESSURE), "10000000000.00000");
    dlg.SetDlgItemText(CPourBasinDlg::IDC_TEMPERATURE, "1292");
    dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
    EXPECT_TRUE(Texts().empty());
    // A tolerance is needed here because the value went through a conversion. The pressure of 1e10
    // is compared exactly, since it must pass both ways without one.
    EXPECT_NEAR(basin_->getInit().temperature, 700.0f, 1e-3);
    EXPECT_EQ(Record().addPressure.getConstant(), 1e10f);
}

// ---- segregation -----------------------------------------------------------------------------------

TEST_F(PhysDialogs, SegregationDiffusivitiesInEachUnitSystem) {
    auto cu = std::make_unique<CSpecies>();
    cu->name = "Cu";
    // The solid diffusivity is an ordinary value and the liquid one is 1e10, which stands for
    // unset. In the cases below the first changes with the unit system, 1e-9 being shown as 1e-05
    // in system 1, while the second reads the same in all three.
    cu->setValues(4.5f, 0.17f, 1e-9f, 1e10f);
    Prep().segregation->addSpecies(std::move(cu));
    struct Case {
        int system;
        const char* ds;
        const char* dl;
    } cases[] = {{0, "1e-09", "1e+10"}, {1, "1e-05", "1e+10"}, {2, "3.87447e-05", "1e+10"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        CUnit unit;
        unit.setUnitSystem(c.system);
        SetDisplayUnit(&unit);
        CMassTransferDlg dlg;
        dlg.Create();
        CTnListCtrl* l = dlg.list();
        ASSERT_EQ(l->GetItemCount(), 1);
        EXPECT_EQ(l->GetItemText(0, 1), "Cu");
        EXPECT_EQ(l->GetItemText(0, 4), c.ds);
        EXPECT_EQ(l->GetItemText(0, 5), c.dl);
        dlg.SendNotify(IDCANCEL, tn::ui::Notify::Clicked);
    }
}

TEST_F(PhysDialogs, SegregationEditsACopyUntilClose) {
    Prep().segregation->enable = 0;
    for (bool close : {false, true}) {
        SCOPED_TRACE(close);
        CMassTransferDlg dlg;
        dlg.SetDocument(&uiDoc_);
        dlg.Create();
        // Nothing to delete: no question; no selected row: no species dialog.
        Click(&dlg, CMassTransferDlg::IDC_DELETE_ALL);
        // Counts the calls of the species hook, so the click on the properties button without a
        // selected row can be shown to open nothing.
        int runs = 0;
        dlg.runSpecies = [&](CSpeciesDlg& s) {
            ++runs;
            EXPECT_EQ(s.captionText, "Add New Species");
            s.speciesName = "Si";
            s.initialConcentration = 7;
            s.partitionCoefficient = 0.1f;
            s.solidDiffusivity = 1e-12f;
            s.liquidDiffusivity = 1e-9f;
            s.solutalExpansion = -0.5f;
            return IDOK;
        };
        Click(&dlg, CMassTransferDlg::IDC_PROPERTIES);
        EXPECT_EQ(runs, 0);
        // Both runs return the same name, and two rows are expected: a species that is already in
        // the list is not merged or refused.
        Click(&dlg, CMassTransferDlg::IDC_ADD);
        Click(&dlg, CMassTransferDlg::IDC_ADD);
        EXPECT_EQ(dlg.list()->GetItemCount(), 2);
        dlg.list()->SetItemState(1, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
        // Replaces the hook for editing. The caption carries the row's present name, and the
        // diffusivity must arrive exactly as it was entered. Only the name is changed, so the
        // other values have to survive the edit.
        dlg.runSpecies = [&](CSpeciesDlg& s) {
            EXPECT_EQ(s.captionText, "Si's Properties");
            EXPECT_EQ(s.solidDiffusivity, 1e-12f);
            s.speciesName = "Mg";
            return IDOK;
        };
        Click(&dlg, CMassTransferDlg::IDC_PROPERTIES);
        EXPECT_EQ(dlg.list()->GetItemText(1, 1), "Mg");
        dlg.list()->SetItemState(0, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
        // The list allows several selected rows. Without this, row 1 would still be selected and
        // Delete would take "Mg" along with "Si".
        dlg.list()->SetItemState(1, 0, tn::ui::LVIS_SELECTED);
        Click(&dlg, CMassTransferDlg::IDC_DELETE);
        Click(&dlg, CMassTransferDlg::IDC_ENABLE);
        dlg.SetDlgItemText(CMassTransferDlg::IDC_SDAS, "0.00005");
        EXPECT_TRUE(Prep().segregation->species().empty()); // the model waits for Close
        // IDOK is the dialog's close button and stores the copy; only IDCANCEL drops it.
        dlg.SendNotify(close ? IDOK : IDCANCEL, tn::ui::Notify::Clicked);
        EXPECT_TRUE(Texts().empty());
        if (!close) {
            EXPECT_TRUE(Prep().segregation->species().empty());
            EXPECT_EQ(Prep().segregation->enable, 0);
            EXPECT_FALSE(uiDoc_.IsModified());
            continue;
        }
        ASSERT_EQ(Prep().segregation->speciesCount(), 1);
        const CSpecies& mg = *Prep().segregation->species()[0];
        EXPECT_EQ(mg.name, "Mg");
        // This value was entered when the species was added and not touched in the later edit, so
        // it checks the whole path from the species dialog to the model.
        EXPECT_EQ(mg.solutalExpansion, -0.5f);
        EXPECT_EQ(Prep().segregation->enable, 1);
        EXPECT_FLOAT_EQ(Prep().segregation->SDAS, 5e-5f);
        EXPECT_TRUE(uiDoc_.IsModified());
    }
}

// ---- stalks and filters ----------------------------------------------------------------------------

TEST_F(PhysDialogs, StalkDefaultsRowsAndCancel) {
    CFeeder& s1 = *AddCast(4, "Stalk1", PART_STALK)->devices.stalk;
    CFeeder& s2 = *AddCast(6, "Stalk2", PART_STALK)->devices.stalk;
    // Declared outside the loop so that it outlives both dialogs, which read it through the global
    // display unit.
    CUnit english;
    english.setUnitSystem(2);
    SetDisplayUnit(&english);
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        CFeederDlg dlg;
        dlg.SetDocument(&uiDoc_);
        dlg.Create();
        ASSERT_EQ(dlg.list()->GetItemCount(), 2);
        // The expected label comes from the unit object itself, so the test does not depend on how
        // the label is spelled.
        EXPECT_EQ(dlg.GetDlgItemText(CFeederDlg::IDC_AIR_UNIT), QString::fromStdString(english.getUnitLabel(25)));
        EXPECT_EQ(dlg.GetDlgItemText(CFeederDlg::IDC_SOLID), "0.5");
        EXPECT_EQ(dlg.GetDlgItemText(CFeederDlg::IDC_STALK_OUT), "0");
        dlg.SetDlgItemText(CFeederDlg::IDC_SOLID, "1.5"); // refused at once, the copy kept
        EXPECT_EQ(Texts().size(), 1u);
        dlg.SetDlgItemText(CFeederDlg::IDC_SOLID, "0.7");
        dlg.list()->SetItemState(1, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
        // The second row shows its own 0.5, so the 0.7 just typed went to the first stalk's copy
        // alone.
        EXPECT_EQ(dlg.GetDlgItemText(CFeederDlg::IDC_SOLID), "0.5");
        dlg.SetDlgItemText(CFeederDlg::IDC_STALK_OUT, "3");
        // 212 degrees Fahrenheit must be stored as (212 - 32) * 5 / 9 = 100. The comparison allows
        // a small error from the conversion.
        dlg.SetDlgItemText(CFeederDlg::IDC_AIR, "212"); // degrees Fahrenheit
        dlg.SendNotify(ok ? IDOK : IDCANCEL, tn::ui::Notify::Clicked);
        EXPECT_TRUE(Texts().empty());
        // Two different rows are edited, and a cancelled pass has to leave both at their defaults.
        // On OK the row that is no longer selected is stored as well.
        EXPECT_EQ(s1.solidFraction, ok ? 0.7f : 0.5f);
        EXPECT_EQ(s2.stalkOutTime, ok ? 3.0f : 0.0f);
        if (ok) {
            EXPECT_NEAR(s2.airTemperature, 100.0f, 1e-3);
        }
        EXPECT_EQ(uiDoc_.IsModified(), ok);
    }
}

TEST_F(PhysDialogs, FilterApplyToSelectedRowsAndThePermeabilityQuestion) {
    CFilter& f1 = *AddCast(4, "F1", PART_FILTER)->devices.filter;
    CFilter& f2 = *AddCast(6, "F2", PART_FILTER)->devices.filter;
    // Only the first filter gets its own permeability, so a later match of both filters must come
    // from the dialog.
    f1.permeability = 1e-9f;
    CFilterDlg dlg;
    dlg.SetDocument(&uiDoc_);
    dlg.Create();
    tn::ui::ListCtrl* l = dlg.list();
    ASSERT_EQ(l->GetItemCount(), 2);
    EXPECT_EQ(l->GetItemText(0, 2), "Filter");
    EXPECT_FALSE(dlg.GetDlgItem(CFilterDlg::IDC_TYPE)->isEnabled());
    EXPECT_EQ(dlg.GetDlgItemAs<QComboBox>(CFilterDlg::IDC_TYPE)->currentText(), "Ceramic Form");
    EXPECT_EQ(dlg.GetDlgItemText(CFilterDlg::IDC_PERM_UNIT), "m^2");

    // Both rows selected (the fields show the first); a material of another group is refused,
    // one of "Filter" brings its permeability.
    l->SetItemState(1, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
    // Replaces the choice from the material database. The dialog judges the returned material by
    // its alloy system name, so "Aluminum" is refused even though the choice itself ended with OK.
    FilterMaterialChoice() = [](CMaterialInfo& m) {
        m.name = "AC4C";
        m.alloySystemName = "Aluminum";
        return IDOK;
    };
    Click(&dlg, CFilterDlg::IDC_DATABASE);
    EXPECT_EQ(Texts(), std::vector<QString>{"\"AC4C\" could not be set as filter.\nPlease select one of \"Filter\" Group."});
    FilterMaterialChoice() = [](CMaterialInfo& m) {
        m.name = "Foam20";
        m.alloySystemName = "Filter";
        // A one-point curve again serves as a constant: its y value 1.1e-10 is the permeability
        // that the dialog takes over, just above the limit at which it asks.
        m.permeability = {Float2(1e10f, 1.1e-10f)};
        return IDOK;
    };
    Click(&dlg, CFilterDlg::IDC_DATABASE);
    EXPECT_EQ(dlg.GetDlgItemText(CFilterDlg::IDC_MATERIAL), "Foam20");

    // Apply writes both, 1.1e-10 asks nothing.
    Click(&dlg, CFilterDlg::IDC_APPLY);
    EXPECT_TRUE(Texts().empty());
    // Both rows were selected when Apply was clicked, so both records must carry the new material,
    // including the one whose fields were not on display.
    for (const CFilter* f : {&f1, &f2}) {
        EXPECT_EQ(f->name, "Foam20");
        EXPECT_FLOAT_EQ(f->permeability, 1.1e-10f);
    }
    EXPECT_EQ(l->GetItemText(1, 2), "Foam20");
    EXPECT_TRUE(uiDoc_.IsModified());
    // Reset so that the check after the declined question sees only what that OK did, not the
    // earlier Apply.
    uiDoc_.SetModifiedFlag(false);

    // Exactly 1e-10 asks; declining keeps the dialog open with nothing written.
    dlg.SetDlgItemText(CFilterDlg::IDC_PERMEABILITY, "1e-10");
    dlg.SetDlgItemText(CFilterDlg::IDC_MATERIAL, "Other");
    // Queues the answer for the next question. The limit itself still asks: 1e-10 brings up the
    // message, while 1.1e-10 passed without one above.
    recorder_.Script({IDCANCEL});
    dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
    EXPECT_EQ(Texts(), std::vector<QString>{"The permeability is too low.\nThe recommened value is higher than "
                                            "1.000000e-10 m^2\nDo you want to continue?"});
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(f1.name, "Foam20");
    EXPECT_FALSE(uiDoc_.IsModified());
    recorder_.Script({IDOK});
    dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
    // Both rows are still selected, so the confirmed OK writes the second filter too.
    EXPECT_EQ(f2.name, "Other");
    EXPECT_FLOAT_EQ(f2.permeability, 1e-10f);
    EXPECT_TRUE(uiDoc_.IsModified());
}

// ---- every page in the three unit systems: an unset value passes unconverted -----------------------

TEST_F(PhysDialogs, UnsetValueUnconvertedInEveryUnitSystem) {
    // Stands for "no value". A conversion would turn it into some other number that no longer
    // reads as unset, so the dialogs have to show and store it as it is.
    constexpr float kUnset = 1e10f;
    CPrepEntity* basin = AddCast(2, "Basin", PART_BASIN);
    CPrepEntity* stalk = AddCast(4, "Stalk", PART_STALK);
    CPrepEntity* filter = AddCast(6, "Filter", PART_FILTER);
    // The pouring basin refuses a zero melt amount, and its dialog would then stay open with a
    // message instead of storing.
    basin->devices.basin->meltAmount = 50;
    CCastIron& ci = *Prep().castIron;
    CCoreGas& gas = *Prep().coreGas;
    // `value` gives access to the field under test and `openAndOk` confirms its dialog without an
    // edit. Both are closures over this test's locals and look the field up anew on each call.
    struct Case {
        const char* what;
        std::function<float&()> value;
        std::function<void()> openAndOk;
    } cases[] = {
        {"cast iron", [&]() -> float& { static float v; ci.values.getFloat("CU", v); return v; },
         [&] {
             auto sheet = MakeCastIronSheet(&ci);
             sheet->Create();
             sheet->PressButton(IDOK);
         }},
        {"core gas", [&]() -> float& { return gas.permeability; },
         [&] {
             auto sheet = MakeCoreGasSheet(&gas, true);
             sheet->Create();
             sheet->PressButton(IDOK);
         }},
        {"gas entrapment", [&]() -> float& { return Prep().gasEntrapment->criticalPressure; },
         [&] {
             auto sheet = MakeGasEntrapmentSheet();
             sheet->Create();
             sheet->PressButton(IDOK);
         }},
        {"pouring basin", [&]() -> float& { return basin->init.temperature; },
         [&] {
             CPourBasinDlg dlg(basin);
             dlg.Create();
             dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
         }},
        {"stalk", [&]() -> float& { return stalk->devices.stalk->airTemperature; },
         [&] {
             CFeederDlg dlg;
             dlg.Create();
             dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
         }},
        {"filter", [&]() -> float& { return filter->devices.filter->permeability; },
         [&] {
             CFilterDlg dlg;
             dlg.Create();
             dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
         }},
        {"segregation", [&]() -> float& { return Prep().segregation->SDAS; },
         [&] {
             CMassTransferDlg dlg;
             dlg.Create();
             dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
         }},
    };
    for (int system : {0, 1, 2}) {
        CUnit unit;
        unit.setUnitSystem(system);
        SetDisplayUnit(&unit);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " in system " + std::to_string(system));
            // The cast iron values are held by name, and this row's `value` returns a reference to
            // a static copy. Assigning through it would not reach the record, so the value is set
            // by name here.
            if (std::string(c.what) == "cast iron")
                ci.values.setFloat("CU", kUnset);
            else
                c.value() = kUnset;
            c.openAndOk();
            // An unset value must also get through the range checks silently, not just come back
            // unchanged.
            EXPECT_TRUE(Texts().empty());
            // Compared exactly on purpose: converting to the display unit and back could return a
            // nearby number, and that would count as a failure.
            EXPECT_EQ(c.value(), kUnset);
        }
    }
}

} // namespace
