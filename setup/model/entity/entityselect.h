// CSelectMngr<T>: a process-wide selection of model objects (entities, sensors ...), in the
// order they were selected, with observers told after each change.
//
// The manager holds plain pointers and owns nothing: whoever destroys a selected object takes
// it out first (remove), so the selection never names a dead object. Used on the user-interface
// thread only, like the rest of the model.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

template <class T> class CSelectMngr {
public:
    using Observer = std::function<void()>;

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
    void clear() { items_.clear(); }

    // Observers are told after a change through notify(); the id returned detaches one.
    int attach(Observer o) {
        observers_.emplace_back(++lastId_, std::move(o));
        return lastId_;
    }
    void detach(int id) {
        observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                        [id](const auto& p) { return p.first == id; }),
                         observers_.end());
    }
    void notify() {
        const auto copy = observers_; // an observer may detach itself
        for (const auto& p : copy)
            p.second();
    }

private:
    std::vector<T> items_;
    std::vector<std::pair<int, Observer>> observers_;
    int lastId_ = 0;
};
