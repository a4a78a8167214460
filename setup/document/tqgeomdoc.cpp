// Construction, services, companion names and the small model operations of the document.
#include "setup/document/tqgeomdoc.h"

#include "setup/process/cycleevents.h"
#include "setup/process/cyclic.h"

#include "platform/base/debuglog.h"
#include "platform/base/process.h"
#include "setup/grid/meshdata.h"
#include "setup/mesh/meshblock.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/devices/initdist.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/gates/gate.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/values/progress.h"
#include "setup/persist/prepdata.h"
#include "setup/persist/setuppair.h"

#include <cfloat>

namespace fs = std::filesystem;

DocServices::~DocServices() = default;

int DocServices::MessageBox(const std::string& text, int buttons) {
    messages.push_back(text);
    if (!scriptedAnswers.empty()) {
        const int answer = scriptedAnswers.front();
        scriptedAnswers.erase(scriptedAnswers.begin());
        return answer;
    }
    return (buttons == DOC_MB_YESNO || buttons == DOC_MB_YESNOCANCEL) ? DOC_IDYES : DOC_IDOK;
}

void DocServices::AddRecentFile(const fs::path& path) {
    RemoveRecentFile(path);
    recentFiles.insert(recentFiles.begin(), path);
}

void DocServices::RemoveRecentFile(const fs::path& path) {
    // First case-blind match, as the recent-file list of the frame does.
    auto lower = [](std::string s) {
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string key = lower(path.string());
    for (auto it = recentFiles.begin(); it != recentFiles.end(); ++it)
        if (lower(it->string()) == key) {
            recentFiles.erase(it);
            return;
        }
}

void DocServices::RefreshAfterModelChange(int) { ++refreshCount; }
void DocServices::RefreshPropertyBar(int32_t) {
    ++propertyBarRefreshes;
}

int DocServices::RunWithProgress(const std::function<unsigned(IProgressDlg*)>& worker, bool shortWork) {
    ProgressRunner* self = nullptr;
    ProgressRunner runner([&worker, &self](void*) { return worker(self); }, nullptr);
    self = &runner;
    return shortWork ? runner.RunOnCallingThread() : runner.DoModal();
}

ProjectModel::ProjectModel(bool withSetup)
    : meshData(std::make_unique<CMeshData>()),
      entityPool(std::make_unique<CGeomEntityPool>(meshData.get())),
      prepData(withSetup ? std::make_unique<CPrepData>() : nullptr),
      blocks(std::make_unique<CTnBlock>(meshData.get())) {}

ProjectModel::~ProjectModel() {
    // The mesh refers to the pool and the gates into the mesh: mesh first, then set-up data.
    if (prepData && prepData->gatePool) prepData->gatePool->clear();
    mesh.reset();
    prepData.reset();
    entityPool.reset();
    blocks.reset();
    meshData.reset();
}

CTQGeomDoc::CTQGeomDoc(DocServices* svc) : services(svc != nullptr ? svc : &defaultServices_) {
    model.entityPool->setDocument(this);
    // The set-up file writers of this build: the pair is saved as one (both new or both old);
    // the reason of a failure is shown before the save reports it.
    setup.writeSetupFiles = [this](const fs::path& setupPath, const fs::path& pxm, const float domainMin[3]) {
        std::string error;
        const Float3 origin(domainMin[0], domainMin[1], domainMin[2]);
        if (WriteSetupFilePair(*model.prepData, setupPath, pxm, origin, &error)) return true;
        services->MessageBox(error, DOC_MB_OK);
        return false;
    };
    setup.writeTextSetup = [this](const fs::path& path, const float domainMin[3]) {
        std::string error;
        const Float3 origin(domainMin[0], domainMin[1], domainMin[2]);
        if (WriteSetupTextFile(*model.prepData, path, origin, &error)) return true;
        services->MessageBox(error, DOC_MB_OK);
        return false;
    };
    InstallSetupPersistence(*this);
    numberTracker = std::make_unique<CEntityNumberTracker>();
    numberTracker->snapshot(*model.entityPool);
    setup.validateCycleEvents = [this] {
        ValidateCycleEvents();
        numberTracker->snapshot(*model.entityPool);
    };
}

void CTQGeomDoc::onEntitiesRenumbered(const std::map<int32_t, int32_t>&) {
    if (!numberTracker) return;
    // The simulation entities' update moves the set-up's records by the entities' stamps, once
    // (renumbering them here as well would move them twice). The pool reports only the numbers
    // that changed; the events need every entity's move to drop the numbers of deleted ones.
    const bool coversAll = numberTracker->knowsAll(*model.entityPool);
    RemapCycleEventEntities(numberTracker->completeMap(*model.entityPool), coversAll);
    ValidateCycleEvents();
}

void CTQGeomDoc::onEntitiesMerged(const std::vector<int32_t>& merged, int32_t target) {
    if (CCycle* cycle = model.prepData->cycle.get()) cycle->mergeEntities(merged, target);
}

CTQGeomDoc::~CTQGeomDoc() {
    // The mesh's destructor removes its generated mould from the pool; a document half torn
    // down must not hear of that renumbering.
    if (model.entityPool) model.entityPool->setDocument(nullptr);
    ReleaseLock();
}

fs::path CTQGeomDoc::CompanionName(const char* extension) const {
    if (m_path.empty()) return {};
    fs::path p = m_path;
    p.replace_extension(extension);
    return p;
}

fs::path CTQGeomDoc::GetMeshFileName() const { return CompanionName(m_bCompressed == 1 ? ".mshx" : ".msh"); }
fs::path CTQGeomDoc::GetCutCellFileName() const { return CompanionName(m_bCompressed == 1 ? ".mif6x" : ".mif6"); }
fs::path CTQGeomDoc::GetSetupFileName() const { return CompanionName(m_bCompressed == 1 ? ".prpx" : ".prp"); }
fs::path CTQGeomDoc::GetSetupXmlFileName() const { return CompanionName(".pxm"); }

void CTQGeomDoc::SetPathName(const fs::path& path, bool addToRecent) {
    tn::DebugOut(m_path.parent_path() != path.parent_path() ? "CTQGeomDoc::SetPathName() - Watcher Behavior\n"
                                                            : "CTQGeomDoc::SetPathName() - Default Behavior\n");
    m_path = path;
    if (addToRecent) services->AddRecentFile(path);
}

bool CTQGeomDoc::SaveModified() {
    if (!m_modified || model.entityPool->entities.empty()) return true;
    const int answer = services->MessageBox("Save changes to " + m_path.string() + "?", DOC_MB_YESNOCANCEL);
    if (answer == DOC_IDCANCEL) return false;
    if (answer == DOC_IDNO) return true;
    return SaveProject(m_path);
}

int CTQGeomDoc::SetCompressedFormat(int flag) {
    m_bCompressed = flag == 1 ? 1 : 0;
    return 1;
}

int CTQGeomDoc::ConvertFormat(int target) {
    target = target == 1 ? 1 : 0;
    if (target == m_bCompressed || m_path.empty()) return 0;
    const char* question = target == 1 ? "Do you want to change the format of this file to new gscx format?"
                                       : "Do you want to change the format of this file to old gsc format?";
    if (services->MessageBox(question, DOC_MB_YESNO) != DOC_IDYES) return 0;
    const fs::path oldProject = m_path, oldMesh = GetMeshFileName(), oldCut = GetCutCellFileName(),
                   oldSetup = GetSetupFileName();
    // The project's copy of the initial-condition result goes with the old format too.
    fs::path oldCopy;
    if (const CICDistribution* ic = model.prepData->icDistribution.get(); ic != nullptr && !ic->localCopyName.empty())
        oldCopy = oldProject.parent_path() / fs::u8path(ic->localCopyName);
    const int oldFormat = m_bCompressed;
    SetCompressedFormat(target);
    fs::path next = oldProject;
    next.replace_extension(target == 1 ? ".gscx" : ".gsc");
    if (!SaveProject(next)) {
        SetCompressedFormat(oldFormat);
        return 0;
    }
    std::error_code ec;
    for (const fs::path& p : {oldProject, oldMesh, oldCut, oldSetup})
        if (p != next) fs::remove(p, ec);
    if (!oldCopy.empty() && oldCopy != CICDistribution::CopyPath(next, target == 1)) fs::remove(oldCopy, ec);
    services->RemoveRecentFile(oldProject);
    return 1;
}

void CTQGeomDoc::GetModelExtent(float mn[3], float mx[3]) const {
    const CGeomEntityPool& pool = *model.entityPool;
    if (!model.mesh || model.meshOutdated) {
        mn[0] = pool.boxMin.x, mn[1] = pool.boxMin.y, mn[2] = pool.boxMin.z;
        mx[0] = pool.boxMax.x, mx[1] = pool.boxMax.y, mx[2] = pool.boxMax.z;
        return;
    }
    for (int a = 0; a < 3; ++a) mn[a] = FLT_MAX, mx[a] = -FLT_MAX;
    const int32_t mould = model.mesh->getGeneratedMouldNumber();
    for (const auto& e : pool.entities) {
        if (e->id == mould) continue;
        const float lo[3] = {e->boxMin.x, e->boxMin.y, e->boxMin.z};
        const float hi[3] = {e->boxMax.x, e->boxMax.y, e->boxMax.z};
        for (int a = 0; a < 3; ++a) mn[a] = std::min(mn[a], lo[a]), mx[a] = std::max(mx[a], hi[a]);
    }
}

void CTQGeomDoc::deleteMesh() {
    if (!model.mesh) return;
    for (const auto& e : model.entityPool->entities) e->meshGenerated = 0;
    CPrepData& prep = *model.prepData;
    // The gates come back on the next mesh, where they can be found again.
    if (prep.gatePool) KeepGates(*prep.gatePool, keptGates), prep.gatePool->clear();
    if (prep.sensorList) prep.sensorList->setMesh(nullptr);
    model.mesh.reset();
}

int CTQGeomDoc::generateMesh(int gridMode, int threeDirections, int advancedMesh, float ratio, int subdivision) {
    MeshDocument md;
    md.entityPool = model.entityPool.get();
    md.meshData = model.meshData.get();
    md.blocks = model.blocks.get();
    md.mesh = std::move(model.mesh);
    md.meshOutdated = model.meshOutdated;
    md.scheme = scheme;
    md.beforeMeshDelete = [this] {
        if (model.prepData->gatePool) KeepGates(*model.prepData->gatePool, keptGates), model.prepData->gatePool->clear();
        if (model.prepData->sensorList) model.prepData->sensorList->setMesh(nullptr);
    };
    // The driver reports the change itself; the document's update must see the new mesh.
    md.updateAfterModelChange = [this, &md](bool flag) {
        model.mesh = std::move(md.mesh);
        updateAfterModelChange(flag ? 1 : 0);
        md.mesh = std::move(model.mesh);
    };
    const int result = GenerateDocumentMesh(md, gridMode, threeDirections, advancedMesh, ratio, subdivision);
    model.mesh = std::move(md.mesh);
    meshFromEditor = false;
    model.meshOutdated = md.meshOutdated;
    m_modified = true;
    return result;
}
