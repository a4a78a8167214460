// A client of libtnthermo.so for the library's process tests and the independent checks of
// the engine's results: the engine calls in the order the console driver makes them, with
// the material type, data and result folders, the run's options and the composition from
// the command line. Prints each progress report and runTmxCalc's result.
//
// Usage: tn_thermo_driver <data folder/> <result folder/> <material type> [option=value ...]
//                         [<element> <amount>] ...
//
//   option     meaning                                      default
//   calc       calculation type                             3
//   start      first temperature, K                         973.15
//   end        last temperature, K                          573.15
//   step       temperature step, K                          -1
//   limit      liquid fraction that ends a Scheil run       0.01
//   weight     1: amounts in weight percent, 0: in atomic   1
//   search     1: phase-boundary search on, 0: off          1
//   phases     comma-separated phase names                  every phase of the database
//
// The first element is the balance (its amount is not read).
#include "thermo/api/tnthermo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

bool onProgress(int32_t percent, uint32_t stage, void*) {
    std::printf("progress %d %u\n", percent, stage);
    return false;
}

double number(const std::map<std::string, std::string>& options, const char* key, double fallback) {
    const auto it = options.find(key);
    return it == options.end() ? fallback : std::strtod(it->second.c_str(), nullptr);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: tn_thermo_driver <data/> <result/> <type> [option=value] [<element> <amount>] ...\n");
        return 2;
    }
    std::map<std::string, std::string> options;
    int first = 4;
    for (; first < argc && std::strchr(argv[first], '='); ++first) {
        const std::string arg = argv[first];
        options[arg.substr(0, arg.find('='))] = arg.substr(arg.find('=') + 1);
    }
    if ((argc - first) % 2 != 0) {
        std::fprintf(stderr, "tn_thermo_driver: the composition needs an amount for every element\n");
        return 2;
    }
    setDefaults();
    setDataPath(argv[1]);
    setResultPath(argv[2]);
    setCalcType(int32_t(number(options, "calc", 3)));
    setProgressCallback(onProgress, nullptr);
    setMatType(argv[3]);
    if (const uint32_t read = readThermoDatabase(); read != 0) return int(read);
    if (number(options, "search", 1) != 0)
        setPBSearchOn();
    else
        setPBSearchOff();
    setTemperatureBoundsInK(number(options, "start", 973.15), number(options, "end", 573.15),
                            number(options, "step", -1.0));
    setScheilFractionLimit(number(options, "limit", 0.01));
    setAllPhases();
    getAllPhasesInDatabase();
    std::vector<std::string> phaseNames;
    if (const auto it = options.find("phases"); it != options.end()) {
        std::string list = it->second + ",";
        for (std::size_t at = 0, comma; (comma = list.find(',', at)) != std::string::npos; at = comma + 1)
            if (comma > at) phaseNames.push_back(list.substr(at, comma - at));
        std::vector<const char*> names;
        for (const std::string& p : phaseNames)
            names.push_back(p.c_str());
        setPhases(names.data(), int32_t(names.size()));
    }
    std::vector<const char*> elements;
    std::vector<double> amounts;
    for (int i = first; i + 1 < argc; i += 2) {
        elements.push_back(argv[i]);
        amounts.push_back(std::strtod(argv[i + 1], nullptr));
    }
    setElements(elements.data(), int32_t(elements.size()));
    setInputCompo(amounts.data(), int32_t(amounts.size()), int32_t(number(options, "weight", 1)));
    std::printf("runTmxCalc %d\n", runTmxCalc());
    return 0;
}
