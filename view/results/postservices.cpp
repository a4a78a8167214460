#include "view/results/postservices.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace tn::view {

namespace {

std::atomic<IProgressSink*> gProgress{nullptr};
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

IProgressSink::~IProgressSink() = default;
IMessageTarget::~IMessageTarget() = default;
IResultHost::~IResultHost() = default;

void SetProgressSink(IProgressSink* sink) {
    gProgress.store(sink);
}
IProgressSink* GetProgressSink() {
    return gProgress.load();
}

ProgressScope::ProgressScope(const std::string& text, int64_t total) : m_sink(GetProgressSink()) {
    if (m_sink) m_sink->Begin(text, total);
}
ProgressScope::~ProgressScope() {
    End();
}
void ProgressScope::Step() {
    if (m_sink) m_sink->Step();
}
void ProgressScope::SetPos(int64_t pos) {
    if (m_sink) m_sink->SetPos(pos);
}
void ProgressScope::End() {
    if (m_sink) m_sink->End();
    m_sink = nullptr;
}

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
