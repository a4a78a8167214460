#include "platform/ui/windowscript.h"

#include "platform/ui/dialog.h"
#include "platform/ui/imagefile.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/mdiframe.h"
#include "platform/ui/modeless.h"
#include "platform/ui/ownermsg.h"
#include "platform/ui/propsheet.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDropEvent>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <sstream>

namespace tn::ui {

namespace {

// A tabbed dialog on top that is neither a Dialog nor a property sheet (the tab layer's host):
// its tab widget of pages, null for any other window.
QTabWidget* TabHostTabs(QWidget* modal) {
    if (!qobject_cast<QDialog*>(modal) || qobject_cast<Dialog*>(modal) || qobject_cast<CPropertySheet*>(modal))
        return nullptr;
    for (QTabWidget* tabs : modal->findChildren<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly))
        return tabs;
    return nullptr;
}

// The page a tab shows (a page may sit inside a container of the tab).
Dialog* CurrentPage(QTabWidget* tabs) {
    for (QWidget* w = tabs->currentWidget(); w; w = w->findChild<QWidget*>())
        if (auto* page = qobject_cast<Dialog*>(w)) return page;
    return nullptr;
}

// The dialog on top; for a property sheet or a tabbed dialog, its active page.
Dialog* Top() {
    QWidget* modal = QApplication::activeModalWidget();
    // A modeless window over the modal dialog while it is the active window (the property
    // module's graph over the material dialog that opened it); not a pop-up of the modal one.
    if (auto* active = qobject_cast<Dialog*>(QApplication::activeWindow());
        modal && active && active != modal && active->isVisible() && !active->isModal() &&
        (active->windowType() == Qt::Dialog || active->windowType() == Qt::Window))
        return active;
    if (auto* sheet = qobject_cast<CPropertySheet*>(modal)) {
        const int active = sheet->GetActiveIndex();
        return active < 0 ? nullptr : sheet->GetPage(active);
    }
    if (QTabWidget* tabs = TabHostTabs(modal)) return CurrentPage(tabs);
    return qobject_cast<Dialog*>(modal);
}

// A dialog whose tab widget holds page dialogs: a control id the dialog itself lacks is
// looked for on the page shown (the end/output dialog's tabs).
Dialog* PageTarget(Dialog* dlg, const std::string& rest) {
    std::istringstream args(rest);
    int id = 0;
    if (!dlg || !(args >> id) || id == 0 || dlg->GetDlgItem(id)) return dlg;
    for (QTabWidget* tabs : dlg->findChildren<QTabWidget*>())
        if (Dialog* page = CurrentPage(tabs); page && page->GetDlgItem(id)) return page;
    return dlg;
}

// The main window while no modal window is open.
QWidget* MainTarget() {
    if (QApplication::activeModalWidget()) return nullptr;
    QWidget* main = MainWindow();
    if (!main) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<CMDIFrameWnd*>(w) && w->isVisible()) main = w;
    }
    return main && main->isVisible() ? main : nullptr;
}

// A numbered control of the main window: the visible one first.
QWidget* MainControl(QWidget* main, int id) {
    const QString name = QString::number(id);
    QWidget* hidden = nullptr;
    for (QWidget* w : main->findChildren<QWidget*>(name)) {
        if (w->isVisible()) return w;
        if (!hidden) hidden = w;
    }
    return hidden;
}

QString ControlText(QWidget* control) {
    if (auto* b = qobject_cast<QAbstractButton*>(control)) return b->text();
    const QVariant text = control->property("text");
    return text.isValid() ? text.toString() : control->windowTitle();
}

} // namespace

bool WindowScript::Run(const std::string& command, const std::string& rest) {
    if (command == "modeless") return RunOnModeless(rest);
    if (command == "popup" || command == "popupcommand" || command == "popuprects")
        return RunOnPopup(command, rest);
    if (auto* sheet = qobject_cast<CPropertySheet*>(QApplication::activeModalWidget())) {
        if (RunOnSheet(sheet, command, rest)) return true;
    }
    if (QTabWidget* tabs = TabHostTabs(QApplication::activeModalWidget()))
        if (RunOnTabHost(static_cast<QDialog*>(QApplication::activeModalWidget()), tabs, command, rest)) return true;
    Dialog* dlg = PageTarget(Top(), rest);
    if (!dlg && command != "wait") return RunOnMain(command, rest);
    bool known = false;
    const bool done = RunDialogCommand(dlg, command, rest, known);
    if (known) return done;
    return RunOnDialog(dlg, command, rest);
}

