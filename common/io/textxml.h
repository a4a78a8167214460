// Model summary tree: the plain-text summary written beside a saved project.
//
// Every entity and condition adds a section (a CTextXML element named "TextXMLItem" whose
// text is the caption) with one line per item; a line is an attribute named "Text" holding
// the finished line. WriteText prints a tree as indented blocks:
//
//   (empty line)
//   [casting]
//   Version : 1
//
//       [Entity]
//       Name : Cavity
//       Type : CAST(RUNNER)
//
//           [Initial condition]
//           Temperature : 680
//
// Each level indents by four blanks; only the line values are written.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "common/io/xmlelem.h"

class CTextXML : public CElem {
public:
    static constexpr const char* kItemName = "TextXMLItem";
    static constexpr const char* kLineAttr = "Text";

    // A section named "TextXMLItem" with `caption` as its text. Like every CElem it is not
    // linked into `parent`: append it with parent->AddChild (or use AddSection).
    explicit CTextXML(std::string_view caption, CElem* parent = nullptr);
    CTextXML(std::string_view name, std::string_view caption, CElem* parent);
    ~CTextXML() override;

    // Creates a section under `parent` (a root when null), appends it and returns it.
    static CTextXML* AddSection(CElem* parent, std::string_view caption);

    void AddTextItem(std::string_view text);                               // the text unchanged
    void AddFloatItem(std::string_view label, float value);                // "%s : %g"
    void AddIntItem(std::string_view label, int value);                    // "%s : %d"
    void AddBoolItem(std::string_view label, int value);                   // "TRUE" only for 1
    void AddVectorItem(std::string_view label, float x, float y, float z); // "%s : %g, %g, %g"
    void AddPositionIndexItem(int i, int j, int k);                        // "Position Index : %d, %d, %d"
    // "Type : <name>" with the entity type's name; a CAST entity (type 1) shows
    // "CAST(<part name>)", e.g. CAST(RUNNER).
    void AddTypeItem(int type, int subType);

    // The display name of an entity type and CAST part, as AddTypeItem writes it.
    static std::string EntityTypeName(int type, int subType);

    // Appends the section and everything below it to `out`, indented for `depth` (0 for the
    // root). Values that have no text form are written as empty lines.
    static void WriteText(const CElem* section, int depth, std::string& out);
    // The same into a C stream through the checked file layer; false when a write failed.
    static bool WriteText(const CElem* section, int depth, std::FILE* sink);
};
