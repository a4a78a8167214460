/*
 * Drives the channel set-up dialogs from code: a test fills a document, creates a dialog, types
 * into its controls, sends the click or selection notifications and then checks control texts,
 * model values or recorded messages. The fixture supplies the document, the display unit and a
 * message recorder, and installs them in global hooks that the dialogs reach without being handed
 * them. Dialogs opened by other dialogs go through a replaceable hook, so a test can fill them in
 * and answer them in the middle of the opener's call. Units are switched on the shared unit object
 * before a dialog is created, since texts are checked in the display unit and stored values in the
 * model's. Hooks must be set before the press that needs them, and they are taken down before the
 * fixture's members go.
 */
#include "setup/dialogs/chldlg.h"
#include "setup/dialogs/chlimportdlg.h"
#include "setup/dialogs/sensorcontroldlg.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/setdomaindlg.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/channels/channel.h"
#include "setup/model/entity/entity.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

namespace {

using namespace tn::setup;

// ActiveDoc() takes no argument, so it finds the running test's document through this global. It
// points into the fixture and is null outside SetUp() and TearDown().
CTQGeomDoc* g_doc = nullptr;
CTQGeomDoc* ActiveDoc() {
    return g_doc;
}

// Builds a switch whose remaining values pass the property dialog's checks: a flux above zero and
// an outlet that differs from the inlet. A test that varies the times is therefore not refused for
// another reason.
std::unique_ptr<CChlSwitch> TimeSwitch(float on, float off) {
    auto sw = CChlSwitchFactory::instance().create(CChlSwitch::kKindTime);
    sw->setTimeOn(on);
    sw->setTimeOff(off);
    sw->setFlux(1e-4f);
    sw->setInletTemperature(20);
    sw->setOutletTemperature(30);
    return sw;
}

// Holds what the dialogs reach through globals. Tests change unit_ in place after SetUp(), which
// works because SetDisplayUnit() was given its address.
class ChannelDialogTest : public testing::Test {
protected:
    void SetUp() override {
        unit_.setUnitSystem(CUnit::SYSTEM_SI);
        SetDisplayUnit(&unit_);
        g_doc = &doc_;
        SetActiveModelDocLookup(&ActiveDoc);
        ModelessDialogHooks().activeProject = [this] { return &doc_; };
    }
    // The hooks are globals that outlive a test, while their lambdas capture this fixture or a
    // test's locals. Resetting them here, before the members are destroyed, keeps the next test
    // from calling into a dead object.
    void TearDown() override {
        ChannelDialogs() = {};
        ModelessDialogHooks() = {};
        SetActiveModelDocLookup(nullptr);
        g_doc = nullptr;
        SetDisplayUnit(nullptr);
    }
    CPrepData& Prep() { return doc_.prepData(); }
    // The pool takes ownership and the returned pointer is borrowed from it. The channel part is
    // created only when the entity's constructor left none. A zero area is allowed and is used for
    // the case of a channel without a section.
    CPrepEntity* AddChannel(const char* name, int number, float volume, float area) {
        auto pe = std::make_unique<CPrepEntity>(number, ENTITY_CHANNEL, -1, name, nullptr, nullptr, nullptr);
        CPrepEntity* raw = pe.get();
        if (!raw->channel) raw->channel = std::make_unique<CChannel>();
        raw->channel->volume = volume;
        raw->channel->sectionArea = area;
        Prep().simEntityPool->addEntity(std::move(pe));
        return raw;
    }
    // Runs each child dialog through `child` (it may type and press OK), answering IDCANCEL
    // when it stays open.
    void OnChild(std::function<void(tn::ui::Dialog&)> child) {
        // The callback is captured by value because the hook runs after OnChild() has returned.
        // Visibility and result are read before close(), which hides the dialog and would make a
        // refused OK look like an accepted one.
        ChannelDialogs().runChild = [child](tn::ui::Dialog& d) {
            d.Create();
            child(d);
            const int r = d.isVisible() ? tn::ui::IDCANCEL : d.result();
            d.close();
            return r;
        };
    }
    // Gives the texts in the order they were shown. The recorder keeps adding to its records, so
    // tests that press OK more than once clear them before the press they check.
    QStringList Messages() const {
        QStringList out;
        for (const auto& r : recorder_.records)
            out << r.text;
        return out;
    }

