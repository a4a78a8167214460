/*
 * Keeps a process-wide registry of runnable test items and shows it in a modeless window that runs
 * them. A list's index is also its tab index and its group in the registry, and a row carries its
 * item's position, so tab and row together are enough to look an item up. The rows are copied from
 * the registry in OnInitDialog, so an item added after that does not show. Selecting a row loads
 * its default parameters into the edit, and OK hands the edit's current text to the item's action.
 */
#include "setup/dialogs/testdlg.h"

#include "platform/ui/ddx.h"
#include "platform/ui/messagebox.h"

#include <QListWidget>
#include <QTabBar>

#include <stdexcept>

namespace tn::setup {

namespace {

using tn::ui::Ctl;

// The three list boxes share one rectangle on purpose: showTab leaves just one of them visible.
const tn::ui::DlgItem kItems[] = {
    {Ctl::Custom, CTestDlg::IDC_TABS, "", 7, 7, 198, 140},
    {Ctl::ListBox, CTestDlg::IDC_LIST0, "", 14, 28, 184, 110},
    {Ctl::ListBox, CTestDlg::IDC_LIST1, "", 14, 28, 184, 110},
    {Ctl::ListBox, CTestDlg::IDC_LIST2, "", 14, 28, 184, 110},
    {Ctl::Static, tn::ui::IDC_STATIC, "Param", 7, 156, 24, 8},
    {Ctl::Edit, CTestDlg::IDC_PARAM, "", 34, 154, 171, 12},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 95, 176, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 155, 176, 50, 14},
};

// Both arrays are indexed by registry group, so their order must match: index 1 is IDC_LIST1, the
// tab "CAD" and group 1.
constexpr int kLists[] = {CTestDlg::IDC_LIST0, CTestDlg::IDC_LIST1, CTestDlg::IDC_LIST2};
constexpr const char* kTabs[] = {"General", "CAD", "GUI"};

CTestDlg* g_instance = nullptr;

} // namespace

// ---- the registry ----------------------------------------------------------------------------

CTestItemFactory& CTestItemFactory::Instance() {
    static CTestItemFactory factory;
    return factory;
}

int CTestItemFactory::addItem(const QString& name, Action action, const QString& parameters) {
    lists_[0].push_back({name.left(kNameLength), std::move(action), parameters.left(kParamLength)});
    return 1;
}

// The group is checked before it indexes lists_. The pointer goes into a vector, so a later
// addItem to that group can invalidate it; use it at once and do not store it.
const CTestItemFactory::Item* CTestItemFactory::find(int group, int position) const {
    if (group < 0 || group >= kGroups || position < 0 || size_t(position) >= lists_[size_t(group)].size())
        return nullptr;
    return &lists_[size_t(group)][size_t(position)];
}

int CTestItemFactory::GetItemCount(int group) const {
    return group >= 0 && group < kGroups ? int(lists_[size_t(group)].size()) : 0;
}

QString CTestItemFactory::GetItemName(int group, int position) const {
    const Item* item = find(group, position);
    return item ? item->name : QString();
}

QString CTestItemFactory::GetItemParam(int group, int position) const {
    const Item* item = find(group, position);
    return item ? item->parameters : QString();
}

bool CTestItemFactory::Run(int group, int position, const QString& parameters) const {
    const Item* item = find(group, position);
    // Calling an empty std::function would throw std::bad_function_call, so an item without an
    // action counts as not found.
    if (!item || !item->action) return false;
    item->action(parameters);
    return true;
}

// A separator closes the current field and an empty field is dropped, so "a,, b" gives "a" and
// "b". Fields already in the list stay.
void SplitTestArguments(const QString& text, QStringList& fields) {
    QString field;
    for (QChar c : text) {
        if (c == u',' || c == u'\t' || c == u' ') {
            if (!field.isEmpty()) fields.append(field);
            field.clear();
        } else {
            field.append(c);
        }
    }
    if (!field.isEmpty()) fields.append(field);
}

// ---- the window ------------------------------------------------------------------------------

CTestDlg& CTestDlg::Instance(QWidget* owner) {
    // The owner counts only on the call that creates the window; later calls ignore it.
    if (!g_instance) g_instance = new CTestDlg(owner);
    return *g_instance;
}

