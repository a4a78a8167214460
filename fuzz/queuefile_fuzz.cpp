// Queue files from anywhere: whatever the bytes, the queue reads them as XML or as the older
// list form, or refuses them; what it keeps saves as XML and reads back with no more tasks.
// Set-up files are not opened here (the queue's validation through tnstream has harnesses of
// its own): every task a file names with a path is taken.
#include "fuzz/fuzzinput.h"
#include "fuzz/fuzzqueue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = tnfuzz::InputFile("queue.qrd", data, size);
    tnfuzz::FuzzQueue q;
    q.queuePath = file.string();
    if (q.LoadFile(q.queuePath) != 1 && q.LoadPathList(data, size) != 1) {
        tnfuzz::Check(q.tasks.empty());
        return 0;
    }
    for (const auto& t : q.tasks) tnfuzz::Check(!t->GetPath().empty());
    const std::string saved = (tnfuzz::WorkDir() / "saved.qrd").string();
    q.queuePath = saved;
    tnfuzz::Check(q.SaveFile(saved) == 1);
    tnfuzz::FuzzQueue back;
    back.queuePath = saved;
    tnfuzz::Check(back.LoadFile(saved) == 1);
    tnfuzz::Check(back.tasks.size() <= q.tasks.size());
    return 0;
}
