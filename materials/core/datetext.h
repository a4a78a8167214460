// Dates of the materials program: stored as "%Y-%m-%d" text of the local date (MAT_DATE,
// HTC_DATE), read by the access layer as seconds since 1970 (0: no date), shown as
// "yyyy/MM/dd".
#pragma once

#include <cstdint>
#include <string>

namespace tnmat {

// The local date of `time` (seconds since 1970-01-01 UTC) as "yyyy/MM/dd"; empty for 0 (no
// date) and for a time that has no local date.
std::string FormatDate(int64_t time);
// The local date of `time` as stored: "%Y-%m-%d"; empty when it has no local date.
std::string StoredDateText(int64_t time);
// Today's local date as stored.
std::string TodayText();
// Seconds since 1970 now.
int64_t Now();

} // namespace tnmat
