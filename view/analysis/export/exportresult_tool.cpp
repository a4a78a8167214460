// Exports a result project's final result into an archive from the command line, for the
// checks with outside readers:
//   tn_view_export <project.rlt|.rltx> <archive.tqres> <result type> <main type> [events]
// The project's own files, series and event list are packed through the real writers; the
// view's members (snapshot, state, shown field) are small stand-ins written here.
// Prints the export's status and error.
#include "view/analysis/export/exportresult.h"

#include "platform/base/fileio.h"
#include "view/results/eventfile.h"
#include "view/results/mesh.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace tn::view;

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <project> <archive> <result type> <main type> [events]\n", argv[0]);
        return 2;
    }
    CResultProject project;
    if (!project.Load(argv[1], 0)) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    ExportResultSource source;
    FillExportSourceFromProject(project, source);
    source.resultType = std::atoi(argv[3]);
    source.mainType = std::atoi(argv[4]);
    const CResultTypeHelper& types = CResultTypeHelper::GetInstance();
    source.resultTypeName = source.mainType == MainType::kFinal
                                ? types.GetFinalResultName(source.resultType)
                                : types.GetProgressResultName(source.resultType);
    source.version = "1, 0, 0, 0";
    std::vector<tagEVENTITEM> events;
    if (argc > 5 && project.mesh) {
        CEventFile reader(0, 0.0f, 1);
        reader.Read(argv[5], project.mesh->nx, project.mesh->ny, project.mesh->nz, events);
        source.eventDataLoaded = !events.empty();
    }
    auto text = [](const std::string& path, const std::string& content) {
        return tn::WriteFileAtomic(path, content.data(), content.size());
    };
    source.writeSnapshot = [&](const std::string& p) { return text(p, "\xff\xd8\xff\xd9"); };
    source.writeState = [&](const std::string& p) { return text(p, "<Tarnovalis/>\n"); };
    source.writeResult = [&](const std::string& p) { return text(p, "field"); };
    source.writeEvents = [&](const std::string& p) {
        return CEventFile(0, 0.0f, 1).Write(events.data(), events.size(), p) == 1;
    };
    std::string error;
    const int status = ExportResultArchive(source, argv[2], {}, &error);
    std::printf("status %d %s\n", status, error.c_str());
    return status;
}
