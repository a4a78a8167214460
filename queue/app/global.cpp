#include "queue/app/global.h"

namespace tn::queue {

int CGlobal::Init() {
    if (!Initialize()) return 0;
    tn::ui::LOGFONTW lf;
    GetOwnLogFont(lf, 0);
    normalFont = tn::ui::CreateFontIndirect(lf);
    boldFont = normalFont;
    boldFont.setWeight(QFont::Bold);
    return 1;
}

CGlobal& Global() {
    static CGlobal global;
    return global;
}

} // namespace tn::queue
