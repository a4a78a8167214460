// A progress bar that draws its bar and a text centred on it in two colours: the text over the
// filled part in one colour, over the empty part in another. The text is the window text, or
// the whole percentage ("33%") when that is empty. Nothing is drawn while lower >= upper.
#pragma once

#include "platform/ui/windowtext.h"

#include <QColor>
#include <QWidget>

namespace tn::compute {

class CTextProgressCtrl : public QWidget, public tn::ui::WindowTextControl {
public:
    explicit CTextProgressCtrl(QWidget* parent = nullptr);

    void SetRange(int lower, int upper);
    // The previous position. Redraws only when the filled width in pixels changes.
    int SetPos(int pos);
    int GetPos() const { return pos_; }
    void SetShowText(bool show);
    void SetBarColour(QColor c) { bar_ = c; update(); }
    void SetBgColour(QColor c) { background_ = c; update(); }
    void SetTextColour(QColor onBackground) { textOnBackground_ = onBackground; update(); }
    void SetTextBarColour(QColor onBar) { textOnBar_ = onBar; update(); }

    QString GetWindowText() const override { return text_; }
    void SetWindowText(const QString& text) override;

    // The text drawn now (empty when none is shown).
    QString DisplayText() const;
    // Filled width for the current position and width.
    int FilledWidth() const;
    int redraws = 0; // immediate redraws asked by SetPos and SetWindowText

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int pos_ = 0, step_ = 1, upper_ = 100, lower_ = 0;
    QString text_;
    bool showText_ = true;
    int barWidth_ = -1;
    QColor bar_, background_, textOnBackground_, textOnBar_;
};

} // namespace tn::compute
