// Starting the solver and the mesh editor from the program's own folder, the mesh file the
// editor saves beside the project (meshbeside.h), and the text set-up export. Programs get argument vectors (posix_spawn, no shell); a program that
// cannot be started is reported.
#include "setup/document/tqgeomdoc.h"

#include "platform/base/process.h"
#include "setup/grid/meshdata.h"
#include "setup/mesh/orthomesh.h"
#include "setup/persist/prepdata.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

constexpr const char* kSaveBeforeRun = "Please save the file before running 'tncompute'\nDo you want to save now?";
constexpr const char* kSolverMissing = "'tncompute' could not be found\nPlease make sure if the path is correct.";
constexpr const char* kSetupWriteFailed =
    "Fail to write the Simulation Condition file.\nPlease make sure that the file is open in another program and "
    "save when you exit the program.";

bool IsProjectExtension(const fs::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".gsc" || ext == ".gscx";
}

} // namespace

int CTQGeomDoc::Run() {
    if (!model.mesh || (model.setupFlags & SETUP_COMPLETE) == 0) return 0;
    if (m_modified || m_path.empty() || !IsProjectExtension(m_path)) {
        if (services->MessageBox(kSaveBeforeRun, DOC_MB_YESNO) == DOC_IDYES && !m_path.empty()) SaveProject(m_path);
        return 0;
    }
    fs::path setupPath = m_path;
    setupPath.replace_extension(m_bCompressed == 1 ? ".prpx" : ".prp");
    std::error_code ec;
    if (!fs::exists(setupPath, ec) || !fs::exists(GetMeshFileName(), ec)) {
        if (services->MessageBox(kSaveBeforeRun, DOC_MB_YESNO) != DOC_IDYES) return 0;
        if (!SaveProject(m_path)) return 0;
        if (!fs::exists(setupPath, ec)) return 0;
    }
    const fs::path folder = tn::ProgramDir();
    const fs::path solver = folder / "tncompute";
    if (!fs::exists(solver, ec)) {
        services->MessageBox(kSolverMissing, DOC_MB_OK);
        return 0;
    }
    auto child = std::make_unique<tn::Process>();
    tn::ProcessOptions options;
    options.workDir = folder;
    std::string error;
    if (!child->start(solver, {"-file", setupPath.string()}, options, &error)) {
        services->MessageBox("'tncompute' could not be started: " + error, DOC_MB_OK);
        return 0;
    }
    children.push_back(std::move(child));
    return 1;
}

int CTQGeomDoc::OnMeshEditor() {
    if (!model.mesh) return 0;
    auto child = std::make_unique<tn::Process>();
    std::string error;
    if (!child->start(tn::ProgramDir() / "tngrid", {GetMeshFileName().string()}, {}, &error)) {
        services->MessageBox("'tngrid' could not be started: " + error, DOC_MB_OK);
        return 0;
    }
    // Its saves are watched from now on (PollMeshEditor).
    meshEditor = child.get();
    meshSeen = SignatureOf(GetMeshFileName());
    children.push_back(std::move(child));
    return 1;
}

