#include "thermo/api/calcrun.h"

#include "thermo/api/settings.h"
#include "thermo/calc/setup.h"
#include "thermo/calc/stepping.h"
#include "thermo/db/elements.h"
#include "thermo/db/textparse.h"
#include "thermo/db/thermodb.h"

#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <locale>
#include <memory>
#include <sstream>

namespace tn::thermo {

int32_t progressPercent = 0;
uint32_t progressStage = 0;
std::vector<std::string> SolidStateSteps;
bool stdoutFixedTwoDecimals = false;

namespace {

int stageNotBuilt(const char* what) {
    std::fprintf(stderr, "tnthermo: the %s is not part of this build of the engine\n", what);
    return 1;
}

int noFamilyPostProcessing() { return stageNotBuilt("family post-processing"); }
int noPropertyInput(const char*, const char*, int) { return stageNotBuilt("property-input rewriting"); }
int noPropertyJob() { return stageNotBuilt("property job"); }

// The seven material types whose Scheil result is re-run in the solid state, and the family
// name of their section in inits/solidstate.ini.
const char* solidStateFamily(const std::string& type) {
    static const char* const kTypes[] = {"Cast Iron",      "Nickel Based Superalloy", "NiFe Based Superalloy",
                                         "Single Crystal", "Titanium Alloy",          "Zirconium Alloy",
                                         "Cobalt Alloy"};
    for (const char* t : kTypes)
        if (type == t) {
            const bool nickel = type == "Nickel Based Superalloy" || type == "NiFe Based Superalloy" ||
                                type == "Single Crystal";
            return nickel ? "Ni-alloys" : t;
        }
    return nullptr;
}

// True when the callback asks the run to stop.
bool report(int32_t percent, uint32_t stage) {
    progressPercent = percent;
    progressStage = stage;
    std::fflush(stdout);
    const EngineSettings& s = engineSettings;
    return s.progressCallback && s.progressCallback(percent, stage, s.progressUser);
}

std::string resultFile(const char* name) { return std::string(engineSettings.resultPath) + name; }

// scheil.out byte for byte into scheil.outmec; a missing source leaves the copy empty.
int copyScheilResult() {
    const std::string target = resultFile("scheil.outmec");
    tn::AtomicFile out(target);
    std::string error;
    if (!out.open(&error)) {
        std::fprintf(stderr, "Couldn't create %s: %s\n", target.c_str(), error.c_str());
        return 1;
    }
    if (std::FILE* in = std::fopen(resultFile("scheil.out").c_str(), "rb")) {
        char buffer[65536];
        std::size_t n;
        bool ok = true;
        while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            ok = tn::Write(out.file(), buffer, n) == n;
        std::fclose(in);
        if (!ok) {
            std::fprintf(stderr, "Couldn't write %s\n", target.c_str());
            return 1;
        }
    }
    if (!out.commit(&error)) {
        std::fprintf(stderr, "Couldn't write %s: %s\n", target.c_str(), error.c_str());
        return 1;
    }
    return 0;
}

} // namespace

CalcStages defaultCalcStages() {
    return CalcStages{prepareEquilibrium, dispatchCalculation, noFamilyPostProcessing, noPropertyInput, noPropertyJob};
}

CalcStages calcStages = defaultCalcStages();

int32_t runTmxCalc() {
    const EngineSettings& s = engineSettings;
    if (!s.databaseLoaded) return kRunNoDatabase;
    if (report(0, 0)) return 0;
    if (report(20, 1)) return 0;
    if (calcStages.equilibriumSetup() != 0) return kRunStageFailed;
    if (report(40, 2)) return 0;
    if (calcStages.calculate() != 0) return kRunStageFailed;
    // Only a Scheil run leaves a result that the property stages start from; the results of
    // the other calculation types are their step files.
    if (s.calcType != 3) {
        report(100, 6);
        return 0;
    }
    if (copyScheilResult() != 0) return kRunStageFailed;
    if (const char* family = solidStateFamily(s.materialType)) {
        if (report(50, 3)) return 0;
        loadSolidStateSteps(std::string(s.dataPath) + "inits/solidstate.ini", family);
        if (calcStages.familyPostProcessing() != 0) return kRunStageFailed;
    } else {
        if (buildPropertyInputFromScheil("scheil.out", "zidoduzu.in0") != 0) return kRunStageFailed;
        if (calcStages.writePropertyInput("zidoduzu.in0", "zidoduzu.in", 1) != 0) return kRunStageFailed;
    }
    if (report(80, 4)) return 0;
    if (runPropertyStage() != 0) return kRunStageFailed;
    report(100, 6);
    return 0;
}

double processorSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

int runPropertyStage() {
    buildAtomicMassTable();
    const double start = processorSeconds();
    const int status = calcStages.propertyJob();
    const double seconds = processorSeconds() - start;
    const std::string text = stdoutFixedTwoDecimals ? tn::FormatC("%.2f", seconds) : tn::FormatC("%g", seconds);
    std::printf("Total CPU_time = %s\n", text.c_str());
    std::fflush(stdout);
    return status;
}

void loadSolidStateSteps(const std::string& stepsFile, const std::string& family) {
    SolidStateSteps.clear();
    std::FILE* f = std::fopen(stepsFile.c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "Couldn't open %s\n", stepsFile.c_str());
        return;
    }
    const std::string start = "[START-SolidState-" + family + "-suspend]";
    const std::string end = "[END-SolidState-" + family + "-suspend]";
    bool inside = false;
    std::string line;
    while (readTextLine(f, line)) {
        const std::string_view text = trimView(line);
        if (text == end) break;
        if (inside) SolidStateSteps.emplace_back(text);
        if (text == start) inside = true;
    }
    std::fclose(f);
}

