/*
 * Drives the preset edit page without a modal loop and checks what it shows, what it offers and
 * what it leaves in its result fields. The fixture builds a small model (entities, contacts,
 * cycles) and a separate set of presets, then a tree whose nodes point straight into those
 * presets. Each test opens the page on one node, acts on it through notifications as a user would,
 * and compares the results while the presets themselves stay unwritten. The display unit, the
 * active document lookup, the table editor's runner and the message service are process-wide
 * hooks: they have to be in place before a page opens and be released before the fixture's members
 * die.
 */
#include "setup/dialogs/entitypreseteditdlg.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/ui/document.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/vardatadlg.h"
#include "setup/dialogs/vardatatestkit.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/contacts/boundary.h"
#include "setup/model/contacts/contactpool.h"
#include "setup/model/entity/entity.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/entitypresets.h"
#include "setup/persist/prepdata.h"
#include "setup/process/cyclic.h"

#include <QComboBox>
#include <QImage>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace tn::setup;
using D = CEntityPresetEditDlg;

// ActiveDoc takes no argument, so the fixture's document reaches it through this global. It is
// valid between SetUp and TearDown and null otherwise.
CTQGeomDoc* g_doc = nullptr;
CTQGeomDoc* ActiveDoc() {
    return g_doc;
}

// Keeps the list's order, so comparing the result checks the sorting of the entries as well as
// their presence.
QStringList Entries(D& dlg, int id) {
    QStringList out;
    auto* combo = dlg.GetDlgItemAs<QComboBox>(id);
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// The four-iterator std::equal also compares the lengths, so a shorter table that matches as far
// as it goes is unequal. Coordinates are compared exactly: use it for tables that must come back
// unchanged, not for ones converted between units.
bool SameTable(const std::vector<Float2>& a, const std::vector<Float2>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Float2& p, const Float2& q) { return p.x == q.x && p.y == q.y; });
}

// isVisibleTo ignores whether the dialog itself is on screen and tells only whether the control
// would appear with it, so a hidden control is told from a dialog not yet shown.
bool Shown(D& dlg, int id) {
    return dlg.GetDlgItem(id)->isVisibleTo(&dlg);
}

// Sets the entry and then delivers the selection change explicitly, so the page's handler runs. A
// text missing from the list makes findText return -1, which clears the selection instead of
// failing here; a misspelt entry shows up only in the expectations that follow.
void Select(D& dlg, int id, const QString& text) {
    auto* combo = dlg.GetDlgItemAs<QComboBox>(id);
    combo->setCurrentIndex(combo->findText(text));
    dlg.SendNotify(id, tn::ui::Notify::SelChange);
}

