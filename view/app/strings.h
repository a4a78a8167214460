// The post-processor shell's string table (English; the Korean interface keeps these texts
// until a translated table exists) and the ids the shell uses.
#pragma once

#include "platform/ui/stringtable.h"

namespace tn::view {

enum : unsigned {
    IDS_APP_NAME = 57344,
    IDS_CAPTURE_STOP_ASK = 59424,
    IDS_ENTER_VIEWPOINT_NAME = 59425,
    IDS_OK = 59505,
    IDS_CANCEL = 59507,
    IDS_BAR_REALSHAPE = 61555,
    IDS_BAR_STANDARD = 61556,
    IDS_BAR_SECTION = 61557,
    IDS_BAR_ANIMATION = 61558,
    IDS_BAR_VIEW = 61559,
    IDS_BAR_ANALYSIS = 61560,
    IDS_NO_HELP_FILE = 61563,
    IDS_NO_PDF_READER = 61564,
    IDS_PREFERENCE = 61566,
    IDS_SET_DEFAULT = 61567,
    IDS_RESULT_PATH_INVALID = 61573,
    IDS_BAR_EJECT_PIN = 61587,
    IDS_EDIT_VIEWPORT_NAME = 61639,
    IDS_GSCX_OPEN_IN_TNSETUP = 61676,
};

const tn::ui::StringTable& TnviewStrings();

} // namespace tn::view