// A dialog command on the current modeless dialog (its window open), as on a dialog on top;
// with a resource id first, on the open modeless dialog of that id (current or beside it),
// which also takes the input commands.
bool WindowScript::RunOnModeless(const std::string& line) {
    std::istringstream args(line);
    std::string command, rest;
    args >> command;
    std::getline(args >> std::ws, rest);
    Dialog* dlg = nullptr;
    const bool byId = !command.empty() && std::all_of(command.begin(), command.end(), ::isdigit);
    if (byId) {
        const int dialogId = std::stoi(command);
        std::istringstream more(rest);
        more >> command;
        std::getline(more >> std::ws, rest);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* m = dynamic_cast<IModelessDialog*>(w);
            if (m && w->isVisible() && m->GetDialogId() == dialogId) dlg = qobject_cast<Dialog*>(w);
        }
        if (!dlg) {
            Log("no modeless " + std::to_string(dialogId));
            return true;
        }
    } else {
        IModelessDialog* current = CurrentModelessDialog();
        dlg = current && current->IsOpen() ? dynamic_cast<Dialog*>(current->GetWindow()) : nullptr;
    }
    if (!dlg) {
        if (command == "wait") return false;
        Log("no modeless dialog for: " + command);
        return true;
    }
    dlg = PageTarget(dlg, rest);
    bool known = false;
    const bool done = RunDialogCommand(dlg, command, rest, known);
    if (known) return done;
    if (byId) {
        std::istringstream input(rest);
        int id = 0;
        input >> id;
        if (QWidget* control = id ? dlg->GetDlgItem(id) : dlg; control && RunInputCommand(control, command, input))
            return true;
    }
    return RunOnDialog(dlg, command, rest);
}

// A property sheet on top takes its title, picture, page choice and buttons; the other
// commands go to its active page.
bool WindowScript::RunOnSheet(CPropertySheet* sheet, const std::string& command, const std::string& rest) {
    const int active = sheet->GetActiveIndex();
    return RunOnPageHost(sheet, sheet->Tabs(), active < 0 ? nullptr : sheet->GetPage(active),
                         [sheet](int id) -> QAbstractButton* { return sheet->GetButton(id); },
                         [sheet](int index) { sheet->SetActivePage(index); }, command, rest);
}

// A tabbed dialog on top takes the same, its buttons being its own numbered ones (OK 1,
// Cancel 2); the other commands go to its current page.
bool WindowScript::RunOnTabHost(QDialog* host, QTabWidget* tabs, const std::string& command, const std::string& rest) {
    return RunOnPageHost(
        host, tabs, CurrentPage(tabs),
        [host](int id) { return host->findChild<QAbstractButton*>(QString::number(id), Qt::FindDirectChildrenOnly); },
        [tabs](int index) { tabs->setCurrentIndex(index); }, command, rest);
}

bool WindowScript::RunOnPageHost(QDialog* host, QTabWidget* tabs, Dialog* page, const std::function<QAbstractButton*(int)>& button,
                                 const std::function<void(int)>& showPage, const std::string& command,
                                 const std::string& rest) {
    std::istringstream args(rest);
    int id = 0;
    if (command == "wait") return host->windowTitle().toStdString() == rest;
    if (command == "title") {
        Log("title " + host->windowTitle().toStdString());
    } else if (command == "grab") {
        SaveImageFile(host->grab(), rest, "PNG");
    } else if (command == "page" && (args >> id)) {
        showPage(id);
    } else if (command == "tabs") {
        QWidget* shown = tabs->currentWidget();
        LogTabs(host, tabs->tabBar(), shown ? QRect(shown->mapTo(host, QPoint(0, 0)), shown->size()) : QRect());
    } else if (command == "close") {
        QMetaObject::invokeMethod(host, "reject", Qt::QueuedConnection);
    } else if (command == "geometry" && (args >> id)) {
        // A control of the active page, in the host's coordinates (as its grab pictures it).
        QWidget* control = page ? page->GetDlgItem(id) : nullptr;
        if (!control) control = button(id);
        if (control)
            LogGeometry(id, control, host);
        else
            Log("no control " + std::to_string(id) + " for: geometry");
    } else if ((command == "click" || command == "state") && (args >> id) && button(id)) {
        QAbstractButton* b = button(id);
        if (command == "state")
            Log("state " + std::to_string(id) + " enabled=" + (b->isEnabled() ? "1" : "0") +
                " checked=0 text=" + OneLine(b->text()));
        else
            QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
    } else {
        return false;
    }
    return true;
}

