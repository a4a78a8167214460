/*
 * Reads the rows of a TABLE element into vectors of integers, pairs or flags. Each element reader
 * has TableCData check the element and fetch its text, then passes that text to the matching line
 * parser. ForEachTableLine splits the rows, and the parsers differ only in what they make of one
 * row. The parsers append to out without clearing it.
 */
#include "setup/model/values/tablereaders.h"

#include "common/io/xmlelem.h"
#include "platform/base/text.h"
#include "setup/model/values/xmltable.h"

namespace {

// The returned pointer serves only as a success mark; text is set only when it is non-null.
const CElem* TableCData(const CElem* table, std::string_view& text) {
    if (table == nullptr || table->GetName() != "TABLE") return nullptr;
    (void)table->GetAttribute("TYPE"); // read for the record, the caller knows the row form
    if (table->GetCData().empty()) return nullptr;
    text = table->GetCData().front()->GetText();
    return table;
}

} // namespace

void ParseIntLines(std::string_view text, std::vector<int32_t>& out) {
    // Kept outside the lambda so that a row that fails to scan pushes the previous number again:
    // "3" then "99999999999" gives 3, 3.
    int32_t last = 0;
    ForEachTableLine(text, [&](std::string_view line) {
        const char* p = line.data();
        ScanIntC(p, line.data() + line.size(), last);
        out.push_back(last);
    });
}

void ParseIntPairLines(std::string_view text, std::vector<std::pair<int32_t, int32_t>>& out) {
    ForEachTableLine(text, [&](std::string_view line) {
        const char* p = line.data();
        const char* end = p + line.size();
        int32_t i = 0, j = 0;
        // The second scan continues where the first stopped, so it runs only after a success: "7"
        // gives (7, 0).
        if (ScanIntC(p, end, i)) ScanIntC(p, end, j);
        out.emplace_back(i, j);
    });
}

void ParseBoolLines(std::string_view text, std::vector<bool>& out) {
    ForEachTableLine(text, [&](std::string_view line) {
        if (tn::EqualsNoCase(line, "true")) {
            out.push_back(true);
        } else if (tn::EqualsNoCase(line, "false")) {
            out.push_back(false);
        } else {
            const char* p = line.data();
            // Starts at 0 for each row, so "yes" gives false instead of repeating the row before.
            int32_t v = 0;
            ScanIntC(p, p + line.size(), v);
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
