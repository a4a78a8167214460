#include "common/io/savestamp.h"

#include "common/io/filezif.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

std::string NewSaveStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::random_device rd;
    char text[64]; // 25 characters in practice; room for any year the formatter could print
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ-%08x", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<unsigned>(rd()));
    return text;
}

std::string SaveStampText(const std::string& stamp) { return std::string(kSaveStampKey) + "=" + stamp; }

std::string ParseSaveStampText(std::string_view text) {
    const std::string_view key = kSaveStampKey;
    if (text.size() <= key.size() + 1 || text.substr(0, key.size()) != key || text[key.size()] != '=') return {};
    text.remove_prefix(key.size() + 1);
    std::string stamp;
    for (const char c : text) {
        if (c <= ' ' || c > '~') break;
        if (stamp.size() == kSaveStampMax) return {};
        stamp += c;
    }
    return stamp;
}

bool PutSaveStampInField(char* field, const std::string& stamp) {
    const std::string text = SaveStampText(stamp);
    if (stamp.empty() || stamp.size() > kSaveStampMax || kSaveStampFieldOffset + text.size() >= 256) return false;
    if (strnlen(field, 256) >= kSaveStampFieldOffset) return false;
    std::memset(field + kSaveStampFieldOffset, 0, 256 - kSaveStampFieldOffset);
    std::memcpy(field + kSaveStampFieldOffset, text.data(), text.size());
    return true;
}

std::string SaveStampFromField(const char* field) {
    if (strnlen(field, 256) >= kSaveStampFieldOffset) return {};
    return ParseSaveStampText(std::string_view(field + kSaveStampFieldOffset, strnlen(field + kSaveStampFieldOffset, 256 - kSaveStampFieldOffset)));
}

std::string SaveStampAtStreamEnd(const std::filesystem::path& file) {
    ZIF_FILE* f = ZifOpen(file, ZIF_READ, 0, 0);
    if (f == nullptr) return {};
    // "SAVE_STAMP=" and the stamp, with room to spare.
    constexpr int64_t kTail = 48;
    const int64_t length = ZifGetLength(f);
    std::string tail(static_cast<std::size_t>(std::min(length, kTail)), '\0');
    // Forward seeks skip whole blocks by their frames: only the last block is inflated.
    int64_t left = length - static_cast<int64_t>(tail.size());
    bool there = true;
    while (there && left > 0) {
        const int32_t step = static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX));
        there = ZifSeek(f, step, 1) == 0;
        left -= step;
    }
    const std::size_t got = there && !tail.empty() ? ZifRead(tail.data(), 1, tail.size(), f) : 0;
    ZifClose(f);
    tail.resize(got);
    const std::size_t at = tail.rfind(kSaveStampKey);
    if (at == std::string::npos) return {};
    const std::string stamp = ParseSaveStampText(std::string_view(tail).substr(at));
    // The stamp must be what the stream ends with.
    return at + SaveStampText(stamp).size() == tail.size() ? stamp : std::string();
}
