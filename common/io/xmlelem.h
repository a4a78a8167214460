// XML element tree: the in-memory form of the suite's XML files.
//
// A writer builds a tree of CElem (name, text, attributes, CDATA sections, children) and
// saves it in one call; a reader loads a whole file into a tree and walks it. Text is UTF-8
// everywhere.
//
// What a saved file looks like:
//   <?xml version='1.0' encoding='UTF-8'?>
//   <CONDITION KEY="POUR" ENABLE="1" TEMP="680.5">
//   	<TABLE>text directly after the start tag
//   		<![CDATA[raw text]]>
//   		<POINT X="0" Y="1"/>
//   	</TABLE>
//   	<EMPTY/>
//   </CONDITION>
// One element per line, one tab per level; an element with children or CDATA sections ends
// on its own line at its own indentation. Attributes keep their order; attribute names need
// not be unique in the tree, but a file can hold each name once per element, so a later
// attribute of the same name replaces the earlier one's value when saving.
//
// Attribute values are typed on writing (32-bit integer, integer switch, 32-bit float,
// text) and come back as text after a load. Numbers are written in the C locale, floats
// with the fewest digits that read back to the same float.
//
// Text and attribute values are escaped so they read back unchanged (line ends, tabs and
// control characters as character references); a CDATA section holding "]]>" is split over
// two adjacent sections that the reader joins again. A CDATA section cannot escape CR: XML's
// line-end rule turns it into LF.
//
// What survives a load: element names without namespace prefix, attributes in order,
// texts, CDATA sections. Whitespace-only text is dropped; with mixed content the last text
// wins; comments, processing instructions, the declaration and any DTD are dropped.
// External entities and DTDs are never loaded.
//
// Ownership: an element owns its children, attributes and CDATA sections; deleting the
// root deletes the tree. The parent pointer is a back reference only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/variant.h"

class CElem;

// The value types an attribute is given; after a load every value is Text.
enum class XmlValueType {
    Empty, // no value (an absent attribute)
    I4,    // 32-bit integer
    Int,   // integer used for 0/1 switches
    R4,    // 32-bit float
    Text,  // text
    Other, // a value of another variant type (written as the variant's text)
};

class CElemAttr {
public:
    // `type` Empty means "take it from the variant" (Int -> I4, Float -> R4, Text -> Text).
    CElemAttr(CElem* owner, std::string_view name, const tn::Variant& value,
              XmlValueType type = XmlValueType::Empty);

    CElem* GetOwner() const { return m_owner; }
    const std::string& GetName() const { return m_name; }
    const tn::Variant& GetValue() const { return m_value; }
    XmlValueType GetType() const { return m_type; }
    // The value as attribute text: integers in decimal, floats in the C locale with the
    // fewest digits that read back to the same value. False when it has no text form.
    bool GetValueText(std::string& text) const;

private:
    CElem* m_owner;
    std::string m_name;
    tn::Variant m_value;
    XmlValueType m_type;
};

class CElemCData {
public:
    CElemCData(CElem* owner, std::string_view text) : m_owner(owner), m_text(text) {}

    CElem* GetOwner() const { return m_owner; }
    const std::string& GetText() const { return m_text; }
    void AppendText(std::string_view text) { m_text.append(text); }

private:
    CElem* m_owner;
    std::string m_text;
};

class CElem {
public:
    // Records the three values; does not link itself into the parent's child list.
    CElem(std::string_view name, std::string_view text = {}, CElem* parent = nullptr);
    // Deletes the children (through their own destructors), attributes and CDATA sections;
    // an element still linked into a parent removes itself from that parent's list.
    virtual ~CElem();
    CElem(const CElem&) = delete;
    CElem& operator=(const CElem&) = delete;

    // Appends `child` (null ignored) and returns it; the element takes ownership and becomes
    // its parent. A child linked under another element is moved; adding a child twice to the
    // same element keeps one entry.
    CElem* AddChild(CElem* child);
    CElemAttr* AddAttribute(CElemAttr* attr); // appends (null ignored); owned
    CElemCData* AddCData(CElemCData* cdata);  // appends (null ignored); owned

    // Removes this element from its parent's child list without deleting it; the caller owns
    // it afterwards and it has no parent. 0 when it had no parent, else 1.
    int Detach();

