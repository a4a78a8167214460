#include "platform/ui/uithread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tn::ui {
namespace {

// Keeps the user-interface thread's events going until `done`.
void PumpUntil(const std::atomic<bool>& done) {
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(CallAndWait, RunsOnTheTargetsThreadAndTheCallerSeesItsWrites) {
    QObject target;
    std::atomic<bool> done{false};
    Qt::HANDLE ranOn = nullptr;
    int value = 0;
    std::thread worker([&] {
        CallAndWait(&target, [&] {
            ranOn = QThread::currentThreadId();
            value = 42;
        });
        EXPECT_EQ(value, 42); // written by the other thread, seen here after the return
        done = true;
    });
    PumpUntil(done);
    worker.join();
    EXPECT_EQ(ranOn, QThread::currentThreadId());
    // On the target's own thread: at once.
    CallAndWait(&target, [&] { value = 7; });
    EXPECT_EQ(value, 7);
}

} // namespace
} // namespace tn::ui
