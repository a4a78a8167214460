/*
 * Runs CheckPresets on bare presets, then drives the preset, clone and chart dialogs against a
 * small in-memory model without a user at the screen. The dialog tests share a fixture that
 * installs global state (display unit, active document lookup, message recorder) and takes it down
 * again after the test. A typical step finds a tree node by its label, asks whether a command
 * applies, runs it, and then compares the tree's labels and the objects in working(). Since nodes
 * are found by label, a step relies on the text that the step before it left. Commands that open a
 * child dialog need a runChild hook set beforehand, which answers in the user's place.
 */
#include "setup/dialogs/entitypresetdlg.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/mdiframe.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/entitypreseteditdlg.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/contacts/contactpool.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/entitypresets.h"
#include "setup/persist/prepdata.h"
#include "setup/process/cyclic.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

// Readable failures of label comparisons.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

using namespace tn::setup;

// The document ActiveDoc hands out. It points at the fixture's doc_, so it is set only between
// SetUp and TearDown.
CTQGeomDoc* g_doc = nullptr;
// Installed once by address and reads g_doc at the time of the call, so the pointer decides what
// the dialogs see.
CTQGeomDoc* ActiveDoc() {
    return g_doc;
}

// Builds a dynamic initial temperature from (time in s, temperature) points. Its window runs from
// the first time to the last, so {{0, 500}, {10, 480}} covers 0 to 10. An empty list is allowed
// and gives an entry without a window.
std::unique_ptr<CPropInitTempDyn> Dyn(std::vector<Float2> points) {
    auto d = std::make_unique<CPropInitTempDyn>();
    d->table = std::move(points);
    return d;
}

// One cycle with one preset of entity 1: what CheckPresets examines.
struct PresetFixture {
    CEntityPresetCondition presets;
    // Borrowed from presets, which owns the object; the cases use it as a shortcut to the one
    // preset.
    CEntityPreset* preset = nullptr;
    // Leaves presets that pass with code 0: cycle number and entity are not negative, and no
    // temperature or HTC is present. A case then breaks just the part it is about.
    PresetFixture() {
        auto c = std::make_unique<CEntityPresetCycle>();
        c->cycleNo = 1;
        c->presets.push_back(std::make_unique<CEntityPreset>());
        // Taken before the cycle is moved into presets. The move hands over ownership only, so the
        // preset keeps its address and the pointer stays valid.
        preset = c->presets.back().get();
        preset->entityId = 1;
        presets.cycles.push_back(std::move(c));
    }
};

