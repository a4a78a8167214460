/*
 * Keeps the traits of one bulk record as text and reads the record's data block from its file. The
 * typed getters look a name up with find and parse its text; the typed setters and adders format
 * the value and store it through setText or addText, inside Guarded. Setting needs a name that is
 * present, adding one that is not. Trait changes stay in memory, and the data block is not cached:
 * each readData call goes to the file at the place held in m_place.
 */
#include "libs/tnparts/bulkcomponent.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#include "platform/base/numfmt.h"
#include "platform/base/text.h"

namespace {

// The longest text the text setter keeps: what fits a 256-unit buffer with its NUL.
constexpr std::size_t kSetterTextLimit = 255;

// getTraitName returns a reference, so its answer for a bad index must be an object that outlives
// the call.
const std::u16string kNoName;

std::u16string Ascii16(const std::string& s) {
    return tn::Utf8ToUtf16(s);
}

bool IsBlank(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Leading decimal digits with an optional sign after blanks; 0 when there are none, the
// int range's end on overflow.
int LeadingInt(const std::u16string& text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    int64_t v = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        v = v * 10 + (text[i] - u'0');
        // Stopping here keeps v far below the int64 limit however many digits follow. INT_MAX + 1
        // itself must pass, as "-2147483648" needs it to reach INT_MIN. "99999999999" stops at
        // 9999999999 and gives INT_MAX.
        if (v > int64_t(INT_MAX) + 1) break;
    }
    if (negative) return v > int64_t(INT_MAX) ? INT_MIN : int(-v);
    return v > INT_MAX ? INT_MAX : int(v);
}

// The longest leading number (blanks first), read in the C locale whatever the program's
// locale is; 0 when there is none.
double LeadingDouble(const std::u16string& text) {
    // Made once on first use and kept for the life of the process. If it cannot be made, every
    // text reads as 0.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    std::string narrow;
    narrow.reserve(text.size());
    // Characters beyond ASCII cannot be part of a number; any stop-character will do.
    for (char16_t c : text)
        narrow.push_back(c < 0x80 ? char(c) : '\x01');
    const double d = cLocale ? strtod_l(narrow.c_str(), nullptr, cLocale) : 0.0;
    // "nan" and "inf" are read by strtod but name no value a component may hold.
    return std::isnan(d) || (std::isinf(d) && narrow.find_first_of("iI") != std::string::npos) ? 0.0 : d;
}

float NarrowToFloat(double d) {
    // Converting a finite double beyond the float range is undefined in C++, so such a value is
    // turned into infinity by hand: 1e39 gives HUGE_VALF.
    if (std::isfinite(d) && std::fabs(d) > double(FLT_MAX)) return d > 0 ? HUGE_VALF : -HUGE_VALF;
    return float(d);
}

std::u16string FormatInt(int v) {
    return Ascii16(tn::FormatC("%d", v));
}
std::u16string FormatFloat(float v) {
    // Six decimals are kept, so 1e-7f is stored as "0.000000" and reads back as 0.
    return Ascii16(tn::FormatC("%f", double(v)));
}
std::u16string FormatDouble(double v) {
    // Seven significant digits are kept: 1234.56789 is stored as "1.234568e+03" and reads back as
    // 1234.568.
    return Ascii16(tn::FormatC("%10.6e", v));
}
std::u16string FormatBool(bool v) {
    return v ? u"TRUE" : u"FALSE";
}

} // namespace

IBulkComponent::~IBulkComponent() = default;

CBulkComponentBase::CBulkComponentBase(int index, std::u16string name, std::u16string filePath,
                                       const XGUID& guid, const Place& place)
    : m_index(index), m_name(std::move(name)), m_filePath(std::move(filePath)), m_place(place), m_guid(guid),
      m_traits(new CBulkTrait) {}

CBulkComponentBase::~CBulkComponentBase() {
    delete m_traits;
}

bool CBulkComponentBase::readData(void* buffer, std::size_t capacity, std::FILE* file) {
    if (m_filePath.empty() || file == nullptr || buffer == nullptr) return false;
    // The sign is tested first because the cast would turn a negative size into a huge one.
    if (m_place.dataSize < 0 || capacity < std::size_t(m_place.dataSize)) return false;
    if (fseeko(file, off_t(m_place.dataPosition), SEEK_SET) != 0) return false;
    const std::size_t size = std::size_t(m_place.dataSize);
    // A block that runs past the end of the file comes back short and gives false, with the buffer
    // partly filled. A size of 0 succeeds without reading anything.
    return std::fread(buffer, 1, size, file) == size;
}

bool CBulkComponentBase::readData(void* buffer, std::size_t capacity) {
    if (m_filePath.empty()) return false;
    std::FILE* file = std::fopen(tn::Utf16ToUtf8(m_filePath).c_str(), "rb");
    if (file == nullptr) return false;
    const bool ok = readData(buffer, capacity, file);
    std::fclose(file);
    return ok;
}

