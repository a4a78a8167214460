// One page (slide) of a report: its layout type and the texts, state files and media choices
// that fill it. The layout type's mask decides which of the nine items take part: only those
// are saved, loaded, copied and compared; the others keep their values in memory.
//
// Element "LayoutPage" (attributes in this order, each only when its item is in the mask):
// | attribute  | item                   | bit | value                       | reset  |
// |------------|------------------------|-----|-----------------------------|--------|
// | layoutType | "Page Layout Type"     | -   | 0-6, other values "NULL"    | 3      |
// | title      | "Main Title"           | 4   | text                        | ""     |
// | subtitle1  | "First Sub Title"      | 8   | text                        | ""     |
// | subtitle2  | "Second Sub Title"     | 16  | text                        | ""     |
// | autoTitle  | "Auto-Title"           | 128 | "true" / "false"            | false  |
// | infoPage   | "Information Page Type"| 64  | int                         | 0      |
// | page1      | "First Page"           | 1   | state file path             | ""     |
// | page2      | "Second Page"          | 2   | state file path             | ""     |
// | media1     | "First Media Type"     | 256 | "true" video, "false" image | true   |
// | media2     | "Second Media Type"    | 512 | "true" video, "false" image | true   |
// Page paths are written relative to the file's folder when they can be, read back absolute
// with '\' turned into '/'. Missing or unconvertible attributes keep the reset value.
//   <LayoutPage layoutType="3" title="Fill" subtitle1="Temperature" autoTitle="false"
//               page1="states/state_000.sta" media1="true"/>
#pragma once

#include "view/document/store.h"

#include <array>
#include <string>
#include <variant>

namespace tn::view {

// One layout item; the ten kinds differ only in their row of the table above.
class CLayoutItem {
public:
    enum Kind { Type, Title, SubTitle1, SubTitle2, AutoTitle, InfoPage, Page1, Page2, Media1, Media2 };
    explicit CLayoutItem(Kind kind) : m_kind(kind) { Reset(); }

    int SaveXml(CElem* element, const std::string& folder) const;
    int LoadXml(const CElem* element, const std::string& folder);
    void Reset();
    const char* GetCaption() const;
    const char* GetDescription() const;
    const char* GetAttribute() const;
    int GetBit() const;
    void CopyFrom(const CLayoutItem& other) { m_text = other.m_text, m_int = other.m_int; }
    bool IsEqual(const CLayoutItem& other) const { return m_text == other.m_text && m_int == other.m_int; }

    Kind m_kind;
    std::string m_text; // titles and page paths
    int32_t m_int = 0;  // layout type, information page type, flags (0 false)
};

class CLayoutPage : public CStoreOf<CLayoutPage> {
public:
    CLayoutPage();
    CLayoutPage(const CLayoutPage& other) : CLayoutPage() { Copy(other); }
    CLayoutPage& operator=(const CLayoutPage& other) {
        Copy(other);
        return *this;
    }

    int Read(const CElem* element, const std::string& folder) override;
    int Write(CElem* element, const std::string& folder) override;
    std::string GetName() const override { return "LayoutPage"; }
    void Init() override;
    // The layout type, then every item in the mask of that type; the rest keep their values.
    void Copy(const CLayoutPage& other);
    // Equal types and equal values of every item in the mask.
    bool IsEqual(const CLayoutPage& other) const;

    int GetLayoutType() const { return m_type.m_int; }
    void SetLayoutType(int type) { m_type.m_int = type; }
    int GetMask() const { return GetLayoutMask(m_type.m_int); }
    bool InMask(const CLayoutItem& item) const { return (GetMask() & item.GetBit()) != 0; }
    std::string GetLayoutTypeName() const { return GetLayoutTypeName(m_type.m_int); }

    static int GetLayoutMask(int type);
    static std::string GetLayoutTypeName(int type);
    static int FindLayoutType(const std::string& name); // 0-6, else 7
    static std::string GetInfoPageTypeName(int type);
    // "state_%03d.sta" with the first free number, in the folder of `path`.
    static std::string MakeFreeStateFileName(const std::string& path);

    CLayoutItem m_type{CLayoutItem::Type};
    CLayoutItem m_title{CLayoutItem::Title};
    CLayoutItem m_subTitle1{CLayoutItem::SubTitle1};
    CLayoutItem m_subTitle2{CLayoutItem::SubTitle2};
    CLayoutItem m_autoTitle{CLayoutItem::AutoTitle};
    CLayoutItem m_infoPage{CLayoutItem::InfoPage};
    CLayoutItem m_page1{CLayoutItem::Page1};
    CLayoutItem m_page2{CLayoutItem::Page2};
    CLayoutItem m_media1{CLayoutItem::Media1};
    CLayoutItem m_media2{CLayoutItem::Media2};
    // The nine items in attribute and grid order.
    std::array<CLayoutItem*, 9> m_items;
};

} // namespace tn::view
