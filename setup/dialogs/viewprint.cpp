#include "setup/dialogs/viewprint.h"

#include "common/gl/glview.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <locale>
#include <sstream>

namespace tn::setup {

std::string PrintHeaderText(const std::string& title, std::time_t when) {
    // Day and month names in the C locale, whatever language the user runs (Qt sets it).
    std::tm local{};
    std::string stamp;
    if (localtime_r(&when, &local)) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out << std::put_time(&local, "%a, %b %d, %Y %H:%M:%S");
        if (out) stamp = out.str();
    }
    return title + "  " + stamp;
}

void PrintHeader(QPainter& painter, int e, const std::string& text) {
    const QFont previous = painter.font();
    QFont font("Tahoma");
    font.setWeight(QFont::Normal);
    font.setPixelSize(100);
    painter.setFont(font);
    // The cell height is 100 dots: scale the face so its ascent and descent fill it.
    const int h = painter.fontMetrics().height();
    if (h > 0) {
        font.setPixelSize(std::max(1, 100 * 100 / h));
        painter.setFont(font);
    }
    const int f = 100;
    painter.drawText(QRect(0, 30, e, f), Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                     QString::fromStdString(text));
    painter.drawLine(0, f + 70, e, f + 70);
    painter.setFont(previous);
}

bool PrintViewPicture(QPrinter& printer, const std::vector<uint8_t>& dib, const std::string& title,
                      std::time_t when, bool* opened) {
    int32_t w = 0, h = 0, bits = 0;
    if (dib.size() >= 40) {
        std::memcpy(&w, dib.data() + 4, 4);
        std::memcpy(&h, dib.data() + 8, 4);
        bits = dib[14] | dib[15] << 8;
    }
    const bool usable =
        w > 0 && h > 0 && w % 4 == 0 && bits == 24 && dib.size() >= 40 + size_t(w) * size_t(h) * 3;
    QPainter painter(&printer);
    if (opened) *opened = painter.isActive();
    if (!painter.isActive()) return false;
    const QRect page = painter.viewport();
    if (usable) {
        // Bottom-up blue-green-red rows without padding (the width is a multiple of 4).
        const QImage image(dib.data() + 40, w, h, w * 3, QImage::Format_BGR888);
        const tn::gl::PagePlacement at = tn::gl::PlaceOnPage(w, h, page.width(), page.height());
        if (at.width > 0)
            painter.drawImage(QRect(at.x, at.y, at.width, at.height), image.mirrored(false, true));
    }
    PrintHeader(painter, std::max(page.width(), page.height()), PrintHeaderText(title, when));
    return usable;
}

} // namespace tn::setup
