/*
 * The tests drive the property sheets for gravity, tilting, fluid flow and microstructure, and the
 * parameter dialogs behind them, through their controls, then compare the model data with what was
 * entered. The fixture publishes its own document as the active one, so the sheets work on data
 * that a test can hold by reference. A typical test prepares the model, makes and creates a sheet,
 * changes controls, presses OK, Apply or Cancel and reads the model again. Nested dialogs are
 * handed to two hooks, which play the user and return the dialog's result. Message boxes end up in
 * a recorder, whose texts the tests read and clear.
 */
#include "setup/dialogs/fluidpages.h"
#include "setup/dialogs/gravitydlg.h"
#include "setup/dialogs/micropages.h"
#include "setup/dialogs/modelparamdlg.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/propsheet.h"
#include "setup/dialogs/vardatadlg.h"
#include "setup/dialogs/vardatatestkit.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/castproc/fluidset.h"
#include "setup/model/castproc/microstructure.h"
#include "setup/model/entity/entity.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/vents/gravity.h"
#include "setup/model/vents/tilting.h"
#include "setup/persist/prepdata.h"

#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace tn::setup;
using tn::ui::IDCANCEL;
using tn::ui::IDOK;

// Gives a test a new document, published through a static pointer, and a message service that
// records. TearDown undoes the process-wide settings (lookup, display unit, hooks), because a
// value left behind would reach the next test with pointers to objects that no longer exist.
class PhysPages : public testing::Test {
protected:
    void SetUp() override {
        SetDisplayUnit(nullptr);
        active_ = &doc_;
        // The lookup must be in place before a sheet is made, since the sheet factories get no
        // document as an argument.
        SetActiveModelDocLookup([] { return active_; });
    }
    void TearDown() override {
        SetActiveModelDocLookup(nullptr);
        // Tests pass the address of a local CUnit, which has already gone out of scope when
        // TearDown runs, so the display unit goes back to the default here.
        SetDisplayUnit(nullptr);
        active_ = nullptr;
        // The hooks hold lambdas that capture locals of the test body by reference. Those locals
        // are gone by now, so the hooks must be emptied before another test can open a dialog.
        CurveEditorHook() = {};
        ParamDialogHook() = {};
        // Delivers events still posted while doc_ and the recorder are alive; both are destroyed
        // after TearDown.
        QCoreApplication::processEvents();
    }
    CPrepData& Prep() { return doc_.prepData(); }
    // Hands out the recorded messages and empties the recorder, so a second call returns just what
    // came after the first. Loops over cases rely on this: a case that left its messages unread
    // would pass them on to the next.
    std::vector<QString> Texts() {
        std::vector<QString> t;
        for (const auto& r : recorder_.records)
            t.push_back(r.text);
        recorder_.records.clear();
        return t;
    }
    // Creates the sheet first, then takes its page 0. The result is null when that page is not a
    // Page, which is why tests check it with ASSERT_TRUE. Sheets whose page of interest is not the
    // first one have to activate and cast it themselves.
    template <class Page> Page* Open(std::unique_ptr<CPrpSheetBase>& sheet) {
        sheet->Create();
        return dynamic_cast<Page*>(sheet->GetPage(0));
    }
    // Sets the index and then sends the selection notification by hand. The notification therefore
    // goes out even when the index was already current, which the tests use to show that picking
    // the same entry again changes nothing.
    static void Choose(tn::ui::Dialog* page, int id, int index) {
        page->GetDlgItemAs<QComboBox>(id)->setCurrentIndex(index);
        page->SendNotify(id, tn::ui::Notify::SelChange);
    }
    static bool ReadOnly(tn::ui::Dialog* page, int id) { return page->GetDlgItemAs<QLineEdit>(id)->isReadOnly(); }
    bool ApplyLit(CPrpSheetBase& sheet) { return sheet.GetButton(tn::ui::ID_APPLY_NOW)->isEnabled(); }
    // A CAST entity whose material's surface tension is `curve` (user-set or from the database).
    CPrepEntity* AddCast(const char* name, std::vector<Float2> curve, int userSet) {
        // The number is the pool size plus one: the first entity gets 1, the second 2. That stays
        // unique as long as nothing is removed from the pool.
        auto e = std::make_unique<CPrepEntity>(int(Prep().simEntityPool->entities.size()) + 1, ENTITY_CAST, PART_CAVITY,
                                               name, nullptr, nullptr, nullptr);
        CMaterialInfo& m = e->getMaterialInfo();
        m.assigned = 1;
        m.name = "AC4C";
        // Slot 10 is the surface tension in both arrays; the curve and its userSet mark belong
        // together and have to use the same index.
        m.curves[10] = std::move(curve);
        m.userSet[10] = userSet;
        Prep().simEntityPool->entities.push_back(std::move(e));
        // Taken from the pool because e is empty after the move. The pointer stays valid when more
        // entities are added: the vector then moves its owning pointers, not the entities.
        return Prep().simEntityPool->entities.back().get();
    }

    // Static so that the lookup lambda, which captures nothing, can reach it.
    static inline CTQGeomDoc* active_ = nullptr;
    CTQGeomDoc doc_;
    // Declared before service_, which takes its address: members are built in this order and
    // destroyed in reverse, so the service never outlives its recorder.
    tn::ui::MessageRecorder recorder_;
    tn::ui::ScopedMessageService service_{&recorder_};
};

// ---- gravity force ----------------------------------------------------------------------------------

