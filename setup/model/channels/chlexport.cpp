/*
 * Moves channel settings between models through one XML element that both directions share. Export
 * builds the whole tree in memory, lets each channel write itself, and saves only when every
 * medium delivered its data. Import collects channels from that element, filters them, and then
 * copies settings onto the receiver's slots by index. The two import steps share nothing but the
 * caller's vector, so a mapping has to index the list as it stands after filtering.
 */
#include "setup/model/channels/chlexport.h"

#include "common/io/xmlelem.h"
#include "platform/base/debuglog.h"
#include "platform/base/text.h"

namespace {

constexpr const char* kInfoElement = "ADVANCED_CHANNEL_INFO";
// Import compares for equality, so changing this number makes files written with the old one read
// as Ok with an empty list.
constexpr int32_t kInfoVersion = 2;

} // namespace

CElem* WriteAdvancedChannelInfo(CElem* parent, const std::vector<ChannelEntitySlot>& channels,
                                const IChannelOwner* owner, bool* complete) {
    CElem* info = XmlAddElement(kInfoElement, parent);
    XmlSetIntAttr(info, "VERSION", kInfoVersion);
    bool all = true;
    for (const ChannelEntitySlot& slot : channels) {
        // A slot can be empty in two ways, a null pointer or a pointer to an empty unique_ptr.
        // Either adds no element, so positions in the file are not slot positions.
        if (slot.channel == nullptr || !*slot.channel) continue;
        CChannel& c = **slot.channel;
        // The const vector protects the slots, not the channels behind them: this changes the
        // model's own channel, and the change stays if the export fails later.
        c.entityNumber = slot.number;
        if (c.writeXml(info, owner) == 0) all = false;
    }
    if (complete != nullptr) *complete = all;
    return info;
}

bool ExportChannels(const std::filesystem::path& path, const std::vector<ChannelEntitySlot>& channels,
                    const IChannelOwner* owner, std::string* error) {
    CSafePtr<CElem> root(XmlAddElement("TARNOVALIS", nullptr));
    bool complete = true;
    WriteAdvancedChannelInfo(root.get(), channels, owner, &complete);
    if (!complete) {
        if (error != nullptr)
            *error = "The data of a channel medium could not be read from the materials database.";
        return false;
    }
    if (!root->Save(path)) {
        if (error != nullptr) *error = "The channel settings could not be written to " + path.string() + ".";
        return false;
    }
    return true;
}

void CollectAdvancedChannelXml(const CElem* info, std::vector<std::unique_ptr<CChannel>>& out) {
    if (info == nullptr || info->GetName() != kInfoElement) return;
    int32_t version = 0;
    if (!ReadIntAttr(info, "VERSION", version) || version != kInfoVersion) return;
    for (const CElem* child : info->GetChildren()) {
        if (!tn::EqualsNoCase(child->GetName(), "CHANNEL")) continue;
        auto c = std::make_unique<CChannel>();
        // A channel that fails to read leaves no gap, so the ones after it move up one index.
        if (c->readXml(child) != 0) out.push_back(std::move(c));
    }
}

void FilterImportedChannels(std::vector<std::unique_ptr<CChannel>>& imported, int32_t sensorCount) {
    std::vector<std::unique_ptr<CChannel>> kept;
    for (auto& c : imported) {
        const CChlSwitch* first = c->controller.first();
        if (first != nullptr && first->getKind() == CChlSwitch::kKindTime) {
            c->refSensorId = -1;
        } else if (first != nullptr && first->getKind() == CChlSwitch::kKindSensor) {
            // With sensorCount 0, a list of time, sensor, time becomes time, time; the dropped
            // channel is destroyed when `imported` is replaced below.
            if (sensorCount <= 0) continue; // cannot be controlled in a model without sensors
            c->refSensorId = 0;
        }
        kept.push_back(std::move(c));
    }
    imported = std::move(kept);
}

ChannelImportStatus ReadChannelImport(const std::filesystem::path& path, int32_t sensorCount,
                                      std::vector<std::unique_ptr<CChannel>>& imported) {
    CSafePtr<CElem> root(CElem::Load(path));
    if (!root) return ChannelImportStatus::NotXml;
    const CElem* info = root->FindChild(kInfoElement);
    if (info == nullptr) return ChannelImportStatus::NoChannelInfo;
    // A separate list keeps the filter away from entries the caller already had in `imported`.
    std::vector<std::unique_ptr<CChannel>> list;
    CollectAdvancedChannelXml(info, list);
    FilterImportedChannels(list, sensorCount);
    for (auto& c : list)
        imported.push_back(std::move(c));
    return ChannelImportStatus::Ok;
}

int ApplyChannelImport(const std::vector<ChannelEntitySlot>& channels,
                       const std::vector<std::unique_ptr<CChannel>>& imported,
                       const std::vector<int32_t>& mapping) {
    int received = 0;
    for (std::size_t n = 0; n < channels.size() && n < mapping.size(); ++n) {
        const int32_t index = mapping[n];
        if (index < 0 || static_cast<std::size_t>(index) >= imported.size()) continue;
        const ChannelEntitySlot& slot = channels[n];
        if (slot.channel == nullptr) continue;
        // Reached only with a valid index, so an unmapped empty slot stays empty.
        if (!*slot.channel) *slot.channel = std::make_unique<CChannel>();
        CChannel& target = **slot.channel;
        const CChannel& source = *imported[size_t(index)];
        // When a slot points at the imported channel itself there is nothing to copy, but it still
        // counts as received.
        if (&target != &source) {
            target.enabled = source.enabled;
            target.controlType = source.controlType;
            target.refSensorId = source.refSensorId;
            target.controller.assign(source.controller);
        }
        ++received;
    }
    return received;
}
