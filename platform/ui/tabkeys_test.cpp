#include "platform/ui/tabkeys.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

void Show(QWidget& window, QWidget* focus) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    focus->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), focus);
}

// A bare strip turns from any control of its dialog, both ways, by both keys, round the ends
// and past a disabled tab; the keys turn the tab widget on a page of it when the focus is there.
TEST(TabStripKeys, TurnTheNearestStripFromAnyControlOfTheDialog) {
    tn::ui::InstallTabStripKeys();
    QDialog dlg;
    auto* layout = new QVBoxLayout(&dlg);
    auto* bar = new QTabBar;
    for (const char* t : {"Cycle", "Event", "Sensor", "Other"})
        bar->addTab(t);
    bar->setTabEnabled(1, false);
    auto* edit = new QLineEdit;
    auto* inner = new QTabWidget;
    auto* innerEdit = new QLineEdit;
    inner->addTab(innerEdit, "A");
    inner->addTab(new QLineEdit, "B");
    layout->addWidget(bar);
    layout->addWidget(edit);
    layout->addWidget(inner);
    Show(dlg, edit);

    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int expected;
    };
    const Case cases[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 2}, // past the disabled tab
        {Qt::Key_PageDown, Qt::ControlModifier, 3},
        {Qt::Key_Tab, Qt::ControlModifier, 0},                         // round the end
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 3}, // round the start
        {Qt::Key_PageUp, Qt::ControlModifier, 2},
        {Qt::Key_PageUp, Qt::ControlModifier, 0},
        {Qt::Key_Tab, Qt::NoModifier, 0}, // plain Tab moves the focus, not the tab
    };
    for (const Case& c : cases) {
        edit->setFocus();
        QTest::keyClick(edit, c.key, c.mods);
        EXPECT_EQ(bar->currentIndex(), c.expected) << c.key << " " << int(c.mods);
    }
    innerEdit->setFocus();
    QTest::keyClick(innerEdit, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(inner->currentIndex(), 1);
    EXPECT_EQ(bar->currentIndex(), 0) << "the strip nearest the focus turns, not the dialog's";
}

// In a main window the keys belong to the pane with the focus: a pane's strip turns from inside
// the pane only, and the documents' area keeps its own Ctrl+Tab.
TEST(TabStripKeys, InAMainWindowOnlyThePaneWithTheFocus) {
    tn::ui::InstallTabStripKeys();
    QMainWindow frame;
    auto* mdi = new QMdiArea;
    mdi->setViewMode(QMdiArea::TabbedView);
    auto* doc = new QLineEdit;
    mdi->addSubWindow(doc)->show();
    mdi->addSubWindow(new QLineEdit)->show();
    frame.setCentralWidget(mdi);
    auto* pane = new QDockWidget("Property");
    auto* inside = new QWidget;
    auto* layout = new QVBoxLayout(inside);
    auto* bar = new QTabBar;
    bar->addTab("General");
    bar->addTab("IC");
    auto* paneEdit = new QLineEdit;
    layout->addWidget(paneEdit);
    layout->addWidget(bar);
    pane->setWidget(inside);
    frame.addDockWidget(Qt::LeftDockWidgetArea, pane);
    Show(frame, doc);

    EXPECT_EQ(tn::ui::TabStripForKeys(doc), nullptr) << "a document's Ctrl+Tab is the area's";
    QTest::keyClick(doc, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(bar->currentIndex(), 0);
    paneEdit->setFocus();
    QTest::keyClick(paneEdit, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(bar->currentIndex(), 1);
}

} // namespace