TEST_F(PhysPages, GravityDirectionsWriteTheirAxisAndOtherKeepsTheVector) {
    // A reference into the document, so the checks after OK see what the sheet stored.
    CGravityForce& g = *Prep().gravity;
    g.enable = 1;
    g.direction = CGravityForce::GENERAL;
    g.vector = Float3(0.5f, 0.25f, -2.0f);
    // The order of the rows matters, as they run on one open page. Row 6 expects "0,0,1" because
    // row 5 has just put it there.
    struct Case {
        int index;
        const char* vector;
        bool readOnly;
    } cases[] = {
        {0, "-1,0,0", true}, {1, "1,0,0", true},  {2, "0,-1,0", true},      {3, "0,1,0", true},
        {4, "0,0,-1", true}, {5, "0,0,1", true},  {6, "0,0,1", false}, // "Other" keeps what is shown
    };
    auto sheet = MakeGravityForceSheet();
    auto* page = Open<CGravityDlg>(sheet);
    ASSERT_TRUE(page);
    EXPECT_EQ(sheet->windowTitle(), "Gravity Force");
    EXPECT_EQ(page->GetDlgItemAs<QComboBox>(CGravityDlg::IDC_DIRECTION)->currentText(), "Other");
    EXPECT_EQ(page->GetDlgItemText(CGravityDlg::IDC_VECTOR), "0.5,0.25,-2");
    EXPECT_FALSE(ReadOnly(page, CGravityDlg::IDC_VECTOR));
    EXPECT_FALSE(ApplyLit(*sheet)); // opening never lights Apply
    Choose(page, CGravityDlg::IDC_DIRECTION, 6); // the same entry again
    EXPECT_FALSE(ApplyLit(*sheet));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Choose(page, CGravityDlg::IDC_DIRECTION, c.index);
        EXPECT_EQ(page->GetDlgItemText(CGravityDlg::IDC_VECTOR), c.vector);
        EXPECT_EQ(ReadOnly(page, CGravityDlg::IDC_VECTOR), c.readOnly);
    }
    EXPECT_TRUE(ApplyLit(*sheet));
    // A hand-typed vector does not survive the choice of a fixed axis: entry 5 replaces "1,2,3" by
    // "0,0,1", and that is what OK stores.
    page->SetDlgItemText(CGravityDlg::IDC_VECTOR, "1,2,3");
    Choose(page, CGravityDlg::IDC_DIRECTION, 5);
    EXPECT_EQ(page->GetDlgItemText(CGravityDlg::IDC_VECTOR), "0,0,1");
    sheet->PressButton(IDOK);
    EXPECT_EQ(g.direction, 5);
    EXPECT_EQ(g.vector.x, 0.0f);
    EXPECT_EQ(g.vector.z, 1.0f);
    // The magnitude was not touched, but it went through the display unit and back: 9.8 m/s^2 is
    // shown as 980 cm/s^2 and must return as exactly 9.8.
    EXPECT_EQ(g.magnitude, 9.8f);
}

