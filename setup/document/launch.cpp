// Starting the solver and the mesh editor from the program's own folder, and the text
// set-up export. Programs get argument vectors (posix_spawn, no shell); a program that
// cannot be started is reported.
#include "setup/document/tqgeomdoc.h"

#include "platform/base/process.h"
#include "setup/grid/meshdata.h"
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
    children.push_back(std::move(child));
    return 1;
}

int CTQGeomDoc::ExportAsciiPrp(const fs::path& path) {
    const float domainMin[3] = {model.meshData->domainMin.x, model.meshData->domainMin.y,
                                model.meshData->domainMin.z};
    // The export belongs to the saved mesh only while the model is as it was saved: then it
    // carries that save's stamp, else none (and the solver will not pair it with a stamped mesh).
    const std::string stamp = model.prepData->saveStamp;
    if (m_modified) model.prepData->saveStamp.clear();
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
