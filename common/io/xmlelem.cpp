#include "common/io/xmlelem.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/base/debuglog.h"
#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"
#include "platform/base/text.h"

namespace {

XmlValueType TypeOf(const tn::Variant& v) {
    switch (v.type()) {
    case tn::Variant::Type::Empty:
        return XmlValueType::Empty;
    case tn::Variant::Type::Int:
        return XmlValueType::I4;
    case tn::Variant::Type::Text:
        return XmlValueType::Text;
    default:
        return XmlValueType::Other;
    }
}

template <class T> std::string ShortestText(T value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

bool IsNameStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}
bool IsNameChar(unsigned char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}
bool IsXmlName(std::string_view s) {
    if (s.empty() || !IsNameStart(static_cast<unsigned char>(s[0])) || !tn::IsValidUtf8(s)) return false;
    return std::all_of(s.begin() + 1, s.end(),
                       [](char c) { return IsNameChar(static_cast<unsigned char>(c)); });
}

// Escapes text for element content or a double-quoted attribute value. Characters XML
// would change on reading (CR, and in attributes TAB and LF) become character references;
// '>' is escaped as well so that "]]>" never appears in content. What XML cannot carry at
// all follows tn::XmlSafeText, so every file we write is readable by any XML parser.
void AppendEscaped(std::string& out, std::string_view raw, bool attribute) {
    const std::string s = tn::XmlSafeText(raw);
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            if (attribute)
                out += "&quot;";
            else
                out += ch;
            break;
        case '\r':
            out += "&#13;";
            break;
        case '\n':
            if (attribute)
                out += "&#10;";
            else
                out += ch;
            break;
        case '\t':
            if (attribute)
                out += "&#9;";
            else
                out += ch;
            break;
        default:
            out += ch;
        }
    }
}

void AppendIndent(std::string& out, int depth) {
    out += '\n';
    out.append(static_cast<std::size_t>(depth), '\t');
}

bool IsWhitespace(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

} // namespace

// Writes and reads trees; a friend of CElem.
struct CElemIo {
    // One element at `depth` (0 for the root): the indentation before it belongs to the
    // caller. False when a name or a value cannot be written.
    static bool WriteNodes(const CElem& e, int depth, std::string& out) {
        if (!IsXmlName(e.m_name)) {
            tn::DebugOutF("CElem::Save: invalid element name \"%s\"\n", e.m_name.c_str());
            return false;
        }
        out += '<';
        out += e.m_name;
        // A file holds each attribute name once per element: a later attribute of the same
        // name replaces the value of the first, as setting it on a DOM element does.
        std::vector<const CElemAttr*> attrs;
        attrs.reserve(e.m_attributes.size());
        for (const CElemAttr* a : e.m_attributes) {
            auto same = std::find_if(attrs.begin(), attrs.end(),
                                     [a](const CElemAttr* b) { return b->GetName() == a->GetName(); });
            if (same != attrs.end())
                *same = a;
            else
                attrs.push_back(a);
        }
        std::string value;
        for (const CElemAttr* a : attrs) {
            if (!IsXmlName(a->GetName()) || !a->GetValueText(value)) {
                tn::DebugOutF("CElem::Save: attribute \"%s\" of \"%s\" cannot be written\n",
                              a->GetName().c_str(), e.m_name.c_str());
                return false;
            }
            out += ' ';
            out += a->GetName();
            out += "=\"";
            AppendEscaped(out, value, true);
            out += '"';
        }
        const bool hasBlock = !e.m_children.empty() || !e.m_cdata.empty();
        if (!hasBlock && e.m_text.empty()) {
            out += "/>";
            return true;
        }
        out += '>';
        AppendEscaped(out, e.m_text, false);
        for (const CElemCData* c : e.m_cdata) {
            AppendIndent(out, depth + 1);
            out += "<![CDATA[";
            // "]]>" cannot stand inside a section: it is split over two adjacent sections,
            // which the reader joins again.
            const std::string safe = tn::XmlSafeText(c->GetText());
            std::string_view t = safe;
            for (std::size_t pos; (pos = t.find("]]>")) != std::string_view::npos;) {
                out.append(t.substr(0, pos + 2));
                out += "]]><![CDATA[";
                t.remove_prefix(pos + 2);
            }
            out.append(t);
            out += "]]>";
        }
        for (const CElem* child : e.m_children) {
            AppendIndent(out, depth + 1);
            if (!WriteNodes(*child, depth + 1, out)) return false;
        }
        if (hasBlock) AppendIndent(out, depth);
        out += "</";
        out += e.m_name;
        out += '>';
        return true;
    }

