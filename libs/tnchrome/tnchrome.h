// Splash window and about box shared by the suite's main programs.
//
// A program opens the splash window while it starts, closes it at once or after a delay,
// and the user may dismiss it with any mouse click or key. The about box shows the
// program's own bitmap, names, version and two links (web and e-mail), opened with
// xdg-open; only http, https and mailto addresses are opened.
//
// Texts are zero-terminated UTF-16; a null text takes the suite's default. A module's
// version is the application's version (QCoreApplication::applicationVersion) when the
// module is the running program; a module without one shows "debug". Calls come from the
// GUI thread; nothing here throws.
#pragma once

#include <cstdint>

#define TNCHROME_API __attribute__((visibility("default")))

class QEvent;
class QObject;
class QPixmap;
class QWidget;

// Picture-only splash window; does nothing while a splash window is open.
TNCHROME_API void TNCHROME_OpenSplashWnd(QWidget* parent, const QPixmap& bitmap);
// Splash window with the program name and the module's file version.
TNCHROME_API void TNCHROME_OpenSplashWnd(QWidget* parent, const QPixmap& bitmap, const char16_t* modulePath,
                                         const char16_t* programName);
// 0 closes the splash window now; any other value repaints it and (re)starts a timer of
// that many milliseconds that closes it. Without a splash window nothing happens.
TNCHROME_API void TNCHROME_CloseSplashWnd(uint32_t milliseconds);
// Called first by the program's event pre-translation (an application event filter). While
// a splash window is open, a mouse button or key press closes it and the result is 1: the
// program drops the event (a key is caught when it is offered as a shortcut, so that no
// shortcut fires either). Anything else returns 0.
TNCHROME_API int32_t TNCHROME_PreTranslateAppMessage(QObject* receiver, QEvent* event);
// The modal about box.
TNCHROME_API void TNCHROME_OpenAboutDlg(const QPixmap& bitmap, const char16_t* modulePath,
                                        const char16_t* programName, const char16_t* suiteName,
                                        const char16_t* company, const char16_t* email, const char16_t* web,
                                        const char16_t* copyright);
