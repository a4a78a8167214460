#include "materials/app/global.h"

namespace tnmat {

int CGlobal::Init() {
    if (!Initialize()) return 0;
    tn::ui::LOGFONTW lf;
    if (!GetOwnLogFont(lf, 0)) return 0;
    normal_ = tn::ui::CreateFontIndirect(lf);
    lf.lfWeight = tn::ui::FW_BOLD;
    bold_ = tn::ui::CreateFontIndirect(lf);
    return 1;
}

CGlobal& Global() {
    static CGlobal global;
    return global;
}

} // namespace tnmat
