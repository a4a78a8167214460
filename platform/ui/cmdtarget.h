// Commands by number and their update rules.
//
// Every menu item, toolbar button and accelerator stands for a command id. A command target
// keeps handlers by id (OnCommand) and update rules by id (OnUpdate). The frame routes a
// command along its targets (the active view, its document, the child frame, the main frame,
// the application) and the first target with a handler runs it. An update rule sets the
// enabled and checked state of every control of the id; it runs when the program is idle
// and before a menu shows. Without an update rule a command is enabled when some target on
// the route handles it and disabled otherwise, so commands whose handlers come later stay
// grey by themselves.
#pragma once

#include <QString>

#include <functional>
#include <map>
#include <optional>

namespace tn::ui {

// The state an update rule sets for one command.
class CCmdUI {
public:
    explicit CCmdUI(int id) : m_nID(id) {}
    const int m_nID;

    void Enable(bool on = true) { enabled_ = on; }
    // 0 unchecked, 1 checked, 2 indeterminate.
    void SetCheck(int check = 1) { check_ = check; }
    void SetText(const QString& text) { text_ = text; }

    std::optional<bool> enabled_;
    std::optional<int> check_;
    std::optional<QString> text_;
};

using CommandHandler = std::function<void()>;
using UpdateRule = std::function<void(CCmdUI&)>;

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;

    void OnCommand(int id, CommandHandler handler) {
        commands_[{id, id}] = [h = std::move(handler)](int) { h(); };
    }
    void OnCommandRange(int first, int last, std::function<void(int)> handler) {
        commands_[{first, last}] = std::move(handler);
    }
    void OnUpdate(int id, UpdateRule rule) { updates_[{id, id}] = std::move(rule); }
    void OnUpdateRange(int first, int last, UpdateRule rule) { updates_[{first, last}] = std::move(rule); }

    // With `ui` null: runs the handler of `id` and returns true, or false when this target
    // has none. With `ui`: runs the update rule of `id` into `ui` and returns true, or false
    // when it has none.
    virtual bool OnCmdMsg(int id, CCmdUI* ui);
    bool HandlesCommand(int id) const;

private:
    std::map<std::pair<int, int>, std::function<void(int)>> commands_;
    std::map<std::pair<int, int>, UpdateRule> updates_;
};

} // namespace tn::ui
