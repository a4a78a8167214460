// A client of libtnthermo.so for the library's process tests: the engine calls in the order
// the console driver makes them, with the material type, data and result folders and the
// composition from the command line. Prints each progress report and runTmxCalc's result.
//
// Usage: tn_thermo_driver <data folder/> <result folder/> <material type> <element> <wt%> ...
#include "thermo/api/tnthermo.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

bool onProgress(int32_t percent, uint32_t stage, void*) {
    std::printf("progress %d %u\n", percent, stage);
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4 || (argc - 4) % 2 != 0) {
        std::fprintf(stderr, "usage: tn_thermo_driver <data/> <result/> <type> [<element> <wt%%>] ...\n");
        return 2;
    }
    setDefaults();
    setDataPath(argv[1]);
    setResultPath(argv[2]);
    setCalcType(3);
    setProgressCallback(onProgress, nullptr);
    setMatType(argv[3]);
    if (const uint32_t read = readThermoDatabase(); read != 0) return int(read);
    setPBSearchOn();
    setTemperatureBoundsInK(973.15, 573.15, -1.0);
    setScheilFractionLimit(0.01);
    setAllPhases();
    getAllPhasesInDatabase();
    std::vector<const char*> elements;
    std::vector<double> amounts;
    for (int i = 4; i + 1 < argc; i += 2) {
        elements.push_back(argv[i]);
        amounts.push_back(std::strtod(argv[i + 1], nullptr));
    }
    setElements(elements.data(), int32_t(elements.size()));
    setInputCompo(amounts.data(), int32_t(amounts.size()), 1);
    std::printf("runTmxCalc %d\n", runTmxCalc());
    return 0;
}
