// The set-up data's reader of ADVANCED_CHANNEL_INFO from arbitrary text, in both modes: into
// the model's channels and into an import list.
#include "common/io/xmlelem.h"
#include "setup/persist/prepdata.h"
#include "setup/persist/testmodels.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CSafePtr<CElem> root(CElem::LoadFromString(text));
    if (!root) return 0;
    std::unique_ptr<TestModel> model = MakeSandModel();
    const CElem* info = root->FindChild("ADVANCED_CHANNEL_INFO");
    if (info == nullptr) info = root.get();
    std::vector<std::unique_ptr<CChannel>> imported;
    model->prep.readAdvancedChannelXml(info, &imported);
    model->prep.readAdvancedChannelXml(info, nullptr);
    return 0;
}
