// TabPageRegistry: the process-wide creators of the tabbed dialog's pages, by tab kind (the
// contact pages 0 and 1, the pin-vent page 20). The document's tabbed dialog builds its pages
// by kind; a kind without a creator gives no page. Pages register themselves where they are
// built; the registry is made on first use.
#pragma once

#include "platform/ui/dialog.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tn::setup {

class TabPageRegistry {
public:
    using Creator = std::function<std::unique_ptr<tn::ui::Dialog>()>;
    enum : int { kContactProperty = 0, kContactCoating = 1, kPinVentGeneral = 20 };

    static TabPageRegistry& Instance();

    // A later creator of the same kind takes the place of the earlier one.
    void Register(int kind, Creator creator);
    bool IsRegistered(int kind) const { return creators_.count(kind) != 0; }
    // A new page of this kind, null when no creator is registered (or it made none).
    std::unique_ptr<tn::ui::Dialog> Create(int kind) const;
    // The kinds in ascending order.
    std::vector<int> Kinds() const;

private:
    std::map<int, Creator> creators_;
};

} // namespace tn::setup
