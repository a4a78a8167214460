// The status-bar progress bar of long reads ("Mesh Indexing...", "Data File Reading..."), as a
// Qt-free sink the program installs. Without one, progress goes nowhere.
#pragma once

#include <cstdint>
#include <string>

namespace tn::view {

class IProgressSink {
public:
    virtual ~IProgressSink();
    // Shows the bar with `text` over 0..total at position 0.
    virtual void Begin(const std::string& text, int64_t total) = 0;
    virtual void SetPos(int64_t pos) = 0;
    virtual void Step() = 0;
    // Hides the bar and sets the status text to "Ready".
    virtual void End() = 0;
};

// The process-wide sink (null: none). Readers call it on the thread they run on.
void SetProgressSink(IProgressSink* sink);
IProgressSink* GetProgressSink();

// One progress bar from construction to destruction.
class ProgressScope {
public:
    ProgressScope(const std::string& text, int64_t total);
    ~ProgressScope();
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
    void Step();
    void SetPos(int64_t pos);
    // Ends the bar early (the destructor then does nothing).
    void End();

private:
    IProgressSink* m_sink;
};

} // namespace tn::view
