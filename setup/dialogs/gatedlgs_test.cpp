/*
 * Drives the gate, outlet, direct-pouring and pouring-event dialogs through their controls and
 * checks what lands in the model objects, the list texts and the recorded messages. The fixture
 * owns the document and installs process-wide hooks that point back at itself; a test fills the
 * document's pools first, opens a dialog into slot_, then selects, types and clicks. The free
 * helpers stand in for the user and send the dialogs' own notifications. Modal curve editors need
 * their answer queued before the click that opens them. Message expectations count from the last
 * clearing of the recorder, so the clearing must come right before the step under test.
 */
#include "setup/dialogs/outletdlg.h"
#include "setup/dialogs/pouringdlg.h"
#include "setup/dialogs/setgatedlg.h"
#include "setup/dialogs/vardatadlg.h"

#include "common/controls/ddxunits.h"
#include "common/controls/listctrl.h"
#include "common/units/unit.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/castproc/fluidset.h"
#include "setup/model/castproc/lowpressure.h"
#include "setup/model/conditions/solverconfig.h"
#include "setup/model/entity/entity.h"
#include "setup/model/gates/castdevice.h"
#include "setup/model/gates/gate.h"
#include "setup/model/pouring/addpouring.h"
#include "setup/model/pouring/segregation.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using tn::setup::COutletDlg;
using tn::setup::CSetGateDlg;
using tn::ui::LVIS_FOCUSED;
using tn::ui::LVIS_SELECTED;

// Sends the notification itself after setting the index, so the handler runs even if the index was
// already the wanted one. The assertion leaves only this helper; after a missing control the test
// goes on and reports what follows too.
void Choose(tn::ui::Dialog* dlg, int id, int index) {
    auto* c = dlg->GetDlgItemAs<QComboBox>(id);
    ASSERT_NE(c, nullptr) << id;
    c->setCurrentIndex(index);
    dlg->SendNotify(id, tn::ui::Notify::SelChange);
}

// A checkable button must really be clicked, since its handler reads the new check state; a bare
// notification would leave the state as it was. Clicking a check box a second time therefore takes
// the tick off again.
void Click(tn::ui::Dialog* dlg, int id) {
    if (auto* b = dlg->GetDlgItemAs<QAbstractButton>(id); b && b->isCheckable())
        b->click();
    else
        dlg->SendNotify(id, tn::ui::Notify::Clicked);
}

// Asks for the explicit hide flag rather than isVisible(), which would also depend on the parents
// being on screen. An unknown id counts as not shown, so a mistyped id passes a "hidden"
// expectation.
bool Shown(tn::ui::Dialog* dlg, int id) {
    QWidget* w = dlg->GetDlgItem(id);
    return w && !w->isHidden();
}

// Accepts the next modal dialog (the curve editor) with `rows` (x, y) typed; cancels it when
// it refuses.
void AcceptNextModal(std::vector<std::pair<const char*, const char*>> rows = {}) {
    // Call this before the click that opens the editor: that click blocks in the modal loop, and
    // the timer fires inside it. The rows are captured by value because this function has returned
    // by then.
    QTimer::singleShot(0, [rows] {
        auto* d = dynamic_cast<CVarDataEditor*>(QApplication::activeModalWidget());
        if (!d) return;
        // As the user's finished cell edits: x into the empty last row, then its y.
        for (const auto& [x, y] : rows) {
            // The list takes pointers to the edited text, so both strings need names that last
            // through the calls below.
            const QString xs = x, ys = y;
            const int r = d->List()->GetItemCount() - 1;
            d->List()->OnEndLabelEdit(r, 0, &xs);
            // The y goes to the row whose x text matches, not to row r, so it does not matter
            // where the list puts the row once x is entered. Two rows with the same x text would
            // both get the y.
            for (int i = 0; i < d->List()->GetItemCount(); ++i)
                if (d->List()->GetItemText(i, 0) == xs) d->List()->OnEndLabelEdit(i, 1, &ys);
        }
        d->SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        // A still visible editor has refused the data. Without this cancel its modal loop would
        // never return and the test would hang.
        if (d->isVisible()) d->SendNotify(tn::ui::IDCANCEL, tn::ui::Notify::Clicked);
    });
}