    static CElem* ReadNodes(const pugi::xml_node& node, CElem* parent, int depth) {
        if (depth > CElem::kMaxDepth) {
            tn::DebugOut("CElem::Load: elements nested too deeply\n");
            return nullptr;
        }
        std::string_view name = node.name();
        if (const auto colon = name.rfind(':'); colon != std::string_view::npos)
            name.remove_prefix(colon + 1);
        auto* elem = new CElem(name, {}, parent);
        for (const pugi::xml_attribute& a : node.attributes())
            elem->AddAttribute(
                new CElemAttr(elem, a.name(), tn::Variant::fromText(a.value()), XmlValueType::Text));
        if (parent) parent->AddChild(elem);

        bool prevCData = false;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            const pugi::xml_node_type type = child.type();
            if (type == pugi::node_element) {
                if (!ReadNodes(child, elem, depth + 1)) {
                    elem->Detach();
                    delete elem;
                    return nullptr;
                }
            } else if (type == pugi::node_pcdata) {
                std::string_view text = child.value();
                if (!IsWhitespace(text)) {
                    // Text followed by an element or a section carries the layout's line
                    // break and indentation; that is not part of the text.
                    const pugi::xml_node next = child.next_sibling();
                    if (next && (next.type() == pugi::node_element || next.type() == pugi::node_cdata)) {
                        const auto nl = text.rfind('\n');
                        if (nl != std::string_view::npos && IsWhitespace(text.substr(nl)))
                            text = text.substr(0, nl);
                    }
                    elem->SetText(text);
                }
            } else if (type == pugi::node_cdata) {
                if (prevCData && !elem->m_cdata.empty())
                    elem->m_cdata.back()->AppendText(child.value());
                else
                    elem->AddCData(new CElemCData(elem, child.value()));
            }
            prevCData = type == pugi::node_cdata;
        }
        return elem;
    }
};

// ---------------------------------------------------------------------------------------

CElemAttr::CElemAttr(CElem* owner, std::string_view name, const tn::Variant& value, XmlValueType type)
    : m_owner(owner), m_name(name), m_value(value),
      m_type(type == XmlValueType::Empty ? TypeOf(value) : type) {
    if (m_type != XmlValueType::Empty && value.isEmpty()) m_type = XmlValueType::Empty;
    if (m_type == XmlValueType::Other && value.type() == tn::Variant::Type::Float) {
        double d = 0;
        float f = 0;
        // A float that came from a 32-bit value is written as one.
        if (value.toDouble(d) && value.toFloat(f) && static_cast<double>(f) == d) m_type = XmlValueType::R4;
    }
}

bool CElemAttr::GetValueText(std::string& text) const {
    switch (m_type) {
    case XmlValueType::Empty:
        text.clear();
        return true;
    case XmlValueType::I4:
    case XmlValueType::Int: {
        int64_t v = 0;
        if (!m_value.toInt64(v)) return false;
        text = ShortestText(v);
        return true;
    }
    case XmlValueType::R4: {
        float f = 0;
        if (!m_value.toFloat(f)) return false;
        text = ShortestText(f);
        return true;
    }
    default:
        break;
    }
    if (m_value.type() == tn::Variant::Type::Float) {
        double d = 0;
        if (!m_value.toDouble(d)) return false;
        text = ShortestText(d);
        return true;
    }
    return m_value.toText(text);
}

