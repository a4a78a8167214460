// The windows behind the exports (not exported). Controls carry their numbers as object
// names ("1005") so that tests and the program address them as before.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace tnchrome {

// Fixed values of the build: the about box's defaults.
QString DefaultCompany();
QString DefaultEmail();
QString DefaultWeb();
QString DefaultCopyright(); // "Copyright (C) <first year>-<this year> ..."

// Version text of a module ("2.1.0.7"), or "debug" when it has none.
QString ModuleVersion(const QString& modulePath);
// True for the addresses a link may open: http, https and mailto.
bool LinkAllowed(const QString& address);
// Opens an allowed address with xdg-open; false and a message text otherwise.
bool OpenLink(const QString& address, QString* error);

// The bitmap with a black frame and a grey shadow to its right and below.
class CBigIcon : public QWidget {
public:
    CBigIcon(const QPixmap& bitmap, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap bitmap_;
};

// The splash window with texts (101); closes itself when its timer fires.
class CSplashWnd : public QDialog {
public:
    CSplashWnd(QWidget* parent, const QPixmap& bitmap, const QString& modulePath, const QString& programName);
    void startCloseTimer(int milliseconds);

protected:
    // The picture-only form.
    CSplashWnd(QWidget* parent, const QPixmap& bitmap);
    void timerEvent(QTimerEvent* event) override;

private:
    int timerId_ = 0;
};

// The picture-only splash window (102), the bitmap's exact size.
class CSimpleSplashWnd : public CSplashWnd {
public:
    CSimpleSplashWnd(QWidget* parent, const QPixmap& bitmap) : CSplashWnd(parent, bitmap) {}
};

class CHyperLink : public QLabel {
public:
    CHyperLink(const QString& text, const QString& address, QWidget* parent);
    const QString& address() const { return address_; }
    bool visited() const { return visited_; }
    // Opens the address; on failure beeps and tells the user.
    bool follow();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void restyle();
    QString address_;
    bool over_ = false;
    bool visited_ = false;
};

class CAboutDlg : public QDialog {
public:
    CAboutDlg(const QPixmap& bitmap, const QString& modulePath, const QString& programName,
              const QString& suiteName, const QString& company, const QString& email, const QString& web,
              const QString& copyright);
};

// The one splash window of the process, or null.
CSplashWnd* OpenSplash();
void CloseSplash();

} // namespace tnchrome