CTestDlg* CTestDlg::Existing() {
    return g_instance;
}

CTestDlg::CTestDlg(QWidget* owner)
    : CModelessDialog(kDialogId, tn::ui::ModelessKind::Current, "Test Dialog", 212, 197, kItems) {
    // Passing the flags again keeps this a window of its own; setParent with the parent alone
    // would reset them and embed it in the owner.
    if (owner) setParent(owner, windowFlags());
    auto* tabs = new QTabBar();
    UseControl(IDC_TABS, tabs);
    connect(tabs, &QTabBar::currentChanged, this, [this](int tab) { showTab(tab); });
    for (int i = 0; i < 3; ++i) {
        On(tn::ui::Notify::SelChange, kLists[i], [this, i] { onSelChange(i); });
        On(tn::ui::Notify::DblClick, kLists[i], [this] { OnOK(); });
    }
}

CTestDlg::~CTestDlg() {
    // The constructor is public, so a second dialog may exist; destroying that one must not clear
    // the shared pointer.
    if (g_instance == this) g_instance = nullptr;
}

bool CTestDlg::OnInitDialog() {
    CModelessDialog::OnInitDialog();
    auto* tabs = GetDlgItemAs<QTabBar>(IDC_TABS);
    // Adding the first tab emits currentChanged. The signal stays blocked to the end of this
    // method, which is why showTab(0) is called by hand below.
    const QSignalBlocker quiet(tabs);
    for (const char* text : kTabs)
        tabs->addTab(text);
    // Each list fills the tab control's area below its tabs.
    const QRect area = tabs->geometry().adjusted(8, 30, -8, -8);
    const CTestItemFactory& factory = CTestItemFactory::Instance();
    for (int i = 0; i < 3; ++i) {
        auto* list = GetDlgItemAs<QListWidget>(kLists[i]);
        list->setGeometry(area);
        for (int j = 0; j < factory.GetItemCount(i); ++j) {
            auto* item = new QListWidgetItem(factory.GetItemName(i, j), list);
            item->setData(Qt::UserRole, j);
        }
    }
    tabs->setCurrentIndex(0);
    showTab(0);
    if (QWidget* owner = parentWidget()) {
        const QRect o = owner->frameGeometry();
        // QRect::right() is left + width - 1, hence the + 1. With right() at 999 and a dialog 300
        // wide, x is 678 and its last column 977, 22 short of 999.
        move(o.right() - 22 - frameGeometry().width() + 1, o.bottom() - 20 - frameGeometry().height() + 1);
    }
    return true;
}

void CTestDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Text(dx, IDC_PARAM, param);
}

void CTestDlg::showTab(int tab) {
    for (int i = 0; i < 3; ++i)
        GetDlgItem(kLists[i])->setVisible(i == tab);
}

void CTestDlg::onSelChange(int list) {
    // A selection change in a list whose tab is not current must not overwrite the parameters on
    // display.
    if (GetDlgItemAs<QTabBar>(IDC_TABS)->currentIndex() != list) return;
    QListWidgetItem* item = GetDlgItemAs<QListWidget>(kLists[list])->currentItem();
    if (!item || item->data(Qt::UserRole).toInt() < 0) return;
    param = CTestItemFactory::Instance().GetItemParam(list, item->data(Qt::UserRole).toInt());
    SetDlgItemText(IDC_PARAM, param);
}

void CTestDlg::OnOK() {
    // Brings the edited text into param, so the action gets what the user typed and not the item's
    // default.
    if (!UpdateData(true)) return;
    const int tab = GetDlgItemAs<QTabBar>(IDC_TABS)->currentIndex();
    if (tab < 0 || tab > 2) return;
    QListWidgetItem* item = GetDlgItemAs<QListWidget>(kLists[tab])->currentItem();
    if (!item || item->data(Qt::UserRole).toInt() < 0) return;
    try {
        CTestItemFactory::Instance().Run(tab, item->data(Qt::UserRole).toInt(), param);
    } catch (const std::invalid_argument& e) {
        tn::ui::AfxMessageBox(QString::fromUtf8(e.what()), tn::ui::MB_OK | tn::ui::MB_ICONEXCLAMATION);
    }
}

void CTestDlg::OnCancel() {
    // The one runner stays for the next showing.
    hide();
}

} // namespace tn::setup
