// The solver's reader of a progress result used as initial distribution. A 2 x 2 x 2 model of
// two cast entities (eight cast cells, the grid of restartmodel.h, over which the seeds'
// progress frames were written) is prepared once; every input is written as "P.tqr" beside it
// and read. Entity 1 takes the fill fraction and the temperature from the file.
#include "compute/init/castcontacts.h"
#include "compute/init/fieldalloc.h"
#include "compute/init/initdist.h"
#include "compute/input/flowcells.h"
#include "compute/input/meshreader.h"
#include "compute/input/solverinput.h"
#include "compute/state/runfault.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

using namespace tn::compute;

namespace {

std::string SmallMesh() {
    std::string s = "010002";
    const auto put = [&s](int32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
    for (int32_t v : {0, 2, 1, 2, 2, 2}) put(v);
    const float w = 10.0f;
    for (int i = 0; i < 6; ++i) s.append(reinterpret_cast<const char*>(&w), 4);
    s += std::string("\1\1\1\1\2\2\2\2", 8);
    put(2), put(1);
    for (int e = 1; e <= 2; ++e) {
        put(e), put(1), put(e == 1 ? 1 : 0);
        s += std::string(512, '\0');
        put(0);
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ProjectPaths paths;
    static InputState base;
    static const bool ready = [] {
        const auto dir = std::filesystem::temp_directory_path() / ("tn_fuzz_initdist_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "P_Res");
        paths.projectName = paths.basePath = "P";
        paths.projectFolder = dir.string();
        paths.resultFolder = "P_Res";
        std::string error;
        if (!ReadBinaryMeshBytes(SmallMesh(), MeshReadContext{}, base, nullptr, &error)) return false;
        BuildCastEntityList(base);
        base.Control.AnalysisRunMode = 4;
        BuildGridToCell(base);
        BuildFlowCellFractions(base);
        InitCellStates(base);
        BuildCastCellsAndContacts(base, ContactInputs{});
        AllocateFieldsAndReportGrid(base, paths, true, GridReportInputs{});
        base.Optional.InitDistribution.Enabled = 1;
        base.Optional.InitDistribution.Entities.resize(3);
        base.Optional.InitDistribution.Entities[1].Used = 1;
        base.Optional.InitDistribution.Entities[1].Flags[1] = base.Optional.InitDistribution.Entities[1].Flags[6] = 1;
        return true;
    }();
    if (!ready) return 0;
    const auto file = std::filesystem::path(paths.projectFolder) / "P.tqr";
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    InputState s = base;
    try {
        ApplyInitialDistribution(s, paths);
    } catch (const RunFault&) {
    }
    return 0;
}
