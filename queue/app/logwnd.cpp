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
    menu.setObjectName(QString::number(IDR_LOG_MENU));
    const bool hasText = !document()->isEmpty();
    auto item = [&menu](const char* text, int id) {
        QAction* a = menu.addAction(QString::fromUtf8(text));
        a->setData(id);
        return a;
    };
    QAction* copyItem = item("Copy", ID_LOG_COPY);
    menu.addSeparator();
    QAction* clearItem = item("Clear", ID_LOG_CLEAR);
    menu.addSeparator();
    QAction* hideItem = item("Hide", ID_LOG_HIDE);
    copyItem->setEnabled(hasText);
    clearItem->setEnabled(hasText);
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == copyItem) Copy();
    else if (chosen == clearItem) Clear();
    else if (chosen == hideItem && QueueFrame()) QueueFrame()->HideLogPane();
}

} // namespace tn::queue
