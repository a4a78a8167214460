/*
 * Builds tabbed property dialogs from page creators kept in one process-wide map keyed by tab
 * kind. MakeTabbedDialog walks titles and kinds in parallel and asks the registry for each page;
 * ShowTabbedDialog runs the result modally. Creators must therefore be registered before the
 * dialog is built.
 */
#include "setup/dialogs/tabpages.h"

#include "platform/ui/stringtable.h"

#include <algorithm>

namespace tn::setup {

TabPageRegistry& TabPageRegistry::Instance() {
    static TabPageRegistry registry;
    return registry;
}

void TabPageRegistry::Register(int kind, Creator creator) {
    // An empty std::function can't be called, so registering one removes the kind; Create can then
    // call whatever creator it finds.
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

std::unique_ptr<tn::tntabs::CBaseWithTntabs> MakeTabbedDialog(const QString& title, std::span<const unsigned> titleIds,
                                                              std::span<const int> kinds, QWidget* parent,
                                                              tn::ui::CDocument* document) {
    auto dlg = std::make_unique<tn::tntabs::CBaseWithTntabs>(parent);
    dlg->SetTitle(title);
    dlg->SetWritesModel(true, document);
    // The shorter span sets the limit: three titles with two kinds try two pages, and the third
    // title goes unused.
    const size_t count = std::min(titleIds.size(), kinds.size());
    for (size_t i = 0; i < count; ++i)
        if (std::unique_ptr<tn::ui::Dialog> page = TabPageRegistry::Instance().Create(kinds[i]))
            dlg->AddTab(std::move(page), tn::ui::LoadString(titleIds[i]));
    return dlg;
}

int ShowTabbedDialog(const QString& title, std::span<const unsigned> titleIds, std::span<const int> kinds,
                     QWidget* parent, tn::ui::CDocument* document) {
    return MakeTabbedDialog(title, titleIds, kinds, parent, document)->DoModal();
}

} // namespace tn::setup