// The model: the air and five entities (one a channel), the contacts
//   Cast-Mold, Cast-Air, Cast-Core, Cast-Pipe, Mold-Air, Core-Mold
// and three cycles of the cyclic model, the second computing the filling.
// The presets: cycle 1 with Cast (fixed temperature 20 C, an HTC towards Mold of 41870,
// an HTC towards Air over temperature) and Core (two dynamic temperatures); cycle 3 empty.
class PresetEditTest : public testing::Test {
protected:
    // The hooks come first because pages read the units and the document through them, and the
    // tree comes last because its nodes point into the presets built before it.
    void SetUp() override {
        unit_.setUnitSystem(CUnit::SYSTEM_SI);
        SetDisplayUnit(&unit_);
        g_doc = &doc_;
        SetActiveModelDocLookup(&ActiveDoc);

        CPrepData& prep = doc_.prepData();
        // The air is entity 0 and the one entity without a model entity (last argument null),
        // which is what keeps it out of a preset's entity list.
        prep.simEntityPool->addEntity(std::make_unique<CPrepEntity>(0, 0, -1, "Air", nullptr, nullptr, nullptr));
        const struct {
            int number, type;
            const char* name;
        } kEntities[] = {{1, ENTITY_CAST, "Cast"}, {2, ENTITY_MOLD, "Mold"}, {3, ENTITY_INSERTED, "Core"},
                         {4, ENTITY_CHANNEL, "Pipe"}, {5, ENTITY_ATTACHED, "Chill"}};
        for (const auto& e : kEntities) {
            auto model = std::make_unique<CEntity>();
            // Stamps differ from ids (entity 3 has stamp 103), so code that mixes the two up
            // cannot pass by accident.
            model->stamp = 100 + e.number;
            model->id = e.number;
            model->type = e.type;
            model->name = e.name;
            prep.simEntityPool->addEntity(
                std::make_unique<CPrepEntity>(e.number, e.type, e.type == ENTITY_CAST ? 0 : -1, e.name, nullptr, nullptr, model.get()));
            // The pool entity above received only a raw pointer. Moving the unique_ptr here keeps
            // the object at its address, and later growth of models_ does not move it either.
            models_.push_back(std::move(model));
        }
        // Contacts name their sides by stamp: the pair {1, 3} becomes 101 and 103, while the air
        // stays 0.
        auto stamp = [](int n) { return n == 0 ? 0 : 100 + n; };
        for (auto [a, b] : {std::pair{1, 2}, {1, 0}, {1, 3}, {1, 4}, {2, 0}, {3, 2}})
            prep.contactPool->contacts.push_back(std::make_unique<CBoundary>(stamp(a), stamp(b), 0, prep.simEntityPool.get()));
        // Three run modes make three cycles. The list counts from 0 and cycle numbers from 1, so
        // runModes[1] below is cycle 2, the one that computes filling.
        prep.cycle->runModes.assign(3, tagRUN_MODE{1, 0, 0});
        prep.cycle->runModes[1].flow = 1;

        auto* c1 = AddCycle(1);
        cast_ = AddPreset(*c1, 1);
        cast_->hasInitTemp = true;
        cast_->initTemp.value = 20.0f;
        auto htc = std::make_unique<CPropHTC>();
        htc->neighbourId = 2;
        // Chosen to read as exactly 1 in CGS units, which gives the unit cases round numbers.
        htc->value = 41870.0f;
        cast_->htcs.push_back(std::move(htc));
        htc = std::make_unique<CPropHTC>();
        htc->neighbourId = 0;
        // This HTC is a table over temperature (dependency 2), in contrast to the constant one
        // before it.
        htc->constant = false;
        htc->dependency = 2;
        htc->table = {{20, 1000}, {600, 3000}};
        cast_->htcs.push_back(std::move(htc));
        core_ = AddPreset(*c1, 3);
        core_->hasInitTempDyn = true;
        // The two tables start at 0 and at 10, so a test can tell which of the two nodes the page
        // really loaded.
        for (float start : {0.0f, 10.0f}) {
            auto dyn = std::make_unique<CPropInitTempDyn>();
            dyn->table = {{start, 300}, {start + 10, 250}};
            core_->initTempDyns.push_back(std::move(dyn));
        }
        // Cycles 1 and 3 exist, which leaves 2 as the only free number.
        AddCycle(3);
        BuildTree();
    }
    // The runner's lambda captures locals of a test by reference, and the other hooks hold
    // addresses of fixture members. All are released here, while those members are still alive.
    void TearDown() override {
        PresetEditChildRunner() = {};
        SetActiveModelDocLookup(nullptr);
        g_doc = nullptr;
        SetDisplayUnit(nullptr);
    }

    // The vector holds unique_ptrs, so the returned pointer stays valid when more cycles are
    // added. A number of -1 stands for a new cycle without a number.
    CEntityPresetCycle* AddCycle(int number) {
        auto c = std::make_unique<CEntityPresetCycle>();
        c->cycleNo = number;
        working_.cycles.push_back(std::move(c));
        return working_.cycles.back().get();
    }
    CEntityPreset* AddPreset(CEntityPresetCycle& cycle, int entity) {
        auto p = std::make_unique<CEntityPreset>();
        p->entityId = entity;
        cycle.presets.push_back(std::move(p));
        return cycle.presets.back().get();
    }
    // The visible text is merely the kind's number; the page gets its kind and object from the
    // item data that SetPresetNode stores.
    QTreeWidgetItem* Node(QTreeWidgetItem* parent, int kind, void* object) {
        auto* item = new QTreeWidgetItem(parent, QStringList{QString::number(kind)});
        SetPresetNode(item, kind, object);
        return item;
    }
    // The tree as the preset dialog builds it.
    void BuildTree() {
        // clear() deletes the items, so node pointers taken earlier dangle. cycleNodes_ is
        // refilled and the entry of each current preset in presetNodes_ is overwritten; call this
        // again after adding a cycle, preset or HTC that needs a node.
        tree_.clear();
        auto* root = new QTreeWidgetItem(&tree_, QStringList{"Cyclic Casting"});
        SetPresetNode(root, kPresetNodeRoot, nullptr);
        cycleNodes_.clear();
        for (auto& c : working_.cycles) {
            QTreeWidgetItem* cn = Node(root, kPresetNodeCycle, c.get());
            cycleNodes_.push_back(cn);
            for (auto& p : c->presets) {
                QTreeWidgetItem* pn = Node(cn, kPresetNodePreset, p.get());
                presetNodes_[p.get()] = pn;
                // A fixed initial temperature and dynamic ones exclude each other in the tree:
                // with hasInitTemp set, the dynamic tables get no nodes.
                if (p->hasInitTemp) Node(pn, kPresetNodeInitTemp, &p->initTemp);
                else
                    for (auto& d : p->initTempDyns)
                        Node(pn, kPresetNodeInitTempDyn, d.get());
                for (auto& h : p->htcs)
                    Node(pn, kPresetNodeHtc, h.get());
            }
        }
    }
    // Finds the nth child of one kind, counting from 0. nth is decremented only when the kind
    // matches, so other children do not count: for cast_, kPresetNodeHtc and 1, the temperature
    // node is skipped, the Mold HTC takes nth from 1 to 0 and the Air HTC is returned. Null when
    // there are too few; a preset that is not in the tree makes at() throw.
    QTreeWidgetItem* ChildOf(CEntityPreset* preset, int kind, int nth = 0) {
        QTreeWidgetItem* pn = presetNodes_.at(preset);
        for (int i = 0; i < pn->childCount(); ++i)
            if (PresetNodeKind(pn->child(i)) == kind && nth-- == 0) return pn->child(i);
        return nullptr;
    }
    // Create returns at once, with no modal loop, so the caller can press buttons through
    // SendNotify and read the results while it still owns the dialog.
    std::unique_ptr<D> Open(QTreeWidgetItem* item) {
        auto dlg = std::make_unique<D>(item, &tree_);
        dlg->Create();
        return dlg;
    }
    QStringList Messages() const {
        QStringList out;
        for (const auto& r : recorder_.records)
            out << r.text;
        return out;
    }