int buildPropertyInputFromScheil(const std::string& scheil, const std::string& input) {
    const EngineSettings& s = engineSettings;
    const std::string source = resultFile(scheil.c_str());
    std::printf("-->%s<--\n", source.c_str());
    std::fflush(stdout);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(source.c_str(), "rb"), std::fclose);
    if (!in) {
        std::fputs("Couldn't open file summary.out\n", stderr);
        std::exit(kExitMissingFile);
    }
    std::vector<std::string> phases;
    std::vector<std::string> lines;
    std::string line;
    while (readTextLine(in.get(), line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        if (line.find("MP[") == std::string::npos || line.size() < 3) continue;
        const std::size_t close = line.find(']', 3);
        std::string name = line.substr(3, close == std::string::npos ? std::string::npos : close - 3);
        name = name.substr(0, name.find(' '));
        if (name.empty() || std::find(phases.begin(), phases.end(), name) != phases.end()) continue;
        phases.push_back(name);
        std::printf("Adding: %s\n", name.c_str());
    }
    const std::string target = resultFile(input.c_str());
    tn::AtomicFile out(target);
    std::string error;
    if (!out.open(&error)) {
        std::fprintf(stderr, "Couldn't create %s: %s\n", target.c_str(), error.c_str());
        return 1;
    }
    std::string text = "Screen temperature unit = C\n"
                       "Calculation type = 1\n"
                       "Type = " +
                       s.materialType +
                       "\n"
                       "Number of properties = 8\n"
                       "Properties = PR YM BM SM TC D MV VISC\n"
                       "Number of grain sizes = 1\n"
                       "Grain sizes = -1.0\n"
                       "Number of temperatures = 1\n"
                       "Temperatures = -1.0\n"
                       "Number of Phases = " +
                       std::to_string(phases.size()) + "\nPhases =";
    for (const std::string& p : phases)
        text += " " + p;
    text += "\n\n";
    for (const std::string& l : lines)
        text += l + "\n";
    if (tn::Write(out.file(), text.data(), text.size()) != text.size() || !out.commit(&error)) {
        std::fprintf(stderr, "Couldn't write %s: %s\n", target.c_str(), error.c_str());
        return 1;
    }
    return 0;
}

std::string stringify(double x) {
    std::ostringstream o;
    o.imbue(std::locale::classic());
    o.setf(std::ios::scientific, std::ios::floatfield);
    o.precision(8);
    if (!(o << x)) throw BadConversion("stringify(double)");
    return o.str();
}

std::string upperNoBlanks(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == ' ') continue;
        out += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    return out;
}

double adjustPhaseFraction(double f, double r, std::string_view phase) {
    double v = f;
    if (std::fabs(r - 1.0) >= 1e-8) {
        const double q = f / r;
        v = f / (1.0 - (1.0 - r) * (q * q * q));
    }
    return phase == "LIQUID" ? 1.0 - v : v;
}

std::string lookupValue(const std::vector<std::pair<std::string, std::string>>& pairs, std::string_view key) {
    for (const auto& [k, v] : pairs)
        if (k == key) return v;
    return {};
}

} // namespace tn::thermo
