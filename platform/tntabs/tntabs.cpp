#include "platform/tntabs/tntabs.h"

#include "platform/ui/mdiframe.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tn::tntabs {

namespace {

CBaseWithTntabs* HostOf(const QWidget* page) {
    for (QWidget* w = page ? page->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* host = qobject_cast<CBaseWithTntabs*>(w)) return host;
    return nullptr;
}

CXTabCtrl* TabCtrlOf(const QWidget* page) {
    for (QWidget* w = page ? page->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<CXTabCtrl*>(w)) return tabs;
    return nullptr;
}

} // namespace

CBaseTntabs::CBaseTntabs(int templateId, const QString& title, int cx, int cy,
                         std::span<const tn::ui::DlgItem> items, QWidget* parent)
    : Dialog(title, cx, cy, items, parent), templateId_(templateId) {
    setWindowFlags(Qt::Widget);
}

void CBaseTntabs::SetTabTitle(const QString& title) {
    setWindowTitle(title);
    if (CXTabCtrl* tabs = TabCtrlOf(this)) {
        const int index = tabs->indexOf(this);
        if (index >= 0) tabs->setTabText(index, title);
    }
}

intptr_t CBaseTntabs::QuerySiblings(intptr_t wParam, intptr_t lParam) {
    if (CBaseWithTntabs* host = HostOf(this))
        return tn::ui::SendOwnerMessage(host, kQuerySiblingsMessage, wParam, lParam);
    // A tab control placed in a dialog of its own: that dialog is the pages' parent.
    return tn::ui::SendToOwner(TabCtrlOf(this), kQuerySiblingsMessage, wParam, lParam);
}

void CBaseTntabs::OnOK() {
    if (CBaseWithTntabs* host = HostOf(this)) host->OnOK();
}

void CBaseTntabs::OnCancel() {
    if (CBaseWithTntabs* host = HostOf(this)) host->OnCancel();
}

CXTabCtrl::CXTabCtrl(QWidget* parent) : QTabWidget(parent) {}

int CXTabCtrl::AddTab(tn::ui::Dialog* page, const QString& title) {
    if (!page) return -1;
    page->setWindowFlags(Qt::Widget);
    page->setWindowTitle(title);
    pages_.emplace_back(page);
    page->setMinimumSize(page->DialogSize());
    return addTab(page, title);
}

void CXTabCtrl::InitPages() {
    if (initialised_) return;
    initialised_ = true;
    const int current = currentIndex();
    for (const QPointer<tn::ui::Dialog>& p : pages_)
        if (p) p->Create();
    // Create shows every page; the stack shows only the current one.
    for (int i = 0; i < count(); ++i)
        widget(i)->setVisible(i == current);
}

bool CXTabCtrl::UpdatePages() {
    for (const QPointer<tn::ui::Dialog>& p : pages_) {
        if (!p) continue;
        auto* tab = qobject_cast<CBaseTntabs*>(p.data());
        if (!(tab ? tab->UpdateValues(true) : p->UpdateData(true))) {
            setCurrentWidget(p);
            return false;
        }
    }
    return true;
}

bool CXTabCtrl::ApplyPages(int* stored) {
    int count = 0;
    bool refused = false;
    for (const QPointer<tn::ui::Dialog>& p : pages_) {
        auto* tab = qobject_cast<CBaseTntabs*>(p.data());
        if (!tab) continue;
        if (tab->Apply() != 0) {
            setCurrentWidget(tab);
            refused = true;
            break;
        }
        ++count;
    }
    if (stored) *stored = count;
    return !refused;
}

intptr_t CXTabCtrl::QueryPages(intptr_t wParam, intptr_t lParam) const {
    for (const QPointer<tn::ui::Dialog>& p : pages_) {
        auto* tab = qobject_cast<CBaseTntabs*>(p.data());
        if (!tab) continue;
        if (const intptr_t answer = tab->OnQuerySiblings(wParam, lParam)) return answer;
    }
    return 0;
}

CBaseWithTntabs::CBaseWithTntabs(QWidget* parent) : QDialog(parent) {
    tabs_ = new CXTabCtrl(this);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    // Numbered as the buttons of every dialog (the window scripts click them by id).
    ok_->setObjectName(QString::number(tn::ui::IDOK));
    cancel_->setObjectName(QString::number(tn::ui::IDCANCEL));
    ok_->setDefault(true);
    // Numbered as a dialog's controls are, for the scripts that drive a program.
    ok_->setObjectName(QString::number(tn::ui::IDOK));
    cancel_->setObjectName(QString::number(tn::ui::IDCANCEL));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { OnCancel(); });
}

int CBaseWithTntabs::AddTab(tn::ui::Dialog* page, const QString& title) {
    return tabs_->AddTab(page, title);
}

QPushButton* CBaseWithTntabs::GetButton(int id) const {
    return id == tn::ui::IDOK ? ok_ : id == tn::ui::IDCANCEL ? cancel_ : nullptr;
}

int CBaseWithTntabs::DoModal() {
    tabs_->InitPages();
    result_ = tn::ui::IDCANCEL;
    exec();
    return result_;
}

void CBaseWithTntabs::Create() {
    tabs_->InitPages();
    show();
}

void CBaseWithTntabs::OnOK() {
    if (!tabs_->UpdatePages()) return;
    int storedPages = 0;
    const bool stored = tabs_->ApplyPages(&storedPages);
    // A refusing page may follow pages that stored already.
    if (writesModel_ && storedPages > 0)
        if (tn::ui::CDocument* doc = document_ ? document_.data() : tn::ui::ActiveDocument())
            doc->SetModifiedFlag(true);
    if (!stored) return;
    result_ = tn::ui::IDOK;
    done(tn::ui::IDOK);
}

void CBaseWithTntabs::OnCancel() {
    result_ = tn::ui::IDCANCEL;
    done(tn::ui::IDCANCEL);
}

intptr_t CBaseWithTntabs::OnOwnerMessage(unsigned message, intptr_t wParam, intptr_t lParam) {
    if (message != kQuerySiblingsMessage) return 0;
    return tabs_->QueryPages(wParam, lParam);
}

} // namespace tn::tntabs
