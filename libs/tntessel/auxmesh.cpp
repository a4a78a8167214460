/*
 * Keeps a grid of cells that are empty, full or cut, and stores a seven-value record just for the
 * cut ones. Allocate sets up the grid, SetRow sorts a column of records into the three states by
 * volume, and GetCell turns a state back into a record. Save writes these expanded records to a
 * side file and Load feeds them through SetRow again, so both directions share one classification.
 * State and index hold one entry per cell; the index of a cut cell points into a record list that
 * grows under a process-wide lock.
 */
#include "libs/tntessel/tntessel.h"

#include "common/io/filezif.h"
#include "platform/base/debuglog.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>

namespace {

constexpr std::size_t kHeaderText = 256;
constexpr std::size_t kVersionText = 8;
constexpr std::size_t kHeaderBytes = kHeaderText + kVersionText + 12;

// One lock for every stream of the process: the parallel meshers append to one record list.
std::mutex& RecordLock() {
    static std::mutex lock;
    return lock;
}

CutCellRecord Uniform(float v) {
    return CutCellRecord{v, v, v, v, v, v, v};
}

} // namespace

aux_mesh_stream::~aux_mesh_stream() = default;

// Both limits themselves count as cut. With the limits 2^-9 and 1 - 2^-9 that the tests pin down,
// 0.001 gives 0, 0.5 gives 1 and 0.999 gives 2. A NaN fails both comparisons and gives 1.
int AuxMesh_Classify(float f) {
    if (f < kTesselEmptyBelow) return 0;
    if (f > kTesselFullAbove) return 2;
    return 1;
}

aux_mesh_stream_ex::aux_mesh_stream_ex() = default;
aux_mesh_stream_ex::~aux_mesh_stream_ex() = default;

void aux_mesh_stream_ex::BeginUpdate(const void*, const void*, intptr_t) {}
void aux_mesh_stream_ex::EndUpdate() {}

bool aux_mesh_stream_ex::Inside(int i, int j, int k) const {
    return i >= 0 && j >= 0 && k >= 0 && i < m_nx && j < m_ny && k < m_nz;
}

// i runs fastest, then j, then k: in a 2 x 3 x 4 grid, cell (1, 2, 3) lands at 1 + (2 + 3 * 3) * 2
// = 23, the last entry. The range is not checked here; callers do that first.
std::size_t aux_mesh_stream_ex::Position(int i, int j, int k) const {
    return static_cast<std::size_t>(i) + (static_cast<std::size_t>(j) + static_cast<std::size_t>(k) * m_ny) *
                                             static_cast<std::size_t>(m_nx);
}

// A stream without a grid answers full for every index, while a cell outside an existing grid is
// empty. Reading takes no lock, so it belongs after the threads that call SetRow have finished.
void aux_mesh_stream_ex::GetCell(int i, int j, int k, CutCellRecord* out) {
    if (!out) return;
    if (!m_hasGrid) {
        *out = Uniform(1.0f);
        return;
    }
    if (!Inside(i, j, k)) {
        *out = Uniform(0.0f);
        return;
    }
    const std::size_t p = Position(i, j, k);
    switch (m_state[p]) {
    case 2:
        *out = Uniform(1.0f);
        break;
    case 1:
        *out = m_records[static_cast<std::size_t>(m_index[p])];
        break;
    default:
        *out = Uniform(0.0f);
        break;
    }
}

