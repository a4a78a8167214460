/*
 * Drives the sensor, species, task design, solution method and output dialogs through their real
 * controls, then checks both the messages shown and what reached the project data. The CondDialogs
 * fixture builds a small project, makes it the active document and puts a MessageRecorder in place
 * of message boxes. A test scripts the answers, presses buttons or sends notifications, and reads
 * the recorded texts back with Texts(), which also empties the recorder. Dialogs that would run
 * nested are replaced through static hooks, and TearDown resets these because their lambdas refer
 * to the fixture or to test locals.
 */
#include "setup/dialogs/endoutputdlg.h"
#include "setup/dialogs/sensordlg.h"
#include "setup/dialogs/taskpages.h"

#include "common/controls/ddxunits.h"
#include "common/controls/listctrl.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/grid/meshdata.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"
#include "setup/process/cyclic.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

using namespace tn::setup;
using tn::ui::IDNO;
using tn::ui::IDOK;
using tn::ui::IDYES;

// A project whose 3 x 2 x 2 mesh covers x 0..30 (nodes 0, 10, 15, 30), y and z 0..20: cells
// with i = 0 belong to no entity, the others to the casting (1) and the mould (2).
class CondDialogs : public testing::Test {
protected:
    // Builds the mesh before any dialog exists, because the dialogs find their project through the
    // hooks and the lookup set at the end. ASSERT_TRUE stops the test here if an axis is refused,
    // as the box fills below need valid cells.
    void SetUp() override {
        SetDisplayUnit(nullptr);
        auto mesh = std::make_unique<COrthoMesh>();
        // An axis is given by its nodes, so four values make three cells. The uniform axes start
        // at 0 with step 10 and have 2 cells, which ends them at 20.
        ASSERT_TRUE(mesh->setAxis(0, {0.0f, 10.0f, 15.0f, 30.0f}));
        ASSERT_TRUE(mesh->setUniformAxis(1, 0.0f, 10.0f, 2));
        ASSERT_TRUE(mesh->setUniformAxis(2, 0.0f, 10.0f, 2));
        mesh->allocateCells();
        // The upper indices are exclusive and the last argument is the entity: i = 1 (x 10 to 15)
        // becomes 1, i = 2 (x 15 to 30) becomes 2.
        mesh->fillBox(1, 0, 0, 2, 2, 2, 1);
        mesh->fillBox(2, 0, 0, 3, 2, 2, 2);
        doc_.model.mesh = std::move(mesh);
        // The sensor list gets a raw pointer while the document keeps ownership. It must be taken
        // from doc_ after the move, since the local mesh is null by then.
        Sensors().setMesh(doc_.model.mesh.get());
        // Matches the outer mesh nodes. The sensor dialog's range text, "x= 0 ~ 30 mm", is checked
        // against these limits.
        doc_.meshData().domainMin = Float3(0, 0, 0);
        doc_.meshData().domainMax = Float3(30, 20, 20);
        auto& hooks = ModelessDialogHooks();
        hooks.activeProject = [this] { return &doc_; };
        active_ = &doc_;
        // The lambda captures nothing, so it can reach the document only through the static
        // active_, which has to be set first.
        SetActiveModelDocLookup([] { return active_; });
    }
    // Runs before the members are destroyed, so no hook or lookup is left pointing at a dead doc_
    // when the next test starts.
    void TearDown() override {
        SetActiveModelDocLookup(nullptr);
        active_ = nullptr;
        ModelessDialogHooks() = {};
        SensorDialogs() = {};
        CEOOutputTab::RunAddSeries() = {};
        // Delivers events the dialogs left queued while the fixture's members still exist, rather
        // than during a later test.
        QCoreApplication::processEvents();
    }
    CSensorList& Sensors() { return *doc_.prepData().sensorList; }
    CPrepData& Prep() { return doc_.prepData(); }
    // Places a sensor as test setup, without a dialog, and returns the pointer to the list's
    // sensor. That pointer is valid only until the sensor is removed, for example by clear().
    CSensor* AddSensor(const char* name, float x, float y, float z) {
        auto s = std::make_unique<CSensor>();
        s->name = name;
        s->position = Float3(x, y, z);
        int32_t i, j, k;
        // Finds the cell and confirms that it can take a sensor. EXPECT is used because the ASSERT
        // macros work only in functions that return void.
        EXPECT_EQ(Sensors().addSensorAtPoint(s->position, i, j, k, false).first, kSensorPlaced);
        s->cell[0] = i, s->cell[1] = j, s->cell[2] = k;
        return Sensors().addSensor(std::move(s), false);
    }
    // Returns the messages since the last call and clears them, so a second call in a row yields
    // an empty vector. Tests call it after each step to keep messages from leaking into the next
    // check.
    std::vector<QString> Texts() {
        std::vector<QString> t;
        for (const auto& r : recorder_.records)
            t.push_back(r.text);
        recorder_.records.clear();
        return t;
    }
    bool Modified() { return doc_.IsModified(); }

