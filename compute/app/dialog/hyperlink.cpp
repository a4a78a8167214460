/*
 * Turns a label into a clickable link whose look follows two flags, over_ for the mouse and
 * visited_ for the last follow. Showing the widget fills in a missing text or address, then styles
 * and sizes the label. Mouse events change over_ and reapply the style, and a left click ends in
 * the virtual GotoURL, where the subclasses open a local path or a result project instead.
 */
#include "compute/app/dialog/hyperlink.h"

#include "compute/app/solverthread.h"
#include "platform/base/process.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QMouseEvent>

#include <filesystem>

namespace tn::compute {

CHyperLink::CHyperLink(QWidget* parent) : QLabel(parent) {
    // No link cursor of its own: the system cursor shows over the link.
    ApplyFont();
}

void CHyperLink::Attach() {
    // An address is taken from the text only while it is empty, so once filled here it stays when
    // the text changes later.
    if (url_.isEmpty()) url_ = text();
    if (text().isEmpty()) QLabel::setText(url_);
    setToolTip(url_);
    ApplyFont();
    FitToText();
}

void CHyperLink::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    Attach();
}

void CHyperLink::SetURL(const QString& address) {
    url_ = address;
    setToolTip(url_);
    FitToText();
}

void CHyperLink::SetWindowText(const QString& t) {
    QLabel::setText(t);
    FitToText();
}

// Hover wins over visited, and visited over the plain link colour.
QColor CHyperLink::CurrentColour() const { return over_ ? hover_ : visited_ ? visitedColour_ : link_; }

void CHyperLink::ApplyFont() {
    QFont f = font();
    f.setUnderline(underline_ == 1 || (underline_ == -1 && over_));
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, CurrentColour());
    setPalette(p);
}

void CHyperLink::FitToText() {
    if (!fit_) return;
    QFont f = font();
    // Measured as underlined even when the underline is off, so the size doesn't depend on the
    // hover state.
    f.setUnderline(true);
    QSize size = QFontMetrics(f).size(Qt::TextSingleLine, text());
    QRect g = geometry();
    // Keep the edge the alignment names, else the left edge; the top stays.
    int x = g.x();
    if (alignment() & Qt::AlignHCenter) x = g.center().x() - size.width() / 2;
    else if (alignment() & Qt::AlignRight) x = g.right() - size.width();
    setGeometry(x, g.y(), size.width() + 2, std::max(size.height(), g.height()));
}

void CHyperLink::enterEvent(QEnterEvent* event) {
    if (!over_) {
        over_ = true;
        ApplyFont();
        update();
    }
    QLabel::enterEvent(event);
}

void CHyperLink::leaveEvent(QEvent* event) {
    over_ = false;
    ApplyFont();
    update();
    QLabel::leaveEvent(event);
}

void CHyperLink::Click() {
    // Drops the hover look before following; it returns when the mouse next enters.
    over_ = false;
    ApplyFont();
    GotoURL(url_);
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the label cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Click();
    QLabel::mouseReleaseEvent(event);
}

int CHyperLink::GotoURL(const QString& address) {
    // The desktop opens the address; nothing passes through a shell.
    visited_ = !address.isEmpty() && OpenWithDesktop(address.toStdString());
    ApplyFont();
    update();
    return visited_ ? 1 : 0;
}

int CHyperLinkRun::GotoURL(const QString& address) {
    std::error_code ec;
    // With the error code, a failing lookup counts as not found instead of throwing.
    if (address.isEmpty() || !std::filesystem::exists(address.toStdString(), ec)) return 0;
    return OpenWithDesktop(address.toStdString()) ? 1 : 0;
}

QString CHyperLinkRunPost::ResultProjectOf(const QString& setupPath, bool compressed) {
    QFileInfo info(setupPath);
    // Only the last suffix is cut: /work/beam.v2.abc, compressed, gives
    // /work/beam.v2_Res/beam.v2.rltx.
    QString name = info.completeBaseName();
    return info.absolutePath() + "/" + name + "_Res/" + name + (compressed ? ".rltx" : ".rlt");
}

int CHyperLinkRunPost::GotoURL(const QString& address) {
    std::error_code ec;
    std::filesystem::path viewer = ProgramDir() / "tnview";
    if (!std::filesystem::exists(viewer, ec)) return 0;
    QString result = ResultProjectOf(address, CompressedProject != 0);
    if (!std::filesystem::exists(result.toStdString(), ec)) return 0;
    // The result project is one argument, whatever characters its path holds.
    return StartDetached(viewer, {result.toStdString()}) ? 1 : 0;
}

} // namespace tn::compute