bool CTQGeomDoc::CheckMeshBeside(bool editorSaved) {
    if (!model.mesh || m_path.empty()) return false;
    const fs::path file = GetMeshFileName();
    const MeshFileSignature seen = SignatureOf(file);
    MeshBeside r = ReadMeshBeside(file, *model.mesh, model.prepData->saveStamp);
    meshSeen = seen;
    meshBesideState = r.state;
    meshBesideWhy = r.why;
    switch (r.state) {
    case MeshBeside::State::kSame: return false;
    case MeshBeside::State::kEdited: {
        // The mesh editor's edit of this save: the project takes the cells, so that a save
        // writes them again and the solver runs them.
        COrthoMesh& mesh = *model.mesh;
        size_t c = 0;
        for (int32_t i = 0; i < mesh.n[0]; ++i)
            for (int32_t j = 0; j < mesh.n[1]; ++j)
                for (int32_t k = 0; k < mesh.n[2]; ++k) mesh.cells[mesh.cellIndex(i, j, k)] = r.cells[c++];
        // Same grid, other cells: the meshed volumes and the surface follow; the gates, sensors
        // and conditions on the grid stay (a model update would start the gates afresh).
        mesh.computeCutCellVolumes();
        mesh.buildSurface(nullptr);
        meshFromEditor = true;
        meshBesideState = MeshBeside::State::kSame;
        m_modified = true;
        services->RefreshAfterModelChange(2);
        services->MessageBox(std::string(editorSaved ? "The mesh editor saved " : "The mesh file ") + file.string() +
                                 (editorSaved ? "" : " was edited after the project was saved") + ": the project takes its " +
                                 std::to_string(r.changed) + " changed cell(s). Save the project to keep them in it.",
                             DOC_MB_OK);
        return true;
    }
    case MeshBeside::State::kMissing:
        services->MessageBox("The mesh file " + file.string() +
                                 " is missing: saving the project writes it again from the project's mesh.",
                             DOC_MB_OK);
        return false;
    case MeshBeside::State::kDamaged:
        services->MessageBox("The mesh file " + file.string() + " is damaged: " + r.why +
                                 ". The project keeps its own mesh; saving it asks before the file is replaced.",
                             DOC_MB_OK);
        return false;
    case MeshBeside::State::kOtherSave:
        // After an open the list of files of another save says it; after the mesh editor
        // saved, it is said here.
        if (editorSaved)
            services->MessageBox("The mesh editor saved " + file.string() +
                                     " for another save of the project: its cells are not taken.",
                                 DOC_MB_OK);
        return false;
    }
    return false;
}

bool CTQGeomDoc::PollMeshEditor() {
    if (meshEditor == nullptr) return false;
    const bool running = meshEditor->running();
    bool changed = false;
    if (!(SignatureOf(GetMeshFileName()) == meshSeen)) changed = CheckMeshBeside(true);
    if (!running) meshEditor = nullptr; // its last save was seen just now
    return changed;
}

bool CTQGeomDoc::ConfirmMeshReplacement(const char* what) {
    if (!model.mesh || m_path.empty()) return true;
    const std::string verb = std::string(what) == "generate" ? "Generating a new mesh" : "Saving the project";
    // A save the mesh editor made since the file was last seen is taken first.
    if (std::string(what) == "save" && !(SignatureOf(GetMeshFileName()) == meshSeen)) CheckMeshBeside(true);
    std::string question;
    if (std::string(what) == "generate" && meshFromEditor)
        question = "The project's mesh holds cells edited in the mesh editor. " + verb + " replaces them.";
    else if (std::string(what) == "save" && meshBesideState == MeshBeside::State::kDamaged)
        question = "The mesh file " + GetMeshFileName().string() + " is damaged (" + meshBesideWhy + "). " + verb +
                   " replaces it with the project's mesh.";
    else if (std::string(what) == "save" && meshBesideState == MeshBeside::State::kOtherSave)
        question = "The mesh file " + GetMeshFileName().string() + " belongs to another save of the project. " + verb +
                   " replaces it with the project's mesh.";
    if (question.empty()) return true;
    return services->MessageBox(question + "\nDo you want to go on?", DOC_MB_YESNO) == DOC_IDYES;
}

int CTQGeomDoc::ExportAsciiPrp(const fs::path& path) {
    const float domainMin[3] = {model.meshData->domainMin.x, model.meshData->domainMin.y,
                                model.meshData->domainMin.z};
    // The export belongs to the saved mesh only while the model is as it was saved: then it
    // carries that save's stamp, else none (and the solver will not pair it with a stamped mesh).
    const std::string stamp = model.prepData->saveStamp;
    if (m_modified) model.prepData->saveStamp.clear();
    // A project opened, not yet saved in this run, has its mesh file beside it all the same:
    // the text set-up names it as a save would.
    std::error_code ec;
    if (model.prepData->meshFileName.empty() && model.mesh && !m_path.empty() &&
        fs::exists(GetMeshFileName(), ec))
        model.prepData->meshFileName = GetMeshFileName().filename().string();
    const bool written = setup.writeTextSetup && setup.writeTextSetup(path, domainMin);
    model.prepData->saveStamp = stamp;
    if (!written) {
        services->MessageBox(kSetupWriteFailed, DOC_MB_OK);
        return 0;
    }
    if (services->MessageBox("Do you want see '" + path.string() + "' now?", DOC_MB_YESNO) == DOC_IDYES) {
        std::string error;
        if (!tn::OpenWithDesktop(path.string(), &error))
            services->MessageBox("The file could not be shown: " + error, DOC_MB_OK);
    }
    return 1;
}
