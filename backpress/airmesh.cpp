#include "backpress/airmesh.h"

#include "common/io/filezif.h"
#include "common/io/savestamp.h"
#include "platform/base/fileio.h"
#include "platform/base/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace tn::air {

namespace {

struct ZifCloser {
    void operator()(ZIF_FILE* f) const {
        if (f) ZifClose(f);
    }
};

constexpr int64_t kEntityRecordBytes = 3 * 4 + 256 + 256 + 4;
constexpr int32_t kMaxAxisCells = 65535; // cast cells and events carry 16-bit indices
// Entity numbers run from 1 and grow by one per entity ever made in the project: a number this
// far beyond the list's count is damage, and the bound keeps the entity set a file can ask for
// small.
constexpr int32_t kEntityNumberSlack = 65535;

// Reads exactly `count` items or reports a short file.
class Reader {
public:
    explicit Reader(ZIF_FILE* f) : f_(f), length_(ZifGetLength(f)) {}
    bool bytes(void* out, std::size_t n) { return n == 0 || ZifRead(out, n, 1, f_) == 1; }
    bool i32(int32_t& v) { return bytes(&v, 4); }
    // Bytes the stream still holds.
    int64_t left() const {
        int64_t pos = 0;
        if (ZifGetPos(f_, &pos) != 0) return 0;
        return length_ - pos;
    }

private:
    ZIF_FILE* f_;
    int64_t length_;
};

} // namespace

CMesh::CMesh() = default;
CMesh::~CMesh() = default;

void CMesh::Clear() {
    nx = ny = nz = 0;
    for (int a = 0; a < 3; ++a) {
        size[a].clear();
        start[a].clear();
    }
    entity.clear();
    castCells.clear();
    entities.Resize(0);
}

