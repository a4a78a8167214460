#include "setup/app/startup.h"

#include "platform/ui/fonts.h"
#include "setup/dialogs/tabpages.h"

namespace tn::setup {

CTestItemFactory& CTestItemFactory::Instance() {
    static CTestItemFactory factory;
    return factory;
}

void CTestItemFactory::Register(const std::string& name, const std::string& arguments) {
    for (Item& item : items_)
        if (item.name == name) {
            item.arguments = arguments;
            return;
        }
    items_.push_back({name, arguments});
}

const CTestItemFactory::Item* CTestItemFactory::Find(const std::string& name) const {
    for (const Item& item : items_)
        if (item.name == name) return &item;
    return nullptr;
}

const SharedFonts& Fonts() {
    static const SharedFonts fonts{tn::ui::DialogFont(12, 400), tn::ui::DialogFont(12, 700),
                                   tn::ui::CellHeightFont(100, 400)};
    return fonts;
}

void InitializeProcessTables() {
    static bool done = false;
    if (done) return;
    done = true;
    TabPageRegistry::Instance();
    CTestItemFactory& tests = CTestItemFactory::Instance();
    tests.Register("Test Guide", "1 2 3 4 5");
    tests.Register("Test Advanced Variable Mesh", "1 0.02");
    tests.Register("Test Advanced Uniform Mesh", "1 0.02");
    Fonts();
}

} // namespace tn::setup
