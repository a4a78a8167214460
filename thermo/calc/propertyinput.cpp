#include "thermo/calc/propertyinput.h"

#include "thermo/api/settings.h"
#include "thermo/db/textparse.h"
#include "thermo/db/thermodb.h"

#include "platform/base/fileio.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace tn::thermo {

std::vector<std::string> SolidStateSteps;

namespace {

std::string resultFile(const char* name) { return std::string(engineSettings.resultPath) + name; }

} // namespace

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

} // namespace tn::thermo
