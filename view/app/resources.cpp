// The pictures of tnview live in a static library: they are registered before first use.
#include "view/app/resources.h"

#include <QtGlobal>

static void InitTnviewResourcesOnce() {
    Q_INIT_RESOURCE(tnview);
}

namespace tn::view {

void InitResources() {
    static const bool done = (InitTnviewResourcesOnce(), true);
    (void)done;
}

} // namespace tn::view
