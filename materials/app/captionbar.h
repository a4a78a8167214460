// A caption bar: a text centred on a coloured face inside a border, with an optional icon at
// its left (the database kind above a child frame, the titles of the views, the picker bar).
#pragma once

#include <QColor>
#include <QIcon>
#include <QWidget>

namespace tnmat {

class CCaptionBar : public QWidget {
    Q_OBJECT
public:
    explicit CCaptionBar(const QString& text = {}, QWidget* parent = nullptr);

    void SetCaptionColors(const QColor& border, const QColor& face, const QColor& text);
    void SetCaptionIcon(const QIcon& icon) {
        icon_ = icon;
        update();
    }
    void SetCaptionText(const QString& text);
    void SetBorderSize(int size) {
        border_ = size;
        update();
    }
    const QString& CaptionText() const { return text_; }
    const QColor& FaceColor() const { return face_; }
    const QColor& TextColor() const { return textColor_; }
    // Text alignment (centred by default; the picker's text bars are left-aligned).
    Qt::Alignment alignment = Qt::AlignCenter;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor borderColor_, face_, textColor_;
    QIcon icon_;
    int border_ = 1;
};

} // namespace tnmat