    // The order matters for service_, which holds a pointer to recorder_: declared after it, it is
    // built later and destroyed first.
    CUnit unit_;
    CTQGeomDoc doc_;
    tn::ui::MessageRecorder recorder_;
    tn::ui::ScopedMessageService service_{&recorder_};
};

// Time switches typed into the property dialog against a channel holding [0, 30] and [40, 60]:
// overlaps refused with the other switch's range, touching intervals accepted.
TEST_F(ChannelDialogTest, TimeSwitchOverlapsAndChecks) {
    struct Case {
        const char* name;
        // A position works here because the two switches are added in a known order: 0 is [0, 30]
        // and 1 is [40, 60].
        int edit; // -1 add, else the switch edited (list order)
        const char *on, *off, *flux, *in, *out;
        QString message; // empty: accepted
    };
    // Each refused row breaks one rule. [20, 40] overlaps [0, 30] but just touches [40, 60], so
    // the message names the first. The edits of switch 0 also show that its own old range is left
    // out: [5, 35] lies across [0, 30] and passes, while [10, 50] is refused because of [40, 60].
    // The rows starting at 70 lie beyond both ranges, so overlap plays no part in them.
    const Case cases[] = {
        {"add overlapping", -1, "20", "40", "6", "20", "30", ChlOverlapMessage(0, 30)},
        {"add touching", -1, "30", "40", "6", "20", "30", ""},
        {"edit over the other", 0, "10", "50", "6", "20", "30", ChlOverlapMessage(40, 60)},
        {"edit inside the gap", 0, "5", "35", "6", "20", "30", ""},
        {"off before on", -1, "70", "65", "6", "20", "30", kChlOffAfterOn},
        {"equal times pass", -1, "70", "70", "6", "20", "30", ""},
        {"zero flux", -1, "70", "80", "0", "20", "30", kChlFluxPositive},
        {"no temperature difference", -1, "70", "80", "6", "25", "25", kChlTemperatureDifference},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new controller per case keeps one case's switches from becoming overlaps in the next.
        CChlController controller;
        controller.addSwitch(TimeSwitch(0, 30));
        controller.addSwitch(TimeSwitch(40, 60));
        // Null opens the dialog for adding. Otherwise it gets a pointer to a switch that the
        // controller still owns, so the controller has to outlive the dialog.
        CChlSwitch* edited = c.edit < 0 ? nullptr : std::next(controller.switches().begin(), c.edit)->get();
        CChlTimePropertyDlg dlg(controller, edited, "t");
        dlg.Create();
        dlg.SetDlgItemText(CChlTimePropertyDlg::IDC_ON, c.on);
        dlg.SetDlgItemText(CChlTimePropertyDlg::IDC_OFF, c.off);
        dlg.SetDlgItemText(CChlTimePropertyDlg::IDC_FLUX, c.flux);
        dlg.SetDlgItemText(CChlTimePropertyDlg::IDC_INLET, c.in);
        dlg.SetDlgItemText(CChlTimePropertyDlg::IDC_OUTLET, c.out);
        recorder_.records.clear();
        dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
            EXPECT_FALSE(dlg.isVisible());
            // The typed time is read from the dialog's working copy; taking it over into the
            // channel is left to whoever opened the dialog, as the timer dialog does after "&Add".
            EXPECT_FLOAT_EQ(dlg.workingCopy().getTimeOn(), QString(c.on).toFloat());
        } else {
            EXPECT_EQ(Messages(), QStringList{c.message});
            EXPECT_TRUE(dlg.isVisible());
        }
        // A refused case is still open at this point, so it is closed before its controller goes
        // out of scope.
        dlg.close();
    }
}

