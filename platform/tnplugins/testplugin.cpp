// A FEM plug-in for the manager's tests.
#include "platform/tnplugins/pluginmgr.h"

namespace {
const TQPluginParam kParams[] = {{"Format", "Sample FEM"}, {"Extension", "fem"}};
const TQPluginDesc kDesc = {kTQPluginInterface, TQPLUGIN_KIND_FEM, "Sample FEM export", 2, kParams};
} // namespace

TQPLUGIN_API const TQPluginDesc* TQPlugin_Describe() {
    return &kDesc;
}

TQPLUGIN_API int SampleFem_Answer() {
    return 42;
}
