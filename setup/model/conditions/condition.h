// Process conditions: the keyed base every condition derives from, and the table of all
// condition kinds.
//
// A condition is one object per kind, created by the set-up data and never recreated:
// loading a project, reading the condition XML or importing a template overwrites its members
// in place. Code that must treat conditions generically (the generic set-up section writer)
// recognises one by its key, compared exactly and case-sensitively.
//
// The interface keeps nine virtual slots (a destructor, getName and seven reserved
// operations) because condition objects are handed around as pre::ICondition; no condition
// overrides anything but its destructor, so CCondition makes the other slots final.
// Everything else a condition does is done by non-virtual members called by name.
//
// Common rules of the condition readers and writers:
//   - XML writers take the parent element and add one child; with no parent they add nothing
//     and return 0.
//   - XML readers check the element name and return 0 without change when it differs.
//   - An attribute that is absent (or does not convert) leaves the member unchanged.
//   - Flags written as "TRUE"/"FALSE" read back through the variant's text-to-bool rule.
//   - A float of 1e10 or more means "unset" and is never scaled to CGS units.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CElem;

namespace pre {

class ICondition {
public:
    virtual ~ICondition() = default;
    virtual const std::string& getName() const = 0;
    virtual int reserved2() const = 0;
    virtual bool reserved3() const = 0;
    virtual bool reserved4() const = 0;
    virtual void reserved5() = 0;
    virtual int reserved6() const = 0;
    virtual int reserved7() const = 0;
    virtual int reserved8() const = 0;
};

} // namespace pre

class CCondition : public pre::ICondition {
public:
    ~CCondition() override;

    // The key the derived class was built with (UTF-8; every key is ASCII).
    const std::string& getName() const final { return key_; }
    int reserved2() const final { return 0; }
    bool reserved3() const final { return false; }
    bool reserved4() const final { return false; }
    void reserved5() final {}
    int reserved6() const final { return 0; }
    int reserved7() const final { return 0; }
    int reserved8() const final { return 0; }

protected:
    explicit CCondition(std::string key) : key_(std::move(key)) {}
    CCondition(const CCondition&) = default;
    // Assignment copies the values of a condition of the same kind; the key never changes.
    CCondition& operator=(const CCondition&) { return *this; }

private:
    std::string key_;
};

// One row of the table of condition kinds: what each kind is called and where it is kept.
// Null fields mean "none". A kind that has no key (a plain record found through its owner)
// has a null key.
struct ConditionKindInfo {
    const char* key;
    const char* className;
    const char* xmlElements[2];   // elements of the condition XML
    const char* setupSections[3]; // set-up file section labels, or how they are labelled
    bool setupXml;                // the set-up XML companion gets the same element(s)
    bool projectBlock;            // the condition has a record in the project's set-up block
    bool xmlOnlyWhenEnabled;      // the element is written only while the condition is on
};

// All condition kinds of the model, in the order of the table the writers follow.
const ConditionKindInfo* ConditionKinds(int* count);
// The row of a key (exact, case-sensitive), or null.
const ConditionKindInfo* FindConditionKind(std::string_view key);
// The row whose condition XML elements include `element` (exact), or null.
const ConditionKindInfo* FindConditionKindByElement(std::string_view element);

// XML attribute helpers shared by the condition readers and writers. The readers return
// true when the attribute was present and converted; otherwise the target is unchanged.
void SetBoolTextAttr(CElem* elem, std::string_view name, bool value); // "TRUE"/"FALSE"
// (ReadIntAttr and ReadFloatAttr come with the element tree, common/xmlelem.h.)
bool ReadBoolAttr(const CElem* elem, std::string_view name, bool& out);
// Integer-list TABLE under `elem` (the first child named TABLE); false when there is none.
bool ReadIdListTable(const CElem* elem, std::vector<int>& out);
