// Subject/observer layer the suite's lists use to tell their views about changes.
//
// A subject keeps raw observer pointers (the observers detach themselves before they die)
// and calls IObserver::update with itself. While notifications are locked (lockNotify,
// or a CSubjectLockNotify in scope) notify() only remembers that a change happened; the
// last releaseNotify then sends one notification, so a batch of changes is reported once.
// Nothing here throws or allocates while notifying.
#pragma once

#include <vector>

namespace tnbase {

class ISubject;

class IObserver {
public:
    virtual ~IObserver() = default;
    // Called after the subject changed; `subject` tells an observer of several lists which one.
    // The result is the observer's own (0 when it has nothing to say); the subject ignores it.
    virtual int update(ISubject* subject) = 0;
};

class ISubject {
public:
    virtual ~ISubject() = default;
    // Slot order is part of the interface of the lists derived from it.
    virtual bool attachObserver(IObserver* observer) = 0;
    virtual bool dettachObserver(IObserver* observer) = 0;
    // Notifies every attached observer except `sender` (the one that caused the change).
    virtual void notify(IObserver* sender) = 0;
    virtual void notify() = 0;
    virtual void lockNotify() = 0;
    virtual void releaseNotify() = 0;
};

class CSubjectBase : public ISubject {
public:
    CSubjectBase() = default;
    ~CSubjectBase() override = default;
    CSubjectBase(const CSubjectBase&) = delete;
    CSubjectBase& operator=(const CSubjectBase&) = delete;

    // False for a null observer or one already attached.
    bool attachObserver(IObserver* observer) override;
    // False when the observer was not attached.
    bool dettachObserver(IObserver* observer) override;
    void notify(IObserver* sender) override;
    void notify() override;
    // Locks nest; the outermost release sends one notification when any was held back.
    void lockNotify() override;
    void releaseNotify() override;

    bool isLocked() const { return lockDepth_ > 0; }
    std::size_t observerCount() const { return observers_.size(); }

private:
    void send(IObserver* skip);

    std::vector<IObserver*> observers_;
    int lockDepth_ = 0;
    bool pending_ = false;
};

// Keeps a subject's notifications locked for its own lifetime.
class CSubjectLockNotify {
public:
    explicit CSubjectLockNotify(ISubject* subject) : subject_(subject) {
        if (subject_) subject_->lockNotify();
    }
    ~CSubjectLockNotify() {
        if (subject_) subject_->releaseNotify();
    }
    CSubjectLockNotify(const CSubjectLockNotify&) = delete;
    CSubjectLockNotify& operator=(const CSubjectLockNotify&) = delete;

private:
    ISubject* subject_;
};

} // namespace tnbase
