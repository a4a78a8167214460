// makedemo: builds the bundled demo casting in code and saves it as a project.
//
// A gravity sand casting: a plate of 150 x 100 x 20 mm fed through an ingate and a runner from
// a square sprue whose top meets the mould's top face (where the melt is poured), in a sand
// mould box 30 mm wider than the casting on every side but the top. It meshes at the given
// cell size, saves the project with its companions through the document's project save into
// the output folder, and writes demo.json with the parameters the checker needs.
//
//   usage: makedemo <output folder> [cell size in mm, default 5]
//
// The output folder must lie outside the source tree (a demo run never writes there).
// Exit status: 0 saved, 1 bad arguments, 2 meshing failed, 3 the project could not be saved.
#include "setup/app/tqgeomdoc.h"
#include "setup/mesh/meshdata.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/entity/trimesh.h"

#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The demo's numbers (mm, °C, cm/s); demo.json repeats them for the checker.
struct DemoParameters {
    float cellSize = 5.0f;
    float plate[6] = {0, 0, 0, 150, 100, 20};
    float ingate[6] = {-20, 40, 0, 0, 60, 10};
    float runner[6] = {-60, 40, 0, -20, 60, 20};
    float sprue[6] = {-60, 40, 20, -40, 60, 100};
    float wall = 30.0f; // sand around the casting, none above: the sprue opens on the top face
    float pouringTemperature = 700.0f;
    float ambientTemperature = 25.0f;
    float gateSpeed = 50.0f; // cm/s downwards through the sprue top
    const char* alloy = "AlSi7Mg0.3 (A356)";
    const char* mould = "Silica sand, resin bonded";
    int runMode = 5;
};