    CUnit unit_;
    CTQGeomDoc doc_;
    // Owns the model entities that the pool's entities point to.
    std::vector<std::unique_ptr<CEntity>> models_;
    CEntityPresetCondition working_;
    // Borrowed pointers into working_, which owns the presets.
    CEntityPreset *cast_ = nullptr, *core_ = nullptr;
    QTreeWidget tree_;
    std::vector<QTreeWidgetItem*> cycleNodes_;
    std::map<CEntityPreset*, QTreeWidgetItem*> presetNodes_;
    tn::ui::MessageRecorder recorder_;
    // Holds the address of recorder_, so it is declared after it: members are destroyed in reverse
    // order and the service goes first.
    tn::ui::ScopedMessageService service_{&recorder_};
};

// Every kind in every unit system: caption, the controls shown, the value shown in display
// units and what OK stores in SI, untouched and after typing.
TEST_F(PresetEditTest, KindsInEachUnitSystem) {
    // Names the node symbolically; the loop below turns it into a tree item.
    enum Node { CycleOne, CastPreset, CastInitTemp, MoldHtc, CoreDyn };
    struct Case {
        const char* name;
        int system;
        Node node;
        const char* caption;
        std::vector<int> shown;
        const char* valueText; // value edit as loaded (nullptr: not a value kind)
        const char* typed;     // typed before OK, nullptr: untouched
        float stored;          // the `value` result after OK
    };
    const std::vector<int> cycleRow{1118, 1560, 2109, 1564};
    const std::vector<int> entityRow{1119, 1561, 2107, 2108};
    const std::vector<int> tempRow{1120, 1562, 1052, 1121};
    const std::vector<int> htcRow{1119, 1561, 2107, 2108, 1120, 1562, 1052, 1121};
    const std::vector<int> dynRow{1120, 1562, 2101};
    // In English units 20 C loads as 20 * 1.8 + 32 = 68, and a typed 212 is stored as 100. In CGS
    // units 41870 loads as 1, and a typed 0.5 is stored as 20935. The dynamic case has its edit
    // hidden, yet the edit is still filled: its value 0 reads as 32.
    const Case cases[] = {
        {"cycle SI", CUnit::SYSTEM_SI, CycleOne, "Cycle", cycleRow, nullptr, nullptr, 0},
        {"cycle CGS", CUnit::SYSTEM_CGS, CycleOne, "Cycle", cycleRow, nullptr, nullptr, 0},
        {"cycle English", CUnit::SYSTEM_ENGLISH, CycleOne, "Cycle", cycleRow, nullptr, nullptr, 0},
        {"preset SI", CUnit::SYSTEM_SI, CastPreset, "Entity", entityRow, nullptr, nullptr, 0},
        {"preset English", CUnit::SYSTEM_ENGLISH, CastPreset, "Entity", entityRow, nullptr, nullptr, 0},
        {"init temp SI", CUnit::SYSTEM_SI, CastInitTemp, "Initial Temperature", tempRow, "20", nullptr, 20},
        {"init temp CGS typed", CUnit::SYSTEM_CGS, CastInitTemp, "Initial Temperature", tempRow, "20", "250", 250},
        {"init temp English", CUnit::SYSTEM_ENGLISH, CastInitTemp, "Initial Temperature", tempRow, "68", nullptr, 20},
        {"init temp English typed", CUnit::SYSTEM_ENGLISH, CastInitTemp, "Initial Temperature", tempRow, "68", "212", 100},
        {"htc SI", CUnit::SYSTEM_SI, MoldHtc, "HTC", htcRow, "41870", nullptr, 41870},
        {"htc CGS", CUnit::SYSTEM_CGS, MoldHtc, "HTC", htcRow, "1", nullptr, 41870},
        {"htc CGS typed", CUnit::SYSTEM_CGS, MoldHtc, "HTC", htcRow, "1", "0.5", 20935},
        {"dynamic English", CUnit::SYSTEM_ENGLISH, CoreDyn, "Initial Temperature Dynamic", dynRow, "32", nullptr, 0},
    };
    // Checking the full set of controls proves that those a kind does not list are hidden, not
    // just that the listed ones appear.
    const std::vector<int> all{1118, 1560, 1119, 1561, 2109, 1564, 2107, 2108, 1120, 1562, 1052, 2101, 1121};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must precede Open, since the page fills its edit and unit label while it is created. The
        // registered display unit is this very object, so it need not be registered again.
        unit_.setUnitSystem(c.system);
        QTreeWidgetItem* item = c.node == CycleOne     ? cycleNodes_[0]
                                : c.node == CastPreset ? presetNodes_.at(cast_)
                                : c.node == CastInitTemp ? ChildOf(cast_, kPresetNodeInitTemp)
                                : c.node == MoldHtc      ? ChildOf(cast_, kPresetNodeHtc, 0)
                                                         : ChildOf(core_, kPresetNodeInitTempDyn, 0);
        auto dlg = Open(item);
        EXPECT_EQ(dlg->windowTitle(), c.caption);
        for (int id : all) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), id) != c.shown.end();
            EXPECT_EQ(Shown(*dlg, id), expected) << id;
        }
        if (c.valueText) {
            EXPECT_EQ(dlg->GetDlgItemText(D::IDC_VALUE), c.valueText);
            const int quantity = c.node == MoldHtc ? QTY_HTC : QTY_TEMPERATURE;
            EXPECT_EQ(dlg->GetDlgItemText(D::IDC_UNIT), QString::fromStdString(unit_.getUnitLabel(quantity)));
            EXPECT_EQ(dlg->GetDlgItemText(D::IDC_VALUE_LABEL), c.node == MoldHtc ? "HTC" : "Temp.");
        }
        if (c.typed) dlg->SetDlgItemText(D::IDC_VALUE, c.typed);
        dlg->SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        EXPECT_EQ(dlg->result(), tn::ui::IDOK);
        if (c.valueText) {
            // The tolerance is relative, about 0.42 for 41870. For a stored 0 it is 0 as well, so
            // that value has to come back exactly.
            EXPECT_NEAR(dlg->value, c.stored, std::abs(c.stored) * 1e-5f);
        }
    }
    EXPECT_TRUE(recorder_.records.empty());
}

