#include "platform/ui/messagebox.h"

#include "platform/base/debuglog.h"
#include "platform/ui/stringtable.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace tn::ui {

namespace {

MessageService* g_service = nullptr;

const char* ButtonText(int answer) {
    switch (answer) {
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "Cancel";
    case IDABORT:
        return "Abort";
    case IDRETRY:
        return "Retry";
    case IDIGNORE:
        return "Ignore";
    case IDYES:
        return "Yes";
    case IDNO:
        return "No";
    }
    return "?";
}

QMessageBox::StandardButton QtButton(int answer) {
    switch (answer) {
    case IDOK:
        return QMessageBox::Ok;
    case IDCANCEL:
        return QMessageBox::Cancel;
    case IDABORT:
        return QMessageBox::Abort;
    case IDRETRY:
        return QMessageBox::Retry;
    case IDIGNORE:
        return QMessageBox::Ignore;
    case IDYES:
        return QMessageBox::Yes;
    case IDNO:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

bool HasUserDisplay() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    QString platform = QGuiApplication::platformName();
    return platform != "offscreen" && platform != "minimal";
}

} // namespace

std::vector<int> MessageButtons(unsigned type) {
    switch (type & 0xF) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

int DefaultAnswer(unsigned type) {
    std::vector<int> buttons = MessageButtons(type);
    size_t index = (type >> 8) & 0xF;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

int QtMessageService::Show(const MessageRequest& r) {
    QMessageBox box(r.parent);
    box.setWindowTitle(r.caption);
    box.setText(r.text);
    switch (r.type & 0xF0) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    }
    QMessageBox::StandardButtons buttons;
    for (int b : MessageButtons(r.type))
        buttons |= QtButton(b);
    box.setStandardButtons(buttons);
    box.setDefaultButton(QtButton(DefaultAnswer(r.type)));
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (int b : MessageButtons(r.type))
        if (clicked && clicked == box.button(QtButton(b))) return b;
    // Closed without a button (Escape or the title bar): Cancel where there is one.
    std::vector<int> all = MessageButtons(r.type);
    for (int b : all)
        if (b == IDCANCEL) return IDCANCEL;
    return all.size() == 1 ? all.front() : DefaultAnswer(r.type);
}

void QtMessageService::Beep() {
    QApplication::beep();
}

LogMessageService::LogMessageService(std::function<void(const QString&)> sink) : sink_(std::move(sink)) {}

int LogMessageService::Show(const MessageRequest& r) {
    int answer = r.unattendedAnswer ? r.unattendedAnswer : DefaultAnswer(r.type);
    QString line = QString("[%1] %2 (answered %3)\n").arg(r.caption, r.text, ButtonText(answer));
    if (sink_)
        sink_(line);
    else
        DebugOut(line.toStdString());
    return answer;
}

int MessageRecorder::Show(const MessageRequest& r) {
    records.push_back({r.text, r.caption, r.type});
    if (answers_.empty()) return DefaultAnswer(r.type);
    int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

void SetMessageService(MessageService* service) {
    g_service = service;
}

MessageService& Messages() {
    if (g_service) return *g_service;
    static QtMessageService qt;
    static LogMessageService log;
    if (HasUserDisplay()) return qt;
    return log;
}

ScopedMessageService::ScopedMessageService(MessageService* service) : previous_(g_service) {
    g_service = service;
}

ScopedMessageService::~ScopedMessageService() {
    g_service = previous_;
}

int MessageBox(QWidget* parent, const QString& text, const QString& caption, unsigned type,
               int unattendedAnswer) {
    MessageRequest r;
    r.text = text;
    r.caption = caption.isEmpty() ? QCoreApplication::applicationName() : caption;
    r.type = type;
    r.unattendedAnswer = unattendedAnswer;
    r.parent = parent;
    return Messages().Show(r);
}

int AfxMessageBox(const QString& text, unsigned type, int unattendedAnswer) {
    QWidget* parent =
        qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::activeWindow() : nullptr;
    return MessageBox(parent, text, QString(), type, unattendedAnswer);
}

int AfxMessageBox(unsigned stringId, unsigned type, int unattendedAnswer) {
    QString text;
    if (!LoadString(stringId, text)) DebugOutF("AfxMessageBox: no string %u\n", stringId);
    return AfxMessageBox(text, type, unattendedAnswer);
}

void MessageBeep() {
    Messages().Beep();
}

} // namespace tn::ui
