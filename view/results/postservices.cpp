#include "view/results/postservices.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace tn::view {

namespace {

std::atomic<IResultHost*> gHost{nullptr};
std::atomic<CResultDocData*> gActiveDoc{nullptr};
std::atomic<int> gProcessors{0};

std::mutex& NameLock() {
    static std::mutex m;
    return m;
}
std::string& AppName() {
    static std::string name;
    return name;
}

} // namespace

IResultHost::~IResultHost() = default;

void SetResultHost(IResultHost* host) {
    gHost.store(host);
}
IResultHost& ResultHost() {
    static IResultHost none;
    IResultHost* h = gHost.load();
    return h ? *h : none;
}

CResultDocData::CResultDocData() : particles(16.0f) {}
CResultDocData::~CResultDocData() = default;

void SetActivePostDoc(CResultDocData* doc) {
    gActiveDoc.store(doc);
}
CResultDocData* GetActivePostDoc() {
    return gActiveDoc.load();
}

int LogicalProcessorCount() {
    const int fixed = gProcessors.load();
    if (fixed > 0) return fixed;
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}
void SetLogicalProcessorCount(int count) {
    gProcessors.store(count > 0 ? count : 0);
}

std::string GetAppName() {
    std::lock_guard<std::mutex> lock(NameLock());
    return AppName();
}
void SetAppName(const std::string& name) {
    std::lock_guard<std::mutex> lock(NameLock());
    AppName() = name;
}

} // namespace tn::view
