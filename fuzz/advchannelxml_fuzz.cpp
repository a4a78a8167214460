// The set-up data's reader of ADVANCED_CHANNEL_INFO from arbitrary text, in its three modes:
// VERSION 2 into the model's channels, VERSION 2 into an import list, and the older form
// without VERSION (media by channel name). The model has a time- and a sensor-controlled
// channel, so the replacing and the by-name paths have something to change.
#include "common/io/xmlelem.h"
#include "setup/model/channels/channel.h"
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
    const CElem* info = root->FindChild("ADVANCED_CHANNEL_INFO");
    if (info == nullptr) info = root.get();
    std::unique_ptr<TestModel> model;
    for (const GoldenModel& g : GoldenModels())
        if (std::string_view(g.name) == "cyclic") model = g.make();
    if (!model) return 0;
    std::vector<std::unique_ptr<CChannel>> imported;
    model->prep.readAdvancedChannelXml(info, &imported);
    model->prep.readAdvancedChannelXml(info, nullptr);
    // What was read must write again.
    CSafePtr<CElem> out(XmlAddElement("TARNOVALIS", nullptr));
    model->prep.writeAdvancedChannelXml(out.get());
    return 0;
}
