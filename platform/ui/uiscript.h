// A script of commands that drives the running program by control and command ids, for the
// tests that start it as a process. Active only when TN_UI_SCRIPT names a script file; what
// it sees goes to the file TN_UI_SCRIPT_LOG names (else stdout). One command a line, run in
// order on the event loop, each on the dialog on top (the active modal dialog), or, while no
// modal dialog is open, on the main window (its controls found by their numbered names):
//
//   wait <title>               until the dialog on top has this title
//   waitenabled <id>           until control <id> is enabled
//   click <id>                 clicks a button (or sends the command <id>)
//   check <id> 0|1             sets a check box as a click would
//   text <id> <text>           sets a control's text ("\n" stands for a line break)
//   rowcheck <id> <row> 0|1    ticks a row of a list
//   select <id> <row>          selects a row of a list
//   key <id> escape|enter|f1   presses a key in control <id> (0: the dialog)
//   close                      the dialog's close box
//   answer <n>                 the answer to the next message box (IDOK 1, IDYES 6, IDNO 7)
//   state <id>                 logs "state <id> enabled=E checked=C text=T"
//   rows <id>                  logs "row <i> checked=C <cell 0> | <cell 1>" per row
//   title                      logs "title <title>"
//   grab <file>                saves the dialog's (main window's) picture as PNG
//   sleep <ms>
//   command <id>               sends command <id> to the main window's command route; logs
//                              "command <id> refused" when it is disabled or nobody handles it
//   cells <id>                 logs "cells <i> checked=C <cell 0> | <cell 1> | ..." per row
//   geometry <id>              logs "geometry <id> <x> <y> <w> <h>" of the control, in the
//                              coordinates of the dialog or main window (as grab pictures it)
//   visible <id>               logs "visible <id> 0|1"
//   cellrect <id> <row> <col>  logs "cellrect <id> <x> <y> <w> <h>" of a list cell, in the
//                              main window's coordinates
//   tab <id> <index>           selects a tab of a tab strip or tab widget
//   items <id>                 logs "item <i> <text>" per item of a plain list
//   clickitem <id> <row>       clicks an item of a plain list
//   resize <w> <h>             resizes the main window
//   drop <path> [<path> ...]   drops files on the main window as a file manager does
//   end                        closes the main window (the program ends as closing it does)
// Every message box is logged as "message <text>" and answered from the queue (else its
// default button). A wait longer than 30 s logs "timeout <command>" and ends the program
// with exit status 3.
#pragma once

#include "platform/ui/messagebox.h"

#include <QObject>
#include <QTimer>

#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace tn::ui {

class ListCtrl;

class UiScript : public QObject, public MessageService {
public:
    UiScript();
    ~UiScript() override;
    // Starts running the script (after the application object exists).
    void Start();
    bool Active() const { return active_; }

    int Show(const MessageRequest& request) override;
    void Beep() override {}

private:
    void Tick();
    bool Run(const std::string& line); // false: not yet (a wait)
    bool RunOnMain(const std::string& command, const std::string& rest, const std::string& line);
    void LogCells(ListCtrl* list);
    void LogGeometry(int id, QWidget* control, QWidget* window);
    void Log(const std::string& line);

    std::vector<std::string> lines_;
    size_t next_ = 0;
    std::deque<int> answers_;
    std::unique_ptr<std::ofstream> log_;
    std::unique_ptr<QTimer> timer_;
    long long waitingSince_ = 0;
    long long sleepUntil_ = 0;
    bool active_ = false;
};

} // namespace tn::ui
