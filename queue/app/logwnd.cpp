#include "queue/app/logwnd.h"

#include "queue/app/ids.h"
#include "queue/app/queueframe.h"
#include "queue/core/options.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextCursor>

#include <cstdio>

namespace tn::queue {

CLogWnd::CLogWnd(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QString::number(ID_PANE_LOG));
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(15);
    setFont(font);
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFrameShadow(QFrame::Sunken);
}

CLogWnd::~CLogWnd() {
    if (theLog.GetDisplay() == this) theLog.SetDisplay(nullptr);
}

void CLogWnd::AppendText(const std::string& text) {
    if (echoToStderr) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }
    QScrollBar* bar = verticalScrollBar();
    const int kept = bar->value();
    setUpdatesEnabled(false);
    const QTextCursor selection = textCursor();
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(QString::fromUtf8(text.data(), int(text.size())));
    setTextCursor(selection);
    if (theOption().AutoScroll)
        bar->setValue(bar->maximum());
    else
        bar->setValue(kept);
    setUpdatesEnabled(true);
    viewport()->update();
}

void CLogWnd::Copy() {
    copy();
}

void CLogWnd::Clear() {
    selectAll();
    setReadOnly(false);
    clear();
    setReadOnly(true);
}

void CLogWnd::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    const bool hasText = !document()->isEmpty();
    QAction* copyItem = menu.addAction(QStringLiteral("Copy"));
    menu.addSeparator();
    QAction* clearItem = menu.addAction(QStringLiteral("Clear"));
    menu.addSeparator();
    QAction* hideItem = menu.addAction(QStringLiteral("Hide"));
    copyItem->setEnabled(hasText);
    clearItem->setEnabled(hasText);
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == copyItem) Copy();
    else if (chosen == clearItem) Clear();
    else if (chosen == hideItem && QueueFrame()) QueueFrame()->HideLogPane();
}

} // namespace tn::queue
