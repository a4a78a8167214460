// Property sheets: pages of numbered controls under tabs, with buttons of the sheet's choice.
//
// A page's window (its controls) is made when the page is first shown; a page that was
// never shown has no window and takes no part in OK. OK asks every page with a window to
// apply (OnApply, in page order; a page that refuses keeps the sheet open on that page),
// then closes the sheet with IDOK. Cancel closes it with IDCANCEL and applies nothing.
// The sheet's buttons are given by the program (AddButton) after RemoveButtons; a button
// other than OK and Cancel runs the handler registered for its id (OnButton).
// Apply (AddApplyButton, command 12321) stays disabled until a page is marked modified; a
// press applies as OK does but keeps the sheet open, and disables it again.
// Before any page applies, the active page takes its controls' values (a failed read keeps
// the sheet open on it). A sheet that writes the model (SetWritesModel) marks its document
// modified whenever OK or Apply applied a page, so closing the project asks to save them.
#pragma once

#include "platform/ui/dialog.h"
#include "platform/ui/document.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <map>
#include <vector>

class QHBoxLayout;
class QPushButton;
class QTabWidget;

namespace tn::ui {

class CPropertySheet;

inline constexpr int ID_APPLY_NOW = 12321;

class CPropertyPage : public Dialog {
    Q_OBJECT
public:
    CPropertyPage(const QString& title, int cx, int cy, std::span<const DlgItem> items);

    // Makes the page's controls and runs OnInitDialog once.
    void EnsureWindow();
    bool HasWindow() const { return hasWindow_; }
    // Marking a page modified enables its sheet's Apply.
    void SetModified(bool modified = true);
    bool IsModified() const { return modified_; }

    // The sheet's OK: take the page's values; false keeps the sheet open.
    virtual bool OnApply() { return true; }
    virtual void OnSetActive() {}

protected:
    // Enter and Escape inside a page are the sheet's OK and Cancel.
    void OnOK() override;
    void OnCancel() override;

private:
    bool hasWindow_ = false;
    bool modified_ = false;
};

class CPropertySheet : public QDialog {
    Q_OBJECT
public:
    explicit CPropertySheet(const QString& caption, QWidget* parent = nullptr);
    // Hands the pages back to their owner.
    ~CPropertySheet() override;

    // The sheet does not own its pages (they are usually members of the sheet's owner).
    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return int(pages_.size()); }
    CPropertyPage* GetPage(int index) const { return pages_.at(size_t(index)); }
    int GetActiveIndex() const;
    void SetActivePage(int index);
    QTabWidget* Tabs() const { return tabs_; }

    void RemoveButtons();
    QPushButton* AddButton(const QString& text, int id);
    QPushButton* GetButton(int id) const;
    void SetDefaultButton(int id);
    void OnButton(int id, std::function<void()> handler) { handlers_[id] = std::move(handler); }
    // "Apply" (ID_APPLY_NOW), disabled until a page is modified.
    QPushButton* AddApplyButton(const QString& text);
    // A page became modified (CPropertyPage::SetModified).
    void OnPageModified();
    // Presses button `id` (what a click does).
    void PressButton(int id);
    // The document whose modified flag an applying OK or Apply sets; null: the main frame's
    // active document at that moment. Off until asked for (preference sheets write no model).
    void SetWritesModel(bool writes, CDocument* document = nullptr) {
        writesModel_ = writes;
        document_ = document;
    }

    // Builds the sheet and runs it; returns IDOK or IDCANCEL.
    int DoModal();
    // Builds and shows the sheet without blocking (tests).
    void Create();

protected:
    // The active page gets its window; false ends the sheet.
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // Every page with a window applies, in page order; false (that page active) when one refuses.
    bool ApplyPages();
    void reject() override { PressButton(IDCANCEL); }

private:
    QTabWidget* tabs_;
    QHBoxLayout* buttons_;
    std::vector<QPointer<CPropertyPage>> pages_;
    std::map<int, QPushButton*> buttonIds_;
    std::map<int, std::function<void()>> handlers_;
    bool writesModel_ = false;
    QPointer<CDocument> document_;
};

} // namespace tn::ui