// The checks of OK, first failure first: cycles, then per preset entity, table initial
// temperature, HTC neighbour, dynamic windows.
TEST(CheckPresets, CodesInTheirOrder) {
    // make alters a valid fixture in place; code is what CheckPresets must then return.
    struct Case {
        const char* name;
        std::function<void(PresetFixture&)> make;
        int code;
    };
    const Case cases[] = {
        {"valid", [](PresetFixture&) {}, 0},
        {"new cycle", [](PresetFixture& f) { f.presets.cycles[0]->cycleNo = -1; }, 1},
        {"cycle before entity",
         [](PresetFixture& f) {
             // Two failures at once: the cycle number alone would give 1 and the entity alone 2.
             // The expected 1 pins the order.
             f.presets.cycles[0]->cycleNo = -1;
             f.preset->entityId = -1;
         },
         1},
        {"no entity", [](PresetFixture& f) { f.preset->entityId = -1; }, 2},
        {"empty table initial temperature",
         [](PresetFixture& f) {
             // The flag puts the fixed temperature in use and constant = false makes it read its
             // table, which has no points here. Without the flag the same table is ignored, as the
             // next case shows.
             f.preset->hasInitTemp = true;
             f.preset->initTemp.constant = false;
         },
         4},
        {"removed table initial temperature is not checked",
         [](PresetFixture& f) { f.preset->initTemp.constant = false; }, 0},
        {"HTC without neighbour", [](PresetFixture& f) { f.preset->htcs.push_back(std::make_unique<CPropHTC>()); },
         5},
        {"HTC before dynamic",
         [](PresetFixture& f) {
             // The HTC has no neighbour (5) and the dynamic flag is set without entries (3). Code
             // 5 wins, although it is the higher number, because HTCs are examined first.
             f.preset->htcs.push_back(std::make_unique<CPropHTC>());
             f.preset->hasInitTempDyn = true;
         },
         5},
        {"touching windows pass",
         [](PresetFixture& f) {
             f.preset->hasInitTempDyn = true;
             // The windows 0 to 10 and 10 to 20 share only the time 10, which does not count as an
             // overlap.
             f.preset->initTempDyns.push_back(Dyn({{0, 500}, {10, 480}}));
             f.preset->initTempDyns.push_back(Dyn({{10, 480}, {20, 450}}));
         },
         0},
        {"overlapping windows",
         [](PresetFixture& f) {
             f.preset->hasInitTempDyn = true;
             // The second window starts at 5, inside 0 to 10.
             f.preset->initTempDyns.push_back(Dyn({{0, 500}, {10, 480}}));
             f.preset->initTempDyns.push_back(Dyn({{5, 480}, {20, 450}}));
         },
         3},
        {"a single point never conflicts",
         [](PresetFixture& f) {
             f.preset->hasInitTempDyn = true;
             // The times 5 and 7 lie inside the window 0 to 20, yet the code is 0. One point
             // stands before the wide window in the list and one after it, so both orders are
             // covered.
             f.preset->initTempDyns.push_back(Dyn({{5, 500}}));
             f.preset->initTempDyns.push_back(Dyn({{0, 480}, {20, 450}}));
             f.preset->initTempDyns.push_back(Dyn({{7, 470}}));
         },
         0},
        {"empty dynamic table",
         [](PresetFixture& f) {
             f.preset->hasInitTempDyn = true;
             // An entry exists but holds no points. The next case has the flag and no entry at
             // all; both give 3.
             f.preset->initTempDyns.push_back(Dyn({}));
         },
         3},
        {"flag without dynamic temperatures", [](PresetFixture& f) { f.preset->hasInitTempDyn = true; }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so that no change carries over to the next one.
        PresetFixture f;
        c.make(f);
        EXPECT_EQ(CheckPresets(f.presets), c.code);
    }
    // Only the start of the text is compared, which leaves the rest of the message free to change.
    EXPECT_TRUE(PresetCheckMessage(1).startsWith("There are some errors in cycles."));
    EXPECT_TRUE(PresetCheckMessage(3).startsWith("There are some errors in the Initial Dynamic Temperature."));
}

// Supplies the model and the global services the dialogs look up. Whatever SetUp installs points
// into this object, so TearDown must withdraw it before the members are destroyed.
class PresetDialogTest : public testing::Test {
protected:
    void SetUp() override {
        // The display unit is installed by pointer, so a test can switch systems later through
        // unit_ without installing it again.
        unit_.setUnitSystem(CUnit::SYSTEM_SI);
        SetDisplayUnit(&unit_);
        g_doc = &doc_;
        SetActiveModelDocLookup(&ActiveDoc);
        // Three cycles; the air, a casting, a mould and a channel; contacts casting-mould and
        // casting-air.
        CPrepData& prep = doc_.prepData();
        // One entry per cycle, cycle 1 at index 0. The flags stand for solidification, flow and
        // intermediate in that order: {1, 1, 0} reads "Flow/Solidification" in the label of cycle
        // 1, and {1, 0, 1} reads "Solidification/Intermediate" in that of cycle 3.
        prep.cycle->runModes = {{1, 1, 0}, {1, 0, 0}, {1, 0, 1}};
        const struct {
            // Presets and HTCs refer to an entity by number. The kind shows in the preset's label:
            // 1 as CAST, 2 as MOLD.
            int number, kind;
            const char* name;
        } entities[] = {{0, 0, "Air"}, {1, 1, "Block"}, {2, 2, "Die"}, {3, 5, "Cooling"}};
        for (const auto& e : entities) {
            auto pe = std::make_unique<CPrepEntity>(e.number, e.kind, -1, e.name, nullptr, nullptr, nullptr);
            // Contacts use this id and presets use the number, so the two are kept apart: Block is
            // number 1 but id 101. Mixing them up would then show in the tests.
            pe->entityId = 100 + e.number;
            prep.simEntityPool->addEntity(std::move(pe));
        }
        // Block touches Die (102) and, in the next line, Air (100). These two contacts are what
        // limits its preset to two HTCs in MenuStates.
        prep.contactPool->contacts.push_back(std::make_unique<CBoundary>(101, 102, 0, prep.simEntityPool.get()));
        prep.contactPool->contacts.push_back(std::make_unique<CBoundary>(101, 100, 0, prep.simEntityPool.get()));
    }
    void TearDown() override {
        // The hooks are global, and a hook may capture a test's local variables by reference, so
        // it must not live on into the next test.
        EntityPresetDialogs() = {};
        SetActiveModelDocLookup(nullptr);
        g_doc = nullptr;
        // unit_ goes away with the fixture; without this the global pointer would dangle.
        SetDisplayUnit(nullptr);
    }
    // Selects the node of this text and runs a command of the context menu on it (false when
    // the menu shows it disabled).
    bool Run(CEntityPresetDlg& dlg, const QString& node, int command) {
        // MatchRecursive is needed to reach nodes below the root. With equal labels the first node
        // found is used, so "Cycle -1" means the first of several unnumbered cycles.
        const auto found = dlg.tree()->findItems(node, Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_FALSE(found.isEmpty()) << node.toStdString();
        if (found.isEmpty()) return false;
        // The query and the command both work on the selected node, so the selection has to come
        // first.
        dlg.tree()->setCurrentItem(found.front());
        // Keeps to what a user could do: a command the menu would disable is not run. A label that
        // is not found also returns false, but records a failure as well.
        if (!dlg.OnUpdatePresetCommand(command)) return false;
        dlg.OnPresetCommand(command);
        return true;
    }
    // Lists the tree parent first, with one leading space per level: the root has none, a cycle
    // one, a preset two, its properties three.
    QStringList Labels(CEntityPresetDlg& dlg) {
        QStringList out;
        // A std::function, because the lambda has to call itself by name.
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
            out << QString(depth, ' ') + item->text(0);
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i), depth + 1);
        };
        for (int i = 0; i < dlg.tree()->topLevelItemCount(); ++i)
            walk(dlg.tree()->topLevelItem(i), 0);
        return out;
    }
    // Answers the edit page with `fill` (it sets the page's results) and IDOK.
    void OnEdit(std::function<void(CEntityPresetEditDlg&)> fill) {
        // The page is never shown; its result fields are filled directly. fill is captured by copy
        // because the hook outlives this call, and it stays in force until another one replaces
        // it.
        EntityPresetDialogs().runChild = [fill](tn::ui::Dialog& d) {
            auto* page = dynamic_cast<CEntityPresetEditDlg*>(&d);
            // A child dialog of another type is cancelled, so it changes nothing by accident.
            if (!page) return int(tn::ui::IDCANCEL);
            fill(*page);
            return int(tn::ui::IDOK);
        };
    }

    CUnit unit_;
    CTQGeomDoc doc_;
    // Declared before service_, which holds a pointer to it, so it is destroyed after service_.
    tn::ui::MessageRecorder recorder_;
    tn::ui::ScopedMessageService service_{&recorder_};
};

