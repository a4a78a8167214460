#include "platform/base/numfmt.h"

#include "platform/base/fileio.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <locale.h>
#include <system_error>
#include <type_traits>

namespace tn {

namespace {

// One C locale for the whole process, made on first use; uselocale() switches only the
// calling thread, so formatting never disturbs (or is disturbed by) other threads.
locale_t CLocale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

class CLocaleScope {
public:
    CLocaleScope() : old_(CLocale() ? uselocale(CLocale()) : static_cast<locale_t>(nullptr)) {}
    ~CLocaleScope() {
        if (old_) uselocale(old_);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t old_;
};

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// from_chars takes no leading '+'; the files and users may write one.
std::string_view DropPlus(std::string_view s) {
    if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
    return s;
}

// Only finite numbers: "nan" and "inf" parse as floating-point text, but no value of the
// model may hold them (comparisons and sorting break on NaN).
template <class T> bool ParseWhole(std::string_view text, T& out) {
    const std::string_view s = DropPlus(Trim(text));
    if (s.empty()) return false;
    T v{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(v)) return false;
    }
    out = v;
    return true;
}

} // namespace

std::string VFormatC(const char* fmt, std::va_list args) {
    CLocaleScope scope;
    char small[256];
    std::va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string FormatC(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    std::string s = VFormatC(fmt, args);
    va_end(args);
    return s;
}

// Formats first and writes through the checked layer, so fault injection covers text files.
int FPrintfC(std::FILE* f, const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    const std::string s = VFormatC(fmt, args);
    va_end(args);
    if (Write(f, s.data(), s.size()) != s.size()) return -1;
    return static_cast<int>(s.size());
}

bool ParseDouble(std::string_view text, double& out) {
    return ParseWhole(text, out);
}
bool ParseFloat(std::string_view text, float& out) {
    return ParseWhole(text, out);
}
bool ParseInt32(std::string_view text, int32_t& out) {
    return ParseWhole(text, out);
}
bool ParseInt64(std::string_view text, int64_t& out) {
    return ParseWhole(text, out);
}
bool ParseUInt32(std::string_view text, uint32_t& out) {
    return ParseWhole(text, out);
}

} // namespace tn
