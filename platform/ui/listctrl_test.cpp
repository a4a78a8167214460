/*
 * Checks that texts, alignments, selection and item data stay with their cells and rows when a
 * column is inserted or a row is deleted, and that indexes out of range are refused or clamped.
 */
#include "platform/ui/listctrl.h"

#include <gtest/gtest.h>

using namespace tn::ui;

namespace {

TEST(ListCtrl, InsertingAColumnShiftsExistingCells) {
    ListCtrl list;
    list.InsertColumn(0, "No", 30);
    list.InsertColumn(1, "Value", 60, Qt::AlignRight);
    int r = list.InsertItem(5, "1"); // clamped to the end
    EXPECT_EQ(r, 0);
    list.SetItemText(0, 1, "2.5");
    // The new column goes in at 1, so "2.5" and its right alignment must both turn up in column 2,
    // with an empty cell left at 1.
    list.InsertColumn(1, "Time", 60);
    EXPECT_EQ(list.GetColumnCount(), 3);
    EXPECT_EQ(list.GetItemText(0, 0), "1");
    EXPECT_EQ(list.GetItemText(0, 1), "");
    EXPECT_EQ(list.GetItemText(0, 2), "2.5");
    EXPECT_EQ(list.GetColumnAlignment(2), Qt::AlignRight);
    EXPECT_EQ(list.headerItem()->text(1), "Time");
    EXPECT_FALSE(list.SetItemText(0, 3, "x"));
    EXPECT_EQ(list.GetItemText(4, 0), "");
}

TEST(ListCtrl, SelectionFocusAndItemData) {
    ListCtrl list;
    list.InsertColumn(0, "A", 40);
    for (int i = 0; i < 3; ++i)
        list.InsertItem(i, QString::number(i));
    EXPECT_EQ(list.GetSelectedRow(), -1);
    list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(list.GetSelectedRow(), 2);
    EXPECT_EQ(list.GetItemState(2, LVIS_FOCUSED), unsigned(LVIS_FOCUSED));
    list.SetItemData(1, 12345);
    EXPECT_EQ(list.GetItemData(1), 12345);
    // With row 0 gone, the data set on row 1 is read at row 0 and the selected row 2 becomes 1.
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_FALSE(list.DeleteItem(7));
    EXPECT_EQ(list.GetItemData(0), 12345);
    EXPECT_EQ(list.GetSelectedRow(), 1);
}

} // namespace
