#include "backpress/backpress.h"

#include "backpress/airconditions.h"
#include "backpress/airmesh.h"
#include "backpress/isocellsearch.h"
#include "view/results/eventfile.h"

#include <memory>
#include <new>

namespace tn::air {

namespace {

std::FILE* g_console = nullptr;

void Console(const char* line) {
    std::fputs(line, g_console);
    std::fflush(g_console);
}

int Replay(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    const std::string& meshPath = args[0];
    const std::string& sequencePath = args[1];
    const std::string& conditionPath = args[2];
    const std::string& outputPath = args[3];
    g_console = out;

    auto mesh = std::make_unique<CMesh>();
    std::string error;
    switch (mesh->Read(meshPath, error, &Console)) {
    case CMesh::ReadResult::Ok:
        break;
    case CMesh::ReadResult::Incompatible:
        std::fprintf(err, "tnbackpress: %s: %s\n", meshPath.c_str(), error.c_str());
        return kExitMeshVersion;
    default:
        std::fprintf(err, "tnbackpress: %s\n", error.c_str());
        return kExitMesh;
    }

    auto search = std::make_unique<CIsoCellSearch>();
    search->Initialize(*mesh);
    search->MarkPartingLineCells(*mesh);
    std::vector<std::string> notes;
    ReadAirConditions(conditionPath, *search, notes);
    for (const std::string& n : notes)
        std::fprintf(err, "tnbackpress: %s\n", n.c_str());
    // Regions learn their outlet and parting contacts now, so the first step vents too.
    search->Relabel();

    CEventFile sequence(sequencePath, 0.0f);
    if (!sequence.IsOpened()) {
        std::fprintf(err, "tnbackpress: the sequence file %s cannot be opened\n", sequencePath.c_str());
        return kExitSequence;
    }
    const std::size_t records = sequence.GetRecordCount();
    std::vector<tagEVENTITEM> events;
    if (!sequence.Read(mesh->nx, mesh->ny, mesh->nz, events)) {
        std::fprintf(err, "tnbackpress: the sequence file %s cannot be read\n", sequencePath.c_str());
        return kExitSequence;
    }
    if (records > 0) Console("Sequence File Reading...\n");
    // The reader appends padding entries after the records of cells inside the grid.
    const std::size_t count = std::min(sequence.GetRecordCount(), events.size());
    if (sequence.GetSkippedCount() > 0)
        std::fprintf(err, "tnbackpress: %zu records of %s name cells outside the mesh and are skipped\n",
                     sequence.GetSkippedCount(), sequencePath.c_str());
    mesh.reset(); // the search holds what the replay needs

    Console("Start Air Pressure Calculation...\n");
    ReplayEvents(*search, events.data(), count, out);
    events.clear();
    events.shrink_to_fit();

    if (search->WriteResult(outputPath) != 1) {
        std::fprintf(err, "tnbackpress: the result file %s cannot be written\n", outputPath.c_str());
        return kExitOutput;
    }
    Console("Calculation Finished.\n");
    return kExitDone;
}

} // namespace

void ReplayEvents(CIsoCellSearch& search, const tagEVENTITEM* events, std::size_t count, std::FILE* out) {
    float lastStep = 0.0f;
    int64_t filled = 0;
    int lastPercent = 0;
    for (std::size_t n = 0; n < count; ++n) {
        const tagEVENTITEM& e = events[n];
        if (filled != 0 && e.time - lastStep > 1e-10f) {
            search.SetOutletPressures(e.time);
            search.Step(double(e.time) - double(lastStep));
            lastStep = e.time;
            // Computed from the whole count: a hundredth of fewer than 100 events would be 0,
            // and dividing by a rounded-down hundredth passes 100 %.
            const int percent = int(uint64_t(n) * 100 / count);
            if (out != nullptr && percent > lastPercent) {
                std::fprintf(out, "...%d%%\n", percent);
                std::fflush(out);
                lastPercent = percent;
            }
        }
        search.ApplyEvent(e.i, e.j, e.k, e.filled != 0);
        filled += e.filled != 0 ? 1 : -1;
    }
    // Events of the last time stamp change labels and volumes but no pressure.
}

int RunBackPressure(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    if (args.size() < 4) {
        std::fputs(
            "usage: tnbackpress <mesh (.mshx/.msh)> <sequence (.tvf)> <conditions (.xml)> <result (.aem)>\n",
            err);
        return kExitUsage;
    }
    try {
        return Replay(args, out, err);
    } catch (const std::bad_alloc&) {
        std::fprintf(err, "tnbackpress: not enough memory for the mesh %s\n", args[0].c_str());
        return kExitMemory;
    }
}

} // namespace tn::air