// A cycle and a preset added through the menu, edited by the page, with their values; OK
// refused while the new cycle has no number, accepted once it has.
TEST_F(PresetDialogTest, AddEditAndOk) {
    CEntityPresetDlg dlg;
    // Set before Create so that the check box starts from it; the last line of the test expects it
    // unchanged after OK.
    dlg.working().enable = true;
    dlg.Create();
    EXPECT_EQ(Labels(dlg), QStringList{"Cyclic Casting"});
    ASSERT_TRUE(Run(dlg, "Cyclic Casting", CEntityPresetDlg::ID_PRESET_ADD));
    // A new cycle has number -1, and its label carries no run mode text.
    EXPECT_EQ(Labels(dlg), (QStringList{"Cyclic Casting", " Cycle -1"}));

    // The number -1 fails with code 1, so OK must report it and leave the dialog open.
    dlg.GetDlgItemAs<QAbstractButton>(tn::ui::IDOK)->click();
    ASSERT_EQ(recorder_.records.size(), 1u);
    EXPECT_EQ(recorder_.records[0].text, PresetCheckMessage(1));
    EXPECT_TRUE(dlg.isVisible());

    // Has to be set before the edit command that uses it.
    OnEdit([](CEntityPresetEditDlg& p) {
        p.cycleNo = 2;
        p.htType = 1;
    });
    ASSERT_TRUE(Run(dlg, "Cycle -1", CEntityPresetDlg::ID_PRESET_EDIT));
    // The edit changed the label, so the node is now found by its new text. The number is padded
    // to two places, hence two spaces before 2 but one before -1.
    ASSERT_TRUE(Run(dlg, "Cycle  2 : Solidification", CEntityPresetDlg::ID_PRESET_ADD));
    OnEdit([](CEntityPresetEditDlg& p) { p.entityId = 1; });
    // The label of a preset whose entity has not been chosen yet.
    ASSERT_TRUE(Run(dlg, "(-1, )", CEntityPresetDlg::ID_PRESET_EDIT));
    ASSERT_TRUE(Run(dlg, "Block( 1, CAST)", CEntityPresetDlg::ID_PRESET_ADD_INIT_TEMP));
    OnEdit([](CEntityPresetEditDlg& p) {
        p.constant = 1;
        p.value = 250;
    });
    // A new fixed temperature starts as the constant 0. The unit text comes from unit_, so the
    // test does not spell it out.
    ASSERT_TRUE(Run(dlg, "Init Temp : 0 " + QString::fromStdString(unit_.getUnitLabel(25)),
                    CEntityPresetDlg::ID_PRESET_EDIT));
    ASSERT_TRUE(Run(dlg, "Block( 1, CAST)", CEntityPresetDlg::ID_PRESET_ADD_HTC));
    // On an HTC node the page's entityId becomes the neighbour, while on a preset node it became
    // the preset's own entity. With constant = 0 the label shows "(var)" in place of a value.
    OnEdit([](CEntityPresetEditDlg& p) {
        p.entityId = 2;
        p.constant = 0;
        p.dependency = 2;
        p.table = {{100, 2000}, {500, 1500}};
    });
    ASSERT_TRUE(Run(dlg, "HTC with (-1) : 0 " + QString::fromStdString(unit_.getUnitLabel(11)),
                    CEntityPresetDlg::ID_PRESET_EDIT));
    const QString c = QString::fromStdString(unit_.getUnitLabel(25));
    EXPECT_EQ(Labels(dlg), (QStringList{"Cyclic Casting", " Cycle  2 : Solidification", "  Block( 1, CAST)",
                                        "   Init Temp : 250 " + c, "   HTC with Die(2) (var)"}));

    dlg.GetDlgItemAs<QAbstractButton>(tn::ui::IDOK)->click();
    // Still the one message from the refused OK: the second OK raised none.
    EXPECT_EQ(recorder_.records.size(), 1u);
    EXPECT_EQ(dlg.result(), tn::ui::IDOK);
    const CEntityPresetCondition& w = dlg.working();
    ASSERT_EQ(w.cycles.size(), 1u);
    EXPECT_EQ(w.cycles[0]->cycleNo, 2);
    EXPECT_EQ(w.cycles[0]->htType, 1);
    const CEntityPreset& p = *w.cycles[0]->presets.at(0);
    EXPECT_EQ(p.entityId, 1);
    EXPECT_TRUE(p.hasInitTemp);
    EXPECT_EQ(p.initTemp.value, 250.0f);
    ASSERT_EQ(p.htcs.size(), 1u);
    EXPECT_EQ(p.htcs[0]->neighbourId, 2);
    EXPECT_EQ(p.htcs[0]->dependency, 2);
    EXPECT_FALSE(p.htcs[0]->constant);
    EXPECT_EQ(p.htcs[0]->table.size(), 2u);
    EXPECT_TRUE(w.enable);
}

