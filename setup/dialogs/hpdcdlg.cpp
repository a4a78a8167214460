/*
 * Runs two modal dialogs: the tabbed shot-sleeve dialog and the still empty list of work
 * conditions. The first creates its pages when it is initialised and from then on acts as a
 * go-between: OK and Apply reach the page in front through applyShownPage(), and a page's query to
 * its siblings is passed to the melt-charging page. Storing is left to the pages, whose result of
 * 0 is what lets the dialog close or mark the document as modified. Keys that a page would
 * otherwise take are caught by an event filter. The list dialog only sets up its columns and tabs.
 */
#include "setup/dialogs/hpdcdlg.h"

#include "platform/tntabs/tntabs.h"
#include "platform/ui/listctrl.h"
#include "setup/dialogs/hpdcchargetab.h"
#include "setup/dialogs/hpdcplungertab.h"
#include "setup/dialogs/hpdcshottab.h"
#include "setup/dialogs/hpdcsleevetab.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>

namespace {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

// The sleeve picture (309): the sleeve in section with the plunger, the melt, the biscuit and
// the three dimensions the sleeve page asks for.
class CHPDCSleevePicture : public QWidget {
public:
    // Positions are shares of the widget's size, while the plunger tip, the rod and the labels
    // have fixed pixel sizes. Later fills cover earlier ones, so the order is background, melt,
    // metal, then dimensions.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The drawing keeps a margin of 6 pixels, but the white background below fills the whole
        // widget.
        const QRectF r = QRectF(rect()).adjusted(6, 6, -6, -6);
        p.fillRect(rect(), QColor(255, 255, 255));
        // For a drawing area 100 high, the sleeve runs from 25 to 70 and each wall is 5.4 thick.
        const double top = r.top() + r.height() * 0.25, bottom = r.top() + r.height() * 0.7;
        const double wall = (bottom - top) * 0.12;
        const double left = r.left() + r.width() * 0.05, right = r.left() + r.width() * 0.82;
        // For an area 200 wide, the sleeve runs from 10 to 164, the plunger's front is at 48.5 and
        // the biscuit begins at about 142.4.
        const double plungerEnd = left + (right - left) * 0.25, biscuit = right - (right - left) * 0.14;
        // Melt in the lower half of the bore, ahead of the plunger, and the biscuit at the die.
        p.fillRect(
            QRectF(plungerEnd, (top + bottom) / 2, biscuit - plungerEnd, bottom - wall - (top + bottom) / 2),
            QColor(235, 120, 30));
        p.fillRect(QRectF(biscuit, top + wall, right - biscuit, bottom - top - 2 * wall),
                   QColor(250, 170, 60));
        // Sleeve walls and the die face.
        p.fillRect(QRectF(left, top, right - left, wall), QColor(128, 128, 128));
        p.fillRect(QRectF(left, bottom - wall, right - left, wall), QColor(128, 128, 128));
        p.fillRect(QRectF(right, r.top(), r.right() - right, r.height() * 0.8), QColor(90, 90, 110));
        // Plunger tip and rod.
        p.fillRect(QRectF(plungerEnd - 14, top + wall, 14, bottom - top - 2 * wall), QColor(40, 70, 160));
        // The rod ends at the back of the 14 pixel tip and is centred on the bore, 3 pixels to
        // each side.
        p.fillRect(QRectF(r.left(), (top + bottom) / 2 - 3, plungerEnd - 14 - r.left(), 6),
                   QColor(40, 70, 160));
        p.setPen(QColor(0, 0, 0));
        const double dimY = bottom + 10;
        p.drawLine(QPointF(left, dimY), QPointF(right, dimY));
        p.drawText(QRectF(left, dimY + 1, right - left, 14), Qt::AlignHCenter, "Ls");
        p.drawLine(QPointF(biscuit, top - 6), QPointF(right, top - 6));
        // The text box reaches 20 pixels beyond the biscuit on both sides, as the biscuit alone
        // can be too narrow for the label.
        p.drawText(QRectF(biscuit - 20, top - 22, right - biscuit + 40, 14), Qt::AlignHCenter, "Lb");
        p.drawLine(QPointF(left + 6, top), QPointF(left + 6, bottom));
        p.drawText(QRectF(left + 9, top + wall, 30, 14), Qt::AlignLeft, "Ds");
    }
};

