#include "view/analysis/criteria/soldering.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "common/io/xmlelem.h"
#include "view/results/resultproject.h"

bool ReadAttributeText(const CElem* element, const char* name, std::string& text) {
    if (element == nullptr || element->FindAttribute(name) == nullptr) return false;
    text.clear();
    element->GetAttribute(name).toText(text);
    return true;
}

bool ReadSprayTime(const std::string& pxmPath, float& time, std::string* why) {
    auto fail = [&](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    if (pxmPath.empty()) return fail("the set-up companion (.pxm) of the result was not found");
    std::unique_ptr<CElem> root(CElem::Load(pxmPath));
    if (!root) return fail("the set-up companion " + pxmPath + " cannot be read");
    const CElem* cyclic = root->FindChild("CYCLIC_CASTING");
    if (cyclic == nullptr) return fail("the set-up companion has no cyclic casting");
    for (const CElem* child : cyclic->GetChildren()) {
        if (child->GetName() != "EVENT") continue; // the cycle table and other settings
        std::string type, text;
        if (!ReadAttributeText(child, "TYPE", type)) return fail("a cycle event has no TYPE");
        if (type != "SPRAY") continue;
        if (!ReadAttributeText(child, "TIME", text)) return fail("the SPRAY event has no TIME");
        char* end = nullptr;
        const float t = std::strtof(text.c_str(), &end);
        if (end == text.c_str()) return fail("the SPRAY event's TIME is not a number");
        time = t;
        return true;
    }
    return fail("the cyclic casting has no SPRAY event");
}

bool IsCyclicProject(const CResultProject& project) {
    const std::string pxm = CResultProject::FindSetupXml(project.GetDirectory(), project.GetName());
    if (pxm.empty()) return false;
    std::unique_ptr<CElem> root(CElem::Load(pxm));
    const CElem* cyclic = root ? root->FindChild("CYCLIC_CASTING") : nullptr;
    if (cyclic == nullptr) return false;
    std::string enable;
    return !ReadAttributeText(cyclic, "ENABLE", enable) || enable != "FALSE";
}

bool FindSprayFrame(const CResultProject& project, const CResFile*& frame, std::string* why) {
    frame = nullptr;
    float spray = 0.0f;
    if (!ReadSprayTime(CResultProject::FindSetupXml(project.GetDirectory(), project.GetName()), spray, why))
        return false;
    int32_t last = 0;
    for (int32_t n : project.cycleNumbers)
        last = std::max(last, n - 1);
    if (project.progressFrames.empty()) {
        if (why) *why = "the result has no progress frames";
        return false;
    }
    // Frames carry run times that count on through the cycles; the spray time is the cycle's own.
    const float start =
        float(last) * (project.properties ? project.properties->FloatOr("CYCLE_TIME", 0.0f) : 0.0f);
    for (const auto& f : project.progressFrames)
        if (f->cycleIndex == last && f->time - start <= spray && (frame == nullptr || f->time > frame->time))
            frame = f.get();
    if (frame == nullptr && why)
        *why = "cycle " + std::to_string(last + 1) + " has no frame at or before the spray time";
    return frame != nullptr;
}

EntityLists EntityLists::Of(const CResultProject& project) {
    EntityLists l;
    if (!project.mesh) return l;
    l.faces = &project.mesh->entityFaces;
    l.cells = &project.mesh->entityCells;
    l.kind.assign(project.mesh->entityFaces.size(), 0);
    if (project.entitySet)
        for (std::size_t e = 1; e < l.kind.size(); ++e)
            l.kind[e] = project.entitySet->TypeOf(static_cast<int32_t>(e));
    return l;
}

namespace {

bool Inside(const MeshCellRecord& c, int nx, int ny, int nz) {
    return c.x >= 0 && c.y >= 0 && c.z >= 0 && c.x < nx && c.y < ny && c.z < nz;
}

} // namespace

void MarkSolderingCells(const EntityLists& lists, GridArray fill, GridArray value, float temperature, int nx,
                        int ny, int nz) {
    if (lists.faces == nullptr || lists.cells == nullptr) return;
    const auto& faces = *lists.faces;
    const std::size_t entities = std::min(lists.kind.size(), faces.size());
    GridArray mark = Alloc3DInt(nx, ny, nz);
    Zero3DInt(mark, nx, ny, nz);
    for (std::size_t e = 0; e < entities; ++e) {
        if (lists.kind[e] != 2) continue;
        for (const MeshCellRecord& c : faces[e])
            if (Inside(c, nx, ny, nz) && value[c.x][c.y][c.z].f >= temperature) mark[c.x][c.y][c.z].i = 1;
    }
    for (std::size_t e = 0; e < entities; ++e) {
        if (lists.kind[e] != 1) continue;
        for (const MeshCellRecord& c : faces[e]) {
            if (!Inside(c, nx, ny, nz)) continue;
            const int i0 = std::max(c.x - 1, 0), i1 = std::min(c.x + 1, nx - 1);
            const int j0 = std::max(c.y - 1, 0), j1 = std::min(c.y + 1, ny - 1);
            const int k0 = std::max(c.z - 1, 0), k1 = std::min(c.z + 1, nz - 1);
            bool hot = false;
            for (int i = i0; i <= i1 && !hot; ++i)
                for (int j = j0; j <= j1 && !hot; ++j)
                    for (int k = k0; k <= k1 && !hot; ++k)
                        hot = mark[i][j][k].i == 1;
            if (hot) mark[c.x][c.y][c.z].i = 2;
        }
    }
    const auto& cells = *lists.cells;
    for (std::size_t e = 0; e < std::min(lists.kind.size(), cells.size()); ++e) {
        if (lists.kind[e] != 1) continue;
        for (const MeshCellRecord& c : cells[e])
            if (Inside(c, nx, ny, nz)) fill[c.x][c.y][c.z].f = mark[c.x][c.y][c.z].i == 2 ? 1.0f : 0.0f;
    }
    Free3DInt(mark, nx, ny);
}

bool SolderingMark(const CResultProject& project, GridArray fill, GridArray value, const CResFile* frame,
                   float temperature, std::string* why) {
    if (!project.mesh || fill == nullptr || value == nullptr) {
        if (why) *why = "no result is open";
        return false;
    }
    if (frame == nullptr && !FindSprayFrame(project, frame, why)) return false;
    // The caller's arrays are loaded in place and stay the caller's whatever happens.
    GridArray f = fill, v = value;
    if (!project.LoadMeshBasedArray(f, 0, frame, 0) || !project.LoadMeshBasedArray(v, 5, frame, 0)) {
        if (why) *why = "the frame " + frame->path + " cannot be read";
        return false;
    }
    MarkSolderingCells(EntityLists::Of(project), fill, value, temperature, project.mesh->nx, project.mesh->ny,
                       project.mesh->nz);
    return true;
}

CProcessActionSoldering::CProcessActionSoldering(const CResultProject* project)
    : m_project(project ? project : theResultProject) {}

bool CProcessActionSoldering::Run(GridArray fill, GridArray value, const IProcessArgs& args) {
    const auto* a = dynamic_cast<const CSolderingArgs*>(&args);
    m_error.clear();
    if (a == nullptr || m_project == nullptr) return false;
    return SolderingMark(*m_project, fill, value, a->cycleFrame, a->solderingTemperature, &m_error);
}
