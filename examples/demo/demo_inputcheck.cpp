// demo_inputcheck: runs the solver's input step on a project, exactly as tncompute does before
// its run loop (the set-up file, its companion, the side files, the mesh, the grid, the
// initial state), and prints what the run loop would be given, one "key value" line each.
// The demo's tests compare that with what makedemo was asked to build; a full solver run is
// not needed for it.
//
//   usage: demo_inputcheck <project>.prpx       exit status 0 read, 1 refused (reason on stderr)
#include "compute/init/fieldalloc.h"
#include "compute/input/flowcells.h"
#include "compute/input/meshreader.h"
#include "compute/input/resultfields.h"
#include "compute/input/solverinput.h"
#include "compute/state/solverstate.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace tn::compute;

namespace {

// A name as the set-up file carries it: the text form keeps its line end.
std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

float First(const PropertyTable& t) { return t.y.empty() ? 0.0f : t.y[t.y.size() > 1 ? 1 : 0]; }

void PrintList(const char* key, const OutputList& l) {
    std::printf("%s", key);
    for (int32_t i = 1; i < l.Count && size_t(i) < l.Values.size(); ++i) std::printf(" %g", l.Values[size_t(i)]);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo_inputcheck <project>.prpx\n");
        return 1;
    }
    const fs::path project = fs::absolute(argv[1]);
    SolverInputArgs args;
    args.projectName = project.stem().string();
    args.projectFolder = project.parent_path().string();
    args.compressed = project.extension() == ".prpx";
    args.meshOpenRetries = 1;
    args.meshRetryDelayMs = 0;
    ProjectName = args.projectName;
    ProjectFolder = args.projectFolder;

    InputState state;
    SolverInputHooks hooks;
    InstallGridHooks(hooks, args, "demo_inputcheck");
    InstallDiskSpaceHook(hooks, args, false, DiskSpaceQuestion{}, [] {});
    InstallInitHooks(hooks, args, nullptr, nullptr);
    std::string error;
    try {
        if (!ReadSolverInput(args, state, hooks, &error)) {
            std::fprintf(stderr, "demo_inputcheck: the input step refused %s: %s\n", project.c_str(), error.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "demo_inputcheck: the input step stopped on %s: %s\n", project.c_str(), e.what());
        return 1;
    }

    std::printf("run_mode %d\n", state.Control.AnalysisRunMode);
    std::printf("process_type %d\n", state.Switches.ProcessType);
    std::printf("solidification_with_flow %d\n", state.Switches.SolidificationRunRaised);
    std::printf("end %d %g\n", state.End.EndType, state.End.EndValue);
    std::printf("grid %d %d %d\n", state.Mesh.IMAX, state.Mesh.JMAX, state.Mesh.KMAX);
    // The interior cells of each entity number as the run sees them (an edited mesh's too).
    std::vector<long long> cells;
    for (int k = 2; k <= MeshGrid.KM1; ++k)
        for (int j = 2; j <= MeshGrid.JM1; ++j)
            for (int i = 2; i <= MeshGrid.IM1; ++i) {
                const int32_t e = state.Mesh.EntityOfNode[size_t(MeshGrid.ijk(i, j, k))];
                if (e >= 0) {
                    if (size_t(e) >= cells.size()) cells.resize(size_t(e) + 1);
                    ++cells[size_t(e)];
                }
            }
    std::printf("entity_cells");
    for (long long c : cells) std::printf(" %lld", c);
    std::printf("\n");
    std::printf("cast_entities %d\n", state.Cast.CastEntityCount);
    std::printf("mold_entity %d\n", state.Cast.MoldEntity);
    for (int32_t e = 0; e < state.Materials.EntryCount && size_t(e) < state.Materials.Entities.size(); ++e) {
        const EntityPropertyRecord& r = state.Materials.Entities[size_t(e)];
        if (!r.Read) continue; // slots past the entities of the file
        std::printf("material %d %g %s\n", e, r.InitialTemperature, Trimmed(r.Name).c_str());
    }
    std::printf("gates %d\n", state.Inflow.GateCount);
    for (int32_t g = 1; g <= state.Inflow.GateCount && size_t(g) < state.Inflow.Conditions.size(); ++g) {
        const GateCondition& c = state.Inflow.Conditions[size_t(g)];
        std::printf("gate %d kind %d velocity %g %g %g temperature %g\n", g, c.FlowKind, First(c.Flow[0]),
                    First(c.Flow[1]), First(c.Flow[2]), First(c.ThermalFilling));
    }
    PrintList("frames_filling", state.Outputs.Filling);
    PrintList("frames_solid", state.Outputs.Solid);
    std::printf("additional_pours %d\n", state.Process.AdditionalPouringOn);
    std::printf("cycles %d", state.Cyclic.Enabled != 0 ? state.Cyclic.CycleCount : 0);
    for (int32_t c = 1; c <= state.Cyclic.CycleCount && size_t(c) < state.Cyclic.CycleRunMode.size(); ++c)
        std::printf(" %d", state.Cyclic.CycleRunMode[size_t(c)]);
    std::printf("\n");
    return 0;
}
