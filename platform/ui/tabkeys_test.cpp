#include "platform/ui/tabkeys.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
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
// the pane only, and the documents' area keeps its own Ctrl+Tab. When the focused control goes
// with its page, the strip keeps the focus, so that the next key turns it again.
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
    // Each tab's control shown and hidden by the pane itself, as the programs' bare strips do.
    auto* paneEdit = new QLineEdit;
    auto* gate = new QLabel("Gate");
    gate->hide();
    auto* bar = new QTabBar;
    bar->addTab("Entity");
    bar->addTab("Gate");
    QObject::connect(bar, &QTabBar::currentChanged, inside, [paneEdit, gate](int index) {
        paneEdit->setVisible(index == 0);
        gate->setVisible(index == 1);
    });
    layout->addWidget(paneEdit);
    layout->addWidget(gate);
    layout->addWidget(bar);
    pane->setWidget(inside);
    frame.addDockWidget(Qt::LeftDockWidgetArea, pane);
    Show(frame, doc);

    EXPECT_EQ(tn::ui::TabStripForKeys(doc), nullptr) << "a document's Ctrl+Tab is the area's";
    QTest::keyClick(doc, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(bar->currentIndex(), 0);
    // Qt hands the focus of a hidden control to the next of the window's chain: here a document.
    QWidget::setTabOrder(paneEdit, doc);
    paneEdit->setFocus();
    QTest::keyClick(paneEdit, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(bar->currentIndex(), 1);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(bar->currentIndex(), 0) << "the second key reaches the strip too";
}

} // namespace
