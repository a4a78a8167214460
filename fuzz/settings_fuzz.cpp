// The settings store: a damaged file is moved aside, a good one saves and loads again.
#include "fuzz/fuzzinput.h"
#include "platform/base/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path p = tnfuzz::InputFile("settings.xml", data, size);
    std::filesystem::remove(p.string() + ".damaged");
    tn::SettingsStore store(p);
    if (store.load() != tn::SettingsStore::LoadStatus::Ok) return 0;
    for (const std::string& key : store.subKeys(""))
        store.subKeys(key);
    tnfuzz::Check(store.save());
    tn::SettingsStore again(p);
    tnfuzz::Check(again.load() == tn::SettingsStore::LoadStatus::Ok);
    return 0;
}
