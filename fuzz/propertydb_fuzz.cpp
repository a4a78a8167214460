// The property databases' FUN/PAR reader: the input as the deciphered text of one file, read
// into a fresh store with three allowed species, then every key's phase evaluated for a few
// property codes.
#include "fuzz/fuzzinput.h"
#include "thermo/props/evaluate.h"
#include "thermo/props/jobstate.h"
#include "thermo/props/propertydb.h"

#include <string>
#include <vector>

using namespace tn::thermo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    PropertyStore store;
    PropertyReadError error;
    const bool ok = parsePropertyStatements(text.data(), text.size(), {"AL", "SI", "FE"}, store, error);
    tnfuzz::Check(ok || error.exitCode == 1);
    tnfuzz::Check(store.propertyCoefficients.size() == 8 * store.propertyKeys.size());
    tnfuzz::Check(store.propertyKeyIndex.size() == store.propertyKeys.size());
    PropertyJobState& job = propertyJobState;
    job = PropertyJobState{};
    job.phaseLabels = {"LIQUID", "FCC_A1"};
    job.resizePhases(2);
    job.occupancyFactor = {1.0, 0.0};
    job.siteFractions = {{"LIQUID-1-AL", 0.7}, {"LIQUID-1-SI", 0.3}, {"FCC_A1-1-AL", 1.0}, {"FCC_A1-2-VA", 1.0}};
    for (const char* code : {"MV", "DMV", "V0", "A", "TC", "XX"})
        for (const char* phase : {"LIQUID", "FCC_A1"})
            evaluateProperty(store, code, phase, phase, 900.0);
    return 0;
}
