#include "libs/tnchrome/tnchrome.h"

#include "libs/tnchrome/chromewidgets.h"
#include "platform/base/process.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QDate>
#include <QEnterEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimerEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace tnchrome {

namespace {

constexpr int kFirstCopyrightYear = 2009;

QString Text(const char16_t* s) {
    return s ? QString::fromUtf16(s) : QString();
}

QLabel* Label(const QString& text, int id, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    if (id) l->setObjectName(QString::number(id));
    return l;
}

QFont Bold(const QFont& base) {
    QFont f = base;
    f.setWeight(QFont::Bold); // 700
    return f;
}

// Forwards every event of the application to the pre-translation while a splash is open,
// so that a click or key anywhere closes it even in a program that does not call it.
class SplashFilter : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        return TNCHROME_PreTranslateAppMessage(receiver, event) != 0;
    }
};

QPointer<CSplashWnd> g_splash;
SplashFilter* g_filter = nullptr; // installed with the first splash window, then kept
// The key whose shortcut offer closed the splash window: its key press, which follows at
// once, is dropped too. 0 for none.
int g_dropKeyPress = 0;

void CentreOnScreen(QWidget* w) {
    const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect r = w->frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    w->move(r.topLeft());
}

} // namespace

QString DefaultCompany() {
    return QStringLiteral("Tarnovalis Project");
}
QString DefaultEmail() {
    return QStringLiteral("support@tarnovalis.org");
}
QString DefaultWeb() {
    return QStringLiteral("www.tarnovalis.org");
}
QString DefaultCopyright() {
    return QStringLiteral("Copyright (C) %1-%2 Tarnovalis Project")
        .arg(kFirstCopyrightYear)
        .arg(QDate::currentDate().year());
}

QString ModuleVersion(const QString& modulePath) {
    // Linux programs carry no version block: the running program's version is the
    // application's; any other module has none.
    const QString self = QCoreApplication::applicationFilePath();
    const bool isSelf = modulePath.isEmpty() ||
                        QFileInfo(modulePath).canonicalFilePath() == QFileInfo(self).canonicalFilePath();
    QString v = isSelf ? QCoreApplication::applicationVersion() : QString();
    v.replace(u',', u'.');
    v.remove(u' ');
    return v.isEmpty() ? QStringLiteral("debug") : v;
}

bool LinkAllowed(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"mailto") return !url.path().isEmpty();
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool OpenLink(const QString& address, QString* error) {
    if (!LinkAllowed(address)) {
        if (error) *error = QStringLiteral("Unable to open hyperlink:\n\nThe specified file was not found.");
        return false;
    }
    std::string why;
    if (tn::OpenWithDesktop(address.toStdString(), &why)) return true;
    if (error)
        *error = QStringLiteral("Unable to open hyperlink:\n\n") +
                 QStringLiteral("There is no application associated\nwith the given filename extension.");
    return false;
}

// ---- CBigIcon -------------------------------------------------------------------------

CBigIcon::CBigIcon(const QPixmap& bitmap, QWidget* parent) : QWidget(parent), bitmap_(bitmap) {
    setObjectName(QStringLiteral("1007"));
    setFixedSize(bitmap_.width() + 8, bitmap_.height() + 8);
    setAttribute(Qt::WA_OpaquePaintEvent); // paints every pixel itself
}

void CBigIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int w = width(), h = height();
    p.fillRect(rect(), palette().window());
    p.fillRect(0, 0, w - 4, h - 4, Qt::black);
    p.fillRect(w - 4, 4, 4, h - 4, Qt::darkGray); // shadow right
    p.fillRect(4, h - 4, w - 4, 4, Qt::darkGray); // shadow below
    p.drawPixmap(2, 2, bitmap_);
}

// ---- CSplashWnd -----------------------------------------------------------------------

constexpr Qt::WindowFlags kSplashFlags =
    Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

CSplashWnd::CSplashWnd(QWidget* parent, const QPixmap& bitmap) : QDialog(parent, kSplashFlags) {
    setObjectName(QStringLiteral("102"));
    auto* picture = Label(QString(), 1007, this);
    picture->setPixmap(bitmap);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture);
    setFixedSize(bitmap.size());
    CentreOnScreen(this);
}

