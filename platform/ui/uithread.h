// Handing a call to the thread of a window (the user-interface thread) and waiting for it.
//
// CallAndWait runs `f` on the thread of `target`: at once when called there, else posted to
// its event loop, the caller waiting until it has run (or was dropped with `target`). The
// wait is a standard mutex and condition, so what `f` wrote is visible to the caller after
// the return, also to a thread checker (the toolkit's own blocking call synchronises through
// primitives a checker built without the toolkit cannot see).
#pragma once

#include <functional>

class QObject;

namespace tn::ui {

void CallAndWait(QObject* target, const std::function<void()>& f);

} // namespace tn::ui
