/*
 * Collects report items in memory and writes them as one XML file, auto_report.xml, into a report
 * folder beside the project. Callers fill the pool through setRootPath, addEntities and addResult
 * or hand in items of their own; an item becomes an element and its children become attributes, in
 * the order they were added. The pool owns the items it holds and deletes them on removal or when
 * it is destroyed itself. setRootPath has to come before saveReport, which otherwise returns -1.
 * The item list has no lock, so calls from several threads must be serialised by the caller.
 */
#include "libs/tndossier/reportpool.h"

#include "platform/base/debuglog.h"
#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"
#include "platform/base/text.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <set>

namespace {

// The getters return references, so a miss needs an object that outlives the call. Callers can
// tell it by its empty name.
const dq::property& EmptyProperty() {
    static const dq::property empty;
    return empty;
}

// Indexed by the entity type, so the order is part of the meaning: 1 gives CAST, 2 gives MOULD.
// New names belong at the end.
const char* const kEntityTypeNames[] = {"NOTYPE",        "CAST",     "MOULD",   "INSERTED", "ATTACHED",
                                        "CHANNEL",       "CAVITY",   "INGATE",  "RUNNER",   "SLEEVE",
                                        "POURING_BASIN", "OVERFLOW", "STOPPER", "STALK",    "GATE"};

// A negative type, or one past the table such as 15, gives an empty text.
std::string EntityTypeName(int32_t type) {
    if (type >= 0 && type < static_cast<int32_t>(std::size(kEntityTypeNames))) return kEntityTypeNames[type];
    return {};
}

// A fixed-size field that is filled completely has no terminator; strnlen stops at the field's end
// in that case.
std::string FieldText(const char* field, std::size_t size) {
    return std::string(field, strnlen(field, size));
}

// Text of a value as written between the quotes, before escaping.
std::string WideText(const wchar_t* s) {
    std::u16string u;
    // A null pointer counts as an empty text.
    for (; s && *s; ++s) {
        char32_t c = static_cast<char32_t>(*s);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            // Above 0xFFFF a character needs a surrogate pair. For 0x1F600 the rest is 0xF600; its
            // upper bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
            c -= 0x10000;
            u.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            u.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            u.push_back(static_cast<char16_t>(c > 0x10FFFF ? 0xFFFD : c));
        }
    }
    return tn::Utf16ToUtf8(u);
}

// any_cast on a pointer gives null unless the stored type matches exactly, with no conversion
// between number types. A value of a type not listed here, a double for instance, is therefore
// written as an empty text.
std::string ValueText(const dq::value_type& v) {
    if (const auto* i = boost::any_cast<int32_t>(&v)) return tn::FormatC("%d", *i);
    if (const auto* f = boost::any_cast<float>(&v)) return tn::FormatC("%g", static_cast<double>(*f));
    if (const auto* s = boost::any_cast<std::string>(&v)) return *s;
    // Only the pointer is stored in the property, so the text it points to must still exist when
    // the report is saved.
    if (const auto* c = boost::any_cast<const char*>(&v)) return *c ? *c : "";
    if (const auto* w = boost::any_cast<const wchar_t*>(&v)) return WideText(*w);
    return {};
}

// Attribute value text: what XML can carry (tn::XmlSafeText, the rule of every XML file we
// write), markup characters and line breaks as references.
std::string EscapeAttr(const std::string& raw) {
    const std::string text = tn::XmlSafeText(raw);
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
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
            out += "&quot;";
            break;
        // A parser turns a literal tab or line break inside an attribute into a blank; the numeric
        // references keep them.
        case '\t':
            out += "&#9;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            out += ch;
        }
    }
    return out;
}

