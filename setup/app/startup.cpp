#include "setup/app/startup.h"

#include "platform/ui/fonts.h"
#include "setup/app/testrunner.h"
#include "setup/dialogs/tabpages.h"

namespace tn::setup {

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
    RegisterBuiltInTests();
    Fonts();
}

} // namespace tn::setup
