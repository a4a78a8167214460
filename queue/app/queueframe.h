// What the document and the panes need of tnqueue's main window, without the window itself:
// the launcher end, the scheduler's timer, the detail pane's repaint and the title.
#pragma once

#include <QString>

#include <cstdint>

class QWidget;

namespace tn::queue {

class CLauncherHub;

class IQueueFrame {
public:
    virtual CLauncherHub& Hub() = 0;
    // The scheduler timer: 0 stops it.
    virtual void SetQueueTimer(int milliseconds) = 0;
    virtual void RepaintDetailPane() = 0;
    // Repaints the whole window (the list and the panes).
    virtual void RepaintAll() = 0;
    virtual void SetDocumentTitle(const QString& title) = 0;
    // The parent of dialogs.
    virtual QWidget* Window() = 0;
    // Closes the "Log" pane.
    virtual void HideLogPane() = 0;

protected:
    ~IQueueFrame() = default;
};

// The main window; null before it exists and after it has gone.
IQueueFrame* QueueFrame();

// Hints of the document's view updates (the object is the task for kHintTaskAdded).
enum : uint16_t { kHintTaskAdded = 1, kHintFreeze = 2, kHintThaw = 3 };

} // namespace tn::queue
