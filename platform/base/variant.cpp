#include "platform/base/variant.h"

#include "platform/base/numfmt.h"
#include "platform/base/text.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace tn {

namespace {

// The range of DATE values OLE accepts: 1 January 100 to 31 December 9999.
constexpr double kMinOleDate = -657434.0;
constexpr double kMaxOleDate = 2958466.0; // exclusive: 9999-12-31 24:00
// Days from 1899-12-30 to 1970-01-01.
constexpr int64_t kOleToUnixDays = 25569;

// Rounds half to even, as OLE does when a float becomes an integer.
bool RoundToInt64(double v, int64_t& out) {
    if (!std::isfinite(v)) return false;
    double r = std::round(v); // half away from zero
    if (std::fabs(v - std::trunc(v)) == 0.5 && std::fmod(r, 2.0) != 0.0) r -= std::copysign(1.0, v);
    // 2^63 is the first double beyond int64; -2^63 itself fits.
    if (r >= 9223372036854775808.0 || r < -9223372036854775808.0) return false;
    out = static_cast<int64_t>(r);
    return true;
}

// Days since 1970-01-01 from a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

bool IsLeap(int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned DaysInMonth(int64_t y, unsigned m) {
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// A small cursor over date text.
struct Scanner {
    std::string_view s;
    std::size_t i = 0;

    bool done() const { return i >= s.size(); }
    bool peek(char c) const { return i < s.size() && s[i] == c; }
    bool take(char c) {
        if (!peek(c)) return false;
        ++i;
        return true;
    }
    void blanks() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
    }
    // 1..maxDigits decimal digits.
    bool number(int maxDigits, int& out) {
        int v = 0, n = 0;
        while (i < s.size() && n < maxDigits && s[i] >= '0' && s[i] <= '9')
            v = v * 10 + (s[i++] - '0'), ++n;
        if (n == 0 || (i < s.size() && s[i] >= '0' && s[i] <= '9')) return false;
        out = v;
        return true;
    }
};

bool MakeDate(int y, int m, int d, double& out) {
    if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1 || d > static_cast<int>(DaysInMonth(y, m)))
        return false;
    out = static_cast<double>(DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) +
                              kOleToUnixDays);
    return true;
}

// "H:MM[:SS] [AM|PM]" (12-hour when AM/PM is given) or "HH:MM:SS"; the fraction of a day.
bool ParseTime(Scanner& sc, double& fraction) {
    int h = 0, mi = 0, se = 0;
    if (!sc.number(2, h) || !sc.take(':') || !sc.number(2, mi)) return false;
    if (sc.take(':') && !sc.number(2, se)) return false;
    sc.blanks();
    const std::string_view rest = sc.s.substr(sc.i);
    if (EqualsNoCase(rest, "AM") || EqualsNoCase(rest, "PM")) {
        if (h < 1 || h > 12) return false;
        const bool pm = EqualsNoCase(rest, "PM");
        h = (h % 12) + (pm ? 12 : 0);
        sc.i = sc.s.size();
    }
    if (h > 23 || mi > 59 || se > 59) return false;
    fraction = (h * 3600 + mi * 60 + se) / 86400.0;
    return true;
}

} // namespace

Variant Variant::fromInt(int64_t v) {
    Variant r;
    r.type_ = Type::Int;
    r.i_ = v;
    return r;
}

Variant Variant::fromDouble(double v) {
    Variant r;
    r.type_ = Type::Float;
    r.d_ = v;
    return r;
}

Variant Variant::fromBool(bool v) {
    Variant r;
    r.type_ = Type::Bool;
    r.i_ = v ? -1 : 0;
    return r;
}

Variant Variant::fromText(std::string_view v) {
    Variant r;
    r.type_ = Type::Text;
    r.s_ = std::string(v);
    return r;
}

Variant Variant::fromDate(double oleDate) {
    Variant r;
    r.type_ = Type::Date;
    r.d_ = oleDate;
    return r;
}

bool Variant::toInt64(int64_t& out) const {
    switch (type_) {
    case Type::Empty:
        out = 0;
        return true;
    case Type::Int:
    case Type::Bool:
        out = i_;
        return true;
    case Type::Float:
    case Type::Date:
        return RoundToInt64(d_, out);
    case Type::Text: {
        // Exact integers first so large values keep every digit; then "2.5" and the like.
        if (ParseInt64(TrimBlanks(s_), out)) return true;
        double d = 0;
        return ParseDouble(TrimBlanks(s_), d) && RoundToInt64(d, out);
    }
    }
    return false;
}

