// The document's upkeep after the model or the mesh changed, and the small model-level
// queries around it.
#include "setup/document/tqgeomdoc.h"

#include "platform/base/numfmt.h"
#include "setup/mesh/meshparam.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/gates/gate.h"
#include "setup/model/gates/gatefinder.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"

#include <algorithm>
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

// The share of each gate face open to the melt, as the solver reads it from the cut cells: the
// outward face's fraction of the cast cell at the boundary (0 for an empty, 1 for a full cell).
void SetGateOpenFractions(CGatePool& pool, const COrthoMesh& mesh) {
    const MeshParamInfo* cut = mesh.cutCells.get();
    const bool known = cut && cut->hasStates() && cut->nx == mesh.nx() && cut->ny == mesh.ny() &&
                       cut->nz == mesh.nz() &&
                       cut->states.size() == size_t(cut->nx) * size_t(cut->ny) * size_t(cut->nz);
    struct Need {
        size_t order; // x outer, z inner: the records' order
        CGate* gate;
        size_t face;
    };
    std::vector<Need> needs;
    for (int i = 0; i < pool.size(); ++i) {
        CGate* g = pool.at(i);
        g->openFraction.clear();
        if (!known || !g->hasMesh() || g->dirCode < 0 || g->dirCode > 5) continue;
        g->openFraction.assign(g->faceList->size(), 1.0f);
        const int a = g->dirCode / 2;
        for (size_t f = 0; f < g->faceList->size(); ++f) {
            const int32_t fi = (*g->faceList)[f];
            if (fi < 0 || size_t(fi) >= g->faces->size()) continue;
            const Float3 centre = g->faceCentre((*g->faces)[size_t(fi)]);
            const float p[3] = {centre.x, centre.y, centre.z};
            int32_t ijk[3];
            for (int d = 0; d < 3; ++d) {
                const std::vector<float>& node = mesh.node[d];
                if (d == a) {
                    ijk[d] = g->dirCode % 2 == 0 ? 0 : mesh.n[d] - 1;
                    continue;
                }
                const auto it = std::upper_bound(node.begin(), node.end(), p[d]);
                ijk[d] = std::clamp(int32_t(it - node.begin()) - 1, 0, mesh.n[d] - 1);
            }
            needs.push_back({(size_t(ijk[0]) * size_t(cut->ny) + size_t(ijk[1])) * size_t(cut->nz) + size_t(ijk[2]), g, f});
        }
    }
    if (needs.empty()) return;
    std::sort(needs.begin(), needs.end(), [](const Need& l, const Need& r) { return l.order < r.order; });
    // One walk in the records' order gives each needed cut cell its record.
    size_t next = 0, rank = 0, order = 0;
    for (int32_t x = 0; x < cut->nx && next < needs.size(); ++x)
        for (int32_t y = 0; y < cut->ny && next < needs.size(); ++y)
            for (int32_t z = 0; z < cut->nz && next < needs.size(); ++z, ++order) {
                const uint8_t state = cut->states[size_t(x) + size_t(cut->nx) * (size_t(y) + size_t(cut->ny) * size_t(z))];
                for (; next < needs.size() && needs[next].order == order; ++next) {
                    Need& n = needs[next];
                    const int d = n.gate->dirCode;
                    float share = state == 0 ? 0.0f : 1.0f;
                    if (state == 1 && rank < cut->records.size())
                        share = cut->records[rank].v[(d % 2 == 0 ? 0 : 3) + d / 2];
                    n.gate->openFraction[n.face] = std::clamp(share, 0.0f, 1.0f);
                }
                if (state == 1) ++rank;
            }
}

} // namespace

void CTQGeomDoc::updateModel(ProjectModel& m, uint8_t flag, bool warnEmpty) {
    const bool own = &m == &model;
    // The update finds the gates afresh: what the user set on them comes back below.
    if (own && m.mesh && m.prepData->gatePool) KeepGates(*m.prepData->gatePool, keptGates);
    m.prepData->update(m.entityPool.get(), m.mesh.get(), flag);
    std::vector<std::string> lost;
    if (m.mesh && m.prepData->gatePool) {
        SetGateOpenFractions(*m.prepData->gatePool, *m.mesh);
        if (own && !keptGates.empty()) {
            lost = RestoreGates(keptGates, *m.prepData->gatePool);
            keptGates.clear();
            m.prepData->linkInlets();
        }
    }
    if (m.prepData->allMaterialsAssigned())
        m.setupFlags |= SETUP_COMPLETE;
    else
        m.setupFlags &= ~SETUP_COMPLETE;
    UpdateGateEditMode();
    services->RefreshAfterModelChange(m.mesh ? 2 : 1);
    if (!lost.empty()) {
        std::string names;
        for (const std::string& n : lost) names += "\n" + n;
        services->MessageBox("These gates were not found on the new mesh and were removed:" + names +
                                 "\nPick them again in Gate Condition.",
                             DOC_MB_OK);
    }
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
