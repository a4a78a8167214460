#include "platform/ui/tabkeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QTabBar>
#include <QWidget>

namespace tn::ui {

namespace {

// How many parents lie between `w` and `ancestor` (w a descendant of it).
int Depth(const QWidget* w, const QWidget* ancestor) {
    int depth = 0;
    for (; w && w != ancestor; w = w->parentWidget())
        ++depth;
    return depth;
}

bool InsideMdiArea(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (qobject_cast<const QMdiArea*>(w)) return true;
    return false;
}

// Which way a key event turns a strip: +1, -1, or 0 when it is none of the keys.
int Direction(const QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (!(mods & Qt::ControlModifier) || (mods & (Qt::AltModifier | Qt::MetaModifier))) return 0;
    const bool shift = mods & Qt::ShiftModifier;
    switch (key->key()) {
    case Qt::Key_Tab:
        return shift ? -1 : 1;
    case Qt::Key_Backtab: // Shift+Tab arrives as Backtab
        return -1;
    case Qt::Key_PageDown:
        return shift ? 0 : 1;
    case Qt::Key_PageUp:
        return shift ? 0 : -1;
    default:
        return 0;
    }
}

class TabStripKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
        // A key event goes to the focus widget (then its parents): look at it once, there.
        auto* target = qobject_cast<QWidget*>(watched);
        if (!target ||
            target != (QApplication::focusWidget() ? QApplication::focusWidget() : target->window()))
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const int direction = Direction(key);
        if (!direction) return false;
        QTabBar* bar = TabStripForKeys(target);
        if (!bar) return false;
        if (type == QEvent::ShortcutOverride) {
            // Ours, before any shortcut of the window could take it.
            key->accept();
            return false;
        }
        const int next = NextTabIndex(bar, direction > 0);
        if (next >= 0 && next != bar->currentIndex()) bar->setCurrentIndex(next);
        // The control that had the focus may have gone with its page, and Qt hands the focus on
        // to the next control of the window, which may lie outside this strip's reach: the strip
        // itself takes it then, so that the next key turns it again.
        QWidget* now = QApplication::focusWidget();
        if (!now || !now->isVisible() || TabStripForKeys(now) != bar) bar->setFocus(Qt::TabFocusReason);
        return true;
    }
};

// The filter lives as long as the application it was installed on.
QPointer<QObject> g_filter;

} // namespace

QTabBar* TabStripForKeys(QWidget* focus) {
    if (!focus || InsideMdiArea(focus)) return nullptr;
    QWidget* window = focus->window();
    for (QWidget* w = focus; w; w = w == window ? nullptr : w->parentWidget()) {
        // A main window holds bars and panes the focus is not in: their strips are not ours.
        if (qobject_cast<QMainWindow*>(w)) return nullptr;
        QTabBar* best = nullptr;
        int bestDepth = 0;
        const QList<QTabBar*> bars = w->findChildren<QTabBar*>();
        QList<QTabBar*> candidates = bars;
        if (auto* self = qobject_cast<QTabBar*>(w)) candidates.prepend(self);
        for (QTabBar* bar : candidates) {
            if (bar->count() < 2 || !bar->isVisibleTo(window) || !bar->isEnabled() || InsideMdiArea(bar))
                continue;
            const int depth = Depth(bar, w);
            if (!best || depth < bestDepth) best = bar, bestDepth = depth;
        }
        if (best) return best;
    }
    return nullptr;
}

int NextTabIndex(const QTabBar* bar, bool forward) {
    const int count = bar ? bar->count() : 0;
    if (count == 0) return -1;
    const int step = forward ? 1 : -1;
    int index = bar->currentIndex() < 0 ? (forward ? -1 : 0) : bar->currentIndex();
    for (int tried = 0; tried < count; ++tried) {
        index = (index + step + count) % count;
        if (bar->isTabEnabled(index) && bar->isTabVisible(index)) return index;
    }
    return -1;
}

void InstallTabStripKeys() {
    auto* app = QCoreApplication::instance();
    if (g_filter || !app) return;
    g_filter = new TabStripKeys(app);
    app->installEventFilter(g_filter);
}

} // namespace tn::ui
