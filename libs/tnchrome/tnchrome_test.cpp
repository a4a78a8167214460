// Splash window and about box under the offscreen platform, through the exports only; the
// windows are found by their numbers (object names).
#include "libs/tnchrome/tnchrome.h"

#include "platform/base/process.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <string>
#include <unistd.h>

namespace {

// A splash opened with texts is named 101 and a picture-only one 102, so both are accepted. Hidden
// windows are skipped because a closed one may still be listed among the top-level widgets. Null
// when none is visible.
QWidget* Splash() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->objectName() == "101" || w->objectName() == "102")) return w;
    return nullptr;
}

// Goes on past the first match, so a second splash shows up as 2 instead of hiding behind the
// first.
int OpenSplashes() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->objectName() == "101" || w->objectName() == "102")) ++n;
    return n;
}

// processEvents returns once nothing is pending, so it is repeated until the time is up; this lets
// timers fire while the test waits.
void Spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A new pixmap has undefined content until it is filled.
QPixmap Bitmap(int w, int h) {
    QPixmap p(w, h);
    p.fill(Qt::darkCyan);
    return p;
}

// A missing label gives a text that names its id, so it cannot pass for an empty label and the
// failure output tells which one was not found.
QString LabelText(QWidget* parent, const char* id) {
    auto* l = parent->findChild<QLabel*>(id);
    return l ? l->text() : QStringLiteral("<missing %1>").arg(id);
}

class ChromeTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too. A splash left open would turn the next test's open call
    // into a no-op, and that test would then examine the wrong window.
    void TearDown() override {
        TNCHROME_CloseSplashWnd(0);
        Spin(1);
    }
};

} // namespace

TEST_F(ChromeTest, SecondSplashIsIgnoredAndThePictureSetsTheSize) {
    TNCHROME_OpenSplashWnd(nullptr, Bitmap(120, 80));
    // Differs from the first call in both kind and size, so the name 102 and the size 120 x 80 can
    // come from the first call alone.
    TNCHROME_OpenSplashWnd(nullptr, Bitmap(300, 300), u"/x", u"Other");
    Spin(1);
    ASSERT_EQ(OpenSplashes(), 1);
    EXPECT_EQ(Splash()->objectName(), "102");
    EXPECT_EQ(Splash()->size(), QSize(120, 80));
    // The override cursor belongs to the whole application, so closing the splash has to take it
    // back; overrideCursor gives null once none is set.
    EXPECT_TRUE(QApplication::overrideCursor());
    TNCHROME_CloseSplashWnd(0);
    Spin(1);
    EXPECT_EQ(OpenSplashes(), 0);
    EXPECT_FALSE(QApplication::overrideCursor());
    TNCHROME_CloseSplashWnd(0); // without a splash window: nothing
}

TEST_F(ChromeTest, LaterCloseRequestRestartsTheTimer) {
    TNCHROME_OpenSplashWnd(nullptr, Bitmap(50, 50));
    TNCHROME_CloseSplashWnd(2000);
    // The checks fall at about 100 ms and 700 ms. Open at the first shows that the close is
    // delayed; closed at the second, long before 2000 ms, shows that this request replaced the
    // earlier one.
    TNCHROME_CloseSplashWnd(300);
    Spin(100);
    EXPECT_EQ(OpenSplashes(), 1);
    Spin(600);
    EXPECT_EQ(OpenSplashes(), 0);
}

TEST_F(ChromeTest, KeysAndClicksCloseTheSplashAndAreSwallowed) {
    TNCHROME_OpenSplashWnd(nullptr, Bitmap(50, 50));
    Spin(1);
    QWidget* s = Splash();
    ASSERT_TRUE(s);
    // Moving the mouse is no dismissal: the event must be passed on and the splash must stay.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    EXPECT_EQ(TNCHROME_PreTranslateAppMessage(s, &move), 0);
    EXPECT_EQ(OpenSplashes(), 1);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_EQ(TNCHROME_PreTranslateAppMessage(s, &key), 1);
    Spin(1);
    EXPECT_EQ(OpenSplashes(), 0);
    EXPECT_EQ(TNCHROME_PreTranslateAppMessage(s, &key), 0);

    // A click delivered to any window reaches the splash's own filter too.
    QWidget other;
    other.show();
    TNCHROME_OpenSplashWnd(nullptr, Bitmap(50, 50));
    Spin(1);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&other, &press);
    Spin(1);
    EXPECT_EQ(OpenSplashes(), 0);
}

TEST_F(ChromeTest, AShortcutKeyClosesTheSplashAndNeitherFiresNorIsPassedOn) {
    // A key bound to a shortcut (here F5, no modifier key pressed before it) is offered as a
    // shortcut first and never arrives as a key press when the shortcut takes it.
    struct KeyCounter : QWidget {
        int keys = 0;
        void keyPressEvent(QKeyEvent*) override { ++keys; }
    } w;
    int fired = 0;
    auto* action = new QAction(&w);
    action->setShortcut(QKeySequence(Qt::Key_F5));
    QObject::connect(action, &QAction::triggered, [&] { ++fired; });
    // Being the action's parent is not enough; the shortcut works once the action is added to the
    // widget.
    w.addAction(action);
    w.setFocusPolicy(Qt::StrongFocus);
    w.show();
    // The shortcut fires in the active window, and opening the splash may take the activation
    // away, so this runs again after the splash opens.
    auto activate = [&] {
        w.activateWindow();
        w.setFocus();
        return QTest::qWaitForWindowActive(&w);
    };
    ASSERT_TRUE(activate());
    QTest::keyClick(&w, Qt::Key_F5);
    ASSERT_EQ(fired, 1); // the shortcut works without a splash

    TNCHROME_OpenSplashWnd(nullptr, Bitmap(50, 50));
    ASSERT_TRUE(activate()); // the program's window keeps the focus
    ASSERT_EQ(OpenSplashes(), 1);
    QTest::keyClick(&w, Qt::Key_F5);
    Spin(1);
    EXPECT_EQ(OpenSplashes(), 0);
    // Still 1 from the click without a splash, and no key press reached the window either.
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(w.keys, 0);

    QTest::keyClick(&w, Qt::Key_F5); // and afterwards all is as before
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(w.keys, 0);
}

