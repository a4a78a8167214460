#include "queue/app/detailwnd.h"

#include "platform/ui/fontmgr.h"
#include "queue/app/ids.h"
#include "queue/app/solcntrdoc.h"

#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace tn::queue {
namespace {

QRect ToQRect(const DetailRect& r) {
    return QRect(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
}

QColor Rgb(uint32_t rgb) {
    return QColor(int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb) & 0xFF);
}

class PainterCanvas : public IDetailCanvas {
public:
    PainterCanvas(QPainter& p, CDetailWnd& w) : p_(p), w_(w) {}
    std::pair<int, int> MeasureText(const std::string& text) override {
        const QSize s = p_.fontMetrics().size(Qt::TextSingleLine, QString::fromStdString(text));
        return {s.width(), s.height()};
    }
    void DrawText(const std::string& text, const DetailRect& r) override {
        p_.drawText(ToQRect(r), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(text));
    }
    void DrawFrame(const DetailRect& r) override {
        const QRect q = ToQRect(r);
        if (q.width() > 0 && q.height() > 0) p_.drawRect(q.adjusted(0, 0, -1, -1));
    }
    void FillRect(const DetailRect& r, uint32_t rgb) override { p_.fillRect(ToQRect(r), Rgb(rgb)); }
    void SetToolTip(const std::string& text, const DetailRect& r) override { w_.SetToolTip(text, ToQRect(r)); }

private:
    QPainter& p_;
    CDetailWnd& w_;
};

} // namespace

CDetailWnd::CDetailWnd(QWidget* parent) : QWidget(parent) {
    setObjectName(QString::number(ID_PANE_DETAIL));
    tn::ui::LOGFONTW lf;
    if (tn::ui::CFontMgr::GetLogFont(lf, 0)) setFont(tn::ui::CreateFontIndirect(lf));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setMinimumSize(200, 100);
}

CDetailWnd::~CDetailWnd() = default;

void CDetailWnd::SetToolTip(const std::string& text, const QRect& rect) {
    const int id = counter_++;
    auto it = std::find_if(tools_.begin(), tools_.end(), [&](const Tool& t) { return t.id == id; });
    if (it != tools_.end()) {
        it->used = true;
        it->text = text;
        it->rect = rect;
    } else {
        tools_.push_back({id, true, text, rect});
    }
}

void CDetailWnd::paintEvent(QPaintEvent*) {
    // One picture per repaint, copied at once: the frequent repaints do not flicker.
    QImage picture(size(), QImage::Format_RGB32);
    QPainter p(&picture);
    p.setFont(font());
    const QRect client = rect();
    p.fillRect(client, Rgb(kDetailFill));
    QRect card = client.adjusted(10, 10, -10, -10);
    p.setPen(Qt::white);
    p.setBrush(Qt::white);
    p.drawRoundedRect(card, 15, 15);
    const QRect inner = card.adjusted(10, 10, -10, -10);
    // The bars' frames: black outline on the card.
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    CSolCntrDoc* doc = CSolCntrDoc::Active();
    if (doc) {
        const DetailLines& lines = doc->BuildDetailLines();
        for (Tool& t : tools_) t.used = false;
        counter_ = 1;
        DetailRect column{inner.left(), inner.top(), inner.left() + inner.width(), inner.top() + inner.height()};
        DetailRect cursor = column;
        PainterCanvas canvas(p, *this);
        for (const auto& line : lines) line->Draw(canvas, cursor, column);
        std::erase_if(tools_, [](const Tool& t) { return !t.used; });
    }
    p.end();
    QPainter screen(this);
    screen.drawImage(0, 0, picture);
}

bool CDetailWnd::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(e);
        for (const Tool& t : tools_)
            if (t.rect.contains(he->pos())) {
                QToolTip::showText(he->globalPos(), QString::fromStdString(t.text), this, t.rect);
                return true;
            }
        QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

} // namespace tn::queue
