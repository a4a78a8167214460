// The one place where a choice of result becomes cell data: CResultProject::LoadField.
//
// Progress results (main type 1), by type: the first array is the fill state (slot 0) of the
// frame, the second the values.
// | type | first array | second array |
// |------|-------------|--------------|
// | 0 | slot 0 | slot 5 (temperature) |
// | 1 | slot 0 | slot 4 (pressure) |
// | 2 | slot 0 | velocity magnitude of slots 1, 2, 3 (0 outside the cast) |
// | 3, 4 | slot 12, 13 | a copy of the first |
// | 5..10 | slot 0 | slot 9 + type |
// | 11 | slot 0 | slot 9 (viscosity) |
// | 50..99 | slot 0 | the slot of the type's number |
// Final results (main type 0) are LoadFinalField's (finals.cpp).
#include "view/results/resultproject.h"

#include "view/results/postservices.h"

#include <cmath>
#include <cstring>

int CResultProject::LoadField(int mainType, int type, int frame, GridArray* vofOut, GridArray* valueOut) {
    if (!tn::view::GetActivePostDoc() || !mesh) return 0;
    if (mainType == MainType::kProgress) return LoadProgressField(type, frame, vofOut, valueOut);
    if (mainType == MainType::kFinal) return LoadFinalField(type, vofOut, valueOut);
    return 0;
}

int CResultProject::LoadProgressField(int type, int frame, GridArray* vofOut, GridArray* valueOut) {
    const int nx = mesh->nx, ny = mesh->ny, nz = mesh->nz;
    int vofSlot = 0, valueSlot = -1;
    bool copy = false, velocity = false;
    if (type == ProgressType::kTemperature)
        valueSlot = 5;
    else if (type == ProgressType::kPressure)
        valueSlot = 4;
    else if (type == ProgressType::kVelocity)
        velocity = true;
    else if (type == ProgressType::kReserved3 || type == ProgressType::kOxideInclusion)
        vofSlot = type + 9, copy = true;
    else if (type >= ProgressType::kFlowTracking && type <= ProgressType::kCoreGasBinder)
        valueSlot = type + 9;
    else if (type == ProgressType::kViscosity)
        valueSlot = 9;
    else if (type >= ProgressType::kModuleFirst && type <= ProgressType::kLast)
        valueSlot = type;
    else
        return 0;

    OwnedGridArray vof(nx, ny), value(nx, ny);
    if (velocity) {
        tn::view::CResultDocData* doc = tn::view::GetActivePostDoc();
        std::vector<float>* components[3] = {&doc->velocityU, &doc->velocityV, &doc->velocityW};
        for (auto* c : components)
            c->clear();
        const bool oldLayout =
            std::strcmp(GetVersionText(), "010000") == 0 || std::strcmp(GetVersionText(), "010001") == 0;
        const std::size_t ncast = mesh->castCells.size();
        for (int a = 0; a < 3; ++a) {
            const int slot = 1 + a;
            const CResFile* file = frame >= 0 && frame < static_cast<int>(cycleFrames.size())
                                       ? cycleFrames[static_cast<std::size_t>(frame)]
                                       : nullptr;
            // Older result sets store velocities per mesh cell; a later frame whose slot is
            // a full grid all the same is gathered the same way.
            const bool gather = oldLayout || (file && slot < file->slotCount && file->slotFlags[slot] == 1);
            std::vector<float> values;
            if (gather) {
                std::unique_ptr<CMeshBasedData> data = GetMeshBasedData(MainType::kProgress, slot, frame);
                if (!data) return 0;
                values.resize(ncast);
                for (std::size_t n = 0; n < ncast; ++n) {
                    const MeshCastCell& c = mesh->castCells[n];
                    values[n] =
                        data->values[static_cast<std::size_t>(c.x) +
                                     static_cast<std::size_t>(nx) * (static_cast<std::size_t>(c.y) +
                                                                     static_cast<std::size_t>(ny) * c.z)];
                }
            } else {
                std::unique_ptr<CCavityBasedData> data = GetCavityBasedData(1, slot, frame);
                if (!data || data->values.size() != ncast) return 0;
                values = std::move(data->values);
            }
            *components[a] = std::move(values);
        }
        if (!LoadSlotArray(&vof.get(), 1, 0, frame)) return 0;
        value.get() = Alloc3DIntParallel(nx, ny, nz);
        if (!value.get()) return 0;
        Zero3DInt(value.get(), nx, ny, nz);
        const float* u = doc->velocityU.data();
        const float* v = doc->velocityV.data();
        const float* w = doc->velocityW.data();
        for (std::size_t n = 0; n < ncast; ++n) {
            const MeshCastCell& c = mesh->castCells[n];
            value.get()[c.x][c.y][c.z].f = std::sqrt(u[n] * u[n] + v[n] * v[n] + w[n] * w[n]);
        }
    } else {
        if (!LoadSlotArray(&vof.get(), 1, vofSlot, frame)) return 0;
        if (copy) {
            if (!CopyCellArray(&value.get(), vof.get())) return 0;
        } else if (!LoadSlotArray(&value.get(), 1, valueSlot, frame)) {
            return 0;
        }
    }
    vof.HandTo(vofOut);
    value.HandTo(valueOut);
    return 1;
}
