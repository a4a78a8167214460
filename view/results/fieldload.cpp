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
// Final results (main type 0) come in the first array with -1 in cells without a value;
// times are shifted into the current cycle by (cycle - 1) * CYCLE_TIME. The results of side
// files, particles and analyses (7, 8, 25-28, 37-39, 41, 42, 44) come from sidefinals.cpp. The
// filling, air-entrapment and solidification sequences (29, 36, 30) hand over an empty fill
// and the filling or solidification time, and fill the document's event list from the
// cycle's ".tvf" or ".tcs".
#include "view/results/resultproject.h"

#include "platform/base/fileio.h"
#include "view/results/eventfile.h"
#include "view/results/postservices.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// A grid array owned until handed out.
class OwnedGrid {
public:
    OwnedGrid(int nx, int ny) : m_nx(nx), m_ny(ny) {}
    ~OwnedGrid() { Free3DIntParallel(m_a, m_nx, m_ny); }
    OwnedGrid(const OwnedGrid&) = delete;
    OwnedGrid& operator=(const OwnedGrid&) = delete;
    GridArray& get() { return m_a; }
    GridArray release() {
        GridArray a = m_a;
        m_a = nullptr;
        return a;
    }

private:
    GridArray m_a = nullptr;
    int m_nx, m_ny;
};

void Store(GridArray* out, OwnedGrid& grid) {
    if (out) *out = grid.release();
}

} // namespace

int CResultProject::LoadField(int mainType, int type, int frame, GridArray* vofOut, GridArray* valueOut) {
    if (!tn::view::GetActivePostDoc() || !mesh) return 0;
    if (mainType == 1) return LoadProgressField(type, frame, vofOut, valueOut);
    if (mainType == 0) return LoadFinalField(type, vofOut, valueOut);
    return 0;
}

int CResultProject::LoadProgressField(int type, int frame, GridArray* vofOut, GridArray* valueOut) {
    const int nx = mesh->nx, ny = mesh->ny, nz = mesh->nz;
    int vofSlot = 0, valueSlot = -1;
    bool copy = false, velocity = false;
    if (type == 0)
        valueSlot = 5;
    else if (type == 1)
        valueSlot = 4;
    else if (type == 2)
        velocity = true;
    else if (type == 3 || type == 4)
        vofSlot = type + 9, copy = true;
    else if (type >= 5 && type <= 10)
        valueSlot = type + 9;
    else if (type == 11)
        valueSlot = 9;
    else if (type >= 50 && type <= 99)
        valueSlot = type;
    else
        return 0;

    OwnedGrid vof(nx, ny), value(nx, ny);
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
                std::unique_ptr<CMeshBasedData> data = GetMeshBasedData(1, slot, frame);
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
    Store(vofOut, vof);
    Store(valueOut, value);
    return 1;
}

