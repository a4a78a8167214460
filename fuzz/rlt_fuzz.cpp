// The result project file: the quiet load through the version line, and each version's
// reader over the same bytes on a fresh project; the same bytes as the plunger log the viewer
// reads beside it, its tip position looked up at times in and out of the log.
#include "fuzz/fuzzinput.h"
#include "view/results/resultproject.h"

#include <cmath>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = tnfuzz::InputFile("in.rlt", data, size);
    {
        CResultProject p;
        p.Load(path.string(), 1);
        if (p.entitySet) tnfuzz::Check(p.entitySet->GetCount() >= 1);
    }
    {
        CResultProject p;
        tnfuzz::Check(p.ReadProgressLog(std::fopen(path.c_str(), "rb")) == 1);
        tnfuzz::Check(p.plungerLog.size() == size / 16);
        for (const PlungerLogRecord& r : p.plungerLog)
            for (float t : {r.abscissa, std::nextafter(r.abscissa, 1e30f), -1e30f, 1e30f,
                            std::numeric_limits<float>::quiet_NaN()})
                (void)p.PlungerTipPosition(r.key, t);
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int version = 0; version < 3; ++version) {
        CResultProject p;
        p.properties = std::make_unique<CProperty>();
        CTextLines lines(text);
        if (version == 0) p.ReadProjectV010000(lines);
        if (version == 1) p.ReadProjectV010001(lines);
        if (version == 2) p.ReadProjectV010002(lines);
        for (const ProjectSensorRecord& s : p.sensors)
            tnfuzz::Check(!s.name.empty());
    }
    return 0;
}
