// The pool of automatic report items of one simulation, written as auto_report.xml.
//
// The post-processor clears the pool, sets the root path from the project file, adds the
// entities and one result item per picture, plot or animation, and saves. The pool only
// writes; it never reads the file back.
//
// auto_report.xml, in the folder "report" beside the project (UTF-8, values escaped):
//   <?xml version="1.0" encoding="UTF-8"?>
//   <!--XML FILEFORMAT VERSION="0.9"
//   VERSION="0.9"
//   ... free text (date) ...
//   -->
//   <TARNOVALIS>
//   <AUTO_REPORT>
//   <PROJECT
//   TITLE="casting"
//   />
//   <ENTITY
//   ID="1"
//   ...
//   />
//   </AUTO_REPORT>
//   </TARNOVALIS>
// One element per item in pool order, one attribute line per property in order. A name
// used twice in one item is written once (the first), as an XML element allows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/any.hpp>

#define TNDOSSIER_API __attribute__((visibility("default")))

namespace dq {

// A property's value, type-erased: it holds a 32-bit integer, a 32-bit float, a narrow (UTF-8)
// std::string, or a pointer to a narrow or wide C string that must outlive the property. An
// empty value (or one of any other type) is written as nothing between the quotes.
using value_type = boost::any;

struct TNDOSSIER_API property {
    std::string name;
    value_type value;

    property() = default;
    property(std::string n, value_type v) : name(std::move(n)), value(std::move(v)) {}
};

// One entity as handed to CReportPool::addEntities. The first five fields are those of the
// model's entity list; the two after them carry the entity's material category and
// initial temperature where the caller knows them (an empty category and hasTemperature 0
// write the defaults "AL" and 25).
struct tagEntityType {
    int32_t id;
    int32_t type;    // 1 cast, 2 mould, others
    int32_t subtype; // a cast counts with sub-type 1 only
    char name[256];  // NUL-terminated UTF-8
    char material[256];
    char materialCategory[32];
    int32_t hasTemperature;
    float temperature; // degrees Celsius
};

enum tagLinkType : int32_t { IMAGE = 0, PLOT = 1, ANIMATION = 2 };

} // namespace dq

class TNDOSSIER_API CReportItem {
public:
    CReportItem();
    explicit CReportItem(const std::string& name);
    CReportItem(const CReportItem& other);
    CReportItem& operator=(const CReportItem& other);
    virtual ~CReportItem();

    uint32_t getIdx() const;
    void setIdx(uint32_t idx);
    const std::string& getName() const;
    void setName(const std::string& name);

    bool haveChild() const;
    void addChild(const dq::property& child);
    // The first property of that name; a shared empty property when there is none.
    const dq::property& getChild(const std::string& name) const;
    // The property at `pos`; the shared empty property when pos is not below the count.
    const dq::property& getChild(uint32_t pos) const;
    uint32_t getChildCount() const;
    void removeChild(const std::string& name); // every property of that name
    void removeAllChilds();

private:
    std::string m_name;
    uint32_t m_idx = 0;
    std::vector<dq::property> m_children;
};

class CReportPoolImpl;

class TNDOSSIER_API CReportPool {
public:
    // The process's pool, made on first use (from the user-interface thread).
    static CReportPool& instance();
    // A new item the caller owns until it hands it to addReportItem.
    static CReportItem* createReportItem(const std::string& name);

    virtual ~CReportPool();
    CReportPool(const CReportPool&) = delete;
    CReportPool& operator=(const CReportPool&) = delete;

    CReportItem* addReportItem(CReportItem* item); // the pool owns it from now on
    int removeReportItem(CReportItem* item);       // deletes it; 0
    int removeReportItem(const std::string& name); // deletes every item of that name; 0
    void removeAllReportItems();
    int getReportItemCount(const std::string& name) const;

    // Adds a PROJECT item titled with the project's file name (without extension) and sets
    // the root path to the folder "report" beside the project file.
    void setRootPath(const std::string& projectPath);
    const std::string& getRootPath() const;
    // A MODEL item (NAME of the first cast of sub-type 1) and one ENTITY item per cast of
    // sub-type 1 and per mould.
    void addEntities(const std::vector<dq::tagEntityType>& entities);
    // A RESULT item numbered after the RESULT items present.
    void addResult(const std::string& name, dq::tagLinkType kind, float time, float fillingRatio,
                   float solidificationRatio, const std::string& inputRef);
    // Writes auto_report.xml into the root path (made when missing, one level), atomically.
    // 0 when written; -1 when not (no root path, folder or file not writable), and the old
    // file, if any, is left as it was. The argument is not used.
    int saveReport(const std::string& unused);
    int loadReport(const std::string& unused); // the pool is never read back: 0

private:
    CReportPool();
    CReportPoolImpl* m_impl;
};
