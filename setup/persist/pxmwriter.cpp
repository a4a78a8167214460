// The XML companion of the set-up file (.pxm): the conditions that have no place in the
// positional set-up file, one element each under the root, in a fixed order; and the
// advanced channel element, which the condition XML and the channel export share.
#include "setup/persist/prepdata.h"

#include "common/io/xmlelem.h"
#include "setup/model/channels/channel.h"
#include "setup/model/channels/chlexport.h"
#include "setup/model/channels/chswitch.h"
#include "setup/model/conditions/dirsolid.h"
#include "setup/model/conditions/outputcond.h"
#include "setup/model/conditions/switchconds.h"
#include "setup/model/devices/sleeve.h"
#include "setup/model/entity/entity.h"
#include "setup/model/simentity/floatexo.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/values/xmltable.h"
#include "setup/persist/entitypresets.h"

#include <string>
#include <vector>

namespace {

constexpr int32_t kTypeChannel = 5;

// What a channel's XML writer needs of the set-up data.
class ChannelOwner : public IChannelOwner {
public:
    explicit ChannelOwner(const CPrepData& d) : d_(d) {}
    bool channelEntityName(int32_t number, std::string& name) const override {
        const CPrepEntity* e = d_.simEntityPool->findByNumber(number);
        if (e == nullptr) return false;
        name = DisplayName(*e);
        return true;
    }
    int32_t sensorPosition(int32_t sensorId) const override {
        if (!d_.sensorList) return -1;
        const auto& sensors = d_.sensorList->sensors();
        for (std::size_t i = 0; i < sensors.size(); ++i)
            if (sensors[i]->ID == sensorId) return static_cast<int32_t>(i);
        return -1;
    }
    // The model entity's name; the air (no type) and entities without a model entity keep
    // their own.
    static std::string DisplayName(const CPrepEntity& e) {
        return e.kind != ENTITY_NOTYPE && e.entity != nullptr ? e.entity->name : e.name;
    }

private:
    const CPrepData& d_;
};

std::vector<ChannelEntitySlot> ChannelSlots(CSimEntityPool& pool) {
    std::vector<ChannelEntitySlot> slots;
    for (auto& e : pool.entities)
        if (e->kind == kTypeChannel) slots.push_back({e->number, &e->channel});
    return slots;
}

void WriteEntityInitialConditions(const CPrepData& d, CElem* root) {
    CElem* list = XmlAddElement("ENTITY_INITIAL_CONDITION", root);
    XmlSetTextAttr(list, "VERSION", "1");
    for (const auto& e : d.simEntityPool->entities) {
        CElem* item = XmlAddElement("ENTITY", list);
        XmlSetIntAttr(item, "ID", e->number);
        XmlSetTextAttr(item, "NAME", ChannelOwner::DisplayName(*e));
        CElem* t = XmlAddElement("INIT_TEMP", item);
        XmlSetTextAttr(t, "CONSTANT", "TRUE");
        XmlSetFloatAttr(t, "VALUE", e->getInit().temperature);
        XmlSetTextAttr(t, "DEPENDENCY", "TIME");
    }
}

} // namespace

CElem* CPrepData::writeAdvancedChannelXml(CElem* parent) {
    if (parent == nullptr) return nullptr;
    const ChannelOwner owner(*this);
    return WriteAdvancedChannelInfo(parent, ChannelSlots(*simEntityPool), &owner);
}

void CPrepData::readAdvancedChannelXml(const CElem* elem, std::vector<std::unique_ptr<CChannel>>* imported) {
    if (elem == nullptr || elem->GetName() != "ADVANCED_CHANNEL_INFO") return;
    if (!elem->GetAttribute("VERSION").isEmpty()) {
        // VERSION 2 only (checked by the collecting read); another version changes nothing.
        std::vector<std::unique_ptr<CChannel>> read;
        CollectAdvancedChannelXml(elem, read);
        for (auto& c : read) {
            if (imported != nullptr) {
                imported->push_back(std::move(c));
                continue;
            }
            for (auto& e : simEntityPool->entities)
                if (e->kind == kTypeChannel && e->number == c->entityNumber) {
                    e->channel = std::move(c);
                    break;
                }
        }
        return;
    }
    // The older form: the medium values of the channels named by each child.
    for (const CElem* child : elem->GetChildren()) {
        std::string name;
        const bool named = VariantGetText(child->GetAttribute("NAME"), name);
        float htc = 0.0f, dir[3] = {0.0f, 0.0f, 0.0f};
        // A value that does not convert counts as missing (0).
        ReadFloatAttr(child, "CONSTANT_HTC", htc);
        ReadFloatAttr(child, "DIR_X", dir[0]);
        ReadFloatAttr(child, "DIR_Y", dir[1]);
        ReadFloatAttr(child, "DIR_Z", dir[2]);
        std::vector<Float2> table;
        for (const CElem* t : child->GetChildren())
            if (t->GetName() == "TABLE") XmlNode_ReadTable(t, table);
        if (!named) continue;
        for (auto& e : simEntityPool->entities) {
            if (e->kind != kTypeChannel || !e->channel || e->entity == nullptr || e->entity->name != name) continue;
            for (const auto& sw : e->channel->controller.switches()) {
                sw->medium.constantHtc = htc;
                for (int a = 0; a < 3; ++a)
                    sw->medium.direction[a] = dir[a];
                sw->medium.htcTable = table;
            }
        }
    }
}

void CPrepData::writeCompanionElements(CElem* root) {
    if (root == nullptr) return;
    misrun->writeXml(root);
    writeAdvancedChannelXml(root);
    gasEntrapment->writeXml(root);
    airInCast->writeXml(root);
    exotherm->writeXml(root);
    chillTracing->writeXml(root);
    directionalSolidification->writeXml(root, 1);
    // The same element as in the condition XML file, written whether or not presets are on.
    entityPresets->writeXml(root);
    WriteEntityInitialConditions(*this, root);
}