// clang-format off
const DlgItem kItems[] = {
    {Ctl::Custom, CHPDCDlg::IDC_TABS, "", 7, 7, 230, 170},
    {Ctl::Custom, CHPDCDlg::IDC_PICTURE, "", 242, 27, 110, 80},
    {Ctl::Button, tn::ui::IDOK, "OK", 190, 184, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 246, 184, 50, 14},
    {Ctl::DefButton, CHPDCDlg::IDC_APPLY, "&Apply", 302, 184, 50, 14},
};

// The tab strip is 14 high and ends at 21, where the list begins: the tabs have no page area of
// their own.
const DlgItem kListItems[] = {
    {Ctl::Custom, CHPDCListDlg::IDC_TABS, "", 7, 7, 250, 14},
    {Ctl::Custom, CHPDCListDlg::IDC_LIST, "", 7, 21, 250, 130},
    {Ctl::Button, CHPDCListDlg::IDC_ADD, "&Add", 264, 21, 50, 14},
    {Ctl::Button, CHPDCListDlg::IDC_REMOVE, "&Remove", 264, 39, 50, 14},
    {Ctl::Button, CHPDCListDlg::IDC_PROPERTIES, "&Properties", 264, 57, 50, 14},
    {Ctl::Button, CHPDCListDlg::IDC_SAVE, "&Save", 264, 83, 50, 14},
    {Ctl::Button, CHPDCListDlg::IDC_LOAD, "&Load", 264, 101, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "&Close", 264, 137, 50, 14},
};
// clang-format on

QString TabTitle(const char* text) {
    // Pads the title with a space on each side, so "Sleeve" becomes " Sleeve ".
    return QString(" %1 ").arg(QString::fromLatin1(text));
}

} // namespace

// ---- the shot-sleeve dialog ------------------------------------------------------------------

CHPDCDlg::CHPDCDlg(QWidget* parent) : CBaseDlgEx("Shot-Sleeve", 360, 205, kItems, parent) {
    // The Custom entries of kItems only reserve a place. The widget given here fills it, and
    // tabs() later finds the tab control by the same id and type.
    UseControl(IDC_TABS, new tn::tntabs::CXTabCtrl());
    UseControl(IDC_PICTURE, new CHPDCSleevePicture());
    On(tn::ui::Notify::Clicked, IDC_APPLY, [this] {
        // A refused page returns non-zero and leaves the modified flag as it was.
        if (applyShownPage() == 0) MarkDocumentModified();
    });
    // The sleeve page's query after its store: the melt follows the new sleeve volume.
    OnMessage(tn::tntabs::kQuerySiblingsMessage, [this](intptr_t wParam, intptr_t lParam) -> intptr_t {
        // charge_ is null until OnInitDialog() has made the pages, so an earlier query is answered
        // with 0.
        return charge_ ? charge_->OnQuerySiblings(wParam, lParam) : 0;
    });
}

tn::tntabs::CXTabCtrl* CHPDCDlg::tabs() {
    return GetDlgItemAs<tn::tntabs::CXTabCtrl>(IDC_TABS);
}

// The cast gives null both when there is no current widget and when it is not a page, so callers
// need a single null test.
tn::tntabs::CBaseTntabs* CHPDCDlg::shownPage() {
    tn::tntabs::CXTabCtrl* t = tabs();
    return t ? qobject_cast<tn::tntabs::CBaseTntabs*>(t->currentWidget()) : nullptr;
}

