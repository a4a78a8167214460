/*
 * Holds cut-cell data as one state byte per cell plus a record for each cut cell, and converts it
 * to and from the side file, where every cell takes seven floats. States are indexed with x
 * fastest while records follow the file order with z fastest, so addColumn has to be called with x
 * outer and y inner, after reset has sized the states. getCell hands the records out through
 * readPosition, which its caller sets to 0 first; save counts on its own and load leaves
 * readPosition as it is.
 */
#include "setup/mesh/meshparam.h"

#include "common/io/filezif.h"
#include "platform/base/debuglog.h"

#include <cstring>
#include <system_error>

namespace {
// Copied and compared with the closing NUL. The version's 8 bytes end exactly at 264, where the
// counts begin, so a longer text would run into them.
constexpr char kMagic[] = "MESH_PARAM_INFO";
constexpr char kVersion[] = "0001000";
} // namespace

MeshParamInfo::~MeshParamInfo() = default;

void MeshParamInfo::reset(int32_t x, int32_t y, int32_t z) {
    nx = x;
    ny = y;
    nz = z;
    states.assign(size_t(x) * size_t(y) * size_t(z), 0);
    records.clear();
    readPosition = 0;
}

// Both tests are strict, so exactly 1/512 and 511/512 are cut, and so is a NaN, for which neither
// comparison holds.
int MeshParamInfo::classify(float f) {
    if (f > kCutCellFullAbove) return 2;
    if (f < kCutCellEmptyBelow) return 0;
    return 1;
}

int MeshParamInfo::addColumn(const CutCellRecord* column, int32_t x, int32_t y, int32_t count) {
    int kept = 0;
    for (int32_t z = 0; z < count; ++z) {
        const int s = classify(column[z].v[6]);
        states[size_t(x) + size_t(nx) * (size_t(y) + size_t(ny) * size_t(z))] = uint8_t(s);
        // Full and empty cells keep only their state; their face fractions are dropped and come
        // back as ones or zeros.
        if (s == 1) {
            records.push_back(column[z]);
            ++kept;
        }
    }
    return kept;
}

void MeshParamInfo::getCell(int32_t x, int32_t y, int32_t z, float out[7]) {
    float fill = 1.0f;
    if (!states.empty()) {
        const uint8_t s = states[size_t(x) + size_t(nx) * (size_t(y) + size_t(ny) * size_t(z))];
        // Only a cut cell moves the position on, so one cut cell left out or visited early shifts
        // the records of those after it. With no record left a cut cell reads as zeros.
        if (s == 1 && size_t(readPosition) < records.size()) {
            std::memcpy(out, records[size_t(readPosition++)].v, sizeof(float) * 7);
            return;
        }
        fill = s == 2 ? 1.0f : 0.0f;
    }
    for (int i = 0; i < 7; ++i)
        out[i] = fill;
}

bool MeshParamInfo::save(const std::filesystem::path& file, int32_t subdivision, bool compressed) {
    ZIF_FILE* f = ZifOpenReplace(file, compressed ? 1 : 0, 0);
    if (f == nullptr) return false;
    char head[kMeshParamHeaderSize] = {};
    std::memcpy(head, kMagic, sizeof(kMagic));
    std::memcpy(head + 256, kVersion, sizeof(kVersion));
    const int32_t counts[3] = {nx, ny, nz};
    std::memcpy(head + 264, counts, 12);
    bool ok = ZifWrite(head, 1, sizeof(head), f) == sizeof(head);
    std::vector<CutCellRecord> column(size_t(nz > 0 ? nz : 0));
    CutCellRecord ones;
    for (float& v : ones.v)
        v = 1.0f;
    size_t next = 0;
    for (int32_t x = 0; x < nx && ok; ++x)
        for (int32_t y = 0; y < ny && ok; ++y) {
            for (int32_t z = 0; z < nz; ++z) {
                const uint8_t s = states.empty()
                                      ? 2
                                      : states[size_t(x) + size_t(nx) * (size_t(y) + size_t(ny) * size_t(z))];
                if (s == 1 && next < records.size())
                    column[size_t(z)] = records[next++];
                else
                    column[size_t(z)] = s == 2 ? ones : CutCellRecord();
            }
            ok = ZifWrite(column.data(), sizeof(CutCellRecord), column.size(), f) == column.size();
        }
    ok = ok && ZifWrite(&subdivision, 4, 1, f) == 1;
    if (!ok) {
        ZifAbandon(f);
        return false;
    }
    // path changes only after a close without error, so it names the last file saved in full.
    if (ZifClose(f) != 0) return false;
    path = file.string();
    tn::DebugOutF("******** saved, %ld are cut-cell\n", long(records.size()));
    return true;
}

