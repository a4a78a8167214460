#include "view/app/global.h"

namespace tn::view {

int CGlobal::Init(double dpi) {
    if (!(dpi > 0 ? Initialize(dpi) : Initialize())) return 0;
    tn::ui::LOGFONTW lf;
    GetOwnLogFont(lf, 0);
    normal_ = tn::ui::CreateFontIndirect(lf);
    lf.lfWeight = tn::ui::FW_BOLD;
    bold_ = tn::ui::CreateFontIndirect(lf);
    return 1;
}

CGlobal& Global() {
    static CGlobal global;
    return global;
}

} // namespace tn::view