// A closed box surface, counter-clockwise seen from outside.
std::unique_ptr<CTriMesh> BoxShape(const float b[6]) {
    std::vector<TriVertex> verts;
    for (int i = 0; i < 8; ++i) {
        TriVertex v;
        v.p = Float3((i & 1) ? b[3] : b[0], (i & 2) ? b[4] : b[1], (i & 4) ? b[5] : b[2]);
        verts.push_back(v);
    }
    static const int quads[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    std::vector<TriFace> faces;
    for (const auto& q : quads) {
        TriFace a, c;
        a.v[0] = q[0], a.v[1] = q[1], a.v[2] = q[2];
        c.v[0] = q[0], c.v[1] = q[2], c.v[2] = q[3];
        faces.push_back(a);
        faces.push_back(c);
    }
    auto mesh = std::make_unique<CTriMesh>();
    if (!mesh->SetGeometry(std::move(verts), std::move(faces))) return nullptr;
    return mesh;
}

bool AddCastPart(CGeomEntityPool& pool, const char* name, int part, const float box[6]) {
    std::unique_ptr<CTriMesh> shape = BoxShape(box);
    if (!shape) return false;
    CEntity* e = pool.createEntity(name, std::move(shape));
    if (e == nullptr) return false;
    e->type = ENTITY_CAST;
    e->part = part;
    return true;
}

// True when `out` lies inside the source tree; its build* folders are outputs, not sources.
bool InsideSourceTree(const fs::path& out) {
#ifdef TN_SOURCE_DIR
    std::error_code ec;
    const fs::path src = fs::weakly_canonical(TN_SOURCE_DIR, ec);
    const fs::path dst = fs::weakly_canonical(fs::absolute(out), ec);
    const fs::path rel = dst.lexically_relative(src);
    if (rel.empty() || *rel.begin() == "..") return false;
    return rel.begin()->string().rfind("build", 0) != 0;
#else
    (void)out;
    return false;
#endif
}

bool WriteJson(const fs::path& file, const DemoParameters& p, const std::string& project) {
    auto box = [](const float b[6]) {
        return tn::FormatC("[%.6g, %.6g, %.6g, %.6g, %.6g, %.6g]", b[0], b[1], b[2], b[3], b[4], b[5]);
    };
    std::string json = "{\n";
    json += "  \"project\": \"" + project + "\",\n";
    json += tn::FormatC("  \"cell_size_mm\": %.6g,\n", p.cellSize);
    json += "  \"plate_mm\": " + box(p.plate) + ",\n";
    json += "  \"ingate_mm\": " + box(p.ingate) + ",\n";
    json += "  \"runner_mm\": " + box(p.runner) + ",\n";
    json += "  \"sprue_mm\": " + box(p.sprue) + ",\n";
    json += tn::FormatC("  \"mould_wall_mm\": %.6g,\n", p.wall);
    json += tn::FormatC("  \"pouring_temperature_c\": %.6g,\n", p.pouringTemperature);
    json += tn::FormatC("  \"ambient_temperature_c\": %.6g,\n", p.ambientTemperature);
    json += tn::FormatC("  \"gate_speed_cm_s\": %.6g,\n", p.gateSpeed);
    json += std::string("  \"alloy\": \"") + p.alloy + "\",\n";
    json += std::string("  \"mould_material\": \"") + p.mould + "\",\n";
    json += tn::FormatC("  \"run_mode\": %d,\n", p.runMode);
    json += "  \"gravity\": [0, 0, -1],\n";
    json += "  \"filling_frames_every\": 0.1,\n";
    json += "  \"solidification_frames_every\": 0.2,\n";
    json += "  \"shrinkage\": false\n}\n";
    std::string error;
    return tn::WriteFileAtomic(file, json.data(), json.size(), &error);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: makedemo <output folder> [cell size in mm, default 5]\n");
        return 1;
    }
    DemoParameters p;
    if (argc == 3) {
        char* end = nullptr;
        p.cellSize = std::strtof(argv[2], &end);
        if (end == argv[2] || *end != '\0' || !(p.cellSize >= 1.0f && p.cellSize <= 20.0f)) {
            std::fprintf(stderr, "makedemo: the cell size must be a number of millimetres from 1 to 20\n");
            return 1;
        }
    }
    const fs::path out = argv[1];
    if (InsideSourceTree(out)) {
        std::fprintf(stderr, "makedemo: %s lies in the source tree; choose an output folder outside it\n",
                     out.c_str());
        return 1;
    }
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "makedemo: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }

    CTQGeomDoc doc;
    CGeomEntityPool& pool = doc.entityPool();
    if (!AddCastPart(pool, "Plate", PART_CAVITY, p.plate) || !AddCastPart(pool, "Ingate", PART_INGATE, p.ingate) ||
        !AddCastPart(pool, "Runner", PART_RUNNER, p.runner) || !AddCastPart(pool, "Sprue", PART_GATE, p.sprue)) {
        std::fprintf(stderr, "makedemo: the demo geometry could not be built\n");
        return 2;
    }
    pool.sortAndRenumber();
    pool.updateBounds();
    doc.updateAfterModelChange(0);

    // Sand box around the casting; no wall on the top face, where the sprue opens.
    CMeshData& md = doc.meshData();
    MouldRecord mould = md.liveMould;
    mould.domainType = 1;
    mould.mouldType = 0;
    for (int f = 0; f < 6; ++f) mould.wallThickness[f] = p.wall;
    mould.wallThickness[5] = 0.0f;
    mould.gateFace[5] = 1;
    md.setMouldRecord(mould, 2);
    md.domainMin = md.moldMin;
    md.domainMax = md.moldMax;
    for (int a = 0; a < 3; ++a) md.sizes.uniformSize[a] = p.cellSize;
    if (doc.generateMesh(0, 0, 0, 0.02f, 1) == 0 || doc.mesh() == nullptr) {
        std::fprintf(stderr, "makedemo: meshing at %.3g mm failed\n", p.cellSize);
        return 2;
    }

    const std::string project = "demo";
    if (!WriteJson(out / "demo.json", p, project)) {
        std::fprintf(stderr, "makedemo: cannot write %s\n", (out / "demo.json").c_str());
        return 3;
    }
    // The project save writes the set-up block and the solver's set-up files through the
    // document's set-up hooks; a build without them cannot make a runnable demo.
    if (!doc.setup.saveBlock || !doc.setup.writeSetupFiles) {
        std::fprintf(stderr, "makedemo: this build has no writer of the set-up block and set-up files; "
                             "the project cannot be saved\n");
        return 3;
    }
    if (!doc.SaveProject(out / (project + ".gscx"))) {
        std::fprintf(stderr, "makedemo: the project could not be saved into %s\n", out.c_str());
        return 3;
    }
    // The solver's set-up files are written only for a complete set-up.
    const fs::path setupFile = out / (project + ".prpx");
    if (!fs::exists(setupFile, ec)) {
        std::fprintf(stderr, "makedemo: the set-up is not complete, so no solver set-up file was written\n");
        return 3;
    }
    std::printf("%s\n", setupFile.c_str());
    return 0;
}
