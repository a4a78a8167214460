#include "view/app/plotutil.h"

#include "platform/ui/dialog.h"

#include <charconv>
#include <string>

namespace tn::view {

double ParseLeadingNumber(const QString& text) {
    const std::string s = text.toStdString();
    std::size_t i = s.find_first_not_of(" \t\r\n\v\f");
    if (i == std::string::npos) return 0.0;
    if (s[i] == '+') ++i;
    double v = 0.0;
    const auto r = std::from_chars(s.data() + i, s.data() + s.size(), v);
    return r.ec == std::errc() ? v : 0.0;
}

void MoveControlsOnResize(tn::ui::Dialog* dlg, int dw, int dh, std::initializer_list<ResizeRule> rules) {
    for (const ResizeRule& r : rules) {
        QWidget* w = dlg->GetDlgItem(r.id);
        if (!w) continue;
        QRect g = w->geometry();
        g.translate(r.mx * dw, r.my * dh);
        g.setWidth(std::max(1, g.width() + r.gx * dw));
        g.setHeight(std::max(1, g.height() + r.gy * dh));
        w->setGeometry(g);
    }
}

} // namespace tn::view
