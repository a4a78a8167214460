// tnqueue's font holder: the program's font table and the list's normal and bold fonts, both
// made from the table's default entry.
#pragma once

#include "platform/ui/fontmgr.h"

#include <QFont>

namespace tn::queue {

class CGlobal : public tn::ui::CFontMgr {
public:
    // The table for the screen; the fonts only when it was filled. 0 when it was not.
    int Init();
    QFont normalFont, boldFont;
};

CGlobal& Global();

} // namespace tn::queue