CElem::CElem(std::string_view name, std::string_view text, CElem* parent)
    : m_parent(parent), m_name(name), m_text(text) {}

CElem::~CElem() {
    if (m_linked) Detach();
    for (CElem* c : m_children) {
        c->m_linked = false; // the parent is going: nothing to unlink from
        c->m_parent = nullptr;
        delete c;
    }
    for (CElemAttr* a : m_attributes)
        delete a;
    for (CElemCData* c : m_cdata)
        delete c;
}

CElem* CElem::AddChild(CElem* child) {
    if (!child || child == this) return child;
    if (child->m_linked) {
        if (child->m_parent == this) return child;
        child->Detach();
    }
    m_children.push_back(child);
    child->m_parent = this;
    child->m_linked = true;
    return child;
}

CElemAttr* CElem::AddAttribute(CElemAttr* attr) {
    if (attr) m_attributes.push_back(attr);
    return attr;
}

CElemCData* CElem::AddCData(CElemCData* cdata) {
    if (cdata) m_cdata.push_back(cdata);
    return cdata;
}

int CElem::Detach() {
    if (!m_parent) return 0;
    if (m_linked) {
        auto& list = m_parent->m_children;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    m_parent = nullptr;
    m_linked = false;
    return 1;
}

const CElemAttr* CElem::FindAttribute(std::string_view name) const {
    if (name.empty()) return nullptr;
    for (const CElemAttr* a : m_attributes)
        if (a->GetName() == name) return a;
    return nullptr;
}

tn::Variant CElem::GetAttribute(std::string_view name) const {
    const CElemAttr* a = FindAttribute(name);
    return a ? a->GetValue() : tn::Variant();
}

CElem* CElem::FindChildNode(std::string_view name) const {
    for (CElem* c : m_children)
        if (c->m_name == name) return c;
    return nullptr;
}

bool CElem::SaveToString(std::string& xml) const {
    xml = "<?xml version='1.0' encoding='UTF-8'?>\n";
    if (!CElemIo::WriteNodes(*this, 0, xml)) return false;
    xml += '\n';
    return true;
}

bool CElem::Save(const std::filesystem::path& path) const {
    if (path.empty()) return false;
    std::string xml;
    if (!SaveToString(xml)) return false;
    std::string error;
    if (!tn::WriteFileAtomic(path, xml.data(), xml.size(), &error)) {
        tn::DebugOutF("CElem::Save: %s\n", error.c_str());
        return false;
    }
    return true;
}

namespace {

// Whitespace-only text must stay visible to the reader so it can tell adjacent CDATA
// sections (one split section) from sections with layout between them; DTDs are skipped
// and no entity other than the predefined ones is expanded.
constexpr unsigned kParseFlags = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wconv_attribute |
                                 pugi::parse_eol | pugi::parse_ws_pcdata;

CElem* BuildTree(const pugi::xml_document& doc, const pugi::xml_parse_result& r, const char* what) {
    if (!r) {
        tn::DebugOutF("CElem::Load: %s: %s at offset %lld\n", what, r.description(),
                      static_cast<long long>(r.offset));
        return nullptr;
    }
    const pugi::xml_node root = doc.document_element();
    if (!root) return nullptr;
    return CElemIo::ReadNodes(root, nullptr, 0);
}

} // namespace

CElem* CElem::Load(const std::filesystem::path& path) {
    if (path.empty()) return nullptr;
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_file(path.c_str(), kParseFlags, pugi::encoding_auto);
    return BuildTree(doc, r, path.c_str());
}

CElem* CElem::Load(const std::filesystem::path& path, std::string* error) {
    auto fail = [&](const std::string& why) -> CElem* {
        if (error) *error = why;
        return nullptr;
    };
    std::vector<uint8_t> bytes;
    std::string readError;
    if (path.empty() || !tn::ReadFileBytes(path, bytes, &readError)) return fail("the file cannot be read");
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_buffer(bytes.data(), bytes.size(), kParseFlags, pugi::encoding_auto);
    if (!r) {
        // Line and column (in characters) of the offset pugixml names.
        const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(std::max<ptrdiff_t>(r.offset, 0)), bytes.size());
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < at; ++i) {
            if (bytes[i] == '\n') {
                ++line;
                column = 1;
            } else if ((bytes[i] & 0xC0) != 0x80) {
                ++column;
            }
        }
        return fail("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + r.description());
    }
    if (!doc.document_element()) return fail("it holds no element");
    CElem* root = CElemIo::ReadNodes(doc.document_element(), nullptr, 0);
    if (!root) return fail("elements are nested deeper than " + std::to_string(kMaxDepth));
    return root;
}

