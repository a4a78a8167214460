#include "grid/app/global.h"

#include "platform/ui/fonts.h"

#include <QPainter>

namespace tn::grid {

namespace {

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

} // namespace tn::grid
