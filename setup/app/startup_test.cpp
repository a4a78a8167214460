// What tnsetup sets up before its start-up: the tab-page registry, the test items and the
// shared fonts.
#include "setup/app/startup.h"

#include "setup/dialogs/tabpages.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace tn::setup {
namespace {

const tn::ui::DlgItem kNoItems[] = {{tn::ui::Ctl::Static, tn::ui::IDC_STATIC, "", 0, 0, 1, 1}};

TEST(ProcessTables, TabPagesByKindTestItemsInOrderAndTheFonts) {
    InitializeProcessTables();
    InitializeProcessTables(); // once only
    TabPageRegistry& pages = TabPageRegistry::Instance();
    EXPECT_EQ(pages.Create(2), nullptr); // no creator, no page
    int made = 0;
    pages.Register(TabPageRegistry::kPinVentGeneral, [&made] {
        ++made;
        return std::make_unique<tn::ui::Dialog>("Pin-Vent", 100, 50, kNoItems);
    });
    pages.Register(TabPageRegistry::kContactProperty, [] { return std::make_unique<tn::ui::Dialog>("HTC", 100, 50, kNoItems); });
    EXPECT_EQ(pages.Kinds(), (std::vector<int>{0, 20}));
    std::unique_ptr<tn::ui::Dialog> page = pages.Create(20);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->windowTitle(), "Pin-Vent");
    EXPECT_NE(pages.Create(20), page); // a new page each time
    EXPECT_EQ(made, 2);
    pages.Register(20, nullptr);
    pages.Register(0, nullptr);
    EXPECT_FALSE(pages.IsRegistered(20));

    const CTestItemFactory& items = CTestItemFactory::Instance();
    ASSERT_EQ(items.GetItemCount(0), 3);
    EXPECT_EQ(items.GetItemName(0, 0), "Test Guide");
    EXPECT_EQ(items.GetItemParam(0, 0), "1 2 3 4 5");
    EXPECT_EQ(items.GetItemName(0, 1), "Test Advanced Variable Mesh");
    EXPECT_EQ(items.GetItemName(0, 2), "Test Advanced Uniform Mesh");
    EXPECT_EQ(items.GetItemParam(0, 2), "1 0.02");
    EXPECT_EQ(items.GetItemCount(1), 0);
    EXPECT_EQ(items.GetItemName(0, 3), "");

    const SharedFonts& f = Fonts();
    EXPECT_EQ(f.normal.pixelSize(), 12);
    EXPECT_EQ(f.bold.pixelSize(), 12);
    EXPECT_EQ(f.normal.weight(), QFont::Normal);
    EXPECT_EQ(f.bold.weight(), QFont::Bold);
    EXPECT_GT(f.large.pixelSize(), 60);
}

} // namespace
} // namespace tn::setup