// What the menu offers, node by node, as the states before it opens.
TEST_F(PresetDialogTest, MenuStates) {
    CEntityPresetDlg dlg;
    dlg.Create();
    using D = CEntityPresetDlg;
    // Three cycles in the model: "&Add" on the root three times, then no more.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Run(dlg, "Cyclic Casting", D::ID_PRESET_ADD));
    // The limit counts cycle nodes against the model's three run modes; it applies even though all
    // three still have number -1.
    EXPECT_FALSE(Run(dlg, "Cyclic Casting", D::ID_PRESET_ADD));
    EXPECT_FALSE(Run(dlg, "Cyclic Casting", D::ID_PRESET_EDIT));
    // Presets: fewer than the non-channel entities less one (3 - 1).
    ASSERT_TRUE(Run(dlg, "Cycle -1", D::ID_PRESET_ADD));
    // The label still matches the first cycle, so both presets go into it. Air, Block and Die are
    // the three entities that are not channels, which allows 3 - 1 = 2.
    ASSERT_TRUE(Run(dlg, "Cycle -1", D::ID_PRESET_ADD));
    EXPECT_FALSE(Run(dlg, "Cycle -1", D::ID_PRESET_ADD));

    // The preset's entity 1 has two contact sides: two HTCs, even without a neighbour chosen.
    dlg.working().cycles[0]->presets[0]->entityId = 1;
    // Reached by position, because the entity was written straight into the data and the node's
    // label was not refreshed.
    QTreeWidgetItem* presetNode = dlg.tree()->topLevelItem(0)->child(0)->child(0);
    dlg.tree()->setCurrentItem(presetNode);
    EXPECT_TRUE(dlg.OnUpdatePresetCommand(D::ID_PRESET_ADD_HTC));
    dlg.OnPresetCommand(D::ID_PRESET_ADD_HTC);
    // Selected again before each command, so that the test does not depend on where an add leaves
    // the selection.
    dlg.tree()->setCurrentItem(presetNode);
    dlg.OnPresetCommand(D::ID_PRESET_ADD_HTC);
    dlg.tree()->setCurrentItem(presetNode);
    EXPECT_FALSE(dlg.OnUpdatePresetCommand(D::ID_PRESET_ADD_HTC));

    // Fixed and dynamic temperatures exclude each other.
    EXPECT_TRUE(dlg.OnUpdatePresetCommand(D::ID_PRESET_ADD_INIT_TEMP));
    // With neither kind present, both are offered; adding one decides which stays.
    EXPECT_TRUE(dlg.OnUpdatePresetCommand(D::ID_PRESET_ADD_INIT_TEMP_DYN));
    EXPECT_FALSE(dlg.OnUpdatePresetCommand(D::ID_PRESET_SHOW_DYN));
    dlg.OnPresetCommand(D::ID_PRESET_ADD_INIT_TEMP_DYN);
    dlg.tree()->setCurrentItem(presetNode);
    EXPECT_FALSE(dlg.OnUpdatePresetCommand(D::ID_PRESET_ADD_INIT_TEMP));
    EXPECT_TRUE(dlg.OnUpdatePresetCommand(D::ID_PRESET_SHOW_DYN));
    // Further dynamic temperatures may be added, as a preset can hold several windows.
    EXPECT_TRUE(dlg.OnUpdatePresetCommand(D::ID_PRESET_ADD_INIT_TEMP_DYN));
    EXPECT_FALSE(dlg.OnUpdatePresetCommand(D::ID_PRESET_CLONE));
    // A new node goes after the last of its kind, else at the end; a rebuilt tree puts the
    // dynamic temperatures first.
    EXPECT_EQ(PresetNodeKind(presetNode->child(2)), kPresetNodeInitTempDyn);
    // Children 0 and 1 are the HTCs added earlier. A table without points has no window to print,
    // so the label says "(var)".
    EXPECT_EQ(presetNode->child(2)->text(0).toStdString(), "Init Temp. Dynamic(var)");
    // Creates the nodes anew, so presetNode has to be fetched again before it is used.
    dlg.BuildTree();
    presetNode = dlg.tree()->topLevelItem(0)->child(0)->child(0);
    EXPECT_EQ(PresetNodeKind(presetNode->child(0)), kPresetNodeInitTempDyn);

    // Deleting the last dynamic temperature clears the flag: the fixed one is offered again.
    ASSERT_TRUE(Run(dlg, "Init Temp. Dynamic(var)", D::ID_PRESET_DELETE));
    EXPECT_FALSE(dlg.working().cycles[0]->presets[0]->hasInitTempDyn);
    // The delete removed only the child node, so presetNode is still valid and can be selected.
    dlg.tree()->setCurrentItem(presetNode);
    EXPECT_TRUE(dlg.OnUpdatePresetCommand(D::ID_PRESET_ADD_INIT_TEMP));

    // The menu as it opens on a node, with the command ids a script chooses by.
    dlg.tree()->setCurrentItem(dlg.tree()->topLevelItem(0)->child(1));
    QStringList enabled;
    // Asks for the state of each menu entry on the second cycle. That cycle has no presets yet, so
    // "&Add" is among the enabled ones.
    for (QAction* a : dlg.contextMenu()->actions())
        if (dlg.OnUpdatePresetCommand(tn::ui::CmdIdOf(a))) enabled << a->text();
    EXPECT_EQ(enabled, (QStringList{"&Add", "&Edit", "&Delete", "&Clone Cycle"}));
}

