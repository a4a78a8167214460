// CSelectMngr<T>: a process-wide selection of model objects (entities, sensors, contact pairs,
// pin vents), in the order they were selected. It is a subject (tnbase): its observers (the
// view, the property bar) are told through notify() after a change; Clear() empties the
// selection and tells them.
//
// The manager holds plain pointers and owns nothing: whoever destroys a selected object takes
// it out first (remove), so the selection never names a dead object. Used on the user-interface
// thread only, like the rest of the model.
#pragma once

#include "platform/tnbase/subject.h"

#include <algorithm>
#include <vector>

template <class T> class CSelectMngr : public tnbase::CSubjectBase {
public:
    static CSelectMngr& Instance() {
        static CSelectMngr mngr;
        return mngr;
    }

    const std::vector<T>& items() const { return items_; }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    bool contains(const T& item) const {
        return std::find(items_.begin(), items_.end(), item) != items_.end();
    }

    // Appends an item not yet selected; true when it was added.
    bool add(const T& item) {
        if (contains(item)) return false;
        items_.push_back(item);
        return true;
    }
    // Takes an item out; true when it was selected.
    bool remove(const T& item) {
        const auto it = std::find(items_.begin(), items_.end(), item);
        if (it == items_.end()) return false;
        items_.erase(it);
        return true;
    }
    // Empties the selection without telling anyone (the caller notifies).
    void clear() { items_.clear(); }
    // Empties the selection and, when it held anything, tells the observers.
    void Clear() {
        if (items_.empty()) return;
        items_.clear();
        notify();
    }

private:
    std::vector<T> items_;
};

class CEntity;
class CSensor;
class CBoundary;
class CPinVent;

// The four selections of the pre-processor.
using CEntitySelection = CSelectMngr<CEntity*>;
using CSensorSelection = CSelectMngr<CSensor*>;
using CBoundarySelection = CSelectMngr<CBoundary*>;
using CPinVentSelection = CSelectMngr<CPinVent*>;
