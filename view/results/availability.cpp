// Which results a project holds, and one slot of a frame file handed out as data objects or
// grid arrays.
#include "view/results/resultproject.h"

#include "platform/base/debuglog.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies data[i + nx (j + ny k)] into a[i][j][k]: the data run along x, the array rows along
// z, so the copy goes through small tiles to keep both sides in cache.
void ScatterToGrid(const float* data, GridArray a, int nx, int ny, int nz) {
    constexpr int kTile = 16;
    const bool large = static_cast<int64_t>(nx) * ny * nz >= 65536;
#pragma omp parallel for schedule(static) if (large)
    for (int j = 0; j < ny; ++j)
        for (int i0 = 0; i0 < nx; i0 += kTile)
            for (int k0 = 0; k0 < nz; k0 += kTile) {
                const int i1 = std::min(i0 + kTile, nx), k1 = std::min(k0 + kTile, nz);
                for (int i = i0; i < i1; ++i) {
                    GridCell* row = a[i][j];
                    for (int k = k0; k < k1; ++k)
                        std::memcpy(&row[k],
                                    &data[static_cast<std::size_t>(i) +
                                          static_cast<std::size_t>(nx) * (static_cast<std::size_t>(j) +
                                                                          static_cast<std::size_t>(ny) * k)],
                                    4);
                }
            }
}

} // namespace

void CResultProject::BuildFinalAvailability() {
    BuildFinalAvailabilityTable(finalAvailability);
}

void CResultProject::BuildProgressAvailability() {
    BuildProgressAvailabilityTable(progressAvailability);
}

int CResultProject::IsResultAvailable(int type, int kind, int frame) const {
    if (type < 0 || type > 99) return 0;
    if (kind == MainType::kFinal) {
        switch (type) {
        case FinalType::kSoluteDiffusionLength:
        case FinalType::kThermalDiffusionLength:
        case FinalType::kCapillarityLength:
        case FinalType::kMicrostructureLength:
            return sideFileFlags[kSideMicrostructure] ? 1 : 0;
        case FinalType::kNucleiDensity:
        case FinalType::kGrainSize:
            if (std::strcmp(m_version, "010000") == 0 || finalSlotListCount <= 10) return 0;
            break;
        case FinalType::kRetainedCavityVolume:
        case FinalType::kRetainedSurfaceArea:
        case FinalType::kRetainedCavityModulus:
            return sideFileFlags[kSideRcm];
        case FinalType::kSurfaceFolding:
            return sideFileFlags[kSideSfr];
        case FinalType::kFillingSequence:
        case FinalType::kAirEntrapmentSequence:
            return sideFileFlags[kSideTvf];
        case FinalType::kSolidificationSequence:
            return sideFileFlags[kSideTcs];
        case FinalType::kReserved32:
            return sideFileFlags[kSideReserved];
        case FinalType::kOxideInclusion:
            return sideFileFlags[kSideTvo];
        case FinalType::kAirPressure:
            return sideFileFlags[kSideAem];
        case FinalType::kParticleTracing:
            return sideFileFlags[kSidePtc];
        case FinalType::kColdFlake:
            return sideFileFlags[kSideClp];
        default:
            break;
        }
        if (!finalFrame) return 0;
        for (int s = 0; s < 100; ++s)
            if (finalAvailability[type][s] && (s >= finalFrame->slotCount || finalFrame->slotFlags[s] == 0))
                return 0;
        return 1;
    }
    if (kind == MainType::kProgress && frame >= 0 && frame < static_cast<int>(cycleFrames.size())) {
        const CResFile* f = cycleFrames[static_cast<std::size_t>(frame)];
        bool needs = false;
        for (int s = 0; s < 100; ++s) {
            if (!progressAvailability[type][s]) continue;
            needs = true;
            if (s >= f->slotCount || f->slotFlags[s] == 0) return 0;
        }
        return needs ? 1 : 0;
    }
    return 0;
}

