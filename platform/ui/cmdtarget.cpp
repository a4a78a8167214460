#include "platform/ui/cmdtarget.h"

namespace tn::ui {

namespace {

template <class Map> auto Find(Map& map, int id) {
    for (auto it = map.begin(); it != map.end(); ++it)
        if (id >= it->first.first && id <= it->first.second) return it;
    return map.end();
}

} // namespace

bool CCmdTarget::OnCmdMsg(int id, CCmdUI* ui) {
    if (ui) {
        auto it = Find(updates_, id);
        if (it == updates_.end()) return false;
        it->second(*ui);
        return true;
    }
    auto it = Find(commands_, id);
    if (it == commands_.end()) return false;
    // A copy: the handler may replace its own entry while it runs.
    std::function<void(int)> handler = it->second;
    handler(id);
    return true;
}

bool CCmdTarget::HandlesCommand(int id) const {
    return Find(commands_, id) != commands_.end();
}

} // namespace tn::ui
