/*
 * Reads number tables out of TABLE elements and sets typed attributes. The element readers pick
 * the first CDATA text and hand it to the body readers, which cut it into rows, split each row
 * into tokens and append the parsed numbers to the caller's vector. A row that does not parse is
 * logged and skipped without ending the read.
 */
#include "setup/persist/xmltable.h"

#include "common/io/xmlelem.h"
#include "platform/base/debuglog.h"
#include "platform/base/numfmt.h"

namespace {

// Splits a row at white space into at most two number texts.
int Tokens(std::string_view line, std::string_view out[2]) {
    // Stops after two tokens, so in "1 2 3" the 3 is ignored. "\r" counts as a blank, which makes
    // CRLF rows work. Entries of `out` from the returned count onwards are not written.
    int n = 0;
    std::size_t i = 0;
    while (i < line.size() && n < 2) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        // Trailing blanks leave `start` at the end of the line; the test keeps them from becoming
        // an empty token.
        if (i > start) out[n++] = line.substr(start, i - start);
    }
    return n;
}

// Calls row(line) for every complete, non-empty row after the header.
template <class Row> void ForEachRow(std::string_view body, Row row) {
    if (body.empty()) return;
    // The search starts at index 1, so a leading newline belongs to the header: in "\n|h|\n1 2\n"
    // the header ends at index 4.
    const std::size_t header = body.find('\n', 1);
    if (header == std::string_view::npos) return;
    std::size_t pos = header + 1;
    for (;;) {
        const std::size_t end = body.find('\n', pos);
        if (end == std::string_view::npos) break; // a row without its "\n" is not read
        if (end > pos) row(body.substr(pos, end - pos));
        pos = end + 1;
    }
}

// The null test comes first, as the other two dereference `elem`. CDATA sections after the first
// are ignored.
const CElemCData* FirstCData(const CElem* elem) {
    if (elem == nullptr || elem->GetName() != "TABLE" || elem->GetCData().empty()) return nullptr;
    return elem->GetCData().front();
}

} // namespace

void XmlSetWStringAttr(CElem* elem, std::string_view name, std::string_view value) {
    XmlSetTextAttr(elem, name, value);
}

void XmlElem_AppendFloat(CElem* elem, std::string_view name, float value) {
    XmlSetFloatAttr(elem, name, value);
}

void ReadTableBodyPairs(std::string_view body, std::vector<Float2>& out) {
    ForEachRow(body, [&](std::string_view line) {
        std::string_view tok[2];
        const int n = Tokens(line, tok);
        if (n == 0) return; // blanks only
        float x = 0.0f, y = 0.0f;
        // The second token is parsed only if there is one; otherwise y keeps its 0, and "5" gives
        // (5, 0).
        if (!tn::ParseFloat(tok[0], x) || (n == 2 && !tn::ParseFloat(tok[1], y))) {
            // The row is a view without a terminating zero, hence the explicit length.
            tn::DebugOutF("TABLE row is not a pair of numbers: \"%.*s\"\n", int(line.size()), line.data());
            return;
        }
        out.emplace_back(x, y);
    });
}

void ReadTableBodyList(std::string_view body, std::vector<float>& out) {
    ForEachRow(body, [&](std::string_view line) {
        std::string_view tok[2];
        // Only the first token counts; a second one is neither used nor checked.
        if (Tokens(line, tok) == 0) return;
        float v = 0.0f;
        if (!tn::ParseFloat(tok[0], v)) {
            tn::DebugOutF("TABLE row is not a number: \"%.*s\"\n", int(line.size()), line.data());
            return;
        }
        out.push_back(v);
    });
}

// An unsuitable element and an empty table look the same to the caller: nothing is appended.
void XmlNode_ReadTable(const CElem* elem, std::vector<Float2>& out) {
    if (const CElemCData* cdata = FirstCData(elem)) ReadTableBodyPairs(cdata->GetText(), out);
}

void XmlNode_ReadList(const CElem* elem, std::vector<float>& out) {
    if (const CElemCData* cdata = FirstCData(elem)) ReadTableBodyList(cdata->GetText(), out);
}
