// Modeless tool dialogs and the registry of the process-wide current one.
//
// A tool dialog is made on first use and only shown again afterwards. Show creates its
// window when there is none (else it focuses it), shows it and makes it the current modeless
// dialog; its owner keeps a pointer to it that the dialog clears when it is destroyed
// (SetOwnerPointer), so the owner never holds a dangling pointer. The registry answers which
// dialog is current (its resource id, -1 for none) and whether the current one is of a
// given class and open.
//
// How a dialog takes part (its kind, fixed at construction):
//   Current    (the post-processor's tools) Show makes it current; Close hides it.
//   Exclusive  (the pre-processor's editing dialogs) at most one is open: Show makes it
//              current and first closes the one that was current.
//   Beside     (the pre-processor's heat-transfer and transparency dialogs) opens beside the
//              current one and never becomes current.
// Exclusive and Beside dialogs lock the main frame's tabs while any of them is open. Close
// of a dialog whose owner pointer was set with deleteAfterDestroy destroys its window and
// then the dialog itself (after the current event), clearing the owner's pointer, so the
// owner's next command makes a fresh one.
#pragma once

#include <QPointer>
#include <QWidget>

namespace tn::ui {

enum class ModelessKind { Current, Exclusive, Beside };

class IModelessDialog {
public:
    explicit IModelessDialog(ModelessKind kind = ModelessKind::Current) : kind_(kind) {}
    virtual ~IModelessDialog();
    IModelessDialog(const IModelessDialog&) = delete;
    IModelessDialog& operator=(const IModelessDialog&) = delete;

    // Creates the window when it does not exist, shows and focuses it and registers the
    // dialog as the current one.
    virtual void Show();
    // Closes the window (hides it; the dialog object stays), or destroys the window and the
    // dialog (see above).
    virtual void Close();
    // Makes `dialog` current by this dialog's kind (Show calls it with this dialog).
    void SetCurrent(IModelessDialog* dialog);
    ModelessKind Kind() const { return kind_; }
    // Called before a closing dialog's window goes, and after it has gone.
    virtual void OnClosing() {}
    virtual void OnDestroyed() {}
    // The owner's data changed; the default does nothing.
    virtual void Refresh() {}
    // The dialog's resource id.
    virtual int GetDialogId() const = 0;
    // From now on `*owner` is set to null when this dialog is destroyed; with
    // `deleteAfterDestroy` Close deletes the dialog.
    void SetOwnerPointer(IModelessDialog** owner, bool deleteAfterDestroy = false) {
        owner_ = owner;
        deleteAfterDestroy_ = deleteAfterDestroy;
    }

    // The dialog's window; null until it is made.
    QWidget* GetWindow() const { return window_; }
    bool IsOpen() const { return window_ && window_->isVisible(); }

protected:
    // Makes the dialog's window (parented by the caller's choice); null when that failed.
    virtual QWidget* CreateWindow() = 0;

private:
    void SetLocking(bool open);

    ModelessKind kind_;
    QPointer<QWidget> window_;
    bool ownWindow_ = false; // the dialog object is its window
    IModelessDialog** owner_ = nullptr;
    bool deleteAfterDestroy_ = false;
    bool closing_ = false;
    bool locking_ = false; // counted among the open dialogs that lock the tabs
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
