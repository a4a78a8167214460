#include "platform/tnjoblog/joblog.h"

#include "platform/base/debuglog.h"

#include <exception>

CJobLog theLog;

namespace {
std::atomic<TNJOBLOG_DialogRunner> g_runner{nullptr};
} // namespace

CJob::CJob() = default;
CJob::CJob(const CJob&) = default;
CJob& CJob::operator=(const CJob&) = default;
CJob::~CJob() = default;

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