// The value row moves into the first row for initial temperatures and below the entity and
// type rows for an HTC.
TEST_F(PresetEditTest, ValueRowMovesIntoPlace) {
    // Controls belong to the same row when their tops agree.
    auto top = [](D& d, int id) { return d.GetDlgItem(id)->geometry().top(); };
    auto temp = Open(ChildOf(cast_, kPresetNodeInitTemp));
    // The cycle label is hidden on this page but keeps its geometry, so it still marks where the
    // first row lies.
    EXPECT_EQ(top(*temp, D::IDC_VALUE_LABEL), top(*temp, D::IDC_CYCLE_LABEL));
    EXPECT_EQ(top(*temp, D::IDC_VALUE), top(*temp, D::IDC_VALUE_TYPE));
    auto htc = Open(ChildOf(cast_, kPresetNodeHtc));
    // The first two rows of the HTC page give the row distance; the value row has to lie one such
    // step below the second.
    const int rowStep = top(*htc, D::IDC_TYPE_LABEL) - top(*htc, D::IDC_ENTITY_LABEL);
    EXPECT_GT(rowStep, 0);
    EXPECT_EQ(top(*htc, D::IDC_VALUE_LABEL), top(*htc, D::IDC_TYPE_LABEL) + rowStep);
    EXPECT_GT(htc->GetDlgItem(D::IDC_VALUE)->geometry().top(), htc->GetDlgItem(D::IDC_TYPE_VALUE)->geometry().bottom());
}

