#include "queue/core/options.h"

#include "platform/base/settings.h"

#include <cstdint>

namespace tn::queue {
namespace {

constexpr const char* kSection = "Option";

int ReadInt(const SettingsStore& store, const char* name, int fallback) {
    uint32_t v = 0;
    return store.getDword(kSection, name, v) ? static_cast<int>(v) : fallback;
}

} // namespace

int COption::ClampCoreCount(int count, int processorCount) {
    int held = static_cast<unsigned>(count) < static_cast<unsigned>(processorCount) ? count : processorCount;
    return held < 1 ? 1 : held;
}

void COption::LoadOptions(const SettingsStore& store, int processorCount) {
    AutoScroll = ReadInt(store, "AutoScroll", 1) != 0;
    AutoStart = ReadInt(store, "AutoStart", 1) != 0;
    SingleSolverMode = ReadInt(store, "SingleSolverMode", 1) != 0;
    std::string path;
    SolverPath = store.getString(kSection, "SolverPath", path) ? path : std::string();
    RetrialMode = ReadInt(store, "RetrialMode", 0);
    Restart = ReadInt(store, "Restart", 1) != 0;
    LimitCoreCount = ReadInt(store, "LimitCoreCount", 0);
    LimitCore = ReadInt(store, "LimitCore", 0) != 0;
    LimitCoreCount = ClampCoreCount(LimitCoreCount, processorCount);
}

void COption::SaveOptions(SettingsStore& store, int processorCount) {
    LimitCoreCount = ClampCoreCount(LimitCoreCount, processorCount);
    store.setDword(kSection, "AutoScroll", AutoScroll ? 1 : 0);
    store.setDword(kSection, "AutoStart", AutoStart ? 1 : 0);
    store.setDword(kSection, "SingleSolverMode", SingleSolverMode ? 1 : 0);
    store.setString(kSection, "SolverPath", SolverPath);
    store.setDword(kSection, "RetrialMode", static_cast<uint32_t>(RetrialMode));
    store.setDword(kSection, "Restart", static_cast<uint32_t>(Restart));
    store.setDword(kSection, "LimitCoreCount", static_cast<uint32_t>(LimitCoreCount));
    store.setDword(kSection, "LimitCore", static_cast<uint32_t>(LimitCore));
}

COption& theOption() {
    static COption option;
    return option;
}

QueueGlobals& theQueueGlobals() {
    static QueueGlobals globals;
    return globals;
}

int CoreBudget() {
    const COption& o = theOption();
    return o.LimitCore ? o.LimitCoreCount : theQueueGlobals().processorCount;
}

} // namespace tn::queue
