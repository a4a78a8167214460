#include "platform/tnbase/subject.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tnbase;

namespace {
struct Recorder : IObserver {
    std::vector<ISubject*> calls;
    int update(ISubject* s) override {
        calls.push_back(s);
        return 0;
    }
};
} // namespace

TEST(Subject, AttachTwiceIsRefusedAndDetachUnknownFails) {
    CSubjectBase s;
    Recorder a;
    EXPECT_TRUE(s.attachObserver(&a));
    EXPECT_FALSE(s.attachObserver(&a));
    EXPECT_FALSE(s.attachObserver(nullptr));
    EXPECT_TRUE(s.dettachObserver(&a));
    EXPECT_FALSE(s.dettachObserver(&a));
}

TEST(Subject, NotifyWithSenderReachesTheOthersOnly) {
    CSubjectBase s;
    Recorder a, b;
    s.attachObserver(&a);
    s.attachObserver(&b);
    s.notify(&a);
    EXPECT_TRUE(a.calls.empty());
    ASSERT_EQ(b.calls.size(), 1u);
    EXPECT_EQ(b.calls[0], &s);
    s.notify();
    EXPECT_EQ(a.calls.size(), 1u);
    EXPECT_EQ(b.calls.size(), 2u);
}

TEST(Subject, LockedChangesAreReportedOnceAfterTheOutermostRelease) {
    CSubjectBase s;
    Recorder a;
    s.attachObserver(&a);
    {
        CSubjectLockNotify outer(&s);
        s.notify();
        {
            CSubjectLockNotify inner(&s);
            s.notify();
        }
        EXPECT_TRUE(a.calls.empty());
    }
    EXPECT_EQ(a.calls.size(), 1u);
    // A lock without a change sends nothing.
    s.lockNotify();
    s.releaseNotify();
    EXPECT_EQ(a.calls.size(), 1u);
}

TEST(Subject, ObserverDetachingAnotherDuringNotifyIsSafe) {
    CSubjectBase s;
    Recorder b;
    struct Detacher : IObserver {
        CSubjectBase* s;
        IObserver* other;
        int update(ISubject*) override { return s->dettachObserver(other) ? 1 : 0; }
    } d;
    d.s = &s;
    d.other = &b;
    s.attachObserver(&d);
    s.attachObserver(&b);
    s.notify();
    EXPECT_TRUE(b.calls.empty());
}
