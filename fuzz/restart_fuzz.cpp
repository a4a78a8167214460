// The restart reader and the history writer's replay of the event files. Byte 0 of the input
// picks the reader (even: the input is the restart file; odd: it is each event file in turn),
// the rest is the file; bit 1 turns the cyclic modules on; bit 2 puts right the checksums of
// a restart file's trailer, so changed blocks reach the reader. The set-up is the small model
// of restartmodel.h, which the seeds' restart files were written over.
#include "compute/output/restart.h"
#include "fuzz/fuzzinput.h"
#include "fuzz/restartmodel.h"
#include "fuzz/restartseal.h"

#include <string>

using namespace tn::compute;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static tnfuzz::RestartModel setup;
    setup.Apply(data[0] & 2);
    std::filesystem::create_directories(tnfuzz::WorkDir() / "case_Res");
    if ((data[0] & 1) == 0) {
        std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
        if (data[0] & 4) tnfuzz::SealRestartFile(file);
        tnfuzz::InputFile("case_Res/case.mid", reinterpret_cast<const uint8_t*>(file.data()), file.size());
        try {
            ResumeFromRestart();
        } catch (const OutputFault&) {
        }
    } else {
        for (const char* name : {"case_Res/case0001.tvf", "case_Res/case0001.tcs", "case_Res/case.ttl",
                                 "case_Res/case.tts", "case_Res/case.tgr"})
            tnfuzz::InputFile(name, data + 1, size - 1);
        try {
            WriteHistoryResultFile(1, 0);
        } catch (const OutputFault&) {
        }
    }
    return 0;
}
