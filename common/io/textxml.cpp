#include "common/io/textxml.h"

#include <string>

#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"

namespace {

// The entity type and CAST part names of the model (the same table the entity classes use
// for their display names; the summary sits below the model and keeps its own copy).
constexpr const char* kTypeNames[] = {"NOTYPE",   "CAST",    "MOLD",      "INSERTED",
                                      "ATTACHED", "CHANNEL", "EXOTHERMIC"};
constexpr const char* kPartNames[] = {"CAVITY",   "INGATE",  "RUNNER", "SLEEVE", "BASIN",
                                      "OVERFLOW", "STOPPER", "STALK",  "GATE",   "FILTER"};

template <std::size_t N> const char* NameOf(const char* const (&table)[N], int i) {
    return i >= 0 && static_cast<std::size_t>(i) < N ? table[i] : "NONE";
}

} // namespace

CTextXML::CTextXML(std::string_view caption, CElem* parent) : CElem(kItemName, caption, parent) {}

CTextXML::CTextXML(std::string_view name, std::string_view caption, CElem* parent)
    : CElem(name, caption, parent) {}

CTextXML::~CTextXML() = default;

CTextXML* CTextXML::AddSection(CElem* parent, std::string_view caption) {
    auto* s = new CTextXML(caption, parent);
    if (parent) parent->AddChild(s);
    return s;
}

void CTextXML::AddTextItem(std::string_view text) {
    XmlSetTextAttr(this, kLineAttr, text);
}

void CTextXML::AddFloatItem(std::string_view label, float value) {
    AddTextItem(tn::FormatC("%s : %g", std::string(label).c_str(), static_cast<double>(value)));
}

void CTextXML::AddIntItem(std::string_view label, int value) {
    AddTextItem(tn::FormatC("%s : %d", std::string(label).c_str(), value));
}

void CTextXML::AddBoolItem(std::string_view label, int value) {
    AddTextItem(tn::FormatC("%s : %s", std::string(label).c_str(), value == 1 ? "TRUE" : "FALSE"));
}

void CTextXML::AddVectorItem(std::string_view label, float x, float y, float z) {
    AddTextItem(tn::FormatC("%s : %g, %g, %g", std::string(label).c_str(), static_cast<double>(x),
                            static_cast<double>(y), static_cast<double>(z)));
}

void CTextXML::AddPositionIndexItem(int i, int j, int k) {
    AddTextItem(tn::FormatC("%s : %d, %d, %d", "Position Index", i, j, k));
}

std::string CTextXML::EntityTypeName(int type, int subType) {
    if (type == 1) return tn::FormatC("%s(%s)", NameOf(kTypeNames, 1), NameOf(kPartNames, subType));
    return NameOf(kTypeNames, type);
}

void CTextXML::AddTypeItem(int type, int subType) {
    AddTextItem(tn::FormatC("%s : %s", "Type", EntityTypeName(type, subType).c_str()));
}

void CTextXML::WriteText(const CElem* section, int depth, std::string& out) {
    if (!section) return;
    const std::string indent(static_cast<std::size_t>(depth < 0 ? 0 : depth) * 4, ' ');
    out += '\n';
    out += indent;
    out += '[';
    out += section->GetText();
    out += "]\n";
    std::string line;
    for (const CElemAttr* a : section->GetAttributes()) {
        if (!VariantGetText(a->GetValue(), line)) line.clear();
        out += indent;
        out += line;
        out += '\n';
    }
    for (const CElem* child : section->GetChildren())
        WriteText(child, depth + 1, out);
}

bool CTextXML::WriteText(const CElem* section, int depth, std::FILE* sink) {
    if (!sink) return false;
    std::string text;
    WriteText(section, depth, text);
    return tn::Write(sink, text.data(), text.size()) == text.size();
}