// The cycle list offers only the numbers no other cycle node holds, the node's own included;
// a new cycle (-1) preselects the first one free; without cycles only "No Cycle" (0).
TEST_F(PresetEditTest, CycleNumbersOffered) {
    // Of the numbers 1 to 3, the other nodes hold 1 and 3, so only 2 is left to offer. The 1 in
    // htType has to load as "Dynamic".
    auto* added = AddCycle(-1);
    added->htType = 1;
    BuildTree();
    {
        auto dlg = Open(cycleNodes_.back());
        EXPECT_EQ(Entries(*dlg, D::IDC_CYCLE), QStringList{"Cycle 2"});
        EXPECT_EQ(Entries(*dlg, D::IDC_HTTYPE), (QStringList{"Fixed", "Dynamic"}));
        EXPECT_EQ(dlg->GetDlgItemAs<QComboBox>(D::IDC_HTTYPE)->currentText(), "Dynamic");
        dlg->SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        EXPECT_EQ(dlg->cycleNo, 2);
        EXPECT_EQ(dlg->htType, 1);
    }
    {
        // Number 2 is still on offer although the page before this one returned it: that result
        // was never copied into the new cycle, which remains at -1.
        auto dlg = Open(cycleNodes_[1]); // cycle 3 keeps its own number on offer
        EXPECT_EQ(Entries(*dlg, D::IDC_CYCLE), (QStringList{"Cycle 2", "Cycle 3"}));
        EXPECT_EQ(dlg->GetDlgItemAs<QComboBox>(D::IDC_CYCLE)->currentText(), "Cycle 3");
        Select(*dlg, D::IDC_CYCLE, "Cycle 2");
        Select(*dlg, D::IDC_HTTYPE, "Dynamic");
        dlg->SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        EXPECT_EQ(dlg->cycleNo, 2);
        EXPECT_EQ(dlg->htType, 1);
        EXPECT_EQ(working_.cycles[1]->cycleNo, 3); // the page writes nothing itself
    }
    // The cyclic model now has no cycles while the tree keeps its nodes; the list follows the
    // model.
    doc_.prepData().cycle->runModes.clear();
    {
        auto dlg = Open(cycleNodes_.back());
        EXPECT_EQ(Entries(*dlg, D::IDC_CYCLE), QStringList{"No Cycle"});
        dlg->SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        EXPECT_EQ(dlg->cycleNo, 0);
    }
}

// A preset's entity list: entities with a model entity (not the air), no CHANNEL, none another
// preset of the cycle holds; the type text follows the cycle's run mode.
TEST_F(PresetEditTest, EntityListAndTypeText) {
    {
        auto dlg = Open(presetNodes_.at(cast_));
        // Entity 3 is held by the cycle's other preset, 4 is a CHANNEL and 0 has no model entity.
        // The preset's own entity 1 stays in the list.
        EXPECT_EQ(Entries(*dlg, D::IDC_ENTITY), (QStringList{" 1-Cast", " 2-Mold", " 5-Chill"}));
        EXPECT_EQ(dlg->GetDlgItemText(D::IDC_TYPE_VALUE), "CAST");
        Select(*dlg, D::IDC_ENTITY, " 5-Chill");
        EXPECT_EQ(dlg->GetDlgItemText(D::IDC_TYPE_VALUE), "ATTACHED");
        dlg->SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        EXPECT_EQ(dlg->entityId, 5);
        EXPECT_EQ(cast_->entityId, 1);
    }
    // No rebuild is needed: the nodes carry pointers, so the next page sees the changed number.
    working_.cycles[0]->cycleNo = 2; // the filling cycle
    {
        auto dlg = Open(presetNodes_.at(cast_));
        EXPECT_EQ(dlg->GetDlgItemText(D::IDC_TYPE_VALUE), "CAST - as Air");
    }
    // A new preset (-1) preselects the first entity offered; outside the cycle count the type
    // text is left as it was.
    working_.cycles[0]->cycleNo = 7;
    // Cycle number 7 is beyond the three run modes, so no mode can be found for it. Entities 1 and
    // 3 are held by the first two presets, which leaves 2 and 5 for the new one.
    AddPreset(*working_.cycles[0], -1);
    BuildTree();
    {
        auto dlg = Open(presetNodes_.at(working_.cycles[0]->presets.back().get()));
        EXPECT_EQ(Entries(*dlg, D::IDC_ENTITY), (QStringList{" 2-Mold", " 5-Chill"}));
        EXPECT_EQ(dlg->GetDlgItemText(D::IDC_TYPE_VALUE), "Type_Val");
        dlg->SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        EXPECT_EQ(dlg->entityId, 2);
    }
}

