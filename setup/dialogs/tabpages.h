// TabPageRegistry: the process-wide creators of the tabbed dialog's pages, by tab kind (the
// contact pages 0 and 1, the pin-vent page 20). The document's tabbed dialog builds its pages
// by kind; a kind without a creator gives no page. Pages register themselves where they are
// built; the registry is made on first use.
#pragma once

#include "platform/tntabs/tntabs.h"
#include "platform/ui/dialog.h"

#include <functional>
#include <map>
#include <memory>
#include <span>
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

// The document's tabbed dialog: a CBaseWithTntabs titled `title` with, for each index, the
// page the registry makes for kinds[i], titled with string titleIds[i] (a kind without a
// creator gives no tab). Unshown, for the caller to run (ShowTabbedDialog) or drive. Its OK
// marks `document` modified (null: the main frame's active document).
std::unique_ptr<tn::tntabs::CBaseWithTntabs> MakeTabbedDialog(const QString& title, std::span<const unsigned> titleIds,
                                                              std::span<const int> kinds, QWidget* parent = nullptr,
                                                              tn::ui::CDocument* document = nullptr);
// Runs it modally: IDOK (1) or IDCANCEL.
int ShowTabbedDialog(const QString& title, std::span<const unsigned> titleIds, std::span<const int> kinds,
                     QWidget* parent = nullptr, tn::ui::CDocument* document = nullptr);

} // namespace tn::setup
