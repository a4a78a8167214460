// The property bar over a model made in code: contact filters, the sort images, refills that
// leave the selection managers alone, and what clicks, Enter and leaving a list do.
#include "setup/app/propertybar.h"

#include "platform/tnbase/subject.h"
#include "platform/ui/listctrl.h"
#include "setup/app/propertybar_model.h"
#include "setup/app/strings.h"
#include "setup/model/entity/entityselect.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <vector>

namespace tn::setup {
namespace {

using namespace testmodel;

struct Counter : tnbase::IObserver {
    int count = 0;
    int update(tnbase::ISubject*) override {
        ++count;
        return 0;
    }
};

class PropertyBarTest : public testing::Test {
protected:
    void SetUp() override {
        tn::ui::SetProgramStrings(&TnsetupStrings());
        // CAST, CAST, MOLD, CHANNEL, MOLD
        AddEntities(doc, 5, {ENTITY_CAST, ENTITY_CAST, ENTITY_MOLD, ENTITY_CHANNEL, ENTITY_MOLD});
        AddContact(doc, 0, 1, 1); // two CAST entities: left out
        AddContact(doc, 0, 2, 2);
        AddContact(doc, 0, 3, 3); // a CHANNEL: left out
        AddContact(doc, 1, 4, 4);
        AddContact(doc, 2, 4, 5);
        bar.SetDocument(&doc);
        bar.sendCommand = [this](int id) { sent.push_back(id); };
        bar.RefreshAll();
        for (auto* s : {static_cast<tnbase::CSubjectBase*>(&CEntitySelection::Instance()),
                        static_cast<tnbase::CSubjectBase*>(&CBoundarySelection::Instance())})
            s->attachObserver(&told);
    }
    void TearDown() override {
        for (auto* s : {static_cast<tnbase::CSubjectBase*>(&CEntitySelection::Instance()),
                        static_cast<tnbase::CSubjectBase*>(&CBoundarySelection::Instance())})
            s->dettachObserver(&told);
        CEntitySelection::Instance().clear();
        CBoundarySelection::Instance().clear();
    }
    tn::ui::ListCtrl* List(CPropertyBar::List which) { return bar.ListAt(which); }
    CEntity* Entity(int i) { return doc.Doc().entityPool().entities[size_t(i)].get(); }