// 6 L/min is stored as 0.0001 m^3/s and listed as 6 again; the timer dialog lists only the
// time switches; "&Add" on an empty channel adds the typed switch.
TEST_F(ChannelDialogTest, TimerDialogAddsAndListsTimeSwitchesOnly) {
    CChlController controller;
    // With a sensor switch present, the row count of 0 below proves that the list filters by kind
    // and is not merely empty.
    controller.addSwitch(CChlSwitchFactory::instance().create(CChlSwitch::kKindSensor));
    CChlTimeDlg dlg(controller, "cool's Properties");
    dlg.Create();
    EXPECT_EQ(dlg.list()->GetItemCount(), 0);
    // Registered before "&Add" is sent, because the child runs inside that call. If it were never
    // opened, the checks in the lambda would be skipped, but the count of time switches afterwards
    // would still be 0 and fail.
    OnChild([](tn::ui::Dialog& d) {
        d.SetDlgItemText(CChlTimePropertyDlg::IDC_ON, "0");
        d.SetDlgItemText(CChlTimePropertyDlg::IDC_OFF, "30");
        // 6 L/min is 0.006 m^3 in 60 s, which gives the 0.0001 m^3/s checked below.
        d.SetDlgItemText(CChlTimePropertyDlg::IDC_FLUX, "6");
        d.SetDlgItemText(CChlTimePropertyDlg::IDC_INLET, "20");
        d.SetDlgItemText(CChlTimePropertyDlg::IDC_OUTLET, "30");
        EXPECT_EQ(d.windowTitle(), "Add Time-Control Condtion");
        d.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    });
    dlg.SendNotify(CChlTimeDlg::IDC_ADD, tn::ui::Notify::Clicked);
    ASSERT_EQ(controller.countOfKind(CChlSwitch::kKindTime), 1);
    EXPECT_FLOAT_EQ(controller.first()->getFlux(), 0.0001f);
    // An ASSERT, since the next lines read row 0 and make no sense without it.
    ASSERT_EQ(dlg.list()->GetItemCount(), 1);
    EXPECT_EQ(dlg.list()->GetItemText(0, 4), "6");
    EXPECT_EQ(dlg.list()->GetItemText(0, 2), "0");
    dlg.close();
}

