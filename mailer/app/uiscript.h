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
//   state <id>                 logs "state <id> enabled=E checked=C text=T"
//   rows <id>                  logs "row <i> checked=C <cell 0> | <cell 1>" per row
//   title                      logs "title <title>"
//   grab <file>                saves the dialog's picture as PNG
// and those of every script (platform/ui/uiscript.h): answer, file, sleep, echo; every message
// box is logged as "message <text>".
#pragma once

#include "platform/ui/uiscript.h"

#include <string>

namespace tn::mailer {

class UiScript : public tn::ui::UiScriptBase {
public:
    UiScript() { Install(); }

protected:
    bool Run(const std::string& command, const std::string& rest) override;
};

} // namespace tn::mailer