CSplashWnd::CSplashWnd(QWidget* parent, const QPixmap& bitmap, const QString& modulePath,
                       const QString& programName)
    : QDialog(parent, kSplashFlags) {
    setObjectName(QStringLiteral("101"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(new CBigIcon(bitmap, this), 0, Qt::AlignTop);
    auto* right = new QVBoxLayout;
    auto* name = Label(programName, 1005, this);
    name->setFont(Bold(QApplication::font("QMenu")));
    right->addWidget(name);
    auto* version = new QHBoxLayout;
    version->addWidget(new QLabel(QStringLiteral("Version"), this));
    version->addWidget(Label(ModuleVersion(modulePath), 1009, this), 1);
    right->addLayout(version);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    right->addWidget(rule);
    right->addWidget(
        new QLabel(QStringLiteral("This program is part of the Tarnovalis casting simulation suite.\n"
                                  "It is protected by copyright law. Use, copying and distribution\n"
                                  "are subject to the licence under which you received it."),
                   this));
    right->addStretch(1);
    layout->addLayout(right, 1);
    adjustSize();
    CentreOnScreen(this);
}

void CSplashWnd::startCloseTimer(int milliseconds) {
    if (timerId_) killTimer(timerId_);
    timerId_ = startTimer(milliseconds);
}

void CSplashWnd::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timerId_) {
        QDialog::timerEvent(event);
        return;
    }
    killTimer(timerId_);
    timerId_ = 0;
    CloseSplash();
}

CSplashWnd* OpenSplash() {
    return g_splash.data();
}

void CloseSplash() {
    CSplashWnd* w = g_splash.data();
    g_splash = nullptr;
    if (!w) return;
    QApplication::restoreOverrideCursor();
    w->hide();
    w->deleteLater(); // may be closing from inside one of its own events
}

// ---- CHyperLink -----------------------------------------------------------------------

CHyperLink::CHyperLink(const QString& text, const QString& address, QWidget* parent)
    : QLabel(text.isEmpty() ? address : text, parent), address_(address.isEmpty() ? text : address) {
    setToolTip(address_);
    setCursor(Qt::PointingHandCursor);
    restyle();
}

void CHyperLink::restyle() {
    const QColor colour = over_ ? QColor(255, 0, 0) : visited_ ? QColor(85, 26, 139) : QColor(0, 0, 238);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, colour);
    setPalette(pal);
    QFont f = font();
    f.setUnderline(over_); // underlined while the mouse is over it
    setFont(f);
}

void CHyperLink::enterEvent(QEnterEvent* event) {
    over_ = true;
    restyle();
    QLabel::enterEvent(event);
}

void CHyperLink::leaveEvent(QEvent* event) {
    over_ = false;
    restyle();
    QLabel::leaveEvent(event);
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) follow();
    QLabel::mouseReleaseEvent(event);
}

bool CHyperLink::follow() {
    QString error;
    if (OpenLink(address_, &error)) {
        visited_ = true;
        restyle();
        return true;
    }
    tn::ui::MessageBeep();
    tn::ui::MessageBox(this, error, QString(), tn::ui::MB_OK | tn::ui::MB_ICONEXCLAMATION);
    return false;
}

// ---- CAboutDlg ------------------------------------------------------------------------

