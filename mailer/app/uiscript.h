// A script of commands that drives the running program by control and command ids, for the
// tests that start it as a process. Active only when TN_UI_SCRIPT names a script file; what
// it sees goes to the file TN_UI_SCRIPT_LOG names (else stdout). One command a line, run in
// order on the event loop, each on the dialog on top (the active modal dialog):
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
//   grab <file>                saves the dialog's picture as PNG
//   sleep <ms>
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

namespace tn::mailer {

class UiScript : public QObject, public tn::ui::MessageService {
public:
    UiScript();
    ~UiScript() override;
    // Starts running the script (after the application object exists).
    void Start();
    bool Active() const { return active_; }

    int Show(const tn::ui::MessageRequest& request) override;
    void Beep() override {}

private:
    void Tick();
    bool Run(const std::string& line); // false: not yet (a wait)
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

} // namespace tn::mailer
