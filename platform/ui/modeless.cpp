#include "platform/ui/modeless.h"

namespace tn::ui {

namespace {
IModelessDialog* g_current = nullptr;
}

IModelessDialog::~IModelessDialog() {
    if (g_current == this) g_current = nullptr;
    if (owner_ && *owner_ == this) *owner_ = nullptr;
    // A dialog that is its own window is being destroyed already (its dynamic type is no
    // longer a widget here, so that was noted when the window was made).
    if (window_ && !ownWindow_) delete window_.data();
}

void IModelessDialog::Show() {
    if (!window_) {
        window_ = CreateWindow();
        ownWindow_ = window_ && window_.data() == dynamic_cast<QWidget*>(this);
    }
    if (!window_) return;
    window_->show();
    window_->raise();
    window_->activateWindow();
    g_current = this;
}

void IModelessDialog::Close() {
    if (window_) window_->close();
}

int CurrentModelessDialogId() {
    return g_current ? g_current->GetDialogId() : -1;
}

IModelessDialog* CurrentModelessDialog() {
    return g_current;
}

} // namespace tn::ui
