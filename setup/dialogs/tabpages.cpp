#include "setup/dialogs/tabpages.h"

namespace tn::setup {

TabPageRegistry& TabPageRegistry::Instance() {
    static TabPageRegistry registry;
    return registry;
}

void TabPageRegistry::Register(int kind, Creator creator) {
    if (creator)
        creators_[kind] = std::move(creator);
    else
        creators_.erase(kind);
}

std::unique_ptr<tn::ui::Dialog> TabPageRegistry::Create(int kind) const {
    const auto it = creators_.find(kind);
    return it == creators_.end() ? nullptr : it->second();
}

std::vector<int> TabPageRegistry::Kinds() const {
    std::vector<int> kinds;
    for (const auto& [kind, creator] : creators_)
        kinds.push_back(kind);
    return kinds;
}

} // namespace tn::setup
