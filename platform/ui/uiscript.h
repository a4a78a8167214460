// The base of the scripts that drive a running program by command and control ids, for the
// tests that start it as a process. Active only when the environment variable TN_UI_SCRIPT
// names a script file; what it sees goes to the file TN_UI_SCRIPT_LOG names (else stdout).
// One command a line ('#' starts a comment line), run in order on the event loop, one a tick
// (20 ms), so that what a command starts (a modal dialog) runs before the next one.
//
// Commands every script knows (a program's script adds its own in Run):
//   answer <n>     the answer to the next message box (IDOK 1, IDYES 6, IDNO 7)
//   file <path>    the answer to the next file dialog (none queued: Cancel)
//   color <value>  the answer to the next colour dialog, 0xBBGGRR (none queued: Cancel)
//   sleep <ms>
//   echo <text>    logs the text
//   waitfile <path>  waits until the file exists, however long (a test that drives the
//                  program with real keys and clicks makes it when the next commands may run)
//   native         the program has a user from now on (a script alone makes it a run without
//                  one): its message boxes, file, colour and print dialogs are its own, shown
//                  as to a user (a test on a display answers them with keys); a box's
//                  text is still logged as it shows
// Commands on the dialog on top that a program's script may hand to RunDialogCommand:
//   wait <title>            until the dialog on top has this title
//   title                   logs "title <title>"
//   close                   the dialog's close box
//   grab <file>             saves the dialog's picture as PNG
//   waitenabled <id>        until control <id> is enabled
//   click <id>              clicks a button (or sends the dialog the click of control <id>)
//   check <id> 0|1          sets a check box as a click would
//   text <id> <text>        sets a control's text ("\n" stands for a line break)
//   choose <id> <text>      chooses the entry of a combo box as the user does
//   key <id> escape|enter|f1  presses a key in control <id> (0: the dialog's focus)
// Every message box is logged as "message <text>" (line breaks as "\n"). A command that waits
// (Run returns false) longer than 30 s, but waitfile, logs "timeout <command>" and ends the program with
// exit status 3.
#pragma once

#include "platform/ui/commondlg.h"
#include "platform/ui/messagebox.h"

#include <QObject>
#include <QString>

#include <cstdio>
#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

class QTimer;

namespace tn::ui {

class Dialog;

class UiScriptBase : public QObject, public MessageService, public CommonDialogService {
public:
    UiScriptBase();
    ~UiScriptBase() override;
    bool Active() const { return active_; }
    // Message boxes and file dialogs are answered by the script from now on.
    void Install();
    // Installs the services again (the program may have chosen its own meanwhile) and starts
    // the commands.
    void Start();

    int Show(const MessageRequest& request) override;
    void Beep() override {}
    QString GetFileName(const FileDialogRequest& request) override;
    bool ChooseColor(QWidget* parent, uint32_t& color) override;
    // A text on one line of the log: line breaks written as "\n".
    static std::string OneLine(QString text);

protected:
    // Runs one of the program's commands: its word and the rest of the line. False while it
    // waits (it is asked again next tick).
    virtual bool Run(const std::string& command, const std::string& rest) = 0;
    void Log(const std::string& line);
    // Runs one of the dialog commands above on `top` (null: no dialog is open, and every
    // command but wait waits). `known` says whether the command is one of them; the result is
    // false while it waits.
    bool RunDialogCommand(Dialog* top, const std::string& command, const std::string& rest, bool& known);

private:
    void Tick();
    bool RunLine(const std::string& line);

    std::vector<std::string> lines_;
    size_t next_ = 0;
    std::deque<int> answers_;
    std::deque<QString> files_;
    std::deque<uint32_t> colors_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> log_{nullptr, &std::fclose};
    std::unique_ptr<QTimer> timer_;
    long long waitingSince_ = 0;
    long long sleepUntil_ = 0;
    bool active_ = false;
    bool native_ = false;
};

} // namespace tn::ui
