#include "common/io/savestamp.h"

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
