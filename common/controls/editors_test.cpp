// The numeric edit's character filter, the decimal edit's character rules and the pop-up menu
// of a menu button.
#include "common/controls/menubutton.h"
#include "common/controls/numedit.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(NumEdit, DropsWhatIsNoNumberCommasOnlyInListMode) {
    struct Case {
        int mode;
        const char* typed;
        const char* shown;
    } cases[] = {{1, "1,2n x.-5", "12n.-5"}, {0, "1,2n x.-5", "1,2n.-5"}, {1, "abc", ""}, {0, ",,", ",,"}};
    for (const Case& c : cases) {
        CNumEdit edit;
        edit.mode = c.mode;
        QTest::keyClicks(&edit, c.typed);
        EXPECT_EQ(edit.text().toStdString(), c.shown) << c.mode << " " << c.typed;
    }
    CNumEdit edit;
    QTest::keyClicks(&edit, "12");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "1");
}

TEST(DecimalEdit, MaskPositionsAndAcceptableCharacters) {
    CDecimalEdit edit;
    const QChar seven('7'), letter('a');
    for (int position : {0, 1, 2, 4, 5, 6, 8})
        EXPECT_TRUE(edit.IsValidAt(&seven, position)) << position;
    for (int position : {3, 7, 11})
        EXPECT_FALSE(edit.IsValidAt(&seven, position)) << position;
    EXPECT_FALSE(edit.IsValidAt(&letter, 0));
    EXPECT_FALSE(edit.IsValidAt(nullptr, 0));
    EXPECT_TRUE(edit.IsAcceptable(QChar('-')));
    EXPECT_TRUE(edit.IsAcceptable(QChar(0x00E9))); // é
    EXPECT_FALSE(edit.IsAcceptable(QChar(0x01)));
    EXPECT_TRUE(edit.HasCase(QChar('x')));
    EXPECT_FALSE(edit.HasCase(QChar('5')));
}

const tn::ui::MenuEntry kMenu[] = {
    {0, 0, "Popup"},   {1, 101, "&First"},  {1, 0, nullptr}, {1, 103, "Third\tCtrl+T"},
    {1, 0, "More"},    {2, 105, "Deeper"},  {0, 0, "Other"}, {1, 201, "Not shown"},
};

// Shows the menu over a button and chooses `text` (none: dismisses it).
int Choose(CMenuButton& button, int check, const QString& text, std::vector<QString>* shown = nullptr,
           int* checkedPosition = nullptr) {
    QTimer::singleShot(0, [&] {
        QMenu* menu = button.findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
        if (!menu || !menu->isVisible()) return;
        int position = 0;
        for (QAction* a : menu->actions()) {
            if (shown) shown->push_back(a->isSeparator() ? "-" : a->text());
            if (checkedPosition && a->isChecked()) *checkedPosition = position;
            ++position;
        }
        for (QAction* a : menu->actions())
            if (!text.isEmpty() && a->text() == text) {
                menu->setActiveAction(a); // and Enter, as a user picks it
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(menu, &enter);
                return;
            }
        menu->close();
    });
    return TrackPopupMenuFromResource(&button, kMenu, check);
}

TEST(MenuButton, TheFirstPopupItsCheckedItemAndTheChosenCommand) {
    CMenuButton button("Options");
    button.show();
    std::vector<QString> shown;
    int checked = -1;
    EXPECT_EQ(Choose(button, 2, "Third", &shown, &checked), 103);
    EXPECT_EQ(shown, (std::vector<QString>{"&First", "-", "Third", "More"}));
    EXPECT_EQ(checked, 2);
    checked = -1;
    EXPECT_EQ(Choose(button, -1, "&First", nullptr, &checked), 101);
    EXPECT_EQ(checked, -1); // -1 marks no item
    EXPECT_EQ(Choose(button, -1, ""), 0); // dismissed
    EXPECT_EQ(TrackPopupMenuFromResource(&button, {}, -1), 0);
}

} // namespace
