// Launcher records from a solver, as the queue's launcher end hands them over: each input is
// a run of records (a one-byte length, then that many bytes of record) on the connection of a
// task's own solver, or, with the length's top bit set, on another connection. Whatever they
// say, only that task's fields change and the cores the queue counts stay within 0 and the
// largest count a solver may report.
#include "fuzz/fuzzinput.h"
#include "fuzz/fuzzqueue.h"
#include "platform/base/launcherrecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tnfuzz::FuzzQueue q;
    for (pid_t pid : {4242, 4343}) {
        q.tasks.push_back(std::make_unique<tn::queue::CSolverProcess>(&q, "/q/" + std::to_string(pid) + ".prpx"));
        q.tasks.back()->processInfo.pid = pid;
        q.tasks.back()->state = tn::queue::TASK_INITIALIZING;
        q.running.push_back(pid);
    }
    tn::queue::CSolverProcess& other = *q.tasks[1];
    for (std::size_t at = 0; at < size;) {
        const uint8_t head = data[at++];
        const std::size_t length = std::min<std::size_t>(head & 0x7F, size - at);
        tn::NotifyRecord rec;
        if (tn::ReadNotifyRecord(data + at, length, rec)) {
            tn::queue::SolverReport r;
            r.kind = rec.kind;
            r.value = rec.value;
            r.pid = rec.pid;
            r.payload = rec.payload;
            r.payloadLength = int32_t(rec.payloadSize);
            r.connection = (head & 0x80) ? 2 : 1;
            r.peerPid = (head & 0x80) ? 9999 : 4242;
            q.OnSolverCommand(r);
        }
        at += length;
        for (const auto& t : q.tasks) tnfuzz::Check(t->countedCores >= 0 && t->countedCores <= (1 << 16));
        tnfuzz::Check(q.CoresInUse() >= 0);
        tnfuzz::Check(other.state == tn::queue::TASK_INITIALIZING && other.changed == 0);
    }
    return 0;
}
