#include "materials/app/global.h"

namespace tnmat {

int CGlobal::Init() {
    return Initialize() && MakeNormalAndBold(normal_, bold_) ? 1 : 0;
}

CGlobal& Global() {
    static CGlobal global;
    return global;
}

} // namespace tnmat
