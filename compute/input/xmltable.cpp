#include "compute/input/xmltable.h"

#include "common/io/xmlelem.h"
#include "compute/input/setupreader.h"

#include <charconv>
#include <string>
#include <string_view>

namespace tn::compute {

namespace {

inline bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// One "%d" or "%f" of a row: white space skipped, then the longest number.
template <class T> bool ScanValue(std::string_view row, std::size_t& pos, T& out) {
    while (pos < row.size() && IsSpace(row[pos]))
        ++pos;
    if (pos >= row.size()) return false;
    const char* first = row.data() + pos;
    const char* last = row.data() + row.size();
    if (*first == '+' && last - first > 1 && first[1] != '-' && first[1] != '+') ++first;
    T v{};
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>)
        r = std::from_chars(first, last, v, std::chars_format::general);
    else
        r = std::from_chars(first, last, v);
    if (r.ec != std::errc()) return false;
    pos = static_cast<std::size_t>(r.ptr - row.data());
    out = v;
    return true;
}

std::string_view TableText(const CElem* table) {
    if (!table->GetText().empty()) return table->GetText();
    if (!table->GetCData().empty()) return table->GetCData().front()->GetText();
    return {};
}

template <class Parse> void ForEachRow(const CElem* table, Parse parse) {
    if (table == nullptr || table->GetName() != "TABLE") return;
    std::string_view s = TableText(table);
    const std::size_t header = s.size() > 1 ? s.find('\n', 1) : std::string_view::npos;
    if (header == std::string_view::npos) return;
    s.remove_prefix(header);
    std::size_t p = 0;
    int rowNumber = 0;
    for (;;) {
        while (p < s.size() && s[p] == '\n')
            ++p;
        if (p >= s.size()) return;
        const std::size_t end = s.find('\n', p);
        if (end == std::string_view::npos) return;
        const std::string_view row = s.substr(p, end - p + 1);
        ++rowNumber;
        bool blank = true;
        for (char c : row)
            if (!IsSpace(c)) blank = false;
        if (!blank && !parse(row)) {
            const std::string owner = table->GetParent() ? table->GetParent()->GetName() : std::string("TABLE");
            throw InputError("XML companion: element " + owner + ": TABLE row " + std::to_string(rowNumber) +
                             ": \"" + std::string(row.substr(0, row.size() - 1)) + "\" is not a row of numbers");
        }
        p = end + 1;
    }
}

} // namespace

const CElem* FirstTableChild(const CElem* elem) {
    if (elem == nullptr || elem->GetChildren().empty()) return nullptr;
    const CElem* first = elem->GetChildren().front();
    return first->GetName() == "TABLE" ? first : nullptr;
}

void ReadTableInts(const CElem* table, std::vector<int32_t>& out) {
    ForEachRow(table, [&](std::string_view row) {
        std::size_t pos = 0;
        int32_t v;
        if (!ScanValue(row, pos, v)) return false;
        out.push_back(v);
        return true;
    });
}

void ReadTableFloats(const CElem* table, std::vector<float>& out) {
    ForEachRow(table, [&](std::string_view row) {
        std::size_t pos = 0;
        float v;
        if (!ScanValue(row, pos, v)) return false;
        out.push_back(v);
        return true;
    });
}

void ReadTableIntPairs(const CElem* table, std::vector<std::pair<int32_t, int32_t>>& out) {
    ForEachRow(table, [&](std::string_view row) {
        std::size_t pos = 0;
        int32_t a, b;
        if (!ScanValue(row, pos, a) || !ScanValue(row, pos, b)) return false;
        out.emplace_back(a, b);
        return true;
    });
}

void ReadTableFloatPairs(const CElem* table, std::vector<std::pair<float, float>>& out) {
    ForEachRow(table, [&](std::string_view row) {
        std::size_t pos = 0;
        float a, b;
        if (!ScanValue(row, pos, a) || !ScanValue(row, pos, b)) return false;
        out.emplace_back(a, b);
        return true;
    });
}

}  // namespace tn::compute
