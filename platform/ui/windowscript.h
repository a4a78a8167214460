// The script of the programs with a main window (tnsetup, tnmailer): the commands of every
// script (platform/ui/uiscript.h), each run on the dialog on top (the active modal dialog, or a
// modeless dialog over it while that is the active window) or, while no modal dialog is open,
// on the main window (its controls found by their numbered names). A control a dialog on top
// does not have is looked for on the page its tab widget shows. Beyond the dialog commands of
// the base:
//
//   rowcheck <id> <row> 0|1    ticks a row of a list
//   select <id> <row> [only]   selects a row of a list ("only": that row alone, the others
//                              deselected, as a plain click)
//   state <id>                 logs "state <id> enabled=E checked=C text=T"
//   rows <id>                  logs "row <i> checked=C <cell 0> | <cell 1>" per row
//   cells <id>                 logs "cells <i> checked=C <cell 0> | <cell 1> | ..." per row
//   geometry <id>              logs "geometry <id> <x> <y> <w> <h>" of the control, in the
//                              coordinates of the dialog or main window (as grab pictures it)
//   tab <id> <index>           selects a tab of a tab strip or tab widget
//   treeselect <id> <text>     makes the first tree item of this text current (as a click)
//   treeitems <id>             logs "treeitem <depth> data=<D> bold=B <text>" per item of a
//                              tree, in display order
// A command whose control the dialog lacks goes to the page shown in the dialog's tab control
// when that page has it.
// On a property sheet, or a tabbed dialog of pages (the other commands go to its active page):
//   page <index>               shows a page
//   tabs                       logs "tabs <count> <current> <x> <y> <w> <h>", the place of
//                              the page shown, then "tab <index> <x> <y> <w> <h> <text>" per
//                              tab, in the window's coordinates (as grab pictures it); also
//                              on a dialog on top with a tab strip of its own
//   click <id>, state <id>     on the sheet's buttons (OK 1, Cancel 2, Apply 12321); on a
//                              tabbed dialog, its buttons named by number
//   geometry <id>              of a control of the active page or a button, in the sheet's
//                              coordinates
// and on the main window only:
//   menus                      logs "menu <id> enabled=E checked=C <text>" of every command of
//                              the menus on the bar, each menu updated as opening it does,
//                              read without activating the window first
//   command <id>               sends command <id> to the main window's command route; logs
//                              "command <id> refused" when it is disabled or nobody handles it
//   visible <id>               logs "visible <id> 0|1"
//   cellrect <id> <row> <col>  logs "cellrect <id> <x> <y> <w> <h>" of a list cell, in the
//                              main window's coordinates
//   items <id>                 logs "item <i> <text>" per item of a plain list
//   clickitem <id> <row>       clicks an item of a plain list
//   resize <w> <h>             resizes the main window
//   mouse <id> press|release|move|dblclick|context left|middle|right|none <x> <y> [shift|ctrl]
//                              a mouse event at a point of control <id> (its own coordinates;
//                              a list's are its viewport's)
//   wheel <id> <delta> <x> <y> a wheel turn (120 a notch) over control <id>
//   keypress <id> [alt+][shift+][ctrl+]escape|enter|space|delete|pageup|pagedown|<letter>
//                              a key pressed and released in control <id>
//   text <id> <text>           sets the text of an edit of the main window
//   grabcontrol <id> <file>    saves the picture of control <id> as PNG
//   activeview                 logs "activeview <x> <y> <w> <h>" of the active child frame's
//                              view in the main window's coordinates ("activeview none")
//   pane <id>                  logs "pane <id> visible=V floating=F <x> <y> <w> <h> close <x> <y>
//                              <w> <h>" of a docking pane and its close box, in the main
//                              window's coordinates ("no pane <id>" when there is none)
//   toolbars                   logs "toolbar <id> <x> <y> <w> <h> visible=V overflow=O" per
//                              toolbar, in the order they were added (O 1: the bar's overflow
//                              arrow shows, some buttons are hidden behind it)
//   buttons                    logs "button <bar> <id> <x> <y> <w> <h> visible=V icon=I tip=T"
//                              per button of every toolbar (I 1: it shows a picture, not its
//                              text; T its tooltip)
//   toolbutton <bar> <id> [click|menu]  logs "toolbutton <bar> <id> <x> <y> <w> <h> enabled=E
//                              checked=C text=T" of the button of command <id> on toolbar
//                              <bar>, then clicks it or opens its split button's drop-down
// and, on the main window or the dialog on top (the input commands on a dialog's controls):
//   popup                      waits for a pop-up menu, logs "popup <id> enabled=E checked=C
//                              bold=B <text>" of its items and closes it
//   popupcommand <id>          waits for a pop-up menu and chooses the item of command <id>
//   popuprects                 waits for a pop-up menu, logs "popuprect <id> <x> <y> <w> <h>
//                              enabled=E <text>" per item of the menu open on top (a submenu
//                              once it opened), in screen pixels (id 0: a submenu's item)
//   clipboard [<file>]         logs "clipboard image=<w>x<h> text=<text>" and saves the
//                              clipboard's picture, when it holds one, into the file
//   drop <path> [<path> ...]   drops files on the main window as a file manager does
//   end                        closes the main window (the program ends as closing it does)
// and on the current modeless dialog (platform/ui/modeless.h), while its window is open:
//   modeless <command> ...     a dialog command or one of the list and state commands above
//                              ("modeless wait <title>" waits for it to open)
//   modeless <dialog id> <command> ...   the same, and the input commands (mouse, keypress),
//                              on the open modeless dialog of that resource id, current or not
//                              (a pop-up beside the current one); logs "no modeless <dialog
//                              id>" when none is open
#pragma once

