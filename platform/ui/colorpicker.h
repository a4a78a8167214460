// A colour picker button: shows its colour as a swatch; a click opens the colour dialog
// (commondlg.h) with the current colour, and a chosen colour is taken and announced. A picker
// with a default colour offers it in its context menu ("Default"); taking it is announced as
// a pick is.
// Colours are 0x00BBGGRR values.
#pragma once

#include <QToolButton>

#include <cstdint>

class QColor;

namespace tn::ui {

QColor ColorFromRef(uint32_t color);
uint32_t RefFromColor(const QColor& color);

class CColorPicker : public QToolButton {
    Q_OBJECT
public:
    explicit CColorPicker(QWidget* parent = nullptr);

    uint32_t GetColor() const { return color_; }
    // Sets the colour without announcing it.
    void SetColor(uint32_t color);
    // Opens the colour dialog; true when a colour was chosen (and announced).
    bool Pick();
    void SetDefaultColor(uint32_t color) { defaultColor_ = color & 0xFFFFFF, hasDefault_ = true; }
    bool HasDefaultColor() const { return hasDefault_; }
    uint32_t GetDefaultColor() const { return defaultColor_; }
    // Takes the default colour (announced); false without one.
    bool PickDefault();

signals:
    void colorChanged(uint32_t color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Take(uint32_t color);
    uint32_t color_ = 0;
    uint32_t defaultColor_ = 0;
    bool hasDefault_ = false;
};

} // namespace tn::ui
