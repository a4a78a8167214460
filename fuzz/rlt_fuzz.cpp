// The result project file: the quiet load through the version line, and each version's
// reader over the same bytes on a fresh project.
#include "fuzz/fuzzinput.h"
#include "view/results/resultproject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = tnfuzz::InputFile("in.rlt", data, size);
    {
        CResultProject p;
        p.Load(path.string(), 1);
        if (p.entitySet) tnfuzz::Check(p.entitySet->GetCount() >= 1);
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
