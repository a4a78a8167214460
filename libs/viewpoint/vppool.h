// The viewpoint list and the cross-section list behind the manager objects and the flat
// functions (not exported).
//
// Invariants:
//   1. No two records of a list bear the same name (adds, renames and loads refuse a taken
//      name), so deleting by name removes exactly one record.
//   2. The current record is an index into the list or none; every operation that removes
//      or reorders records clears it, so it never refers to a record that is gone.
#pragma once

#include "libs/viewpoint/viewpoint.h"
#include "platform/tnbase/subject.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vp {

std::u16string_view NameOf(const char16_t (&name)[kViewpointNameUnits]);
// Copies at most 259 units of `text` and zero-fills the rest.
void SetName(char16_t (&name)[kViewpointNameUnits], std::u16string_view text);
std::u16string_view CutName(std::u16string_view text);
std::u16string_view ArgName(const char16_t* text); // null reads as ""

// Tells the user (OK button only; with the information icon when asked); UTF-8 text and
// caption.
void ShowMessage(const char* text, const char* caption, bool information = false);
extern const char* const kDuplicateNameText;

// Storage, selection and notification shared by both lists.
template <class Record> class CNamedPool : public tnbase::CSubjectBase {
public:
    const std::vector<Record>& items() const { return items_; }
    const Record* current() const {
        return current_ >= 0 ? &items_[static_cast<std::size_t>(current_)] : nullptr;
    }

    virtual bool addItem(const Record& record) {
        current_ = -1;
        if (findItem(NameOf(record.name))) return false;
        items_.push_back(record);
        notify();
        return true;
    }
    // Removes the record of that name (every one, should a damaged list hold several).
    virtual void deleteItem(std::u16string_view name) {
        current_ = -1;
        std::erase_if(items_, [&](const Record& r) { return NameOf(r.name) == name; });
        notify();
    }
    virtual void removeItem(const Record* record) {
        if (record) deleteItem(std::u16string(NameOf(record->name)));
    }
    virtual const Record* findItem(std::u16string_view name) const {
        for (const Record& r : items_)
            if (NameOf(r.name) == name) return &r;
        return nullptr;
    }
    virtual void clearItems() {
        items_.clear();
        current_ = -1;
        notify();
    }
    // False (nothing changed, nobody told) when another record bears the new name.
    virtual bool renameItem(std::u16string_view oldName, std::u16string_view newName) {
        newName = CutName(newName);
        if (oldName != newName && findItem(newName) && findItem(oldName)) return false;
        for (Record& r : items_)
            if (NameOf(r.name) == oldName) SetName(r.name, newName);
        notify();
        return true;
    }
    void select(std::u16string_view name, tnbase::IObserver* sender) {
        current_ = -1;
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (NameOf(items_[i].name) == name) {
                current_ = static_cast<int>(i);
                break;
            }
        if (sender) notify(sender);
    }

protected:
    std::vector<Record> items_;
    int current_ = -1;
};

class CViewportPool : public CNamedPool<VIEWPOINTITEM> {
public:
    CViewportPool(); // holds the six standard views
    // Empties the list and puts the six standard views back; notifies.
    void clearItems() override;
    // Appends the file's viewpoints (inside a notification lock); false when the file
    // could not be read.
    virtual bool loadFile(const std::filesystem::path& path);
    // Appends one element per user viewpoint to `parent`, numbered from firstId; returns
    // the next free number.
    virtual int saveElement(CElem* parent, int firstId) const;
    // A file with the user viewpoints only; false when it was not written.
    virtual bool saveFile(const std::filesystem::path& path) const;

    void appendStandardViews();
};

class CCrossSectionPool : public CNamedPool<CROSSSECTION> {
public:
    // Appends the file's sections whose names are not taken; false when the file could not
    // be read.
    virtual bool loadFile(const std::filesystem::path& path);
    virtual int saveElement(CElem* parent, int firstId) const;
};

// Iteration cursor of one family: the list it walks and the next position.
struct Cursor {
    const void* list = nullptr;
    std::size_t next = 0;
};

// Fills a caller record from a stored viewpoint as GetNext does.
void ReadForIteration(const VIEWPOINTITEM& item, VIEWPOINT* out);
// Fills a caller record from the current viewpoint as GetViewpoint does.
void ReadCurrent(const VIEWPOINTITEM& item, VIEWPOINT* out);
// Builds a zeroed user record; false for a missing name or matrix.
bool MakeUserItem(const char16_t* name, const float* matrix, float panX, float panY, bool hasCenter, float cx,
                  float cy, float cz, float scale, int metricmode, VIEWPOINTITEM& out);
// Adds with the duplicate-name message; the export's result.
int AddWithMessage(CViewportPool& pool, const VIEWPOINTITEM& item);

// Writes a viewpoint file: root, version, the list's user viewpoints and, when given, the
// cross sections. False when the file was not written.
bool SaveViewpointFile(const std::filesystem::path& path, const CViewportPool& viewpoints,
                       const CCrossSectionPool* sections);
std::filesystem::path PathFromArg(const char16_t* path);

// Runs an export's body; an exception (only allocation failure can occur) becomes the
// result `failed` instead of crossing the library boundary.
template <class F> int Safe(F body, int failed = 0) noexcept {
    try {
        return body();
    } catch (...) {
        return failed;
    }
}

// The flat functions' process-wide lists.
CViewportPool& Viewpoints();
CCrossSectionPool& CrossSections();

} // namespace vp
