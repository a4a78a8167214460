#include "common/controls/ddxunits.h"
#include "common/controls/listctrl.h"

#include "platform/ui/ownermsg.h"
#include "common/units/unit.h"

#include <QHeaderView>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

class Owner : public QWidget, public tn::ui::MessageTarget {
public:
    intptr_t OnOwnerMessage(unsigned message, intptr_t, intptr_t l) override {
        got.push_back(message);
        if (message == MSG_LIST_SELECTION_CHANGED && l)
            lastSelected = reinterpret_cast<CListNotify*>(l)->item;
        return 0;
    }
    int Count(unsigned message) const { return int(std::count(got.begin(), got.end(), message)); }
    std::vector<unsigned> got;
    int lastSelected = -1;
};

class ListTest : public testing::Test {
protected:
    void SetUp() override {
        owner.resize(400, 220);
        list = new CTnListCtrl(&owner);
        list->setGeometry(0, 0, 400, 220);
        list->InsertColumn(0, "No", 40);
        list->InsertColumn(1, "Time", 100);
        list->InsertColumn(2, "Value", 100);
        list->columnEditors = {0, 1, 1};
        list->SetEditLabels(true);
        list->limits.push_back({2, QTY_DIMENSIONLESS, 1000.0f, 0.0f});
        const char* rows[][3] = {{"1", "3", "30"}, {"2", "1", "10"}, {"3", "2", "20"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                if (c == 0) list->InsertItem(r, rows[r][0]);
                list->SetItemText(r, c, rows[r][c]);
            }
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    }
    QPoint Cell(int row, int column) {
        QRect r = list->visualItemRect(list->topLevelItem(row));
        return QPoint(list->header()->sectionViewportPosition(column) + 10, r.center().y());
    }
    CInPlaceEdit* OpenEditor(int row, int column) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, Cell(row, column));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, Cell(row, column));
        return list->viewport()->findChild<CInPlaceEdit*>();
    }
    void ClickHeader(int column) {
        QHeaderView* h = list->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column) + 5, 5));
    }
    QStringList Column(int c) {
        QStringList out;
        for (int r = 0; r < list->GetItemCount(); ++r)
            out << list->GetItemText(r, c);
        return out;
    }
    Owner owner;
    CTnListCtrl* list;
};

TEST_F(ListTest, TypedValueAboveLimitIsClampedAndOwnerTold) {
    CInPlaceEdit* edit = OpenEditor(1, 2);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(list->editing, 1);
    EXPECT_EQ(edit->selectedText(), "10");
    QTest::keyClicks(edit, "5x0a00"); // letters never reach the cell editor
    EXPECT_EQ(edit->text(), "5000");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(list->editing, 0);
    EXPECT_EQ(Column(2), QStringList({"30", "1000", "20"})); // sorted by column 0: numbers unchanged
    EXPECT_EQ(owner.Count(MSG_LIST_VALUES_CHANGED), 1);
}

TEST_F(ListTest, LimitsCompareInModelUnits) {
    CUnit cgs; // lengths shown in cm, limits in m
    SetDisplayUnit(&cgs);
    list->limits = {{2, QTY_HEIGHT, 1.0f, 0.0f}};
    CInPlaceEdit* edit = OpenEditor(0, 2);
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "500");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(list->GetItemText(0, 2), "100");
    SetDisplayUnit(nullptr);
}

TEST_F(ListTest, CancelledOrJunkEditLeavesCellAndSelectionNotificationsResume) {
    CInPlaceEdit* edit = OpenEditor(0, 2);
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "77");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(list->GetItemText(0, 2), "30");
    EXPECT_EQ(list->editing, 0);

    edit = OpenEditor(0, 2);
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "-.-");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(list->GetItemText(0, 2), "30");
    EXPECT_EQ(owner.Count(MSG_LIST_VALUES_CHANGED), 0);

    owner.got.clear();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, Cell(2, 1));
    EXPECT_EQ(owner.Count(MSG_LIST_SELECTION_CHANGED), 1);
    EXPECT_EQ(owner.lastSelected, 2);
}

TEST_F(ListTest, HeaderClicksSortByThatColumnAscendingThenFlipping) {
    ClickHeader(1);
    EXPECT_EQ(Column(1), QStringList({"1", "2", "3"}));
    EXPECT_EQ(Column(2), QStringList({"10", "20", "30"}));
    EXPECT_EQ(Column(0), QStringList({"1", "2", "3"})); // renumbered
    ClickHeader(1);
    EXPECT_EQ(Column(1), QStringList({"3", "2", "1"}));
    ClickHeader(1);
    EXPECT_EQ(Column(1), QStringList({"1", "2", "3"}));
    ClickHeader(2);
    EXPECT_EQ(list->sortAscending, 1);
    EXPECT_EQ(Column(2), QStringList({"10", "20", "30"}));
}

