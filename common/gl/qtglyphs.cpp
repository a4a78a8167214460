#include "common/gl/qtglyphs.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "common/gl/glyphface.h"
#include "common/gl/texfont.h"

namespace {

bool HaveGuiApp() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QFont QFontFrom(const LogFont& lf) {
    QString face;
    for (int i = 0; i < 32 && lf.lfFaceName[i]; ++i)
        face += QChar(lf.lfFaceName[i]);
    QFont font(face);
    // A negative height is the character height (Qt's pixel size); a positive one is the
    // cell height, ascent plus descent, which the pixel size is scaled down to.
    if (lf.lfHeight < 0) {
        font.setPixelSize(-lf.lfHeight);
    } else if (lf.lfHeight > 0) {
        font.setPixelSize(lf.lfHeight);
        const int cell = QFontMetrics(font).height();
        if (cell > lf.lfHeight) font.setPixelSize(std::max(1, lf.lfHeight * lf.lfHeight / cell));
    } else {
        font.setPixelSize(12);
    }
    font.setWeight(QFont::Weight(lf.lfWeight > 0 ? std::clamp(int(lf.lfWeight), 1, 1000) : 400));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    if (lf.lfQuality == NONANTIALIASED_QUALITY) font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

class CQtGlyphFace : public CGlyphFace {
public:
    explicit CQtGlyphFace(const QFont& font) : font_(font), metrics_(font) {}

    int Height() const override { return metrics_.height(); }
    int Ascent() const override { return metrics_.ascent(); }
    int Descent() const override { return metrics_.descent(); }
    int Advance(char16_t c) const override { return metrics_.horizontalAdvance(QChar(c)); }

    void DrawInBox(char16_t c, uint32_t* pixels, int width, int height, int x, int y, int w,
                   int h) const override {
        QImage image = Wrap(pixels, width, height);
        QPainter painter(&image);
        painter.setFont(font_);
        painter.setPen(Qt::white);
        painter.drawText(QRect(x, y, w, h), Qt::AlignLeft | Qt::AlignTop, QString(QChar(c)));
    }

    void DrawOnBaseline(char16_t c, uint32_t* pixels, int width, int height, int x,
                        int baseline) const override {
        QImage image = Wrap(pixels, width, height);
        QPainter painter(&image);
        painter.setFont(font_);
        painter.setPen(Qt::white);
        painter.drawText(x, baseline, QString(QChar(c)));
    }

private:
    // The caller's pixels as a QImage that paints into them in place.
    static QImage Wrap(uint32_t* pixels, int width, int height) {
        return QImage(reinterpret_cast<uchar*>(pixels), width, height, qsizetype(width) * 4,
                      QImage::Format_RGB32);
    }

    QFont font_;
    QFontMetrics metrics_;
};

std::unique_ptr<CGlyphFace> MakeQtGlyphFace(const LogFont& font) {
    if (!HaveGuiApp()) return nullptr;
    return std::make_unique<CQtGlyphFace>(QFontFrom(font));
}

} // namespace

void InstallQtGlyphs() {
    SetGlyphFaceMaker(&MakeQtGlyphFace);
}
