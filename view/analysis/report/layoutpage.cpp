#include "view/analysis/report/layoutpage.h"

#include "platform/base/pathhelp.h"
#include "platform/base/text.h"

#include <cstdio>
#include <filesystem>

namespace tn::view {

namespace {

struct ItemInfo {
    const char* caption;
    const char* description;
    int bit;
    const char* attribute;
};

// Indexed by CLayoutItem::Kind. The type item's bit is never consulted: it always takes part.
constexpr ItemInfo kItems[] = {
    {"Page Layout Type", "This is a layout type of page.", 512, "layoutType"},
    {"Main Title", "This is a main title of page.", 4, "title"},
    {"First Sub Title", "This is a first sub title of page.", 8, "subtitle1"},
    {"Second Sub Title", "This is a second sub title of page.", 16, "subtitle2"},
    {"Auto-Title", "Title and sub titles are created automatically.", 128, "autoTitle"},
    {"Information Page Type", "Select information page type.", 64, "infoPage"},
    {"First Page", "This is a first page.", 1, "page1"},
    {"Second Page", "This is a second page.", 2, "page2"},
    {"First Media Type", "Video(TRUE)/Image(FALSE)", 256, "media1"},
    {"Second Media Type", "Video(TRUE)/Image(FALSE)", 512, "media2"},
};

constexpr int kMasks[8] = {1036, 1229, 1056, 1421, 1485, 1485, 1951, 0};
constexpr const char* kTypeNames[7] = {"Title",     "Spec. Table", "Contents Table", "Standard",
                                       "L-Aligned", "R-Aligned",   "Half Standard"};
constexpr const char* kInfoNames[15] = {"Nothing",
                                        "Entity",
                                        "Condition",
                                        "Analysis",
                                        "Nothing",
                                        "HDPC Condition",
                                        "HDPC Optimization",
                                        "HDPC Velocity",
                                        "Send Casting Weight",
                                        "Send Casting Condition",
                                        "Gravity Tilt Casting Condition",
                                        "Gravity Tilt Casting Analysis",
                                        "LDPC Condition",
                                        "LDPC Gate Condition",
                                        "LDPC Cooling System"};

bool IsText(CLayoutItem::Kind k) {
    return k == CLayoutItem::Title || k == CLayoutItem::SubTitle1 || k == CLayoutItem::SubTitle2 ||
           k == CLayoutItem::Page1 || k == CLayoutItem::Page2;
}
bool IsFlag(CLayoutItem::Kind k) {
    return k == CLayoutItem::AutoTitle || k == CLayoutItem::Media1 || k == CLayoutItem::Media2;
}
bool IsPath(CLayoutItem::Kind k) { return k == CLayoutItem::Page1 || k == CLayoutItem::Page2; }

} // namespace

const char* CLayoutItem::GetCaption() const { return kItems[m_kind].caption; }
const char* CLayoutItem::GetDescription() const { return kItems[m_kind].description; }
const char* CLayoutItem::GetAttribute() const { return kItems[m_kind].attribute; }
int CLayoutItem::GetBit() const { return kItems[m_kind].bit; }

void CLayoutItem::Reset() {
    m_text.clear();
    m_int = m_kind == Type ? 7 : (m_kind == Media1 || m_kind == Media2) ? 1 : 0;
}

int CLayoutItem::SaveXml(CElem* element, const std::string& folder) const {
    if (IsText(m_kind)) {
        std::string written = m_text;
        if (IsPath(m_kind) && !m_text.empty() && IsRelativePath(m_text) == 0) {
            std::string rel = MakeRelativePath(m_text, folder);
            if (!rel.empty()) written = rel;
        }
        XmlPutString(written, GetAttribute(), element);
    } else if (IsFlag(m_kind)) {
        XmlPutBool(m_int, GetAttribute(), element);
    } else {
        XmlPutInt(m_int, GetAttribute(), element);
    }
    return 1;
}

int CLayoutItem::LoadXml(const CElem* element, const std::string& folder) {
    if (IsText(m_kind)) {
        std::string text;
        if (!XmlGetString(text, GetAttribute(), element)) return 1;
        // Held as it will be written again, so a page saves and reads back unchanged.
        text = tn::XmlSafeText(text);
        if (IsPath(m_kind) && !text.empty()) {
            for (char& c : text)
                if (c == '\\') c = '/';
            if (IsRelativePath(text) == 1) {
                // Joined to the folder of the file being read (any file name stands for it).
                std::string abs = MakeAbsolutePath(text, folder + "x");
                if (!abs.empty()) text = abs;
            }
            if (IsRelativePath(text) == 0) {
                text = std::filesystem::path(text).lexically_normal().generic_string();
                while (text.size() > 1 && text.back() == '/') text.pop_back(); // a file, not a folder
            }
        }
        m_text = text;
    } else if (IsFlag(m_kind)) {
        XmlGetBool(m_int, GetAttribute(), element);
    } else {
        XmlGetInt(m_int, GetAttribute(), element);
    }
    return 1;
}

CLayoutPage::CLayoutPage()
    : m_items{&m_title, &m_subTitle1, &m_subTitle2, &m_autoTitle, &m_infoPage,
              &m_page1, &m_page2,     &m_media1,    &m_media2} {
    Init();
}

void CLayoutPage::Init() {
    m_type.m_int = 3;
    for (CLayoutItem* item : m_items) item->Reset();
}

int CLayoutPage::Read(const CElem* element, const std::string& folder) {
    Init();
    m_type.LoadXml(element, folder);
    for (CLayoutItem* item : m_items)
        if (InMask(*item)) item->LoadXml(element, folder);
    return 1;
}

int CLayoutPage::Write(CElem* element, const std::string& folder) {
    m_type.SaveXml(element, folder);
    for (CLayoutItem* item : m_items)
        if (InMask(*item)) item->SaveXml(element, folder);
    return 1;
}

void CLayoutPage::Copy(const CLayoutPage& other) {
    if (&other == this) return;
    m_type.CopyFrom(other.m_type);
    for (size_t i = 0; i < m_items.size(); ++i)
        if (InMask(*m_items[i])) m_items[i]->CopyFrom(*other.m_items[i]);
}

bool CLayoutPage::IsEqual(const CLayoutPage& other) const {
    if (m_type.m_int != other.m_type.m_int) return false;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (InMask(*m_items[i]) && !m_items[i]->IsEqual(*other.m_items[i])) return false;
    return true;
}

int CLayoutPage::GetLayoutMask(int type) { return type >= 0 && type < 8 ? kMasks[type] : 0; }

std::string CLayoutPage::GetLayoutTypeName(int type) {
    return type >= 0 && type < 7 ? kTypeNames[type] : "NULL";
}

int CLayoutPage::FindLayoutType(const std::string& name) {
    for (int t = 0; t < 7; ++t)
        if (name == kTypeNames[t]) return t;
    return 7;
}

std::string CLayoutPage::GetInfoPageTypeName(int type) {
    return type >= 0 && type < 15 ? kInfoNames[type] : "Nothing";
}

std::string CLayoutPage::MakeFreeStateFileName(const std::string& path) {
    std::string folder = tn::FolderOf(path);
    for (unsigned n = 0;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "state_%03u.sta", n);
        std::string candidate = folder + name;
        std::error_code ec;
        if (!std::filesystem::exists(candidate, ec)) return candidate;
    }
}

} // namespace tn::view