CMesh::ReadResult CMesh::Read(const std::string& path, std::string& error, void (*progress)(const char*)) {
    Clear();
    std::unique_ptr<ZIF_FILE, ZifCloser> f(ZifOpen(tn::PathFromText(path), ZIF_READ, 1, 0));
    if (!f) {
        error = "the mesh file " + path + " cannot be opened";
        return ReadResult::CannotOpen;
    }
    Reader in(f.get());
    auto damaged = [&](const std::string& what) {
        Clear();
        error = "the mesh file " + path + " is damaged: " + what;
        return ReadResult::Damaged;
    };
    char tag[6];
    if (!in.bytes(tag, 6)) return damaged("it holds no version tag");
    const std::string version(tag, 6);
    if (version != "010000" && version != "010002" && version != "010003") {
        error = "This version is not compatible.";
        return ReadResult::Incompatible;
    }
    int32_t header[3], counts[3];
    for (int32_t& v : header)
        if (!in.i32(v)) return damaged("its header is short");
    for (int32_t& v : counts)
        if (!in.i32(v)) return damaged("its cell counts are missing");
    for (int a = 0; a < 3; ++a)
        if (counts[a] < 1 || counts[a] > kMaxAxisCells)
            return damaged("a cell count of " + std::to_string(counts[a]) + " (1 to 65535 an axis)");
    const int64_t cells = int64_t(counts[0]) * counts[1] * counts[2];
    // The region search indexes the padded grid with 32 bits.
    if ((int64_t(counts[0]) + 2) * (counts[1] + 2) * (counts[2] + 2) >= int64_t(0xFFFFFFF0u))
        return damaged("more cells than the tool can index");
    // The sizes and one byte per cell must be there before anything is allocated for them.
    if (in.left() < 4 * (int64_t(counts[0]) + counts[1] + counts[2]) + cells)
        return damaged("it is shorter than its " + std::to_string(counts[0]) + " x " +
                       std::to_string(counts[1]) + " x " + std::to_string(counts[2]) + " cells");
    nx = counts[0];
    ny = counts[1];
    nz = counts[2];
    for (int a = 0; a < 3; ++a) {
        size[a].resize(std::size_t(counts[a]));
        if (!in.bytes(size[a].data(), 4 * size[a].size())) return damaged("its cell sizes are short");
        start[a].assign(1, 0.0f);
        for (float s : size[a]) {
            if (!std::isfinite(s) || s <= 0.0f) return damaged("a cell size is not a positive number");
            start[a].push_back(start[a].back() + s);
        }
    }
    if (progress) progress("Mesh File Reading...\n");
    entity.resize(std::size_t(cells));
    const std::size_t layer = std::size_t(nx) * std::size_t(ny);
    std::vector<uint8_t> row(static_cast<std::size_t>(nz));
    for (int32_t i = 0; i < nx; ++i)
        for (int32_t j = 0; j < ny; ++j) {
            if (!in.bytes(row.data(), row.size())) return damaged("its cells are short");
            // The file's rows run along z, the table's along x: a stride of one z layer.
            int32_t* out = entity.data() + std::size_t(i) + std::size_t(nx) * std::size_t(j);
            for (const uint8_t e : row) {
                *out = e;
                out += layer;
            }
        }
    // The pre-processor writes the list's count twice.
    int32_t count = 0, again = 0;
    if (!in.i32(count) || !in.i32(again)) return damaged("its entity list is missing");
    if (count < 0 || int64_t(count) * kEntityRecordBytes > in.left())
        return damaged("an entity count of " + std::to_string(count) + " does not fit the file");
    struct Record {
        int32_t number, type, kind;
        std::string name;
    };
    std::vector<Record> records;
    records.reserve(std::size_t(count));
    int32_t highest = count;
    for (int32_t n = 0; n < count; ++n) {
        int32_t number = 0, type = 0, kind = 0, colour = 0;
        char text[256], name[256];
        if (!in.i32(number) || !in.i32(type) || !in.i32(kind) || !in.bytes(text, 256) ||
            !in.bytes(name, 256) || !in.i32(colour))
            return damaged("its entity list is short");
        if (number < 0 || number > count + kEntityNumberSlack)
            return damaged("an entity number of " + std::to_string(number));
        records.push_back({number, type, kind, tn::ReadNameField(name, sizeof name)});
        highest = std::max(highest, number);
    }
    // The mould record and the domain minimum are not used; a file that stops here simply has
    // no wide entity numbers.
    int32_t mould = 0, skip = 0;
    char minimum[12], marker[8];
    if (in.i32(mould) && (mould != 1 || in.i32(skip)) && in.bytes(minimum, 12) && in.bytes(marker, 8) &&
        std::memcmp(marker, "_ADVMSH_", 8) == 0) {
        if (in.left() < 4 * cells) return damaged("its wide entity numbers are short");
        std::vector<int32_t> wide(static_cast<std::size_t>(nz));
        for (int32_t i = 0; i < nx; ++i)
            for (int32_t j = 0; j < ny; ++j) {
                if (!in.bytes(wide.data(), 4 * wide.size()))
                    return damaged("its wide entity numbers are short");
                int32_t* out = entity.data() + std::size_t(i) + std::size_t(nx) * std::size_t(j);
                for (const int32_t e : wide) {
                    *out = e;
                    out += layer;
                }
            }
        // The stamp of the save that wrote the file follows the last block (older files end
        // here).
        char tail[64] = {};
        const std::size_t n = static_cast<std::size_t>(std::clamp<int64_t>(in.left(), 0, sizeof tail));
        if (in.bytes(tail, n)) saveStamp = ParseSaveStampText(std::string_view(tail, n));
    }
    // Entity numbers need not run from 1 to the count (deleted entities leave gaps), and the
    // list may name numbers far beyond any a cell holds: the set has a record for every number
    // the list names up to the highest a cell names. Higher numbers are never looked up, and
    // records for them would cost up to 65,535 records a read.
    int32_t named = 0;
    for (int32_t e : entity)
        named = std::max(named, e);
    entities.Resize(std::min(highest, named));
    for (const Record& r : records)
        if (CEntity* e = entities.Get(r.number)) {
            e->type = r.type;
            e->kind = r.kind;
            e->name = r.name;
        }
    if (progress) progress("Mesh Indexing...\n");
    Index();
    return ReadResult::Ok;
}

void CMesh::Index() {
    castCells.clear();
    // Whether each number the set holds is cast, looked up once rather than per cell.
    std::vector<uint8_t> cast(std::size_t(entities.GetCount()) + 1);
    for (int32_t e = 0; e <= entities.GetCount(); ++e)
        cast[std::size_t(e)] = IsCast(e) ? 1 : 0;
    const int32_t* e = entity.data();
    for (int32_t k = 0; k < nz; ++k)
        for (int32_t j = 0; j < ny; ++j)
            for (int32_t i = 0; i < nx; ++i, ++e)
                if (uint32_t(*e) < cast.size() && cast[std::size_t(*e)])
                    castCells.push_back({uint16_t(i), uint16_t(j), uint16_t(k), 0});
}

} // namespace tn::air
