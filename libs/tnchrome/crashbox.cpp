// tncrashbox <caption> <text>: shows the crash handler's message in a message box.
//
// A crashed program cannot run its own event loop any more, so its crash handler starts
// this program and waits until the user has closed the box. Without a display the message
// service logs the text and the program ends at once.
#include "platform/ui/messagebox.h"

#include <QApplication>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    QApplication app(argc, argv);
    const QString caption = QString::fromLocal8Bit(argv[1]);
    const QString text = QString::fromLocal8Bit(argv[2]);
    tn::ui::MessageBox(nullptr, text, caption, tn::ui::MB_OK | tn::ui::MB_ICONERROR);
    return 0;
}