    CGeomDocument doc;
    CPropertyBar bar;
    std::vector<int> sent;
    Counter told;
};

TEST_F(PropertyBarTest, ContactsBetweenCastEntitiesOrWithAChannelAreLeftOut) {
    tn::ui::ListCtrl* contacts = List(CPropertyBar::kContact);
    ASSERT_EQ(contacts->GetItemCount(), 3);
    const char* pairs[][2] = {{"Entity1", "Entity3"}, {"Entity2", "Entity5"}, {"Entity3", "Entity5"}};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(contacts->GetItemText(row, 0), pairs[row][0]);
        EXPECT_EQ(contacts->GetItemText(row, 2), pairs[row][1]);
    }
    EXPECT_EQ(contacts->GetItemText(0, 4), "1, 3");
    EXPECT_EQ(contacts->GetItemText(2, 6), "5");
}

TEST_F(PropertyBarTest, TheSortImagesCycleAndOtherColumnsReset) {
    using L = CPropertyBar;
    EXPECT_EQ(bar.SortImageOf(L::kEntity, 2), L::kTextUnsorted);
    EXPECT_EQ(bar.SortImageOf(L::kEntity, 11), L::kNumUnsorted);
    const int want[] = {L::kTextAscending, L::kTextDescending, L::kTextAscending};
    for (int image : want) {
        bar.OnColumnClick(L::kEntity, 2);
        EXPECT_EQ(bar.SortImageOf(L::kEntity, 2), image);
    }
    bar.OnColumnClick(L::kEntity, 11);
    EXPECT_EQ(bar.SortImageOf(L::kEntity, 11), L::kNumAscending);
    EXPECT_EQ(bar.SortImageOf(L::kEntity, 2), L::kTextUnsorted);
    bar.OnColumnClick(L::kEntity, 11);
    EXPECT_EQ(List(L::kEntity)->GetItemText(0, 11), "5"); // descending numbers
    bar.OnColumnClick(L::kEntity, 1); // the colour column does not sort
    EXPECT_EQ(bar.SortImageOf(L::kEntity, 11), L::kNumDescending);
}

TEST_F(PropertyBarTest, RefillsLeaveTheSelectionManagersAlone) {
    tn::ui::ListCtrl* entities = List(CPropertyBar::kEntity);
    entities->SetItemState(1, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
    ASSERT_EQ(CEntitySelection::Instance().items(), std::vector<CEntity*>{Entity(1)});
    EXPECT_EQ(Entity(1)->selected, 1);
    const int before = told.count;
    bar.RefreshAll();
    bar.UpdateEntityList(0);
    bar.UpdateHtcList(doc.Doc().prepData().contactPool.get());
    bar.SyncEntitySelection();
    EXPECT_EQ(CEntitySelection::Instance().items(), std::vector<CEntity*>{Entity(1)});
    EXPECT_EQ(told.count, before);
    // Selecting a contact row selects its two entities.
    List(CPropertyBar::kContact)->SetItemState(0, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
    EXPECT_EQ(CEntitySelection::Instance().items(), (std::vector<CEntity*>{Entity(0), Entity(2)}));
    EXPECT_EQ(Entity(1)->selected, 0);
}

TEST_F(PropertyBarTest, DoubleClicksAndEnterOpenThePropertiesOfTheOnlySelectedObject) {
    using L = CPropertyBar;
    struct Case {
        L::List list;
        int row, column;
        std::vector<int> sent;
    } cases[] = {
        {L::kEntity, 0, 1, {}},                             // the colour column
        {L::kEntity, 3, 2, {L::ID_ENTITY_PROPERTIES}},
        {L::kContact, 1, 0, {L::ID_CONTACT_PROPERTIES}},
        {L::kGate, 0, 0, {}},
    };
    for (const Case& c : cases) {
        sent.clear();
        bar.OnDoubleClick(c.list, c.row, c.column);
        EXPECT_EQ(sent, c.sent) << c.list << " " << c.column;
    }
    EXPECT_EQ(CEntitySelection::Instance().items(), std::vector<CEntity*>{Entity(3)});
    ASSERT_EQ(CBoundarySelection::Instance().size(), 1u);
    EXPECT_EQ(CBoundarySelection::Instance().items()[0]->getPairName(), "Entity2-Entity5");
    // Enter in the entity list: the current row's properties.
    sent.clear();
    List(L::kEntity)->setCurrentItem(List(L::kEntity)->topLevelItem(4));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(List(L::kEntity), &enter);
    EXPECT_EQ(sent, std::vector<int>{L::ID_ENTITY_PROPERTIES});
    EXPECT_EQ(CEntitySelection::Instance().items().back(), Entity(4));
}

TEST_F(PropertyBarTest, RightClickReplacesTheSelectionAndLeavingClearsTheMarks) {
    tn::ui::ListCtrl* entities = List(CPropertyBar::kEntity);
    CEntitySelection::Instance().add(Entity(0));
    Entity(0)->selected = 1;
    entities->blockSignals(true);
    for (int row : {2, 4})
        entities->SetItemState(row, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
    entities->blockSignals(false);
    bar.OnRightClick(CPropertyBar::kEntity);
    EXPECT_EQ(CEntitySelection::Instance().items(), (std::vector<CEntity*>{Entity(2), Entity(4)}));
    EXPECT_EQ(Entity(0)->selected, 0);
    EXPECT_EQ(Entity(4)->selected, 1);
    bar.OnFocusLost(CPropertyBar::kEntity);
    EXPECT_TRUE(entities->selectedItems().isEmpty());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Entity(i)->selected, 0) << i;
}

} // namespace
} // namespace tn::setup