// Names are the pool's own ("RESULT", "ID"); one that is not an XML name would make the
// whole file unreadable, so it is left out.
bool IsXmlName(const std::string& name) {
    if (name.empty()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // Bytes from 0x80 up are parts of UTF-8 characters and are let through without decoding.
        const bool start = std::isalpha(c) || c == '_' || c >= 0x80;
        // Digits, '-' and '.' may follow but not begin a name: "A1" passes, "1A" does not. A colon
        // is refused everywhere.
        if (i == 0 ? !start : !(start || std::isdigit(c) || c == '-' || c == '.')) return false;
    }
    // XML reserves names that begin with "xml" in any letter case, so "XmlData" is refused too.
    return name.size() < 3 || !std::equal(name.begin(), name.begin() + 3, "xml", [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

} // namespace

// ---- CReportItem --------------------------------------------------------------------

CReportItem::CReportItem() = default;
CReportItem::CReportItem(const std::string& name) : m_name(name) {}
CReportItem::CReportItem(const CReportItem& other) = default;
CReportItem& CReportItem::operator=(const CReportItem& other) = default;
CReportItem::~CReportItem() = default;

uint32_t CReportItem::getIdx() const {
    return m_idx;
}
void CReportItem::setIdx(uint32_t idx) {
    m_idx = idx;
}
const std::string& CReportItem::getName() const {
    return m_name;
}
void CReportItem::setName(const std::string& name) {
    m_name = name;
}
bool CReportItem::haveChild() const {
    return !m_children.empty();
}
void CReportItem::addChild(const dq::property& child) {
    m_children.push_back(child);
}

// With several children of the same name the first one wins, which is also the one save() writes.
const dq::property& CReportItem::getChild(const std::string& name) const {
    for (const dq::property& p : m_children)
        if (p.name == name) return p;
    return EmptyProperty();
}

// A position past the end gives the empty property instead of failing.
const dq::property& CReportItem::getChild(uint32_t pos) const {
    return pos < m_children.size() ? m_children[pos] : EmptyProperty();
}

uint32_t CReportItem::getChildCount() const {
    return static_cast<uint32_t>(m_children.size());
}

// Removes every child of that name, not just the one getChild would find.
void CReportItem::removeChild(const std::string& name) {
    std::erase_if(m_children, [&](const dq::property& p) { return p.name == name; });
}

void CReportItem::removeAllChilds() {
    m_children.clear();
}

// ---- CReportPoolImpl ----------------------------------------------------------------

class CReportPoolImpl {
public:
    CReportPoolImpl() : kindNames{{dq::IMAGE, "IMAGE"}, {dq::PLOT, "PLOT"}, {dq::ANIMATION, "ANIMATION"}} {}
    virtual ~CReportPoolImpl() { removeAll(); }

    // Pointers to items that callers still hold are invalid afterwards. The root path is kept.
    void removeAll() {
        for (CReportItem* i : items)
            delete i;
        items.clear();
    }

    int count(const std::string& name) const {
        return static_cast<int>(std::count_if(items.begin(), items.end(),
                                              [&](const CReportItem* i) { return i->getName() == name; }));
    }

    // The returned pointer stays valid while the list grows, since the list holds pointers; the
    // pool remains the owner.
    CReportItem* add(const std::string& name) {
        items.push_back(new CReportItem(name));
        return items.back();
    }

    // States: Idle -open-> Writing -commit-> Written; any failure -> Idle, old file kept.
    int save() const {
        if (rootPath.empty()) {
            tn::DebugOut("CReportPool::saveReport: no root path set\n");
            return -1;
        }
        const std::filesystem::path dir(rootPath);
        if (!tn::MakeFolders(dir)) {
            tn::DebugOutF("CReportPool::saveReport: cannot make %s\n", dir.c_str());
            return -1;
        }
        // The whole text is built in memory first, so the file is not touched until the content is
        // complete.
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!--XML FILEFORMAT VERSION=\"0.9\"\n"
                          "VERSION=\"0.9\"\n"
                          "Automatic report items of Tarnovalis\n";
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        xml += tn::FormatC("DATE=\"%04d-%02d-%02d %02d:%02d:%02d\"\n", tm.tm_year + 1900, tm.tm_mon + 1,
                           tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
        xml += "-->\n<TARNOVALIS>\n<AUTO_REPORT>\n";
        for (const CReportItem* item : items) {
            // One bad name costs its own element, not the report.
            if (!IsXmlName(item->getName())) {
                tn::DebugOutF("CReportPool::saveReport: item name '%s' left out\n", item->getName().c_str());
                continue;
            }
            xml += "<" + item->getName() + "\n";
            // XML forbids a repeated attribute within an element. insert reports false for a name
            // already written, so the later duplicate is dropped.
            std::set<std::string> written;
            for (uint32_t i = 0; i < item->getChildCount(); ++i) {
                const dq::property& p = item->getChild(i);
                if (!IsXmlName(p.name) || !written.insert(p.name).second) continue;
                xml += p.name + "=\"" + EscapeAttr(ValueText(p.value)) + "\"\n";
            }
            xml += "/>\n";
        }
        xml += "</AUTO_REPORT>\n</TARNOVALIS>\n";
        std::string error;
        if (!tn::WriteFileAtomic(dir / "auto_report.xml", xml.data(), xml.size(), &error)) {
            tn::DebugOutF("CReportPool::saveReport: %s\n", error.c_str());
            return -1;
        }
        return 0;
    }

    std::vector<CReportItem*> items;
    std::string rootPath;
    std::map<int32_t, std::string> kindNames;
};

// ---- CReportPool --------------------------------------------------------------------

CReportPool::CReportPool() : m_impl(new CReportPoolImpl) {}
CReportPool::~CReportPool() {
    delete m_impl;
}

CReportPool& CReportPool::instance() {
    static CReportPool pool;
    return pool;
}

// The new item is not in the pool yet and belongs to the caller until addReportItem takes it over.
CReportItem* CReportPool::createReportItem(const std::string& name) {
    return new (std::nothrow) CReportItem(name);
}

// From here on the pool deletes the item, so it must come from new and be added only once. Null is
// ignored and returned.
CReportItem* CReportPool::addReportItem(CReportItem* item) {
    if (item) m_impl->items.push_back(item);
    return item;
}

// Compares addresses, not names; a pointer the pool does not hold is left alone. The result is 0
// either way.
int CReportPool::removeReportItem(CReportItem* item) {
    auto& items = m_impl->items;
    auto it = std::find(items.begin(), items.end(), item);
    if (it != items.end()) {
        delete *it;
        items.erase(it);
    }
    return 0;
}

int CReportPool::removeReportItem(const std::string& name) {
    std::erase_if(m_impl->items, [&](CReportItem* i) {
        if (i->getName() != name) return false;
        delete i;
        return true;
    });
    return 0;
}

void CReportPool::removeAllReportItems() {
    m_impl->removeAll();
}

int CReportPool::getReportItemCount(const std::string& name) const {
    return m_impl->count(name);
}

// For "/work/part.prj" the title is "part" and the root path "/work/report". The folder itself is
// made when the report is saved.
void CReportPool::setRootPath(const std::string& projectPath) {
    const std::filesystem::path p = tn::PathFromText(projectPath);
    m_impl->add("PROJECT")->addChild({"TITLE", p.stem().string()});
    m_impl->rootPath = (p.parent_path() / "report").string();
}

const std::string& CReportPool::getRootPath() const {
    return m_impl->rootPath;
}

void CReportPool::addEntities(const std::vector<dq::tagEntityType>& entities) {
    // Type 1 alone is not enough; a CAST entity of another subtype gets no item.
    auto isCast = [](const dq::tagEntityType& e) { return e.type == 1 && e.subtype == 1; };
    CReportItem* model = m_impl->add("MODEL");
    auto cast = std::find_if(entities.begin(), entities.end(), isCast);
    // The model takes the name of the first cast entity; without one the MODEL item has no NAME.
    if (cast != entities.end()) model->addChild({"NAME", FieldText(cast->name, sizeof cast->name)});
    for (const dq::tagEntityType& e : entities) {
        if (!isCast(e) && e.type != 2) continue;
        CReportItem* item = m_impl->add("ENTITY");
        item->addChild({"ID", e.id});
        item->addChild({"NAME", FieldText(e.name, sizeof e.name)});
        item->addChild({"TYPE", EntityTypeName(e.type)});
        item->addChild({"MATERIAL", FieldText(e.material, sizeof e.material)});
        // The entity's own category and temperature where the caller knows them; the
        // historical constants only stand in for unknown values.
        const std::string category = FieldText(e.materialCategory, sizeof e.materialCategory);
        item->addChild({"MATERIAL_CATEGORY", category.empty() ? std::string("AL") : category});
        item->addChild({"TEMPERATURE", e.hasTemperature ? e.temperature : 25.0f});
    }
}

void CReportPool::addResult(const std::string& name, dq::tagLinkType kind, float time, float fillingRatio,
                            float solidificationRatio, const std::string& inputRef) {
    // Counted before the new item is added, so numbering starts at 1: with two results in the pool
    // the next gets 3.
    const int32_t id = m_impl->count("RESULT") + 1;
    CReportItem* item = m_impl->add("RESULT");
    item->addChild({"ID", id});
    item->addChild({"NAME", name});
    // A kind missing from the map gives an empty TYPE, as operator[] adds an empty text for it.
    item->addChild({"TYPE", m_impl->kindNames[kind]});
    item->addChild({"TIME", time});
    item->addChild({"FILLING_RATIO", fillingRatio});
    item->addChild({"SOLIDIFICATION_RATIO", solidificationRatio});
    item->addChild({"INPUT_REF", inputRef});
}

int CReportPool::saveReport(const std::string&) {
    try {
        return m_impl->save();
    } catch (...) { // allocation failure: reported, not thrown across the library boundary
        return -1;
    }
}

int CReportPool::loadReport(const std::string&) {
    return 0;
}