TEST_F(PhysPages, GravityEnableAndTheRefusals) {
    // The check of the vector does not depend on Enable: 0,0,0 is refused in both states. Too few
    // numbers give the format message instead of the zero-vector one.
    struct Case {
        const char* what;
        int enable;
        const char* vector; // typed with "Other"
        const char* message;
        bool stored;
    } cases[] = {
        {"a zero vector while disabled", 0, "0,0,0", "Gravity Direction Vector cannot be the vector(0, 0, 0).", false},
        {"a zero vector while enabled", 1, "0,0,0", "Gravity Direction Vector cannot be the vector(0, 0, 0).", false},
        {"not three numbers", 1, "1,2", "Input format is 'X,Y,Z'", false},
        {"a general vector", 1, "0,3,4", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGravityForce& g = *Prep().gravity;
        // Back to the defaults, so that the 9.8 expected after a refusal is not the 12 of an
        // earlier case.
        g = CGravityForce();
        g.enable = c.enable;
        g.direction = CGravityForce::GENERAL;
        auto sheet = MakeGravityForceSheet();
        auto* page = Open<CGravityDlg>(sheet);
        for (int id : {CGravityDlg::IDC_VECTOR, CGravityDlg::IDC_DIRECTION, CGravityDlg::IDC_MAGNITUDE})
            EXPECT_EQ(page->GetDlgItem(id)->isEnabled(), c.enable != 0);
        // Setting the text works on a disabled field too; this is how the first case gets its zero
        // vector in.
        page->SetDlgItemText(CGravityDlg::IDC_VECTOR, c.vector);
        page->SetDlgItemText(CGravityDlg::IDC_MAGNITUDE, "1200"); // cm/s^2 in the default CGS display
        EXPECT_TRUE(ApplyLit(*sheet)); // the magnitude's edit; the vector's does not
        sheet->PressButton(IDOK);
        const std::vector<QString> texts = Texts();
        EXPECT_EQ(texts.empty() ? QString() : texts[0], c.message);
        // A refused OK leaves the sheet open; an accepted one closes it.
        EXPECT_EQ(sheet->isVisible(), !c.stored);
        // 1200 cm/s^2 is 12 m/s^2. After a refusal even the valid magnitude must not be stored:
        // the sheet writes all of its fields or none.
        EXPECT_EQ(g.magnitude, c.stored ? 12.0f : 9.8f);
        if (c.stored) {
            EXPECT_EQ(g.vector.z, 4.0f);
        }
    }
    // Enable off, then on: the fields follow the check and the modified mark comes with it.
    Prep().gravity->enable = 0;
    auto sheet = MakeGravityForceSheet();
    auto* page = Open<CGravityDlg>(sheet);
    // The check is set before the notification, so the page finds the new state when it reacts.
    page->CheckDlgButton(CGravityDlg::IDC_ENABLE, 1);
    page->SendNotify(CGravityDlg::IDC_ENABLE, tn::ui::Notify::Clicked);
    EXPECT_TRUE(page->GetDlgItem(CGravityDlg::IDC_MAGNITUDE)->isEnabled());
    EXPECT_TRUE(ApplyLit(*sheet));
}

// ---- gravity tilting --------------------------------------------------------------------------------

// The curve editor's run as the user would do it: rows typed, then OK.
void TypeRows(CVarDataEditor& dlg, const std::vector<std::pair<const char*, const char*>>& rows) {
    // The rows can be typed only after Create has built the dialog's controls.
    dlg.Create();
    TypeVarDataRows(dlg, rows);
}

// Enters angles over time and expects speeds over time in the model. From 0 to 90 degrees in 10 s
// is 9 degrees per second, or 1.5 turns per minute, the value in the table. Opening the sheet
// again must turn the speeds back into the angles.
TEST_F(PhysPages, TiltingTableStoredAsSpeedsAndShownAgain) {
    CRotateForce& r = *Prep().gravityTilting;
    // The axis must not be zero, or OK would refuse the page.
    r.axis = Float3(1, 0, 0);
    QString caption;
    // Takes the place of the editor's own run: it creates the dialog, types the two rows, presses
    // OK and returns the result, on which the page decides whether to take the table.
    CurveEditorHook() = [&](CVarDataEditor& dlg) -> int {
        TypeRows(dlg, {{"0", "0"}, {"10", "90"}});
        caption = dlg.windowTitle();
        dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
        return dlg.result();
    };
    {
        auto sheet = MakeGravityTiltingSheet();
        auto* page = Open<CRotateForceDlg>(sheet);
        ASSERT_TRUE(page);
        EXPECT_EQ(sheet->windowTitle(), "Gravity Tilting");
        for (int id : {CRotateForceDlg::IDC_ORIGIN, CRotateForceDlg::IDC_AXIS, CRotateForceDlg::IDC_SETTING})
            EXPECT_FALSE(page->GetDlgItem(id)->isEnabled());
        page->CheckDlgButton(CRotateForceDlg::IDC_ENABLE, 1);
        page->SendNotify(CRotateForceDlg::IDC_ENABLE, tn::ui::Notify::Clicked);
        EXPECT_TRUE(page->GetDlgItem(CRotateForceDlg::IDC_SETTING)->isEnabled());
        page->SetDlgItemText(CRotateForceDlg::IDC_ORIGIN, "1,2,3");
        page->SendNotify(CRotateForceDlg::IDC_SETTING, tn::ui::Notify::Clicked);
        EXPECT_EQ(caption, "Time vs Angle");
        // Start and end are the first and last angle of the typed rows, shown as soon as the
        // editor closes with OK.
        EXPECT_EQ(page->GetDlgItemText(CRotateForceDlg::IDC_START), "0");
        EXPECT_EQ(page->GetDlgItemText(CRotateForceDlg::IDC_END), "90");
        sheet->PressButton(IDOK);
        EXPECT_FALSE(sheet->isVisible());
    }
    const std::vector<Float2>& stored = r.angleTable.getPoints();
    ASSERT_EQ(stored.size(), 3u);
    // Two typed rows become three points: speed 0 at time 0, the full 1.5 from 0.001 s on, and the
    // same 1.5 at 10 s, where the table ends.
    const float want[3][2] = {{0, 0}, {0.001f, 1.5f}, {10, 1.5f}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stored[i].x, want[i][0]);
        EXPECT_EQ(stored[i].y, want[i][1]);
    }
    EXPECT_EQ(r.angleTable.dependency, 0);
    EXPECT_EQ(r.dataType, CRotateForce::BY_TIME);
    EXPECT_EQ(r.enable, 1);
    EXPECT_EQ(r.origin.y, 2.0f);
    EXPECT_EQ(r.startAngle, 0.0f);
    EXPECT_EQ(r.endAngle, 90.0f);
    EXPECT_EQ(r.angleInput.points.size(), 3u);

    // Opened again: the user's two points, start 0 and end 90; nothing lights Apply.
    auto sheet = MakeGravityTiltingSheet();
    auto* page = Open<CRotateForceDlg>(sheet);
    // The extra point at 0.001 s is gone again: the three stored points are shown as the two rows
    // (0, 0) and (10, 90).
    ASSERT_EQ(page->table.size(), 2u);
    EXPECT_EQ(page->table[1].x, 10.0f);
    EXPECT_EQ(page->table[1].y, 90.0f);
    EXPECT_EQ(page->GetDlgItemText(CRotateForceDlg::IDC_ORIGIN), "1,2,3");
    EXPECT_EQ(page->GetDlgItemText(CRotateForceDlg::IDC_END), "90");
    EXPECT_FALSE(ApplyLit(*sheet));
}

// Covers an editor closed with no rows, a cancelled editor and an axis that is refused. An axis
// that cannot be read gives the same message as a zero one, and in both cases the stored table
// stays as it was.
TEST_F(PhysPages, TiltingEditorResultsAndTheZeroAxis) {
    struct Case {
        const char* what;
        const char* axis;
        int editorResult; // IDOK with no rows, IDCANCEL, or 0: not opened
        const char* message;
        size_t storedPairs; // 0: nothing stored
    } cases[] = {
        {"an emptied table", "0,0,1", IDOK, "", 1},
        {"cancelled editor", "0,0,1", IDCANCEL, "", 1},
        {"zero axis", "0,0,0", 0, "Tilting Axis cannot be the vector(0, 0, 0).", 0},
        {"unreadable axis", "1,x", 0, "Tilting Axis cannot be the vector(0, 0, 0).", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRotateForce& r = *Prep().gravityTilting;
        r = CRotateForce();
        // These are the speeds that 90 degrees in 10 s produce. The force is otherwise at its
        // defaults, so an end angle of 90 after a cancelled editor can come only from this table.
        const Float2 pts[3] = {Float2(0, 0), Float2(0.001f, 1.5f), Float2(10, 1.5f)};
        r.angleTable.setPoints(pts, 3);
        r.enable = 1;
        CurveEditorHook() = [&](CVarDataEditor& dlg) -> int {
            if (c.editorResult == IDCANCEL) return IDCANCEL;
            // The editor refuses fewer than two rows; its caller still copes with none.
            dlg.fewPointsAllowed = 1;
            TypeRows(dlg, {});
            dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
            return dlg.result();
        };
        auto sheet = MakeGravityTiltingSheet();
        auto* page = Open<CRotateForceDlg>(sheet);
        page->SetDlgItemText(CRotateForceDlg::IDC_AXIS, c.axis);
        // A result of 0 in the case table means that the editor is not opened at all and just the
        // axis is tested.
        if (c.editorResult) page->SendNotify(CRotateForceDlg::IDC_SETTING, tn::ui::Notify::Clicked);
        sheet->PressButton(IDOK);
        const std::vector<QString> texts = Texts();
        EXPECT_EQ(texts.empty() ? QString() : texts[0], c.message);
        if (c.storedPairs == 0) {
            EXPECT_TRUE(sheet->isVisible());
            EXPECT_EQ(r.angleTable.getCount(), 3);
            continue;
        }
        // A cancelled editor must leave all three points, so the count in its row is not compared;
        // it merely has to differ from 0 to get past the refusal branch. An emptied table is
        // stored as a single point with end angle 0.
        const size_t want = c.editorResult == IDCANCEL ? 3u : c.storedPairs;
        EXPECT_EQ(size_t(r.angleTable.getCount()), want);
        EXPECT_EQ(r.endAngle, c.editorResult == IDCANCEL ? 90.0f : 0.0f);
    }
}

} // namespace

