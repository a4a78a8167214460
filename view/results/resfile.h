// A frame file of a result: the final (history) file of a cycle or one progress frame.
//
// Layout as read (offsets in the uncompressed stream; little-endian):
// | offset | size | content |
// |--------|------|---------|
// | 0   | 6   | version, six ASCII digits |
// | 6   | 4   | int32 slot count n (at most 100) |
// | 10  | 100 | slot flags: 0 absent, 1 full grid, 2 cast cells |
// | 110 | 100 | title (not kept) |
// | 210 | 4   | int32 (not kept) |
// | 214 | 16  | float32 time, time step, filled fraction, solidified fraction |
// | 230 | 12  | int32 nx, ny, nz |
// | 242 | ... | the present slots' data in slot order |
// A file whose first six bytes are not all digits has no header: it starts with the title,
// every later field 110 bytes earlier, version "010000", and the caller's default slots.
//
// Opening reads the header only and records where each slot's data lies (64-bit offsets);
// a file whose grid differs from the mesh, whose slot count exceeds 100, or whose slots do
// not all fit in it is refused. No file stays open.
#pragma once

#include <cstdint>
#include <string>

class CResFile {
public:
    CResFile();
    virtual ~CResFile();

    // count comes in as the caller's default slot count and, for a file with a header, goes
    // out as the file's own. castCells is the number of values of a cast-cell slot. 1 when
    // the file is accepted, else 0.
    int Open(const std::string& path, const unsigned char defaultFlags[100], int& count, int64_t castCells,
             int nx, int ny, int nz);

    int32_t slotCount = 0;
    int64_t slotOffsets[100] = {};
    int32_t nx = 0, ny = 0, nz = 0;
    float solidifiedFraction = 0;
    float timeStep = 0;
    float filledFraction = 0;
    float time = 0;
    char version[7] = {};
    unsigned char slotFlags[100] = {};
    std::string path;
    int32_t cycleIndex = -1;
};

// What FinalTypeSlot answers for a type without a slot of its own (slots run 0 to 99).
constexpr int kNoSlot = 89;
// The slot holding a final type's own data (3 -> 8, 6 -> 9, 16 -> 10, 23 -> 11, 24 -> 12,
// 43 -> 28, 54..64 -> 17..27); kNoSlot for every other type.
int FinalTypeSlot(int type);

// The availability tables: for every result type (row) the slots (columns) it needs.
using AvailabilityTable = unsigned char[100][100];
void BuildFinalAvailabilityTable(AvailabilityTable& table);
void BuildProgressAvailabilityTable(AvailabilityTable& table);
