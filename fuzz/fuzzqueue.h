// A queue without a document for the batch runner's harnesses: every document operation does
// nothing, and no set-up file is read (a task with a path is taken as it is).
#pragma once

#include "queue/core/tnqueue.h"

namespace tnfuzz {

struct FuzzQueue : tn::queue::CTnqueue {
    void Refresh() override {}
    void SetModified(bool) override {}
    void AutoSave(bool) override {}
    void OnTaskAdded(tn::queue::CSolverProcess*) override {}
    void SetSchedulerTimer(int) override {}
    void UpdateAllViews(void*, uint32_t, void*) override {}
    void FreezeViews(bool) override {}
    bool IsUnattended() const override { return true; }
    bool IsTimerRunning() const override { return false; }
    // As the queue does for a set-up tnstream cannot open: a task without a path is refused.
    int AddTask(tn::queue::CSolverProcess* task) override {
        if (!task || task->GetPath().empty()) return -1;
        tasks.emplace_back(task);
        return int(tasks.size()) - 1;
    }
};

} // namespace tnfuzz
