#include "common/io/zifin.h"

#include <algorithm>
#include <limits>

namespace tn {

ZifIn::ZifIn(const std::string& path) : m_zf(ZifOpen(path, ZIF_READ, 0, 0)) {
    if (m_zf) m_length = ZifGetLength(m_zf);
}

ZifIn::~ZifIn() {
    Close();
}

void ZifIn::Close() {
    if (m_zf) ZifClose(m_zf);
    m_zf = nullptr;
}

bool ZifIn::Read(void* out, std::size_t n) {
    if (!m_zf) return false;
    if (n == 0) return true;
    return ZifRead(out, 1, n, m_zf) == n;
}

int64_t ZifIn::Pos() const {
    int64_t p = -1;
    if (m_zf) ZifGetPos(m_zf, &p);
    return p;
}

bool ZifIn::SeekTo(int64_t pos) {
    if (!m_zf || pos < 0 || pos > m_length) return false;
    // A compressed stream refuses a target at its very end except as "end + 0".
    if (pos == m_length) return ZifSeek(m_zf, 0, 2) == 0;
    const int64_t here = Pos();
    int64_t distance = pos - here;
    int origin = 1;
    if (distance < 0) {
        distance = pos;
        origin = 0;
    }
    do {
        const int32_t step =
            static_cast<int32_t>(std::min<int64_t>(distance, std::numeric_limits<int32_t>::max()));
        if (ZifSeek(m_zf, step, origin) != 0) return false;
        distance -= step;
        origin = 1;
    } while (distance > 0);
    return true;
}

} // namespace tn
