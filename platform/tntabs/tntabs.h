// Tabbed dialogs: a host dialog with a tab control of pages and OK/Cancel, and the page base.
//
// A page is any numbered-control Dialog; CBaseTntabs adds what the host asks of its pages:
// the template id, the values' exchange (UpdateValues), the store (Apply, 0 = stored), the
// tab's title and a query of the sibling pages (message 1132 sent to the host, which asks
// every page in tab order; the first non-zero answer is the result).
// Every page gets its window (controls, OnInitDialog) when the host is first shown. OK takes
// every page's values first and stores nothing while one refuses (that page is shown); then
// each page stores in tab order, and a page that refuses keeps the dialog open on that page.
// Cancel stores nothing. Enter and Escape inside a page are the host's OK and Cancel.
// The pages write the model, so an OK that stored marks the document modified (the main
// frame's active one unless the host was given another; SetWritesModel(false) for none).
#pragma once

#include "platform/ui/dialog.h"
#include "platform/ui/document.h"
#include "platform/ui/ownermsg.h"

#include <QDialog>
#include <QPointer>
#include <QTabWidget>

#include <memory>
#include <vector>

class QPushButton;

namespace tn::tntabs {

inline constexpr unsigned kQuerySiblingsMessage = 1132;

class CBaseWithTntabs;

class CBaseTntabs : public tn::ui::Dialog {
    Q_OBJECT
public:
    CBaseTntabs(int templateId, const QString& title, int cx, int cy, std::span<const tn::ui::DlgItem> items,
                QWidget* parent = nullptr);

    int TemplateId() const { return templateId_; }
    // Save (true): the controls into the page's values, false when refused; load: the reverse.
    virtual bool UpdateValues(bool save) { return UpdateData(save); }
    // Writes the page's (already taken) values into the model: 0 stored, non-zero refused.
    virtual int Apply() { return 0; }
    // The page's tab title (also the tab's text once the page is in a tab control).
    void SetTabTitle(const QString& title);
    QString TabTitle() const { return windowTitle(); }
    // Asks the pages of the host (message 1132); 0 when none answered or there is no host. A
    // page whose tab control sits in a plain dialog sends the message to that dialog.
    intptr_t QuerySiblings(intptr_t wParam, intptr_t lParam);
    // A page's query; 0 = not answered.
    virtual intptr_t OnQuerySiblings(intptr_t, intptr_t) { return 0; }

protected:
    void OnOK() override;
    void OnCancel() override;

private:
    int templateId_;
};

// The tab control: pages with their titles; a page added lives inside its tab.
class CXTabCtrl : public QTabWidget {
    Q_OBJECT
public:
    explicit CXTabCtrl(QWidget* parent = nullptr);
    // Adds `page` (ownership passes to the control) as the last tab; its index.
    int AddTab(tn::ui::Dialog* page, const QString& title);
    int GetPageCount() const { return int(pages_.size()); }
    tn::ui::Dialog* GetPage(int index) const { return pages_.at(size_t(index)); }
    // Builds every page's controls and runs its OnInitDialog, once.
    void InitPages();
    // Every page's values taken (the first refusing page made current: false).
    bool UpdatePages();
    // Every page stores in tab order (the refusing page made current: false); `stored`
    // counts the pages that stored.
    bool ApplyPages(int* stored = nullptr);
    // Asks every CBaseTntabs page in tab order; the first non-zero answer.
    intptr_t QueryPages(intptr_t wParam, intptr_t lParam) const;

private:
    std::vector<QPointer<tn::ui::Dialog>> pages_;
    bool initialised_ = false;
};

// The modal tabbed dialog: a title, the tab control and OK (1) and Cancel (2).
class CBaseWithTntabs : public QDialog, public tn::ui::MessageTarget {
    Q_OBJECT
public:
    explicit CBaseWithTntabs(QWidget* parent = nullptr);

    void SetTitle(const QString& title) { setWindowTitle(title); }
    // Takes ownership of the page; a null page adds nothing (-1).
    int AddTab(tn::ui::Dialog* page, const QString& title);
    int AddTab(std::unique_ptr<tn::ui::Dialog> page, const QString& title) { return AddTab(page.release(), title); }
    CXTabCtrl* Tabs() const { return tabs_; }
    int GetPageCount() const { return tabs_->GetPageCount(); }
    tn::ui::Dialog* GetPage(int index) const { return tabs_->GetPage(index); }
    QPushButton* GetButton(int id) const;
    void SetWritesModel(bool writes, tn::ui::CDocument* document = nullptr) {
        writesModel_ = writes;
        document_ = document;
    }

    // Runs the dialog: IDOK after every page stored, else IDCANCEL.
    int DoModal();
    // Shows it without blocking (tests).
    void Create();
    int Result() const { return result_; }

    void OnOK();
    void OnCancel();
    intptr_t OnOwnerMessage(unsigned message, intptr_t wParam, intptr_t lParam) override;

protected:
    void reject() override { OnCancel(); }

private:
    CXTabCtrl* tabs_;
    QPushButton* ok_;
    QPushButton* cancel_;
    int result_ = tn::ui::IDCANCEL;
    bool writesModel_ = true;
    QPointer<tn::ui::CDocument> document_;
};

} // namespace tn::tntabs