std::unique_ptr<CMeshBasedData> CResultProject::GetMeshBasedDataOf(int slot, const CResFile* file) const {
    if (!file || !mesh || slot < 0 || slot >= 100) return nullptr;
    if (slot >= file->slotCount || file->slotFlags[slot] == 0) return nullptr;
    auto data = std::make_unique<CMeshBasedData>(file->path, file->slotOffsets[slot], file->slotFlags[slot],
                                                 entitySet.get(), mesh.get());
    if (data->Read() != 1) return nullptr;
    return data;
}

std::unique_ptr<CMeshBasedData> CResultProject::GetMeshBasedData(int kind, int slot, int frame) const {
    const CResFile* file = nullptr;
    if (kind == MainType::kFinal)
        file = finalFrame.get();
    else if (kind == MainType::kProgress && frame >= 0 && frame < static_cast<int>(cycleFrames.size()))
        file = cycleFrames[static_cast<std::size_t>(frame)];
    return GetMeshBasedDataOf(slot, file);
}

std::unique_ptr<CCavityBasedData> CResultProject::GetCavityBasedData(int kind, int slot, int frame) const {
    const CResFile* file = nullptr;
    if (kind == MainType::kFinal)
        file = finalFrame.get();
    else if (kind == MainType::kProgress && frame >= 0 && frame < static_cast<int>(cycleFrames.size()))
        file = cycleFrames[static_cast<std::size_t>(frame)];
    if (!file || !mesh || slot < 0 || slot >= 100 || slot >= file->slotCount) return nullptr;
    auto data = std::make_unique<CCavityBasedData>(kind, slot, kind == MainType::kFinal ? 0 : frame,
                                                   mesh.get(), entitySet.get(), file->path,
                                                   file->slotOffsets[slot], file->slotFlags[slot]);
    if (data->Read() != 1) return nullptr;
    return data;
}

int CResultProject::LoadMeshBasedArray(GridArray& holder, int slot, const CResFile* file,
                                       int allocate) const {
    std::unique_ptr<CMeshBasedData> data = GetMeshBasedDataOf(slot, file);
    if (!data) return 0;
    if (allocate == 1) holder = Alloc3DIntParallel(mesh->nx, mesh->ny, mesh->nz);
    if (!holder) return 0;
    ScatterToGrid(data->values.data(), holder, mesh->nx, mesh->ny, mesh->nz);
    return 1;
}

int CResultProject::LoadSlotArray(GridArray* out, int kind, int slot, int frame) const {
    if (!out) return 0;
    std::unique_ptr<CMeshBasedData> data = GetMeshBasedData(kind, slot, frame);
    if (!data) return 0;
    GridArray a = Alloc3DIntParallel(mesh->nx, mesh->ny, mesh->nz);
    if (!a) return 0;
    ScatterToGrid(data->values.data(), a, mesh->nx, mesh->ny, mesh->nz);
    *out = a;
    return 1;
}

int CResultProject::CopyCellArray(GridArray* out, GridArray source) const {
    if (!out || !source || !mesh) return 0;
    GridArray a = Alloc3DIntParallel(mesh->nx, mesh->ny, mesh->nz);
    if (!a) return 0;
    const int nx = mesh->nx, ny = mesh->ny, nz = mesh->nz;
    const bool large = static_cast<int64_t>(nx) * ny * nz >= 65536;
#pragma omp parallel for schedule(static) if (large)
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            std::memcpy(&a[i][j][0], &source[i][j][0], sizeof(GridCell) * static_cast<std::size_t>(nz));
    *out = a;
    return 1;
}

const CMeshBasedData* CResultProject::GetVofField() {
    if (m_vofField) {
        tn::DebugOut("vof field is re-used.\n");
        return m_vofField.get();
    }
    if (finalFrame && IsResultAvailable(FinalType::kFinalVolumeFraction, MainType::kFinal, 0)) {
        m_vofField = GetMeshBasedData(MainType::kFinal, 1, 0);
        if (m_vofField) tn::DebugOut("new vof field is loaded.\n");
    }
    return m_vofField.get();
}