// An HTC's neighbours: the entities touching the preset's entity, less the entity itself,
// the neighbours of its other HTCs and every CHANNEL; the air by its own name.
TEST_F(PresetEditTest, HtcNeighboursAndKeptTable) {
    std::vector<int32_t> ids;
    GetContactNeighbourIds(doc_.prepData(), 1, ids);
    // Contact order, not sorted by id. The air and the CHANNEL are both included; leaving out the
    // CHANNEL is up to the page. The contacts Mold-Air and Core-Mold do not touch entity 1 and add
    // nothing.
    EXPECT_EQ(ids, (std::vector<int32_t>{2, 0, 3, 4}));
    {
        auto dlg = Open(ChildOf(cast_, kPresetNodeHtc, 0)); // towards Mold; Air is taken
        EXPECT_EQ(Entries(*dlg, D::IDC_ENTITY), (QStringList{" 2-Mold", " 3-Core"}));
        EXPECT_EQ(Entries(*dlg, D::IDC_VALUE_TYPE), (QStringList{"Constant", "Variable Time", "Variable Temperature"}));
        EXPECT_EQ(dlg->GetDlgItemText(D::IDC_TYPE_VALUE), "MOLD");
        Select(*dlg, D::IDC_ENTITY, " 3-Core");
        EXPECT_EQ(dlg->GetDlgItemText(D::IDC_TYPE_VALUE), "INSERTED");
        dlg->SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        EXPECT_EQ(dlg->entityId, 3);
        EXPECT_EQ(dlg->constant, 1);
    }
    {
        // Over temperature, closed untouched: still a table over temperature.
        auto dlg = Open(ChildOf(cast_, kPresetNodeHtc, 1));
        // Mold is now the one taken, by the first HTC, while the air is offered because it is this
        // node's own neighbour.
        EXPECT_EQ(Entries(*dlg, D::IDC_ENTITY), (QStringList{" 0-Air", " 3-Core"}));
        EXPECT_EQ(dlg->GetDlgItemAs<QComboBox>(D::IDC_VALUE_TYPE)->currentText(), "Variable Temperature");
        EXPECT_TRUE(Shown(*dlg, D::IDC_TABLE));
        EXPECT_FALSE(Shown(*dlg, D::IDC_VALUE));
        dlg->SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        EXPECT_EQ(dlg->result(), tn::ui::IDOK);
        EXPECT_EQ(dlg->dependency, 2);
        EXPECT_EQ(dlg->constant, 0);
        EXPECT_EQ(dlg->entityId, 0);
        // An exact comparison: a table that was never edited must come back bit for bit.
        EXPECT_TRUE(SameTable(dlg->table, cast_->htcs[1]->table));
    }
    {
        // No neighbour left: nothing selected, -1 for the tree dialog's check.
        auto* extra = new CPropHTC;
        cast_->htcs.emplace_back(extra);
        // With the two assignments that follow, the neighbours end up as 2, 0, the node under test
        // and 3. Cast's only other contact is the Pipe, a CHANNEL, so nothing remains to offer.
        for (auto& h : cast_->htcs)
            if (h.get() != extra) h->neighbourId = h.get() == cast_->htcs[0].get() ? 2 : 3;
        cast_->htcs[1]->neighbourId = 0;
        auto* third = new CPropHTC;
        third->neighbourId = 3;
        cast_->htcs.emplace_back(third);
        BuildTree();
        // Index 2 is the extra HTC, because it was appended before the third one.
        auto dlg = Open(ChildOf(cast_, kPresetNodeHtc, 2));
        EXPECT_TRUE(Entries(*dlg, D::IDC_ENTITY).isEmpty());
        dlg->SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        EXPECT_EQ(dlg->entityId, -1);
    }
}

