// The engine's text parsing: fields, fixed columns and the C-locale number parsers on every
// line of the input, the numeric-tail test on every prefix, and the two line readers of the
// calculation run (the solid-state steps and the phase names of a Scheil result's "MP["
// lines), fed the input as their file.
#include "fuzz/fuzzinput.h"
#include "thermo/api/calcrun.h"
#include "thermo/api/settings.h"
#include "thermo/db/textparse.h"

#include <cmath>
#include <string>
#include <string_view>

using namespace tn::thermo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        std::string_view fields[6];
        const int count = splitFields(line, fields, 6);
        for (int n = 1; n <= 6; ++n) {
            const std::string_view field = fieldView(line, n);
            // Split at once or one by one, the fields are the same.
            tnfuzz::Check(n > count ? field.empty() : field == fields[n - 1]);
            tnfuzz::Check(field.find(' ') == std::string_view::npos);
            parseIntPrefix(field);
            double v = 0.0;
            if (parseRealPrefix(field, v)) tnfuzz::Check(std::isfinite(v));
        }
        tnfuzz::Check(columnsView(line, 8, 18).size() <= 11);
        isNumericText(line);
        isNumericTail(line.data(), int(line.size()));
        start = end + 1;
    }
    // The readers take their files from the folders of the settings.
    const std::filesystem::path file = tnfuzz::InputFile("scheil.out", data, size);
    const std::string folder = tnfuzz::WorkDir().string() + "/";
    if (engineSettings.resultPath != folder) {
        std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
        (void)quiet;
        setResultPath(folder.c_str());
    }
    loadSolidStateSteps(file.string(), "Ni-alloys");
    for (const std::string& step : SolidStateSteps)
        tnfuzz::Check(step == trim(step));
    tnfuzz::Check(buildPropertyInputFromScheil("scheil.out", "zidoduzu.in0") == 0);
    return 0;
}
