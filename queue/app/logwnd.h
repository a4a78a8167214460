// The "Log" pane: a read-only text window showing the progress log, with a context menu of
// "Copy" (32788), "Clear" (32789) and "Hide" (32790). Each append keeps the user's selection;
// with AutoScroll on the view follows the end, with it off the view stays where it is. In a
// batch run without a display the log also goes to stderr, where a script sees it.
#pragma once

#include "platform/tnjoblog/joblog.h"

#include <QPlainTextEdit>

namespace tn::queue {

class CLogWnd : public QPlainTextEdit, public CLogInterface {
    Q_OBJECT
public:
    explicit CLogWnd(QWidget* parent = nullptr);
    ~CLogWnd() override;
    void AppendText(const std::string& text) override;
    void Copy();
    void Clear();
    bool echoToStderr = false;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};

} // namespace tn::queue