TEST_F(ChromeTest, SplashWithTextsShowsNameAndTheProgramsVersion) {
    QCoreApplication::setApplicationVersion("1, 0, 0, 0");
    // The program's own path makes the module the running program. The string is kept in a
    // variable because c_str() is valid only while it lives.
    const std::u16string self = QCoreApplication::applicationFilePath().toStdU16String();
    TNCHROME_OpenSplashWnd(nullptr, Bitmap(32, 32), self.c_str(), u"Tarnovalis Pre");
    Spin(1);
    QWidget* s = Splash();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->objectName(), "101");
    EXPECT_EQ(LabelText(s, "1005"), "Tarnovalis Pre");
    EXPECT_EQ(LabelText(s, "1009"), "1.0.0.0");
    QWidget* icon = s->findChild<QWidget*>("1007");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), QSize(40, 40)); // the bitmap plus 8 each way
    TNCHROME_CloseSplashWnd(0);
    Spin(1);

    // The application version is still set here, so "debug" shows that it is not used for a module
    // other than the program.
    TNCHROME_OpenSplashWnd(nullptr, Bitmap(32, 32), u"/usr/lib/other-module.so", u"Other");
    Spin(1);
    ASSERT_TRUE(Splash());
    EXPECT_EQ(LabelText(Splash(), "1009"), "debug");
}

TEST_F(ChromeTest, AboutBoxShowsTextsDefaultsAndLinks) {
    QCoreApplication::setApplicationVersion("2, 1, 0, 7");
    QString title, name, suite, company, copyright, fileVersion, productVersion, web, mail;
    QSize picture;
    // The about box blocks its caller, so the checks are queued first and run inside its event
    // loop. Texts are copied out because the dialog is examined only while it is open.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        title = dlg->windowTitle();
        name = LabelText(dlg, "1005");
        suite = LabelText(dlg, "1010");
        company = LabelText(dlg, "1011");
        copyright = LabelText(dlg, "1006");
        fileVersion = LabelText(dlg, "1003");
        productVersion = LabelText(dlg, "1002");
        if (auto* l = dlg->findChild<QLabel*>("1000")) web = l->toolTip() + "|" + l->text();
        if (auto* l = dlg->findChild<QLabel*>("1001")) mail = l->toolTip() + "|" + l->text();
        if (auto* l = dlg->findChild<QLabel*>("1004")) picture = l->pixmap().size();
        // Ends the modal loop; without the click TNCHROME_OpenAboutDlg would not return.
        dlg->findChild<QPushButton*>("1")->click();
    });
    // The null module path still yields the application's version, and the null suite and company
    // take their defaults.
    TNCHROME_OpenAboutDlg(Bitmap(64, 48), nullptr, u"Tarnovalis View", nullptr, nullptr, u"help@example.org",
                          u"example.org/tn", u"(C) test");
    EXPECT_EQ(title, "About Tarnovalis View...");
    EXPECT_EQ(name, "Tarnovalis View");
    EXPECT_EQ(suite, "Tarnovalis");
    EXPECT_FALSE(company.isEmpty());
    EXPECT_EQ(copyright, "(C) test");
    EXPECT_EQ(fileVersion, "2.1.0.7");
    EXPECT_EQ(productVersion, "2.1.0.7");
    EXPECT_EQ(web, "http://example.org/tn|example.org/tn");
    EXPECT_EQ(mail, "mailto:help@example.org|help@example.org");
    EXPECT_EQ(picture, QSize(64, 48));
}

TEST(CrashBox, ShowsTheCrashMessageAndEndsWithoutADisplay) {
    // Offscreen there is no user: the message goes to the log and the helper returns.
    tn::Process p;
    tn::ProcessOptions options;
    options.pipeStderr = true;
    options.extraEnv = {"QT_QPA_PLATFORM=offscreen", "TARNOVALIS_DEBUG=1"};
    std::string error;
    ASSERT_TRUE(p.start(tn::ProgramDir() / "tncrashbox", {"tnview", "Something bad happened\n/tmp/a b.dmp."},
                        options, &error))
        << error;
    std::string err;
    char buf[4096];
    // Reads until the helper closes its end, before waiting for it: a child blocked on a full pipe
    // would not exit.
    for (ssize_t n; (n = read(p.stderrFd(), buf, sizeof buf)) > 0;)
        err.append(buf, static_cast<std::size_t>(n));
    // Starts at -1 so that a code left unset cannot pass as success.
    int code = -1;
    ASSERT_EQ(p.wait(std::chrono::seconds(30), &code), tn::Process::WaitResult::Exited);
    EXPECT_EQ(code, 0);
    EXPECT_NE(err.find("[tnview] Something bad happened\n/tmp/a b.dmp."), std::string::npos) << err;
}

// The platform must be chosen before QApplication is constructed, and QApplication must exist
// before a test creates a widget or pixmap.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Never a real display: also when the test list is read without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