// A set-up with three picked boundary gates on different faces (numbers 0, 1, 2: the second
// one still "No Name"), one outlet-free pool otherwise, and the hooks of the frame.
class OpeningDialogTest : public testing::Test {
protected:
    // Runs before any dialog opens, as the dialogs reach the document and the display unit through
    // these globals. The lambdas capture the fixture, so they may not outlive it.
    void SetUp() override {
        si_.setUnitSystem(CUnit::SYSTEM_SI);
        SetDisplayUnit(&si_);
        auto& hooks = tn::setup::ModelessDialogHooks();
        hooks.activeProject = [this] { return &doc_; };
        hooks.modified = [this] { ++modified_; };
        hooks.redrawViews = [this] { ++redraws_; };
        tn::setup::OpeningDialogs().boundaryListChanged = [this](const CGatePool*) { ++boundaryRefills_; };
    }
    // The dialog is closed and its pending events are run while the hooks, the document and the
    // unit are still in place. Clearing the globals first would leave the closing dialog without
    // its project.
    void TearDown() override {
        // Null when the test never opened a dialog or when the slot was already emptied.
        if (slot_) slot_->Close();
        QCoreApplication::processEvents();
        tn::setup::ModelessDialogHooks() = {};
        tn::setup::OpeningDialogs() = {};
        QCoreApplication::processEvents();
        SetDisplayUnit(nullptr);
    }
    CPrepData& Prep() { return doc_.prepData(); }
    // The pool owns the gate and the pointer is for the test to look through. The gate's number is
    // the pool size before the insertion, so the first gate is 0, the second 1. A null name keeps
    // the gate's default one, which makes it count as unnamed.
    CGate* AddGate(int dir, int status, const char* name, float area) {
        CGate* g = Prep().gatePool->add(std::make_unique<CGate>(Prep().gatePool->size(), dir));
        g->status = status;
        if (name) g->name = name;
        g->setArea(area);
        return g;
    }
    CXGate* AddGateEntity(const char* name) {
        // Ownership moves into the pool two lines on and empties pe, hence the raw pointer taken
        // in between. The gate returned belongs to the entity.
        auto pe = std::make_unique<CPrepEntity>(7, ENTITY_CAST, PART_GATE, name, nullptr, nullptr, nullptr);
        CPrepEntity* raw = pe.get();
        Prep().simEntityPool->addEntity(std::move(pe));
        return raw->devices.insideGate.get();
    }
    // Opening fills slot_, through which the tests and TearDown later close the dialog.
    CSetGateDlg* OpenGate() {
        CSetGateDlg* dlg = tn::setup::OpenGateDialog(&slot_);
        EXPECT_NE(dlg, nullptr);
        return dlg;
    }
    COutletDlg* OpenOutlet() {
        COutletDlg* dlg = tn::setup::OpenOutletDialog(&slot_);
        EXPECT_NE(dlg, nullptr);
        return dlg;
    }
    // Rows are selected in the order given and each takes the focus in turn, so the last one named
    // ends up as the current row: {0, 1, 2} makes row 2 current, {1, 2, 0} row 0.
    static void SelectRows(tn::ui::ListCtrl* list, std::initializer_list<int> rows) {
        list->clearSelection();
        for (int r : rows)
            list->SetItemState(r, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }

    CUnit si_;
    CTQGeomDoc doc_;
    tn::ui::IModelessDialog* slot_ = nullptr;
    tn::ui::MessageRecorder recorder_;
    // Declared after recorder_ so that it is destroyed first; the service must not go on pointing
    // at a recorder that is gone.
    tn::ui::ScopedMessageService service_{&recorder_};
    // Counters raised by the hooks; tests compare them before and after a step or with the number
    // of calls expected.
    int modified_ = 0, redraws_ = 0, boundaryRefills_ = 0;
};

// ---- gate dialog --------------------------------------------------------------------------

TEST_F(OpeningDialogTest, GateListEntitiesFirstNamesAndAreaUnit) {
    // 645.16 mm^2 is exactly one square inch and 1290.32 mm^2 two, so the inch round must show
    // 1.000000 and 2.000000. In millimetres the text shows the nearest float, 645.159973.
    AddGate(5, kGateInlet, "Top", 645.16f);
    CGate* unnamed = AddGate(1, kGateInletPicked, nullptr, 1290.32f);
    AddGate(2, kGateOutlet, "Vent", 10.0f); // an outlet is not a gate here
    // Added after the openings yet expected in row 0: entities come first whatever the order of
    // creation.
    CXGate* xg = AddGateEntity("Sprue gate");
    xg->setArea(12.5f);
    for (int measure : {CUnit::MEASURE_MM, CUnit::MEASURE_INCH}) {
        SCOPED_TRACE(measure);
        CUnit unit;
        unit.setUnitSystem(CUnit::SYSTEM_SI);
        unit.setMeasureUnit(measure);
        SetDisplayUnit(&unit);
        // The row selections at the end of a round move the picked status from the second gate to
        // the first, so both are put back before the dialog opens again.
        Prep().gatePool->at(0)->status = kGateInlet;
        unnamed->status = kGateInletPicked;
        CSetGateDlg* dlg = OpenGate();
        tn::ui::ListCtrl* list = dlg->List();
        ASSERT_EQ(list->GetItemCount(), 3);
        // The choice of texts uses measure as a flag and so needs MEASURE_MM to be zero and
        // MEASURE_INCH to be non-zero.
        EXPECT_EQ(list->headerItem()->text(3), measure ? "Area (in^2)" : "Area (mm^2)");
        // The entity has no face, hence "-" for the direction, and its area appears as stored in
        // both units. The unnamed opening has number 1 in the pool, and its name is built from
        // number + 1: Gate_2.
        const char* rows[3][4] = {{"1", "Sprue gate", "-", "12.5"},
                                  {"2", "Top", "z+", measure ? "1.000000" : "645.159973"},
                                  {"3", "Gate_2", "x+", measure ? "2.000000" : "1290.319946"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(list->GetItemText(r, c), rows[r][c]) << r << "," << c;
        EXPECT_EQ(unnamed->name, "Gate_2") << "the listed text becomes the opening's name";
        // The picked opening is the current row; the entity's name is read-only there.
        EXPECT_EQ(dlg->currentRow(), 2);
        // Row 0 is the entity: its name cannot be edited here and the after-filling choice is off.
        // Moving to row 1 must unlock the name again.
        SelectRows(list, {0});
        EXPECT_EQ(dlg->currentGate(), xg);
        EXPECT_TRUE(dlg->GetDlgItemAs<QLineEdit>(CSetGateDlg::IDC_NAME)->isReadOnly());
        EXPECT_FALSE(dlg->GetDlgItem(CSetGateDlg::IDC_AFTER)->isEnabled());
        SelectRows(list, {1});
        EXPECT_FALSE(dlg->GetDlgItemAs<QLineEdit>(CSetGateDlg::IDC_NAME)->isReadOnly());
        // Selecting a row writes to the model at once, without Apply: the opening becomes the
        // picked one and the former one falls back to a plain inlet.
        EXPECT_EQ(Prep().gatePool->at(0)->status, kGateInletPicked);
        EXPECT_EQ(unnamed->status, kGateInlet) << "only one current opening";
        // Closed within the round, and the events run, so that the next OpenGate builds a new list
        // in the new unit instead of meeting the old dialog.
        slot_->Close();
        QCoreApplication::processEvents();
    }
    // Back to the fixture's unit, because the loop's own unit ended with its last round.
    SetDisplayUnit(&si_);
}

// Each choice shows its kind's controls, stores the kind in the opening at once and, for a
// constant, the value; the document is marked modified by every such write.
TEST_F(OpeningDialogTest, GateComboChoicesShowAndWriteTheirKind) {
    CGate* g = AddGate(5, kGateInletPicked, "Top", 100.0f);
    CSetGateDlg* dlg = OpenGate();
    // For the flow rows the stored kind is 3 + 3 * index + sub: pressure (1) with sub 0 gives 6,
    // sub 1 gives 7, and index 2 with sub 2 gives 11. The after-filling kinds have gaps: index 1
    // gives 13, but index 3 gives 16. The numbers in shown and hidden are control ids.
    struct Case {
        int combo, index; // the flow choice first when `sub` >= 0
        int sub;
        int kind;
        std::vector<int> shown, hidden;
    } cases[] = {
        {CSetGateDlg::IDC_FLOW, 1, 0, 6, {1470, 1735, 1718}, {1479, 1734, 1733}},
        {CSetGateDlg::IDC_FLOW, 1, 1, 7, {1470, 1733}, {1735, 1718}},
        {CSetGateDlg::IDC_FLOW, 2, 2, 11, {1472, 1733}, {1736, 1470}},
        {CSetGateDlg::IDC_FLOW, 0, 0, 3, {1479, 1734, 1717}, {1733, 1472}},
        {CSetGateDlg::IDC_THERMAL, 2, -1, 2, {1731}, {1730, 1716}},
        {CSetGateDlg::IDC_AFTER, 3, -1, 16, {1740, 1738, 1715}, {1739, 1737, 1732}},
        {CSetGateDlg::IDC_AFTER, 1, -1, 13, {}, {1739, 1740, 1737, 1738, 1732}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Taken anew in each round, so a choice that forgets to mark the document cannot hide
        // behind an earlier mark.
        const int before = modified_;
        Choose(dlg, c.combo, c.index);
        if (c.sub >= 0) {
            // Each flow choice has a second combo of its own: 1479 for index 0, 1470 for 1 and
            // 1472 for 2. It is set after the main choice, as the user would do it.
            const int subCombo = c.index == 0 ? 1479 : c.index == 1 ? 1470 : 1472;
            Choose(dlg, subCombo, c.sub);
        }
        for (int id : c.shown)
            EXPECT_TRUE(Shown(dlg, id)) << id;
        for (int id : c.hidden)
            EXPECT_FALSE(Shown(dlg, id)) << id;
        // Flow, thermal and after-filling kinds live in separate fields of the gate; the combo of
        // the case tells which one to read.
        const int stored = c.combo == CSetGateDlg::IDC_FLOW ? g->flowSel
                           : c.combo == CSetGateDlg::IDC_THERMAL ? g->thermalSel
                                                                 : g->afterSel;
        EXPECT_EQ(stored, c.kind);
        EXPECT_GT(modified_, before);
    }
    // Pressure/Constant writes the typed pressure at once, with the pressure unit beside it.
    dlg->SetDlgItemText(CSetGateDlg::IDC_PRESSURE, "250000");
    // The text alone was typed before; this choice and the next make the dialog read it into the
    // gate.
    Choose(dlg, CSetGateDlg::IDC_FLOW, 1);
    Choose(dlg, 1470, 0);
    EXPECT_EQ(g->pressureConst, 250000.0f);
    EXPECT_EQ(g->fluidType, 1);
    EXPECT_EQ(dlg->GetDlgItemText(1718), QString::fromStdString(DisplayUnit().getUnitLabel(18)));
    // A pressure outside 1 .. 10132500 Pa is refused on Apply and not written.
    dlg->SetDlgItemText(CSetGateDlg::IDC_PRESSURE, "20000000");
    // Drops messages from earlier steps, so the single record expected below can come only from
    // apply().
    recorder_.records.clear();
    EXPECT_EQ(dlg->apply(), 0);
    EXPECT_EQ(recorder_.records.size(), 1u);
    EXPECT_EQ(g->pressureConst, 250000.0f);
}

// Apply with three rows selected: the other two take the current gate's condition (kinds,
// values, the velocity on their own axis) and keep their names, cells and statuses.
TEST_F(OpeningDialogTest, ThreeSelectedRowsTakeTheCurrentGatesSettings) {
    // Three different faces, so the velocity has to be turned onto each gate's own axis while the
    // constant input reads 1.25 for all of them.
    CGate* a = AddGate(0, kGateInlet, "A", 10);
    CGate* b = AddGate(3, kGateInlet, "B", 20);
    CGate* c = AddGate(5, kGateInletPicked, "C", 30);
    // Values that belong to gate A alone. They differ from C's, so copying the whole current gate
    // instead of just its condition would show up below.
    a->cellRange[0] = 4;
    a->directPour = 1, a->pourRadius = 3;
    CSetGateDlg* dlg = OpenGate();
    // Row 2 is named last and so is the current gate, whose settings the other two rows take.
    SelectRows(dlg->List(), {0, 1, 2});
    ASSERT_EQ(dlg->currentGate(), c);
    dlg->SetDlgItemText(CSetGateDlg::IDC_VELOCITY, "1.25");
    dlg->SetDlgItemText(CSetGateDlg::IDC_FILL_TEMPERATURE, "700");
    // Index 2 is the after-filling temperature; with a constant value it is stored as kind 14.
    Choose(dlg, CSetGateDlg::IDC_AFTER, 2);
    dlg->SetDlgItemText(CSetGateDlg::IDC_AFTER_TEMPERATURE, "300");
    Click(dlg, CSetGateDlg::IDC_APPLY);
    for (CGate* g : {a, b, c}) {
        SCOPED_TRACE(g->name);
        EXPECT_EQ(g->flowSel, 3);
        EXPECT_EQ(g->getConstantInput(), 1.25f);
        EXPECT_EQ(g->velocity.getConstant(), 1.25f);
        EXPECT_EQ(g->tempConst, 700.0f);
        EXPECT_EQ(g->afterSel, 14);
        EXPECT_EQ(g->tempAfterConst, 300.0f);
    }
    EXPECT_EQ(a->name, "A");
    EXPECT_EQ(b->name, "B");
    EXPECT_EQ(a->cellRange[0], 4);
    EXPECT_EQ(a->directPour, 1);
    EXPECT_EQ(a->pourRadius, 3.0f);
    EXPECT_EQ(a->status, kGateInlet);
    EXPECT_EQ(c->status, kGateInletPicked);
    // One refill for the whole Apply, not one per gate.
    EXPECT_EQ(boundaryRefills_, 1);
}

// The table kinds: what the editor's points become, over which dependency.
TEST_F(OpeningDialogTest, GateTablesByKind) {
    CGate* g = AddGate(5, kGateInletPicked, "Top", 100.0f);
    // The tables are filled before the dialog opens, and the editor is accepted without typing, so
    // what comes back is what the editor was loaded with.
    g->heightTable.setPoints(std::vector<Float2>{{0, 0.1f}, {1, 0.2f}});
    // One point above and one below the allowed range, to see both ends clipped on the way back:
    // 5e7 becomes 10132500 and 0 becomes 1.
    g->pressTable.setPoints(std::vector<Float2>{{0, 5e7f}, {1, 0.0f}});
    g->fluxTable.setPoints(std::vector<Float2>{{0, 9}});
    CSetGateDlg* dlg = OpenGate();
    // The dependency stored is sub - 1: sub 1 gives 0 and sub 2 gives 1.
    struct Case {
        int flow, sub;
        int dependency;
    } cases[] = {{2, 1, 0}, {2, 2, 1}, {1, 2, 1}};
    for (const Case& c : cases) {
        // Gives each case a number of its own in the trace: 7, 8 and 5.
        SCOPED_TRACE(c.flow * 3 + c.sub);
        Choose(dlg, CSetGateDlg::IDC_FLOW, c.flow);
        Choose(dlg, c.flow == 1 ? 1470 : 1472, c.sub);
        // Queued ahead of the click, which does not return until the editor has closed.
        AcceptNextModal();
        Click(dlg, CSetGateDlg::IDC_FLOW_TABLE);
        const CPolyData& t = c.flow == 2 ? g->heightTable : g->pressTable;
        EXPECT_EQ(t.dependency, c.dependency);
        // The points survive a change of dependency here: the height table goes from 0 to 1 and
        // still has both.
        ASSERT_EQ(t.getCount(), 2);
    }
    // Pressure points keep to 1 .. 10132500 Pa.
    EXPECT_EQ(g->pressTable.getPoints()[0].y, 10132500.0f);
    EXPECT_EQ(g->pressTable.getPoints()[1].y, 1.0f);
    EXPECT_EQ(g->constPressFlag, 0);
    // The after-filling temperature table leaves the heat-flux table alone.
    Choose(dlg, CSetGateDlg::IDC_AFTER, 2);
    Choose(dlg, 1739, 1);
    AcceptNextModal();
    Click(dlg, CSetGateDlg::IDC_AFTER_TABLE);
    // Still the one point set at the start; the temperature table must go elsewhere.
    ASSERT_EQ(g->fluxTable.getCount(), 1);
    EXPECT_EQ(g->fluxTable.getPoints()[0].y, 9.0f);
}

TEST_F(OpeningDialogTest, DirectPouringOnlyForItsProcessTypes) {
    AddGate(5, kGateInletPicked, "Top", 100.0f);
    for (int type = 0; type <= 10; ++type) {
        SCOPED_TRACE(type);
        // Written before opening, as the check is made on a dialog opened afresh for each type.
        // Types 0 to 3 and 9 allow direct pouring; 4 to 8 and 10 do not.
        Prep().task->processType = type;
        CSetGateDlg* dlg = OpenGate();
        const bool allowed = type <= 3 || type == 9;
        EXPECT_EQ(dlg->GetDlgItem(CSetGateDlg::IDC_DIRECT_POURING)->isEnabled(), allowed);
        slot_->Close();
        QCoreApplication::processEvents();
    }
}

// Without a gate the inputs are disabled and Apply writes only the back-flow switch.
TEST_F(OpeningDialogTest, GateDialogWithoutGatesWritesOnlyBackFlow) {
    CSetGateDlg* dlg = OpenGate();
    EXPECT_EQ(dlg->List()->GetItemCount(), 0);
    for (int id : {CSetGateDlg::IDC_NAME, CSetGateDlg::IDC_FLOW, CSetGateDlg::IDC_THERMAL, CSetGateDlg::IDC_VELOCITY})
        EXPECT_FALSE(dlg->GetDlgItem(id)->isEnabled()) << id;
    dlg->CheckDlgButton(CSetGateDlg::IDC_BACK_FLOW, 1);
    // Apply succeeds although there is no current gate, so it must not touch one on the way to the
    // back-flow switch.
    EXPECT_EQ(dlg->apply(), 1);
    EXPECT_EQ(Prep().lowPressure->backFlow.type, 1);
    // The document's flag follows the dialog: set while it is open and cleared once the close has
    // been processed.
    EXPECT_TRUE(doc_.gateDialogOpen);
    slot_->Close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(doc_.gateDialogOpen);
}

// ---- direct pouring path ------------------------------------------------------------------

// Five faces in a row whose centres lie at x = 0.5 .. 4.5 (y = 0.5, z = 0).
struct FaceStrip {
    std::vector<Float3> vertices;
    std::vector<COrthoFace> faces;
    std::vector<int32_t> list;
    // Each x from 0 to 5 contributes two vertices, number 2i at y = 0 and 2i + 1 at y = 1, which
    // makes twelve. Face i goes round its unit square as 2i, 2i + 2, 2i + 3, 2i + 1; face 0 is 0,
    // 2, 3, 1 with its centre at (0.5, 0.5).
    FaceStrip() {
        for (int i = 0; i <= 5; ++i)
            vertices.push_back(Float3(float(i), 0, 0)), vertices.push_back(Float3(float(i), 1, 0));
        for (int i = 0; i < 5; ++i) {
            COrthoFace f;
            f.v[0] = 2 * i, f.v[1] = 2 * i + 2, f.v[2] = 2 * i + 3, f.v[3] = 2 * i + 1;
            faces.push_back(f);
            list.push_back(i);
        }
    }
};

TEST_F(OpeningDialogTest, PouringRadiusNeedsFourCellCentres) {
    FaceStrip strip;
    CGate gate(0, 5);
    // The gate just points at the strip's arrays, so the strip is declared first and outlives it.
    gate.vertices = &strip.vertices, gate.faces = &strip.faces, gate.faceList = &strip.list;
    // From the centre typed below, x = 1.5, the five face centres are 1, 0, 1, 2 and 3 away.
    // Radius 2 therefore reaches four of them, while 1.99 stops at three and is refused.
    struct Case {
        int directPour;
        const char* radius;
        bool accepted;
    } cases[] = {
        {1, "1", false},   // three centres: 0.5, 1.5, 2.5
        {1, "2", true},    // four, 3.5 exactly on the radius
        {1, "1.99", false},
        {0, "10", false},  // no direct pouring: no cells count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        gate.directPour = c.directPour;
        // A known starting value, unlike any radius typed, so a refused dialog can be seen to have
        // left it alone.
        gate.pourRadius = 0.5f;
        recorder_.records.clear();
        tn::setup::CDirectPourDlg dlg(gate);
        dlg.Create();
        EXPECT_EQ(dlg.GetDlgItemText(tn::setup::CDirectPourDlg::IDC_CENTRE), "0,0,0");
        // Two numbers on purpose: the third coordinate is left out and has to be read as 0.
        dlg.SetDlgItemText(tn::setup::CDirectPourDlg::IDC_CENTRE, "1.5,0.5");
        dlg.SetDlgItemText(tn::setup::CDirectPourDlg::IDC_RADIUS, c.radius);
        dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        EXPECT_EQ(gate.pourRadius, c.accepted ? std::stof(c.radius) : 0.5f);
        if (c.accepted) {
            EXPECT_TRUE(recorder_.records.empty());
            EXPECT_EQ(gate.pourPoint.x, 1.5f);
            EXPECT_EQ(gate.pourPoint.z, 0.0f) << "a missing coordinate is 0";
        } else {
            ASSERT_EQ(recorder_.records.size(), 1u);
            EXPECT_EQ(recorder_.records[0].text, CGate::kTooSmallRadius);
            EXPECT_TRUE(dlg.isVisible());
        }
        // An accepted case has moved the point, and the next dialog is expected to open with
        // "0,0,0".
        gate.pourPoint = Float3(0, 0, 0);
    }
}

// ---- additional pouring event -------------------------------------------------------------

class PouringEventTest : public OpeningDialogTest {
protected:
    // Adds two species, Cu with an initial concentration of 4 and Si with 7, and switches
    // segregation on, since the solute inputs are disabled without it.
    void SetUp() override {
        OpeningDialogTest::SetUp();
        for (const char* n : {"Cu", "Si"}) {
            auto s = std::make_unique<CSpecies>();
            s->name = n;
            s->initialConcentration = n[0] == 'C' ? 4.0f : 7.0f;
            Prep().segregation->addSpecies(std::move(s));
        }
        Prep().segregation->enable = 1;
    }
    CSpecies& Species(int i) { return *Prep().segregation->species()[size_t(i)]; }
    // Entries are stored as boost::any, and the cast throws if another type is inside. An index
    // past the end gives (-1, -1), so a missing entry fails the comparison instead of reading out
    // of range.
    static PropertyPair Entry(const CSpecies& s, size_t i) {
        return i < s.concentration.values.size() ? boost::any_cast<PropertyPair>(s.concentration.values[i])
                                                 : PropertyPair(-1, -1);
    }
    // Runs the dialog for `index`, typing `c1` into the rows' C1 cells.
    void RunEvent(int index, float time, int solute, std::vector<const char*> c1, bool tick) {
        // The dialog gets the event by index, with its time; an index equal to the number of
        // events stands for one about to be added. Column 3 holds C1, one row per species.
        tn::setup::CAuxPourPropertyDlg dlg(index, time, solute);
        dlg.Create();
        for (int r = 0; r < int(c1.size()); ++r)
            dlg.List()->SetItemText(r, 3, c1[size_t(r)]);
        if (tick) dlg.CheckDlgButton(tn::setup::CAuxPourPropertyDlg::IDC_SOLUTE, 1);
        dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    }
};

TEST_F(PouringEventTest, ConcentrationsSizedAndKeyedByEvent) {
    CAdvPouring& pouring = *Prep().additionalPouring;
    // Ten events, at 10, 20 up to 100 s, so the next index is 10.
    for (int k = 0; k < 10; ++k)
        pouring.addPouringTime(float(10 * (k + 1)));
    // The eleventh event (Add: index = count) writes its own entry, past the ten a species starts with.
    RunEvent(10, 200.0f, 0, {"0.5", "abc"}, true);
    // Event k keeps its concentration in entry k + 1, hence index 10 in entry 11.
    EXPECT_EQ(Entry(Species(0), 11), PropertyPair(200.0f, 0.5f));
    EXPECT_EQ(Entry(Species(1), 11), PropertyPair(200.0f, 0.0f)) << "a cell that is no number gives 0";
    EXPECT_EQ(Species(0).initialConcentration, 4.0f);
    // An event added before the others: its entry follows it when the events re-sort.
    pouring.clearPouringTimes();
    // Starts over with two events; the runs below rewrite entries 1 and 2.
    pouring.addPouringTime(50);
    pouring.addPouringTime(100);
    RunEvent(0, 50.0f, 0, {"1.5", "2.5"}, true);
    RunEvent(1, 100.0f, 0, {"3", "4"}, true);
    EXPECT_EQ(pouring.pouringTimes[0].soluteChange, 1);
    // Index 2 equals the count, so this writes entry 3 before the event itself exists. That leaves
    // the entries at 50, 100 and 20 s, out of step with the events in order of time.
    RunEvent(2, 20.0f, 0, {"9", "8"}, true); // new event at 20 s
    pouring.addPouringTime(20);
    // Needed after the event is added: it brings the entries to 20, 50 and 100 s, so that entry k
    // + 1 belongs to event k again for both species.
    tn::setup::SortPouringEntries(pouring, *Prep().segregation);
    EXPECT_EQ(Entry(Species(0), 1), PropertyPair(20.0f, 9.0f));
    EXPECT_EQ(Entry(Species(0), 2), PropertyPair(50.0f, 1.5f));
    EXPECT_EQ(Entry(Species(1), 3), PropertyPair(100.0f, 4.0f));
    EXPECT_GT(modified_, 0);
}

TEST_F(PouringEventTest, SegregationOffDisablesSoluteAndStoresZero) {
    CAdvPouring& pouring = *Prep().additionalPouring;
    pouring.addPouringTime(5);
    // Starts as set, so the 0 found at the end can only have been written by OK.
    pouring.pouringTimes[0].soluteChange = 1;
    Prep().segregation->enable = 0;
    // The solute argument is 1 as well, and the box must still come up unticked while segregation
    // is off.
    tn::setup::CAuxPourPropertyDlg dlg(0, 5.0f, 1);
    dlg.Create();
    EXPECT_FALSE(dlg.GetDlgItem(tn::setup::CAuxPourPropertyDlg::IDC_SOLUTE)->isEnabled());
    EXPECT_EQ(dlg.IsDlgButtonChecked(tn::setup::CAuxPourPropertyDlg::IDC_SOLUTE), 0);
    EXPECT_FALSE(dlg.List()->isEnabled());
    dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    EXPECT_EQ(pouring.pouringTimes[0].soluteChange, 0);
}

// ---- vacuum and air-vent dialog -----------------------------------------------------------

TEST_F(OpeningDialogTest, OutletNamesOnlyForUnnamedOnesAndFirstCurrent) {
    // Pool number 0 and no name, which gives "Outlet_1". The second outlet has its own name and
    // keeps it, and the inlet is left out of the list.
    CGate* a = AddGate(0, kGateOutlet, nullptr, 1);
    CGate* b = AddGate(1, kGateOutlet, "Riser vent", 1);
    AddGate(2, kGateInlet, "Top", 1);
    COutletDlg* dlg = OpenOutlet();
    ASSERT_EQ(dlg->List()->GetItemCount(), 2);
    EXPECT_EQ(a->name, "Outlet_1");
    EXPECT_EQ(dlg->List()->GetItemText(1, 1), "Riser vent");
    // No outlet was picked beforehand, so the first one becomes the current one, and the settings
    // group carries its name.
    EXPECT_EQ(a->status, kGateOutletPicked);
    EXPECT_EQ(dlg->GetDlgItemText(COutletDlg::IDC_SETTINGS), "Outlet_1");
    b->name = "Top vent";
    dlg->updateList();
    EXPECT_EQ(b->name, "Top vent") << "a refill keeps the user's name";
    EXPECT_EQ(dlg->List()->GetItemText(0, 2), "Flow-Out");
}

// A constant pressure must lie in 0 <= p < 10132500 Pa, and a user pressure needs back pressure.
TEST_F(OpeningDialogTest, OutletPressureRules) {
    CGate* a = AddGate(0, kGateOutlet, "A", 1);
    COutletDlg* dlg = OpenOutlet();
    // Compared as a whole with the recorded text, so it has to match the dialog's message letter
    // for letter.
    const QString bound = "Vaccum Pressure must be larger than or equal to 0, less than 10132500.";
    struct Case {
        const char* pressure;
        int backPressure;
        int result;
        QString message;
    } cases[] = {
        {"10132500", 1, 0, bound}, {"0", 1, 1, ""},         {"-1", 1, 0, bound},
        {"10132499", 1, 1, ""},    {"5000", 0, 0, "Back Pressure option must be enabled."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressure);
        Prep().fluid->backPressure.enable = c.backPressure;
        // Kind 0 and the pressure 77 are put back in each round, so a refused store shows as both
        // unchanged.
        a->outlet.kind = 0;
        a->outlet.pressure.setConstant(77);
        Click(dlg, COutletDlg::IDC_USER_PRESSURE);
        Choose(dlg, COutletDlg::IDC_MODE, 0);
        dlg->SetDlgItemText(COutletDlg::IDC_PRESSURE, c.pressure);
        // Cleared after the choices above, so that just the messages of storeOutlet() are counted.
        recorder_.records.clear();
        EXPECT_EQ(dlg->storeOutlet(), c.result);
        if (c.result) {
            EXPECT_TRUE(recorder_.records.empty());
            EXPECT_EQ(a->outlet.kind, 2);
            EXPECT_EQ(a->outlet.pressure.getConstant(), std::stof(c.pressure));
        } else {
            ASSERT_EQ(recorder_.records.size(), 1u);
            EXPECT_EQ(recorder_.records[0].text, c.message);
            EXPECT_EQ(a->outlet.kind, 0);
            EXPECT_EQ(a->outlet.pressure.getConstant(), 77.0f);
        }
    }
    // OK on a refused value keeps the dialog open.
    dlg->SetDlgItemText(COutletDlg::IDC_PRESSURE, "10132500");
    Click(dlg, tn::ui::IDOK);
    QCoreApplication::processEvents();
    // A finished close would have emptied or closed the slot by now, since the events have been
    // run.
    EXPECT_TRUE(slot_ && slot_->IsOpen());
}

TEST_F(OpeningDialogTest, OutletApplyToThreeAndTableByMode) {
    std::vector<CGate*> outs;
    for (int i = 0; i < 3; ++i)
        outs.push_back(AddGate(i, kGateOutlet, nullptr, 1));
    Prep().fluid->backPressure.enable = 1;
    // Dependency 1 is the filling rate. The mode index is the dependency + 1, so this table opens
    // as index 2, and choosing index 1 later stores dependency 0.
    outs[0]->outlet.pressure.setTable(1, 18, {{0, 1000}, {1, 2000}});
    outs[0]->outlet.kind = 2;
    COutletDlg* dlg = OpenOutlet();
    EXPECT_EQ(dlg->GetDlgItemAs<QComboBox>(COutletDlg::IDC_MODE)->currentIndex(), 2) << "over filling rate";
    // Row 0 comes last to be the current one, because its outlet holds the table that the next
    // steps replace.
    SelectRows(dlg->List(), {1, 2, 0});
    // "Time" on a table over filling rate starts empty; OK replaces the table.
    Choose(dlg, COutletDlg::IDC_MODE, 1);
    EXPECT_TRUE(Shown(dlg, COutletDlg::IDC_TABLE));
    EXPECT_FALSE(Shown(dlg, COutletDlg::IDC_PRESSURE));
    AcceptNextModal({{"0", "100"}, {"2", "300"}});
    Click(dlg, COutletDlg::IDC_TABLE);
    // OK in the editor already stores the table in all selected outlets, before Apply is pressed.
    for (CGate* g : outs) {
        EXPECT_EQ(g->outlet.kind, 2);
        EXPECT_EQ(g->outlet.pressure.dependency, 0);
        ASSERT_EQ(g->outlet.pressure.points.size(), 2u) << "the filling-rate points are gone";
        EXPECT_EQ(g->outlet.pressure.points[1].y, 300.0f);
    }
    // Back to a constant: this time the value reaches the three outlets through Apply, and the
    // list's third column changes to "Pressure" with it.
    Choose(dlg, COutletDlg::IDC_MODE, 0);
    dlg->SetDlgItemText(COutletDlg::IDC_PRESSURE, "90000");
    Click(dlg, COutletDlg::IDC_APPLY);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(outs[size_t(r)]->outlet.pressure.getConstant(), 90000.0f);
        EXPECT_EQ(dlg->List()->GetItemText(r, 2), "Pressure");
    }
}

} // namespace

namespace {

// Space goes to the main window (the user picks on in the view), except in the edits.
TEST_F(OpeningDialogTest, GateSpaceLeavesForTheViewOutsideEdits) {
    AddGate(5, kGateInletPicked, "Top", 100.0f);
    CSetGateDlg* dlg = OpenGate();
    QWidget* apply = dlg->GetDlgItem(CSetGateDlg::IDC_APPLY);
    QTest::keyClick(apply, Qt::Key_Space);
    // Apply would have raised this counter by one, so zero shows that the key never pressed the
    // button.
    EXPECT_EQ(boundaryRefills_, 0) << "the focused Apply button is not pressed";
    auto* name = dlg->GetDlgItemAs<QLineEdit>(CSetGateDlg::IDC_NAME);
    name->setText("Top");
    // Puts the cursor after the three letters, so the typed space and word are appended.
    name->setCursorPosition(3);
    QTest::keyClicks(name, " gate");
    EXPECT_EQ(name->text(), "Top gate");
}

} // namespace

namespace {

// A gate entity keeps its inputs by dependency: the choices write its flow and after-filling
// kinds, its direction and the constants; a multi-row Apply from an opening leaves it alone.
TEST_F(OpeningDialogTest, GateEntityStoresDirectionKindsAndConstants) {
    // No opening is picked in this test, so the dialog starts on row 0, the entity.
    CXGate* xg = AddGateEntity("Runner gate");
    CGate* g = AddGate(5, kGateInlet, "Top", 100.0f);
    CSetGateDlg* dlg = OpenGate();
    ASSERT_EQ(dlg->currentGate(), xg);
    EXPECT_EQ(dlg->GetDlgItemText(CSetGateDlg::IDC_DIRECTION), "1,0,0");
    // Direction and pressure are typed first and stored by the choices that follow, with no Apply.
    dlg->SetDlgItemText(CSetGateDlg::IDC_DIRECTION, "0,0,-1");
    dlg->SetDlgItemText(CSetGateDlg::IDC_PRESSURE, "300000");
    Choose(dlg, CSetGateDlg::IDC_FLOW, 1);
    Choose(dlg, 1470, 0);
    EXPECT_EQ(xg->flowKind, 1);
    EXPECT_EQ(xg->pressure.getConstant(), 300000.0f);
    EXPECT_EQ(xg->direction.z, -1.0f);
    // Over filling ratio: the editor starts empty (the input is constant) and its table replaces it.
    Choose(dlg, 1470, 2);
    // The two rows typed are the whole table afterwards; the constant 300000 does not become a
    // point of it.
    AcceptNextModal({{"0", "100000"}, {"50", "200000"}});
    Click(dlg, CSetGateDlg::IDC_FLOW_TABLE);
    EXPECT_EQ(xg->pressure.dependency, 1);
    ASSERT_EQ(xg->pressure.points.size(), 2u);
    // Row 1 is selected last, so the opening is current and the entity is just one of the selected
    // rows.
    SelectRows(dlg->List(), {0, 1});
    ASSERT_EQ(dlg->currentGate(), g);
    Click(dlg, CSetGateDlg::IDC_APPLY);
    EXPECT_EQ(xg->flowKind, 1) << "a boundary gate's condition is not an entity's";
    EXPECT_EQ(xg->pressure.dependency, 1);
}

} // namespace