namespace {

// ---- fluid flow ---------------------------------------------------------------------------------------

TEST_F(PhysPages, BackPressureLightsApplyAtOnceAndTheGapFollowsBothChecks) {
    CFluid& f = *Prep().fluid;
    auto sheet = MakeBackPressureSheet();
    auto* page = Open<CFluidBPTab>(sheet);
    ASSERT_TRUE(page);
    // Unlike the gravity sheet, this one has Apply enabled from the start, before anything is
    // changed.
    EXPECT_TRUE(ApplyLit(*sheet));
    EXPECT_EQ(page->GetDlgItemAs<QComboBox>(CFluidBPTab::IDC_MODEL)->currentText(), "Simple Back-Presssure");
    EXPECT_FALSE(page->GetDlgItem(CFluidBPTab::IDC_PRESSURE)->isEnabled());
    // The steps build on each other. The gap is open only while Enable and Parting-Line are both
    // ticked, so the last step opens it again without another click on Parting-Line.
    struct Step {
        int click;
        bool pressure, parting, gap;
    } steps[] = {
        {CFluidBPTab::IDC_ENABLE, true, true, false},
        {CFluidBPTab::IDC_PARTING, true, true, true},
        {CFluidBPTab::IDC_ENABLE, false, false, false}, // Parting-Line stays ticked, the gap closes
        {CFluidBPTab::IDC_ENABLE, true, true, true},
    };
    for (const Step& s : steps) {
        // click() toggles the button and emits its signals, so no separate notification is needed
        // here.
        page->GetDlgItemAs<QAbstractButton>(s.click)->click();
        EXPECT_EQ(page->GetDlgItem(CFluidBPTab::IDC_PRESSURE)->isEnabled(), s.pressure);
        EXPECT_EQ(page->GetDlgItem(CFluidBPTab::IDC_PARTING)->isEnabled(), s.parting);
        EXPECT_EQ(page->GetDlgItem(CFluidBPTab::IDC_GAP)->isEnabled(), s.gap);
    }
    page->SetDlgItemText(CFluidBPTab::IDC_GAP, "0.25");
    page->SetDlgItemText(CFluidBPTab::IDC_PRESSURE, "2e6"); // dyn/cm^2 in CGS
    sheet->PressButton(IDOK);
    EXPECT_EQ(f.backPressure.enable, 1);
    EXPECT_EQ(f.partingLine, 1);
    EXPECT_EQ(f.gapThickness, 0.25f);
    // 1 dyn/cm^2 is 0.1 Pa, so the typed 2e6 is stored as 2e5. The comparison allows for rounding
    // in the conversion.
    EXPECT_FLOAT_EQ(f.backPressure.initialPressure, 2e5f);
}

// Runs each viscosity law twice, once with Cancel and once with OK. The parameter dialog's own OK
// changes nothing in the model yet; the values wait in the page until the sheet is accepted.
TEST_F(PhysPages, ViscosityLawsEditTheirParametersAndCancelDropsThem) {
    CViscoMdl& v = Prep().fluid->viscosity;
    struct Case {
        int radio;
        int dialogId;
        std::function<void(CModelParamDlg&)> type; // what the user changes
        std::function<float()> stored;             // the changed parameter in the model
        float typed;
    } cases[] = {
        {0, 218, [](CModelParamDlg& d) { static_cast<CViscoEffectiveDlg&>(d).c2 = 0.7f; }, [&] { return v.effectiveC2; },
         0.7f},
        {1, 210, [](CModelParamDlg& d) { static_cast<CViscoBinghamDlg&>(d).tauY = 3.0f; }, [&] { return v.binghamTau; },
         3.0f},
        {2, 211, [](CModelParamDlg& d) { static_cast<CViscoCarreauDlg&>(d).muInf = 0.02f; },
         [&] { return v.carreauNuInf; }, 0.02f},
        {3, 212, [](CModelParamDlg& d) { static_cast<CViscoPowerDlg&>(d).n = 0.6f; }, [&] { return v.powerN; }, 0.6f},
        {4, 213, [](CModelParamDlg& d) { static_cast<CViscoEllisDlg&>(d).tau0 = 5.0f; }, [&] { return v.ellisTau; },
         5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialogId);
        for (int button : {IDCANCEL, IDOK}) {
            v = CViscoMdl();
            const float before = c.stored();
            int opened = 0;
            // The hook never creates the dialog. It sets the member directly and returns IDOK, as
            // if the user had typed the value and confirmed it.
            ParamDialogHook() = [&](CModelParamDlg& d) {
                opened = d.DialogId();
                c.type(d);
                return IDOK;
            };
            auto sheet = MakeDynamicViscositySheet();
            auto* page = Open<CFluidViscTab>(sheet);
            EXPECT_EQ(page->GetDlgItem(CFluidViscTab::IDC_SETTINGS)->isEnabled(), false); // model 0: Enable off
            page->GetDlgItemAs<QAbstractButton>(CFluidViscTab::IDC_ENABLE)->click();
            // The order must match Case::radio, and the stored code is that index plus one:
            // Bingham is radio 1 and model 2. Code 0 is left for a page with Enable off.
            const int radios[] = {CFluidViscTab::IDC_EFFECTIVE, CFluidViscTab::IDC_BINGHAM, CFluidViscTab::IDC_CARREAU,
                                  CFluidViscTab::IDC_POWER, CFluidViscTab::IDC_ELLIS};
            page->GetDlgItemAs<QAbstractButton>(radios[c.radio])->click();
            page->SendNotify(CFluidViscTab::IDC_SETTINGS, tn::ui::Notify::Clicked);
            EXPECT_EQ(opened, c.dialogId);
            EXPECT_EQ(c.stored(), before); // nothing reaches the model before OK
            sheet->PressButton(button);
            // Cancel on the sheet also drops parameters already confirmed with OK in the nested
            // dialog.
            EXPECT_EQ(c.stored(), button == IDOK ? c.typed : before);
            EXPECT_EQ(v.model, button == IDOK ? c.radio + 1 : 0);
        }
    }
    // A model of code 0 opens with Enable off and the page's radio; saving so stores 0.
    v.model = CViscoMdl::CARREAU;
    auto sheet = MakeDynamicViscositySheet();
    auto* page = Open<CFluidViscTab>(sheet);
    EXPECT_EQ(page->IsDlgButtonChecked(CFluidViscTab::IDC_CARREAU), 1);
    // The page opened with Enable on because the model is not 0, so this click turns it off. OK
    // then stores 0 although the Carreau radio was the one checked.
    page->GetDlgItemAs<QAbstractButton>(CFluidViscTab::IDC_ENABLE)->click();
    sheet->PressButton(IDOK);
    EXPECT_EQ(v.model, 0);
}

// Surface tension lives in the materials of the casting entities, not in the fluid settings. The
// page shows it from there and writes it to both castings here, while the enable and wall adhesion
// flags belong to the fluid model.
TEST_F(PhysPages, SurfaceTensionFollowsTheMaterialAndWritesEveryCastingOnApply) {
    // No casting entity: the lists stay unselected.
    {
        auto sheet = MakeFluidFlowSheet();
        auto* page = Open<CFluidSurfTab>(sheet);
        EXPECT_EQ(page->GetDlgItemAs<QComboBox>(CFluidSurfTab::IDC_CATEGORY)->currentIndex(), -1);
        EXPECT_EQ(page->GetDlgItemAs<QComboBox>(CFluidSurfTab::IDC_TYPE)->currentIndex(), -1);
        EXPECT_EQ(page->GetDlgItemAs<QComboBox>(CFluidSurfTab::IDC_MODEL)->currentText(), "Standard CSF Model");
    }
    Prep().fluid->surfaceTension.enable = 1;
    CPrepEntity* a = AddCast("A", {Float2(600, 0.9f), Float2(700, 0.85f)}, 0);
    CPrepEntity* b = AddCast("B", {Float2(600, 0.9f), Float2(700, 0.85f)}, 0);
    auto sheet = MakeFluidFlowSheet();
    auto* page = Open<CFluidSurfTab>(sheet);
    // A database table: "Variable Temp." and "Setting..." in place of the value.
    EXPECT_EQ(page->GetDlgItemAs<QComboBox>(CFluidSurfTab::IDC_CATEGORY)->currentText(), "Database");
    EXPECT_EQ(page->GetDlgItemAs<QComboBox>(CFluidSurfTab::IDC_TYPE)->currentText(), "Variable Temp.");
    EXPECT_TRUE(page->GetDlgItem(CFluidSurfTab::IDC_SETTING)->isVisibleTo(page));
    EXPECT_FALSE(page->GetDlgItem(CFluidSurfTab::IDC_VALUE)->isVisibleTo(page));
    bool readOnly = false;
    // Returns IDCANCEL without creating the editor; the test needs just the read-only flag, which
    // the page must set for a database curve.
    CurveEditorHook() = [&](CVarDataEditor& dlg) {
        readOnly = dlg.readOnly != 0;
        return IDCANCEL;
    };
    page->SendNotify(CFluidSurfTab::IDC_SETTING, tn::ui::Notify::Clicked);
    EXPECT_TRUE(readOnly);
    // "User define" and "Constant": the value is typed; nothing reaches the entities before Apply.
    Choose(page, CFluidSurfTab::IDC_CATEGORY, 1);
    Choose(page, CFluidSurfTab::IDC_TYPE, 0);
    EXPECT_FALSE(ReadOnly(page, CFluidSurfTab::IDC_VALUE));
    page->SetDlgItemText(CFluidSurfTab::IDC_VALUE, "1200"); // dyn/cm in CGS
    // Both points are still there, so the typed constant has not reached the entity.
    EXPECT_EQ(a->getMaterialInfo().curves[10].size(), 2u);
    sheet->PressButton(tn::ui::ID_APPLY_NOW);
    for (CPrepEntity* e : {a, b}) {
        // A constant is stored as a curve with a single point, its value in y: 1200 dyn/cm becomes
        // 1.2 N/m. The entry also becomes user-set.
        ASSERT_EQ(e->getMaterialInfo().curves[10].size(), 1u);
        EXPECT_FLOAT_EQ(e->getMaterialInfo().curves[10][0].y, 1.2f);
        EXPECT_EQ(e->getMaterialInfo().userSet[10], 1);
    }
    // A further change cancelled leaves the applied one.
    page->SetDlgItemText(CFluidSurfTab::IDC_VALUE, "500");
    // After Apply the sheet stays open and Cancel drops just the later changes: the value of 500
    // and the wall adhesion tick are lost, 1.2 remains.
    page->GetDlgItemAs<QAbstractButton>(CFluidSurfTab::IDC_WALL)->click();
    sheet->PressButton(IDCANCEL);
    EXPECT_FLOAT_EQ(b->getMaterialInfo().curves[10][0].y, 1.2f);
    EXPECT_EQ(Prep().fluid->surfaceTension.wallAdhesion, 0);
}

TEST_F(PhysPages, TurbulenceModelStoredAndTheConstantsStayOriginal) {
    auto sheet = MakeFluidFlowSheet();
    sheet->Create();
    // The turbulence page is the second one, so Open, which returns page 0, does not serve here.
    sheet->SetActivePage(1);
    auto* page = dynamic_cast<CFluidTurbTab*>(sheet->GetPage(1));
    ASSERT_TRUE(page);
    auto* constants = page->GetDlgItemAs<QComboBox>(CFluidTurbTab::IDC_CONSTANTS);
    EXPECT_EQ(constants->currentText(), "Original");
    // The second entry cannot be kept: the page sets the list back to "Original" at once.
    Choose(page, CFluidTurbTab::IDC_CONSTANTS, 1);
    EXPECT_EQ(constants->currentText(), "Original");
    EXPECT_FALSE(page->GetDlgItem(CFluidTurbTab::IDC_MODEL)->isEnabled());
    page->GetDlgItemAs<QAbstractButton>(CFluidTurbTab::IDC_ENABLE)->click();
    // List index 2 must end up as WILCOX_K_E in the model.
    Choose(page, CFluidTurbTab::IDC_MODEL, 2);
    EXPECT_TRUE(page->IsModified());
    sheet->PressButton(IDOK);
    EXPECT_EQ(Prep().fluid->turbulence.enable, 1);
    EXPECT_EQ(Prep().fluid->turbulence.modelType, CTurbulMdl::WILCOX_K_E);
}

// ---- model parameter dialogs ----------------------------------------------------------------------

TEST_F(PhysPages, ParameterDialogsShowTheirFormulaAndRefuseWhatIsNoNumber) {
    // One row for a dialog class: its factory, its caption and the ids of its edit fields. The
    // test types into the first and last id of the row, so a new row needs at least one.
    struct Case {
        std::function<std::unique_ptr<CModelParamDlg>()> make;
        const char* caption;
        std::vector<int> edits; // in member order
    } cases[] = {
        {[] { return std::make_unique<CMSNucleationHyperbolicDlg>(); }, "Nucleation Kinetics", {1986, 1987, 1988}},
        {[] { return std::make_unique<CMSNucleationGaussianDlg>(); }, "Nucleation Kinetics - Thevoz Model", {1986, 1987, 1988}},
        {[] { return std::make_unique<CMSNucleationPowerDlg>(); }, "Nucleation Kinetics - Oldfield Model", {1986, 1987}},
        {[] { return std::make_unique<CMSGrowthPowerDlg>(); }, "Growth Kinetics - Oldfield Model", {1986, 1987}},
        {[] { return std::make_unique<CMSGrowthPolynomialDlg>(); }, "Growth Kinetics - Thevoz Model", {1986, 1987}},
        {[] { return std::make_unique<CViscoBinghamDlg>(); }, "Bingham Model", {1666, 1668, 1669, 1667}},
        {[] { return std::make_unique<CViscoCarreauDlg>(); }, "Carreau Model", {1671, 1673, 1670, 1672, 1668, 1669}},
        {[] { return std::make_unique<CViscoPowerDlg>(); }, "PowerLaw Model", {1673, 1672, 1668, 1669}},
        {[] { return std::make_unique<CViscoEllisDlg>(); }, "Ellis Model", {1672, 1674, 1668, 1669, 1675}},
        {[] { return std::make_unique<CViscoEffectiveDlg>(); }, "Effective Viscosity Model", {1672, 1673}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        auto dlg = c.make();
        dlg->Create();
        EXPECT_EQ(dlg->windowTitle(), c.caption);
        // The formula is drawn: dark text on the white picture.
        const QImage picture = dlg->Picture()->grab().toImage();
        // Counts pixels with a gray value below 100. More than 30 of them show that a formula was
        // painted, without tying the test to a font or an exact picture.
        int dark = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                dark += qGray(picture.pixel(x, y)) < 100;
        EXPECT_GT(dark, 30);
        for (int id : c.edits)
            EXPECT_EQ(dlg->GetDlgItemText(id), "0") << id;
        // The last field typed wrong: the number message, the dialog stays open.
        dlg->SetDlgItemText(c.edits.front(), "2.5");
        dlg->SetDlgItemText(c.edits.back(), "abc");
        dlg->SendNotify(IDOK, tn::ui::Notify::Clicked);
        // One wrong field gives exactly one message. Texts() also empties the recorder, so the
        // check after the second OK sees no leftovers.
        EXPECT_EQ(Texts().size(), 1u);
        EXPECT_TRUE(dlg->isVisible());
        dlg->SetDlgItemText(c.edits.back(), "4");
        dlg->SendNotify(IDOK, tn::ui::Notify::Clicked);
        EXPECT_EQ(dlg->result(), IDOK);
        EXPECT_TRUE(Texts().empty());
    }
    CViscoBinghamDlg bingham;
    bingham.mu0 = 1.5f;
    bingham.Create();
    bingham.SetDlgItemText(1666, "9");
    // The typed 9 was never confirmed, so the member keeps the 1.5 it had before Create.
    bingham.SendNotify(IDCANCEL, tn::ui::Notify::Clicked);
    EXPECT_EQ(bingham.mu0, 1.5f);
    EXPECT_EQ(bingham.result(), IDCANCEL);
    CMSGrowthPowerDlg shown;
    shown.a = 2.0f;
    // Values and the read-only flag are set before Create, which brings them to the screen. OK is
    // still accepted in this state and leaves the value as it was.
    shown.readOnly = 1;
    shown.Create();
    EXPECT_TRUE(ReadOnly(&shown, 1986));
    EXPECT_TRUE(ReadOnly(&shown, 1987));
    EXPECT_EQ(shown.GetDlgItemText(1986), "2");
    shown.SendNotify(IDOK, tn::ui::Notify::Clicked);
    EXPECT_EQ(shown.result(), IDOK);
    EXPECT_EQ(shown.a, 2.0f);
}

} // namespace

namespace {

// ---- microstructure -------------------------------------------------------------------------------

TEST_F(PhysPages, ParametricPresetsShownAndTheUserRecordKept) {
    CUnit si;
    // In SI the stored values appear without conversion, so the preset texts can be compared
    // directly.
    si.setUnitSystem(CUnit::SYSTEM_SI);
    SetDisplayUnit(&si);
    CMicParam& model = Prep().microstructure->param;
    model.enable = 1;
    // Compared as text, so the number format counts as well: the third field must read 0.00002,
    // not 2e-05.
    const QStringList iron = {"1.9e-05", "4.36", "0.00002", "-92.57", "0.45", "2.5e-08"};
    auto texts = [](tn::ui::Dialog* page) {
        QStringList t;
        for (int id = 1309; id <= 1314; ++id)
            t << page->GetDlgItemText(id);
        return t;
    };
    {
        auto sheet = MakeMicrostructureSheet();
        sheet->Create();
        sheet->SetActivePage(1);
        auto* page = dynamic_cast<CMicroParamTab*>(sheet->GetPage(1));
        ASSERT_TRUE(page);
        EXPECT_EQ(page->GetDlgItemText(1684), "C/wt%");
        Choose(page, CMicroParamTab::IDC_ALLOY, 1); // the stored one again
        EXPECT_FALSE(page->IsModified());
        Choose(page, CMicroParamTab::IDC_ALLOY, 2);
        EXPECT_EQ(texts(page), iron) << texts(page).join(' ').toStdString();
        EXPECT_TRUE(ReadOnly(page, 1309));
        // Entry 4 starts from what is on screen: the values of the preset chosen before stay and
        // become editable. OK then stores them as the user's own record.
        Choose(page, CMicroParamTab::IDC_ALLOY, 4);
        EXPECT_EQ(texts(page), iron);
        EXPECT_FALSE(ReadOnly(page, 1312));
        sheet->PressButton(IDOK);
    }
    EXPECT_EQ(model.useDefaults, 0);
    EXPECT_EQ(model.alloySystem, 4);
    EXPECT_EQ(model.current.gibbsThomson, 1.9e-5f);
    EXPECT_EQ(model.current.liquidusSlope, -92.57f);
    EXPECT_EQ(model.current.sdasCoarsening, 0.0f);
    // From now on a preset is only shown: the user record stays.
    auto sheet = MakeMicrostructureSheet();
    sheet->Create();
    sheet->SetActivePage(1);
    auto* page = dynamic_cast<CMicroParamTab*>(sheet->GetPage(1));
    Choose(page, CMicroParamTab::IDC_ALLOY, 1);
    EXPECT_EQ(page->GetDlgItemText(1310), "7");
    sheet->PressButton(IDOK);
    EXPECT_EQ(model.alloySystem, 1);
    // The preset showed 7 in this field, yet the stored record keeps the 4.36 saved earlier; of
    // the two, just the alloy number changed.
    EXPECT_EQ(model.current.initialConcentration, 4.36f);
}

TEST_F(PhysPages, DeterministicKineticsFollowTheAlloyAndTheirSettings) {
    CMicDetermin& model = Prep().microstructure->determin;
    model.enable = 1;
    int opened = 0, readOnly = -1;
    float typed = 0.0f;
    // This hook runs the whole dialog: it creates it, types the current value of typed into the
    // first coefficient and presses OK. It also notes which dialog came up and whether it was
    // read-only.
    ParamDialogHook() = [&](CModelParamDlg& d) {
        opened = d.DialogId();
        readOnly = d.readOnly;
        d.Create();
        d.SetDlgItemText(CModelParamDlg::IDC_A, QString::number(typed));
        d.SendNotify(IDOK, tn::ui::Notify::Clicked);
        return d.result();
    };
    auto sheet = MakeMicrostructureSheet();
    auto* page = Open<CMicroDeterTab>(sheet);
    ASSERT_TRUE(page);
    // The Al-Si preset: hyperbolic nucleation, polynomial growth, both lists off, settings read-only.
    EXPECT_EQ(page->GetDlgItemAs<QComboBox>(CMicroDeterTab::IDC_NUCLEATION)->currentText(), "Hyperbolic");
    EXPECT_EQ(page->GetDlgItemAs<QComboBox>(CMicroDeterTab::IDC_GROWTH)->currentText(), "Polynomial");
    EXPECT_FALSE(page->GetDlgItem(CMicroDeterTab::IDC_NUCLEATION)->isEnabled());
    // The text is set even though the dialog is read-only. The 99 must not get into the page's
    // copy, where nMax stays 5.0e6, nor mark the page as modified.
    typed = 99.0f;
    page->SendNotify(CMicroDeterTab::IDC_NUCLEATION_SET, tn::ui::Notify::Clicked);
    EXPECT_EQ(opened, 337);
    EXPECT_EQ(readOnly, 1);
    EXPECT_EQ(page->copy.current.nMax, 5.0e6f);
    EXPECT_FALSE(page->IsModified());
    // "User defined": the lists open; each kinetics opens its own coefficients.
    Choose(page, CMicroDeterTab::IDC_ALLOY, 4);
    EXPECT_TRUE(page->GetDlgItem(CMicroDeterTab::IDC_GROWTH)->isEnabled());
    // The order decides the final result: the last choice in each list is what OK stores, so
    // nucleation ends at 1 and growth at 0.
    struct Case {
        int list, index, button, dialog;
    } cases[] = {
        {CMicroDeterTab::IDC_NUCLEATION, 0, CMicroDeterTab::IDC_NUCLEATION_SET, 339},
        {CMicroDeterTab::IDC_NUCLEATION, 2, CMicroDeterTab::IDC_NUCLEATION_SET, 337},
        {CMicroDeterTab::IDC_NUCLEATION, 1, CMicroDeterTab::IDC_NUCLEATION_SET, 338},
        {CMicroDeterTab::IDC_GROWTH, 1, CMicroDeterTab::IDC_GROWTH_SET, 341},
        {CMicroDeterTab::IDC_GROWTH, 0, CMicroDeterTab::IDC_GROWTH_SET, 340},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        Choose(page, c.list, c.index);
        // The dialog number doubles as the typed value, so the stored coefficient shows which
        // dialog it came from: 338 for nMax and 340 for k.
        typed = float(c.dialog);
        page->SendNotify(c.button, tn::ui::Notify::Clicked);
        EXPECT_EQ(opened, c.dialog);
        EXPECT_EQ(readOnly, 0);
    }
    EXPECT_EQ(model.current.nMax, 5.0e6f); // nothing before OK
    sheet->PressButton(IDOK);
    EXPECT_EQ(model.useDefaults, 0);
    EXPECT_EQ(model.alloySystem, 4);
    EXPECT_EQ(model.current.nucleation, 1);
    EXPECT_EQ(model.current.growth, 0);
    EXPECT_EQ(model.current.nMax, 338.0f);
    EXPECT_EQ(model.current.k, 340.0f);
}

// ---- units ------------------------------------------------------------------------------------------

// Every page's unit field in the three unit systems: the model value shown converted, a typed
// value stored in SI, and the unset 1e10 passed through both ways unchanged.
TEST_F(PhysPages, UnitFieldsInEverySystemAndTheUnsetValuePassesUnconverted) {
    // The surface tension field edits the curve of the first casting. It needs an entity with one
    // user-set point, or there would be no value to type over.
    AddCast("A", {Float2(0, 0.8f)}, 1);
    // A row names the sheet, the page, the edit field, the quantity that converts it and the model
    // value. The model is a function, not a stored reference, because OK may replace the curve
    // that holds the value.
    struct Field {
        const char* what;
        std::function<std::unique_ptr<CPrpSheetBase>()> sheet;
        int pageIndex, id, quantity;
        std::function<float&()> model;
    } fields[] = {
        {"gravity magnitude", [] { return MakeGravityForceSheet(); }, 0, CGravityDlg::IDC_MAGNITUDE, 17,
         [&]() -> float& { return Prep().gravity->magnitude; }},
        {"initial pressure", [] { return MakeBackPressureSheet(); }, 0, CFluidBPTab::IDC_PRESSURE, 18,
         [&]() -> float& { return Prep().fluid->backPressure.initialPressure; }},
        {"surface tension", [] { return MakeFluidFlowSheet(); }, 0, CFluidSurfTab::IDC_VALUE, 10,
         [&]() -> float& { return Prep().simEntityPool->entities[0]->getMaterialInfo().curves[10][0].y; }},
        {"Gibbs-Thomson coefficient", [] { return MakeMicrostructureSheet(); }, 1, 1309, 19,
         [&]() -> float& { return Prep().microstructure->param.current.gibbsThomson; }},
        {"liquidus slope", [] { return MakeMicrostructureSheet(); }, 1, 1312, -25,
         [&]() -> float& { return Prep().microstructure->param.current.liquidusSlope; }},
    };
    // The features are switched on so that their fields can be edited, and gravity gets a vector
    // that is not zero, since the sheet refuses to close with a zero one.
    Prep().gravity->enable = 1;
    Prep().gravity->direction = 4;
    Prep().gravity->vector = Float3(0, 0, -1);
    Prep().fluid->backPressure.enable = 1;
    Prep().fluid->surfaceTension.enable = 1;
    CMicParam& param = Prep().microstructure->param;
    param.enable = 1;
    // Entry 4 with useDefaults off makes the page show and store the user's record, the one that
    // the rows above read and write.
    param.alloySystem = 4;
    param.useDefaults = 0;
    for (int system : {CUnit::SYSTEM_SI, CUnit::SYSTEM_CGS, CUnit::SYSTEM_ENGLISH}) {
        CUnit unit;
        unit.setUnitSystem(system);
        // Must come before the sheets are made, so that their fields are filled in this system.
        SetDisplayUnit(&unit);
        for (const Field& f : fields) {
            SCOPED_TRACE(std::string(f.what) + " in system " + std::to_string(system));
            // Works out what the field should show. In CGS a gravity of 2.5 appears as 250. A
            // negative quantity is a temperature difference, which takes the factor 1.8 but no
            // offset of 32, so in the English system a slope of 2.5 appears as 4.5. From 1e10 up
            // the value is returned as it is.
            auto shown = [&](float si) {
                if (si >= 1e10f) return si;
                if (f.quantity >= 0) return unit.fromSI(f.quantity, si);
                return system == CUnit::SYSTEM_ENGLISH ? si * 1.8f : si; // a temperature difference
            };
            for (float value : {2.5f, 1e10f}) {
                f.model() = value;
                auto sheet = f.sheet();
                sheet->Create();
                sheet->SetActivePage(f.pageIndex);
                auto* page = dynamic_cast<tn::ui::Dialog*>(sheet->GetPage(f.pageIndex));
                const float onScreen = page->GetDlgItemText(f.id).toFloat();
                // The tolerance is relative, one part in 100000, because the field shows a limited
                // number of digits and the sizes differ widely between units.
                EXPECT_NEAR(onScreen, shown(value), std::abs(shown(value)) * 1e-5f);
                if (value >= 1e10f) {
                    // Exact on purpose: a conversion in either direction, even one that nearly
                    // cancels out, would change the value and it would no longer count as unset.
                    EXPECT_EQ(onScreen, 1e10f);
                    sheet->PressButton(IDOK);
                    EXPECT_EQ(f.model(), 1e10f);
                } else {
                    // Types 4.0, not the 2.5 already stored, so the check fails if OK does not
                    // read the field. Nine significant digits are enough to carry a float through
                    // text without loss.
                    page->SetDlgItemText(f.id, QString::number(double(shown(4.0f)), 'g', 9));
                    sheet->PressButton(IDOK);
                    EXPECT_NEAR(f.model(), 4.0f, 4e-5f);
                }
                EXPECT_FALSE(sheet->isVisible());
            }
        }
    }
}

} // namespace
