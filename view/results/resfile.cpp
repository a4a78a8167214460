#include "view/results/resfile.h"

#include "common/io/zifin.h"
#include "view/results/resulttypes.h"

#include <cstring>

CResFile::CResFile() = default;
CResFile::~CResFile() = default;

int CResFile::Open(const std::string& p, const unsigned char defaultFlags[100], int& count, int64_t castCells,
                   int gx, int gy, int gz) {
    path = p;
    tn::ZifIn in(p);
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
    return 1;
}

int FinalTypeSlot(int type) {
    switch (type) {
    case FinalType::kTemperatureGradient:
        return 8;
    case FinalType::kRetainedMeltModulus:
        return 9;
    case FinalType::kNucleiDensity:
        return 10;
    case FinalType::kRetainedMeltVolume:
        return 11;
    case FinalType::kRetainedMeltSurfaceArea:
        return 12;
    case FinalType::kShrinkageVolume:
        return 28;
    default:
        return type >= FinalType::kGraphite && type <= FinalType::kShrinkagePressure ? type - 37 : kNoSlot;
    }
}

void BuildFinalAvailabilityTable(AvailabilityTable& t) {
    std::memset(t, 0, sizeof t);
    auto need = [&](int type, std::initializer_list<int> slots) {
        for (int s : slots)
            t[type][s] = 1;
    };
    need(FinalType::kFillingTime, {0});
    need(FinalType::kSolidificationTime, {2});
    need(FinalType::kEmptyingTime, {5});
    need(FinalType::kTemperatureGradient, {8});
    need(FinalType::kInterfaceVelocityReciprocal, {2});
    need(FinalType::kCoolingRate, {4});
    need(FinalType::kRetainedMeltModulus, {9});
    need(FinalType::kSolidificationFraction, {3, 4});
    need(FinalType::kCastVolumeFraction, {0, 6, 7});
    need(FinalType::kFinalVolumeFraction, {1});
    for (int type : {FinalType::kSoluteDiffusionLength, FinalType::kThermalDiffusionLength,
                     FinalType::kCapillarityLength, FinalType::kMicrostructureLength})
        need(type, {2, 8});
    need(FinalType::kNucleiDensity, {10});
    need(FinalType::kGrainSize, {10});
    need(FinalType::kLocalSolidificationTime, {3, 4});
    for (int type : {FinalType::kVickersHardness, FinalType::kTensileStrength, FinalType::kElongation})
        need(type, {10});
    need(FinalType::kSdas, {3, 4});
    need(FinalType::kRetainedMeltVolume, {11});
    need(FinalType::kRetainedMeltSurfaceArea, {12});
    need(FinalType::kIsoSolidFractionCurvature, {2});
    need(FinalType::kReserved33, {13});
    need(FinalType::kReserved34, {14});
    need(FinalType::kMoldErosion, {16});
    need(FinalType::kEjectPinSafety, {0});
    need(FinalType::kShrinkageVolume, {28});
    for (int type = FinalType::kCsfTimeFirst; type <= FinalType::kCsfTimeLast; ++type)
        t[type][type + 35] = 1;
    for (int type = FinalType::kGraphite; type <= FinalType::kShrinkagePressure; ++type)
        t[type][type - 37] = 1;
}

void BuildProgressAvailabilityTable(AvailabilityTable& t) {
    std::memset(t, 0, sizeof t);
    t[ProgressType::kTemperature][0] = t[ProgressType::kTemperature][5] = 1;
    t[ProgressType::kPressure][0] = t[ProgressType::kPressure][4] = 1;
    t[ProgressType::kVelocity][0] = t[ProgressType::kVelocity][1] = t[ProgressType::kVelocity][2] =
        t[ProgressType::kVelocity][3] = 1;
    for (int type = ProgressType::kReserved3; type <= ProgressType::kFoldedOxide; ++type)
        t[type][type + 9] = 1;
    for (int type = ProgressType::kCoreGasInCast; type <= ProgressType::kCoreGasBinder; ++type)
        t[type][0] = t[type][type + 9] = 1;
    t[ProgressType::kViscosity][0] = t[ProgressType::kViscosity][9] = 1;
    for (int type = ProgressType::kModuleFirst; type <= ProgressType::kLast; ++type)
        t[type][0] = t[type][type] = 1;
}
