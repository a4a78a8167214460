#include "platform/base/launcherrecords.h"

#include <cstring>
#include <unistd.h>

namespace tn {
namespace {

void Put64(std::string& out, std::size_t at, uint64_t v) {
    for (int i = 0; i < 8; ++i) out[at + i] = static_cast<char>(v >> (8 * i));
}

int64_t Get64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return static_cast<int64_t>(v);
}

} // namespace

// The four-byte fields go as the host lays them out, little-endian on every machine we build for.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);

std::string PackNotifyRecord(int64_t kind, int64_t value, const SolverProgress* info) {
    std::string out(info ? kNotifyRecordHeader + kProgressRecordSize : kNotifyRecordHeader, '\0');
    Put64(out, 0, static_cast<uint64_t>(kind));
    Put64(out, 8, static_cast<uint64_t>(value));
    Put64(out, 16, static_cast<uint32_t>(::getpid()));
    if (info) std::memcpy(out.data() + kNotifyRecordHeader, info, kProgressRecordSize);
    return out;
}

std::string PackCommandRecord(int64_t command) {
    return PackNotifyRecord(command, 0, nullptr);
}

bool ReadNotifyRecord(const void* data, std::size_t size, NotifyRecord& out) {
    if (!data || size < kNotifyRecordHeader) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    out.kind = Get64(p);
    out.value = Get64(p + 8);
    out.pid = Get64(p + 16);
    out.payloadSize = size - kNotifyRecordHeader;
    out.payload = out.payloadSize ? p + kNotifyRecordHeader : nullptr;
    return true;
}

bool ReadProgressRecord(const uint8_t* payload, std::size_t size, SolverProgress& out) {
    if (!payload || size < kProgressRecordSize) return false;
    std::memcpy(&out, payload, kProgressRecordSize);
    return true;
}

} // namespace tn
