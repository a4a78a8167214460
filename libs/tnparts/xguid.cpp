#include "libs/tnparts/xguid.h"

#include <sys/random.h>

#include <bitset>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <mutex>
#include <random>
#include <thread>

namespace {

// Only the first characters of a text are looked at: enough for the 38-character braced
// form plus two characters of slack.
constexpr int kParseLimit = 40;
constexpr int kDigits = 32;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Fills `out` from the hexadecimal digits of `text`; the null identifier and false unless
// exactly 32 digits are found within the limit.
bool ParseGuidText(const char* text, XGUID& out) {
    std::memset(&out, 0, sizeof out);
    if (text == nullptr) return false;
    uint8_t digits[kDigits];
    int count = 0;
    for (int i = 0; i < kParseLimit && text[i] != '\0'; ++i) {
        const int v = HexValue(text[i]);
        if (v < 0) continue;
        if (count == kDigits) return false; // a 33rd digit
        digits[count++] = static_cast<uint8_t>(v);
    }
    if (count != kDigits) return false;
    auto value = [&digits](int first, int n) {
        uint32_t v = 0;
        for (int k = 0; k < n; ++k)
            v = (v << 4) | digits[first + k];
        return v;
    };
    out.Data1 = value(0, 8);
    out.Data2 = static_cast<uint16_t>(value(8, 4));
    out.Data3 = static_cast<uint16_t>(value(12, 4));
    for (int i = 0; i < 8; ++i)
        out.Data4[i] = static_cast<uint8_t>(value(16 + 2 * i, 2));
    return true;
}

// The time and random draw of one new identifier.
struct Stamp {
    time_t seconds;
    int millisecond;
    uint16_t draw;
};

constexpr int kDrawRange = 32768;
// Past this many identifiers in one millisecond, finding an unused draw gets slow: wait for
// the next millisecond instead.
constexpr int kDrawsPerMillisecond = kDrawRange / 2;

// 15 random bits from the system's random source, taken in batches to spare system calls.
// Called with the generator's lock held.
uint16_t RandomDraw() {
    static uint16_t pool[256];
    static std::size_t left = 0;
    if (left == 0) {
        std::size_t got = 0;
        auto* bytes = reinterpret_cast<unsigned char*>(pool);
        while (got < sizeof pool) {
            const ssize_t n = getrandom(bytes + got, sizeof pool - got, 0);
            if (n > 0) {
                got += std::size_t(n);
            } else if (n < 0 && errno != EINTR) {
                // No random source (a very old kernel): the draws stay distinct within the
                // process through the check below, only less random across processes.
                static std::mt19937 fallback(std::random_device{}());
                for (; got < sizeof pool; ++got)
                    bytes[got] = static_cast<unsigned char>(fallback());
            }
        }
        left = std::size(pool);
    }
    return static_cast<uint16_t>(pool[--left] % kDrawRange);
}

// Identifiers name components in bulk files, so two made at once must differ: within one
// millisecond every draw is fresh. Across processes the draws are random, so a clash needs
// the same millisecond and the same 15 bits.
Stamp NextStamp() {
    static std::mutex lock;
    static int64_t currentMs = -1;
    static std::bitset<kDrawRange> used;
    static int usedCount = 0;
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(lock);
            // The clock is read under the lock: a thread holding an older reading would
            // otherwise reset the draws of a millisecond already in use.
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            const int64_t ms = int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
            if (ms != currentMs) {
                currentMs = ms;
                used.reset();
                usedCount = 0;
            }
            if (usedCount < kDrawsPerMillisecond) {
                uint16_t draw = RandomDraw();
                while (used.test(draw))
                    draw = RandomDraw();
                used.set(draw);
                ++usedCount;
                return {now.tv_sec, int(now.tv_nsec / 1000000), draw};
            }
        }
        std::this_thread::yield();
    }
}

} // namespace

