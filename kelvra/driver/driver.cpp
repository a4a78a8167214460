#include "kelvra/driver/driver.h"

#include "platform/base/debuglog.h"
#include "platform/base/numfmt.h"
#include "thermo/api/tnthermo.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace kelvra {
namespace {

// Every engine call is named in the debug log first (TARNOVALIS_DEBUG), so that a test can
// see the order of the calls from outside the process.
void logCall(const char* call, const std::string& argument = {}) {
    tn::DebugOutF("engine: %s%s%s\n", call, argument.empty() ? "" : " ", argument.c_str());
}

bool ProgressCallback(int32_t, uint32_t, void*) {
    return false; // a calculation that has started runs to its end
}

int ApplyMaterialType(const MatCalcInput& r) {
    char name[kNameBuffer];
    if (!GetMaterialTypeName(r.materialType, name)) return 0;
    std::printf("Alloy Type: %s\n", name);
    std::fflush(stdout);
    logCall("setMatType", name);
    setMatType(name);
    return 1;
}

void ApplyGraphiteType(const MatCalcInput& r) {
    char name[kNameBuffer];
    if (!GetGraphiteTypeName(r.graphiteType, name)) return;
    logCall("setGraphiteType", name);
    setGraphiteType(name);
}

// The engine ends the process itself on a database it cannot open (2) or read (1), which are
// the driver's own codes for bad input: the engine call under way when the process ends
// turns its status into one of the engine's failures.
std::atomic<const char*> g_engineCall{nullptr};

void onExit(int status, void*) {
    const char* call = g_engineCall.load();
    if (!call) return;
    const int code = EngineExitStatus(status);
    std::fprintf(stderr, "kelvra: the engine ended the process during %s (status %d, exit code %d)\n", call, status,
                 code);
    std::fflush(nullptr);
    ::_exit(code);
}

class EngineCall {
public:
    explicit EngineCall(const char* name) {
        static const bool registered = ::on_exit(onExit, nullptr) == 0;
        (void)registered;
        g_engineCall.store(name);
    }
    ~EngineCall() { g_engineCall.store(nullptr); }
    EngineCall(const EngineCall&) = delete;
    EngineCall& operator=(const EngineCall&) = delete;
};

} // namespace

int EngineExitStatus(int status) {
    return DatabaseErrorExit(uint32_t(status) & 0xFFu);
}

int DatabaseErrorExit(uint32_t error) {
    return error >= 4 && error <= 255 ? int(error) : int(4 + error % 252);
}

int CalculationErrorExit(int32_t result) {
    const int code = int(uint32_t(result) & 0xFFu);
    return code >= 4 ? code : 4 + code;
}

int ApplyComposition(const MatCalcInput& r) {
    char symbols[kElementCount][kNameBuffer] = {};
    double values[kElementCount] = {};
    bool baseFilled = false;
    int next = 1;
    for (int i = 0; i < kElementCount; ++i) {
        const MatCompoEntry& e = r.compo[i];
        if (e.used != 1 || e.value == 0) continue;
        const int slot = e.base == 1 ? 0 : next++;
        GetElementSymbol(i, symbols[slot]);
        values[slot] = e.value;
        baseFilled = baseFilled || slot == 0;
    }
    if (next == 1) return 0;
    if (!baseFilled) {
        // The engine takes the first element as the balance: without a base its slot would
        // reach the engine empty.
        std::fprintf(stderr, "kelvra: the composition has no base element\n");
        return 0;
    }
    std::fflush(stdout);
    std::printf("Composition (Total %d)\n", next);
    for (int k = 0; k < next; ++k) {
        std::fflush(stdout);
        std::printf("%s: %g\n", symbols[k], values[k]);
    }
    std::fflush(stdout);
    const char* names[kElementCount];
    std::string list;
    for (int k = 0; k < next; ++k) {
        names[k] = symbols[k];
        list += tn::FormatC("%s%s=%g", k ? " " : "", symbols[k], values[k]);
    }
    logCall("setElements", list);
    setElements(names, next);
    logCall("setInputCompo", std::to_string(next));
    setInputCompo(values, next, 1);
    return 1;
}

int RunFromMaterialFile(MatCalcInput& r, const std::string& dataFolder, const std::string& resultFolder) {
    logCall("setDefaults");
    setDefaults();
    logCall("setDataPath", dataFolder);
    setDataPath(dataFolder.c_str());
    logCall("setResultPath", resultFolder);
    setResultPath(resultFolder.c_str());
    logCall("setCalcType", "3");
    setCalcType(3);
    logCall("setProgressCallback");
    setProgressCallback(ProgressCallback, &r);
    if (!ApplyMaterialType(r)) return 1;
    logCall("readThermoDatabase");
    uint32_t error = 0;
    {
        const EngineCall call("readThermoDatabase");
        error = readThermoDatabase();
    }
    if (error != 0) return DatabaseErrorExit(error);
    if (r.materialType == 2) {
        logCall("setPearlitic", r.pearlitic == 1 ? "1" : "0");
        setPearlitic(r.pearlitic == 1);
        ApplyGraphiteType(r);
    } else if (r.materialType == 3 || r.materialType == 9) {
        logCall("setFastInterstitial", r.fastInterstitial == 1 ? "1" : "0");
        setFastInterstitial(r.fastInterstitial == 1);
    }
    if (r.pbSearch == 1) {
        logCall("setPBSearchOn");
        setPBSearchOn();
    } else {
        logCall("setPBSearchOff");
        setPBSearchOff();
    }
    char bounds[96];
    std::snprintf(bounds, sizeof bounds, "%g %g %g", double(r.tempStart), double(r.tempEnd), double(r.tempStep));
    logCall("setTemperatureBoundsInK", bounds);
    setTemperatureBoundsInK(r.tempStart, r.tempEnd, r.tempStep);
    logCall("setScheilFractionLimit", tn::FormatC("%g", double(r.fractionLimit)));
    setScheilFractionLimit(r.fractionLimit);
    logCall("setAllPhases");
    setAllPhases();
    if (!ApplyComposition(r)) return 1;
    logCall("runTmxCalc");
    int32_t result = 0;
    {
        const EngineCall call("runTmxCalc");
        result = runTmxCalc();
    }
    if (result != 0) {
        std::fprintf(stderr, "kelvra: the calculation failed (%d)\n", int(result));
        return CalculationErrorExit(result);
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(resultFolder + "zidoduzu.out", ec)) {
        std::fprintf(stderr, "kelvra: the calculation left no property table in %s\n", resultFolder.c_str());
        return kExitNoTable;
    }
    return 0;
}

} // namespace kelvra
