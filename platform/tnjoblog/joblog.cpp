#include "platform/tnjoblog/joblog.h"

#include "platform/base/debuglog.h"

#include <charconv>
#include <ctime>
#include <exception>

CJobLog theLog;

namespace {
std::atomic<TNJOBLOG_DialogRunner> g_runner{nullptr};
} // namespace

CJob::CJob() = default;
CJob::CJob(const CJob&) = default;
CJob& CJob::operator=(const CJob&) = default;
CJob::~CJob() = default;

CLogInterface::~CLogInterface() = default;

namespace {
constexpr std::size_t kPendingLimit = 1 << 20;
} // namespace

CJobLog& CJobLog::operator<<(std::string_view text) {
    if (text.empty()) return *this;
    std::lock_guard<std::mutex> lock(m_logLock);
    if (m_display) {
        m_display->AppendText(std::string(text));
    } else {
        m_pending.append(text);
        if (m_pending.size() > kPendingLimit) m_pending.erase(0, m_pending.size() - kPendingLimit);
    }
    return *this;
}

CJobLog& CJobLog::operator<<(int64_t value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return *this << std::string_view(buf, std::size_t(r.ptr - buf));
}

CJobLog& CJobLog::TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "[%Y-%m-%d %H:%M:%S] ", &local);
    return *this << buf;
}

void CJobLog::SetDisplay(CLogInterface* display) {
    std::lock_guard<std::mutex> lock(m_logLock);
    m_display = display;
    if (m_display && !m_pending.empty()) {
        std::string text;
        text.swap(m_pending);
        m_display->AppendText(text);
    }
}

CLogInterface* CJobLog::GetDisplay() const {
    std::lock_guard<std::mutex> lock(m_logLock);
    return m_display;
}

void CJobLog::SetProgress(int percent) {
    m_percent.store(percent < 0 ? 0 : percent > 100 ? 100 : percent);
}

void CJobLog::SetProgressString(const std::string& text) {
    std::lock_guard<std::mutex> lock(m_textLock);
    m_text = text;
}

std::string CJobLog::GetProgressString() const {
    std::lock_guard<std::mutex> lock(m_textLock);
    return m_text;
}

void CJobLog::Reset() {
    m_percent.store(0);
    m_cancel.store(false);
    SetProgressString({});
}

int TNJOBLOG_RunJobs(CJob** jobs, int count) {
    int ok = 0;
    for (int i = 0; i < count; ++i) {
        if (theLog.CancelRequested()) break;
        if (!jobs || !jobs[i]) continue;
        theLog.SetProgress(0);
        int status = 1;
        try {
            status = jobs[i]->Run();
        } catch (const std::exception& e) {
            tn::DebugOutF("job %d failed: %s\n", i, e.what());
        } catch (...) {
            tn::DebugOutF("job %d failed\n", i);
        }
        if (status == 0) ++ok;
    }
    return ok;
}

int TNJOBLOG_OpenProgressDialog(CJob** jobs, int count, int modal) {
    if (count <= 0) return 0;
    theLog.Reset();
    if (TNJOBLOG_DialogRunner runner = g_runner.load()) return runner(jobs, count, modal);
    return TNJOBLOG_RunJobs(jobs, count);
}

void TNJOBLOG_SetDialogRunner(TNJOBLOG_DialogRunner runner) {
    g_runner.store(runner);
}
