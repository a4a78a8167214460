/*
 * Connects the solver thread to the front-end thread through shared state words, a message queue
 * and a pause gate. The solver thread queues a message with Send and sleeps until the front end's
 * Serve has run the handler, or until Close answers 0; Post queues without waiting. SolverPause
 * parks the solver thread in PauseSelf until Resume or WakeIfPausing sets its flag. Open has to
 * come before the first Send or Post, because a closed link drops the message.
 */
#include "compute/app/runcontrol.h"

#include "platform/base/debuglog.h"

#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>

namespace tn::compute {

std::atomic<int> InterruptRequest{NO_INTERRUPT};
std::atomic<int> RunState{RUNMODE_NONE};
std::atomic<int> CurrentAction{SA_NOTHING};
std::atomic<int64_t> RunStartTime{0};
SolverStatusRecord StatusRecord{};
EndConditionInfoT EndConditionInfo;
FrontEndLink FrontEnd;
PauseGate SolverPause;

const char* InterruptName(int v) {
    static const char* const names[] = {"NO_INTERRUPT", "TQ_SAVE_TQF", "TQ_SAVE", "TQ_PAUSE", "TQ_INIT", "TQ_EXIT"};
    return v >= 0 && v <= 5 ? names[v] : "?";
}
const char* RunStateName(int v) {
    static const char* const names[] = {"RUNMODE_NONE", "RUNMODE_RUN", "RUNMODE_PAUSE"};
    return v >= 0 && v <= 2 ? names[v] : "?";
}
const char* ActionName(int v) {
    static const char* const names[] = {"SA_NOTHING", "SA_EXIT", "SA_SAVE", "SA_PAUSE", "SA_RESUME", "SA_INIT"};
    return v >= 0 && v <= 5 ? names[v] : "?";
}

void DebugStateLine(const char* prefix) {
    DebugOutF("%sZELQ_GetRunMode()(%s), ZELQ_GetInterrupt()(%s), CURR_ACTION(%s)\n", prefix,
              RunStateName(RunState.load()), InterruptName(InterruptRequest.load()), ActionName(CurrentAction.load()));
}

void ClearEndConditionInfo() { EndConditionInfo = {}; }
EndConditionInfoT GetEndConditionInfo() { return EndConditionInfo; }

int FrontEndLink::WakeFd() {
    std::lock_guard g(lock_);
    // Created on the first call; until then Send and Post queue without a wake-up write.
    // EFD_NONBLOCK lets Serve read an empty counter without hanging.
    if (wakeFd_ < 0) wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return wakeFd_;
}

intptr_t FrontEndLink::Send(unsigned message, intptr_t wParam, intptr_t lParam) {
    // The item lives in this stack frame, so Send must not return before Serve or Close has set
    // done.
    Item item{message, wParam, lParam, false};
    std::unique_lock g(lock_);
    if (!open_) return 0;
    queue_.push_back(&item);
    if (wakeFd_ >= 0) {
        uint64_t one = 1;
        (void)!::write(wakeFd_, &one, sizeof one);
    }
    doneCv_.wait(g, [&] { return item.done; });
    return item.result;
}

void FrontEndLink::Post(unsigned message, intptr_t wParam, intptr_t lParam) {
    std::lock_guard g(lock_);
    if (!open_) return;
    queue_.push_back(new Item{message, wParam, lParam, true});
    if (wakeFd_ >= 0) {
        uint64_t one = 1;
        (void)!::write(wakeFd_, &one, sizeof one);
    }
}

void FrontEndLink::Serve(const Handler& handler) {
    // The counter is emptied before the queue: a message queued after this read makes the
    // descriptor readable again, whereas reading last could swallow its wake-up.
    if (wakeFd_ >= 0) {
        uint64_t n;
        (void)!::read(wakeFd_, &n, sizeof n);
    }
    for (;;) {
        Item* item;
        {
            std::lock_guard g(lock_);
            if (queue_.empty()) return;
            item = queue_.front();
            queue_.pop_front();
        }
        // Runs with the lock released, so the handler may itself post and other threads can queue
        // meanwhile.
        intptr_t result = handler ? handler(item->message, item->wParam, item->lParam) : 0;
        if (item->posted) {
            delete item;
            continue;
        }
        std::lock_guard g(lock_);
        item->result = result;
        item->done = true;
        doneCv_.notify_all();
    }
}

void FrontEndLink::Open() {
    std::lock_guard g(lock_);
    open_ = true;
}

void FrontEndLink::Close() {
    std::lock_guard g(lock_);
    open_ = false;
    // An item Serve has already taken is no longer in the queue; Serve finishes that one itself.
    for (Item* item : queue_) {
        if (item->posted) {
            delete item;
        } else {
            item->done = true;
            item->result = 0;
        }
    }
    queue_.clear();
    doneCv_.notify_all();
}

void PauseGate::Prepare() {
    std::lock_guard g(lock_);
    resumed_ = false;
    pausing_ = true;
}

void PauseGate::PauseSelf() {
    std::unique_lock g(lock_);
    pausing_ = true;
    if (!resumed_) RunState = RUNMODE_PAUSE;
    cv_.wait(g, [&] { return resumed_; });
    // Uses up the resume, so the next pause waits for a new one.
    resumed_ = false;
    pausing_ = false;
}

void PauseGate::WakeIfPausing() {
    std::lock_guard g(lock_);
    if (!pausing_) return;
    resumed_ = true;
    cv_.notify_all();
}

void PauseGate::Resume() {
    std::lock_guard g(lock_);
    resumed_ = true;
    cv_.notify_all();
}

void ResetRunControl() {
    InterruptRequest = NO_INTERRUPT;
    RunState = RUNMODE_NONE;
    CurrentAction = SA_NOTHING;
    RunStartTime = 0;
    StatusRecord = {};
    ClearEndConditionInfo();
    SolverPause.Prepare();
}

} // namespace tn::compute