// Labels in the display units; dynamic windows "%f" when the tree is built, "%.2f" after an edit.
TEST_F(PresetDialogTest, LabelsInTheDisplayUnits) {
    // A null htc leaves the HTC label of that system unchecked.
    struct Case {
        int system;
        const char *temperature, *htc;
    };
    // The stored values are 100 °C and 41870 W/(m² K). In English units 100 × 1.8 + 32 = 212; in
    // CGS 41870 / 41868 is about 1 cal/(cm² s °C), printed as "1".
    const Case cases[] = {
        {CUnit::SYSTEM_SI, "100", "41870"},
        {CUnit::SYSTEM_CGS, "100", "1"},
        {CUnit::SYSTEM_ENGLISH, "212", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        // Must come before Create, since the labels are written while the tree is built.
        unit_.setUnitSystem(c.system);
        CEntityPresetDlg dlg;
        auto cycle = std::make_unique<CEntityPresetCycle>();
        cycle->cycleNo = 5; // beyond the model's three cycles: no run mode text
        for (int entity : {1, 2}) {
            auto p = std::make_unique<CEntityPreset>();
            p->entityId = entity;
            if (entity == 1) {
                p->hasInitTemp = true;
                p->initTemp.value = 100;
                p->htcs.push_back(std::make_unique<CPropHTC>());
                p->htcs[0]->neighbourId = 2;
                p->htcs[0]->value = 41870;
            } else {
                p->hasInitTempDyn = true;
                // Both times are exact in a float, so "%f" prints 1.500000 and 12.250000 without
                // rounding noise.
                p->initTempDyns.push_back(Dyn({{1.5f, 300}, {12.25f, 200}}));
                p->initTempDyns.push_back(Dyn({}));
            }
            cycle->presets.push_back(std::move(p));
        }
        dlg.working().cycles.push_back(std::move(cycle));
        dlg.Create();
        const QString t = QString::fromStdString(unit_.getUnitLabel(25));
        const QString h = QString::fromStdString(unit_.getUnitLabel(11));
        const QStringList labels = Labels(dlg);
        // Root, cycle, Block with its temperature and HTC, Die with its two dynamic temperatures:
        // 1 + 1 + 3 + 3 = 8. Asserted because the indexes below rely on it.
        ASSERT_EQ(labels.size(), 8);
        EXPECT_EQ(labels[1], " Cycle  5");
        EXPECT_EQ(labels[3], QString("   Init Temp : %1 %2").arg(c.temperature, t));
        if (c.htc) {
            EXPECT_EQ(labels[4], QString("   HTC with Die(2) : %1 %2").arg(c.htc, h));
        }
        // The same text is expected in all three systems: the times stay in seconds.
        EXPECT_EQ(labels[6], "   Init Temp. Dynamic(1.500000~12.250000 sec.)");
        EXPECT_EQ(labels[7], "   Init Temp. Dynamic(var)");
        OnEdit([](CEntityPresetEditDlg& p) { p.table = {{0.5f, 300}, {20, 250}}; });
        ASSERT_TRUE(Run(dlg, "Init Temp. Dynamic(var)", CEntityPresetDlg::ID_PRESET_EDIT));
        // Only the edited node takes the two-decimal form: 0.5 becomes 0.50 and 20 becomes 20.00.
        EXPECT_EQ(Labels(dlg)[7], "   Init Temp. Dynamic(0.50~20.00 sec.)");
    }
}

// Removing the fixed initial temperature keeps its value for a later add; Cancel of the
// edit page changes nothing.
TEST_F(PresetDialogTest, DeletedInitTempComesBackWithItsValue) {
    CEntityPresetDlg dlg;
    auto c = std::make_unique<CEntityPresetCycle>();
    c->cycleNo = 1;
    auto p = std::make_unique<CEntityPreset>();
    p->entityId = 2;
    p->hasInitTemp = true;
    p->initTemp.value = 180;
    c->presets.push_back(std::move(p));
    dlg.working().cycles.push_back(std::move(c));
    dlg.Create();
    const QString c25 = " " + QString::fromStdString(unit_.getUnitLabel(25));
    EXPECT_EQ(Labels(dlg), (QStringList{"Cyclic Casting", " Cycle  1 : Flow/Solidification", "  Die( 2, MOLD)",
                                        "   Init Temp : 180" + c25}));
    // Cancels the edit. The delete that follows finds the node by the same label, which shows that
    // the value is still 180.
    EntityPresetDialogs().runChild = [](tn::ui::Dialog&) { return int(tn::ui::IDCANCEL); };
    ASSERT_TRUE(Run(dlg, "Init Temp : 180" + c25, CEntityPresetDlg::ID_PRESET_EDIT));
    ASSERT_TRUE(Run(dlg, "Init Temp : 180" + c25, CEntityPresetDlg::ID_PRESET_DELETE));
    // Deleting clears the flag but leaves initTemp in the preset, so the add below brings 180 back
    // instead of 0.
    EXPECT_FALSE(dlg.working().cycles[0]->presets[0]->hasInitTemp);
    EXPECT_EQ(Labels(dlg).size(), 3);
    ASSERT_TRUE(Run(dlg, "Die( 2, MOLD)", CEntityPresetDlg::ID_PRESET_ADD_INIT_TEMP));
    EXPECT_EQ(Labels(dlg).back(), "   Init Temp : 180" + c25);
}

// Clone: the target keeps its number and takes copies of the source's presets and type.
TEST_F(PresetDialogTest, CloneCycle) {
    CEntityPresetDlg dlg;
    // The two cycles differ in type (1 and 0) and in entity (1 and 2), so that each copied value
    // can be told from the target's own.
    for (int no : {1, 3}) {
        auto c = std::make_unique<CEntityPresetCycle>();
        c->cycleNo = no;
        c->htType = no == 1 ? 1 : 0;
        auto p = std::make_unique<CEntityPreset>();
        p->entityId = no == 1 ? 1 : 2;
        c->presets.push_back(std::move(p));
        dlg.working().cycles.push_back(std::move(c));
    }
    dlg.Create();
    QStringList offered;
    EntityPresetDialogs().runChild = [&offered](tn::ui::Dialog& d) {
        auto* clone = dynamic_cast<CDlgPresetCycleClone*>(&d);
        if (!clone) return int(tn::ui::IDCANCEL);
        // Opened with Create, not run modally, so that the hook itself can press the buttons.
        clone->Create();
        for (int r = 0; r < clone->list()->GetItemCount(); ++r)
            offered << clone->list()->GetItemText(r, 0) + "|" + clone->list()->GetItemText(r, 1);
        clone->GetDlgItemAs<QAbstractButton>(tn::ui::IDOK)->click(); // nothing chosen: refused
        // Had OK closed the dialog with no row chosen, the hook stops here, and the message count
        // below fails.
        if (!clone->isVisible()) return clone->result();
        clone->list()->SetItemState(0, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
        clone->GetDlgItemAs<QAbstractButton>(tn::ui::IDOK)->click();
        return clone->result();
    };
    ASSERT_TRUE(Run(dlg, "Cycle  3 : Solidification/Intermediate", CEntityPresetDlg::ID_PRESET_CLONE));
    // The target, cycle 3, is not offered as its own source.
    EXPECT_EQ(offered, QStringList{"Cycle  1|Flow/Solidification"});
    ASSERT_EQ(recorder_.records.size(), 1u);
    EXPECT_EQ(recorder_.records[0].text, "Please select a source cycle.");
    const CEntityPresetCycle& target = *dlg.working().cycles[1];
    EXPECT_EQ(target.cycleNo, 3);
    // The target's own type was 0; the 1 comes from cycle 1.
    EXPECT_EQ(target.htType, 1);
    ASSERT_EQ(target.presets.size(), 1u);
    EXPECT_EQ(target.presets[0]->entityId, 1);
    // Changes the source after the clone. The target must keep entity 1, which shows that the
    // presets are not shared.
    dlg.working().cycles[0]->presets[0]->entityId = 2;
    EXPECT_EQ(target.presets[0]->entityId, 1);
    EXPECT_EQ(Labels(dlg).last(), "  Block( 1, CAST)");
}

// The chart of three dynamic temperatures: a red marker of size 5 at each stored point (s and
// °C as stored, whatever the display units), and the data labels switched by the check box.
TEST_F(PresetDialogTest, ChartDrawsEverySeriesAtItsPoints) {
    // If the chart converted its values, 600 °C would be drawn at 1112 °F and the markers would
    // not be where the test looks for them.
    unit_.setUnitSystem(CUnit::SYSTEM_ENGLISH);
    std::vector<std::unique_ptr<CPropInitTempDyn>> temps;
    temps.push_back(Dyn({{0, 600}, {10, 550}}));
    temps.push_back(Dyn({{10, 500}, {20, 420}, {30, 400}}));
    temps.push_back(Dyn({{30, 350}, {45, 300}}));
    // The dialog gets plain pointers, so temps must outlive it; it is declared first and therefore
    // destroyed last.
    std::vector<const CPropInitTempDyn*> list;
    for (const auto& t : temps)
        list.push_back(t.get());
    CDlgDispTempDyn dlg(list);
    dlg.Create();
    CPresetTempChart* chart = dlg.chart();
    ASSERT_EQ(chart->series.size(), 3);
    EXPECT_EQ(chart->markerSize, 5);
    EXPECT_TRUE(dlg.IsDlgButtonChecked(CDlgDispTempDyn::IDC_LABELS));
    const QImage withLabels = chart->PrintToImage();
    // Saves the picture for viewing only when the environment variable names a folder.
    if (const char* keep = std::getenv("TN_KEEP_PICTURES")) withLabels.save(QString(keep) + "/presetchart.png");
    // Limits instead of one exact colour, so that slightly blended pixels still count as red.
    auto red = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; };
    for (const auto& t : temps)
        for (const Float2& pt : t->table) {
            // X and Y turn a stored point into its pixel position, the marker's centre.
            const int x = chart->X(pt.x), y = chart->Y(pt.y);
            SCOPED_TRACE(testing::Message() << pt.x << "," << pt.y);
            // The marker's square: red across it.
            for (int dx : {-4, 0, 4})
                EXPECT_TRUE(red(withLabels.pixel(x + dx, y + 4))) << dx;
        }
    // The curve between two stored points of a series is red as well, away from the markers.
    const int mx = (chart->X(10) + chart->X(20)) / 2, my = (chart->Y(500) + chart->Y(420)) / 2;
    bool lineFound = false;
    // Two pixels either way allow for rounding and for the width of the line.
    for (int dy = -2; dy <= 2; ++dy)
        lineFound = lineFound || red(withLabels.pixel(mx, my + dy));
    EXPECT_TRUE(lineFound);

    // Sets the state of the box first and then sends the click notice, so that the handler finds
    // the box already cleared.
    dlg.CheckDlgButton(CDlgDispTempDyn::IDC_LABELS, 0);
    dlg.SendNotify(CDlgDispTempDyn::IDC_LABELS, tn::ui::Notify::Clicked);
    EXPECT_FALSE(chart->showDataLabels);
    const QImage plain = chart->PrintToImage();
    // Labels sit above their markers: above the first point the pictures differ.
    const int x0 = chart->X(10), y0 = chart->Y(550);
    int differing = 0;
    // Looks at a box 40 pixels wide, from 30 to 7 pixels above the point's centre. It ends there
    // to keep the marker itself out of the count.
    for (int y = y0 - 30; y < y0 - 6; ++y)
        for (int x = x0 - 20; x < x0 + 20; ++x)
            if (withLabels.pixel(x, y) != plain.pixel(x, y)) ++differing;
    // Asks for more than 20 changed pixels, so that a few stray ones do not pass for a label.
    EXPECT_GT(differing, 20);
    // Switching the labels off must leave the marker in place.
    EXPECT_TRUE(red(plain.pixel(x0, y0)));
}

} // namespace