// Value types: a dynamic temperature offers "Variable Time" alone and stays a table; the
// fixed temperature switches between the constant edit and the "..." button.
TEST_F(PresetEditTest, ValueTypeSwitching) {
    {
        auto dlg = Open(ChildOf(core_, kPresetNodeInitTempDyn, 1));
        EXPECT_EQ(Entries(*dlg, D::IDC_VALUE_TYPE), QStringList{"Variable Time"});
        EXPECT_EQ(dlg->GetDlgItemAs<QComboBox>(D::IDC_VALUE_TYPE)->currentText(), "Variable Time");
        // Choosing the only entry again still runs the handler, which must keep the page on its
        // table.
        Select(*dlg, D::IDC_VALUE_TYPE, "Variable Time");
        EXPECT_TRUE(Shown(*dlg, D::IDC_TABLE));
        dlg->SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        EXPECT_EQ(dlg->constant, 0);
        EXPECT_EQ(dlg->dependency, 1);
        EXPECT_TRUE(SameTable(dlg->table, core_->initTempDyns[1]->table));
    }
    {
        auto dlg = Open(ChildOf(cast_, kPresetNodeInitTemp));
        EXPECT_EQ(Entries(*dlg, D::IDC_VALUE_TYPE), (QStringList{"Constant", "Variable Time"}));
        Select(*dlg, D::IDC_VALUE_TYPE, "Variable Time");
        EXPECT_FALSE(Shown(*dlg, D::IDC_VALUE));
        EXPECT_FALSE(Shown(*dlg, D::IDC_UNIT));
        EXPECT_TRUE(Shown(*dlg, D::IDC_TABLE));
        Select(*dlg, D::IDC_VALUE_TYPE, "Constant");
        EXPECT_TRUE(Shown(*dlg, D::IDC_VALUE));
        EXPECT_FALSE(Shown(*dlg, D::IDC_TABLE));
        Select(*dlg, D::IDC_VALUE_TYPE, "Variable Time");
        dlg->SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        EXPECT_EQ(dlg->constant, 0);
        EXPECT_EQ(dlg->dependency, 1);
        EXPECT_EQ(dlg->value, 20.0f); // the hidden constant is kept
    }
}

