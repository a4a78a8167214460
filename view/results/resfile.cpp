#include "view/results/resfile.h"

#include "view/results/zifin.h"

#include <cstring>

CResFile::CResFile() = default;
CResFile::~CResFile() = default;

int CResFile::Open(const std::string& p, const unsigned char defaultFlags[100], int& count, int64_t castCells,
                   int gx, int gy, int gz) {
    path = p;
    tn::view::ZifIn in(p);
    if (!in) return 0;
    char tag[6];
    if (!in.Read(tag, 6)) return 0;
    bool header = true;
    for (char c : tag)
        if (c < '0' || c > '9') header = false;
    if (header) {
        int32_t n = 0;
        if (!in.I32(n) || !in.Read(slotFlags, 100)) return 0;
        // The flag table has 100 entries; a file claiming more is not one we wrote.
        if (n < 0 || n > 100) return 0;
        count = n;
        slotCount = n;
        std::memcpy(version, tag, 6);
    } else {
        if (!in.SeekTo(0)) return 0;
        std::memcpy(version, "010000", 6);
        slotCount = count < 0 ? 0 : count > 100 ? 100 : count;
        std::memcpy(slotFlags, defaultFlags, 100);
    }
    version[6] = 0;
    char title[100];
    int32_t runCode;
    float f[4];
    int32_t grid[3];
    if (!in.Read(title, sizeof title) || !in.I32(runCode) || !in.Read(f, sizeof f) ||
        !in.Read(grid, sizeof grid))
        return 0;
    time = f[0], timeStep = f[1], filledFraction = f[2], solidifiedFraction = f[3];
    nx = grid[0], ny = grid[1], nz = grid[2];
    const int64_t start = in.Pos();
    const int64_t length = in.Length();
    in.Close();
    if (nx != gx || ny != gy || nz != gz || nx < 0 || ny < 0 || nz < 0 || castCells < 0) return 0;
    using Size = unsigned __int128;
    const Size full = Size(4) * Size(nx) * Size(ny) * Size(nz);
    const Size cast = Size(4) * Size(castCells);
    Size offset = static_cast<Size>(start);
    for (int s = 0; s < 100; ++s) {
        slotOffsets[s] = 0;
        if (s >= slotCount || slotFlags[s] == 0) continue;
        // Every slot's data must lie in the file: a short slot is never read.
        if (offset > static_cast<Size>(length)) return 0;
        slotOffsets[s] = static_cast<int64_t>(offset);
        offset += slotFlags[s] == 2 ? cast : full;
    }
    if (offset > static_cast<Size>(length)) return 0;
    // A frame with a header holds exactly the slots it marks: more data than they take means
    // the header and the body disagree, and no slot of it can be trusted.
    if (header && offset != static_cast<Size>(length)) return 0;
    return 1;
}

int FinalTypeSlot(int type) {
    switch (type) {
    case 3:
        return 8;
    case 6:
        return 9;
    case 16:
        return 10;
    case 23:
        return 11;
    case 24:
        return 12;
    case 43:
        return 28;
    default:
        return type >= 54 && type <= 64 ? type - 37 : 89;
    }
}

void BuildFinalAvailabilityTable(AvailabilityTable& t) {
    std::memset(t, 0, sizeof t);
    auto need = [&](int type, std::initializer_list<int> slots) {
        for (int s : slots)
            t[type][s] = 1;
    };
    need(0, {0});
    need(1, {2});
    need(2, {5});
    need(3, {8});
    need(4, {2});
    need(5, {4});
    need(6, {9});
    need(9, {3, 4});
    need(10, {0, 6, 7});
    need(11, {1});
    for (int type : {12, 13, 14, 15})
        need(type, {2, 8});
    need(16, {10});
    need(17, {10});
    need(18, {3, 4});
    for (int type : {19, 20, 21})
        need(type, {10});
    need(22, {3, 4});
    need(23, {11});
    need(24, {12});
    need(31, {2});
    need(33, {13});
    need(34, {14});
    need(40, {16});
    need(41, {0});
    need(43, {28});
    for (int type = 45; type <= 53; ++type)
        t[type][type + 35] = 1;
    for (int type = 54; type <= 64; ++type)
        t[type][type - 37] = 1;
}

void BuildProgressAvailabilityTable(AvailabilityTable& t) {
    std::memset(t, 0, sizeof t);
    t[0][0] = t[0][5] = 1;
    t[1][0] = t[1][4] = 1;
    t[2][0] = t[2][1] = t[2][2] = t[2][3] = 1;
    for (int type = 3; type <= 7; ++type)
        t[type][type + 9] = 1;
    for (int type = 8; type <= 10; ++type)
        t[type][0] = t[type][type + 9] = 1;
    t[11][0] = t[11][9] = 1;
    for (int type = 50; type <= 99; ++type)
        t[type][0] = t[type][type] = 1;
}
