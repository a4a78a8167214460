#include "grid/app/global.h"

#include "platform/ui/fonts.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace tn::grid {

namespace {

#ifndef TN_VERSION
#define TN_VERSION "0"
#endif

QImage& Logo() {
    static QImage logo;
    return logo;
}

} // namespace

const QImage& LogoImage() {
    return Logo();
}

bool LoadLogoImage() {
    // The program's mark, drawn once: its name on a translucent plate.
    QImage picture(120, 28, QImage::Format_RGBA8888);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x1F, 0x3A, 0x5F, 0xB0));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(picture.rect().adjusted(0, 0, -1, -1), 5, 5);
    p.setPen(Qt::white);
    p.setFont(tn::ui::DialogFont(15, 700));
    p.drawText(picture.rect(), Qt::AlignCenter, "tngrid");
    p.end();
    Logo() = picture.mirrored(false, true);
    return !Logo().isNull();
}

void ReleaseLogoImage() {
    Logo() = QImage();
}

QFont NormalFont() {
    return tn::ui::DialogFont(12);
}

QFont BoldFont() {
    return tn::ui::DialogFont(12, 700);
}

QFont LargeFont() {
    QFont f = tn::ui::DialogFont(12);
    f.setPixelSize(100);
    return f;
}

std::string GetFileVersionText() {
    // Four numbers as a version block has them, the build's own first.
    std::string v = TN_VERSION;
    for (size_t dots = size_t(std::count(v.begin(), v.end(), '.')); dots < 3; ++dots)
        v += ".0";
    return v;
}

QPrinter& PrintSetup() {
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

} // namespace tn::grid
