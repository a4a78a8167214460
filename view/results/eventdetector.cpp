#include "view/results/eventdetector.h"

#include "platform/base/debuglog.h"
#include "view/results/messagetarget.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>

namespace {

constexpr uint32_t kNameChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr int kWaitMs = 500;

} // namespace

CEventDetector::CEventDetector() = default;

CEventDetector::~CEventDetector() {
    Stop();
    std::lock_guard<std::mutex> lock(m_threadLock);
    if (m_thread.joinable()) m_thread.join();
}

void CEventDetector::SetFolder(const std::string& folder) {
    std::string f = folder;
    if (!f.empty() && (f.back() == '/' || f.back() == '\\') && f.size() > 1) f.pop_back();
    m_folder = f;
}

void CEventDetector::SetTarget(tn::view::IMessageTarget* target, uint32_t message) {
    m_target = target;
    m_message = message;
}

int CEventDetector::CanWatch() const {
    std::error_code ec;
    const bool folder = !m_folder.empty() && std::filesystem::is_directory(m_folder, ec);
    return folder && m_target && m_target->IsWindow() ? 1 : 0;
}

int CEventDetector::GetState() const {
    if (m_running.load()) return m_stop.load() ? 2 : 3;
    return CanWatch() ? 1 : 0;
}

bool CEventDetector::Start() {
    std::lock_guard<std::mutex> lock(m_threadLock);
    if (m_running.load() || !CanWatch()) return m_running.load();
    // A thread that ended by itself (watch lost) is collected before the next one starts.
    if (m_thread.joinable()) m_thread.join();
    m_stop.store(false);
    m_watched = m_folder;
    m_watches.clear();
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    bool made = fd >= 0 && AddWatch(fd, m_watched);
    if (made && m_subtree) {
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(m_watched, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec)) AddWatch(fd, it->path().string());
    }
    if (!made) {
        if (fd >= 0) close(fd);
        m_exitCode.store(2);
        return false;
    }
    m_running.store(true);
    m_thread = std::thread(&CEventDetector::Run, this, fd);
    return true;
}

void CEventDetector::Stop() {
    std::lock_guard<std::mutex> lock(m_threadLock);
    if (!m_running.load()) {
        if (m_thread.joinable()) m_thread.join();
        return;
    }
    if (m_stop.exchange(true)) return; // already stopping: the first caller waits
    if (m_thread.joinable()) m_thread.join();
}

bool CEventDetector::AddWatch(int fd, const std::string& dir) {
    const int wd = inotify_add_watch(fd, dir.c_str(), kNameChanges | IN_ONLYDIR);
    if (wd >= 0) m_watches[wd] = dir;
    return wd >= 0;
}

void CEventDetector::Run(int fd) {
    std::map<int, std::string>& watches = m_watches;
    auto addWatch = [&](const std::string& dir) { return AddWatch(fd, dir); };
    tn::DebugOut("---------------Beginning of Thread---------------\n");
    alignas(inotify_event) char buffer[16384];
    int code = 0;
    while (!m_stop.load()) {
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, kWaitMs);
        if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
        if (ready < 0 || (p.revents & (POLLERR | POLLNVAL))) {
            code = 3;
            break;
        }
        // Everything queued now belongs to this wait: one message for all of it.
        bool changed = false, lost = false;
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                if (n < 0 && errno != EAGAIN && errno != EINTR) lost = true;
                break;
            }
            for (ssize_t off = 0; off < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + off);
                off += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                if (e->mask & IN_Q_OVERFLOW) {
                    changed = true;
                    continue;
                }
                if (e->mask & IN_IGNORED) {
                    watches.erase(e->wd);
                    continue;
                }
                if (e->mask & IN_ISDIR) {
                    // Folders are not file names; a new one joins the subtree watch.
                    if (m_subtree && (e->mask & (IN_CREATE | IN_MOVED_TO)) && e->len > 0) {
                        const auto w = watches.find(e->wd);
                        if (w != watches.end()) addWatch(w->second + "/" + e->name);
                    }
                    continue;
                }
                if (e->mask & kNameChanges) changed = true;
            }
        }
        if (changed) {
            tn::DebugOut("SOMETHING HAPPENED!\n");
            if (m_target) m_target->PostMessage(m_message, 0, 0);
        }
        if (lost || watches.empty()) {
            // The watched folder itself is gone: the notification cannot be renewed.
            code = 3;
            break;
        }
    }
    if (code == 0) tn::DebugOut("---------------End of Thread---------------\n");
    close(fd);
    m_exitCode.store(code);
    m_running.store(false);
}
