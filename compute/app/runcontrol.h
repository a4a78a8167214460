// Run control shared by the front end and the solver thread: the three state words, the
// records passed between them, and the link by which the solver thread calls the front end.
//
// The solver thread never touches a widget or the launcher socket. It calls the front end
// through FrontEnd.Send (numbered like the private window messages 45000..45005 and WM_CLOSE),
// which waits until the front-end thread has run the handler, as SendMessage did; only the
// error report is posted. The state words are atomics; a pause waits on a condition variable
// (PauseGate), so a resume that arrives while the thread is about to pause is never lost.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace tn::compute {

enum InterruptWord { NO_INTERRUPT = 0, TQ_SAVE_TQF = 1, TQ_SAVE = 2, TQ_PAUSE = 3, TQ_INIT = 4, TQ_EXIT = 5 };
enum RunModeWord { RUNMODE_NONE = 0, RUNMODE_RUN = 1, RUNMODE_PAUSE = 2 };
enum ActionWord { SA_NOTHING = 0, SA_EXIT = 1, SA_SAVE = 2, SA_PAUSE = 3, SA_RESUME = 4, SA_INIT = 5 };

extern std::atomic<int> InterruptRequest; // ZELQ_GetInterrupt
extern std::atomic<int> RunState;         // ZELQ_GetRunMode
extern std::atomic<int> CurrentAction;    // CURR_ACTION, written by the front end only
extern std::atomic<int64_t> RunStartTime; // seconds; a pause moves it later

const char* InterruptName(int value);
const char* RunStateName(int value);
const char* ActionName(int value);
// "ZELQ_GetRunMode()(%s), ZELQ_GetInterrupt()(%s), CURR_ACTION(%s)\n" with the three names.
void DebugStateLine(const char* prefix);

// Messages from the solver thread to the front end.
enum : unsigned {
    WM_CLOSE = 0x0010,
    WM_RECEIVE_ACTIVE = 45000,
    WM_INIT_PRJ = 45001,
    WM_PROGRESS_PRJ = 45002,
    WM_END_PRJ = 45003,
    WM_ERROR_PRJ = 45004,
    WM_SAVEOPT_PRJ = 45005,
    // A question or notice the solver thread shows to the user: lParam a MessageRequestRec.
    WM_ASK_PRJ = 45010,
};

struct SolverStatusRecord {
    int32_t step;
    int32_t iterations;
    float time;
    int32_t hours, minutes, seconds;
    float timeStep;
    float filling;
    float solid;
    int32_t cycle;
    int32_t cycleCount;
    float rotationAngle, rotationBound1, rotationBound2;
    float sleeveFill, sleeveReference;
    float cupFill, cupTarget;
    float maxTemperature;
    float flowRate;
    int32_t threads;
    int32_t flowIterationsTotal;
    int32_t heatIterationsTotal;
};
static_assert(sizeof(SolverStatusRecord) == 23 * 4);
extern SolverStatusRecord StatusRecord;

// End condition shown by the front end: mode 0 time, 1 filling, 2 solidification, 3 end
// temperature; flags 1 cyclic, 2 rotation, 4 sleeve, 8 pouring cup, 16 end temperature.
struct EndConditionInfoT {
    int mode = 0;
    float value = 0;
    int flags = 0;
};
extern EndConditionInfoT EndConditionInfo;
void ClearEndConditionInfo();
EndConditionInfoT GetEndConditionInfo();

struct SaveOptionRecord {
    int history = 1, progress = 1, restart = 1, ok = 0;
};

struct MessageRequestRec {
    unsigned stringId = 0; // the text's string id
    const char* text = nullptr;
    unsigned type = 0;     // MB_* flags
    int answer = 0;        // set by the front end
};

// The solver thread's calls into the front-end thread.
class FrontEndLink {
public:
    using Handler = std::function<intptr_t(unsigned message, intptr_t wParam, intptr_t lParam)>;

    // Solver thread: runs the handler on the front-end thread and waits for its result. 0 at
    // once when the front end has closed.
    intptr_t Send(unsigned message, intptr_t wParam = 0, intptr_t lParam = 0);
    // Solver thread: queues a message without waiting.
    void Post(unsigned message, intptr_t wParam = 0, intptr_t lParam = 0);

    // Front end: readable while messages wait (poll it, or watch it with a socket notifier).
    int WakeFd();
    // Front end: handles every waiting message in order.
    void Serve(const Handler& handler);
    // Front end: opens for a new front end; Close wakes waiting senders with 0.
    void Open();
    void Close();

private:
    struct Item {
        unsigned message;
        intptr_t wParam, lParam;
        bool posted;
        bool done = false;
        intptr_t result = 0;
    };
    std::mutex lock_;
    std::condition_variable doneCv_;
    std::deque<Item*> queue_;
    bool open_ = false;
    int wakeFd_ = -1;
};
extern FrontEndLink FrontEnd;

// The pause of the solver thread.
class PauseGate {
public:
    // Solver thread, before it acknowledges a request after which it will pause: forgets a
    // resume that belonged to an earlier pause.
    void Prepare();
    // Solver thread: run state := RUNMODE_PAUSE unless a resume already came, then waits for
    // the resume.
    void PauseSelf();
    // Front end: wakes the paused thread (also one that has acknowledged but not yet paused).
    void Resume();
    // Front end: wakes the thread only when it is paused or about to pause (a new request must
    // be looked at); a running thread is left alone.
    void WakeIfPausing();

private:
    std::mutex lock_;
    std::condition_variable cv_;
    bool resumed_ = false;
    bool pausing_ = false;
};
extern PauseGate SolverPause;

// Resets the words of a fresh process (tests).
void ResetRunControl();

} // namespace tn::compute