// The properties dialog: the refusals in order, inches shown as in^2, Cancel restoring the
// control type that opening without sensors reset.
TEST_F(ChannelDialogTest, PropertyDialogChecksAndUnits) {
    // 645.16 mm^2 is 25.4 * 25.4, exactly one square inch, so the dialog has to show "1".
    CPrepEntity* e = AddChannel("cool", 2, 1000, 645.16f);
    struct Case {
        const char* name;
        const char* area;
        bool timeSwitch;
        QString message;
    };
    // The accepted case comes last because the area written to the shared entity is checked after
    // the loop: 2 in^2 is stored as 1290.32 mm^2. The zero area has a time switch and the missing
    // switch has a valid area, so each refusal has a single cause.
    const Case cases[] = {
        {"zero area", "0", true, kChlAreaPositive},
        {"by time without time switch", "2", false, kChlNeedTimeSwitch},
        {"accepted", "2", true, ""},
    };
    unit_.setMeasureUnit(CUnit::MEASURE_INCH);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The entity is shared by the cases, so a switch left from the one before would hide the
        // missing-switch refusal.
        e->channel->controller.clear();
        if (c.timeSwitch) e->channel->controller.addSwitch(TimeSwitch(0, 10));
        CChlPropertyDlg dlg(*e);
        // Set before Create(), which fills the controls from the dialog's fields.
        dlg.sectionArea = 645.16f;
        dlg.Create();
        EXPECT_EQ(dlg.GetDlgItemText(CChlPropertyDlg::IDC_AREA), "1");
        EXPECT_EQ(dlg.GetDlgItemText(CChlPropertyDlg::IDC_AREA_UNIT), "in^2");
        EXPECT_FALSE(dlg.GetDlgItem(CChlPropertyDlg::IDC_BY_SENSOR)->isEnabled());
        dlg.SetDlgItemText(CChlPropertyDlg::IDC_AREA, c.area);
        recorder_.records.clear();
        dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        EXPECT_EQ(Messages(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        dlg.close();
    }
    EXPECT_FLOAT_EQ(e->channel->sectionArea, 2 * 645.16f);
    // No sensor has been added to the document, so opening writes 0 straight into the channel. The
    // change is in the model while the dialog is still open, and it is the Cancel notification
    // that takes it back.
    e->channel->controlType = 1;
    CChlPropertyDlg dlg(*e);
    dlg.Create();
    EXPECT_EQ(e->channel->controlType, 0);
    dlg.SendNotify(tn::ui::IDCANCEL, tn::ui::Notify::Clicked);
    EXPECT_EQ(e->channel->controlType, 1);
}

// The channel dialog: lengths (V/A, 1 without a section; inches), the cyclic check box
// disabled without cycles, the unchecked row written on Close and highlights cleared;
// Escape writes no check state.
TEST_F(ChannelDialogTest, ChannelListChecksAndClose) {
    // 2540 / 10 gives 254 mm, or 10 in. The second channel has no section, so its length is 1 mm,
    // and that 1 is converted too: 1 / 25.4 in.
    CPrepEntity* a = AddChannel("cool1", 2, 2540, 10);
    CPrepEntity* b = AddChannel("cool2", 3, 500, 0);
    a->channel->enabled = b->channel->enabled = 1;
    for (int measure : {CUnit::MEASURE_MM, CUnit::MEASURE_INCH}) {
        unit_.setMeasureUnit(measure);
        CChlDlg dlg;
        dlg.Create();
        ASSERT_EQ(dlg.list()->GetItemCount(), 2);
        // The measure serves as a flag here and below, which relies on MEASURE_MM being 0 and
        // MEASURE_INCH not.
        EXPECT_EQ(dlg.list()->GetItemText(0, 2), measure ? "10" : "254");
        EXPECT_EQ(dlg.list()->GetItemText(1, 2), measure ? FormatG(1 / 25.4f) : "1");
        EXPECT_EQ(dlg.list()->GetItemText(0, 3), "Time");
        EXPECT_EQ(dlg.list()->headerItem()->text(2), measure ? "Length(in)" : "Length(mm)");
        EXPECT_FALSE(dlg.GetDlgItem(CChlDlg::IDC_CLONE_CYCLES)->isEnabled());
        // Growing by (40, 30): the buttons go right, the list grows, Close goes both ways.
        const QRect list = dlg.GetDlgItem(CChlDlg::IDC_LIST)->geometry();
        const QRect props = dlg.GetDlgItem(CChlDlg::IDC_PROPERTIES)->geometry();
        const QRect close = dlg.GetDlgItem(tn::ui::IDOK)->geometry();
        // The rectangles taken before the resize are the baseline. adjusted() moves just the right
        // and bottom edges, so the list must keep its corner, while translated() requires the
        // buttons to keep their size.
        dlg.resize(dlg.size() + QSize(40, 30));
        EXPECT_EQ(dlg.GetDlgItem(CChlDlg::IDC_LIST)->geometry(), list.adjusted(0, 0, 40, 30));
        EXPECT_EQ(dlg.GetDlgItem(CChlDlg::IDC_PROPERTIES)->geometry(), props.translated(40, 0));
        EXPECT_EQ(dlg.GetDlgItem(tn::ui::IDOK)->geometry(), close.translated(40, 30));
        dlg.close();
    }
    // Escape has to come first: it must leave the flag at 1, which is also the starting state for
    // the Close pass. The other way round, the flag would already be 0 when Escape is checked.
    for (bool close : {false, true}) {
        CChlDlg dlg;
        dlg.Create();
        dlg.list()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        dlg.SendNotify(close ? tn::ui::IDOK : tn::ui::IDCANCEL, tn::ui::Notify::Clicked);
        EXPECT_EQ(b->channel->enabled, close ? 0 : 1);
    }
    {
        CChlDlg dlg;
        dlg.Create();
        // The id 0 is sent while the model is 1, so a command that wrongly fell back to 0 would be
        // noticed.
        dlg.onModelCommand(33052);
        EXPECT_EQ(Prep().channelModel, 1);
        dlg.onModelCommand(0);
        EXPECT_EQ(Prep().channelModel, 1);
        dlg.onModelCommand(33053);
        EXPECT_EQ(Prep().channelModel, 0);
        dlg.close();
    }
}

// Clone from a channel with three time switches onto two channels: switches of their own, the
// source's control type, reference sensor and enabled state.
TEST_F(ChannelDialogTest, CloneCopiesSwitchesAndSettings) {
    CPrepEntity* src = AddChannel("src", 2, 100, 10);
    CPrepEntity* x = AddChannel("x", 3, 100, 10);
    CPrepEntity* y = AddChannel("y", 4, 100, 10);
    // Gives [0, 10], [20, 30] and [40, 50], which neither overlap nor touch.
    for (float t : {0.f, 20.f, 40.f})
        src->channel->controller.addSwitch(TimeSwitch(t, t + 10));
    src->channel->enabled = 1;
    // No sensor with this id exists in the document, so the clone must copy the number as it
    // stands, without looking it up.
    src->channel->refSensorId = 7;
    src->getMaterialInfo().assigned = 1;
    src->getMaterialInfo().name = "Oil";
    src->getMaterialInfo().materialId = 27;
    CChlCloneDlg dlg(*src);
    dlg.Create();
    // Three channels exist and two rows are expected, as the source is not offered as its own
    // target.
    ASSERT_EQ(dlg.list()->GetItemCount(), 2);
    EXPECT_EQ(dlg.GetDlgItemText(CChlCloneDlg::IDC_SOURCE), "src");
    // The box is set first and the click sent afterwards, so the handler finds the new state when
    // it runs.
    dlg.CheckDlgButton(CChlCloneDlg::IDC_ALL, 1);
    dlg.SendNotify(CChlCloneDlg::IDC_ALL, tn::ui::Notify::Clicked);
    dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    for (CPrepEntity* e : {x, y}) {
        EXPECT_EQ(e->channel->controller.countOfKind(CChlSwitch::kKindTime), 3);
        // Pointers are compared, not values: a controller owns its switches, so a target needs its
        // own objects, or a later edit of one channel would reach the other.
        EXPECT_NE(e->channel->controller.first(), src->channel->controller.first());
        EXPECT_EQ(e->channel->refSensorId, 7);
        EXPECT_EQ(e->channel->enabled, 1);
        EXPECT_EQ(e->getMaterialInfo().name, "Oil");
        EXPECT_EQ(e->getMaterialInfo().materialId, 27);
    }
}

// The sensor dialog without sensors: list disabled, OK refused; with one, the working range
// in English units is a difference (50 C shows 90 F) and the sensor becomes the reference.
TEST_F(ChannelDialogTest, SensorDialogRangeAndReference) {
    CPrepEntity* e = AddChannel("cool", 2, 100, 10);
    {
        CChlSensorDlg dlg(*e);
        dlg.Create();
        EXPECT_FALSE(dlg.GetDlgItem(CChlSensorDlg::IDC_SENSOR)->isEnabled());
        dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        EXPECT_EQ(Messages(), QStringList{kChlSelectSensor});
        dlg.close();
    }
    auto s = std::make_unique<CSensor>();
    s->name = "Sensor01";
    Prep().sensorList->addSensor(std::move(s), false);
    unit_.setUnitSystem(CUnit::SYSTEM_ENGLISH);
    // 300 C is shown as 300 * 1.8 + 32 = 572 F, but the range of 50 takes the factor alone, giving
    // 90 F. On the way back the typed 18 F becomes 10 C; treated as a temperature it would come
    // out below zero.
    CChlSensorDlg dlg(*e);
    dlg.working = 300;
    dlg.range = 50;
    dlg.flux = 1e-4f;
    dlg.inlet = 20;
    dlg.outlet = 30;
    dlg.Create();
    EXPECT_EQ(dlg.GetDlgItemText(CChlSensorDlg::IDC_RANGE), "90");
    EXPECT_FLOAT_EQ(dlg.GetDlgItemText(CChlSensorDlg::IDC_WORKING).toFloat(), 572);
    // Index 1 of the combo box is the first sensor of the list, so the two positions differ by
    // one.
    dlg.GetDlgItemAs<QComboBox>(CChlSensorDlg::IDC_SENSOR)->setCurrentIndex(1);
    dlg.SetDlgItemText(CChlSensorDlg::IDC_RANGE, "18");
    // The refusal of the first dialog is still recorded and would fail the check for no messages.
    recorder_.records.clear();
    dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_FLOAT_EQ(dlg.range, 10);
    EXPECT_EQ(e->channel->refSensorId, Prep().sensorList->sensors()[0]->ID);
}

// The import dialog: "Copy From" of several current rows from one imported row, "&Clear",
// and the pop-up states of both lists.
TEST_F(ChannelDialogTest, ImportDialogAssignsAndClears) {
    // The dialogs keep pointers to these channels, so they are declared ahead of both dialogs and
    // outlive them.
    CChannel first, second;
    first.entityName = "inA";
    first.entityNumber = 5;
    second.entityName = "inB";
    {
        CImportChannelDlg empty({&first});
        empty.Create();
        EXPECT_EQ(empty.currentList()->GetItemCount(), 0);
        // Both start as true so that the check shows popupStates() writing false, not leaving the
        // argument alone.
        bool canImport = true, canClear = true;
        empty.popupStates(CImportChannelDlg::IDC_IMPORTED, canImport, canClear);
        EXPECT_FALSE(canImport);
        empty.close();
    }
    // The four share the number 2, so the assignments below can be told apart by row position
    // alone.
    for (const char* n : {"c1", "c2", "c3", "c4"})
        AddChannel(n, 2, 100, 10);
    CImportChannelDlg dlg({&first, &second});
    dlg.Create();
    ASSERT_EQ(dlg.currentList()->GetItemCount(), 4);
    EXPECT_EQ(dlg.importedList()->GetItemText(0, 1), "inA");
    EXPECT_EQ(dlg.importedList()->GetItemText(0, 2), "5");
    // Returns the pair {import, clear} for the current list first and the imported list second.
    auto states = [&] {
        std::vector<std::pair<bool, bool>> out;
        for (int id : {int(CImportChannelDlg::IDC_CURRENT), int(CImportChannelDlg::IDC_IMPORTED)}) {
            bool i = false, c = false;
            dlg.popupStates(id, i, c);
            out.push_back({i, c});
        }
        return out;
    };
    using P = std::vector<std::pair<bool, bool>>;
    EXPECT_EQ(states(), (P{{false, false}, {false, false}}));
    // Row 2 is skipped, so the assignment must show a gap at -1 between assigned rows. With no
    // imported row selected yet, "&Import" stays disabled on both lists.
    for (int r : {0, 1, 3})
        dlg.currentList()->SetItemState(r, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
    EXPECT_EQ(states(), (P{{false, true}, {false, false}}));
    dlg.importedList()->SetItemState(0, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
    EXPECT_EQ(states(), (P{{false, true}, {true, false}}));
    dlg.onImport();
    EXPECT_EQ(dlg.assignment, (std::vector<int32_t>{0, 0, -1, 0}));
    // The text uses the index counted from 0, although the "No" column of the same imported row
    // shows 1.
    EXPECT_EQ(dlg.currentList()->GetItemText(0, 3), "0 - inA");
    EXPECT_EQ(dlg.currentList()->GetItemText(2, 3), "");
    // Without this, rows 0 and 3 would stay selected and lose their assignment as well. Row 2 is
    // already at -1, which shows that clearing an unassigned row changes nothing.
    dlg.currentList()->clearSelection();
    for (int r : {1, 2})
        dlg.currentList()->SetItemState(r, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
    dlg.onClear();
    EXPECT_EQ(dlg.assignment, (std::vector<int32_t>{0, -1, -1, 0}));
    EXPECT_EQ(dlg.currentList()->GetItemText(2, 3), "");
    dlg.close();
}

// Export, then import onto both channels: the first exported channel's settings reach both;
// a sensor-controlled channel's reference that names no sensor of this set-up becomes -1;
// Cancel changes nothing; without channel entities no file dialog opens.
TEST_F(ChannelDialogTest, ExportImportRoundTrip) {
    tn::ui::CommonDialogRecorder files;
    tn::ui::ScopedCommonDialogService scoped(&files);
    {
        // Runs before the first AddChannel(), while the document has no channel to import onto.
        CChlDlg dlg;
        dlg.Create();
        dlg.onImport();
        EXPECT_TRUE(files.fileRequests.empty());
        dlg.close();
    }
    // Two sensors are needed: after the first is removed one is still left, so the reference
    // becomes -1 because its id is not found and not because the list is empty.
    for (int i = 0; i < 2; ++i) {
        auto s = std::make_unique<CSensor>();
        Prep().sensorList->addSensor(std::move(s), true);
    }
    CPrepEntity* a = AddChannel("a", 2, 100, 10);
    CPrepEntity* b = AddChannel("b", 3, 100, 10);
    a->channel->enabled = 1;
    a->channel->controlType = 1;
    auto sw = CChlSwitchFactory::instance().create(CChlSwitch::kKindSensor);
    sw->setTimeOn(300);
    sw->setRange(50);
    sw->setFlux(1e-4f);
    sw->setInletTemperature(20);
    sw->setOutletTemperature(30);
    a->channel->controller.addSwitch(std::move(sw));
    QTemporaryDir dir;
    const QString path = dir.filePath("ch.cxm");
    CChlDlg dlg;
    dlg.Create();
    // The path has to be scripted before the call, as the file dialog is answered inside it. The
    // import loop scripts it again for each pass.
    files.ScriptFile(path);
    dlg.onExport();
    ASSERT_TRUE(QFile::exists(path));
    // The first sensor (id 0) goes: the file's reference no longer names one.
    Prep().sensorList->removeSensor(Prep().sensorList->sensors()[0].get());
    // Emptied after the export, so the switch found in this channel at the end can only have come
    // from the file.
    a->channel->controller.clear();
    // Cancel goes first, while the second channel has no sensor switch; after an accepted import
    // the count of 0 could no longer be checked.
    for (bool ok : {false, true}) {
        OnChild([ok](tn::ui::Dialog& d) {
            // The cast to a reference throws if another kind of dialog was opened, which fails the
            // test at once.
            auto& imp = dynamic_cast<CImportChannelDlg&>(d);
            for (int r = 0; r < 2; ++r)
                imp.currentList()->SetItemState(r, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
            imp.importedList()->SetItemState(0, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
            imp.onImport();
            // The assignment is made in both passes, so the Cancel pass shows that the opener
            // applies it after OK alone.
            d.SendNotify(ok ? tn::ui::IDOK : tn::ui::IDCANCEL, tn::ui::Notify::Clicked);
        });
        files.ScriptFile(path);
        dlg.onImport();
        EXPECT_EQ(b->channel->controller.countOfKind(CChlSwitch::kKindSensor), ok ? 1 : 0);
    }
    for (CPrepEntity* e : {a, b}) {
        EXPECT_EQ(e->channel->controlType, 1);
        EXPECT_EQ(e->channel->refSensorId, -1);
        ASSERT_EQ(e->channel->controller.size(), 1u);
        EXPECT_FLOAT_EQ(e->channel->controller.first()->getRange(), 50);
    }
    // This dialog was opened before the imports, so the text shows that its list is rewritten
    // while it stays open.
    EXPECT_EQ(dlg.list()->GetItemText(1, 3), "Sensor");
    dlg.close();
}

// The medium dialog: what each type shows, user values kept across a switch to water and
// back, a table shown as "Variable", the coefficient in CGS and an unset one passed as it is.
TEST_F(ChannelDialogTest, MediaDialogTypesAndValues) {
    // The density is constant and the viscosity a table, so one medium covers both ways a property
    // is shown. The dialog works on this object, and the results are read from it after OK.
    CChlMedia m;
    m.setType(CChlMedia::kTypeUserDefined);
    m.density.isConstant = 1;
    m.density.value = 998;
    m.viscosity.isConstant = 0;
    m.viscosity.table = {Float2(20, 1e-3f), Float2(80, 4e-4f)};
    CChlMediaDlg dlg(m);
    dlg.Create();
    // isHidden() reports the control's own state, whereas isVisible() would also depend on whether
    // its parent is shown.
    auto shown = [&](int id) { return !dlg.GetDlgItem(id)->isHidden(); };
    struct Case {
        int type;
        bool props, htc, direction, settings;
    };
    // The sequence ends on 3 again, because the checks after the loop read the user-defined values
    // once other types have been selected in between.
    const Case cases[] = {{0, false, false, false, false}, {2, false, false, false, false},
                          {3, true, false, false, false},  {4, false, true, false, false},
                          {5, false, false, true, true},   {3, true, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        dlg.GetDlgItemAs<QComboBox>(CChlMediaDlg::IDC_TYPE)->setCurrentIndex(c.type);
        dlg.SendNotify(CChlMediaDlg::IDC_TYPE, tn::ui::Notify::SelChange);
        EXPECT_EQ(shown(CChlMediaDlg::IDC_DENSITY), c.props);
        EXPECT_EQ(shown(CChlMediaDlg::IDC_VISCOSITY_EDIT), c.props);
        EXPECT_EQ(shown(CChlMediaDlg::IDC_HTC), c.htc);
        EXPECT_EQ(shown(CChlMediaDlg::IDC_DIR_Z), c.direction);
        EXPECT_EQ(dlg.GetDlgItem(CChlMediaDlg::IDC_SETTINGS)->isEnabled(), c.settings);
    }
    EXPECT_EQ(dlg.GetDlgItemText(CChlMediaDlg::IDC_DENSITY), "998");
    EXPECT_EQ(dlg.GetDlgItemText(CChlMediaDlg::IDC_VISCOSITY), "Variable");
    dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    EXPECT_EQ(m.type, CChlMedia::kTypeUserDefined);
    EXPECT_FLOAT_EQ(m.density.value, 998);

    // 41870 in SI units is 1 in CGS, so typing 2 stores 83740. The second value means unset and
    // must skip the factor, which would turn 1e10 into roughly 238800.
    for (float htc : {41870.f, 1e10f}) {
        unit_.setUnitSystem(CUnit::SYSTEM_CGS);
        CChlMedia h;
        h.setType(CChlMedia::kTypeConstantHtc);
        h.constantHtc = htc;
        CChlMediaDlg d(h);
        d.Create();
        EXPECT_FLOAT_EQ(d.GetDlgItemText(CChlMediaDlg::IDC_HTC).toFloat(), htc < 1e10f ? 1.0f : 1e10f);
        d.SetDlgItemText(CChlMediaDlg::IDC_HTC, htc < 1e10f ? "2" : "1e10");
        d.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        EXPECT_FLOAT_EQ(h.constantHtc, htc < 1e10f ? 83740.f : 1e10f);
    }
}

// The sensor-control dialog: the comparison selected by its item data, the controls
// disabled with the check off (OK still returns them), a threshold below 0 C kept open
// silently, 0 accepted, and the threshold converted as a temperature in each system.
TEST_F(ChannelDialogTest, SensorControlDialog) {
    struct Case {
        int system;
        int comparison;
        const char* typed;
        bool accepted;
        float stored;
        const char* selected;
    };
    // A comparison of 7 matches no entry and falls back to "BELOW_THAN" with 0 returned. The limit
    // applies to the converted value: 20 F is (20 - 32) / 1.8 = -6.67 C and is refused although
    // the typed number is positive. The field takes the converted value even when the dialog stays
    // open, so refused rows have a stored value too.
    const Case cases[] = {
        {CUnit::SYSTEM_SI, 1, "0", true, 0, "ABOVE_THAN"},
        {CUnit::SYSTEM_SI, 7, "-1", false, -1, "BELOW_THAN"},
        {CUnit::SYSTEM_CGS, 0, "300", true, 300, "BELOW_THAN"},
        {CUnit::SYSTEM_ENGLISH, 1, "212", true, 100, "ABOVE_THAN"},
        {CUnit::SYSTEM_ENGLISH, 0, "20", false, -6.6666665f, "BELOW_THAN"},
        {CUnit::SYSTEM_ENGLISH, 0, "1e10", true, 1e10f, "BELOW_THAN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        unit_.setUnitSystem(c.system);
        CSensorControlDlg dlg;
        dlg.comparison = c.comparison;
        dlg.temperature = 50;
        dlg.Create();
        EXPECT_EQ(dlg.GetDlgItemAs<QComboBox>(CSensorControlDlg::IDC_SETTING)->currentText(), c.selected);
        EXPECT_FALSE(dlg.GetDlgItem(CSensorControlDlg::IDC_TEMPERATURE)->isEnabled());
        EXPECT_FALSE(dlg.GetDlgItem(CSensorControlDlg::IDC_SETTING)->isEnabled());
        dlg.SetDlgItemText(CSensorControlDlg::IDC_TEMPERATURE, c.typed);
        recorder_.records.clear();
        dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        EXPECT_TRUE(recorder_.records.empty());
        EXPECT_EQ(dlg.isVisible(), !c.accepted);
        EXPECT_FLOAT_EQ(dlg.temperature, c.stored);
        EXPECT_EQ(dlg.comparison, c.comparison == 1 ? 1 : 0);
        dlg.close();
    }
    CSensorControlDlg dlg;
    dlg.Create();
    dlg.CheckDlgButton(CSensorControlDlg::IDC_ENABLE, 1);
    dlg.SendNotify(CSensorControlDlg::IDC_ENABLE, tn::ui::Notify::Clicked);
    EXPECT_TRUE(dlg.GetDlgItem(CSensorControlDlg::IDC_TEMPERATURE)->isEnabled());
    // The field follows the click itself; OK has not been pressed.
    EXPECT_EQ(dlg.enable, 1);
    dlg.close();
}

// The time switch's temperatures in each unit system, an unset value of 1e10 passed as it is.
TEST_F(ChannelDialogTest, TimeSwitchTemperaturesInEachSystem) {
    struct Case {
        int system;
        float shown; // 100 C as displayed
    };
    // 100 C in English units is 100 * 1.8 + 32 = 212 F.
    const Case cases[] = {{CUnit::SYSTEM_SI, 100}, {CUnit::SYSTEM_CGS, 100}, {CUnit::SYSTEM_ENGLISH, 212}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        unit_.setUnitSystem(c.system);
        CChlController controller;
        auto sw = TimeSwitch(0, 10);
        sw->setInletTemperature(1e10f);
        sw->setOutletTemperature(100);
        // The switch is edited without being in the controller, so there is no other range to
        // overlap. The unset inlet differs from the outlet, which satisfies the temperature check.
        CChlTimePropertyDlg dlg(controller, sw.get(), "t");
        dlg.Create();
        EXPECT_FLOAT_EQ(dlg.GetDlgItemText(CChlTimePropertyDlg::IDC_INLET).toFloat(), 1e10f);
        EXPECT_FLOAT_EQ(dlg.GetDlgItemText(CChlTimePropertyDlg::IDC_OUTLET).toFloat(), c.shown);
        EXPECT_EQ(dlg.GetDlgItemText(CChlTimePropertyDlg::IDC_OUTLET_UNIT).toStdString(),
                  unit_.getUnitLabel(25));
        dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        EXPECT_FLOAT_EQ(dlg.workingCopy().getInletTemperature(), 1e10f);
        // A tolerance is used because the value has gone through a conversion, the displayed text
        // and the conversion back.
        EXPECT_NEAR(dlg.workingCopy().getOutletTemperature(), 100, 1e-3);
    }
}

} // namespace
