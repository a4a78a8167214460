/*
 * Keeps a list of distinct observers and updates them in the order they were attached;
 * notifications made under nested locks merge into one, sent when the last lock is released.
 */
#include "platform/tnbase/subject.h"

#include <algorithm>

namespace tnbase {

bool CSubjectBase::attachObserver(IObserver* observer) {
    if (!observer || std::find(observers_.begin(), observers_.end(), observer) != observers_.end())
        return false;
    observers_.push_back(observer);
    return true;
}

bool CSubjectBase::dettachObserver(IObserver* observer) {
    auto it = std::find(observers_.begin(), observers_.end(), observer);
    if (it == observers_.end()) return false;
    observers_.erase(it);
    return true;
}

void CSubjectBase::notify(IObserver* sender) {
    if (lockDepth_ > 0) {
        // The sender is not remembered, so the delayed send skips nobody and updates the sender
        // too.
        pending_ = true;
        return;
    }
    send(sender);
}

void CSubjectBase::notify() {
    notify(nullptr);
}

void CSubjectBase::lockNotify() {
    ++lockDepth_;
}

void CSubjectBase::releaseNotify() {
    if (lockDepth_ == 0) return;
    if (--lockDepth_ == 0 && pending_) {
        // Cleared before sending, so a notification held back by a lock taken inside update() is
        // not lost.
        pending_ = false;
        send(nullptr);
    }
}

void CSubjectBase::send(IObserver* skip) {
    // An observer may detach itself (or another) while being told: walk a copy and skip
    // those that left meanwhile.
    const std::vector<IObserver*> snapshot = observers_;
    // Observers attached during the walk are first told at the next send.
    for (IObserver* o : snapshot) {
        if (o == skip) continue;
        if (std::find(observers_.begin(), observers_.end(), o) == observers_.end()) continue;
        o->update(this);
    }
}

} // namespace tnbase
