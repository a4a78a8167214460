// The script that drives the running tnview for its process tests (TN_UI_SCRIPT, as every
// program's script: platform/ui/windowscript.h, whose commands it keeps). Beyond them:
//
//   result final <type>              shows final result <type> as a click in the final-result
//                                    pane does
//   result progress <type> <row>     shows progress result <type> at frame row <row> as a
//                                    click in the progress pane does
//   waittitle <text>                 until no modal window is open and the main window's title
//                                    holds <text>
#pragma once

#include "platform/ui/windowscript.h"

namespace tn::view {

class TnviewScript : public tn::ui::WindowScript {
protected:
    bool Run(const std::string& command, const std::string& rest) override;
};

} // namespace tn::view