    // A copy of the value of the first attribute named `name` (exact comparison); an empty
    // variant when there is none or `name` is empty.
    tn::Variant GetAttribute(std::string_view name) const;
    // The first attribute record named `name`, or null (an empty name finds nothing).
    const CElemAttr* FindAttribute(std::string_view name) const;
    // The first child named `name`, or null.
    CElem* FindChild(std::string_view name) const { return FindChildNode(name); }
    CElem* FindChildNode(std::string_view name) const;

    const std::string& GetName() const { return m_name; }
    const std::string& GetText() const { return m_text; }
    void SetText(std::string_view text) { m_text.assign(text); }
    CElem* GetParent() const { return m_parent; }
    const std::vector<CElem*>& GetChildren() const { return m_children; }
    const std::vector<CElemAttr*>& GetAttributes() const { return m_attributes; }
    const std::vector<CElemCData*>& GetCData() const { return m_cdata; }

    // Writes this element as the root of an XML file, atomically (the old file stays when
    // anything fails). False when a name is not a valid XML name, a value has no text form
    // or the file cannot be written. The tree is not changed.
    bool Save(const std::filesystem::path& path) const;
    // The text Save writes. False (and `xml` unspecified) for the same tree faults as Save.
    bool SaveToString(std::string& xml) const;

    // The root of a new tree the caller owns, or null for an empty path, a missing or
    // unreadable file, a file that does not parse or nests deeper than kMaxDepth.
    static CElem* Load(const std::filesystem::path& path);
    // Load that says why it failed: "line L, column C: <what pugixml found>", or why the file
    // could not be taken at all.
    static CElem* Load(const std::filesystem::path& path, std::string* error);
    static CElem* LoadFromString(std::string_view xml);

    // Deepest element nesting accepted by Load (guards the recursive tree walks).
    static constexpr int kMaxDepth = 256;

private:
    friend struct CElemIo;

    std::vector<CElem*> m_children;
    std::vector<CElemAttr*> m_attributes;
    std::vector<CElemCData*> m_cdata;
    CElem* m_parent;
    std::string m_name;
    std::string m_text;
    bool m_linked = false; // in m_parent's child list
};

// Owns one object and deletes it (through its own destructor) when it goes; move-only.
template <class T> class CSafePtr {
public:
    CSafePtr() = default;
    explicit CSafePtr(T* p) : m_p(p) {}
    CSafePtr(CSafePtr&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    CSafePtr& operator=(CSafePtr&& o) noexcept {
        if (this != &o) {
            reset(o.m_p);
            o.m_p = nullptr;
        }
        return *this;
    }
    CSafePtr& operator=(T* p) {
        reset(p);
        return *this;
    }
    CSafePtr(const CSafePtr&) = delete;
    CSafePtr& operator=(const CSafePtr&) = delete;
    virtual ~CSafePtr() { reset(); }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    T* release() {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }
    void reset(T* p = nullptr) {
        if (p == m_p) return;
        T* old = m_p;
        m_p = p;
        delete old;
    }

private:
    T* m_p = nullptr;
};

// Creates an element named `name` with empty text under `parent`, appends it to the
// parent's children and returns it (a root, not appended, when `parent` is null).
CElem* XmlAddElement(std::string_view name, CElem* parent);
// Append an attribute to `elem` (null ignored) with a 32-bit integer, an integer switch
// (written 0 or 1 by the callers), a 32-bit float or a text value.
void XmlSetIntAttr(CElem* elem, std::string_view name, int32_t value);
void XmlSetFlagAttr(CElem* elem, std::string_view name, int value);
void XmlSetFloatAttr(CElem* elem, std::string_view name, float value);
void XmlSetTextAttr(CElem* elem, std::string_view name, std::string_view value);

// Reads an attribute value as a float: false and `out` unchanged for an empty value (an
// absent attribute) and for a value that does not convert (text that is not a number; then
// `*malformed` is set to true when given, and the debug output names the text). A float
// value is taken unchanged; anything else is converted with the variant rules.
bool VariantGetFloat(const tn::Variant& value, float& out, bool* malformed = nullptr);
// The same for a 32-bit integer (text such as "2.5" rounds half to even, as variants do).
bool VariantGetInt(const tn::Variant& value, int32_t& out, bool* malformed = nullptr);
// The value as text (text unchanged, numbers in the C locale); false for an empty value.
bool VariantGetText(const tn::Variant& value, std::string& out);
// An attribute of `elem` through the readers above: true when present and converted;
// otherwise (also for a null element) `out` is unchanged.
bool ReadIntAttr(const CElem* elem, std::string_view name, int32_t& out);
bool ReadFloatAttr(const CElem* elem, std::string_view name, float& out);
