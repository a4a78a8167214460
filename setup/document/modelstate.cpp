// The document's upkeep after the model or the mesh changed, and the small model-level
// queries around it.
#include "setup/document/tqgeomdoc.h"

#include "platform/base/numfmt.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"

#include <cstdio>

namespace fs = std::filesystem;

namespace {

// Interior cells per entity number (index = number).
std::vector<int64_t> CellCounts(const COrthoMesh& mesh) {
    std::vector<int64_t> counts;
    if (!mesh.hasCells()) return counts;
    for (int32_t i = 0; i < mesh.nx(); ++i)
        for (int32_t j = 0; j < mesh.ny(); ++j)
            for (int32_t k = 0; k < mesh.nz(); ++k) {
                const int32_t v = mesh.cellAt(i, j, k);
                if (v <= 0) continue;
                if (size_t(v) >= counts.size()) counts.resize(size_t(v) + 1, 0);
                ++counts[size_t(v)];
            }
    return counts;
}

} // namespace

void CTQGeomDoc::updateModel(ProjectModel& m, uint8_t flag, bool warnEmpty) {
    m.prepData->update(m.entityPool.get(), m.mesh.get(), flag);
    if (m.prepData->allMaterialsAssigned())
        m.setupFlags |= SETUP_COMPLETE;
    else
        m.setupFlags &= ~SETUP_COMPLETE;
    UpdateGateEditMode();
    services->RefreshAfterModelChange(m.mesh ? 2 : 1);
    if (!m.mesh || !warnEmpty) return;
    const std::vector<int64_t> counts = CellCounts(*m.mesh);
    std::string names;
    for (const auto& e : m.entityPool->entities)
        if (e->id <= 0 || size_t(e->id) >= counts.size() || counts[size_t(e->id)] == 0) names += e->name + "\n";
    if (!names.empty()) services->MessageBox("Following entity's mesh number is zero : \n" + names, DOC_MB_OK);
}

void CTQGeomDoc::updateAfterModelChange(uint8_t flag) { updateModel(model, flag, true); }

void CTQGeomDoc::RecomputeStateFlags() {
    if (model.prepData->allMaterialsAssigned())
        model.setupFlags |= SETUP_COMPLETE;
    else
        model.setupFlags &= ~SETUP_COMPLETE;
    for (const auto& e : model.entityPool->entities)
        if (e->type == ENTITY_CHANNEL) model.modelFlags |= MODEL_HAS_CHANNEL;
}

std::string CTQGeomDoc::getModelInfoText() const {
    const COrthoMesh* m = model.mesh.get();
    const long long total = m ? static_cast<long long>(m->interiorCellCount()) : 0;
    char buf[160];
    std::snprintf(buf, sizeof buf, "Entity Number\t%d\nMesh Number\t%lld (%dx%dx%d)\n",
                  int(model.entityPool->entities.size()), total, m ? m->nx() : 0, m ? m->ny() : 0,
                  m ? m->nz() : 0);
    return buf;
}

bool CTQGeomDoc::CheckMeshSize() {
    std::string flagged;
    for (const auto& e : model.entityPool->entities) {
        if (e->type == ENTITY_NOTYPE || e->type == ENTITY_MOLD) continue;
        const float v = e->getVolume();
        const float meshed = model.mesh ? model.mesh->getEntityVolume(e->id) : 0.0f;
        if (meshed < 0.5f * v || meshed > 1.5f * v) {
            if (!flagged.empty()) flagged += ", ";
            flagged += e->name;
        }
    }
    if (flagged.empty()) return true;
    services->MessageBox("Following entities may have volume mismatch problem:\n" + flagged, DOC_MB_OK);
    return false;
}

void CTQGeomDoc::UpdateGateEditMode() { m_bGateEditing = gateDialogOpen || propertyBarTab == 1; }
void CTQGeomDoc::UpdateSensorEditMode() { m_bSensorEditing = sensorDialogOpen || propertyBarTab == 2; }

int CTQGeomDoc::LoadConditionXml(const fs::path& path) {
    int result = -1;
    if (setup.readConditionXml) {
        result = setup.readConditionXml(path);
    } else {
        std::error_code ec;
        // Without the condition loader a present file cannot be taken: say so once.
        if (fs::exists(path, ec))
            services->MessageBox("The condition file " + path.string() + " could not be read.", DOC_MB_OK);
    }
    if (model.mesh) model.mesh->computeCutCellVolumes();
    return result;
}

float CTQGeomDoc::GetSleeveMeshVolume() const {
    if (!model.mesh) return 0.0f;
    float sum = 0.0f;
    for (const auto& e : model.entityPool->entities)
        if (e->part == PART_SLEEVE) sum += model.mesh->getEntityVolume(e->id);
    return sum;
}
