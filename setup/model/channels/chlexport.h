// Channel settings export and import: the ".cxm" file that carries the settings of every
// cooling channel of a model to another model.
//
// File (UTF-8 XML through the element tree, written by atomic replace):
//   <TARNOVALIS>
//       <ADVANCED_CHANNEL_INFO VERSION="2">
//           <CHANNEL .../> one per CHANNEL entity, in the set-up's entity order
//       </ADVANCED_CHANNEL_INFO>
//   </TARNOVALIS>
// What travels: each channel's on/off state, control type, reference sensor and switches with
// their media. The receiving entity keeps its own geometry, name and number.
//
// Import, in the order of the channel dialog (which supplies the path and the mapping):
//   1. ReadChannelImport: the file's ADVANCED_CHANNEL_INFO (a child of the root, whatever
//      the root's name) read in collecting mode: with VERSION 2 every CHANNEL child that
//      reads becomes an imported channel, in file order; another or no VERSION collects
//      nothing. Then the list is filtered by each channel's first switch: a time switch gives
//      reference sensor -1; a sensor switch gives reference sensor 0 when the model has a
//      sensor and drops the channel when it has none; a channel without switches stays.
//   2. ApplyChannelImport: each channel entity with a mapped index >= 0 receives the enabled
//      flag, control type, reference sensor and a copy of the switches of that imported
//      channel (a channel is made for an entity without one).
#pragma once

#include "setup/model/channels/channel.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CElem;

// One simulation entity of type CHANNEL of the set-up: its number and its channel slot.
struct ChannelEntitySlot {
    int32_t number = -1;
    std::unique_ptr<CChannel>* channel = nullptr;
};

// Appends ADVANCED_CHANNEL_INFO (VERSION 2) under `parent` with one CHANNEL per slot that
// holds a channel, each channel's entityNumber set from its slot first. Returns the element;
// `complete` (when given) turns false when a channel could not write all its media data.
CElem* WriteAdvancedChannelInfo(CElem* parent, const std::vector<ChannelEntitySlot>& channels,
                                const IChannelOwner* owner, bool* complete = nullptr);

// Writes the export file at `path` by atomic replace (an old file stays when anything
// fails). False with `error` set when the file could not be written or a channel's medium
// data was missing (the file is then not written).
bool ExportChannels(const std::filesystem::path& path, const std::vector<ChannelEntitySlot>& channels,
                    const IChannelOwner* owner, std::string* error = nullptr);

enum class ChannelImportStatus {
    Ok,            // the file was read (the list may still be empty after filtering)
    NotXml,        // the file could not be loaded as XML
    NoChannelInfo, // the root has no ADVANCED_CHANNEL_INFO child
};

// Step 1 of the import: `imported` receives the collected and filtered channels.
ChannelImportStatus ReadChannelImport(const std::filesystem::path& path, int32_t sensorCount,
                                      std::vector<std::unique_ptr<CChannel>>& imported);
// The collecting read on its own (an ADVANCED_CHANNEL_INFO element), appending to `out`.
void CollectAdvancedChannelXml(const CElem* info, std::vector<std::unique_ptr<CChannel>>& out);
// The filter of step 1 on its own.
void FilterImportedChannels(std::vector<std::unique_ptr<CChannel>>& imported, int32_t sensorCount);
// Step 2: `mapping` holds one index into `imported` per slot, in slot order (-1 for none; an
// index outside the list counts as none). Returns the number of entities that received
// settings (the dialog then rebuilds its list and marks the document modified).
int ApplyChannelImport(const std::vector<ChannelEntitySlot>& channels,
                       const std::vector<std::unique_ptr<CChannel>>& imported,
                       const std::vector<int32_t>& mapping);
