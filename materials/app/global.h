// The program-wide fonts of tnmaterials: the font table and the normal and bold fonts its
// views, dialogs and captions take.
#pragma once

#include "platform/ui/fontmgr.h"

#include <QFont>

namespace tnmat {

class CGlobal : public tn::ui::CFontMgr {
public:
    // Fills the font table and makes the normal font from entry 0 and the bold font from the
    // same description with weight 700; 0 when the table could not be filled.
    int Init();
    const QFont& GetNormalFont() const { return normal_; }
    const QFont& GetBoldFont() const { return bold_; }

private:
    QFont normal_, bold_;
};

CGlobal& Global();

} // namespace tnmat
