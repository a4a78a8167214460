#include "setup/persist/tablereaders.h"

#include "common/io/xmlelem.h"
#include "platform/base/text.h"

#include <cctype>
#include <charconv>

namespace {

// Calls row(line) for every complete, non-empty row after the header.
template <class Row> void ForEachLine(std::string_view text, Row row) {
    if (text.size() < 2) return;
    const std::size_t header = text.find('\n', 1);
    if (header == std::string_view::npos) return;
    std::size_t pos = header + 1;
    for (;;) {
        const std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) break; // a row without its "\n" is not read
        if (end > pos) row(text.substr(pos, end - pos));
        pos = end + 1;
    }
}

// Scans one integer as "%d" does: leading white space, an optional sign, digits. Advances
// `p`; false (and `v` unchanged) when there is no number. Values beyond int32 are refused
// rather than wrapped.
bool ScanInt(const char*& p, const char* end, int32_t& v) {
    while (p < end && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    const char* q = p;
    if (q < end && *q == '+') ++q; // from_chars takes '-' only
    int32_t value = 0;
    const auto r = std::from_chars(q, end, value);
    if (r.ec != std::errc()) return false;
    v = value;
    p = r.ptr;
    return true;
}

const CElem* TableCData(const CElem* table, std::string_view& text) {
    if (table == nullptr || table->GetName() != "TABLE") return nullptr;
    (void)table->GetAttribute("TYPE"); // read for the record, the caller knows the row form
    if (table->GetCData().empty()) return nullptr;
    text = table->GetCData().front()->GetText();
    return table;
}

} // namespace

void ParseIntLines(std::string_view text, std::vector<int32_t>& out) {
    int32_t last = 0;
    ForEachLine(text, [&](std::string_view line) {
        const char* p = line.data();
        ScanInt(p, line.data() + line.size(), last);
        out.push_back(last);
    });
}

void ParseIntPairLines(std::string_view text, std::vector<std::pair<int32_t, int32_t>>& out) {
    ForEachLine(text, [&](std::string_view line) {
        const char* p = line.data();
        const char* end = p + line.size();
        int32_t i = 0, j = 0;
        if (ScanInt(p, end, i)) ScanInt(p, end, j);
        out.emplace_back(i, j);
    });
}

void ParseBoolLines(std::string_view text, std::vector<bool>& out) {
    ForEachLine(text, [&](std::string_view line) {
        if (tn::EqualsNoCase(line, "true")) {
            out.push_back(true);
        } else if (tn::EqualsNoCase(line, "false")) {
            out.push_back(false);
        } else {
            const char* p = line.data();
            int32_t v = 0;
            ScanInt(p, p + line.size(), v);
            out.push_back(v != 0);
        }
    });
}

std::vector<int32_t> ReadIntTableXml(const CElem* table) {
    std::vector<int32_t> out;
    std::string_view text;
    if (TableCData(table, text) != nullptr) ParseIntLines(text, out);
    return out;
}

std::vector<std::pair<int32_t, int32_t>> ReadIntPairTableXml(const CElem* table) {
    std::vector<std::pair<int32_t, int32_t>> out;
    std::string_view text;
    if (TableCData(table, text) != nullptr) ParseIntPairLines(text, out);
    return out;
}

std::vector<bool> ReadBoolTableXml(const CElem* table) {
    std::vector<bool> out;
    std::string_view text;
    if (TableCData(table, text) != nullptr) ParseBoolLines(text, out);
    return out;
}
