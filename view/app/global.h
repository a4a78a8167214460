// The post-processor's global font holder: the font table and the two shared fonts every
// pane, list and toolbar edit of the shell uses.
#pragma once

#include "platform/ui/fontmgr.h"

#include <QFont>

namespace tn::view {

class CGlobal : public tn::ui::CFontMgr {
public:
    // Fills the font table (for the screen's resolution, or `dpi` when given) and makes the
    // shared normal font from entry 0 and the shared bold font from entry 0 with weight 700.
    // 0 when the table could not be filled.
    int Init(double dpi = 0.0);

    const QFont& NormalFont() const { return normal_; }
    const QFont& BoldFont() const { return bold_; }

private:
    QFont normal_, bold_;
};

// The one instance of the program.
CGlobal& Global();

} // namespace tn::view