CElem* CElem::LoadFromString(std::string_view xml) {
    pugi::xml_document doc;
    const pugi::xml_parse_result r =
        doc.load_buffer(xml.data(), xml.size(), kParseFlags, pugi::encoding_auto);
    return BuildTree(doc, r, "text");
}

// ---------------------------------------------------------------------------------------

CElem* XmlAddElement(std::string_view name, CElem* parent) {
    auto* e = new CElem(name, {}, parent);
    if (parent) parent->AddChild(e);
    return e;
}

void XmlSetIntAttr(CElem* elem, std::string_view name, int32_t value) {
    if (elem) elem->AddAttribute(new CElemAttr(elem, name, tn::Variant::fromInt(value), XmlValueType::I4));
}

void XmlSetFlagAttr(CElem* elem, std::string_view name, int value) {
    if (elem) elem->AddAttribute(new CElemAttr(elem, name, tn::Variant::fromInt(value), XmlValueType::Int));
}

void XmlSetFloatAttr(CElem* elem, std::string_view name, float value) {
    if (elem) elem->AddAttribute(new CElemAttr(elem, name, tn::Variant::fromDouble(value), XmlValueType::R4));
}

void XmlSetTextAttr(CElem* elem, std::string_view name, std::string_view value) {
    if (elem) elem->AddAttribute(new CElemAttr(elem, name, tn::Variant::fromText(value), XmlValueType::Text));
}

namespace {

void ReportMalformed(const tn::Variant& value, const char* as, bool* malformed) {
    if (malformed) *malformed = true;
    std::string text;
    value.toText(text);
    tn::DebugOutF("XML attribute value \"%s\" is not %s\n", text.c_str(), as);
}

} // namespace

bool VariantGetFloat(const tn::Variant& value, float& out, bool* malformed) {
    if (value.isEmpty()) return false;
    float f = 0;
    // Text goes straight to float: through double it could round twice and miss the
    // float it was written from.
    std::string text;
    const bool parsed =
        value.type() == tn::Variant::Type::Text && value.toText(text) && tn::ParseFloat(text, f);
    if (!parsed && !value.toFloat(f)) {
        ReportMalformed(value, "a number", malformed);
        return false;
    }
    out = f;
    return true;
}

bool VariantGetInt(const tn::Variant& value, int32_t& out, bool* malformed) {
    if (value.isEmpty()) return false;
    int32_t v = 0;
    if (!value.toInt32(v)) {
        ReportMalformed(value, "an integer", malformed);
        return false;
    }
    out = v;
    return true;
}

bool VariantGetText(const tn::Variant& value, std::string& out) {
    if (value.isEmpty()) return false;
    if (value.type() == tn::Variant::Type::Float) {
        double d = 0;
        if (!value.toDouble(d)) return false;
        const auto f = static_cast<float>(d);
        out = static_cast<double>(f) == d ? ShortestText(f) : ShortestText(d);
        return true;
    }
    return value.toText(out);
}

bool ReadIntAttr(const CElem* elem, std::string_view name, int32_t& out) {
    return elem != nullptr && VariantGetInt(elem->GetAttribute(name), out);
}

bool ReadFloatAttr(const CElem* elem, std::string_view name, float& out) {
    return elem != nullptr && VariantGetFloat(elem->GetAttribute(name), out);
}