bool CHPDCDlg::OnInitDialog() {
    CBaseDlgEx::OnInitDialog();
    sleeve_ = new CHPDCSleeveTab();
    charge_ = new CHPDCChargeTab();
    // The melt check may correct the model as the page loads: a later Cancel keeps that.
    charge_->onModelWritten = [this] { MarkDocumentModified(); };
    shot_ = new tn::setup::CHPDCShotTab();
    plunger_ = new CHPDCPlungerTab();
    tabs()->AddTab(sleeve_, TabTitle("Sleeve"));
    tabs()->AddTab(charge_, TabTitle("Melt-Charging"));
    tabs()->AddTab(shot_, TabTitle("Shot"));
    tabs()->AddTab(plunger_, TabTitle("Plunger"));
    tabs()->setCurrentIndex(0);
    tabs()->InitPages();
    // The filter goes on the pages and not on their edits: a key that an edit leaves unhandled
    // passes up to its page and is caught there.
    for (int i = 0; i < tabs()->GetPageCount(); ++i)
        if (tn::ui::Dialog* page = tabs()->GetPage(i)) page->installEventFilter(this);
    return true;
}

bool CHPDCDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched != this && watched->parent() &&
        qobject_cast<tn::tntabs::CBaseTntabs*>(watched)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the numeric keypad carries KeypadModifier, so that and Shift are allowed; with
        // Ctrl or Alt held the key stays with the page.
        const bool plain = !(key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (plain &&
            (key->key() == Qt::Key_Escape || (enter && !qobject_cast<QPushButton*>(focusWidget())))) {
            // The dialog handles the key as its own, and returning true stops the page from
            // reacting to it as well.
            keyPressEvent(key);
            return true;
        }
    }
    return CBaseDlgEx::eventFilter(watched, event);
}

// Only 0 means stored; a missing page and a refused entry both give 1. UpdateValues() has to come
// first, since Apply() stores the members it fills.
int CHPDCDlg::applyShownPage() {
    tn::tntabs::CBaseTntabs* page = shownPage();
    if (!page) return 1;
    if (!page->UpdateValues(true)) return 1;
    return page->Apply();
}

// On a refusal the dialog stays open with the entries still in the controls.
void CHPDCDlg::OnOK() {
    if (applyShownPage() == 0) EndOK();
}

// ---- the work condition list -----------------------------------------------------------------

CHPDCListDlg::CHPDCListDlg(QWidget* parent)
    : tn::ui::Dialog("HPDC Work Condition", 322, 158, kListItems, parent) {
    // A bare QTabBar and not the page-holding control of the other dialog, as there are no pages
    // to switch.
    UseControl(IDC_TABS, new QTabBar());
    UseControl(IDC_LIST, new tn::ui::ListCtrl());
}

bool CHPDCListDlg::OnInitDialog() {
    tn::ui::Dialog::OnInitDialog();
    auto* tabBar = GetDlgItemAs<QTabBar>(IDC_TABS);
    for (const char* title : {"Shot", "Sleeve", "Machine"})
        tabBar->addTab(TabTitle(title));
    auto* list = GetDlgItemAs<tn::ui::ListCtrl>(IDC_LIST);
    list->InsertColumn(0, "No", 30);
    list->InsertColumn(1, "Title", 120);
    list->InsertColumn(2, "Sleeve", 80);
    list->InsertColumn(3, "Machine", 80);
    // A click on any column selects the whole entry.
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The work conditions have no store yet: buttons that could do nothing are not offered.
    for (int id : {int(IDC_ADD), int(IDC_REMOVE), int(IDC_PROPERTIES), int(IDC_SAVE), int(IDC_LOAD)})
        EnableDlgItem(id, false);
    return true;
}

namespace tn::setup {

int RunShotSleeveDialog(QWidget* parent) {
    // Without prep data the pages would have no model to edit, so the dialog is not opened and the
    // caller sees the same result as after Cancel.
    if (!GetActivePrepData()) return tn::ui::IDCANCEL;
    CHPDCDlg dlg(parent);
    return dlg.DoModal();
}

// Needs no prep data, because the list reads nothing from the model.
int RunHpdcListDialog(QWidget* parent) {
    CHPDCListDlg dlg(parent);
    return dlg.DoModal();
}

} // namespace tn::setup