// The new arrays are swapped in once both exist, so a refused size or a failed allocation leaves
// the old grid as it was. The product is formed in 128 bits because three int counts can overflow
// 64, and capped at INT32_MAX because a record index is an int32_t. A count of 0 is accepted and
// gives a grid without cells.
bool aux_mesh_stream_ex::Allocate(int nx, int ny, int nz) {
    if (nx < 0 || ny < 0 || nz < 0) return false;
    const unsigned __int128 cells = static_cast<unsigned __int128>(nx) * ny * nz;
    if (cells > static_cast<unsigned __int128>(std::numeric_limits<int32_t>::max())) return false;
    try {
        std::vector<uint8_t> state(static_cast<std::size_t>(cells), 0);
        std::vector<int32_t> index(static_cast<std::size_t>(cells), 0);
        m_state.swap(state);
        m_index.swap(index);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_records.clear();
    m_nx = nx, m_ny = ny, m_nz = nz;
    m_hasGrid = true;
    return true;
}

// Store each column once after Allocate, because a cut cell appends a record and does not reuse an
// earlier one. Threads may store different columns at the same time: their state and index entries
// are separate.
void aux_mesh_stream_ex::SetRow(const CutCellRecord* records, int i, int j, int count) {
    if (!records || !m_hasGrid || !Inside(i, j, 0)) return;
    if (count > m_nz) count = m_nz;
    for (int k = 0; k < count; ++k) {
        const std::size_t p = Position(i, j, k);
        const int c = AuxMesh_Classify(records[k].volume);
        if (c != 1) {
            m_state[p] = static_cast<uint8_t>(c);
            m_index[p] = -1;
            continue;
        }
        m_state[p] = 1;
        // The index is taken under the same lock as the push_back; otherwise two threads could
        // read the same size and point at one record.
        std::lock_guard<std::mutex> guard(RecordLock());
        m_index[p] = static_cast<int32_t>(m_records.size());
        m_records.push_back(records[k]);
    }
}

void aux_mesh_stream_ex::GetGrid(int* nx, int* ny, int* nz) const {
    if (nx) *nx = m_nx;
    if (ny) *ny = m_ny;
    if (nz) *nz = m_nz;
}

long aux_mesh_stream_ex::CutCellCount() const {
    return static_cast<long>(m_records.size());
}

bool aux_mesh_stream_ex::Save(const char* path, int tailValue, int packed) {
    if (!m_hasGrid || !path) return false;
    BeginUpdate(path, &tailValue, packed);
    m_path = path;
    ZIF_FILE* zf = ZifOpenReplace(std::filesystem::path(path), packed ? 1 : 0, 0);
    if (!zf) {
        EndUpdate();
        return false;
    }
    char head[kHeaderText + kVersionText] = {};
    std::memcpy(head, "MESH_PARAM_INFO", 15);
    std::memcpy(head + kHeaderText, "0001000", 7);
    const int32_t counts[3] = {m_nx, m_ny, m_nz};
    bool ok = ZifWrite(head, 1, sizeof head, zf) == sizeof head && ZifWrite(counts, 4, 3, zf) == 3;
    // A grid without cells has no column to write (and its other counts may be huge).
    const bool cells = !m_state.empty();
    std::vector<CutCellRecord> column(cells ? static_cast<std::size_t>(m_nz) : 0);
    // k runs fastest in the file, unlike in memory, so a whole column goes out in one call and
    // Load can read it back in one.
    for (int i = 0; ok && cells && i < m_nx; ++i)
        for (int j = 0; ok && j < m_ny; ++j) {
            for (int k = 0; k < m_nz; ++k)
                GetCell(i, j, k, &column[static_cast<std::size_t>(k)]);
            if (m_nz > 0 &&
                ZifWrite(column.data(), sizeof(CutCellRecord), column.size(), zf) != column.size())
                ok = false;
        }
    const int32_t tail = tailValue;
    ok = ok && ZifWrite(&tail, 4, 1, zf) == 1;
    if (!ok) {
        ZifAbandon(zf);
        EndUpdate();
        return false;
    }
    // The result of closing counts too: a failure here makes the whole save fail.
    ok = ZifClose(zf) == 0;
    EndUpdate();
    if (ok) tn::DebugOutF("******** saved, %ld are cut-cell\n", CutCellCount());
    return ok;
}

bool aux_mesh_stream_ex::Load(const char* path, int* tailValue) {
    if (!path) return false;
    ZIF_FILE* zf = ZifOpen(std::filesystem::path(path), ZIF_READ, 0, 0);
    if (!zf) return false;
    // The header text and the version are not checked; the counts are, against the length,
    // so a damaged file never sizes the stream past what it holds.
    char head[kHeaderText + kVersionText];
    int32_t counts[3] = {0, 0, 0};
    const int64_t length = ZifGetLength(zf);
    bool ok = ZifRead(head, 1, sizeof head, zf) == sizeof head && ZifRead(counts, 4, 3, zf) == 3;
    ok = ok && counts[0] >= 0 && counts[1] >= 0 && counts[2] >= 0;
    if (ok) {
        // The trailing value is left out of the size test, so a file that lacks it can still load.
        // 2 x 2 x 2 cells need 276 + 8 * 28 = 500 bytes.
        const unsigned __int128 bytes =
            static_cast<unsigned __int128>(counts[0]) * counts[1] * counts[2] * 28u;
        ok = length >= 0 && kHeaderBytes + bytes <= static_cast<unsigned __int128>(length);
    }
    // Reading goes into a separate object whose arrays are swapped in after the last record; until
    // then a failure leaves this stream and *tailValue untouched.
    aux_mesh_stream_ex loaded;
    ok = ok && loaded.Allocate(counts[0], counts[1], counts[2]);
    if (ok) {
        std::fill(loaded.m_index.begin(), loaded.m_index.end(), -1);
        loaded.m_records.reserve(loaded.m_state.size() / 20);
        const bool cells = !loaded.m_state.empty();
        std::vector<CutCellRecord> column(cells ? static_cast<std::size_t>(counts[2]) : 0);
        for (int i = 0; ok && cells && i < counts[0]; ++i)
            for (int j = 0; ok && j < counts[1]; ++j) {
                if (counts[2] > 0 &&
                    ZifRead(column.data(), sizeof(CutCellRecord), column.size(), zf) != column.size())
                    ok = false;
                else
                    loaded.SetRow(column.data(), i, j, counts[2]);
            }
    }
    int32_t tail = 0;
    const bool haveTail = ok && ZifRead(&tail, 4, 1, zf) == 1;
    ZifClose(zf);
    if (!ok) return false;
    m_state.swap(loaded.m_state);
    m_index.swap(loaded.m_index);
    m_records.swap(loaded.m_records);
    m_nx = counts[0], m_ny = counts[1], m_nz = counts[2];
    m_hasGrid = true;
    if (haveTail && tailValue) *tailValue = tail;
    tn::DebugOutF("******** loaded, %ld are cut-cell\n", CutCellCount());
    return true;
}

aux_mesh_stream* AuxMesh_Create() {
    return new (std::nothrow) aux_mesh_stream_ex();
}
