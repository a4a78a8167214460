// The viewpoint file: loading replaces the list, which is then walked and saved again.
#include "fuzz/fuzzinput.h"
#include "libs/viewpoint/viewpoint.h"
#include "platform/base/text.h"

namespace {
void Quiet(const char*, const char*) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Viewpoint_SetMessageHandler(&Quiet), true);
    (void)quiet;
    const std::u16string path = tn::Utf8ToUtf16(tnfuzz::InputFile("input.vpx", data, size).string());
    CViewportManager* manager = Create_ViewpointManager();
    if (manager == nullptr) return 0;
    if (manager->LoadFile(path.c_str()) == 1 && manager->BeginIteration() == 1) {
        VIEWPOINT v;
        while (manager->GetNext(&v) == 1) {
        }
        const std::u16string out = tn::Utf8ToUtf16((tnfuzz::WorkDir() / "saved.vpx").string());
        manager->SaveFile(out.c_str());
    }
    Destroy_ViewpointManager(manager);
    return 0;
}