const std::u16string* CBulkComponentBase::find(const std::u16string& name) const {
    const auto it = m_traits->values.find(name);
    return it == m_traits->values.end() ? nullptr : &it->second;
}

bool CBulkComponentBase::getTrait(const std::u16string& name, char16_t* text) const {
    const std::u16string* v = find(name);
    if (v == nullptr || text == nullptr) return false;
    // The copy includes the closing NUL and no capacity is passed, so the caller's buffer must
    // hold size() + 1 units. addTrait does not cut its text, so 256 units are not always enough.
    std::char_traits<char16_t>::copy(text, v->c_str(), v->size() + 1);
    return true;
}

bool CBulkComponentBase::getTrait(const std::u16string& name, int& value) const {
    const std::u16string* v = find(name);
    if (v == nullptr) return false;
    // Text without a leading number still counts as found: value becomes 0 and the result is true.
    // Only a missing name leaves value untouched.
    value = LeadingInt(*v);
    return true;
}

bool CBulkComponentBase::getTrait(const std::u16string& name, float& value) const {
    const std::u16string* v = find(name);
    if (v == nullptr) return false;
    value = NarrowToFloat(LeadingDouble(*v));
    return true;
}

bool CBulkComponentBase::getTrait(const std::u16string& name, double& value) const {
    const std::u16string* v = find(name);
    if (v == nullptr) return false;
    value = LeadingDouble(*v);
    return true;
}

bool CBulkComponentBase::getTrait(const std::u16string& name, bool& value) const {
    const std::u16string* v = find(name);
    if (v == nullptr) return false;
    // The match is exact, so "true" or "1" reads as false, and the call still returns true because
    // the trait exists.
    value = *v == u"TRUE";
    return true;
}

// Formatting and inserting may run out of memory; nothing may leave the library.
template <class F> static bool Guarded(F&& f) {
    try {
        return f();
    } catch (...) {
        // Callers get the same false as for an unknown or already used name.
        return false;
    }
}

bool CBulkComponentBase::setText(const std::u16string& name, std::u16string text) {
    const auto it = m_traits->values.find(name);
    if (it == m_traits->values.end()) return false;
    it->second = std::move(text);
    return true;
}

bool CBulkComponentBase::addText(const std::u16string& name, std::u16string text) {
    // emplace never overwrites, so a name that is added twice keeps its first value.
    return m_traits->values.emplace(name, std::move(text)).second;
}

bool CBulkComponentBase::setTrait(const std::u16string& name, const char16_t* text) {
    if (text == nullptr || find(name) == nullptr) return false;
    std::u16string_view view(text);
    if (view.size() > kSetterTextLimit) {
        view = view.substr(0, kSetterTextLimit);
        // Never keep half of a surrogate pair.
        if (view.back() >= 0xD800 && view.back() <= 0xDBFF) view.remove_suffix(1);
    }
    // The string is built inside the lambda, since its allocation may throw.
    return Guarded([&] { return setText(name, std::u16string(view)); });
}

bool CBulkComponentBase::setTrait(const std::u16string& name, int value) {
    return find(name) && Guarded([&] { return setText(name, FormatInt(value)); });
}
bool CBulkComponentBase::setTrait(const std::u16string& name, float value) {
    return find(name) && Guarded([&] { return setText(name, FormatFloat(value)); });
}
bool CBulkComponentBase::setTrait(const std::u16string& name, double value) {
    return find(name) && Guarded([&] { return setText(name, FormatDouble(value)); });
}
bool CBulkComponentBase::setTrait(const std::u16string& name, bool value) {
    return find(name) && Guarded([&] { return setText(name, FormatBool(value)); });
}

bool CBulkComponentBase::addTrait(const std::u16string& name, const char16_t* text) {
    if (text == nullptr || find(name) != nullptr) return false;
    return Guarded([&] { return addText(name, text); });
}
bool CBulkComponentBase::addTrait(const std::u16string& name, int value) {
    return !find(name) && Guarded([&] { return addText(name, FormatInt(value)); });
}
bool CBulkComponentBase::addTrait(const std::u16string& name, float value) {
    return !find(name) && Guarded([&] { return addText(name, FormatFloat(value)); });
}
bool CBulkComponentBase::addTrait(const std::u16string& name, double value) {
    return !find(name) && Guarded([&] { return addText(name, FormatDouble(value)); });
}
bool CBulkComponentBase::addTrait(const std::u16string& name, bool value) {
    return !find(name) && Guarded([&] { return addText(name, FormatBool(value)); });
}

int CBulkComponentBase::getTraitCount() const {
    return int(m_traits->values.size());
}

const std::u16string& CBulkComponentBase::getTraitName(int index) const {
    if (index < 0 || index >= getTraitCount()) return kNoName;
    auto it = m_traits->values.begin();
    // Walks from the start of the map, so the cost grows with index. An index is good only until
    // the next add: with "A" and "C" present, 1 means "C", and after "B" is added it means "B".
    std::advance(it, index);
    return it->first;
}
