// The property grid as the view-state records see it: a tree of captioned items under
// categories. The records fill it and read edited values back through this face only, so
// they stay free of the user-interface toolkit; the program's grid window implements it.
#pragma once

#include <string>
#include <vector>

namespace tn::view {

// An item of the grid (opaque to the records).
class CPropGridEntry;

class IPropGrid {
public:
    virtual ~IPropGrid() = default;
    // The first item with exactly this caption, at any depth; null when none.
    virtual CPropGridEntry* FindItem(const std::string& caption) = 0;
    // A new top-level category, expanded.
    virtual CPropGridEntry* AddCategory(const std::string& caption) = 0;
    // A new text item that is not yet in the grid (AddChild puts it there).
    virtual CPropGridEntry* CreateTextItem(const std::string& caption, const std::string& value,
                                           const std::string& description) = 0;
    virtual void AddChild(CPropGridEntry* parent, CPropGridEntry* child) = 0;
    virtual void SetReadOnly(CPropGridEntry* item, bool readOnly) = 0;
    virtual std::vector<CPropGridEntry*> Children(CPropGridEntry* item) = 0;
    virtual std::string Caption(CPropGridEntry* item) = 0;
    virtual std::string Value(CPropGridEntry* item) = 0;
};

} // namespace tn::view
