// Owner notifications: numbered messages from a control to the window that owns it.
//
// The shared controls report to their owner with a message number and two integer
// parameters (the graph's 114 "point picked", the list's 115 "values changed" and 116
// "selection changed", and numbers an owner chooses for its edits, sliders and spins). A
// window that wants them implements MessageTarget; a MessageMap routes them by number.
// Delivery is synchronous, like a sent window message: the sender gets the handler's result.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

class QObject;
class QWidget;

namespace tn::ui {

class MessageTarget {
public:
    virtual ~MessageTarget() = default;
    // The result the sender receives; 0 when not handled.
    virtual intptr_t OnOwnerMessage(unsigned message, intptr_t wParam, intptr_t lParam) = 0;
};

using OwnerMessageHandler = std::function<intptr_t(intptr_t wParam, intptr_t lParam)>;

// Handlers by message number, for a MessageTarget to dispatch to.
class MessageMap {
public:
    void On(unsigned message, OwnerMessageHandler handler) { handlers_[message] = std::move(handler); }
    // False when no handler is registered for the message.
    bool Dispatch(unsigned message, intptr_t wParam, intptr_t lParam, intptr_t& result) const;

private:
    std::map<unsigned, OwnerMessageHandler> handlers_;
};

// Sends to `target` when it is a MessageTarget; 0 otherwise (also for message number 0,
// which means "no message" to the controls).
intptr_t SendOwnerMessage(QObject* target, unsigned message, intptr_t wParam, intptr_t lParam);
// The nearest ancestor of `control` that is a MessageTarget (its owner window), or null.
QWidget* OwnerOf(const QWidget* control);
// Sends to the owner of `control`.
intptr_t SendToOwner(const QWidget* control, unsigned message, intptr_t wParam, intptr_t lParam);

// The application's main window, which some controls address instead of their owner.
QWidget* MainWindow();
void SetMainWindow(QWidget* window);

} // namespace tn::ui