bool MeshParamInfo::load(int32_t* subdivision, ZIF_FILE* f, int32_t ex, int32_t ey, int32_t ez) {
    if (f == nullptr) return false;
    auto refuse = [f](const char* why) {
        tn::DebugOutF("cut-cell side file ignored: %s\n", why);
        ZifClose(f);
        return false;
    };
    char head[kMeshParamHeaderSize];
    if (ZifRead(head, 1, sizeof(head), f) != sizeof(head)) return refuse("short header");
    if (std::memcmp(head, kMagic, sizeof(kMagic)) != 0) return refuse("not a cut-cell file");
    if (std::memcmp(head + 256, kVersion, sizeof(kVersion)) != 0) return refuse("unknown version");
    int32_t c[3];
    std::memcpy(c, head + 264, 12);
    if (c[0] != ex || c[1] != ey || c[2] != ez) return refuse("counts differ from the mesh");
    if (c[0] <= 0 || c[1] <= 0 || c[2] <= 0) return refuse("bad counts");
    // The counts are known to be positive here, so the casts keep their values. A 2 x 2 x 3 mesh
    // must measure 276 + 28 * 12 + 4 = 616 bytes; checking this before the allocations ties their
    // size to the real file.
    const uint64_t cellsTotal = uint64_t(c[0]) * uint64_t(c[1]) * uint64_t(c[2]);
    const int64_t length = ZifGetLength(f);
    if (length < 0 || uint64_t(length) != kMeshParamHeaderSize + 28 * cellsTotal + 4)
        return refuse("length does not match the counts");

    std::vector<uint8_t> newStates(cellsTotal, 0);
    std::vector<CutCellRecord> newRecords;
    newRecords.reserve(size_t(cellsTotal / 20));
    std::vector<CutCellRecord> column(static_cast<size_t>(c[2]));
    for (int32_t x = 0; x < c[0]; ++x)
        for (int32_t y = 0; y < c[1]; ++y) {
            if (ZifRead(column.data(), sizeof(CutCellRecord), column.size(), f) != column.size())
                return refuse("short records");
            for (int32_t z = 0; z < c[2]; ++z) {
                // States are not stored in the file but derived again from the volume fraction.
                const int s = classify(column[size_t(z)].v[6]);
                newStates[size_t(x) + size_t(c[0]) * (size_t(y) + size_t(c[1]) * size_t(z))] = uint8_t(s);
                if (s == 1) newRecords.push_back(column[size_t(z)]);
            }
        }
    int32_t sub = 0;
    if (ZifRead(&sub, 4, 1, f) != 1) return refuse("no sub-division count");
    ZifClose(f);
    // All reads have succeeded; only from here on does the object change.
    nx = c[0];
    ny = c[1];
    nz = c[2];
    states.swap(newStates);
    records.swap(newRecords);
    if (subdivision != nullptr) *subdivision = sub;
    tn::DebugOutF("******** loaded, %ld are cut-cell\n", long(records.size()));
    return true;
}

std::filesystem::path GetMeshParamFileName(const std::filesystem::path& project, int format) {
    std::filesystem::path p = project;
    p.replace_extension(format == 1 ? "mif6x" : "mif6");
    return p;
}

bool DeleteMeshParamFile(const std::filesystem::path& project, int format) {
    std::error_code ec;
    // With the error code a missing file gives false instead of an exception.
    return std::filesystem::remove(GetMeshParamFileName(project, format), ec);
}