// The list and state commands on the dialog on top.
bool WindowScript::RunOnDialog(Dialog* dlg, const std::string& command, const std::string& rest) {
    if (command == "tabs") {
        // The dialog's own tab strip: of a tab widget, its page's place; of a bare strip (the
        // dialog shows each tab's controls itself), all of the dialog below the strip.
        for (QTabWidget* tabs : dlg->findChildren<QTabWidget*>())
            if (tabs->isVisible() && tabs->currentWidget()) {
                QWidget* shown = tabs->currentWidget();
                LogTabs(dlg, tabs->tabBar(), QRect(shown->mapTo(dlg, QPoint(0, 0)), shown->size()));
                return true;
            }
        for (QTabBar* bar : dlg->findChildren<QTabBar*>())
            if (bar->isVisible()) {
                const int below = bar->mapTo(dlg, QPoint(0, bar->height())).y();
                LogTabs(dlg, bar, QRect(0, below, dlg->width(), dlg->height() - below));
                return true;
            }
        Log("no tabs");
        return true;
    }
    std::istringstream args(rest);
    int id = 0;
    args >> id;
    QWidget* control = id ? dlg->GetDlgItem(id) : dlg;
    if (!control) {
        Log("no control " + std::to_string(id) + " for: " + command + " " + rest);
        return true;
    }
    if (!RunControlCommand(id, control, dlg, dlg->GetDlgItemText(id), command, args) &&
        !RunInputCommand(control, command, args))
        Log("unknown command: " + command + " " + rest);
    return true;
}

bool WindowScript::RunControlCommand(int id, QWidget* control, QWidget* window, const QString& text,
                                     const std::string& command, std::istringstream& args) {
    auto* button = qobject_cast<QAbstractButton*>(control);
    auto* list = qobject_cast<ListCtrl*>(control);
    if (command == "rowcheck" && list) {
        int row = 0, state = 0;
        args >> row >> state;
        if (QTreeWidgetItem* item = list->topLevelItem(row))
            item->setCheckState(0, state ? Qt::Checked : Qt::Unchecked);
    } else if (command == "select" && list) {
        int row = 0;
        std::string only;
        args >> row >> only;
        // "only": the row alone, as a plain click leaves a multiple-selection list.
        if (only == "only") list->clearSelection();
        list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    } else if (command == "state") {
        Log("state " + std::to_string(id) + " enabled=" + (control->isEnabled() ? "1" : "0") +
            " checked=" + (button && button->isChecked() ? "1" : "0") + " text=" + OneLine(text));
    } else if (command == "cells" && list) {
        LogCells(list);
    } else if (command == "rows" && list) {
        for (int row = 0; row < list->GetItemCount(); ++row)
            Log("row " + std::to_string(row) +
                " checked=" + (list->topLevelItem(row)->checkState(0) == Qt::Checked ? "1" : "0") + " " +
                OneLine(list->GetItemText(row, 0)) + " | " + OneLine(list->GetItemText(row, 1)));
    } else if (command == "geometry") {
        LogGeometry(id, control, window);
    } else if (command == "tab") {
        int index = 0;
        args >> index;
        if (auto* tabs = qobject_cast<QTabWidget*>(control))
            tabs->setCurrentIndex(index);
        else if (auto* bar = qobject_cast<QTabBar*>(control))
            bar->setCurrentIndex(index);
    } else if (auto* tree = qobject_cast<QTreeWidget*>(control); tree && command == "treeselect") {
        // Makes the first item of this text current, as a click does (a dialog's tree too).
        std::string text;
        std::getline(args >> std::ws, text);
        const auto found = tree->findItems(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchRecursive);
        if (!found.isEmpty()) tree->setCurrentItem(found.front());
    } else if (auto* tree = qobject_cast<QTreeWidget*>(control); tree && command == "treeitems") {
        // Every item in display order: its depth, its data and its text.
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
            Log("treeitem " + std::to_string(depth) + " data=" + item->data(0, Qt::UserRole).toString().toStdString() +
                " bold=" + (item->font(0).bold() ? "1" : "0") + " " + OneLine(item->text(0)));
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i), depth + 1);
        };
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            walk(tree->topLevelItem(i), 0);
    } else {
        return false;
    }
    return true;
}

