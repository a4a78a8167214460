#include "compute/output/packjobs.h"

#include <condition_variable>
#include <set>

namespace tn::compute {
namespace {

struct JobList {
    std::mutex lock; // the job-list lock
    std::condition_variable changed;
    std::set<uint64_t> jobs;
    uint64_t next = 1;
    std::mutex packing; // one packing at a time
};

JobList& List() {
    static JobList l;
    return l;
}

} // namespace

void InitPackingLocks() {
    JobList& l = List();
    std::lock_guard g(l.lock);
    l.jobs.clear();
}

void DeletePackingLocks() { WaitPackingJobsDone(); }

uint64_t AddPackingJob() {
    JobList& l = List();
    std::lock_guard g(l.lock);
    uint64_t id = l.next++;
    l.jobs.insert(id);
    return id;
}

void RemovePackingJob(uint64_t job) {
    JobList& l = List();
    {
        std::lock_guard g(l.lock);
        l.jobs.erase(job);
    }
    l.changed.notify_all();
}

int PackingJobCount() {
    JobList& l = List();
    std::lock_guard g(l.lock);
    return static_cast<int>(l.jobs.size());
}

std::mutex& PackingLock() { return List().packing; }

bool WaitPackingJobsDone(std::chrono::milliseconds limit) {
    JobList& l = List();
    auto deadline = std::chrono::steady_clock::now() + limit;
    std::unique_lock g(l.lock);
    while (!l.jobs.empty()) {
        if (limit.count() >= 0 && std::chrono::steady_clock::now() >= deadline) return false;
        l.changed.wait_for(g, std::chrono::milliseconds(200));
    }
    return true;
}

} // namespace tn::compute