CXGuid::CXGuid() {
    Create(m_guid);
}
CXGuid::CXGuid(const XGUID& guid) {
    copy(guid);
}
CXGuid::CXGuid(const CXGuid& guid) {
    copy(guid);
}
CXGuid::CXGuid(const char* text) {
    ParseGuidText(text, m_guid);
}
CXGuid::~CXGuid() = default;

CXGuid& CXGuid::operator=(const XGUID& guid) {
    copy(guid);
    return *this;
}

CXGuid& CXGuid::operator=(const CXGuid& guid) {
    copy(guid);
    return *this;
}

CXGuid& CXGuid::operator=(const char* text) {
    ParseGuidText(text, m_guid);
    return *this;
}

bool CXGuid::operator==(const XGUID& guid) const {
    return std::memcmp(&m_guid, &guid, sizeof m_guid) == 0;
}
bool CXGuid::operator==(const CXGuid& guid) const {
    return *this == guid.m_guid;
}
bool CXGuid::operator==(const char* text) const {
    return *this == CXGuid(text).m_guid;
}
bool CXGuid::operator!=(const XGUID& guid) const {
    return !(*this == guid);
}
bool CXGuid::operator!=(const CXGuid& guid) const {
    return !(*this == guid.m_guid);
}
bool CXGuid::operator!=(const char* text) const {
    return !(*this == text);
}

CXGuid::operator XGUID&() {
    return m_guid;
}
CXGuid::operator const XGUID&() const {
    return m_guid;
}
CXGuid::operator XGUID*() {
    return &m_guid;
}
CXGuid::operator const XGUID*() const {
    return &m_guid;
}

bool CXGuid::ToString(char* buffer) const {
    if (buffer == nullptr) return false;
    const uint8_t* d = m_guid.Data4;
    // %X does not depend on the locale, so plain snprintf is safe here.
    std::snprintf(buffer, 37, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", m_guid.Data1,
                  unsigned(m_guid.Data2), unsigned(m_guid.Data3), unsigned(d[0]), unsigned(d[1]),
                  unsigned(d[2]), unsigned(d[3]), unsigned(d[4]), unsigned(d[5]), unsigned(d[6]),
                  unsigned(d[7]));
    buffer[36] = '\0';
    return true;
}

bool CXGuid::Create(XGUID& guid) {
    const Stamp stamp = NextStamp();
    const time_t seconds = stamp.seconds;
    tm utc{};
    gmtime_r(&seconds, &utc);
    // Eight 16-bit values in memory order, each little-endian: year, month, day, hour,
    // minute, second, millisecond and a 15-bit random draw (the range the stored
    // identifiers have always had).
    const uint16_t words[8] = {
        static_cast<uint16_t>(utc.tm_year + 1900), static_cast<uint16_t>(utc.tm_mon + 1),
        static_cast<uint16_t>(utc.tm_mday),        static_cast<uint16_t>(utc.tm_hour),
        static_cast<uint16_t>(utc.tm_min),         static_cast<uint16_t>(utc.tm_sec),
        static_cast<uint16_t>(stamp.millisecond),  stamp.draw,
    };
    guid.Data1 = uint32_t(words[0]) | (uint32_t(words[1]) << 16);
    guid.Data2 = words[2];
    guid.Data3 = words[3];
    for (int i = 0; i < 4; ++i) {
        guid.Data4[2 * i] = static_cast<uint8_t>(words[4 + i] & 0xFF);
        guid.Data4[2 * i + 1] = static_cast<uint8_t>(words[4 + i] >> 8);
    }
    return true;
}

CXGuid CXGuid::XGuidNull() {
    XGUID null{};
    return CXGuid(null);
}

void CXGuid::copy(const XGUID& guid) {
    std::memcpy(&m_guid, &guid, sizeof m_guid);
}
void CXGuid::copy(const CXGuid& guid) {
    copy(guid.m_guid);
}