int CResultProject::LoadFinalField(int type, GridArray* vofOut, GridArray* valueOut) {
    const int nx = mesh->nx, ny = mesh->ny, nz = mesh->nz;
    const int cycle = std::max(currentCycle, 0);
    const float cycleTime = properties ? properties->FloatOr("CYCLE_TIME") : 0.0f;
    const float shift = static_cast<float>(cycle - 1) * cycleTime;
    const float critical = probabilisticDefect.criticalVolumeFraction;
    OwnedGrid out(nx, ny);

    // A cell passes the mask when there is no final fill state or it reaches the critical
    // volume fraction.
    auto masked = [&](const CMeshBasedData* fill, auto value) {
        out.get() = Alloc3DIntParallel(nx, ny, nz);
        if (!out.get()) return false;
        const float* f = fill ? fill->values.data() : nullptr;
        GridArray a = out.get();
        const bool large = static_cast<int64_t>(nx) * ny * nz >= 65536;
#pragma omp parallel for schedule(static) if (large)
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k) {
                    const std::size_t p = static_cast<std::size_t>(i) +
                                          static_cast<std::size_t>(nx) * (static_cast<std::size_t>(j) +
                                                                          static_cast<std::size_t>(ny) * k);
                    a[i][j][k].f = !f || f[p] >= critical ? value(p) : -1.0f;
                }
        return true;
    };
    auto slotData = [&](int slot) { return GetMeshBasedData(0, slot, 0); };

    bool ok = false;
    const int direct = FinalTypeSlot(type);
    if (direct != 89) {
        auto data = slotData(direct);
        const CMeshBasedData* fill = GetVofField();
        ok = data && masked(fill, [&](std::size_t p) { return data->values[p]; });
    } else {
        switch (type) {
        case 0:
        case 1:
        case 2: {
            const int slot = type == 0 ? 0 : type == 1 ? 2 : 5;
            auto data = slotData(slot);
            const CMeshBasedData* fill = type == 1 ? GetVofField() : nullptr;
            ok = data && masked(fill, [&](std::size_t p) { return data->values[p] - shift; });
            break;
        }
        case 9:
        case 10:
            if (vofOut) *vofOut = nullptr;
            if (valueOut) *valueOut = nullptr;
            return 1;
        case 29:
        case 30:
        case 36: {
            // Sequences: the fill starts empty and the document replays the cell events of the
            // cycle into it; the filled cells are coloured by their filling (29, and 36, which
            // replays the same front with the display inverted) or solidification time (30),
            // or not at all when the final file lacks that time. A file of the tag alone is a
            // sequence without events.
            const bool filling = type != 30;
            const char* ext = filling ? ".tvf" : ".tcs";
            const std::string path = VersionNumber() < 10002
                                         ? FindSideFile(ext + 1)
                                         : tn::FindFileNoCase(MakeFramePath(ext, 1, 1)).string();
            // A file without records is a sequence without events; one that cannot be read
            // at all is a failed load, not an empty sequence.
            std::error_code ec;
            if (path.empty() || !std::filesystem::is_regular_file(path, ec) ||
                !std::ifstream(path, std::ios::binary))
                return 0;
            std::vector<tagEVENTITEM> list;
            CEventFile reader(filling ? 0 : 1, cycleTime, cycle);
            if (!reader.Read(path, nx, ny, nz, list) && reader.GetRecordCount() != 0) return 0;
            const int timeType = filling ? 0 : 1;
            OwnedGrid times(nx, ny);
            if (IsResultAvailable(timeType, 0, 0) == 1) {
                if (!LoadFinalField(timeType, &times.get(), nullptr)) return 0;
            } else {
                times.get() = Alloc3DIntParallel(nx, ny, nz);
                if (!times.get()) return 0;
                Zero3DInt(times.get(), nx, ny, nz);
            }
            out.get() = Alloc3DIntParallel(nx, ny, nz);
            if (!out.get()) return 0;
            Zero3DInt(out.get(), nx, ny, nz);
            tn::view::GetActivePostDoc()->events = std::move(list);
            Store(vofOut, out);
            Store(valueOut, times);
            return 1;
        }
        case 11: {
            const CMeshBasedData* fill = GetVofField();
            ok = masked(fill, [&](std::size_t p) { return fill ? fill->values[p] : 1.0f; });
            break;
        }
        case 18: {
            auto t3 = slotData(3), t4 = slotData(4);
            const CMeshBasedData* fill = GetVofField();
            ok = t3 && t4 && masked(fill, [&](std::size_t p) { return t4->values[p] - t3->values[p]; });
            break;
        }
        case 33: {
            ok = LoadSlotArray(&out.get(), 0, 13, 0) == 1;
            break;
        }
        case 34: {
            auto data = slotData(14);
            // Masked by a fill state read here and released afterwards.
            std::unique_ptr<CMeshBasedData> fill;
            if (IsResultAvailable(11, 0, 0)) fill = slotData(1);
            ok = data && masked(fill.get(), [&](std::size_t p) { return data->values[p]; });
            break;
        }
        case 4:
        case 5:
        case 12:
        case 13:
        case 14:
        case 15:
        case 17:
        case 19:
        case 20:
        case 21:
        case 22:
        case 31:
        case 40:
            ok = LoadDerivedFinal(type, out.get()) == 1;
            break;
        case 7:
        case 8:
        case 25:
        case 26:
        case 27:
        case 28:
        case 37:
        case 38:
        case 39:
        case 41:
        case 42:
        case 44:
            return LoadSideFinal(type, vofOut, valueOut);
        default:
            if (type >= 45 && type <= 53) {
                auto data = slotData(type + 35);
                const CMeshBasedData* fill = GetVofField();
                ok = data && masked(fill, [&](std::size_t p) { return data->values[p] - shift; });
            }
            break;
        }
    }
    if (!ok) return 0;
    Store(vofOut, out);
    if (valueOut) *valueOut = nullptr;
    return 1;
}
