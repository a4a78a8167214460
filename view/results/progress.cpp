#include "view/results/progress.h"

#include <atomic>

namespace tn::view {

namespace {
std::atomic<IProgressSink*> gProgress{nullptr};
}

IProgressSink::~IProgressSink() = default;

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

} // namespace tn::view