#include "platform/ui/uiscript.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

class QAbstractButton;
class QDialog;
class QTabBar;
class QTabWidget;
class QRect;
class QWidget;

namespace tn::ui {

class CMDIFrameWnd;
class CPropertySheet;
class ListCtrl;

// The lines of the "menus", "toolbars" and "buttons" commands above, for the scripts and test
// drivers of programs that keep their own.
std::vector<std::string> MenuStateLines(CMDIFrameWnd* frame);
std::vector<std::string> ToolBarLines(CMDIFrameWnd* frame);
std::vector<std::string> ToolButtonLines(CMDIFrameWnd* frame);

class WindowScript : public UiScriptBase {
public:
    WindowScript() { Install(); }

protected:
    bool Run(const std::string& command, const std::string& rest) override;

private:
    // False when the command is not the sheet's own.
    bool RunOnSheet(CPropertySheet* sheet, const std::string& command, const std::string& rest);
    // A tabbed dialog that is no property sheet (a QDialog over a tab widget of pages): false
    // when the command is not the host's own.
    bool RunOnTabHost(QDialog* host, QTabWidget* tabs, const std::string& command, const std::string& rest);
    // What both hosts of pages take: `button` finds a host button by id (null: none), `showPage`
    // shows a page by index.
    bool RunOnPageHost(QDialog* host, QTabWidget* tabs, Dialog* page, const std::function<QAbstractButton*(int)>& button,
                       const std::function<void(int)>& showPage, const std::string& command, const std::string& rest);
    bool RunOnDialog(Dialog* dlg, const std::string& command, const std::string& rest);
    bool RunOnModeless(const std::string& line);
    bool RunOnMain(const std::string& command, const std::string& rest);
    // popup / popupcommand on the pop-up menu open now (a context menu, or one a dialog's
    // menu button dropped down).
    bool RunOnPopup(const std::string& command, const std::string& rest);
    // The list, state and geometry commands both take on a control of `window`: false when
    // `command` is none of them. `text` is the control's text as that window tells it.
    bool RunControlCommand(int id, QWidget* control, QWidget* window, const QString& text,
                           const std::string& command, std::istringstream& args);
    // The mouse, wheel, key, text and picture commands on a control of the main window:
    // false when `command` is none of them.
    bool RunInputCommand(QWidget* control, const std::string& command, std::istringstream& args);
    void LogCells(ListCtrl* list);
    void LogGeometry(int id, QWidget* control, QWidget* window);
    // "tabs" of a tab strip of `window` and the place `page` of the page it shows.
    void LogTabs(QWidget* window, QTabBar* bar, const QRect& page);
};

} // namespace tn::ui
