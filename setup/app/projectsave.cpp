// One save of a project and its companion files, in this order: project file, text summary,
// condition XML, viewpoints, mesh file, then the solver set-up file with its XML copy when the
// set-up is complete. Every companion is written beside and renamed; a companion the save no
// longer writes is removed, so no reader pairs an old mesh or set-up with the new model.
#include "setup/app/tqgeomdoc.h"

#include "common/io/textxml.h"
#include "platform/base/debuglog.h"
#include "platform/base/fileio.h"
#include "setup/mesh/meshdata.h"
#include "setup/mesh/meshfile.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/entity/entitypool.h"
#include "setup/persist/prepdata.h"

#include <memory>

namespace fs = std::filesystem;

namespace {

constexpr const char* kSetupWriteFailed =
    "Fail to write the Simulation Condition file.\nPlease make sure that the file is open in another program and "
    "save when you exit the program.";

void RemoveIfPresent(const fs::path& p) {
    std::error_code ec;
    if (!p.empty()) fs::remove(p, ec);
}

} // namespace

int CTQGeomDoc::WriteSummary(const fs::path& path, float version) {
    std::unique_ptr<CTextXML> root(new CTextXML(path.stem().string()));
    root->AddFloatItem("File Version", version);
    for (const auto& e : model.entityPool->entities) e->writeSummary(root.get(), version);
    model.meshData->writeSummary(root.get());
    if (setup.writeSummary) {
        float box[6];
        GetModelExtent(box, box + 3);
        setup.writeSummary(root.get(), version, box);
    }
    std::string text;
    CTextXML::WriteText(root.get(), 0, text);
    std::string error;
    if (!tn::WriteFileAtomic(path, text.data(), text.size(), &error))
        tn::DebugOutF("WriteSummary: %s\n", error.c_str());
    return 1;
}

bool CTQGeomDoc::WriteMeshFile(const fs::path& path) {
    if (!model.mesh) return false;
    return ::WriteMeshFile(path, m_bCompressed, *model.mesh, *model.entityPool, *model.meshData, unitSystem);
}

bool CTQGeomDoc::SaveProject(const fs::path& path) {
    fs::path title = path.filename();
    if (WriteProject(path, kProjectVersion) == 0) return false;
    WriteSummary(CompanionName(".txt"), kProjectVersion);
    m_title = title.string();

    const fs::path xml = CompanionName(".xml");
    if (setup.writeConditionXml && !setup.writeConditionXml(xml))
        services->MessageBox("Could not write the condition file " + xml.string() + ".", DOC_MB_OK);
    if (setup.saveViewpoints) setup.saveViewpoints(CompanionName(".vpx"));

    const fs::path meshPath = GetMeshFileName(), setupPath = GetSetupFileName(), pxm = GetSetupXmlFileName();
    if (!model.mesh) {
        RemoveIfPresent(meshPath);
        RemoveIfPresent(setupPath);
        RemoveIfPresent(pxm);
        return true;
    }
    model.prepData->meshFileName = meshPath.filename().string();
    if (!WriteMeshFile(meshPath)) {
        // The set-up file names this mesh file: without it the solver would read an old one.
        services->MessageBox("Could not write the mesh file " + meshPath.string() + ".", DOC_MB_OK);
        RemoveIfPresent(setupPath);
        RemoveIfPresent(pxm);
        m_modified = true;
        return false;
    }
    if ((model.setupFlags & SETUP_COMPLETE) == 0 || !setup.writeSetupFiles) {
        if (!setup.writeSetupFiles) tn::DebugOut("SaveProject: no writer for the set-up file\n");
        RemoveIfPresent(setupPath);
        RemoveIfPresent(pxm);
        return true;
    }
    const float domainMin[3] = {model.meshData->domainMin.x, model.meshData->domainMin.y,
                                model.meshData->domainMin.z};
    if (!setup.writeSetupFiles(setupPath, pxm, domainMin)) {
        services->MessageBox(kSetupWriteFailed, DOC_MB_OK);
        m_modified = true;
        return false;
    }
    return true;
}
