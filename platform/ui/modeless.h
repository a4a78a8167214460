// Modeless tool dialogs and the registry of the process-wide current one.
//
// A tool dialog is made on first use and only shown again afterwards. Show creates its
// window when there is none (else it focuses it), shows it and makes it the current modeless
// dialog; its owner keeps a pointer to it that the dialog clears when it is destroyed
// (SetOwnerPointer), so the owner never holds a dangling pointer. The registry answers which
// dialog is current (its resource id, -1 for none) and whether the current one is of a
// given class and open.
#pragma once

#include <QPointer>
#include <QWidget>

namespace tn::ui {

class IModelessDialog {
public:
    IModelessDialog() = default;
    virtual ~IModelessDialog();
    IModelessDialog(const IModelessDialog&) = delete;
    IModelessDialog& operator=(const IModelessDialog&) = delete;

    // Creates the window when it does not exist, shows and focuses it and registers the
    // dialog as the current one.
    virtual void Show();
    // Closes the window (hides it; the dialog object stays).
    virtual void Close();
    // The owner's data changed; the default does nothing.
    virtual void Refresh() {}
    // The dialog's resource id.
    virtual int GetDialogId() const = 0;
    // From now on `*owner` is set to null when this dialog is destroyed.
    void SetOwnerPointer(IModelessDialog** owner) { owner_ = owner; }

    // The dialog's window; null until it is made.
    QWidget* GetWindow() const { return window_; }
    bool IsOpen() const { return window_ && window_->isVisible(); }

protected:
    // Makes the dialog's window (parented by the caller's choice); null when that failed.
    virtual QWidget* CreateWindow() = 0;

private:
    QPointer<QWidget> window_;
    bool ownWindow_ = false; // the dialog object is its window
    IModelessDialog** owner_ = nullptr;
};

// The current modeless dialog's resource id; -1 when none is current (or it is gone).
int CurrentModelessDialogId();
IModelessDialog* CurrentModelessDialog();
// True when the current modeless dialog is a T and its window is open.
template <class T> bool IsCurrentModelessDialog() {
    auto* d = dynamic_cast<T*>(CurrentModelessDialog());
    return d && d->IsOpen();
}

} // namespace tn::ui