    // Static so that the captureless lookup lambda can read it. It is null between tests.
    static inline CTQGeomDoc* active_ = nullptr;
    CTQGeomDoc doc_;
    tn::ui::MessageRecorder recorder_;
    // Declared after recorder_ because it takes its address; members are destroyed in reverse
    // order, so the service goes before the recorder it points to.
    tn::ui::ScopedMessageService service_{&recorder_};
};

// ---- sensors --------------------------------------------------------------------------------------

TEST_F(CondDialogs, SensorPropertiesPlaceOrRefuse) {
    // Sensor A at (12,5,5) lies in cell (1,0,0) and B at (20,15,15) in cell (2,1,1). So "14,5,5"
    // and "11,6,6" both hit A's cell and are refused, while "25,12,12" is still B's own cell and
    // is accepted when B itself is edited.
    struct Case {
        const char* what;
        bool editOther; // edit the second sensor (else a new one)
        const char* position;
        const char* name;
        const char* message; // empty: accepted
    } cases[] = {
        {"outside the box", false, "50,5,5", "S", "The sensor can not be installed out of the domain."},
        {"a cell of no entity", false, "5,5,5", "S", "The sensor can not be installed at empty space."},
        {"another sensor's cell", false, "14,5,5", "S", "A sensor is aleady install at (12.000000,5.000000,5.000000)"},
        {"moved onto another sensor's cell", true, "11,6,6", "B", "A sensor is aleady install at (12.000000,5.000000,5.000000)"},
        {"renamed in place", true, "20,15,15", "Renamed", ""},
        {"moved inside its own cell", true, "25,12,12", "B", ""},
        {"a free cell", false, "12,15,5", "New", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one document, so the list is rebuilt each time. This also makes b a
        // fresh pointer, as the sensor from the previous round is gone.
        Sensors().clear();
        AddSensor("A", 12, 5, 5);
        CSensor* b = AddSensor("B", 20, 15, 15);
        // Adding the two sensors is setup; the flag is cleared so that Modified() reports only
        // what the dialog did.
        doc_.SetModifiedFlag(false);
        CSensor fresh;
        CSensor* target = c.editOther ? b : &fresh;
        // A copy to compare with, since a refused OK must leave the edited sensor exactly as it
        // was.
        const CSensor before = *target;
        CSensorNewDlg dlg(target, "Add New Sensor");
        dlg.Create();
        // The title stays the same although the constructor was given "Add New Sensor".
        EXPECT_EQ(dlg.windowTitle(), "Sensor Properties");
        EXPECT_EQ(dlg.GetDlgItemText(CSensorNewDlg::IDC_RANGE_X), "x= 0 ~ 30 mm");
        dlg.SetDlgItemText(CSensorNewDlg::IDC_POSITION, c.position);
        dlg.SetDlgItemText(CSensorNewDlg::IDC_NAME, c.name);
        dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
        // An empty message marks an accepted case. A refusal must show exactly one message, keep
        // the dialog open and leave the document unmodified.
        if (*c.message) {
            EXPECT_EQ(Texts(), std::vector<QString>{c.message});
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(target->name, before.name);
            EXPECT_EQ(target->position.x, before.position.x);
            EXPECT_FALSE(Modified());
        } else {
            EXPECT_TRUE(Texts().empty());
            EXPECT_FALSE(dlg.isVisible());
            EXPECT_EQ(target->name, c.name);
            float x, y, z;
            // Reads the expected position back from the case text. ASSERT is needed because x is
            // used right after and has no value if parsing fails.
            ASSERT_EQ(sscanf(c.position, "%f,%f,%f", &x, &y, &z), 3);
            EXPECT_EQ(target->position.x, x);
            int32_t i, j, k;
            // The dialog has to update the stored cell along with the position: "12,15,5" must
            // give i = 1 and j = 1.
            Sensors().locateCell(target->position, i, j, k);
            EXPECT_EQ(target->cell[0], i);
            EXPECT_EQ(target->cell[1], j);
            EXPECT_TRUE(Modified());
        }
    }
}

TEST_F(CondDialogs, SensorListAddDeleteAndChannels) {
    AddSensor("A", 12, 5, 5);
    AddSensor("B", 12, 15, 5);
    AddSensor("C", 20, 5, 15);
    // Clears the current mark everywhere, so that opening the dialog has to choose a sensor
    // itself.
    for (const auto& s : Sensors().sensors())
        s->current = 0;
    tn::ui::IModelessDialog* slot = nullptr;
    CSensorDlg* dlg = OpenSensorDialog(&slot);
    ASSERT_TRUE(dlg);
    // None active: the first becomes the current one.
    EXPECT_EQ(dlg->currentRow, 0);
    EXPECT_EQ(Sensors().sensors()[0]->current, 1);
    EXPECT_EQ(dlg->GetDlgItemText(CSensorDlg::IDC_NAME), "A");
    EXPECT_TRUE(dlg->GetDlgItemAs<QLineEdit>(CSensorDlg::IDC_X)->isReadOnly());
    EXPECT_EQ(dlg->newSensorName(), "Sensor_4");

    // Add: the proposed name reaches the property dialog; OK appends the sensor.
    QString proposed;
    // Stands in for the nested property dialog: it notes the proposed name, moves the sensor to
    // the free cell (2,1,1) and answers OK. The lambda refers to a local of this test, which is
    // why TearDown clears the hook.
    SensorDialogs().runProperties = [&](CSensorNewDlg& p) {
        proposed = QString::fromStdString(p.sensor->name);
        p.sensor->position = Float3(25, 15, 15);
        return IDOK;
    };
    dlg->onAdd();
    EXPECT_EQ(proposed, "Sensor_4");
    // ASSERT, because the steps below index into this list.
    ASSERT_EQ(Sensors().sensors().size(), 4u);
    EXPECT_EQ(dlg->list()->GetItemCount(), 4);
    EXPECT_EQ(dlg->list()->GetItemText(3, 1), "Sensor_4");
    EXPECT_EQ(dlg->currentRow, 3);

    // Delete rows 0 and 1 where B switches a channel: A goes, 59574 names the channel, B stays.
    auto channel = std::make_unique<CPrepEntity>(3, ENTITY_CHANNEL, 0, "cool1", nullptr, nullptr, nullptr);
    ASSERT_TRUE(channel->channel);
    // Type 1 makes the channel depend on its sensor and blocks the deletion. Setting it to 0
    // further down lifts the block.
    channel->channel->controlType = 1;
    // Refers to B by ID, which stays right when A is removed and B moves from index 1 to index 0.
    channel->channel->refSensorId = Sensors().sensors()[1]->ID;
    // The pool now owns the channel and the local pointer is null, so later code reaches it
    // through entities.back().
    Prep().simEntityPool->entities.push_back(std::move(channel));
    doc_.SetModifiedFlag(false);
    tn::ui::ListCtrl* l = dlg->list();
    // Sets the selection of each row explicitly, because the add above left row 3 as the current
    // one. The last argument limits the change to the selected bit.
    for (int r = 0; r < l->GetItemCount(); ++r)
        l->SetItemState(r, r < 2 ? unsigned(tn::ui::LVIS_SELECTED) : 0u, tn::ui::LVIS_SELECTED);
    dlg->onDelete();
    EXPECT_EQ(Texts(), std::vector<QString>{"cool1(CHANNEL)'s Media-Flow On/Off is Controlled By a Sensor\nBefore "
                                            "Deleting a Sensor, Please Change Channel's Settings"});
    // Four sensors less A. A blocked sensor does not stop the others in the same selection from
    // being deleted.
    ASSERT_EQ(Sensors().sensors().size(), 3u);
    EXPECT_EQ(Sensors().sensors()[0]->name, "B");
    EXPECT_EQ(l->GetItemCount(), 3); // no row of the removed sensor is left
    EXPECT_TRUE(Modified());

    // Delete All: No changes nothing; Yes is refused while a channel depends on a sensor.
    recorder_.Script({IDNO});
    dlg->onDeleteAll();
    EXPECT_EQ(Texts(), std::vector<QString>{"Do you really want to delete all sensors?"});
    EXPECT_EQ(Sensors().sensors().size(), 3u);
    recorder_.Script({IDYES});
    dlg->onDeleteAll();
    // Two messages: the question, then the refusal caused by the channel. The list stays whole, so
    // Delete All removes nothing if one sensor is in use.
    EXPECT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Sensors().sensors().size(), 3u);
    // With the channel no longer tied to a sensor, the same Yes now empties the list.
    Prep().simEntityPool->entities.back()->channel->controlType = 0;
    doc_.SetModifiedFlag(false);
    recorder_.Script({IDYES});
    dlg->onDeleteAll();
    EXPECT_TRUE(Sensors().sensors().empty());
    EXPECT_EQ(l->GetItemCount(), 0);
    EXPECT_TRUE(Modified());
    dlg->Close();
}

