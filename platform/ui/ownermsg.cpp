#include "platform/ui/ownermsg.h"

#include <QPointer>
#include <QWidget>

namespace tn::ui {

namespace {
QPointer<QWidget> g_mainWindow;
}

bool MessageMap::Dispatch(unsigned message, intptr_t wParam, intptr_t lParam, intptr_t& result) const {
    auto it = handlers_.find(message);
    if (it == handlers_.end()) return false;
    result = it->second(wParam, lParam);
    return true;
}

intptr_t SendOwnerMessage(QObject* target, unsigned message, intptr_t wParam, intptr_t lParam) {
    auto* t = dynamic_cast<MessageTarget*>(target);
    if (!t || message == 0) return 0;
    return t->OnOwnerMessage(message, wParam, lParam);
}

QWidget* OwnerOf(const QWidget* control) {
    for (QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget())
        if (dynamic_cast<MessageTarget*>(w)) return w;
    return nullptr;
}

intptr_t SendToOwner(const QWidget* control, unsigned message, intptr_t wParam, intptr_t lParam) {
    return SendOwnerMessage(OwnerOf(control), message, wParam, lParam);
}

QWidget* MainWindow() {
    return g_mainWindow.data();
}
void SetMainWindow(QWidget* window) {
    g_mainWindow = window;
}

} // namespace tn::ui
