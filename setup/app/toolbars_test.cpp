// The main frame's command bars as LoadFrame builds them: the six toolbars in their order, each
// button's command, the View bar on a row of its own, and the items of its split buttons.
#include "setup/app/mainframe.h"
#include "setup/app/strings.h"

#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <vector>

namespace tn::setup {
namespace {

// The command of a toolbar entry: an ordinary button, a split button (its default action) or a
// custom control; 0 for a separator.
int ButtonCommand(QToolBar* bar, QAction* a) {
    if (a->isSeparator()) return 0;
    if (int id = tn::ui::CmdIdOf(a)) return id;
    if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
        return b->defaultAction() ? tn::ui::CmdIdOf(b->defaultAction()) : -1;
    return -1;
}

std::vector<int> Commands(QToolBar* bar) {
    std::vector<int> out;
    for (QAction* a : bar->actions())
        if (int id = ButtonCommand(bar, a)) out.push_back(id);
    return out;
}

QToolButton* SplitButton(QToolBar* bar, int id) {
    for (QAction* a : bar->actions())
        if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
            if (b->menu() && b->defaultAction() && tn::ui::CmdIdOf(b->defaultAction()) == id) return b;
    return nullptr;
}

TEST(MainFrameCommandBars, SixToolbarsInOrderWithTheirButtonsAndTheViewBarOnANewRow) {
    tn::ui::SetProgramStrings(&TnsetupStrings());
    CMainFrame frame(nullptr);
    ASSERT_TRUE(frame.LoadFrame());
    struct Bar {
        int resource;
        const char* title;
        bool newRow;
        std::vector<int> commands;
    };
    const Bar bars[] = {
        {121,
         "Standard",
         false,
         {57600, 57601, 57603, 32774, 57607, 57609, 32818, 32982, 32819, 59434, 59435, 59436, 33151, 33162,
          57664}},
        {126, "Build", false, {32817, 32820, 32823, 32954, 32953, 32849, 33048, 32827}},
        {187, "Display", false, {32952, 32959, 32960, 32821, 32906, 61634, 61668, 61669, 61670}},
        {185, "Measure", false, {32876, 32875, 33041, 32877, 32878}},
        {186, "View", true, {33187, 33188, 32806, 32814, 32815, 32816, 32845, 32991, 32989, 32990, 136,
                             138,   32822, 32800, 32951, 413,   414,   415,   416,   417,   418}},
        {140,
         "Section",
         false,
         {32871, 33189, 33190, 32863, 32864, 32865, 32867, 61620, 32868, 32866, 32869, 32870, 32872, 110,
          32873, 109, 32879}},
    };
    const std::vector<QToolBar*> order = frame.ToolBars();
    ASSERT_EQ(order.size(), std::size(bars));
    for (size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(bars[i].title);
        EXPECT_EQ(order[i], frame.ToolBar(bars[i].resource));
        EXPECT_EQ(order[i]->windowTitle(), bars[i].title);
        EXPECT_EQ(Commands(order[i]), bars[i].commands);
        EXPECT_EQ(frame.toolBarArea(order[i]), Qt::TopToolBarArea);
        EXPECT_EQ(frame.toolBarBreak(order[i]), bars[i].newRow);
        // Every button carries a text of its own, not its bare number.
        for (QAction* a : order[i]->actions()) {
            auto* b = qobject_cast<QToolButton*>(order[i]->widgetForAction(a));
            if (b && b->defaultAction()) {
                EXPECT_NE(b->defaultAction()->text(), QString::number(ButtonCommand(order[i], a)));
            }
        }
    }
}

TEST(MainFrameCommandBars, TheViewBarsSplitButtonsShowTheirMenus) {
    CMainFrame frame(nullptr);
    ASSERT_TRUE(frame.LoadFrame());
    QToolBar* view = frame.ToolBar(186);
    ASSERT_NE(view, nullptr);
    struct Popup {
        int id;
        const char* label;
        std::vector<int> items;
        std::vector<QString> texts;
    };
    const Popup popups[] = {
        {136, "Viewpoint", {32808, 32809, 32810, 32811, 32812, 32813}, {}},
        {138, "Projection Mode", {32801, 32802}, {}},
        {413, "Cast", {61642, 61643, 61644}, {"Show", "Hide", "Toggle"}},
        {414, "Mold", {61645, 61646, 61647}, {}},
        {415, "Inserted", {61651, 61652, 61653}, {}},
        {416, "Attached", {61654, 61655, 61656}, {}},
        {417, "Channel", {61648, 61649, 61650}, {}},
        {418, "Exothermic", {61657, 61658, 61659}, {"Show", "Hide", "Toggle"}},
    };
    for (const Popup& p : popups) {
        SCOPED_TRACE(p.id);
        QToolButton* b = SplitButton(view, p.id);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->popupMode(), QToolButton::MenuButtonPopup);
        EXPECT_EQ(b->defaultAction()->text(), p.label);
        ASSERT_NE(b->menu(), nullptr);
        EXPECT_EQ(b->menu(), frame.PopupMenu(p.id));
        std::vector<int> items;
        std::vector<QString> texts;
        for (QAction* a : b->menu()->actions()) {
            items.push_back(tn::ui::CmdIdOf(a));
            texts.push_back(a->text());
        }
        EXPECT_EQ(items, p.items);
        if (!p.texts.empty()) {
            EXPECT_EQ(texts, p.texts);
        }
    }
    // Buttons of other bars stay plain.
    EXPECT_EQ(SplitButton(frame.ToolBar(187), 32952), nullptr);
}

} // namespace
} // namespace tn::setup