TEST_F(ListTest, EditResortsByTheSortColumnAndSelectionFollowsTheRow) {
    ClickHeader(2); // by value: 10, 20, 30
    CInPlaceEdit* edit = OpenEditor(0, 2);
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "25");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(Column(2), QStringList({"20", "25", "30"}));
    EXPECT_EQ(list->GetSelectedRow(), 1);
}

TEST_F(ListTest, DeletingSelectsAValidNeighbour) {
    list->SetItemState(2, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED,
                       tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
    EXPECT_TRUE(list->DeleteSelectedRow());
    EXPECT_EQ(list->GetSelectedRow(), 1); // the new last row
    list->SetItemState(0, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED,
                       tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
    EXPECT_TRUE(list->DeleteSelectedRow());
    EXPECT_EQ(list->GetSelectedRow(), 0);
    EXPECT_EQ(Column(0), QStringList({"1"}));
    EXPECT_TRUE(list->DeleteSelectedRow());
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_FALSE(list->DeleteSelectedRow());
}

TEST_F(ListTest, ContextMenuAddsARowAndOpensItsEditor) {
    std::unique_ptr<QMenu> menu(list->CreateContextMenu());
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text();
    EXPECT_EQ(texts, QStringList({"&Add", "&Edit", "&Delete", "Delete &All"}));
    menu->actions()[0]->trigger();
    EXPECT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetItemText(3, 0), "4");
    EXPECT_EQ(list->GetSelectedRow(), 3);
    auto* edit = list->viewport()->findChild<CInPlaceEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Column(), 1);
    QTest::keyClicks(edit, "0.5");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(list->GetItemText(3, 1), "0.5");
    menu->actions()[3]->trigger();
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_GE(owner.Count(MSG_LIST_VALUES_CHANGED), 2);
}

TEST_F(ListTest, NumberFormats) {
    const std::pair<int, const char*> cases[] = {{0, "12.5"}, {1, "1.250000e+01"}, {2, "12.500000"}, {7, ""}};
    for (auto [format, text] : cases) {
        list->numberFormat = format;
        EXPECT_EQ(list->FormatValue(12.5), text);
    }
}

TEST(ColorList, SwatchInColourColumnAndWhiteWhenNarrow) {
    CColorListCtrl list;
    list.resize(300, 100);
    list.InsertColumn(0, "Name", 100);
    list.InsertColumn(1, "Colour", 40);
    list.InsertItem(0, "MOLD_1");
    list.SetItemData(0, 1);
    list.colorColumn = 1;
    list.colorOf = [](intptr_t) { return QColor(255, 0, 0); };
    list.show();
    QRect row = list.visualItemRect(list.topLevelItem(0));
    QImage shot = list.viewport()->grab().toImage();
    int x0 = list.header()->sectionViewportPosition(1);
    EXPECT_EQ(shot.pixelColor(x0 + 12, row.center().y()), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(x0 + 30, row.center().y()), QColor(Qt::white));
    list.setColumnWidth(1, 12);
    shot = list.viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(x0 + 6, row.center().y()), QColor(Qt::white));
}

} // namespace

namespace {

TEST_F(ListTest, DropDownCellTakesTheChosenEntry) {
    list->columnEditors = {0, 2, 1};
    list->choices = {"1", "2", "4", "Auto"};
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, Cell(0, 1));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, Cell(0, 1));
    auto* combo = list->viewport()->findChild<CInPlaceCombo*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "4"); // the third entry, as the cell's "3" is not offered
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(list->GetItemText(0, 1), "Auto");
    EXPECT_EQ(owner.Count(MSG_LIST_VALUES_CHANGED), 1);
    EXPECT_EQ(list->editing, 0);
}

} // namespace

namespace {

TEST(ListLifetime, ClosingWithAnOpenEditorEndsQuietly) {
    auto owner = std::make_unique<Owner>();
    auto* list = new CTnListCtrl(owner.get());
    list->InsertColumn(0, "No", 40);
    list->InsertColumn(1, "Value", 80);
    list->InsertItem(0, "1");
    owner->show();
    ASSERT_NE(list->EditSubItem(0, 1), nullptr);
    owner.reset(); // no end-of-edit message reaches a list being destroyed
}

} // namespace
