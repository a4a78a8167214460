#include "materials/app/uiscript.h"

#include "materials/app/captionbar.h"
#include "materials/app/childframe.h"
#include "materials/app/graphdlg.h"
#include "materials/app/itemview.h"
#include "materials/app/listctrls.h"
#include "materials/app/mdbview.h"
#include "materials/app/treectrl.h"
#include "materials/core/clipblock.h"
#include "materials/core/session.h"
#include "platform/ui/dialog.h"
#include "platform/ui/imagefile.h"
#include "platform/ui/mdiframe.h"
#include "platform/ui/windowscript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <optional>
#include <sstream>

namespace tnmat {

namespace {

tn::ui::Dialog* Top() {
    if (auto* popup = qobject_cast<tn::ui::Dialog*>(QApplication::activePopupWidget())) return popup;
    // A modeless dialog over the modal one (the name dialog) while it is the active window.
    if (auto* active = qobject_cast<tn::ui::Dialog*>(QApplication::activeWindow());
        active && active->isVisible())
        return active;
    return qobject_cast<tn::ui::Dialog*>(QApplication::activeModalWidget());
}

tn::ui::CMDIFrameWnd* Main() {
    return qobject_cast<tn::ui::CMDIFrameWnd*>(tn::ui::MainWindow());
}

CChildFrame* ActiveFrame() {
    return Main() ? qobject_cast<CChildFrame*>(Main()->MDIGetActive()) : nullptr;
}

// The database window of that title; the active one for an empty title.
CChildFrame* FrameTitled(const std::string& title) {
    if (title.empty() || !Main()) return ActiveFrame();
    for (tn::ui::CMDIChildWnd* child : Main()->ChildFrames())
        if (child->windowTitle().toStdString() == title) return qobject_cast<CChildFrame*>(child);
    return nullptr;
}

// The screen point over row <n> of a window's material list (1001; below its last row for -1)
// or over the label of category <n> of its tree (1002).
std::optional<QPoint> PointOver(CChildFrame* f, int id, int n) {
    if (!f || !f->ItemView() || !f->MaterialView()) return std::nullopt;
    if (id == 1001) {
        tn::ui::ListCtrl* list = f->MaterialView()->List();
        const int rows = list->GetItemCount();
        if (n >= rows) return std::nullopt;
        const QRect last = rows ? list->visualItemRect(list->topLevelItem(rows - 1)) : QRect(0, 0, 1, 1);
        const QPoint at = n < 0 ? QPoint(20, last.bottom() + 12)
                                : QPoint(20, list->visualItemRect(list->topLevelItem(n)).center().y());
        return list->viewport()->mapToGlobal(at);
    }
    QTreeWidgetItem* item = id == 1002 ? f->ItemView()->FindItem(n) : nullptr;
    if (!item) return std::nullopt;
    QTreeWidget* tree = f->ItemView()->Tree();
    tree->scrollToItem(item);
    const QRect r = tree->visualItemRect(item);
    return tree->viewport()->mapToGlobal(QPoint(r.left() + 6, r.center().y()));
}

// The numbered control that holds the mouse (a list's viewport counts as the list).
std::string GrabberName() {
    for (QWidget* w = QWidget::mouseGrabber(); w; w = w->parentWidget()) {
        bool number = false;
        w->objectName().toInt(&number);
        if (number) return w->objectName().toStdString();
    }
    return QWidget::mouseGrabber() ? "unnamed" : "none";
}

// A list of the dialog, or the material list of the active database window.
tn::ui::ListCtrl* ListOf(tn::ui::Dialog* dlg, int id) {
    if (dlg) return qobject_cast<tn::ui::ListCtrl*>(dlg->GetDlgItem(id));
    CChildFrame* f = ActiveFrame();
    return f && f->MaterialView() && id == 1001 ? f->MaterialView()->List() : nullptr;
}

std::string Rect(const QRect& r) {
    return std::to_string(r.x()) + " " + std::to_string(r.y()) + " " + std::to_string(r.width()) + " " +
           std::to_string(r.height());
}

// A rectangle of `w` in the coordinates of `top`'s picture.
QRect In(QWidget* top, QWidget* w, const QRect& r) {
    return QRect(w->mapTo(top, r.topLeft()), r.size());
}

void Later(std::function<void()> f) {
    QTimer::singleShot(0, qApp, std::move(f));
}

} // namespace

bool UiScript::Run(const std::string& command, const std::string& rest) {
    const std::string line = command + " " + rest;
    std::istringstream args(rest);
    // Closed windows and their documents go at the next turn of the loop, and a document
    // clears the clipboard's block of its own as it goes: each line sees them gone, however
    // soon after the close its tick comes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    tn::ui::Dialog* dlg = Top();

    if (command == "waitmain") return !dlg && !QApplication::activeModalWidget();
    if (command == "cmd") {
        const int id = std::stoi(rest);
        Later([id] {
            if (Main()) Main()->SendCommand(id);
        });
        return true;
    }
    if (command == "waitclosed") {
        // Until no database window and no open database of that title is left.
        if (Main())
            for (tn::ui::CMDIChildWnd* child : Main()->ChildFrames())
                if (child->windowTitle().toStdString() == rest) return false;
        for (CMaterialSession* s : CMaterialSession::OpenSessions())
            if (s->title == rest) return false;
        return true;
    }
    if (command == "tree") {
        CChildFrame* f = ActiveFrame();
        if (!f || !f->ItemView()) return true;
        QTreeWidget* tree = f->ItemView()->Tree();
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            int depth = 0;
            for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
                ++depth;
            Log("item " + std::to_string((*it)->data(0, Qt::UserRole).toInt()) + " " + std::to_string(depth) +
                " " + (*it)->text(0).toStdString() + ((*it) == tree->currentItem() ? " *" : ""));
        }
        return true;
    }
    if (command == "menus" || command == "toolbars" || command == "buttons") {
        if (Main())
            for (const std::string& line : command == "menus"      ? tn::ui::MenuStateLines(Main())
                                           : command == "toolbars" ? tn::ui::ToolBarLines(Main())
                                                                   : tn::ui::ToolButtonLines(Main()))
                Log(line);
        return true;
    }
    if (command == "cmdstate") {
        const int id = std::stoi(rest);
        if (Main()) {
            const tn::ui::CCmdUI ui = Main()->QueryCommand(id);
            Log("cmdstate " + rest + " enabled=" + (ui.enabled_.value_or(false) ? "1" : "0"));
        }
        return true;
    }
    if (command == "quit") {
        Later([] {
            if (Main()) Main()->close();
        });
        return true;
    }
    if (command == "title") {
        if (dlg)
            Log("title " + dlg->windowTitle().toStdString());
        else if (CChildFrame* f = ActiveFrame())
            Log("title " + f->windowTitle().toStdString());
        else
            return false; // until a database window is active
        return true;
    }
    // A modal window that is no dialog of the program's own (the About box of the suite's
    // library) is addressed by object names.
    QWidget* modal = dlg ? nullptr : QApplication::activeModalWidget();
    if (command == "waitmodal") return modal && modal->windowTitle().toStdString() == rest;
    QWidget* top = dlg ? static_cast<QWidget*>(dlg) : modal ? modal : tn::ui::MainWindow();
    if (command == "grab") {
        if (top) tn::ui::SaveImageFile(top->grab(), rest, "PNG");
        return true;
    }
    if (command == "label" && modal) {
        auto* label = modal->findChild<QLabel*>(QString::fromStdString(rest));
        Log("label " + rest + " " + (label ? OneLine(label->text()) : std::string("<none>")));
        return true;
    }
    if (command == "geom") {
        QWidget* in = !dlg && !modal && ActiveFrame() ? static_cast<QWidget*>(ActiveFrame()) : top;
        QWidget* w = in ? in->findChild<QWidget*>(QString::fromStdString(rest)) : nullptr;
        if (w && w->isVisible()) Log("geom " + rest + " " + Rect(In(top, w, w->rect())));
        return true;
    }
    if (command == "listtitle") {
        CChildFrame* f = ActiveFrame();
        auto* caption = f && f->MaterialView() ? f->MaterialView()->findChild<CCaptionBar*>() : nullptr;
        if (caption) Log("listtitle " + caption->CaptionText().toStdString());
        return true;
    }
    if (command == "activate") {
        if (Main())
            for (tn::ui::CMDIChildWnd* child : Main()->ChildFrames())
                if (child->windowTitle().toStdString() == rest)
                    Main()->MdiClient()->setActiveSubWindow(child);
        return true;
    }
    if (command == "viewclick") {
        QWidget* in = !modal && ActiveFrame() ? static_cast<QWidget*>(ActiveFrame()) : top;
        auto* b = in ? in->findChild<QAbstractButton*>(QString::fromStdString(rest)) : nullptr;
        if (b) QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
        return true;
    }
    if (command == "type") {
        // The focus of the window on top, also while no window of the program is the active one.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget()
                         : top                       ? top->focusWidget()
                                                     : nullptr;
        auto* edit = qobject_cast<QLineEdit*>(focus);
        if (!edit) {
            Log("no editor for: " + line);
            return true;
        }
        edit->setText(QString::fromStdString(rest));
        Later([edit = QPointer<QLineEdit>(edit)] {
            if (edit) QTest::keyClick(edit, Qt::Key_Return);
        });
        return true;
    }
    int id = 0;
    args >> id;
    if (command == "combo") {
        int index = 0;
        args >> index;
        QComboBox* combo = dlg ? qobject_cast<QComboBox*>(dlg->GetDlgItem(id))
                               : (Main() ? Main()->findChild<QComboBox*>(QString::number(id)) : nullptr);
        if (!combo) {
            Log("no combo " + std::to_string(id));
            return true;
        }
        combo->setCurrentIndex(index);
        Later([combo = QPointer<QComboBox>(combo), index] {
            if (combo) emit combo->activated(index);
        });
        return true;
    }
    if ((command == "press" || command == "moveto") && !dlg) {
        // The window system's own mouse events on the main window, as a user's hand makes
        // them: a press where the cursor is, moves of the cursor in steps (the button held or
        // not), so that capture and the window under the cursor decide who gets them.
        int n = 0;
        args >> n;
        std::string title;
        std::getline(args >> std::ws, title);
        const std::optional<QPoint> to = PointOver(FrameTitled(title), id, n);
        QWindow* window = Main() ? Main()->windowHandle() : nullptr;
        if (!to || !window) {
            Log("no point for: " + line);
            return true;
        }
        if (command == "press") {
            if (QCursor::pos() != *to) {
                QCursor::setPos(*to); // pressed at the next tick, once the move has arrived
                return false;
            }
            QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(*to));
            return true;
        }
        constexpr int kSteps = 4;
        if (moveStep_ == 0) moveFrom_ = QCursor::pos();
        if (moveStep_ == kSteps) {
            moveStep_ = 0; // the last step has arrived
            return true;
        }
        ++moveStep_;
        QCursor::setPos(moveFrom_ + (*to - moveFrom_) * moveStep_ / kSteps);
        return false;
    }
    if (command == "release" && !dlg) {
        if (QWindow* window = Main() ? Main()->windowHandle() : nullptr)
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier,
                                window->mapFromGlobal(QCursor::pos()));
        return true;
    }
    if (command == "grabber") {
        Log("grabber " + GrabberName());
        return true;
    }
    if (command == "drophighlight" && Main()) {
        bool any = false;
        for (tn::ui::CMDIChildWnd* child : Main()->ChildFrames()) {
            auto* f = qobject_cast<CChildFrame*>(child);
            CEditTreeCtrl* tree = f && f->ItemView() ? f->ItemView()->Tree() : nullptr;
            if (QTreeWidgetItem* item = tree ? tree->DropHighlight() : nullptr) {
                Log("drophighlight " + f->windowTitle().toStdString() + " " +
                    std::to_string(item->data(0, Qt::UserRole).toInt()) + " " +
                    Rect(In(Main(), tree->viewport(), tree->visualItemRect(item))));
                any = true;
            }
        }
        if (!any) Log("drophighlight none");
        return true;
    }
    if (command == "drop" && !dlg) {
        // A drag that ends over category <id> of the tree: of a category (drop <id> category
        // <mdb>) or of the selected materials (drop <id> materials).
        std::string what;
        int from = 0;
        args >> what >> from;
        CChildFrame* f = ActiveFrame();
        QTreeWidgetItem* target = f && f->ItemView() ? f->ItemView()->FindItem(id) : nullptr;
        if (!target) return true;
        CClipboardForTQDBASE record;
        if (what == "category") {
            record.kind = kClipCategory;
            record.source = dynamic_cast<CMaterialSession*>(f->ItemView()->GetDocument());
            record.category = from;
        } else if (f->MaterialView()->FillDragRecord(record) != 1) {
            return true;
        }
        QTreeWidget* tree = f->ItemView()->Tree();
        tree->scrollToItem(target);
        const QPoint at = tree->visualItemRect(target).topLeft() + QPoint(6, 4);
        Log("drop " + std::to_string(f->ItemView()->DropRecord(record, at)));
        return true;
    }
    if (command == "select" && !dlg && id == 1002) {
        int mdbId = 0;
        args >> mdbId;
        if (CChildFrame* f = ActiveFrame(); f && f->ItemView())
            if (QTreeWidgetItem* item = f->ItemView()->FindItem(mdbId))
                f->ItemView()->Tree()->setCurrentItem(item);
        return true;
    }
    if (command == "itemrect") {
        int row = 0;
        args >> row;
        if (CChildFrame* f = ActiveFrame(); !dlg && id == 1002 && f && f->ItemView()) {
            QTreeWidget* tree = f->ItemView()->Tree();
            if (QTreeWidgetItem* item = tree->currentItem())
                Log("itemrect 1002 " + Rect(In(top, tree->viewport(), tree->visualItemRect(item))));
        } else if (tn::ui::ListCtrl* l = ListOf(dlg, id); l && l->topLevelItem(row)) {
            Log("itemrect " + std::to_string(id) + " " +
                Rect(In(top, l->viewport(), l->visualItemRect(l->topLevelItem(row)))));
        }
        return true;
    }
    if (command == "points" && dlg) {
        if (auto* g = qobject_cast<CMatGraphCtrl*>(dlg->GetDlgItem(id)))
            for (CDataPointArray* s : g->series)
                for (int i = 0; s && i < s->count; ++i) {
                    const QPoint at =
                        g->mapTo(dlg, QPoint(g->X(s->points[size_t(i)].x), g->Y(s->points[size_t(i)].y)));
                    Log("point " + std::to_string(at.x()) + " " + std::to_string(at.y()));
                }
        return true;
    }
    if (command == "state" && !dlg) {
        QWidget* w = top ? top->findChild<QWidget*>(QString::number(id)) : nullptr;
        if (w) Log("state " + std::to_string(id) + " enabled=" + (w->isEnabled() ? "1" : "0"));
        return true;
    }
    tn::ui::ListCtrl* list = ListOf(dlg, id);
    if (command == "select") {
        if (!list) return false;
        list->clearSelection();
        int row = 0;
        while (args >> row)
            list->SetItemState(row, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED,
                               tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
        return true;
    }
    if (command == "rows") {
        if (!list) {
            Log("no list " + std::to_string(id));
            return true;
        }
        for (int row = 0; row < list->GetItemCount(); ++row) {
            std::string text = "row " + std::to_string(row);
            for (int c = 0; c < list->GetColumnCount(); ++c)
                text += (c ? " | " : " ") + OneLine(list->GetItemText(row, c));
            Log(text);
        }
        return true;
    }
    bool known = false;
    const bool done = RunDialogCommand(dlg, command, rest, known);
    if (known) return done;
    if (!dlg) return false;
    QWidget* control = id ? dlg->GetDlgItem(id) : dlg;
    if (!control) {
        Log("no control " + std::to_string(id) + " for: " + line);
        return true;
    }
    if (command == "dblclick" && list) {
        int row = 0, column = 0;
        args >> row >> column;
        QTreeWidgetItem* item = list->topLevelItem(row);
        if (!item) return true;
        list->setCurrentItem(item);
        const QRect r = list->visualItemRect(item);
        const QPoint at(list->header()->sectionViewportPosition(column) + 3, r.center().y());
        Later([list = QPointer<tn::ui::ListCtrl>(list), at] {
            if (list) QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        });
    } else if (command == "listcmd") {
        int which = 0;
        args >> which;
        if (auto* edit = dynamic_cast<CTnListCtrl*>(list))
            Later([edit = QPointer<CTnListCtrl>(edit), which] {
                if (edit) edit->OnListCommand(which);
            });
    } else if (command == "ctlrect") {
        Log("ctlrect " + std::to_string(id) + " " + Rect(In(dlg, control, control->rect())));
    } else if (command == "state") {
        Log("state " + std::to_string(id) + " enabled=" + (control->isEnabled() ? "1" : "0") +
            " visible=" + (control->isVisible() ? "1" : "0") + " text=" + OneLine(dlg->GetDlgItemText(id)) +
            " tip=" + OneLine(control->toolTip()));
    } else {
        Log("unknown command: " + line);
    }
    return true;
}

} // namespace tnmat
