// A static text that behaves as a link: coloured (link, visited, hover), underlined while the
// mouse is over it (or always, or never), sized to its text, with its address as tooltip. A
// click follows the address with GotoURL; the two variants follow it their own way:
//   CHyperLinkRun      opens an existing file or folder with the desktop;
//   CHyperLinkRunPost  opens the project's result project in the post-processor tnview.
// An empty address takes the text; an empty text shows the address.
#pragma once

#include "platform/ui/windowtext.h"

#include <QColor>
#include <QLabel>

namespace tn::compute {

class CHyperLink : public QLabel, public tn::ui::WindowTextControl {
public:
    explicit CHyperLink(QWidget* parent = nullptr);

    void SetURL(const QString& address);
    QString GetURL() const { return url_; }
    // 1 when the follow succeeded.
    virtual int GotoURL(const QString& address);

    void SetUnderline(int mode) { underline_ = mode; ApplyFont(); } // -1 hover, 0 never, 1 always
    void SetAutoSize(bool fit) { fit_ = fit; FitToText(); }
    QString GetWindowText() const override { return text(); }
    void SetWindowText(const QString& t) override;

    bool Visited() const { return visited_; }
    bool Over() const { return over_; }
    QColor CurrentColour() const;
    // Follows the link as a click does.
    void Click();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

    bool visited_ = false;

private:
    void Attach();
    void FitToText();
    void ApplyFont();

    QColor link_{0, 0, 238}, visitedColour_{85, 26, 139}, hover_{255, 0, 0};
    bool over_ = false;
    int underline_ = -1;
    bool fit_ = true;
    QString url_;
};

class CHyperLinkRun : public CHyperLink {
public:
    using CHyperLink::CHyperLink;
    int GotoURL(const QString& address) override;
};

class CHyperLinkRunPost : public CHyperLink {
public:
    using CHyperLink::CHyperLink;
    int GotoURL(const QString& address) override;
    // The result project of a set-up file: <folder>/<name>_Res/<name>.rltx (.rlt for a plain
    // project).
    static QString ResultProjectOf(const QString& setupPath, bool compressed);
};

} // namespace tn::compute