CAboutDlg::CAboutDlg(const QPixmap& bitmap, const QString& modulePath, const QString& programName,
                     const QString& suiteName, const QString& company, const QString& email,
                     const QString& web, const QString& copyright) {
    setObjectName(QStringLiteral("100"));
    setWindowTitle(QStringLiteral("About %1...").arg(programName));
    QFont dialogFont(QStringLiteral("Tahoma"), 9);
    setFont(dialogFont);
    auto* outer = new QVBoxLayout(this);
    auto* frame = new QGroupBox(this);
    outer->addWidget(frame);
    auto* layout = new QHBoxLayout(frame);

    auto* picture = Label(QString(), 1004, frame);
    picture->setPixmap(bitmap);
    picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    layout->addWidget(picture, 0, Qt::AlignTop);

    auto* grid = new QGridLayout;
    int row = 0;
    auto* name = Label(programName, 1005, frame);
    name->setFont(Bold(dialogFont));
    grid->addWidget(name, row++, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Version"), frame), row, 0);
    grid->addWidget(Label(ModuleVersion(modulePath), 1003, frame), row++, 1);
    auto* suite = Label(suiteName, 1010, frame);
    suite->setFont(Bold(dialogFont));
    grid->addWidget(suite, row++, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Version"), frame), row, 0);
    grid->addWidget(Label(ModuleVersion(modulePath), 1002, frame), row++, 1);
    grid->addWidget(Label(copyright, 1006, frame), row++, 0, 1, 2);
    grid->addWidget(Label(company, 1011, frame), row++, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("All rights reserved."), frame), row++, 0, 1, 2);
    auto* mail = new CHyperLink(email, QStringLiteral("mailto:") + email, frame);
    mail->setObjectName(QStringLiteral("1001"));
    grid->addWidget(mail, row++, 0, 1, 2);
    auto* site = new CHyperLink(web, QStringLiteral("http://") + web, frame);
    site->setObjectName(QStringLiteral("1000"));
    grid->addWidget(site, row++, 0, 1, 2);
    auto* ok = new QPushButton(QStringLiteral("OK"), frame);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    grid->addWidget(ok, row++, 1, Qt::AlignRight);
    layout->addLayout(grid, 1);
}

} // namespace tnchrome

using namespace tnchrome;

namespace {

void Open(QWidget* parent, const QPixmap& bitmap, bool withTexts, const QString& modulePath,
          const QString& name) {
    if (g_splash || !qApp) return;
    CSplashWnd* w =
        withTexts ? new CSplashWnd(parent, bitmap, modulePath, name) : new CSimpleSplashWnd(parent, bitmap);
    g_splash = w;
    if (!g_filter) {
        g_filter = new SplashFilter;
        qApp->installEventFilter(g_filter);
    }
    w->show();
    w->raise();
    w->update();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

} // namespace

void TNCHROME_OpenSplashWnd(QWidget* parent, const QPixmap& bitmap) {
    Open(parent, bitmap, false, {}, {});
}

void TNCHROME_OpenSplashWnd(QWidget* parent, const QPixmap& bitmap, const char16_t* modulePath,
                            const char16_t* programName) {
    Open(parent, bitmap, true, Text(modulePath), Text(programName));
}

void TNCHROME_CloseSplashWnd(uint32_t milliseconds) {
    CSplashWnd* w = g_splash.data();
    if (!w) return;
    if (milliseconds == 0) {
        CloseSplash();
        return;
    }
    w->repaint();
    w->startCloseTimer(static_cast<int>(std::min<uint32_t>(milliseconds, INT32_MAX)));
}

int32_t TNCHROME_PreTranslateAppMessage(QObject*, QEvent* event) {
    if (!event) return 0;
    if (g_dropKeyPress && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const bool drop =
            event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == g_dropKeyPress;
        g_dropKeyPress = 0;
        if (drop) return 1;
    }
    if (!g_splash) return 0;
    bool close = false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // A key is offered as a shortcut before it is pressed, and a shortcut that takes it
        // leaves no key press: close here, keep the shortcut from firing (accepted) and drop
        // the key press that follows.
        event->accept();
        g_dropKeyPress = static_cast<QKeyEvent*>(event)->key();
        close = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress: {
        const auto b = static_cast<QMouseEvent*>(event)->button();
        close = b == Qt::LeftButton || b == Qt::RightButton || b == Qt::MiddleButton;
        break;
    }
    case QEvent::KeyPress:
        close = true;
        break;
    default:
        break;
    }
    if (!close) return 0;
    CloseSplash();
    return 1;
}

void TNCHROME_OpenAboutDlg(const QPixmap& bitmap, const char16_t* modulePath, const char16_t* programName,
                           const char16_t* suiteName, const char16_t* company, const char16_t* email,
                           const char16_t* web, const char16_t* copyright) {
    if (!qApp) return;
    auto orDefault = [](const char16_t* s, const QString& fallback) { return s ? Text(s) : fallback; };
    CAboutDlg dlg(bitmap, Text(modulePath), Text(programName),
                  orDefault(suiteName, QStringLiteral("Tarnovalis")), orDefault(company, DefaultCompany()),
                  orDefault(email, DefaultEmail()), orDefault(web, DefaultWeb()),
                  orDefault(copyright, DefaultCopyright()));
    dlg.exec();
}