bool WindowScript::RunInputCommand(QWidget* control, const std::string& command, std::istringstream& args) {
    if (command == "mouse") {
        std::string action, buttonName, modifier;
        int x = 0, y = 0;
        args >> action >> buttonName >> x >> y >> modifier;
        const Qt::MouseButton button = buttonName == "middle" ? Qt::MiddleButton
                                       : buttonName == "right" ? Qt::RightButton
                                       : buttonName == "none"  ? Qt::NoButton
                                                               : Qt::LeftButton;
        const Qt::KeyboardModifiers mods = modifier == "shift"  ? Qt::ShiftModifier
                                           : modifier == "ctrl" ? Qt::ControlModifier
                                                                : Qt::NoModifier;
        // A list's mouse goes to its viewport, in the viewport's coordinates.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) control = area->viewport();
        const QPointF at(x, y);
        const QPointF global = control->mapToGlobal(at);
        if (action == "context") {
            QCoreApplication::postEvent(control, new QContextMenuEvent(QContextMenuEvent::Mouse, at.toPoint(),
                                                                       global.toPoint(), mods));
            return true;
        }
        QEvent::Type type = QEvent::MouseMove;
        Qt::MouseButtons held = button;
        if (action == "press") type = QEvent::MouseButtonPress;
        if (action == "dblclick") type = QEvent::MouseButtonDblClick;
        if (action == "release") {
            type = QEvent::MouseButtonRelease;
            held = Qt::NoButton;
        }
        QCoreApplication::postEvent(control, new QMouseEvent(type, at, global, type == QEvent::MouseMove ? Qt::NoButton : button,
                                                             held, mods));
        return true;
    }
    if (command == "wheel") {
        int delta = 0, x = 0, y = 0;
        args >> delta >> x >> y;
        const QPointF at(x, y);
        QCoreApplication::postEvent(control, new QWheelEvent(at, control->mapToGlobal(at), QPoint(), QPoint(0, delta),
                                                             Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
        return true;
    }
    if (command == "keypress") {
        std::string name;
        args >> name;
        // Modifiers lead the key's name: "alt+p", "shift+g", "ctrl+c".
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        for (auto [prefix, modifier] : {std::pair{"alt+", Qt::AltModifier}, std::pair{"shift+", Qt::ShiftModifier},
                                        std::pair{"ctrl+", Qt::ControlModifier}})
            if (name.rfind(prefix, 0) == 0 && name.size() > std::strlen(prefix)) {
                modifiers |= modifier;
                name.erase(0, std::strlen(prefix));
            }
        int key = 0;
        QString text;
        if (name == "pageup") key = Qt::Key_PageUp;
        else if (name == "pagedown") key = Qt::Key_PageDown;
        else if (name == "escape") key = Qt::Key_Escape;
        else if (name == "enter") key = Qt::Key_Return, text = "\r";
        else if (name == "space") key = Qt::Key_Space, text = " ";
        else if (name == "delete") key = Qt::Key_Delete;
        else if (name.size() == 1) key = Qt::Key_A + (std::toupper(name[0]) - 'A'), text = QString::fromStdString(name);
        if (!key) return false;
        if (modifiers != Qt::NoModifier) text.clear();
        QCoreApplication::postEvent(control, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
        QCoreApplication::postEvent(control, new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
        return true;
    }
    if (command == "text") {
        auto* edit = qobject_cast<QLineEdit*>(control);
        if (!edit) return false;
        std::string text;
        std::getline(args >> std::ws, text);
        edit->setText(QString::fromStdString(text));
        return true;
    }
    if (command == "grabcontrol") {
        std::string path;
        args >> path;
        SaveImageFile(control->grab(), path, "PNG");
        return true;
    }
    return false;
}

void WindowScript::LogCells(ListCtrl* list) {
    for (int row = 0; row < list->GetItemCount(); ++row) {
        std::string line = "cells " + std::to_string(row) +
                           " checked=" + (list->topLevelItem(row)->checkState(0) == Qt::Checked ? "1" : "0");
        for (int c = 0; c < list->GetColumnCount(); ++c)
            line += (c ? " | " : " ") + OneLine(list->GetItemText(row, c));
        Log(line);
    }
}

void WindowScript::LogTabs(QWidget* window, QTabBar* bar, const QRect& page) {
    auto place = [](const QRect& r) {
        return std::to_string(r.x()) + " " + std::to_string(r.y()) + " " + std::to_string(r.width()) + " " +
               std::to_string(r.height());
    };
    Log("tabs " + std::to_string(bar->count()) + " " + std::to_string(bar->currentIndex()) + " " + place(page));
    for (int i = 0; i < bar->count(); ++i) {
        const QRect r = bar->tabRect(i);
        Log("tab " + std::to_string(i) + " " + place(QRect(bar->mapTo(window, r.topLeft()), r.size())) + " " +
            OneLine(bar->tabText(i)));
    }
}

void WindowScript::LogGeometry(int id, QWidget* control, QWidget* window) {
    const QPoint at = control->mapTo(window, QPoint(0, 0));
    Log("geometry " + std::to_string(id) + " " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " " +
        std::to_string(control->width()) + " " + std::to_string(control->height()));
}

// Every item of the menus and their sub-menus, each menu opened first as a user sees it (its
// update rules run); `visit` returns false to stop.
static void ForEachMenuItem(std::vector<QMenu*> pending, const std::function<bool(QAction*)>& visit) {
    while (!pending.empty()) {
        QMenu* menu = pending.front();
        pending.erase(pending.begin());
        emit menu->aboutToShow();
        for (QAction* a : menu->actions()) {
            if (a->menu()) pending.push_back(a->menu());
            if (!visit(a)) return;
        }
    }
}

std::vector<std::string> MenuStateLines(CMDIFrameWnd* frame) {
    std::vector<std::string> lines;
    ForEachMenuItem(frame->MenuPopups(frame->CurrentMenu()), [&lines](QAction* a) {
        const int id = CmdIdOf(a);
        if (id && a->isVisible())
            lines.push_back("menu " + std::to_string(id) + " enabled=" + (a->isEnabled() ? "1" : "0") +
                            " checked=" + (a->isChecked() ? "1" : "0") + " " + UiScriptBase::OneLine(a->text()));
        return true;
    });
    return lines;
}

static std::string RectIn(QWidget* w, QWidget* window) {
    const QPoint at = w->mapTo(window, QPoint(0, 0));
    return std::to_string(at.x()) + " " + std::to_string(at.y()) + " " + std::to_string(w->width()) + " " +
           std::to_string(w->height());
}

std::vector<std::string> ToolBarLines(CMDIFrameWnd* frame) {
    std::vector<std::string> lines;
    for (QToolBar* bar : frame->ToolBars()) {
        // Qt's own name of the arrow a bar shows when its buttons do not fit.
        auto* more = bar->findChild<QToolButton*>("qt_toolbar_ext_button", Qt::FindDirectChildrenOnly);
        lines.push_back("toolbar " + bar->objectName().mid(7).toStdString() + " " + RectIn(bar, frame) +
                        " visible=" + (bar->isVisible() ? "1" : "0") +
                        " overflow=" + (more && more->isVisible() ? "1" : "0"));
    }
    return lines;
}

std::vector<std::string> ToolButtonLines(CMDIFrameWnd* frame) {
    std::vector<std::string> lines;
    for (QToolBar* bar : frame->ToolBars()) {
        const std::string barId = bar->objectName().mid(7).toStdString();
        for (QAction* a : bar->actions()) {
            auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a));
            QAction* act = b && b->defaultAction() ? b->defaultAction() : a;
            if (!b || a->isSeparator()) continue;
            const bool picture = !act->icon().isNull() && b->toolButtonStyle() != Qt::ToolButtonTextOnly;
            lines.push_back("button " + barId + " " + std::to_string(CmdIdOf(act)) + " " + RectIn(b, frame) +
                            " visible=" + (b->isVisible() ? "1" : "0") + " icon=" + (picture ? "1" : "0") +
                            " tip=" + UiScriptBase::OneLine(act->toolTip()));
        }
    }
    return lines;
}

// The pop-up menu open at the moment (a context menu, or a dialog's drop-down): its items as
// "popup" lines, or the item of a command chosen.
bool WindowScript::RunOnPopup(const std::string& command, const std::string& rest) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return false; // not open yet
    if (command == "popuprects") {
        // Where a person clicks: the items of the menu open on top, in screen pixels.
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible()) continue;
            const QRect r = menu->actionGeometry(a);
            const QPoint g = menu->mapToGlobal(r.topLeft());
            Log("popuprect " + std::to_string(CmdIdOf(a) ? CmdIdOf(a) : a->data().toInt()) + " " +
                std::to_string(g.x()) + " " + std::to_string(g.y()) + " " + std::to_string(r.width()) + " " +
                std::to_string(r.height()) + " enabled=" + (a->isEnabled() ? "1" : "0") + " " +
                OneLine(a->text()));
        }
        return true;
    }
    int wanted = 0;
    std::istringstream(rest) >> wanted;
    QAction* chosen = nullptr;
    // A dialog's drop-down (TrackPopupMenuFromResource) keeps its commands as the items' data.
    auto idOf = [](const QAction* a) { return CmdIdOf(a) ? CmdIdOf(a) : a->data().toInt(); };
    ForEachMenuItem({menu}, [&](QAction* a) {
        const int id = idOf(a);
        if (command == "popupcommand") {
            if (id == wanted) chosen = a;
            return chosen == nullptr;
        }
        if (!a->isSeparator())
            Log("popup " + std::to_string(id) + " enabled=" + (a->isEnabled() ? "1" : "0") + " checked=" +
                (a->isChecked() ? "1" : "0") + " bold=" + (a->font().bold() ? "1" : "0") + " " + OneLine(a->text()));
        return true;
    });
    if (chosen && CmdIdOf(chosen) == 0) {
        // Its caller waits for the menu's answer: the item is chosen as the keyboard does.
        menu->setActiveAction(chosen);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &press);
        return true;
    }
    if (chosen) {
        menu->close();
        QMetaObject::invokeMethod(chosen, "trigger", Qt::QueuedConnection);
        return true;
    }
    if (command == "popupcommand") Log("popup has no command " + std::to_string(wanted));
    menu->close();
    return true;
}

