#include "libs/tnstream/streamhelperimpl.h"

#include "common/io/filezif.h"
#include "common/io/meshfilereader.h"
#include "platform/base/fileio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <unordered_map>

namespace {

struct ZifCloser {
    void operator()(ZIF_FILE* f) const {
        if (f) ZifClose(f);
    }
};
using ZifPtr = std::unique_ptr<ZIF_FILE, ZifCloser>;

ZifPtr OpenRead(const std::string& path) {
    return ZifPtr(ZifOpen(tn::PathFromText(path), ZIF_READ, 1, 0));
}

// Reads by position. Past the end of the data every value reads as 0 and every count as
// empty, so the sections that follow read as absent; no count can make a loop outrun the file.
class Walker {
public:
    explicit Walker(ZIF_FILE* f) : f_(f), length_(ZifGetLength(f)) { ZifGetPos(f, &pos_); }

    int32_t i32() {
        int32_t v = 0;
        bytes(&v, 4);
        return v;
    }
    float f32() {
        float v = 0;
        bytes(&v, 4);
        return v;
    }
    void bytes(void* out, std::size_t n) {
        if (n == 0) return;
        std::memset(out, 0, n);
        if (left() < int64_t(n) || ZifRead(out, n, 1, f_) != 1) {
            end();
            std::memset(out, 0, n);
            return;
        }
        pos_ += int64_t(n);
    }
    void skip(int64_t n) {
        if (n <= 0) return;
        if (n > left()) {
            end();
            return;
        }
        while (n > 0) {
            const int32_t step = int32_t(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
            if (ZifSeek(f_, step, 1) != 0) {
                end();
                return;
            }
            pos_ += step;
            n -= step;
        }
    }
    // A count of items of at least `itemBytes` bytes each: 0 when the rest of the file cannot
    // hold them (the file is then read as ending there).
    int32_t count(int64_t itemBytes) {
        const int32_t n = i32();
        if (n <= 0) return 0;
        if (itemBytes > 0 && int64_t(n) > left() / itemBytes) {
            end();
            return 0;
        }
        return n;
    }
    // A value table: kind, point count, the points.
    void table() {
        i32();
        skip(8 * int64_t(count(8)));
    }
    int64_t left() const { return short_ ? 0 : length_ - pos_; }
    int64_t pos() const { return pos_; }
    bool isShort() const { return short_; }

private:
    void end() { short_ = true; }

    ZIF_FILE* f_;
    int64_t length_;
    int64_t pos_ = 0;
    bool short_ = false;
};

// What the walk keeps (every flag and count 0 until read).
struct Kept {
    int32_t runMode = 0;
    bool basin = false;
    int32_t fillTenths = 0;
    bool turbulence = false;
    int32_t surfaceTension = 0;
    bool shrinkage[2] = {false, false};
    bool micro[2] = {false, false};
    bool plunger = false;
    int32_t species = 0;
    bool oxide = false;
};

constexpr int64_t kNameBytes = 256;

std::vector<int32_t> ReadList(Walker& w) {
    const int32_t n = w.count(4);
    std::vector<int32_t> v(static_cast<std::size_t>(n));
    for (int32_t& x : v)
        x = w.i32();
    return v;
}

// The sections from the process block to the oxide tracking auxiliary block, in file order.
void WalkSections(Walker& w, CStreamHelperImpl& s, Kept& k) {
    // 1-2 process type, run mode, the 15 values of the solver control.
    w.i32();
    k.runMode = w.i32();
    s.runModes.push_back(k.runMode);
    w.skip(60);
    // 3 end condition
    const int32_t endType = w.i32();
    const float endValue = w.f32();
    if (!w.isShort()) {
        s.properties.emplace_back("ENDING_TYPE", endType);
        s.properties.emplace_back("ENDING_VALUE", endValue);
    }
    // 4 outputs by filling, solidification, time
    for (std::vector<int32_t>* list : {&s.fillingOutputs, &s.solidOutputs, &s.timeOutputs}) {
        std::vector<int32_t> v = ReadList(w);
        if (!v.empty()) *list = std::move(v);
    }
    // 5 materials: number, name, 11 property curves and 4 initial-condition records
    const int32_t entities = w.count(4 + kNameBytes + 15 * 8);
    for (int32_t e = 0; e < entities; ++e) {
        w.i32();
        w.skip(kNameBytes);
        for (int t = 0; t < 15; ++t)
            w.table();
    }
    // 6 heat transfer: a full matrix over the entities
    for (int32_t j = 0; j < entities && !w.isShort(); ++j) {
        w.i32();
        for (int32_t c = 0; c < entities && !w.isShort(); ++c) {
            w.i32();
            w.table();
        }
    }
    // 7 six domain faces: a symmetric face ends at its flag
    for (int face = 0; face < 6; ++face) {
        if (w.i32() != 0) continue;
        for (int t = 0; t < 3; ++t)
            w.table();
        const int32_t thermal = w.i32();
        if (thermal == 2 || thermal == 3) w.table();
    }
    // 8 gates
    const int32_t gates = w.count(6 * 4 + 8);
    for (int32_t g = 0; g < gates; ++g) {
        w.skip(4 + 16);
        // Flow kinds 0 to 2 carry one table per axis.
        const int32_t fluid = w.i32();
        if (fluid >= 0 && fluid <= 2)
            for (int t = 0; t < 3; ++t)
                w.table();
        w.i32();
        w.table();
        const int32_t after = w.i32();
        if (after == 2 || after == 3) w.table();
        if (w.i32() != 0) w.skip(16);
    }
    // 9 particle sources, one per gate, then the tracing itself
    for (int32_t g = 0; g <= gates && !w.isShort(); ++g) {
        if (w.i32() == 0) continue;
        w.skip(12);
        w.table();
    }
    s.Progress(70);
    // 10 pouring basin: kind, fill limit (%), pressure flag and its table
    const int32_t cup = w.i32();
    if (cup != 0) {
        k.basin = true;
        const float limit = w.f32();
        k.fillTenths = std::isfinite(limit) ? int32_t(std::clamp(limit / 10.0f, -2e9f, 2e9f)) : 0;
        if (w.i32() != 0) w.table();
    }
    // 11 viscosity: the parameters of models 1 to 5
    static const int64_t kViscosity[6] = {0, 16, 16, 24, 16, 20};
    const int32_t model = w.i32();
    if (model >= 1 && model <= 5) w.skip(kViscosity[model]);
    // 12 turbulence
    if (w.i32() != 0) {
        k.turbulence = true;
        w.skip(4 + 12);
        if (w.i32() != 0) w.skip(8);
    }
    // 13 surface tension
    k.surfaceTension = w.i32();
    if (k.surfaceTension != 0 && w.i32() != 0) w.skip(4);
    // 14 shrinkage: mode and factor
    const int32_t shrinkage = w.i32();
    w.skip(4);
    k.shrinkage[0] = shrinkage == 1 || shrinkage == 2;
    k.shrinkage[1] = shrinkage == 1;
    // 15 microstructure models
    const int32_t parametric = w.i32();
    if (parametric != 0) w.skip(28);
    const int32_t nucleation = w.i32();
    if (nucleation != 0) w.skip(32);
    k.micro[0] = parametric == 1;
    k.micro[1] = nucleation == 1;
    // 16 sensors: cell, position, name
    const int32_t sensors = w.count(24 + kNameBytes);
    w.skip(int64_t(sensors) * (24 + kNameBytes));
    // 17 gravity; 18 tilting: angles and origin, then a five-column table; 19 three floats
    w.skip(12);
    if (w.i32() != 0) {
        w.skip(20);
        w.i32();
        w.skip(20 * int64_t(w.count(20)));
    }
    w.skip(12);
    // 20 cyclic casting: run codes per cycle, then the events
    if (w.i32() != 0) {
        const int32_t cycles = w.count(4);
        std::vector<int32_t> modes(static_cast<std::size_t>(cycles));
        for (int32_t& m : modes)
            m = w.i32();
        if (cycles > 0) s.runModes = modes;
        const int32_t events = w.count(16);
        for (int32_t e = 0; e < events; ++e) {
            const int32_t kind = w.i32();
            w.skip(8);
            w.skip(4 * int64_t(w.count(4)));
            if (kind == 4) { // spray: temperature, flux, 0.1, the medium's record, -1
                w.skip(12 + kNameBytes);
                for (int t = 0; t < 7; ++t)
                    w.table();
                w.i32();
            } else if (kind == 7) { // air blow: temperature, HTC, -1
                w.skip(8 + 4);
            }
        }
    }
    s.Progress(80);
    // 21 channels: model; per channel number, diameter, length and its switch table
    const int32_t channels = w.count(5 * 4);
    if (channels > 0) {
        w.i32();
        for (int32_t c = 0; c < channels; ++c) {
            w.skip(12);
            const int32_t abscissa = w.i32();
            w.skip(20 * int64_t(w.count(20)));
            if (abscissa == 3) w.skip(12); // the reference sensor's cell
        }
    }
    // 22 outlets: face rectangle, kind, pressure table of kind 2
    const int32_t outlets = w.count(24);
    for (int32_t o = 0; o < outlets; ++o) {
        w.skip(20);
        if (w.i32() == 2) w.table();
    }
    // 23 plunger; 24 biscuit gravity
    if (w.i32() != 0) {
        k.plunger = true;
        w.skip(4 + 4 + 4 + 24);
        w.table();
    }
    if (w.i32() != 0) w.skip(4);
    // 25 stoppers: entity, mode, value, targets of mode 1
    const int32_t stoppers = w.count(12);
    for (int32_t st = 0; st < stoppers; ++st) {
        w.i32();
        const int32_t mode = w.i32();
        w.skip(4);
        if (mode == 1) w.skip(4 * int64_t(w.count(4)));
    }
    // 26 rolls
    const int32_t rollers = w.count(28);
    if (rollers > 0) {
        w.skip(8);
        for (int32_t r = 0; r < rollers; ++r) {
            w.skip(4 + 20);
            w.table();
        }
    }
    // 27 stalks
    w.skip(20 * int64_t(w.count(20)));
    // 28 volume gates: number, flow kind, for kinds 0 to 2 the flow's direction and table,
    // then the temperature table
    const int32_t volumeGates = w.count(8 + 8);
    for (int32_t g = 0; g < volumeGates; ++g) {
        w.i32();
        const int32_t kind = w.i32();
        if (kind >= 0 && kind <= 2) {
            w.skip(12);
            w.table();
        }
        w.table();
    }
    // 29 species transfer
    k.species = w.count(kNameBytes + 16);
    w.skip(int64_t(k.species) * (kNameBytes + 16));
    // 30 back flow; 31 back pressure; 32 induction heating
    w.i32();
    if (w.i32() != 0) w.skip(4);
    w.i32();
    // 33 oxide inclusion tracking
    const int32_t oxide = w.i32();
    if (oxide != 0) {
        w.skip(4);
        w.table();
        w.skip(8);
    }
    k.oxide = oxide == 1;
    // 34 constant material scope; 35 additional pouring; 36 variable air temperature
    w.i32();
    if (w.i32() != 0) w.skip(4 * int64_t(w.count(4)));
    const int32_t airTemperatures = w.count(12);
    for (int32_t a = 0; a < airTemperatures; ++a) {
        w.i32();
        w.table();
    }
    // 37 filling end criterion; 38 oxide tracking auxiliary. The filters follow.
    if (w.i32() != 0) w.skip(4);
    if (w.i32() == 1) w.skip(8);
    w.i32();
}

// The file name part of a stored name, after its last '\' or '/'.
std::string FileNamePart(const char* field, std::size_t bytes) {
    const std::string name(field, strnlen(field, bytes));
    const std::size_t cut = name.find_last_of("\\/");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

// Where the suite looks for a file it wrote: the exact name, else a case-blind match.
std::string Locate(const std::filesystem::path& file) {
    const std::filesystem::path found = tn::FindFileNoCase(file);
    return (found.empty() ? file : found).string();
}

} // namespace

CStreamHelperImpl::CStreamHelperImpl() = default;
CStreamHelperImpl::~CStreamHelperImpl() = default;

void CStreamHelperImpl::Reset() {
    totalVoxels = pseudoTotalVoxels = cavityVoxels = pseudoCavityVoxels = 0;
    memoryUsage = diskUsage = resultFileCount = meshFileLength = 0;
    fillingOutputs.clear();
    solidOutputs.clear();
    timeOutputs.clear();
    runModes.clear();
    properties.clear();
    walkEnd = 0;
    walkShort = false;
    meshPath.clear();
    maxTemperatureRead = false;
}

const CStreamHelperImpl::Value* CStreamHelperImpl::FindProperty(const char* name) const {
    if (name == nullptr) return nullptr;
    for (const auto& [key, value] : properties)
        if (key == name) return &value;
    return nullptr;
}

int CStreamHelperImpl::LoadSimulationCondition(const std::string& path) {
    Reset();
    char head[8] = {};
    {
        ZifPtr f = OpenRead(path);
        if (!f) {
            std::fprintf(stderr, "simulation condition file %s could not be opened.\n", path.c_str());
            return 1;
        }
        ZifRead(head, 1, sizeof head, f.get());
    }
    // The marker as atoi reads it: blanks, then digits.
    int marker = 0;
    std::size_t p = 6;
    while (p < 8 && (head[p] == ' ' || (head[p] >= '\t' && head[p] <= '\r')))
        ++p;
    while (p < 8 && head[p] >= '0' && head[p] <= '9')
        marker = marker * 10 + (head[p++] - '0');
    int result;
    if (marker == 1) {
        result = ReadConditionFile(path);
    } else {
        std::fputs("ascii mesh file is not used anymore\n", stderr);
        result = 5;
    }
    ReadRunLog(path);
    return result;
}

int CStreamHelperImpl::ReadConditionFile(const std::string& path) {
    ZifPtr f = OpenRead(path);
    if (!f) {
        std::fprintf(stderr, "simulation condition file %s could not be opened.\n", path.c_str());
        return 1;
    }
    Walker w(f.get());
    char version[6];
    w.bytes(version, 6);
    if (std::memcmp(version, "010008", 6) != 0) {
        std::fprintf(stderr, "file version %.6s is incompatible\n", version);
        return 2;
    }
    char marker[2];
    w.bytes(marker, 2);
    if (marker[0] != '1' || marker[1] != '\0') {
        std::fputs("binary file only\n", stderr);
        return 3;
    }
    Progress(5);
    char name[kNameBytes];
    w.bytes(name, sizeof name);
    // The mesh lies beside the set-up file, whatever folder the stored name carries.
    meshPath = Locate(tn::PathFromText(path).parent_path() / FileNamePart(name, sizeof name));
    if (LoadMesh(meshPath) != 0) {
        std::fprintf(stderr, "fail to open %s\n", meshPath.c_str());
        return 4;
    }
    Progress(60);
    Kept k;
    WalkSections(w, *this, k);
    walkEnd = w.pos();
    walkShort = w.isShort();
    Progress(90);
    EstimateUsage(k.runMode, k.shrinkage, k.micro, k.species, k.oxide, k.basin, k.plunger, k.fillTenths,
                  k.turbulence, k.surfaceTension);
    Progress(100);
    return 0;
}

int CStreamHelperImpl::LoadMesh(const std::string& path) {
    totalVoxels = pseudoTotalVoxels = cavityVoxels = pseudoCavityVoxels = 0;
    meshFileLength = 0;
    CMeshFileReader in(tn::PathFromText(path).string());
    if (!in) {
        std::fputs("file could not be opened.\n", stderr);
        return 1;
    }
    const int64_t length = in.Length();
    std::string version;
    if (!in.ReadVersion(version)) version.assign(6, '\0');
    if (version != "010003") {
        std::fprintf(stderr, "file version %.6s is incompatible\n", version.c_str());
        return 2;
    }
    auto damaged = [&](const char* what) {
        std::fprintf(stderr, "mesh file %s is damaged: %s\n", path.c_str(), what);
        return 1;
    };
    switch (in.ReadGrid()) {
    case CMeshFileReader::Grid::kRead:
        break;
    case CMeshFileReader::Grid::kNoCounts:
        return damaged("its cell counts are missing or not positive");
    case CMeshFileReader::Grid::kEntityCountOutOfRange:
        return damaged("its entity count is out of range");
    case CMeshFileReader::Grid::kCellsDoNotFit:
    case CMeshFileReader::Grid::kShortRead:
        return damaged("it is shorter than its cells");
    }
    const int32_t nx = in.nx, ny = in.ny, nz = in.nz;
    const int64_t cells = in.CellCount();
    Progress(10);
    // Cell codes of the padded grid: the entity number's byte first, then what it means.
    const int64_t sx = int64_t(nx) + 2, sy = int64_t(ny) + 2, sz = int64_t(nz) + 2;
    std::vector<uint8_t> grid(std::size_t(sx * sy * sz), 0);
    auto at = [&](int64_t i, int64_t j, int64_t k) { return std::size_t((i * sy + j) * sz + k); };
    for (int32_t i = 1; i <= nx; ++i)
        for (int32_t j = 1; j <= ny; ++j)
            if (!in.ReadCells(&grid[at(i, j, 1)], std::size_t(nz)))
                return damaged("it is shorter than its cells");
    Progress(20);
    std::vector<MeshEntityRecord> list;
    if (in.ReadEntityList(&list) != CMeshFileReader::List::kRead)
        return damaged("its entity list does not fit");
    // Types by entity number (the record's own number: numbers may leave gaps).
    std::vector<std::pair<int32_t, int32_t>> records;
    records.reserve(list.size());
    int32_t highest = 0;
    for (const MeshEntityRecord& r : list) {
        records.emplace_back(r.number, r.type);
        highest = std::max(highest, r.number);
    }
    Progress(30);
    // Above 255 the cell bytes cannot name every entity: the wide numbers at the end do.
    std::vector<int32_t> wide;
    if (highest > 254) {
        float origin[3];
        if (in.ReadOrigin(origin) && in.FindWideNumbers()) {
            wide.resize(std::size_t(cells));
            if (!in.ReadWideNumbers(wide.data(), wide.size())) wide.clear();
        }
    }
    // Wide numbers beyond the byte range are looked up by number (only wide meshes need it).
    std::unordered_map<int32_t, bool> castByNumber;
    if (!wide.empty())
        for (const auto& [n, type] : records)
            castByNumber.emplace(n, type == 1);
    auto castType = [&](int32_t number) {
        const auto it = castByNumber.find(number);
        return it != castByNumber.end() && it->second;
    };
    // A lookup table for the byte values, and for wide numbers while they are few: filled from
    // the records, the first record of a number deciding as in the map.
    bool castByte[256] = {}, byteSeen[256] = {};
    for (const auto& [n, type] : records)
        if (n > 0 && n < 255 && !byteSeen[n]) {
            byteSeen[n] = true;
            castByte[n] = type == 1;
        }
    constexpr uint8_t kCast = 1, kShell = 255, kOther = 0;
    // In the file's order, which is the order the padded grid's inside is walked in here.
    const int32_t* wideNumber = wide.empty() ? nullptr : wide.data();
    for (int32_t i = 1; i <= nx; ++i)
        for (int32_t j = 1; j <= ny; ++j) {
            uint8_t* const row = &grid[at(i, j, 1)];
            for (int32_t k = 0; k < nz; ++k) {
                uint8_t& c = row[k];
                if (wideNumber) {
                    const int32_t e = *wideNumber++;
                    c = (e >= 0 && e < 255 ? castByte[e] : castType(e)) ? kCast : kOther;
                } else if (c != kShell) {
                    c = castByte[c] ? kCast : kOther;
                }
            }
        }
    // The shell: non-cast cells within one cell of a cast cell (the margin included). The 27
    // neighbours are fixed offsets in the padded grid.
    std::ptrdiff_t around[27];
    int m = 0;
    for (int di = -1; di <= 1; ++di)
        for (int dj = -1; dj <= 1; ++dj)
            for (int dk = -1; dk <= 1; ++dk)
                around[m++] = std::ptrdiff_t((di * sy + dj) * sz + dk);
    for (int32_t i = 1; i <= nx; ++i)
        for (int32_t j = 1; j <= ny; ++j) {
            uint8_t* const row = grid.data() + at(i, j, 0);
            for (int32_t k = 1; k <= nz; ++k) {
                if (row[k] != kCast) continue;
                for (const std::ptrdiff_t d : around)
                    if (row[k + d] == kOther) row[k + d] = kShell;
            }
        }
    Progress(40);
    uint64_t cast = 0, shell = 0;
    for (uint8_t c : grid) {
        cast += c == kCast;
        shell += c == kShell;
    }
    meshFileLength = uint64_t(length);
    totalVoxels = uint64_t(cells);
    pseudoTotalVoxels = uint64_t(sx * sy * sz);
    cavityVoxels = cast;
    pseudoCavityVoxels = cast + shell;
    Progress(50);
    return 0;
}