bool Variant::toInt32(int32_t& out) const {
    int64_t v = 0;
    if (!toInt64(v) || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

bool Variant::toDouble(double& out) const {
    switch (type_) {
    case Type::Empty:
        out = 0.0;
        return true;
    case Type::Int:
    case Type::Bool:
        out = static_cast<double>(i_);
        return true;
    case Type::Float:
    case Type::Date:
        out = d_;
        return true;
    case Type::Text:
        return ParseDouble(TrimBlanks(s_), out);
    }
    return false;
}

bool Variant::toFloat(float& out) const {
    // Text goes straight to float: through double it could round twice, and the largest
    // float's shortest text ("3.4028235e+38") lies just above FLT_MAX as a double.
    if (type_ == Type::Text) {
        float f = 0;
        if (!ParseFloat(s_, f)) return false;
        out = f;
        return true;
    }
    double d = 0;
    if (!toDouble(d)) return false;
    if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return false;
    out = static_cast<float>(d);
    return true;
}

bool Variant::toBool(bool& out) const {
    switch (type_) {
    case Type::Empty:
        out = false;
        return true;
    case Type::Int:
    case Type::Bool:
        out = i_ != 0;
        return true;
    case Type::Float:
    case Type::Date:
        out = d_ != 0.0;
        return true;
    case Type::Text: {
        const std::string_view t = TrimBlanks(s_);
        if (EqualsNoCase(t, "True")) {
            out = true;
            return true;
        }
        if (EqualsNoCase(t, "False")) {
            out = false;
            return true;
        }
        double d = 0;
        if (!ParseDouble(t, d)) return false;
        out = d != 0.0;
        return true;
    }
    }
    return false;
}

bool Variant::toText(std::string& out) const {
    switch (type_) {
    case Type::Empty:
        out.clear();
        return true;
    case Type::Int:
        out = FormatC("%lld", static_cast<long long>(i_));
        return true;
    case Type::Bool:
        out = i_ ? "True" : "False";
        return true;
    case Type::Float:
        // OLE writes doubles with 15 significant digits and an upper-case exponent.
        out = FormatC("%.15G", d_);
        return true;
    case Type::Date:
        if (!(d_ >= kMinOleDate && d_ < kMaxOleDate)) return false;
        out = FormatDateUS(d_);
        return true;
    case Type::Text:
        out = s_;
        return true;
    }
    return false;
}

bool Variant::toDate(double& out) const {
    double d = 0;
    switch (type_) {
    case Type::Text:
        return ParseDateUS(s_, out);
    case Type::Empty:
    case Type::Int:
    case Type::Bool:
    case Type::Float:
    case Type::Date:
        if (!toDouble(d) || !(d >= kMinOleDate && d < kMaxOleDate)) return false;
        out = d;
        return true;
    }
    return false;
}

bool Variant::operator==(const Variant& o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
    case Type::Empty:
        return true;
    case Type::Int:
    case Type::Bool:
        return i_ == o.i_;
    case Type::Float:
    case Type::Date:
        return d_ == o.d_;
    case Type::Text:
        return s_ == o.s_;
    }
    return false;
}

bool ParseDateUS(std::string_view text, double& oleDate) {
    Scanner sc{TrimBlanks(text)};
    int a = 0, b = 0, c = 0;
    double date = 0;
    const std::size_t start = sc.i;
    if (!sc.number(4, a)) return false;
    const std::size_t firstDigits = sc.i - start;
    if (sc.take('-')) { // ISO: YYYY-MM-DD
        if (firstDigits != 4 || !sc.number(2, b) || !sc.take('-') || !sc.number(2, c) ||
            !MakeDate(a, b, c, date))
            return false;
        if (!sc.take('T') && !sc.done() && !sc.peek(' ')) return false;
    } else if (sc.take('/')) { // M/D/YYYY
        if (firstDigits > 2 || !sc.number(2, b) || !sc.take('/') || !sc.number(4, c) ||
            !MakeDate(c, a, b, date))
            return false;
    } else {
        return false;
    }
    sc.blanks();
    double fraction = 0;
    if (!sc.done() && !ParseTime(sc, fraction)) return false;
    sc.blanks();
    if (!sc.done()) return false;
    // Before 1899-12-30 OLE keeps the day negative and the time positive: -1.25 is
    // 12/29/1899 6:00 AM.
    oleDate = date < 0 ? date - fraction : date + fraction;
    return true;
}

bool OleDateToCivil(double oleDate, CivilTime& out) {
    if (!std::isfinite(oleDate)) return false;
    double days = std::trunc(oleDate);
    // Whole seconds of the time of day, rounded; a time that rounds up to midnight moves to
    // the next day (away from 1899-12-30 for negative dates).
    auto secs = static_cast<int64_t>(std::llround(std::fabs(oleDate - days) * 86400.0));
    if (secs >= 86400) {
        secs -= 86400;
        days += oleDate < 0 ? -1 : 1;
    }
    CivilFromDays(static_cast<int64_t>(days) - kOleToUnixDays, out.year, out.month, out.day);
    out.hour = static_cast<int>(secs / 3600);
    out.minute = static_cast<int>(secs / 60 % 60);
    out.second = static_cast<int>(secs % 60);
    return true;
}

std::string FormatDateUS(double oleDate) {
    CivilTime t;
    if (!OleDateToCivil(oleDate, t)) return {};
    const bool dayZero = t.year == 1899 && t.month == 12 && t.day == 30;
    const bool midnight = t.hour == 0 && t.minute == 0 && t.second == 0;
    const int h12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    const char* ampm = t.hour < 12 ? "AM" : "PM";
    const auto y = static_cast<long long>(t.year);
    // As en-US does: the date alone at midnight, the time alone on day zero.
    if (dayZero && !midnight) return FormatC("%d:%02d:%02d %s", h12, t.minute, t.second, ampm);
    if (midnight) return FormatC("%u/%u/%lld", t.month, t.day, y);
    return FormatC("%u/%u/%lld %d:%02d:%02d %s", t.month, t.day, y, h12, t.minute, t.second, ampm);
}

} // namespace tn
