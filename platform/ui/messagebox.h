// Message boxes and the beep, through one replaceable service.
//
// Code asks with MessageBox/AfxMessageBox and the flags it always used (buttons, icon,
// default button) and gets the id of the chosen button. Who answers depends on the run:
//   - QtMessageService: a real QMessageBox (a GUI program with a user);
//   - LogMessageService: no user (batch runs, a solver started by the batch runner): the
//     text goes to the log and the answer is the one the caller names for an unattended run,
//     else the default button;
//   - MessageRecorder: tests; records text, caption and flags and returns scripted answers.
// Without an installed service a program on a real display gets the Qt service and any other
// run (offscreen, no QApplication) the log service.
#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <vector>

class QWidget;

namespace tn::ui {

// Buttons (low 4 bits), icon (0xF0), default button (0xF00).
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10,
    MB_ICONSTOP = MB_ICONERROR,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = MB_ICONEXCLAMATION,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON1 = 0x000,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
};

// Answers (also the command ids of the standard dialog buttons).
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

struct MessageRequest {
    QString text;
    QString caption;
    unsigned type = MB_OK;
    int unattendedAnswer = 0; // the answer without a user; 0: the default button
    QWidget* parent = nullptr;
};

// The buttons of a type in their order, and the default button's answer.
std::vector<int> MessageButtons(unsigned type);
int DefaultAnswer(unsigned type);

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual int Show(const MessageRequest& request) = 0;
    virtual void Beep() = 0;
};

class QtMessageService : public MessageService {
public:
    int Show(const MessageRequest& request) override;
    void Beep() override;
};

class LogMessageService : public MessageService {
public:
    // `sink` receives one line per message; by default the debug log.
    explicit LogMessageService(std::function<void(const QString&)> sink = {});
    void SetSink(std::function<void(const QString&)> sink) { sink_ = std::move(sink); }
    int Show(const MessageRequest& request) override;
    void Beep() override {}

private:
    std::function<void(const QString&)> sink_;
};

class MessageRecorder : public MessageService {
public:
    struct Record {
        QString text;
        QString caption;
        unsigned type;
    };
    // Answers given in order; when they run out, the default button answers.
    void Script(std::initializer_list<int> answers) { answers_.insert(answers_.end(), answers); }
    int Show(const MessageRequest& request) override;
    void Beep() override { ++beeps; }

    std::vector<Record> records;
    int beeps = 0;

private:
    std::deque<int> answers_;
};

// Installs a service for the process (null: back to the automatic choice).
void SetMessageService(MessageService* service);
MessageService& Messages();

// Installs a service for the lifetime of this object, then restores the previous one.
class ScopedMessageService {
public:
    explicit ScopedMessageService(MessageService* service);
    ~ScopedMessageService();
    ScopedMessageService(const ScopedMessageService&) = delete;
    ScopedMessageService& operator=(const ScopedMessageService&) = delete;

private:
    MessageService* previous_;
};

// An empty caption becomes the application's name.
int MessageBox(QWidget* parent, const QString& text, const QString& caption, unsigned type = MB_OK,
               int unattendedAnswer = 0);
int AfxMessageBox(const QString& text, unsigned type = MB_OK, int unattendedAnswer = 0);
// The text of string `stringId` (string tables).
int AfxMessageBox(unsigned stringId, unsigned type = MB_OK, int unattendedAnswer = 0);
// Invalid-input feedback.
void MessageBeep();

} // namespace tn::ui
