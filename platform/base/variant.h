// A small variant with the conversion rules of OLE Automation variants.
//
// XML attribute values and database parameters move between integer, float, bool, text
// and date as the original code's VariantChangeType did (en-US, C locale numbers):
//   text -> number: whole text, blanks around allowed; failure is reported, not thrown
//   float -> integer: rounded half to even; out of range fails
//   bool -> number: true is -1, false 0; number -> bool: non-zero is true
//   bool -> text: "True"/"False"; text -> bool: "True"/"False" (case-blind) or a number
//   date: days since 1899-12-30 as a double (OLE date); text dates in US English form
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tn {

class Variant {
public:
    enum class Type { Empty, Int, Float, Bool, Text, Date };

    Variant() = default;
    static Variant fromInt(int64_t v);
    static Variant fromDouble(double v);
    static Variant fromBool(bool v);
    static Variant fromText(std::string_view v);
    static Variant fromDate(double oleDate);

    Type type() const { return type_; }
    bool isEmpty() const { return type_ == Type::Empty; }

    // Each returns false, leaving `out` unchanged, when the conversion fails.
    bool toInt32(int32_t& out) const;
    bool toInt64(int64_t& out) const;
    bool toDouble(double& out) const;
    bool toFloat(float& out) const;
    bool toBool(bool& out) const;
    bool toText(std::string& out) const;
    bool toDate(double& out) const;

    bool operator==(const Variant& o) const;

private:
    Type type_ = Type::Empty;
    int64_t i_ = 0;
    double d_ = 0.0;
    std::string s_;
};

// US English date text ("12/16/2026", "12/16/2026 14:05:00", "2026-12-16") to an OLE date.
bool ParseDateUS(std::string_view text, double& oleDate);
std::string FormatDateUS(double oleDate);  // "12/16/2026 2:05:00 PM" as en-US does

// The calendar date and time of day of an OLE date, to the nearest second (a time that
// rounds up to midnight moves to the next day). False for a non-finite date.
struct CivilTime {
    int64_t year = 0;
    unsigned month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
};
bool OleDateToCivil(double oleDate, CivilTime& out);

}  // namespace tn
