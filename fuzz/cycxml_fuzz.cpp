// The condition XML readers of the process models from arbitrary text: the element
// CYCLIC_CASTING, ADVANCED_CHANNEL_INFO in collecting mode, and the TABLE line parsers.
#include "common/io/xmlelem.h"
#include "setup/model/channels/chlexport.h"
#include "setup/model/values/tablereaders.h"
#include "setup/process/cyclic.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<int32_t> ints;
    std::vector<std::pair<int32_t, int32_t>> pairs;
    std::vector<bool> flags;
    ParseIntLines(text, ints);
    ParseIntPairLines(text, pairs);
    ParseBoolLines(text, flags);

    CSafePtr<CElem> root(CElem::LoadFromString(text));
    if (!root) return 0;
    CCycle cycle;
    cycle.runModes.resize(3);
    cycle.readXml(root.get());
    if (const CElem* cc = root->FindChild("CYCLIC_CASTING")) cycle.readXml(cc);
    std::vector<std::unique_ptr<CChannel>> channels;
    CollectAdvancedChannelXml(root.get(), channels);
    if (const CElem* info = root->FindChild("ADVANCED_CHANNEL_INFO")) CollectAdvancedChannelXml(info, channels);
    FilterImportedChannels(channels, 1);
    return 0;
}