// The table editor: the property's quantity and dependency code (0 time, 3 temperature), the
// rows in display units, the result back in SI; a single row only for a dynamic temperature.
TEST_F(PresetEditTest, TableEditor) {
    // Set before the cases are built, because their expected HTC values call unit_.toSI, which
    // converts from the unit system in force at that moment.
    unit_.setUnitSystem(CUnit::SYSTEM_ENGLISH);
    struct Case {
        const char* name;
        CEntityPreset* preset;
        int kind, nth;
        const char* valueType; // selected before "..."
        std::vector<std::pair<const char*, const char*>> rows;
        const char* dependencyName; // shown by the editor
        bool accepted;
        std::vector<Float2> table; // after OK, SI
    };
    // Temperatures convert, 212 to 100, 392 to 200 and 32 to 0, while times stay as typed. One row
    // is enough for the dynamic temperature; the other properties need two.
    const Case cases[] = {
        {"dynamic single row", core_, kPresetNodeInitTempDyn, 0, "Variable Time", {{"5", "212"}}, "Time", true, {{5, 100}}},
        {"fixed single row", cast_, kPresetNodeInitTemp, 0, "Variable Time", {{"5", "212"}}, "Time", false, {}},
        {"fixed two rows", cast_, kPresetNodeInitTemp, 0, "Variable Time", {{"0", "212"}, {"10", "32"}}, "Time", true,
         {{0, 100}, {10, 0}}},
        {"htc single row", cast_, kPresetNodeHtc, 1, "Variable Temperature", {{"212", "1"}}, "Temperature", false, {}},
        {"htc over temperature", cast_, kPresetNodeHtc, 1, "Variable Temperature", {{"212", "1"}, {"392", "2"}},
         "Temperature", true, {{100, unit_.toSI(QTY_HTC, 1)}, {200, unit_.toSI(QTY_HTC, 2)}}},
        {"htc over time", cast_, kPresetNodeHtc, 0, "Variable Time", {{"0", "1"}, {"5", "2"}}, "Time", true,
         {{0, unit_.toSI(QTY_HTC, 1)}, {5, unit_.toSI(QTY_HTC, 2)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder_.records.clear();
        auto dlg = Open(ChildOf(c.preset, c.kind, c.nth));
        // The chosen type decides the dependency handed to the editor. It is also what brings up
        // the "..." button for properties that load as constants.
        Select(*dlg, D::IDC_VALUE_TYPE, c.valueType);
        // A copy, since an accepted edit replaces dlg->table and the refused cases compare against
        // the old rows.
        const std::vector<Float2> before = dlg->table;
        QString dependencyName;
        int rowsShown = -1;
        // Runs in place of DoModal during the click on "..." below. It captures this pass's locals
        // by reference, so each pass installs its own.
        PresetEditChildRunner() = [&](tn::ui::Dialog& d) {
            // The cast to a reference throws if the page opens a dialog other than the table
            // editor.
            auto& editor = dynamic_cast<CVarDataEditor&>(d);
            editor.Create();
            dependencyName = editor.GetDlgItemText(IDC_VARDATA_DEPENDENCY);
            rowsShown = editor.List()->GetItemCount() - 1; // less the empty last row
            TypeVarDataRows(editor, c.rows);
            editor.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
            // An editor that refuses its rows stays open and has no outcome yet, so that case is
            // reported as a cancel and the page has to keep its table.
            const int r = editor.isVisible() ? tn::ui::IDCANCEL : editor.result();
            editor.close();
            return r;
        };
        dlg->SendNotify(D::IDC_TABLE, tn::ui::Notify::Clicked);
        EXPECT_EQ(dependencyName, c.dependencyName);
        EXPECT_EQ(rowsShown, int(before.size()));
        if (c.accepted) {
            EXPECT_TRUE(recorder_.records.empty());
            ASSERT_EQ(dlg->table.size(), c.table.size());
            for (size_t i = 0; i < c.table.size(); ++i) {
                EXPECT_NEAR(dlg->table[i].x, c.table[i].x, 1e-3);
                EXPECT_NEAR(dlg->table[i].y, c.table[i].y, 1e-3);
            }
        } else {
            EXPECT_EQ(Messages(), QStringList{"Input more than 2 points."});
            EXPECT_TRUE(SameTable(dlg->table, before));
        }
    }
}

// A value that is no number is refused and the page stays open; OK marks the document
// modified, Cancel leaves everything.
TEST_F(PresetEditTest, RefusesNonNumber) {
    // Declared before the dialog, so that it outlives it.
    tn::ui::CDocument uidoc;
    auto dlg = std::make_unique<D>(ChildOf(cast_, kPresetNodeInitTemp), &tree_);
    // Open() cannot be used here, as the document is attached before Create.
    dlg->SetDocument(&uidoc);
    dlg->Create();
    // The middle character is the letter O. A parser that stopped at the first bad character would
    // accept this as 2.
    dlg->SetDlgItemText(D::IDC_VALUE, "2O0");
    dlg->SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(uidoc.IsModified());
    ASSERT_EQ(recorder_.records.size(), 1u);
    EXPECT_EQ(recorder_.records[0].text, tn::ui::FrameworkString(tn::ui::AFX_IDP_PARSE_REAL));
    dlg->SetDlgItemText(D::IDC_VALUE, "200");
    dlg->SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    EXPECT_EQ(dlg->result(), tn::ui::IDOK);
    EXPECT_EQ(dlg->value, 200.0f);
    EXPECT_EQ(cast_->initTemp.value, 20.0f);
    EXPECT_TRUE(uidoc.IsModified());

    // A second document, as the first one is already marked modified and could not show that
    // Cancel leaves the mark alone.
    tn::ui::CDocument untouched;
    auto cancelled = std::make_unique<D>(ChildOf(cast_, kPresetNodeInitTemp), &tree_);
    cancelled->SetDocument(&untouched);
    cancelled->Create();
    cancelled->SetDlgItemText(D::IDC_VALUE, "abc");
    cancelled->SendNotify(tn::ui::IDCANCEL, tn::ui::Notify::Clicked);
    EXPECT_EQ(cancelled->result(), tn::ui::IDCANCEL);
    EXPECT_FALSE(untouched.IsModified());
    // Still the single message from the refused OK: Cancel closes the page without complaining
    // about "abc".
    EXPECT_EQ(recorder_.records.size(), 1u);
}

// The page drawn off screen: the value's digits inside the edit and the list's text inside
// the value-type list (dark pixels in each control's rectangle, none left of the row).
TEST_F(PresetEditTest, DrawnPage) {
    unit_.setUnitSystem(CUnit::SYSTEM_ENGLISH);
    auto dlg = Open(ChildOf(cast_, kPresetNodeInitTemp));
    // grab() renders the widget into a pixmap, so nothing has to be read back from a screen.
    const QImage picture = dlg->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // Counts the dark pixels of a control while skipping two pixels on each side, so that a frame
    // is not taken for text: for a height of 20 starting at 0, rows 2 to 17 are scanned. Control
    // geometry is used directly as picture coordinates, which holds for direct children of the
    // page at a device pixel ratio of 1.
    auto darkIn = [&](const QRect& r) {
        int dark = 0;
        for (int y = r.top() + 2; y < r.bottom() - 1; ++y)
            for (int x = r.left() + 2; x < r.right() - 1; ++x)
                if (qGray(picture.pixel(x, y)) < 100) ++dark;
        return dark;
    };
    for (int id : {D::IDC_VALUE, D::IDC_VALUE_TYPE, D::IDC_VALUE_LABEL, D::IDC_UNIT})
        EXPECT_GT(darkIn(dlg->GetDlgItem(id)->geometry()), 3) << id;
    // The hidden entity row draws nothing where it would be.
    const QRect typeRow = dlg->GetDlgItem(D::IDC_TYPE_VALUE)->geometry();
    EXPECT_EQ(darkIn(typeRow), 0);
}

} // namespace
