#include "platform/ui/uithread.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace tn::ui {

void CallAndWait(QObject* target, const std::function<void()>& f) {
    if (!target || QThread::currentThread() == target->thread()) {
        f();
        return;
    }
    struct Handoff {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
    };
    auto state = std::make_shared<Handoff>();
    {
        // Released when the posted call has run, or when it is dropped unrun (its target gone).
        std::shared_ptr<void> finished(nullptr, [state](void*) {
            {
                std::lock_guard<std::mutex> lock(state->m);
                state->done = true;
            }
            state->cv.notify_all();
        });
        QMetaObject::invokeMethod(target, [finished, &f] { f(); }, Qt::QueuedConnection);
    }
    std::unique_lock<std::mutex> lock(state->m);
    state->cv.wait(lock, [&] { return state->done; });
}

} // namespace tn::ui
