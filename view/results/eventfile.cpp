#include "view/results/eventfile.h"

#include "platform/base/debuglog.h"
#include "platform/base/fileio.h"
#include "view/results/progress.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

constexpr std::size_t kBlockRecords = 20000;
constexpr std::size_t kTagBytes = 6;

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};

} // namespace

CEventFile::CEventFile(int kind, float cycleDuration, int cycleNumber)
    : m_kind(kind), m_cycleDuration(cycleDuration), m_cycleNumber(cycleNumber) {}

CEventFile::CEventFile(const std::string& path, float cycleDuration)
    : m_kind(0), m_cycleDuration(cycleDuration), m_cycleNumber(0), m_path(path), m_airTool(true) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        m_opened = true;
        std::fclose(f);
        if (!ec && size > kTagBytes) m_recordCount = (size - kTagBytes) / 36;
    }
}

CEventFile::~CEventFile() = default;

int CEventFile::RecordSize(int kind) {
    switch (kind) {
    case 0:
        return 36;
    case 1:
        return 20;
    case 2:
        return 24;
    default:
        return 8;
    }
}

bool CEventFile::ReadRecords(const std::string& path, int nx, int ny, int nz, bool decodeKind2, bool progress,
                             std::vector<tagEVENTITEM>& out) {
    out.clear();
    m_recordCount = 0;
    m_skipped = 0;
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) return false;
    // The count comes from the size at the moment of opening: records the solver appends
    // while we read are left for the next read.
    if (std::fseek(f.get(), 0, SEEK_END) != 0) return false;
    const long size = std::ftell(f.get());
    const std::size_t recordSize = static_cast<std::size_t>(RecordSize(m_kind));
    const std::size_t count = size > static_cast<long>(kTagBytes) ? (size - kTagBytes) / recordSize : 0;
    if (count == 0) return true;
    if (std::fseek(f.get(), static_cast<long>(kTagBytes), SEEK_SET) != 0) return false;
    const bool decoded = m_kind == 0 || m_kind == 1 || (m_kind == 2 && decodeKind2);
    try {
        if (decoded) out.reserve(count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int64_t blocks = static_cast<int64_t>((count + kBlockRecords - 1) / kBlockRecords);
    std::unique_ptr<tn::view::ProgressScope> bar;
    if (progress) bar = std::make_unique<tn::view::ProgressScope>("Sequence File Reading...", blocks);
    std::vector<unsigned char> block(kBlockRecords * recordSize);
    const float shift = static_cast<float>(m_cycleNumber - 1) * m_cycleDuration;
    std::size_t done = 0;
    while (done < count) {
        const std::size_t want = std::min(kBlockRecords, count - done);
        const std::size_t got = std::fread(block.data(), recordSize, want, f.get());
        if (decoded)
            for (std::size_t r = 0; r < got; ++r) {
                const unsigned char* p = block.data() + r * recordSize;
                float time;
                int32_t ijkf[4];
                std::memcpy(&time, p, 4);
                std::memcpy(ijkf, p + 4, 16);
                const int32_t i = ijkf[0], j = ijkf[1], k = ijkf[2];
                if (i > 1 && i < nx + 2 && j > 1 && j < ny + 2 && k > 1 && k < nz + 2) {
                    tagEVENTITEM e;
                    e.time = time - shift;
                    e.i = static_cast<uint16_t>(i - 2);
                    e.j = static_cast<uint16_t>(j - 2);
                    e.k = static_cast<uint16_t>(k - 2);
                    // Only the flag's two low bits ever reached the packed form: either set
                    // meant filled.
                    e.filled = (ijkf[3] & 3) != 0 ? 1 : 0;
                    out.push_back(e);
                } else {
                    ++m_skipped;
                }
            }
        done += got;
        if (bar) bar->Step();
        if (got < kBlockRecords) break;
    }
    m_recordCount = out.size();
    if (m_skipped)
        tn::DebugOutF("%s: %zu event records outside the %dx%dx%d grid skipped\n", path.c_str(), m_skipped,
                      nx, ny, nz);
    return true;
}

bool CEventFile::Read(const std::string& path, int nx, int ny, int nz, std::vector<tagEVENTITEM>& out) {
    out.clear();
    if (nx > 65535 || ny > 65535 || nz > 65535) return false;
    if (!ReadRecords(path, nx, ny, nz, false, true, out)) return false;
    if (out.empty() && m_skipped == 0) return false;
    return true;
}

bool CEventFile::Read(int nx, int ny, int nz, std::vector<tagEVENTITEM>& out) {
    out.clear();
    if (nx > 65535 || ny > 65535 || nz > 65535) return false;
    if (!ReadRecords(m_path, nx, ny, nz, true, false, out)) return false;
    tn::DebugOut("Sequence File Reading...\n");
    out.resize(out.size() + 200, tagEVENTITEM{0, 0, 0, 0, 0});
    return true;
}

int CEventFile::Write(const tagEVENTITEM* list, std::size_t count, const std::string& path) const {
    std::vector<unsigned char> bytes(kTagBytes);
    std::memcpy(bytes.data(), "010002", kTagBytes);
    if (m_kind == 0 || m_kind == 1) {
        const std::size_t size = static_cast<std::size_t>(RecordSize(m_kind));
        bytes.reserve(kTagBytes + size * count);
        unsigned char rec[36];
        for (std::size_t n = 0; n < count; ++n) {
            std::memset(rec, 0, sizeof rec);
            const tagEVENTITEM& e = list[n];
            const int32_t v[4] = {e.i + 2, e.j + 2, e.k + 2, e.filled ? 1 : 0};
            std::memcpy(rec, &e.time, 4);
            std::memcpy(rec + 4, v, 16);
            bytes.insert(bytes.end(), rec, rec + size);
        }
    }
    return tn::WriteFileAtomic(path, bytes.data(), bytes.size()) ? 1 : 0;
}
