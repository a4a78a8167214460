#include "common/controls/tnedit.h"

#include "platform/ui/ownermsg.h"

#include <QKeyEvent>

void CTnEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        tn::ui::SendOwnerMessage(target ? target.data() : tn::ui::MainWindow(), notifyMessage, 0, 0);
    QLineEdit::keyPressEvent(event);
}
