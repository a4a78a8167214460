// The text passes between the Scheil result and the property job, and the side files of the
// property stages: the input as a Scheil result through the three rewriting passes, as
// modscheil.out and as each pass's summary.out through the family post-processing's readers
// and transforms, and as inits/phprop.ini and inits/ci_types.ini. Every "HM " line of the
// heat-capacity pass is followed by exactly one "CpM = " line.
#include "fuzz/fuzzinput.h"
#include "thermo/api/settings.h"
#include "thermo/calc/postscheil.h"
#include "thermo/db/textlines.h"
#include "thermo/props/job.h"
#include "thermo/props/mixing.h"
#include "thermo/props/rewrite.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace tn::thermo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string folder = tnfuzz::WorkDir().string() + "/";
    if (engineSettings.resultPath != folder) {
        std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
        (void)quiet;
        setResultPath(folder.c_str());
        setDataPath(folder.c_str());
        std::filesystem::create_directories(tnfuzz::WorkDir() / "inits");
    }
    const std::filesystem::path input = tnfuzz::InputFile("scheil.out", data, size);
    tnfuzz::Check(writePropertyInput("scheil.out", "modscheil.out", 1) == 0);

    std::vector<std::string> lines;
    tnfuzz::Check(readTrimmedLines(input.string(), lines));
    const ScheilSummary summary = readScheilSummary(lines, "AUSTENITE", {"FE", "C"});
    tnfuzz::Check(summary.matrixComposition.size() == 2);
    const MatrixEnthalpies enthalpies = readMatrixEnthalpies(lines);
    tnfuzz::Check(enthalpies.temperatures.size() == enthalpies.HW.size());
    const SolidStateBlocks blocks = readSolidStateBlocks(lines);
    tnfuzz::Check(blocks.temperatures.size() == blocks.pairs.size());
    if (!blocks.temperatures.empty())
        mergeSolidStateBlocks(lines, blocks, enthalpies, summary.lastTemperatureText, "AUSTENITE");
    const std::string extended = extendBelowScheilEnd(lines, lines, lines, "AUSTENITE", summary.enthalpyM, summary.enthalpyW);
    std::vector<std::string> out4;
    std::size_t start = 0;
    while (start < extended.size()) {
        const std::size_t end = extended.find('\n', start);
        out4.push_back(extended.substr(start, end - start));
        start = end + 1;
    }
    const std::string out5 = recomputeHeatCapacities(out4);
    std::size_t hm = 0, cp = 0;
    for (std::size_t at = 0; (at = out5.find("\nHM ", at)) != std::string::npos; ++at) {
        ++hm;
        const std::size_t next = out5.find('\n', at + 1);
        if (next != std::string::npos && out5.compare(next + 1, 6, "CpM = ") == 0) ++cp;
    }
    tnfuzz::Check(hm == cp);

    // The same bytes as the side files of the property stages.
    std::filesystem::copy_file(input, tnfuzz::WorkDir() / "inits/phprop.ini",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(input, tnfuzz::WorkDir() / "inits/ci_types.ini",
                               std::filesystem::copy_options::overwrite_existing);
    readPhaseTranslations(folder + "inits/phprop.ini", "Cast Iron");
    readCastIronTypes();
    int exponents[2] = {4, 4};
    setExponentsFromTable("Spheroidal-YM", exponents);
    return 0;
}
