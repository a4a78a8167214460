#include "view/app/global.h"

namespace tn::view {

int CGlobal::Init(double dpi) {
    if (!(dpi > 0 ? Initialize(dpi) : Initialize())) return 0;
    MakeNormalAndBold(normal_, bold_);
    return 1;
}

CGlobal& Global() {
    static CGlobal global;
    return global;
}

} // namespace tn::view
