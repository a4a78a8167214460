#include "platform/ui/modeless.h"

#include "platform/ui/mdiframe.h"
#include "platform/ui/ownermsg.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace tn::ui {

namespace {
IModelessDialog* g_current = nullptr;
int g_lockingOpen = 0; // open Exclusive and Beside dialogs

void LockTabs() {
    if (auto* frame = qobject_cast<CMDIFrameWnd*>(MainWindow())) frame->SetTabsLocked(g_lockingOpen > 0);
}
} // namespace

IModelessDialog::~IModelessDialog() {
    SetLocking(false);
    if (g_current == this) g_current = nullptr;
    if (owner_ && *owner_ == this) *owner_ = nullptr;
    // A dialog that is its own window is being destroyed already (its dynamic type is no
    // longer a widget here, so that was noted when the window was made).
    if (window_ && !ownWindow_) delete window_.data();
}

void IModelessDialog::SetLocking(bool open) {
    if (kind_ == ModelessKind::Current || open == locking_) return;
    locking_ = open;
    g_lockingOpen += open ? 1 : -1;
    LockTabs();
}

void IModelessDialog::Show() {
    if (closing_) return;
    if (!window_) {
        window_ = CreateWindow();
        ownWindow_ = window_ && window_.data() == dynamic_cast<QWidget*>(this);
    }
    if (!window_) return;
    window_->show();
    window_->raise();
    window_->activateWindow();
    SetLocking(true);
    SetCurrent(this);
}

void IModelessDialog::SetCurrent(IModelessDialog* dialog) {
    switch (kind_) {
    case ModelessKind::Current: g_current = dialog; break;
    case ModelessKind::Exclusive:
        if (dialog == g_current) break;
        if (IModelessDialog* previous = g_current) {
            g_current = nullptr;
            previous->Close();
        }
        g_current = dialog;
        break;
    case ModelessKind::Beside: break;
    }
}

void IModelessDialog::Close() {
    if (!deleteAfterDestroy_) {
        if (window_) window_->close();
        SetLocking(false);
        return;
    }
    if (closing_) return;
    closing_ = true;
    if (g_current == this) g_current = nullptr;
    SetLocking(false);
    if (window_) {
        OnClosing();
        window_->hide();
    }
    // The dialog may be closed from its own handlers: it goes once they have returned.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this] {
            if (window_ && !ownWindow_) delete window_.data();
            window_.clear();
            OnDestroyed();
            delete this;
        },
        Qt::QueuedConnection);
}

int CurrentModelessDialogId() {
    return g_current ? g_current->GetDialogId() : -1;
}

IModelessDialog* CurrentModelessDialog() {
    return g_current;
}

} // namespace tn::ui