bool WindowScript::RunOnMain(const std::string& command, const std::string& rest) {
    QWidget* main = MainTarget();
    if (!main) return false; // not up yet, or a modal window that is not a dialog
    const std::string line = command + " " + rest;
    std::istringstream args(rest);
    // Read as the window is, before anything activates it: commands must reach the active
    // document whatever has the focus.
    if (command == "menus") {
        if (auto* frame = qobject_cast<CMDIFrameWnd*>(main))
            for (const std::string& l : MenuStateLines(frame))
                Log(l);
        return true;
    }
    // The window a user drives is the active one.
    if (!main->isActiveWindow()) main->activateWindow();
    if (command == "title") {
        Log("title " + main->windowTitle().toStdString());
        return true;
    }
    if (command == "grab") {
        SaveImageFile(main->grab(), rest, "PNG");
        return true;
    }
    if (command == "end") {
        QMetaObject::invokeMethod(main, "close", Qt::QueuedConnection);
        return true;
    }
    if (command == "resize") {
        int w = 0, h = 0;
        args >> w >> h;
        main->resize(w, h);
        return true;
    }
    if (command == "clipboard") {
        // The clipboard's text on one line, its picture (when it holds one) into the file.
        const QClipboard* clip = QApplication::clipboard();
        const QImage image = clip->image();
        if (!rest.empty() && !image.isNull()) SaveImageFile(image, rest, "PNG");
        Log("clipboard image=" + std::to_string(image.width()) + "x" + std::to_string(image.height()) +
            " text=" + OneLine(clip->text()));
        return true;
    }
    if (command == "drop") {
        QList<QUrl> urls;
        for (std::string path; args >> path;)
            urls << QUrl::fromLocalFile(QString::fromStdString(path));
        auto* mime = new QMimeData;
        mime->setUrls(urls);
        QMetaObject::invokeMethod(
            main,
            [main, mime] {
                // As a file manager's drag: the drop goes to the widget that took the drag's entry.
                const QPoint at = main->rect().center();
                QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(main, &enter);
                QDropEvent drop(QPointF(at), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(main, &drop);
                delete mime;
            },
            Qt::QueuedConnection);
        return true;
    }
    // A tool box (an outlook bar) by its object name: each folder's header button and the
    // shown folder's list items, with their places in the window, for real clicks on them.
    if (command == "toolbox") {
        std::string name;
        args >> name;
        auto* box = main->findChild<QToolBox*>(QString::fromStdString(name));
        if (!box) {
            Log("no toolbox " + name);
            return true;
        }
        int folder = 0;
        for (auto* b :
             box->findChildren<QAbstractButton*>("qt_toolbox_toolboxbutton", Qt::FindDirectChildrenOnly))
            if (b->isVisible())
                Log("folder " + std::to_string(folder++) + " " + RectIn(b, main) + " " + OneLine(b->text()));
        if (auto* list = qobject_cast<QListWidget*>(box->currentWidget())) {
            Log("current " + std::to_string(box->currentIndex()));
            for (int row = 0; row < list->count(); ++row) {
                const QRect r = list->visualItemRect(list->item(row));
                const QPoint at = list->viewport()->mapTo(main, r.topLeft());
                // shown=0: scrolled out of view (the list's own or the tool box's scroll area),
                // where a click does not reach it.
                QRect seen = r;
                for (QWidget* w = list->viewport(); w && w != main && w->parentWidget();
                     w = w->parentWidget())
                    seen = seen.translated(w->pos()) & w->parentWidget()->rect();
                const bool shown = seen.height() == r.height() && seen.width() > 0;
                Log("item " + std::to_string(row) + " " + std::to_string(at.x()) + " " +
                    std::to_string(at.y()) + " " + std::to_string(r.width()) + " " +
                    std::to_string(r.height()) + " shown=" + (shown ? "1 " : "0 ") +
                    OneLine(list->item(row)->text()));
            }
        }
        return true;
    }
    if (command == "activeview") {
        auto* frame = qobject_cast<CMDIFrameWnd*>(main);
        CView* view = frame ? frame->GetActiveView() : nullptr;
        if (!view) {
            Log("activeview none");
            return true;
        }
        const QPoint at = view->mapTo(main, QPoint(0, 0));
        Log("activeview " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " " + std::to_string(view->width()) +
            " " + std::to_string(view->height()));
        return true;
    }
    if (command == "pane") {
        int id = 0;
        args >> id;
        auto* frame = qobject_cast<CMDIFrameWnd*>(main);
        QDockWidget* pane = frame ? frame->FindPane(id) : nullptr;
        if (!pane) {
            Log("no pane " + std::to_string(id));
            return true;
        }
        auto place = [main](QWidget* w) {
            const QPoint at = w->mapTo(main, QPoint(0, 0));
            return std::to_string(at.x()) + " " + std::to_string(at.y()) + " " + std::to_string(w->width()) + " " +
                   std::to_string(w->height());
        };
        auto* close = pane->findChild<QAbstractButton*>("qt_dockwidget_closebutton");
        Log("pane " + std::to_string(id) + " visible=" + (pane->isVisible() ? "1" : "0") +
            " floating=" + (pane->isFloating() ? "1" : "0") + " " + place(pane) + " close " +
            (close && close->isVisible() ? place(close) : "0 0 0 0"));
        return true;
    }
    if (command == "toolbars" || command == "buttons" || command == "toolbutton") {
        auto* frame = qobject_cast<CMDIFrameWnd*>(main);
        if (!frame) {
            Log("no command bars for: " + line);
            return true;
        }
        auto rect = [main](QWidget* w) { return RectIn(w, main); };
        if (command != "toolbutton") {
            for (const std::string& l : command == "toolbars" ? ToolBarLines(frame) : ToolButtonLines(frame))
                Log(l);
            return true;
        }
        int barId = 0, cmd = 0;
        std::string click;
        args >> barId >> cmd >> click;
        QToolBar* bar = frame->ToolBar(barId);
        for (QAction* a : bar ? bar->actions() : QList<QAction*>()) {
            auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a));
            QAction* act = b && b->defaultAction() ? b->defaultAction() : a;
            if (!b || CmdIdOf(act) != cmd) continue;
            Log("toolbutton " + std::to_string(barId) + " " + std::to_string(cmd) + " " + rect(b) +
                " enabled=" + (act->isEnabled() ? "1" : "0") + " checked=" + (act->isChecked() ? "1" : "0") +
                " text=" + OneLine(act->text()));
            if (click == "click") QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
            // The drop-down of a split button, for a following "popup" or "popupcommand".
            if (click == "menu" && b->menu()) QMetaObject::invokeMethod(b, "showMenu", Qt::QueuedConnection);
            return true;
        }
        Log("no toolbutton " + std::to_string(barId) + " " + std::to_string(cmd));
        return true;
    }
    int id = 0;
    args >> id;
    if (command == "command") {
        auto* frame = qobject_cast<CMDIFrameWnd*>(main);
        if (!frame) {
            Log("no command route for: " + line);
            return true;
        }
        // Queued: the command may open a modal window, which the next commands then drive.
        QMetaObject::invokeMethod(
            frame,
            [this, frame, id] {
                if (!frame->SendCommand(id)) Log("command " + std::to_string(id) + " refused");
            },
            Qt::QueuedConnection);
        return true;
    }
    QWidget* control = MainControl(main, id);
    if (command == "waitenabled") return control && control->isEnabled();
    if (command == "visible") {
        Log("visible " + std::to_string(id) + " " + (control && control->isVisible() ? "1" : "0"));
        return true;
    }
    if (!control) {
        Log("no control " + std::to_string(id) + " for: " + line);
        return true;
    }
    if (RunControlCommand(id, control, main, ControlText(control), command, args)) return true;
    if (RunInputCommand(control, command, args)) return true;
    auto* button = qobject_cast<QAbstractButton*>(control);
    auto* list = qobject_cast<ListCtrl*>(control);
    if (command == "click" && button) {
        QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
    } else if (command == "cellrect" && list) {
        int row = 0, column = 0;
        args >> row >> column;
        QTreeWidgetItem* item = list->topLevelItem(row);
        const QRect r = item ? list->visualItemRect(item) : QRect();
        const int x = list->header()->sectionViewportPosition(column);
        const QPoint at = list->viewport()->mapTo(main, QPoint(x, r.top()));
        Log("cellrect " + std::to_string(id) + " " + std::to_string(at.x()) + " " + std::to_string(at.y()) +
            " " + std::to_string(list->header()->sectionSize(column)) + " " + std::to_string(r.height()));
    } else if (auto* plain = qobject_cast<QListWidget*>(control); plain && command == "items") {
        for (int row = 0; row < plain->count(); ++row)
            Log("item " + std::to_string(row) + " " + OneLine(plain->item(row)->text()));
    } else if (plain && command == "clickitem") {
        int row = 0;
        args >> row;
        if (QListWidgetItem* item = plain->item(row))
            QMetaObject::invokeMethod(
                plain, [plain, item] { emit plain->itemClicked(item); }, Qt::QueuedConnection);
    } else {
        Log("unknown command: " + line);
    }
    return true;
}

} // namespace tn::ui
