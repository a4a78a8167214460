#include "materials/core/datetext.h"

#include <ctime>

namespace tnmat {

namespace {

std::string LocalText(int64_t time, const char* format) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local{};
    if (!localtime_r(&t, &local)) return {};
    char text[32];
    const std::size_t n = std::strftime(text, sizeof text, format, &local);
    return std::string(text, n);
}

} // namespace

std::string FormatDate(int64_t time) {
    // 0 is how the access layer says "no date": 1970/01/01 would be a date nobody entered.
    if (time == 0) return {};
    return LocalText(time, "%Y/%m/%d");
}

std::string StoredDateText(int64_t time) {
    return LocalText(time, "%Y-%m-%d");
}

int64_t Now() {
    return static_cast<int64_t>(std::time(nullptr));
}

std::string TodayText() {
    return StoredDateText(Now());
}

} // namespace tnmat
