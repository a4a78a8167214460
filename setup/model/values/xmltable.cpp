/*
 * Turns the text body of a TABLE element into rows of points, floats or integers, and forwards
 * attribute writes to the XML element helpers. A reader first gets the text through
 * TableElementText, ForEachTableLine then cuts it into rows, and ScanFloatC or ScanIntC reads the
 * numbers. The bad-row rules rest on one contract: a failed scan leaves its target unchanged, so
 * whatever the caller left in the variable becomes the row's value.
 */
#include "setup/model/values/xmltable.h"

#include "common/io/xmlelem.h"
#include "platform/base/variant.h"

#include <cctype>
#include <charconv>

namespace {

// The cast matters because isspace is undefined for negative values, which a plain char can hold
// for non-ASCII bytes.
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// One pair row. The targets keep their value when a number does not scan, which gives both
// bad-row rules: the caller either carries the previous pair in or starts from (0, 0).
void ScanPair(std::string_view line, float& x, float& y) {
    const char* p = line.data();
    const char* end = p + line.size();
    // y is tried only after x has scanned, so "abc 1" changes neither; the first scan moves p to
    // where the second starts.
    if (ScanFloatC(p, end, x)) ScanFloatC(p, end, y);
}

template <class Out> void PointRows(std::string_view text, Out& out, BadRow rule) {
    // x and y live outside the lambda so that a row can inherit them. After "1 2", the row "5"
    // gives (5, 2) under RepeatPrevious and (5, 0) under Zero, which clears both first.
    float x = 0.0f, y = 0.0f;
    ForEachTableLine(text, [&](std::string_view line) {
        if (rule == BadRow::Zero) x = y = 0.0f;
        ScanPair(line, x, y);
        out.emplace_back(x, y);
    });
}

} // namespace

void ForEachTableLine(std::string_view text, const std::function<void(std::string_view)>& row) {
    if (text.empty()) return;
    // The search starts at index 1, so a newline in front of the header does not end it: in
    // "\n|h|\n1 2\n" the header ends at index 4 and rows begin at 5.
    const std::size_t header = text.find('\n', 1);
    if (header == std::string_view::npos) return;
    std::size_t pos = header + 1;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // A last row without a newline ends at the text's end; pos then becomes size + 1, which
        // stops the loop.
        if (end == std::string_view::npos) end = text.size();
        if (end > pos) row(text.substr(pos, end - pos));
        pos = end + 1;
    }
}

bool ScanFloatC(const char*& p, const char* end, float& v) {
    // The scan works on a copy, so p also stays put on failure.
    const char* q = p;
    while (q < end && IsBlank(*q))
        ++q;
    const char* num = q;
    if (q < end && *q == '+') {
        ++num; // from_chars takes '-' only
        // Skipping the plus would otherwise let "+-3" through as -3.
        if (num < end && *num == '-') return false;
    }
    float value = 0.0f;
    const auto r = std::from_chars(num, end, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // scanf saturates rather than failing; keep the sign of the text
        double d = 0;
        const auto rd = std::from_chars(num, end, d, std::chars_format::general);
        if (rd.ec != std::errc() && rd.ec != std::errc::result_out_of_range) return false;
        v = static_cast<float>(d);
        // from_chars sets ptr past the whole number even when it is out of range, so a following y
        // still scans. For example, 1e-50 is too small for a float, is read as a double and
        // narrows to 0.
        p = r.ptr;
        return true;
    }
    if (r.ec != std::errc()) return false;
    v = value;
    p = r.ptr;
    return true;
}

bool ScanIntC(const char*& p, const char* end, int32_t& v) {
    const char* q = p;
    while (q < end && IsBlank(*q))
        ++q;
    if (q < end && *q == '+') {
        ++q;
        if (q < end && *q == '-') return false;
    }
    int32_t value = 0;
    // Stops at the first non-digit: "3.7" gives 3 and leaves p at ".7".
    const auto r = std::from_chars(q, end, value);
    if (r.ec != std::errc()) return false; // beyond int32 is refused rather than wrapped
    v = value;
    p = r.ptr;
    return true;
}

void ParsePointRows(std::string_view text, std::vector<Float2>& out, BadRow rule) {
    PointRows(text, out, rule);
}

void ParsePointLines(std::string_view text, std::vector<Float2>& out) {
    PointRows(text, out, BadRow::RepeatPrevious);
}

void ParseFloatLines(std::string_view text, std::vector<float>& out) {
    float v = 0.0f;
    ForEachTableLine(text, [&](std::string_view line) {
        const char* p = line.data();
        // The result is ignored on purpose: on failure v still holds the previous row's value,
        // which is pushed again.
        ScanFloatC(p, p + line.size(), v);
        out.push_back(v);
    });
}

void ParsePointListText(std::string_view text, std::vector<Float2>& out) {
    PointRows(text, out, BadRow::Zero);
}

void ParsePointListTextToList(std::string_view text, std::list<Float2>& out) {
    PointRows(text, out, BadRow::Zero);
}

bool TableElementText(const CElem* elem, std::string_view& text) {
    if (elem == nullptr || elem->GetName() != "TABLE") return false;
    // No CDATA counts as success with empty text, so the readers append nothing.
    if (elem->GetCData().empty()) {
        text = {};
        return true;
    }
    // Only the first CDATA section is used. `text` is a view, not a copy, so use it while the
    // element lives.
    text = elem->GetCData().front()->GetText();
    return true;
}

void ReadPropertyTablePoints(const CElem* elem, std::vector<Float2>& out) {
    std::string_view text;
    if (TableElementText(elem, text)) ParsePointLines(text, out);
}

void ReadPropertyTableElement(const CElem* elem, std::vector<int32_t>& out) {
    std::string_view text;
    if (!TableElementText(elem, text)) return;
    int32_t v = 0;
    ForEachTableLine(text, [&](std::string_view line) {
        const char* p = line.data();
        ScanIntC(p, p + line.size(), v);
        out.push_back(v);
    });
}

void ReadPropertyTableFloats(const CElem* elem, std::vector<float>& out) {
    std::string_view text;
    if (TableElementText(elem, text)) ParseFloatLines(text, out);
}

void XmlNode_ReadTable(const CElem* elem, std::vector<Float2>& out) {
    std::string_view text;
    if (TableElementText(elem, text)) ParsePointListText(text, out);
}

void XmlNode_ReadTable(const CElem* elem, std::list<Float2>& out) {
    std::string_view text;
    if (TableElementText(elem, text)) ParsePointListTextToList(text, out);
}

bool Variant_GetString(const tn::Variant& value, std::string& out) {
    return VariantGetText(value, out);
}

void XmlElem_AppendString(CElem* elem, std::string_view name, std::string_view text) {
    XmlSetTextAttr(elem, name, text);
}

void XmlSetHtTypeAttr(CElem* elem, int value) { XmlSetFlagAttr(elem, "HT_TYPE", value); }

void XmlSetWStringAttr(CElem* elem, std::string_view name, std::string_view value) {
    XmlSetTextAttr(elem, name, value);
}

void XmlElem_AppendFloat(CElem* elem, std::string_view name, float value) {
    XmlSetFloatAttr(elem, name, value);
}
