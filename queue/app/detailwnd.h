// The "Detail" pane's window: paints the active queue's detail lines (detaillines.h) on every
// repaint, through an off-screen picture, into flowing columns on a rounded white card, and
// keeps a tool tip for each value shown.
#pragma once

#include "queue/core/detaillines.h"

#include <QWidget>

#include <string>
#include <vector>

namespace tn::queue {

class CDetailWnd : public QWidget {
    Q_OBJECT
public:
    explicit CDetailWnd(QWidget* parent = nullptr);
    ~CDetailWnd() override;

    struct Tool {
        int id;
        bool used;
        std::string text;
        QRect rect;
    };
    const std::vector<Tool>& Tools() const { return tools_; }
    // Registers (or updates) the tool of the current counter; used by the painter.
    void SetToolTip(const std::string& text, const QRect& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    std::vector<Tool> tools_;
    int counter_ = 1;
};

} // namespace tn::queue