TEST_F(CondDialogs, SpeciesChecksInOrder) {
    // A refused row expects the message of its first bad field. The row with both Ds and Dl at 0
    // pins the order, as only Ds may be reported. The last row shows that a negative expansion is
    // allowed and that values as small as 1e-12 count as greater than zero.
    struct Case {
        const char* name;
        const char* co;
        const char* k;
        const char* ds;
        const char* dl;
        const char* expansion;
        const char* message;
    } cases[] = {
        {"", "1", "1", "1", "1", "0", "Please input Species' Name."},
        {"Si", "0", "1", "1", "1", "0", "Initial Concentration(Co) must be greater than zero."},
        {"Si", "1", "-1", "1", "1", "0", "Partition Coeffient(k) must be greater than zero."},
        {"Si", "1", "1", "0", "0", "0", "Diffusivity in Solid(Ds) must be greater than zero."},
        {"Si", "1", "1", "1", "0", "0", "Diffusivity in Liquid(Dl) must be greater than zero."},
        {"Si", "7", "0.13", "1e-12", "3e-09", "-0.5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        CSpeciesDlg dlg;
        dlg.captionText = "Species 1";
        dlg.Create();
        EXPECT_EQ(dlg.windowTitle(), "Species 1");
        dlg.SetDlgItemText(CSpeciesDlg::IDC_NAME, c.name);
        dlg.SetDlgItemText(CSpeciesDlg::IDC_CONCENTRATION, c.co);
        dlg.SetDlgItemText(CSpeciesDlg::IDC_PARTITION, c.k);
        dlg.SetDlgItemText(CSpeciesDlg::IDC_DIFF_SOLID, c.ds);
        dlg.SetDlgItemText(CSpeciesDlg::IDC_DIFF_LIQUID, c.dl);
        dlg.SetDlgItemText(CSpeciesDlg::IDC_EXPANSION, c.expansion);
        dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
        if (*c.message) {
            // Comparing the whole vector also proves that checking stops at the first error, since
            // a second message would fail it.
            EXPECT_EQ(Texts(), std::vector<QString>{c.message});
            EXPECT_TRUE(dlg.isVisible());
        } else {
            EXPECT_TRUE(Texts().empty());
            EXPECT_FALSE(dlg.isVisible());
            EXPECT_FLOAT_EQ(dlg.solutalExpansion, -0.5f);
            // The tiny 1e-12 must not collapse to zero on its way from the edit text to the
            // member.
            EXPECT_GT(dlg.solidDiffusivity, 0.0f);
        }
    }
}

// ---- task design --------------------------------------------------------------------------------

TEST_F(CondDialogs, TaskTargetGroupsAndRows) {
    // Set before the sheet is made, because the page chooses its group and row from the stored
    // process type.
    Prep().task->processType = 6;
    auto sheet = MakeTaskDesignSheet();
    sheet->Create();
    auto* page = dynamic_cast<CTaskTargetTab*>(sheet->GetPage(0));
    ASSERT_TRUE(page);
    auto* groups = page->GetDlgItemAs<QComboBox>(CTaskTargetTab::IDC_GROUP);
    auto* list = page->GetDlgItemAs<tn::ui::ListCtrl>(CTaskTargetTab::IDC_PROCESSES);
    EXPECT_EQ(groups->currentText(), "Group3 ( Pressurized )");
    EXPECT_EQ(list->GetItemText(list->GetSelectedRow(), 0), "Vacuum Die Casting");
    EXPECT_FALSE(page->IsModified());

    // The index counts from zero and is the number stored as the group on OK. The test then sends
    // SelChange itself so that the page's handler runs.
    groups->setCurrentIndex(3);
    page->SendNotify(CTaskTargetTab::IDC_GROUP, tn::ui::Notify::SelChange);
    EXPECT_EQ(page->processType, 9);
    EXPECT_EQ(list->GetItemText(list->GetSelectedRow(), 0), "Centrifugal Casting");
    EXPECT_TRUE(page->IsModified());

    // No row selected: the stored type stays.
    list->clearSelection();
    // Reads the controls back into the page. With no row to read, processType must keep 9 rather
    // than take an invalid row.
    page->updateControls(1);
    EXPECT_EQ(page->processType, 9);

    // The HTC question answered No still stores the new process.
    recorder_.Script({IDNO});
    // The answer No concerns only the HTC values; process type and group are still written.
    sheet->PressButton(IDOK);
    EXPECT_EQ(Texts(), std::vector<QString>{"Do you want to reset HTC values to default settings?"});
    EXPECT_EQ(Prep().task->processType, 9);
    EXPECT_EQ(Prep().task->group, 3);
}

TEST_F(CondDialogs, TaskAnalysisRecommendsTheEnding) {
    // Each case starts from analysis type 3 and value 55. Yes stores the new analysis with the
    // recommended ending and value 100. No keeps the ending and also the old analysis type 3.
    // Filling only with a filling rate ending already fits, so nothing is asked.
    struct Case {
        int radio;
        int endType;
        int answer; // 0: no question
        int storedAnalysis, storedEnd;
        float storedValue;
    } cases[] = {
        // model end types: 0 filling rate, 1 solid fraction
        {CTaskAnalysisTab::IDC_HEAT_ONLY, 0, IDYES, 1, 1, 100},
        {CTaskAnalysisTab::IDC_HEAT_ONLY, 0, IDNO, 3, 0, 55},
        {CTaskAnalysisTab::IDC_FILL_ONLY, 0, 0, 0, 0, 55},
        {CTaskAnalysisTab::IDC_FILL_HEAT, 1, IDYES, 2, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        // OK writes into the shared document, so the starting values are set again for each case,
        // before the sheet reads them.
        Prep().task->analysisType = 3;
        Prep().ending->type = c.endType;
        Prep().ending->value = 55;
        auto sheet = MakeTaskDesignSheet();
        sheet->Create();
        sheet->SetActivePage(1);
        auto* page = dynamic_cast<CTaskAnalysisTab*>(sheet->GetPage(1));
        // Enabled for stored type 3; choosing another analysis disables it at once, before
        // anything is applied.
        EXPECT_TRUE(page->GetDlgItem(CTaskAnalysisTab::IDC_CONTINUE)->isEnabled());
        page->GetDlgItemAs<QAbstractButton>(c.radio)->click();
        EXPECT_FALSE(page->GetDlgItem(CTaskAnalysisTab::IDC_CONTINUE)->isEnabled());
        EXPECT_TRUE(page->IsModified());
        // An answer is scripted only where a question is expected, and the count below checks that
        // the question appears just then.
        if (c.answer) recorder_.Script({c.answer});
        sheet->PressButton(IDOK);
        // Taken once into a local because Texts() empties the recorder, and both the count and the
        // wording are needed.
        const std::vector<QString> asked = Texts();
        EXPECT_EQ(asked.size(), c.answer ? 1u : 0u);
        if (c.radio == CTaskAnalysisTab::IDC_HEAT_ONLY && !asked.empty()) {
            EXPECT_EQ(asked[0], "For 'Heat/Solidification(No Fluid)', Recommended Ending Condition is 'Solid "
                                "Fraction'.\nDo you want to change The Ending Condition to 'Solid Fraction'?");
        }
        EXPECT_EQ(Prep().task->analysisType, c.storedAnalysis);
        EXPECT_EQ(Prep().ending->type, c.storedEnd);
        EXPECT_EQ(Prep().ending->value, c.storedValue);
    }
}

// ---- solution method ----------------------------------------------------------------------------

TEST_F(CondDialogs, SolutionPagesKeepTheirOwnFields) {
    auto sheet = MakeSolutionMethodSheet();
    sheet->Create();
    auto* fluid = dynamic_cast<CSolveFluidTab*>(sheet->GetPage(0));
    auto* method = fluid->GetDlgItemAs<QComboBox>(CSolveFluidTab::IDC_METHOD);
    EXPECT_EQ(fluid->GetDlgItemText(CSolveFluidTab::IDC_RELAX), "1.8");
    // A typed value does not survive a change of method: index 0 puts in 0.8 and index 1 puts in
    // 1.8, not the 1.5 entered here.
    fluid->SetDlgItemText(CSolveFluidTab::IDC_RELAX, "1.5");
    method->setCurrentIndex(0);
    fluid->SendNotify(CSolveFluidTab::IDC_METHOD, tn::ui::Notify::SelChange);
    EXPECT_EQ(fluid->GetDlgItemText(CSolveFluidTab::IDC_RELAX), "0.8");
    method->setCurrentIndex(1);
    fluid->SendNotify(CSolveFluidTab::IDC_METHOD, tn::ui::Notify::SelChange);
    EXPECT_EQ(fluid->GetDlgItemText(CSolveFluidTab::IDC_RELAX), "1.8");
    // isHidden() reports the control's own state, whereas isVisible() would also be false whenever
    // a parent is not shown.
    EXPECT_TRUE(fluid->GetDlgItem(CSolveFluidTab::IDC_HYBRID)->isHidden());
    fluid->GetDlgItemAs<QComboBox>(CSolveFluidTab::IDC_CONVECTION)->setCurrentIndex(2);
    fluid->SendNotify(CSolveFluidTab::IDC_CONVECTION, tn::ui::Notify::SelChange);
    EXPECT_FALSE(fluid->GetDlgItem(CSolveFluidTab::IDC_HYBRID)->isHidden());

    // The filling end criterion's range, bounds included.
    for (auto [text, ok] : {std::pair{"0.96", false}, {"0.996", false}, {"0.97", true}, {"0.995", true}}) {
        SCOPED_TRACE(text);
        fluid->SetDlgItemText(CSolveFluidTab::IDC_FILL_END, text);
        EXPECT_EQ(fluid->OnApply(), ok);
        // Refused values may leave messages; they are dropped here because only the result of
        // OnApply() is under test.
        recorder_.records.clear();
    }
    // The fluid page's apply leaves the heat fields alone.
    Prep().solverConfig->maxIterations[1] = 77;
    Prep().solverConfig->maxTimeStepEnabled = 1;
    ASSERT_TRUE(fluid->OnApply());
    EXPECT_EQ(Prep().solverConfig->convectionScheme, 2);
    EXPECT_EQ(Prep().solverConfig->convectionValue(), 0.5f);
    EXPECT_EQ(Prep().solverConfig->fillingEndCriterion, 0.995f);
    EXPECT_EQ(Prep().solverConfig->maxIterations[1], 77);
    EXPECT_EQ(Prep().solverConfig->maxTimeStepEnabled, 1);

    // And the reverse; the time-step edit follows its check.
    sheet->SetActivePage(1);
    auto* heat = dynamic_cast<CSolveHeatTab*>(sheet->GetPage(1));
    EXPECT_TRUE(heat->GetDlgItem(CSolveHeatTab::IDC_MAX_STEP)->isEnabled());
    // One click clears the check: the edit is disabled at once, and OnApply() stores 0 for the
    // limit.
    heat->GetDlgItemAs<QAbstractButton>(CSolveHeatTab::IDC_LIMIT)->click();
    EXPECT_FALSE(heat->GetDlgItem(CSolveHeatTab::IDC_MAX_STEP)->isEnabled());
    // A fluid field, changed from 2 to 0 without telling any page; the heat page's apply must not
    // bring the 2 back.
    Prep().solverConfig->convectionScheme = 0;
    ASSERT_TRUE(heat->OnApply());
    EXPECT_EQ(Prep().solverConfig->maxTimeStepEnabled, 0);
    EXPECT_EQ(Prep().solverConfig->convectionScheme, 0);
}

// ---- end and output -----------------------------------------------------------------------------

TEST_F(CondDialogs, EndOutputTabsApplyAndOk) {
    // An enabled cycle adds one tab: two tabs without it, three with it.
    for (int cyclic : {0, 1}) {
        Prep().cycle->enable = cyclic;
        CEndOutputDlg dlg;
        dlg.Create();
        EXPECT_EQ(dlg.tabs()->count(), 2 + cyclic);
        dlg.EndDialog(tn::ui::IDCANCEL);
    }
    // Type 3 is the temperature ending. Set before Create() so that the page opens with that
    // choice and only its edit enabled.
    Prep().ending->type = 3;
    Prep().ending->value = 650;
    doc_.SetModifiedFlag(false);
    CEndOutputDlg dlg;
    dlg.Create();
    CEOEndTab* end = dlg.endTab;
    EXPECT_TRUE(end->GetDlgItemAs<QAbstractButton>(CEOEndTab::IDC_KIND_TEMPERATURE)->isChecked());
    for (int id : {CEOEndTab::IDC_FILL, CEOEndTab::IDC_SOLID, CEOEndTab::IDC_TIME, CEOEndTab::IDC_TEMPERATURE})
        EXPECT_EQ(end->GetDlgItem(id)->isEnabled(), id == CEOEndTab::IDC_TEMPERATURE) << id;
    // Criteria that are not in use show 100 instead of the stored 650.
    EXPECT_EQ(end->GetDlgItemText(CEOEndTab::IDC_FILL), "100");
    EXPECT_EQ(end->GetDlgItemText(CEOEndTab::IDC_SOLID), "100");

    // Time 12.5, then Enter: the default button applies the tab shown and the dialog stays.
    end->GetDlgItemAs<QAbstractButton>(CEOEndTab::IDC_KIND_TIME)->click();
    EXPECT_TRUE(end->GetDlgItem(CEOEndTab::IDC_TIME)->isEnabled());
    end->SetDlgItemText(CEOEndTab::IDC_TIME, "12.5");
    // Enter goes to the dialog itself, with the focus on Apply. sendEvent() delivers at once and
    // does not take ownership, so an event on the stack is fine and the result can be checked on
    // the next line.
    dlg.GetDlgItem(CEndOutputDlg::IDC_APPLY)->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(&dlg, &enter);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(Prep().ending->type, 2);
    EXPECT_EQ(Prep().ending->value, 12.5f);
    EXPECT_TRUE(Modified()); // an applied edit is never dropped silently

    // OK stores every tab, also one never shown; a refused percentage keeps the dialog open.
    CEOOutputTab* out = dlg.outputTab;
    // The dialog is already open, so the model and the page's working copy are both filled by
    // hand; writeLists() then shows the copy as rows.
    Prep().outputLists->lists[0] = {10, 20};
    out->working.lists[0] = {10, 20};
    out->writeLists();
    // Column 1 holds the value. 120 is above the percentage limit, so the OK below must fail
    // without touching the stored list.
    out->list(0)->SetItemText(1, 1, "120");
    dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
    EXPECT_EQ(Texts(), std::vector<QString>{"Filling Rate must be 0 ~ 100%"});
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(Prep().outputLists->lists[0], (std::vector<float>{10, 20}));
    EXPECT_EQ(out->working.lists[0], (std::vector<float>{10})); // dropped from the working copy
    // The refused row is still in the list control, so correcting its text is enough to get {10,
    // 30}.
    out->list(0)->SetItemText(1, 1, "30");
    // List 2 is not a percentage, so -5 passes where a filling rate would be refused.
    out->list(2)->InsertItem(0, "1");
    out->list(2)->SetItemText(0, 1, "-5");
    dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(Prep().outputLists->lists[0], (std::vector<float>{10, 30}));
    EXPECT_EQ(Prep().outputLists->lists[2], (std::vector<float>{-5}));
}

TEST_F(CondDialogs, OutputSeries) {
    // Appending merges and sorts: {15, 50} with 10, 30, 50 gives {10, 15, 30, 50}, with 50 kept
    // once. Both ends count as steps, so 0 to 999 by 1 is exactly the allowed 1000. From 10 to 5
    // two faults are listed in one message. An accepted case with no rows checks only the count.
    struct Case {
        const char* what;
        std::vector<float> list;
        float start, end, interval;
        int append;
        std::vector<float> rows;
        const char* message; // the add dialog's, empty when accepted
    } cases[] = {
        {"0-100 by 10", {}, 0, 100, 10, 0, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, ""},
        {"appended", {15, 50}, 10, 50, 20, 1, {10, 15, 30, 50}, ""},
        {"replacing", {15, 50}, 10, 50, 20, 0, {10, 30, 50}, ""},
        {"too many steps", {}, 0, 2000, 1, 0, {}, "Invalid Input Data :\n- Too many steps. Number of steps must be 1 ~ 1000."},
        {"1000 steps", {}, 0, 999, 1, 0, {}, ""},
        {"start above end", {}, 10, 5, 1, 0, {}, "Invalid Input Data :\n- Start must be smaller than End\n- Interval is too big"},
        {"no interval", {}, 0, 100, 0, 0, {}, "Invalid Input Data :\n- Interval"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEOOutputTab tab(0);
        tab.Create();
        tab.working.lists[0] = c.list;
        tab.writeLists();
        bool accepted = false;
        // Set anew for each case because the lambda refers to this round's c and accepted. It
        // checks the proposed values, fills in the dialog as a user would and presses OK.
        CEOOutputTab::RunAddSeries() = [&](CEOOutputAddDlg& add) {
            EXPECT_EQ(add.start, 5.0f);
            EXPECT_EQ(add.interval, 10.0f);
            EXPECT_EQ(add.end, 100.0f);
            add.Create();
            add.SetDlgItemText(CEOOutputAddDlg::IDC_START, FormatG(c.start));
            add.SetDlgItemText(CEOOutputAddDlg::IDC_END, FormatG(c.end));
            add.SetDlgItemText(CEOOutputAddDlg::IDC_INTERVAL, FormatG(c.interval));
            add.CheckDlgButton(CEOOutputAddDlg::IDC_APPEND, c.append);
            add.SendNotify(IDOK, tn::ui::Notify::Clicked);
            // A refused input leaves the dialog open, so visibility tells the two outcomes apart.
            // The returned code tells onSeries() whether to take the series.
            accepted = !add.isVisible();
            return accepted ? IDOK : tn::ui::IDCANCEL;
        };
        tab.onSeries();
        if (*c.message) {
            EXPECT_FALSE(accepted);
            EXPECT_EQ(Texts(), std::vector<QString>{c.message});
            continue;
        }
        EXPECT_TRUE(accepted);
        EXPECT_TRUE(Texts().empty());
        if (c.rows.empty()) {
            EXPECT_EQ(tab.list(0)->GetItemCount(), 1000);
            continue;
        }
        std::vector<float> rows;
        for (int r = 0; r < tab.list(0)->GetItemCount(); ++r) {
            // Column 0 is a running number from 1 that must be right after merging too.
            EXPECT_EQ(tab.list(0)->GetItemText(r, 0), QString::number(r + 1));
            rows.push_back(tab.list(0)->GetItemText(r, 1).toFloat());
        }
        EXPECT_EQ(rows, c.rows);
        // The working copy is what OK stores later, so it has to agree with the rows shown.
        EXPECT_EQ(tab.working.lists[0], c.rows);
    }
}

TEST_F(CondDialogs, OutputDeleteAllAsksWithTheTabCaption) {
    CEOOutputTab tab(0);
    tab.Create();
    tab.working.lists[2] = {1, 2};
    tab.writeLists();
    // The selected tab decides both which list is deleted and which caption appears in the
    // question.
    tab.selectTab(2);
    recorder_.Script({tn::ui::IDCANCEL});
    tab.onDeleteAll();
    EXPECT_EQ(Texts(), std::vector<QString>{"Do you want to delete all Time steps?"});
    EXPECT_EQ(tab.working.lists[2].size(), 2u);
    // This question is answered with OK or Cancel, unlike the sensor list's Yes or No.
    recorder_.Script({IDOK});
    tab.onDeleteAll();
    EXPECT_TRUE(tab.working.lists[2].empty());
}

} // namespace
