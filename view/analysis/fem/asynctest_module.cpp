// A FEM module for the wizard's tests that works on its own thread, as a module reading a
// large model would: no file steps, a fixed model of one box in five tetrahedra, the import
// and the export each reported by the progress and finished messages once the test lets the
// work end (AsyncSample_Go), so the test knows what the wizard shows while the work runs.
#include "platform/tnplugins/pluginmgr.h"
#include "view/analysis/fem/femplugin.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const TQPluginParam kParams[] = {{"Description", "Works on its own thread."}};
const TQPluginDesc kDesc = {kTQPluginInterface, TQPLUGIN_KIND_FEM, "Async Sample", 1, kParams};

FemPluginParam gParam{};
std::thread gWorker;
std::vector<FemNode> gNodes;
std::vector<FemElement> gElements;
const int32_t kTets[5][4] = {{0, 1, 2, 4}, {1, 3, 2, 7}, {1, 4, 5, 7}, {2, 4, 6, 7}, {1, 2, 4, 7}};
std::mutex gGoLock;
std::condition_variable gGoSignal;
int gGoes = 0; // works the test has let end and no work has taken yet

// Waits until the test lets this work end (a test that never does fails on its own deadline;
// the work then ends anyway, so the wizard is never left waiting for good).
void WaitForGo() {
    std::unique_lock lock(gGoLock);
    if (gGoSignal.wait_for(lock, std::chrono::seconds(30), [] { return gGoes > 0; })) --gGoes;
}

void Join() {
    if (gWorker.joinable()) gWorker.join();
}

void Work(bool import) {
    Join();
    gWorker = std::thread([import] {
        WaitForGo();
        if (import) {
            gNodes.clear();
            for (int c = 0; c < 8; ++c)
                gNodes.push_back({c + 1, c & 1 ? 1.0f : 0.0f, c & 2 ? 1.0f : 0.0f, c & 4 ? 1.0f : 0.0f});
            gElements.assign(5, FemElement{});
            for (int e = 0; e < 5; ++e) {
                gElements[std::size_t(e)].nodeCount = 4;
                gElements[std::size_t(e)].nodes = kTets[e];
            }
        }
        FemMessageTarget* t = gParam.target;
        const char* text = import ? "Importing" : "Exporting";
        t->send(t, FEM_MSG_PROGRESS, reinterpret_cast<uintptr_t>(text), 50);
        t->send(t, FEM_MSG_FINISHED, 0, 0);
    });
}

} // namespace

// The test's hand: lets one import or export (running or still to come) end.
TQPLUGIN_API void AsyncSample_Go() {
    std::lock_guard lock(gGoLock);
    ++gGoes;
    gGoSignal.notify_all();
}

TQPLUGIN_API const TQPluginDesc* TQPlugin_Describe() {
    return &kDesc;
}

TQPLUGIN_API FemPluginParam* TQPlugin_FemParam() {
    std::strcpy(gParam.importSpec, "[NONE]");
    std::strcpy(gParam.exportSpec, "[NONE]");
    gParam.Init = [] { return 1; };
    gParam.Release = [] { Join(); };
    gParam.Import = [] {
        Work(true);
        return 0;
    };
    gParam.Export = [] {
        Work(false);
        return 0;
    };
    gParam.IsAsync = [] { return 1; };
    gParam.GetNodeCount = [] { return int32_t(gNodes.size()); };
    gParam.GetElementCount = [] { return int32_t(gElements.size()); };
    gParam.GetNodes = [] { return static_cast<const FemNode*>(gNodes.data()); };
    gParam.GetElements = [] { return static_cast<const FemElement*>(gElements.data()); };
    gParam.SetResults = [](const FemResultBlock*) {};
    return &gParam;
}
