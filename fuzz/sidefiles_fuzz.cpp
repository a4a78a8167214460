// The side files beside a project that the solver reads after its set-up: ".fed", ".fsr",
// ".omp", ".air" and ".con" (the solutes' concentration tables). The low three bits of the
// first byte pick the file the rest of the input becomes, bit 3 a run mode that fills, bit 4 a
// silent run log (a restarted run); a one-solute segregation section is read first, so the
// ".con" tables are asked for. Only a clean InputError may leave a reader.
#include "fuzz/fuzzinput.h"

#include "compute/input/conditionreader.h"
#include "compute/input/modulereaders.h"
#include "compute/input/solverinput.h"

#include <filesystem>
#include <string>

using namespace tn::compute;

namespace {

const char* const kSideFiles[] = {".fed", ".fsr", ".omp", ".air", ".con"};
constexpr std::size_t kSideFileCount = sizeof kSideFiles / sizeof kSideFiles[0];

// One solute, no additional pouring: the set-up section that makes the solver read ".con".
const char kOneSolute[] = "\n[SEGREGATION_MODEL]\n1 \nSi 7 0.13 1e-08 1e-05 0.01 \n0.005 0 \n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static ProjectPaths paths;
    static const bool ready = [] {
        paths.projectName = paths.basePath = "P";
        paths.projectFolder = tnfuzz::WorkDir().string();
        paths.resultFolder = "P_Res";
        std::filesystem::create_directories(tnfuzz::WorkDir() / "P_Res");
        return true;
    }();
    (void)ready;
    const char* ext = kSideFiles[(data[0] & 7) % kSideFileCount];
    const auto file = tnfuzz::InputFile((std::string("P") + ext).c_str(), data + 1, size - 1);

    InputState s;
    SetSolverDefaults(s);
    s.Mesh.EntityCount = 2;
    s.Mesh.EntityMaterial = {0, 1, 2};
    s.Mesh.EntityType = {0, 0, 0};
    s.Control.AnalysisRunMode = (data[0] & 8) ? 1 : 4;
    std::snprintf(s.Header.VersionTag, sizeof s.Header.VersionTag, "%s", "010017");
    SetupReader in(std::string_view(kOneSolute, sizeof kOneSolute - 1), kEncodingText, "P.prp");
    ConditionContext ctx;
    ctx.in = &in;
    ctx.state = &s;
    ctx.paths = &paths;
    ctx.restarting = (data[0] & 16) != 0;
    try {
        ReadSegregationModel(ctx);
        ReadXmlModules(ctx, nullptr);
        ReadSideFileModules(ctx);
    } catch (const InputError&) {
    }
    std::filesystem::remove(file);
    std::filesystem::remove(tnfuzz::WorkDir() / "P_Res" / "P.inf");
    return 0;
}
