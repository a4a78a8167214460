#include "kelvra/driver/driver.h"

#include "kelvra/core/resultreader.h"
#include "platform/base/debuglog.h"
#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"
#include "thermo/api/tnthermo.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace kelvra {
namespace {

std::string kElementSymbols(int element) {
    char symbol[kNameBuffer] = {};
    GetElementSymbol(element, symbol);
    return symbol;
}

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

// The engine's private work folder, removed however the process ends (the engine may end it
// with exit() in the middle of a call, when no destructor runs).
std::string g_workFolder;

void removeWorkFolder() {
    if (g_workFolder.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(g_workFolder, ec); // links inside are removed, never followed
    g_workFolder.clear();
}

void onExit(int status, void*) {
    const char* call = g_engineCall.load();
    if (!call) return;
    removeWorkFolder();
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

std::string WorkFolderBaseText() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    return ec ? std::string("/tmp") : base.string();
}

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

bool PrepareComposition(MatCalcInput& r, std::string& notes, std::string& error) {
    char symbol[kNameBuffer];
    int base = -1;
    double solutes = 0.0;
    for (int i = 0; i < kElementCount; ++i) {
        MatCompoEntry& e = r.compo[i];
        if (e.used != 1) continue;
        GetElementSymbol(i, symbol);
        if (e.base == 1) {
            if (base >= 0) {
                error = std::string("two base elements, ") + kElementSymbols(base) + " and " + symbol;
                return false;
            }
            base = i;
            continue;
        }
        if (!std::isfinite(e.value) || e.value < 0 || e.value > 100) {
            error = std::string(symbol) + " is " + tn::FormatC("%g", double(e.value)) +
                    ", not a percentage of 0 to 100";
            return false;
        }
        if (e.value > 0 && e.value < kTraceLimit) {
            notes += tn::FormatC(
                "Note: %s %g wt%% lies below what the engine resolves (%g wt%%) and is taken as 0\n", symbol,
                double(e.value), double(kTraceLimit));
            e.value = 0;
        }
        solutes += e.value;
    }
    if (base < 0) {
        error = "the composition has no base element";
        return false;
    }
    if (solutes > 100.0 + 1e-4) {
        error = tn::FormatC("the solutes add up to %g %%, more than 100 %%", solutes);
        return false;
    }
    if (solutes <= 0.0) {
        GetElementSymbol(base, symbol);
        error =
            std::string("the composition is ") + symbol +
            " alone: the engine computes alloys of two or more elements (a pure metal freezes at its melting "
            "point; take that and its latent heat from a handbook)";
        return false;
    }
    return true;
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

int RunFromMaterialFile(MatCalcInput& r, const std::string& file, const std::string& dataFolder,
                        const std::string& resultFolder, bool keepEngineFiles) {
    // Nothing reaches the engine from a composition that would not be the one the file means.
    std::string notes, refusal;
    if (r.materialType >= 0 && r.materialType < kMaterialTypeCount &&
        !PrepareComposition(r, notes, refusal)) {
        std::fprintf(stderr, "kelvra: %s: %s\n", file.c_str(), refusal.c_str());
        std::fflush(nullptr);
        return 1;
    }
    std::fputs(notes.c_str(), stdout);
    // The engine writes a dozen files of fixed names (fort.11, temp.out, scheil.out, ...): in a
    // folder others can write, a link planted at one of them would have the engine truncate
    // whatever it points to. It works in a folder of its own that nobody else can enter, and
    // only the property table is copied out.
    tn::PrivateTempDir work("kelvra-run");
    if (work.path().empty()) {
        std::fprintf(stderr, "kelvra: %s: no private work folder can be made in %s: %s\n", file.c_str(),
                     WorkFolderBaseText().c_str(), std::strerror(errno));
        return kExitNoTable;
    }
    g_workFolder = work.path().string();
    static const bool cleanup = std::atexit(removeWorkFolder) == 0;
    (void)cleanup;
    const std::string workFolder = g_workFolder + "/";
    logCall("setDefaults");
    setDefaults();
    logCall("setDataPath", dataFolder);
    setDataPath(dataFolder.c_str());
    logCall("setResultPath", workFolder);
    setResultPath(workFolder.c_str());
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
        std::fprintf(stderr, "kelvra: %s: the calculation failed (%d)\n", file.c_str(), int(result));
        return CalculationErrorExit(result);
    }
    std::error_code ec;
    const std::string table = workFolder + "zidoduzu.out";
    if (!std::filesystem::is_regular_file(table, ec)) {
        std::fprintf(stderr, "kelvra: %s: the calculation left no property table\n", file.c_str());
        return kExitNoTable;
    }
    // The table as the module will read it: a status 0 means it will be taken.
    CMatProps curves;
    std::string fault;
    if (!ReadPropertyResultFile(table, curves, kFormatEngine, &fault)) {
        std::fprintf(stderr, "kelvra: %s: the property table is refused: %s\n", file.c_str(), fault.c_str());
        return kExitNoTable;
    }
    // Saved as every file of the suite is: a link planted at its name is refused.
    const auto save = [&](const std::string& name, std::string& why) {
        std::vector<uint8_t> bytes;
        return tn::ReadFileBytes(workFolder + name, bytes, &why) &&
               tn::WriteFileAtomic(resultFolder + name, bytes.data(), bytes.size(), &why);
    };
    std::string why;
    if (!save("zidoduzu.out", why)) {
        std::fprintf(stderr, "kelvra: %s: the property table cannot be written: %s\n", file.c_str(), why.c_str());
        return kExitNoTable;
    }
    if (keepEngineFiles) {
        for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(workFolder, ec)) {
            const std::string name = e.path().filename().string();
            if (name == "zidoduzu.out" || !e.is_regular_file(ec) || e.is_symlink(ec)) continue;
            if (!save(name, why)) {
                std::fprintf(stderr, "kelvra: %s: %s is not kept: %s\n", file.c_str(), name.c_str(), why.c_str());
                return kExitNoTable;
            }
        }
    }
    return 0;
}

} // namespace kelvra
