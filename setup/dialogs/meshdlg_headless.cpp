// The mesh dialogs' inputs applied to a project without windows, for the process tests that
// compare what the dialogs leave in a project with what this makes from the same inputs.
//
//   meshdlg_headless variable <project> <out> <subdivision> <axis>:<start>:<end>:<cells> ...
//       every block replaced by the given user blocks (absolute coordinates, as the dialog
//       takes them), the mesh generated from them and the project saved as <out>
//   meshdlg_headless uniform <project> <out> <scheme 3> <dx> <dy> <dz>
//       the uniform sizes of cells dx, dy, dz kept consistent as the dialog keeps them,
//       stored, the uniform mesh generated from them and the project saved as <out>
//   meshdlg_headless record <project>
//       prints the project's uniform-mesh record
// Exit status 0 when done, 1 on bad arguments or a project that cannot be read or written,
// 2 when the generation failed.
#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"
#include "setup/dialogs/setschemedlg.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/grid/meshdata.h"
#include "setup/mesh/meshblock.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: meshdlg_headless variable <project> <out> <subdivision> <axis>:<start>:<end>:<cells> ...\n"
                         "       meshdlg_headless uniform <project> <out> 3 <dx> <dy> <dz>\n"
                         "       meshdlg_headless record <project>\n");
    return 1;
}

bool Save(CTQGeomDoc& doc, const char* out) {
    tn::MakeFolders(std::filesystem::path(out).parent_path());
    return doc.SaveProject(out);
}

int Variable(CTQGeomDoc& doc, int argc, char** argv) {
    int subdivision = 0;
    if (argc < 6 || !tn::ParseInt32(argv[4], subdivision)) return Usage();
    CTnBlock& blocks = doc.blocks();
    const CMeshData& md = doc.meshData();
    const float lo[3] = {md.domainMin.x, md.domainMin.y, md.domainMin.z};
    const float hi[3] = {md.domainMax.x, md.domainMax.y, md.domainMax.z};
    for (int a = 0; a < 3; ++a) {
        blocks.clearAxis(a);
        blocks.domainMin[a] = lo[a];
        blocks.domainMax[a] = hi[a];
    }
    for (int i = 5; i < argc; ++i) {
        int axis = 0, cells = 0;
        float start = 0, end = 0;
        char tail = 0;
        if (std::sscanf(argv[i], "%d:%f:%f:%d%c", &axis, &start, &end, &cells, &tail) != 4 || axis < 0 || axis > 2)
            return Usage();
        auto* b = new CMeshBlock(axis);
        const float extent = hi[axis] - lo[axis];
        b->start = std::clamp(start - lo[axis], 0.0f, extent);
        b->end = std::clamp(end - lo[axis], 0.0f, extent);
        b->cellCount = cells;
        b->fixed = 1;
        b->state = 2;
        if (blocks.addBlock(b) == 0) {
            delete b;
            std::fprintf(stderr, "meshdlg_headless: block %s overlaps another\n", argv[i]);
            return 1;
        }
        b->buildCells(true);
    }
    if (doc.generateMesh(1, 0, 0, 0.0f, subdivision) == 0) return 2;
    return Save(doc, argv[3]) ? 0 : 1;
}

int Uniform(CTQGeomDoc& doc, int argc, char** argv) {
    float h[3];
    if (argc != 8 || std::strcmp(argv[4], "3") != 0 || !tn::ParseFloat(argv[5], h[0]) ||
        !tn::ParseFloat(argv[6], h[1]) || !tn::ParseFloat(argv[7], h[2]))
        return Usage();
    CMeshData& md = doc.meshData();
    const float length[3] = {md.domainMax.x - md.domainMin.x, md.domainMax.y - md.domainMin.y,
                             md.domainMax.z - md.domainMin.z};
    MeshSizeRecord& s = md.sizes;
    if (!tn::setup::uniformscheme::CountsOf(length, h, s.counts)) return Usage();
    // The cell sizes given, then the spacings that divide the domain into their counts.
    tn::setup::uniformscheme::SpacingsOfCounts(length, s.counts, s.uniformSize);
    tn::setup::uniformscheme::CountsOf(length, s.uniformSize, s.counts);
    s.scheme = 3;
    s.totalCells = s.counts[0] * s.counts[1] * s.counts[2];
    // The command builds the mesh once the dialog said OK, from the same settings.
    const MeshSchemeSettings& m = doc.scheme;
    if (doc.generateMesh(0, m.enableMdrt, m.advancedMesh, m.thresholdRatio, m.subdivision) == 0) return 2;
    return Save(doc, argv[3]) ? 0 : 1;
}

int Record(CTQGeomDoc& doc) {
    const MeshSizeRecord& s = doc.meshData().sizes;
    std::printf("%s\n", tn::FormatC("scheme %d total %d counts %d %d %d spacings %.9g %.9g %.9g unit %.9g", s.scheme,
                                    s.totalCells, s.counts[0], s.counts[1], s.counts[2], double(s.uniformSize[0]),
                                    double(s.uniformSize[1]), double(s.uniformSize[2]), double(s.unitCellSize))
                            .c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string mode = argv[1];
    DocServices services;
    CTQGeomDoc doc(&services);
    if (!doc.OnOpenDocument(argv[2])) {
        std::fprintf(stderr, "meshdlg_headless: %s could not be opened\n", argv[2]);
        return 1;
    }
    int result = 1;
    if (mode == "variable")
        result = Variable(doc, argc, argv);
    else if (mode == "uniform")
        result = Uniform(doc, argc, argv);
    else if (mode == "record" && argc == 3)
        result = Record(doc);
    else
        return Usage();
    for (const std::string& m : services.messages)
        std::fprintf(stderr, "meshdlg_headless: note: %s\n", m.c_str());
    return result;
}
