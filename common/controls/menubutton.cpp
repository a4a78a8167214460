#include "common/controls/menubutton.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>

#include <memory>
#include <vector>

namespace {

// The entries of the first pop-up: from its first item up to the next top-level entry.
std::span<const tn::ui::MenuEntry> FirstPopup(std::span<const tn::ui::MenuEntry> menu) {
    size_t begin = 0;
    while (begin < menu.size() && menu[begin].level != 0)
        ++begin;
    if (begin == menu.size()) return {};
    size_t end = ++begin;
    while (end < menu.size() && menu[end].level > 0)
        ++end;
    return menu.subspan(begin, end - begin);
}

QString WindowText(const QWidget* window) {
    if (const auto* b = qobject_cast<const QAbstractButton*>(window)) return b->text();
    const QVariant text = window->property("text");
    return text.isValid() ? text.toString() : window->windowTitle();
}

} // namespace

int TrackPopupMenuFromResource(QWidget* window, std::span<const tn::ui::MenuEntry> menu, int checkIndex) {
    const std::span<const tn::ui::MenuEntry> items = FirstPopup(menu);
    if (items.empty() || !window) return 0;
    QMenu popup(window);
    std::vector<QMenu*> levels{&popup};
    int position = 0;
    for (const tn::ui::MenuEntry& e : items) {
        const size_t depth = size_t(e.level);
        if (depth == 0 || depth > levels.size()) continue;
        levels.resize(depth);
        QMenu* parent = levels.back();
        const bool top = depth == 1;
        if (!e.text) {
            parent->addSeparator();
        } else if (e.id == 0) {
            levels.push_back(parent->addMenu(QString::fromUtf8(e.text)));
        } else {
            QAction* a = parent->addAction(QString::fromUtf8(e.text).section('\t', 0, 0));
            a->setData(e.id);
            a->setEnabled(!(e.flags & tn::ui::MF_GRAYED));
            if (top && position == checkIndex) {
                a->setCheckable(true);
                a->setChecked(true);
            }
        }
        if (top) ++position;
    }
    const QRect r = window->rect();
    const QPoint at = window->mapToGlobal(WindowText(window).isEmpty() ? r.bottomLeft() : r.topRight());
    QAction* chosen = popup.exec(at);
    return chosen ? chosen->data().toInt() : 0;
}
